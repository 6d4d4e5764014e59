// The reader notifications on the GUI thread, the 100 ms view refresh, the
// device monitor and the hidden key combinations of the 900 ms timer.
#include "analyzer/app.h"

#include "analyzer/analyzerframe.h"

#include "rizazureva/acquisition/devicereader.h"
#include "rizazureva/devices/sensordevice.h"
#include "rizazureva/foundation/globalsetting.h"
#include "rizazureva/foundation/log.h"
#include "wxcomponents/devices/disconnectiondialog.h"
#include "wxcomponents/project/applicationproject.h"
#include "wxcomponents/shell/notifyprocessevent.h"
#include "wxcomponents/shell/timetoolbar.h"

#include <wx/aui/auibar.h>
#include <wx/utils.h>

#include <boost/thread/locks.hpp>

// Brings the readers' news to the GUI thread and watches that the readers keep running.
// notifyProcess posts an event to the frame, runNotification lets the reader's plugins work on the
// data and counts the device, and onNotifyTimer later redraws the views of the counted devices.
// onSensorDeviceMonitor closes lost readers through watchDevice, and when none runs any more it
// releases the Start/Stop tool and queues the stop command. The three timers are one-shot: each
// handler holds a Rearm, so a tick cannot overlap the one before it.
kvo::KeyStateFunction AnalyzerApp::sKeyState;

namespace {

typedef boost::unique_lock<boost::recursive_timed_mutex> ReaderLock;

// The handler of a one-shot timer owns its next start: the timer is started
// again when the handler leaves, also by an exception, unless disarmed. A
// tick delivered before its time counts as the tick.
class Rearm {
 public:
  // Stops the timer at once, so the interval counts from the handler's end: with 100 ms and a
  // handler that takes 30, the next tick comes about 130 ms after this one began.
  Rearm(wxTimer& rTimer, int pMs) : mTimer(rTimer), mMs(pMs) { mTimer.Stop(); }
  ~Rearm() {
    if (mArmed) mTimer.StartOnce(mMs);
  }
  // A copy would start the timer a second time from its own destructor.
  Rearm(const Rearm&) = delete;
  Rearm& operator=(const Rearm&) = delete;
  // For a handler that ends its cycle; the timer then rests until other code starts it.
  void disarm() { mArmed = false; }

 private:
  wxTimer& mTimer;
  int mMs;
  bool mArmed = true;
};

// A recording that runs out of data has reached its end, so watchDevice does not count it as a
// disconnection.
bool isRecordedFile(const SensorDevice& pDevice) { return dynamic_cast<const FilePennix*>(&pDevice) != nullptr; }

}  // namespace

// Compares addresses and never reads through pDevice, so null, or a device that has left the
// project, simply gives null.
boost::shared_ptr<SensorDeviceWrapper> AnalyzerApp::findWrapperOf(const SensorDevice* pDevice) const {
  if (!pDevice || !mProject) return nullptr;
  if (const boost::shared_ptr<ApplicationProject::SensorDevices> lMap = mProject->getSensorDevices())
    for (const auto& rEntry : *lMap)
      if (rEntry.first && rEntry.first->getSensorDevice().get() == pDevice) return rEntry.first;
  return nullptr;
}

bool AnalyzerApp::notifyProcess(boost::shared_ptr<DeviceReader> pReader) {
  // Loaded once, so that the test and the post use the same pointer even if the member changes
  // between them.
  AnalyzerFrame* lFrame = mFrame.load();
  if (!lFrame || !pReader) return false;
  return kvo::postNotifyProcessEvent(lFrame, this, pReader);
}

void AnalyzerApp::notifyProcessExecutor(NotifyProcessEvent& rEvent) { mNotifyTurns.take(rEvent); }

void AnalyzerApp::runNotification(NotifyProcessEvent& rEvent) {
  // Accepted first, so the reader posts again for data arriving from now on;
  // one run takes everything its buffers hold.
  const boost::shared_ptr<DeviceReader> lReader = kvo::acceptNotifyProcessEvent(rEvent);
  if (!mFrame.load()) return;
  // The event keeps the reader only weakly: a reader destroyed after the post
  // gives nothing, and a device that left the project is not touched.
  if (!lReader) return;
  const boost::shared_ptr<SensorDeviceWrapper> lWrapper = findWrapperOf(lReader->getSensorDevice());
  if (!lWrapper) return;
  const bool lSuccess = lReader->executeStandardNotifyPlugins();
  KVO_ASSERT(lSuccess, "BUG BUG BUG!");
  // Counted after the plugins have run, so that the refresh draws data already processed. Drawing
  // itself is left to onNotifyTimer.
  mNotifyCounters.count(lWrapper->getSensorDevice());
}

// Separates drawing from the data rate: at 100 ms there are at most ten rounds a second, however
// many notifications arrive. The predicate tells takeNews which devices still belong to the
// project.
void AnalyzerApp::onNotifyTimer(wxTimerEvent&) {
  Rearm lRearm(mNotifyTimer, 100);
  const std::vector<boost::shared_ptr<SensorDevice>> lNews =
      mNotifyCounters.takeNews([this](const SensorDevice& rDevice) { return findWrapperOf(&rDevice) != nullptr; });
  for (const boost::shared_ptr<SensorDevice>& rDevice : lNews)
    if (DeviceReader* lReader = rDevice->getDeviceReader()) refreshDeviceViews(*lReader);
}

// A device unknown to the project has no page list and is passed over, as is a page without a
// view.
void AnalyzerApp::refreshDeviceViews(DeviceReader& rReader) {
  SensorDevice* lDevice = rReader.getSensorDevice();
  ApplicationProject::SignalViewDevices* lPages = lDevice ? mProject->findSensorDeviceWrapper(*lDevice) : nullptr;
  if (!lPages) return;
  for (const boost::shared_ptr<SignalViewDevice>& rPage : *lPages)
    if (rPage && rPage->mView) rPage->mView->refresh();
}

void AnalyzerApp::onSensorDeviceMonitor(wxTimerEvent&) {
  Rearm lRearm(mSensorDeviceMonitorTimer, mDeviceMonitorPeriod);
  AnalyzerFrame* lFrame = mFrame;
  TimeToolbar* lToolbar = lFrame ? lFrame->getTimeToolbar() : nullptr;
  if (!lToolbar) {
    KVO_LOG(10, L"Toolbar pointer null!");
    // Without the toolbar there is no tool state to follow, so the monitor ends here. It ends
    // likewise below when the tool is up, and the next Start begins it again.
    lRearm.disarm();
    return;
  }
  wxAuiToolBarItem* lTool = lToolbar->FindTool(TimeToolbar::sStartStopId);
  if (lTool && lTool->GetWindow())
    KVO_LOG(10, L"Window Id della window associata al pulsante di Start/Stop = " << lTool->GetWindow()->GetId());
  if (!lTool || !(lTool->GetState() & wxAUI_BUTTON_STATE_CHECKED)) {
    lRearm.disarm();
    return;
  }
  bool lAnyRunning = false;
  bool lAnyDisconnected = false;
  // A copy again, so that the wrappers and the iterators last through the loop if the project's
  // map changes.
  ApplicationProject::SensorDevices lDevices;
  if (const boost::shared_ptr<ApplicationProject::SensorDevices> lMap = mProject->getSensorDevices())
    lDevices = *lMap;
  for (const auto& rEntry : lDevices) {
    const boost::shared_ptr<SensorDevice> lDevice = rEntry.first ? rEntry.first->getSensorDevice() : nullptr;
    DeviceReader* lReader = lDevice ? lDevice->getDeviceReader() : nullptr;
    if (!lReader) continue;
    bool lRunning = false;
    // watchDevice stands first because it must run for every reader: it also fills lRunning.
    // markDisconnected is asked only about a lost device and refuses one already reported, so the
    // notice appears once.
    if (watchDevice(*lDevice, *lReader, lRunning) && markDisconnected(lDevice)) {
      showDisconnection(*lDevice);
      lAnyDisconnected = true;
    }
    lAnyRunning = lAnyRunning || lRunning;
  }
  if (lAnyRunning) {
    // The notice advises the refresh: it is offered while the others run on.
    if (lAnyDisconnected) enableRefreshControls(true);
    return;
  }
  // Nobody runs: release the tool and let the stop command run from the queue.
  lRearm.disarm();
  // Replaces the whole state and so drops the checked bit, which joinRunningAcquisition and the
  // next tick look at.
  lTool->SetState(wxAUI_BUTTON_STATE_HOVER);
  lToolbar->Refresh(false);
  // Allocated with new because QueueEvent takes ownership. The integer 0 makes IsChecked false in
  // onStartStopBtn, which then stops all devices after this handler has returned.
  wxCommandEvent* lStop = new wxCommandEvent(wxEVT_COMMAND_MENU_SELECTED, TimeToolbar::sStartStopId);
  lStop->SetInt(0);
  lStop->SetEventObject(lToolbar);
  lToolbar->GetEventHandler()->QueueEvent(lStop);
}

// Returns true for a lost device and reports in rRunning whether the reader still works. Open and
// running gives false with rRunning set; acquiring but closed, or open and no longer running,
// gives true, except for a recorded file. The acquiring flag is cleared with the loss, so the same
// device is quiet at the next tick.
bool AnalyzerApp::watchDevice(SensorDevice& rDevice, DeviceReader& rReader, bool& rRunning) {
  rRunning = false;
  if (rReader.isNoIncomingData()) {
    // Held to the end of this branch, so the recording is ended and the reader closed under one
    // lock, as in stopDevice.
    ReaderLock lLock(rReader.getRawDataLoggingMutex());
    if (rReader.isRawDataLoggingActive()) {
      const bool lSuccess = rReader.stopRawDataLogging();
      KVO_ASSERT(lSuccess, "stopRawDataLogging () failed!");
    }
    bool lDisconnected = false;
    if (rReader.isOpen()) {
      if (!rReader.close()) {
        KVO_LOG(10, L"Error while closing the device");
        // Leaves before the acquiring flag is cleared and reports no loss for a reader that is
        // still open.
        return false;
      }
      // Only a reader that was still open here counts as lost; one closed earlier just has its
      // flag cleared.
      lDisconnected = !isRecordedFile(rDevice);
    }
    if (rDevice.isAcquiring()) rDevice.setAcquiring(false);
    return lDisconnected;
  }
  if (rReader.isOpen()) {
    if (rReader.isRunning()) {
      rRunning = true;
      return false;
    }
    if (!rDevice.isAcquiring()) return false;
    if (!rReader.close()) {
      KVO_LOG(10, L"Error while closing the device");
      return false;
    }
  } else if (!rDevice.isAcquiring()) {
    return false;
  }
  rDevice.setAcquiring(false);
  return !isRecordedFile(rDevice);
}

void AnalyzerApp::showDisconnection(const SensorDevice& pDevice) {
  wxString lMessage = _(
      "No incoming data from device with S/N: %s\nThe connection on this device will be closed.\nTo re-use the device, "
      "please refresh the device list.");
  // The serial number goes in after the translation, so the catalogue is asked for the constant
  // text.
  lMessage.Replace("%s", wxString(pDevice.getSerialNumber()));
  // Shown without blocking, so the monitor can go on with the other devices. The frame is its
  // parent and outlives this function's pointer.
  DisconnectionDlg* lNotice =
      new DisconnectionDlg(mFrame, lMessage, wxID_ANY, _("Warning"), wxDefaultPosition, wxDefaultSize,
                           wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxMINIMIZE_BOX | wxMAXIMIZE_BOX | wxRESIZE_BORDER);
  lNotice->CentreOnParent(wxBOTH);
  lNotice->Show();
}

void AnalyzerApp::onShortcutTimer(wxTimerEvent&) {
  Rearm lRearm(mShortcutTimer, 900);
  // The keys are polled, not received as events. A function set in sKeyState answers in place of
  // wxGetKeyState.
  const kvo::ShortcutAction lAction =
      kvo::pollShortcutKeys(sKeyState ? sKeyState : kvo::KeyStateFunction(&wxGetKeyState));
  if (lAction == kvo::ShortcutAction::eNone) return;
  boost::shared_ptr<GlobalSetting> lSettings = GlobalSetting::get();
  const boost::shared_ptr<ApplicationProject::Selection> lSelection = mProject->getSelection();
  const boost::shared_ptr<SensorDeviceWrapper> lWrapper = lSelection ? lSelection->mDeviceWrapper.lock() : nullptr;
  const boost::shared_ptr<SensorDevice> lDevice = lWrapper ? lWrapper->getSensorDevice() : nullptr;
  if (lAction == kvo::ShortcutAction::eStartExtractorLog) {
    // A serial number already set stays: the log keeps to its first device until the stop action
    // clears it.
    if (lSettings->getExtractorLogSerialNumber().empty() && lDevice)
      lSettings->setExtractorLogSerialNumber(lDevice->getSerialNumber());
  } else if (lAction == kvo::ShortcutAction::eStopExtractorLog) {
    if (!lSettings->getExtractorLogSerialNumber().empty()) lSettings->setExtractorLogSerialNumber(std::wstring());
  } else if (DeviceReader* lReader = lDevice ? lDevice->getDeviceReader() : nullptr) {
    // Every action left over is a simulation mode. Without a selected device that has a reader it
    // has no effect.
    lReader->setTestSignalMode(static_cast<std::uint32_t>(kvo::simulationModeOf(lAction)));
  }
}
