/*
 * Carries the debug-level option from the framework's command-line parsing into the log's level,
 * and holds back a close asked for during start-up until OnInit has succeeded. Initialize runs
 * first, then CallOnInit, inside which the command line is parsed.
 */
#include "wxcomponents/shell/baseapp.h"

#include "rizazureva/foundation/log.h"
#include "wxcomponents/shell/terminatesignal.h"

#include <wx/cmdline.h>

#include <cstdlib>

namespace kvo {

void BaseApp::OnInitCmdLine(wxCmdLineParser& rParser) {
  addDebugLevelOption(rParser);
  wxApp::OnInitCmdLine(rParser);
}

bool BaseApp::OnCmdLineParsed(wxCmdLineParser& rParser) {
  storeDebugLevel(rParser);
  return wxApp::OnCmdLineParsed(rParser);
}

void BaseApp::addDebugLevelOption(wxCmdLineParser& rParser) {
  rParser.AddOption("dl", "debuglevel", "Set the debug level, i.e. verbosity of messages [0-20]",
                    wxCMD_LINE_VAL_NUMBER, 0);
}

void BaseApp::storeDebugLevel(const wxCmdLineParser& pParser) {
  long lLevel = 0;
  // Without the option the level stays as it was, so a value set before parsing survives until
  // finishDebugLevel.
  if (!pParser.Found("debuglevel", &lLevel)) return;
  // No upper clamp; a negative level would wrap to about 4e9 and turn every
  // log site on: it counts as 0.
  sDebugLevel = lLevel < 0 ? 0u : static_cast<std::uint32_t>(lLevel);
}

void BaseApp::finishDebugLevel() {
  if (sDebugLevel == 0) sDebugLevel = 10;
}

bool BaseApp::Initialize(int& rArgc, wxChar** pArgv) {
  ::setenv("GTK_OVERLAY_SCROLLING", "0", 0);
  return wxApp::Initialize(rArgc, pArgv);
}

bool BaseApp::sStarted = false;

bool BaseApp::CallOnInit() {
  sStarted = wxApp::CallOnInit();
  // After a failed OnInit no main loop follows, so the pending close is left alone.
  if (sStarted) runPendingTerminateClose();
  return sStarted;
}

bool BaseApp::started() { return sStarted; }

}  // namespace kvo
