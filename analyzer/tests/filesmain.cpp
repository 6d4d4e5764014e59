// Main of the table of every writer of user files (guitest_files.cpp): a
// fresh HOME in the working folder, then the real AnalyzerApp started
// in-process, or (KVO_FILES_PROGRAM=inspection) the real TormidaApp with the
// demo database in its user data folder. A row that needs a process of its
// own runs in a child of this program (runChild); KVO_FILES_FAULT makes the
// child's writes fail from its start-up on, and KVO_FILES_SETUP is the last
// used setup it finds there. These variables are the test program's own.
#include "filesfixture.h"

#include "appfixture.h"

#include "analyzer/app.h"
#include "galdrun/tormidaapp.h"
#include "guistartup.h"

#include "rizazureva/foundation/wholefile.h"
#include "rizazureva/testsupport/support_process.h"

#include <gmock/gmock.h>
#include <spawn.h>
#include <sys/wait.h>
#include <wx/app.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

extern char** environ;

namespace filestest {

namespace fs = std::filesystem;

bool isInspection() {
  const char* lProgram = std::getenv("KVO_FILES_PROGRAM");
  return lProgram && std::string(lProgram) == "inspection";
}

bool isChild() { return std::getenv("KVO_FILES_CHILD") != nullptr; }

std::string homeFolder() { return (fs::current_path() / "home").string(); }

std::string analyzerFolder() { return homeFolder() + "/.config/QMAnalyzer/1.5.6923.0"; }

std::string inspectionFolder() { return homeFolder() + "/.config/Vantrel 3D/1.5.5559.0"; }

std::set<std::string> entriesBeforeStart;

std::set<std::string> entriesOf(const std::string& pFolder) {
  std::set<std::string> lNames;
  std::error_code lError;
  for (const auto& rEntry : fs::directory_iterator(pFolder, lError)) lNames.insert(rEntry.path().filename().string());
  return lNames;
}

int runChild(const std::string& pFolder, const std::string& pTest, const std::vector<std::string>& pEnvironment,
             std::string& rOutput) {
  const fs::path lHere = fs::current_path();
  const fs::path lFolder = lHere / pFolder;
  fs::remove_all(lFolder);
  fs::create_directories(lFolder);
  for (const char* lEntry : {"dialogs", "data", "de", "qmeditordb.fdb"})
    fs::create_symlink(fs::canonical(lHere / lEntry), lFolder / lEntry);
  std::vector<std::string> lArguments = {fs::canonical("/proc/self/exe").string(), "--gtest_filter=" + pTest,
                                         "--gtest_color=no"};
  std::vector<char*> lArgv;
  for (std::string& rArgument : lArguments) lArgv.push_back(rArgument.data());
  lArgv.push_back(nullptr);
  std::vector<std::string> lEnvironment = pEnvironment;
  lEnvironment.push_back("KVO_FILES_CHILD=1");
  for (char** lEntry = environ; *lEntry; ++lEntry) lEnvironment.push_back(*lEntry);
  std::vector<char*> lEnvp;
  for (std::string& rEntry : lEnvironment) lEnvp.push_back(rEntry.data());
  lEnvp.push_back(nullptr);
  const std::string lOutput = (lFolder / "output.txt").string();
  posix_spawn_file_actions_t lActions;
  posix_spawn_file_actions_init(&lActions);
  posix_spawn_file_actions_addchdir_np(&lActions, lFolder.c_str());
  posix_spawn_file_actions_addopen(&lActions, 1, lOutput.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_adddup2(&lActions, 1, 2);
  pid_t lChild = 0;
  const int lSpawned = posix_spawn(&lChild, lArgv[0], &lActions, nullptr, lArgv.data(), lEnvp.data());
  posix_spawn_file_actions_destroy(&lActions);
  if (lSpawned != 0) return -1;
  int lStatus = 0;
  ::waitpid(lChild, &lStatus, 0);
  std::ifstream lIn(lOutput);
  rOutput.assign(std::istreambuf_iterator<char>(lIn), std::istreambuf_iterator<char>());
  return WIFEXITED(lStatus) ? WEXITSTATUS(lStatus) : -1;
}

}  // namespace filestest

// The folders of the analyzer's in-process test helpers (appcommands.h).
namespace apptest {

std::string homeFolder() { return filestest::homeFolder(); }

std::string userDataFolder() { return filestest::analyzerFolder(); }

std::string devicesFile() { return (std::filesystem::current_path() / "devices.ini").string(); }

}  // namespace apptest

namespace {

// What the program finds in the user data folder at its start.
bool prepareUserFolder() {
  namespace fs = std::filesystem;
  const std::string lFolder = filestest::isInspection() ? filestest::inspectionFolder() : filestest::analyzerFolder();
  fs::create_directories(lFolder);
  if (filestest::isInspection()) {
    fs::remove("global.xml");
    return testsupport::runProgram({KVO_DEMODB, KVO_SHIPPED_DATABASE, lFolder + "/QMEDITORDB.FDB"}) == 0;
  }
  std::ofstream(lFolder + "/language.txt") << "english_us";
  // The models database is there, so the start-up adds no file of its own.
  fs::copy_file(KVO_SHIPPED_DATABASE, lFolder + "/qmeditordb.fdb");
  if (const char* lSetup = std::getenv("KVO_FILES_SETUP")) std::ofstream(lFolder + "/lastusedperspective") << lSetup;
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  testing::InitGoogleMock(&argc, argv);
  namespace fs = std::filesystem;
  fs::remove_all(filestest::homeFolder());
  setenv("HOME", filestest::homeFolder().c_str(), 1);
  setenv("XDG_CONFIG_HOME", (filestest::homeFolder() + "/.config").c_str(), 1);
  // The single-instance lock of the program, apart from its user data folder.
  const std::string lRuntime = filestest::homeFolder() + "/run";
  fs::create_directories(lRuntime);
  fs::permissions(lRuntime, fs::perms::owner_all);
  setenv("XDG_RUNTIME_DIR", lRuntime.c_str(), 1);
  if (!prepareUserFolder()) {
    std::fprintf(stderr, "cannot prepare the user data folder\n");
    return 1;
  }
  const std::string lDevices = (fs::current_path() / "devices.ini").string();
  std::ofstream(lDevices) << "[first]\nftdi_serial = QMFIL001\nserial_number = FILE0001\n"
                             "firmware_part_number = 73864185\nversion = V3.3\n";
  setenv("QM_SIM_DEVICES", lDevices.c_str(), 1);
  filestest::entriesBeforeStart =
      filestest::entriesOf(filestest::isInspection() ? filestest::inspectionFolder() : filestest::analyzerFolder());
  if (std::getenv("KVO_FILES_FAULT")) kvo::setFileWriteFault(kvo::FileWriteStep::sWrite, ENOSPC);
  int lArgc = 1;
  wxAppConsole* lApp = filestest::isInspection() ? static_cast<wxAppConsole*>(new TormidaApp) : createAnalyzerApp();
  if (!guitest::startGuiApp(lArgc, argv, guitest::AssertMode::FailTest, lApp)) return 1;
  const int lResult = RUN_ALL_TESTS();
  guitest::stopGui();
  return lResult;
}
