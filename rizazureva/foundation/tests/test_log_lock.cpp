// The current folder's "debug.txt" that the log cannot have as its own: held
// by a running program, a file system that offers no lock (flock failing
// through the hook below), a symbolic link. Each start logs into its
// fallback folder and leaves the file (or the link's target) as it was.
// Every case in a child of its own, so that each is the log's first use.
#include "rizazureva/foundation/log.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <sys/file.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// The file on which flock fails with sFlockError in this process (a file
// system without locks); every other file is locked as usual.
int sFlockError = 0;
std::string sFlockFailing;

bool isFailingFile(int pFile) {
  char lPath[4096] = {};
  const std::string lLink = "/proc/self/fd/" + std::to_string(pFile);
  const ssize_t lLength = ::readlink(lLink.c_str(), lPath, sizeof lPath - 1);
  return lLength > 0 && sFlockFailing == std::string(lPath, static_cast<std::size_t>(lLength));
}

}  // namespace

// Takes the place of the C library's flock for the whole program.
extern "C" int flock(int pFile, int pOperation) {
  if (sFlockError != 0 && isFailingFile(pFile)) {
    errno = sFlockError;
    return -1;
  }
  return static_cast<int>(::syscall(SYS_flock, pFile, pOperation));
}

namespace {

namespace fs = std::filesystem;

std::string readFile(const fs::path& pPath) {
  std::ifstream lFile(pPath, std::ios::binary);
  std::ostringstream lContent;
  lContent << lFile.rdbuf();
  return lContent.str();
}

// Logs one entry in a child started in pFolder with pFallback as its
// fallback folder and flock failing with pFlockError (0: not); answers the
// child's log path.
std::string logInChild(const fs::path& pFolder, const fs::path& pFallback, int pFlockError) {
  int lPipe[2];
  if (::pipe(lPipe) != 0) return "(no pipe)";
  const pid_t lChild = ::fork();
  if (lChild == 0) {
    ::close(lPipe[0]);
    if (::chdir(pFolder.c_str()) != 0) ::_exit(2);
    sFlockError = pFlockError;
    sFlockFailing = (pFolder / "debug.txt").string();
    kvo::sDebugLevel = 10;
    kvo::setLogFallbackFolder(pFallback.string());
    KVO_LOG(10, L"the child's entry");
    const std::string lPath = kvo::getLogFilePath() + "\n";
    ::_exit(::write(lPipe[1], lPath.data(), lPath.size()) < 0 ? 3 : 0);
  }
  ::close(lPipe[1]);
  std::string lPath;
  char lChar;
  while (::read(lPipe[0], &lChar, 1) == 1 && lChar != '\n') lPath += lChar;
  ::close(lPipe[0]);
  int lStatus = 0;
  ::waitpid(lChild, &lStatus, 0);
  EXPECT_TRUE(WIFEXITED(lStatus) && WEXITSTATUS(lStatus) == 0) << "child status " << lStatus;
  return lPath;
}

TEST(LogLock, AFolderLogThatCannotBeOursIsLeftAsItIsAndTheLogGoesToTheFallbackFolder) {
  const std::string sKept = "a running program's log\r\n";
  struct Case {
    const char* mName;
    // Prepares the folder; answers the file that must keep sKept (empty:
    // none), and may hold a lock while the child runs.
    std::function<fs::path(const fs::path& pFolder, int& rHeld)> mPrepare;
    int mFlockError;
    bool mInFolder;  // the log is the folder's own "debug.txt"
  };
  const auto lPlainFile = [&](const fs::path& pFolder, int&) {
    std::ofstream(pFolder / "debug.txt", std::ios::binary) << sKept;
    return fs::path();
  };
  const auto lLockedFile = [&](const fs::path& pFolder, int& rHeld) {
    std::ofstream(pFolder / "debug.txt", std::ios::binary) << sKept;
    rHeld = ::open((pFolder / "debug.txt").c_str(), O_WRONLY | O_CLOEXEC);
    EXPECT_EQ(::flock(rHeld, LOCK_EX | LOCK_NB), 0);
    return pFolder / "debug.txt";
  };
  const auto lKeptFile = [&](const fs::path& pFolder, int&) {
    std::ofstream(pFolder / "debug.txt", std::ios::binary) << sKept;
    return pFolder / "debug.txt";
  };
  const auto lLinkToFile = [&](const fs::path& pFolder, int&) {
    std::ofstream(pFolder / "other.txt", std::ios::binary) << sKept;
    fs::create_symlink("other.txt", pFolder / "debug.txt");
    return pFolder / "other.txt";
  };
  const auto lLinkToNothing = [&](const fs::path& pFolder, int&) {
    fs::create_symlink("missing.txt", pFolder / "debug.txt");
    return fs::path();
  };
  const Case lCases[] = {
      {"a plain file", lPlainFile, 0, true},
      {"held by a running program", lLockedFile, 0, false},
      {"no locks on the file system (ENOLCK)", lKeptFile, ENOLCK, false},
      {"a lock refused otherwise (EINVAL)", lKeptFile, EINVAL, false},
      {"a symbolic link to another file", lLinkToFile, 0, false},
      {"a symbolic link to no file", lLinkToNothing, 0, false},
  };
  char lTemplate[] = "/tmp/kvo-loglock-XXXXXX";
  ASSERT_NE(::mkdtemp(lTemplate), nullptr);
  int lNumber = 0;
  for (const Case& c : lCases) {
    SCOPED_TRACE(c.mName);
    const fs::path lFolder = fs::path(lTemplate) / std::to_string(++lNumber);
    const fs::path lFallback = lFolder / "data";
    fs::create_directories(lFolder);
    int lHeld = -1;
    const fs::path lKept = c.mPrepare(lFolder, lHeld);
    const std::string lPath = logInChild(lFolder, lFallback, c.mFlockError);
    if (lHeld >= 0) ::close(lHeld);
    const fs::path lExpected = c.mInFolder ? lFolder / "debug.txt" : lFallback / "debug.txt";
    EXPECT_EQ(lPath, lExpected.string());
    EXPECT_NE(readFile(lExpected).find("' message: the child's entry'\r\n"), std::string::npos);
    if (!lKept.empty()) {
      EXPECT_EQ(readFile(lKept), sKept) << lKept;
    }
    EXPECT_FALSE(fs::exists(lFolder / "missing.txt"));
  }
  fs::remove_all(lTemplate);
}

}  // namespace
