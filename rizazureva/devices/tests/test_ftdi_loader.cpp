// Loading the driver library by name. Each case builds its own table, so
// this program never uses the process-wide instance.
#include "rizazureva/testsupport/ftdisim_support.h"

#include "rizazureva/devices/ftdihelper.h"

#include <gmock/gmock.h>

using ::testing::HasSubstr;

namespace {

std::vector<bool> tableEntriesPresent() {
  std::vector<bool> lPresent;
#define KVO_TEST_ENTRY(name, params) lPresent.push_back(D2XX_DLL::name != nullptr);
  KVO_FTD2XX_ENTRY_POINTS(KVO_TEST_ENTRY)
#undef KVO_TEST_ENTRY
  return lPresent;
}

TEST(FTDILoader, MissingLibraryLeavesTheTableEmpty) {
  D2XX_DLL lDll("libkvo-no-such-driver.so");
  EXPECT_FALSE(lDll.isLoaded());
  EXPECT_EQ(tableEntriesPresent(), std::vector<bool>(KVO_FTD2XX_ENTRY_POINT_COUNT, false));
  // The layer's own calls do not go through null entries.
  std::vector<FT_DEVICE_LIST_INFO_NODE> lList;
  EXPECT_FALSE(kvo::enumerateFTDIDevices(lList, {"Quillmeter"}));
  EXPECT_EQ(kvo::purgeFTDIDevice(nullptr, FT_PURGE_RX), static_cast<FT_STATUS>(FT_NOT_SUPPORTED));
}

TEST(FTDILoader, LibraryLackingACalledEntryPointIsNotUsed) {
  ftdisim::LogTail lLog;
  D2XX_DLL lDll("libftd2xx-partial.so");
  EXPECT_FALSE(lDll.isLoaded());
  EXPECT_EQ(tableEntriesPresent(), std::vector<bool>(KVO_FTD2XX_ENTRY_POINT_COUNT, false));
  EXPECT_THAT(lLog.newText(), HasSubstr("libftd2xx-partial.so does not export FT_OpenEx; the driver is not used."));
}

TEST(FTDILoader, SimulatedDriverIsFoundByNameAndResolvesEveryEntryPoint) {
  EXPECT_EQ(KVO_FTD2XX_ENTRY_POINT_COUNT, 48);
  {
    D2XX_DLL lDll;  // "libftd2xx.so", found through the run path
    ASSERT_TRUE(lDll.isLoaded());
    EXPECT_EQ(tableEntriesPresent(), std::vector<bool>(KVO_FTD2XX_ENTRY_POINT_COUNT, true));
    FT_HANDLE lHandle = nullptr;
    EXPECT_EQ(D2XX_DLL::FT_Open(0, &lHandle), static_cast<FT_STATUS>(FT_NOT_SUPPORTED));
    // Without a device file there are no devices.
    ::unsetenv("QM_SIM_DEVICES");
    std::vector<FT_DEVICE_LIST_INFO_NODE> lList;
    EXPECT_TRUE(kvo::enumerateFTDIDevices(lList, {"Quillmeter"}));
    EXPECT_TRUE(lList.empty());
  }
  // Releasing the library empties the table again.
  EXPECT_EQ(tableEntriesPresent(), std::vector<bool>(KVO_FTD2XX_ENTRY_POINT_COUNT, false));
}

}  // namespace
