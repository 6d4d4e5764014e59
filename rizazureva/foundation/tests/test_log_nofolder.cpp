// The log's first use happens in a folder that has vanished: the stream
// starts failed, every entry is dropped silently, and the program runs on.
// A program of its own, so that no earlier test has opened the log.
#include "rizazureva/foundation/exceptions.h"
#include "rizazureva/foundation/log.h"

#include <gtest/gtest.h>

#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

TEST(LogWithoutFolder, EntriesAreDroppedAndTheStreamStaysFailed) {
  char lTemplate[] = "/tmp/kvo-lognone-XXXXXX";
  ASSERT_NE(::mkdtemp(lTemplate), nullptr);
  ASSERT_EQ(::chdir(lTemplate), 0);
  ASSERT_EQ(::rmdir(lTemplate), 0);  // the current folder vanishes before the log is used
  kvo::sDebugLevel = 10;

  KVO_LOG(10, L"lost");
  KVO_ASSERT(false, L"lost too");
  KVO_LOG_LINE(2, L"plain line lost");
  EXPECT_THROW(KVO_ASSERT_THROW(false, L"still thrown"), wruntime_error);
  EXPECT_TRUE(kvo::getLogStream().fail());

  // The folder comes back: the stream opened at first use stays failed.
  ASSERT_EQ(::mkdir(lTemplate, 0700), 0);
  ASSERT_EQ(::chdir(lTemplate), 0);
  KVO_LOG(10, L"still lost");
  {
    boost::recursive_mutex::scoped_lock lLock(kvo::getLogMutex());
    kvo::getLogStream().flush();
  }
  EXPECT_NE(::access((std::string(lTemplate) + "/debug.txt").c_str(), F_OK), 0);
  ASSERT_EQ(::chdir("/tmp"), 0);
  ASSERT_EQ(::rmdir(lTemplate), 0);
  kvo::sDebugLevel = 0;
}

}  // namespace
