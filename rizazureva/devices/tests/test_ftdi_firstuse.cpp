// Calls into the driver before anything asked for D2XX_DLL::getInstance:
// the entry points bind the table on their first use. Nothing in this
// program calls getInstance, so whichever test runs first is the first use.
#include "rizazureva/testsupport/ftdisim_support.h"
#include "rizazureva/testsupport/support_logcapture.h"

#include "rizazureva/devices/devicedirectory.h"
#include "rizazureva/devices/ftdihelper.h"
#include "rizazureva/devices/sensordevice.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

namespace {

TEST(FTDIFirstUse, ConcurrentFirstCallsEnumerateAndOpen) {
  ftdisim::SimDevices lUSB({"ftdi_serial = FIRST1\n", "ftdi_serial = FIRST2\n", "ftdi_serial = FIRST3\n",
                            "ftdi_serial = FIRST4\n"});
  const std::size_t kThreads = 8;
  std::atomic<std::size_t> lWaiting(kThreads);
  std::vector<int> lListed(kThreads, 0), lOpened(kThreads, 0);  // not vector<bool>: each thread writes its own
  std::vector<std::size_t> lCounts(kThreads, 0);
  std::vector<std::thread> lThreads;
  for (std::size_t i = 0; i < kThreads; ++i) {
    lThreads.emplace_back([&, i] {
      --lWaiting;
      while (lWaiting.load() > 0) std::this_thread::yield();  // all threads make their first call together
      if (i % 2 == 0) {
        std::vector<FT_DEVICE_LIST_INFO_NODE> lList;
        lListed[i] = kvo::enumerateFTDIDevices(lList, {"Quillmeter"}) ? 1 : 0;
        lCounts[i] = lList.size();
      } else {
        kvo::FTAutoOpen lOpen(L"FIRST" + std::to_wstring(i / 2 + 1), 0);
        lOpened[i] = lOpen.isOpen() ? 1 : 0;
      }
    });
  }
  for (std::thread& rThread : lThreads) rThread.join();
  for (std::size_t i = 0; i < kThreads; ++i) {
    SCOPED_TRACE(i);
    if (i % 2 == 0) {
      EXPECT_EQ(lListed[i], 1);
      EXPECT_EQ(lCounts[i], 4u);
    } else {
      EXPECT_EQ(lOpened[i], 1);
    }
  }
}

TEST(FTDIFirstUse, ScanFindsTheUSBDevices) {
  ftdisim::FakeTime lTime;
  ::setenv("QM_DISCOVERY_TIMEOUT_MS", "200", 1);
  ftdisim::SimDevices lUSB({"ftdi_serial = SCAN1\nserial_number = FIRSTSCAN1\n"});
  const std::uint32_t lSavedLevel = kvo::sDebugLevel;
  kvo::sDebugLevel = 10;
  DeviceDirectory::DeviceVector lDevices, lUnidentified;
  const bool lScanned = DeviceDirectory::scanDevices(lDevices, lUnidentified);
  kvo::sDebugLevel = lSavedLevel;
  ::unsetenv("QM_DISCOVERY_TIMEOUT_MS");
  EXPECT_TRUE(lScanned);
  ASSERT_EQ(lDevices.size(), 1u);
  EXPECT_EQ(lDevices[0]->getSerialNumber(), L"FIRSTSCAN1");
  EXPECT_TRUE(lUnidentified.empty());
  EXPECT_EQ(logcapture::readLog().find("cannot enumerate sensors"), std::string::npos);
}

}  // namespace
