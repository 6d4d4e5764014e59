// A simulated sensor streaming through the project's wrapper: the reader
// thread posts the notification event, the axes unit runs on the GUI thread
// with contiguous samples; a running reader keeps its wrapper's set-up;
// destroying the pages stops the reader first; removing the device with
// notifications still queued runs nothing of it.
#include "projectfakes.h"

#include "guiharness.h"
#include "rizazureva/devices/devicedirectory.h"
#include "rizazureva/processing/channelsinkunit.h"
#include "rizazureva/testsupport/ftdisim_support.h"
#include "wxcomponents/shell/notifyprocessevent.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <mutex>
#include <thread>

namespace {

using projecttest::CallLog;

// Records whether its device's reader was still running when it was detached.
class ReaderStateSignal : public projecttest::FakeSignal {
 public:
  ReaderStateSignal(CallLog& rLog, DeviceReader* pReader) : FakeSignal(rLog, "s"), mReader(pReader) {}
  bool detach() override {
    mRunningAtDetach = mReader->isRunning();
    return FakeSignal::detach();
  }
  DeviceReader* mReader;
  bool mRunningAtDetach = true;
};

// A sink on an axes output that counts the calls made off the GUI thread.
class ThreadCheckingSink : public ChannelSinkUnitT<float> {
 public:
  void process(kvo::InputChannel* pInput, InputChannelData* pData) override {
    if (std::this_thread::get_id() != mGuiThread) ++mOffThread;
    ChannelSinkUnitT<float>::process(pInput, pData);
  }
  std::thread::id mGuiThread = std::this_thread::get_id();
  std::atomic<int> mOffThread{0};
};

TEST(ProjectStream, TheAxesUnitRunsOnTheGuiThreadAndARemovedDevicesQueuedNotificationsRunNothing) {
  ftdisim::SimDevices lSim({"ftdi_serial = USB1\nserial_number = SER1\n"});
  guitest::TestFrame lFrame(wxSize(200, 100));
  ASSERT_TRUE(lFrame.showAndWait());
  wxFrame* lTarget = lFrame.frame();
  int lRun = 0, lExpired = 0;
  lTarget->Bind(wxEVT_NOTIFY_PROCESS,
                [&](NotifyProcessEvent& rEvent) { ++(kvo::runNotifiedReader(rEvent) ? lRun : lExpired); });

  projecttest::FreshProject lProject;
  std::atomic<int> lPosted{0};
  lProject->setNotifyCallback([lTarget, &lPosted](boost::shared_ptr<DeviceReader> pReader) {
    ++lPosted;
    return kvo::postNotifyProcessEvent(lTarget, nullptr, pReader);
  });
  boost::shared_ptr<SensorDevice> lDevice;
  {
    ftdisim::FakeTime lTime;  // identification only; streaming runs in real time
    ASSERT_TRUE(DeviceDirectory::scanUSBDevice(L"USB1", L"Quillmeter", lDevice));
  }
  ASSERT_TRUE(lProject->addSensorDeviceWrapper(lDevice));
  boost::shared_ptr<SensorDeviceWrapper> lWrapper = lProject->getSensorDeviceWrapper(*lDevice);
  auto* lAxes = dynamic_cast<kvo::AxesUnit*>(lWrapper->getNetwork().get());
  ASSERT_NE(lAxes, nullptr);
  DeviceReader* lReader = lDevice->getDeviceReader();

  // A second plug-in of the same chunk runs in the same passes as the axes unit.
  const std::thread::id lGuiThread = std::this_thread::get_id();
  std::mutex lMutex;
  std::vector<std::uint32_t> lFirstSamples;
  int lOffThread = 0;
  lReader->registerPluginCallback(
      [&](const PluginNotificationData& pData) {
        std::lock_guard<std::mutex> lLock(lMutex);
        if (std::this_thread::get_id() != lGuiThread) ++lOffThread;
        lFirstSamples.push_back(pData.getFirstSampleNumber());
        return true;
      },
      800);

  const boost::shared_ptr<ThreadCheckingSink> lSink(new ThreadCheckingSink);
  lSink->setOutputBufferSize(65536);
  ASSERT_TRUE(kvo::ProcessingUnitNetwork::connectChannels(lWrapper->getNetwork().get(), L"x", lSink.get(), L"in"));

  ASSERT_TRUE(lReader->open());
  ASSERT_TRUE(lReader->run());
  const CircularBuffer<float>& rX = *lSink->getBuffer();
  ASSERT_TRUE(guitest::waitUntil([&rX] { return rX.getCollectedItemCounter() >= 8192u; }, 10000))
      << lPosted.load() << " " << lRun << " " << lExpired << " "
      << lReader->getDecodedBuffers()[0]->getCollectedItemCounter() << " " << lReader->isRunning();
  EXPECT_GT(lPosted.load(), 0);
  EXPECT_GT(lRun, 0);

  // A running reader keeps its wrapper's plug-ins and buffers.
  const DeviceReader::DecodedBuffers lBuffers = lReader->getDecodedBuffers();
  EXPECT_FALSE(ApplicationProject::createSensorDeviceWrapper(lDevice));
  EXPECT_EQ(lReader->getDecodedBuffers(), lBuffers);
  EXPECT_EQ(lReader->mPlugins.size(), 2u);

  {
    std::lock_guard<std::mutex> lLock(lMutex);
    EXPECT_EQ(lOffThread, 0);
    EXPECT_EQ(lSink->mOffThread.load(), 0);
    ASSERT_GE(lFirstSamples.size(), 2u);
    for (std::size_t i = 1; i < lFirstSamples.size(); ++i) ASSERT_EQ(lFirstSamples[i] - lFirstSamples[i - 1], 800u);
  }
  EXPECT_GE(lAxes->getOutputChannelsFloat()[0]->getBuffer().getCollectedItemCounter(), 8192u);
  // The x axis is a 80 Hz sine of 5 m/s^2: contiguous samples differ by at
  // most about 0.31 m/s^2, a gap or repeat shows as a jump.
  std::vector<float> lSamples(rX.size());
  std::size_t lRead = 0;
  ASSERT_TRUE(rX.read(0, lSamples.data(), lSamples.size(), lRead));
  ASSERT_EQ(lRead, lSamples.size());
  ASSERT_GE(lRead, 8192u);
  float lLargestStep = 0.0f, lLargest = 0.0f;
  for (std::size_t i = 1; i < lRead; ++i) {
    lLargestStep = std::max(lLargestStep, std::fabs(lSamples[i] - lSamples[i - 1]));
    lLargest = std::max(lLargest, std::fabs(lSamples[i]));
  }
  EXPECT_LT(lLargestStep, 0.6f);
  EXPECT_NEAR(lLargest, 5.0f, 0.3f);

  // Destroying the pages stops the reader before any page goes.
  CallLog lCalls;
  auto lSignal = boost::make_shared<ReaderStateSignal>(lCalls, lReader);
  ASSERT_TRUE(lProject->addSignalViewDevice(
      boost::make_shared<SignalViewDevice>(lSignal, boost::make_shared<projecttest::FakeView>(lCalls, "v"), lWrapper)));
  ASSERT_TRUE(lProject->destroyAllSignalViewDevice(lWrapper));
  EXPECT_FALSE(lSignal->mRunningAtDetach);

  // Streaming again, the notifications pile up unhandled; the device goes
  // with all of them still queued.
  ASSERT_TRUE(lReader->run());
  const int lPostedBefore = lPosted.load();
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  ASSERT_GT(lPosted.load(), lPostedBefore);
  lRun = lExpired = 0;
  lSink->disconnectInputs();  // as a page's signal detaches
  ASSERT_TRUE(lProject->removeSensorDeviceWrapper(lWrapper, true));
  EXPECT_FALSE(lReader->isRunning());
  lWrapper.reset();
  lSignal.reset();
  lDevice.reset();  // the reader goes with its device
  guitest::pump(200);
  EXPECT_EQ(lRun, 0);
  EXPECT_GT(lExpired, 0);
}

}  // namespace
