#include "rizazureva/foundation/unicode.h"
#include "rizazureva/processing/timespan.h"

#include <gtest/gtest.h>

#include <cmath>
#include <locale>
#include <string>

namespace {

TEST(TimeSpan, Texts) {
  struct Case {
    double mMilliseconds;
    unsigned int mDecimals;
    const wchar_t* mText;
  } const kCases[] = {
      {90061.5, 2, L"0:1:30.06"},
      {90061.5, 4, L"0:1:30.0615"},
      {1500, 2, L"0:0:1.5"},
      {1000, 0, L"0:0:1"},
      {1000, 4, L"0:0:1"},
      {1000.2, 2, L"0:0:1."},  // fraction 0002 cut to 00, both trimmed
      {0, 2, L"0:0:0"},
      {3600000, 2, L"1:0:0"},
      {90000000, 2, L"25:0:0"},  // hours are not reduced modulo 24
      {10000, 2, L"0:0:10"},     // no fraction: the zero of 10 stays
      {0.04, 4, L"0:0:0"},       // rounds to 0 units of 100 us
      {0.06, 4, L"0:0:0.0001"},  // rounds to one unit
      {1500, 0, L"0:0:1."},      // a fraction with 0 decimals leaves the point
      {1234.5678, 9, L"0:0:1.2346"},  // more than 4 decimals give 4
  };
  for (const Case& rCase : kCases)
    EXPECT_EQ(kvo::TimeSpan(rCase.mMilliseconds).toString(rCase.mDecimals), rCase.mText)
        << rCase.mMilliseconds << " " << rCase.mDecimals;
}

TEST(TimeSpan, DurationHasAResolutionOf100Microseconds) {
  kvo::TimeSpan lSpan(1234.5678);
  EXPECT_EQ(lSpan.getDuration().total_microseconds(), 1234600);
  lSpan.setMilliseconds(2.0);
  EXPECT_EQ(lSpan.getMilliseconds(), 2.0);
  EXPECT_EQ(lSpan.getDuration().total_microseconds(), 2000);
  // Negative or not-a-number values give no meaningful span: 0.
  lSpan.setMilliseconds(-1500.0);
  EXPECT_EQ(lSpan.getDuration().total_microseconds(), 0);
  lSpan.setMilliseconds(std::nan(""));
  EXPECT_EQ(lSpan.toString(2), L"0:0:0");
}

TEST(TimeSpan, DecimalPointOfTheGlobalLocale) {
  const std::locale lSaved = std::locale::global(kvo::makeNumberLocale(L','));
  const std::wstring lText = kvo::TimeSpan(90061.5).toString(2);
  std::locale::global(lSaved);
  EXPECT_EQ(lText, L"0:1:30,06");
}

}  // namespace
