#include "wxcomponents/widgets/whenonscreen.h"

#include <wx/app.h>
#include <wx/timer.h>
#include <wx/toplevel.h>
#include <wx/weakref.h>

#include <dlfcn.h>

#include <utility>

namespace kvo {
namespace {

// Looked up in the toolkit the framework has loaded (the library links no
// GTK of its own).
template <typename F>
F toolkitFunction(const char* pName) {
  return reinterpret_cast<F>(::dlsym(RTLD_DEFAULT, pName));
}

const unsigned sWithdrawn = 1u << 0;  // GDK_WINDOW_STATE_WITHDRAWN

// True once the server has mapped the window (GDK clears "withdrawn" on its
// map notification); true as well when the toolkit cannot tell.
bool isOnScreen(wxTopLevelWindow& rWindow) {
  const auto lGetWindow = toolkitFunction<void* (*)(void*)>("gtk_widget_get_window");
  const auto lGetState = toolkitFunction<unsigned (*)(void*)>("gdk_window_get_state");
  if (!lGetWindow || !lGetState || !rWindow.GetHandle()) return true;
  void* lWindow = lGetWindow(rWindow.GetHandle());
  return lWindow && (lGetState(lWindow) & sWithdrawn) == 0;
}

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
    if (!isOnScreen(*mWindow) && --mTriesLeft > 0) return;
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
