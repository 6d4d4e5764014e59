/*
 * Checks PennixFileAcquisitionHeader in both directions: building the byte image of a recording
 * header, and reading one back from disk. Images come from buildImage and are compared with
 * expectedImage, which composes the same bytes without the class under test. For reading, tests
 * change or cut a good image at known offsets, store it through the fixture and construct a header
 * from the path. Unusable files are reported by exception, while an unusable start time only reads
 * as not-a-date-time.
 */
#include "rizazureva/acquisition/recordingfile.h"

#include "rizazureva/acquisition/devicereader.h"
#include "rizazureva/foundation/exceptions.h"
#include "rizazureva/foundation/unicode.h"
#include "rizazureva/testsupport/support_logcapture.h"

#include <boost/date_time/posix_time/posix_time.hpp>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace {

typedef std::vector<std::uint8_t> Bytes;

// Distinct, recognisable record images.
QuillmeterHeaderWrapper makeWrapper() {
  // The three fills differ in start or direction: the header counts up from 0x10 to 0x25, the
  // device info down from 255 to 0, the matrix up from 0xA0 to 0xAF. A record that is swapped or
  // shifted therefore shows up as a byte mismatch. expectedImage repeats these formulas, so change
  // both together.
  std::uint8_t lHeader[22], lInfo[256], lMatrix[16];
  for (unsigned i = 0; i < 22; ++i) lHeader[i] = static_cast<std::uint8_t>(0x10 + i);
  for (unsigned i = 0; i < 256; ++i) lInfo[i] = static_cast<std::uint8_t>(255 - i);
  for (unsigned i = 0; i < 16; ++i) lMatrix[i] = static_cast<std::uint8_t>(0xA0 + i);
  QuillmeterHeader h;
  DeviceInfo d;
  RawCalibrationMatrix m;
  h.fromBytes(lHeader);
  d.fromBytes(lInfo);
  m.fromBytes(lMatrix);
  QuillmeterHeaderWrapper w;
  w.setHeader(h);
  w.setDeviceInfo(d);
  w.setCalibrationMatrix(m);
  return w;
}

// The expected image, assembled from the layout table field by field.
Bytes expectedImage(std::uint16_t pVersion, const std::string& pTime) {
  // The file header takes 14 bytes: 8 of signature, 2 of version, 4 of header size, with the low
  // byte first. The high version byte is fixed at 0, so this helper only suits versions below 256.
  Bytes b = {0x89, 'Q', 'M', 0x0D, 0x0A, 0x1A, 0x0A, 0x00};
  b.push_back(static_cast<std::uint8_t>(pVersion));
  b.push_back(0x00);
  // 14 + 22 + 256 + 16 = 308 bytes; version 4 adds 20 bytes of start time, which gives 328.
  const std::uint32_t lSize = pVersion == 4 ? 328 : 308;
  b.push_back(static_cast<std::uint8_t>(lSize & 0xFF));  // 0x48 or 0x34
  b.push_back(static_cast<std::uint8_t>(lSize >> 8));    // 0x01
  b.push_back(0x00);
  b.push_back(0x00);
  for (unsigned i = 0; i < 22; ++i) b.push_back(static_cast<std::uint8_t>(0x10 + i));  // offset 14
  for (unsigned i = 0; i < 256; ++i) b.push_back(static_cast<std::uint8_t>(255 - i));  // offset 36
  for (unsigned i = 0; i < 16; ++i) b.push_back(static_cast<std::uint8_t>(0xA0 + i));  // offset 292
  // pTime must be exactly 20 characters, or the image no longer agrees with the size stored in it.
  // It is ignored for other versions.
  if (pVersion == 4) b.insert(b.end(), pTime.begin(), pTime.end());                    // offset 308
  return b;
}

// Returns an empty vector when createHeader yields no image, so a failed build shows up as a size
// or content mismatch. The bytes are copied while lHeader still exists, so callers never hold a
// pointer obtained from it.
Bytes buildImage(std::uint16_t pVersion, boost::posix_time::ptime pTime) {
  PennixFileAcquisitionHeader lHeader;
  lHeader.setVersion(pVersion);
  lHeader.setHeaderWrapper(makeWrapper());
  lHeader.setStartRecordingTime(pTime);
  std::uint32_t lSize = 0;
  const std::uint8_t* lImage = lHeader.createHeader(lSize);
  if (!lImage) return Bytes();
  return Bytes(lImage, lImage + lSize);
}

// Whole seconds on purpose: the stored text has no fraction, so a value with one would not compare
// equal after a round trip. The one-digit day, hour, minute and second values also exercise zero
// padding.
const boost::posix_time::ptime kTime(boost::gregorian::date(2012, 1, 5), boost::posix_time::time_duration(14, 3, 7));

class RecordingFileTest : public LogCaptureTest {
 protected:
  void SetUp() override {
    LogCaptureTest::SetUp();
    kvo::sDebugLevel = 10;
    mDir = mFolder + "/recordings";
    ::mkdir(mDir.c_str(), 0777);
  }

  // The stream is closed when the function returns, so the content is complete before a caller
  // opens the path. Truncation lets a test reuse a name, as the loop over start time texts does
  // with "shape.qmr".
  std::string write(const std::string& pName, const Bytes& pBytes) {
    const std::string lPath = mDir + "/" + pName;
    std::ofstream lFile(lPath, std::ios::binary | std::ios::trunc);
    lFile.write(reinterpret_cast<const char*>(pBytes.data()), static_cast<std::streamsize>(pBytes.size()));
    return lPath;
  }

  // The message of the header's exception, or "" when it constructs.
  static std::wstring failure(const std::string& pPath) {
    // Only wruntime_error is turned into text; another exception type escapes and fails the test.
    try {
      PennixFileAcquisitionHeader lHeader(kvo::toUTF16(pPath));
    } catch (const wruntime_error& e) {
      return e.getMessage();
    }
    return L"";
  }

  std::string mDir;
};

}  // namespace

TEST_F(RecordingFileTest, Version4ImageMatchesTheLayoutByteForByte) {
  const Bytes lImage = buildImage(4, kTime);
  // Stops the test here on a wrong size, because the checks below index into the image.
  ASSERT_EQ(lImage.size(), 328u);
  EXPECT_EQ(lImage, expectedImage(4, "2012-Jan-05 14:03:07"));
  EXPECT_EQ(lImage[10], 0x48);
  EXPECT_EQ(lImage[11], 0x01);

  const std::string lLog = logBytes();
  // The logged parts add up to the logged total: 14 + 22 + 256 + 16 + 20 = 328.
  for (const char* lLine : {"sizeOfFileHeader = 14", "sizeOfQuillmeterHeader = 22", "sizeOfDeviceInfo = 256",
                            "sizeOfDeviceCalibrationMatrix = 16", "sizeOfStartRecordingTime = 20",
                            "lHeaderSize = 328"})
    EXPECT_NE(lLog.find(lLine), std::string::npos) << lLine;
}

TEST_F(RecordingFileTest, Version3ImageHasNoStartTime) {
  const Bytes lImage = buildImage(3, kTime);
  EXPECT_EQ(lImage, expectedImage(3, ""));
  // The size lines are logged for version 4 but not for version 3.
  EXPECT_EQ(logBytes().find("sizeOfFileHeader"), std::string::npos);
}

TEST_F(RecordingFileTest, UnsupportedVersionBuildsNoImageAndKeepsTheCallersSize) {
  for (std::uint16_t lVersion : {0, 1, 2, 5}) {
    PennixFileAcquisitionHeader lHeader;
    lHeader.setVersion(lVersion);
    lHeader.setHeaderWrapper(makeWrapper());
    // 777 is an arbitrary marker: it differs from 0, 308 and 328, so any write to the size would
    // be noticed.
    std::uint32_t lSize = 777;
    EXPECT_EQ(lHeader.createHeader(lSize), nullptr);
    EXPECT_EQ(lSize, 777u);
  }
  // The failed assertion is recorded in the log and execution goes on, which is why the loop can
  // run through all four versions.
  EXPECT_NE(logBytes().find("assert: 'false' : 'BUG'"), std::string::npos);
}

TEST_F(RecordingFileTest, MissingRecordsAreWrittenAsZeroBytes) {
  PennixFileAcquisitionHeader lHeader;
  lHeader.setVersion(4);
  std::uint32_t lSize = 0;
  const std::uint8_t* lImage = lHeader.createHeader(lSize);
  ASSERT_NE(lImage, nullptr);
  ASSERT_EQ(lSize, 328u);
  // Starts after the 14-byte file header, which is filled in even when no wrapper or time was set.
  for (std::size_t i = 14; i < 328; ++i) ASSERT_EQ(lImage[i], 0) << i;
}

TEST_F(RecordingFileTest, StartTimeKeepsTwentyCharactersAndSpecialValuesFillTheirBytes) {
  PennixFileAcquisitionHeader lHeader;
  // The microseconds must be cut off, not rounded: the text stays at 14:03:07 and does not become
  // 14:03:08.
  lHeader.setStartRecordingTime(kTime + boost::posix_time::microseconds(999999));
  EXPECT_EQ(std::string(lHeader.getStartRecordingTime().data(), 20), "2012-Jan-05 14:03:07");

  lHeader.setStartRecordingTime(boost::posix_time::ptime(boost::posix_time::not_a_date_time));
  // "not-a-date-time" has 15 characters, so five zero bytes fill the field. The explicit length 20
  // is needed because a plain C string would end at the first zero.
  EXPECT_EQ(std::string(lHeader.getStartRecordingTime().data(), 20), std::string("not-a-date-time\0\0\0\0\0", 20));
}

TEST_F(RecordingFileTest, WrittenHeaderReadsBack) {
  Bytes lFile = buildImage(4, kTime);
  // Stands for recorded data behind the header; the extra bytes must not disturb the reading.
  lFile.insert(lFile.end(), {1, 2, 3, 4, 5});
  const std::string lPath = write("v4.qmr", lFile);

  PennixFileAcquisitionHeader lRead(kvo::toUTF16(lPath));
  FileHeader lFileHeader;
  ASSERT_TRUE(lRead.getFileHeader(lFileHeader));
  EXPECT_TRUE(lFileHeader.hasSignature());
  EXPECT_EQ(lFileHeader.version, 4);
  EXPECT_EQ(lFileHeader.headerSize, 328u);
  EXPECT_EQ(lRead.getVersion(), 4);

  QuillmeterHeaderWrapper lWrapper;
  ASSERT_TRUE(lRead.getHeaderWrapper(lWrapper));
  EXPECT_EQ(lWrapper, makeWrapper());
  EXPECT_TRUE(lWrapper.isValid());
  EXPECT_EQ(std::string(lRead.getStartRecordingTime().data(), 20), "2012-Jan-05 14:03:07");
  EXPECT_EQ(lRead.getStartRecordingPTime(), kTime);
}

TEST_F(RecordingFileTest, Version3AndNotADateTimeHeadersReadAsHavingNoTime) {
  PennixFileAcquisitionHeader lV3(kvo::toUTF16(write("v3.qmr", buildImage(3, kTime))));
  EXPECT_EQ(lV3.getVersion(), 3);
  EXPECT_TRUE(lV3.getStartRecordingPTime().is_not_a_date_time());
  FileHeader lFileHeader;
  ASSERT_TRUE(lV3.getFileHeader(lFileHeader));
  EXPECT_EQ(lFileHeader.headerSize, 308u);

  const Bytes lNoTime = buildImage(4, boost::posix_time::ptime(boost::posix_time::not_a_date_time));
  PennixFileAcquisitionHeader lV4(kvo::toUTF16(write("notime.qmr", lNoTime)));
  EXPECT_TRUE(lV4.getStartRecordingPTime().is_not_a_date_time());

  Bytes lGarbage = buildImage(4, kTime);
  // Offset 308 is where the start time begins. This text has the right shape and length but no
  // real month, so it gets past a check of the shape alone.
  std::memcpy(&lGarbage[308], "2012-Foo-05 14:03:07", 20);
  PennixFileAcquisitionHeader lBad(kvo::toUTF16(write("garbage.qmr", lGarbage)));
  EXPECT_TRUE(lBad.getStartRecordingPTime().is_not_a_date_time());
}

TEST_F(RecordingFileTest, StartTimesOfAnotherShapeReadAsHavingNoTime) {
  // Found by fuzzing: a run of digits where the year stands overflowed the
  // date parser's number field (a sanitizer report).
  const char* const lTexts[] = {"0000000000\217000000000", "00000000000000000000", "99999-Jan-5 14:03:07",
                                "2012-Jan-05T14:03:07", "2012-Jan-05 14:03:7 ", "2012-J n-05 14:03:07"};
  for (const char* lText : lTexts) {
    Bytes lImage = buildImage(4, kTime);
    // Each text must supply 20 bytes, filling offsets 308 to 327. In the first one the octal
    // escape ends after three digits, so it counts as one byte between ten and nine zeros.
    std::memcpy(&lImage[308], lText, 20);
    PennixFileAcquisitionHeader lHeader(kvo::toUTF16(write("shape.qmr", lImage)));
    EXPECT_TRUE(lHeader.getStartRecordingPTime().is_not_a_date_time()) << lText;
  }
}

TEST_F(RecordingFileTest, UnusableFilesGiveTheirMessages) {
  const Bytes lGood = buildImage(4, kTime);
  auto withVersion = [&](std::uint16_t v) {
    Bytes b = lGood;
    // Changing the low byte is enough for versions up to 255, since the high byte in lGood is 0.
    // The 65535 case sets both bytes itself.
    b[8] = static_cast<std::uint8_t>(v);
    return b;
  };
  auto withSize = [&](std::uint32_t s) {
    Bytes b = lGood;
    // Writes the size at offsets 10 to 13, low byte first: 308 becomes 0x34, 0x01, 0, 0.
    for (unsigned i = 0; i < 4; ++i) b[10 + i] = static_cast<std::uint8_t>(s >> (8 * i));
    return b;
  };
  Bytes lWrongSignature = lGood;
  lWrongSignature[1] = 'X';
  Bytes lV3TooLong = buildImage(3, kTime);
  lV3TooLong[8] = 4;  // a version 3 body under a version 4 mark: ends inside the start time
  // Two near misses of the legacy form: the right mark with fewer than the 145 bytes of its
  // header, and enough bytes with a different mark.
  Bytes lLegacyShort = {'0', '.', '2', 0};
  lLegacyShort.resize(100, 0);
  Bytes lNotLegacy = {'0', '.', '3', 0};
  lNotLegacy.resize(200, 0);

  struct Case {
    const char* mName;
    Bytes mBytes;
    const char* mKind;  // "format", or the exact message
  };
  // The cut lengths each end inside a different part: 13 is one byte short of the file header, 30
  // falls in the device header (14 to 35), 200 in the device info (36 to 291), 300 in the matrix
  // (292 to 307) and 320 in the start time.
  const Case lCases[] = {
      {"empty", Bytes(), "format"},
      {"short", Bytes(lGood.begin(), lGood.begin() + 13), "format"},
      {"signature", lWrongSignature, "format"},
      {"in-header", Bytes(lGood.begin(), lGood.begin() + 30), "format"},
      {"in-info", Bytes(lGood.begin(), lGood.begin() + 200), "format"},
      {"in-calibration", Bytes(lGood.begin(), lGood.begin() + 300), "format"},
      {"in-time", Bytes(lGood.begin(), lGood.begin() + 320), "format"},
      {"v3-body", lV3TooLong, "format"},
      {"size-308-in-v4", withSize(308), "format"},
      {"size-beyond-file", withSize(0x7FFFFFFF), "format"},
      {"size-zero", withSize(0), "format"},
      {"legacy-short", lLegacyShort, "format"},
      {"zero-point-three", lNotLegacy, "format"},
      {"version0", withVersion(0), "Unknown version (0)."},
      {"version5", withVersion(5), "Unknown version (5)."},
      {"version65535", [&] { Bytes b = lGood; b[8] = 0xFF; b[9] = 0xFF; return b; }(), "Unknown version (65535)."},
  };
  for (const Case& c : lCases) {
    const std::string lPath = write(c.mName, c.mBytes);
    const std::wstring lExpected = std::string(c.mKind) == "format"
                                       ? L"The file '" + kvo::toUTF16(lPath) + L"' has not a valid format."
                                       : kvo::toUTF16(std::string(c.mKind));
    EXPECT_EQ(failure(lPath), lExpected) << c.mName;
  }

  EXPECT_EQ(failure(mDir + "/missing"), L"Cannot open the file '" + kvo::toUTF16(mDir) + L"/missing'.");
  EXPECT_EQ(failure(mDir), kvo::toUTF16(mDir) + L" is a directory and not a file!");
}

TEST_F(RecordingFileTest, UnreadableFileCannotBeOpened) {
  if (::geteuid() == 0) GTEST_SKIP() << "root reads every file";
  const std::string lPath = write("locked", buildImage(4, kTime));
  ASSERT_EQ(::chmod(lPath.c_str(), 0), 0);
  EXPECT_EQ(failure(lPath), L"Cannot open the file '" + kvo::toUTF16(lPath) + L"'.");
}

TEST_F(RecordingFileTest, LegacyFileIsRecognisedWithoutRecords) {
  Bytes lBytes = {'0', '.', '2', 0};
  // A 145-byte header plus 50 bytes of data. The non-zero fill would show if any of it were taken
  // for a record.
  lBytes.resize(145 + 50, 0x5A);
  PennixFileAcquisitionHeader lHeader(kvo::toUTF16(write("legacy", lBytes)));
  EXPECT_EQ(lHeader.getVersion(), 0);
  FileHeader lFileHeader;
  ASSERT_TRUE(lHeader.getFileHeader(lFileHeader));
  EXPECT_EQ(lFileHeader.version, 0);
  EXPECT_EQ(lFileHeader.headerSize, 145u);
  QuillmeterHeaderWrapper lWrapper;
  // A legacy file does deliver a wrapper, though an empty one, so success here does not mean that
  // records are present. Versions 1 and 2 return false instead.
  ASSERT_TRUE(lHeader.getHeaderWrapper(lWrapper));
  EXPECT_FALSE(lWrapper.hasHeader());
  EXPECT_FALSE(lWrapper.hasDeviceInfo());
  EXPECT_FALSE(lWrapper.isValid());
}

TEST_F(RecordingFileTest, Versions1And2ConstructWithoutWrapper) {
  for (std::uint16_t lVersion : {1, 2}) {
    Bytes lBytes = buildImage(4, kTime);
    lBytes[8] = static_cast<std::uint8_t>(lVersion);
    PennixFileAcquisitionHeader lHeader(kvo::toUTF16(write("old" + std::to_string(lVersion), lBytes)));
    EXPECT_EQ(lHeader.getVersion(), lVersion);
    FileHeader lFileHeader;
    EXPECT_TRUE(lHeader.getFileHeader(lFileHeader));
    QuillmeterHeaderWrapper lWrapper;
    EXPECT_FALSE(lHeader.getHeaderWrapper(lWrapper));
  }
  EXPECT_NE(logBytes().find("assert: 'false' : '//???TODO'"), std::string::npos);
}

TEST_F(RecordingFileTest, NewHeaderHasNoFileHeaderOrWrapper) {
  PennixFileAcquisitionHeader lHeader;
  FileHeader lFileHeader;
  QuillmeterHeaderWrapper lWrapper;
  EXPECT_FALSE(lHeader.getFileHeader(lFileHeader));
  EXPECT_FALSE(lHeader.getHeaderWrapper(lWrapper));
  EXPECT_EQ(lHeader.getStartRecordingTime(), PennixFileAcquisitionHeader::StartRecordingTime());
}

TEST_F(RecordingFileTest, RecordingDevicesReadTheirRecordsFromTheHeader) {
  QuillmeterHeaderWrapper lWrapper;
  ASSERT_TRUE(readRecordingHeaderWrapper(kvo::toUTF16(write("dev.qmr", buildImage(4, kTime))), lWrapper));
  EXPECT_EQ(lWrapper, makeWrapper());

  Bytes lLegacy = {'0', '.', '2', 0};
  lLegacy.resize(200, 0);
  // Shared by both failing calls below; neither may put a header into it.
  QuillmeterHeaderWrapper lUntouched;
  EXPECT_FALSE(readRecordingHeaderWrapper(kvo::toUTF16(write("legacy.qmr", lLegacy)), lUntouched));
  EXPECT_FALSE(lUntouched.hasHeader());
  EXPECT_FALSE(readRecordingHeaderWrapper(kvo::toUTF16(mDir + "/none.qmr"), lUntouched));
  // The exception for the missing file does not reach the caller: the function returns false and
  // the message goes to the log.
  EXPECT_NE(logBytes().find("Cannot open the file '" + mDir + "/none.qmr'."), std::string::npos);
}
