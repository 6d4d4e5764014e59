// The start-up exits of the program, each in a run of `tormida` of its own
// with its boxes answered and written down by the dialog script
// (QM_DIALOG_SCRIPT): no USB driver, a second instance of the same user,
// no dialog resources, a database client of another version, no models
// database with the import cancelled. None of them writes "global.xml";
// only the last has a frame (the parent of its box).
#include "wxcomponents/shell/dialogscript.h"

#include "platform/ibpp/ibpp.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <thread>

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
    mEnvironment["QM_SIM_DEVICES"] = (mFolder / "devices.ini").string();
    mEnvironment["QM_DIALOG_SCRIPT"] = (mFolder / "script.txt").string();
  }

  // The toolkit's critical messages and warnings are faults of the program.
  ~ProgramRun() {
    std::istringstream lErrors(readFile(mFolder / "stderr.txt"));
    for (std::string lLine; std::getline(lErrors, lLine);)
      for (const char* lKind :
           {"Gtk-CRITICAL", "Gdk-CRITICAL", "GLib-CRITICAL", "GLib-GObject-CRITICAL", "Gtk-WARNING"})
        if (lLine.find(lKind) != std::string::npos) ADD_FAILURE() << mFolder << ": " << lLine;
  }
  ProgramRun(const ProgramRun&) = delete;
  ProgramRun& operator=(const ProgramRun&) = delete;

  // Whether the program holds its single-instance lock in HOME.
  bool holdsInstanceLock() const {
    for (const auto& rEntry : fs::directory_iterator(mHome))
      if (rEntry.path().filename().string().rfind("Vantrel 3D", 0) == 0) return true;
    return false;
  }

  void set(const std::string& pName, const std::string& pValue) { mEnvironment[pName] = pValue; }
  void unset(const std::string& pName) { mEnvironment[pName] = std::string(1, '\0'); }

  pid_t start() { return spawn({TORMIDA_PROGRAM}); }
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
  EXPECT_EQ(lRun.transcript(), "file|Select the Machines database to import|cancel\n"
                               "box|Warning|No file has been selected! Exiting the application.|" +
                                   std::to_string(wxOK | wxICON_WARNING) + "|frame|ok\n");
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
  const auto lWaitUntilUp = [](const ProgramRun& rRun) {
    for (int i = 0; i < 400; ++i) {
      if (rRun.holdsInstanceLock()) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    // On to its frame and database.
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    return rRun.holdsInstanceLock();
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

}  // namespace
