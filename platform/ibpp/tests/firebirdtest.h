// Test support for programs on the embedded Firebird engine: running a
// program without a shell (isql-fb, cmake), making a database from SQL text
// in the working folder, copying files, and the folder's absolute paths.
#pragma once

#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace fbtest {

// The working folder's absolute path of pName.
inline std::string absolutePath(const std::string& pName) {
  char lBuffer[4096];
  const char* lCwd = ::getcwd(lBuffer, sizeof lBuffer);
  return std::string(lCwd ? lCwd : ".") + "/" + pName;
}

inline std::string readFile(const std::string& pPath) {
  std::ifstream lFile(pPath, std::ios::binary);
  std::ostringstream lContent;
  lContent << lFile.rdbuf();
  return lContent.str();
}

inline void writeFile(const std::string& pPath, const std::string& pContent) {
  std::ofstream lFile(pPath, std::ios::binary | std::ios::trunc);
  lFile << pContent;
}

inline void copyFile(const std::string& pFrom, const std::string& pTo) {
  std::remove(pTo.c_str());
  writeFile(pTo, readFile(pFrom));
}

// Runs pArguments[0] with the arguments, standard output and error into
// pOutputFile; the exit status, or -1 when it could not start.
inline int run(const std::vector<std::string>& pArguments, const std::string& pOutputFile) {
  std::vector<char*> lArgv;
  for (const std::string& lArgument : pArguments) lArgv.push_back(const_cast<char*>(lArgument.c_str()));
  lArgv.push_back(nullptr);
  posix_spawn_file_actions_t lActions;
  posix_spawn_file_actions_init(&lActions);
  posix_spawn_file_actions_addopen(&lActions, 1, pOutputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_adddup2(&lActions, 1, 2);
  pid_t lPid = 0;
  const int lError = ::posix_spawn(&lPid, lArgv[0], &lActions, nullptr, lArgv.data(), environ);
  posix_spawn_file_actions_destroy(&lActions);
  if (lError != 0) return -1;
  int lStatus = 0;
  if (::waitpid(lPid, &lStatus, 0) != lPid) return -1;
  return WIFEXITED(lStatus) ? WEXITSTATUS(lStatus) : -1;
}

// Runs SQL text through isql-fb (embedded engine, stops at the first error);
// with pDatabase empty the text must create or connect a database itself.
inline int runIsql(const std::string& pSql, const std::string& pDatabase = std::string(),
                   std::string* pOutput = nullptr) {
  const std::string lInput = absolutePath("isql-input.sql");
  const std::string lOutput = absolutePath("isql-output.txt");
  writeFile(lInput, pSql);
  std::vector<std::string> lArguments = {KVO_ISQL_FB, "-q", "-b", "-i", lInput};
  if (!pDatabase.empty()) lArguments.push_back(pDatabase);
  const int lResult = run(lArguments, lOutput);
  if (pOutput) *pOutput = readFile(lOutput);
  return lResult;
}

// Writes of the database are no longer forced to disk: tests commit often
// and need no durability.
inline void setAsyncWrites(const std::string& pPath) {
  const std::string lOutput = absolutePath("gfix-output.txt");
  ASSERT_EQ(run({KVO_GFIX, "-write", "async", pPath, "-user", "SYSDBA"}, lOutput), 0) << readFile(lOutput);
}

// A new database pPath (an older file removed) holding what pSql makes.
inline void createDatabase(const std::string& pPath, const std::string& pSql) {
  std::remove(pPath.c_str());
  std::string lOutput;
  const int lResult = runIsql("SET SQL DIALECT 3;\nSET AUTODDL OFF;\nCREATE DATABASE '" + pPath +
                                  "' USER 'SYSDBA' PAGE_SIZE 8192 DEFAULT CHARACTER SET NONE;\n" + pSql + "\nCOMMIT;\n",
                              std::string(), &lOutput);
  ASSERT_EQ(lResult, 0) << lOutput;
  setAsyncWrites(pPath);
}

}  // namespace fbtest
