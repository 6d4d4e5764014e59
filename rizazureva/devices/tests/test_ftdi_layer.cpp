// The FTDI access layer on the simulated driver: status texts, listing by
// description, open with retries, the scope-bound open, CBUS pulse, purge.
#include "rizazureva/testsupport/ftdisim_support.h"

#include "rizazureva/devices/ftdihelper.h"
#include "rizazureva/devices/sensordevice.h"

#include <gmock/gmock.h>

#include <cstring>

using ::testing::HasSubstr;
using ::testing::Not;

namespace {

// Checks the FTDI layer against simulated converters, with sleeping replaced by a fake clock so
// that waits can be compared exactly. Each test gets a new fixture, whose log tail and fake time
// exist before SetUp asks for the driver table. If the driver did not load, the fatal assertion in
// SetUp keeps the test body from running. A test then describes its converters in a SimDevices
// object, calls the layer, and judges it by return values, log text and recorded sleeps.
class FTDILayer : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(D2XX_DLL::getInstance().isLoaded()); }

  ftdisim::LogTail mLog;
  ftdisim::FakeTime mTime;
};

TEST_F(FTDILayer, StatusTexts) {
  const struct {
    FT_STATUS mCode;
    const wchar_t* mText;
  } sCases[] = {{0, L"FT_OK"},           {4, L"FT_IO_ERROR"},    {17, L"FT_NOT_SUPPORTED"},
                {18, L"FT_OTHER_ERROR"}, {19, L"FT_DEVICE_LIST_NOT_READY"}};
  for (const auto& lCase : sCases) EXPECT_EQ(kvo::FTError2String(lCase.mCode), lCase.mText);
  EXPECT_THAT(mLog.newText(), Not(HasSubstr("Unknown error code")));

  // An unknown code is appended to the text without a space, so 25 gives "code25".
  EXPECT_EQ(kvo::FTError2String(25), L"Unknown error code25");
  EXPECT_THAT(mLog.newText(), HasSubstr("Warning: Unknown error code (25) given to FTError2String!"));
  // 20 directly follows 19, the highest code named above, so this pins the upper edge of the known
  // range.
  EXPECT_EQ(kvo::FTError2String(20), L"Unknown error code20");
}

// L2 has a trailing space and L5 a lower-case q, so neither matches. The result is L1, L3, L4,
// although "Quillmeter" comes first in the filter.
TEST_F(FTDILayer, ListsOnlyExactDescriptionsInDriverOrder) {
  ftdisim::SimDevices lDevices({"ftdi_serial = L1\ndescription = QuillmeterPA",
                                "ftdi_serial = L2\ndescription = \"Quillmeter \"",
                                "ftdi_serial = L3\ndescription = Quill",
                                "ftdi_serial = L4\ndescription = Quillmeter",
                                "ftdi_serial = L5\ndescription = quillmeter"});
  // The list starts with three blank nodes; if results were appended instead of replacing them,
  // the size would be 6.
  std::vector<FT_DEVICE_LIST_INFO_NODE> lList(3);
  ASSERT_TRUE(kvo::enumerateFTDIDevices(lList, {"Quillmeter", "QuillmeterPA", "Quill"}));
  ASSERT_EQ(lList.size(), 3u);
  EXPECT_STREQ(lList[0].SerialNumber, "L1");
  EXPECT_STREQ(lList[1].SerialNumber, "L3");
  EXPECT_STREQ(lList[2].SerialNumber, "L4");
  EXPECT_STREQ(lList[2].Description, "Quillmeter");

  // No match still counts as a successful listing, and the three earlier nodes must go.
  ASSERT_TRUE(kvo::enumerateFTDIDevices(lList, {"Quillmeter18g"}));
  EXPECT_TRUE(lList.empty());
  // An empty filter selects nothing, rather than every device.
  ASSERT_TRUE(kvo::enumerateFTDIDevices(lList, {}));
  EXPECT_TRUE(lList.empty());
}

TEST_F(FTDILayer, UnknownSerialWithoutTimeOutIsOneAttemptAndOnePause) {
  ftdisim::SimDevices lDevices({"ftdi_serial = K1"});
  EXPECT_EQ(kvo::openFTDIDevice(L"NOPE", 0), nullptr);
  // Kept in a variable so that all three checks look at the same text.
  const std::string lLog = mLog.newText();
  EXPECT_EQ(ftdisim::countOf(lLog, "Warning: could not open NOPE due to: FT_DEVICE_NOT_FOUND"), 1u);
  EXPECT_THAT(lLog, HasSubstr("' message: >> with failure!'"));
  EXPECT_THAT(lLog, HasSubstr("'kvo::openFTDIDevice' message: <<'"));
  // The pause follows even the last failed attempt, so a time-out of 0 still costs 50 ms.
  EXPECT_EQ(mTime.mSleeps, std::vector<unsigned>({50}));
}

TEST_F(FTDILayer, OpenRetriesEvery50msUntilTheTimeOut) {
  ftdisim::SimDevices lDevices({"ftdi_serial = B1\nfault = busy"});
  EXPECT_EQ(kvo::openFTDIDevice(L"B1", 300), nullptr);
  // Attempts at 0, 50, ..., 250 ms of the layer's clock.
  EXPECT_EQ(ftdisim::countOf(mLog.newText(), "Warning: could not open B1 due to: FT_DEVICE_NOT_OPENED"), 6u);
  // Six pauses of 50 ms: the one after the attempt at 250 ms brings the clock to 300, which ends
  // the retries without a seventh attempt.
  EXPECT_EQ(mTime.totalSleep(), 300u);
}

TEST_F(FTDILayer, OpenDeviceIsBusyForASecondOpenUntilClosed) {
  ftdisim::SimDevices lDevices({"ftdi_serial = O1"});
  {
    kvo::FTAutoOpen lFirst(L"O1", 0);
    ASSERT_TRUE(lFirst.isOpen());
    EXPECT_NE(lFirst.getHandle(), nullptr);
    EXPECT_EQ(lFirst.getSerialNumber(), L"O1");
    EXPECT_THAT(mLog.newText(), HasSubstr(">> with success."));

    std::vector<FT_DEVICE_LIST_INFO_NODE> lList;
    ASSERT_TRUE(kvo::enumerateFTDIDevices(lList, {"Quillmeter"}));
    ASSERT_EQ(lList.size(), 1u);
    // A converter in use stays in the listing and is marked as opened.
    EXPECT_EQ(lList[0].Flags & FT_FLAGS_OPENED, FT_FLAGS_OPENED);

    kvo::FTAutoOpen lSecond(L"O1", 0);
    EXPECT_FALSE(lSecond.isOpen());
    EXPECT_EQ(lSecond.getHandle(), nullptr);
    EXPECT_THAT(mLog.newText(), HasSubstr("Warning: could not open O1 due to: FT_DEVICE_NOT_OPENED"));
  }
  // Both scopes ended: the first handle was closed, the second never opened.
  kvo::FTAutoOpen lAgain(L"O1", 0);
  // Succeeds only if the end of the scope released the converter, since a held one refuses a
  // second open, as lSecond showed.
  EXPECT_TRUE(lAgain.isOpen());
  EXPECT_THAT(mLog.newText(), Not(HasSubstr("could not close")));
}

TEST_F(FTDILayer, ScopeBoundOpenOfNoDeviceStaysClosed) {
  // The cast selects the constructor taking a device pointer, not the one taking a serial number.
  kvo::FTAutoOpen lOpen(static_cast<FTDISensorDevice*>(nullptr), 3000);
  EXPECT_FALSE(lOpen.isOpen());
  EXPECT_EQ(lOpen.getHandle(), nullptr);
}

TEST_F(FTDILayer, ScopeBoundOpenBorrowsTheHandleOfTheDevicesOpenReader) {
  ftdisim::SimDevices lDevices({"ftdi_serial = B1"});
  Quillmeter lDevice;
  lDevice.setFTDISerialNumber(L"B1");
  DeviceReader* lReader = lDevice.getDeviceReader();
  ASSERT_NE(lReader, nullptr);
  {
    // Reader closed: the converter is opened by its serial number and closed again.
    kvo::FTAutoOpen lOwn(&lDevice, 0);
    ASSERT_TRUE(lOwn.isOpen());
    EXPECT_EQ(lOwn.getSerialNumber(), L"B1");
  }
  ASSERT_TRUE(lReader->open());
  {
    // The reader now holds B1, so a real second open would be refused; success here means the
    // reader's handle is shared.
    kvo::FTAutoOpen lBorrowed(&lDevice, 3000);
    EXPECT_TRUE(lBorrowed.isOpen());
    EXPECT_EQ(lBorrowed.getHandle(), lReader->getDeviceHandle());
    // A borrowed handle carries no serial number, unlike lOwn above.
    EXPECT_EQ(lBorrowed.getSerialNumber(), L"");
  }
  // The borrowed handle was left open for the reader.
  DWORD lQueued = 0;
  // The driver still accepts the handle after lBorrowed is gone, so its destructor did not close
  // it.
  EXPECT_EQ(D2XX_DLL::FT_GetQueueStatus(lReader->getDeviceHandle(), &lQueued), static_cast<FT_STATUS>(FT_OK));
  EXPECT_FALSE(kvo::FTAutoOpen(L"B1", 0).isOpen());
  EXPECT_TRUE(lReader->close());
}

TEST_F(FTDILayer, CBUSPulseHoldsTheResetFor200ms) {
  ftdisim::SimDevices lDevices({"ftdi_serial = C1"});
  EXPECT_TRUE(kvo::resetDeviceByCBUS(std::wstring(L"C1")));
  EXPECT_EQ(mTime.mSleeps, std::vector<unsigned>({200}));
  // Without this the next comparison would see 200 and 50.
  mTime.mSleeps.clear();
  // One attempt only (time-out 0) for a converter that is not there.
  EXPECT_FALSE(kvo::resetDeviceByCBUS(std::wstring(L"C9")));
  EXPECT_EQ(mTime.mSleeps, std::vector<unsigned>({50}));
}

TEST_F(FTDILayer, PurgeAnswersTheDriversStatus) {
  ftdisim::SimDevices lDevices({"ftdi_serial = P1"});
  kvo::FTAutoOpen lOpen(L"P1", 0);
  ASSERT_TRUE(lOpen.isOpen());
  EXPECT_EQ(kvo::purgeFTDIDevice(lOpen.getHandle(), FT_PURGE_RX | FT_PURGE_TX), static_cast<FT_STATUS>(FT_OK));
  // The address of a local variable serves as a handle the driver never gave out; its refusal must
  // come back unchanged.
  int lNotAHandle = 0;
  EXPECT_EQ(kvo::purgeFTDIDevice(&lNotAHandle, FT_PURGE_TX), static_cast<FT_STATUS>(FT_INVALID_HANDLE));
}

TEST_F(FTDILayer, NodeIndexPastTheCountIsLoggedAndHarmless) {
  kvo::FT_GetDeviceInfoListHelper lNodes(2);
  ASSERT_TRUE(lNodes.allocate());
  // Marks the last valid node, so an access past the end that fell back to it would show "x"
  // instead of an empty description.
  std::strcpy(lNodes[1].Description, "x");
  EXPECT_THAT(mLog.newText(), Not(HasSubstr("unexistant")));
  // With a count of 2 the valid indexes are 0 and 1, so 2 is the first one outside.
  const FT_DEVICE_LIST_INFO_NODE& lNode = lNodes[2];
  EXPECT_EQ(lNode.Description[0], '\0');
  EXPECT_THAT(mLog.newText(), HasSubstr("assert: 'i < getDeviceCount ()' : 'Error : trying to retrieve an "
                                        "unexistant device_list_info_node!'"));
}

}  // namespace
