/*
 * Converts milliseconds to a duration in steps of 100 us and writes that duration as text. The
 * setter does all the rounding; the text is built from the rounded duration alone, so both agree.
 */
#include "rizazureva/processing/timespan.h"

#include "rizazureva/foundation/misc.h"
#include "rizazureva/foundation/unicode.h"

#include <algorithm>
#include <cstdint>
#include <locale>

namespace kvo {

TimeSpan::TimeSpan(double pMilliseconds) : mMilliseconds(0.0), mDuration(0, 0, 0, 0) {
  setMilliseconds(pMilliseconds);
}

void TimeSpan::setMilliseconds(double pMilliseconds) {
  mMilliseconds = pMilliseconds;
  // Written as a negated comparison so that not-a-number, for which every comparison is false,
  // also ends here.
  if (!(pMilliseconds > 0.0)) {
    mDuration = boost::posix_time::time_duration(0, 0, 0, 0);
    return;
  }
  const double lSeconds = pMilliseconds / 1000.0;
  // Whole seconds as an unsigned 32-bit number (modular beyond its range).
  const std::uint32_t lWhole =
      static_cast<std::uint32_t>(static_cast<std::uint64_t>(detail::truncToInt64(lSeconds)) & 0xFFFFFFFFu);
  // The fraction in units of 100 us.
  const double lUnits = Math<double>::roundToUnsigned((lSeconds - static_cast<double>(lWhole)) * 10000.0);
  // One unit is 100 us. 999.96 ms rounds to 10000 units, a full second, which the addition below
  // carries over.
  const std::int64_t lMicroseconds = detail::truncToInt64(lUnits * (1000000 / 10000.0));
  mDuration = boost::posix_time::seconds(static_cast<long>(lWhole)) + boost::posix_time::microseconds(lMicroseconds);
}

std::wstring TimeSpan::toString(unsigned int pDecimals) const {
  const std::int64_t u = mDuration.total_microseconds();
  const std::int64_t h = u / 3600000000LL;
  const std::int64_t m = (u / 60000000LL) % 60;
  const std::int64_t s = (u / 1000000LL) % 60;
  // Again units of 100 us: 90061.5 ms leaves 61500 us, so 615.
  const double f = static_cast<double>(u % 1000000LL) / 100.0;

  std::wstring lText = std::to_wstring(h) + L":" + std::to_wstring(m) + L":" + std::to_wstring(s);
  if (f == 0.0) return lText;

  std::wstring lFraction = toWString(f);
  // Restores the leading zeros that give the digits their place: "615" becomes "0615". The resize
  // then cuts without rounding, so two decimals give "06".
  if (lFraction.size() < 4) lFraction.insert(0, 4 - lFraction.size(), L'0');
  lFraction.resize(std::min<std::size_t>(std::min(pDecimals, 4u), lFraction.size()));
  lText += std::use_facet<std::numpunct<wchar_t>>(std::locale()).decimal_point();
  lText += lFraction;
  trimTrailing(lText, L'0');
  return lText;
}

}  // namespace kvo
