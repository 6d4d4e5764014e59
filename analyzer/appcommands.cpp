// The frame's menu state, showing and hiding its panes, the layout and
// full-screen commands, the about and calibration dialogs and the editor page.
#include "analyzer/app.h"

#include "analyzer/analyzerframe.h"
#include "rizazureva/acquisition/devicereader.h"
#include "rizazureva/devices/sensordevice.h"
#include "rizazureva/foundation/log.h"
#include "rizazureva/processing/axesunit.h"
#include "wxcomponents/shell/aboutdialog.h"
#include "wxcomponents/devices/calibrationdialog.h"
#include "wxcomponents/devices/devicetree.h"
#include "wxcomponents/devices/diagnosticdlg.h"
#include "wxcomponents/shell/globalsettingsdialog.h"
#include "wxcomponents/project/applicationproject.h"
#include "wxcomponents/shell/timetoolbar.h"
#include "wxcomponents/shell/tooltoolbar.h"
#include "wxcomponents/widgets/toplevelwindowhelper.h"
#include "wxcomponents/shell/triggertoolbar.h"
#include "wxcomponents/strip/stripview.h"

#include <wx/aui/auibook.h>
#include <wx/panel.h>
#include <wx/utils.h>

// Answers the frame's menu and toolbar commands and keeps their check marks in step with the
// screen. onUpdateUI asks the panes and dialogs for their visibility each time, so no handler here
// stores a shown flag of its own. The toggle handlers pass the command's checked state to
// toggleFramePane, which changes the pane and has the manager lay out again. Strip views have no
// named ids: an id less sFirstStripViewId is the index into mStripViews, so the menu and the
// vector must keep the same order. The editor page and the calibration dialog follow their own
// checks.
void AnalyzerApp::onUpdateUI(wxUpdateUIEvent& rEvent) {
  if (!mFrame) return;
  const int lId = rEvent.GetId();
  switch (lId) {
    case AnalyzerFrame::sShowDevicesId:
      rEvent.Check(mFrame->isPaneShown(mFrame->getDevicesPanel()));
      return;
    case AnalyzerFrame::sNewAnalysisId:
    case ViewToolbar::sNewViewId: {
      const boost::shared_ptr<ApplicationProject::SensorDevices> lDevices = mProject->getSensorDevices();
      // A missing device map and an empty one both grey the entry out.
      rEvent.Enable(lDevices && !lDevices->empty());
      return;
    }
    case AnalyzerFrame::sShowGlobalSettingsId:
      rEvent.Check(mGlobalSettingsDialog && mGlobalSettingsDialog->IsShown());
      return;
    case AnalyzerFrame::sDeviceToolbarId:
      rEvent.Check(mFrame->isPaneShown(mFrame->getTimeToolbar()));
      return;
    case AnalyzerFrame::sActionsToolbarId:
      rEvent.Check(mFrame->isPaneShown(mFrame->getViewToolbar()));
      return;
    case AnalyzerFrame::sToolsToolbarId:
      rEvent.Check(mFrame->isPaneShown(mFrame->getToolToolbar()));
      return;
    case AnalyzerFrame::sTriggerToolbarId:
      rEvent.Check(mFrame->isPaneShown(mFrame->getTriggerToolbar()));
      return;
    case AnalyzerFrame::sEditorId:
      rEvent.Check(mEditorPanel && mEditorPanel->IsShown());
      // Without its database the editor cannot be opened.
      if (!mEditorEnabled) rEvent.Enable(false);
      return;
    case AnalyzerFrame::sEditorSecondId:
      rEvent.Check(isEditorPageShown());
      return;
    case AnalyzerFrame::sCalibrateId: {
      // The selection holds its device only weakly: a device that is gone locks to null and
      // disables the entry. The rest is the same test that showCalibrationDialog makes again
      // before it opens.
      const boost::shared_ptr<ApplicationProject::Selection> lSelection = mProject->getSelection();
      const boost::shared_ptr<SensorDeviceWrapper> lWrapper =
          lSelection ? lSelection->mDeviceWrapper.lock() : nullptr;
      rEvent.Enable(lWrapper && DeviceTree::isCalibratable(lWrapper->getSensorDevice().get()));
      return;
    }
    default:
      break;
  }
  // With three strip views, sFirstStripViewId + 2 gives index 2 and is answered; + 3 fails the
  // upper bound and a smaller id turns negative, so a foreign id leaves the event untouched.
  const int lIndex = lId - AnalyzerFrame::sFirstStripViewId;
  if (lIndex >= 0 && lIndex < static_cast<int>(mStripViews.size())) {
    wxAuiPaneInfo& rPane = mFrame->getAuiManager().GetPane(mStripViews[lIndex]);
    if (rPane.IsOk()) rEvent.Check(rPane.IsShown());
  }
}

// Returns false and changes nothing when the frame, the window or its pane is missing. GetPane
// answers an unmanaged window with a reference to an invalid pane, so IsOk must be asked before
// the pane is changed.
bool AnalyzerApp::toggleFramePane(wxWindow* pWindow, bool pShow) {
  if (!mFrame || !pWindow) return false;
  wxAuiPaneInfo& rPane = mFrame->getAuiManager().GetPane(pWindow);
  if (!rPane.IsOk()) return false;
  rPane.Show(pShow);
  // Show only sets a flag in the pane info; the window appears or goes with this Update.
  mFrame->getAuiManager().Update();
  return true;
}

void AnalyzerApp::onShowHide(wxCommandEvent& rEvent) {
  rEvent.Skip(false);
  if (!mFrame) return;
  const int lId = rEvent.GetId();
  if (lId == AnalyzerFrame::sShowDevicesId) {
    toggleFramePane(mFrame->getDevicesPanel(), rEvent.IsChecked());
  } else if (lId == AnalyzerFrame::sShowGlobalSettingsId) {
    if (!mGlobalSettingsDialog) return;
    // The dialog's own visibility decides, not the command's checked state, so a dialog hidden by
    // other means opens at the next command.
    if (mGlobalSettingsDialog->IsShown()) {
      mGlobalSettingsDialog->Hide();
    } else {
      mGlobalSettingsDialog->Show();
      // Called at each opening, so settings changed while the dialog was hidden are taken up.
      mGlobalSettingsDialog->updateFromGlobalSettings();
    }
  } else {
    const int lIndex = lId - AnalyzerFrame::sFirstStripViewId;
    if (lIndex >= 0 && lIndex < static_cast<int>(mStripViews.size())) {
      toggleFramePane(mStripViews[lIndex], rEvent.IsChecked());
    }
  }
}

// The four toolbar handlers differ only in the window they ask the frame for. Skip(false) marks
// the command as handled, and IsChecked carries the state just chosen.
void AnalyzerApp::onToggleTimeToolbar(wxCommandEvent& rEvent) {
  rEvent.Skip(false);
  if (mFrame) toggleFramePane(mFrame->getTimeToolbar(), rEvent.IsChecked());
}

void AnalyzerApp::onToggleViewToolbar(wxCommandEvent& rEvent) {
  rEvent.Skip(false);
  if (mFrame) toggleFramePane(mFrame->getViewToolbar(), rEvent.IsChecked());
}

void AnalyzerApp::onToggleToolToolbar(wxCommandEvent& rEvent) {
  rEvent.Skip(false);
  if (mFrame) toggleFramePane(mFrame->getToolToolbar(), rEvent.IsChecked());
}

void AnalyzerApp::onToggleTriggerToolbar(wxCommandEvent& rEvent) {
  rEvent.Skip(false);
  if (mFrame) toggleFramePane(mFrame->getTriggerToolbar(), rEvent.IsChecked());
}

void AnalyzerApp::onFullScreen(wxCommandEvent&) {
  if (!mFrame) return;
  TopLevelWindowHelper lHelper;
  lHelper.setWindow(mFrame);
  lHelper.toggleFullScreen();
}

void AnalyzerApp::onDefaultToolbarsLayout(wxCommandEvent&) {
  if (mFrame) mFrame->restoreDefaultToolbarsLayout();
}

void AnalyzerApp::onAbout(wxCommandEvent&) {
  AboutDialog lDialog(mFrame, -1, "About", wxDefaultPosition, wxDefaultSize, wxDEFAULT_DIALOG_STYLE);
  lDialog.SetTitle(_("About ") + wxString(getApplicationName()));
  lDialog.ShowModal();
}

void AnalyzerApp::onDiagnostics(wxCommandEvent&) {
  if (!mDiagnosticDialog) return;
  // Composed anew at each call, because the devices and their running state change while the
  // dialog object is kept and reused.
  if (wxTextCtrl* lText = mDiagnosticDialog->getDiagnosticText()) lText->SetValue(diagnosticText());
  mDiagnosticDialog->CentreOnParent();
  mDiagnosticDialog->Show();
  // The dialog is not modal and may be open already behind another window.
  mDiagnosticDialog->Raise();
}

wxString AnalyzerApp::diagnosticText() const {
  wxString lText;
  lText << getApplicationName() << " " << getVersionString() << "\n";
  lText << _("System: ") << wxGetOsDescription() << "\n";
  lText << _("Debug level: ") << kvo::sDebugLevel << "\n";
  lText << _("User data folder: ") << getUserDataDirectory() << "\n";
  lText << _("Devices:") << "\n";
  if (const boost::shared_ptr<ApplicationProject::SensorDevices> lMap = mProject->getSensorDevices()) {
    for (const auto& rEntry : *lMap) {
      // Entries without a wrapper or a device are left out; a device without a reader is listed as
      // stopped.
      SensorDevice* lDevice = rEntry.first ? rEntry.first->getSensorDevice().get() : nullptr;
      if (!lDevice) continue;
      const DeviceReader* lReader = lDevice->getDeviceReader();
      lText << "  " << lDevice->getSerialNumber() << "  " << lDevice->getPath() << "  "
            << _("PN: ") << lDevice->getFirmwarePartNumber() << "  " << _("Rev: ") << lDevice->getFirmwareVersion()
            << "  " << (lReader && lReader->isRunning() ? _("running") : _("stopped")) << "\n";
    }
  }
  return lText;
}

void AnalyzerApp::showCalibrationDialog(const boost::shared_ptr<SensorDeviceWrapper>& pDevice) {
  // Only a stopped USB sensor: the dialog talks to the device itself.
  if (!pDevice || !DeviceTree::isCalibratable(pDevice->getSensorDevice().get())) return;
  // The device's signal views go before the dialog takes the device over, and they are not rebuilt
  // here afterwards.
  mProject->destroyAllSignalViewDevice(pDevice);
  // Declared ahead of lDialog and therefore destroyed after it: this guard on the reader spans the
  // dialog's whole life.
  AutoAction<ClosePolicy> lClosed(pDevice->getSensorDevice()->getDeviceReader(), false);
  CalibrationDlg lDialog(mFrame, -1, _("CalibrationDialog"), wxDefaultPosition, wxDefaultSize,
                         wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxMINIMIZE_BOX | wxMAXIMIZE_BOX | wxRESIZE_BORDER);
  lDialog.setPennix(pDevice);
  // Only the height is replaced: a dialog that comes out 700 wide becomes 700 by 550.
  lDialog.SetSize(wxSize(lDialog.GetSize().GetWidth(), 550));
  lDialog.ShowModal();
}

// The page is found by its title and not by its window, so the title compared here must be the one
// showEditorPage gives to AddPage.
bool AnalyzerApp::isEditorPageShown() const {
  if (!mFrame) return false;
  wxAuiNotebook* lNotebook = mFrame->getNotebook();
  for (size_t i = 0; i < lNotebook->GetPageCount(); ++i) {
    if (lNotebook->GetPageText(i) == sEditorPageTitle) return true;
  }
  return false;
}

void AnalyzerApp::showEditorPage(bool pShow) {
  if (!mFrame || !mEditorPanel) return;
  wxAuiNotebook* lNotebook = mFrame->getNotebook();
  if (mEditorPanel->IsShown() && !pShow) {
    const int lIndex = lNotebook->GetPageIndex(mEditorPanel);
    // RemovePage takes the page out without destroying its window, so the same panel can be added
    // again. DeletePage would leave mEditorPanel pointing to a destroyed window.
    if (lIndex != wxNOT_FOUND) lNotebook->RemovePage(static_cast<size_t>(lIndex));
    mEditorPanel->Hide();
  } else if (!mEditorPanel->IsShown() && pShow) {
    // The last argument selects the new page at once.
    lNotebook->AddPage(mEditorPanel, sEditorPageTitle, true);
    mEditorPanel->Show();
  }
}

void AnalyzerApp::onToggleEditor(wxCommandEvent& rEvent) {
  rEvent.Skip(false);
  if (!mEditorEnabled) return;
  showEditorPage(!isEditorPageShown());
}
