// Test helpers for tests that run programs: a program run to its end, and
// a condition polled until it holds (a window, a file, a log line of
// another process).
#pragma once

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace testsupport {

// Runs pArguments (the program's path first) with this process's
// environment; its exit status, -1 when it did not start or did not exit.
inline int runProgram(const std::vector<std::string>& pArguments) {
  std::vector<char*> lArgv;
  for (const std::string& rArgument : pArguments) lArgv.push_back(const_cast<char*>(rArgument.c_str()));
  lArgv.push_back(nullptr);
  pid_t lChild = 0;
  if (posix_spawn(&lChild, lArgv[0], nullptr, nullptr, lArgv.data(), environ) != 0) return -1;
  int lStatus = 0;
  waitpid(lChild, &lStatus, 0);
  return WIFEXITED(lStatus) ? WEXITSTATUS(lStatus) : -1;
}

// Polls pCondition every pPeriod milliseconds until it holds; false when it
// does not within pMilliseconds.
inline bool pollUntil(const std::function<bool()>& pCondition, int pMilliseconds, int pPeriod = 20) {
  const auto lEnd = std::chrono::steady_clock::now() + std::chrono::milliseconds(pMilliseconds);
  while (!pCondition()) {
    if (std::chrono::steady_clock::now() > lEnd) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(pPeriod));
  }
  return true;
}

}  // namespace testsupport
