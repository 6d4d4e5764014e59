#include "wxcomponents/shell/notifyprocessevent.h"

#include "rizazureva/acquisition/devicereader.h"

wxDEFINE_EVENT(wxEVT_NOTIFY_PROCESS, NotifyProcessEvent);
wxIMPLEMENT_DYNAMIC_CLASS(NotifyProcessEvent, wxNotifyEvent);

NotifyProcessEvent::NotifyProcessEvent(wxEventType pType, int pId) : wxNotifyEvent(pType, pId) {}

NotifyProcessEvent::~NotifyProcessEvent() = default;

void NotifyProcessEvent::setDeviceReader(boost::shared_ptr<DeviceReader> pReader) { mReader = pReader; }

boost::shared_ptr<DeviceReader> NotifyProcessEvent::getDeviceReader() const { return mReader.lock(); }

wxEvent* NotifyProcessEvent::Clone() const { return new NotifyProcessEvent(*this); }

namespace kvo {

bool postNotifyProcessEvent(wxEvtHandler* pTarget, wxObject* pEventObject,
                            const boost::shared_ptr<DeviceReader>& pReader) {
  if (!pTarget || !pReader) return false;
  NotifyProcessEvent lEvent(wxEVT_NOTIFY_PROCESS, -1);
  lEvent.SetEventObject(pEventObject);
  lEvent.setDeviceReader(pReader);
  wxPostEvent(pTarget, lEvent);
  return true;
}

bool runNotifiedReader(const NotifyProcessEvent& pEvent) {
  const boost::shared_ptr<DeviceReader> lReader = pEvent.getDeviceReader();
  if (!lReader) return false;
  lReader->executeStandardNotifyPlugins();
  return true;
}

}  // namespace kvo
