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
#include <wx/utils.h>

#include <boost/make_shared.hpp>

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
                              .RightDockable(false)
                              // Docked at its smallest: the frame then gives it its share.
                              .BestSize(1024, AnalyzerFrame::sMinimumStripHeight)
                              .MinSize(-1, AnalyzerFrame::sMinimumStripHeight));
  rManager.Update();
  lFrame->fitPanes();
  wxSafeYield();
  lView->startIncrementalTrackPreviewConstruction();
  updateStripViewMenu();
  mProject->selectSensorDevice(lWrapper, true);
  // Loaded while acquiring: the replay runs with the other devices.
  joinRunningAcquisition(*lDevice);
  return true;
}
