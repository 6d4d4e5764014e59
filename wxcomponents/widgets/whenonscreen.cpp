#include "wxcomponents/widgets/whenonscreen.h"

#include "wxcomponents/widgets/toolkitcalls.h"

#include <wx/app.h>
#include <wx/timer.h>
#include <wx/toplevel.h>
#include <wx/weakref.h>

#include <memory>
#include <utility>

namespace kvo {
namespace {

// Polls until the window is mapped at the size it asked for, waits for the
// window's next idle time (the size and layout the mapping brought done),
// then paints it and runs the action from a timer, outside the framework's
// idle processing. A resize asked for meanwhile (a fit at that idle time) is
// waited for the same way. The timer runs on while the watch waits for the
// idle time: a window destroyed meanwhile ends the watch too.
class OnScreenWatch : public wxTimer {
 public:
  OnScreenWatch(wxTopLevelWindow* pWindow, std::function<void()> pAction, int pMilliseconds)
      : mWindow(pWindow), mAction(std::move(pAction)), mTriesLeft(pMilliseconds / sPeriod) {}

  void start() { Start(sPeriod); }

  void Notify() override {
    if (!mWindow) {
      end();
      return;
    }
    if (mIdleSeen) {
      mIdleSeen = false;
      if (isOnScreen() || mTriesLeft <= 0) {
        run();
        return;
      }
      mWaitingForIdle = false;
      Start(sPeriod);
      return;
    }
    if (mWaitingForIdle || (!isOnScreen() && --mTriesLeft > 0)) return;
    mWaitingForIdle = true;
    mWindow->Bind(wxEVT_IDLE, &OnScreenWatch::onIdle, this);
    mWindow->Refresh();
  }

 private:
  static constexpr int sPeriod = 25;

  void onIdle(wxIdleEvent& rEvent) {
    rEvent.Skip();
    if (mWindow) mWindow->Unbind(wxEVT_IDLE, &OnScreenWatch::onIdle, this);
    mIdleSeen = true;
    StartOnce(1);
  }

  bool isOnScreen() const { return toolkit::isMapped(mWindow) && toolkit::hasItsSize(mWindow); }

  void run() {
    mWindow->Update();
    std::function<void()> lAction = std::move(mAction);
    end();
    lAction();
  }

  // The watch goes with the call queued here, also when the program ends
  // before the call runs (the action may end it).
  void end() {
    Stop();
    const std::shared_ptr<OnScreenWatch> lSelf(this);
    if (wxTheApp) wxTheApp->CallAfter([lSelf]() {});
  }

  wxWeakRef<wxTopLevelWindow> mWindow;
  std::function<void()> mAction;
  int mTriesLeft;
  bool mWaitingForIdle = false;
  bool mIdleSeen = false;
};

}  // namespace

void whenOnScreen(wxTopLevelWindow* pWindow, std::function<void()> pAction, int pMilliseconds) {
  if (!pWindow || !wxTheApp) return;
  (new OnScreenWatch(pWindow, std::move(pAction), pMilliseconds))->start();
}

}  // namespace kvo
