/*
 * Drives an AxesUnit from a scripted reader and checks what comes out of its x, y and z outputs.
 * The reader's fill puts numbered values into the decoded buffers, and deliver calls each
 * registered plug-in with a start index and a block size. The unit then reads that block and sends
 * it on to a recording sink, whose list of arrivals the tests compare with computed values. The
 * fixture links unit, device and sink in SetUp and unlinks the sink before the unit goes. Two
 * tests work without the fixture, on a new unit and on the device wrapper's equality.
 */
#include "rizazureva/devices/sensordevice.h"
#include "rizazureva/processing/axesunit.h"

#include "rizazureva/testsupport/devicefixtures.h"
#include "rizazureva/testsupport/support_logcapture.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

// A reader with three decoded buffers whose plug-ins the test notifies.
class TestReader : public DeviceReader {
 public:
  explicit TestReader(std::size_t pCapacity) { allocateBuffers(static_cast<std::uint32_t>(pCapacity)); }

  bool setSensorDevice(SensorDevice* pDevice) override {
    mDevice = pDevice;
    return true;
  }
  SensorDevice* getSensorDevice() override { return mDevice; }
  void* getDeviceHandle() override { return nullptr; }
  bool open() override { return true; }
  bool close() override { return true; }
  bool reset() override { return true; }
  // Reads no data: blocks reach the plug-ins through fill and deliver, on the test's own thread,
  // so the results do not depend on timing.
  void dataReaderThread() override {
    setStopping(true);
    waitStartBarrier();
  }

  // Axis i gets the values base(i) + k for k = 0 .. n-1.
  void fill(std::size_t pCount, std::size_t pLimitZ = ~std::size_t(0)) {
    // The values continue from the buffer's item counter, so an item's value tells its axis and
    // its number: item 800 of axis 2 is 3000 + 800 = 3800. pLimitZ shortens the third axis alone,
    // and its default, the largest size_t, sets no limit.
    for (std::size_t i = 0; i < 3; ++i) {
      CircularBuffer<float>& rBuffer = *getDecodedBuffers()[i];
      std::vector<float> lValues;
      for (std::size_t k = 0; k < pCount && (i < 2 || k < pLimitZ); ++k)
        lValues.push_back(static_cast<float>(1000 * (i + 1) + rBuffer.getCollectedItemCounter() + k));
      rBuffer.write(lValues.data(), lValues.size());
    }
  }

  // Calls every plug-in once with the block at pStart.
  void deliver(std::uint32_t pStart) {
    for (Plugin& rPlugin : mPlugins) {
      // The block size is read from the plug-in entry at each call, so a test can change
      // mNotifyChunk between two deliveries.
      PluginNotificationData lData(this, rPlugin.mNotifyChunk, pStart, pStart);
      rPlugin.mCallback(lData);
    }
  }

  SensorDevice* mDevice = nullptr;
};

// A device whose reader is a TestReader.
class TestDevice : public Quillmeter {
 public:
  TestReader* mTestReader = nullptr;

 protected:
  boost::shared_ptr<DeviceReader> createDeviceReader() override {
    // The returned shared_ptr owns the reader. mTestReader is a plain pointer to the same object
    // and must not be used once the device has let it go.
    mTestReader = new TestReader(10000);
    return boost::shared_ptr<DeviceReader>(mTestReader);
  }
};

// Takes everything that reaches its inputs "in0" .. "in2", in arrival order.
class RecordingUnit : public kvo::ProcessingUnit {
 public:
  RecordingUnit() : mIn0(L"in0", this), mIn1(L"in1", this), mIn2(L"in2", this) {}

  bool canProcess(kvo::InputChannel* pInput, InputChannelData*) override { return pInput->available() > 0; }
  void process(kvo::InputChannel* pInput, InputChannelData* pData) override {
    auto* lInput = static_cast<kvo::InCh<float, CircularBuffer>*>(pInput);
    std::vector<float> lBlock(lInput->available());
    std::size_t lRead = 0;
    // The block is copied and recorded before the hop, which counts the items as taken; the next
    // call then sees just the newer ones.
    lInput->getBuffer().read(pData->mBaseIndex, lBlock.data(), lBlock.size(), lRead);
    mArrivals.emplace_back(pInput->getId(), lBlock);
    pInput->hopLastNotificationSampleNumber(static_cast<unsigned int>(lRead));
  }
  void reset() override { kvo::ProcessingUnit::reset(false); }
  void resetOutputs() override {}

  kvo::InCh<float, CircularBuffer> mIn0, mIn1, mIn2;
  std::vector<std::pair<std::wstring, std::vector<float>>> mArrivals;
};

// Mirrors the numbering of fill: expected(2, 800, 400) runs from 3800 to 4199.
std::vector<float> expected(std::size_t pAxis, std::size_t pFirst, std::size_t pCount) {
  std::vector<float> lValues;
  for (std::size_t k = 0; k < pCount; ++k) lValues.push_back(static_cast<float>(1000 * (pAxis + 1) + pFirst + k));
  return lValues;
}

class AxesUnitTest : public LogCaptureTest {
 protected:
  void SetUp() override {
    LogCaptureTest::SetUp();
    mDevice.reset(new TestDevice);
    mDevice->initFromPennixHeaderWrapper(fixtures::wrapper("73864209"));
    ASSERT_TRUE(mDevice->isValid());
    mReader = static_cast<TestReader*>(mDevice->getDeviceReader());
    ASSERT_NE(mReader, nullptr);

    mAxes.reset(new kvo::AxesUnit);
    // The unit serves as its own network and, further down, as its own source unit, so the channel
    // lookups by name start and end at the same object.
    mAxes->setProcessingUnitNetwork(mAxes.get());
    mAxes->setOutputBufferSize(static_cast<unsigned int>(mDevice->getSampleRate() * 120));
    mAxes->setId(L"axes");
    // The 800 here is the block size that deliver passes on, and the tests' start indices and
    // expected block lengths rest on it.
    mAxes->registerPlugin(mDevice, 800);
    mAxes->setSourceUnit(mAxes.get());
    mAxes->setSensorDevice(mDevice.get());

    // Signals connect their chains through the network (its source unit).
    kvo::ProcessingUnitNetwork* lNetwork = mAxes.get();
    ASSERT_TRUE(kvo::ProcessingUnitNetwork::connectChannels(lNetwork, L"x", &mSink, L"in0"));
    ASSERT_TRUE(kvo::ProcessingUnitNetwork::connectChannels(lNetwork, L"y", &mSink, L"in1"));
    ASSERT_TRUE(kvo::ProcessingUnitNetwork::connectChannels(lNetwork, L"z", &mSink, L"in2"));
  }
  void TearDown() override {
    // The sink is a member and outlives the unit, so its inputs are unlinked while the outputs
    // they are connected to still exist. Tests that have dropped the unit themselves pass through
    // here again with an empty pointer.
    mSink.disconnectInputs();
    mAxes.reset();
    LogCaptureTest::TearDown();
  }

  boost::shared_ptr<TestDevice> mDevice;
  // Belongs to mDevice and dangles as soon as the device is released.
  TestReader* mReader = nullptr;
  boost::shared_ptr<kvo::AxesUnit> mAxes;
  RecordingUnit mSink;
};

}  // namespace

TEST(AxesUnit, NewUnitHasOutputsXYZAndNoBlockSize) {
  kvo::AxesUnit lAxes;
  const auto& lOutputs = lAxes.getOutputChannels();
  ASSERT_EQ(lOutputs.size(), 3u);
  EXPECT_EQ(lOutputs[0]->getId(), L"x");
  EXPECT_EQ(lOutputs[1]->getId(), L"y");
  EXPECT_EQ(lOutputs[2]->getId(), L"z");
  ASSERT_EQ(lAxes.getOutputChannelsFloat().size(), 3u);
  // Compares pointers: the float list must name the same channel objects in the same order, not
  // copies.
  for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(lAxes.getOutputChannelsFloat()[i], lOutputs[i]);
  // The block size stays 0 until a first notification brings one, and the outputs have no room
  // until setOutputBufferSize is called.
  EXPECT_EQ(lAxes.getBlockSize(), 0u);
  EXPECT_EQ(lAxes.getOutputChannelsFloat()[0]->getBuffer().getSize(), 0u);
}

TEST_F(AxesUnitTest, DeliversEachBlockInAxisOrderFromItsStartIndex) {
  // 400 more items than the two blocks need, so a unit that sent all it could find would fail the
  // comparison.
  mReader->fill(2000);
  mReader->deliver(0);
  EXPECT_EQ(mAxes->getBlockSize(), 800u);
  mReader->deliver(800);

  ASSERT_EQ(mSink.mArrivals.size(), 6u);
  const wchar_t* kOrder[] = {L"in0", L"in1", L"in2"};
  for (std::size_t lBlock = 0; lBlock < 2; ++lBlock) {
    for (std::size_t i = 0; i < 3; ++i) {
      // Arrivals are grouped by block, then axis: block 1, axis 2 is entry 3 * 1 + 2 = 5 and
      // starts at 3800.
      const auto& lArrival = mSink.mArrivals[3 * lBlock + i];
      EXPECT_EQ(lArrival.first, kOrder[i]);
      EXPECT_EQ(lArrival.second, expected(i, 800 * lBlock, 800)) << "block " << lBlock << " axis " << i;
    }
  }
}

TEST_F(AxesUnitTest, BlockSizeFollowsTheNotifications) {
  mReader->fill(3000);
  mReader->deliver(0);
  EXPECT_EQ(mAxes->getBlockSize(), 800u);
  // Changes the entry held by the reader, not the unit, so the unit can learn the new size from
  // the notification alone.
  mReader->mPlugins.front().mNotifyChunk = 400;
  mReader->deliver(800);
  EXPECT_EQ(mAxes->getBlockSize(), 400u);
  ASSERT_EQ(mSink.mArrivals.size(), 6u);
  EXPECT_EQ(mSink.mArrivals[5].second, expected(2, 800, 400));
}

TEST_F(AxesUnitTest, ShortReadIsReportedAndOnlyWhatWasReadIsSent) {
  kvo::sDebugLevel = 10;
  mReader->fill(1000, 500);  // z holds 500 samples only
  mReader->deliver(0);
  const std::string lLog = logBytes();
  EXPECT_NE(lLog.find("' assert: 'lRead == mOutputSamplesFloat[0].size ()' : 'Bug: dumbass!'"), std::string::npos)
      << lLog;
  ASSERT_EQ(mSink.mArrivals.size(), 3u);
  // x and y hold 1000 items each, yet they too send 500: the shortest read sets the length for all
  // three, which keeps the axes aligned.
  for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(mSink.mArrivals[i].second, expected(i, 0, 500)) << "axis " << i;
}

TEST_F(AxesUnitTest, NotificationWithoutReaderIsReportedAndSendsNothing) {
  kvo::sDebugLevel = 10;
  PluginNotificationData lData(nullptr, 800, 0, 0);
  // The notification is answered with true even though there is no reader to read from; the error
  // shows in the log and in the missing arrivals.
  EXPECT_TRUE(mAxes->processNotification(lData));
  EXPECT_TRUE(mSink.mArrivals.empty());
  EXPECT_NE(logBytes().find("' assert: 'pPND.getDeviceReader ()' : 'Error: there is not a valid device reader "
                            "pointer in the PluginNotificationData'"),
            std::string::npos);
}

TEST_F(AxesUnitTest, DroppedUnitIsNoLongerAPlugInOfTheReader) {
  // Makes sure that the one entry is this unit's, so the empty list after the release proves that
  // the unit removed itself.
  ASSERT_EQ(mReader->mPlugins.size(), 1u);
  EXPECT_EQ(mReader->mPlugins.front().getId(), mAxes->getPluginId());
  mSink.disconnectInputs();
  mAxes.reset();
  EXPECT_TRUE(mReader->mPlugins.empty());
  mReader->fill(1000);
  mReader->deliver(0);  // would reach a destroyed unit otherwise
  EXPECT_TRUE(mSink.mArrivals.empty());
}

TEST_F(AxesUnitTest, UnitOutlivingItsDeviceIsTornDownSafely) {
  // From here mReader is dangling too. The unit's destructor runs with its reader already gone,
  // and the test passes by getting through the releases.
  mDevice.reset();  // the device and its reader go first
  mSink.disconnectInputs();
  mAxes.reset();
  SUCCEED();
}

TEST_F(AxesUnitTest, SetOutputBufferSizeEmptiesTheOutputs) {
  mReader->fill(800);
  // Moves the output counters on first, so the zero counters below show that resizing restarts the
  // numbering as well as emptying the buffers.
  mReader->deliver(0);
  mAxes->setOutputBufferSize(100);
  for (const auto* lOutput : mAxes->getOutputChannelsFloat()) {
    EXPECT_EQ(lOutput->getBuffer().getSize(), 100u);
    EXPECT_EQ(lOutput->getBuffer().size(), 0u);
    EXPECT_EQ(lOutput->getBuffer().getCollectedItemCounter(), 0u);
  }
}

TEST_F(AxesUnitTest, CanProcessIsNeverToBeCalled) {
  kvo::sDebugLevel = 10;
  // Data enters this unit by notification and not through an input, so canProcess just reports the
  // call and answers false, here even for null arguments.
  EXPECT_FALSE(mAxes->canProcess(nullptr, nullptr));
  EXPECT_NE(logBytes().find("' assert: 'false' : 'Bug: should never be called!'"), std::string::npos);
}

TEST(SensorDeviceWrapper, EqualWhenTheDevicesAreEqual) {
  auto make = [](const std::string& pSerial) {
    boost::shared_ptr<SensorDevice> lDevice(new Quillmeter);
    lDevice->initFromPennixHeaderWrapper(fixtures::wrapper("73864209", "V3.2", pSerial));
    return lDevice;
  };
  boost::shared_ptr<kvo::AxesUnit> lAxesA(new kvo::AxesUnit), lAxesB(new kvo::AxesUnit);
  const DeviceReader::DecodedBuffers lNone{};
  const SensorDeviceWrapper a(lNone, make("QM1"), lAxesA);
  const SensorDeviceWrapper b(lNone, make("QM1"), lAxesB);
  const SensorDeviceWrapper c(lNone, make("QM2"), lAxesA);
  // a and b have different units but equal serials, while a and c share a unit and differ in
  // serial: the device decides equality, not the network.
  EXPECT_TRUE(a == b);
  EXPECT_FALSE(a == c);
  EXPECT_EQ(a.getNetwork().get(), static_cast<kvo::ProcessingUnitNetwork*>(lAxesA.get()));
}
