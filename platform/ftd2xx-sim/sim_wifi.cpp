// The simulated Wi-Fi modules: every section with transport = tcp is a
// serial-to-network module on a loopback address. It answers the discovery
// query (00 01 00 F6 on 127.0.0.1:<discovery_port>) with its MAC, from its
// own address, and accepts TCP connections on <address>:<tcp_port>, one
// after the other, carrying the bytes to and from its device's protocol
// engine. The modules follow the device file that QM_SIM_DEVICES named when
// the library was loaded or when the program last listed or opened USB
// devices (this thread never reads the environment, which the program may
// change meanwhile); they start when the library is loaded. With
// QM_SIM_STRICT set when the library is loaded (the tests' environment), a
// module that cannot start ends the program at once with its message.
#include "device_config.h"
#include "device_engine.h"
#include "usb_bus.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <sstream>
#include <thread>
#include <vector>

namespace qmsim {
namespace {

// The bytes of the identification reply a close_mid_read module sends
// before it drops the connection: the echo, the header and 100 bytes of
// the device information.
const std::size_t sCloseMidReadBytes = 2 + 22 + 100;

bool parseMac(const std::string& pText, std::uint8_t (&rMac)[6]) {
  unsigned lBytes[6];
  char lEnd = 0;
  if (std::sscanf(pText.c_str(), "%2x:%2x:%2x:%2x:%2x:%2x%c", &lBytes[0], &lBytes[1], &lBytes[2], &lBytes[3],
                  &lBytes[4], &lBytes[5], &lEnd) != 6)
    return false;
  for (int i = 0; i < 6; ++i) rMac[i] = static_cast<std::uint8_t>(lBytes[i]);
  return true;
}

sockaddr_in makeAddress(in_addr pAddress, std::uint16_t pPort) {
  sockaddr_in lAddress{};
  lAddress.sin_family = AF_INET;
  lAddress.sin_addr = pAddress;
  lAddress.sin_port = htons(pPort);
  return lAddress;
}

// A TCP listener takes its port again right after a restart (SO_REUSEADDR);
// a UDP port is never shared: a port another program holds fails the bind.
int boundSocket(int pType, in_addr pAddress, std::uint16_t pPort) {
  const int lSocket = ::socket(AF_INET, pType | SOCK_CLOEXEC, 0);
  if (lSocket < 0) return -1;
  const int lOn = 1;
  if (pType == SOCK_STREAM) ::setsockopt(lSocket, SOL_SOCKET, SO_REUSEADDR, &lOn, sizeof(lOn));
  const sockaddr_in lAddress = makeAddress(pAddress, pPort);
  if (::bind(lSocket, reinterpret_cast<const sockaddr*>(&lAddress), sizeof(lAddress)) != 0) {
    ::close(lSocket);
    return -1;
  }
  return lSocket;
}

class WifiModule {
 public:
  WifiModule(const DeviceConfig& pConfig, in_addr pAddress, const std::uint8_t (&pMac)[6], std::string& rError)
      : mConfig(pConfig), mAddress(pAddress) {
    std::copy(pMac, pMac + 6, mMac);
    mEngine = createEngine(mConfig, Clock::now());
    if (!mEngine) {
      rError = "unknown model \"" + mConfig.mModel + "\"";
      return;
    }
    mReplySocket = boundSocket(SOCK_DGRAM, mAddress, 0);
    if (mReplySocket < 0) {
      rError = "cannot bind a UDP socket to " + mConfig.mAddress;
      return;
    }
    if (mConfig.mFault != Fault::Refuse) {
      mListener = boundSocket(SOCK_STREAM, mAddress, mConfig.mTcpPort);
      if (mListener < 0 || ::listen(mListener, 4) != 0) {
        rError = "cannot listen on " + mConfig.mAddress + ":" + std::to_string(mConfig.mTcpPort);
        return;
      }
      mThread = std::thread([this] { serve(); });
    }
  }

  ~WifiModule() {
    mStopping = true;
    if (mThread.joinable()) mThread.join();
    if (mListener >= 0) ::close(mListener);
    if (mReplySocket >= 0) ::close(mReplySocket);
  }

  const DeviceConfig& getConfig() const { return mConfig; }

  // The module's answer to a discovery query from pSender.
  void answer(const sockaddr_in& pSender) {
    std::uint8_t lReply[30] = {0x00, 0x00, 0x00, 0xF7};
    std::copy(mMac, mMac + 6, lReply + 24);
    ::sendto(mReplySocket, lReply, sizeof(lReply), 0, reinterpret_cast<const sockaddr*>(&pSender), sizeof(pSender));
  }

 private:
  void serve() {
    while (!mStopping) {
      pollfd lPoll{mListener, POLLIN, 0};
      if (::poll(&lPoll, 1, 20) <= 0) continue;
      const int lConnection = ::accept4(mListener, nullptr, nullptr, SOCK_CLOEXEC);
      if (lConnection < 0) continue;
      converse(lConnection);
      ::close(lConnection);
    }
  }

  // Carries the bytes of one connection until the host closes it.
  void converse(int pConnection) {
    mEngine->restart(Clock::now());
    std::size_t lSent = 0;
    std::vector<std::uint8_t> lOut;
    while (!mStopping) {
      pollfd lPoll{pConnection, POLLIN, 0};
      if (::poll(&lPoll, 1, 2) > 0) {
        std::uint8_t lBuffer[4096];
        const ssize_t lRead = ::recv(pConnection, lBuffer, sizeof(lBuffer), 0);
        if (lRead <= 0) return;
        mEngine->receive(lBuffer, static_cast<std::size_t>(lRead), Clock::now());
      }
      lOut.clear();
      mEngine->transmit(Clock::now(), lOut);
      if (lOut.empty()) continue;
      bool lClose = false;
      if (mConfig.mFault == Fault::CloseMidRead && lSent + lOut.size() >= sCloseMidReadBytes) {
        lOut.resize(sCloseMidReadBytes - lSent);
        lClose = true;
      }
      std::size_t lDone = 0;
      while (lDone < lOut.size()) {
        const ssize_t lWritten = ::send(pConnection, lOut.data() + lDone, lOut.size() - lDone, MSG_NOSIGNAL);
        if (lWritten <= 0) return;
        lDone += static_cast<std::size_t>(lWritten);
      }
      lSent += lDone;
      if (lClose) return;
    }
  }

  const DeviceConfig mConfig;
  const in_addr mAddress;
  std::uint8_t mMac[6];
  std::unique_ptr<DeviceEngine> mEngine;
  int mReplySocket = -1;
  int mListener = -1;
  std::atomic<bool> mStopping{false};
  std::thread mThread;
};

// Reports a module that cannot start; under QM_SIM_STRICT the program ends.
void reportStartFailure(bool pStrict, const std::string& pMessage) {
  std::fprintf(stderr, "qmsim: %s\n", pMessage.c_str());
  if (!pStrict) return;
  std::fprintf(stderr, "qmsim: QM_SIM_STRICT: a simulated Wi-Fi module could not start; the program ends\n");
  std::fflush(stderr);
  std::_Exit(EXIT_FAILURE);
}

// The modules of the device file and their discovery listeners.
class WifiNetwork {
 public:
  WifiNetwork() {
    const char* lStrict = std::getenv("QM_SIM_STRICT");
    mStrict = lStrict && *lStrict && std::string(lStrict) != "0";
    refresh();
    mThread = std::thread([this] { run(); });
  }
  ~WifiNetwork() {
    mStopping = true;
    mThread.join();
    mModules.clear();
    for (auto& rListener : mListeners) ::close(rListener.second);
  }

 private:
  void run() {
    int lTicks = 0;
    while (!mStopping) {
      std::vector<pollfd> lPolls;
      for (const auto& rListener : mListeners) lPolls.push_back(pollfd{rListener.second, POLLIN, 0});
      if (lPolls.empty()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
      } else if (::poll(lPolls.data(), lPolls.size(), 20) > 0) {
        for (const pollfd& rPoll : lPolls)
          if (rPoll.revents & POLLIN) answerQuery(rPoll.fd);
      }
      if (++lTicks % 3 == 0) refresh();
    }
  }

  void answerQuery(int pListener) {
    std::uint8_t lBuffer[64];
    sockaddr_in lSender{};
    socklen_t lLength = sizeof(lSender);
    const ssize_t lSize =
        ::recvfrom(pListener, lBuffer, sizeof(lBuffer), 0, reinterpret_cast<sockaddr*>(&lSender), &lLength);
    if (lSize != 4 || lBuffer[0] != 0x00 || lBuffer[1] != 0x01 || lBuffer[2] != 0x00 || lBuffer[3] != 0xF6) return;
    std::uint16_t lPort = 0;
    for (const auto& rListener : mListeners)
      if (rListener.second == pListener) lPort = rListener.first;
    for (const auto& rModule : mModules)
      if (rModule->getConfig().mDiscoveryPort == lPort && rModule->getConfig().mFault != Fault::Silent)
        rModule->answer(lSender);
  }

  // Follows the device file: unchanged sections keep their module.
  void refresh() {
    std::string lText;
    const std::string lPath = UsbBus::instance().getDeviceFile();
    if (!lPath.empty()) {
      std::ifstream lFile(lPath, std::ios::binary);
      std::ostringstream lContent;
      lContent << lFile.rdbuf();
      lText = lContent.str();
    }
    if (mLoaded && lText == mText) return;
    mLoaded = true;
    mText = lText;
    std::vector<std::string> lErrors;
    const std::vector<DeviceConfig> lConfigs = parseDeviceConfigs(lText, lErrors);
    lErrors.clear();  // reported by the USB bus, which reads the same file
    // Unchanged modules keep running; the others stop before the new ones
    // start, so that a restarted module gets its port again.
    std::vector<const DeviceConfig*> lTcpConfigs;
    for (const DeviceConfig& rConfig : lConfigs)
      if (rConfig.mTransport == "tcp") lTcpConfigs.push_back(&rConfig);
    std::vector<std::unique_ptr<WifiModule>> lKept(lTcpConfigs.size());
    for (std::size_t i = 0; i < lTcpConfigs.size(); ++i) {
      auto lSame = std::find_if(mModules.begin(), mModules.end(), [&](const std::unique_ptr<WifiModule>& m) {
        return m && m->getConfig().mCanonical == lTcpConfigs[i]->mCanonical;
      });
      if (lSame != mModules.end()) lKept[i] = std::move(*lSame);
    }
    mModules.clear();
    std::vector<std::unique_ptr<WifiModule>> lModules;
    for (std::size_t i = 0; i < lTcpConfigs.size(); ++i) {
      const DeviceConfig& rConfig = *lTcpConfigs[i];
      const unsigned lPosition = static_cast<unsigned>(i + 1);
      if (lKept[i]) {
        lModules.push_back(std::move(lKept[i]));
        continue;
      }
      in_addr lAddress{};
      std::uint8_t lMac[6] = {0x00, 0x80, 0xA3, 0x00, 0x00, static_cast<std::uint8_t>(lPosition)};
      std::string lError;
      // Modules live on the loopback network only.
      if (::inet_pton(AF_INET, rConfig.mAddress.c_str(), &lAddress) != 1 || (ntohl(lAddress.s_addr) >> 24) != 127)
        lError = "address must be a loopback address (127.x.x.x): " + rConfig.mAddress;
      else if (!rConfig.mMac.empty() && !parseMac(rConfig.mMac, lMac))
        lError = "mac must be six hex bytes joined by ':': " + rConfig.mMac;
      std::unique_ptr<WifiModule> lModule;
      if (lError.empty()) lModule = std::make_unique<WifiModule>(rConfig, lAddress, lMac, lError);
      if (!lError.empty()) {
        reportStartFailure(mStrict, "section [" + rConfig.mSection + "]: " + lError);
        continue;
      }
      lModules.push_back(std::move(lModule));
    }
    mModules = std::move(lModules);
    for (const auto& rModule : mModules) listenForQueries(rModule->getConfig().mDiscoveryPort);
  }

  void listenForQueries(std::uint16_t pPort) {
    if (mListeners.count(pPort)) return;
    in_addr lLoopback{};
    lLoopback.s_addr = htonl(INADDR_LOOPBACK);
    const int lSocket = boundSocket(SOCK_DGRAM, lLoopback, pPort);
    if (lSocket < 0) {
      reportStartFailure(mStrict, "cannot listen for discovery queries on 127.0.0.1:" + std::to_string(pPort));
      return;
    }
    mListeners[pPort] = lSocket;
  }

  bool mStrict = false;
  bool mLoaded = false;
  std::string mText;
  std::vector<std::unique_ptr<WifiModule>> mModules;
  std::map<std::uint16_t, int> mListeners;
  std::atomic<bool> mStopping{false};
  std::thread mThread;
};

// Started when the library is loaded, stopped when it is unloaded.
WifiNetwork sWifiNetwork;

}  // namespace
}  // namespace qmsim
