// Storing a calibration in a simulated sensor: reset, "KW", read-back by
// "DI" at the device's own line rate, the stream restarted, the record.
#include "wxcomponents/devices/calibrationcore.h"

#include "rizazureva/devices/ftdihelper.h"
#include "rizazureva/devices/quillmetercommunicationhelper.h"
#include "rizazureva/devices/sensordevice.h"
#include "rizazureva/foundation/misc.h"
#include "rizazureva/acquisition/samplepacket.h"
#include "rizazureva/processing/axesunit.h"
#include "rizazureva/processing/circularbuffer.h"
#include "rizazureva/testsupport/ftdisim_support.h"

#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>

namespace {

typedef kvo::Vector3<float> V3;

// A simulated sensor at 460800 baud, identified and bound to a core with a
// handle of its own.
struct StoreFixture {
  explicit StoreFixture(const std::string& pMore = std::string())
      : mDevices({"ftdi_serial = QMCAL001\nserial_number = SIMCAL01\nline_rate = 460800\n" + pMore}),
        mDevice(boost::make_shared<Quillmeter>()) {
    mHandle = kvo::openFTDIDevice(L"QMCAL001", 1000);
    EXPECT_NE(mHandle, nullptr);
    QuillmeterHeaderWrapper lWrapper;
    EXPECT_TRUE(QuillmeterCommunicationHelper::retrieveHeaderWrapper(mHandle, 460800, lWrapper));
    mDevice->initFromPennixHeaderWrapper(lWrapper);
    mDevice->setFTDISerialNumber(L"QMCAL001");
    // Storing reads back at the rate held by the device object, so this must agree with line_rate
    // in the simulator's section.
    mDevice->setLineBaudRate(460800);
    mWrapper = boost::make_shared<SensorDeviceWrapper>(DeviceReader::DecodedBuffers(), mDevice,
                                                       boost::shared_ptr<kvo::ProcessingUnitNetwork>());
    mCore.bindDevice(mWrapper, mHandle);
    mCore.setStoreWaits(100, 100);
    // mkstemp reserves a unique name and the file is then deleted, so a test can conclude from a
    // missing file that no record was written.
    char lTemplate[] = "/tmp/calibstore-XXXXXX";
    const int lFd = ::mkstemp(lTemplate);
    if (lFd >= 0) ::close(lFd);
    mRecord = lTemplate;
    std::remove(mRecord.c_str());
    mCore.setRecordFile(mRecord);
  }
  ~StoreFixture() {
    // The destructor body runs before the members are destroyed, so the handle is closed while the
    // fixture's simulator still exists.
    if (mHandle) kvo::callD2XX(D2XX_DLL::FT_Close, mHandle);
    std::remove(mRecord.c_str());
  }
  // The block the device answers to "DI" now.
  RawCalibrationMatrix storedBlock() {
    QuillmeterHeaderWrapper lWrapper;
    kvo::resetDeviceByCBUS(mHandle);
    EXPECT_TRUE(QuillmeterCommunicationHelper::retrieveHeaderWrapper(mHandle, 460800, lWrapper));
    RawCalibrationMatrix lBlock;
    EXPECT_TRUE(lWrapper.getCalibrationMatrix(lBlock));
    return lBlock;
  }

  // Declared first, so the simulated converter exists before the constructor body opens it and is
  // the last member to be destroyed.
  ftdisim::SimDevices mDevices;
  boost::shared_ptr<Quillmeter> mDevice;
  boost::shared_ptr<SensorDeviceWrapper> mWrapper;
  FT_HANDLE mHandle = nullptr;
  CalibrationCore mCore;
  std::string mRecord;
};

// The six orientations of a perfect sensor (one g along each axis, both ways).
void captureSix(StoreFixture& f) {
  const float G = kvo::Math<float>::standardGravity() * f.mDevice->getSensitivity();
  const float lSet[6][3] = {{0, 0, G}, {0, 0, -G}, {G, 0, 0}, {-G, 0, 0}, {0, G, 0}, {0, -G, 0}};
  for (const auto& o : lSet) ASSERT_TRUE(f.mCore.addOrientation(2048 + o[0], 2048 + o[1], 2048 + o[2]));
}

}  // namespace

// The values held afterwards are those the sensor answered, not those asked for. 0.05 × 1024 =
// 51.2 is stored as 51 and -0.02 × 1024 = -20.48 as -20, while 0.25 × 128 = 32 is exact. The
// device holds the matrix with its identity, the core without it.
TEST(CalibrationStore, WritesReadsBackAndStreamsAgainAtTheDevicesLineRate) {
  StoreFixture f;
  kvo::Matrix3<float> lMatrix(false);
  lMatrix.at(0, 0) = 1.05f;
  lMatrix.at(2, 1) = -0.02f;
  f.mCore.setCalibration(V3(-1.5f, 2.0f, 0.25f), lMatrix);
  ASSERT_TRUE(f.mCore.ApplyZero());
  // The device and the core hold the quantised values read back.
  EXPECT_NEAR(f.mDevice->getCalibrationMatrix().get(0, 0), 1.0f + 51.0f / 1024, 1e-6f);
  EXPECT_NEAR(f.mDevice->getCalibrationMatrix().get(2, 1), -20.0f / 1024, 1e-6f);
  EXPECT_NEAR(f.mCore.getCorrectionMatrix().get(0, 0), 51.0f / 1024, 1e-6f);
  EXPECT_NEAR(f.mCore.getOffset().z, 0.25f, 1e-6f);
  // The stream runs again after the store.
  unsigned char lBytes[500];
  DWORD lRead = 0;
  kvo::sleep(50);
  // A full buffer shows that data is flowing. Had the stream stayed stopped after the reset, the
  // read would end at its timeout with fewer bytes.
  kvo::callD2XX(D2XX_DLL::FT_Read, f.mHandle, lBytes, static_cast<DWORD>(sizeof(lBytes)), &lRead);
  EXPECT_EQ(lRead, sizeof(lBytes));
  // A later identification returns the block written.
  RawCalibrationMatrix lExpected;
  // Encoding the read-back values again loses nothing, as they are whole multiples of 1/1024 and
  // 1/128. The block must therefore equal the one in the sensor.
  ASSERT_TRUE(CalibrationCore::encodeCalibrationBlock(f.mCore.getCorrectionMatrix(), f.mCore.getOffset(), 1024, 128,
                                                      lExpected));
  EXPECT_FALSE(f.storedBlock() != lExpected);
}

TEST(CalibrationStore, APerfectSetIsStoredAndLoggedOnce) {
  StoreFixture f;
  ASSERT_NO_FATAL_FAILURE(captureSix(f));
  std::wstring lMessage, lCaption;
  ASSERT_EQ(f.mCore.completeCalibration(lMessage, lCaption), CalibrationCore::Outcome::Stored);
  // The message names the sensor's own serial number, not the QMCAL001 of its USB converter.
  EXPECT_EQ(lMessage, L"Calibration stored into the device S/N SIMCAL01\nResult logged");
  EXPECT_EQ(lCaption, L"Information");
  std::ifstream lFile(f.mRecord);
  std::stringstream lText;
  lText << lFile.rdbuf();
  const std::string lRecord = lText.str();
  EXPECT_EQ(lRecord.rfind("Calibration Result ", 0), 0u);
  EXPECT_NE(lRecord.find("\ndevice SN=SIMCAL01\n"), std::string::npos);
  // The text is compared with its signs: a negative zero would print as -0.000000e+00 and fail
  // here.
  EXPECT_NE(lRecord.find("Offset (X0,Y0,Z0) = 0.000000e+00, 0.000000e+00, 0.000000e+00, \n"), std::string::npos);
  // One record has seven lines, so seven line ends mean it was written exactly once.
  EXPECT_EQ(std::count(lRecord.begin(), lRecord.end(), '\n'), 7);
  const RawCalibrationMatrix lStored = f.storedBlock();
  for (unsigned i = 0; i < 16; ++i) EXPECT_EQ(lStored.mBytes[i], 0) << "byte " << i;
}

// A failed log does not turn the store into a failure: the outcome is its own value, and the
// message carries the path and the system's reason.
TEST(CalibrationStore, AnUnwritableRecordIsReportedAsNotLogged) {
  StoreFixture f;
  f.mCore.setRecordFile("/nonexistent-folder/calibration.txt");
  ASSERT_NO_FATAL_FAILURE(captureSix(f));
  std::wstring lMessage, lCaption;
  EXPECT_EQ(f.mCore.completeCalibration(lMessage, lCaption), CalibrationCore::Outcome::StoredNotLogged);
  EXPECT_EQ(lMessage.find(L"Result logged"), std::wstring::npos);
  EXPECT_NE(lMessage.find(L"NOT be logged"), std::wstring::npos);
  // The file and the reason.
  EXPECT_NE(lMessage.find(L"'/nonexistent-folder/calibration.txt' could not be written: No such file or directory."),
            std::wstring::npos)
      << lMessage;
}

TEST(CalibrationStore, ASilentDeviceIsAStoreFailureWithoutRecord) {
  StoreFixture f;
  // The device stops answering: replace its section by a silent one of the same converter.
  ftdisim::SimDevices lSilent({"ftdi_serial = QMCAL002\nfault = silent\n"});
  f.mCore.setStoreWaits(10, 10);
  // The old handle is closed and the new one put into the fixture, so its destructor closes the
  // one in use. The core has to be bound again because it was given the old handle. The device
  // object stays the same, which is why the error text still names SIMCAL01.
  kvo::callD2XX(D2XX_DLL::FT_Close, f.mHandle);
  f.mHandle = kvo::openFTDIDevice(L"QMCAL002", 1000);
  ASSERT_NE(f.mHandle, nullptr);
  f.mCore.bindDevice(f.mWrapper, f.mHandle);
  ASSERT_NO_FATAL_FAILURE(captureSix(f));
  std::wstring lMessage, lCaption;
  EXPECT_EQ(f.mCore.completeCalibration(lMessage, lCaption), CalibrationCore::Outcome::StoreFailed);
  EXPECT_EQ(lMessage, L"ERROR: The calibration has NOT been written to the device S/N SIMCAL01");
  EXPECT_EQ(lCaption, L"Error");
  std::ifstream lFile(f.mRecord);
  EXPECT_FALSE(lFile.good());  // no record
}

namespace {

// Raw counts of the first packets the device streams from now on.
std::vector<kvo::Vector3<float>> streamedCounts(FT_HANDLE pHandle, std::size_t pBytes) {
  std::vector<unsigned char> lBytes(pBytes);
  DWORD lRead = 0;
  kvo::callD2XX(D2XX_DLL::FT_SetTimeouts, pHandle, 2000ul, 10ul);
  kvo::callD2XX(D2XX_DLL::FT_Read, pHandle, lBytes.data(), static_cast<DWORD>(lBytes.size()), &lRead);
  CircularBuffer<unsigned char> lRing(pBytes);
  lRing.write(lBytes.data(), lRead);
  CircularBuffer<float> x(pBytes), y(pBytes), z(pBytes);
  QuillmeterExtractorBase lExtractor;
  std::size_t lConsumed = 0;
  const std::size_t n = lExtractor.extractPackets(lRing, {&x, &y, &z}, lConsumed, nullptr, nullptr);
  std::vector<kvo::Vector3<float>> lCounts;
  for (std::size_t i = 0; i < n; ++i) lCounts.push_back(kvo::Vector3<float>(x[i], y[i], z[i]));
  return lCounts;
}

}  // namespace

// With six bad read-backs the store gives up; with two, in the next test, the third attempt
// succeeds. Together they fix the number of attempts at three or more and at most six. A failed
// store must also restart the stream, or the rest of the program would see a dead device.
TEST(CalibrationStore, SixMismatchingReadBacksFailWithoutRecordAndTheStreamRunsAgain) {
  StoreFixture f("kw_mismatch = 6\n");
  f.mCore.setStoreWaits(20, 20);
  captureSix(f);
  std::wstring lMessage, lCaption;
  EXPECT_EQ(f.mCore.completeCalibration(lMessage, lCaption), CalibrationCore::Outcome::StoreFailed);
  EXPECT_EQ(lCaption, L"Error");
  std::ifstream lFile(f.mRecord);
  EXPECT_FALSE(lFile.good());
  EXPECT_FALSE(streamedCounts(f.mHandle, 500).empty());  // "QT" was sent again
}

TEST(CalibrationStore, TwoMismatchingReadBacksAreStoredAtTheThirdAttempt) {
  StoreFixture f("kw_mismatch = 2\n");
  f.mCore.setStoreWaits(20, 20);
  captureSix(f);
  std::wstring lMessage, lCaption;
  EXPECT_EQ(f.mCore.completeCalibration(lMessage, lCaption), CalibrationCore::Outcome::Stored);
  const RawCalibrationMatrix lStored = f.storedBlock();
  // Byte 0 is the xx entry, zero for a perfect set, read from the sensor after the successful
  // attempt.
  EXPECT_EQ(lStored.mBytes[0], 0);
}

// Gravity along +z selects the third column of sensor_matrix: 0, 0.03 and 1.01. Adding the offsets
// to 2048, x is expected at 2060, y at 2041 + 0.03 g·s and z at 2051 + 1.01 g·s. The stored block
// begins with 0x33 = 51, or 51/1024, and must not show in these values, because the correction is
// applied to the counts later.
TEST(CalibrationStore, AttitudeScriptStreamsTheCountsOfAnImperfectSensorWhateverItsCalibration) {
  // A stored calibration of +0.05 on xx changes nothing in the raw counts.
  StoreFixture f("attitudes = +z -x\nattitude_hold_ms = 400\nattitude_move_ms = 100\n"
                 "sensor_matrix = 1.02 0.01 0  0 0.97 0.03  -0.02 0 1.01\nsensor_offset = 12 -7 3\n"
                 "calibration = 33000000 00000000 00000000 00000000\n");
  // The fixture only identifies the sensor, and no store has restarted it here, so the stream has
  // to be started explicitly.
  QuillmeterCommunicationHelper::startAcquisition(f.mHandle);
  const std::vector<V3> lCounts = streamedCounts(f.mHandle, 5 * 400);
  ASSERT_GE(lCounts.size(), 300u);
  const double s = f.mDevice->getSensitivity();
  const double g = 9.80665;
  // +z up: a = (0, 0, g).
  EXPECT_NEAR(lCounts[10].x, std::round(2048 + 12 + 0 * g * s), 0.5);
  EXPECT_NEAR(lCounts[10].y, std::round(2048 - 7 + 0.03 * g * s), 0.5);
  EXPECT_NEAR(lCounts[10].z, std::round(2048 + 3 + 1.01 * g * s), 0.5);
}

TEST(CalibrationStore, AttitudeNoiseHasTheScriptedSpread) {
  StoreFixture f("attitudes = -y\nnoise = 0.5\n");
  QuillmeterCommunicationHelper::startAcquisition(f.mHandle);
  const std::vector<V3> lCounts = streamedCounts(f.mHandle, 5 * 2000);
  ASSERT_GE(lCounts.size(), 1500u);
  // Sums are kept in double: the squares are near 2048², about 4.2 million each, and over a
  // thousand of them exceed what float can hold to the unit.
  double lSum = 0, lSquares = 0;
  for (const V3& c : lCounts) {
    lSum += c.x;
    lSquares += static_cast<double>(c.x) * c.x;
  }
  const double lMean = lSum / lCounts.size();
  // The spread is the root of the mean square minus the squared mean, in counts; dividing by the
  // sensitivity gives m/s², the unit of the scripted 0.5. The x axis is used because gravity along
  // -y adds nothing to it, leaving a mean of 2048.
  const double lRms = std::sqrt(lSquares / lCounts.size() - lMean * lMean) / f.mDevice->getSensitivity();
  EXPECT_NEAR(lMean, 2048.0, 2.0);
  EXPECT_NEAR(lRms, 0.5, 0.08);
  // One noisy sample, not a mean, so the tolerance is much wider than the 2 counts allowed above.
  EXPECT_NEAR(lCounts[5].y, std::round(2048 - 9.80665 * f.mDevice->getSensitivity()), 0.5 * 5 * 26);
}
