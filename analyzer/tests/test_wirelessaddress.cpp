/*
 * Feeds literal texts to parseWirelessAddress and checks both outcomes: the address handed back on
 * success and the message left on refusal.
 */
#include "analyzer/wirelessaddress.h"

#include <gtest/gtest.h>

namespace {

TEST(WirelessAddress, ParsesIPv4AndIPv6InStandardForm) {
  const struct {
    const char* mText;
    const char* mStandard;
    bool mV6;
  } lCases[] = {
      {"127.0.0.1", "127.0.0.1", false},
      {"127.3.2.1", "127.3.2.1", false},
      {"::1", "::1", true},
      {"fe80:0:0:0::1", "fe80::1", true},
      {"2001:DB8::0:1", "2001:db8::1", true},
  };
  for (const auto& rCase : lCases) {
    boost::asio::ip::address lAddress;
    std::string lError;
    // A refusal ends the whole test, since lAddress would still hold its default and the checks
    // below would mean nothing.
    ASSERT_TRUE(kvo::parseWirelessAddress(rCase.mText, lAddress, lError)) << rCase.mText;
    EXPECT_EQ(rCase.mStandard, lAddress.to_string());
    EXPECT_EQ(rCase.mV6, lAddress.is_v6());
  }
  boost::asio::ip::address lDefault;
  std::string lError;
  EXPECT_TRUE(kvo::parseWirelessAddress(kvo::sDefaultWirelessAddress, lDefault, lError));
}

TEST(WirelessAddress, RefusesHostNamesPartsAndEmptyTextWithTheSystemsText) {
  for (const char* lText : {"", "quillmeter.local", "192.168.1", "1.2.3.4.5", "256.1.1.1", "1.2.3.4 ", "::g"}) {
    boost::asio::ip::address lAddress;
    std::string lError;
    EXPECT_FALSE(kvo::parseWirelessAddress(lText, lAddress, lError)) << lText;
    EXPECT_FALSE(lError.empty()) << lText;
  }
}

}  // namespace
