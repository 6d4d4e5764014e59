// New analyses and their notebook pages, the page changes, the strip-view
// entries of the View menu, and the event filter that hands the mouse wheel
// and keys to the tool of the view under the pointer.
#include "analyzer/app.h"

#include "analyzer/analysistable.h"
#include "analyzer/analyzerframe.h"

#include "rizazureva/acquisition/devicereader.h"
#include "rizazureva/devices/sensordevice.h"
#include "rizazureva/foundation/log.h"
#include "wxcomponents/shell/newview.h"
#include "wxcomponents/oscilloscope/oscilloscope.h"
#include "wxcomponents/project/applicationproject.h"
#include "wxcomponents/shell/tooltoolbar.h"
#include "wxcomponents/widgets/userdialogs.h"
#include "wxcomponents/spectrum/spectrumview.h"
#include "wxcomponents/strip/stripview.h"

#include <wx/aui/auibook.h>
#include <wx/menu.h>
#include <wx/utils.h>

#include <boost/thread/locks.hpp>

namespace {

typedef boost::unique_lock<boost::recursive_timed_mutex> ReaderLock;

void showSamplingError(wxWindow* pParent, const wxString& pText, const std::wstring& pLabel) {
  wxString lMessage = pText;
  lMessage.Replace("%s", wxString(pLabel));
  kvo::userDialogs().messageBox(lMessage, _("Error"), wxOK | wxICON_ERROR, pParent);
}

// The tool of the oscilloscope or spectrum canvas pWindow, null for others.
kvo::ITool* toolOf(wxWindow* pWindow) {
  if (Oscilloscope* lOscilloscope = dynamic_cast<Oscilloscope*>(pWindow)) return lOscilloscope->getActiveTool();
  if (SpectrumView* lSpectrum = dynamic_cast<SpectrumView*>(pWindow)) return lSpectrum->getActiveTool();
  return nullptr;
}

}  // namespace

void AnalyzerApp::onNewView(wxCommandEvent&) {
  KVO_LOG(10, L"<<");
  AnalyzerFrame* lFrame = mFrame;
  if (!lFrame || !mNewViewDialog) return;
  mNewViewDialog->CentreOnScreen();
  if (mNewViewDialog->showCentredModal() != wxID_OK) return;
  const boost::shared_ptr<SensorDevice> lDevice = mNewViewDialog->getSelectedSensorDevice();
  const boost::shared_ptr<SensorDeviceWrapper> lWrapper = lDevice ? findWrapperOf(lDevice.get()) : nullptr;
  if (!lWrapper) return;
  const std::wstring lLabel = kvo::getSensorDeviceLabel(lDevice.get());
  if (DeviceReader* lReader = lDevice->getDeviceReader()) {
    ReaderLock lLock(lReader->getRawDataLoggingMutex());
    if (lDevice->isAcquiring() && !lReader->isRunning()) {
      if (!lReader->run()) {
        showSamplingError(lFrame, _("Cannot start the sampling for the Quillmeter '%s'"), lLabel);
        return;
      }
    } else if (!lDevice->isAcquiring() && lReader->isRunning()) {
      if (!lReader->stop()) {
        showSamplingError(lFrame, _("Cannot stop the sampling for the Quillmeter '%s'"), lLabel);
        return;
      }
    }
  }
  const kvo::ViewType lViewType = mNewViewDialog->getSelectedViewType();
  const kvo::SignalType lSignalType = mNewViewDialog->getSelectedSignalType();
  createAnalysis(lWrapper, lViewType, lSignalType, kvo::makeAnalysisName(lSignalType, lLabel));
  wxSafeYield();
  KVO_LOG(10, L">>");
}

bool AnalyzerApp::createAnalysis(const boost::shared_ptr<SensorDeviceWrapper>& pWrapper,
                                 const kvo::ViewType& pViewType, const kvo::SignalType& pSignalType,
                                 const std::wstring& pName) {
  kvo::Analysis lAnalysis;
  switch (kvo::createAnalysis(pViewType, pSignalType, lAnalysis)) {
    case kvo::AnalysisRefusal::eNone: break;
    case kvo::AnalysisRefusal::eViewType:
      KVO_ASSERT(false, "Error: the ViewType does not match any existing one!");
      return false;
    case kvo::AnalysisRefusal::eSignalType:
      KVO_ASSERT(false, "Error: the SignalType does not match any existing one!");
      return false;
    case kvo::AnalysisRefusal::ePair: return false;
  }
  lAnalysis.mView->setId(pName);
  if (!mProject->createSignalViewDevice(lAnalysis.mSignal, lAnalysis.mView, pWrapper)) return false;
  AnalyzerFrame* lFrame = mFrame;
  ToolToolbar* lTools = lFrame ? lFrame->getToolToolbar() : nullptr;
  if (lTools)
    kvo::applyMouseTool(*lAnalysis.mView, lTools->GetToolToggled(ToolToolbar::sPanToolId),
                        lTools->GetToolToggled(ToolToolbar::sSelectionToolId));
  return true;
}

void AnalyzerApp::onViewClose(wxAuiNotebookEvent& rEvent) {
  rEvent.Veto();
  wxAuiNotebook* lNB = dynamic_cast<wxAuiNotebook*>(rEvent.GetEventObject());
  if (!lNB) {
    KVO_ASSERT(lNB, "Bug: the event object is not of the expected type!");
    return;
  }
  const int lPage = rEvent.GetSelection();
  if (lPage == wxNOT_FOUND || static_cast<size_t>(lPage) >= lNB->GetPageCount()) return;
  const wxString lText = lNB->GetPageText(lPage);
  if (lText == sEditorPageTitle) {
    if (isEditorPageShown()) showEditorPage(false);
    return;
  }
  wxString lQuestion = _("Are you sure you want to close the view '%s' ?");
  lQuestion.Replace("%s", lText);
  if (kvo::userDialogs().messageBox(lQuestion, wxString(getApplicationName()), wxYES_NO, mFrame) != wxYES) return;
  // With split tab groups every group has a close button: the page is the
  // event's, not necessarily the notebook's current one.
  wxWindow* lPanel = lNB->GetPage(lPage);
  boost::shared_ptr<SignalViewDevice> lAnalysis = mProject->findSignalViewDeviceOfPanel(lPanel);
  if (!lAnalysis) return;
  const bool lSuccess = mProject->removeSignalViewDevice(lAnalysis.get());
  KVO_ASSERT(lSuccess, "Error: can not remove the signal view device!");
  // The page goes with the last reference, this one.
  lAnalysis.reset();
  mProject->onNotebookPageChanged();
}

void AnalyzerApp::onNotebookPageChanged(wxAuiNotebookEvent&) {
  if (mProject) mProject->onNotebookPageChanged();
}

void AnalyzerApp::updateStripViewMenu() {
  AnalyzerFrame* lFrame = mFrame;
  wxMenu* lMenu = lFrame ? lFrame->getViewMenu() : nullptr;
  if (!lMenu) return;
  if (mStripViewMenuItem) {
    lMenu->Destroy(mStripViewMenuItem);
    mStripViewMenuItem = nullptr;
  }
  for (size_t i = 0; i < lMenu->GetMenuItemCount();) {
    wxMenuItem* lItem = lMenu->FindItemByPosition(i);
    const int lId = lItem->GetId();
    if (lId < AnalyzerFrame::sFirstStripViewId) {
      ++i;
      continue;
    }
    // The next item moves to position i: do not step on.
    lMenu->Destroy(lItem);
    bool lSuccess = Unbind(wxEVT_COMMAND_MENU_SELECTED, &AnalyzerApp::onShowHide, this, lId);
    KVO_ASSERT(lSuccess, "Warning : disconnect wxEVT_COMMAND_MENU_SELECTED failed on the stripviewmenuitem.");
    lSuccess = Unbind(wxEVT_UPDATE_UI, &AnalyzerApp::onUpdateUI, this, lId);
    KVO_ASSERT(lSuccess, "Warning : disconnect wxEVT_UPDATE_UI failed on the stripviewmenuitem");
  }
  if (!mStripViews.empty()) mStripViewMenuItem = lMenu->AppendSeparator();
  for (size_t i = 0; i < mStripViews.size(); ++i) {
    const int lId = AnalyzerFrame::sFirstStripViewId + static_cast<int>(i);
    StripView* lView = mStripViews[i];
    SensorDevice* lDevice = lView->mReader ? lView->mReader->getSensorDevice() : lView->mDevice;
    const wxString lLabel = "File: '" + wxString(lDevice ? lDevice->getDisplayName() : std::wstring()) + "'  S/N:" +
                            wxString(lDevice ? lDevice->getSerialNumber() : std::wstring());
    lMenu->AppendCheckItem(lId, lLabel, wxEmptyString)->Check(lView->IsShown());
    Bind(wxEVT_COMMAND_MENU_SELECTED, &AnalyzerApp::onShowHide, this, lId);
    Bind(wxEVT_UPDATE_UI, &AnalyzerApp::onUpdateUI, this, lId);
  }
}

int AnalyzerApp::FilterEvent(wxEvent& rEvent) {
  const wxEventType lType = rEvent.GetEventType();
  if (lType == wxEVT_MOUSEWHEEL) {
    wxMouseEvent* lWheel = dynamic_cast<wxMouseEvent*>(&rEvent);
    wxWindow* lSource = lWheel ? dynamic_cast<wxWindow*>(rEvent.GetEventObject()) : nullptr;
    if (!lSource) return -1;
    wxWindow* lTarget = wxFindWindowAtPoint(wxGetMousePosition());
    kvo::ITool* lTool = toolOf(lTarget);
    if (!lTool) return -1;
    const wxPoint lScreen = lSource->ClientToScreen(lWheel->GetPosition());
    lWheel->SetPosition(lTarget->ScreenToClient(lScreen));
    return lTool->onMouseWheel(*lWheel) ? 1 : -1;
  }
  if (lType == wxEVT_KEY_DOWN || lType == wxEVT_KEY_UP) {
    wxKeyEvent* lKey = dynamic_cast<wxKeyEvent*>(&rEvent);
    if (!lKey) return -1;
    kvo::ITool* lTool = toolOf(wxFindWindowAtPoint(wxGetMousePosition()));
    if (!lTool) return -1;
    const bool lHandled = lType == wxEVT_KEY_DOWN ? lTool->onKeyDown(*lKey) : lTool->onKeyUp(*lKey);
    return lHandled ? 1 : -1;
  }
  return -1;
}
