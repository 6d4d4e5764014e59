/*
 * Tries two parsers in turn; rAddress is written only on success, rError only on failure.
 */
#include "analyzer/wirelessaddress.h"

namespace kvo {

const char* const sDefaultWirelessAddress = "192.168.1.100";

bool parseWirelessAddress(const std::string& pText, boost::asio::ip::address& rAddress, std::string& rError) {
  boost::system::error_code lError;
  const boost::asio::ip::address_v6 lV6 = boost::asio::ip::make_address_v6(pText, lError);
  if (!lError) {
    rAddress = lV6;
    return true;
  }
  const boost::asio::ip::address_v4 lV4 = boost::asio::ip::make_address_v4(pText, lError);
  if (!lError) {
    rAddress = lV4;
    return true;
  }
  // The second call overwrote lError, so even "::g" reports the IPv4 attempt's error.
  rError = lError.message();
  return false;
}

}  // namespace kvo
