#include "wxcomponents/widgets/whenonscreen.h"

#include "wxcomponents/widgets/toolkitcalls.h"

#include <wx/app.h>
#include <wx/timer.h>
#include <wx/toplevel.h>
#include <wx/weakref.h>

#include <utility>

namespace kvo {
namespace {

// Polls until the window is mapped, waits for the window's next idle time
// (the size and layout the mapping brought done), then paints it and runs the
// action from a timer, outside the framework's idle processing.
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
    if (mMapped) {
      mWindow->Update();
      std::function<void()> lAction = std::move(mAction);
      end();
      lAction();
      return;
    }
    if (!toolkit::isMapped(mWindow) && --mTriesLeft > 0) return;
    Stop();
    mMapped = true;
    mWindow->Bind(wxEVT_IDLE, &OnScreenWatch::onIdle, this);
    mWindow->Refresh();
  }

 private:
  static constexpr int sPeriod = 25;

  void onIdle(wxIdleEvent& rEvent) {
    rEvent.Skip();
    if (mWindow) mWindow->Unbind(wxEVT_IDLE, &OnScreenWatch::onIdle, this);
    StartOnce(1);
  }

  void end() {
    Stop();
    if (wxTheApp) wxTheApp->CallAfter([this]() { delete this; });
  }

  wxWeakRef<wxTopLevelWindow> mWindow;
  std::function<void()> mAction;
  int mTriesLeft;
  bool mMapped = false;
};

}  // namespace

void whenOnScreen(wxTopLevelWindow* pWindow, std::function<void()> pAction, int pMilliseconds) {
  if (!pWindow || !wxTheApp) return;
  (new OnScreenWatch(pWindow, std::move(pAction), pMilliseconds))->start();
}

}  // namespace kvo
