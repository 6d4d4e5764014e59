// SIGTERM, the end of the session on this platform, closes the program as its
// own close does, at any moment: every modal dialog that is up ends (a box,
// a file chooser), and so does every one shown later until the close has
// begun and none is left; boxes and file dialogs asked for afterwards answer
// at once as if closed (each box written to the log), and the program's
// close runs on the GUI thread once the start-up (OnInit) is over, after the
// ended dialogs' loops have returned. The signal only wakes the framework's
// loop; nothing runs in the handler itself.
// Database attaches keep this handler (platform/ibpp).
//
//   bool OnInit() override {
//     kvo::installTerminateHandler([this]() { if (mFrame) mFrame->Close(true); });
//     ...
//   }
//   if (!lChooser.showModal(lPath) && kvo::terminateRequested()) return;   // the close follows
//
// The program's application object derives from kvo::BaseApp, which runs a
// close that came during OnInit once OnInit is over. GUI thread only.
#pragma once

#include <functional>

namespace kvo {

// Installs the handler of SIGTERM; pClose is the program's forced close
// (no question; settings saved, database detached).
void installTerminateHandler(std::function<void()> pClose);

// True once SIGTERM has arrived.
bool terminateRequested();

// Runs the close that waits for the end of the start-up, if one does
// (kvo::BaseApp calls it after OnInit).
void runPendingTerminateClose();

}  // namespace kvo
