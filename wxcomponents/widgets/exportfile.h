// The file steps the time and frequency views' text exports share: the
// question for the file and opening it, closing it after writing, and
// opening a written text file with its program. Every failure is told to the
// user through the dialog seam (kvo::userDialogs()).
//
//   std::wstring lPath;
//   kvo::ExportTextWriter lWriter;
//   if (!kvo::startExport(pParent, lProblem, _("Error"), lWriter, lPath)) return;
//   ... write ...
//   if (!kvo::closeExportFile(pParent, lWriter, _("Error"))) return;
//   kvo::openTextExportFile(pParent, lPath);
//
// GUI thread only.
#pragma once

#include "wxcomponents/widgets/exporttextwriter.h"

#include <wx/string.h>

#include <string>

class wxWindow;

namespace kvo {

// Asks for the file (*.txt, overwriting asked) and opens it for writing; a
// file that cannot be opened is told with the reason. False when cancelled
// or not opened.
bool chooseAndOpenExportFile(wxWindow* pParent, ExportTextWriter& rWriter, std::wstring& rPath);

// pProblem, the reason an export cannot run, told under pCaption; without
// one the file asked for and opened as above. Whether the export can write.
bool startExport(wxWindow* pParent, const std::wstring& pProblem, const wxString& pCaption, ExportTextWriter& rWriter,
                 std::wstring& rPath);

// Puts the written file in place; a failed write is told under pCaption
// with the file and the reason (the file as it was is kept). False then.
bool closeExportFile(wxWindow* pParent, ExportTextWriter& rWriter, const wxString& pCaption);

// Opens the written file with the program of its extension; a missing
// program is logged and told as a warning that names the extension.
void openTextExportFile(wxWindow* pParent, const std::wstring& pPath);

}  // namespace kvo
