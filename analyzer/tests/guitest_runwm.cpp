// The program qmanalyzer on a screen of its own with a window manager that
// tells the frame extents (openbox, as most desktops): the toolkit then shows
// the frame only once the extents are known, and the start-up must print no
// GTK critical warning (ProgramRun fails on any).
#include "runsupport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

using runtest::ProgramRun;

// An Xvfb of its own with the window manager openbox on it.
class ScreenWithWindowManager {
 public:
  ScreenWithWindowManager() {
    int lPipe[2];
    if (::pipe(lPipe) != 0) return;
    mServer = ::fork();
    if (mServer == 0) {
      ::close(lPipe[0]);
      const std::string lFd = std::to_string(lPipe[1]);
      ::execlp("Xvfb", "Xvfb", "-displayfd", lFd.c_str(), "-screen", "0", "1280x1024x24", "-nolisten", "tcp",
               static_cast<char*>(nullptr));
      ::_exit(127);
    }
    ::close(lPipe[1]);
    // The server writes the number and the line end apart, and fails when
    // the pipe is closed in between: read up to the line end.
    std::string lText;
    char lByte = 0;
    while (lText.size() < 16) {
      const ssize_t lRead = ::read(lPipe[0], &lByte, 1);
      if (lRead < 0 && errno == EINTR) continue;
      if (lRead <= 0 || lByte == '\n') break;
      lText.push_back(lByte);
    }
    ::close(lPipe[0]);
    if (lText.empty()) return;
    lText.erase(lText.find_last_not_of("\n ") + 1);
    mName = ":" + lText;
    mManager = ::fork();
    if (mManager == 0) {
      ::setenv("DISPLAY", mName.c_str(), 1);
      ::execlp("openbox", "openbox", "--sm-disable", static_cast<char*>(nullptr));
      ::_exit(127);
    }
    // The manager owns the screen once it has set its check window.
    Display* lDisplay = XOpenDisplay(mName.c_str());
    if (!lDisplay) return;
    const Atom lCheck = XInternAtom(lDisplay, "_NET_SUPPORTING_WM_CHECK", False);
    for (int i = 0; i < 100 && !mUp; ++i) {
      Atom lType = None;
      int lFormat = 0;
      unsigned long lCount = 0, lAfter = 0;
      unsigned char* lData = nullptr;
      if (XGetWindowProperty(lDisplay, DefaultRootWindow(lDisplay), lCheck, 0, 1, False, XA_WINDOW, &lType, &lFormat,
                             &lCount, &lAfter, &lData) == Success && lData) {
        mUp = lCount == 1;
        XFree(lData);
      }
      if (!mUp) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    XCloseDisplay(lDisplay);
  }

  ~ScreenWithWindowManager() {
    for (pid_t lChild : {mManager, mServer}) {
      if (lChild <= 0) continue;
      ::kill(lChild, SIGTERM);
      ::waitpid(lChild, nullptr, 0);
    }
  }

  bool isUp() const { return mUp; }
  const std::string& name() const { return mName; }

 private:
  pid_t mServer = -1;
  pid_t mManager = -1;
  std::string mName;
  bool mUp = false;
};

bool haveWindowManager() { return std::system("command -v openbox >/dev/null 2>&1") == 0; }

TEST(WindowManager, TheStartWithDeferredShowPrintsNoGtkCriticalWarning) {
  if (!haveWindowManager()) GTEST_SKIP() << "no openbox (scripts/setup installs it)";
  ScreenWithWindowManager lScreen;
  ASSERT_TRUE(lScreen.isUp());
  const char* lOldDisplay = std::getenv("DISPLAY");
  const std::string lSaved = lOldDisplay ? lOldDisplay : "";
  ::setenv("DISPLAY", lScreen.name().c_str(), 1);
  {
    ProgramRun lRun("deferred-show");
    lRun.writeLanguageFile("english_us");
    lRun.start();
    EXPECT_TRUE(lRun.waitForWindow()) << lRun.output();
    lRun.terminate();
    EXPECT_EQ(lRun.wait(), 0) << lRun.output();
    EXPECT_THAT(lRun.output(), testing::Not(testing::HasSubstr("Gtk-CRITICAL")));
  }
  ::setenv("DISPLAY", lSaved.c_str(), 1);
}

}  // namespace
