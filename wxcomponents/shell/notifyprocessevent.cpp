#include "wxcomponents/shell/notifyprocessevent.h"

#include "rizazureva/acquisition/devicereader.h"

#include <boost/make_shared.hpp>
#include <boost/smart_ptr/owner_less.hpp>

#include <cstdint>
#include <map>
#include <mutex>
#include <utility>

wxDEFINE_EVENT(wxEVT_NOTIFY_PROCESS, NotifyProcessEvent);
wxIMPLEMENT_DYNAMIC_CLASS(NotifyProcessEvent, wxNotifyEvent);

namespace {

typedef boost::weak_ptr<DeviceReader> ReaderKey;

// The readers with an event pending, by the reader's life (an expired key
// never matches a later reader), each with the ticket of its event.
struct PendingReaders {
  std::mutex mMutex;
  std::map<ReaderKey, std::uint64_t, boost::owner_less<ReaderKey>> mTickets;
  std::uint64_t mLastTicket = 0;
};

// Never destroyed: queued events may outlive the static objects at exit.
PendingReaders& pendingReaders() {
  static PendingReaders* sPending = new PendingReaders;
  return *sPending;
}

}  // namespace

// Ends its reader's pending state when the last copy of the event goes,
// unless the handler ended it before (or a later event holds it).
struct NotifyPendingTicket {
  NotifyPendingTicket(const ReaderKey& pReader, std::uint64_t pTicket) : mReader(pReader), mTicket(pTicket) {}
  ~NotifyPendingTicket() { release(); }
  NotifyPendingTicket(const NotifyPendingTicket&) = delete;
  NotifyPendingTicket& operator=(const NotifyPendingTicket&) = delete;

  void release() {
    PendingReaders& rPending = pendingReaders();
    std::lock_guard<std::mutex> lLock(rPending.mMutex);
    const auto lFound = rPending.mTickets.find(mReader);
    if (lFound != rPending.mTickets.end() && lFound->second == mTicket) rPending.mTickets.erase(lFound);
  }

  const ReaderKey mReader;
  const std::uint64_t mTicket;
};

NotifyProcessEvent::NotifyProcessEvent(wxEventType pType, int pId) : wxNotifyEvent(pType, pId) {}

NotifyProcessEvent::~NotifyProcessEvent() = default;

void NotifyProcessEvent::setDeviceReader(boost::shared_ptr<DeviceReader> pReader) { mReader = pReader; }

boost::shared_ptr<DeviceReader> NotifyProcessEvent::getDeviceReader() const { return mReader.lock(); }

wxEvent* NotifyProcessEvent::Clone() const { return new NotifyProcessEvent(*this); }

namespace kvo {

bool postNotifyProcessEvent(wxEvtHandler* pTarget, wxObject* pEventObject,
                            const boost::shared_ptr<DeviceReader>& pReader) {
  if (!pTarget || !pReader) return false;
  const ReaderKey lKey(pReader);
  std::uint64_t lTicket = 0;
  {
    PendingReaders& rPending = pendingReaders();
    std::lock_guard<std::mutex> lLock(rPending.mMutex);
    const auto lInserted = rPending.mTickets.emplace(lKey, rPending.mLastTicket + 1);
    if (!lInserted.second) return true;  // its event still waits
    lTicket = ++rPending.mLastTicket;
  }
  NotifyProcessEvent lEvent(wxEVT_NOTIFY_PROCESS, -1);
  lEvent.SetEventObject(pEventObject);
  lEvent.setDeviceReader(pReader);
  lEvent.mPending = boost::make_shared<NotifyPendingTicket>(lKey, lTicket);
  wxPostEvent(pTarget, lEvent);
  return true;
}

boost::shared_ptr<DeviceReader> acceptNotifyProcessEvent(const NotifyProcessEvent& pEvent) {
  if (pEvent.mPending) pEvent.mPending->release();
  return pEvent.getDeviceReader();
}

bool runNotifiedReader(const NotifyProcessEvent& pEvent) {
  const boost::shared_ptr<DeviceReader> lReader = acceptNotifyProcessEvent(pEvent);
  if (!lReader) return false;
  lReader->executeStandardNotifyPlugins();
  return true;
}

NotifyTurns::NotifyTurns(Runner pRunner, std::chrono::steady_clock::duration pBudget, Clock pClock)
    : mRunner(std::move(pRunner)), mBudget(pBudget), mClock(std::move(pClock)) {}

void NotifyTurns::take(const NotifyProcessEvent& rEvent) {
  mWaiting.emplace_back(new NotifyProcessEvent(rEvent));
  runTurn();
}

void NotifyTurns::endTurn(wxIdleEvent& rEvent) {
  rEvent.Skip();
  if (!mRan) runTurn();
  mSpent = std::chrono::steady_clock::duration::zero();
  mRan = false;
  if (!mWaiting.empty()) rEvent.RequestMore();
}

void NotifyTurns::clear() { mWaiting.clear(); }

void NotifyTurns::runTurn() {
  // Taken off before it runs: a runner that spins a nested event loop runs
  // the next events from there, still in order.
  while (!mWaiting.empty() && mSpent < mBudget) {
    const std::unique_ptr<NotifyProcessEvent> lEvent = std::move(mWaiting.front());
    mWaiting.pop_front();
    mRan = true;
    const std::chrono::steady_clock::time_point lStart = mClock();
    struct Spend {
      NotifyTurns& mTurns;
      std::chrono::steady_clock::time_point mStart;
      ~Spend() { mTurns.mSpent += mTurns.mClock() - mStart; }
    } lSpend{*this, lStart};
    mRunner(*lEvent);
  }
}

}  // namespace kvo
