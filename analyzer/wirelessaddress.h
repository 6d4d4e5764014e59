// The network address of a wireless device as the user types it.
#pragma once

#include <boost/asio/ip/address.hpp>

#include <string>

namespace kvo {

// The address shown in the analyzer's text-entry dialog to start from.
extern const char* const sDefaultWirelessAddress;

// pText as an IPv6 address, else as an IPv4 address in dotted-decimal form
// (all four parts). False with the system's description of the error.
bool parseWirelessAddress(const std::string& pText, boost::asio::ip::address& rAddress, std::string& rError);

}  // namespace kvo
