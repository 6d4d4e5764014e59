#include "wxcomponents/shell/terminatesignal.h"

#include "rizazureva/foundation/log.h"
#include "wxcomponents/shell/baseapp.h"
#include "wxcomponents/widgets/modaldialogs.h"
#include "wxcomponents/widgets/userdialogs.h"

#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/filedlg.h>
#include <wx/timer.h>

#include <csignal>
#include <utility>

namespace kvo {
namespace {

struct TerminateState {
  std::function<void()> mClose;
  bool mRequested = false;
  bool mClosePending = false;
  bool mClosed = false;
};

TerminateState& state() {
  static TerminateState sState;
  return sState;
}

// Once the session ends, nobody answers: every box is answered as if it had
// been closed, every file dialog as cancelled.
class EndingDialogs : public UnattendedDialogs {
 public:
  explicit EndingDialogs(IUserDialogs* pBefore) : mBefore(pBefore) {}

  int messageBox(const wxString& pMessage, const wxString& pCaption, long pStyle, wxWindow*) override {
    KVO_LOG(10, L"Information: at the session's end the box \"" << pCaption.ToStdWstring() << L"\" is not shown: "
                                                               << pMessage.ToStdWstring());
    return (pStyle & wxCANCEL) ? wxCANCEL : (pStyle & wxYES_NO) ? wxNO : wxOK;
  }
  int fileDialog(const FileDialogRequest&, std::wstring& rPath, boost::shared_ptr<wxFileDialog>&) override {
    rPath.clear();
    return wxID_CANCEL;
  }
  // Starts a program and returns; nothing waits.
  void openFile(const wxString& pFileName) override {
    if (mBefore) mBefore->openFile(pFileName);
  }

 private:
  IUserDialogs* mBefore;
};

void runClose() {
  TerminateState& rState = state();
  if (rState.mClosed || !rState.mClose) return;
  // During the start-up (a box of OnInit) the close waits for its end.
  if (!wxTheApp || !BaseApp::started()) {
    rState.mClosePending = true;
    return;
  }
  rState.mClosePending = false;
  rState.mClosed = true;
  KVO_LOG(10, L"SIGTERM: the program closes");
  rState.mClose();
}

// True while a modal loop runs inside the program's main loop.
bool inModalLoop() {
  const wxEventLoopBase* lMain = wxTheApp ? wxTheApp->GetMainLoop() : nullptr;
  return lMain && wxEventLoopBase::GetActive() != lMain;
}

// Ends the modal dialogs that come up after the signal: a dialog of the
// start-up shown after it (the firmware offer of a scan under way) has
// nobody to answer it either. Once the close has begun, the first sweep
// that finds no modal dialog and no modal loop left is the last.
class ModalDialogSweeper : public wxTimer {
 public:
  void Notify() override {
    if (endModalDialogs() > 0 || !state().mClosed || inModalLoop()) return;
    Stop();
    KVO_LOG(10, L"SIGTERM: no modal dialog is left");
  }
};

// Called by the framework on the GUI thread, out of the signal's context.
void onTerminateSignal(int) {
  TerminateState& rState = state();
  if (!rState.mRequested) {
    rState.mRequested = true;
    static EndingDialogs* sEnding = nullptr;
    if (!sEnding) sEnding = new EndingDialogs(&userDialogs());
    setUserDialogs(sEnding);
    static ModalDialogSweeper* sSweeper = nullptr;
    if (!sSweeper) sSweeper = new ModalDialogSweeper;
    sSweeper->Start(100);
  }
  endModalDialogs();
  if (wxTheApp) wxTheApp->CallAfter([]() { runClose(); });
}

}  // namespace

void installTerminateHandler(std::function<void()> pClose) {
  state().mClose = std::move(pClose);
  if (wxTheApp) wxTheApp->SetSignalHandler(SIGTERM, onTerminateSignal);
}

bool terminateRequested() { return state().mRequested; }

void runPendingTerminateClose() {
  if (state().mClosePending && wxTheApp) wxTheApp->CallAfter([]() { runClose(); });
}

}  // namespace kvo
