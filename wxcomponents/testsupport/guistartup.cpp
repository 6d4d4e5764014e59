/*
 * Brings wxWidgets up and down by hand around a program that keeps its own main. Both start
 * functions store the assertion mode and the program's name, install an application object, start
 * the framework, run OnInit and leave an event loop active. stopGui takes this down again, the
 * loop before the framework. The loop, its activator and the assertion mode are shared by the
 * whole file, so a start is paired with one stop.
 */
#include "guistartup.h"

#include "rizazureva/foundation/iapplication.h"
#include "rizazureva/foundation/log.h"
#include "wxcomponents/shell/xmlresources.h"
#include "wxcomponents/widgets/dialogkeys.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/filename.h>
#include <wx/image.h>
#include <wx/log.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace guitest {
namespace {

std::string sProgramName;
AssertMode sAssertMode = AssertMode::FailTest;
wxGUIEventLoop* sLoop = nullptr;
wxEventLoopActivator* sActivator = nullptr;

class GuiTestApp : public wxApp, public IApplication {
 public:
  bool OnInit() override {
    // No command-line parsing of the framework's: the test runner owns it.
    IApplication::set(this);
    setApplicationName(L"QMAnalyzer");
    setMajorMinorBuildPatchVersionString(L"1.5.6923.0");
    // Tests open and close top-level windows; deleting the last one must not ask the program to
    // exit.
    SetExitOnFrameDelete(false);
    // The dialogs answer their keys as in the programs.
    kvo::DialogKeys::install();
    return true;
  }
};

// Replaces the framework's own assertion dialog, which would block an unattended run. The failure
// is non-fatal and filed at the asserting line, so the test continues.
void onAssert(const wxString& pFile, int pLine, const wxString& pFunction, const wxString& pCondition,
              const wxString& pMessage) {
  const std::string lText = "wx assertion \"" + pCondition.ToStdString() + "\" failed in " +
                            pFunction.ToStdString() + ": " + pMessage.ToStdString();
  if (sAssertMode == AssertMode::FailTest) {
    ADD_FAILURE_AT(pFile.ToStdString().c_str(), pLine) << lText;
  } else {
    std::fprintf(stderr, "%s:%d: %s\n", static_cast<const char*>(pFile.utf8_str()), pLine, lText.c_str());
  }
}

}  // namespace

const std::string& programName() { return sProgramName; }

bool startGui(int& rArgc, char** pArgv, AssertMode pMode) {
  sAssertMode = pMode;
  sProgramName = wxFileName(wxString::FromUTF8(pArgv[0])).GetName().ToStdString();
  const wxString lConfig = wxFileName::GetCwd() + "/config";
  wxFileName::Mkdir(lConfig, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
  // Set before the framework starts, so that start-up code already sees it; the 1 replaces an
  // inherited value.
  setenv("XDG_CONFIG_HOME", lConfig.utf8_str(), 1);

  wxApp::SetInstance(new GuiTestApp);
  if (!wxEntryStart(rArgc, pArgv)) {
    std::fprintf(stderr, "%s: the GUI cannot start (no display?)\n", sProgramName.c_str());
    return false;
  }
  // SetActiveTarget hands back the previous target, which the caller then owns.
  delete wxLog::SetActiveTarget(new wxLogStderr);
  wxSetAssertHandler(onAssert);
  // wxEntryStart does not run OnInit, so it is called here.
  if (!wxTheApp->CallOnInit()) return false;
  sLoop = new wxGUIEventLoop;
  sActivator = new wxEventLoopActivator(sLoop);
  wxInitAllImageHandlers();
  kvo::sDebugLevel = 10;
  if (!kvo::loadDialogResources()) {
    std::fprintf(stderr, "%s: cannot load %s\n", sProgramName.c_str(),
                 static_cast<const char*>(kvo::sDialogResourceFile.utf8_str()));
    return false;
  }
  return true;
}

bool startGuiApp(int& rArgc, char** pArgv, AssertMode pMode, wxAppConsole* pApp) {
  sAssertMode = pMode;
  sProgramName = wxFileName(wxString::FromUTF8(pArgv[0])).GetName().ToStdString();
  wxApp::SetInstance(pApp);
  if (!wxEntryStart(rArgc, pArgv)) {
    std::fprintf(stderr, "%s: the GUI cannot start (no display?)\n", sProgramName.c_str());
    return false;
  }
  wxSetAssertHandler(onAssert);
  if (!wxTheApp->CallOnInit()) return false;
  sLoop = new wxGUIEventLoop;
  sActivator = new wxEventLoopActivator(sLoop);
  return true;
}

void stopGui() {
  if (!wxTheApp) return;
  // Windows closed by the tests are destroyed at idle time.
  wxTheApp->ProcessIdle();
  // The activator refers to the loop and restores the previously active one when destroyed, so it
  // goes first.
  delete sActivator;
  sActivator = nullptr;
  delete sLoop;
  sLoop = nullptr;
  wxTheApp->OnExit();
  wxEntryCleanup();
}

}  // namespace guitest
