// Test helper: runs the test in a fresh temporary folder, so that the log
// file "debug.txt" the process creates on first use is its own, and reads
// back what the log wrote. logcapture:: reads the log of the current folder
// for tests that keep their own.
#pragma once

#include "rizazureva/foundation/log.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

namespace logcapture {

// Everything the log file "debug.txt" of the current folder holds so far.
inline std::string readLog() {
  {
    boost::recursive_mutex::scoped_lock lLock(kvo::getLogMutex());
    kvo::getLogStream().flush();
  }
  std::ifstream lFile("debug.txt", std::ios::binary);
  std::ostringstream lContent;
  lContent << lFile.rdbuf();
  return lContent.str();
}

// How many times pNeedle stands in pText, overlapping places included.
inline std::size_t countOf(const std::string& pText, const std::string& pNeedle) {
  std::size_t lCount = 0;
  for (std::size_t lAt = pText.find(pNeedle); lAt != std::string::npos; lAt = pText.find(pNeedle, lAt + 1)) ++lCount;
  return lCount;
}

}  // namespace logcapture

class LogCaptureTest : public ::testing::Test {
 protected:
  // The log file stays where the process first used it, so all tests of
  // one process share one folder; each test reads only what it added.
  void SetUp() override {
    static const std::string sFolder = []() {
      char lTemplate[] = "/tmp/kvo-log-XXXXXX";
      const char* lMade = ::mkdtemp(lTemplate);
      return std::string(lMade ? lMade : "/tmp");
    }();
    mFolder = sFolder;
    ASSERT_EQ(::chdir(mFolder.c_str()), 0);
    mSavedLevel = kvo::sDebugLevel;
    mFreshProcess = !logFileExists();
    if (!mFreshProcess) mStart = mConsumed = fileBytes().size();
  }

  void TearDown() override { kvo::sDebugLevel = mSavedLevel; }

  // What the log file gained during this test, as bytes.
  std::string logBytes() { return fileBytes().substr(mStart); }

  // What the log gained since the last call.
  std::string newLogBytes() {
    const std::string lAll = fileBytes();
    const std::string lNew = lAll.substr(mConsumed);
    mConsumed = lAll.size();
    return lNew;
  }

  std::string fileBytes() {
    if (logFileExists()) {
      boost::recursive_mutex::scoped_lock lLock(kvo::getLogMutex());
      kvo::getLogStream().flush();
    }
    std::ifstream lFile(mFolder + "/debug.txt", std::ios::binary);
    std::ostringstream lContent;
    lContent << lFile.rdbuf();
    return lContent.str();
  }

  bool logFileExists() const { return ::access((mFolder + "/debug.txt").c_str(), F_OK) == 0; }

  std::string mFolder;
  bool mFreshProcess = true;
  std::size_t mStart = 0;
  std::size_t mConsumed = 0;
  std::uint32_t mSavedLevel = 0;
};
