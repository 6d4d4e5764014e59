// Device start and stop (the Start/Stop tool 6399) and the device-list
// commands: refreshing, adding a wireless device by its address, removing a
// wireless or recorded-file device, calibrating a device.
#include "analyzer/app.h"

#include "analyzer/analyzerframe.h"
#include "analyzer/wirelessaddress.h"

#include "rizazureva/acquisition/devicereader.h"
#include "rizazureva/devices/quillmetercommunicationhelper.h"
#include "rizazureva/devices/sensordevice.h"
#include "rizazureva/foundation/log.h"
#include "wxcomponents/shell/newview.h"
#include "wxcomponents/shell/timetoolbar.h"
#include "wxcomponents/project/applicationproject.h"
#include "wxcomponents/devices/devicetree.h"
#include "wxcomponents/widgets/userdialogs.h"
#include "wxcomponents/strip/stripview.h"

#include <wx/aui/aui.h>
#include <wx/menu.h>
#include <wx/textdlg.h>
#include <wx/xrc/xmlres.h>

#include <boost/make_shared.hpp>
#include <boost/thread/locks.hpp>

#include <algorithm>

// Starts and stops the readers of the project's devices and changes the device list.
// onStartStopBtn sends each reader through startDevice or stopDevice, and joinRunningAcquisition
// puts a single device through the same start while the Start/Stop tool is down. The one-shot
// monitor timer is stopped before the readers and started after them. mDisconnected links this to
// the monitor: markDisconnected adds a lost device, Start passes over it, and onRefreshDevices
// empties the list. Calibration and removal take their device from a selection and do nothing
// without one.
AnalyzerApp::TextEntryFunction AnalyzerApp::sTextEntry;

namespace {

// The mutex is recursive: code called under this lock may take it again on the same thread without
// blocking itself.
typedef boost::unique_lock<boost::recursive_timed_mutex> ReaderLock;

// Start: the reader opened and, unless it runs already, its device's
// analyses reset and the reader run.
void startDevice(ApplicationProject& rProject, SensorDevice& rDevice, DeviceReader& rReader) {
  // Raised before the open. When the open fails the flag stays up, and watchDevice takes a closed
  // reader with this flag, if isNoIncomingData is false, for a lost device and reports it.
  rDevice.setAcquiring(true);
  if (!rReader.isOpen()) {
    const bool risultato_open = rReader.open();
    KVO_ASSERT(risultato_open, "Error: cannot open the device " << rReader);
    if (!risultato_open) return;
  }
  // A second Start must not touch a running device: its analyses would lose what they have
  // gathered.
  if (rReader.isRunning()) return;
  // The resets come before run, so that no signal is reset once the reader is delivering. A device
  // without pages gives null here and is simply run.
  if (ApplicationProject::SignalViewDevices* lPages = rProject.findSensorDeviceWrapper(rDevice))
    for (const boost::shared_ptr<SignalViewDevice>& rPage : *lPages)
      if (rPage && rPage->mSignal) rPage->mSignal->reset();
  const bool lSuccess = rReader.run();
  KVO_ASSERT(lSuccess, "Error: cannot run the device " << rReader);
}

}  // namespace

// Each step asks first whether it applies, so a device that is already closed passes through with
// only its flag cleared. The flag goes down before the close because watchDevice reads a closed
// reader with the flag still up as a loss.
void AnalyzerApp::stopDevice(SensorDevice& rDevice, DeviceReader& rReader) {
  rDevice.setAcquiring(false);
  // Closing joins the reader thread, which takes this lock only in timed
  // attempts that give up while the reader stops.
  ReaderLock lLock(rReader.getRawDataLoggingMutex());
  // The recording is ended while the reader is still open, and the lock is held from this question
  // until after the close.
  if (rReader.isRawDataLoggingActive()) {
    const bool lSuccess = rReader.stopRawDataLogging();
    // A recording that cannot be ended must not keep its reader running
    // unseen: the reader is closed all the same.
    KVO_ASSERT(lSuccess, "stopRawDataLogging () failed!");
  }
  if (rReader.isOpen()) {
    const bool lSuccess = rReader.close();
    KVO_ASSERT(lSuccess, "Error: cannot close the device " << rReader);
  }
}

void AnalyzerApp::onStartStopBtn(wxCommandEvent& rEvent) {
  KVO_LOG(10, L"<<");
  // IsChecked is true for any event integer but 0. The monitor relies on this: it queues this
  // command with SetInt(0) and so gets the stop branch.
  const bool lStart = rEvent.IsChecked();
  // The loop runs over a copy, which holds the wrappers alive and keeps its iterators valid if the
  // project's map changes while readers open or close.
  ApplicationProject::SensorDevices lDevices;
  if (const boost::shared_ptr<ApplicationProject::SensorDevices> lMap = mProject->getSensorDevices())
    lDevices = *lMap;
  // Stopped ahead of the loop, so that the monitor's period does not run out while the readers are
  // being closed.
  if (!lStart && !lDevices.empty() && mSensorDeviceMonitorTimer.IsRunning()) mSensorDeviceMonitorTimer.Stop();
  for (const auto& rEntry : lDevices) {
    const boost::shared_ptr<SensorDevice> lDevice = rEntry.first ? rEntry.first->getSensorDevice() : nullptr;
    DeviceReader* lReader = lDevice ? lDevice->getDeviceReader() : nullptr;
    if (!lReader) continue;
    if (lStart) {
      // A device found disconnected waits for the refresh of the device list.
      if (!isMarkedDisconnected(lDevice)) startDevice(*mProject, *lDevice, *lReader);
    } else
      stopDevice(*lDevice, *lReader);
  }
  // One shot is enough: the monitor's handler starts the timer again after each tick until it
  // finds the tool released or no reader running.
  if (lStart && !lDevices.empty() && !mSensorDeviceMonitorTimer.IsRunning())
    mSensorDeviceMonitorTimer.StartOnce(mDeviceMonitorPeriod);
  // Start passes false and greys out both refresh buttons and the setup loading; Stop passes true
  // and gives them back.
  enableAcquisitionControls(!lStart);
  KVO_LOG(10, L">>");
}

// Brings a device that arrives during acquisition into it. The pressed tool is the sign that
// acquisition is on; with the tool up, or no frame or reader, nothing happens.
void AnalyzerApp::joinRunningAcquisition(SensorDevice& rDevice) {
  AnalyzerFrame* lFrame = mFrame;
  TimeToolbar* lToolbar = lFrame ? lFrame->getTimeToolbar() : nullptr;
  const wxAuiToolBarItem* lTool = lToolbar ? lToolbar->FindTool(TimeToolbar::sStartStopId) : nullptr;
  if (!lTool || !(lTool->GetState() & wxAUI_BUTTON_STATE_CHECKED)) return;
  DeviceReader* lReader = rDevice.getDeviceReader();
  if (!lReader) return;
  startDevice(*mProject, rDevice, *lReader);
  // The timer may have ended already if no reader was left running, so it is started here only
  // when it stands still.
  if (!mSensorDeviceMonitorTimer.IsRunning()) mSensorDeviceMonitorTimer.StartOnce(mDeviceMonitorPeriod);
}

// All or nothing: when one of the three controls cannot be found, none is changed.
// enableRefreshControls handles its two buttons one by one instead.
void AnalyzerApp::enableAcquisitionControls(bool pEnable) {
  AnalyzerFrame* lFrame = mFrame;
  if (!lFrame || !mNewViewDialog) return;
  wxWindow* lPaneButton = lFrame->FindWindow(AnalyzerFrame::sRefreshDevicesButtonId);
  wxWindow* lDialogButton = mNewViewDialog->FindWindow(XRCID("ID_NEWVIEW_REFRESHDEVICESBT"));
  wxMenuItem* lLoadSetup = lFrame->getSetupMenu() ? lFrame->getSetupMenu()->FindItem(AnalyzerFrame::sLoadSetupId)
                                                  : nullptr;
  if (!lPaneButton || !lDialogButton || !lLoadSetup) return;
  lPaneButton->Enable(pEnable);
  lDialogButton->Enable(pEnable);
  lLoadSetup->Enable(pEnable);
}

// Only the timer and the readers are touched; the Start/Stop tool and the controls keep their
// state. A null project is accepted.
void AnalyzerApp::stopAllDevices() {
  const boost::shared_ptr<ApplicationProject::SensorDevices> lMap = mProject ? mProject->getSensorDevices() : nullptr;
  if (!lMap) return;
  mSensorDeviceMonitorTimer.Stop();
  for (const auto& rEntry : *lMap) {
    const boost::shared_ptr<SensorDevice> lDevice = rEntry.first ? rEntry.first->getSensorDevice() : nullptr;
    if (DeviceReader* lReader = lDevice ? lDevice->getDeviceReader() : nullptr) stopDevice(*lDevice, *lReader);
  }
}

// Leaves the setup loading alone, because the monitor calls this while other devices are still
// running.
void AnalyzerApp::enableRefreshControls(bool pEnable) {
  AnalyzerFrame* lFrame = mFrame;
  if (!lFrame || !mNewViewDialog) return;
  if (wxWindow* lButton = lFrame->FindWindow(AnalyzerFrame::sRefreshDevicesButtonId)) lButton->Enable(pEnable);
  if (wxWindow* lButton = mNewViewDialog->FindWindow(XRCID("ID_NEWVIEW_REFRESHDEVICESBT"))) lButton->Enable(pEnable);
}

// Expired entries lock to null and pDevice is known not to be null at the comparison, so a dead
// entry cannot match.
bool AnalyzerApp::isMarkedDisconnected(const boost::shared_ptr<SensorDevice>& pDevice) const {
  return pDevice && std::any_of(mDisconnected.begin(), mDisconnected.end(),
                                [&pDevice](const boost::weak_ptr<SensorDevice>& p) { return p.lock() == pDevice; });
}

// Returns true only when the device is newly added, which limits the monitor to one notice: the
// first call for a device gives true, the next false, until onRefreshDevices clears the list.
// Entries of destroyed devices are dropped on the way.
bool AnalyzerApp::markDisconnected(const boost::shared_ptr<SensorDevice>& pDevice) {
  mDisconnected.erase(std::remove_if(mDisconnected.begin(), mDisconnected.end(),
                                     [](const boost::weak_ptr<SensorDevice>& p) { return p.expired(); }),
                      mDisconnected.end());
  if (!pDevice || isMarkedDisconnected(pDevice)) return false;
  mDisconnected.push_back(pDevice);
  return true;
}

void AnalyzerApp::onRefreshDevices(wxCommandEvent&) {
  // The refresh identifies the devices anew: a disconnected one may run again.
  mDisconnected.clear();
  mProject->refreshConnectedDevicesWithBusyStatus();
  // During acquisition the refresh was offered for a disconnection only.
  AnalyzerFrame* lFrame = mFrame;
  TimeToolbar* lToolbar = lFrame ? lFrame->getTimeToolbar() : nullptr;
  if (lToolbar && lToolbar->GetToolToggled(TimeToolbar::sStartStopId)) enableRefreshControls(false);
}

void AnalyzerApp::onAddWirelessDevice(wxCommandEvent&) {
  const wxString lMessage = "Enter the IP Address of the Wireless Quillmeter device you want to add";
  const wxString lCaption = "Wireless Quillmeter";
  // A function set in sTextEntry supplies the text in place of the dialog; the parsing and the
  // error box below are the same for both.
  const wxString lText = sTextEntry ? sTextEntry(lMessage, lCaption, kvo::sDefaultWirelessAddress, mFrame)
                                    : wxGetTextFromUser(lMessage, lCaption, kvo::sDefaultWirelessAddress, mFrame,
                                                        wxDefaultCoord, wxDefaultCoord, true);
  boost::asio::ip::address lAddress;
  std::string lError;
  if (!kvo::parseWirelessAddress(std::string(lText.mb_str()), lAddress, lError)) {
    kvo::userDialogs().messageBox("The device is not added due to an error: " + wxString(lError), "Error",
                                  wxOK | wxCENTRE | wxICON_ERROR, mFrame);
    return;
  }
  newTCPIPDevice(lAddress);
}

void AnalyzerApp::newTCPIPDevice(const boost::asio::ip::address& pAddress) {
  // Declared outside the try block, so that the error box can still read the serial number and
  // path.
  boost::shared_ptr<QuillmeterTCPIP> lDevice = boost::make_shared<QuillmeterTCPIP>();
  try {
    lDevice->setPath(wxString(pAddress.to_string()).ToStdWstring());
    QuillmeterCommunicationHelper::resetTCPIP(*lDevice, 2000);
    lDevice->initFromRetrievedPennixHeaderWrapper();
    // An invalid device takes the same way out as a failed reset. It joins the project only after
    // this test; otherwise the local pointer lets go of it on return.
    if (!lDevice->isValid())
      throw SensorDeviceError(lDevice.get(), _("Quillmeter initialization failed").ToStdWstring());
    mProject->addSensorDeviceWrapper(lDevice);
  } catch (const SensorDeviceError& rError) {
    kvo::userDialogs().messageBox(_("The Quillmeter '") + wxString(lDevice->getSerialNumber()) + "' with path '" +
                                      wxString(lDevice->getPath()) + _("' cannot be used (") +
                                      wxString(rError.getMessage()) + _(")."),
                                  _("Error"), wxOK | wxICON_ERROR, GetTopWindow());
    KVO_LOG(10, L"Error: " << rError.getMessage());
  }
}

void AnalyzerApp::onRemoveWirelessDevice(wxCommandEvent&) {
  AnalyzerFrame* lFrame = mFrame;
  const boost::shared_ptr<SensorDeviceWrapper> lWrapper =
      lFrame ? lFrame->getDeviceTree()->getSelectedSensorDevice() : nullptr;
  if (lWrapper) mProject->removeSensorDeviceWrapper(lWrapper, true);
}

void AnalyzerApp::onRemoveFileDevice(wxCommandEvent&) {
  AnalyzerFrame* lFrame = mFrame;
  const boost::shared_ptr<SensorDeviceWrapper> lWrapper =
      lFrame ? lFrame->getDeviceTree()->getSelectedSensorDevice() : nullptr;
  if (!lWrapper) return;
  // Used for comparison only; lWrapper keeps the device alive until the function ends.
  const SensorDevice* lDevice = lWrapper->getSensorDevice().get();
  for (auto lView = mStripViews.begin(); lView != mStripViews.end(); ++lView) {
    if (!(*lView)->mReader || (*lView)->mReader->getSensorDevice() != lDevice) continue;
    // Two recordings may share a label: the pane is found by its window.
    wxAuiManager& rManager = lFrame->getAuiManager();
    if (!rManager.GetPane(*lView).IsOk()) continue;
    // The pane is detached before its window is destroyed, so that the manager does not lay out a
    // window that is gone.
    rManager.DetachPane(*lView);
    rManager.Update();
    (*lView)->Destroy();
    // The erase invalidates lView, so the loop must end in this round. The menu is rebuilt because
    // ids follow positions: with three views, removing index 1 moves the last from 2 to 1.
    mStripViews.erase(lView);
    updateStripViewMenu();
    lFrame->fitPanes();
    break;
  }
  // Reached also when no strip view belongs to the device.
  mProject->removeSensorDeviceWrapper(lWrapper, true);
}

// Takes the device from the tree's selection, while onCalibrate takes it from the project's. Both
// leave the test for a calibratable device to showCalibrationDialog.
void AnalyzerApp::onCalibrateTreeDevice(wxCommandEvent&) {
  AnalyzerFrame* lFrame = mFrame;
  const boost::shared_ptr<SensorDeviceWrapper> lWrapper =
      lFrame ? lFrame->getDeviceTree()->getSelectedSensorDevice() : nullptr;
  if (lWrapper) showCalibrationDialog(lWrapper);
}

void AnalyzerApp::onCalibrate(wxCommandEvent&) {
  const boost::shared_ptr<ApplicationProject::Selection> lSelection = mProject->getSelection();
  const boost::shared_ptr<SensorDeviceWrapper> lWrapper = lSelection ? lSelection->mDeviceWrapper.lock() : nullptr;
  if (lWrapper) showCalibrationDialog(lWrapper);
}
