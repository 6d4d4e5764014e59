// A child program for the crash-report test: starts as the analyzer does
// (log target, fatal-exception handling, command line, debug level), logs
// its level and one framework record, then crashes. Its fatal-exception
// hook writes the report and ends the process with -1.
#include "wxcomponents/shell/baseapp.h"
#include "wxcomponents/shell/debugreportgenerator.h"
#include "wxcomponents/shell/logdebugoutput.h"

#include "rizazureva/foundation/iapplication.h"
#include "rizazureva/foundation/log.h"

#include <csignal>
#include <cstdlib>

class CrashChildApp : public kvo::BaseApp, public IApplication {
 public:
  bool OnInit() override {
    delete wxLog::SetActiveTarget(new wxLogDEBUG_OUTPUT);
    wxHandleFatalExceptions(true);
    IApplication::set(this);
    setApplicationName(L"QMAnalyzer");
    setMajorMinorBuildPatchVersionString(L"1.5.6923.0");
    if (!wxApp::OnInit()) return false;
    kvo::BaseApp::finishDebugLevel();
    wxLogMessage("before the crash");
    {
      // Whatever the level: the test reads it back.
      boost::recursive_mutex::scoped_lock lLock(kvo::getLogMutex());
      kvo::getLogStream() << L"Debug level: " << kvo::sDebugLevel << L"\n";
      kvo::getLogStream().flush();
    }
    std::raise(SIGSEGV);
    return false;
  }

  void OnFatalException() override {
    kvo::DebugReportGenerator lReport;
    std::exit(-1);
  }
};

wxIMPLEMENT_APP(CrashChildApp);
