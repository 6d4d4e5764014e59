// The device commands over USB against simulated sensors: identification at
// both line rates, faults, streaming, calibration write, acknowledged
// blocks and fetching a USB device's records.
#include "rizazureva/testsupport/ftdisim_support.h"

#include "rizazureva/devices/ftdihelper.h"
#include "rizazureva/devices/quillmetercommunicationhelper.h"
#include "rizazureva/devices/quillmeterheader.h"
#include "rizazureva/devices/sensordevice.h"
#include "rizazureva/devices/usbfetch.h"

#include <gmock/gmock.h>

#include <chrono>
#include <cmath>
#include <future>
#include <thread>

using ::testing::HasSubstr;
using ::testing::Not;

namespace {

typedef QuillmeterCommunicationHelper Helper;

// GoogleTest builds a new fixture object for each test, so the log position and the recorded
// pauses start fresh every time. The pauses of the code under test end up in mTime as numbers,
// while the sleeps written in the tests themselves are real, because the simulated stream is
// measured here against the steady clock.
class FTDIProtocol : public ::testing::Test {
 protected:
  // A failed ASSERT in SetUp makes GoogleTest skip the test body, so no test calls into the driver
  // functions when the library did not load.
  void SetUp() override { ASSERT_TRUE(D2XX_DLL::getInstance().isLoaded()); }

  // Opens and restarts the converter as the identification's callers do.
  static FT_HANDLE prepare(kvo::FTAutoOpen& rOpen) {
    // EXPECT rather than ASSERT, because the ASSERT macros return without a value and so cannot be
    // used in a function that returns a handle.
    EXPECT_TRUE(rOpen.isOpen());
    // Both queues are emptied first, so that bytes left from an earlier exchange are not taken for
    // the answer to the next command.
    kvo::purgeFTDIDevice(rOpen.getHandle(), FT_PURGE_RX | FT_PURGE_TX);
    kvo::resetDeviceByCBUS(rOpen.getHandle());
    return rOpen.getHandle();
  }

  // newText() hands out what was logged since the previous call. The tests therefore call it once
  // and drop the result just before the step whose messages they want to check.
  ftdisim::LogTail mLog;
  // mSleeps lists the requested pauses in milliseconds and in order; tests compare the whole list,
  // so an added, dropped or reordered pause makes them fail.
  ftdisim::FakeTime mTime;
};

// A decoded sample stream: packets found by their checksum, decoded with the
// device's calibration into m/s².
struct Decoded {
  std::vector<std::array<float, 3>> mSamples;
  // Counts the bytes passed over while searching for a packet. Up to four bytes left at the end of
  // the data, too few for a packet, are not included.
  std::size_t mSkippedBytes = 0;
};

// Checks one packet of five bytes; the caller must make sure that all five exist. Three 12-bit
// values are packed behind a 4-bit checksum, which is the sum of each value's top nibble and low
// byte, modulo 16. With all three values at 2048 (0x800) the sum is 3 * 8 = 24, so the checksum is
// 8 and the packet reads 88 00 80 08 00.
bool packetGood(const std::uint8_t* b) {
  const unsigned x = ((b[0] & 0x0Fu) << 8) | b[1], y = (b[2] << 4) | (b[3] >> 4), z = ((b[3] & 0x0Fu) << 8) | b[4];
  return (((x >> 8) + (x & 0xFF) + (y >> 8) + (y & 0xFF) + (z >> 8) + (z & 0xFF)) & 0x0Fu) == (b[0] >> 4);
}

// Walks through the bytes with two step widths: five after a good packet, one while out of step.
// The device must already be initialised from its records, since its matrix, offset and inverse
// sensitivity turn the raw counts into the samples.
Decoded decode(const std::vector<std::uint8_t>& pBytes, const SensorDevice& pDevice) {
  Decoded lResult;
  const kvo::Matrix3<float>& m = pDevice.getCalibrationMatrix();
  const kvo::Vector3<float>& o = pDevice.getCalibrationOffset();
  std::size_t p = 0;
  bool lInSync = false;
  while (p + 5 <= pBytes.size()) {
    const std::uint8_t* b = &pBytes[p];
    // Out of step, two good packets in a row restore it.
    const bool lNextGood = lInSync || p + 10 > pBytes.size() || packetGood(b + 5);
    // In step, the packet's own checksum is enough. Out of step, the following packet must match
    // too, because a 4-bit checksum fits one random position in sixteen by chance. Near the end,
    // where no second whole packet exists, the first one decides alone.
    lInSync = packetGood(b) && lNextGood;
    if (!lInSync) {
      ++p;
      ++lResult.mSkippedBytes;
      continue;
    }
    // The raw values are unsigned with their middle at 2048, so a raw 2048 with offset 0 becomes
    // 0. The offset is in raw counts and is added before the matrix and the sensitivity are
    // applied; adding it later would give it another scale.
    const float c[3] = {static_cast<float>(((b[0] & 0x0Fu) << 8) | b[1]) + o[0] - 2048.0f,
                        static_cast<float>((b[2] << 4) | (b[3] >> 4)) + o[1] - 2048.0f,
                        static_cast<float>(((b[3] & 0x0Fu) << 8) | b[4]) + o[2] - 2048.0f};
    std::array<float, 3> a;
    for (unsigned i = 0; i < 3; ++i)
      a[i] = (m[i][0] * c[0] + m[i][1] * c[1] + m[i][2] * c[2]) * pDevice.getInverseSensitivity();
    lResult.mSamples.push_back(a);
    p += 5;
  }
  return lResult;
}

// Collects whatever arrives until the duration has passed. The deadline is tested only between
// reads, so the call can last slightly longer than asked, and its changed time-outs stay set on
// the handle.
std::vector<std::uint8_t> readFor(FT_HANDLE pHandle, std::chrono::milliseconds pDuration) {
  D2XX_DLL::FT_SetTimeouts(pHandle, 0, 10);
  std::vector<std::uint8_t> lBytes;
  const auto lEnd = std::chrono::steady_clock::now() + pDuration;
  // At 8192 packets of 5 bytes per second about 205 bytes arrive in each 5 ms pause, so the buffer
  // is far larger than one turn needs.
  std::uint8_t lBuffer[4096];
  while (std::chrono::steady_clock::now() < lEnd) {
    DWORD lRead = 0;
    EXPECT_EQ(D2XX_DLL::FT_Read(pHandle, lBuffer, sizeof(lBuffer), &lRead), static_cast<FT_STATUS>(FT_OK));
    lBytes.insert(lBytes.end(), lBuffer, lBuffer + lRead);
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return lBytes;
}

// Each device is tried at both rates. R1 names no rate and answers at 921600, R2 is set to 460800,
// so the same request must succeed or fail depending only on whether the rate fits the device.
TEST_F(FTDIProtocol, IdentifiesAtTheDevicesLineRateOnly) {
  ftdisim::SimDevices lDevices({"ftdi_serial = R1\nserial_number = QM-FAST\nfirmware_part_number = 73864097",
                                "ftdi_serial = R2\nline_rate = 460800"});
  const struct {
    const wchar_t* mSerial;
    unsigned long mBaudRate;
    bool mIdentified;
  } sCases[] = {{L"R1", 921600, true}, {L"R2", 921600, false}, {L"R2", 460800, true}, {L"R1", 460800, false}};
  for (const auto& lCase : sCases) {
    SCOPED_TRACE(testing::Message() << lCase.mBaudRate);
    kvo::FTAutoOpen lOpen(lCase.mSerial, 0);
    QuillmeterHeaderWrapper lWrapper;
    // The wrapper starts with a header in it, so the failing cases also prove that identification
    // removes old content instead of leaving it behind.
    lWrapper.setHeader(QuillmeterHeader());
    mLog.newText();
    EXPECT_EQ(Helper::retrieveHeaderWrapper(prepare(lOpen), lCase.mBaudRate, lWrapper), lCase.mIdentified);
    const std::string lLog = mLog.newText();
    EXPECT_EQ(lWrapper.hasHeader(), lCase.mIdentified);
    EXPECT_EQ(lWrapper.hasDeviceInfo(), lCase.mIdentified);
    EXPECT_EQ(lWrapper.hasCalibrationMatrix(), lCase.mIdentified);
    if (lCase.mIdentified) {
      // One line for each of the three records: header, device information and calibration matrix.
      EXPECT_EQ(ftdisim::countOf(lLog, "' message: Done.'"), 3u);
      EXPECT_THAT(lLog, HasSubstr("Reading PennixHeader ..."));
      EXPECT_THAT(lLog, HasSubstr("Reading DeviceInfo..."));
      EXPECT_THAT(lLog, HasSubstr("Reading CalibrationMatrix..."));
    } else {
      // The device did not understand "DI" sent at the wrong rate.
      EXPECT_THAT(lLog, HasSubstr("Error: wrong answer to DI request ("));
      EXPECT_THAT(lLog, Not(HasSubstr("Reading PennixHeader")));
    }
  }
  // What the records say about the first device.
  kvo::FTAutoOpen lOpen(L"R1", 0);
  QuillmeterHeaderWrapper lWrapper;
  ASSERT_TRUE(Helper::retrieveHeaderWrapper(prepare(lOpen), 921600, lWrapper));
  QuillmeterHeader lHeader;
  DeviceInfo lInfo;
  ASSERT_TRUE(lWrapper.getHeader(lHeader));
  ASSERT_TRUE(lWrapper.getDeviceInfo(lInfo));
  EXPECT_EQ(lHeader.getIdentification(), "Quillmeter");
  EXPECT_EQ(lHeader.getFWPartNumber(), "73864097");
  EXPECT_EQ(lHeader.getFWVersion(), "V3.2");
  // The field keeps its full 16 characters: 7 of text and 9 NULs. The explicit length is needed
  // because a string built from the literal alone would end at the first NUL.
  EXPECT_EQ(lInfo.getField(DeviceInfo::eSerialNumber), std::string("QM-FAST\0\0\0\0\0\0\0\0\0", 16));
}

// Two identical sections must still give two distinguishable devices. The converter serial numbers
// from the enumeration are compared first, since they are used to open each device, then the
// sensor serial numbers read from the records.
TEST_F(FTDIProtocol, SectionsNamingOnlyTheModelAreWorkingDevicesWithTheirOwnSerialNumbers) {
  ftdisim::SimDevices lDevices({"model = quillmeter", "model = quillmeter"});
  std::vector<FT_DEVICE_LIST_INFO_NODE> lList;
  ASSERT_TRUE(kvo::enumerateFTDIDevices(lList, {"Quillmeter"}));
  ASSERT_EQ(lList.size(), 2u);
  EXPECT_STRNE(lList[0].SerialNumber, lList[1].SerialNumber);
  std::vector<std::wstring> lSerialNumbers;
  for (const FT_DEVICE_LIST_INFO_NODE& lNode : lList) {
    kvo::FTAutoOpen lOpen(kvo::toUnicode(std::string(lNode.SerialNumber)), 0);
    QuillmeterHeaderWrapper lWrapper;
    ASSERT_TRUE(Helper::retrieveHeaderWrapper(prepare(lOpen), 921600, lWrapper));
    Quillmeter lDevice;
    lDevice.initFromPennixHeaderWrapper(lWrapper);
    EXPECT_TRUE(lDevice.isValid());
    EXPECT_TRUE(lDevice.isCalibrated());
    EXPECT_FALSE(lDevice.getSerialNumber().empty());
    lSerialNumbers.push_back(lDevice.getSerialNumber());
  }
  EXPECT_NE(lSerialNumbers[0], lSerialNumbers[1]);
}

// Each case names the message expected exactly once and the next step that must not be reached. In
// the F3 case the header has already come in when the device information breaks off, yet the
// wrapper must end up empty: it is filled completely or not at all.
TEST_F(FTDIProtocol, FaultyAnswersFailTheIdentificationWithAnEmptyWrapper) {
  ftdisim::SimDevices lDevices({"ftdi_serial = F1\nfault = silent", "ftdi_serial = F2\nfault = wrong_echo",
                                "ftdi_serial = F3\nfault = short_record"});
  const struct {
    const wchar_t* mSerial;
    const char* mMessage;
    const char* mNotRead;
  } sCases[] = {
      {L"F1", "Error: wrong answer to DI request (", "Reading PennixHeader"},
      {L"F2", "Error: wrong answer to DI request (ID).", "Reading PennixHeader"},
      // Records must arrive whole: the device information broke off.
      {L"F3", "Error: DeviceInfo arrived short (100 of 256 bytes).", "Reading CalibrationMatrix"},
  };
  for (const auto& lCase : sCases) {
    SCOPED_TRACE(lCase.mMessage);
    kvo::FTAutoOpen lOpen(lCase.mSerial, 0);
    QuillmeterHeaderWrapper lWrapper;
    mLog.newText();
    EXPECT_FALSE(Helper::retrieveHeaderWrapper(prepare(lOpen), 921600, lWrapper));
    const std::string lLog = mLog.newText();
    EXPECT_EQ(ftdisim::countOf(lLog, lCase.mMessage), 1u);
    EXPECT_THAT(lLog, Not(HasSubstr(lCase.mNotRead)));
    EXPECT_FALSE(lWrapper.hasHeader());
    EXPECT_FALSE(lWrapper.hasDeviceInfo());
    EXPECT_FALSE(lWrapper.hasCalibrationMatrix());
  }
}

TEST_F(FTDIProtocol, DriverFailuresAreLoggedAsStatusTexts) {
  // The address of a local integer serves as a handle that the driver never gave out.
  int lNotAHandle = 0;
  QuillmeterHeaderWrapper lWrapper;
  EXPECT_FALSE(Helper::retrieveHeaderWrapper(&lNotAHandle, 921600, lWrapper));
  std::string lLog = mLog.newText();
  EXPECT_THAT(lLog, HasSubstr("' message: FT_INVALID_HANDLE'"));
  EXPECT_THAT(lLog, Not(HasSubstr("DI request")));
  // No pause was requested, so the failure ended the identification before it began to wait for an
  // answer.
  EXPECT_TRUE(mTime.mSleeps.empty());

  EXPECT_FALSE(Helper::startAcquisition(&lNotAHandle));
  EXPECT_FALSE(Helper::stopAcquisition(&lNotAHandle));
  const RawCalibrationMatrix lBlock;
  EXPECT_FALSE(Helper::writeCalibration(&lNotAHandle, &lBlock));
  // Three calls and three lines: each helper logs its own driver failure once, besides returning
  // false.
  EXPECT_EQ(ftdisim::countOf(mLog.newText(), "' message: FT_INVALID_HANDLE'"), 3u);
}

// Compares the stream with the configured signal in amount and in value. Each signal line gives
// frequency, amplitude and offset, as the expected values further down show: "80 5 0" becomes 5 *
// sin(2 * pi * 80 * t).
TEST_F(FTDIProtocol, StreamsTheConfiguredSineThroughTheCalibrationAndStops) {
  // Calibration: M(0,0) = 1 + 16/1024, M(1,0) = -8/1024, x offset 0.5.
  ftdisim::SimDevices lDevices({"ftdi_serial = S1\nsignal_x = 80 5 0\nsignal_y = 160 2 0.5\nsignal_z = 0 0 9.80665\n"
                                "calibration = 10000040 F8000000 00000000 00000000"});
  kvo::FTAutoOpen lOpen(L"S1", 0);
  const FT_HANDLE lHandle = prepare(lOpen);
  QuillmeterHeaderWrapper lWrapper;
  ASSERT_TRUE(Helper::retrieveHeaderWrapper(lHandle, 921600, lWrapper));
  Quillmeter lDevice;
  lDevice.initFromPennixHeaderWrapper(lWrapper);
  ASSERT_TRUE(lDevice.isValid());
  // Guards the test itself. With a matrix entry of exactly 1 a decoder that ignored it would pass;
  // here, leaving out the extra 16/1024 would move the peaks of the 5 m/s² sine by nearly 0.08,
  // more than the 0.05 allowed below.
  ASSERT_NE(lDevice.getCalibrationMatrix()[0][0], 1.0f);

  // The stream starts somewhere inside startAcquisition, so the clock is read on both sides of it:
  // the later reading gives the least number of packets, the earlier one the greatest.
  const auto lBefore = std::chrono::steady_clock::now();
  ASSERT_TRUE(Helper::startAcquisition(lHandle));
  const auto lAfter = std::chrono::steady_clock::now();
  const std::vector<std::uint8_t> lBytes = readFor(lHandle, std::chrono::milliseconds(150));
  const auto lReadEnd = std::chrono::steady_clock::now();
  ASSERT_TRUE(Helper::stopAcquisition(lHandle));

  // Real time: as many packets as 8192 per second give since "QT".
  const double lMinMs = std::chrono::duration<double, std::milli>(lReadEnd - lAfter).count() - 20.0;
  const double lMaxMs = std::chrono::duration<double, std::milli>(lReadEnd - lBefore).count();
  EXPECT_EQ(lBytes.size() % 5, 0u);
  // 20 ms are taken off because the last read happens before the measured end. If both spans were
  // exactly 150 ms, between 130 * 8.192 = 1065 and 150 * 8.192 + 1 = 1229 packets would pass; the
  // extra one is the packet due at time zero.
  EXPECT_GE(lBytes.size() / 5.0, lMinMs * 8.192);
  EXPECT_LE(lBytes.size() / 5.0, lMaxMs * 8.192 + 1);

  const Decoded lDecoded = decode(lBytes, lDevice);
  EXPECT_EQ(lDecoded.mSkippedBytes, 0u);
  ASSERT_GT(lDecoded.mSamples.size(), 100u);
  const double lPi = 3.14159265358979;
  for (std::size_t k = 0; k < lDecoded.mSamples.size(); ++k) {
    // The time comes from the sample's index and not from a clock, so a single lost or doubled
    // packet would shift all later samples against the sine.
    const double t = k / 8192.0;
    ASSERT_NEAR(lDecoded.mSamples[k][0], 5.0 * std::sin(2 * lPi * 80 * t), 0.05) << k;
    ASSERT_NEAR(lDecoded.mSamples[k][1], 0.5 + 2.0 * std::sin(2 * lPi * 160 * t), 0.05) << k;
    ASSERT_NEAR(lDecoded.mSamples[k][2], 9.80665, 0.05) << k;
  }

  // After "x" nothing more arrives.
  std::this_thread::sleep_for(std::chrono::milliseconds(10));
  // What was still under way when the stream stopped is thrown away here. A stream that went on
  // would queue more than 160 packets in the following 20 ms.
  kvo::purgeFTDIDevice(lHandle, FT_PURGE_RX);
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  // Starts at 1, so a call that did not write the count could not pass for an empty queue.
  DWORD lQueued = 1;
  ASSERT_EQ(D2XX_DLL::FT_GetQueueStatus(lHandle, &lQueued), static_cast<FT_STATUS>(FT_OK));
  EXPECT_EQ(lQueued, 0u);
  // The device listens to commands again.
  EXPECT_TRUE(Helper::retrieveHeaderWrapper(lHandle, 921600, lWrapper));
}

// The first device mixes stray bytes into its stream, which tests finding the packets again; the
// second falls silent after 30 ms. Neither has a signal configured, so the sine of 80 Hz and 5
// m/s² is what the simulation sends by default.
TEST_F(FTDIProtocol, StreamFaultsGarbageAndStop) {
  ftdisim::SimDevices lDevices({"ftdi_serial = G1\nfault = garbage_every_ms\nfault_ms = 20",
                                "ftdi_serial = G2\nfault = stop_after_ms\nfault_ms = 30"});
  QuillmeterHeaderWrapper lWrapper;
  Quillmeter lDevice;
  {
    kvo::FTAutoOpen lOpen(L"G1", 0);
    const FT_HANDLE lHandle = prepare(lOpen);
    ASSERT_TRUE(Helper::retrieveHeaderWrapper(lHandle, 921600, lWrapper));
    lDevice.initFromPennixHeaderWrapper(lWrapper);
    ASSERT_TRUE(Helper::startAcquisition(lHandle));
    const Decoded lDecoded = decode(readFor(lHandle, std::chrono::milliseconds(100)), lDevice);
    Helper::stopAcquisition(lHandle);
    // 3 stray bytes every 20 ms of stream (163.84 samples); every packet
    // is still found, in order.
    const std::size_t lInsertions = (lDecoded.mSamples.size() - 1) / 163.84;
    EXPECT_GE(lInsertions, 3u);
    EXPECT_EQ(lDecoded.mSkippedBytes, 3 * lInsertions);
    for (std::size_t k = 0; k < lDecoded.mSamples.size(); ++k)
      ASSERT_NEAR(lDecoded.mSamples[k][0], 5.0 * std::sin(2 * 3.14159265358979 * 80 * (k / 8192.0)), 0.05) << k;
  }
  {
    kvo::FTAutoOpen lOpen(L"G2", 0);
    const FT_HANDLE lHandle = prepare(lOpen);
    // A fresh handle runs at 9600 baud: "QT" is noise to the device.
    ASSERT_TRUE(Helper::startAcquisition(lHandle));
    EXPECT_TRUE(readFor(lHandle, std::chrono::milliseconds(20)).empty());
    Helper::stopAcquisition(lHandle);
    // Identification leaves the handle at the given line rate, so the same start command is
    // understood this time. A true result from startAcquisition therefore says nothing about
    // whether the device understood it.
    ASSERT_TRUE(Helper::retrieveHeaderWrapper(lHandle, 921600, lWrapper));
    ASSERT_TRUE(Helper::startAcquisition(lHandle));
    const std::vector<std::uint8_t> lBytes = readFor(lHandle, std::chrono::milliseconds(80));
    // 30 * 8.192 = 245.76 is cut to 245 whole packets, or 1225 bytes, although the reading goes on
    // for 80 ms.
    EXPECT_EQ(lBytes.size(), 5u * static_cast<std::size_t>(30 * 8.192));
  }
}

// A read with a time-out sleeps until its bytes are due: it answers them in
// full before the time-out, what came by the time-out when the stream ends,
// and wakes for a reply to another thread's command or for an unplug.
TEST_F(FTDIProtocol, WaitingReadsGetTheirBytesWhenDueAndWakeForCommandsAndUnplugs) {
  typedef std::chrono::steady_clock Clock;
  auto lSecondsSince = [](Clock::time_point pStart) { return std::chrono::duration<double>(Clock::now() - pStart).count(); };
  // Identification is not used on every handle here, so the line rate has to be set by hand; a
  // fresh handle would not be understood by the device.
  auto lOpenAtLineRate = [](kvo::FTAutoOpen& rOpen, ULONG pReadTimeOutMs) {
    EXPECT_TRUE(rOpen.isOpen());
    EXPECT_EQ(D2XX_DLL::FT_SetBaudRate(rOpen.getHandle(), 921600), static_cast<FT_STATUS>(FT_OK));
    EXPECT_EQ(D2XX_DLL::FT_SetTimeouts(rOpen.getHandle(), pReadTimeOutMs, 0), static_cast<FT_STATUS>(FT_OK));
    return rOpen.getHandle();
  };
  // The text is taken by value, which gives the driver call a buffer of its own that is not const.
  auto lWrite = [](FT_HANDLE pHandle, std::string pBytes) {
    DWORD lWritten = 0;
    EXPECT_EQ(D2XX_DLL::FT_Write(pHandle, &pBytes[0], static_cast<DWORD>(pBytes.size()), &lWritten),
              static_cast<FT_STATUS>(FT_OK));
  };
  // The read of a waiting thread: its status and bytes.
  typedef std::pair<FT_STATUS, std::vector<std::uint8_t>> Result;
  auto lRead = [](FT_HANDLE pHandle, DWORD pSize) {
    std::vector<std::uint8_t> lBytes(pSize);
    DWORD lRead = 0;
    const FT_STATUS lStatus = D2XX_DLL::FT_Read(pHandle, lBytes.data(), pSize, &lRead);
    // Shortened to what really arrived, so the size of the result is the number of bytes read and
    // not the number asked for.
    lBytes.resize(lRead);
    return Result(lStatus, lBytes);
  };
  // Held by pointer so that the last part can remove the simulated devices while a read is still
  // waiting.
  std::unique_ptr<ftdisim::SimDevices> lDevices(new ftdisim::SimDevices(
      {"ftdi_serial = R1\nfault = garbage_every_ms\nfault_ms = 20", "ftdi_serial = R2\nfault = stop_after_ms\nfault_ms = 30",
       "ftdi_serial = R3"}));
  QuillmeterHeaderWrapper lWrapper;
  Quillmeter lDevice;
  {
    kvo::FTAutoOpen lOpen(L"R1", 0);
    ASSERT_TRUE(Helper::retrieveHeaderWrapper(lOpen.getHandle(), 921600, lWrapper));
    lDevice.initFromPennixHeaderWrapper(lWrapper);
    const FT_HANDLE lHandle = lOpenAtLineRate(lOpen, 5000);
    const Clock::time_point lStart = Clock::now();
    lWrite(lHandle, "QT");
    const Result lResult = lRead(lHandle, 4096);
    const double lSeconds = lSecondsSince(lStart);
    lWrite(lHandle, "x");
    EXPECT_EQ(lResult.first, static_cast<FT_STATUS>(FT_OK));
    ASSERT_EQ(lResult.second.size(), 4096u);
    // The stream itself, stray bytes included, never ahead of its clock.
    const Decoded lDecoded = decode(lResult.second, lDevice);
    // The 4096 bytes hold 816 packets (4080 bytes), 4 insertions (12 bytes) and the first 4 bytes
    // of a packet that was cut off: 815 / 163.84 = 4.97 gives the 4.
    EXPECT_EQ(lDecoded.mSkippedBytes, 3u * static_cast<std::size_t>((lDecoded.mSamples.size() - 1) / 163.84));
    for (std::size_t k = 0; k < lDecoded.mSamples.size(); ++k)
      ASSERT_NEAR(lDecoded.mSamples[k][0], 5.0 * std::sin(2 * 3.14159265358979 * 80 * (k / 8192.0)), 0.05) << k;
    // 816 samples are due after about 0.1 s. An earlier return would mean that the stream ran
    // ahead of its clock, one near 5 s that the read sat out its time-out.
    EXPECT_GE(lSeconds, lDecoded.mSamples.size() / 8192.0);
    EXPECT_LT(lSeconds, 2.5);  // complete, not at the time-out
  }
  {
    kvo::FTAutoOpen lOpen(L"R2", 0);
    const FT_HANDLE lHandle = lOpenAtLineRate(lOpen, 300);
    const Clock::time_point lStart = Clock::now();
    lWrite(lHandle, "QT");
    const Result lResult = lRead(lHandle, 4096);
    // Only 1225 of the 4096 bytes ever come, so the read lasts the full 300 ms and still ends with
    // FT_OK. Callers must look at the count, since the status does not show a short read.
    EXPECT_GE(lSecondsSince(lStart), 0.3);
    EXPECT_EQ(lResult.first, static_cast<FT_STATUS>(FT_OK));
    EXPECT_EQ(lResult.second.size(), 5u * static_cast<std::size_t>(30 * 8.192));
  }
  kvo::FTAutoOpen lOpen(L"R3", 0);
  const FT_HANDLE lHandle = lOpenAtLineRate(lOpen, 20000);
  // The echoed command, the header, the device information and the calibration block: 296 bytes.
  const std::size_t lReplySize = 2 + 22 + 256 + 16;
  {
    const Clock::time_point lStart = Clock::now();
    // std::launch::async forces a thread of its own; a deferred call would not start reading until
    // get(). The 50 ms that follow give that thread time to be waiting inside the read before the
    // command is written.
    std::future<Result> lWaiting = std::async(std::launch::async, lRead, lHandle, static_cast<DWORD>(lReplySize));
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    lWrite(lHandle, "DI");
    const Result lResult = lWaiting.get();
    // Far below the time-out of 20 s, so it was the reply that ended the wait.
    EXPECT_LT(lSecondsSince(lStart), 10.0);
    EXPECT_EQ(lResult.first, static_cast<FT_STATUS>(FT_OK));
    ASSERT_EQ(lResult.second.size(), lReplySize);
    EXPECT_EQ(std::string(lResult.second.begin(), lResult.second.begin() + 12), "DIQuillmeter");
  }
  const Clock::time_point lStart = Clock::now();
  std::future<Result> lWaiting = std::async(std::launch::async, lRead, lHandle, static_cast<DWORD>(lReplySize));
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  lDevices.reset();
  DWORD lCount = 1;
  // Removing the devices is not enough: it is this new listing that notices the loss and ends the
  // waiting read with an error.
  D2XX_DLL::FT_CreateDeviceInfoList(&lCount);  // without the file R3 is unplugged
  EXPECT_EQ(lCount, 0u);
  const Result lResult = lWaiting.get();
  EXPECT_LT(lSecondsSince(lStart), 10.0);
  EXPECT_EQ(lResult.first, static_cast<FT_STATUS>(FT_IO_ERROR));
}

TEST_F(FTDIProtocol, WrittenCalibrationComesBackInTheNextIdentification) {
  ftdisim::SimDevices lDevices({"ftdi_serial = W1"});
  kvo::FTAutoOpen lOpen(L"W1", 0);
  const FT_HANDLE lHandle = prepare(lOpen);
  QuillmeterHeaderWrapper lWrapper;
  ASSERT_TRUE(Helper::retrieveHeaderWrapper(lHandle, 921600, lWrapper));
  RawCalibrationMatrix lOld;
  ASSERT_TRUE(lWrapper.getCalibrationMatrix(lOld));

  RawCalibrationMatrix lNew;
  const std::uint8_t lBytes[16] = {0x05, 0xFE, 0x01, 0x22, 0x00, 0x07, 0x00, 0x80, 0x03, 0x00, 0xF9, 0x10,
                                   0x01, 0xFF, 0x02, 0x02};
  lNew.fromBytes(lBytes);
  // If the new block equalled the old one, reading it back would prove nothing about the write.
  ASSERT_TRUE(lNew != lOld);
  // The restart and the identification have already recorded pauses; without clearing them the
  // single 20 ms pause of the write could not be checked.
  mTime.mSleeps.clear();
  ASSERT_TRUE(Helper::writeCalibration(lHandle, &lNew));
  EXPECT_EQ(mTime.mSleeps, std::vector<unsigned>({20}));

  ASSERT_TRUE(Helper::retrieveHeaderWrapper(lHandle, 921600, lWrapper));
  RawCalibrationMatrix lBack;
  ASSERT_TRUE(lWrapper.getCalibrationMatrix(lBack));
  EXPECT_FALSE(lBack != lNew);
  // The device keeps it across a restart and a new open.
  kvo::resetDeviceByCBUS(lHandle);
  ASSERT_TRUE(Helper::retrieveHeaderWrapper(lHandle, 921600, lWrapper));
  ASSERT_TRUE(lWrapper.getCalibrationMatrix(lBack));
  EXPECT_FALSE(lBack != lNew);
}

// Unlike startAcquisition, sendData does not count a completed write as success: without the
// acknowledge byte from the device it returns false.
TEST_F(FTDIProtocol, BlockWithoutAcknowledgeIsRefused) {
  ftdisim::SimDevices lDevices({"ftdi_serial = A1"});
  kvo::FTAutoOpen lOpen(L"A1", 0);
  const std::uint8_t lBlock[] = {':', '0', '0'};
  // A sensor in its application mode sends no 0xAC.
  EXPECT_FALSE(Helper::sendData(lOpen.getHandle(), lBlock, sizeof(lBlock), 30));
}

TEST_F(FTDIProtocol, FetchedRecordsMakeAValidDeviceOfItsClass) {
  // The second, silent converter is there to show that the fetch goes by the serial number set on
  // the device.
  ftdisim::SimDevices lDevices({"ftdi_serial = U1\nserial_number = QM0012345\nfirmware_part_number = 73864126",
                                "ftdi_serial = U2\nfault = silent"});
  QuillmeterPA lDevice;
  lDevice.setFTDISerialNumber(L"U1");
  QuillmeterHeaderWrapper lWrapper;
  std::wstring lMessage;
  ASSERT_TRUE(kvo::fetchUSBHeaderWrapper(lDevice, lWrapper, lMessage));
  EXPECT_TRUE(lMessage.empty());
  // The restart pulse, the start-up wait, the pause before the echo.
  EXPECT_EQ(mTime.mSleeps, std::vector<unsigned>({200, 1250, 50}));
  lDevice.initFromPennixHeaderWrapper(lWrapper);
  EXPECT_TRUE(lDevice.isValid());
  EXPECT_EQ(lDevice.getSerialNumber(), L"QM0012345");
  EXPECT_FLOAT_EQ(lDevice.getSensitivity(), 26.805626f);
  // The same records do not make a Quillmeter.
  Quillmeter lOther;
  lOther.initFromPennixHeaderWrapper(lWrapper);
  EXPECT_FALSE(lOther.isValid());
  // The converter was closed again.
  kvo::FTAutoOpen lAgain(L"U1", 0);
  EXPECT_TRUE(lAgain.isOpen());
}

TEST_F(FTDIProtocol, FetchFailuresNameTheConverter) {
  ftdisim::SimDevices lDevices({"ftdi_serial = U3\nfault = silent", "ftdi_serial = U4\nfault = busy"});
  // U3 opens but never answers, U4 is busy, and U5 is not in the simulated list at all. The last
  // two give the same text, so the message separates "cannot open" from "no records" but not busy
  // from absent. The texts are compared whole, punctuation included.
  const struct {
    const wchar_t* mSerial;
    const wchar_t* mMessage;
  } sCases[] = {{L"U3", L"Error: Cannot retrieve PennixHeaderWrapper with USB SN=U3)."},
                {L"U4", L"Error: Cannot open the sensor device with USB SN=U4 ."},
                {L"U5", L"Error: Cannot open the sensor device with USB SN=U5 ."}};
  for (const auto& lCase : sCases) {
    Quillmeter lDevice;
    lDevice.setFTDISerialNumber(lCase.mSerial);
    QuillmeterHeaderWrapper lWrapper;
    std::wstring lMessage;
    EXPECT_FALSE(kvo::fetchUSBHeaderWrapper(lDevice, lWrapper, lMessage));
    EXPECT_EQ(lMessage, lCase.mMessage);
    EXPECT_FALSE(lWrapper.hasHeader());
  }
}

// Here the device does the fetching itself. On failure the same text that fetchUSBHeaderWrapper
// returns as a message is both thrown and logged, and the device is left invalid and without
// records.
TEST_F(FTDIProtocol, USBDeviceFetchesItsOwnRecordsOrThrowsNamingTheConverter) {
  ftdisim::SimDevices lDevices({"ftdi_serial = V1\nserial_number = QM0077\nfirmware_part_number = 73864192",
                                "ftdi_serial = V2\nfault = short_record"});
  Quillmeter lDevice;
  lDevice.setFTDISerialNumber(L"V1");
  lDevice.initFromRetrievedPennixHeaderWrapper();
  EXPECT_TRUE(lDevice.isValid());
  EXPECT_TRUE(lDevice.getPennixHeaderWrapper().hasCalibrationMatrix());
  EXPECT_EQ(lDevice.getSerialNumber(), L"QM0077");
  EXPECT_FLOAT_EQ(lDevice.getSensitivity(), 8.350662f);

  // A record that breaks off is a failed identification, not a device.
  Quillmeter lShort;
  lShort.setFTDISerialNumber(L"V2");
  mLog.newText();
  try {
    lShort.initFromRetrievedPennixHeaderWrapper();
    FAIL() << "no error";
  } catch (const SensorDeviceError& e) {
    // The error carries the address of the device it concerns, so a handler serving several
    // devices can tell which one failed.
    EXPECT_EQ(e.mSensorDevice, &lShort);
    EXPECT_EQ(e.getMessage(), L"Error: Cannot retrieve PennixHeaderWrapper with USB SN=V2).");
  }
  EXPECT_THAT(mLog.newText(), HasSubstr("' message: Error: Cannot retrieve PennixHeaderWrapper with USB SN=V2).'"));
  EXPECT_FALSE(lShort.isValid());
  EXPECT_FALSE(lShort.getPennixHeaderWrapper().hasHeader());
}

}  // namespace
