// The USB reader against simulated sensors: seconds of stream reach the
// plug-ins as the configured sine without loss or repetition, a silent
// device ends the acquisition with the no-data flag, injected garbage is
// resynchronised, and open / run / stop / close / reset behave at their
// edges.
#include "ftdisim_support.h"

#include "rizazureva/sensordevice.h"
#include "rizazureva/usbreader.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <thread>
#include <vector>

namespace {

const double kPi = 3.14159265358979323846;

// Keeps every sample it is handed and checks the numbering.
struct Collector {
  bool take(const PluginNotificationData& pData) {
    const DeviceReader::DecodedBuffers& b = pData.getDeviceReader()->getDecodedBuffers();
    for (std::uint32_t i = 0; i < pData.getSampleCount(); ++i) {
      const std::size_t r = pData.getFirstRelativeIndex() + i;
      mSamples.push_back({(*b[0])[r], (*b[1])[r], (*b[2])[r]});
    }
    // The first call has no predecessor to be compared with; from then on each block must start
    // where the previous one ended.
    if (mCalls > 0 && pData.mFirstAbsoluteIndex != mNext) ++mGaps;
    mNext = pData.mFirstAbsoluteIndex + pData.getSampleCount();
    ++mCalls;
    return true;
  }
  std::vector<std::array<float, 3>> mSamples;
  std::uint32_t mNext = 0;
  std::atomic<int> mCalls{0};
  int mGaps = 0;
};

class USBReaderTest : public ::testing::Test {
 protected:
  // A fatal failure in SetUp() keeps the test body from running, so no test goes on without the
  // D2XX library.
  void SetUp() override { ASSERT_TRUE(D2XX_DLL::getInstance().isLoaded()); }

  // A Quillmeter identified from the simulated sensor with that serial.
  boost::shared_ptr<Quillmeter> device(const std::string& pFTDISerial) {
    boost::shared_ptr<Quillmeter> lDevice(new Quillmeter);
    lDevice->setFTDISerialNumber(kvo::toUnicode(pFTDISerial));
    lDevice->initFromRetrievedPennixHeaderWrapper();
    EXPECT_TRUE(lDevice->isValid());
    return lDevice;
  }

  static QuillmeterReader* readerOf(Quillmeter& rDevice) {
    QuillmeterReader* lReader = dynamic_cast<QuillmeterReader*>(rDevice.getDeviceReader());
    EXPECT_NE(lReader, nullptr);
    // Room for 60 s of samples, longer than the runs in these tests;
    // FullDecodedBuffersAreCountedAndLogged shrinks it again to force a loss.
    lReader->allocateBuffers(static_cast<std::uint32_t>(rDevice.getSampleRate() * 60));
    lReader->setPluginNotifyRate(15);
    return lReader;
  }

  // Polls every 10 ms and stops as soon as the condition holds. After pMs / 10 rounds, 800 for
  // 8000 ms, the condition is evaluated once more, and that last check decides the result.
  template <class Predicate>
  static bool waitFor(Predicate pDone, int pMs) {
    for (int i = 0; i < pMs / 10 && !pDone(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return pDone();
  }

  ftdisim::LogTail mLog;
};

}  // namespace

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
  // This is 80 % of three seconds at 8192 Hz, 19660 samples, out of a run of 3.5 s. It also makes
  // sure that the 64 samples read by the phase search exist.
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
  // 512 samples last 1/16 s, which is 5 full periods of 80 Hz and 10 of 160 Hz, so offsets 0 to
  // 511 cover every whole-sample phase.
  for (int d = 0; d < 512; ++d) {
    double lError = 0;
    for (int k = 0; k < 64; ++k) {
      const std::array<double, 3> e = expectedAt(d + k);
      // The third axis is left out because its expected value is the same at every offset and
      // could not tell them apart.
      lError += std::fabs(s[k][0] - e[0]) + std::fabs(s[k][1] - e[1]);
    }
    if (lError < lBestError) {
      lBestError = lError;
      lBest = d;
    }
  }
  std::size_t lOff = 0;
  for (std::size_t k = 0; k < s.size(); ++k) {
    const std::array<double, 3> e = expectedAt(static_cast<double>(lBest + k));
    // Slipping by one sample changes the first axis by up to about 0.31 and the second by up to
    // about 0.25, well above the tolerance of 0.06, so a lost or repeated sample shows up in the
    // comparisons after it.
    for (int a = 0; a < 3; ++a)
      if (std::fabs(s[k][a] - e[a]) > 0.06) ++lOff;
  }
  EXPECT_EQ(lOff, 0u);
  const std::string lLog = mLog.newText();
  EXPECT_NE(lLog.find("<< Data reader started...."), std::string::npos);
  EXPECT_NE(lLog.find(">> ... data reader stopped!"), std::string::npos);
}

TEST_F(USBReaderTest, DeviceFallingSilentEndsTheAcquisitionWithTheNoDataFlag) {
  ftdisim::SimDevices lSim({"ftdi_serial = USBR0002\nserial_number = SNUSB002\nfault = stop_after_ms\nfault_ms = 300"});
  boost::shared_ptr<Quillmeter> lDevice = device("USBR0002");
  QuillmeterReader* lReader = readerOf(*lDevice);
  ASSERT_TRUE(lReader->open());
  mLog.newText();
  const auto lStart = std::chrono::steady_clock::now();
  ASSERT_TRUE(lReader->run());
  ASSERT_TRUE(waitFor([&] { return lReader->isNoIncomingData(); }, 8000));
  const double lSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - lStart).count();
  // The stream is cut at 300 ms, so 4.2 s counted from before run() mean that the flag came only
  // after roughly 3.9 s of silence; waitFor() sets the upper limit of 8 s.
  EXPECT_GT(lSeconds, 4.2);
  EXPECT_TRUE(lReader->isStopping());
  EXPECT_TRUE(lReader->isRunning());  // until the owner stops it
  const std::string lLog = mLog.newText();
  EXPECT_NE(lLog.find("No incoming data from sensor with SN = SNUSB002"), std::string::npos) << lLog;
  EXPECT_TRUE(lReader->stop());
  // Checks both flags at once: stop() has to clear the no-data flag as well as end the run.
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
  ASSERT_GE(s.size(), 8192u);
  // y = 2 sin(2w) = 4 sin(w) cos(w) with x = 5 sin(w): (y/2)^2 = 4 u^2 (1 - u^2), u = x/5.
  std::size_t lOff = 0;
  // The relation holds for each sample by itself, whatever the phase, so no phase search is needed
  // and samples dropped around the garbage do not upset it. At w = 30 degrees x is 2.5 and y is
  // 1.732: u = 0.5, h = 0.866, and both sides are 0.75.
  for (const auto& v : s) {
    const double u = v[0] / 5.0, h = v[1] / 2.0;
    if (std::fabs(h * h - 4.0 * u * u * (1.0 - u * u)) > 0.08 || std::fabs(v[2] - 9.80665) > 0.06) ++lOff;
  }
  EXPECT_EQ(lOff, 0u);
  EXPECT_EQ(lCollector.mGaps, 0);
}

TEST_F(USBReaderTest, FullDecodedBuffersAreCountedAndLogged) {
  ftdisim::SimDevices lSim({"ftdi_serial = USBR0004\nserial_number = SNUSB004"});
  boost::shared_ptr<Quillmeter> lDevice = device("USBR0004");
  QuillmeterReader* lReader = readerOf(*lDevice);
  // Replaces the 60 s buffers of readerOf(). At 8192 Hz, 700 ms bring about 5734 samples; 1000
  // fit, so about 4700 are lost, well above the 3000 asked for below.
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
  // Kept to show that the refused second open() leaves the handle in place instead of replacing
  // it.
  void* lHandle = lReader->getDeviceHandle();
  EXPECT_FALSE(lReader->open());
  EXPECT_EQ(lReader->getDeviceHandle(), lHandle);
  EXPECT_TRUE(lReader->isOpen());
  EXPECT_NE(mLog.newText().find(" The device is already open! "), std::string::npos);
  EXPECT_TRUE(lReader->stop());  // not running: reported, still true
  EXPECT_NE(mLog.newText().find("Warning: the device SN=SNUSB005 is not running!"), std::string::npos);
  EXPECT_TRUE(lReader->close());
  // Closing a closed reader still returns true; only the log tells the difference.
  EXPECT_TRUE(lReader->close());
  EXPECT_NE(mLog.newText().find(" is already closed!"), std::string::npos);
  // Run, stop, run again on the open handle.
  ASSERT_TRUE(lReader->open());
  ASSERT_TRUE(lReader->run());
  EXPECT_TRUE(lReader->stop());
  ASSERT_TRUE(lReader->run());
  // This close() comes without a stop() and must succeed on a running reader.
  EXPECT_TRUE(lReader->close());
}

TEST_F(USBReaderTest, BindsOnlyUSBDevicesAndSizesTheReadChunk) {
  QuillmeterReader lReader;
  QuillmeterTCPIP lNetwork;
  FilePennix lFile;
  EXPECT_FALSE(lReader.setSensorDevice(&lNetwork));
  EXPECT_FALSE(lReader.setSensorDevice(&lFile));
  // Both refusals must leave the reader unbound rather than attached to the last device tried.
  EXPECT_EQ(lReader.getSensorDevice(), nullptr);
  ftdisim::SimDevices lSim({"ftdi_serial = USBR0006\nserial_number = SNUSB006"});
  boost::shared_ptr<Quillmeter> lDevice = device("USBR0006");
  ASSERT_TRUE(lReader.setSensorDevice(lDevice.get()));
  EXPECT_EQ(lReader.mReadChunkSize, 4096u);
  // Binding must also carry the device's own inverse sensitivity over to the extractor.
  EXPECT_EQ(lReader.mExtractor.mInverseSensitivity, lDevice->getInverseSensitivity());
}

TEST_F(USBReaderTest, OpenAndResetReportFailures) {
  ftdisim::SimDevices lSim({"ftdi_serial = USBR0007\nserial_number = SNUSB007"});
  boost::shared_ptr<Quillmeter> lDevice = device("USBR0007");
  QuillmeterReader* lReader = readerOf(*lDevice);
  EXPECT_TRUE(lReader->reset());
  // No simulated device has this serial, so the reset and the open below find nothing to work on.
  lDevice->setFTDISerialNumber(L"NOSUCH01");
  EXPECT_FALSE(lReader->reset());  // the real result of the reset
  {
    ftdisim::FakeTime lTime;  // the open retries for 2000 ms of its clock
    EXPECT_FALSE(lReader->open());
    // Shows that open() kept retrying instead of failing at the first attempt; the sleeps are
    // counted by lTime, whose block ends before the last check.
    EXPECT_GE(lTime.totalSleep(), 2000u);
  }
  EXPECT_FALSE(lReader->isOpen());
}
