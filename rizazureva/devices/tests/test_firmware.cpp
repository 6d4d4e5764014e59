// Firmware upload into simulated sensors: the boot-loader entry and its
// information block, the packets on the wire, progress and messages, every
// failure with its message, and the refusal of images and devices that the
// upload cannot handle safely.
#include "rizazureva/testsupport/ftdisim_support.h"
#include "rizazureva/testsupport/support_logcapture.h"

#include "rizazureva/acquisition/devicereader.h"
#include "rizazureva/devices/bootloaderprotocol.h"
#include "rizazureva/devices/ftdihelper.h"
#include "rizazureva/devices/pennixprogrammer.h"
#include "rizazureva/devices/quillmetercommunicationhelper.h"
#include "rizazureva/devices/quillmeterheader.h"
#include "rizazureva/devices/sensordevice.h"
#include "rizazureva/foundation/exceptions.h"
#include "rizazureva/foundation/generalbag.h"

#include <boost/make_shared.hpp>
#include <gmock/gmock.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

using ::testing::HasSubstr;

namespace {

typedef std::vector<std::uint8_t> Bytes;
typedef QuillmeterCommunicationHelper Helper;

// ---- Intel HEX text and the packets it must become -------------------------

std::string hexByte(unsigned pByte) {
  // Two digits and the terminating NUL. The mask keeps the value to two digits, so a caller can
  // pass a whole address to get its low byte.
  char lText[3];
  std::snprintf(lText, sizeof(lText), "%02X", pByte & 0xFFu);
  return lText;
}

// The Intel HEX checksum is the two's complement of the sum of length, both address bytes, type
// and data. The end-of-file record sums to 1, which gives 0xFF, the last two digits of
// ":00000001FF".
unsigned checksum(unsigned pAddress, unsigned pType, const Bytes& pData) {
  unsigned lSum = static_cast<unsigned>(pData.size()) + (pAddress >> 8) + (pAddress & 0xFFu) + pType;
  for (std::uint8_t b : pData) lSum += b;
  // The outer mask matters when the low byte of the sum is 0: 0x100 would not fit in a byte and
  // becomes 0.
  return (0x100u - (lSum & 0xFFu)) & 0xFFu;
}

// One record line without its line end.
std::string record(unsigned pAddress, unsigned pType, const Bytes& pData) {
  // A colon, then length, high and low address byte, type, data and checksum, two digits each. A
  // record with n data bytes is 11 + 2n characters long.
  std::string lLine = ":" + hexByte(static_cast<unsigned>(pData.size())) + hexByte(pAddress >> 8) +
                      hexByte(pAddress) + hexByte(pType);
  for (std::uint8_t b : pData) lLine += hexByte(b);
  return lLine + hexByte(checksum(pAddress, pType, pData));
}

const std::string sEndOfFile = ":00000001FF";

// The binary form in which the boot loader takes a data record: 0xAA instead of the colon, the
// same fields as raw bytes, type 0. The checksum does not cover the 0xAA. For sData3 at 0xFFF0 the
// packet is AA 03 FF F0 00 AC AA 01 B7, as the sum 0x349 leaves 0x49 and 0x100 - 0x49 = 0xB7.
Bytes packet(unsigned pAddress, const Bytes& pData) {
  Bytes lPacket;
  lPacket.reserve(pData.size() + 6);
  for (unsigned lByte : {0xAAu, static_cast<unsigned>(pData.size()), pAddress >> 8, pAddress & 0xFFu, 0u})
    lPacket.push_back(static_cast<std::uint8_t>(lByte));
  for (std::uint8_t lByte : pData) lPacket.push_back(lByte);
  lPacket.push_back(static_cast<std::uint8_t>(checksum(pAddress, 0, pData)));
  return lPacket;
}

std::vector<unsigned char> image(const std::string& pText) { return std::vector<unsigned char>(pText.begin(), pText.end()); }

const Bytes sData1 = {0x02, 0x00, 0x10, 0x75, 0x81, 0x07};
const Bytes sData2 = {0x00, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88, 0x99, 0xAA, 0xBB, 0xCC, 0xDD, 0xEE, 0xFF};
// Contains 0xAA, the value that opens a packet, in the middle of the data.
const Bytes sData3 = {0xAC, 0xAA, 0x01};
// A packet of type 1 with one data byte 0 at address 0. Its checksum is 0x100 - (1 + 1) = 0xFE.
const Bytes sStartRecord = {0xAA, 0x01, 0x00, 0x00, 0x01, 0x00, 0xFE};
const Bytes sGuard(kvo::sBootLoaderGuardCommand.begin(), kvo::sBootLoaderGuardCommand.end());

// Three data records (CR LF and LF line ends), then the end-of-file record.
const std::string sImage = record(0x0000, 0, sData1) + "\r\n" + record(0x0010, 0, sData2) + "\n" +
                           record(0xFFF0, 0, sData3) + "\r\n" + sEndOfFile + "\r\n";

// ---- What the program writes to the converters -----------------------------

std::vector<Bytes> gWrites;
// The driver's own function, saved by SetUp before recordWrite takes its place.
PFN_FT_Write gRealWrite = nullptr;

// Installed as a plain function pointer, it cannot carry any state of the fixture, so the writes
// go into a global list that SetUp empties.
FT_STATUS recordWrite(FT_HANDLE pHandle, LPVOID pBuffer, DWORD pSize, LPDWORD pWritten) {
  const std::uint8_t* lBytes = static_cast<const std::uint8_t*>(pBuffer);
  // The bytes are copied, as the buffer belongs to the caller. They are recorded before the real
  // write and therefore appear whatever its result.
  gWrites.emplace_back(lBytes, lBytes + pSize);
  return gRealWrite(pHandle, pBuffer, pSize, pWritten);
}

// Stands in for the driver function in one test. TearDown puts the real one back.
FT_STATUS refuseBaudRate(FT_HANDLE, ULONG) { return FT_IO_ERROR; }

// The writes apart from the guard commands.
std::vector<Bytes> packetsWritten() {
  // A write is a guard command when it equals sGuard as a whole, so the tests rely on each command
  // and each packet going out in one write.
  std::vector<Bytes> lPackets;
  for (const Bytes& lWrite : gWrites)
    if (lWrite != sGuard) lPackets.push_back(lWrite);
  return lPackets;
}

std::size_t guardsWritten() { return gWrites.size() - packetsWritten().size(); }

// ---- Devices ---------------------------------------------------------------

// A reader that holds a handle and runs no thread; "running" is only its flag.
class FakeReader : public DeviceReader {
 public:
  bool open() override { return true; }
  bool close() override { return true; }
  bool setSensorDevice(SensorDevice* pDevice) override {
    // The pointer is merely kept, the reader does not own the device.
    mDevice = pDevice;
    return true;
  }
  SensorDevice* getSensorDevice() override { return mDevice; }
  void* getDeviceHandle() override { return mHandle; }
  bool reset() override { return true; }
  void dataReaderThread() override {}

  SensorDevice* mDevice = nullptr;
  void* mHandle = nullptr;
};

// A sensor whose two serial numbers are given directly, without a scan. The first opens the
// converter, the second appears in the messages of the upload.
class TestDevice : public Quillmeter {
 public:
  TestDevice(const std::wstring& pFTDISerialNumber, const std::wstring& pSerialNumber) {
    setFTDISerialNumber(pFTDISerialNumber);
    mSerialNumber = pSerialNumber;
  }
  // Without a fake reader the device behaves like any Quillmeter. The fake is not owned and must
  // outlive its use by the device.
  DeviceReader* getDeviceReader() override { return mFakeReader ? mFakeReader : Quillmeter::getDeviceReader(); }

  FakeReader* mFakeReader = nullptr;
};

// ---- The observer ----------------------------------------------------------

// One published change: a message or a progress value.
struct Event {
  // Tells which of the two following members counts. The other one has a neutral value.
  bool mIsMessage;
  std::wstring mMessage;
  float mProgress;
};

// Records what each notification changed: after each one it clears the
// message and sets the progress to -1, so the next shows only the new value.
class StatusRecorder : public IObserver {
 public:
  explicit StatusRecorder(PennixProgrammer& rProgrammer) : mProgrammer(rProgrammer) {}

  bool observe(IObservable*, const ObserverFlags&) override {
    ++mNotifications;
    const boost::shared_ptr<PennixProgrammer::ProgressStatus> lStatus = mProgrammer.mProgressStatus.get(this);
    // After a reset there is no status record. The notification is still counted but gives no
    // event.
    if (!lStatus) return true;
    // If one notification brings both a message and a progress value, the message is recorded
    // first.
    if (!lStatus->mMessage.empty()) mEvents.push_back(Event{true, lStatus->mMessage, 0.0f});
    // A progress of 0 is a real value, so the mark for "nothing new" has to be negative.
    if (lStatus->mProgress >= 0.0f) mEvents.push_back(Event{false, std::wstring(), lStatus->mProgress});
    // lStatus shares the programmer's record, so clearing it here changes the very object into
    // which the programmer writes next.
    lStatus->mMessage.clear();
    lStatus->mProgress = -1.0f;
    return true;
  }

  std::vector<std::wstring> messages() const {
    std::vector<std::wstring> lMessages;
    for (const Event& e : mEvents)
      if (e.mIsMessage) lMessages.push_back(e.mMessage);
    return lMessages;
  }
  std::vector<float> progress() const {
    std::vector<float> lProgress;
    for (const Event& e : mEvents)
      if (!e.mIsMessage) lProgress.push_back(e.mProgress);
    return lProgress;
  }

  PennixProgrammer& mProgrammer;
  std::vector<Event> mEvents;
  // Also counts notifications that led to no event, which lets a test prove that nothing at all
  // was published.
  int mNotifications = 0;
};

const std::string sDevice = "ftdi_serial = FW1\nserial_number = QM0000001\nhw_part_number = HW123456";

// What the programmer publishes for sDevice once the download mode is reached. The lines are
// sorted by their names, not by their place in the block, which begins with the info version.
const std::vector<std::wstring> sInfoLines = {
    L"Birthday : 20240101\n",      L"Downloader version : 1.0\n",         L"EUT HW Version : 1.0\n",
    L"HW Part Number : HW123456\n", L"Info version : 1.0\n",               L"Product ID : Quillmeter (simulated)\n",
    L"Serial Number : QM0000001\n", L"Test Machine Firmware Version : 1.0\n"};

// The share of the image up to pLineEnd. The tests compare these floats exactly, so the form of
// the calculation matters: 1 - a/b may round differently from a direct division.
float progressAt(std::size_t pLineEnd, std::size_t pTotal) {
  return 1.0f - static_cast<float>(pTotal - pLineEnd) / static_cast<float>(pTotal);
}

// Puts recordWrite in front of the driver's write function and an observer on the programmer, so
// that a test sees the bytes sent as well as the published status. The function pointers are
// shared by the whole process, which is why TearDown must restore them before the next test.
class Firmware : public LogCaptureTest {
 protected:
  void SetUp() override {
    LogCaptureTest::SetUp();
    ASSERT_TRUE(D2XX_DLL::getInstance().isLoaded());
    kvo::sDebugLevel = 10;
    gWrites.clear();
    // Has to precede the replacement. Saved afterwards, the pointer would lead recordWrite back
    // into itself.
    gRealWrite = D2XX_DLL::FT_Write;
    D2XX_DLL::FT_Write = &recordWrite;
    // SetUp does not replace this one, but a test may, and TearDown restores it in either case.
    mRealBaudRate = D2XX_DLL::FT_SetBaudRate;
    // All flag bits are set, so the recorder does not miss a change because of its kind.
    mProgrammer.addObserver(&mRecorder, ObserverFlags(~0u));
  }
  void TearDown() override {
    D2XX_DLL::FT_Write = gRealWrite;
    D2XX_DLL::FT_SetBaudRate = mRealBaudRate;
    LogCaptureTest::TearDown();
  }

  // Uploads pImage to pDevice with a fresh status record; answers the
  // failure's message, empty on success.
  std::wstring upload(SensorDevice& rDevice, const std::string& pImage, bool pWithStatus = true) {
    mProgrammer.setFirmwareImage(image(pImage));
    mProgrammer.mSensorDevice = &rDevice;
    // Without a status record the programmer publishes nothing. Setting one may itself notify the
    // recorder, so its events and counter are cleared after this step.
    if (pWithStatus) mProgrammer.mProgressStatus.set(boost::make_shared<PennixProgrammer::ProgressStatus>());
    mRecorder.mEvents.clear();
    mRecorder.mNotifications = 0;
    // Turns the expected kind of failure into a text that can be compared. An exception of another
    // type goes through and fails the test.
    try {
      mProgrammer.upload();
    } catch (const wruntime_error& e) {
      return e.getMessage();
    }
    return std::wstring();
  }

  // The converter is free again (the upload closed what it opened).
  static bool isClosed(const std::wstring& pSerialNumber) { return kvo::FTAutoOpen(pSerialNumber, 0).isOpen(); }

  PFN_FT_SetBaudRate mRealBaudRate = nullptr;
  ftdisim::FakeTime mTime;
  PennixProgrammer mProgrammer;
  // Declared after mProgrammer because it holds a reference to it and is destroyed first.
  StatusRecorder mRecorder{mProgrammer};
};

TEST_F(Firmware, DownloadModeReadsTheInformationBlockIntoTheBag) {
  ftdisim::SimDevices lDevices({sDevice});
  kvo::FTAutoOpen lOpen(L"FW1", 0);
  ASSERT_TRUE(lOpen.isOpen());
  kvo::GeneralBag lBag;
  // An entry from earlier use. It must be gone afterwards, as the bag is to describe this device
  // alone.
  lBag.set(L"stale", std::wstring(L"x"));
  std::size_t lInfoBytes = 0;
  ASSERT_TRUE(Helper::setDownloadMode(lOpen.getHandle(), lBag, &lInfoBytes));
  // 4 bytes of acknowledgement and eight fields: 8 + 8 + 40 + 16 + 8 + 8 + 8 + 8 = 104.
  EXPECT_EQ(lInfoBytes, 108u);
  // The boot loader acknowledged the first guard command, so it was not repeated.
  EXPECT_EQ(gWrites, std::vector<Bytes>({sGuard}));
  // The restart pulse and the pause before the block.
  EXPECT_EQ(mTime.mSleeps, std::vector<unsigned>({200, 80}));
  EXPECT_EQ(lBag.getMap().size(), 8u);
  EXPECT_FALSE(lBag.has(L"stale"));
  EXPECT_EQ(lBag.get<std::wstring>(L"Info version"), L"1.0");
  EXPECT_EQ(lBag.get<std::wstring>(L"Product ID"), L"Quillmeter (simulated)");
  EXPECT_EQ(lBag.get<std::wstring>(L"Serial Number"), L"QM0000001");
  EXPECT_EQ(lBag.get<std::wstring>(L"Birthday"), L"20240101");
  EXPECT_EQ(lBag.get<std::wstring>(L"HW Part Number"), L"HW123456");
}

TEST_F(Firmware, ABlockThatBreaksOffLeavesTheMissingFieldsEmptyAndIsReported) {
  // 4 acknowledgement bytes, two 8-byte fields and 20 of the 40 of "Product ID".
  ftdisim::SimDevices lDevices({sDevice + "\nbootloader = info_bytes=40"});
  kvo::FTAutoOpen lOpen(L"FW1", 0);
  kvo::GeneralBag lBag;
  std::size_t lInfoBytes = 0;
  // A short block does not prevent the download mode. The byte count and the log tell the caller
  // about it.
  ASSERT_TRUE(Helper::setDownloadMode(lOpen.getHandle(), lBag, &lInfoBytes));
  EXPECT_EQ(lInfoBytes, 40u);
  // All eight names are present even though the data ended in the third field.
  EXPECT_EQ(lBag.getMap().size(), 8u);
  EXPECT_EQ(lBag.get<std::wstring>(L"Downloader version"), L"1.0");
  // 40 - 4 - 16 leaves 20 bytes, and the text is cut after its 20th character.
  EXPECT_EQ(lBag.get<std::wstring>(L"Product ID"), L"Quillmeter (simulate");
  EXPECT_EQ(lBag.get<std::wstring>(L"Serial Number"), L"");
  EXPECT_EQ(lBag.get<std::wstring>(L"HW Part Number"), L"");
  EXPECT_THAT(newLogBytes(), HasSubstr("Warning: the information block of the boot loader arrived short (40 of 108 bytes)."));
}

TEST_F(Firmware, NoDownloadModeWithoutAnAnsweringBootLoader) {
  ftdisim::SimDevices lDevices({"ftdi_serial = S1\nfault = silent", "ftdi_serial = S2\nbootloader = none"});
  for (const wchar_t* lSerial : {L"S1", L"S2"}) {
    // Builds a narrow text from the two wide characters of the serial number, which are plain
    // ASCII.
    SCOPED_TRACE(std::string(lSerial, lSerial + 2));
    gWrites.clear();
    kvo::FTAutoOpen lOpen(lSerial, 0);
    kvo::GeneralBag lBag;
    // A steady clock, so a change of the system time cannot disturb the measurement.
    const auto lStart = std::chrono::steady_clock::now();
    EXPECT_FALSE(Helper::setDownloadMode(lOpen.getHandle(), lBag));
    const double lSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - lStart).count();
    // The guard is repeated, each with 90 ms for its answer, for one second.
    EXPECT_GE(lSeconds, 0.95);
    EXPECT_LT(lSeconds, 1.5);
    // With 90 ms for each answer about eleven guards fit into the second. The low limit leaves
    // room for a slow machine.
    EXPECT_GE(gWrites.size(), 5u);
    // Without an acknowledgement nothing but guard commands may reach the converter.
    EXPECT_EQ(guardsWritten(), gWrites.size());
    EXPECT_THAT(newLogBytes(), HasSubstr("Error: the boot loader did not acknowledge the guard command."));
  }
}

TEST_F(Firmware, ARefusedBaudRateIsLoggedAndGivesNoDownloadMode) {
  ftdisim::SimDevices lDevices({sDevice});
  D2XX_DLL::FT_SetBaudRate = &refuseBaudRate;
  {
    // The inner block closes this handle before the upload below opens the same converter itself.
    kvo::FTAutoOpen lOpen(L"FW1", 0);
    kvo::GeneralBag lBag;
    EXPECT_FALSE(Helper::setDownloadMode(lOpen.getHandle(), lBag));
    EXPECT_THAT(newLogBytes(), HasSubstr("' message: Error: Cannot set the baudrate!'"));
    // The rate is set before the first guard command, so a refusal leaves the converter without a
    // single written byte.
    EXPECT_TRUE(gWrites.empty());
  }
  TestDevice lDevice(L"FW1", L"QM0000001");
  EXPECT_EQ(upload(lDevice, sImage), L"Cannot enter in download mode!");
  EXPECT_TRUE(gWrites.empty());
}

TEST_F(Firmware, UploadSendsEachDataRecordAsAnAcknowledgedPacketAndStartsTheFirmware) {
  ftdisim::SimDevices lDevices({sDevice});
  TestDevice lDevice(L"FW1", L"QM0000001");
  ASSERT_EQ(upload(lDevice, sImage), L"");

  // The guard, one packet per data record (none for the end-of-file
  // record), the start record.
  EXPECT_EQ(gWrites, std::vector<Bytes>({sGuard, packet(0x0000, sData1), packet(0x0010, sData2),
                                         packet(0xFFF0, sData3), sStartRecord}));
  // The information lines in the bag's key order, then the upload.
  std::vector<std::wstring> lExpected = sInfoLines;
  lExpected.push_back(L"Uploading file\n");
  lExpected.push_back(L"Firmware upload complete.\n");
  EXPECT_EQ(mRecorder.messages(), lExpected);
  // One progress value per line (at its line feed), then exactly 1, before
  // the last message.
  const std::size_t lTotal = sImage.size();
  std::vector<float> lProgress;
  // sImage has 101 characters with line feeds at 24, 68, 87 and 100. The last of them gives 1 -
  // 1/101, just under 1, so the final 1 is a separate value.
  for (std::size_t lFeed = sImage.find('\n'); lFeed != std::string::npos; lFeed = sImage.find('\n', lFeed + 1))
    lProgress.push_back(progressAt(lFeed, lTotal));
  lProgress.push_back(1.0f);
  EXPECT_EQ(mRecorder.progress(), lProgress);
  ASSERT_GE(mRecorder.mEvents.size(), 2u);
  EXPECT_FALSE(mRecorder.mEvents[mRecorder.mEvents.size() - 2].mIsMessage);
  // Reset pulse, pause before the block, pause before uploading, before starting.
  EXPECT_EQ(mTime.mSleeps, std::vector<unsigned>({200, 80, 500, 2}));
  EXPECT_THAT(logBytes(), HasSubstr("' message: <<'"));

  // The device runs its application again: it answers "DI" without a restart.
  kvo::FTAutoOpen lOpen(L"FW1", 0);
  // Opening the converter here also shows that the upload gave up its own handle.
  ASSERT_TRUE(lOpen.isOpen());
  QuillmeterHeaderWrapper lWrapper;
  EXPECT_TRUE(Helper::retrieveHeaderWrapper(lOpen.getHandle(), 921600, lWrapper));
}

TEST_F(Firmware, ProgressOfTheFirstLineIsTheShareOfTheImageUpToItsLineFeed) {
  ftdisim::SimDevices lDevices({sDevice});
  TestDevice lDevice(L"FW1", L"QM0000001");
  // 44 bytes, the first line feed at offset 20, a last line without one.
  const std::string lImage = record(0x0100, 0, {1, 2, 3, 4}) + "\r\n" + sEndOfFile + "\n" + sEndOfFile;
  ASSERT_EQ(lImage.size(), 44u);
  ASSERT_EQ(lImage.find('\n'), 20u);
  ASSERT_EQ(upload(lDevice, lImage), L"");
  // The line feeds at 20 and 32 leave 24 and 12 of the 44 bytes. The last line has none and counts
  // up to the end of the image, which gives 1, and the end of the upload publishes 1 once more.
  EXPECT_EQ(mRecorder.progress(), std::vector<float>({1.0f - 24.0f / 44.0f, 1.0f - 12.0f / 44.0f, 1.0f, 1.0f}));
}

TEST_F(Firmware, ALastLineWithoutLineFeedIsProcessed) {
  ftdisim::SimDevices lDevices({sDevice});
  TestDevice lDevice(L"FW1", L"QM0000001");
  // Without its line feed the last data record is still sent, and a broken
  // last record still stops the upload.
  EXPECT_EQ(upload(lDevice, record(0x0000, 0, sData1) + "\n" + record(0x0006, 0, sData3)), L"");
  EXPECT_EQ(packetsWritten(), std::vector<Bytes>({packet(0x0000, sData1), packet(0x0006, sData3), sStartRecord}));

  gWrites.clear();
  std::string lBroken = record(0x0006, 0, sData3);
  // Changes the last digit of the checksum to one that surely differs.
  lBroken.back() = lBroken.back() == '0' ? '1' : '0';
  EXPECT_EQ(upload(lDevice, record(0x0000, 0, sData1) + "\n" + lBroken), L"Error : Checksum failed!");
  // Records are checked one by one as they are sent: the first is already in the device when the
  // second fails, and no start record follows.
  EXPECT_EQ(packetsWritten(), std::vector<Bytes>({packet(0x0000, sData1)}));
}

TEST_F(Firmware, ZeroAddressRecordsAndOtherRecordTypesPassUnsent) {
  ftdisim::SimDevices lDevices({sDevice});
  TestDevice lDevice(L"FW1", L"QM0000001");
  // An extended address of 0 keeps the 16-bit addresses right; a start
  // address record (05) carries no data for the boot loader.
  const std::string lImage = record(0x0000, 4, {0x00, 0x00}) + "\n" + record(0x0000, 2, {0x00, 0x00}) + "\n" +
                             record(0x0020, 0, sData2) + "\n" + record(0x0000, 5, {0x00, 0x00, 0x01, 0x00}) +
                             "\n" + sEndOfFile + "\n";
  ASSERT_EQ(upload(lDevice, lImage), L"");
  // Of the five records only the data record becomes a packet. The last entry is the start command
  // that ends an upload.
  EXPECT_EQ(packetsWritten(), std::vector<Bytes>({packet(0x0020, sData2), sStartRecord}));
}

TEST_F(Firmware, ASlowStartAcknowledgementIsAwaited) {
  // The boot loader answers the start record after 150 ms.
  ftdisim::SimDevices lDevices({sDevice + "\nbootloader = start_delay_ms=150"});
  TestDevice lDevice(L"FW1", L"QM0000001");
  // An upload that gave up at once would end with the message that the firmware cannot be started.
  EXPECT_EQ(upload(lDevice, sImage), L"");
}

TEST_F(Firmware, AnIncompleteInformationBlockIsPublishedAndTheUploadGoesOn) {
  ftdisim::SimDevices lDevices({sDevice + "\nbootloader = info_bytes=0"});
  TestDevice lDevice(L"FW1", L"QM0000001");
  ASSERT_EQ(upload(lDevice, sImage), L"");
  const std::vector<std::wstring> lMessages = mRecorder.messages();
  // Eight information lines, the warning, the start of the upload and its completion.
  ASSERT_EQ(lMessages.size(), 11u);
  EXPECT_EQ(lMessages[0], L"Birthday : \n");
  EXPECT_EQ(lMessages[8], L"Warning : the information block of the boot loader is incomplete (0 of 108 bytes).\n");
  EXPECT_EQ(lMessages[9], L"Uploading file\n");
}

TEST_F(Firmware, WithoutAStatusRecordTheUploadRunsAndPublishesNothing) {
  ftdisim::SimDevices lDevices({sDevice});
  TestDevice lDevice(L"FW1", L"QM0000001");
  // Removes any status record, and the false below keeps upload from setting a new one.
  mProgrammer.reset();
  EXPECT_EQ(upload(lDevice, sImage, false), L"");
  EXPECT_EQ(mRecorder.mNotifications, 0);
  // Three data packets and the start record: the transfer itself does not depend on the status.
  EXPECT_EQ(packetsWritten().size(), 4u);
}

TEST_F(Firmware, ResetEmptiesTheStatusWithOneNotification) {
  mProgrammer.mProgressStatus.set(boost::make_shared<PennixProgrammer::ProgressStatus>());
  // Setting the record above is not meant to count, so the counter restarts here and the 1 below
  // belongs to reset alone.
  mRecorder.mNotifications = 0;
  mProgrammer.reset();
  EXPECT_EQ(mRecorder.mNotifications, 1);
  EXPECT_FALSE(mProgrammer.mProgressStatus.get());
}

// One way for an upload to fail, with everything that can be observed: the message, the bytes sent
// and the last status text. How far the upload came follows from the guards and packets.
struct FailureCase {
  const char* mName;
  std::string mDevice;
  std::string mImage;
  std::wstring mMessage;
  std::size_t mGuards;   // guard commands written: 0 none, 1 one, 2 several
  // The packets written up to the failure, including the one that the device refused.
  std::vector<Bytes> mPackets;
  std::wstring mLastMessage;  // empty: nothing published
};

std::string withBadChecksum(std::string pLine) {
  // The replacement differs from the old digit in both branches, so the checksum is wrong for any
  // line.
  pLine[pLine.size() - 1] = pLine[pLine.size() - 1] == 'F' ? 'E' : 'F';
  return pLine;
}

const std::wstring sUploading = L"Uploading file\n";
const std::wstring sCorrupted = L"Error : the file is not a firmware file or it has been corrupted.";
const std::wstring sAddressRecord =
    L" of the firmware file is an extended address record; images beyond the first 64 KiB cannot be uploaded.";

const std::vector<FailureCase> sFailures = {
    {"no image", sDevice, "", L"Not set a firmware hex memory block!", 0, {}, L""},
    {"busy device", "ftdi_serial = FW1\nfault = busy", sImage,
     L"Device with serial number 'QM0000001' cannot be open. Please make sure that the device is not busy.", 0, {},
     L""},
    {"silent boot loader", "ftdi_serial = FW1\nfault = silent", sImage, L"Cannot enter in download mode!", 2, {}, L""},
    {"byte-order mark", sDevice, "\xEF\xBB\xBF" + sImage, sCorrupted, 1, {}, sUploading},
    {"blank first line", sDevice, "\r\n" + sImage, sCorrupted, 1, {}, sUploading},
    {"wrong checksum", sDevice, record(0, 0, sData1) + "\n" + withBadChecksum(record(0x10, 0, sData2)) + "\n" + sEndOfFile,
     L"Error : Checksum failed!", 1, {packet(0, sData1)}, sUploading},
    {"refused data packet", sDevice + "\nbootloader = nak_record=2", sImage, L"Data transfer error!", 1,
     {packet(0x0000, sData1), packet(0x0010, sData2)}, sUploading},
    {"start not acknowledged", sDevice + "\nbootloader = silent_start", sImage, L"Error : Cannot start the firmware!", 1,
     {packet(0x0000, sData1), packet(0x0010, sData2), packet(0xFFF0, sData3), sStartRecord}, L"Firmware upload complete.\n"},
    {"line shorter than its byte count", sDevice, record(0, 0, sData1) + "\n:10001000001122\n" + sEndOfFile,
     L"Error : line 2 of the firmware file is shorter than the record it declares.", 1, {packet(0, sData1)}, sUploading},
    {"empty line between records", sDevice, record(0, 0, sData1) + "\n\n" + record(0x10, 0, sData2) + "\n",
     L"Error : line 2 of the firmware file is shorter than the record it declares.", 1, {packet(0, sData1)}, sUploading},
    {"line cut inside the header", sDevice, record(0, 0, sData1) + "\r\n:0300\r\n",
     L"Error : line 2 of the firmware file is shorter than the record it declares.", 1, {packet(0, sData1)}, sUploading},
    {"not a hexadecimal digit", sDevice, ":0G00000000\n" + sEndOfFile,
     L"Error : line 1 of the firmware file holds a character that is not a hexadecimal digit.", 1, {}, sUploading},
    {"extended linear address", sDevice, sImage.substr(0, sImage.size() - 13) + record(0, 4, {0x00, 0x01}) + "\n" +
     record(0, 0, sData3) + "\n" + sEndOfFile, L"Error : line 4" + sAddressRecord, 0, {}, L""},
    {"extended segment address", sDevice, record(0, 2, {0x10, 0x00}) + "\n" + sImage, L"Error : line 1" + sAddressRecord,
     0, {}, L""},
};

TEST_F(Firmware, EachFailureStopsTheUploadWithItsMessage) {
  for (const FailureCase& c : sFailures) {
    SCOPED_TRACE(c.mName);
    // New simulated devices for each case, as a failed upload leaves the old one in its boot
    // loader.
    ftdisim::SimDevices lDevices({c.mDevice});
    TestDevice lDevice(L"FW1", L"QM0000001");
    gWrites.clear();
    // Called for its effect: it skips what earlier cases logged, so the check below sees the text
    // of this one.
    newLogBytes();
    EXPECT_EQ(upload(lDevice, c.mImage), c.mMessage);
    // Logged before it is thrown on.
    EXPECT_THAT(newLogBytes(), HasSubstr("' message: " + kvo::toANSI(c.mMessage) + "'"));
    // A silent boot loader gets the guard repeatedly for a fixed time, so its number is not exact
    // and the table's 2 stands for two or more.
    if (c.mGuards < 2) EXPECT_EQ(guardsWritten(), c.mGuards);
    else EXPECT_GE(guardsWritten(), 2u);
    EXPECT_EQ(packetsWritten(), c.mPackets);
    // The information lines come before any failure after the download mode.
    const std::vector<std::wstring> lMessages = mRecorder.messages();
    if (c.mLastMessage.empty()) {
      EXPECT_TRUE(lMessages.empty());
    } else {
      // Eight information lines and at least one more. Fatal, since the next line takes the first
      // eight without a check.
      ASSERT_GE(lMessages.size(), 9u);
      EXPECT_EQ(std::vector<std::wstring>(lMessages.begin(), lMessages.begin() + 8), sInfoLines);
      EXPECT_EQ(lMessages.back(), c.mLastMessage);
    }
    // A converter simulated as busy cannot be opened at any time, so trying to open it would say
    // nothing about the upload.
    if (c.mDevice.find("busy") == std::string::npos) {
      EXPECT_TRUE(isClosed(L"FW1"));
    }
  }
}

TEST_F(Firmware, AFailedUploadLeavesTheDeviceInItsBootLoader) {
  ftdisim::SimDevices lDevices({sDevice + "\nbootloader = silent_start"});
  TestDevice lDevice(L"FW1", L"QM0000001");
  ASSERT_EQ(upload(lDevice, sImage), L"Error : Cannot start the firmware!");
  kvo::FTAutoOpen lOpen(L"FW1", 0);
  QuillmeterHeaderWrapper lWrapper;
  // The counterpart to the successful upload, after which the same request is answered: here the
  // application has not been started again.
  EXPECT_FALSE(Helper::retrieveHeaderWrapper(lOpen.getHandle(), 921600, lWrapper));
}

TEST_F(Firmware, NoUploadThroughTheHandleOfARunningReader) {
  ftdisim::SimDevices lDevices({sDevice});
  // Plays the part of the handle that an acquiring reader holds. It stays open to the end of the
  // test.
  kvo::FTAutoOpen lReaderHandle(L"FW1", 0);
  ASSERT_TRUE(lReaderHandle.isOpen());
  FakeReader lReader;
  lReader.setOpen(true);
  lReader.mHandle = lReaderHandle.getHandle();
  lReader.mIsRunning = true;
  TestDevice lDevice(L"FW1", L"QM0000001");
  lDevice.mFakeReader = &lReader;
  const std::wstring lRunning =
      L"Device with serial number 'QM0000001' is acquiring data. Please stop the device before uploading a firmware.";
  // The refusal comes before any access to the converter: no byte is written and no status text
  // appears.
  EXPECT_EQ(upload(lDevice, sImage), lRunning);
  EXPECT_TRUE(gWrites.empty());
  EXPECT_TRUE(mRecorder.messages().empty());

  // A device marked as acquiring is refused as well.
  lReader.mIsRunning = false;
  // The reader's flag and the device's own mark are tested separately, since either one alone must
  // stop the upload.
  lDevice.setAcquiring(true);
  EXPECT_EQ(upload(lDevice, sImage), lRunning);
  EXPECT_TRUE(gWrites.empty());

  // The handle of an open reader that is not running is used and left open.
  lDevice.setAcquiring(false);
  EXPECT_EQ(upload(lDevice, sImage), L"");
  EXPECT_EQ(packetsWritten().size(), 4u);
  // A second opening fails as long as lReaderHandle is open, which shows that the upload did not
  // close a handle it had not opened.
  EXPECT_FALSE(isClosed(L"FW1"));
}

TEST_F(Firmware, AnUploadNeedsAUSBDevice) {
  // A programmer of its own, without a sensor device, unlike the one in the fixture. The first
  // upload must fail for that reason alone, as the image is set.
  PennixProgrammer lProgrammer;
  lProgrammer.setFirmwareImage(image(sImage));
  EXPECT_THROW(lProgrammer.upload(), wruntime_error);
  // A file-based device has no converter to open and no serial number, so the quotes in the
  // message stay empty.
  FilePennix lFile;
  lProgrammer.mSensorDevice = &lFile;
  try {
    lProgrammer.upload();
    // Reached only if upload returns without throwing.
    ADD_FAILURE() << "no failure";
  } catch (const wruntime_error& e) {
    EXPECT_EQ(e.getMessage(),
              L"Device with serial number '' cannot be open. Please make sure that the device is not busy.");
  }
}

}  // namespace
