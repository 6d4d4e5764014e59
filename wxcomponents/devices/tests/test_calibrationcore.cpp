// The calibration numerics without a window: capture tolerance, the
// six-position computation and its acceptance test, the block encoding and
// the "calibration.txt" record.
#include "wxcomponents/devices/calibrationcore.h"

#include "rizazureva/devices/sensordevice.h"
#include "rizazureva/foundation/misc.h"
#include "rizazureva/processing/axesunit.h"
#include "rizazureva/testsupport/devicefixtures.h"

#include <boost/date_time/posix_time/posix_time.hpp>
#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace {

typedef kvo::Vector3<float> V3;

// A calibration core bound to a USB device (no handle) of a known sensitivity.
struct Fixture {
  Fixture() {
    mDevice = boost::make_shared<Quillmeter>();
    mDevice->initFromPennixHeaderWrapper(fixtures::wrapper("73864209", "V3.2", "QM0000042"));
    mWrapper = boost::make_shared<SensorDeviceWrapper>(DeviceReader::DecodedBuffers(), mDevice,
                                                       boost::shared_ptr<kvo::ProcessingUnitNetwork>());
    mCore.bindDevice(mWrapper, nullptr);
    s = mDevice->getSensitivity();
  }
  // Counts that one g adds on an axis: gravity in m/s² times s, which is counts per m/s². A
  // perfect sensor therefore reads 2048 + g() with the axis up and 2048 - g() with it down.
  float g() const { return kvo::Math<float>::standardGravity() * s; }

  boost::shared_ptr<Quillmeter> mDevice;
  boost::shared_ptr<SensorDeviceWrapper> mWrapper;
  CalibrationCore mCore;
  float s = 0.0f;
};

// The six raw orientations of a sensor whose counts are
// 2048 + offset + R × (gravity direction × g·s).
std::vector<V3> sixAttitudes(const kvo::Matrix3<float>& pResponse, const V3& pOffset, float pCountsPerG) {
  std::vector<V3> lResult;
  const int lDirections[6][3] = {{0, 0, 1}, {0, 0, -1}, {1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}};
  for (const auto& d : lDirections) {
    const V3 lGravity(d[0] * pCountsPerG, d[1] * pCountsPerG, d[2] * pCountsPerG);
    const V3 lCounts = pResponse * lGravity;
    lResult.push_back(V3(2048.0f + pOffset.x + lCounts.x, 2048.0f + pOffset.y + lCounts.y,
                         2048.0f + pOffset.z + lCounts.z));
  }
  return lResult;
}

// Returns void because a fatal gtest assertion leaves its function by a plain return. A refused
// orientation fails the test here, since the computation needs all six.
void capture(CalibrationCore& rCore, const std::vector<V3>& pOrientations) {
  for (const V3& o : pOrientations) ASSERT_TRUE(rCore.addOrientation(o.x, o.y, o.z));
}

}  // namespace

// Two conventions meet here. A fresh core answers the identity itself as its correction, but
// setCalibration takes the full matrix and the getter then answers it with the identity
// subtracted: 1.05 on the diagonal becomes 0.05, an untouched 1 becomes 0, and the off-diagonal
// 0.01 stays as it is.
TEST(CalibrationCore, StartsWithZeroOffsetAndIdentityAndTakesAStoredCalibration) {
  CalibrationCore lCore;
  EXPECT_EQ(lCore.getOffset(), V3(0, 0, 0));
  EXPECT_FLOAT_EQ(lCore.getCorrectionMatrix().get(0, 0), 1.0f);
  // The flag false starts the matrix as the identity, true starts it with zeros; the tests below
  // use both forms.
  kvo::Matrix3<float> lStored(false);
  lStored.at(0, 0) = 1.05f;
  lStored.at(1, 2) = 0.01f;
  lCore.setCalibration(V3(1.5f, -2.0f, 0.0f), lStored);
  EXPECT_EQ(lCore.getOffset(), V3(1.5f, -2.0f, 0.0f));
  EXPECT_NEAR(lCore.getCorrectionMatrix().get(0, 0), 0.05f, 1e-6f);
  EXPECT_FLOAT_EQ(lCore.getCorrectionMatrix().get(1, 1), 0.0f);
  EXPECT_FLOAT_EQ(lCore.getCorrectionMatrix().get(1, 2), 0.01f);
}

TEST(CalibrationCore, OrientationWithinOneAndAHalfMetresPerSecondSquaredOnEveryAxisIsRefused) {
  Fixture f;
  // The tolerance in counts, since s converts m/s² to counts.
  const float t = 1.5f * f.s;
  struct Case {
    const char* mName;
    float dx, dy, dz;
    bool mAccepted;
  } const lCases[] = {
      {"same", 0, 0, 0, false},
      {"just inside on all axes", t * 0.99f, -t * 0.99f, t * 0.99f, false},
      {"exactly 1.5 s on x", t, 0, 0, true},
      {"exactly 1.5 s on z, negative", 0, 0, -t, true},
      {"far on y only", 0, 10 * t, 0, true},
  };
  for (const Case& c : lCases) {
    SCOPED_TRACE(c.mName);
    // A new core for each case, so that the origin is the only capture the second one is compared
    // with.
    CalibrationCore lCore;
    lCore.bindDevice(f.mWrapper, nullptr);
    // Around 0 the differences are exact in float.
    ASSERT_TRUE(lCore.addOrientation(0, 0, 0));
    EXPECT_EQ(lCore.addOrientation(c.dx, c.dy, c.dz), c.mAccepted);
    // A refused orientation must leave the list as it was, otherwise a repeat would use up one of
    // the six places.
    EXPECT_EQ(lCore.getOrientations().size(), c.mAccepted ? 2u : 1u);
  }
}

TEST(CalibrationCore, ComputesOffsetAndCorrectionOfKnownSensors) {
  Fixture f;
  struct Case {
    const char* mName;
    float mResponse[9];  // row by row
    V3 mOffset;          // of the sensor, counts
    bool mAccepted;
  } const lCases[] = {
      {"perfect", {1, 0, 0, 0, 1, 0, 0, 0, 1}, V3(0, 0, 0), true},
      {"gain errors", {1.05f, 0, 0, 0, 0.96f, 0, 0, 0, 1.02f}, V3(0, 0, 0), true},
      {"cross-axis", {1, 0.02f, -0.01f, 0.03f, 1, 0.015f, -0.02f, 0.01f, 1}, V3(0, 0, 0), true},
      {"offsets", {1, 0, 0, 0, 1, 0, 0, 0, 1}, V3(12.5f, -30.0f, 7.0f), true},
      {"low gain (diagonal correction above 0.22)", {0.8f, 0, 0, 0, 1, 0, 0, 0, 1}, V3(0, 0, 0), false},
      {"high gain passes (negative diagonal)", {2.0f, 0, 0, 0, 1, 0, 0, 0, 1}, V3(0, 0, 0), true},
      {"offset beyond 700 counts", {1, 0, 0, 0, 1, 0, 0, 0, 1}, V3(0, -700.25f, 0), false},
      {"offset below 700 counts", {1, 0, 0, 0, 1, 0, 0, 0, 1}, V3(0, 699.75f, 0), true},
  };
  for (const Case& c : lCases) {
    SCOPED_TRACE(c.mName);
    kvo::Matrix3<float> lResponse(true);
    for (int i = 0; i < 9; ++i) lResponse.m[i] = c.mResponse[i];
    CalibrationCore lCore;
    lCore.bindDevice(f.mWrapper, nullptr);
    capture(lCore, sixAttitudes(lResponse, c.mOffset, f.g()));
    EXPECT_EQ(lCore.computeCalibration(), c.mAccepted);
    // The core keeps the offset to be added to the counts, hence the opposite sign of the sensor's
    // own: 12.5 in the table is expected as -12.5. Offset and matrix are checked for the refused
    // cases too, so a failed acceptance test must still leave the computed values readable.
    for (unsigned i = 0; i < 3; ++i) EXPECT_NEAR(lCore.getOffset()[i], -c.mOffset[i], 0.01f) << "axis " << i;
    // The correction undoes the response: (I + C) R = I.
    kvo::Matrix3<float> lFull = lCore.getCorrectionMatrix();
    // The getter leaves the identity out, so it is put back before the product is formed.
    for (unsigned i = 0; i < 3; ++i) lFull.at(i, i) += 1.0f;
    for (unsigned i = 0; i < 3; ++i)
      for (unsigned j = 0; j < 3; ++j) {
        float lProduct = 0;
        for (unsigned k = 0; k < 3; ++k) lProduct += lFull.get(i, k) * lResponse.get(k, j);
        EXPECT_NEAR(lProduct, i == j ? 1.0f : 0.0f, 1e-4f) << i << "," << j;
      }
  }
}

// Pins the limits from both sides: 0.22 on the diagonal, 0.12 for (1,0) and (2,0). The entries
// (0,1) and (2,1) may be as large as 0.5, and negative values pass at any of the tested places.
// Tightening the test to absolute values, or to all off-diagonal entries, would break these cases.
TEST(CalibrationCore, AcceptanceBoundsAreStrictAndTestOnlyTheFirstColumnBelowTheDiagonal) {
  Fixture f;
  // Response entries chosen so that the correction has exactly the values asked.
  struct Case {
    const char* mName;
    unsigned mRow, mColumn;
    float mCorrection;
    bool mAccepted;
  } const lCases[] = {
      {"diagonal 0.2199", 1, 1, 0.2199f, true},   {"diagonal 0.2201", 2, 2, 0.2201f, false},
      {"diagonal -0.5", 0, 0, -0.5f, true},       {"(1,0) 0.1199", 1, 0, 0.1199f, true},
      {"(2,0) 0.1201", 2, 0, 0.1201f, false},     {"(0,1) 0.5 not tested", 0, 1, 0.5f, true},
      {"(2,1) 0.5 not tested", 2, 1, 0.5f, true}, {"(1,0) -0.9 passes", 1, 0, -0.9f, true},
  };
  for (const Case& c : lCases) {
    SCOPED_TRACE(c.mName);
    // The wanted matrix is I + C, and the simulated sensor gets its inverse as response. As the
    // computation inverts the response and takes the identity off, it must arrive at C again.
    kvo::Matrix3<float> lWanted(false);
    lWanted.at(c.mRow, c.mColumn) += c.mCorrection;
    CalibrationCore lCore;
    lCore.bindDevice(f.mWrapper, nullptr);
    capture(lCore, sixAttitudes(lWanted.getInverse(), V3(0, 0, 0), f.g()));
    EXPECT_EQ(lCore.computeCalibration(), c.mAccepted);
    // The error allowed here is wider than the 0.0001 between a case and its limit, so the accept
    // or refuse result above is the sharper check.
    EXPECT_NEAR(lCore.getCorrectionMatrix().get(c.mRow, c.mColumn), c.mCorrection, 2e-4f);
  }
}

// The captures are searched for the highest and lowest reading of each axis, so their order
// matters when two readings are equal. Changing a strict comparison to one that admits equality
// would select capture 1 and turn the sign of the result.
TEST(CalibrationCore, TiesOfTheMinimumAndMaximumSearchTakeTheEarliestCapture) {
  Fixture f;
  CalibrationCore lCore;
  lCore.bindDevice(f.mWrapper, nullptr);
  const float G = f.g();
  // x is highest in captures 0 and 1 alike; capture 0 carries a y error of 40
  // counts, capture 1 one of -40: the earlier one decides R(1, 0).
  const V3 lSet[6] = {V3(2048 + G, 2048 + 40, 2048), V3(2048 + G, 2048 - 40, 2048 + 2 * G),
                      V3(2048 - G, 2048, 2048),      V3(2048, 2048 + G, 2048 - 3 * G),
                      V3(2048, 2048 - G, 2048 + 4 * G), V3(2048, 2048, 2048 - 5 * G)};
  for (const V3& o : lSet) ASSERT_TRUE(lCore.addOrientation(o.x, o.y, o.z));
  // The result is not checked, because only the sign of one entry matters here, not whether this
  // artificial set is acceptable.
  lCore.computeCalibration();
  // R(1, 0) = 40 / 2G > 0, so the correction (1, 0) is negative.
  EXPECT_LT(lCore.getCorrectionMatrix().get(1, 0), -0.005f);
}

// Acceptance and storability are separate gates: computeCalibration applies the limits of the
// acceptance test, isStorable asks whether the values fit the device's fields. Each of the three
// sets passes the first and fails the second.
TEST(CalibrationCore, SingularOrOutOfRangeResultsCannotBeStored) {
  Fixture f;
  CalibrationCore lCore;
  lCore.bindDevice(f.mWrapper, nullptr);
  // Six attitudes that never turn z: the response matrix is singular.
  const float G = f.g();
  const V3 lSet[6] = {V3(2048 + G, 2048, 2048), V3(2048 - G, 2048, 2048), V3(2048, 2048 + G, 2048),
                      V3(2048, 2048 - G, 2048), V3(2048 + G, 2048 + G, 2048), V3(2048 - G, 2048 - G, 2048)};
  for (const V3& o : lSet) ASSERT_TRUE(lCore.addOrientation(o.x, o.y, o.z));
  EXPECT_TRUE(lCore.computeCalibration());  // the test alone lets minus the identity through
  // A diagonal of -1 lies below every upper limit, yet scaled by 1024 it is -1024, far outside a
  // signed byte.
  EXPECT_FALSE(lCore.isStorable());

  kvo::Matrix3<float> lLowGain(false);
  // The inverse has 1.2 at (0,0), so the correction is 0.2. That is below 0.22, but 0.2 × 1024 =
  // 204.8 exceeds the largest byte value of 127.
  lLowGain.at(0, 0) = 1.0f / 1.2f;  // correction 0.2: accepted, beyond the byte's 0.124
  CalibrationCore lWide;
  lWide.bindDevice(f.mWrapper, nullptr);
  capture(lWide, sixAttitudes(lLowGain, V3(0, 0, 0), G));
  EXPECT_TRUE(lWide.computeCalibration());
  EXPECT_FALSE(lWide.isStorable());
  std::wstring lMessage, lCaption;
  // A result that cannot be stored ends as Rejected, not as StoreFailed, and the caller gets the
  // text and caption to show through the two arguments.
  EXPECT_EQ(lWide.completeCalibration(lMessage, lCaption), CalibrationCore::Outcome::Rejected);
  EXPECT_EQ(lMessage, L"Calibration NOK!");
  EXPECT_EQ(lCaption, L"Warning");

  CalibrationCore lOffset;
  lOffset.bindDevice(f.mWrapper, nullptr);
  // The stored offset is -300, and -300 × 128 = -38400 lies below the 16-bit minimum of -32768.
  capture(lOffset, sixAttitudes(kvo::Matrix3<float>(false), V3(300.0f, 0, 0), G));
  EXPECT_TRUE(lOffset.computeCalibration());  // 300 counts pass the test, beyond the 16-bit field
  EXPECT_FALSE(lOffset.isStorable());
}

// Zeros are the encoding of "no correction", because the block holds the matrix without its
// identity. Small rounding residues of the computation vanish as well: 0.00001 × 1024 is about
// 0.01 and is cut to 0.
TEST(CalibrationCore, APerfectSetGivesSixteenZeroBytes) {
  Fixture f;
  capture(f.mCore, sixAttitudes(kvo::Matrix3<float>(false), V3(0, 0, 0), f.g()));
  ASSERT_TRUE(f.mCore.computeCalibration());
  EXPECT_TRUE(f.mCore.isStorable());
  RawCalibrationMatrix lBlock;
  ASSERT_TRUE(CalibrationCore::encodeCalibrationBlock(f.mCore.getCorrectionMatrix(), f.mCore.getOffset(), 1024, 128,
                                                      lBlock));
  for (unsigned i = 0; i < 16; ++i) EXPECT_EQ(lBlock.mBytes[i], 0) << "byte " << i;
}

// Bytes 0-2, 4-6 and 8-10 hold the matrix rows as signed bytes in steps of 1/1024. Bytes 3, 7 and
// 11 hold the low bytes of the x, y and z offsets in steps of 1/128 count, bytes 12 to 14 their
// high bytes, and byte 15 equals byte 14 in these cases. An x offset of -1.5 is -192, or 0xFF40:
// 0x40 goes to byte 3 and 0xFF to byte 12.
TEST(CalibrationCore, EncodesTheBlockByteExact) {
  struct Case {
    const char* mName;
    float mMatrix[9];
    V3 mOffset;
    bool mFits;
    std::uint8_t mBytes[16];
  } const lCases[] = {
      {"offsets -1.5, 2, 0",
       {0, 0, 0, 0, 0, 0, 0, 0, 0},
       V3(-1.5f, 2.0f, 0.0f),
       true,
       {0, 0, 0, 0x40, 0, 0, 0, 0x00, 0, 0, 0, 0x00, 0xFF, 0x01, 0x00, 0x00}},
      {"entries 0.05 and -0.0009 and truncation toward zero",
       {0.05f, -0.0009f, -0.05f, 0.1f, 127.9f / 1024, -128.0f / 1024, 0, 0, -0.002f},
       V3(0.004f, -0.004f, 255.99f),
       true,
       {51, 0, 0xCD, 0x00, 102, 127, 0x80, 0x00, 0, 0, 0xFE, 0xFE, 0x00, 0x00, 0x7F, 0x7F}},
      {"entry 128/1024 does not fit", {128.0f / 1024, 0, 0, 0, 0, 0, 0, 0, 0}, V3(0, 0, 0), false, {}},
      {"entry -129/1024 does not fit", {0, 0, 0, 0, 0, 0, 0, -129.0f / 1024, 0}, V3(0, 0, 0), false, {}},
      {"offset 256 counts does not fit", {0}, V3(0, 256.0f, 0), false, {}},
      {"offset -256 counts fits", {0}, V3(0, 0, -256.0f), true, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x80, 0x80}},
      {"not a number", {NAN}, V3(0, 0, 0), false, {}},
  };
  for (const Case& c : lCases) {
    SCOPED_TRACE(c.mName);
    kvo::Matrix3<float> lMatrix(true);
    for (int i = 0; i < 9; ++i) lMatrix.m[i] = c.mMatrix[i];
    RawCalibrationMatrix lBlock;
    // A pattern that differs from every encoded value expected above, so that a failing encode
    // which had written part of the block would show. On failure the caller's block must be
    // unchanged.
    const std::uint8_t lMarker[16] = {0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE,
                                      0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE};
    lBlock.fromBytes(lMarker);
    ASSERT_EQ(CalibrationCore::encodeCalibrationBlock(lMatrix, c.mOffset, 1024, 128, lBlock), c.mFits);
    for (unsigned i = 0; i < 16; ++i) EXPECT_EQ(lBlock.mBytes[i], c.mFits ? c.mBytes[i] : 0xEE) << "byte " << i;
    if (!c.mFits) continue;
    // The device decodes what was meant, within the quantisation.
    Quillmeter lDevice;
    lDevice.initFromPennixHeaderWrapper(fixtures::wrapper("73864209"));
    lDevice.updateCalibrationData(lBlock);
    ASSERT_TRUE(lDevice.isCalibrated());
    for (unsigned i = 0; i < 3; ++i) {
      // Cutting loses less than one step, which is 1/128 count for offsets and 1/1024 for matrix
      // entries. The device answers the full matrix, so the identity is taken off before
      // comparing.
      EXPECT_NEAR(lDevice.getCalibrationOffset()[i], c.mOffset[i], 1.0f / 128);
      for (unsigned j = 0; j < 3; ++j)
        EXPECT_NEAR(lDevice.getCalibrationMatrix().get(i, j) - (i == j ? 1.0f : 0.0f), lMatrix.get(i, j), 1.0f / 1024);
    }
  }
}

TEST(CalibrationCore, RecordIsByteExactWithPointAndEnglishMonthInAnyLocale) {
  kvo::Matrix3<float> lCorrection(true);
  // This is 51/1024, and the next entry is -1/1024: values as they come back from the device's
  // byte. The third is far smaller than a step and checks that the exponent form keeps it.
  lCorrection.at(0, 0) = 0.0498046875f;
  lCorrection.at(1, 2) = -0.0009765625f;
  lCorrection.at(2, 1) = 1.5e-12f;
  const boost::posix_time::ptime lTime(boost::gregorian::date(2013, 1, 5), boost::posix_time::time_duration(14, 3, 9));
  const char* const lExpected =
      "Calibration Result 2013-Jan-05 14:03:09\n"
      "device SN=QM0000042\n"
      "Offset (X0,Y0,Z0) = -1.500000e+00, 2.000000e+00, 0.000000e+00, \n"
      "Cross-Axis sensitivity (XX,XY,XZ | YX,YY,YZ | ZX,ZY,ZZ) = \n"
      "4.980469e-02, 0.000000e+00, 0.000000e+00, \n"
      "0.000000e+00, 0.000000e+00, -9.765625e-04, \n"
      "0.000000e+00, 1.500000e-12, 0.000000e+00, \n";
  EXPECT_EQ(CalibrationCore::formatCalibrationRecord(lTime, L"QM0000042", V3(-1.5f, 2.0f, 0.0f), lCorrection),
            lExpected);
  // A German number locale and month names change nothing.
  if (std::setlocale(LC_ALL, "de_DE.UTF-8")) {
    std::locale::global(std::locale("de_DE.UTF-8"));
    EXPECT_EQ(CalibrationCore::formatCalibrationRecord(lTime, L"QM0000042", V3(-1.5f, 2.0f, 0.0f), lCorrection),
              lExpected);
    // Both locales are put back, because they belong to the whole process and would reach the
    // tests that run later.
    std::locale::global(std::locale::classic());
    std::setlocale(LC_ALL, "C");
  }
  const boost::posix_time::ptime lDecember(boost::gregorian::date(2024, 12, 31),
                                           boost::posix_time::time_duration(0, 0, 0));
  // The first 39 characters are the heading up to the seconds. Midnight must still be written out
  // as 00:00:00.
  EXPECT_EQ(CalibrationCore::formatCalibrationRecord(lDecember, L"S", V3(0, 0, 0), lCorrection).substr(0, 39),
            "Calibration Result 2024-Dec-31 00:00:00");
}

// Covers three ways an append can go: the file is created, it is extended without losing the first
// record, or the failure is answered as false.
TEST(CalibrationCore, RecordsAreAppendedAndAnUnwritableFileIsReported) {
  char lTemplate[] = "/tmp/calibrec-XXXXXX";
  const int lFd = ::mkstemp(lTemplate);
  ASSERT_GE(lFd, 0);
  ::close(lFd);
  std::remove(lTemplate);  // created by the first append
  EXPECT_TRUE(CalibrationCore::appendCalibrationRecord(lTemplate, "one\n"));
  EXPECT_TRUE(CalibrationCore::appendCalibrationRecord(lTemplate, "two\n"));
  std::ifstream lFile(lTemplate);
  std::stringstream lText;
  lText << lFile.rdbuf();
  EXPECT_EQ(lText.str(), "one\ntwo\n");
  std::remove(lTemplate);
  EXPECT_FALSE(CalibrationCore::appendCalibrationRecord("/nonexistent-folder/calibration.txt", "x\n"));
  // On Linux /dev/full opens normally but refuses each write for lack of space. With buffered
  // output the error may appear only at the flush, so success cannot be judged from opening the
  // file alone.
  if (::access("/dev/full", W_OK) == 0) {
    EXPECT_FALSE(CalibrationCore::appendCalibrationRecord("/dev/full", "x\n"));
  }
}

// The bound device is a FilePennix and there is no handle, so ApplyZero has to answer false rather
// than attempt a write.
TEST(CalibrationCore, AStoreIsRefusedForADeviceThatIsNotUSB) {
  auto lDevice = boost::make_shared<FilePennix>();
  lDevice->initFromPennixHeaderWrapper(fixtures::wrapper("73864209"));
  auto lWrapper = boost::make_shared<SensorDeviceWrapper>(DeviceReader::DecodedBuffers(), lDevice,
                                                          boost::shared_ptr<kvo::ProcessingUnitNetwork>());
  CalibrationCore lCore;
  lCore.bindDevice(lWrapper, nullptr);
  EXPECT_FALSE(lCore.ApplyZero());
}
