// Discovery of the Wi-Fi serial-to-network modules of wireless devices: the
// vendor's UDP query (00 01 00 F6) goes to port 30718 of every local IPv4
// interface that is up and can broadcast, again every 200 ms until the
// interface's time-out; every module that answers (00 00 00 F7, its MAC at
// bytes 24..29) is recorded once, keyed by its MAC text, with the address
// and port its answer came from. Everything runs on the calling thread.
//
// The environment, read when a scan starts, can redirect it (whole programs
// under test must never broadcast):
//   QM_DISCOVERY_TARGET=host:port   the query goes to that IPv4 address and
//                                   port only, from an ephemeral port, instead
//                                   of to the interfaces' broadcast addresses
//   QM_DISCOVERY_TIMEOUT_MS=n       the time-out of each scanned interface
#pragma once

#include <boost/asio/ip/address_v4.hpp>
#include <boost/asio/ip/udp.hpp>
#include <boost/exception/exception.hpp>
#include <boost/exception/info.hpp>
#include <boost/optional.hpp>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct tag_errdata {};

struct LantronixProtocolExceptionData {
  std::int32_t mCode;
  std::wstring mMessage;
};

typedef boost::error_info<tag_errdata, LantronixProtocolExceptionData> LantronixProtocolExceptionInfo;

// A failed step of the discovery; caught by the two entry functions, which
// answer the record's code.
struct LantronixProtocolException : public boost::exception {
  virtual ~LantronixProtocolException() noexcept {}
};

// Result codes of scanWiBoxModules and getWiBoxModule: 0 on success.
enum WiBoxResult : std::int32_t {
  eWiBoxOk = 0,
  eWiBoxInterfaceListFailed = -1,  // the interfaces could not be listed
  eWiBoxSendingFailed = -2,        // no query could be sent on any interface
  eWiBoxInvalidParameter = -3,     // index not below the number of modules
  eWiBoxInvalidTarget = -4         // QM_DISCOVERY_TARGET is not IPv4-address:port
};

struct FoundWiBoxModule {
  std::wstring mMac;                          // "0A:1B:2C:3D:4E:5F"
  boost::asio::ip::udp::endpoint mEndpoint;   // where its answer came from
};

// Runs a scan: each interface for pTimeOut ms (QM_DISCOVERY_TIMEOUT_MS
// overrides it), one after the other. Sets rCount to the number of modules
// found and answers 0; a failure answers a WiBoxResult code with rCount 0.
// The I/O library's own failures throw boost::system::system_error.
std::int32_t scanWiBoxModules(std::uint32_t& rCount, std::uint32_t pTimeOut);

// The module at pIndex in ascending order of MAC text, as its MAC text, IP
// text and port text; answers 0, or eWiBoxInvalidParameter with the strings
// unchanged.
std::int32_t getWiBoxModule(std::uint32_t pIndex, std::string& rMac, std::string& rIp, std::string& rPort);

namespace kvo {

struct NetworkInterface {
  std::string mName;
  boost::asio::ip::address_v4 mAddress;
  boost::asio::ip::address_v4 mBroadcast;  // 0.0.0.0 when the system gives none
  bool mUp = false;
  bool mBroadcastCapable = false;
  bool mLoopback = false;
};

// The machine's IPv4 interfaces (getifaddrs), at most 128; throws
// LantronixProtocolException (eWiBoxInterfaceListFailed) when they cannot
// be listed.
std::vector<NetworkInterface> enumerateNetworkInterfaces();

// The address with all host bits of its class set (A: 24, B: 16, C: 8);
// addresses of class D and above are answered unchanged. Used as the
// destination only when an interface reports no broadcast address.
boost::asio::ip::address_v4 classfulBroadcastAddress(const boost::asio::ip::address_v4& pAddress);

// Where the query for an interface goes: its broadcast address, or the
// classful one when it reports none.
boost::asio::ip::address_v4 getBroadcastDestination(const NetworkInterface& pInterface);

// How a scan reaches the network; production values by default.
struct WiBoxScanSettings {
  std::function<std::vector<NetworkInterface>()> mInterfaceEnumerator = &enumerateNetworkInterfaces;
  // When set, each interface's query goes here instead of to its broadcast
  // address.
  boost::optional<boost::asio::ip::udp::endpoint> mDestination;
  unsigned short mQueryPort = 30718;   // destination port of the query
  unsigned short mLocalPort = 30718;   // the scanner's own port (0: ephemeral)
  unsigned int mResendInterval = 200;  // ms between the sends of the query
};

// The process-wide settings; change them only while no scan runs.
WiBoxScanSettings& getWiBoxScanSettings();

}  // namespace kvo
