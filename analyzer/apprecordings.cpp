// Recorded acquisition files: the "Load Recorded File" command and the
// opening of one file as a recorded-file device with its strip view.
#include "analyzer/app.h"

#include "analyzer/analyzerframe.h"
#include "analyzer/recordingcheck.h"

#include "rizazureva/acquisition/devicereader.h"
#include "rizazureva/devices/sensordevice.h"
#include "rizazureva/foundation/exceptions.h"
#include "rizazureva/foundation/globalsetting.h"
#include "rizazureva/foundation/log.h"
#include "wxcomponents/project/applicationproject.h"
#include "wxcomponents/widgets/filechooser.h"
#include "wxcomponents/widgets/userdialogs.h"
#include "wxcomponents/strip/stripview.h"

#include <wx/aui/aui.h>
#include <wx/filename.h>
#include <wx/regex.h>
#include <wx/utils.h>

#include <boost/make_shared.hpp>

#include <algorithm>
#include <utility>
#include <vector>

namespace {

wxString format2(const wxString& pText, const std::wstring& pFirst, const std::wstring& pSecond) {
  wxString lText = pText;
  lText.Replace("%s", wxString(pFirst), false);
  lText.Replace("%s", wxString(pSecond), false);
  return lText;
}

// A pane name no other pane of the manager has: the label, else the label
// with a number (the docking manager refuses a name twice).
wxString freePaneName(wxAuiManager& rManager, const wxString& pLabel) {
  wxString lName = pLabel;
  for (int i = 2; rManager.GetPane(lName).IsOk(); ++i) lName = wxString::Format("%s (%d)", pLabel, i);
  return lName;
}

// The strip panes together take at most a third of the frame's client
// height by default, so the notebook keeps the rest; each pane at least
// sMinimumStripHeight pixels.
void shareStripPaneHeights(wxAuiManager& rManager, const std::vector<StripView*>& pViews, int pClientHeight) {
  if (pViews.empty()) return;
  const int sMinimumStripHeight = 60;
  const int lCaption = rManager.GetArtProvider()->GetMetric(wxAUI_DOCKART_CAPTION_SIZE) +
                       2 * rManager.GetArtProvider()->GetMetric(wxAUI_DOCKART_PANE_BORDER_SIZE) +
                       rManager.GetArtProvider()->GetMetric(wxAUI_DOCKART_SASH_SIZE);
  const int lShare = pClientHeight / 3 / static_cast<int>(pViews.size()) - lCaption;
  const int lHeight = std::max(sMinimumStripHeight, std::min(196, lShare));
  for (StripView* lView : pViews) {
    wxAuiPaneInfo& rPane = rManager.GetPane(lView);
    if (rPane.IsOk()) rPane.BestSize(1024, lHeight).MinSize(-1, sMinimumStripHeight);
  }
  // A dock keeps the size of its last layout: the rows of the strip panes
  // (bottom, layer 1, rows from 101 on) take the new share.
  rManager.Update();
  wxString lLayout = rManager.SavePerspective();
  wxRegEx lDockSize("dock_size\\(3,1,(1[0-9][0-9])\\)=[0-9]+");
  const wxString lNewSize = wxString::Format("dock_size(3,1,\\1)=%d", lHeight + lCaption);
  if (!lDockSize.IsValid() || lDockSize.Replace(&lLayout, lNewSize) == 0) return;
  // Loading a layout trims the captions' blanks: they are kept as they are.
  std::vector<std::pair<wxWindow*, wxString>> lCaptions;
  wxAuiPaneInfoArray& rPanes = rManager.GetAllPanes();
  for (size_t i = 0; i < rPanes.GetCount(); ++i) lCaptions.emplace_back(rPanes[i].window, rPanes[i].caption);
  rManager.LoadPerspective(lLayout, false);
  for (const auto& rCaption : lCaptions) {
    wxAuiPaneInfo& rPane = rManager.GetPane(rCaption.first);
    if (rPane.IsOk()) rPane.Caption(rCaption.second);
  }
}

}  // namespace

void AnalyzerApp::onNewFileDevice(wxCommandEvent&) {
  KVO_LOG(10, L"<<");
  std::wstring lFolder;
  GlobalSetting::get()->getBag().tryGet(lFolder, GlobalSetting::sAcquisitionDirectory);
  FileChooser lChooser;
  lChooser.setMessage(_("Select the acquisition file").ToStdWstring());
  lChooser.setParent(mFrame);
  lChooser.setDefaultDirectory(lFolder);
  std::wstring lPath;
  if (!lChooser.showModal(lPath)) {
    kvo::userDialogs().messageBox(_("No file has been selected!"), _("Warning"), wxOK | wxICON_WARNING, GetTopWindow());
    return;
  }
  newFileDevice(lPath);
  KVO_LOG(10, L">>");
}

bool AnalyzerApp::newFileDevice(const std::wstring& rPath) {
  wxBusyCursor lBusy;
  wxSafeYield();
  QuillmeterHeaderWrapper lRecords;
  try {
    lRecords = kvo::readAcceptedRecordingHeader(rPath);
  } catch (const wruntime_error& rError) {
    kvo::userDialogs().messageBox(wxString(rError.getMessage()), _("Error"), wxOK | wxICON_ERROR, GetTopWindow());
    return false;
  }
  const boost::shared_ptr<FilePennix> lDevice = boost::make_shared<FilePennix>();
  try {
    lDevice->setPath(rPath);
    lDevice->initFromPennixHeaderWrapper(lRecords);
    if (!lDevice->isValid()) {
      kvo::userDialogs().messageBox(
          format2(_("The file recorded with the device '%s' with path '%s' has an unrecognized data."),
                  lDevice->getSerialNumber(), lDevice->getPath()),
          _("Error"), wxOK | wxICON_ERROR, GetTopWindow());
      return false;
    }
    if (mProject->hasSensorDeviceWrapper(*lDevice)) {
      kvo::userDialogs().messageBox(
          format2(_("The file recorded with the device '%s' with path '%s' has already been loaded."),
                  lDevice->getSerialNumber(), lDevice->getPath()),
          _("Error"), wxOK | wxICON_ERROR, GetTopWindow());
      return false;
    }
  } catch (const SensorDeviceError& rError) {
    kvo::userDialogs().messageBox(wxGetTranslation("The selected file is not an acquisition or it is corrupted. (" +
                                                   wxString(rError.getMessage()) + ")."),
                                  _("Error"), wxOK | wxICON_ERROR, nullptr);
    return false;
  }
  GlobalSetting::get()->getBag().set(GlobalSetting::sAcquisitionDirectory,
                                     wxFileName(rPath).GetPath().ToStdWstring());
  mProject->addSensorDeviceWrapper(lDevice);
  const std::wstring lLabel = kvo::getSensorDeviceLabel(lDevice.get());
  const wxString lCaption = _("Serial number: ") + wxString(lDevice->getSerialNumber()) + "   " + _("Path: ") +
                            wxString(lDevice->getPath()) + "   ";
  const boost::shared_ptr<SensorDeviceWrapper> lWrapper = mProject->getSensorDeviceWrapper(*lDevice);
  DeviceReader* lReader = lDevice->getDeviceReader();
  if (!lWrapper || !lReader || !lReader->open()) {
    if (lReader) KVO_LOG(10, L"Error : haven't been able to open the file device :" << *lReader);
    kvo::userDialogs().messageBox(_("Error : cannot open the file device."), _("Error"), wxOK | wxICON_ERROR, nullptr);
    return false;
  }
  AnalyzerFrame* lFrame = mFrame;
  if (!lFrame) return false;
  StripView* lView = new StripView(lFrame, -1, wxDefaultPosition, wxSize(1024, 196), 0, "StripView");
  mStripViews.push_back(lView);
  lView->setSensorDevice(lDevice.get());
  wxAuiManager& rManager = lFrame->getAuiManager();
  rManager.AddPane(lView, wxAuiPaneInfo()
                              .Name(freePaneName(rManager, lLabel))
                              .Caption(lCaption)
                              .Bottom()
                              .Layer(1)
                              .Row(100 + static_cast<int>(mStripViews.size()))
                              .LeftDockable(false)
                              .RightDockable(false));
  shareStripPaneHeights(rManager, mStripViews, lFrame->GetClientSize().y);
  rManager.Update();
  wxSafeYield();
  lView->startIncrementalTrackPreviewConstruction();
  updateStripViewMenu();
  mProject->selectSensorDevice(lWrapper, true);
  // Loaded while acquiring: the replay runs with the other devices.
  joinRunningAcquisition(*lDevice);
  return true;
}
