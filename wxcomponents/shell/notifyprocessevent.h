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
#pragma once

#include <wx/event.h>

#include <boost/shared_ptr.hpp>
#include <boost/weak_ptr.hpp>

struct DeviceReader;

class NotifyProcessEvent;
wxDECLARE_EVENT(wxEVT_NOTIFY_PROCESS, NotifyProcessEvent);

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
  boost::weak_ptr<DeviceReader> mReader;

  wxDECLARE_DYNAMIC_CLASS_NO_ASSIGN(NotifyProcessEvent);
};

namespace kvo {

// Reader thread: posts an event naming pReader, with pEventObject as its
// event object, to pTarget's queue and wakes the GUI thread. False (nothing
// posted) without a target or reader. Never waits for the GUI thread.
bool postNotifyProcessEvent(wxEvtHandler* pTarget, wxObject* pEventObject,
                            const boost::shared_ptr<DeviceReader>& pReader);

// GUI thread: runs the plug-ins of the event's reader; false (nothing run)
// when the reader is gone or none was stored.
bool runNotifiedReader(const NotifyProcessEvent& pEvent);

}  // namespace kvo
