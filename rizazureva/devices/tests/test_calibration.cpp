/*
 * Feeds hand-built identification records to the device classes and checks the calibration,
 * sensitivity, full scale, sample rate and validity derived from them. Tests that read the log use
 * the CalibrationLog fixture and set the debug level before the device is initialised, because
 * decoding happens inside that call. A block with a bad check byte and a missing block both leave
 * the device valid but not calibrated, whereas missing device information makes it invalid.
 */
#include "rizazureva/devices/devicetables.h"
#include "rizazureva/devices/sensordevice.h"

#include "rizazureva/testsupport/devicefixtures.h"
#include "rizazureva/testsupport/support_logcapture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

struct CalibrationCase {
  const char* mName;
  // The expected values treat b[4 * row + column] as a signed matrix byte divided by 1024, with 1
  // added on the diagonal. An offset joins a signed high byte, b[12] to b[14], with an unsigned
  // low byte, b[3], b[7] or b[11], and is divided by 128. b[15] must equal the low eight bits of
  // b[12] + b[13] + b[14].
  std::vector<std::uint8_t> mBytes;  // b[0] .. b[15], missing bytes 0
  bool mCalibrated;
  float mDiagonal0;  // M(0, 0)
  float mElement01;  // M(0, 1)
  float mElement21;  // M(2, 1)
  float mOffset[3];
};

// Worked rows: 0x80 is -128, so the diagonal becomes 1 - 128/1024 = 0.875. High 0x01 and low 0x00
// give 256 counts, and 256/128 = 2. A low byte of 0x80 counts as +128 and gives 1, not -1. The sum
// 0x80 + 0x80 + 0x01 is 0x101, which matches a check byte of 0x01. The row with the wrong check
// byte also has non-zero matrix bytes, so its expected identity shows that they are discarded.
const CalibrationCase kCalibrationCases[] = {
    {"zeros", {}, true, 1.0f, 0.0f, 0.0f, {0.0f, 0.0f, 0.0f}},
    {"diagonal -128", {0x80}, true, 0.875f, 0.0f, 0.0f, {0.0f, 0.0f, 0.0f}},
    {"diagonal +127", {0x7F}, true, 1.1240234375f, 0.0f, 0.0f, {0.0f, 0.0f, 0.0f}},
    {"off-diagonal extremes", {0, 0x7F, 0, 0, 0, 0, 0, 0, 0, 0x80}, true, 1.0f, 0.1240234375f, -0.125f, {0, 0, 0}},
    {"offset -1 count", {0, 0, 0, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0, 0, 0xFF}, true, 1.0f, 0, 0,
     {-0.0078125f, 0.0f, 0.0f}},
    {"offset 256 counts", {0, 0, 0, 0x00, 0, 0, 0, 0, 0, 0, 0, 0, 0x01, 0, 0, 0x01}, true, 1.0f, 0, 0,
     {2.0f, 0.0f, 0.0f}},
    {"offset low byte unsigned", {0, 0, 0, 0x80, 0, 0, 0, 0x01, 0, 0, 0, 0x00, 0x00, 0x00, 0x00, 0x00}, true, 1.0f,
     0, 0, {1.0f, 0.0078125f, 0.0f}},
    {"check byte modulo 256", {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x80, 0x80, 0x01, 0x01}, true, 1.0f, 0, 0,
     {-256.0f, -256.0f, 2.0f}},
    {"check byte wrong", {0x10, 0x10, 0, 0x40, 0, 0, 0, 0, 0, 0, 0, 0, 0x01, 0, 0, 0x00}, false, 1.0f, 0, 0,
     {0.0f, 0.0f, 0.0f}},
    {"check byte differs only in bit 7", {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x01, 0, 0, 0x81}, false, 1.0f, 0, 0,
     {0.0f, 0.0f, 0.0f}},
};

}  // namespace

TEST(Calibration, DecodesMatrixAndOffsetAndRefusesABadCheckByte) {
  for (const CalibrationCase& c : kCalibrationCases) {
    SCOPED_TRACE(c.mName);
    Quillmeter lDevice;
    lDevice.initFromPennixHeaderWrapper(fixtures::wrapper("73864209", "V3.2", "QM0000042", c.mBytes));
    EXPECT_TRUE(lDevice.isValid());  // a bad calibration does not hide the device
    EXPECT_EQ(lDevice.isCalibrated(), c.mCalibrated);
    const kvo::Matrix3<float>& m = lDevice.getCalibrationMatrix();
    EXPECT_FLOAT_EQ(m.get(0, 0), c.mDiagonal0);
    EXPECT_FLOAT_EQ(m.get(0, 1), c.mElement01);
    EXPECT_FLOAT_EQ(m.get(2, 1), c.mElement21);
    // No row sets b[5] or b[10], so these two diagonal elements stay 1 in each case.
    EXPECT_FLOAT_EQ(m.get(1, 1), 1.0f);
    EXPECT_FLOAT_EQ(m.get(2, 2), 1.0f);
    for (unsigned i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(lDevice.getCalibrationOffset()[i], c.mOffset[i]) << "axis " << i;
  }
}

TEST(Calibration, AGoodBlockAfterABadOneCalibratesAndABadOneResetsToIdentity) {
  Quillmeter lDevice;
  lDevice.initFromPennixHeaderWrapper(fixtures::wrapper("73864209", "V3.2", "QM1", {0x80}));
  ASSERT_TRUE(lDevice.isCalibrated());
  EXPECT_FLOAT_EQ(lDevice.getCalibrationMatrix().get(0, 0), 0.875f);

  // The sum is 0x01 but the check byte is 0x00. The first byte would again give 0.875, so finding
  // 1 below shows that neither the old matrix nor the refused one survives.
  lDevice.updateCalibrationData(fixtures::calibration({0x80, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x01, 0, 0, 0x00}));
  EXPECT_FALSE(lDevice.isCalibrated());
  EXPECT_FLOAT_EQ(lDevice.getCalibrationMatrix().get(0, 0), 1.0f);

  lDevice.updateCalibrationData(fixtures::calibration({0x08}));
  EXPECT_TRUE(lDevice.isCalibrated());
  EXPECT_FLOAT_EQ(lDevice.getCalibrationMatrix().get(0, 0), 1.0f + 8.0f / 1024.0f);
}

class CalibrationLog : public LogCaptureTest {};

TEST_F(CalibrationLog, CheckByteMismatchIsLoggedAsSigned8BitValues) {
  kvo::sDebugLevel = 10;
  Quillmeter lDevice;
  // s = 0x7F + 0x01 + 0x00 = 0x80 (-128); the check byte 0x90 (-112).
  lDevice.initFromPennixHeaderWrapper(
      fixtures::wrapper("73864209", "V3.2", "QM1", {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x7F, 0x01, 0x00, 0x90}));
  const std::string lLog = logBytes();
  EXPECT_NE(lLog.find("SensorDevice::updateCalibrationData"), std::string::npos) << lLog;
  EXPECT_NE(lLog.find("Error: the matrix CRC is not fulfilled (mat[15]=-112, mat[12]+mat[13]+mat[14]=-128) ."),
            std::string::npos)
      << lLog;
  EXPECT_NE(lLog.find("Warning: device [device sernum=QM1 path=] is not calibrated"), std::string::npos) << lLog;
  // A refused block must not log a matrix, unlike the accepted one in the next test.
  EXPECT_EQ(lLog.find("Calibration matrix="), std::string::npos);
}

TEST_F(CalibrationLog, AcceptedBlockLogsMatrixAndOffset) {
  kvo::sDebugLevel = 10;
  Quillmeter lDevice;
  lDevice.initFromPennixHeaderWrapper(fixtures::wrapper(
      "73864209", "V3.2", "QM1", {0x80, 0, 0, 0x00, 0, 0, 0, 0, 0, 0, 0, 0, 0x01, 0, 0, 0x01}));
  const std::string lLog = logBytes();
  // The number format drops trailing zeros: b[0] = 0x80 prints as 0.875 and the offset of 256
  // counts as x=2.
  EXPECT_NE(lLog.find("Calibration matrix={_11=0.875 _12=0 _13=0 _21=0 _22=1 _23=0 _31=0 _32=0 _33=1}"),
            std::string::npos)
      << lLog;
  EXPECT_NE(lLog.find("Calibration offset={x=2 y=0 z=0}"), std::string::npos) << lLog;
}

TEST_F(CalibrationLog, SensitivityGroupsAndTheUnknownPartNumber) {
  struct Case {
    const wchar_t* mCode;
    float mSensitivity;
    float mFullScale;
  } const kCases[] = {
      {L"73864115", 8.350662f, 18}, {L"73864143", 8.350662f, 18}, {L"62795194", 8.350662f, 18},
      {L"73864192", 8.350662f, 18}, {L"73864154", 26.805626f, 5}, {L"73864097", 26.805626f, 5},
      {L"73864130", 26.805626f, 5}, {L"73864126", 26.805626f, 5}, {L"62795171", 26.805626f, 5},
      {L"73864185", 26.805626f, 5}, {L"73866911", 62.629963f, 2}, {L"73864168", 62.629963f, 2},
      {L"73864209", 62.629963f, 2},
  };
  for (const Case& c : kCases) {
    // The expected results do not contain -1, so an output that was not written shows up in the
    // checks.
    float lSensitivity = -1.0f, lFullScale = -1.0f;
    ASSERT_TRUE(getSensitivityAndScaleByFWPN(c.mCode, lSensitivity, lFullScale));
    EXPECT_EQ(lSensitivity, c.mSensitivity);  // the float nearest to the decimal
    EXPECT_EQ(lFullScale, c.mFullScale);
  }

  kvo::sDebugLevel = 10;
  // The list includes a known number one character short and one with a trailing blank, so the
  // lookup must match the whole text. A refusal returns false and leaves both outputs untouched.
  for (const wchar_t* lCode : {L"62718350", L"KV-S-351742", L"", L"7386420", L"73864209 "}) {
    float lSensitivity = -1.0f, lFullScale = -1.0f;
    EXPECT_FALSE(getSensitivityAndScaleByFWPN(lCode, lSensitivity, lFullScale));
    EXPECT_EQ(lSensitivity, -1.0f);
    EXPECT_EQ(lFullScale, -1.0f);
  }
  const std::string lLog = logBytes();
  // An unknown number also writes an assertion message to the log, yet the call returns normally.
  EXPECT_NE(lLog.find("getSensitivityAndScaleByFWPN' assert: 'false' : 'Bug!'"), std::string::npos) << lLog;
}

TEST(Calibration, SensitivityFullScaleAndSampleRateOfTheDeviceClasses) {
  struct Case {
    const char* mClass;
    const char* mPartNumber;
    // For FilePennix the rate depends on part number and version: 73864115 gives 18113.2109375
    // with V3.0 and 8192 with V3.2, while V2.9 and V3.1 are refused. The Quillmeter row with the
    // same number and V2.0 expects 8192.
    const char* mVersion;
    bool mValid;
    float mSensitivity;
    double mFullScale;
    float mSampleRate;
  } const kCases[] = {
      {"QuillmeterPA", "73864126", "V3.2", true, 26.805626f, 5.0, 8192.0f},
      {"USBTrimwell", "73864130", "V3.2", true, 26.805626f, 5.0, 8192.0f},
      {"QuillmeterTCPIP", "73864130", "V3.2", true, 26.805626f, 5.0, 8192.0f},
      {"QuillmeterHiTemp", "73864154", "V3.2", true, 26.805626f, 5.0, 8192.0f},
      {"Quillmeter", "73864115", "V2.0", true, 8.350662f, 18.0, 8192.0f},
      {"FilePennix", "62795171", "V1.0", true, 26.805626f, 5.0, 18177.859375f},
      {"FilePennix", "62795194", "V1.0", true, 8.350662f, 18.0, 18177.859375f},
      {"FilePennix", "73864115", "V3.0", true, 8.350662f, 18.0, 18113.2109375f},
      {"FilePennix", "73864115", "V3.1", false, 0.0f, 0.0, 0.0f},  // refused before the device information
      {"FilePennix", "73864115", "V2.9", false, 0.0f, 0.0, 0.0f},
      {"FilePennix", "73864115", "V3.2", true, 8.350662f, 18.0, 8192.0f},
      {"FilePennix", "73866911", "V4.0", true, 62.629963f, 2.0, 8192.0f},
      {"FilePennix", "73864209", "V1.0", true, 62.629963f, 2.0, 8192.0f},
      {"FilePennix", "73864154", "V3.2", false, 0.0f, 0.0, 0.0f},  // high-temperature model: no file group
      {"FilePennix", "73864130", "V3.2", false, 0.0f, 0.0, 0.0f},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::string(c.mClass) + " " + c.mPartNumber + " " + c.mVersion);
    std::unique_ptr<SensorDevice> lDevice;
    const std::string lClass = c.mClass;
    if (lClass == "Quillmeter") lDevice.reset(new Quillmeter);
    if (lClass == "QuillmeterPA") lDevice.reset(new QuillmeterPA);
    if (lClass == "USBTrimwell") lDevice.reset(new USBTrimwell);
    if (lClass == "QuillmeterHiTemp") lDevice.reset(new QuillmeterHiTemp);
    if (lClass == "QuillmeterTCPIP") lDevice.reset(new QuillmeterTCPIP);
    if (lClass == "FilePennix") lDevice.reset(new FilePennix);
    // A row with a misspelt class name creates no device; the assertion stops the test before the
    // null pointer is used.
    ASSERT_TRUE(lDevice);
    lDevice->initFromPennixHeaderWrapper(fixtures::wrapper(c.mPartNumber, c.mVersion));
    EXPECT_EQ(lDevice->isValid(), c.mValid);
    if (!c.mValid) {
      // Refused rows expect zero here, so a refusal must not leave a derived rate or sensitivity
      // behind.
      EXPECT_EQ(lDevice->getSampleRate(), c.mSampleRate);
      EXPECT_EQ(lDevice->getSensitivity(), c.mSensitivity);
      continue;
    }
    EXPECT_EQ(lDevice->getSensitivity(), c.mSensitivity);
    EXPECT_EQ(lDevice->getInverseSensitivity(), 1.0f / c.mSensitivity);
    EXPECT_DOUBLE_EQ(lDevice->getFullScale(), c.mFullScale);
    EXPECT_EQ(lDevice->getSampleRate(), c.mSampleRate);
    EXPECT_FLOAT_EQ(lDevice->getFrequencyRange().getMin(), 0.0f);
    EXPECT_FLOAT_EQ(lDevice->getFrequencyRange().getMax(), 2500.0f);
  }
}

TEST(Calibration, RecordsWithoutDeviceInformationAreRefused) {
  // Without it the sensitivity would stay 0 and every sample decode to 0.
  QuillmeterHeaderWrapper lHeaderOnly;
  lHeaderOnly.setHeader(fixtures::header("73864209", "V3.2"));
  Quillmeter lUSB;
  lUSB.initFromPennixHeaderWrapper(lHeaderOnly);
  EXPECT_FALSE(lUSB.isValid());
  EXPECT_EQ(lUSB.getSensitivity(), 0.0f);
  // The header is read before the missing device information stops the initialisation, so a
  // refused device may still hold header values.
  EXPECT_EQ(lUSB.getFirmwarePartNumber(), L"73864209");  // the header was read

  // Each class has its own initFromPennixHeaderWrapperConcrete, so the refusal is tested for a
  // USB, a network and a file device.
  QuillmeterTCPIP lTCP;
  lTCP.initFromPennixHeaderWrapper(lHeaderOnly);
  EXPECT_FALSE(lTCP.isValid());

  FilePennix lFile;
  lFile.initFromPennixHeaderWrapper(lHeaderOnly);
  EXPECT_FALSE(lFile.isValid());
}

TEST(Calibration, DeviceInformationWithoutCalibrationBlockIsUncalibrated) {
  QuillmeterHeaderWrapper lWrapper;
  lWrapper.setHeader(fixtures::header("73864209", "V3.2"));
  lWrapper.setDeviceInfo(fixtures::deviceInfo("QM7"));
  Quillmeter lDevice;
  lDevice.initFromPennixHeaderWrapper(lWrapper);
  EXPECT_TRUE(lDevice.isValid());
  // The flag tells this device from one with an all-zero block: that block passes its check and
  // also yields the identity, but counts as calibrated.
  EXPECT_FALSE(lDevice.isCalibrated());
  EXPECT_FLOAT_EQ(lDevice.getCalibrationMatrix().get(0, 0), 1.0f);
  EXPECT_EQ(lDevice.getSerialNumber(), L"QM7");
}
