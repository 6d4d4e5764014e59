/*
 * Checks the fixed byte layouts of a sensor's identification records and the container that holds
 * them. The records are filled from hand-made byte images, read field by field and written back,
 * and the result must equal the input byte for byte. The images have distinct values at the
 * positions that matter, so a shifted offset or a lost sign shows up. The container is tested for
 * ownership: it keeps copies, reports missing records without touching the caller's objects, and
 * takes over missing records on assignment.
 */
#include "rizazureva/devices/quillmeterheader.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace {

// "Quillmeter" "73864209" "V3.2"
const std::uint8_t kHeaderBytes[22] = {'Q', 'u', 'i', 'l', 'l', 'm', 'e', 't', 'e', 'r', '7',
                                       '3', '8', '6', '4', '2', '0', '9', 'V', '3', '.', '2'};

std::vector<std::uint8_t> deviceInfoBytes() {
  std::vector<std::uint8_t> lBytes(256, 0);
  // Copies the characters without the terminating NUL. A text that fills its field, such as
  // "INFO0001" with 8 of 8, therefore does not spill into the next one, and shorter texts keep the
  // zeros behind them.
  auto put = [&](std::size_t pOffset, const char* pText) { std::memcpy(&lBytes[pOffset], pText, std::strlen(pText)); };
  put(0, "INFO0001");            // infoVersion, full 8
  put(8, "DL1");                 // downloaderVersion
  put(16, "Quillmeter 3 2g");    // productId (40)
  put(56, "QM1234567");          // serialNumber, 9 of 16
  put(72, "20120105");           // birthday
  put(80, "HW2");                // eutHwVersion
  put(88, "TM7");                // testMachineFwVersion
  put(96, "HP12");               // hwPartNumber, 4 of 8
  // Each reserved byte holds its own index, 104 to 255, which still fits in a byte. A copy that is
  // shifted or leaves these bytes out cannot match.
  for (std::size_t i = 104; i < 256; ++i) lBytes[i] = static_cast<std::uint8_t>(i);  // reserved
  return lBytes;
}

// Three rows of four bytes, each with three signed corrections and the low byte of that row's
// offset, then the three high bytes and the check byte. Offset 0 thus takes 0x34 from byte 3 and
// 0x12 from byte 12.
const std::uint8_t kCalibrationBytes[16] = {0x80, 0x01, 0xFF, 0x34, 0x02, 0x7F, 0x03, 0x00,
                                            0xFE, 0x04, 0x00, 0xFF, 0x12, 0x80, 0xFF, 0x91};

}  // namespace

// The 22 bytes are 10 of identification, 8 of firmware part number and 4 of firmware version,
// without separators or terminators.
TEST(DeviceRecords, HeaderFieldsAtTheirOffsetsAndByteExactRoundTrip) {
  QuillmeterHeader lHeader;
  lHeader.fromBytes(kHeaderBytes);
  EXPECT_EQ(lHeader.getIdentification(), "Quillmeter");
  EXPECT_EQ(lHeader.getFWPartNumber(), "73864209");
  EXPECT_EQ(lHeader.getFWVersion(), "V3.2");

  std::uint8_t lOut[22] = {};
  lHeader.toBytes(lOut);
  EXPECT_EQ(0, std::memcmp(lOut, kHeaderBytes, 22));

  // Built field by field it yields the same image.
  QuillmeterHeader lBuilt;
  lBuilt.setIdentification("Quillmeter");
  lBuilt.setFWPartNumber("73864209");
  lBuilt.setFWVersion("V3.2");
  EXPECT_EQ(lBuilt, lHeader);
}

TEST(DeviceRecords, ShortVersionIsNulPaddedAndTextsAreTruncatedToTheirField) {
  QuillmeterHeader lHeader;
  lHeader.setFWVersion("V2");
  // The getter returns the whole field including its padding, so the expected text needs an
  // explicit length of 4. A plain literal would end at the first NUL.
  EXPECT_EQ(lHeader.getFWVersion(), std::string("V2\0\0", 4));
  lHeader.setFWPartNumber("7386420999");  // longer than 8
  EXPECT_EQ(lHeader.getFWPartNumber(), "73864209");
  // Byte 18 = 10 + 8 is the first one behind the part number. The two surplus characters "99"
  // would have landed here.
  EXPECT_EQ(lHeader[18], 'V');  // the version next to it is untouched
}

TEST(DeviceRecords, DeviceInfoFieldsAtTheirOffsetsAndReservedBytesKept) {
  const std::vector<std::uint8_t> lBytes = deviceInfoBytes();
  DeviceInfo lInfo;
  lInfo.fromBytes(lBytes.data());
  struct Case {
    DeviceInfo::Field mField;
    // The expected texts have the full width of their field: 15 characters and 25 NULs make the 40
    // of the product id, 9 and 7 the 16 of the serial number.
    std::string mText;
  } const kCases[] = {
      {DeviceInfo::eInfoVersion, "INFO0001"},
      {DeviceInfo::eDownloaderVersion, std::string("DL1\0\0\0\0\0", 8)},
      {DeviceInfo::eProductId, std::string("Quillmeter 3 2g") + std::string(25, '\0')},
      {DeviceInfo::eSerialNumber, std::string("QM1234567") + std::string(7, '\0')},
      {DeviceInfo::eBirthday, "20120105"},
      {DeviceInfo::eEUTHWVersion, std::string("HW2\0\0\0\0\0", 8)},
      {DeviceInfo::eTestMachineFWVersion, std::string("TM7\0\0\0\0\0", 8)},
      {DeviceInfo::eHWPartNumber, std::string("HP12\0\0\0\0", 8)},
  };
  for (const Case& c : kCases) EXPECT_EQ(lInfo.getField(c.mField), c.mText) << "field " << c.mField;

  // Prefilled with 0xEE, so a byte that toBytes does not write cannot pass for a zero of the
  // record.
  std::vector<std::uint8_t> lOut(256, 0xEE);
  lInfo.toBytes(lOut.data());
  EXPECT_EQ(lOut, lBytes);

  // Rewriting one field touches only its own bytes.
  lInfo.setField(DeviceInfo::eSerialNumber, "AB");
  lInfo.toBytes(lOut.data());
  for (std::size_t i = 0; i < 256; ++i) {
    if (i >= 56 && i < 72) continue;
    EXPECT_EQ(lOut[i], lBytes[i]) << "byte " << i;
  }
  EXPECT_EQ(lOut[56], 'A');
  EXPECT_EQ(lOut[57], 'B');
  for (std::size_t i = 58; i < 72; ++i) EXPECT_EQ(lOut[i], 0) << "byte " << i;
}

TEST(DeviceRecords, CalibrationBlockFieldsAreSignedAndAssembledByteByByte) {
  RawCalibrationMatrix lMatrix;
  lMatrix.fromBytes(kCalibrationBytes);
  // A correction at row r and column c is byte 4r + c read as signed: 0x80 gives -128, and (2, 0)
  // is byte 8, 0xFE, which gives -2.
  EXPECT_EQ(lMatrix.getCorrection(0, 0), -128);
  EXPECT_EQ(lMatrix.getCorrection(0, 1), 1);
  EXPECT_EQ(lMatrix.getCorrection(0, 2), -1);
  EXPECT_EQ(lMatrix.getCorrection(1, 1), 127);
  EXPECT_EQ(lMatrix.getCorrection(2, 0), -2);
  // Offsets: high b[12+i] signed, low b[4i+3] unsigned.
  EXPECT_EQ(lMatrix.getOffset(0), 0x1234);
  // High byte 0x80 and low byte 0x00. The cast makes the expected value -32768, as the literal
  // alone is the positive int 32768.
  EXPECT_EQ(lMatrix.getOffset(1), static_cast<std::int16_t>(0x8000));
  EXPECT_EQ(lMatrix.getOffset(2), -1);  // 0xFF 0xFF
  // 0x12 + 0x80 + 0xFF = 0x191, modulo 256 = 0x91.
  EXPECT_EQ(lMatrix.computeCheckByte(), 0x91);
  EXPECT_TRUE(lMatrix.isCheckByteValid());

  std::uint8_t lOut[16] = {};
  lMatrix.toBytes(lOut);
  EXPECT_EQ(0, std::memcmp(lOut, kCalibrationBytes, 16));
}

TEST(DeviceRecords, CalibrationBlocksCompareEveryByte) {
  RawCalibrationMatrix a;
  a.fromBytes(kCalibrationBytes);
  RawCalibrationMatrix lCopy = a;
  EXPECT_FALSE(a != lCopy);
  // Flips the lowest bit of one byte at a time, so the comparison must take in all 16 bytes, the
  // check byte at the end included.
  for (std::size_t i = 0; i < 16; ++i) {
    RawCalibrationMatrix b = a;
    b[i] ^= 0x01;
    EXPECT_TRUE(a != b) << "byte " << i;
  }
}

TEST(DeviceRecords, EmptyWrapperAnswersFalseAndLeavesTheArgumentsAlone) {
  QuillmeterHeaderWrapper lWrapper;
  QuillmeterHeader lHeader;
  lHeader.fromBytes(kHeaderBytes);
  DeviceInfo lInfo;
  // The arguments hold recognisable contents beforehand. Otherwise a getter that cleared its
  // argument could go unnoticed.
  lInfo[0] = 0x5A;
  RawCalibrationMatrix lMatrix;
  lMatrix.fromBytes(kCalibrationBytes);
  const QuillmeterHeader lHeaderBefore = lHeader;
  const DeviceInfo lInfoBefore = lInfo;
  const RawCalibrationMatrix lMatrixBefore = lMatrix;
  EXPECT_FALSE(lWrapper.getHeader(lHeader));
  EXPECT_FALSE(lWrapper.getDeviceInfo(lInfo));
  EXPECT_FALSE(lWrapper.getCalibrationMatrix(lMatrix));
  EXPECT_EQ(lHeader, lHeaderBefore);
  EXPECT_EQ(lInfo, lInfoBefore);
  EXPECT_EQ(lMatrix, lMatrixBefore);
}

TEST(DeviceRecords, WrapperKeepsItsOwnCopyOfEveryRecord) {
  QuillmeterHeader lHeader;
  lHeader.fromBytes(kHeaderBytes);
  QuillmeterHeaderWrapper lWrapper;
  lWrapper.setHeader(lHeader);
  // Byte 10 is the first character of the firmware part number, the field compared below.
  lHeader[10] = 'X';  // the caller changes its record afterwards

  QuillmeterHeader lOut;
  ASSERT_TRUE(lWrapper.getHeader(lOut));
  EXPECT_EQ(lOut.getFWPartNumber(), "73864209");

  // A copy is deep: replacing a record in the copy leaves the source alone.
  RawCalibrationMatrix lMatrix;
  lMatrix.fromBytes(kCalibrationBytes);
  lWrapper.setCalibrationMatrix(lMatrix);
  QuillmeterHeaderWrapper lCopy(lWrapper);
  EXPECT_EQ(lCopy, lWrapper);
  RawCalibrationMatrix lOther;
  // A default-constructed matrix differs from kCalibrationBytes, so the copy and its source are
  // unequal afterwards.
  lCopy.setCalibrationMatrix(lOther);
  RawCalibrationMatrix lSourceMatrix;
  ASSERT_TRUE(lWrapper.getCalibrationMatrix(lSourceMatrix));
  EXPECT_EQ(lSourceMatrix, lMatrix);
  EXPECT_NE(lCopy, lWrapper);
}

TEST(DeviceRecords, AssignmentDropsRecordsTheSourceLacks) {
  QuillmeterHeaderWrapper lFull;
  QuillmeterHeader lHeader;
  lHeader.fromBytes(kHeaderBytes);
  DeviceInfo lInfo;
  lInfo.fromBytes(deviceInfoBytes().data());
  RawCalibrationMatrix lMatrix;
  lMatrix.fromBytes(kCalibrationBytes);
  lFull.setHeader(lHeader);
  lFull.setDeviceInfo(lInfo);
  lFull.setCalibrationMatrix(lMatrix);
  // The valid flag belongs to the assigned state as well: the source was never set valid, so lFull
  // loses the flag together with the two records.
  lFull.setValid(true);

  QuillmeterHeaderWrapper lHeaderOnly;
  QuillmeterHeader lOtherHeader;
  lOtherHeader.setFWPartNumber("73864097");
  lHeaderOnly.setHeader(lOtherHeader);

  lFull = lHeaderOnly;
  QuillmeterHeader lOut;
  ASSERT_TRUE(lFull.getHeader(lOut));
  EXPECT_EQ(lOut.getFWPartNumber(), "73864097");
  EXPECT_FALSE(lFull.hasDeviceInfo());
  EXPECT_FALSE(lFull.hasCalibrationMatrix());
  EXPECT_FALSE(lFull.isValid());

  QuillmeterHeaderWrapper& lSame = lHeaderOnly;
  // An assignment that dropped its own records before copying from the source would lose the
  // header here.
  lHeaderOnly = lSame;  // self-assignment keeps the record
  EXPECT_TRUE(lHeaderOnly.hasHeader());

  lHeaderOnly.clear();
  EXPECT_FALSE(lHeaderOnly.hasHeader());
}
