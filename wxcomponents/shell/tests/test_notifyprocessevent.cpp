// The notification event: its copies name the reader without keeping it
// alive, events posted by reader threads run the readers' plug-ins on the
// thread that handles them, in posting order, and a reader has one event
// pending at most however long the handling thread is busy. No display is
// needed (a console application processes the pending events); this
// program also runs under ThreadSanitizer.
#include "wxcomponents/shell/notifyprocessevent.h"

#include "rizazureva/acquisition/devicereader.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/init.h>

#include <boost/thread/thread.hpp>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

namespace {

// The lock owns the buffer's recursive mutex; taken with try_to_lock it may own nothing, so
// owns_lock() has to be asked before the buffer is touched.
typedef boost::unique_lock<boost::recursive_mutex> BufferLock;

// A reader whose thread decodes mBlocks blocks of mBlock samples, each
// followed by the notification step (and a pause of mPause when streaming),
// then ends.
class PostingReader : public DeviceReader {
 public:
  PostingReader(std::uint32_t pBlocks, std::uint32_t pBlock, boost::chrono::microseconds pPause = {})
      : mBlocks(pBlocks), mBlock(pBlock), mPause(pPause) {
    // Four times what the thread will produce in all: 1000 blocks of 16 samples ask for 64000, so
    // a whole run fits however long the handling thread is busy.
    allocateBuffers(4 * pBlocks * pBlock);
  }
  // The thread runs this class's dataReaderThread() and uses its members, so it has to be stopped
  // here, before they are destroyed.
  ~PostingReader() override { stop(); }

  bool setSensorDevice(SensorDevice*) override { return true; }
  SensorDevice* getSensorDevice() override { return nullptr; }
  void* getDeviceHandle() override { return nullptr; }
  bool open() override { return true; }
  bool close() override { return true; }
  bool reset() override { return true; }
  // A block that could not be written is not counted and is tried again, but the notification step
  // follows either way. mFinished is set after the last step, so whoever sees it true knows that
  // this thread posts nothing more.
  void dataReaderThread() override {
    waitStartBarrier();
    for (std::uint32_t lDone = 0; lDone < mBlocks && !isStopping();) {
      if (produce()) ++lDone;
      notifyPluginsStep();
      if (mPause.count() > 0) boost::this_thread::sleep_for(mPause);
    }
    mFinished = true;
  }

  // Gives up and returns false when the mutex is held elsewhere, instead of making the reader
  // wait. The first buffer's mutex covers the writing to all the buffers. mProduced grows by whole
  // blocks while the lock is still held.
  bool produce() {
    CircularBuffer<float>* lX = mDecodedBufferPointers[0];
    BufferLock lDecoded(*lX->getMutex(), boost::try_to_lock);
    if (!lDecoded.owns_lock()) return false;
    for (std::uint32_t k = 0; k < mBlock; ++k)
      for (CircularBuffer<float>* lBuffer : mDecodedBufferPointers) lBuffer->push_back(1.0f);
    mProduced += mBlock;
    return true;
  }

  const std::uint32_t mBlocks;
  const std::uint32_t mBlock;
  const boost::chrono::microseconds mPause;
  // Written by the reader's thread and read by the test's thread, hence atomic.
  std::atomic<std::uint32_t> mProduced{0};
  std::atomic<bool> mFinished{false};
};

// What one reader's plug-in received; written on the handling thread only.
struct Received {
  // Entry k of mFirst and of mCount belong to the same plug-in call: the number of its first
  // sample and how many samples it got.
  std::vector<std::uint32_t> mFirst;
  std::vector<std::uint32_t> mCount;
  bool mOtherThread = false;
};

// The frame side; tells which readers' events wait in its queue.
class QueueFrame : public wxEvtHandler {
 public:
  // Counts the queued notification events by reader. An event whose reader is gone counts under
  // the null pointer.
  std::map<DeviceReader*, int> pendingByReader() {
    std::map<DeviceReader*, int> lPending;
    // Reader threads may post at the same moment, so the walk holds the lock with which wxWidgets
    // guards the list.
    wxCriticalSectionLocker lLock(m_pendingEventsLock);
    // wxWidgets creates the list with the first queued event; null means that none was ever posted
    // here.
    if (!m_pendingEvents) return lPending;
    for (wxList::compatibility_iterator lNode = m_pendingEvents->GetFirst(); lNode; lNode = lNode->GetNext())
      if (auto* lEvent = dynamic_cast<NotifyProcessEvent*>(static_cast<wxEvent*>(lNode->GetData())))
        ++lPending[lEvent->getDeviceReader().get()];
    return lPending;
  }
};

// A notification takes this path: postNotifyProcessEvent(), often called on a reader's thread,
// puts an event into mFrame's queue, ProcessPendingEvents() on the test's thread hands it to the
// handler bound here, and runNotifiedReader() runs the reader's plug-ins. mHandled counts the
// events that arrived, mRan those for which a reader ran.
class NotifyProcessEventTest : public ::testing::Test {
 protected:
  // One initialisation serves a whole suite. NotifyTurnsTest inherits both functions, so its suite
  // makes and deletes one of its own.
  static void SetUpTestSuite() { sInit = new wxInitializer; }
  static void TearDownTestSuite() { delete sInit; }

  NotifyProcessEventTest() {
    mFrame.Bind(wxEVT_NOTIFY_PROCESS, [this](NotifyProcessEvent& rEvent) {
      ++mHandled;
      if (kvo::runNotifiedReader(rEvent)) ++mRan;
    });
  }

  static wxInitializer* sInit;
  QueueFrame mFrame;
  int mHandled = 0;
  int mRan = 0;
};
wxInitializer* NotifyProcessEventTest::sInit = nullptr;

TEST_F(NotifyProcessEventTest, NewEventHasNoReaderAndRunsNothing) {
  NotifyProcessEvent lEvent;
  EXPECT_EQ(lEvent.GetEventType(), wxEVT_NOTIFY_PROCESS);
  EXPECT_EQ(lEvent.GetId(), -1);
  EXPECT_TRUE(lEvent.IsAllowed());
  EXPECT_FALSE(lEvent.getDeviceReader());
  EXPECT_FALSE(kvo::runNotifiedReader(lEvent));
  // Without a reader there is nothing to notify: the post is refused, with a frame or without.
  EXPECT_FALSE(kvo::postNotifyProcessEvent(&mFrame, nullptr, boost::shared_ptr<DeviceReader>()));
  EXPECT_FALSE(kvo::postNotifyProcessEvent(nullptr, nullptr, boost::shared_ptr<DeviceReader>()));
}

TEST_F(NotifyProcessEventTest, CreatedByItsClassName) {
  // Creation by name needs the class to be registered with the wxWidgets type information and to
  // have a default constructor. The result is null for an unknown name and belongs to the caller.
  std::unique_ptr<wxObject> lObject(wxCreateDynamicObject("NotifyProcessEvent"));
  auto* lEvent = dynamic_cast<NotifyProcessEvent*>(lObject.get());
  ASSERT_NE(lEvent, nullptr);
  EXPECT_EQ(lEvent->GetEventType(), wxEVT_NOTIFY_PROCESS);
  EXPECT_EQ(lEvent->GetId(), -1);
  EXPECT_FALSE(lEvent->getDeviceReader());
}

TEST_F(NotifyProcessEventTest, CloneNamesTheSameReaderWithoutKeepingItAlive) {
  auto lReader = boost::make_shared<PostingReader>(1, 1);
  auto lOther = boost::make_shared<PostingReader>(1, 1);
  wxObject lSender;
  NotifyProcessEvent lEvent(wxEVT_NOTIFY_PROCESS, 42);
  lEvent.SetEventObject(&lSender);
  lEvent.setDeviceReader(lOther->getNotifyPointer());
  lEvent.setDeviceReader(lReader->getNotifyPointer());  // the first is dropped
  // The queue of wxWidgets holds clones of posted events, so the type, id, object and reader must
  // all come across.
  std::unique_ptr<wxEvent> lClone(lEvent.Clone());
  auto* lCopy = dynamic_cast<NotifyProcessEvent*>(lClone.get());
  ASSERT_NE(lCopy, nullptr);
  EXPECT_EQ(lCopy->GetEventType(), wxEVT_NOTIFY_PROCESS);
  EXPECT_EQ(lCopy->GetId(), 42);
  EXPECT_EQ(lCopy->GetEventObject(), &lSender);
  EXPECT_EQ(lCopy->getDeviceReader().get(), lReader.get());
  EXPECT_EQ(lEvent.getDeviceReader().get(), lReader.get());
  // This was the last owner; neither the event nor its clone may have kept the reader alive.
  lReader.reset();
  EXPECT_FALSE(lCopy->getDeviceReader());
  EXPECT_FALSE(lEvent.getDeviceReader());
}

TEST_F(NotifyProcessEventTest, QueuedEventOfADestroyedReaderRunsNothing) {
  auto lReader = boost::make_shared<PostingReader>(1, 1);
  int lCalls = 0;
  lReader->registerPluginCallback([&](const PluginNotificationData&) { return ++lCalls, true; }, 1);
  ASSERT_TRUE(kvo::postNotifyProcessEvent(&mFrame, nullptr, lReader->getNotifyPointer()));
  // The reader goes while its event waits. The event is still delivered, so mHandled becomes 1,
  // but no reader is found and no plug-in runs.
  lReader.reset();
  wxAppConsole::GetInstance()->ProcessPendingEvents();
  EXPECT_EQ(mHandled, 1);
  EXPECT_EQ(mRan, 0);
  EXPECT_EQ(lCalls, 0);
}

TEST_F(NotifyProcessEventTest, PostsOfSeveralReaderThreadsRunPluginsHereInOrder) {
  // Each reader produces 150 * 16 = 2400 samples, and its plug-in takes them in chunks of 16.
  const std::uint32_t lBlocks = 150, lBlock = 16, lChunk = 16;
  const std::size_t lReaders = 4;
  const boost::thread::id lHere = boost::this_thread::get_id();
  std::vector<boost::shared_ptr<PostingReader>> lReaderList;
  // Sized once and never grown, because the plug-ins keep pointers to its elements.
  std::vector<Received> lReceived(lReaders);
  std::atomic<int> lPosted{0};
  for (std::size_t i = 0; i < lReaders; ++i) {
    auto lReader = boost::make_shared<PostingReader>(lBlocks, lBlock);
    Received* lInto = &lReceived[i];
    lReader->registerPluginCallback(
        [lInto, lHere](const PluginNotificationData& pData) {
          // Or-ing keeps a single call on a wrong thread visible to the end.
          lInto->mOtherThread |= boost::this_thread::get_id() != lHere;
          lInto->mFirst.push_back(pData.getFirstSampleNumber());
          lInto->mCount.push_back(pData.getSampleCount());
          return true;
        },
        lChunk);
    // This callback runs on the reader's thread, so it counts in an atomic and leaves the plug-ins
    // to the thread that handles the event.
    lReader->setNotifyCallback([this, &lPosted](boost::shared_ptr<DeviceReader> pReader) {
      const bool lOk = kvo::postNotifyProcessEvent(&mFrame, wxAppConsole::GetInstance(), pReader);
      if (lOk) ++lPosted;
      return lOk;
    });
    lReaderList.push_back(lReader);
  }
  for (auto& rReader : lReaderList) ASSERT_TRUE(rReader->run());
  auto lAllFinished = [&] {
    for (auto& rReader : lReaderList)
      if (!rReader->mFinished) return false;
    return true;
  };
  while (!lAllFinished()) {
    wxAppConsole::GetInstance()->ProcessPendingEvents();
    boost::this_thread::sleep_for(boost::chrono::microseconds(200));
  }
  // The last posts may have come after the last pass of the loop but before the finished flags
  // were seen.
  wxAppConsole::GetInstance()->ProcessPendingEvents();
  EXPECT_GT(lPosted.load(), 0);
  EXPECT_GT(mHandled, 0);
  EXPECT_LE(mHandled, lPosted.load()) << "posts of a reader with an event pending queue nothing";
  EXPECT_EQ(mRan, mHandled);
  for (std::size_t i = 0; i < lReaders; ++i) {
    SCOPED_TRACE(i);
    const Received& rGot = lReceived[i];
    EXPECT_FALSE(rGot.mOtherThread);
    ASSERT_FALSE(rGot.mFirst.empty());
    // The total may fall short by up to two chunks: at least 2400 - 2 * 16 = 2368 samples must
    // have arrived.
    std::uint32_t lTotal = 0;
    for (std::size_t k = 0; k < rGot.mFirst.size(); ++k) {
      EXPECT_EQ(rGot.mCount[k], lChunk);
      if (k > 0) {
        // Each chunk has to start where the one before ended, as in 0, 16, 32; a gap, a repeat or
        // a swap fails here.
        EXPECT_EQ(rGot.mFirst[k], rGot.mFirst[k - 1] + rGot.mCount[k - 1]);
      }
      lTotal += rGot.mCount[k];
    }
    // Everything but the last chunk, which waits for more data.
    EXPECT_GE(lTotal + 2 * lChunk, lBlocks * lBlock);
  }
}

TEST_F(NotifyProcessEventTest, WhileTheHandlerIsBusyEachReaderHasOneEventPendingAndLosesNothing) {
  const std::size_t lReaders = 16;
  // Each reader streams 1000 * 16 = 16000 samples. A chunk of 64 takes four blocks, and the pause
  // of 500 microseconds makes the streaming last at least half a second.
  const std::uint32_t lBlocks = 1000, lBlock = 16, lChunk = 64, lPostsWhileBusy = 20;
  std::vector<boost::shared_ptr<PostingReader>> lReaderList;
  std::vector<Received> lReceived(lReaders);
  // An atomic cannot be moved, and the callbacks keep its address while the vector grows; so each
  // lives on the heap.
  std::vector<std::unique_ptr<std::atomic<std::uint32_t>>> lCalls;
  for (std::size_t i = 0; i < lReaders; ++i) {
    auto lReader = boost::make_shared<PostingReader>(lBlocks, lBlock, boost::chrono::microseconds(500));
    Received* lInto = &lReceived[i];
    lReader->registerPluginCallback(
        [lInto](const PluginNotificationData& pData) {
          lInto->mFirst.push_back(pData.getFirstSampleNumber());
          lInto->mCount.push_back(pData.getSampleCount());
          return true;
        },
        lChunk);
    lCalls.push_back(std::make_unique<std::atomic<std::uint32_t>>(0));
    std::atomic<std::uint32_t>* lCount = lCalls.back().get();
    lReader->setNotifyCallback([this, lCount](boost::shared_ptr<DeviceReader> pReader) {
      // Counts the calls, whether or not an event is queued, which shows that a reader goes on
      // notifying while its event waits.
      ++*lCount;
      return kvo::postNotifyProcessEvent(&mFrame, wxAppConsole::GetInstance(), pReader);
    });
    lReaderList.push_back(lReader);
  }
  for (auto& rReader : lReaderList) ASSERT_TRUE(rReader->run());
  // Tries up to 20000 times with 1 ms between, so a hanging reader fails the test after some 20
  // seconds instead of blocking it. With pHandle false the queue is left alone, which plays the
  // busy handling thread.
  auto lWaitUntil = [](const std::function<bool()>& pDone, bool pHandle) {
    for (int k = 0; k < 20000 && !pDone(); ++k) {
      if (pHandle) wxAppConsole::GetInstance()->ProcessPendingEvents();
      boost::this_thread::sleep_for(boost::chrono::milliseconds(1));
    }
    return pDone();
  };
  // Streaming, handled as it comes.
  ASSERT_TRUE(lWaitUntil(
      [&] {
        for (const Received& rGot : lReceived)
          if (rGot.mFirst.size() < 2) return false;
        return true;
      },
      true));
  // The handling thread is busy: the readers go on notifying, the queue holds
  // one event per reader at most.
  std::vector<std::uint32_t> lCallsBefore;
  // The counts so far; the busy phase lasts until each reader has notified 20 times more.
  for (const auto& rCount : lCalls) lCallsBefore.push_back(*rCount);
  int lMostPending = 0;
  const bool lAllPosted = lWaitUntil(
      [&] {
        // The queue is looked at on each try, so an excess that comes and goes between tries is
        // the only kind that could be missed.
        for (const auto& rPending : mFrame.pendingByReader()) {
          EXPECT_NE(rPending.first, nullptr);
          lMostPending = std::max(lMostPending, rPending.second);
        }
        for (std::size_t i = 0; i < lReaders; ++i)
          if (*lCalls[i] < lCallsBefore[i] + lPostsWhileBusy) return false;
        return true;
      },
      false);
  ASSERT_TRUE(lAllPosted) << "the readers stopped notifying";
  EXPECT_EQ(lMostPending, 1);
  // After 20 notifications each, none of the 16 readers may be absent from the queue either.
  EXPECT_EQ(mFrame.pendingByReader().size(), lReaders);
  // One pass over the queue hands every reader's newest data to its sink.
  std::vector<std::uint32_t> lProduced;
  // Read before the pass: what the readers produce while it runs is then not demanded of it.
  for (auto& rReader : lReaderList) lProduced.push_back(rReader->mProduced);
  const int lHandledBefore = mHandled;
  wxAppConsole::GetInstance()->ProcessPendingEvents();
  // More events than readers are allowed, since a reader may post again during the pass.
  EXPECT_GE(mHandled - lHandledBefore, static_cast<int>(lReaders));
  for (std::size_t i = 0; i < lReaders; ++i) {
    SCOPED_TRACE(i);
    const Received& rGot = lReceived[i];
    // Less than the newest chunk may be outstanding at most by its own size: with 1000 samples
    // produced, those up to 936 must have arrived.
    EXPECT_GE(rGot.mFirst.back() + rGot.mCount.back() + lChunk, lProduced[i]);
  }
  // To the end: every sample once, in order.
  ASSERT_TRUE(lWaitUntil(
      [&] {
        for (auto& rReader : lReaderList)
          if (!rReader->mFinished) return false;
        return true;
      },
      true));
  wxAppConsole::GetInstance()->ProcessPendingEvents();
  EXPECT_TRUE(mFrame.pendingByReader().empty());
  for (std::size_t i = 0; i < lReaders; ++i) {
    SCOPED_TRACE(i);
    const Received& rGot = lReceived[i];
    // A start at 0, no gap in between and an end from 15936 to 16000 together show that no sample
    // before that end was lost or repeated.
    EXPECT_EQ(rGot.mFirst.front(), 0u);
    for (std::size_t k = 1; k < rGot.mFirst.size(); ++k)
      ASSERT_EQ(rGot.mFirst[k], rGot.mFirst[k - 1] + rGot.mCount[k - 1]) << k;
    // All, or all but the last chunk: the reader posts once a chunk and a
    // sample wait, an earlier event handled late takes the last chunk too.
    const std::uint32_t lEnd = rGot.mFirst.back() + rGot.mCount.back();
    EXPECT_LE(lEnd, lBlocks * lBlock);
    EXPECT_GE(lEnd + lChunk, lBlocks * lBlock);
  }
}

TEST_F(NotifyProcessEventTest, AReaderPostsAgainOnceItsEventIsAcceptedOrDropped) {
  auto lReader = boost::make_shared<PostingReader>(1, 1);
  const boost::shared_ptr<DeviceReader> lPointer = lReader->getNotifyPointer();
  // All three posts succeed although one event is queued: true means that the reader has an event
  // pending, not that a new one was added.
  for (int k = 0; k < 3; ++k) ASSERT_TRUE(kvo::postNotifyProcessEvent(&mFrame, nullptr, lPointer));
  EXPECT_EQ(mFrame.pendingByReader()[lReader.get()], 1);
  wxAppConsole::GetInstance()->ProcessPendingEvents();
  EXPECT_EQ(mHandled, 1);
  ASSERT_TRUE(kvo::postNotifyProcessEvent(&mFrame, nullptr, lPointer));
  EXPECT_EQ(mFrame.pendingByReader()[lReader.get()], 1);
  // A queue that goes with its event still in it frees the reader too.
  {
    QueueFrame lOther;
    auto lSecond = boost::make_shared<PostingReader>(1, 1);
    ASSERT_TRUE(kvo::postNotifyProcessEvent(&lOther, nullptr, lSecond->getNotifyPointer()));
    ASSERT_TRUE(kvo::postNotifyProcessEvent(&lOther, nullptr, lSecond->getNotifyPointer()));
    EXPECT_EQ(lOther.pendingByReader()[lSecond.get()], 1);
    // Deletes the event unhandled. The next post has to queue a new one, or the reader would stay
    // silent for good.
    lOther.DeletePendingEvents();
    ASSERT_TRUE(kvo::postNotifyProcessEvent(&lOther, nullptr, lSecond->getNotifyPointer()));
    EXPECT_EQ(lOther.pendingByReader()[lSecond.get()], 1);
    lOther.DeletePendingEvents();
  }
  // Accepted, the reader posts again while its handler still runs, and the
  // end of the handled event leaves the new one pending.
  QueueFrame lBusy;
  int lRuns = 0;
  lBusy.Bind(wxEVT_NOTIFY_PROCESS, [&](NotifyProcessEvent& rEvent) {
    // Only the first run accepts and posts; the second just counts, so that the queue can be empty
    // at the end.
    if (++lRuns > 1) return;
    // Accepting frees the reader at once, so of the two posts below the first queues an event and
    // the second finds it pending.
    EXPECT_EQ(kvo::acceptNotifyProcessEvent(rEvent).get(), lReader.get());
    EXPECT_TRUE(kvo::postNotifyProcessEvent(&lBusy, nullptr, lPointer));
    EXPECT_TRUE(kvo::postNotifyProcessEvent(&lBusy, nullptr, lPointer));
  });
  // A reader has one pending event across all queues. While the one in mFrame waits, a post to
  // lBusy would queue nothing.
  wxAppConsole::GetInstance()->ProcessPendingEvents();  // mFrame's event
  ASSERT_TRUE(kvo::postNotifyProcessEvent(&lBusy, nullptr, lPointer));
  // A handler's own ProcessPendingEvents() takes one event per call, so the one posted during the
  // run stays for the next call. The application's version goes on until no handler has any left.
  lBusy.ProcessPendingEvents();
  EXPECT_EQ(lRuns, 1);
  EXPECT_EQ(lBusy.pendingByReader()[lReader.get()], 1);
  EXPECT_TRUE(kvo::postNotifyProcessEvent(&lBusy, nullptr, lPointer));
  EXPECT_EQ(lBusy.pendingByReader()[lReader.get()], 1);
  lBusy.ProcessPendingEvents();
  EXPECT_EQ(lRuns, 2);
  EXPECT_TRUE(lBusy.pendingByReader().empty());
}

TEST_F(NotifyProcessEventTest, ReadersAreHandledInTheOrderOfTheirFirstPendingPost) {
  std::vector<boost::shared_ptr<PostingReader>> lReaders;
  for (int i = 0; i < 3; ++i) lReaders.push_back(boost::make_shared<PostingReader>(1, 1));
  QueueFrame lFrame;
  std::vector<DeviceReader*> lOrder;
  lFrame.Bind(wxEVT_NOTIFY_PROCESS,
              [&](NotifyProcessEvent& rEvent) { lOrder.push_back(kvo::acceptNotifyProcessEvent(rEvent).get()); });
  // The repeats find an event pending and add nothing, nor do they move a reader back: 0, 1, 0, 2,
  // 1, 0 leaves the queue 0, 1, 2.
  for (std::size_t i : {0u, 1u, 0u, 2u, 1u, 0u})
    ASSERT_TRUE(kvo::postNotifyProcessEvent(&lFrame, nullptr, lReaders[i]->getNotifyPointer()));
  // Three calls, one for each queued event.
  lFrame.ProcessPendingEvents();
  lFrame.ProcessPendingEvents();
  lFrame.ProcessPendingEvents();
  const std::vector<DeviceReader*> lExpected = {lReaders[0].get(), lReaders[1].get(), lReaders[2].get()};
  EXPECT_EQ(lOrder, lExpected);
}

// Turns: a run of 4 ms on a clock of its own, a budget of 10 ms.
class NotifyTurnsTest : public NotifyProcessEventTest {
 protected:
  NotifyTurnsTest()
      : mTurns([this](NotifyProcessEvent& rEvent) { run(rEvent); }, std::chrono::milliseconds(10),
               [this] { return mNow; }) {
    // The queue's handler does not run the reader itself; take() decides whether the event runs
    // now or is held for a later pass.
    mQueue.Bind(wxEVT_NOTIFY_PROCESS, [this](NotifyProcessEvent& rEvent) { mTurns.take(rEvent); });
    for (int i = 0; i < 5; ++i) mReaders.push_back(boost::make_shared<PostingReader>(1, 1));
  }

  // Stands in for the plug-ins. Accepting frees the reader to post again and gives null if it is
  // gone; moving mNow makes the run cost exactly 4 ms, independent of the machine's speed.
  void run(NotifyProcessEvent& rEvent) {
    mOrder.push_back(kvo::acceptNotifyProcessEvent(rEvent).get());
    mNow += std::chrono::milliseconds(4);
  }
  void post(std::size_t pReader) {
    ASSERT_TRUE(kvo::postNotifyProcessEvent(&mQueue, nullptr, mReaders[pReader]->getNotifyPointer()));
  }
  // The idle event that ends a pass of the event loop; true when it asks
  // for more.
  bool endPass() {
    wxIdleEvent lIdle;
    mTurns.endTurn(lIdle);
    // True when endTurn() asked for another idle event, without which the event loop would go to
    // sleep with events still held.
    return lIdle.MoreRequested();
  }
  std::vector<DeviceReader*> readers(std::initializer_list<std::size_t> pIndexes) const {
    std::vector<DeviceReader*> lReaders;
    for (std::size_t i : pIndexes) lReaders.push_back(mReaders[i].get());
    return lReaders;
  }

  // The clock that mTurns reads; it moves only in run().
  std::chrono::steady_clock::time_point mNow{};
  kvo::NotifyTurns mTurns;
  QueueFrame mQueue;
  std::vector<boost::shared_ptr<PostingReader>> mReaders;
  // Raw pointers, for comparing only: an entry does not keep its reader alive.
  std::vector<DeviceReader*> mOrder;
};

TEST_F(NotifyTurnsTest, APassRunsUntilItsBudgetIsSpentAndTheRestRunInOrderInLaterPasses) {
  for (std::size_t i : {0u, 1u, 2u, 3u, 4u}) post(i);
  wxAppConsole::GetInstance()->ProcessPendingEvents();
  // 0, 4, 8 ms spent before each run: the fourth waits.
  EXPECT_EQ(mOrder, readers({0, 1, 2}));
  // Readers 3 and 4: after three runs 12 ms are spent, more than the budget of 10.
  EXPECT_EQ(mTurns.waiting(), 2u);
  // Waiting, the readers stay pending: their posts queue nothing.
  post(3);
  post(4);
  // The held events are in mTurns, not in the queue, and the posts just made added none.
  EXPECT_TRUE(mQueue.pendingByReader().empty());
  // A reader that ran posts again, and queues behind those waiting.
  post(0);
  EXPECT_TRUE(endPass());  // this pass ran its share
  EXPECT_EQ(mOrder.size(), 3u);
  // A new pass has a fresh budget. Readers 3, 4 and 0 start at 0, 4 and 8 ms, so all three fit,
  // and the held ones come before the new event.
  wxAppConsole::GetInstance()->ProcessPendingEvents();
  EXPECT_EQ(mOrder, readers({0, 1, 2, 3, 4, 0}));
  EXPECT_EQ(mTurns.waiting(), 0u);
  // With nothing held no further idle event is asked for, so the loop may rest.
  EXPECT_FALSE(endPass());
}

TEST_F(NotifyTurnsTest, APassWithoutEventsRunsTheWaitingOnesAtItsIdleTime) {
  for (std::size_t i : {0u, 1u, 2u, 3u, 4u}) post(i);
  wxAppConsole::GetInstance()->ProcessPendingEvents();
  ASSERT_EQ(mTurns.waiting(), 2u);
  // The first call closes the pass that ran three readers and runs nothing. The second finds a
  // pass without events and runs the two held ones, 8 ms in all, so nothing is left to ask for.
  EXPECT_TRUE(endPass());
  EXPECT_FALSE(endPass());  // the next pass is idle at once: both run there
  EXPECT_EQ(mOrder, readers({0, 1, 2, 3, 4}));

  // A reader gone while its event waits: the run finds no reader.
  for (std::size_t i : {0u, 1u, 2u, 3u}) post(i);
  wxAppConsole::GetInstance()->ProcessPendingEvents();
  ASSERT_EQ(mTurns.waiting(), 1u);
  // Holding an event does not keep its reader alive. The run still takes place, and accepting
  // gives the null pointer that ends up in mOrder.
  mReaders[3].reset();
  EXPECT_TRUE(endPass());
  EXPECT_FALSE(endPass());
  EXPECT_EQ(mOrder.back(), nullptr);

  // Dropped events free their readers.
  for (std::size_t i : {0u, 1u, 2u, 4u}) post(i);
  wxAppConsole::GetInstance()->ProcessPendingEvents();
  ASSERT_EQ(mTurns.waiting(), 1u);
  // Reader 4's held event is dropped without a run, yet the reader counts as free again: the next
  // post reaches the queue.
  mTurns.clear();
  post(4);
  EXPECT_EQ(mQueue.pendingByReader()[mReaders[4].get()], 1);
}

}  // namespace
