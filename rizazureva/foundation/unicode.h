// Text and number conversion: narrow (the platform's code page, UTF-8 here)
// and wide text, numbers to and from wide text, the label format, the library
// default locale, system error texts and small time helpers.
#pragma once

#include <boost/date_time/posix_time/ptime.hpp>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <locale>
#include <sstream>
#include <string>

namespace kvo {

// A length of npos (-1) means: up to the terminating NUL; any other length is
// the exact number of code units, NULs included.
constexpr std::size_t sWholeText = static_cast<std::size_t>(-1);

std::wstring toUTF16(const char* pStr, std::size_t pLength = sWholeText);
std::wstring toUTF16(const std::string& pStr);
std::wstring toUTF16(const wchar_t* pStr, std::size_t pLength = sWholeText);
std::wstring toUTF16(const std::wstring& pStr);

// Characters that narrow text cannot hold become '?'.
std::string toANSI(const wchar_t* pStr, std::size_t pLength = sWholeText);
std::string toANSI(const std::wstring& pStr);
std::string toANSI(const char* pStr, std::size_t pLength = sWholeText);

std::wstring toUnicode(const char* pStr, std::size_t pLength = sWholeText);
std::wstring toUnicode(const std::string& pStr);

// Numeric punctuation without digit grouping. The decimal point is given
// explicitly, so no host locale is needed for the interface languages.
template <typename CharT>
class suppress_thousand_separator : public std::numpunct<CharT> {
 public:
  explicit suppress_thousand_separator(CharT pDecimalPoint = CharT('.'), std::size_t pRefs = 0)
      : std::numpunct<CharT>(pRefs), mDecimalPoint(pDecimalPoint) {}

 protected:
  CharT do_decimal_point() const override { return mDecimalPoint; }
  CharT do_thousands_sep() const override { return mDecimalPoint == CharT(',') ? CharT('.') : CharT(','); }
  std::string do_grouping() const override { return std::string(); }

 private:
  CharT mDecimalPoint;
};

// The classic locale with the given decimal point and no grouping.
std::locale makeNumberLocale(wchar_t pDecimalPoint);

std::locale getDefaultLocale();
void setDefaultLocale(const std::locale& pLocale);

void trimTrailingZeros(std::wstring& rText, const std::locale& pLocale);
void trimTrailing(std::wstring& rText, wchar_t pChar);

// Number to wide text; pPrecision ~0 means the stream's default formatting,
// otherwise fixed notation with that many decimals and trailing zeros trimmed.
template <typename T>
std::wstring toWString(T pValue, unsigned pPrecision, bool pUseDefaultLocale);

extern template std::wstring toWString<int>(int, unsigned, bool);
extern template std::wstring toWString<unsigned int>(unsigned int, unsigned, bool);
extern template std::wstring toWString<unsigned short>(unsigned short, unsigned, bool);
extern template std::wstring toWString<float>(float, unsigned, bool);
extern template std::wstring toWString<double>(double, unsigned, bool);

inline std::wstring toWString(int pValue, unsigned pPrecision = ~0u) { return toWString<int>(pValue, pPrecision, false); }
inline std::wstring toWString(unsigned int pValue, unsigned pPrecision = ~0u) {
  return toWString<unsigned int>(pValue, pPrecision, false);
}
inline std::wstring toWString(float pValue, unsigned pPrecision = ~0u) { return toWString<float>(pValue, pPrecision, false); }
inline std::wstring toWString(double pValue, unsigned pPrecision = ~0u) {
  return toWString<double>(pValue, pPrecision, false);
}
// The number, not the character.
inline std::wstring toWString(char pValue) { return toWString<int>(static_cast<signed char>(pValue), 0, false); }

// Wide text to number; false when the text is empty, blank or not a number.
template <typename T>
bool fromWString(std::wstring pText, T& rTarget, bool pUseDefaultLocale);
extern template bool fromWString<int>(std::wstring, int&, bool);
extern template bool fromWString<unsigned int>(std::wstring, unsigned int&, bool);
inline bool fromWString(const std::wstring& pText, unsigned int& rTarget) {
  return fromWString<unsigned int>(pText, rTarget, false);
}

// Fixed notation when the decimal exponent lies in [pMin10Exponent,
// pMax10Exponent], compact scientific notation ("1.235e5", "1e-4") otherwise.
std::wstring scientificDisplay(double pValue, unsigned pPrecision, int pMin10Exponent, int pMax10Exponent);

// "V1.3" -> 0x0103 (major in the high byte, minor in the low byte).
bool parseVersionString(const std::wstring& pText, std::uint16_t& rTarget);

// The message text of a Windows error code the system passes on, without
// its line end; empty when the code is unknown.
std::wstring getSystemErrorText(std::uint32_t pErrorCode);

// Now (UTC) plus the given milliseconds: the end of a timed wait.
boost::posix_time::ptime getDeadline(unsigned pMilliseconds);
// Blocks the thread for the given milliseconds (an interruption point).
void sleep(unsigned pMilliseconds);
// Replaces what sleep does, for tests that run on a clock of their own; an
// empty function restores the real wait. Set it before other threads run.
typedef std::function<void(unsigned)> SleepFunction;
void setSleepFunction(SleepFunction pFunction);

}  // namespace kvo
