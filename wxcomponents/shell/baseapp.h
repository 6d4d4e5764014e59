// The base of the system's application objects: the command-line option
// "-dl" / "--debuglevel" that sets the debug log's level, the close that
// SIGTERM asked for before the main loop ran, and scroll bars the user sees.
//
//   class AnalyzerApp : public kvo::BaseApp, public IApplication {
//     bool OnInit() override {
//       delete wxLog::SetActiveTarget(new wxLogDEBUG_OUTPUT);
//       wxHandleFatalExceptions(true);
//       if (!wxApp::OnInit()) return false;      // parses the command line
//       kvo::BaseApp::finishDebugLevel();        // 0 becomes 10
//       ...
//     }
//     void OnFatalException() override { kvo::DebugReportGenerator lReport; exit(-1); }
//   };
//
// GUI thread only.
#pragma once

#include <wx/app.h>

class wxCmdLineParser;

namespace kvo {

class BaseApp : public wxApp {
 public:
  // Adds the debug-level option, then the framework's standard options.
  void OnInitCmdLine(wxCmdLineParser& rParser) override;
  // Stores the option's value as the debug level when it was given (a
  // negative value as 0); answers the framework's result.
  bool OnCmdLineParsed(wxCmdLineParser& rParser) override;

  // The two steps on their own, for any parser.
  static void addDebugLevelOption(wxCmdLineParser& rParser);
  static void storeDebugLevel(const wxCmdLineParser& pParser);
  // After parsing: a level of 0 (no option, or 0 given) becomes 10.
  static void finishDebugLevel();

  // Before the toolkit starts: a scrolling window shows classic scroll bars
  // (GTK_OVERLAY_SCROLLING=0, unless the environment says otherwise). The
  // toolkit's overlay indicators show only while the pointer moves over the
  // window, so a page that scrolls would look cut.
  bool Initialize(int& rArgc, wxChar** pArgv) override;
  // OnInit, then a close that SIGTERM asked for during the start-up runs
  // once the event loop does (terminatesignal.h).
  bool CallOnInit() override;
  // True once OnInit has succeeded.
  static bool started();

 private:
  static bool sStarted;
};

}  // namespace kvo
