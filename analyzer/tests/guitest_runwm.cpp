// The program qmanalyzer on a screen of its own with a window manager that
// tells the frame extents (openbox, as most desktops): the toolkit then shows
// the frame only once the extents are known, and the start-up must print no
// GTK critical warning (ProgramRun fails on any). The keys must reach the
// menus' accelerators after a start that restores a page; its dialogs come
// up centred on the frame, the firmware offer over the frame once that is
// shown. Every dialog of this program and of the inspection program tormida
// closes on Escape and takes Enter where it has a default button.
#include "runsupport.h"

#include "rizazureva/testsupport/support_process.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <boost/filesystem.hpp>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <sstream>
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
  return testsupport::pollUntil(pCondition, pMilliseconds, 100);
}

// The window titled pTitle is shown with its centre within pSlack pixels of
// the program's frame's centre (both with the window manager's frames).
::testing::AssertionResult isCentredOnFrame(ProgramRun& rRun, const std::string& pTitle, int pSlack = 12,
                                            const std::string& pFrame = runtest::sTitle) {
  int lWindow[4] = {0, 0, 0, 0};
  int lFrame[4] = {0, 0, 0, 0};
  if (!rRun.windowRect(pTitle, lWindow)) return ::testing::AssertionFailure() << "no window \"" << pTitle << "\"";
  if (!rRun.windowRect(pFrame, lFrame)) return ::testing::AssertionFailure() << "no frame";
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

// --- Every dialog of both programs, opened as its user opens it.

::testing::AssertionResult holds(bool pCondition, const std::string& pWhat) {
  return pCondition ? ::testing::AssertionSuccess() : ::testing::AssertionFailure() << pWhat;
}

bool contains(const std::string& pText, const std::string& pPart) { return pText.find(pPart) != std::string::npos; }

// One dialog: the user's way to it; what holds once Escape has closed it
// (nothing changed); and where it has a default button, Enter pressing it
// (the dialog opened again by the function itself).
struct DialogCase {
  std::string mTitle;
  std::function<bool(ProgramRun&)> mOpen;
  std::function<::testing::AssertionResult(ProgramRun&)> mUnchanged;
  std::function<::testing::AssertionResult(ProgramRun&)> mEnter;
  // GTK centres its own boxes and choosers on the frame's window without
  // the manager's title bar.
  int mSlack = 12;
};

std::function<bool(ProgramRun&)> keys(const std::vector<std::string>& pKeys, const std::string& pWindow) {
  return [pKeys, pWindow](ProgramRun& rRun) { return rRun.pressKeys(pKeys, pWindow); };
}

// The dialog comes up (centred on the frame), Escape closes it, and Enter
// presses its default button.
void walkDialogs(ProgramRun& rRun, const std::string& pFrame, const std::vector<DialogCase>& pCases) {
  for (const DialogCase& rCase : pCases) {
    SCOPED_TRACE(rCase.mTitle);
    ASSERT_TRUE(rCase.mOpen(rRun)) << rRun.output();
    ASSERT_TRUE(waitFor([&] { return rRun.hasWindow(rCase.mTitle) || !rRun.isRunning(); }, 10000));
    ASSERT_TRUE(rRun.hasWindow(rCase.mTitle)) << rRun.output();
    EXPECT_TRUE(waitFor([&] { return isCentredOnFrame(rRun, rCase.mTitle, rCase.mSlack, pFrame); }, 3000))
        << isCentredOnFrame(rRun, rCase.mTitle, rCase.mSlack, pFrame).message();
    ASSERT_TRUE(rRun.pressKeys({"Escape"}, rCase.mTitle));
    EXPECT_TRUE(waitFor([&] { return !rRun.hasWindow(rCase.mTitle); }, 3000)) << "Escape closes it";
    if (rCase.mUnchanged) {
      EXPECT_TRUE(rCase.mUnchanged(rRun));
    }
    if (rCase.mEnter) {
      EXPECT_TRUE(rCase.mEnter(rRun));
    }
  }
}

// Opens the dialog with pOpen, presses Enter in it and waits until it is
// gone and pDone holds.
::testing::AssertionResult enterPresses(ProgramRun& rRun, const std::string& pTitle,
                                        const std::function<bool(ProgramRun&)>& pOpen,
                                        const std::vector<std::string>& pTyped, const std::function<bool()>& pDone) {
  if (!pOpen(rRun) || !waitFor([&] { return rRun.hasWindow(pTitle); }, 10000))
    return ::testing::AssertionFailure() << "not open again";
  std::vector<std::string> lKeys = pTyped;
  lKeys.push_back("Return");
  if (!rRun.pressKeys(lKeys, pTitle)) return ::testing::AssertionFailure() << "no keys";
  if (!waitFor([&] { return !rRun.hasWindow(pTitle) && pDone(); }, 10000))
    return ::testing::AssertionFailure() << "Enter did not press the default button";
  return ::testing::AssertionSuccess();
}

// The analyzer's frame after its move: the page area right of the devices
// pane, the tool bars' band.
const int sPageArea[4] = {450, 250, 400, 250};
const int sToolbarBand[4] = {0, 0, 1000, 140};
const int sCanvasY = 380;

bool pageShown(ProgramRun& rRun) { return rRun.meanGrey(runtest::sTitle, sPageArea) < 0.4; }

// The tracks' colours in the page's canvas: the data stream.
bool tracksDrawn(ProgramRun& rRun) {
  int lPoint[2] = {0, 0};
  for (unsigned lColour : {0xffff00u, 0xff00ffu, 0x00ffffu})
    if (rRun.findColour(runtest::sTitle, sPageArea, lColour, lPoint, 60)) return true;
  return false;
}

// Start/Stop (its green triangle in the tool bars), the data streaming, a
// selection dragged across the canvas, its context menu.
bool openCanvasMenu(ProgramRun& rRun, bool pStart) {
  int lStart[2] = {0, 0};
  if (pStart) {
    if (!rRun.findColour(runtest::sTitle, sToolbarBand, 0x10a010, lStart)) return false;
    if (!rRun.click(runtest::sTitle, lStart[0], lStart[1])) return false;
    if (!waitFor([&] { return tracksDrawn(rRun); }, 10000)) return false;
    if (!rRun.drag(runtest::sTitle, 500, sCanvasY, 800, sCanvasY)) return false;
  }
  return rRun.click(runtest::sTitle, 650, sCanvasY, 3) && waitFor([&] { return rRun.hasMenu(); }, 5000);
}

std::vector<DialogCase> analyzerDialogs(const std::string& pOffer) {
  const std::string& rFrame = runtest::sTitle;
  const auto lNoBox = [](ProgramRun& rRun) { return holds(rRun.calls("box").empty(), "a box came"); };
  return {
      {pOffer, [](ProgramRun&) { return true; },
       [](ProgramRun& rRun) {
         return holds(!contains(rRun.debugLog(), "PennixProgrammer::upload") && rRun.calls("box").empty(),
                      "Escape uploaded");
       },
       nullptr},
      {"Global settings", keys({"ctrl+g"}, rFrame), nullptr, nullptr},
      {"Diagnostic Information", keys({"alt+h", "Return"}, rFrame), nullptr, nullptr},
      {"About QMAnalyzer", keys({"alt+h", "Down", "Return"}, rFrame), nullptr,
       [rFrame](ProgramRun& rRun) {
         return enterPresses(rRun, "About QMAnalyzer", keys({"alt+h", "Down", "Return"}, rFrame), {},
                             [] { return true; });
       }},
      {"Sensor calibration", keys({"alt+m", "c"}, rFrame), lNoBox, nullptr},
      {"Language", keys({"ctrl+l"}, rFrame),
       [](ProgramRun& rRun) {
         return holds(rRun.calls("box").empty() && rRun.readUserFile("language.txt") == "english_us",
                      "the language changed");
       },
       [rFrame](ProgramRun& rRun) {
         return enterPresses(rRun, "Language", keys({"ctrl+l"}, rFrame), {}, [&rRun] {
           const auto lBoxes = rRun.calls("box");
           return lBoxes.size() == 1 && contains(lBoxes[0][2], "language will change");
         });
       }},
      {"Select the filename to load the measurement setup from", keys({"ctrl+o"}, rFrame),
       [](ProgramRun& rRun) {
         const auto lBoxes = rRun.calls("box");
         return holds(lBoxes.size() == 2 && contains(lBoxes[1][2], "The measurement setup has not been loaded"),
                      "no word that nothing was loaded");
       },
       nullptr, 24},
      {"Create new analysis", keys({"ctrl+n"}, rFrame),
       [](ProgramRun& rRun) { return holds(!pageShown(rRun), "a page was made"); },
       [rFrame](ProgramRun& rRun) {
         return enterPresses(rRun, "Create new analysis", keys({"ctrl+n"}, rFrame), {},
                             [&rRun] { return pageShown(rRun); });
       }},
      {"Selection dialog",
       [](ProgramRun& rRun) { return openCanvasMenu(rRun, true) && rRun.pressKeys({"Down", "Return"}, ""); },
       nullptr, nullptr},
      {"Export to spreadsheet",
       [](ProgramRun& rRun) { return openCanvasMenu(rRun, false) && rRun.pressKeys({"Down", "Down", "Return"}, ""); },
       nullptr, nullptr},
      {"QMAnalyzer", [](ProgramRun& rRun) { return rRun.closeWindow(); },
       [](ProgramRun& rRun) { return holds(rRun.isRunning() && rRun.hasWindow(runtest::sTitle), "it closed"); },
       [](ProgramRun& rRun) {
         return enterPresses(rRun, "QMAnalyzer", [](ProgramRun& rOther) { return rOther.closeWindow(); }, {},
                             [&rRun] { return !rRun.isRunning(); });
       },
       24},
  };
}

const char* const sInspectionTitle = "Vantrel 3D - Inspection";

// Its models database through the engine's command line: each machine
// instance as "serial|name|location".
std::string machineInstances(const std::string& pDatabase) {
  const std::string lCommand = "printf 'set heading off;\\nselect SERIAL_NUMBER || \\047|\\047 || NAME || \\047|\\047 "
                               "|| LOCATION from MACHINE_INSTANCES;\\n' | '" KVO_ISQL_FB "' -q '" + pDatabase + "'";
  std::string lText;
  if (FILE* lPipe = ::popen(lCommand.c_str(), "r")) {
    char lBuffer[256];
    while (std::fgets(lBuffer, sizeof lBuffer, lPipe)) lText += lBuffer;
    ::pclose(lPipe);
  }
  std::string lRows;
  std::istringstream lLines(lText);
  for (std::string lLine; std::getline(lLines, lLine);) {
    lLine.erase(lLine.find_last_not_of(" \r") + 1);
    if (!lLine.empty()) lRows += lLine + "\n";
  }
  return lRows;
}

std::vector<DialogCase> inspectionDialogs() {
  const std::string lFrame = sInspectionTitle;
  // Step 0's "Test a machine" (the focus on it first), then the model
  // step's "New machine...".
  const auto lNewMachine = keys({"Tab", "shift+Tab", "Return", "Tab", "Tab", "Tab", "Tab", "Tab", "Return"}, lFrame);
  const auto lReaderStarted = [](ProgramRun& rRun) { return contains(rRun.debugLog(), "Data reader started"); };
  return {
      {"New machine", lNewMachine, nullptr,
       [lFrame](ProgramRun& rRun) {
         // One Tab from the model choice to each field.
         return enterPresses(rRun, "New machine", keys({"Return"}, lFrame),
                             {"Tab", "s", "n", "1", "Tab", "i", "d", "1", "Tab", "l", "o", "c"}, [] { return true; });
       }},
      {"About Vantrel 3D", keys({"alt+h", "Return"}, lFrame), nullptr,
       [lFrame](ProgramRun& rRun) {
         return enterPresses(rRun, "About Vantrel 3D", keys({"alt+h", "Return"}, lFrame), {}, [] { return true; });
       }},
      {"Select the Machines database to import", keys({"ctrl+i"}, lFrame),
       [](ProgramRun& rRun) { return holds(rRun.calls("box").empty(), "a box came"); }, nullptr, 24},
      {"Vantrel 3D", [lFrame](ProgramRun& rRun) { return rRun.closeWindow(lFrame); },
       [lFrame](ProgramRun& rRun) { return holds(rRun.isRunning() && rRun.hasWindow(lFrame), "it closed"); },
       nullptr, 24},
      // The new machine tested: its step, "Run all tests", "Start the test".
      {"Select Quillmeter device",
       keys({"Tab", "Return", "Tab", "Tab", "Tab", "Tab", "Tab", "Return", "Tab", "Tab", "Tab", "Tab", "Return"},
            lFrame),
       [lReaderStarted](ProgramRun& rRun) { return holds(!lReaderStarted(rRun), "the measure started"); },
       [lFrame, lReaderStarted](ProgramRun& rRun) {
         // Enter in the device field.
         return enterPresses(rRun, "Select Quillmeter device", keys({"Return"}, lFrame), {},
                             [&rRun, lReaderStarted] { return lReaderStarted(rRun); });
       }},
  };
}

// The table: every dialog of both programs opened as its user opens it,
// under a window manager, with the frame moved since the dialogs were made;
// each comes up centred on the frame, Escape sent as a key closes it and
// changes nothing, Enter presses its default button where it has one.
TEST_F(WindowManager, EveryDialogComesUpCentredEscapeClosesItAndEnterPressesItsDefault) {
  {
    SCOPED_TRACE("qmanalyzer");
    ProgramRun lRun("dialog-keys");
    lRun.writeLanguageFile("english_us");
    // The first sensor's firmware is offered at the start.
    lRun.writeDevices("[old]\nftdi_serial = QMDLG001\nserial_number = DLGT0001\nfirmware_part_number = 73864185\n"
                      "version = V3.2\n\n[current]\nftdi_serial = QMDLG002\nserial_number = DLGT0002\n"
                      "firmware_part_number = 73864185\nversion = V3.3\n");
    // The language choice twice (Escape, then Enter and its box), the setup
    // chooser and its box, the exit question twice.
    for (const char* lAnswer : {"show", "show", "ok", "show", "ok", "show", "show"}) lRun.answer(lAnswer);
    lRun.start();
    const std::string lOffer = "Device Serial Number: DLGT0001 - Quillmeter 3 5g - Firmware upload";
    ASSERT_TRUE(waitFor([&] { return lRun.hasWindow(lOffer) || !lRun.isRunning(); }, 20000)) << lRun.output();
    std::vector<DialogCase> lCases = analyzerDialogs(lOffer);
    walkDialogs(lRun, runtest::sTitle, {lCases.front()});
    ASSERT_TRUE(lRun.waitForWindow()) << lRun.output();
    // The dialogs were made at the start, over the frame where it was then.
    ASSERT_TRUE(lRun.moveWindow(runtest::sTitle, 180, 120, 1000, 700));
    lCases.erase(lCases.begin());
    walkDialogs(lRun, runtest::sTitle, lCases);
    EXPECT_EQ(lRun.wait(), 0) << lRun.output();
  }
  {
    SCOPED_TRACE("tormida");
    ProgramRun lRun("dialog-keys-inspection");
    const std::string lDatabase = lRun.home() + "/.config/Vantrel 3D/1.5.5559.0/QMEDITORDB.FDB";
    boost::filesystem::create_directories(boost::filesystem::path(lDatabase).parent_path());
    const std::string lMake = "'" KVO_TORMIDA_DEMODB "' '" + lRun.workFolder() + "/qmeditordb.fdb' '" + lDatabase + "'";
    ASSERT_EQ(std::system(lMake.c_str()), 0);
    lRun.setProgram(KVO_TORMIDA, lRun.workFolder());
    lRun.answer("show");  // the import chooser
    lRun.answer("show");  // the exit question
    lRun.start();
    ASSERT_TRUE(lRun.waitForWindow(20000, sInspectionTitle)) << lRun.output();
    ASSERT_TRUE(lRun.moveWindow(sInspectionTitle, 180, 120, 1000, 700));
    walkDialogs(lRun, sInspectionTitle, inspectionDialogs());
    lRun.terminate();
    EXPECT_EQ(lRun.wait(), 0) << lRun.output();
    // Escape created nothing; Enter created the machine with each text in its field.
    EXPECT_EQ(machineInstances(lDatabase), "sn1|id1|loc\n");
  }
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
