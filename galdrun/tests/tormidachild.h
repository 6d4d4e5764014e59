// Runs this test program once more as a child in a folder of its own below
// the working folder (with the resource links), for cases that end the
// process or need a second start: the child runs one child entry, with
// extra environment entries. A child entry is a function of a test file
// that only a child runs (never among the tests of the program):
//
//   TORMIDA_CHILD(RestoredGeometry) { EXPECT_EQ(frame().GetSize(), wxSize(900, 650)); }
//   TEST(Close, ...) { EXPECT_EQ(runChild("restart", "RestoredGeometry", {}), 0); }
//
// The program's main runs the entry that --child=<name> names as its only
// test (Child.<name>), on the started application.
#pragma once

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

namespace tormidatest {

using ChildEntry = void (*)();

// Registers pEntry as the child entry pName (at static initialisation);
// false when the name is taken. The main of the program defines it.
bool addChildEntry(const char* pName, ChildEntry pEntry);

// The argument that makes the program a child running the entry pName.
inline std::string childArgument(const std::string& pName) { return "--child=" + pName; }

// The exit status of the child running the entry pEntry, -1 when it did not
// end normally.
inline int runChild(const std::string& pFolder, const std::string& pEntry, const std::vector<std::string>& pEnvironment,
                    const std::vector<std::string>& pFilesToCopy = {}) {
  namespace fs = std::filesystem;
  const fs::path lHere = fs::current_path();
  const fs::path lFolder = lHere / pFolder;
  fs::remove_all(lFolder);
  fs::create_directories(lFolder);
  for (const char* lEntry : {"dialogs", "data", "de"})
    fs::create_symlink(fs::read_symlink(lHere / lEntry), lFolder / lEntry);
  for (const std::string& rFile : pFilesToCopy) fs::copy_file(lHere / rFile, lFolder / rFile);
  char lSelf[4096] = {};
  const ssize_t lLength = ::readlink("/proc/self/exe", lSelf, sizeof(lSelf) - 1);
  if (lLength <= 0) return -1;
  std::vector<std::string> lArguments = {lSelf, childArgument(pEntry)};
  std::vector<char*> lArgv;
  for (std::string& rArgument : lArguments) lArgv.push_back(rArgument.data());
  lArgv.push_back(nullptr);
  std::vector<std::string> lEnvironment = pEnvironment;
  for (char** lEntry = environ; *lEntry; ++lEntry) lEnvironment.push_back(*lEntry);
  std::vector<char*> lEnvp;
  for (std::string& rEntry : lEnvironment) lEnvp.push_back(rEntry.data());
  lEnvp.push_back(nullptr);
  posix_spawn_file_actions_t lActions;
  posix_spawn_file_actions_init(&lActions);
  posix_spawn_file_actions_addchdir_np(&lActions, lFolder.c_str());
  pid_t lChild = 0;
  const int lSpawned = posix_spawn(&lChild, lSelf, &lActions, nullptr, lArgv.data(), lEnvp.data());
  posix_spawn_file_actions_destroy(&lActions);
  if (lSpawned != 0) return -1;
  int lStatus = 0;
  ::waitpid(lChild, &lStatus, 0);
  return WIFEXITED(lStatus) ? WEXITSTATUS(lStatus) : -1;
}

}  // namespace tormidatest

// Defines the child entry pName (a function of no arguments whose body
// follows, assertions as in a test).
#define TORMIDA_CHILD(pName)                                                                      \
  void pName();                                                                                   \
  [[maybe_unused]] const bool sChildEntry_##pName = ::tormidatest::addChildEntry(#pName, &pName); \
  void pName()
