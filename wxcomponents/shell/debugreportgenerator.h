// The crash report: a folder of the framework's debug report with its
// context and dump files and copies of "debug.txt" and "global.xml" (when
// they exist), left on disk; nothing is shown or sent.
//
//   void AnalyzerApp::OnFatalException() {
//     kvo::DebugReportGenerator lReport;     // writes the report
//     exit(-1);
//   }
#pragma once

#include <wx/debugrpt.h>

namespace kvo {

// Writes the report for pContext; reports and throws nothing. Answers the
// report's folder (empty when none could be made).
wxString generateDebugReport(wxDebugReport::Context pContext);

class DebugReportGenerator {
 public:
  // Writes the report of the current exception.
  DebugReportGenerator();
};

}  // namespace kvo
