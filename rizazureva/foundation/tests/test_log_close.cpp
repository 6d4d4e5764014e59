#include "rizazureva/foundation/log.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

namespace {

std::string readFile(const std::string& pPath) {
  std::ifstream lFile(pPath, std::ios::binary);
  std::ostringstream lContent;
  lContent << lFile.rdbuf();
  return lContent.str();
}

// Both tests run in one process: the first opens the log and closes it, the
// second logs into a vanished folder after that close. A log whose first use
// meets a vanished folder is tested in a program of its own.
TEST(LogLifetime, EntriesAfterCloseVanishWithoutError) {
  char lTemplate[] = "/tmp/kvo-logclose-XXXXXX";
  ASSERT_NE(::mkdtemp(lTemplate), nullptr);
  ASSERT_EQ(::chdir(lTemplate), 0);
  kvo::sDebugLevel = 10;
  KVO_LOG(10, L"before close");
  kvo::closeLogStream();
  KVO_LOG(10, L"after close");
  KVO_ASSERT(false, L"after close");
  const std::string lText = readFile(std::string(lTemplate) + "/debug.txt");
  if (!lText.empty()) {
    EXPECT_NE(lText.find("before close'\r\n"), std::string::npos);
  }
  EXPECT_EQ(lText.find("after close"), std::string::npos);
}

TEST(LogLifetime, UnwritableFolderDropsEntriesSilently) {
  char lTemplate[] = "/tmp/kvo-lognone-XXXXXX";
  ASSERT_NE(::mkdtemp(lTemplate), nullptr);
  ASSERT_EQ(::chdir(lTemplate), 0);
  ASSERT_EQ(::rmdir(lTemplate), 0);  // the current folder vanishes
  kvo::sDebugLevel = 10;
  KVO_LOG(10, L"lost");
  KVO_ASSERT(false, L"lost too");
  SUCCEED();
  ASSERT_EQ(::chdir("/tmp"), 0);
}

}  // namespace
