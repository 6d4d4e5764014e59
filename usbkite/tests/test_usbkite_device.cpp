// The USB device layer of the device-access library: the sample pipeline on
// bytes handed in directly, the device-information table, and enumeration
// and construction on simulated sensors.
#include "usbkite/usbkite.h"
#include "usbkite/usbkite_device.h"
#include "usbkite/usbkite_partnumbers.h"

#include "rizazureva/devices/ftdihelper.h"
#include "rizazureva/testsupport/ftdisim_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {

// A checksummed packet of three raw 12-bit values.
void appendPacket(std::vector<std::uint8_t>& rBytes, unsigned x, unsigned y, unsigned z) {
  // The checksum is the low four bits of the sum of the six high and low parts and shares the
  // first byte with the top of x. For 2048 on every axis the sum is 3 * 8 = 24, so the checksum is
  // 8 and the packet is 88 00 80 08 00. Each value must stay below 4096, or its high part spills
  // into the neighbouring nibble.
  const unsigned lChecksum = ((x >> 8) + (x & 0xFF) + (y >> 8) + (y & 0xFF) + (z >> 8) + (z & 0xFF)) & 0xF;
  rBytes.push_back(static_cast<std::uint8_t>(lChecksum << 4 | x >> 8));
  rBytes.push_back(static_cast<std::uint8_t>(x & 0xFF));
  rBytes.push_back(static_cast<std::uint8_t>(y >> 4));
  rBytes.push_back(static_cast<std::uint8_t>((y & 0xF) << 4 | z >> 8));
  rBytes.push_back(static_cast<std::uint8_t>(z & 0xFF));
}

// pCount packets of the mid-scale value 2048 on every axis.
std::vector<std::uint8_t> midScale(int pCount) {
  std::vector<std::uint8_t> lBytes;
  for (int i = 0; i < pCount; ++i) appendPacket(lBytes, 2048, 2048, 2048);
  return lBytes;
}

// Turns a throwing call into a code that can be compared; 0 means that nothing was thrown. Only
// USBKiteException is caught, so any other exception reaches the test framework and fails the
// test.
int codeOf(const std::function<void()>& pCall) {
  try {
    pCall();
  } catch (const USBKiteException& rError) {
    return getUSBKiteErrorCode(rError);
  }
  return 0;
}

// The pipeline of a device without a converter: bytes go straight into a
// reader pass.
class PipelineDevice : public USBKiteDevice {
 public:
  // The scale of 1 keeps samples in raw counts, which the ramp test relies on for its bound. The
  // using declarations let tests look into the rings and hold the client's mutex.
  explicit PipelineDevice(float pScale = 1.0f) : USBKiteDevice(PipelineOnly(), pScale) {}
  using USBKiteDevice::mDecodedBuffers;
  using USBKiteDevice::mSamplesMutex;
  // Runs on the calling thread, so a test decides exactly where one read ends and the next begins.
  void pass(const std::vector<std::uint8_t>& pBytes) { processReadBytes(pBytes.data(), pBytes.size()); }
};

TEST(USBKitePipeline, SettlingDropsThePassesUpToTheTapCount) {
  PipelineDevice lDevice;
  unsigned lCount = 99;
  const std::vector<std::uint8_t> lPass = midScale(410);
  // 410, 820, 1230 samples: the third pass reaches 1024 and is still dropped.
  for (int p = 0; p < 3; ++p) {
    lDevice.pass(lPass);
    lDevice.getSampleCount(lCount);
    EXPECT_EQ(0u, lCount) << "pass " << p;
  }
  // The settling count stands at 1230 before this pass, so this is the first one whose samples are
  // kept.
  lDevice.pass(lPass);
  lDevice.getSampleCount(lCount);
  // The extractor decodes whole blocks of ten packets; the rest waits.
  EXPECT_GE(lCount, 400u);
  EXPECT_LE(lCount, 410u);
}

TEST(USBKitePipeline, SamplesAreDeliveredOldestFirstAndRemoved) {
  PipelineDevice lDevice;
  // One pass of 1100 crosses 1024 by itself and is dropped whole, so the rings are still empty
  // afterwards.
  lDevice.pass(midScale(1100));  // past the settling passes
  const std::vector<std::uint8_t> lPass = midScale(100);
  lDevice.pass(lPass);
  unsigned lBuffered = 0;
  lDevice.getSampleCount(lBuffered);
  ASSERT_GT(lBuffered, 0u);
  // There is room for 50 samples more than are buffered, prefilled with -1 so that a write past
  // the delivered samples shows up.
  std::vector<float> lOut(3 * (lBuffered + 50), -1.0f);
  unsigned lCount = lBuffered + 50;
  lDevice.getSamples(lOut.data(), lCount);
  EXPECT_EQ(lBuffered, lCount);
  EXPECT_EQ(-1.0f, lOut[3 * lBuffered]);  // nothing written beyond
  lDevice.getSampleCount(lCount);
  EXPECT_EQ(0u, lCount);
  // A request for zero samples is valid: it must not throw and leaves the count at 0.
  lCount = 0;
  lDevice.getSamples(lOut.data(), lCount);
  EXPECT_EQ(0u, lCount);
}

TEST(USBKitePipeline, ARampStaysSmoothAcrossTheWrapOfTheRings) {
  PipelineDevice lDevice;
  // One pass covers 410 / 16 = 25.6 counts of the ramp; that is the jump a misplaced block would
  // cause.
  const unsigned lPassSamples = 410;
  unsigned lSample = 0;
  // More than a ring's capacity: the storage wraps inside a pass.
  while (lSample < USBKiteDevice::sDecodedCapacity + 6000) {
    std::vector<std::uint8_t> lPass;
    // x rises by one count every 16 samples while z falls from 4095, so sample 32 carries x = 2
    // and z = 4093. Both stay inside 12 bits for the whole run, which ends below count 3000 with a
    // ring of 40960 samples.
    for (unsigned i = 0; i < lPassSamples; ++i, ++lSample) appendPacket(lPass, lSample / 16, 2048, 4095 - lSample / 16);
    lDevice.pass(lPass);
  }
  // The ring is read without the mutex, which is fine here because no reader thread exists.
  const CircularBuffer<float>& rX = lDevice.mDecodedBuffers[0];
  ASSERT_EQ(USBKiteDevice::sDecodedCapacity, rX.size());
  ASSERT_NE(0u, rX.getStart());  // the newest samples lie in two runs
  float lLargestStep = 0.0f;
  // Indexing has to follow the age of the samples, not their place in storage. Going by storage,
  // the seam between newest and oldest would show a step of roughly 40960 / 16 = 2560 counts.
  for (std::size_t i = 1; i < rX.size(); ++i) lLargestStep = std::max(lLargestStep, std::fabs(rX[i] - rX[i - 1]));
  // Steps of 1/16 count a sample with the filter's ripple on each count; a
  // block filtered out of order would jump by some 25 counts.
  EXPECT_LT(lLargestStep, 2.0f);
}

TEST(USBKitePipeline, SyncLossesAfterTheFirstExtractionAreReportedOnceAndCounted) {
  PipelineDevice lDevice;
  // These two stray bytes must be discarded to find the first packet. A stream is normally joined
  // at an arbitrary byte, so this first loss is expected and raises no status.
  std::vector<std::uint8_t> lPass = {0x12, 0x34};  // joined in the middle of a packet
  for (int i = 0; i < 50; ++i) appendPacket(lPass, 2048, 2048, 2048);
  lDevice.pass(lPass);
  int lStatus = -1, lValue = -1;
  lDevice.getStatus(lStatus);
  EXPECT_EQ(QMPA_STATUS_NONE, lStatus);

  for (int lLoss = 0; lLoss < 2; ++lLoss) {
    std::vector<std::uint8_t> lBad;
    for (int i = 0; i < 20; ++i) appendPacket(lBad, 2048, 2048, 2048);
    // Byte 50 is the first byte of the eleventh packet, with the checksum in its high nibble; the
    // flip turns 0x88 into 0x98, so the data no longer match.
    lBad[5 * 10] ^= 0x10;  // a wrong checksum inside
    for (int i = 0; i < 30; ++i) appendPacket(lBad, 2048, 2048, 2048);
    lDevice.pass(lBad);
  }
  // The counter goes up once per extraction that discarded bytes, whatever their number. The two
  // bad passes give 2; a 3 would mean that the initial join was counted as well.
  lDevice.getStatusValue(1, lValue);
  EXPECT_EQ(2, lValue);
  lDevice.getStatusValue(0, lValue);
  EXPECT_EQ(0, lValue);
  // Queued behind the sync loss to show two things: codes come out oldest first, and the two
  // losses left only one pending entry, since the second read already returns this code.
  lDevice.pushStatus(QMPA_STATUS_NO_DATA);
  lDevice.getStatus(lStatus);
  EXPECT_EQ(QMPA_STATUS_SYNC_LOST, lStatus);
  lDevice.getStatus(lStatus);
  EXPECT_EQ(QMPA_STATUS_NO_DATA, lStatus);
  lDevice.getStatus(lStatus);
  EXPECT_EQ(QMPA_STATUS_NONE, lStatus);
  EXPECT_EQ(eUSBKiteIndexOutOfBounds, codeOf([&] { lDevice.getStatusValue(2, lValue); }));
  EXPECT_EQ(eUSBKiteIndexOutOfBounds, codeOf([&] { lDevice.getStatusValue(-1, lValue); }));
}

TEST(USBKitePipeline, APassWhileTheClientHoldsTheRingsWaitsInTheRawRing) {
  PipelineDevice lDevice;
  lDevice.pass(midScale(1100));  // past the settling passes
  const std::vector<std::uint8_t> lPass = midScale(1000);
  unsigned lCount = 0;
  {
    boost::recursive_mutex::scoped_lock lClient(lDevice.mSamplesMutex);
    // The pass needs a thread of its own because the mutex is recursive: on this thread it could
    // be locked again and nothing would be held back. Joining while the mutex is held also proves
    // that the pass does not wait for the client; if it did, the test would hang here.
    std::thread lReader([&] { lDevice.pass(lPass); });
    lReader.join();
    EXPECT_EQ(0u, lDevice.mDecodedBuffers[0].size());
  }
  // An empty pass brings no new bytes but still decodes what the raw ring kept, now that the mutex
  // is free.
  lDevice.pass({});
  lDevice.getSampleCount(lCount);
  EXPECT_GE(lCount, 1000u);  // the held pass and the rest of the settling pass
}

TEST(USBKiteScale, GroupsGiveTheExtractorScale) {
  const float lExpected[3] = {0.0373056f, 0.1197510f, 0.0159668f};
  for (int g = 0; g < 3; ++g) {
    // Part numbers stand in pairs of equal sensitivity, so group g owns entries 2g and 2g + 1.
    // Each expected scale is 11.9751 divided by the sensitivity: 11.9751 / 321 = 0.0373056 for the
    // first group.
    const unsigned lSensitivity = usbkite::sFirmwarePartNumbers[2 * g].mSensitivity;
    EXPECT_EQ(lSensitivity, usbkite::sFirmwarePartNumbers[2 * g + 1].mSensitivity);
    EXPECT_NEAR(lExpected[g], 1.0f / usbkite::countsPerMetrePerSecondSquared(lSensitivity), 1e-7f);
  }
}

TEST(USBKiteInterface, InternalCodesMapToTheInterfaceCodes) {
  // The two numberings overlap but differ in meaning: -998 is "already open" internally and
  // "invalid handle" in the interface, so a code passed on unmapped would mislead the client.
  // Values outside the internal range, on either side, become the unknown error; INT_MIN is
  // included because negating it would overflow.
  const struct {
    int mInternal, mApi;
  } sCases[] = {{0, QMPA_OK},
                {-1000, QMPA_ERROR_UNKNOWN},
                {-999, QMPA_ERROR_COMMUNICATION},
                {-998, QMPA_ERROR_ALREADY_OPEN},
                {-997, QMPA_ERROR_INVALID_HANDLE},
                {-996, QMPA_ERROR_INDEX_OUT_OF_BOUNDS},
                {-995, QMPA_ERROR_RESERVED},
                {-994, QMPA_ERROR_UNKNOWN_DEVICE_INFO},
                {-993, QMPA_ERROR_UNKNOWN},
                {1, QMPA_ERROR_UNKNOWN},
                {INT_MIN, QMPA_ERROR_UNKNOWN}};
  for (const auto& rCase : sCases)
    EXPECT_EQ(rCase.mApi, usbkite::mapErrorCodeToUSBKiteReturnCode(rCase.mInternal)) << rCase.mInternal;
}

TEST(USBKiteInterface, TakenHandlesAndUnknownHandlesAreRefused) {
  // The handle lies far above those that opening hands out from 0 upwards, so it cannot collide
  // with a real one.
  EXPECT_EQ(eUSBKiteInvalidHandle, codeOf([] { usbkite::getDeviceByHandle(123456); }));
  usbkite::registerDevice(new PipelineDevice(), 123456);
  EXPECT_NE(nullptr, usbkite::getDeviceByHandle(123456));
  EXPECT_EQ(eUSBKiteUnknown, codeOf([] { usbkite::registerDevice(new PipelineDevice(), 123456); }));
}

// ---------------------------------------------------------------------------
// The device-information table

std::array<std::uint8_t, DeviceEntry::sReplySize> reply(const char* pIdentification, const char* pPartNumber,
                                                        std::uint8_t pFirstIdByte) {
  // Everything not set below stays zero. The identification starts at byte 0, the part number at
  // byte 15, and the 16 id bytes fill 23 to 38.
  std::array<std::uint8_t, DeviceEntry::sReplySize> lReply{};
  std::memcpy(lReply.data(), pIdentification, 7);
  std::memcpy(lReply.data() + 15, pPartNumber, 8);
  lReply[23] = pFirstIdByte;
  // This is the last id byte. Being nonzero, it lets a test produce an unknown id by clearing
  // deviceId[15].
  lReply[38] = 0x77;
  return lReply;
}

class DeviceTableTest : public ::testing::Test {
 protected:
  // The table is static and outlives a test, so it is emptied on both sides; leftover records
  // would shift the indices of the next test.
  void SetUp() override { USBKiteDevice::getDeviceInfoTable().clear(); }
  void TearDown() override { USBKiteDevice::getDeviceInfoTable().clear(); }

  static QMPA_DeviceInfo add(std::uint8_t pFirstIdByte, const wchar_t* pSerial) {
    DeviceEntry lEntry;
    lEntry.ftdiSerial = pSerial;
    lEntry.reply = reply("USBKite", usbkite::sFirmwarePartNumbers[0].mText, pFirstIdByte);
    // The key is built from the same reply that the entry stores, so both agree. Adding an id a
    // second time replaces the earlier entry.
    const QMPA_DeviceInfo lKey = USBKiteDevice::makeDeviceInfo(lEntry.reply.data());
    USBKiteDevice::getDeviceInfoTable()[lKey] = lEntry;
    return lKey;
  }
};

TEST_F(DeviceTableTest, RepliesAreCheckedOnSixCharactersAndTheSixPartNumbers) {
  EXPECT_TRUE(USBKiteDevice::isAcceptedReply(reply("USBKite", "73864209", 1).data()));
  // The seventh character is not compared, so this reply passes, while a difference in the fifth
  // is refused.
  EXPECT_TRUE(USBKiteDevice::isAcceptedReply(reply("USBKitX", "73864209", 1).data()));
  EXPECT_FALSE(USBKiteDevice::isAcceptedReply(reply("USBKxte", "73864209", 1).data()));
  EXPECT_FALSE(USBKiteDevice::isAcceptedReply(reply("USBKite", "73864186", 1).data()));
  EXPECT_FALSE(USBKiteDevice::isAcceptedReply(reply("USBKite", "73864115", 1).data()));  // not a USBKite part
  for (const usbkite::FirmwarePartNumber& rPart : usbkite::sFirmwarePartNumbers)
    EXPECT_TRUE(USBKiteDevice::isAcceptedReply(reply("USBKite", rPart.mText, 1).data())) << rPart.mText;
}

TEST_F(DeviceTableTest, RecordsAreOrderedAndFoundByTheirIdAlone) {
  // Added out of order on purpose. 0x80 has to come last; compared as signed characters it would
  // be negative and come first.
  add(0x80, L"S1");
  add(0x00, L"S2");
  add(0x7F, L"S3");
  QMPA_DeviceInfo lInfo;
  const std::uint8_t lExpected[3] = {0x00, 0x7F, 0x80};
  for (unsigned i = 0; i < 3; ++i) {
    USBKiteDevice::getDeviceInfo(i, lInfo);
    EXPECT_EQ(lExpected[i], lInfo.deviceId[0]);
  }
  EXPECT_EQ(eUSBKiteIndexOutOfBounds, codeOf([&] { USBKiteDevice::getDeviceInfo(3, lInfo); }));

  QMPA_DeviceInfo lAll[5];
  std::memset(lAll, 0xAB, sizeof(lAll));
  // The capacity is smaller than the three records, so the third slot must keep its 0xAB fill.
  unsigned lCapacity = 2;
  USBKiteDevice::getAllDeviceInfo(lAll, lCapacity);
  EXPECT_EQ(2u, lCapacity);
  EXPECT_EQ(0x7F, lAll[1].deviceId[0]);
  EXPECT_EQ(0xAB, lAll[2].deviceId[0]);

  QMPA_DeviceInfo lOther;
  USBKiteDevice::getDeviceInfo(1, lOther);
  std::memset(lOther.identification, 'x', sizeof(lOther.identification));
  std::memset(lOther.firmwarePartNumber, '9', sizeof(lOther.firmwarePartNumber));
  EXPECT_EQ(L"S3", USBKiteDevice::findDeviceEntry(lOther).ftdiSerial);
  lOther.deviceId[15] = 0;
  EXPECT_EQ(eUSBKiteUnknownDeviceInfo, codeOf([&] { USBKiteDevice::findDeviceEntry(lOther); }));
  EXPECT_EQ(eUSBKiteUnknownDeviceInfo, codeOf([&] { USBKiteDevice::setAcquisitionTimeToRead(lOther, 50); }));
  // A record that is not in the table fails before any converter is touched.
  EXPECT_EQ(eUSBKiteUnknownDeviceInfo, codeOf([&] { USBKiteDevice lDevice(lOther); }));
}

TEST_F(DeviceTableTest, AcquisitionTimeGivesTheBytesPerRead) {
  const QMPA_DeviceInfo lKey = add(0x10, L"S1");
  // The stream carries 40960 bytes a second, and fractions are cut off: 11 ms gives 450.56, hence
  // 450. Results are held between 409 and 31744, so 0 ms is raised to 409 and 1000 ms lowered from
  // 40960. UINT_MAX checks that the product does not wrap around in 32 bits before the limit
  // applies.
  const struct {
    unsigned mMs, mBytes;
  } sCases[] = {{0, 409}, {10, 409}, {11, 450}, {50, 2048}, {100, 4096}, {775, 31744}, {1000, 31744}, {UINT_MAX, 31744}};
  for (const auto& rCase : sCases) {
    USBKiteDevice::setAcquisitionTimeToRead(lKey, rCase.mMs);
    EXPECT_EQ(rCase.mBytes, USBKiteDevice::findDeviceEntry(lKey).bytesPerRead) << rCase.mMs << " ms";
  }
}

// ---------------------------------------------------------------------------
// On simulated sensors

class SimulatedUSBKiteTest : public DeviceTableTest {
 protected:
  void SetUp() override {
    DeviceTableTest::SetUp();
    // A fatal failure in SetUp keeps the test body from running, so no test goes on without the
    // driver library.
    ASSERT_TRUE(D2XX_DLL::getInstance().isLoaded());
    ::setenv("QM_DISCOVERY_TIMEOUT_MS", "200", 1);
  }
};

TEST_F(SimulatedUSBKiteTest, EnumerationLeavesOutWhatIsNoUSBKiteAndKeepsTheLaterOfTwoIds) {
  ftdisim::SimDevices lDevices({"model = usbkite\nftdi_serial = FTKITE1\nserial_number = SAME",
                                "model = usbkite\nfault = wrong_echo",
                                "model = usbkite\nfault = short_record",
                                "model = usbkite\nfirmware_part_number = 73864115",
                                "model = usbkite\nftdi_serial = FTKITE2\nserial_number = SAME",
                                "model = usbkite\nftdi_serial = FTKITE3\nserial_number = OTHER"});
  unsigned lCount = 99;
  USBKiteDevice::enumerateAllDeviceInfo(lCount);
  // Three of the six are refused for their echo, their short record or their part number. Of the
  // other three, two share the id SAME and fall on one key, which leaves two records.
  ASSERT_EQ(2u, lCount);
  QMPA_DeviceInfo lInfo;
  USBKiteDevice::getDeviceInfo(0, lInfo);
  // The id is the serial number padded with zeros to 16 bytes. OTHER sorts before SAME although it
  // was listed last.
  EXPECT_EQ(0, std::memcmp(lInfo.deviceId, "OTHER\0\0\0\0\0\0\0\0\0\0\0", 16));
  USBKiteDevice::getDeviceInfo(1, lInfo);
  EXPECT_EQ(L"FTKITE2", USBKiteDevice::findDeviceEntry(lInfo).ftdiSerial);
  EXPECT_EQ(0, std::memcmp(lInfo.firmwarePartNumber, usbkite::sFirmwarePartNumbers[0].mText, 8));

  USBKiteDevice::setAcquisitionTimeToRead(lInfo, 10);
  EXPECT_EQ(409u, USBKiteDevice::findDeviceEntry(lInfo).bytesPerRead);
  // The new enumeration rebuilds the table, so the read size goes back from 409 to the default
  // 2048. lInfo still finds its record because the lookup uses the id alone.
  ftdisim::SimDevices lFewer({"model = usbkite\nftdi_serial = FTKITE2\nserial_number = SAME"});
  USBKiteDevice::enumerateAllDeviceInfo(lCount);
  ASSERT_EQ(1u, lCount);
  EXPECT_EQ(2048u, USBKiteDevice::findDeviceEntry(lInfo).bytesPerRead);
}

TEST_F(SimulatedUSBKiteTest, ConstructionFailuresReleaseTheConverter) {
  ftdisim::SimDevices lDevices({"model = usbkite\nftdi_serial = FTKITE1\nfirmware_part_number = 73864143",
                                "model = usbkite\nftdi_serial = FTBUSY\nfault = busy"});
  const QMPA_DeviceInfo lKite = add(0x01, L"FTKITE1");
  const QMPA_DeviceInfo lBusy = add(0x02, L"FTBUSY");

  const auto lStart = std::chrono::steady_clock::now();
  EXPECT_EQ(eUSBKiteAlreadyOpen, codeOf([&] { USBKiteDevice lDevice(lBusy); }));
  // The constructor retries for about 2 s before it gives up; the bound leaves 100 ms for timer
  // tolerance.
  EXPECT_GE(std::chrono::steady_clock::now() - lStart, std::chrono::milliseconds(1900));

  QMPA_DeviceInfo lUnknownPart = lKite;
  std::memcpy(lUnknownPart.firmwarePartNumber, "00000000", 8);
  EXPECT_EQ(eUSBKiteUnknown, codeOf([&] { USBKiteDevice lDevice(lUnknownPart); }));
  // The converter was closed again: the record opens at once.
  QMPA_DeviceInfo lSecondGroup = lKite;
  std::memcpy(lSecondGroup.firmwarePartNumber, "73864143", 8);
  // Had the failed construction above kept the converter, this one would end in the "already open"
  // error and fail the test. The scale follows the part number in the record passed in, not the
  // one stored in the table, which belongs to the first group.
  USBKiteDevice lDevice(lSecondGroup);
  EXPECT_NEAR(0.1197510f, lDevice.getScale(), 1e-7f);
  // Construction takes the converter but starts no stream, so closing is refused here. The refusal
  // leaves the device usable, as the open that follows shows.
  EXPECT_EQ(eUSBKiteCommunication, codeOf([&] { lDevice.close(); }));  // never opened
  lDevice.open();
  EXPECT_EQ(eUSBKiteAlreadyOpen, codeOf([&] { lDevice.open(); }));
  lDevice.close();
  EXPECT_EQ(eUSBKiteCommunication, codeOf([&] { lDevice.close(); }));
}

// The threads of this process.
int threadCount() {
  std::ifstream lStatus("/proc/self/status");
  std::string lLine;
  while (std::getline(lStatus, lLine))
    if (lLine.compare(0, 8, "Threads:") == 0) return std::stoi(lLine.substr(8));
  // Without a count the thread test cannot pass by accident: it would compare -1 + 1 = 0 with -1.
  return -1;
}

TEST_F(SimulatedUSBKiteTest, DestroyingADeviceWhoseReaderRunsEndsTheReaderFirst) {
  ftdisim::SimDevices lDevices({"model = usbkite\nftdi_serial = FTKITE1"});
  const QMPA_DeviceInfo lKite = add(0x01, L"FTKITE1");
  // Taken before the device exists, so that the reader is the only thread that can make the
  // difference.
  const int lThreads = threadCount();
  {
    USBKiteDevice lDevice(lKite);
    lDevice.open();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(lThreads + 1, threadCount());
  }  // never closed, as when the library is unloaded with the device open
  // The reader has ended, not been left running on the freed object, and the
  // converter is free: the record opens at once.
  EXPECT_EQ(lThreads, threadCount());
  const auto lStart = std::chrono::steady_clock::now();
  USBKiteDevice lAgain(lKite);
  // An open converter would cost the 2 s time-out, so finishing within one second shows that it
  // was free at the first attempt.
  EXPECT_LT(std::chrono::steady_clock::now() - lStart, std::chrono::milliseconds(1000));
  lAgain.open();
  lAgain.close();
}

TEST_F(SimulatedUSBKiteTest, ADeviceThatNeverSendsEndsItsReaderWithNoData) {
  ftdisim::SimDevices lDevices({"model = usbkite\nftdi_serial = FTKITE1\nfault = stop_after_ms\nfault_ms = 1"});
  const QMPA_DeviceInfo lKite = add(0x01, L"FTKITE1");
  USBKiteDevice lDevice(lKite);
  const auto lStart = std::chrono::steady_clock::now();
  lDevice.open();
  int lStatus = QMPA_STATUS_NONE;
  // The reader gives up after 5 s without data; the 10 s limit only keeps a missing status from
  // looping for ever.
  while (lStatus == QMPA_STATUS_NONE && std::chrono::steady_clock::now() - lStart < std::chrono::seconds(10)) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    lDevice.getStatus(lStatus);
  }
  EXPECT_EQ(QMPA_STATUS_NO_DATA, lStatus);
  EXPECT_GE(std::chrono::steady_clock::now() - lStart, std::chrono::seconds(5));
  unsigned lCount = 99;
  lDevice.getSampleCount(lCount);
  // One millisecond of stream is about 8 samples, far below the 1024 of the settling phase, so
  // none reaches the client.
  EXPECT_EQ(0u, lCount);
  lDevice.close();  // the reader has ended; the device still answers
}

}  // namespace
