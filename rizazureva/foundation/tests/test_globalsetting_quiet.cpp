// The process-wide settings object at debug level 0: creating it writes
// nothing and leaves no log file behind. A program of its own, so that no
// earlier test has opened the log.
#include "rizazureva/foundation/globalsetting.h"
#include "rizazureva/foundation/log.h"

#include <gtest/gtest.h>

#include <string>
#include <unistd.h>

namespace {

TEST(QuietSettings, CreatingTheSettingsAtLevelZeroMakesNoLogFile) {
  char lTemplate[] = "/tmp/kvo-quiet-XXXXXX";
  ASSERT_NE(::mkdtemp(lTemplate), nullptr);
  ASSERT_EQ(::chdir(lTemplate), 0);
  kvo::sDebugLevel = 0;
  const boost::shared_ptr<GlobalSetting> lSettings = GlobalSetting::get();
  ASSERT_TRUE(lSettings);
  EXPECT_EQ(lSettings.get(), GlobalSetting::get().get());
  EXPECT_DOUBLE_EQ(lSettings->getSpectrumMaxHz(), 2500.0);
  EXPECT_NE(::access((std::string(lTemplate) + "/debug.txt").c_str(), F_OK), 0);
  ASSERT_EQ(::chdir("/tmp"), 0);
  ::rmdir(lTemplate);
}

}  // namespace
