// Test helper of the in-process analyzer tests: commands sent to the running
// application as the frame would send them, the devices of the project by
// serial number, the simulated device file rewritten with further sections,
// the notices shown, and a page view counting its repaints.
#pragma once

#include "appfixture.h"

#include "analyzer/analyzerframe.h"
#include "analyzer/app.h"
#include "guiharness.h"

#include "rizazureva/acquisition/devicereader.h"
#include "rizazureva/devices/sensordevice.h"
#include "rizazureva/testsupport/support_logcapture.h"
#include "wxcomponents/devices/disconnectiondialog.h"
#include "wxcomponents/project/applicationproject.h"
#include "wxcomponents/devices/devicetree.h"
#include "wxcomponents/shell/newview.h"
#include "wxcomponents/shell/timetoolbar.h"

#include <gtest/gtest.h>
#include <wx/aui/auibar.h>
#include <wx/combobox.h>
#include <wx/xrc/xmlres.h>

#include <fstream>
#include <string>
#include <vector>

namespace apptest {

inline AnalyzerApp& app() { return wxGetApp(); }
inline AnalyzerFrame* frame() { return wxGetApp().getFrame(); }
inline boost::shared_ptr<ApplicationProject> project() { return ApplicationProject::getInstance(); }

// A menu or tool command through the application's event table (and its guard).
inline void command(int pId, int pInt = 0) {
  wxCommandEvent lEvent(wxEVT_MENU, pId);
  lEvent.SetInt(pInt);
  app().ProcessEvent(lEvent);
}

// The Start/Stop tool pressed or released by the user.
inline void startStop(bool pStart) {
  frame()->getTimeToolbar()->ToggleTool(TimeToolbar::sStartStopId, pStart);
  command(TimeToolbar::sStartStopId, pStart ? 1 : 0);
}

inline bool isStartStopChecked() {
  const wxAuiToolBarItem* lTool = frame()->getTimeToolbar()->FindTool(TimeToolbar::sStartStopId);
  return lTool && (lTool->GetState() & wxAUI_BUTTON_STATE_CHECKED);
}

inline boost::shared_ptr<SensorDeviceWrapper> wrapperOf(const std::wstring& pSerial) {
  if (const auto lMap = project()->getSensorDevices())
    for (const auto& rEntry : *lMap)
      if (rEntry.first->getSensorDevice()->getSerialNumber() == pSerial) return rEntry.first;
  return nullptr;
}

inline boost::shared_ptr<SensorDevice> deviceOf(const std::wstring& pSerial) {
  const auto lWrapper = wrapperOf(pSerial);
  return lWrapper ? lWrapper->getSensorDevice() : nullptr;
}

inline DeviceReader* readerOf(const std::wstring& pSerial) {
  const auto lDevice = deviceOf(pSerial);
  return lDevice ? lDevice->getDeviceReader() : nullptr;
}

inline std::size_t deviceCount() {
  const auto lMap = project()->getSensorDevices();
  return lMap ? lMap->size() : 0;
}

// The device file of appmain.cpp with pFirstExtra added to the first
// sensor's section and pMore appended (an unchanged section keeps its device).
inline void writeDevices(const std::string& pFirstExtra = "", const std::string& pMore = "") {
  std::ofstream lDevices(devicesFile());
  lDevices << "[first]\nftdi_serial = QMAPP001\nserial_number = APPT0001\nfirmware_part_number = 73864185\nversion = V3.3\n"
           << pFirstExtra << "\n"
           << "[second]\nftdi_serial = QMAPP002\nserial_number = APPT0002\nfirmware_part_number = 73864209\nversion = V3.3\n\n"
           << pMore;
}

// Chooses the New Analysis dialog's device (by serial), view type (by its
// position) and signal, and ends it with OK or Cancel, once it is shown.
inline void answerNewView(const std::wstring& pSerial, int pViewPosition, const kvo::SignalType& pSignal, bool pOk = true) {
  wxTheApp->CallAfter([=] {
    NewViewDialog* lDialog = app().getNewViewDialog();
    ASSERT_TRUE(lDialog->IsModal());
    wxComboBox* lDevices = XRCCTRL(*lDialog, "ID_SENSORDEVICESCB", wxComboBox);
    wxComboBox* lViews = XRCCTRL(*lDialog, "ID_VIEWTYPECB", wxComboBox);
    wxComboBox* lSignals = XRCCTRL(*lDialog, "ID_SIGNALTYPECB", wxComboBox);
    for (unsigned i = 0; i < lDevices->GetCount(); ++i)
      if (lDevices->GetString(i).StartsWith(wxString(pSerial))) lDevices->SetSelection(static_cast<int>(i));
    lViews->SetSelection(pViewPosition);
    lDialog->syncSignalToView();
    for (unsigned i = 0; i < lSignals->GetCount(); ++i)
      if (*static_cast<const kvo::SignalType*>(lSignals->GetClientData(i)) == pSignal)
        lSignals->SetSelection(static_cast<int>(i));
    lDialog->EndModal(pOk ? wxID_OK : wxID_CANCEL);
  });
}

// The disconnection notices shown now.
inline std::vector<DisconnectionDlg*> notices() {
  std::vector<DisconnectionDlg*> lNotices;
  for (wxWindow* lWindow : wxTopLevelWindows)
    if (DisconnectionDlg* lNotice = dynamic_cast<DisconnectionDlg*>(lWindow))
      if (!lNotice->IsBeingDeleted()) lNotices.push_back(lNotice);
  return lNotices;
}

inline void closeNotices() {
  for (DisconnectionDlg* lNotice : notices()) lNotice->Destroy();
  guitest::pump(20);
}

// Right-clicks the device tree's row of pWrapper, as the user does before a
// pop-up command; false when no row shows it.
inline bool rightClickTreeRow(const boost::shared_ptr<SensorDeviceWrapper>& pWrapper) {
  DeviceTree* lTree = frame()->getDeviceTree();
  DeviceTreeModel& rModel = *lTree->getModel();
  DeviceTree::sPopUp = [](wxMenu*) {};
  bool lFound = false;
  for (unsigned i = 0; !lFound && i < static_cast<unsigned>(rModel.GetChildCount(rModel.mRootItem)); ++i) {
    wxDataViewEvent lEvent(wxEVT_DATAVIEW_ITEM_CONTEXT_MENU, lTree, rModel.GetNthChild(rModel.mRootItem, i));
    lTree->GetEventHandler()->ProcessEvent(lEvent);
    lFound = lTree->getSelectedSensorDevice() == pWrapper;
  }
  DeviceTree::sPopUp = nullptr;
  return lFound;
}

// The recorded-file device of pPath, empty when none.
inline boost::shared_ptr<SensorDeviceWrapper> fileDevice(const std::wstring& pPath) {
  if (const auto lMap = project()->getSensorDevices())
    for (const auto& rEntry : *lMap)
      if (dynamic_cast<FilePennix*>(rEntry.first->getSensorDevice().get()) &&
          rEntry.first->getSensorDevice()->getPath() == pPath)
        return rEntry.first;
  return nullptr;
}

// Every recorded-file device removed through the device tree's command.
inline void removeFileDevices() {
  for (;;) {
    std::vector<boost::shared_ptr<SensorDeviceWrapper>> lFiles;
    if (const auto lMap = project()->getSensorDevices())
      for (const auto& rEntry : *lMap)
        if (dynamic_cast<FilePennix*>(rEntry.first->getSensorDevice().get())) lFiles.push_back(rEntry.first);
    if (lFiles.empty()) return;
    ASSERT_TRUE(rightClickTreeRow(lFiles[0]));
    command(6701);
  }
}

// What the debug log gained since the last call.
class LogTail {
 public:
  LogTail() { newText(); }
  std::string newText() {
    const std::string lAll = logcapture::readLog();
    const std::string lNew = lAll.size() >= mConsumed ? lAll.substr(mConsumed) : lAll;
    mConsumed = lAll.size();
    return lNew;
  }

 private:
  std::size_t mConsumed = 0;
};

}  // namespace apptest
