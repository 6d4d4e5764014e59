// The program qmanalyzer on a screen of its own with a window manager that
// tells the frame extents (openbox, as most desktops): the toolkit then shows
// the frame only once the extents are known, and the start-up must print no
// GTK critical warning (ProgramRun fails on any), and the keys must reach the
// menus' accelerators after a start that restores a page.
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
#include <vector>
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

// A start that restores a page: Ctrl+O reaches the frame's accelerator at
// once, without a click into the window (a page's canvas takes every key
// while it holds the focus), also with the devices pane hidden.
TEST(WindowManager, AfterAStartThatRestoresAPageCtrlOOpensTheSetupChooser) {
  if (!haveWindowManager()) GTEST_SKIP() << "no openbox (scripts/setup installs it)";
  ScreenWithWindowManager lScreen;
  ASSERT_TRUE(lScreen.isUp());
  const char* lOldDisplay = std::getenv("DISPLAY");
  const std::string lSaved = lOldDisplay ? lOldDisplay : "";
  ::setenv("DISPLAY", lScreen.name().c_str(), 1);
  const std::string lSensor =
      "[first]\nftdi_serial = QMKEYS01\nserial_number = KV-S-KEYS01\nfirmware_part_number = 73864185\n"
      "version = V3.3\n";
  const auto lPause = [](int pMilliseconds) { std::this_thread::sleep_for(std::chrono::milliseconds(pMilliseconds)); };
  for (const bool lHideDevices : {false, true}) {
    SCOPED_TRACE(lHideDevices ? "devices pane hidden" : "devices pane shown");
    const std::string lName = lHideDevices ? "restored-keys-hidden" : "restored-keys";
    const char* const lDialog = "Create new analysis";
    ProgramRun lFirst(lName + "-first");
    lFirst.writeDeviceFile(lSensor);
    lFirst.writeLanguageFile("english_us");
    lFirst.answer("yes");
    lFirst.start();
    ASSERT_TRUE(lFirst.waitForWindow()) << lFirst.output();
    ASSERT_TRUE(lFirst.pressKeys({"ctrl+n"}));
    ASSERT_TRUE(lFirst.waitForWindow(10000, lDialog));
    // The device choice, its button, Refresh, the view type and its button,
    // the signal type and its button, then OK.
    std::vector<std::string> lKeys(7, "Tab");
    lKeys.push_back("Return");
    ASSERT_TRUE(lFirst.pressKeys(lKeys, lDialog));
    for (int i = 0; i < 50 && lFirst.hasWindow(lDialog); ++i) lPause(100);
    ASSERT_FALSE(lFirst.hasWindow(lDialog));
    lPause(1000);  // the page is made
    if (lHideDevices) {
      ASSERT_TRUE(lFirst.pressKeys({"ctrl+d"}));  // View > Show devices
      lPause(500);
    }
    ASSERT_TRUE(lFirst.closeWindow());
    ASSERT_EQ(lFirst.wait(), 0) << lFirst.output();
    ASSERT_THAT(lFirst.readUserFile("lastusedperspective"), testing::HasSubstr("(KV-S-KEYS01)</Id>"));

    ProgramRun lSecond(lName + "-second");
    lSecond.shareHomeWith(lFirst);
    lSecond.writeDeviceFile(lSensor);
    lSecond.answer("ok");  // the warning after the cancelled chooser
    lSecond.start();
    ASSERT_TRUE(lSecond.waitForWindow()) << lSecond.output();
    EXPECT_TRUE(lSecond.calls("box").empty()) << "the page is restored without a word";
    ASSERT_TRUE(lSecond.pressKeys({"ctrl+o"}));
    for (int i = 0; i < 30 && lSecond.calls("file").empty(); ++i) lPause(100);
    const auto lFiles = lSecond.calls("file");
    ASSERT_EQ(1u, lFiles.size());
    EXPECT_EQ("Select the filename to load the measurement setup from", lFiles[0][1]);
    lSecond.terminate();
    EXPECT_EQ(lSecond.wait(), 0) << lSecond.output();
  }
  ::setenv("DISPLAY", lSaved.c_str(), 1);
}

}  // namespace
