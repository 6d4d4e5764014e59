// The log at the end of the process: buffered entries reach the file at exit,
// objects destroyed before the log's end still write, and entries of objects
// destroyed after it vanish without harm. Runs the exit in a child process.
#include "rizazureva/foundation/log.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

struct LogsWhenDestroyed {
  const wchar_t* mText;
  ~LogsWhenDestroyed() { KVO_LOG(10, mText); }
};

[[noreturn]] void runChild(const std::string& pFolder) {
  if (::chdir(pFolder.c_str()) != 0) ::_exit(2);
  kvo::sDebugLevel = 10;
  // Built before the log: destroyed after its end.
  static LogsWhenDestroyed sBeforeLog{L"destroyed after the end of the log"};
  KVO_LOG(10, L"first entry");
  // Built after the log: destroyed before its end.
  static LogsWhenDestroyed sAfterLog{L"destroyed before the end of the log"};
  std::exit(0);
}

TEST(LogAtExit, FlushedOnceAndSilentAfterwards) {
  char lTemplate[] = "/tmp/kvo-logexit-XXXXXX";
  ASSERT_NE(::mkdtemp(lTemplate), nullptr);
  const pid_t lChild = ::fork();
  ASSERT_GE(lChild, 0);
  if (lChild == 0) runChild(lTemplate);

  int lStatus = 0;
  ASSERT_EQ(::waitpid(lChild, &lStatus, 0), lChild);
  ASSERT_TRUE(WIFEXITED(lStatus));
  EXPECT_EQ(WEXITSTATUS(lStatus), 0);

  const std::string lPath = std::string(lTemplate) + "/debug.txt";
  std::ifstream lFile(lPath, std::ios::binary);
  std::ostringstream lContent;
  lContent << lFile.rdbuf();
  const std::string lText = lContent.str();
  EXPECT_NE(lText.find("message: first entry'\r\n"), std::string::npos) << lText;
  EXPECT_NE(lText.find("message: destroyed before the end of the log'\r\n"), std::string::npos) << lText;
  EXPECT_EQ(lText.find("destroyed after the end of the log"), std::string::npos) << lText;
  ::unlink(lPath.c_str());
  ::rmdir(lTemplate);
}

}  // namespace
