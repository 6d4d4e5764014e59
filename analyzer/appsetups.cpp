// The measurement-setup commands: saving the project's analyses to a file
// the user chooses and loading them back; the last used setup at start-up
// and at the frame's close.
#include "analyzer/app.h"

#include "analyzer/analyzerframe.h"

#include "rizazureva/foundation/globalsetting.h"
#include "rizazureva/foundation/log.h"
#include "wxcomponents/project/applicationproject.h"
#include "wxcomponents/shell/tooltoolbar.h"
#include "wxcomponents/widgets/filechooser.h"
#include "wxcomponents/widgets/filewritefailure.h"
#include "wxcomponents/widgets/userdialogs.h"
#include "wxcomponents/widgets/whenonscreen.h"

#include <wx/filedlg.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/msgdlg.h>

#include <algorithm>
#include <string>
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

void appendParagraph(wxString& rText, const wxString& pParagraph) {
  if (pParagraph.empty()) return;
  if (!rText.empty()) rText += "\n\n";
  rText += pParagraph;
}

// Why a setup could not be loaded, in a sentence.
wxString problemSentence(ApplicationProject::SetupLoad::Problem pProblem) {
  typedef ApplicationProject::SetupLoad::Problem Problem;
  switch (pProblem) {
    case Problem::Unreadable:
      return _("The file cannot be read.");
    case Problem::Damaged:
      return _("The file is damaged or is not a measurement setup.");
    case Problem::UnnamedPage:
      return _("A page in it names no sensor serial number.");
    case Problem::PageNotMade:
      return _("A page in it could not be made on its sensor.");
    case Problem::NoDevice:
      return _("None of its sensors is connected.");
    case Problem::None:
      break;
  }
  return wxString();
}

// The pages of a load that were not made: those lost, then those kept for
// their sensor.
wxString pagesNotRestored(const ApplicationProject::SetupLoad& pReport) {
  std::vector<std::wstring> lLost = pReport.mUnrestored;
  for (const std::wstring& rKept : pReport.mKept) {
    const auto lAt = std::find(lLost.begin(), lLost.end(), rKept);
    if (lAt != lLost.end()) lLost.erase(lAt);
  }
  wxString lText;
  if (!lLost.empty()) {
    lText = _("These pages of the measurement setup could not be restored (no serial number, or the device is not "
              "connected):");
    for (const std::wstring& rPage : lLost) lText += "\n" + wxString(rPage);
  }
  if (!pReport.mKept.empty()) {
    wxString lKept = _("These pages were not restored because their sensor is not connected. They are kept with the "
                       "current measurement setup and come back at a later start with their sensor:");
    for (const std::wstring& rPage : pReport.mKept) lKept += "\n" + wxString(rPage);
    appendParagraph(lText, lKept);
  }
  return lText;
}

// The loaded pages take the bar's tool, as new analyses do.
void giveLoadedPagesTheTool(AnalyzerFrame* pFrame) {
  if (ToolToolbar* lTools = pFrame ? pFrame->getToolToolbar() : nullptr)
    ToolToolbar::applyToAllPages(lTools->getPressedToolId());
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
  ApplicationProject::SetupLoad lReport;
  const bool lLoaded = mProject->load(lPath, &lReport);
  giveLoadedPagesTheTool(mFrame);
  wxString lText = lLoaded ? wxString() : withPath(_("Failed to load the measurement setup '%s'."), lPath);
  appendParagraph(lText, pagesNotRestored(lReport));
  if (lText.empty()) return;
  kvo::userDialogs().messageBox(lText, lLoaded ? _("Warning") : _("Error"),
                                wxOK | (lLoaded ? wxICON_WARNING : wxICON_ERROR), GetTopWindow());
}

void AnalyzerApp::loadLastUsedSetup() {
  const wxString lPath = userDataFile(sLastUsedSetupFileName.ToStdWstring());
  if (!wxFileExists(lPath)) return;
  ApplicationProject::SetupLoad lReport;
  const bool lLoaded = mProject->load(lPath.ToStdWstring(), &lReport);
  giveLoadedPagesTheTool(mFrame);
  if (lLoaded && lReport.mUnrestored.empty()) return;
  // The exit writes the current setup in its place: the file as it was is
  // kept beside it before the user is told.
  const wxString lCopy = lPath + L".bak";
  kvo::FileWriteFailure lCopyFailure;
  const bool lCopied = kvo::copyWholeFile(lPath.utf8_string(), lCopy.utf8_string(), &lCopyFailure);
  if (lCopied)
    KVO_LOG(1, L"the last used measurement setup is kept as " << lCopy.ToStdWstring());
  else
    KVO_LOG(1, L"Error: the last used measurement setup could not be kept: " << kvo::describe(lCopyFailure));
  wxString lText;
  if (!lLoaded) {
    lText = _("Could not load the last used measurement setup.");
    const wxString lWhy = problemSentence(lReport.mProblem);
    if (!lWhy.empty()) lText += " " + lWhy;
  }
  appendParagraph(lText, pagesNotRestored(lReport));
  appendParagraph(lText, lCopied ? withPath(_("The setup as it was is kept in '%s'."), lCopy.ToStdWstring())
                                 : kvo::fileWriteFailureText(lCopyFailure));
  // The frame was just shown: the box waits until the window manager has
  // placed it, or it comes centred on where the frame was before.
  const auto lTell = [lText]() {
    kvo::userDialogs().messageBox(lText, _("Warning"), wxOK | wxICON_EXCLAMATION,
                                  wxTheApp ? wxTheApp->GetTopWindow() : nullptr);
  };
  if (mFrame && mFrame->IsShown())
    kvo::whenOnScreen(mFrame, lTell);
  else
    lTell();
}

bool AnalyzerApp::onFrameClosing(kvo::FileWriteFailure& rFailure) {
  mFrame = nullptr;
  return !mProject || mProject->save(userDataFile(sLastUsedSetupFileName.ToStdWstring()), &rFailure);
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
  kvo::FileWriteFailure lFailure;
  if (!mProject->save(lPath, &lFailure)) {
    kvo::userDialogs().messageBox(
        kvo::withFileWriteFailure(withPath(_("Failed to save the measurement setup '%s'."), lPath), lFailure),
        _("Error"), wxOK | wxICON_ERROR, GetTopWindow());
    return;
  }
  kvo::userDialogs().messageBox(_("Successfully saved the current measurement setup to ") + wxString(lPath) + " .",
                                _("Information"), wxOK | wxICON_INFORMATION, mFrame);
}
