/*
 * Carries a text export from the question for its path to the opening of the finished file, with
 * the caller writing the lines in between. The path chosen at the start is handed back to the
 * caller, who passes it on to the last step. The writer keeps the state of the file, and its
 * failure record supplies the reason shown when opening or closing fails. A false result has
 * either been told to the user already or was the user's own cancel, so callers just return.
 */
#include "wxcomponents/widgets/exportfile.h"

#include "wxcomponents/widgets/filechooser.h"
#include "wxcomponents/widgets/filewritefailure.h"
#include "wxcomponents/widgets/userdialogs.h"

#include "rizazureva/foundation/exceptions.h"
#include "rizazureva/foundation/log.h"

#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/msgdlg.h>

namespace kvo {

bool chooseAndOpenExportFile(wxWindow* pParent, ExportTextWriter& rWriter, std::wstring& rPath) {
  FileChooser lChooser;
  lChooser.setMessage(_("Select the file name to export to.").ToStdWstring());
  lChooser.setParent(pParent);
  lChooser.setWildcard(L"*.txt");
  lChooser.setStyle(wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
  // The chooser may fill the path even when cancelled, so only its result tells whether the user
  // confirmed.
  if (!lChooser.showModal(rPath) || rPath.empty()) return false;
  if (rWriter.open(rPath)) return true;
  userDialogs().messageBox(withFileWriteFailure(L"Cannot open the file '" + rPath + L"' for writing!", rWriter.failure()),
                           wxT("Error"), wxOK | wxICON_ERROR, pParent);
  return false;
}

bool startExport(wxWindow* pParent, const std::wstring& pProblem, const wxString& pCaption, ExportTextWriter& rWriter,
                 std::wstring& rPath) {
  // A known problem is told before any file is asked for, so nothing is created or replaced by an
  // export that cannot run.
  if (pProblem.empty()) return chooseAndOpenExportFile(pParent, rWriter, rPath);
  userDialogs().messageBox(pProblem, pCaption, wxOK | wxICON_ERROR, pParent);
  return false;
}

bool closeExportFile(wxWindow* pParent, ExportTextWriter& rWriter, const wxString& pCaption) {
  if (rWriter.close()) return true;
  userDialogs().messageBox(fileWriteFailureText(rWriter.failure()), pCaption, wxOK | wxICON_ERROR, pParent);
  return false;
}

void openTextExportFile(wxWindow* pParent, const std::wstring& pPath) {
  try {
    userDialogs().openFile(pPath);
  } catch (const wruntime_error& rError) {
    // The export itself has succeeded by now; a missing program is only a warning, and the
    // exception goes no further.
    KVO_LOG(1, L"Warning : " << rError.getMessage());
    // The user may have named the file otherwise: the box names its extension.
    const wxString lExtension = wxFileName(pPath).GetExt();
    // The comparison ignores case, so "TXT" gets the short message too; "run.dat" gets the one
    // naming "dat" and the path.
    const wxString lMessage =
        lExtension.IsSameAs("txt", false)
            ? _("Cannot find on this system a suitable application to open a file with extension 'txt'.")
            : _("Cannot find on this system a suitable application to open a file with extension '") + lExtension +
                  _("'. The file ") + pPath + _(" will not be open automatically.");
    userDialogs().messageBox(lMessage, _("Warning"), wxOK | wxICON_WARNING, pParent);
  }
}

}  // namespace kvo
