// The program qmanalyzer on a screen of its own with a window manager that
// tells the frame extents (openbox, as most desktops): the toolkit then shows
// the frame only once the extents are known, and the start-up must print no
// GTK critical warning (ProgramRun fails on any). The keys must reach the
// menus' accelerators after a start that restores a page; its dialogs come
// up centred on the frame, the firmware offer over the frame once that is
// shown, and Escape closes them.
#include "runsupport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <functional>
#include <memory>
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

// Each test on a screen of its own with openbox, DISPLAY pointing there.
class WindowManager : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!haveWindowManager()) GTEST_SKIP() << "no openbox (scripts/setup installs it)";
    mScreen.reset(new ScreenWithWindowManager);
    ASSERT_TRUE(mScreen->isUp());
    const char* lOld = std::getenv("DISPLAY");
    mSavedDisplay = lOld ? lOld : "";
    ::setenv("DISPLAY", mScreen->name().c_str(), 1);
  }
  void TearDown() override {
    if (mScreen) ::setenv("DISPLAY", mSavedDisplay.c_str(), 1);
    mScreen.reset();
  }

  std::unique_ptr<ScreenWithWindowManager> mScreen;
  std::string mSavedDisplay;
};

bool waitFor(const std::function<bool()>& pCondition, int pMilliseconds = 10000) {
  const auto lEnd = std::chrono::steady_clock::now() + std::chrono::milliseconds(pMilliseconds);
  while (!pCondition()) {
    if (std::chrono::steady_clock::now() > lEnd) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return true;
}

// The window titled pTitle is shown with its centre within pSlack pixels of
// the program's frame's centre (both with the window manager's frames).
::testing::AssertionResult isCentredOnFrame(ProgramRun& rRun, const std::string& pTitle, int pSlack = 12) {
  int lWindow[4] = {0, 0, 0, 0};
  int lFrame[4] = {0, 0, 0, 0};
  if (!rRun.windowRect(pTitle, lWindow)) return ::testing::AssertionFailure() << "no window \"" << pTitle << "\"";
  if (!rRun.windowRect(runtest::sTitle, lFrame)) return ::testing::AssertionFailure() << "no frame";
  const int dx = (lWindow[0] + lWindow[2] / 2) - (lFrame[0] + lFrame[2] / 2);
  const int dy = (lWindow[1] + lWindow[3] / 2) - (lFrame[1] + lFrame[3] / 2);
  if (std::abs(dx) <= pSlack && std::abs(dy) <= pSlack) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "\"" << pTitle << "\" at " << lWindow[0] << "," << lWindow[1] << " "
                                       << lWindow[2] << "x" << lWindow[3] << ", the frame at " << lFrame[0] << ","
                                       << lFrame[1] << " " << lFrame[2] << "x" << lFrame[3];
}

TEST_F(WindowManager, TheStartWithDeferredShowPrintsNoGtkCriticalWarning) {
  ProgramRun lRun("deferred-show");
  lRun.writeLanguageFile("english_us");
  lRun.start();
  EXPECT_TRUE(lRun.waitForWindow()) << lRun.output();
  lRun.terminate();
  EXPECT_EQ(lRun.wait(), 0) << lRun.output();
  EXPECT_THAT(lRun.output(), testing::Not(testing::HasSubstr("Gtk-CRITICAL")));
}

TEST_F(WindowManager, TheFirmwareOfferComesUpOverTheShownFrameCentredOnIt) {
  ProgramRun lRun("firmware-offer");
  lRun.writeLanguageFile("english_us");
  // Older than the program's firmware: offered at the start-up scan.
  lRun.writeDevices("[old]\nftdi_serial = QMRUN009\nserial_number = RUNT0009\nfirmware_part_number = 73864185\n"
                    "version = V3.2\n");
  lRun.start();
  const std::string lOffer = "Device Serial Number: RUNT0009 - Quillmeter 3 5g - Firmware upload";
  ASSERT_TRUE(waitFor([&] { return lRun.hasWindow(lOffer) || !lRun.isRunning(); }, 20000)) << lRun.output();
  ASSERT_TRUE(lRun.hasWindow(lOffer)) << lRun.output();
  EXPECT_TRUE(lRun.hasWindow(runtest::sTitle)) << "the frame is on screen under the offer";
  EXPECT_TRUE(waitFor([&] { return isCentredOnFrame(lRun, lOffer); }, 3000))
      << isCentredOnFrame(lRun, lOffer).message();
}

// SIGTERM during the start-up scan, before the offer is up: the offer that
// comes up afterwards has nobody to answer it and ends too.
TEST_F(WindowManager, SigtermDuringTheScanEndsTheFirmwareOfferThatFollows) {
  ProgramRun lRun("firmware-offer-sigterm");
  lRun.writeLanguageFile("english_us");
  lRun.writeDevices("[old]\nftdi_serial = QMRUN010\nserial_number = RUNT0010\nfirmware_part_number = 73864185\n"
                    "version = V3.2\n");
  lRun.start();
  // The device is open; reading its header takes the simulator a while.
  ASSERT_TRUE(waitFor([&] { return lRun.debugLog().find("Successfully open the sensor device") != std::string::npos ||
                                   !lRun.isRunning(); },
                      20000))
      << lRun.output();
  lRun.terminate();
  EXPECT_EQ(lRun.wait(), 0) << lRun.output();
}

// The start-up's box about the last setup comes once the window manager has
// placed the frame (maximised, as the user left it), centred on it there.
TEST_F(WindowManager, TheBoxAboutADamagedLastSetupComesCentredOnThePlacedFrame) {
  ProgramRun lFirst("damaged-setup-box-first");
  lFirst.writeLanguageFile("english_us");
  lFirst.answer("yes");
  lFirst.start();
  ASSERT_TRUE(lFirst.waitForWindow()) << lFirst.output();
  ASSERT_TRUE(lFirst.moveWindow(runtest::sTitle, 0, 0, 1280, 1000));
  ASSERT_TRUE(lFirst.closeWindow());
  ASSERT_EQ(lFirst.wait(), 0) << lFirst.output();

  ProgramRun lSecond("damaged-setup-box-second");
  lSecond.shareHomeWith(lFirst);
  lSecond.writeUserFile("lastusedperspective", "no setup at all");
  lSecond.answer("show");
  lSecond.start();
  ASSERT_TRUE(waitFor([&] { return lSecond.hasWindow("Warning") || !lSecond.isRunning(); }, 20000))
      << lSecond.output();
  // GTK centres its own message box on the frame's window without the
  // manager's title bar.
  EXPECT_TRUE(waitFor([&] { return isCentredOnFrame(lSecond, "Warning", 24); }, 3000))
      << isCentredOnFrame(lSecond, "Warning", 24).message();
  lSecond.terminate();
  EXPECT_EQ(lSecond.wait(), 0) << lSecond.output();
}

TEST_F(WindowManager, DialogsComeUpCentredOnTheMovedFrameAndEscapeClosesThem) {
  ProgramRun lRun("centred-dialogs");
  lRun.writeLanguageFile("english_us");
  lRun.start();
  ASSERT_TRUE(lRun.waitForWindow()) << lRun.output();
  // The dialogs were made at the start, over the frame where it was then.
  ASSERT_TRUE(lRun.moveWindow(runtest::sTitle, 180, 120, 1000, 700));
  const struct {
    const char* mTitle;
    std::vector<std::string> mKeys;
  } lCases[] = {
      {"Global settings", {"ctrl+g"}},
      {"Create new analysis", {"ctrl+n"}},
      {"Diagnostic Information", {"alt+h", "Return"}},
      {"About QMAnalyzer", {"alt+h", "Down", "Return"}},
  };
  for (const auto& rCase : lCases) {
    SCOPED_TRACE(rCase.mTitle);
    ASSERT_TRUE(lRun.pressKeys(rCase.mKeys));
    ASSERT_TRUE(waitFor([&] { return lRun.hasWindow(rCase.mTitle); }, 5000)) << lRun.output();
    EXPECT_TRUE(waitFor([&] { return isCentredOnFrame(lRun, rCase.mTitle); }, 3000))
        << isCentredOnFrame(lRun, rCase.mTitle).message();
    ASSERT_TRUE(lRun.pressKeys({"Escape"}, rCase.mTitle));
    EXPECT_TRUE(waitFor([&] { return !lRun.hasWindow(rCase.mTitle); }, 3000)) << "Escape closes it";
  }
  lRun.terminate();
  EXPECT_EQ(lRun.wait(), 0) << lRun.output();
}

// Whether the frame's layout stored in pSettings (its "global.xml") shows
// the devices pane: the hidden flag of the pane's state.
bool devicesPaneShown(const std::string& pSettings) {
  const std::size_t lLayout = pSettings.find("<first>MainFrameAUIPerspective</first>");
  const std::size_t lPane = pSettings.find("name=Quillmeters;", lLayout);
  const std::size_t lState = pSettings.find(";state=", lPane);
  EXPECT_TRUE(lLayout != std::string::npos && lPane != std::string::npos && lState != std::string::npos) << pSettings;
  if (lLayout == std::string::npos || lPane == std::string::npos || lState == std::string::npos) return false;
  return (std::stoul(pSettings.substr(lState + 7)) & 2u) == 0;
}

// A start that restores a page: Ctrl+O reaches the frame's accelerator at
// once, without a click into the window (a page's canvas takes every key
// while it holds the focus), also with the devices pane hidden.
TEST_F(WindowManager, AfterAStartThatRestoresAPageCtrlOOpensTheSetupChooser) {
  const std::string lSensor =
      "[first]\nftdi_serial = QMKEYS01\nserial_number = KV-S-KEYS01\nfirmware_part_number = 73864185\n"
      "version = V3.3\n";
  for (const bool lHideDevices : {false, true}) {
    SCOPED_TRACE(lHideDevices ? "devices pane hidden" : "devices pane shown");
    const std::string lName = lHideDevices ? "restored-keys-hidden" : "restored-keys";
    ProgramRun lFirst(lName + "-first");
    lFirst.writeDeviceFile(lSensor);
    lFirst.writeLanguageFile("english_us");
    lFirst.answer("yes");
    lFirst.start();
    ASSERT_TRUE(lFirst.waitForWindow()) << lFirst.output();
    ASSERT_NO_FATAL_FAILURE(runtest::makePageOnEachDevice(lFirst, 1));
    // View > Show devices; the close that follows it in the program's
    // events stores the pane as it then is.
    if (lHideDevices) {
      ASSERT_TRUE(lFirst.pressKeys({"ctrl+d"}));
    }
    ASSERT_TRUE(lFirst.closeWindow());
    ASSERT_EQ(lFirst.wait(), 0) << lFirst.output();
    ASSERT_THAT(lFirst.readUserFile("lastusedperspective"), testing::HasSubstr("(KV-S-KEYS01)</Id>"));
    ASSERT_EQ(devicesPaneShown(lFirst.readUserFile("global.xml")), !lHideDevices);

    ProgramRun lSecond(lName + "-second");
    lSecond.shareHomeWith(lFirst);
    lSecond.writeDeviceFile(lSensor);
    lSecond.answer("ok");  // the warning after the cancelled chooser
    lSecond.start();
    ASSERT_TRUE(lSecond.waitForWindow()) << lSecond.output();
    EXPECT_TRUE(lSecond.calls("box").empty()) << "the page is restored without a word";
    ASSERT_TRUE(lSecond.pressKeys({"ctrl+o"}));
    EXPECT_TRUE(lSecond.waitForCalls("file", 1, 3000));
    const auto lFiles = lSecond.calls("file");
    ASSERT_EQ(1u, lFiles.size());
    EXPECT_EQ("Select the filename to load the measurement setup from", lFiles[0][1]);
    lSecond.terminate();
    EXPECT_EQ(lSecond.wait(), 0) << lSecond.output();
  }
}

}  // namespace
