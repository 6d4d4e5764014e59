// The start-up exits of the program, each in a run of `tormida` of its own
// with its boxes answered and written down by the dialog script
// (QM_DIALOG_SCRIPT): no USB driver, a second instance of the same user,
// no dialog resources, a database client of another version, no models
// database with the import cancelled. None of them writes "global.xml";
// only the last has a frame (the parent of its box). Then the session's end
// (SIGTERM) in each state of a run: a box up, the import chooser up, the
// database attached, the exit question up; the log of a run that the
// analyzer, started in the same folder, leaves whole; a damaged database kept
// aside at the first start, and a failed first import.
#include "wxcomponents/testsupport/gtkdiagnostics.h"
#include "wxcomponents/shell/dialogscript.h"

#include "platform/ibpp/ibpp.h"

#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <thread>

// After the test framework: X11's None and Bool clash with its names.
#include "rizazureva/testsupport/support_process.h"
#include "wxcomponents/testsupport/x11windows.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

const char* const sUserData = "/.config/Vantrel 3D/1.5.5559.0";

std::string readFile(const fs::path& pPath) {
  std::ifstream lFile(pPath, std::ios::binary);
  std::ostringstream lText;
  lText << lFile.rdbuf();
  return lText.str();
}

// One run of the program in its own folder: resources linked (or not), a
// HOME of its own (with the demo database or without), one simulated sensor.
class ProgramRun {
 public:
  ProgramRun(const std::string& pName, bool pResources, bool pDatabase, const std::string& pHome = std::string())
      : mFolder(fs::current_path() / pName) {
    fs::remove_all(mFolder);
    fs::create_directories(mFolder);
    if (pResources)
      for (const char* lEntry : {"dialogs", "data", "de"})
        fs::create_symlink(fs::read_symlink(fs::current_path() / lEntry), mFolder / lEntry);
    mHome = pHome.empty() ? (mFolder / "home").string() : pHome;
    fs::create_directories(mHome + "/.config");
    if (pDatabase && !fs::exists(mHome + sUserData + "/QMEDITORDB.FDB")) {
      fs::create_directories(mHome + sUserData);
      EXPECT_EQ(wait(spawn({TORMIDA_DEMODB, TORMIDA_SHIPPED_DATABASE, mHome + sUserData + "/QMEDITORDB.FDB"})), 0);
    }
    std::ofstream(mFolder / "devices.ini") << "[sensor]\nftdi_serial = TORS0001\nserial_number = TORSSN01\n";
    std::ofstream(mFolder / "script.txt");
    mEnvironment["HOME"] = mHome;
    mEnvironment["XDG_CONFIG_HOME"] = mHome + "/.config";
    // Each user has a runtime folder of its own.
    fs::create_directories(runtimeFolder());
    fs::permissions(runtimeFolder(), fs::perms::owner_all);
    mEnvironment["XDG_RUNTIME_DIR"] = runtimeFolder();
    mEnvironment["QM_SIM_DEVICES"] = (mFolder / "devices.ini").string();
    mEnvironment["QM_DIALOG_SCRIPT"] = (mFolder / "script.txt").string();
  }

  // GTK's criticals and warnings are faults of the program.
  ~ProgramRun() {
    std::istringstream lErrors(readFile(mFolder / "stderr.txt"));
    for (std::string lLine; std::getline(lErrors, lLine);)
      if (guitest::isGtkDiagnostic(lLine)) ADD_FAILURE() << mFolder << ": " << lLine;
  }
  ProgramRun(const ProgramRun&) = delete;
  ProgramRun& operator=(const ProgramRun&) = delete;

  // Whether the program holds its single-instance lock (in the runtime
  // folder, never in HOME).
  bool holdsInstanceLock() const {
    const auto lHasLock = [](const std::string& pFolder) {
      for (const auto& rEntry : fs::directory_iterator(pFolder))
        if (rEntry.path().filename().string().rfind("Vantrel 3D", 0) == 0) return true;
      return false;
    };
    EXPECT_FALSE(lHasLock(mHome)) << "a lock file in the home folder";
    return lHasLock(runtimeFolder());
  }
  std::string runtimeFolder() const { return mHome + "-runtime"; }

  void set(const std::string& pName, const std::string& pValue) { mEnvironment[pName] = pValue; }
  void unset(const std::string& pName) { mEnvironment[pName] = std::string(1, '\0'); }

  pid_t start() { return spawn({TORMIDA_PROGRAM}); }
  // Another program in this run's folder and HOME, with its own script.
  pid_t startOther(const std::string& pProgram, const std::string& pScript) {
    const std::string lOwn = mEnvironment["QM_DIALOG_SCRIPT"];
    mEnvironment["QM_DIALOG_SCRIPT"] = (mFolder / pScript).string();
    std::ofstream(mFolder / pScript, std::ios::app).flush();
    const pid_t lChild = spawn({pProgram});
    mEnvironment["QM_DIALOG_SCRIPT"] = lOwn;
    return lChild;
  }
  void answer(const std::string& pLine) { std::ofstream(mFolder / "script.txt", std::ios::app) << pLine << '\n'; }
  // The exit status; -1 when killed after pSeconds.
  static int wait(pid_t pChild, int pSeconds = 60) {
    int lStatus = 0;
    for (int i = 0; i < pSeconds * 20; ++i) {
      if (::waitpid(pChild, &lStatus, WNOHANG) == pChild) return WIFEXITED(lStatus) ? WEXITSTATUS(lStatus) : -1;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ::kill(pChild, SIGKILL);
    ::waitpid(pChild, &lStatus, 0);
    return -1;
  }
  int run() { return wait(start()); }

  std::string transcript() const { return readFile(mFolder / "script.txt.log"); }
  std::string log() const { return readFile(mFolder / "debug.txt"); }
  std::string folder() const { return mFolder.string(); }
  std::string userData() const { return mHome + sUserData; }
  std::string settings() const { return readFile(userData() + "/global.xml"); }
  bool wroteSettings() const {
    return fs::exists(mFolder / "global.xml") || fs::exists(mHome + sUserData + "/global.xml");
  }
  const std::string& home() const { return mHome; }

 private:
  pid_t spawn(const std::vector<std::string>& pArguments) {
    std::vector<std::string> lEnvironment;
    for (const auto& rEntry : mEnvironment)
      if (rEntry.second != std::string(1, '\0')) lEnvironment.push_back(rEntry.first + "=" + rEntry.second);
    for (char** lEntry = environ; *lEntry; ++lEntry) {
      const std::string lText = *lEntry;
      if (mEnvironment.count(lText.substr(0, lText.find('='))) == 0) lEnvironment.push_back(lText);
    }
    std::vector<char*> lEnvp;
    for (std::string& rEntry : lEnvironment) lEnvp.push_back(rEntry.data());
    lEnvp.push_back(nullptr);
    std::vector<std::string> lArguments = pArguments;
    std::vector<char*> lArgv;
    for (std::string& rArgument : lArguments) lArgv.push_back(rArgument.data());
    lArgv.push_back(nullptr);
    posix_spawn_file_actions_t lActions;
    posix_spawn_file_actions_init(&lActions);
    posix_spawn_file_actions_addchdir_np(&lActions, mFolder.c_str());
    posix_spawn_file_actions_addopen(&lActions, 2, (mFolder / "stderr.txt").c_str(), O_WRONLY | O_CREAT | O_APPEND,
                                     0644);
    pid_t lChild = -1;
    EXPECT_EQ(posix_spawn(&lChild, lArgv[0], &lActions, nullptr, lArgv.data(), lEnvp.data()), 0);
    posix_spawn_file_actions_destroy(&lActions);
    return lChild;
  }

  fs::path mFolder;
  std::string mHome;
  std::map<std::string, std::string> mEnvironment;
};

using testsupport::pollUntil;

// The log entry of the attached models database (the start-up attaches it
// after the frame is shown).
const char* const sAttached = "' message: the models database is attached'";

// Waits until the run's log holds pText; false when it does not within
// pMilliseconds.
bool waitForLog(const ProgramRun& pRun, const std::string& pText, int pMilliseconds = 30000) {
  return pollUntil([&] { return pRun.log().find(pText) != std::string::npos; }, pMilliseconds);
}

TEST(StartUp, WithoutTheUsbDriverItEndsBeforeTheFrame) {
  ProgramRun lRun("nodriver", true, true);
  lRun.unset("LD_LIBRARY_PATH");  // the simulated driver is not found
  EXPECT_NE(lRun.run(), 0);
  EXPECT_EQ(lRun.transcript(),
            "box|Fatal error, USB device driver not found!|The USB drivers of the sensor device has not been "
            "installed! Please, install the USB drivers which are included in the setup to let this application "
            "communicate with thesensor device.\\n Vantrel 3D will be terminated now.|" +
                std::to_string(wxOK | wxICON_ERROR | wxCENTRE) + "|-|ok\n");
  EXPECT_FALSE(lRun.wroteSettings());
  EXPECT_NE(lRun.log().find("debug level:10"), std::string::npos);
}

TEST(StartUp, WithoutTheDialogResourcesItCannotStart) {
  ProgramRun lRun("noresources", false, true);
  EXPECT_NE(lRun.run(), 0);
  EXPECT_EQ(lRun.transcript(),
            "box|Fatal Error!|Cannot load dialogs/dialogs_unicode.xml. The application cannot start!|" +
                std::to_string(wxOK | wxICON_ERROR) + "|-|ok\n");
  EXPECT_FALSE(lRun.wroteSettings());
}

TEST(StartUp, ADatabaseClientOfAnotherVersionEndsIt) {
  ::setenv("KVO_IBPP_CLIENT_VERSION", "0x02050000", 1);
  const bool lSwitch = !IBPP::CheckVersion(IBPP::Version);
  ::unsetenv("KVO_IBPP_CLIENT_VERSION");
  if (!lSwitch) GTEST_SKIP() << "the database layer has no version switch";
  ProgramRun lRun("ibppversion", true, true);
  lRun.set("KVO_IBPP_CLIENT_VERSION", "0x02050000");
  EXPECT_NE(lRun.run(), 0);
  EXPECT_EQ(lRun.transcript(), "box|Error.|Wrong IBPP version.|" + std::to_string(wxOK | wxICON_ERROR) + "|-|ok\n");
  EXPECT_FALSE(lRun.wroteSettings());
}

TEST(StartUp, WithoutADatabaseTheImportIsOfferedAndItsCancelEndsIt) {
  ProgramRun lRun("nodatabase", true, false);
  EXPECT_NE(lRun.run(), 0);
  // The frame is up: it is the parent of the box.
  EXPECT_THAT(lRun.transcript(),
              testing::EndsWith("|frame|ok\n"
                                "file|Select the Machines database to import|cancel\n"
                                "box|Warning|No file has been selected! Exiting the application.|" +
                                std::to_string(wxOK | wxICON_WARNING) + "|frame|ok\n"));
  EXPECT_THAT(lRun.transcript(), testing::StartsWith("box|Models database|"));
  EXPECT_FALSE(lRun.wroteSettings());
  EXPECT_FALSE(fs::exists(lRun.home() + sUserData + "/QMEDITORDB.FDB"));
}

TEST(StartUp, ASecondInstanceOfTheSameUserEndsAndLeavesTheFirst) {
  ProgramRun lFirst("first", true, true);
  ProgramRun lOther("other", true, true);
  pid_t lRunning = lFirst.start();
  pid_t lOtherRunning = -1;
  // Both runs end with the test, whatever it found.
  struct Ender {
    pid_t& rFirst;
    pid_t& rOther;
    ~Ender() {
      for (pid_t lChild : {rFirst, rOther})
        if (lChild > 0) {
          ::kill(lChild, SIGKILL);
          ProgramRun::wait(lChild);
        }
    }
  } lEnder{lRunning, lOtherRunning};
  // Up: the lock held, on to its frame and database.
  const auto lWaitUntilUp = [](const ProgramRun& rRun) {
    return pollUntil([&] { return rRun.holdsInstanceLock(); }, 20000) && waitForLog(rRun, sAttached) &&
           rRun.holdsInstanceLock();
  };
  ASSERT_TRUE(lWaitUntilUp(lFirst));

  ProgramRun lSecond("second", true, true, lFirst.home());
  EXPECT_NE(lSecond.run(), 0);
  EXPECT_EQ(lSecond.transcript(),
            "box|Error|Vantrel 3D is already running. It is possible to run only one instance of Vantrel 3D at a "
            "time.\\nPlease close any other instance of the program before trying to start it.|" +
                std::to_string(wxOK | wxCENTRE) + "|-|ok\n");
  EXPECT_FALSE(lSecond.wroteSettings());

  // Another user (another HOME) is not blocked: it starts and shows no box.
  lOtherRunning = lOther.start();
  EXPECT_TRUE(lWaitUntilUp(lOther));
  EXPECT_EQ(lOther.transcript(), "");
  int lStatus = 0;
  EXPECT_EQ(::waitpid(lOtherRunning, &lStatus, WNOHANG), 0);

  // The first is still running, untouched.
  EXPECT_EQ(::waitpid(lRunning, &lStatus, WNOHANG), 0);
  EXPECT_EQ(lFirst.transcript(), "");
}


// --- The windows of a run, through the X server.

struct ScreenRect {
  int mX = 0, mY = 0, mWidth = 0, mHeight = 0;
  int centreX() const { return mX + mWidth / 2; }
  int centreY() const { return mY + mHeight / 2; }
};

// Waits until the window is mapped.
bool waitForWindow(pid_t pPid, const std::string& pTitle, int pMilliseconds = 30000) {
  Display* lDisplay = XOpenDisplay(nullptr);
  if (!lDisplay) return false;
  Window lWindow = 0;
  for (int i = 0; i < pMilliseconds / 100 && !lWindow; ++i) {
    lWindow = guitest::findProgramWindow(lDisplay, pPid, pTitle);
    if (!lWindow) std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  XCloseDisplay(lDisplay);
  return lWindow != 0;
}

// Where the mapped window is on the screen now; false without one.
bool windowRect(pid_t pPid, const std::string& pTitle, ScreenRect& rRect) {
  Display* lDisplay = XOpenDisplay(nullptr);
  if (!lDisplay) return false;
  const Window lWindow = guitest::findProgramWindow(lDisplay, pPid, pTitle);
  XWindowAttributes lAttributes = {};
  Window lChild = 0;
  const bool lFound =
      lWindow && XGetWindowAttributes(lDisplay, lWindow, &lAttributes) &&
      XTranslateCoordinates(lDisplay, lWindow, DefaultRootWindow(lDisplay), 0, 0, &rRect.mX, &rRect.mY, &lChild);
  if (lFound) {
    rRect.mWidth = lAttributes.width;
    rRect.mHeight = lAttributes.height;
  }
  XCloseDisplay(lDisplay);
  return lFound;
}

// Asks the window to close as the window manager's close box does.
bool closeWindow(pid_t pPid, const std::string& pTitle) {
  Display* lDisplay = XOpenDisplay(nullptr);
  if (!lDisplay) return false;
  const Window lWindow = guitest::findProgramWindow(lDisplay, pPid, pTitle);
  if (lWindow) {
    XEvent lEvent = {};
    lEvent.xclient.type = ClientMessage;
    lEvent.xclient.window = lWindow;
    lEvent.xclient.message_type = XInternAtom(lDisplay, "WM_PROTOCOLS", False);
    lEvent.xclient.format = 32;
    lEvent.xclient.data.l[0] = static_cast<long>(XInternAtom(lDisplay, "WM_DELETE_WINDOW", False));
    lEvent.xclient.data.l[1] = CurrentTime;
    XSendEvent(lDisplay, lWindow, False, NoEventMask, &lEvent);
    XFlush(lDisplay);
  }
  XCloseDisplay(lDisplay);
  return lWindow != 0;
}

const char* const sFrameTitle = "Vantrel 3D - Inspection";

// Ends a started run with SIGKILL when a test stops early.
struct Killer {
  pid_t& rChild;
  ~Killer() {
    if (rChild > 0) {
      ::kill(rChild, SIGKILL);
      ProgramRun::wait(rChild);
    }
  }
};

// The end of the session closes the program as its close does: status 0,
// the settings saved (with the window's place), the models database
// detached.
void expectClosedBySigterm(const ProgramRun& pRun, int pStatus) {
  EXPECT_EQ(pStatus, 0);
  EXPECT_THAT(pRun.settings(), testing::HasSubstr("MainWindowSizePosition"));
  EXPECT_THAT(pRun.log(), testing::HasSubstr("' message: SIGTERM: the program closes'"));
  EXPECT_THAT(pRun.log(), testing::HasSubstr("' message: Global setting saved.'"));
}

// A first start: once the frame is on the screen and laid out, a box centred
// on it says what the models database is and where it is kept; SIGTERM while
// the box is up ends it and the program.
TEST(FirstStart, TheBoxOnTheShownFrameSaysWhatTheDatabaseIsAndSigtermThenCloses) {
  ProgramRun lRun("firststart-box", true, false);
  lRun.answer("show");
  pid_t lChild = lRun.start();
  Killer lKiller{lChild};
  ASSERT_TRUE(waitForWindow(lChild, "Models database"));
  ASSERT_TRUE(waitForWindow(lChild, sFrameTitle));
  // The box is placed on the frame after its map (later on a loaded machine).
  ScreenRect lFrame, lBox;
  const auto lCentred = [&] {
    return windowRect(lChild, "Models database", lBox) && windowRect(lChild, sFrameTitle, lFrame) &&
           std::abs(lBox.centreX() - lFrame.centreX()) <= 40 && std::abs(lBox.centreY() - lFrame.centreY()) <= 60;
  };
  EXPECT_TRUE(pollUntil(lCentred, 10000)) << "the box is not centred on the frame";
  EXPECT_NEAR(lBox.centreX(), lFrame.centreX(), 40);
  EXPECT_NEAR(lBox.centreY(), lFrame.centreY(), 60);
  EXPECT_EQ(lRun.transcript(),
            "box|Models database|Vantrel 3D keeps its machine models, the machines of each model and their test "
            "reports in a models database, the file \"" +
                lRun.userData() +
                "/QMEDITORDB.FDB\". There is none yet: choose a models database to import, for instance a file "
                "written by \"Export Database To File\" in QMAnalyzer's models database editor.|" +
                std::to_string(wxOK | wxICON_INFORMATION | wxCENTRE) + "|frame|shown\n");
  ::kill(lChild, SIGTERM);
  const int lStatus = ProgramRun::wait(lChild, 20);
  lChild = -1;
  expectClosedBySigterm(lRun, lStatus);
  EXPECT_EQ(lRun.transcript().find("No file has been selected"), std::string::npos);
}

TEST(FirstStart, SigtermWhileTheImportChooserIsUpClosesTheProgram) {
  ProgramRun lRun("firststart-chooser", true, false);
  lRun.answer("ok");
  lRun.answer("show");
  pid_t lChild = lRun.start();
  Killer lKiller{lChild};
  ASSERT_TRUE(waitForWindow(lChild, "Select the Machines database to import"));
  ::kill(lChild, SIGTERM);
  const int lStatus = ProgramRun::wait(lChild, 20);
  lChild = -1;
  expectClosedBySigterm(lRun, lStatus);
  EXPECT_THAT(lRun.transcript(), testing::EndsWith("file|Select the Machines database to import|shown\n"));
  EXPECT_FALSE(fs::exists(lRun.userData() + "/QMEDITORDB.FDB"));
}

// The engine attached the database with a SIGTERM handler of its own, which
// shut the database down under the running program.
TEST(Closing, SigtermWithTheDatabaseAttachedClosesAndDetachesIt) {
  ProgramRun lRun("sigterm-running", true, true);
  pid_t lChild = lRun.start();
  Killer lKiller{lChild};
  ASSERT_TRUE(waitForWindow(lChild, sFrameTitle));
  ASSERT_TRUE(waitForLog(lRun, sAttached)) << lRun.log();
  ::kill(lChild, SIGTERM);
  const int lStatus = ProgramRun::wait(lChild, 20);
  lChild = -1;
  expectClosedBySigterm(lRun, lStatus);
  EXPECT_THAT(lRun.log(), testing::HasSubstr("' message: the models database is detached'"));
  EXPECT_EQ(lRun.transcript(), "");
}

TEST(Closing, SigtermWhileTheExitQuestionIsUpEndsItAndCloses) {
  ProgramRun lRun("sigterm-question", true, true);
  lRun.answer("show");
  pid_t lChild = lRun.start();
  Killer lKiller{lChild};
  ASSERT_TRUE(waitForWindow(lChild, sFrameTitle));
  ASSERT_TRUE(waitForLog(lRun, sAttached)) << lRun.log();
  ASSERT_TRUE(closeWindow(lChild, sFrameTitle));
  ASSERT_TRUE(waitForWindow(lChild, "Vantrel 3D"));
  ::kill(lChild, SIGTERM);
  const int lStatus = ProgramRun::wait(lChild, 20);
  lChild = -1;
  expectClosedBySigterm(lRun, lStatus);
  EXPECT_THAT(lRun.log(), testing::HasSubstr("' message: the models database is detached'"));
  EXPECT_EQ(lRun.transcript(), "box|Vantrel 3D|Do really you want to exit?|" +
                                   std::to_string(wxYES_NO | wxICON_QUESTION) + "|frame|shown\n");
}

// Waits until the run's transcript holds pText; false after pSeconds.
bool waitForTranscript(const ProgramRun& pRun, const std::string& pText, int pSeconds = 30) {
  const auto lDeadline = std::chrono::steady_clock::now() + std::chrono::seconds(pSeconds);
  while (pRun.transcript().find(pText) == std::string::npos) {
    if (std::chrono::steady_clock::now() > lDeadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return true;
}

const std::string sFirstStartLead =
    "box|Models database|Vantrel 3D keeps its machine models, the machines of each model and their test reports in "
    "a models database, the file \"";
const std::string sFirstStartTail =
    " Choose a models database to import, for instance a file written by \"Export Database To File\" in "
    "QMAnalyzer's models database editor.|";
const std::string sExitQuestion =
    "box|Vantrel 3D|Do really you want to exit?|" + std::to_string(wxYES_NO | wxICON_QUESTION) + "|frame|yes\n";

// Closes the frame as its close box does (the script answers the question)
// and waits for the end; the exit status.
int closeAndWait(pid_t& rChild) {
  EXPECT_TRUE(closeWindow(rChild, sFrameTitle));
  const int lStatus = ProgramRun::wait(rChild, 30);
  rChild = -1;
  return lStatus;
}

const std::string sImported = "box|Information|The Machines database has been successfully imported.|" +
                              std::to_string(wxOK | wxICON_INFORMATION) + "|frame|ok\n";

// A database cut short, emptied or overwritten: the first-start box names the
// kept copy (the damaged bytes) and offers the import; after the import the
// next start opens the database and shows no box.
TEST(FirstStart, ADamagedDatabaseIsKeptNamedAndAfterAnImportTheNextStartIsQuiet) {
  const std::string lShipped = readFile(TORMIDA_SHIPPED_DATABASE);
  const struct {
    const char* mName;
    std::string mBytes;
  } sCases[] = {{"truncated", lShipped.substr(0, 65536)}, {"empty", ""}, {"garbage", std::string(70000, '\x5a')}};
  for (const auto& rCase : sCases) {
    SCOPED_TRACE(rCase.mName);
    ProgramRun lRun(std::string("damaged-") + rCase.mName, true, true);
    const std::string lDatabase = lRun.userData() + "/QMEDITORDB.FDB";
    const std::string lExport = lRun.folder() + "/export.fdb";
    fs::copy_file(lDatabase, lExport);
    std::ofstream(lDatabase, std::ios::binary | std::ios::trunc) << rCase.mBytes;
    lRun.answer("ok");
    lRun.answer("file " + lExport);
    lRun.answer("ok");
    lRun.answer("yes");
    pid_t lChild = lRun.start();
    Killer lKiller{lChild};
    ASSERT_TRUE(waitForTranscript(lRun, sImported)) << lRun.transcript();
    EXPECT_EQ(closeAndWait(lChild), 0);
    EXPECT_EQ(lRun.transcript(), sFirstStartLead + lDatabase + "\". That file was damaged and could not be opened: it "
                                     "is kept as \"" + lDatabase + ".bak\"." + sFirstStartTail +
                                     std::to_string(wxOK | wxICON_WARNING | wxCENTRE) + "|frame|ok\n"
                                     "file|Select the Machines database to import|" + lExport + "\n" + sImported +
                                     sExitQuestion);
    EXPECT_EQ(readFile(lDatabase + ".bak"), rCase.mBytes);

    ProgramRun lNext(std::string("damaged-next-") + rCase.mName, true, true, lRun.home());
    lNext.answer("yes");
    pid_t lNextChild = lNext.start();
    Killer lNextKiller{lNextChild};
    ASSERT_TRUE(waitForWindow(lNextChild, sFrameTitle));
    EXPECT_EQ(closeAndWait(lNextChild), 0);
    // Its start opened the database: the exit question is the only box.
    EXPECT_EQ(lNext.transcript(), sExitQuestion);
    EXPECT_THAT(lNext.log(), testing::Not(testing::HasSubstr("cannot open the models database")));
  }
}

// A first start whose import fails: the box says why and offers another
// file. OK brings the chooser again and the next file is imported; Cancel
// ends the program as its Exit does (status 0, the settings saved).
TEST(FirstStart, AFailedImportSaysWhyAndOffersAnotherFileCancelEndsAsExit) {
  for (const char* lAnswer : {"ok", "cancel"}) {
    SCOPED_TRACE(lAnswer);
    const bool lAgain = std::string(lAnswer) == "ok";
    ProgramRun lRun(std::string("firststart-failed-") + lAnswer, true, false);
    const std::string lEmpty = lRun.folder() + "/empty.fdb";
    std::ofstream(lEmpty).flush();
    lRun.answer("ok");
    lRun.answer("file " + lEmpty);
    lRun.answer(lAnswer);
    lRun.answer(std::string("file ") + TORMIDA_SHIPPED_DATABASE);
    lRun.answer("ok");
    lRun.answer("yes");
    pid_t lChild = lRun.start();
    Killer lKiller{lChild};
    if (lAgain) {
      ASSERT_TRUE(waitForTranscript(lRun, sImported)) << lRun.transcript();
      EXPECT_EQ(closeAndWait(lChild), 0);
    } else {
      EXPECT_EQ(ProgramRun::wait(lChild, 30), 0);
      lChild = -1;
    }
    const std::string lTranscript = lRun.transcript();
    const std::string lFailed = "box|Error|Importing failed!\\n\\nThe chosen file is no models database: ";
    ASSERT_NE(lTranscript.find(lFailed), std::string::npos) << lTranscript;
    const std::string lBox = lTranscript.substr(lTranscript.find(lFailed));
    EXPECT_THAT(lBox, testing::HasSubstr(lEmpty));
    EXPECT_THAT(lBox.substr(0, lBox.find('\n')),
                testing::EndsWith("\\n\\nOK chooses another file to import. Cancel ends Vantrel 3D; at its next start "
                                  "it asks for a models database again.|" +
                                  std::to_string(wxOK | wxCANCEL | wxICON_ERROR) + "|frame|" + lAnswer));
    EXPECT_EQ(fs::exists(lRun.userData() + "/QMEDITORDB.FDB"), lAgain);
    EXPECT_EQ(lTranscript.find(sImported) != std::string::npos, lAgain);
    EXPECT_THAT(lRun.settings(), testing::HasSubstr("MainWindowSizePosition"));
    EXPECT_THAT(lRun.log(), testing::HasSubstr("' message: Global setting saved.'"));
    EXPECT_EQ(lTranscript.find("No file has been selected"), std::string::npos);
  }
}

// scripts/run started both programs in one working folder: the analyzer's
// start cut the running inspection program's log, which then wrote on at its
// old offset behind a block of NUL bytes.
TEST(Log, TheAnalyzerStartedInTheSameFolderLeavesTheLogWhole) {
  ProgramRun lRun("shared-folder", true, true);
  const std::string lAnalyzerData = lRun.home() + "/.config/QMAnalyzer/1.5.6923.0";
  fs::create_directories(lAnalyzerData);
  std::ofstream(lAnalyzerData + "/language.txt") << "english_us";
  pid_t lInspection = lRun.start();
  Killer lKillInspection{lInspection};
  ASSERT_TRUE(waitForWindow(lInspection, sFrameTitle));
  // The frame is mapped before the start-up logs the program's name.
  waitForLog(lRun, "name:Vantrel 3D", 10000);
  const std::string lBefore = lRun.log();
  ASSERT_THAT(lBefore, testing::HasSubstr("name:Vantrel 3D"));

  pid_t lAnalyzer = lRun.startOther(QMANALYZER_PROGRAM, "analyzer-script.txt");
  Killer lKillAnalyzer{lAnalyzer};
  ASSERT_TRUE(waitForWindow(lAnalyzer, "QMAnalyzer - www.corvane.example"));
  ::kill(lAnalyzer, SIGTERM);
  EXPECT_EQ(ProgramRun::wait(lAnalyzer, 20), 0);
  lAnalyzer = -1;
  ::kill(lInspection, SIGTERM);
  EXPECT_EQ(ProgramRun::wait(lInspection, 20), 0);
  lInspection = -1;

  const std::string lLog = lRun.log();
  EXPECT_EQ(lLog.find('\0'), std::string::npos) << "a hole in the inspection program's log";
  EXPECT_EQ(lLog.compare(0, lBefore.size(), lBefore), 0) << "the log so far was cut";
  EXPECT_THAT(lLog, testing::HasSubstr("' message: Global setting saved.'"));
  EXPECT_THAT(lLog, testing::Not(testing::HasSubstr("name:QMAnalyzer")));
  // The analyzer logged into its own user data folder.
  EXPECT_THAT(readFile(lAnalyzerData + "/debug.txt"), testing::HasSubstr("name:QMAnalyzer"));
}

}  // namespace
