// Storing a calibration in a simulated sensor: reset, "KW", read-back by
// "DI" at the device's own line rate, the stream restarted, the record.
#include "wxcomponents/dialogs/calibrationcore.h"

#include "rizazureva/devices/ftdihelper.h"
#include "rizazureva/devices/quillmetercommunicationhelper.h"
#include "rizazureva/devices/sensordevice.h"
#include "rizazureva/foundation/misc.h"
#include "rizazureva/processing/axesunit.h"
#include "rizazureva/testsupport/ftdisim_support.h"

#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>

namespace {

// Vector of float components, the form in which the offset is handed to setCalibration.
typedef kvo::Vector3<float> V3;

// A simulated sensor at 460800 baud, identified and bound to a core with a
// handle of its own.
struct StoreFixture {
  // Uses EXPECT and not ASSERT, since gtest's ASSERT macros cannot be used in a constructor. A
  // failed step is therefore recorded and the set-up goes on, which is why the destructor tests
  // mHandle for null.
  StoreFixture()
      : mDevices({"ftdi_serial = QMCAL001\nserial_number = SIMCAL01\nline_rate = 460800\n"}),
        mDevice(boost::make_shared<Quillmeter>()) {
    mHandle = kvo::openFTDIDevice(L"QMCAL001", 1000);
    EXPECT_NE(mHandle, nullptr);
    QuillmeterHeaderWrapper lWrapper;
    // The rate passed here has to equal the line_rate of the simulated device above. The same
    // 460800 is then given to mDevice and used again in storedBlock.
    EXPECT_TRUE(QuillmeterCommunicationHelper::retrieveHeaderWrapper(mHandle, 460800, lWrapper));
    mDevice->initFromPennixHeaderWrapper(lWrapper);
    mDevice->setFTDISerialNumber(L"QMCAL001");
    mDevice->setLineBaudRate(460800);
    mWrapper = boost::make_shared<SensorDeviceWrapper>(DeviceReader::DecodedBuffers(), mDevice,
                                                       boost::shared_ptr<kvo::ProcessingUnitNetwork>());
    mCore.bindDevice(mWrapper, mHandle);
    mCore.setStoreWaits(100, 100);
    // mkstemp writes the unique name into this array, so it cannot be a string constant. The
    // created file is closed and removed at once because only the name is wanted: a record found
    // there later was written by the core.
    char lTemplate[] = "/tmp/calibstore-XXXXXX";
    const int lFd = ::mkstemp(lTemplate);
    if (lFd >= 0) ::close(lFd);
    mRecord = lTemplate;
    std::remove(mRecord.c_str());
    mCore.setRecordFile(mRecord);
  }
  // Closes whatever handle mHandle holds at the end, so a test that opens another one must first
  // close the handle it replaces.
  ~StoreFixture() {
    if (mHandle) kvo::callD2XX(D2XX_DLL::FT_Close, mHandle);
    std::remove(mRecord.c_str());
  }
  // The block the device answers to "DI" now.
  RawCalibrationMatrix storedBlock() {
    // Starts from an empty wrapper and identifies the device again, so the block comes from the
    // device and not from values the core keeps. The reset goes through the handle the core also
    // uses, so the tests call this after their other checks.
    QuillmeterHeaderWrapper lWrapper;
    kvo::resetDeviceByCBUS(mHandle);
    EXPECT_TRUE(QuillmeterCommunicationHelper::retrieveHeaderWrapper(mHandle, 460800, lWrapper));
    RawCalibrationMatrix lBlock;
    EXPECT_TRUE(lWrapper.getCalibrationMatrix(lBlock));
    return lBlock;
  }

  // Declared first so that the simulated device exists before the constructor opens it, and goes
  // only after the destructor has closed the handle.
  ftdisim::SimDevices mDevices;
  boost::shared_ptr<Quillmeter> mDevice;
  boost::shared_ptr<SensorDeviceWrapper> mWrapper;
  FT_HANDLE mHandle = nullptr;
  CalibrationCore mCore;
  std::string mRecord;
};

}  // namespace

TEST(CalibrationStore, WritesReadsBackAndStreamsAgainAtTheDevicesLineRate) {
  StoreFixture f;
  // The matrix holds factors near 1 on its diagonal, while getCorrectionMatrix gives the
  // difference from 1. Steps are 1/1024: 0.05 * 1024 = 51.2 is kept as 51, and -0.02 * 1024 =
  // -20.48 as -20.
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
  // Lets bytes arrive before the read. FT_Read returns fewer than asked when it times out, so a
  // full count shows that the stream is running; the content is not checked.
  kvo::sleep(50);
  kvo::callD2XX(D2XX_DLL::FT_Read, f.mHandle, lBytes, static_cast<DWORD>(sizeof(lBytes)), &lRead);
  EXPECT_EQ(lRead, sizeof(lBytes));
  // A later identification returns the block written.
  RawCalibrationMatrix lExpected;
  // Encodes the values already read back, so quantising them again changes nothing: 51/1024 gives
  // 51 once more.
  ASSERT_TRUE(CalibrationCore::encodeCalibrationBlock(f.mCore.getCorrectionMatrix(), f.mCore.getOffset(), 1024, 128,
                                                      lExpected));
  EXPECT_FALSE(f.storedBlock() != lExpected);
}

TEST(CalibrationStore, APerfectSetIsStoredAndLoggedOnce) {
  StoreFixture f;
  // The reading one standard gravity adds to an axis, at this device's sensitivity.
  const float G = kvo::Math<float>::standardGravity() * f.mDevice->getSensitivity();
  const float lSet[6][3] = {{0, 0, G}, {0, 0, -G}, {G, 0, 0}, {-G, 0, 0}, {0, G, 0}, {0, -G, 0}};
  // Each axis is seen at 2048 + G and 2048 - G, whose mean is 2048, and at 2048 in the other four
  // positions. That is why the expected offset is zero.
  for (const auto& o : lSet) ASSERT_TRUE(f.mCore.addOrientation(2048 + o[0], 2048 + o[1], 2048 + o[2]));
  std::wstring lMessage, lCaption;
  ASSERT_EQ(f.mCore.completeCalibration(lMessage, lCaption), CalibrationCore::Outcome::Stored);
  EXPECT_EQ(lMessage, L"Calibration stored into the device S/N SIMCAL01\nResult logged");
  EXPECT_EQ(lCaption, L"Information");
  std::ifstream lFile(f.mRecord);
  std::stringstream lText;
  lText << lFile.rdbuf();
  const std::string lRecord = lText.str();
  // With start position 0, rfind can match only at the beginning, so this tests the record's first
  // words.
  EXPECT_EQ(lRecord.rfind("Calibration Result ", 0), 0u);
  EXPECT_NE(lRecord.find("\ndevice SN=SIMCAL01\n"), std::string::npos);
  EXPECT_NE(lRecord.find("Offset (X0,Y0,Z0) = 0.000000e+00, 0.000000e+00, 0.000000e+00, \n"), std::string::npos);
  // Seven line ends make up one record; a second one in the file would raise the count.
  EXPECT_EQ(std::count(lRecord.begin(), lRecord.end(), '\n'), 7);
  // The block carries the correction, not the full matrix, so a sensor that needs none gives zero
  // bytes.
  const RawCalibrationMatrix lStored = f.storedBlock();
  for (unsigned i = 0; i < 16; ++i) EXPECT_EQ(lStored.mBytes[i], 0) << "byte " << i;
}

TEST(CalibrationStore, AnUnwritableRecordIsReportedAsNotLogged) {
  StoreFixture f;
  // The folder does not exist, so the record cannot be created, while the store into the device
  // still succeeds. The outcome must tell these two apart.
  f.mCore.setRecordFile("/nonexistent-folder/calibration.txt");
  const float G = kvo::Math<float>::standardGravity() * f.mDevice->getSensitivity();
  const float lSet[6][3] = {{0, 0, G}, {0, 0, -G}, {G, 0, 0}, {-G, 0, 0}, {0, G, 0}, {0, -G, 0}};
  for (const auto& o : lSet) ASSERT_TRUE(f.mCore.addOrientation(2048 + o[0], 2048 + o[1], 2048 + o[2]));
  std::wstring lMessage, lCaption;
  EXPECT_EQ(f.mCore.completeCalibration(lMessage, lCaption), CalibrationCore::Outcome::StoredNotLogged);
  EXPECT_EQ(lMessage.find(L"Result logged"), std::wstring::npos);
  EXPECT_NE(lMessage.find(L"NOT be logged"), std::wstring::npos);
}

TEST(CalibrationStore, ASilentDeviceIsAStoreFailureWithoutRecord) {
  StoreFixture f;
  // The device stops answering: replace its section by a silent one of the same converter.
  ftdisim::SimDevices lSilent({"ftdi_serial = QMCAL002\nfault = silent\n"});
  f.mCore.setStoreWaits(10, 10);
  kvo::callD2XX(D2XX_DLL::FT_Close, f.mHandle);
  f.mHandle = kvo::openFTDIDevice(L"QMCAL002", 1000);
  ASSERT_NE(f.mHandle, nullptr);
  // The core was bound to the handle just closed and needs the new one. The wrapper stays the
  // same, so the error message still names SIMCAL01.
  f.mCore.bindDevice(f.mWrapper, f.mHandle);
  const float G = kvo::Math<float>::standardGravity() * f.mDevice->getSensitivity();
  const float lSet[6][3] = {{0, 0, G}, {0, 0, -G}, {G, 0, 0}, {-G, 0, 0}, {0, G, 0}, {0, -G, 0}};
  for (const auto& o : lSet) ASSERT_TRUE(f.mCore.addOrientation(2048 + o[0], 2048 + o[1], 2048 + o[2]));
  std::wstring lMessage, lCaption;
  EXPECT_EQ(f.mCore.completeCalibration(lMessage, lCaption), CalibrationCore::Outcome::StoreFailed);
  EXPECT_EQ(lMessage, L"ERROR: The calibration has NOT been written to the device S/N SIMCAL01");
  EXPECT_EQ(lCaption, L"Error");
  // The fixture removed its temporary file, so opening fails unless the core has written a record.
  std::ifstream lFile(f.mRecord);
  EXPECT_FALSE(lFile.good());  // no record
}
