#include "wxcomponents/shell/debugreportgenerator.h"

#include "rizazureva/foundation/iapplication.h"
#include "rizazureva/foundation/log.h"

#include <wx/filename.h>

namespace kvo {

wxString generateDebugReport(wxDebugReport::Context pContext) {
  wxDebugReport* lReport = new wxDebugReport;
  const wxString lFolder = lReport->GetDirectory();
  lReport->AddAll(pContext);
  // Where the log was opened (the working folder or the user data folder).
  const std::string lOpened = kvo::getLogFilePath();
  const wxString lLog = lOpened.empty() ? wxFileName("debug.txt").GetAbsolutePath() : wxString::FromUTF8(lOpened);
  if (wxFileName::FileExists(lLog)) lReport->AddFile(lLog, "The debug.txt file.");
  if (const IApplication* lApp = IApplication::get()) {
    const wxString lSettings = wxString(lApp->getUserDataDirectory()) + "/global.xml";
    if (wxFileName::FileExists(lSettings)) lReport->AddFile(lSettings, "The global.xml file.");
  }
  // The folder and its files stay where the framework put them.
  lReport->Reset();
  delete lReport;
  return lFolder;
}

DebugReportGenerator::DebugReportGenerator() { generateDebugReport(wxDebugReport::Context_Exception); }

}  // namespace kvo
