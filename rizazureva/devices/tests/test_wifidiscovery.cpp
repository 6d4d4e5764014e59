/*
 * Checks the UDP search for modules by sending queries through fake network interfaces to a
 * responder that answers with prepared replies. A scan fills a list kept behind the calls and
 * returns its size; getWiBoxModule then reads the entries by index, so a lookup depends on the
 * latest scan. Scan settings, debug level and two environment variables are shared by the process,
 * and the fixture saves and restores them. The last tests check address calculation and interface
 * listing without a scan.
 */
#include "rizazureva/devices/wifidiscovery.h"
#include "rizazureva/foundation/log.h"

#include "rizazureva/testsupport/support_network.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>

using boost::asio::ip::address_v4;
using boost::asio::ip::make_address_v4;
using boost::asio::ip::udp;

namespace {

// The length is given because two of these contain zero bytes. Without it the text would end at
// the first zero: sMacB would keep one byte and sMacC none.
const std::string sMacA("\x0A\x1B\x2C\x3D\x4E\x5F", 6);
const std::string sMacB("\xF0\x00\x00\x00\x00\x01", 6);
const std::string sMacC("\x00\x80\xA3\x00\x00\x07", 6);

// The defaults describe an interface that gets scanned, and a test changes the one flag it is
// about. No broadcast address is set, so the destination falls back to the one derived from the
// address class.
kvo::NetworkInterface makeInterface(const char* pAddress, bool pUp = true, bool pBroadcast = true,
                                    bool pLoopback = false) {
  kvo::NetworkInterface lInterface;
  lInterface.mName = "fake";
  lInterface.mAddress = make_address_v4(pAddress);
  lInterface.mUp = pUp;
  lInterface.mBroadcastCapable = pBroadcast;
  lInterface.mLoopback = pLoopback;
  return lInterface;
}

// Scans through fake interfaces whose queries go to a responder on the
// loopback address, with short waits.
class WiFiDiscoveryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    mSavedLevel = kvo::sDebugLevel;
    kvo::sDebugLevel = 20;
    // Copied before the changes below, including the one made by useInterfaces, so that TearDown
    // can undo them together.
    mSavedSettings = kvo::getWiBoxScanSettings();
    // Both variables are saved and then removed, since a target set in the environment would
    // replace the fake interfaces.
    saveEnvironment("QM_DISCOVERY_TARGET", mSavedTarget);
    saveEnvironment("QM_DISCOVERY_TIMEOUT_MS", mSavedTimeout);
    ::unsetenv("QM_DISCOVERY_TARGET");
    ::unsetenv("QM_DISCOVERY_TIMEOUT_MS");
    kvo::WiBoxScanSettings& rSettings = kvo::getWiBoxScanSettings();
    // Port 0 lets the system pick a free local port, so a scan does not collide with a port
    // already in use.
    rSettings.mLocalPort = 0;
    rSettings.mResendInterval = 50;
    useInterfaces({makeInterface("127.0.0.1")});
  }
  void TearDown() override {
    kvo::getWiBoxScanSettings() = mSavedSettings;
    restoreEnvironment("QM_DISCOVERY_TARGET", mSavedTarget);
    restoreEnvironment("QM_DISCOVERY_TIMEOUT_MS", mSavedTimeout);
    kvo::sDebugLevel = mSavedLevel;
  }

  void useInterfaces(std::vector<kvo::NetworkInterface> pInterfaces) {
    // Captures the list by value: the enumerator is called later, when the parameter no longer
    // exists.
    kvo::getWiBoxScanSettings().mInterfaceEnumerator = [pInterfaces] { return pInterfaces; };
  }
  void sendTo(const nettest::FakeModuleResponder& pResponder) {
    // Replaces the broadcast destination, so the queries reach the responder whatever interface
    // they leave from.
    kvo::getWiBoxScanSettings().mDestination = udp::endpoint(make_address_v4("127.0.0.1"), pResponder.port());
  }

  struct Module {
    std::string mMac, mIp, mPort;
  };
  // A failed lookup is recorded without ending the test, and the returned strings are then
  // whatever the call left in them.
  static Module module(std::uint32_t pIndex) {
    Module lModule;
    EXPECT_EQ(getWiBoxModule(pIndex, lModule.mMac, lModule.mIp, lModule.mPort), 0);
    return lModule;
  }

  static void saveEnvironment(const char* pName, boost::optional<std::string>& rValue) {
    // An optional without a value means that the variable was not set, which differs from one set
    // to an empty text. The restore needs this to choose between unsetenv and setenv.
    if (const char* lValue = std::getenv(pName)) rValue = std::string(lValue);
  }
  static void restoreEnvironment(const char* pName, const boost::optional<std::string>& pValue) {
    if (pValue)
      ::setenv(pName, pValue->c_str(), 1);
    else
      ::unsetenv(pName);
  }

  std::uint32_t mSavedLevel = 0;
  kvo::WiBoxScanSettings mSavedSettings;
  boost::optional<std::string> mSavedTarget, mSavedTimeout;
};

TEST_F(WiFiDiscoveryTest, FindsEachModuleOnceInMacOrderWithItsFirstAddress) {
  nettest::FakeModuleResponder lResponder;
  lResponder.setReplies({
      {"127.0.0.3", nettest::moduleReply(sMacB)},
      {"127.0.0.2", nettest::moduleReply(sMacA, 100)},
      {"127.0.0.4", nettest::moduleReply(sMacB)},                     // a second answer: ignored
      {"127.0.0.5", std::string("\x00\x01\x00\xF6", 4)},              // a query, not a reply
      {"127.0.0.5", nettest::moduleReply(sMacC, 0, 0xF8)},            // another type, MAC C in the buffer
      {"127.0.0.5", nettest::moduleReply(sMacC).substr(0, 29)},       // too short to carry a MAC
  });
  sendTo(lResponder);
  kvo::sDebugLevel = 2;
  nettest::LogTail lLog;
  std::uint32_t lCount = 99;
  ASSERT_EQ(scanWiBoxModules(lCount, 300), 0);
  ASSERT_EQ(lCount, 2u);

  const Module lFirst = module(0);
  EXPECT_EQ(lFirst.mMac, "0A:1B:2C:3D:4E:5F");
  EXPECT_EQ(lFirst.mIp, "127.0.0.2");
  const Module lSecond = module(1);
  EXPECT_EQ(lSecond.mMac, "F0:00:00:00:00:01");
  EXPECT_EQ(lSecond.mIp, "127.0.0.3");
  EXPECT_FALSE(lSecond.mPort.empty());
  EXPECT_NE(lSecond.mPort, "0");

  // At level 2 the found lines are all the log gets, in the order of arrival.
  EXPECT_EQ(lLog.text(),
            "Found QM-TCPIP MAC=F0:00:00:00:00:01 IP=127.0.0.3\r\n"
            "Found QM-TCPIP MAC=0A:1B:2C:3D:4E:5F IP=127.0.0.2\r\n");
  // A wait of 300 with a resend interval of 50 leaves room for about six queries. Asking for three
  // allows for a slow machine.
  EXPECT_GE(lResponder.querySources().size(), 3u) << "the query is resent";
}

TEST_F(WiFiDiscoveryTest, LookupOutOfRangeAnswersAFailureAndLeavesTheStrings) {
  nettest::FakeModuleResponder lResponder;
  lResponder.setReplies({{"127.0.0.2", nettest::moduleReply(sMacA)}});
  sendTo(lResponder);
  std::uint32_t lCount = 0;
  ASSERT_EQ(scanWiBoxModules(lCount, 200), 0);
  ASSERT_EQ(lCount, 1u);
  std::string lMac = "m", lIp = "i", lPort = "p";
  // With one module found, 0 is the only valid index and 1 is the first one outside.
  EXPECT_EQ(getWiBoxModule(1, lMac, lIp, lPort), eWiBoxInvalidParameter);
  // The joined text is "mip" only if none of the three strings was touched.
  EXPECT_EQ(lMac + lIp + lPort, "mip");
}

TEST_F(WiFiDiscoveryTest, ASecondScanForgetsTheModulesOfTheFirst) {
  nettest::FakeModuleResponder lResponder;
  lResponder.setReplies({{"127.0.0.2", nettest::moduleReply(sMacA)}});
  sendTo(lResponder);
  std::uint32_t lCount = 0;
  ASSERT_EQ(scanWiBoxModules(lCount, 200), 0);
  ASSERT_EQ(lCount, 1u);
  // The responder stays up but no longer answers, so a module still listed afterwards could only
  // come from the first scan.
  lResponder.setReplies({});
  EXPECT_EQ(scanWiBoxModules(lCount, 200), 0);
  EXPECT_EQ(lCount, 0u);
  std::string lMac, lIp, lPort;
  EXPECT_EQ(getWiBoxModule(0, lMac, lIp, lPort), eWiBoxInvalidParameter);
}

TEST_F(WiFiDiscoveryTest, OnlyInterfacesThatAreUpBroadcastCapableAndNotLoopbackAreScanned) {
  nettest::FakeModuleResponder lResponder;
  sendTo(lResponder);
  // Four of the five must be skipped: one is down, one cannot broadcast, one is a loopback and one
  // has the address 0.0.0.0. A scan that gets queries out but hears nothing still returns 0, with
  // a count of 0.
  useInterfaces({makeInterface("127.0.0.2", false), makeInterface("127.0.0.3", true, false),
                 makeInterface("127.0.0.4", true, true, true), makeInterface("0.0.0.0"),
                 makeInterface("127.0.0.6")});
  std::uint32_t lCount = 7;
  EXPECT_EQ(scanWiBoxModules(lCount, 150), 0);
  EXPECT_EQ(lCount, 0u);
  const std::vector<std::string> lSources = lResponder.querySources();
  ASSERT_FALSE(lSources.empty());
  for (const std::string& rSource : lSources) EXPECT_EQ(rSource, "127.0.0.6");
}

// Finding nothing and being unable to send are different results: here the code is
// eWiBoxSendingFailed. The count is reset from 5 to 0 all the same, so it holds no old value after
// a failure.
TEST_F(WiFiDiscoveryTest, NoUsableInterfaceIsAFailureWithANonZeroCode) {
  nettest::FakeModuleResponder lResponder;
  sendTo(lResponder);
  useInterfaces({makeInterface("127.0.0.4", true, true, true)});
  nettest::LogTail lLog;
  std::uint32_t lCount = 5;
  EXPECT_EQ(scanWiBoxModules(lCount, 100), eWiBoxSendingFailed);
  EXPECT_EQ(lCount, 0u);
  EXPECT_TRUE(lResponder.querySources().empty());
  const std::string lText = lLog.text();
  EXPECT_NE(lText.find("lAtLeastOneSendingSucceeded = 0\r\n"), std::string::npos) << lText;
  EXPECT_NE(lText.find("sending failed on all interfaces"), std::string::npos) << lText;
}

// The bad interface comes first in the list, so a scan that stopped at the first error would not
// reach the good one. The failure shows up in the log, not in the return code.
TEST_F(WiFiDiscoveryTest, AnInterfaceThatFailsDoesNotEndTheScan) {
  nettest::FakeModuleResponder lResponder;
  lResponder.setReplies({{"127.0.0.2", nettest::moduleReply(sMacA)}});
  sendTo(lResponder);
  // 203.0.113.7 is no address of this machine: binding to it fails.
  useInterfaces({makeInterface("203.0.113.7"), makeInterface("127.0.0.1")});
  nettest::LogTail lLog;
  std::uint32_t lCount = 0;
  EXPECT_EQ(scanWiBoxModules(lCount, 200), 0);
  EXPECT_EQ(lCount, 1u);
  EXPECT_NE(lLog.text().find("Error: scan from 203.0.113.7 failed: bind"), std::string::npos) << lLog.text();
}

TEST_F(WiFiDiscoveryTest, ModuleAnsweringOnTwoInterfacesIsListedOnce) {
  nettest::FakeModuleResponder lResponder;
  lResponder.setReplies({{"127.0.0.2", nettest::moduleReply(sMacA)}});
  sendTo(lResponder);
  useInterfaces({makeInterface("127.0.0.1"), makeInterface("127.0.0.9")});
  nettest::LogTail lLog;
  std::uint32_t lCount = 0;
  EXPECT_EQ(scanWiBoxModules(lCount, 150), 0);
  EXPECT_EQ(lCount, 1u);
  EXPECT_EQ(nettest::countOf(lLog.text(), "Found QM-TCPIP MAC="), 1u);
  // Without this check the test would also pass if the second interface had been skipped and the
  // module had answered just once.
  bool lFromSecond = false;
  for (const std::string& rSource : lResponder.querySources()) lFromSecond = lFromSecond || rSource == "127.0.0.9";
  EXPECT_TRUE(lFromSecond);
}

TEST_F(WiFiDiscoveryTest, QueryGoesToTheInterfaceBroadcastAddressWithBroadcastPermission) {
  // 127.255.255.255 is the broadcast address of the loopback network: a
  // send to it is refused without SO_BROADCAST and stays on this machine.
  nettest::FakeModuleResponder lResponder("0.0.0.0");
  lResponder.setReplies({{"127.0.0.2", nettest::moduleReply(sMacA)}});
  kvo::NetworkInterface lInterface = makeInterface("127.0.0.1");
  lInterface.mBroadcast = make_address_v4("127.255.255.255");
  useInterfaces({lInterface});
  // mDestination stays unset in this test, so the query goes to the interface's broadcast address
  // and needs the responder's port from here.
  kvo::getWiBoxScanSettings().mQueryPort = lResponder.port();
  std::uint32_t lCount = 0;
  EXPECT_EQ(scanWiBoxModules(lCount, 200), 0);
  EXPECT_EQ(lCount, 1u);
}

TEST_F(WiFiDiscoveryTest, EnvironmentTargetReplacesTheInterfacesAndTimeout) {
  nettest::FakeModuleResponder lResponder;
  lResponder.setReplies({{"127.0.0.2", nettest::moduleReply(sMacA)}});
  useInterfaces({});  // would fail: the target alone is used
  ::setenv("QM_DISCOVERY_TARGET", lResponder.target().c_str(), 1);
  ::setenv("QM_DISCOVERY_TIMEOUT_MS", "150", 1);
  // The call asks for 20000 ms, but the variable says 150. Finishing within 3 seconds shows that
  // the variable wins.
  const auto lStart = std::chrono::steady_clock::now();
  std::uint32_t lCount = 0;
  EXPECT_EQ(scanWiBoxModules(lCount, 20000), 0);
  EXPECT_LT(std::chrono::steady_clock::now() - lStart, std::chrono::seconds(3));
  EXPECT_EQ(lCount, 1u);
  EXPECT_EQ(module(0).mIp, "127.0.0.2");
}

TEST_F(WiFiDiscoveryTest, MalformedEnvironmentTargetFailsWithoutSending) {
  // The cases are a missing port, an empty one, a host name in place of an address, port 0, a port
  // above 65535, trailing text and an address with too many colons. Each must be turned down as a
  // whole and set the count to 0.
  const char* const lTargets[] = {"127.0.0.1", "127.0.0.1:", "localhost:30718", "127.0.0.1:0", "127.0.0.1:70000",
                                  "127.0.0.1:12x", "::1:30718"};
  for (const char* lTarget : lTargets) {
    ::setenv("QM_DISCOVERY_TARGET", lTarget, 1);
    std::uint32_t lCount = 3;
    EXPECT_EQ(scanWiBoxModules(lCount, 100), eWiBoxInvalidTarget) << lTarget;
    EXPECT_EQ(lCount, 0u);
  }
}

// The first number decides: 10 is class A and keeps one byte, 172 is class B and keeps two, 192 is
// class C and keeps three, with 255 in the rest. Addresses from 224 upwards have no such broadcast
// address and come back unchanged.
TEST(WiFiDiscoveryAddresses, ClassfulBroadcastFollowsTheAddressClass) {
  const struct {
    const char* mAddress;
    const char* mBroadcast;
  } lCases[] = {{"10.1.2.3", "10.255.255.255"},
                {"172.16.5.9", "172.16.255.255"},
                {"192.168.1.20", "192.168.1.255"},
                {"224.0.0.1", "224.0.0.1"},
                {"240.1.2.3", "240.1.2.3"}};
  for (const auto& rCase : lCases)
    EXPECT_EQ(kvo::classfulBroadcastAddress(make_address_v4(rCase.mAddress)).to_string(), rCase.mBroadcast)
        << rCase.mAddress;
}

TEST(WiFiDiscoveryAddresses, DestinationIsTheInterfaceBroadcastAddressNotTheClassfulOne) {
  kvo::NetworkInterface lSubnetted = makeInterface("10.1.2.3");
  lSubnetted.mBroadcast = make_address_v4("10.1.2.255");
  EXPECT_EQ(kvo::getBroadcastDestination(lSubnetted).to_string(), "10.1.2.255");
  EXPECT_EQ(kvo::getBroadcastDestination(makeInterface("172.16.5.9")).to_string(), "172.16.255.255");
}

TEST(WiFiDiscoveryAddresses, EnumeratorListsTheLoopbackInterfaceAsLoopback) {
  bool lSeen = false;
  for (const kvo::NetworkInterface& rInterface : kvo::enumerateNetworkInterfaces())
    if (rInterface.mAddress == address_v4::loopback()) lSeen = rInterface.mLoopback && rInterface.mUp;
  EXPECT_TRUE(lSeen);
}

}  // namespace
