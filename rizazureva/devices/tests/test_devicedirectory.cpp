// Device discovery against fake Wi-Fi modules on loopback addresses and
// simulated USB sensors.
#include "rizazureva/testsupport/ftdisim_support.h"
#include "rizazureva/testsupport/support_network.h"

#include "rizazureva/devices/devicedirectory.h"
#include "rizazureva/devices/ftdihelper.h"
#include "rizazureva/devices/quillmetercommunicationhelper.h"
#include "rizazureva/devices/quillmeterheader.h"
#include "rizazureva/devices/sensordevice.h"
#include "rizazureva/devices/tcpconnection.h"
#include "rizazureva/devices/wifidiscovery.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <iterator>
#include <memory>
#include <typeinfo>

namespace {

// The identification reply of a network device with that serial number.
std::string networkReply(const std::string& pSerialNumber) {
  // Offsets 0, 56 and 96 hold the info version, the serial number and the hardware part number.
  // The reply adds up to 2 + 10 + 8 + 4 + 256 + 16 = 296 bytes: "DI", the 22-byte header, the
  // 256-byte device information and the 16-byte calibration block.
  std::string lInfo(256, '\0');
  lInfo.replace(0, 3, "1.0");
  // Replacing exactly as many bytes as the text has overwrites in place, so the block stays 256
  // bytes long and later fields keep their offsets.
  lInfo.replace(56, pSerialNumber.size(), pSerialNumber);
  lInfo.replace(96, 8, "HWSIM001");
  return "DI" + std::string("Quillmeter") + "73864185" + "V3.2" + lInfo + std::string(16, '\0');
}

// A module at a loopback address: connections are answered with the
// identification reply once "DI" arrives.
std::unique_ptr<nettest::TcpServer> moduleServer(const char* pAddress, std::uint16_t pPort, const std::string& pReply) {
  // The handler captures the reply by value. Callers pass a temporary string that is gone once
  // moduleServer returns, while connections are answered later.
  return std::make_unique<nettest::TcpServer>(
      [pReply](int pConnection, const std::atomic<bool>& rStopping) {
        // A peer that sends anything but "DI", or nothing in time, gets no reply and the handler
        // returns.
        if (nettest::readSome(pConnection, 2, 2000) != "DI") return;
        nettest::writeAll(pConnection, pReply);
        // Returning right after the reply would end the connection from this side, so the handler
        // stays with it until the peer closes or the server is stopping.
        nettest::holdUntilClosed(pConnection, rStopping);
      },
      1000, pAddress, pPort);
}

// The scan takes its settings from process-wide state: the log level, the TCP link settings and
// two environment variables. SetUp saves what it overrides and shortens the timeouts, and TearDown
// puts the values back, so a test may change the port or the target freely without affecting the
// next one.
class DeviceDirectoryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(D2XX_DLL::getInstance().isLoaded());
    mSavedLevel = kvo::sDebugLevel;
    // This is a copy by value and must be taken before rLink, a reference to the same shared
    // settings, is written through.
    mSavedLink = kvo::getTCPIPLinkSettings();
    kvo::TCPIPLinkSettings& rLink = kvo::getTCPIPLinkSettings();
    rLink.mIdentifyConnectTimeOut = 300;
    rLink.mReadTimeOut = 500;
    rLink.mCheckTimeOut = 300;
    // An unset variable leaves mSavedTarget empty, which TearDown takes as the sign to unset it
    // again. The text is copied because the pointer from getenv may become invalid once setenv
    // changes the variable.
    if (const char* lTarget = std::getenv("QM_DISCOVERY_TARGET")) mSavedTarget = lTarget;
    ::setenv("QM_DISCOVERY_TARGET", mResponder.target().c_str(), 1);
    ::setenv("QM_DISCOVERY_TIMEOUT_MS", "200", 1);
  }
  void TearDown() override {
    if (mSavedTarget.empty())
      ::unsetenv("QM_DISCOVERY_TARGET");
    else
      ::setenv("QM_DISCOVERY_TARGET", mSavedTarget.c_str(), 1);
    ::unsetenv("QM_DISCOVERY_TIMEOUT_MS");
    // The whole structure is assigned back, so the port that single tests set is undone along with
    // the timeouts.
    kvo::getTCPIPLinkSettings() = mSavedLink;
    kvo::sDebugLevel = mSavedLevel;
  }

  // Constructed before SetUp runs, so its target address is already known when the discovery
  // variable is set.
  nettest::FakeModuleResponder mResponder;
  ftdisim::FakeTime mTime;
  std::uint32_t mSavedLevel = 0;
  kvo::TCPIPLinkSettings mSavedLink;
  std::string mSavedTarget;
};

// Five USB sensors cover the outcomes of a scan: USB1 answers at the default rate, USB2 stays
// silent, USB3 has a description that differs in case, USB4 comes out as a QuillmeterHiTemp and
// USB5 answers only at the slower rate. With the two network modules that connect, five devices
// are identified.
TEST_F(DeviceDirectoryTest, NetworkDevicesComeFirstThenUSBAndSilentUSBDevicesApart) {
  // Two modules answering the discovery, listed by MAC; a third that answers
  // the discovery but refuses TCP connections.
  std::unique_ptr<nettest::TcpServer> lModuleA = moduleServer("127.0.0.2", 0, networkReply("NETA"));
  // Port 0 lets the system choose a free port. The second module then listens on the same number
  // at another loopback address, because the link settings have a single port for all modules.
  const std::uint16_t lPort = lModuleA->port();
  std::unique_ptr<nettest::TcpServer> lModuleB = moduleServer("127.0.0.3", lPort, networkReply("NETB"));
  kvo::getTCPIPLinkSettings().mPort = lPort;
  mResponder.setReplies({{"127.0.0.3", nettest::moduleReply(std::string("\x00\x80\xA3\x00\x00\x02", 6))},
                         {"127.0.0.4", nettest::moduleReply(std::string("\x00\x80\xA3\x00\x00\x03", 6))},
                         {"127.0.0.2", nettest::moduleReply(std::string("\x00\x80\xA3\x00\x00\x01", 6))}});

  ftdisim::SimDevices lUSB({"ftdi_serial = USB1\nserial_number = SOUND1\n",
                            "ftdi_serial = USB2\nfault = silent\n",
                            "ftdi_serial = USB3\ndescription = quillmeter\n",
                            "ftdi_serial = USB4\ndescription = Quillmeter18g\nfirmware_part_number = 73864154\n"
                            "serial_number = HOT4\n",
                            "ftdi_serial = USB5\nline_rate = 460800\nserial_number = SLOW5\n"});
  kvo::sDebugLevel = 15;
  nettest::LogTail lLog;

  DeviceDirectory::DeviceVector lDevices(1), lUnidentified(1);  // the first is emptied, the second appended to
  ASSERT_TRUE(DeviceDirectory::scanDevices(lDevices, lUnidentified));

  // Two network modules and three USB sensors. The null entry that lDevices held before the scan
  // is not among them.
  ASSERT_EQ(lDevices.size(), 5u);
  const struct {
    // std::type_info cannot be copied, so the table keeps pointers to the static objects that
    // typeid yields.
    const std::type_info* mClass;
    const wchar_t* mSerialNumber;
    // Network devices report their address as the path, USB devices an empty text.
    const wchar_t* mPath;
  } lExpected[] = {{&typeid(QuillmeterTCPIP), L"NETA", L"127.0.0.2"},
                   {&typeid(QuillmeterTCPIP), L"NETB", L"127.0.0.3"},
                   {&typeid(Quillmeter), L"SOUND1", L""},
                   {&typeid(QuillmeterHiTemp), L"HOT4", L""},
                   {&typeid(Quillmeter), L"SLOW5", L""}};
  for (std::size_t i = 0; i < lDevices.size(); ++i) {
    SCOPED_TRACE(i);
    // Must be fatal, as the next line dereferences the pointer.
    ASSERT_TRUE(lDevices[i]);
    // Through a reference to a polymorphic object typeid gives the dynamic type. The comparison is
    // exact: an object of a derived class would not pass for its base.
    const SensorDevice& rDevice = *lDevices[i];
    EXPECT_EQ(typeid(rDevice), *lExpected[i].mClass);
    EXPECT_TRUE(lDevices[i]->isValid());
    EXPECT_EQ(lDevices[i]->getSerialNumber(), lExpected[i].mSerialNumber);
    EXPECT_EQ(lDevices[i]->getPath(), lExpected[i].mPath);
  }
  const auto* lNetA = dynamic_cast<QuillmeterTCPIP*>(lDevices[0].get());
  ASSERT_NE(lNetA, nullptr);
  EXPECT_EQ(lNetA->getMACAddress(), L"00:80:A3:00:00:01");
  EXPECT_EQ(lNetA->getPort(), lPort);
  const auto* lHot = dynamic_cast<FTDISensorDevice*>(lDevices[3].get());
  ASSERT_NE(lHot, nullptr);
  // The converter's serial number and the sensor's are separate: this device is USB4 on the bus
  // and HOT4 by its own identification.
  EXPECT_EQ(lHot->getFTDISerialNumber(), L"USB4");
  EXPECT_EQ(lHot->getFTDIDescription(), L"Quillmeter18g");

  ASSERT_EQ(lUnidentified.size(), 2u);
  // Entry 0 is the null pointer placed there before the call. It proves that the scan appends to
  // this list, so the silent device is found at index 1.
  EXPECT_FALSE(lUnidentified[0]);
  const auto* lSilent = dynamic_cast<Quillmeter*>(lUnidentified[1].get());
  ASSERT_NE(lSilent, nullptr);
  // A converter that never identified itself still gets a Quillmeter object. It is not valid, but
  // it carries the converter's serial number and description, so the caller can tell which one
  // stayed silent.
  EXPECT_FALSE(lSilent->isValid());
  EXPECT_EQ(lSilent->getFTDISerialNumber(), L"USB2");
  EXPECT_EQ(lSilent->getFTDIDescription(), L"Quillmeter");

  const std::string lText = lLog.text();
  // Three attempts at each of the two line rates make 6. USB5 fails its three attempts at 921600
  // and then answers at 460800, hence the 3 below.
  EXPECT_EQ(nettest::countOf(lText, "Warning: failed an attempt to retrieve PennixHeaderWrapper for USB2"), 6u);
  EXPECT_EQ(nettest::countOf(lText, "Warning: failed an attempt to retrieve PennixHeaderWrapper for USB5 with "
                                    "baudrate=921600"),
            3u);
  EXPECT_NE(lText.find("Warning: could not retrieve PennixHeaderWrapper for USB2'"), std::string::npos);
  // USB4 came out as a QuillmeterHiTemp, and the log also holds the refused attempt to create a
  // plain Quillmeter for it.
  EXPECT_NE(lText.find("Creation of the Quillmeter instance with S/N=USB4 failed:  Not a Quillmeter device.'"),
            std::string::npos)
      << lText;
  EXPECT_EQ(lText.find("USB3"), std::string::npos) << "a description that differs is not touched";
}

// Seven converters with different speeds and faults must give five devices and two unidentified
// ones, each list in bus order however long a single identification takes. Comparing the
// converter's serial number with the sensor's shows that no device received another one's answers.
TEST_F(DeviceDirectoryTest, ConvertersIdentifiedAtOnceComeOutInBusOrderWithTheirOwnIdentities) {
  // The first converter answers only at 460800 baud, so its identification
  // ends last; two in the middle never identify themselves.
  ftdisim::SimDevices lUSB({"ftdi_serial = BUS1\nline_rate = 460800\nserial_number = SLOW1\n",
                            "ftdi_serial = BUS2\nserial_number = SN2\n",
                            "ftdi_serial = BUS3\nfault = wrong_echo\n",
                            "ftdi_serial = BUS4\nfirmware_part_number = 73864154\nserial_number = HOT4\n",
                            "ftdi_serial = BUS5\nserial_number = SN5\nhw_part_number = HWBUS005\n",
                            "ftdi_serial = BUS6\nfault = busy\n",
                            "ftdi_serial = BUS7\ndescription = Quillmeter18g\nserial_number = SN7\n"});
  kvo::sDebugLevel = 10;
  nettest::LogTail lLog;

  DeviceDirectory::DeviceVector lDevices, lUnidentified;
  ASSERT_TRUE(DeviceDirectory::scanDevices(lDevices, lUnidentified));

  // BUS3 and BUS6 are missing here because they belong in the second list. BUS4 has the special
  // firmware part number but the usual description, BUS7 the reverse, and only BUS4 is expected as
  // QuillmeterHiTemp: the class follows the firmware part number, not the description.
  const struct {
    const std::type_info* mClass;
    const wchar_t* mFTDISerialNumber;
    const wchar_t* mSerialNumber;
    unsigned long mLineRate;
  } lExpected[] = {{&typeid(Quillmeter), L"BUS1", L"SLOW1", 460800},
                   {&typeid(Quillmeter), L"BUS2", L"SN2", 921600},
                   {&typeid(QuillmeterHiTemp), L"BUS4", L"HOT4", 921600},
                   {&typeid(Quillmeter), L"BUS5", L"SN5", 921600},
                   {&typeid(Quillmeter), L"BUS7", L"SN7", 921600}};
  // Fatal, because the loop indexes lExpected by the positions of lDevices.
  ASSERT_EQ(lDevices.size(), std::size(lExpected));
  for (std::size_t i = 0; i < lDevices.size(); ++i) {
    SCOPED_TRACE(i);
    ASSERT_TRUE(lDevices[i]);
    const SensorDevice& rDevice = *lDevices[i];
    EXPECT_EQ(typeid(rDevice), *lExpected[i].mClass);
    EXPECT_TRUE(rDevice.isValid());
    EXPECT_EQ(rDevice.getSerialNumber(), lExpected[i].mSerialNumber);
    const auto* lUSBDevice = dynamic_cast<const FTDISensorDevice*>(&rDevice);
    ASSERT_NE(lUSBDevice, nullptr);
    EXPECT_EQ(lUSBDevice->getFTDISerialNumber(), lExpected[i].mFTDISerialNumber);
    // The rate at which the sensor answered stays with the device: 460800 for BUS1, 921600 for the
    // others.
    EXPECT_EQ(lUSBDevice->getLineBaudRate(), lExpected[i].mLineRate);
  }
  // Index 3 is BUS5, since BUS3 does not count among the identified devices.
  EXPECT_EQ(lDevices[3]->getHWPartNumber(), L"HWBUS005");
  // The reference form of dynamic_cast throws std::bad_cast for a wrong type, which fails the test
  // without a separate null check.
  EXPECT_EQ(dynamic_cast<const FTDISensorDevice&>(*lDevices[4]).getFTDIDescription(), L"Quillmeter18g");

  ASSERT_EQ(lUnidentified.size(), 2u);
  // BUS3 answers with a wrong echo and BUS6 cannot be opened. Both are reported in the same way,
  // in bus order.
  EXPECT_EQ(dynamic_cast<const Quillmeter&>(*lUnidentified[0]).getFTDISerialNumber(), L"BUS3");
  EXPECT_EQ(dynamic_cast<const Quillmeter&>(*lUnidentified[1]).getFTDISerialNumber(), L"BUS6");

  // Each device's entries are whole, under their functions, and in the
  // device's own order: its warning comes after its six attempts.
  const std::string lText = lLog.text();
  // The text starts with the quoted function name, and the searches below mostly end with the
  // closing quote and line end. An entry interrupted by another device's output would not match.
  const std::string lAttempt =
      "'DeviceDirectory::scanUSBDevice' message: Warning: failed an attempt to retrieve PennixHeaderWrapper for ";
  // BUS1 uses up its three attempts at 921600 and succeeds with the first one at 460800, so no
  // failure is logged for the second rate.
  EXPECT_EQ(nettest::countOf(lText, lAttempt + "BUS1 with baudrate=921600'\r\n"), 3u);
  EXPECT_EQ(nettest::countOf(lText, lAttempt + "BUS1 with baudrate=460800'"), 0u);
  EXPECT_EQ(nettest::countOf(lText, lAttempt + "BUS3 with baudrate=921600'\r\n"), 3u);
  EXPECT_EQ(nettest::countOf(lText, lAttempt + "BUS3 with baudrate=460800'\r\n"), 3u);
  // A busy converter already fails when it is opened, so this single entry takes the place of the
  // six attempts.
  EXPECT_EQ(nettest::countOf(lText, "'DeviceDirectory::scanUSBDevice' message: Cannot open the sensor device with "
                                    "SN=BUS6).'\r\n"),
            1u);
  // This warning is logged under scanDevices, whereas the attempts are logged under scanUSBDevice.
  const std::string lSilent = "'DeviceDirectory::scanDevices' message: Warning: could not retrieve "
                              "PennixHeaderWrapper for ";
  const struct {
    const char* mSerial;
    // The last thing logged for the device before its closing warning: the attempt at the slower
    // rate for BUS3, the failed opening for BUS6.
    std::string mLastOwnEntry;
  } lSilentCases[] = {{"BUS3", lAttempt + "BUS3 with baudrate=460800'"}, {"BUS6", "Cannot open the sensor device "
                                                                                  "with SN=BUS6)."}};
  for (const auto& rCase : lSilentCases) {
    SCOPED_TRACE(rCase.mSerial);
    const std::size_t lWarning = lText.find(lSilent + rCase.mSerial + "'\r\n");
    ASSERT_NE(lWarning, std::string::npos) << lText;
    // Searching on from one character behind the first hit proves that the warning is not repeated
    // for this device.
    EXPECT_EQ(lText.find(lSilent + rCase.mSerial, lWarning + 1), std::string::npos);
    // rfind gives the last such entry, so if that one lies before the warning, all of them do.
    const std::size_t lLastOwn = lText.rfind(rCase.mLastOwnEntry);
    ASSERT_NE(lLastOwn, std::string::npos);
    EXPECT_LT(lLastOwn, lWarning);
  }
  EXPECT_EQ(nettest::countOf(lText, lSilent), 2u);
}

// Finding nothing counts as success, not as a failed scan. The two null entries in lDevices show
// that the list is emptied even when there is nothing to put into it.
TEST_F(DeviceDirectoryTest, NothingAttachedGivesEmptyListsAndSuccess) {
  ftdisim::SimDevices lUSB({});
  DeviceDirectory::DeviceVector lDevices(2), lUnidentified;
  EXPECT_TRUE(DeviceDirectory::scanDevices(lDevices, lUnidentified));
  EXPECT_TRUE(lDevices.empty());
  EXPECT_TRUE(lUnidentified.empty());
}

TEST_F(DeviceDirectoryTest, FailedModuleDiscoveryStillScansUSB) {
  ::setenv("QM_DISCOVERY_TARGET", "not-a-target", 1);
  // The network part cannot even start with the target set above, so a device in the result proves
  // that the USB part runs regardless and that the scan still reports success.
  ftdisim::SimDevices lUSB({"ftdi_serial = USB7\nserial_number = SOUND7\n"});
  DeviceDirectory::DeviceVector lDevices, lUnidentified;
  EXPECT_TRUE(DeviceDirectory::scanDevices(lDevices, lUnidentified));
  ASSERT_EQ(lDevices.size(), 1u);
  EXPECT_EQ(lDevices[0]->getSerialNumber(), L"SOUND7");
}

// The module answers the discovery and accepts the connection, so identification is what rejects
// it. It appears in neither list, unlike a silent USB converter, which is reported as
// unidentified.
TEST_F(DeviceDirectoryTest, ModuleThatAnswersButDoesNotIdentifyIsLeftOut) {
  std::string lWrong = networkReply("BAD");
  // The wrong name has the same 10 characters as the right one, so the length and all offsets stay
  // correct and the identification text is the sole difference.
  lWrong.replace(2, 10, "Quillmetor");
  std::unique_ptr<nettest::TcpServer> lModule = moduleServer("127.0.0.2", 0, lWrong);
  kvo::getTCPIPLinkSettings().mPort = lModule->port();
  mResponder.setReplies({{"127.0.0.2", nettest::moduleReply(std::string("\x00\x80\xA3\x00\x00\x01", 6))}});
  ftdisim::SimDevices lUSB({});
  DeviceDirectory::DeviceVector lDevices, lUnidentified;
  EXPECT_TRUE(DeviceDirectory::scanDevices(lDevices, lUnidentified));
  EXPECT_TRUE(lDevices.empty());
  EXPECT_TRUE(lUnidentified.empty());
  // The same refusal without a scan: creating the device directly for that address gives a null
  // pointer.
  EXPECT_EQ(DeviceDirectory::createTCPIPDevice(boost::asio::ip::make_address("127.0.0.2"), lModule->port(), L"x"),
            nullptr);
}

// ------------------------------------------- the simulator's Wi-Fi modules

using nettest::freeUdpPort;

// Waits until a TCP connect to the address and port succeeds (or not).
bool waitForListener(const char* pAddress, std::uint16_t pPort, bool pListening) {
  // At most 100 tries with pauses of 20 ms, so about two seconds plus the time of the connects.
  // With pListening false it waits for the listener to disappear instead.
  for (int i = 0; i < 100; ++i) {
    // Each try takes a new socket, because the state of a socket after a failed connect is
    // unspecified.
    const int lSocket = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in lTarget = nettest::loopback(pAddress, pPort);
    const bool lConnected = ::connect(lSocket, reinterpret_cast<sockaddr*>(&lTarget), sizeof(lTarget)) == 0;
    ::close(lSocket);
    if (lConnected == pListening) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return false;
}

// Here the simulator itself supplies the modules, including their answers to the discovery. Three
// of the five have a fault. Each module is first identified directly to see the message of its
// fault, then a whole scan must return the two sound modules and the USB sensor.
TEST_F(DeviceDirectoryTest, SimulatedWiFiModulesAreFoundAndIdentified) {
  const std::uint16_t lTcpPort = nettest::closedPort();
  const std::uint16_t lDiscoveryPort = freeUdpPort();
  // The modules can share both ports because each has its own loopback address.
  const std::string lPorts =
      "transport = tcp\ntcp_port = " + std::to_string(lTcpPort) + "\ndiscovery_port = " + std::to_string(lDiscoveryPort) + "\n";
  // WIFI2 is listed before WIFI1 but has the higher MAC address, so the order of the result shows
  // the sorting.
  ftdisim::SimDevices lDevices({lPorts + "address = 127.0.0.12\nmac = 00:80:A3:00:00:22\nserial_number = WIFI2\n",
                                lPorts + "address = 127.0.0.11\nmac = 00:80:A3:00:00:11\nserial_number = WIFI1\n",
                                lPorts + "address = 127.0.0.13\nmac = 00:80:A3:00:00:33\nfault = refuse\n",
                                lPorts + "address = 127.0.0.14\nmac = 00:80:A3:00:00:44\nfault = close_mid_read\n",
                                lPorts + "address = 127.0.0.15\nmac = 00:80:A3:00:00:55\nfault = wrong_echo\n",
                                "ftdi_serial = USB9\nserial_number = SOUND9\n"});
  // The simulated modules take the device file from the driver's last
  // listing, never from the environment of this thread.
  std::vector<FT_DEVICE_LIST_INFO_NODE> lListed;
  // This listing has to come before any connection, as it is what makes the modules known to the
  // simulator.
  ASSERT_TRUE(kvo::enumerateFTDIDevices(lListed, DeviceDirectory::getAcceptedDescriptions()));
  // A connection made before the listener is up would be refused, which the cases below could not
  // tell from a real fault.
  ASSERT_TRUE(waitForListener("127.0.0.15", lTcpPort, true));
  kvo::getTCPIPLinkSettings().mPort = lTcpPort;
  ::setenv("QM_DISCOVERY_TARGET", ("127.0.0.1:" + std::to_string(lDiscoveryPort)).c_str(), 1);

  // Each fault through the identification itself.
  kvo::sDebugLevel = 10;
  const struct {
    const char* mAddress;
    bool mResult;
    const char* mMessage;
  } lCases[] = {{"127.0.0.11", true, "Reading CalibrationMatrix..."},
                {"127.0.0.14", false, "End of file"},
                {"127.0.0.15", false, "Warning: wrong answer to DI request (ID)."},
                {"127.0.0.13", false, "Warning: connection error to 127.0.0.13:"}};
  for (const auto& rCase : lCases) {
    SCOPED_TRACE(rCase.mAddress);
    // A new log tail and a new wrapper for each case, so that neither a message nor a record of an
    // earlier module can satisfy this one.
    nettest::LogTail lLog;
    QuillmeterHeaderWrapper lWrapper;
    const boost::asio::ip::tcp::endpoint lEndpoint(boost::asio::ip::make_address(rCase.mAddress), lTcpPort);
    EXPECT_EQ(QuillmeterCommunicationHelper::retrieveHeaderWrapperTCPIP(lEndpoint, lWrapper), rCase.mResult);
    EXPECT_NE(lLog.text().find(rCase.mMessage), std::string::npos) << lLog.text();
  }

  // The whole scan: the sound modules in MAC order, then USB.
  DeviceDirectory::DeviceVector lFound, lUnidentified;
  // The refusing, the interrupted and the wrongly answering module drop out without making the
  // scan fail.
  ASSERT_TRUE(DeviceDirectory::scanDevices(lFound, lUnidentified));
  ASSERT_EQ(lFound.size(), 3u);
  EXPECT_EQ(lFound[0]->getSerialNumber(), L"WIFI1");
  EXPECT_EQ(lFound[0]->getPath(), L"127.0.0.11");
  EXPECT_EQ(lFound[1]->getSerialNumber(), L"WIFI2");
  EXPECT_EQ(lFound[1]->getPath(), L"127.0.0.12");
  EXPECT_EQ(lFound[2]->getSerialNumber(), L"SOUND9");
  EXPECT_TRUE(lUnidentified.empty()) << "network modules are no USB devices";
}

}  // namespace
