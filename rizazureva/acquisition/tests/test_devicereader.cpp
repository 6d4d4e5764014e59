// The reader base: thread start and stop, buffers and read chunk, raw
// buffer overflow, plug-in delivery (on the reader thread and through the
// notify callback on another thread), sample numbers across the 32-bit wrap,
// stopping from inside a plug-in, and exceptions on the reader thread.
#include "rizazureva/acquisition/devicereader.h"
#include "rizazureva/devices/sensordevice.h"

#include "rizazureva/testsupport/support_logcapture.h"

#include <gtest/gtest.h>

#include <boost/thread/condition_variable.hpp>
#include <boost/weak_ptr.hpp>

#include <atomic>
#include <chrono>
#include <deque>
#include <functional>
#include <stdexcept>
#include <thread>

namespace {

typedef boost::unique_lock<boost::recursive_mutex> BufferLock;

// Keeps the low 20 bits, which a float holds exactly, so samples can be compared with != and no
// tolerance. Sample 0xFFFFF000 becomes 0xFF000, that is 1044480; values repeat after 1048576
// samples.
float valueOf(std::uint32_t pSample) { return static_cast<float>(pSample & 0xFFFFFu); }

// Sets the fields directly, so no hardware is needed. The serial number and path reappear in the
// log text that a test below expects.
class RateDevice : public Quillmeter {
 public:
  RateDevice(float pRate, const std::wstring& pSerial = L"SN42") {
    mSampleRate = pRate;
    mSerialNumber = pSerial;
    mPath = L"usb-path";
  }
};

// A reader whose loop generates samples straight into the decoded buffers:
// sample number s carries valueOf(s) on x, -valueOf(s) on y.
class FakeReader : public DeviceReader {
 public:
  // The thread runs this class's loop on this class's members, so it must be joined before they
  // are destroyed.
  ~FakeReader() override { joinReaderThread(); }

  bool setSensorDevice(SensorDevice* pDevice) override {
    mDevice = pDevice;
    return true;
  }
  SensorDevice* getSensorDevice() override { return mDevice; }
  void* getDeviceHandle() override { return nullptr; }
  bool open() override {
    setOpen(mOpenResult);
    ++mOpens;
    return mOpenResult;
  }
  bool close() override {
    setOpen(false);
    ++mCloses;
    return true;
  }
  bool reset() override { return true; }

  // The flags choose where the thread fails: before the barrier, after it, or by returning without
  // meeting it. mLoopsEnded rises only when the loop ended through the stop flag, so a count of 1
  // proves an orderly end.
  void dataReaderThread() override {
    if (mThrowBeforeBarrier) throw std::runtime_error("failure before the barrier");
    if (mSkipBarrier) return;
    waitStartBarrier();
    if (mThrowAfterBarrier) throw std::runtime_error("failure after the barrier");
    while (!isStopping()) {
      if (mProduce) produce(mBlock);
      notifyPluginsStep();
      boost::this_thread::sleep_for(boost::chrono::microseconds(300));
    }
    ++mLoopsEnded;
    // This counter lives outside the reader, so it can still be read after the reader is deleted.
    if (mEndedCounter) ++*mEndedCounter;
  }

  void produce(std::size_t pCount) {
    BufferLock lRaw(*mRawBuffer->getMutex());
    CircularBuffer<float>* x = mDecodedBufferPointers[0];
    // Recorder::take() holds this mutex while its mOnCall may stop the reader and so join this
    // thread; a blocking lock here could then deadlock. A refused block is not lost, because
    // numbers come from the collected counter and the next block continues where the last one
    // ended.
    BufferLock lDecoded(*x->getMutex(), boost::try_to_lock);
    if (!lDecoded.owns_lock()) return;
    const std::size_t lBefore = x->size();
    for (std::size_t k = 0; k < pCount; ++k) {
      const std::uint32_t s = x->getCollectedItemCounter();
      mDecodedBufferPointers[0]->push_back(valueOf(s));
      mDecodedBufferPointers[1]->push_back(-valueOf(s));
      mDecodedBufferPointers[2]->push_back(0.25f);
    }
    // The growth of x is the number of samples accepted: 150 pushed into 100 free places grow it
    // by 100, which leaves 50 refused.
    countRefusedSamples(pCount, x->size() - lBefore);
  }

  boost::shared_ptr<boost::thread> createThread() override {
    // Throws what Boost throws when the system refuses a thread, so run() takes its failure path
    // without exhausting any resource.
    if (mFailThreadCreation) throw boost::thread_resource_error();
    return DeviceReader::createThread();
  }

  SensorDevice* mDevice = nullptr;
  bool mOpenResult = true;
  int mOpens = 0, mCloses = 0;
  // These plain flags are read on the reader thread without a lock, so set them before run().
  bool mThrowBeforeBarrier = false, mThrowAfterBarrier = false, mSkipBarrier = false;
  bool mFailThreadCreation = false;
  std::atomic<bool> mProduce{true};
  std::size_t mBlock = 37;
  std::atomic<int> mLoopsEnded{0};
  std::atomic<int>* mEndedCounter = nullptr;
};

// Checks every chunk it gets: values, contiguous sample numbers.
struct Recorder {
  // Runs on whichever thread notifies the plug-ins. The lock on x is held to the end, mOnCall
  // included, so the samples checked cannot be trimmed by another thread meanwhile.
  bool take(const PluginNotificationData& pData) {
    const DeviceReader::DecodedBuffers& b = pData.getDeviceReader()->getDecodedBuffers();
    BufferLock lLock(*b[0]->getMutex());
    for (std::uint32_t i = 0; i < pData.getSampleCount(); ++i) {
      const std::uint32_t s = pData.mFirstAbsoluteIndex + i;
      if ((*b[0])[pData.getFirstRelativeIndex() + i] != valueOf(s) ||
          (*b[1])[pData.getFirstRelativeIndex() + i] != -valueOf(s))
        ++mBad;
    }
    // The first call has no predecessor to compare with. Later ones must start where the last
    // chunk ended; the unsigned sum in mNext wraps at 32 bits just as the sample numbers do, so a
    // wrap is not taken for a gap.
    if (mCalls > 0 && pData.mFirstAbsoluteIndex != mNext) ++mGaps;
    mFirsts.push_back(pData.mFirstAbsoluteIndex);
    mStarts.push_back(pData.getFirstRelativeIndex());
    mNext = pData.mFirstAbsoluteIndex + pData.getSampleCount();
    ++mCalls;
    // Called after the counters are updated, so a callback that stops the reader is already
    // counted. Its answer is the plug-in's answer: false asks for removal.
    return mOnCall ? mOnCall(pData) : true;
  }

  std::function<bool(const PluginNotificationData&)> mOnCall;
  std::vector<std::uint32_t> mFirsts, mStarts;
  std::uint32_t mNext = 0;
  // Atomic because tests poll them while the reader thread delivers. The vectors above are not, so
  // read them after stop() when plug-ins run on that thread.
  std::atomic<int> mCalls{0}, mBad{0}, mGaps{0};
};

class DeviceReaderTest : public LogCaptureTest {
 protected:
  void SetUp() override {
    LogCaptureTest::SetUp();
    // Several tests search the captured log for messages, so the level is raised before anything
    // is logged.
    kvo::sDebugLevel = 10;
    mReader.setSensorDevice(&mDevice);
    mReader.allocateBuffers(20000);
  }
  // Writes n samples into the decoded buffers, as a decoding step would.
  void write(std::size_t n) { mReader.produce(n); }

  // Polls about once a millisecond and returns the last answer of pDone, so a late success still
  // counts. The predicate runs on the test thread and should read state that is atomic or locked.
  template <class Predicate>
  bool waitFor(Predicate pDone, int pMs = 5000) {
    for (int i = 0; i < pMs && !pDone(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return pDone();
  }

  // Declared before the reader and so destroyed after it: the reader keeps a pointer to the device
  // until its thread is joined.
  RateDevice mDevice{1000.0f};
  FakeReader mReader;
};

}  // namespace

TEST_F(DeviceReaderTest, RunStopRunStartsAndJoinsOneThreadEachTime) {
  mReader.mProduce = false;
  ASSERT_TRUE(mReader.run());
  EXPECT_TRUE(mReader.isRunning());
  EXPECT_TRUE(mReader.mPluginNotificationEnabled);
  // A second run() is refused and leaves the running thread alone; the single ended loop after
  // stop() shows that no second thread was started.
  EXPECT_FALSE(mReader.run());
  EXPECT_TRUE(mReader.stop());
  EXPECT_EQ(mReader.mLoopsEnded, 1);
  EXPECT_FALSE(mReader.isRunning() || mReader.isStopping() || mReader.isNoIncomingData());
  EXPECT_FALSE(mReader.mPluginNotificationEnabled);
  ASSERT_TRUE(mReader.run());
  EXPECT_TRUE(mReader.stop());
  EXPECT_EQ(mReader.mLoopsEnded, 2);
  const std::string lLog = logBytes();
  EXPECT_NE(lLog.find("' assert: 'false' : 'Error: attempted to run the device while it was already running!'"),
            std::string::npos);
  EXPECT_NE(lLog.find("<< Data reader started...."), std::string::npos);
  EXPECT_NE(lLog.find(">> ... data reader stopped!"), std::string::npos);
  EXPECT_NE(lLog.find("Waiting for the data reader to die..."), std::string::npos);
  EXPECT_NE(lLog.find("SetThreadPriority "), std::string::npos);
}

TEST_F(DeviceReaderTest, StopWithoutRunWarnsAndClearsTheFlags) {
  // Stopping an idle reader is not a failure: it answers true and leaves a warning that carries
  // the device and the state flags.
  EXPECT_TRUE(mReader.stop());
  EXPECT_NE(logBytes().find("Warning: attempted to stop an already stopped device, [DeviceReader [device sernum=SN42 "
                            "path=usb-path] pDR.mIsRunning=0, pDR.mIsStopping=0, pDR.mNoIncomingData=0, "
                            "pDR.mIsOpen=0, ]"),
            std::string::npos)
      << logBytes();
}

TEST_F(DeviceReaderTest, BuffersAndReadChunkAreSized) {
  EXPECT_TRUE(mReader.allocateBuffers(600000));
  for (CircularBuffer<float>* lBuffer : mReader.getDecodedBuffers()) EXPECT_EQ(lBuffer->getSize(), 600000u);
  // Five raw bytes are kept for each decoded sample: 600000 x 5 = 3000000.
  EXPECT_EQ(mReader.mRawBuffer->getSize(), 3000000u);

  // The chunk is 5 bytes x rate / notify rate, rounded to the nearest: 5000 / 15 = 333.3 gives
  // 333, 15 / 2 = 7.5 gives 8, and 40960 / 10 gives 4096.
  struct Case {
    float rate;
    std::uint32_t notify, chunk;
  } kCases[] = {{1000.0f, 15, 333}, {3.0f, 2, 8}, {8192.0f, 10, 4096}};
  for (const Case& c : kCases) {
    RateDevice lDevice(c.rate);
    FakeReader lReader;
    lReader.setSensorDevice(&lDevice);
    lReader.setPluginNotifyRate(c.notify);
    EXPECT_EQ(lReader.mReadChunkSize, c.chunk);
    EXPECT_EQ(lReader.mReadingBuffer.size(), c.chunk);
  }
  // Without a device there is no rate to compute from: the notify rate is stored, but the buffer
  // keeps its 7 bytes.
  FakeReader lUnbound;
  lUnbound.mReadingBuffer.resize(7);
  lUnbound.setPluginNotifyRate(15);
  EXPECT_EQ(lUnbound.mPluginNotifyRate, 15u);
  EXPECT_EQ(lUnbound.mReadingBuffer.size(), 7u);
  EXPECT_NE(logBytes().find("Error: no SensorDevice set to this DeviceReader!"), std::string::npos);
}

TEST_F(DeviceReaderTest, BuffersOfARunningReaderAreNotReplaced) {
  mReader.mProduce = false;
  ASSERT_TRUE(mReader.run());
  CircularBuffer<float>* lBefore = mReader.getDecodedBuffers()[0];
  // The reader thread is using these buffers, so a request to replace them is refused and the old
  // pointers stay valid.
  EXPECT_FALSE(mReader.allocateBuffers(100));
  EXPECT_EQ(mReader.getDecodedBuffers()[0], lBefore);
  mReader.stop();
}

TEST_F(DeviceReaderTest, RawBlockIsCutToTheFreeSpace) {
  mReader.allocateBuffers(1000);  // 5000 raw bytes
  std::vector<unsigned char> lBlock(4000, 0x11);
  mReader.writeDataToRawBuffer(lBlock, 4000);
  std::vector<unsigned char> lSecond(4000, 0x22);
  // 1000 of 5000 bytes are free, so the start of this block is stored and its last 3000 bytes are
  // dropped. The free space is a multiple of 5 here, so the cut falls between packets.
  mReader.writeDataToRawBuffer(lSecond, 4000);
  EXPECT_EQ(mReader.mRawBuffer->size(), 5000u);
  EXPECT_EQ((*mReader.mRawBuffer)[3999], 0x11);
  EXPECT_EQ((*mReader.mRawBuffer)[4000], 0x22);
  mReader.writeDataToRawBuffer(lSecond, 4000);
  const std::string lLog = logBytes();
  EXPECT_NE(lLog.find("Warning: ring buffer has 1000 free bytes only, requested  4000 instead. Wasting 3000 bytes"),
            std::string::npos);
  EXPECT_NE(lLog.find("Warning: ring buffer has 0 free bytes only, requested  4000 instead. Wasting 4000 bytes"),
            std::string::npos);
}

TEST_F(DeviceReaderTest, ACutBlockDropsWholePacketsSoTheBytesAfterItStayOnThePacketGrid) {
  mReader.allocateBuffers(1000);  // 5000 raw bytes
  // Each byte is its stream position's place in its packet.
  auto lStream = [](std::size_t pFrom, std::size_t pCount) {
    std::vector<unsigned char> lBytes(pCount);
    for (std::size_t i = 0; i < pCount; ++i) lBytes[i] = static_cast<unsigned char>((pFrom + i) % 5);
    return lBytes;
  };
  std::vector<unsigned char> lFirst = lStream(0, 4997);  // ends inside packet 999
  mReader.writeDataToRawBuffer(lFirst, 4997);
  // Storing 3 bytes would drop 7, and everything after would sit 2 bytes off the grid. Dropping
  // all 10, which is two packets' worth, keeps the phase: the buffer ends after position 4996 and
  // the next block starts at 5007, both on the same place in the packet.
  std::vector<unsigned char> lCut = lStream(4997, 10);  // 3 bytes free
  mReader.writeDataToRawBuffer(lCut, 10);
  EXPECT_NE(logBytes().find("Warning: ring buffer has 3 free bytes only, requested  10 instead. Wasting 10 bytes"),
            std::string::npos);
  ASSERT_TRUE(mReader.mRawBuffer->popFront(4995));  // the decoder took the whole packets
  std::vector<unsigned char> lNext = lStream(5007, 20);
  mReader.writeDataToRawBuffer(lNext, 20);
  // One packet broken at the cut, then packets again from offset 5.
  ASSERT_EQ(mReader.mRawBuffer->size(), 22u);
  // The 2 bytes left of packet 999 and the first 3 of the next block form one spliced packet at
  // offsets 0 to 4. From offset 5 on, each index modulo 5 matches the byte's place in its packet.
  for (std::size_t i = 5; i < 22; ++i) ASSERT_EQ((*mReader.mRawBuffer)[i], i % 5) << i;
}

TEST_F(DeviceReaderTest, WorkedExampleChunksAndTrimming) {
  write(10000);
  // Emptying the buffers leaves the collected counter at 10000, so absolute and relative indices
  // differ in what follows.
  mReader.getDecodedBuffers()[0]->popFront(10000);
  mReader.getDecodedBuffers()[1]->popFront(10000);
  mReader.getDecodedBuffers()[2]->popFront(10000);
  Recorder lRecorder;
  mReader.registerPlugin(&lRecorder, &Recorder::take, 800);
  EXPECT_FALSE(mReader.isNotifyPluginsRequired());
  write(800);
  // Notification needs more than one chunk pending, so exactly 800 samples are not yet enough.
  EXPECT_FALSE(mReader.isNotifyPluginsRequired());  // exactly one chunk
  write(1200);
  EXPECT_TRUE(mReader.isNotifyPluginsRequired());
  EXPECT_TRUE(mReader.executeStandardNotifyPlugins());
  EXPECT_EQ(lRecorder.mFirsts, (std::vector<std::uint32_t>{10000, 10800}));
  // The second chunk starts at relative index 800, not 0: both chunks are delivered before the
  // buffers are trimmed. Of 2000 samples 1600 are taken, so 400 remain and the first one left is
  // 10000 + 1600 = 11600.
  EXPECT_EQ(lRecorder.mStarts, (std::vector<std::uint32_t>{0, 800}));
  EXPECT_EQ(lRecorder.mBad, 0);
  for (CircularBuffer<float>* lBuffer : mReader.getDecodedBuffers()) {
    EXPECT_EQ(lBuffer->size(), 400u);
    EXPECT_EQ(lBuffer->getFirstAbsoluteIndex(), 11600u);
  }
  EXPECT_EQ(mReader.mPlugins.front().mLastNotifySample, 11600u);
}

TEST_F(DeviceReaderTest, SmallChunkFirstAndBuffersKeepWhatTheLargeOneNeeds) {
  // The 20000 samples of the fixture could not hold the large chunk of 32768.
  mReader.allocateBuffers(40000);
  std::vector<std::pair<std::string, std::uint32_t>> lOrder;
  Recorder lSmall, lLarge;
  lSmall.mOnCall = [&](const PluginNotificationData& d) {
    lOrder.emplace_back("small", d.mFirstAbsoluteIndex);
    return true;
  };
  lLarge.mOnCall = [&](const PluginNotificationData& d) {
    lOrder.emplace_back("large", d.mFirstAbsoluteIndex);
    return true;
  };
  const std::wstring lLargeId = mReader.registerPlugin(&lLarge, &Recorder::take, 32768);
  const std::wstring lSmallId = mReader.registerPlugin(&lSmall, &Recorder::take, 800);
  EXPECT_NE(lLargeId, lSmallId);
  write(33000);
  mReader.executeStandardNotifyPlugins();
  ASSERT_GE(lOrder.size(), 2u);
  EXPECT_EQ(lOrder[0].first, "small");
  EXPECT_EQ(lOrder[1].first, "large");
  EXPECT_EQ(lSmall.mCalls, 41);  // 41 x 800 = 32800
  EXPECT_EQ(lLarge.mCalls, 1);
  // The small plug-in has consumed up to 32800 and the large one up to 32768; trimming follows the
  // slower of the two.
  EXPECT_EQ(mReader.getDecodedBuffers()[0]->getFirstAbsoluteIndex(), 32768u);
  EXPECT_EQ(lSmall.mGaps + lLarge.mGaps + lSmall.mBad + lLarge.mBad, 0);
}

TEST_F(DeviceReaderTest, PlugInAnsweringFalseIsRemovedAndOthersAreServed) {
  Recorder lQuitter, lStayer;
  lQuitter.mOnCall = [](const PluginNotificationData&) { return false; };
  const std::wstring lQuitterId = mReader.registerPlugin(&lQuitter, &Recorder::take, 100);
  const std::wstring lStayerId = mReader.registerPlugin(&lStayer, &Recorder::take, 100);
  write(250);
  mReader.executeStandardNotifyPlugins();
  // 250 samples hold two chunks of 100. The quitter gets one and is dropped at once, while the
  // other still receives both.
  EXPECT_EQ(lQuitter.mCalls, 1);
  EXPECT_EQ(lStayer.mCalls, 2);
  ASSERT_EQ(mReader.mPlugins.size(), 1u);
  EXPECT_EQ(mReader.mPlugins.front().getId(), lStayerId);
  EXPECT_FALSE(mReader.unregisterPlugin(lQuitterId));
  Recorder lNew;
  const std::wstring lNewId = mReader.registerPlugin(&lNew, &Recorder::take, 100);
  // An identifier is not reused after removal, so a caller that kept an old one cannot reach a
  // newer plug-in with it.
  EXPECT_NE(lNewId, lQuitterId);
  EXPECT_NE(lNewId, lStayerId);
  EXPECT_TRUE(mReader.unregisterAllPlugins());
  EXPECT_TRUE(mReader.mPlugins.empty());
  // No plug-in: nothing required, nothing dropped.
  EXPECT_FALSE(mReader.isNotifyPluginsRequired());
  const std::size_t lHeld = mReader.getDecodedBuffers()[0]->size();
  mReader.executeStandardNotifyPlugins();
  EXPECT_EQ(mReader.getDecodedBuffers()[0]->size(), lHeld);
}

TEST_F(DeviceReaderTest, SampleNumbersWrapWithoutStoppingDelivery) {
  // Placed 4096 samples before the wrap, and before registration so that the plug-in starts from
  // this number. The sixth chunk begins at 0xFFFFFFA0 and crosses zero.
  for (CircularBuffer<float>* lBuffer : mReader.getDecodedBuffers()) lBuffer->setCollectedItemCounter(0xFFFFF000u);
  Recorder lRecorder;
  mReader.registerPlugin(&lRecorder, &Recorder::take, 800);
  for (int i = 0; i < 40; ++i) {
    write(333);
    if (mReader.isNotifyPluginsRequired()) mReader.executeStandardNotifyPlugins();
  }
  // 40 x 333 = 13320 samples hold 16 chunks of 800; an ordering that broke at the wrap would stop
  // delivery after a few.
  EXPECT_GE(lRecorder.mCalls, 15);
  EXPECT_EQ(lRecorder.mGaps, 0);
  EXPECT_EQ(lRecorder.mBad, 0);
  EXPECT_EQ(lRecorder.mFirsts.front(), 0xFFFFF000u);
  EXPECT_LT(lRecorder.mFirsts.back(), 0x10000u);  // past the wrap
}

TEST_F(DeviceReaderTest, RunRestartsPlugInsAtTheCollectedCount) {
  write(5000);
  Recorder lRecorder;
  mReader.registerPlugin(&lRecorder, &Recorder::take, 800);
  mReader.mProduce = false;
  ASSERT_TRUE(mReader.run());
  // Samples 0 to 4999 were collected before the start. run() empties the buffers and moves the
  // plug-in past them, so stale data is not delivered and the next chunk begins at 5000.
  EXPECT_EQ(mReader.mPlugins.front().mLastNotifySample, 4999u);
  EXPECT_EQ(mReader.getDecodedBuffers()[0]->size(), 0u);
  mReader.stop();
  write(1700);
  mReader.executeStandardNotifyPlugins();
  EXPECT_EQ(lRecorder.mFirsts, (std::vector<std::uint32_t>{5000, 5800}));
}

// Plug-ins run on the reader thread: every sample once, in order.
TEST_F(DeviceReaderTest, ReaderThreadDeliversContiguousChunks) {
  Recorder lRecorder;
  mReader.registerPlugin(&lRecorder, &Recorder::take, 800);
  ASSERT_TRUE(mReader.run());
  ASSERT_TRUE(waitFor([&] { return lRecorder.mCalls >= 20; }));
  mReader.stop();
  EXPECT_EQ(lRecorder.mGaps, 0);
  EXPECT_EQ(lRecorder.mBad, 0);
  EXPECT_EQ(lRecorder.mFirsts.front(), 0u);
  // A notification step follows each block of 37 on the same thread, so the 20000 places do not
  // fill up.
  EXPECT_EQ(mReader.getLostSampleCount(), 0u);
}

// The callback only posts the reader; this thread runs the plug-ins, as the
// application's event handler does.
TEST_F(DeviceReaderTest, NotifyCallbackPathDeliversOnAnotherThread) {
  boost::mutex lMutex;
  boost::condition_variable lPosted;
  std::deque<boost::weak_ptr<DeviceReader>> lEvents;
  mReader.setNotifyCallback([&](boost::shared_ptr<DeviceReader> pReader) {
    boost::mutex::scoped_lock lLock(lMutex);
    // Events past four can be dropped without losing samples, since one
    // executeStandardNotifyPlugins() delivers all the complete chunks that are pending.
    if (lEvents.size() < 4) lEvents.push_back(pReader);
    lPosted.notify_one();
    return true;
  });
  Recorder lRecorder;
  mReader.registerPlugin(&lRecorder, &Recorder::take, 800);
  ASSERT_TRUE(mReader.run());
  const auto lEnd = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (lRecorder.mCalls < 30 && std::chrono::steady_clock::now() < lEnd) {
    boost::weak_ptr<DeviceReader> lEvent;
    {
      // Released before the plug-ins run; otherwise the reader thread would wait in its callback
      // for as long as they take.
      boost::mutex::scoped_lock lLock(lMutex);
      while (lEvents.empty()) lPosted.wait_for(lLock, boost::chrono::milliseconds(50));
      lEvent = lEvents.front();
      lEvents.pop_front();
    }
    if (boost::shared_ptr<DeviceReader> lReader = lEvent.lock()) lReader->executeStandardNotifyPlugins();
  }
  mReader.stop();
  EXPECT_GE(lRecorder.mCalls, 30);
  EXPECT_EQ(lRecorder.mGaps, 0);
  EXPECT_EQ(lRecorder.mBad, 0);
}

TEST_F(DeviceReaderTest, NotifyPointerDoesNotOwnAndExpiresWithTheReader) {
  boost::weak_ptr<DeviceReader> lWeak;
  {
    FakeReader lReader;
    // The reader sits on the stack, so releasing this pointer must not delete it. The weak pointer
    // outlives the reset because the reader keeps a reference of its own, and it expires when the
    // reader is destroyed.
    boost::shared_ptr<DeviceReader> lPointer = lReader.getNotifyPointer();
    EXPECT_EQ(lPointer.get(), &lReader);
    lWeak = lPointer;
    lPointer.reset();
    EXPECT_FALSE(lWeak.expired());
  }
  EXPECT_TRUE(lWeak.expired());
}

TEST_F(DeviceReaderTest, StopFromAPlugInOnTheReaderThreadDoesNotDeadlock) {
  Recorder lRecorder;
  lRecorder.mOnCall = [this](const PluginNotificationData&) {
    // A thread cannot join itself, so a stop from here just asks the loop to end. The owner's
    // later stop() joins the thread and clears the running flag.
    mReader.stop();
    return true;
  };
  mReader.registerPlugin(&lRecorder, &Recorder::take, 100);
  ASSERT_TRUE(mReader.run());
  ASSERT_TRUE(waitFor([&] { return mReader.mLoopsEnded == 1; }));
  EXPECT_TRUE(mReader.isRunning());  // until the owner stops it
  EXPECT_TRUE(mReader.stop());
  EXPECT_FALSE(mReader.isRunning());
}

// A plug-in run by another thread stops the reader while the reader thread
// waits for the plug-in list in its notification step.
TEST_F(DeviceReaderTest, StopFromAPlugInOnAnotherThreadDoesNotDeadlock) {
  std::atomic<int> lPosts{0};
  mReader.setNotifyCallback([&](boost::shared_ptr<DeviceReader>) {
    ++lPosts;
    return true;
  });
  Recorder lRecorder;
  lRecorder.mOnCall = [&](const PluginNotificationData&) {
    const int lBefore = lPosts;
    // A new post shows that the reader thread is active in its notification step; the wait is
    // bounded to 200 ms in case none comes.
    waitFor([&] { return lPosts > lBefore || mReader.isStopping(); }, 200);
    std::this_thread::sleep_for(std::chrono::milliseconds(30));  // the reader now waits for the list
    mReader.stop();
    return true;
  };
  mReader.registerPlugin(&lRecorder, &Recorder::take, 100);
  ASSERT_TRUE(mReader.run());
  ASSERT_TRUE(waitFor([&] { return lPosts > 0; }));
  // The plug-in runs on the test thread, and its stop() has to join the reader while this call is
  // still delivering.
  mReader.executeStandardNotifyPlugins();
  EXPECT_FALSE(mReader.isRunning());
  EXPECT_EQ(mReader.mLoopsEnded, 1);
}

TEST_F(DeviceReaderTest, ExceptionsNeverLeaveTheReaderThread) {
  struct Case {
    bool before, after, skip;
    const char* text;
  } kCases[] = {
      {true, false, false, "Error: the data reader ended by an exception: failure before the barrier"},
      {false, true, false, "Error: the data reader ended by an exception: failure after the barrier"},
      {false, false, true, "Bug: dataReaderThread ended without meeting the start barrier."},
  };
  for (const Case& c : kCases) {
    FakeReader lReader;
    lReader.setSensorDevice(&mDevice);
    lReader.allocateBuffers(100);
    lReader.mThrowBeforeBarrier = c.before;
    lReader.mThrowAfterBarrier = c.after;
    lReader.mSkipBarrier = c.skip;
    ASSERT_TRUE(lReader.run());  // returns: the barrier is met on every path
    ASSERT_TRUE(waitFor([&] { return lReader.isStopping(); }));
    // An exception is reported like a silent device, whereas returning without the barrier raises
    // the stop flag alone.
    EXPECT_EQ(lReader.isNoIncomingData(), c.before || c.after);
    EXPECT_TRUE(lReader.stop());
    EXPECT_NE(logBytes().find(c.text), std::string::npos) << c.text;
  }
}

TEST_F(DeviceReaderTest, ThreadThatCannotBeCreatedRollsBack) {
  mReader.mFailThreadCreation = true;
  EXPECT_FALSE(mReader.run());
  // Nothing of the failed start may remain, or the second run() below would be refused as already
  // running.
  EXPECT_FALSE(mReader.isRunning());
  EXPECT_FALSE(mReader.isStopping());
  EXPECT_FALSE(mReader.mPluginNotificationEnabled);
  EXPECT_NE(logBytes().find("Error: cannot create the data reader thread"), std::string::npos);
  mReader.mFailThreadCreation = false;
  mReader.mProduce = false;
  EXPECT_TRUE(mReader.run());
  mReader.stop();
}

TEST_F(DeviceReaderTest, DestroyingARunningReaderJoinsItsThread) {
  std::atomic<int> lEnded{0};
  auto* lReader = new FakeReader;
  lReader->setSensorDevice(&mDevice);
  lReader->allocateBuffers(1000);
  lReader->mEndedCounter = &lEnded;
  ASSERT_TRUE(lReader->run());
  // No stop() comes first, and the loop ends only on the stop flag, so the destructor must raise
  // it as well as join.
  delete lReader;
  EXPECT_EQ(lEnded, 1);  // the loop had ended before the destructor returned
}

TEST_F(DeviceReaderTest, FullDecodedBuffersCountTheRefusedSamples) {
  mReader.allocateBuffers(100);
  write(150);
  EXPECT_EQ(mReader.getLostSampleCount(), 50u);
  // The message gives the loss of this block and the running total, equal here because it is the
  // first loss.
  EXPECT_NE(logBytes().find("Warning: the decoded buffers are full: 50 samples lost (50 in all)"), std::string::npos);
}

TEST_F(DeviceReaderTest, AutoActionClosesForTheScopeAndReopens) {
  mReader.open();
  {
    AutoAction<ClosePolicy> lGuard(&mReader, false);
    EXPECT_FALSE(mReader.isOpen());
  }
  // The guard found the reader open, closed it for the scope and opened it again at the end.
  EXPECT_TRUE(mReader.isOpen());
  mReader.close();
  const int lOpens = mReader.mOpens, lCloses = mReader.mCloses;
  { AutoAction<ClosePolicy> lGuard(&mReader, false); }
  // A reader that was closed already is left alone when the flag is false: neither open() nor
  // close() is called.
  EXPECT_EQ(mReader.mOpens, lOpens);
  EXPECT_EQ(mReader.mCloses, lCloses);
  { AutoAction<ClosePolicy> lGuard(&mReader, true); }
  // With the flag true the reader is open after the scope although it was closed before.
  EXPECT_TRUE(mReader.isOpen());
  { AutoAction<ClosePolicy> lGuard(nullptr, true); }
  // A null reader is reported in the log, and the guard's scope still ends normally.
  EXPECT_NE(logBytes().find("' assert: 'dr' : 'Error: invalid DeviceReader!'"), std::string::npos);
}
