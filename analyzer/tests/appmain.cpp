// Main of the tests that run the real AnalyzerApp: a fresh HOME and
// configuration folder in the working folder, "language.txt" choosing U.S.
// English, the simulated driver with two USB sensors (appfixture.h; a program
// may choose another language file content or device file), then
// the application's own start-up, then the tests on the running program.
#include "appfixture.h"

#include "analyzer/app.h"
#include "guistartup.h"

#include "rizazureva/testsupport/support_network.h"

#include <gmock/gmock.h>
#include <wx/app.h>

#include <boost/filesystem.hpp>

#include <cstdlib>
#include <fstream>
#include <string>

namespace apptest {

std::string homeFolder() { return (boost::filesystem::current_path() / "home").string(); }

std::string userDataFolder() { return homeFolder() + "/.config/QMAnalyzer/1.5.6923.0"; }

std::string devicesFile() { return (boost::filesystem::current_path() / "devices.ini").string(); }

}  // namespace apptest

int main(int argc, char** argv) {
  testing::InitGoogleMock(&argc, argv);
  namespace fs = boost::filesystem;
  fs::remove_all(apptest::homeFolder());
  fs::create_directories(apptest::userDataFolder());
  setenv("HOME", apptest::homeFolder().c_str(), 1);
  setenv("XDG_CONFIG_HOME", (apptest::homeFolder() + "/.config").c_str(), 1);
#ifdef KVO_APP_LANGUAGE
  std::ofstream(apptest::userDataFolder() + "/language.txt") << KVO_APP_LANGUAGE;
#else
  std::ofstream(apptest::userDataFolder() + "/language.txt") << "english_us";
#endif
#ifdef KVO_APP_DEVICES
  {
    // The given device file with the Wi-Fi module on a loopback address and
    // a discovery port free at this start, so a running demo or another test
    // never clashes; the scans query that port.
    const std::string lAddress = nettest::freeModuleAddress();
    const std::string lDiscoveryPort = std::to_string(nettest::freeUdpPort());
    std::ifstream lIn(KVO_APP_DEVICES);
    std::ofstream lOut(apptest::devicesFile());
    std::string lLine;
    while (std::getline(lIn, lLine)) {
      if (lLine.rfind("address = ", 0) == 0) lLine = "address = " + lAddress;
      if (lLine.rfind("discovery_port = ", 0) == 0) lLine = "discovery_port = " + lDiscoveryPort;
      lOut << lLine << '\n';
    }
    setenv("QM_DISCOVERY_TARGET", ("127.0.0.1:" + lDiscoveryPort).c_str(), 1);
  }
  setenv("QM_SIM_DEVICES", apptest::devicesFile().c_str(), 1);
#else
  {
    std::ofstream lDevices(apptest::devicesFile());
    lDevices << "[first]\nftdi_serial = QMAPP001\nserial_number = APPT0001\nfirmware_part_number = 73864185\nversion = V3.3\n\n"
             << "[second]\nftdi_serial = QMAPP002\nserial_number = APPT0002\nfirmware_part_number = 73864209\nversion = V3.3\n";
  }
  setenv("QM_SIM_DEVICES", apptest::devicesFile().c_str(), 1);
#endif
  // Only the program's name: the test runner owns the other arguments.
  int lArgc = 1;
  if (!guitest::startGuiApp(lArgc, argv, guitest::AssertMode::FailTest, createAnalyzerApp())) return 1;
  const int lResult = RUN_ALL_TESTS();
  guitest::stopGui();
  return lResult;
}
