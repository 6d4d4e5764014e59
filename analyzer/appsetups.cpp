// The measurement-setup commands: saving the project's analyses to a file
// the user chooses and loading them back.
#include "analyzer/app.h"

#include "analyzer/analyzerframe.h"

#include "rizazureva/foundation/globalsetting.h"
#include "wxcomponents/project/applicationproject.h"
#include "wxcomponents/shell/tooltoolbar.h"
#include "wxcomponents/widgets/filechooser.h"
#include "wxcomponents/widgets/userdialogs.h"

#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/msgdlg.h>

#include <vector>

namespace {

std::wstring setupFolder() {
  std::wstring lFolder;
  GlobalSetting::get()->getBag().tryGet(lFolder, GlobalSetting::sPerspectiveDirectory);
  return lFolder;
}

// Remembered before the project is called, whatever it then answers.
void rememberSetupFolder(const std::wstring& pPath) {
  GlobalSetting::get()->getBag().set(GlobalSetting::sPerspectiveDirectory, wxFileName(pPath).GetPath().ToStdWstring());
}

wxString withPath(const wxString& pText, const std::wstring& pPath) {
  wxString lText = pText;
  lText.Replace("%s", wxString(pPath));
  return lText;
}

}  // namespace

void AnalyzerApp::onLoadMeasurementSetup(wxCommandEvent&) {
  std::wstring lPath;
  const std::wstring lTitle = _("Select the filename to load the measurement setup from").ToStdWstring();
  if (!FileChooser::chooseFile(mFrame, lPath, lTitle, setupFolder(), wxFD_OPEN)) {
    kvo::userDialogs().messageBox(_("You have not selected a file name. The measurement setup has not been loaded."),
                                  _("Warning"), wxOK | wxICON_WARNING, GetTopWindow());
    return;
  }
  rememberSetupFolder(lPath);
  loadSetupTelling(lPath, withPath(_("Failed to load the measurement setup '%s'."), lPath), _("Error"), wxICON_ERROR);
}

bool AnalyzerApp::loadSetupTelling(const std::wstring& pPath, const wxString& pFailure, const wxString& pCaption,
                                   long pIcon, const std::function<void()>& pOnFailure) {
  std::vector<std::wstring> lUnrestored;
  const bool lLoaded = mProject->load(pPath, &lUnrestored);
  // The loaded pages take the bar's tool, as new analyses do.
  AnalyzerFrame* lFrame = mFrame;
  if (ToolToolbar* lTools = lFrame ? lFrame->getToolToolbar() : nullptr)
    ToolToolbar::applyToAllPages(lTools->getPressedToolId());
  if (!lLoaded && pOnFailure) pOnFailure();
  wxString lText = lLoaded ? wxString() : pFailure;
  if (!lUnrestored.empty()) {
    if (!lText.empty()) lText += "\n\n";
    lText += _("These pages of the measurement setup could not be restored (no serial number, or the device is not "
               "connected):");
    for (const std::wstring& rPage : lUnrestored) lText += "\n" + wxString(rPage);
  }
  if (!lText.empty()) {
    kvo::userDialogs().messageBox(lText, lLoaded ? _("Warning") : pCaption,
                                  wxOK | (lLoaded ? static_cast<long>(wxICON_WARNING) : pIcon), GetTopWindow());
  }
  return lLoaded;
}

void AnalyzerApp::onSaveMeasurementSetup(wxCommandEvent&) {
  std::wstring lPath;
  if (!FileChooser::chooseFile(mFrame, lPath, _("Select the filename to save the measurement setup to").ToStdWstring(),
                               setupFolder(), wxFD_SAVE | wxFD_OVERWRITE_PROMPT)) {
    kvo::userDialogs().messageBox(_("You have not selected a file name. The measurement setup has not been saved."),
                                  _("Warning"), wxOK | wxICON_WARNING, GetTopWindow());
    return;
  }
  rememberSetupFolder(lPath);
  if (!mProject->save(lPath)) {
    kvo::userDialogs().messageBox(withPath(_("Failed to save the measurement setup '%s'."), lPath), _("Error"),
                                  wxOK | wxICON_ERROR, GetTopWindow());
    return;
  }
  kvo::userDialogs().messageBox(_("Successfully saved the current measurement setup to ") + wxString(lPath) + " .",
                                _("Information"), wxOK | wxICON_INFORMATION, mFrame);
}
