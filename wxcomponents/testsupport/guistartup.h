// Starting wx once per test or benchmark program. The programs' mains call
// startGui before anything else and stopGui at the end; see guitestmain.cpp.
//
// startGui: points the user's configuration folder (XDG_CONFIG_HOME) into
// the working folder, starts the framework with an application object that
// registers itself as the IApplication ("QMAnalyzer", in the working
// folder), logs the framework's records to stderr (never a blocking log
// window), turns the framework's assertions into test failures (or stderr
// lines for benchmarks), activates an event loop, sets the debug level 10,
// registers the XRC handlers and loads "dialogs/dialogs_unicode.xml".
#pragma once

#include <string>

class wxAppConsole;

namespace guitest {

enum class AssertMode { FailTest, Print };

// False when the framework cannot start (no display) or the resources
// cannot be loaded; the reason is on stderr.
bool startGui(int& rArgc, char** pArgv, AssertMode pMode);
void stopGui();

// The same for a program's own application object (created with new, owned
// by the framework), whose OnInit brings up everything else: only the
// assertion mode and the event loop are the harness's. False when the
// framework cannot start or OnInit answers false.
bool startGuiApp(int& rArgc, char** pArgv, AssertMode pMode, wxAppConsole* pApp);

// The program's file name without folder ("guitest_validators").
const std::string& programName();

}  // namespace guitest
