// Test helpers for the FTDI tests: simulated devices written to a device
// file for the simulated driver, a virtual clock for the layer's waits, and
// the tail of the debug log.
#pragma once

#include "rizazureva/devices/devicedirectory.h"
#include "rizazureva/devices/ftdihelper.h"
#include "rizazureva/devices/sensordevice.h"
#include "rizazureva/foundation/log.h"
#include "rizazureva/foundation/unicode.h"

#include "rizazureva/testsupport/support_logcapture.h"

#include <boost/date_time/posix_time/posix_time.hpp>
#include <boost/shared_ptr.hpp>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace ftdisim {

// The Quillmeter the device directory makes for the simulated FTDI serial;
// a failed scan is a test failure and answers null.
inline boost::shared_ptr<SensorDevice> scanned(const std::wstring& pFTDISerial) {
  boost::shared_ptr<SensorDevice> lDevice;
  EXPECT_TRUE(DeviceDirectory::scanUSBDevice(pFTDISerial, L"Quillmeter", lDevice));
  return lDevice;
}

// Writes one INI section per entry (with names no earlier file used, so the
// driver makes fresh devices) and points QM_SIM_DEVICES at the file.
class SimDevices {
 public:
  explicit SimDevices(const std::vector<std::string>& pSections) {
    static int sFileCount = 0;
    char lTemplate[] = "/tmp/qmsim-XXXXXX";
    const int lFd = ::mkstemp(lTemplate);
    EXPECT_GE(lFd, 0);
    if (lFd >= 0) ::close(lFd);
    mPath = lTemplate;
    std::ofstream lFile(mPath);
    ++sFileCount;
    for (std::size_t i = 0; i < pSections.size(); ++i)
      lFile << "[file" << sFileCount << "_device" << i << "]\n" << pSections[i] << "\n\n";
    lFile.close();
    ::setenv("QM_SIM_DEVICES", mPath.c_str(), 1);
  }
  ~SimDevices() {
    ::unsetenv("QM_SIM_DEVICES");
    std::remove(mPath.c_str());
  }

 private:
  std::string mPath;
};

// Replaces kvo::sleep and the layer's clock: sleeping advances the clock at
// once and is recorded. Threads may sleep and read the clock at the same
// time; read mSleeps and mNow once they have ended.
class FakeTime {
 public:
  FakeTime() : mNow(boost::gregorian::date(2030, 1, 1)) {
    kvo::setSleepFunction([this](unsigned pMs) {
      std::lock_guard<std::mutex> lLock(mMutex);
      mSleeps.push_back(pMs);
      mNow += boost::posix_time::milliseconds(pMs);
    });
    kvo::setFTClock([this] {
      std::lock_guard<std::mutex> lLock(mMutex);
      return mNow;
    });
  }
  ~FakeTime() {
    kvo::setSleepFunction(kvo::SleepFunction());
    kvo::setFTClock(kvo::FTClockFunction());
  }
  unsigned totalSleep() const {
    unsigned lTotal = 0;
    for (unsigned lMs : mSleeps) lTotal += lMs;
    return lTotal;
  }

  std::vector<unsigned> mSleeps;
  boost::posix_time::ptime mNow;

 private:
  std::mutex mMutex;
};

// What the debug log (in the test's working folder) gained since the last call.
class LogTail {
 public:
  LogTail() {
    kvo::sDebugLevel = 20;
    newText();
  }
  std::string newText() {
    const std::string lAll = logcapture::readLog();
    const std::string lNew = lAll.size() >= mConsumed ? lAll.substr(mConsumed) : lAll;
    mConsumed = lAll.size();
    return lNew;
  }

 private:
  std::size_t mConsumed = 0;
};

using logcapture::countOf;

}  // namespace ftdisim
