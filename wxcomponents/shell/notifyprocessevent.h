// The event that brings a reader's "new data" from its reader thread to the
// GUI thread. The reader thread posts it (postNotifyProcessEvent) to the main
// frame; the application's handler for wxEVT_NOTIFY_PROCESS runs the
// reader's plug-ins on the GUI thread (runNotifiedReader).
//
//   reader->setNotifyCallback([lFrame](boost::shared_ptr<DeviceReader> pReader) {
//     return kvo::postNotifyProcessEvent(lFrame, wxTheApp, pReader);   // reader thread
//   });
//   Bind(wxEVT_NOTIFY_PROCESS, [](NotifyProcessEvent& rEvent) { kvo::runNotifiedReader(rEvent); });
//
// The event never owns the reader, nor keeps it alive: it holds a weak
// reference, so an event still queued when its reader is destroyed finds no
// reader and runs nothing.
//
// A reader has at most one event pending: while its event waits in a queue,
// further posts of the same reader add nothing, since the data wait in the
// reader's buffers and the handler runs all its plug-ins can take. The
// pending state ends when the handler accepts the event (acceptNotifyProcessEvent,
// runNotifiedReader) or, at the latest, when the queued event is destroyed.
#pragma once

#include <wx/event.h>

#include <boost/shared_ptr.hpp>
#include <boost/weak_ptr.hpp>

#include <chrono>
#include <deque>
#include <functional>
#include <memory>

struct DeviceReader;
struct NotifyPendingTicket;

class NotifyProcessEvent;
wxDECLARE_EVENT(wxEVT_NOTIFY_PROCESS, NotifyProcessEvent);

namespace kvo {
bool postNotifyProcessEvent(wxEvtHandler* pTarget, wxObject* pEventObject,
                            const boost::shared_ptr<DeviceReader>& pReader);
boost::shared_ptr<DeviceReader> acceptNotifyProcessEvent(const NotifyProcessEvent& pEvent);
}  // namespace kvo

class NotifyProcessEvent : public wxNotifyEvent {
 public:
  // Type wxEVT_NOTIFY_PROCESS and id -1 by default; no reader.
  explicit NotifyProcessEvent(wxEventType pType = wxEVT_NOTIFY_PROCESS, int pId = -1);
  NotifyProcessEvent(const NotifyProcessEvent& pOther) = default;
  ~NotifyProcessEvent() override;

  // Keeps a weak reference to the reader, dropping the one held before.
  void setDeviceReader(boost::shared_ptr<DeviceReader> pReader);
  // The reader while it exists; empty when none was stored or it is gone.
  boost::shared_ptr<DeviceReader> getDeviceReader() const;

  wxEvent* Clone() const override;

 private:
  friend bool kvo::postNotifyProcessEvent(wxEvtHandler*, wxObject*, const boost::shared_ptr<DeviceReader>&);
  friend boost::shared_ptr<DeviceReader> kvo::acceptNotifyProcessEvent(const NotifyProcessEvent&);

  boost::weak_ptr<DeviceReader> mReader;
  // The reader's pending state, shared by the copies of a posted event.
  boost::shared_ptr<NotifyPendingTicket> mPending;

  wxDECLARE_DYNAMIC_CLASS_NO_ASSIGN(NotifyProcessEvent);
};

namespace kvo {

// Reader thread: posts an event naming pReader, with pEventObject as its
// event object, to pTarget's queue and wakes the GUI thread, unless an event
// of pReader is still pending (then nothing more is queued). True when an
// event of pReader is pending afterwards; false (nothing posted) without a
// target or reader. Never waits for the GUI thread.
bool postNotifyProcessEvent(wxEvtHandler* pTarget, wxObject* pEventObject,
                            const boost::shared_ptr<DeviceReader>& pReader);

// GUI thread, first thing in the handler: ends the reader's pending state,
// so data arriving from now on post again, and gives the reader while it
// exists (empty when it is gone or none was stored).
boost::shared_ptr<DeviceReader> acceptNotifyProcessEvent(const NotifyProcessEvent& pEvent);

// GUI thread: accepts the event and runs the plug-ins of its reader on
// everything its buffers hold; false (nothing run) when the reader is gone
// or none was stored.
bool runNotifiedReader(const NotifyProcessEvent& pEvent);

// GUI thread: runs notification events in turns of the event loop, so that
// timers, input and painting are served between long runs (a device whose
// finest spectrum is due, several of them at once). A turn runs the waiting
// events, first come first run, while it has spent less than its budget; the
// rest wait for the next turn. An event that waits here keeps its reader
// pending, so a reader never waits twice.
//
//   NotifyTurns mTurns([this](NotifyProcessEvent& rEvent) { run(rEvent); });
//   Bind(wxEVT_NOTIFY_PROCESS, [this](NotifyProcessEvent& rEvent) { mTurns.take(rEvent); });
//   Bind(wxEVT_IDLE, [this](wxIdleEvent& rEvent) { mTurns.endTurn(rEvent); });   // on the application
class NotifyTurns {
 public:
  typedef std::function<void(NotifyProcessEvent&)> Runner;
  typedef std::function<std::chrono::steady_clock::time_point()> Clock;

  static constexpr std::chrono::milliseconds sDefaultBudget{10};

  explicit NotifyTurns(Runner pRunner, std::chrono::steady_clock::duration pBudget = sDefaultBudget,
                       Clock pClock = &std::chrono::steady_clock::now);
  NotifyTurns(const NotifyTurns&) = delete;
  NotifyTurns& operator=(const NotifyTurns&) = delete;

  // Handler of wxEVT_NOTIFY_PROCESS: queues the event behind those waiting
  // and runs what the turn's budget allows.
  void take(const NotifyProcessEvent& rEvent);
  // Handler of the application's idle event, which ends a pass of the event
  // loop: a pass that ran nothing runs a turn here, then a new turn begins;
  // more idle time is asked for while events wait. The event is skipped on.
  void endTurn(wxIdleEvent& rEvent);
  // Drops the waiting events (their readers post again).
  void clear();
  std::size_t waiting() const { return mWaiting.size(); }

 private:
  void runTurn();

  Runner mRunner;
  std::chrono::steady_clock::duration mBudget;
  Clock mClock;
  std::chrono::steady_clock::duration mSpent{};
  bool mRan = false;  // in this pass
  std::deque<std::unique_ptr<NotifyProcessEvent>> mWaiting;
};

}  // namespace kvo
