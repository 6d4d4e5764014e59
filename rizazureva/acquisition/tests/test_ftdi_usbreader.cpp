// The USB reader against simulated sensors: seconds of stream reach the
// plug-ins as the configured sine without loss or repetition, a silent
// device ends the acquisition with the no-data flag, injected garbage is
// resynchronised, and open / run / stop / close / reset behave at their
// edges.
#include "rizazureva/testsupport/ftdisim_support.h"

#include "rizazureva/acquisition/usbreader.h"
#include "rizazureva/devices/devicedirectory.h"
#include "rizazureva/devices/sensordevice.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <cmath>
#include <thread>
#include <vector>

namespace {

const double kPi = 3.14159265358979323846;

// Keeps every sample it is handed and checks the numbering.
struct Collector {
  // Runs as the registered plug-in callback while the acquisition is going on. The relative index
  // locates the block inside the reader's decoded buffers, while the absolute index numbers
  // samples across calls and serves to check continuity. The samples are copied out here, so the
  // tests do not depend on how long the buffers keep them.
  bool take(const PluginNotificationData& pData) {
    const DeviceReader::DecodedBuffers& b = pData.getDeviceReader()->getDecodedBuffers();
    for (std::uint32_t i = 0; i < pData.getSampleCount(); ++i) {
      const std::size_t r = pData.getFirstRelativeIndex() + i;
      mSamples.push_back({(*b[0])[r], (*b[1])[r], (*b[2])[r]});
    }
    // The first call just sets the reference, whatever number it starts at. After a call with
    // samples 0 to 799 mNext is 800; a next call starting at 1600 (loss) or at 0 (repetition) each
    // adds one to mGaps.
    if (mCalls > 0 && pData.mFirstAbsoluteIndex != mNext) ++mGaps;
    mNext = pData.mFirstAbsoluteIndex + pData.getSampleCount();
    ++mCalls;
    return true;
  }
  // Filled without a lock, so the tests read the samples and mGaps after close() and not during
  // the acquisition.
  std::vector<std::array<float, 3>> mSamples;
  std::uint32_t mNext = 0;
  // Atomic because a test polls it while the callbacks still come. It is raised last in take(), so
  // six calls seen mean that six blocks are already stored.
  std::atomic<int> mCalls{0};
  int mGaps = 0;
};

// Driver entries the tests replace; restored on destruction.
struct DriverPatch {
  // Saves the driver entries as they are now, so an instance must be created before a test
  // replaces one; otherwise the replacement itself would be saved and put back. It also clears
  // what an earlier instance recorded and switches the purge failure off.
  DriverPatch()
      : mWrite(D2XX_DLL::FT_Write),
        mBaudRate(D2XX_DLL::FT_SetBaudRate),
        mDataCharacteristics(D2XX_DLL::FT_SetDataCharacteristics),
        mFlowControl(D2XX_DLL::FT_SetFlowControl),
        mUSBParameters(D2XX_DLL::FT_SetUSBParameters),
        mLatencyTimer(D2XX_DLL::FT_SetLatencyTimer),
        mPurge(D2XX_DLL::FT_Purge),
        mGetStatus(D2XX_DLL::FT_GetStatus) {
    // The replacements are lambdas without captures, as plain function pointers require, so they
    // cannot reach an instance. The entries they forward to therefore have to be static as well.
    sRealWrite = mWrite;
    sRealPurge = mPurge;
    sFailPurge = false;
    std::lock_guard<std::mutex> lLock(sMutex);
    sWritten.clear();
    sPurgeMasks.clear();
  }
  // Runs on an early return from a failed ASSERT too, so a refused driver call does not leak into
  // the next test.
  ~DriverPatch() {
    D2XX_DLL::FT_Write = mWrite;
    D2XX_DLL::FT_SetBaudRate = mBaudRate;
    D2XX_DLL::FT_SetDataCharacteristics = mDataCharacteristics;
    D2XX_DLL::FT_SetFlowControl = mFlowControl;
    D2XX_DLL::FT_SetUSBParameters = mUSBParameters;
    D2XX_DLL::FT_SetLatencyTimer = mLatencyTimer;
    D2XX_DLL::FT_Purge = mPurge;
    D2XX_DLL::FT_GetStatus = mGetStatus;
  }
  // What went to the device and which purges were asked, in order.
  void recordWritesAndPurges() {
    D2XX_DLL::FT_Write = [](FT_HANDLE h, LPVOID b, DWORD n, LPDWORD w) -> FT_STATUS {
      {
        // The inner block releases the lock before the real driver call, so a slow write does not
        // hold up written().
        std::lock_guard<std::mutex> lLock(sMutex);
        sWritten.append(static_cast<const char*>(b), n);
      }
      return sRealWrite(h, b, n, w);
    };
    D2XX_DLL::FT_Purge = [](FT_HANDLE h, ULONG m) -> FT_STATUS {
      {
        std::lock_guard<std::mutex> lLock(sMutex);
        // Recorded before the outcome is decided, so a purge that is made to fail appears in the
        // list too.
        sPurgeMasks.push_back(m);
      }
      return sFailPurge ? static_cast<FT_STATUS>(FT_IO_ERROR) : sRealPurge(h, m);
    };
  }
  static std::string written() {
    // Returns a copy taken under the lock, as another thread may still be appending through the
    // replaced entry.
    std::lock_guard<std::mutex> lLock(sMutex);
    return sWritten;
  }
  static std::vector<ULONG> purgeMasks() {
    std::lock_guard<std::mutex> lLock(sMutex);
    return sPurgeMasks;
  }

  PFN_FT_Write mWrite;
  PFN_FT_SetBaudRate mBaudRate;
  PFN_FT_SetDataCharacteristics mDataCharacteristics;
  PFN_FT_SetFlowControl mFlowControl;
  PFN_FT_SetUSBParameters mUSBParameters;
  PFN_FT_SetLatencyTimer mLatencyTimer;
  PFN_FT_Purge mPurge;
  PFN_FT_GetStatus mGetStatus;

  static PFN_FT_Write sRealWrite;
  static PFN_FT_Purge sRealPurge;
  // Takes effect through the purge entry that recordWritesAndPurges() installs; without that call,
  // setting it changes nothing.
  static std::atomic<bool> sFailPurge;
  // Guards sWritten and sPurgeMasks, which the replaced driver entries fill from whichever thread
  // calls them.
  static std::mutex sMutex;
  static std::string sWritten;
  static std::vector<ULONG> sPurgeMasks;
};
PFN_FT_Write DriverPatch::sRealWrite = nullptr;
PFN_FT_Purge DriverPatch::sRealPurge = nullptr;
std::atomic<bool> DriverPatch::sFailPurge{false};
std::mutex DriverPatch::sMutex;
std::string DriverPatch::sWritten;
std::vector<ULONG> DriverPatch::sPurgeMasks;

// At namespace scope so that the capture-free FT_GetStatus replacement can count in it, and atomic
// because the reader calls that replacement from its own thread.
std::atomic<int> gGetStatusCalls{0};

class USBReaderTest : public ::testing::Test {
 protected:
  // A fatal failure here makes gtest skip the test body, so no test calls driver entries of a
  // library that did not load.
  void SetUp() override { ASSERT_TRUE(D2XX_DLL::getInstance().isLoaded()); }

  // A Quillmeter identified from the simulated sensor with that serial.
  boost::shared_ptr<Quillmeter> device(const std::string& pFTDISerial) {
    // The simulated sensor has to exist before this call, so the tests create their SimDevices
    // first. Being declared first, it also outlives the device. A helper that returns a value
    // cannot use ASSERT, so an invalid device is reported and still returned.
    boost::shared_ptr<Quillmeter> lDevice(new Quillmeter);
    lDevice->setFTDISerialNumber(kvo::toUnicode(pFTDISerial));
    lDevice->initFromRetrievedPennixHeaderWrapper();
    EXPECT_TRUE(lDevice->isValid());
    return lDevice;
  }

  static QuillmeterReader* readerOf(Quillmeter& rDevice) {
    QuillmeterReader* lReader = dynamic_cast<QuillmeterReader*>(rDevice.getDeviceReader());
    EXPECT_NE(lReader, nullptr);
    // Room for a minute of samples, 491520 per axis at 8192 per second, so the few seconds that a
    // test streams do not fill the buffers. The test of full buffers allocates again with a
    // smaller size.
    lReader->allocateBuffers(static_cast<std::uint32_t>(rDevice.getSampleRate() * 60));
    lReader->setPluginNotifyRate(15);
    return lReader;
  }

  template <class Predicate>
  static bool waitFor(Predicate pDone, int pMs) {
    // Polls in steps of 10 ms. The sleeps may overrun, so pMs is a lower bound of the timeout
    // rather than an exact one. The predicate is evaluated once more after the loop, so a
    // condition that came true during the last sleep still counts; it must bear repeated calls.
    for (int i = 0; i < pMs / 10 && !pDone(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return pDone();
  }

  ftdisim::LogTail mLog;
};

}  // namespace

// Loss and repetition are looked for in two independent ways: by the numbering that the collector
// checks, and by the signal itself, which must follow one unbroken sine from the first sample to
// the last.
TEST_F(USBReaderTest, StreamsTheConfiguredSineWithoutLossOrRepetition) {
  ftdisim::SimDevices lSim({"ftdi_serial = USBR0001\nserial_number = SNUSB001"});
  boost::shared_ptr<Quillmeter> lDevice = device("USBR0001");
  QuillmeterReader* lReader = readerOf(*lDevice);
  Collector lCollector;
  lReader->registerPlugin(&lCollector, &Collector::take, 800);
  ASSERT_TRUE(lReader->open());
  ASSERT_TRUE(lReader->run());
  std::this_thread::sleep_for(std::chrono::milliseconds(3500));
  EXPECT_TRUE(lReader->close());  // stops first
  EXPECT_FALSE(lReader->isOpen());
  EXPECT_FALSE(lReader->isNoIncomingData());

  const std::vector<std::array<float, 3>>& s = lCollector.mSamples;
  // 80 percent of three seconds, 19660 samples, out of about 28672 that 3.5 s can bring, which
  // leaves room for the start. Being fatal, it also protects the phase search below, which indexes
  // the first 64 samples without a check.
  ASSERT_GE(s.size(), 3u * 8192u * 8u / 10u);
  EXPECT_EQ(lCollector.mGaps, 0);
  EXPECT_EQ(lReader->getLostSampleCount(), 0u);
  // The stream started before the purge: find the phase on the first samples
  // (the signals repeat every 512 samples), then every sample must follow it.
  auto expectedAt = [](double k) {
    const double t = k / 8192.0;
    return std::array<double, 3>{5.0 * std::sin(2 * kPi * 80 * t), 2.0 * std::sin(2 * kPi * 160 * t), 9.80665};
  };
  int lBest = -1;
  double lBestError = 1e9;
  // Tries each shift against 64 samples, which span 0.625 periods of the first axis and 1.25 of
  // the second, and keeps the one with the smallest summed error. Both axes count, so a shift that
  // fits one of them by chance does not win.
  for (int d = 0; d < 512; ++d) {
    double lError = 0;
    for (int k = 0; k < 64; ++k) {
      const std::array<double, 3> e = expectedAt(d + k);
      lError += std::fabs(s[k][0] - e[0]) + std::fabs(s[k][1] - e[1]);
    }
    if (lError < lBestError) {
      lBestError = lError;
      lBest = d;
    }
  }
  std::size_t lOff = 0;
  for (std::size_t k = 0; k < s.size(); ++k) {
    // The phase is not fitted again. One lost or doubled sample would shift the rest by one step,
    // which near a zero crossing is about 0.31 on the first axis and 0.25 on the second, well over
    // the tolerance of 0.06.
    const std::array<double, 3> e = expectedAt(static_cast<double>(lBest + k));
    for (int a = 0; a < 3; ++a)
      if (std::fabs(s[k][a] - e[a]) > 0.06) ++lOff;
  }
  EXPECT_EQ(lOff, 0u);
  const std::string lLog = mLog.newText();
  EXPECT_NE(lLog.find("<< Data reader started...."), std::string::npos);
  EXPECT_NE(lLog.find(">> ... data reader stopped!"), std::string::npos);
}

// The start command goes at the rate the scan identified the device at.
TEST_F(USBReaderTest, StreamsFromDevicesIdentifiedAtEitherLineRate) {
  // The simulation, device and collector live inside the loop body, so the first sensor is gone
  // before a second one with the same serial and another rate appears.
  for (const char* lRate : {"921600", "460800"}) {
    SCOPED_TRACE(lRate);
    ftdisim::SimDevices lSim({std::string("ftdi_serial = USBR0005\nserial_number = SNUSB005\nline_rate = ") + lRate});
    boost::shared_ptr<SensorDevice> lFound;
    // Goes through the directory scan instead of the device() helper, because the scan is what
    // finds out the line rate. The result comes as the base type and has to be cast before its
    // reader can be used.
    ASSERT_TRUE(DeviceDirectory::scanUSBDevice(L"USBR0005", L"Quillmeter", lFound));
    boost::shared_ptr<Quillmeter> lDevice = boost::dynamic_pointer_cast<Quillmeter>(lFound);
    ASSERT_TRUE(lDevice);
    EXPECT_EQ(lDevice->getLineBaudRate(), std::stoul(lRate));
    QuillmeterReader* lReader = readerOf(*lDevice);
    Collector lCollector;
    lReader->registerPlugin(&lCollector, &Collector::take, 800);
    ASSERT_TRUE(lReader->open());
    ASSERT_TRUE(lReader->run());
    // Six calls of 800 samples are 4800 samples, about 0.6 s of stream; the 3 s are just the limit
    // for a slow machine. The size check below relies on the same product.
    EXPECT_TRUE(waitFor([&] { return lCollector.mCalls >= 6; }, 3000));  // 800 samples a call
    EXPECT_TRUE(lReader->close());
    EXPECT_GE(lCollector.mSamples.size(), 4800u);
    EXPECT_FALSE(lReader->isNoIncomingData());
    EXPECT_EQ(lCollector.mGaps, 0);
  }
}

// The reader ends its acquisition by itself but does not tidy up: it raises the no-data flag and
// isStopping(), while isRunning() holds until stop() is called. stop() then clears both the
// running state and the flag.
TEST_F(USBReaderTest, DeviceFallingSilentEndsTheAcquisitionWithTheNoDataFlag) {
  ftdisim::SimDevices lSim({"ftdi_serial = USBR0002\nserial_number = SNUSB002\nfault = stop_after_ms\nfault_ms = 300"});
  boost::shared_ptr<Quillmeter> lDevice = device("USBR0002");
  QuillmeterReader* lReader = readerOf(*lDevice);
  ASSERT_TRUE(lReader->open());
  // The result is dropped on purpose: it moves the log position past what opening wrote, so the
  // later search sees the text of this run.
  mLog.newText();
  const auto lStart = std::chrono::steady_clock::now();
  ASSERT_TRUE(lReader->run());
  ASSERT_TRUE(waitFor([&] { return lReader->isNoIncomingData(); }, 8000));
  const double lSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - lStart).count();
  // The sensor is set to fall silent at 300 ms, so a flag raised within 4.2 s would mean that the
  // reader took a short pause for the end of the data. The upper limit is the 8 s given to
  // waitFor() above.
  EXPECT_GT(lSeconds, 4.2);
  EXPECT_TRUE(lReader->isStopping());
  EXPECT_TRUE(lReader->isRunning());  // until the owner stops it
  const std::string lLog = mLog.newText();
  EXPECT_NE(lLog.find("No incoming data from sensor with SN = SNUSB002"), std::string::npos) << lLog;
  EXPECT_TRUE(lReader->stop());
  EXPECT_FALSE(lReader->isRunning() || lReader->isNoIncomingData());
  EXPECT_TRUE(lReader->close());
}

TEST_F(USBReaderTest, InjectedGarbageIsResynchronisedAndOnlyTruePacketsAreDecoded) {
  ftdisim::SimDevices lSim(
      {"ftdi_serial = USBR0003\nserial_number = SNUSB003\nfault = garbage_every_ms\nfault_ms = 100"});
  boost::shared_ptr<Quillmeter> lDevice = device("USBR0003");
  QuillmeterReader* lReader = readerOf(*lDevice);
  Collector lCollector;
  lReader->registerPlugin(&lCollector, &Collector::take, 800);
  ASSERT_TRUE(lReader->open());
  ASSERT_TRUE(lReader->run());
  std::this_thread::sleep_for(std::chrono::milliseconds(2000));
  EXPECT_TRUE(lReader->close());
  const std::vector<std::array<float, 3>>& s = lCollector.mSamples;
  // One second of samples out of two seconds of stream, so the check of the values below cannot
  // pass on an almost empty collection.
  ASSERT_GE(s.size(), 8192u);
  // y = 2 sin(2w) = 4 sin(w) cos(w) with x = 5 sin(w): (y/2)^2 = 4 u^2 (1 - u^2), u = x/5.
  std::size_t lOff = 0;
  // Bursts may cost packets, so a fixed phase as in the sine test would not hold here. This
  // relation between the axes holds for a sample taken alone: x = 3 gives u = 0.6 and 4 * 0.36 *
  // 0.64 = 0.9216, which matches y = 1.92 or -1.92, where h squared is 0.9216 too.
  for (const auto& v : s) {
    const double u = v[0] / 5.0, h = v[1] / 2.0;
    if (std::fabs(h * h - 4.0 * u * u * (1.0 - u * u)) > 0.08 || std::fabs(v[2] - 9.80665) > 0.06) ++lOff;
  }
  EXPECT_EQ(lOff, 0u);
  // This covers the numbering of the samples handed over, not the time between them.
  EXPECT_EQ(lCollector.mGaps, 0);
}

TEST_F(USBReaderTest, FullDecodedBuffersAreCountedAndLogged) {
  ftdisim::SimDevices lSim({"ftdi_serial = USBR0004\nserial_number = SNUSB004"});
  boost::shared_ptr<Quillmeter> lDevice = device("USBR0004");
  QuillmeterReader* lReader = readerOf(*lDevice);
  // Replaces the minute of buffer that readerOf() allocated. In 0.7 s about 5734 samples arrive
  // and 1000 fit, so some 4700 are lost; the bound of 3000 below leaves room for a slow start.
  lReader->allocateBuffers(1000);  // and no plug-in to empty them
  ASSERT_TRUE(lReader->open());
  ASSERT_TRUE(lReader->run());
  std::this_thread::sleep_for(std::chrono::milliseconds(700));
  lReader->close();
  EXPECT_GT(lReader->getLostSampleCount(), 3000u);
  EXPECT_NE(mLog.newText().find("Warning: the decoded buffers are full: "), std::string::npos);
}

TEST_F(USBReaderTest, OpenRunStopCloseAtTheirEdges) {
  ftdisim::SimDevices lSim({"ftdi_serial = USBR0005\nserial_number = SNUSB005"});
  boost::shared_ptr<Quillmeter> lDevice = device("USBR0005");
  QuillmeterReader* lReader = readerOf(*lDevice);
  EXPECT_FALSE(lReader->run());  // never opened: nothing sent
  ASSERT_TRUE(lReader->open());
  // Kept to show that the refused second open() leaves the first handle in place instead of
  // replacing or closing it.
  void* lHandle = lReader->getDeviceHandle();
  EXPECT_FALSE(lReader->open());
  EXPECT_EQ(lReader->getDeviceHandle(), lHandle);
  EXPECT_TRUE(lReader->isOpen());
  EXPECT_NE(mLog.newText().find(" The device is already open! "), std::string::npos);
  EXPECT_TRUE(lReader->stop());  // not running: reported, still true
  EXPECT_NE(mLog.newText().find("Warning: the device SN=SNUSB005 is not running!"), std::string::npos);
  EXPECT_TRUE(lReader->close());
  // The second close() has nothing left to do; it logs that and still reports success, so an owner
  // may close without asking for the state first.
  EXPECT_TRUE(lReader->close());
  EXPECT_NE(mLog.newText().find(" is already closed!"), std::string::npos);
  // Run, stop, run again on the open handle.
  ASSERT_TRUE(lReader->open());
  ASSERT_TRUE(lReader->run());
  EXPECT_TRUE(lReader->stop());
  // stop() leaves the handle open, so a new run needs no open() in between.
  ASSERT_TRUE(lReader->run());
  EXPECT_TRUE(lReader->close());
}

TEST_F(USBReaderTest, BindsOnlyUSBDevicesAndSizesTheReadChunk) {
  // A reader of its own, not the one a device brings along, so that binding can be watched from
  // the unbound state. A refused device must leave it unbound, hence the null check after both
  // refusals.
  QuillmeterReader lReader;
  QuillmeterTCPIP lNetwork;
  FilePennix lFile;
  EXPECT_FALSE(lReader.setSensorDevice(&lNetwork));
  EXPECT_FALSE(lReader.setSensorDevice(&lFile));
  EXPECT_EQ(lReader.getSensorDevice(), nullptr);
  ftdisim::SimDevices lSim({"ftdi_serial = USBR0006\nserial_number = SNUSB006"});
  boost::shared_ptr<Quillmeter> lDevice = device("USBR0006");
  ASSERT_TRUE(lReader.setSensorDevice(lDevice.get()));
  EXPECT_EQ(lReader.mReadChunkSize, 4096u);
  // Binding also hands the device's calibration to the extractor; without it the samples would be
  // scaled with whatever factor the extractor held before.
  EXPECT_EQ(lReader.mExtractor.mInverseSensitivity, lDevice->getInverseSensitivity());
}

TEST_F(USBReaderTest, OpenAndResetReportFailures) {
  ftdisim::SimDevices lSim({"ftdi_serial = USBR0007\nserial_number = SNUSB007"});
  boost::shared_ptr<Quillmeter> lDevice = device("USBR0007");
  QuillmeterReader* lReader = readerOf(*lDevice);
  EXPECT_TRUE(lReader->reset());
  // Points the device at a serial that the simulation does not offer. The same reset() that
  // succeeded a line earlier must now fail, which proves that its return value is not a constant.
  lDevice->setFTDISerialNumber(L"NOSUCH01");
  EXPECT_FALSE(lReader->reset());  // the real result of the reset
  {
    // Stands in for the clock during the retries, so the 2000 ms are added up as requested sleep
    // and the test need not wait them out.
    ftdisim::FakeTime lTime;  // the open retries for 2000 ms of its clock
    EXPECT_FALSE(lReader->open());
    EXPECT_GE(lTime.totalSleep(), 2000u);
  }
  EXPECT_FALSE(lReader->isOpen());
}

// A link setting the driver refuses: open fails and closes the handle again,
// so the device can be opened once the setting works.
TEST_F(USBReaderTest, OpenRefusesALinkSettingThatFailsAndClosesTheHandle) {
  struct Case {
    const char* name;
    // A plain function pointer, which the capture-free lambdas in the table convert to. Each entry
    // makes one driver setting fail when it is called.
    void (*refuse)();
  } kCases[] = {
      {"data characteristics",
       [] { D2XX_DLL::FT_SetDataCharacteristics = [](FT_HANDLE, UCHAR, UCHAR, UCHAR) -> FT_STATUS { return FT_IO_ERROR; }; }},
      {"flow control",
       [] { D2XX_DLL::FT_SetFlowControl = [](FT_HANDLE, USHORT, UCHAR, UCHAR) -> FT_STATUS { return FT_IO_ERROR; }; }},
      {"USB parameters",
       [] { D2XX_DLL::FT_SetUSBParameters = [](FT_HANDLE, ULONG, ULONG) -> FT_STATUS { return FT_IO_ERROR; }; }},
      {"latency timer", [] { D2XX_DLL::FT_SetLatencyTimer = [](FT_HANDLE, UCHAR) -> FT_STATUS { return FT_IO_ERROR; }; }},
      {"baud rate", [] { D2XX_DLL::FT_SetBaudRate = [](FT_HANDLE, ULONG) -> FT_STATUS { return FT_IO_ERROR; }; }},
  };
  ftdisim::SimDevices lSim({"ftdi_serial = USBR0008\nserial_number = SNUSB008"});
  boost::shared_ptr<Quillmeter> lDevice = device("USBR0008");
  QuillmeterReader* lReader = readerOf(*lDevice);
  for (const Case& c : kCases) {
    {
      // Created before refuse() so that it saves the working entries. Its block ends before the
      // second open(), which therefore meets a working driver again.
      DriverPatch lPatch;
      c.refuse();
      EXPECT_FALSE(lReader->open()) << c.name;
      EXPECT_FALSE(lReader->isOpen()) << c.name;
      EXPECT_NE(mLog.newText().find("Error: the link to the device could not be set up; closing it again"),
                std::string::npos)
          << c.name;
    }
    EXPECT_TRUE(lReader->open()) << c.name;  // the failed open left no handle behind
    EXPECT_TRUE(lReader->close()) << c.name;
  }
}

// A failure after "QT" went out (baud rate, purge): "x" follows, both queues
// are purged, no thread is started and the reader stays open and idle.
TEST_F(USBReaderTest, RunThatFailsAfterTheStartCommandStopsTheDevice) {
  struct Case {
    const char* name;
    void (*refuse)();
    const char* logged;
  } kCases[] = {
      {"baud rate", [] { D2XX_DLL::FT_SetBaudRate = [](FT_HANDLE, ULONG) -> FT_STATUS { return FT_IO_ERROR; }; },
       "Error: the stream could not be started: Cannot set the baudrate!"},
      {"purge", [] { DriverPatch::sFailPurge = true; }, "FT_IO_ERROR"},
  };
  ftdisim::SimDevices lSim({"ftdi_serial = USBR0009\nserial_number = SNUSB009"});
  boost::shared_ptr<Quillmeter> lDevice = device("USBR0009");
  QuillmeterReader* lReader = readerOf(*lDevice);
  // Opened before the failures are installed, since open() sets the baud rate too and would fail
  // there instead of in run().
  ASSERT_TRUE(lReader->open());
  for (const Case& c : kCases) {
    DriverPatch lPatch;
    // Has to be in place for both cases: it collects the bytes and purges checked below, and the
    // purge case works through the entry it installs.
    lPatch.recordWritesAndPurges();
    mLog.newText();
    c.refuse();
    EXPECT_FALSE(lReader->run()) << c.name;
    EXPECT_FALSE(lReader->isRunning()) << c.name;
    // An exact comparison, so a start command sent twice, a stop left out or other bytes in
    // between would show. The record starts empty in each pass because the patch is built anew.
    EXPECT_EQ(DriverPatch::written(), "QTx") << c.name;
    const std::vector<ULONG> lMasks = DriverPatch::purgeMasks();
    ASSERT_FALSE(lMasks.empty()) << c.name;
    // The last purge counts, not the first: in the purge case the list also holds the refused
    // attempt that made run() fail.
    EXPECT_EQ(lMasks.back(), static_cast<ULONG>(FT_PURGE_RX | FT_PURGE_TX)) << c.name;
    const std::string lLog = mLog.newText();
    EXPECT_NE(lLog.find(c.logged), std::string::npos) << c.name << lLog;
    EXPECT_EQ(lLog.find("<< Data reader started...."), std::string::npos) << c.name;
  }
  EXPECT_TRUE(lReader->isOpen());
  ASSERT_TRUE(lReader->run());  // the driver works again
  EXPECT_TRUE(lReader->close());
}

// A failing FT_GetStatus is logged and paced by the 50 ms pause, not retried
// in a busy loop.
TEST_F(USBReaderTest, FailingStatusQueriesArePaced) {
  ftdisim::SimDevices lSim({"ftdi_serial = USBR0010\nserial_number = SNUSB010"});
  boost::shared_ptr<Quillmeter> lDevice = device("USBR0010");
  QuillmeterReader* lReader = readerOf(*lDevice);
  ASSERT_TRUE(lReader->open());
  // Installed after open(), so the failing query meets the running acquisition. It stays in place
  // through close() and is undone when the test ends.
  DriverPatch lPatch;
  gGetStatusCalls = 0;
  D2XX_DLL::FT_GetStatus = [](FT_HANDLE, DWORD*, DWORD*, DWORD*) -> FT_STATUS {
    ++gGetStatusCalls;
    return FT_IO_ERROR;
  };
  mLog.newText();
  ASSERT_TRUE(lReader->run());
  std::this_thread::sleep_for(std::chrono::milliseconds(400));
  EXPECT_TRUE(lReader->stop());
  // Read after stop(), when the count no longer moves, so that it can be compared with the number
  // of log lines.
  const int lCalls = gGetStatusCalls;
  EXPECT_GE(lCalls, 2);
  // Eight pauses of 50 ms fit into the 400 ms and two more calls are allowed at the edges, which
  // makes 10. A loop without the pause would go far beyond that.
  EXPECT_LE(lCalls, 400 / 50 + 2);
  EXPECT_FALSE(lReader->isNoIncomingData());
  const std::string lLog = mLog.newText();
  EXPECT_EQ(static_cast<int>(ftdisim::countOf(lLog, "Warning: D2XX_DLL::FT_GetStatus returned:FT_IO_ERROR")), lCalls);
  EXPECT_TRUE(lReader->close());
}

// The live readers' test signals: modes 1 and 2 write valid POST30 packets of
// the square (255 / 3841 per call) and of the ramp that goes on from call to
// call; mode 3 appends the sine (amplitude 10, five periods) to every axis
// and consumes all but the newest raw byte.
TEST(LiveTestSignals, PatternsAreValidPacketsOfTheirRawValues) {
  struct Case {
    std::uint32_t mode;
    std::uint16_t counter;
  } kCases[] = {{1, 0}, {2, 4090}, {2, 65530}};
  for (const Case& c : kCases) {
    std::uint16_t lCounter = c.counter;
    bool lToggle = false;
    // Wider than the 16-bit counter and kept across the calls; the mask below brings it back into
    // the counter's range. With a start at 65530 the seventh packet has 65536, masked to 0.
    unsigned lNextRamp = c.counter;
    std::size_t lPackets = 0;
    std::vector<unsigned char> lBuffer(1000);
    for (int lCall = 0; lCall < 6; ++lCall) {
      const bool lToggleBefore = lToggle;
      const std::uint32_t lBytes = kvo::generateTestPackets(lBuffer, c.mode, 0.0f, lCounter, lToggle);
      EXPECT_EQ(lBytes % 5, 0u);
      EXPECT_LT(lBytes, lBuffer.size());
      EXPECT_NE(lToggle, lToggleBefore);
      for (std::size_t i = 0; i < lBytes; i += 5) {
        const unsigned lExpected = c.mode == 1 ? (lToggleBefore ? 3841u : 255u) : (lNextRamp++ & 0xFFFFu) % 4096u;
        unsigned x, y, z;
        kvo::readRawAxes(lBuffer, i, x, y, z);
        EXPECT_TRUE(kvo::packetChecksumOk(lBuffer, i)) << c.mode << " at " << i;
        EXPECT_EQ(x, lExpected);
        EXPECT_EQ(y, lExpected);
        EXPECT_EQ(z, lExpected);
      }
      lPackets += lBytes / 5;
    }
    // Without this, a generator that writes nothing would pass, since the packet loop would not
    // run.
    EXPECT_GT(lPackets, 0u);
    if (c.mode == 2) {
      EXPECT_EQ(lCounter, static_cast<std::uint16_t>(c.counter + lPackets));
    }
  }

  struct Sine {
    unsigned samples;
    bool inDouble;
  } kSines[] = {{819, true}, {1800, false}};
  for (const Sine& c : kSines) {
    QuillmeterReader lReader;
    lReader.allocateBuffers(4000);
    const std::vector<unsigned char> lRaw(100, 0x55);
    // 100 bytes of filler that form no signal. The first decode takes 99 of them, and the second
    // call finds a single byte and must still append a full block of sine.
    lReader.mRawBuffer->write(lRaw.data(), lRaw.size());
    lReader.setTestSignalMode(3);
    kvo::decodeLiveRawBuffer(lReader, lReader.mExtractor, nullptr, c.samples, c.inDouble);
    EXPECT_EQ(lReader.mRawBuffer->size(), 1u);
    kvo::decodeLiveRawBuffer(lReader, lReader.mExtractor, nullptr, c.samples, c.inDouble);
    EXPECT_EQ(lReader.mRawBuffer->size(), 1u);  // the newest byte stays
    for (CircularBuffer<float>* lAxis : lReader.getDecodedBuffers()) {
      ASSERT_EQ(lAxis->size(), 2u * c.samples);
      for (unsigned i = 0; i < 2 * c.samples; ++i) {
        // The index restarts with the second call. As a call holds five whole periods, the second
        // block begins at phase zero and joins the first without a step.
        const double e = 10.0 * std::sin(2.0 * kPi * (i % c.samples) * 5.0 / c.samples);
        // The inDouble variant has to agree to within float rounding; the other one is allowed
        // 1e-4.
        if (c.inDouble) {
          EXPECT_FLOAT_EQ((*lAxis)[i], static_cast<float>(e)) << i;
        } else {
          EXPECT_NEAR((*lAxis)[i], e, 1e-4) << i;
        }
      }
    }
  }
}
