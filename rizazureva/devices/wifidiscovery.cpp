#include "rizazureva/devices/wifidiscovery.h"

#include "rizazureva/foundation/log.h"
#include "rizazureva/foundation/unicode.h"

#include <boost/asio/deadline_timer.hpp>
#include <boost/asio/error.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/bind/bind.hpp>
#include <boost/date_time/posix_time/posix_time_types.hpp>
#include <boost/exception/get_error_info.hpp>
#include <boost/system/system_error.hpp>
#include <boost/thread/recursive_mutex.hpp>

#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <map>

using boost::asio::ip::address_v4;
using boost::asio::ip::udp;

namespace {

const std::size_t sReceiveBufferSize = 65536;
const std::size_t sReplySize = 30;  // the reply's bytes up to the end of the MAC
const std::size_t sMaxInterfaces = 128;
const unsigned char sQuery[4] = {0x00, 0x01, 0x00, 0xF6};

// Process-wide state of the discovery.
boost::asio::io_context sIoService;
udp::socket sSocket(sIoService);
std::map<std::wstring, FoundWiBoxModule> sFoundModules;
// Keeps a scan and a lookup from overlapping.
boost::recursive_mutex sDiscoveryMutex;

[[noreturn]] void raise(std::int32_t pCode, const std::wstring& pMessage) {
  throw LantronixProtocolException() << LantronixProtocolExceptionInfo(LantronixProtocolExceptionData{pCode, pMessage});
}

std::int32_t codeOf(const LantronixProtocolException& pError) {
  const LantronixProtocolExceptionData* lData = boost::get_error_info<LantronixProtocolExceptionInfo>(pError);
  return lData ? lData->mCode : eWiBoxSendingFailed;
}

std::wstring errorText(const boost::system::error_code& pError) { return kvo::toUnicode(pError.message()); }

std::string macText(const unsigned char* pBytes) {
  char lText[18];
  std::snprintf(lText, sizeof(lText), "%02X:%02X:%02X:%02X:%02X:%02X", pBytes[0], pBytes[1], pBytes[2], pBytes[3],
                pBytes[4], pBytes[5]);
  return lText;
}

// One interface's part of a scan.
struct ScanPass {
  udp::endpoint mLocalEndpoint;
  udp::endpoint mDestination;
};

}  // namespace

class WiBoxScanner {
 public:
  WiBoxScanner(udp::socket& rSocket, const ScanPass& pPass, boost::posix_time::time_duration pTimeout,
               boost::posix_time::time_duration pResendInterval)
      : mSendSucceeded(false),
        mSocket(rSocket),
        mSenderEndpoint(address_v4::any(), 0),
        mTimeoutTimer(static_cast<boost::asio::io_context&>(rSocket.get_executor().context())),
        mResendTimer(static_cast<boost::asio::io_context&>(rSocket.get_executor().context())),
        mReceiveBuffer(sReceiveBufferSize, 0),
        mDestination(pPass.mDestination),
        mLocalEndpoint(pPass.mLocalEndpoint),
        mTimeout(pTimeout),
        mResendInterval(pResendInterval) {}

  WiBoxScanner(const WiBoxScanner&) = delete;
  WiBoxScanner& operator=(const WiBoxScanner&) = delete;

  // Opens the socket for this interface and starts the query, the time-out,
  // the resend wait and the receive.
  void start() {
    closeSocket();
    openSocket();
    sendQuery();
    mTimeoutTimer.expires_from_now(mTimeout);
    mTimeoutTimer.async_wait(boost::bind(&WiBoxScanner::handle_timer, this, boost::placeholders::_1));
    startResendTimer();
    startReceive();
  }

  // After a failure in the middle of the scan: ends everything still pending.
  void abandon() {
    boost::system::error_code lIgnored;
    mTimeoutTimer.cancel(lIgnored);
    mResendTimer.cancel(lIgnored);
    mSocket.close(lIgnored);
  }

  bool sendSucceeded() const { return mSendSucceeded; }

  static void scanAllInterfaces(std::uint32_t& rCount, boost::posix_time::time_duration pTimeout);

 private:
  void openSocket() {
    mSocket.open(udp::v4());
    mSocket.set_option(boost::asio::socket_base::reuse_address(true));
    // Linux refuses to send to a broadcast address without it.
    mSocket.set_option(boost::asio::socket_base::broadcast(true));
    mSocket.bind(mLocalEndpoint);
  }

  void closeSocket() {
    if (!mSocket.is_open()) return;
    boost::system::error_code lEC;
    mSocket.shutdown(udp::socket::shutdown_both, lEC);
    if (lEC) KVO_LOG(10, L"lEC=" << errorText(lEC));
    lEC.clear();
    mSocket.close(lEC);
    if (lEC) KVO_LOG(10, L"lEC=" << errorText(lEC));
  }

  void sendQuery() {
    mSocket.async_send_to(boost::asio::buffer(sQuery, sizeof(sQuery)), mDestination, 0,
                          boost::bind(&WiBoxScanner::handle_sent, this, boost::placeholders::_1,
                                      boost::placeholders::_2));
  }

  void startResendTimer() {
    mResendTimer.expires_from_now(mResendInterval);
    mResendTimer.async_wait(boost::bind(&WiBoxScanner::start_resending, this, boost::placeholders::_1));
  }

  void startReceive() {
    mSocket.async_receive_from(boost::asio::buffer(mReceiveBuffer), mSenderEndpoint,
                               boost::bind(&WiBoxScanner::handle_receive, this, boost::placeholders::_1,
                                           boost::placeholders::_2));
  }

  void handle_sent(const boost::system::error_code& pError, std::size_t pBytesSent) {
    if (pError) {
      KVO_LOG(10, L"Error: failure of the sending of F6: " << errorText(pError));
      return;
    }
    startResendTimer();
    mSendSucceeded = true;
    KVO_LOG(20, L"Information: sent byte count=" << pBytesSent);
  }

  void start_resending(const boost::system::error_code& pError) {
    KVO_LOG(20, L"<<");
    if (pError) KVO_LOG(10, L" error=" << errorText(pError));
    if (pError == boost::asio::error::operation_aborted) {
      KVO_LOG(10, L"start_resender timer aborted!");
    } else {
      KVO_LOG(20, L"Information: not aborted.");
      sendQuery();
    }
    KVO_LOG(20, L">>");
  }

  void handle_receive(const boost::system::error_code& pError, std::size_t bytes_recvd) {
    KVO_LOG(20, L"<<");
    if (pError) {
      KVO_LOG_LINE(10, L"Error: " << errorText(pError));
      KVO_ASSERT(bytes_recvd == 0, "bytes_recvd!");
      KVO_LOG(10, L">> Exiting with error.");
      return;
    }
    KVO_LOG_LINE(20, L"Received : " << bytes_recvd << L" byte ");
    const std::vector<unsigned char>& lData = mReceiveBuffer;
    if (bytes_recvd >= 4 && lData[0] == 0x00 && lData[1] == 0x00 && lData[2] == 0x00 && lData[3] == 0xF7) {
      if (bytes_recvd < sReplySize) {
        // Too short to hold a MAC: the buffer's older bytes must not become one.
        KVO_LOG(10, L"Warning: ignored a module reply of " << bytes_recvd << L" bytes (" << sReplySize
                                                           << L" expected).");
      } else {
        const std::string lMac = macText(&lData[24]);
        const std::wstring lKey = kvo::toUnicode(lMac);
        if (sFoundModules.find(lKey) == sFoundModules.end()) {
          KVO_LOG_LINE(2, L"Found QM-TCPIP MAC=" << lMac << L" IP=" << mSenderEndpoint.address().to_string());
          sFoundModules[lKey] = FoundWiBoxModule{lKey, mSenderEndpoint};
        }
      }
    }
    startReceive();
    KVO_LOG(20, L">>");
  }

  void handle_timer(const boost::system::error_code& pError) {
    KVO_LOG(10, L"<<");
    KVO_LOG(10, L"Information:: timer_resend cancelled.");
    mResendTimer.cancel();
    if (mSocket.is_open()) mSocket.cancel();
    closeSocket();
    if (pError == boost::asio::error::operation_aborted) {
      KVO_LOG(10, L"aborted=" << errorText(pError));
    } else if (pError) {
      KVO_LOG(10, L"error=" << errorText(pError));
    }
    KVO_LOG(10, L">>");
  }

  bool mSendSucceeded;
  udp::socket& mSocket;
  udp::endpoint mSenderEndpoint;
  boost::asio::deadline_timer mTimeoutTimer;
  boost::asio::deadline_timer mResendTimer;
  std::vector<unsigned char> mReceiveBuffer;
  udp::endpoint mDestination;
  udp::endpoint mLocalEndpoint;
  boost::posix_time::time_duration mTimeout;
  boost::posix_time::time_duration mResendInterval;
};

namespace {

// Runs sIoService until it is out of work; after an abandoned pass the
// handlers still complete (aborted), so failures while draining are logged
// and the run resumed, a bounded number of times.
void drainIoService() {
  for (int lAttempt = 0; lAttempt < 16; ++lAttempt) {
    try {
      sIoService.restart();
      sIoService.run();
      return;
    } catch (const boost::system::system_error& rError) {
      KVO_LOG(10, L"Error: while ending a scan: " << kvo::toUnicode(rError.what()));
    }
  }
}

// QM_DISCOVERY_TARGET as an endpoint; raises eWiBoxInvalidTarget when the
// text is not "IPv4-address:port".
boost::optional<udp::endpoint> targetFromEnvironment() {
  const char* lText = std::getenv("QM_DISCOVERY_TARGET");
  if (!lText || !*lText) return boost::none;
  const std::string lTarget(lText);
  const std::size_t lColon = lTarget.rfind(':');
  boost::system::error_code lEC;
  address_v4 lAddress;
  unsigned long lPort = 0;
  bool lValid = lColon != std::string::npos && lColon + 1 < lTarget.size() && lTarget.size() - lColon <= 6;
  if (lValid) {
    lAddress = boost::asio::ip::make_address_v4(lTarget.substr(0, lColon), lEC);
    const std::string lPortText = lTarget.substr(lColon + 1);
    lValid = !lEC && lPortText.find_first_not_of("0123456789") == std::string::npos;
    if (lValid) lPort = std::strtoul(lPortText.c_str(), nullptr, 10);
    lValid = lValid && lPort > 0 && lPort <= 65535;
  }
  if (!lValid) raise(eWiBoxInvalidTarget, L"Invalid QM_DISCOVERY_TARGET \"" + kvo::toUnicode(lTarget) + L"\"");
  return udp::endpoint(lAddress, static_cast<unsigned short>(lPort));
}

// QM_DISCOVERY_TIMEOUT_MS into rTimeOut, when it holds a number of
// milliseconds.
bool timeoutFromEnvironment(std::uint32_t& rTimeOut) {
  const char* lText = std::getenv("QM_DISCOVERY_TIMEOUT_MS");
  if (!lText || !*lText) return false;
  const std::string lValue(lText);
  if (lValue.size() > 9 || lValue.find_first_not_of("0123456789") != std::string::npos) {
    KVO_LOG(10, L"Warning: ignored QM_DISCOVERY_TIMEOUT_MS=" << lValue);
    return false;
  }
  rTimeOut = static_cast<std::uint32_t>(std::strtoul(lValue.c_str(), nullptr, 10));
  return true;
}

std::vector<ScanPass> makeScanPasses() {
  const kvo::WiBoxScanSettings& lSettings = kvo::getWiBoxScanSettings();
  std::vector<ScanPass> lPasses;
  if (const boost::optional<udp::endpoint> lTarget = targetFromEnvironment()) {
    lPasses.push_back(ScanPass{udp::endpoint(address_v4::any(), 0), *lTarget});
    return lPasses;
  }
  const std::vector<kvo::NetworkInterface> lInterfaces =
      lSettings.mInterfaceEnumerator ? lSettings.mInterfaceEnumerator() : kvo::enumerateNetworkInterfaces();
  for (const kvo::NetworkInterface& rInterface : lInterfaces) {
    if (rInterface.mAddress.is_unspecified() || rInterface.mLoopback || !rInterface.mUp ||
        !rInterface.mBroadcastCapable)
      continue;
    udp::endpoint lDestination;
    if (lSettings.mDestination) {
      lDestination = *lSettings.mDestination;
    } else {
      lDestination = udp::endpoint(kvo::getBroadcastDestination(rInterface), lSettings.mQueryPort);
    }
    lPasses.push_back(ScanPass{udp::endpoint(rInterface.mAddress, lSettings.mLocalPort), lDestination});
  }
  return lPasses;
}

}  // namespace

void WiBoxScanner::scanAllInterfaces(std::uint32_t& rCount, boost::posix_time::time_duration pTimeout) {
  sFoundModules.clear();
  const std::vector<ScanPass> lPasses = makeScanPasses();
  const boost::posix_time::time_duration lResend =
      boost::posix_time::milliseconds(kvo::getWiBoxScanSettings().mResendInterval);
  bool lAtLeastOneSendingSucceeded = false;
  for (const ScanPass& rPass : lPasses) {
    WiBoxScanner lScanner(sSocket, rPass, pTimeout, lResend);
    try {
      lScanner.start();
      sIoService.restart();
      sIoService.run();
    } catch (const boost::system::system_error& rError) {
      // One interface that fails must not end the whole scan.
      KVO_LOG(10, L"Error: scan from " << rPass.mLocalEndpoint.address().to_string() << L" failed: "
                                       << kvo::toUnicode(rError.what()));
      lScanner.abandon();
      drainIoService();
    }
    if (lScanner.sendSucceeded()) lAtLeastOneSendingSucceeded = true;
  }
  KVO_LOG_LINE(10, L"lAtLeastOneSendingSucceeded = " << (lAtLeastOneSendingSucceeded ? 1 : 0));
  if (!lAtLeastOneSendingSucceeded) raise(eWiBoxSendingFailed, L"sending failed on all interfaces");
  rCount = static_cast<std::uint32_t>(sFoundModules.size());
}

std::int32_t scanWiBoxModules(std::uint32_t& rCount, std::uint32_t pTimeOut) {
  boost::recursive_mutex::scoped_lock lLock(sDiscoveryMutex);
  rCount = 0;
  try {
    std::uint32_t lTimeOut = pTimeOut;
    timeoutFromEnvironment(lTimeOut);
    WiBoxScanner::scanAllInterfaces(rCount, boost::posix_time::milliseconds(lTimeOut));
  } catch (const LantronixProtocolException& rError) {
    rCount = 0;
    if (const LantronixProtocolExceptionData* lData = boost::get_error_info<LantronixProtocolExceptionInfo>(rError))
      KVO_LOG(10, L"Error: " << lData->mMessage);
    return codeOf(rError);
  }
  return eWiBoxOk;
}

std::int32_t getWiBoxModule(std::uint32_t pIndex, std::string& rMac, std::string& rIp, std::string& rPort) {
  boost::recursive_mutex::scoped_lock lLock(sDiscoveryMutex);
  try {
    if (pIndex >= sFoundModules.size()) raise(eWiBoxInvalidParameter, L"Invalid parameter");
    const FoundWiBoxModule& rModule = std::next(sFoundModules.begin(), pIndex)->second;
    rMac = kvo::toANSI(rModule.mMac);
    rIp = rModule.mEndpoint.address().to_string();
    rPort = std::to_string(rModule.mEndpoint.port());
  } catch (const LantronixProtocolException& rError) {
    return codeOf(rError);
  }
  return eWiBoxOk;
}

namespace kvo {

std::vector<NetworkInterface> enumerateNetworkInterfaces() {
  ifaddrs* lList = nullptr;
  if (::getifaddrs(&lList) != 0)
    raise(eWiBoxInterfaceListFailed, L"Error on getifaddrs(), error " + kvo::toWString(errno));
  std::vector<NetworkInterface> lInterfaces;
  for (const ifaddrs* lEntry = lList; lEntry && lInterfaces.size() < sMaxInterfaces; lEntry = lEntry->ifa_next) {
    if (!lEntry->ifa_addr || lEntry->ifa_addr->sa_family != AF_INET) continue;
    NetworkInterface lInterface;
    lInterface.mName = lEntry->ifa_name ? lEntry->ifa_name : "";
    lInterface.mAddress =
        address_v4(ntohl(reinterpret_cast<const sockaddr_in*>(lEntry->ifa_addr)->sin_addr.s_addr));
    lInterface.mUp = (lEntry->ifa_flags & IFF_UP) != 0;
    lInterface.mBroadcastCapable = (lEntry->ifa_flags & IFF_BROADCAST) != 0;
    lInterface.mLoopback = (lEntry->ifa_flags & IFF_LOOPBACK) != 0;
    if (lInterface.mBroadcastCapable && lEntry->ifa_broadaddr && lEntry->ifa_broadaddr->sa_family == AF_INET)
      lInterface.mBroadcast =
          address_v4(ntohl(reinterpret_cast<const sockaddr_in*>(lEntry->ifa_broadaddr)->sin_addr.s_addr));
    lInterfaces.push_back(lInterface);
  }
  ::freeifaddrs(lList);
  return lInterfaces;
}

address_v4 classfulBroadcastAddress(const address_v4& pAddress) {
  const std::uint32_t lAddress = pAddress.to_uint();
  std::uint32_t lHostBits = 0;
  if ((lAddress & 0x80000000u) == 0)
    lHostBits = 0x00FFFFFFu;
  else if ((lAddress & 0xC0000000u) == 0x80000000u)
    lHostBits = 0x0000FFFFu;
  else if ((lAddress & 0xE0000000u) == 0xC0000000u)
    lHostBits = 0x000000FFu;
  return address_v4(lAddress | lHostBits);
}

address_v4 getBroadcastDestination(const NetworkInterface& pInterface) {
  return pInterface.mBroadcast.is_unspecified() ? classfulBroadcastAddress(pInterface.mAddress) : pInterface.mBroadcast;
}

WiBoxScanSettings& getWiBoxScanSettings() {
  static WiBoxScanSettings sSettings;
  return sSettings;
}

}  // namespace kvo
