// The log when the process dies without an exit: a child killed with SIGKILL
// right after it logged leaves its entries whole in the file. Also the
// fallback folder that takes the log when the current folder is read-only,
// or when another running program writes the current folder's log.
#include "rizazureva/foundation/log.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <linux/capability.h>
#include <sstream>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

std::string readFile(const std::string& pPath) {
  std::ifstream lFile(pPath, std::ios::binary);
  std::ostringstream lContent;
  lContent << lFile.rdbuf();
  return lContent.str();
}

// Root writes into read-only folders unless it gives up the override.
bool dropFileOverride() {
  __user_cap_header_struct lHeader{_LINUX_CAPABILITY_VERSION_3, 0};
  __user_cap_data_struct lData[2] = {};
  if (::syscall(SYS_capget, &lHeader, lData) != 0) return false;
  lData[0].effective &= ~(1u << CAP_DAC_OVERRIDE);
  return ::syscall(SYS_capset, &lHeader, lData) == 0;
}

bool canCreateFileIn(const std::string& pFolder) {
  const std::string lProbe = pFolder + "/probe";
  const int lFile = ::open(lProbe.c_str(), O_WRONLY | O_CREAT, 0600);
  if (lFile < 0) return false;
  ::close(lFile);
  ::unlink(lProbe.c_str());
  return true;
}

// Forks a child that logs in pFolder (with pFallback as the fallback folder),
// reports through a pipe that it has logged, and waits to be killed.
// rPath gets the child's answer of getLogFilePath.
void logAndGetKilled(const std::string& pFolder, const std::string& pFallback, std::string& rPath) {
  int lPipe[2];
  ASSERT_EQ(::pipe(lPipe), 0);
  const pid_t lChild = ::fork();
  ASSERT_GE(lChild, 0);
  if (lChild == 0) {
    ::close(lPipe[0]);
    if (::chdir(pFolder.c_str()) != 0) ::_exit(2);
    if (!dropFileOverride()) ::_exit(4);
    if (!pFallback.empty() && canCreateFileIn(pFolder)) ::_exit(5);  // the folder must refuse files
    kvo::sDebugLevel = 20;
    if (!pFallback.empty()) kvo::setLogFallbackFolder(pFallback);
    KVO_LOG(10, L"entry of level ten");
    KVO_LOG(20, L"entry of level twenty\nover two lines");
    KVO_ASSERT(1 + 1 == 3, L"an assertion");
    KVO_LOG_LINE(2, L"a plain line " << 42);
    const std::string lPath = kvo::getLogFilePath() + "\n";
    if (::write(lPipe[1], lPath.data(), lPath.size()) < 0) ::_exit(3);
    for (;;) ::pause();
  }
  ::close(lPipe[1]);
  char lBuffer[512] = {};
  const ssize_t lRead = ::read(lPipe[0], lBuffer, sizeof(lBuffer) - 1);
  ::close(lPipe[0]);
  ::kill(lChild, SIGKILL);
  int lStatus = 0;
  ASSERT_EQ(::waitpid(lChild, &lStatus, 0), lChild);
  ASSERT_GT(lRead, 0) << "child ended with " << lStatus;
  ASSERT_TRUE(WIFSIGNALED(lStatus));
  rPath.assign(lBuffer, static_cast<std::size_t>(lRead - 1));
}

void expectWholeEntries(const std::string& pText) {
  EXPECT_NE(pText.find("' message: entry of level ten'\r\n"), std::string::npos) << pText;
  EXPECT_NE(pText.find("' message: entry of level twenty\r\nover two lines'\r\n"), std::string::npos) << pText;
  EXPECT_NE(pText.find("' assert: '1 + 1 == 3' : 'an assertion'\r\n"), std::string::npos) << pText;
  EXPECT_NE(pText.find("\r\na plain line 42\r\n"), std::string::npos) << pText;
}

TEST(LogKilled, EntriesWrittenBeforeSigkillAreWholeInTheFile) {
  char lTemplate[] = "/tmp/kvo-logkill-XXXXXX";
  ASSERT_NE(::mkdtemp(lTemplate), nullptr);
  std::string lReported;
  logAndGetKilled(lTemplate, std::string(), lReported);
  const std::string lPath = std::string(lTemplate) + "/debug.txt";
  EXPECT_EQ(lReported, lPath);
  expectWholeEntries(readFile(lPath));
  ::unlink(lPath.c_str());
  ::rmdir(lTemplate);
}

TEST(LogKilled, AReadOnlyCurrentFolderSendsTheLogToTheFallbackFolder) {
  char lTemplate[] = "/tmp/kvo-logro-XXXXXX";
  ASSERT_NE(::mkdtemp(lTemplate), nullptr);
  const std::string lReadOnly = std::string(lTemplate) + "/readonly";
  const std::string lFallback = std::string(lTemplate) + "/data/app";
  ASSERT_EQ(::mkdir(lReadOnly.c_str(), 0500), 0);
  std::string lReported;
  logAndGetKilled(lReadOnly, lFallback, lReported);
  EXPECT_EQ(lReported, lFallback + "/debug.txt");
  EXPECT_NE(::access((lReadOnly + "/debug.txt").c_str(), F_OK), 0);
  expectWholeEntries(readFile(lFallback + "/debug.txt"));
  ::unlink((lFallback + "/debug.txt").c_str());
  ::rmdir(lFallback.c_str());
  ::rmdir((std::string(lTemplate) + "/data").c_str());
  ::rmdir(lReadOnly.c_str());
  ::rmdir(lTemplate);
}

// A child process that logs in pFolder (pFallback its fallback folder) one
// message entry for each line it is sent, answering the path it logs to.
// Killed when the object goes.
class LoggingChild {
 public:
  LoggingChild(const std::string& pFolder, const std::string& pFallback) {
    int lToChild[2], lFromChild[2];
    if (::pipe(lToChild) != 0 || ::pipe(lFromChild) != 0) return;
    mPid = ::fork();
    if (mPid == 0) {
      ::close(lToChild[1]);
      ::close(lFromChild[0]);
      if (::chdir(pFolder.c_str()) != 0) ::_exit(2);
      kvo::sDebugLevel = 10;
      kvo::setLogFallbackFolder(pFallback);
      std::string lLine;
      char lChar;
      while (::read(lToChild[0], &lChar, 1) == 1) {
        if (lChar != '\n') {
          lLine += lChar;
          continue;
        }
        KVO_LOG(10, lLine);
        const std::string lPath = kvo::getLogFilePath() + "\n";
        if (::write(lFromChild[1], lPath.data(), lPath.size()) < 0) ::_exit(3);
        lLine.clear();
      }
      ::_exit(0);
    }
    ::close(lToChild[0]);
    ::close(lFromChild[1]);
    mToChild = lToChild[1];
    mFromChild = lFromChild[0];
  }
  ~LoggingChild() {
    if (mPid > 0) {
      ::kill(mPid, SIGKILL);
      ::waitpid(mPid, nullptr, 0);
    }
    ::close(mToChild);
    ::close(mFromChild);
  }
  LoggingChild(const LoggingChild&) = delete;
  LoggingChild& operator=(const LoggingChild&) = delete;

  // Logs pText in the child; answers the child's log path.
  std::string log(const std::string& pText) {
    const std::string lLine = pText + "\n";
    if (::write(mToChild, lLine.data(), lLine.size()) != static_cast<ssize_t>(lLine.size())) return "(no child)";
    std::string lPath;
    char lChar;
    while (::read(mFromChild, &lChar, 1) == 1 && lChar != '\n') lPath += lChar;
    return lPath;
  }

 private:
  pid_t mPid = -1;
  int mToChild = -1;
  int mFromChild = -1;
};

// Two programs started in one folder (scripts started both in the same
// working folder): the second neither cuts nor writes the first one's log,
// which goes on whole; it logs into its own fallback folder. Once the first
// has ended, the next start takes the folder's log and begins it empty.
TEST(LogShared, ASecondProgramInTheSameFolderLeavesTheFirstOnesLogWhole) {
  char lTemplate[] = "/tmp/kvo-logshared-XXXXXX";
  ASSERT_NE(::mkdtemp(lTemplate), nullptr);
  const std::string lFolder = lTemplate;
  const std::string lLog = lFolder + "/debug.txt";
  const std::string lSecondData = lFolder + "/second-data";
  {
    LoggingChild lFirst(lFolder, lFolder + "/first-data");
    ASSERT_EQ(lFirst.log("first program, entry one"), lLog);
    {
      LoggingChild lSecond(lFolder, lSecondData);
      EXPECT_EQ(lSecond.log("second program"), lSecondData + "/debug.txt");
      EXPECT_EQ(lFirst.log("first program, entry two"), lLog);
    }
    const std::string lText = readFile(lLog);
    EXPECT_EQ(lText.find('\0'), std::string::npos) << "a hole in the first program's log";
    const std::size_t lOne = lText.find("' message: first program, entry one'\r\n");
    const std::size_t lTwo = lText.find("' message: first program, entry two'\r\n");
    ASSERT_NE(lOne, std::string::npos) << lText;
    ASSERT_NE(lTwo, std::string::npos) << lText;
    EXPECT_LT(lOne, lTwo);
    EXPECT_EQ(lText.find("second program"), std::string::npos) << lText;
    EXPECT_NE(readFile(lSecondData + "/debug.txt").find("' message: second program'\r\n"), std::string::npos);
  }
  LoggingChild lThird(lFolder, lSecondData);
  EXPECT_EQ(lThird.log("third program"), lLog);
  const std::string lText = readFile(lLog);
  EXPECT_EQ(lText.find("first program"), std::string::npos) << lText;
  EXPECT_NE(lText.find("' message: third program'\r\n"), std::string::npos) << lText;
  std::filesystem::remove_all(lFolder);
}

}  // namespace
