/*
 * Converts between UTF-8 and wide text and between numbers and text, and adds version parsing,
 * system error texts and waiting. The text overloads settle null pointers and lengths first, then
 * hand over to one decoder and one encoder that replace bad input instead of failing. Number
 * formatting writes through a stream imbued with either the classic locale or a process-wide
 * default, then trims the result, so the trimming must use the same locale as the stream. That
 * default locale and the replaceable sleep function are the shared mutable state; both live in
 * function-local statics created on first use.
 */
#include "rizazureva/foundation/unicode.h"

#include "rizazureva/foundation/log.h"

#include <boost/date_time/posix_time/posix_time.hpp>
#include <boost/thread/thread.hpp>

#include <cmath>
#include <cstring>
#include <cwchar>
#include <iomanip>
#include <map>
#include <mutex>

namespace kvo {

namespace {

constexpr wchar_t sReplacement = 0xFFFD;

// Every pass consumes at least one byte and appends exactly one character, so the loop always ends
// and pLength is enough to reserve.
std::wstring decodeUtf8(const char* pText, std::size_t pLength) {
  std::wstring lResult;
  lResult.reserve(pLength);
  const auto* lBytes = reinterpret_cast<const unsigned char*>(pText);
  std::size_t i = 0;
  while (i < pLength) {
    const unsigned char lLead = lBytes[i];
    if (lLead < 0x80) {
      lResult.push_back(static_cast<wchar_t>(lLead));
      ++i;
      continue;
    }
    // lCount is the number of continuation bytes the lead announces, lCode starts with the lead's
    // payload bits, and lMin is the smallest code point that needs this length. For E2 82 AC these
    // are 2, 0x02 and 0x800, and the loop below builds 0x20AC.
    std::size_t lCount = 0;
    std::uint32_t lCode = 0;
    std::uint32_t lMin = 0;
    if ((lLead & 0xE0) == 0xC0) {
      lCount = 1, lCode = lLead & 0x1F, lMin = 0x80;
    } else if ((lLead & 0xF0) == 0xE0) {
      lCount = 2, lCode = lLead & 0x0F, lMin = 0x800;
    } else if ((lLead & 0xF8) == 0xF0) {
      lCount = 3, lCode = lLead & 0x07, lMin = 0x10000;
    } else {
      // Stray continuation bytes (0x80 to 0xBF) and leads from 0xF8 up land here and cost one
      // replacement character each.
      lResult.push_back(sReplacement);
      ++i;
      continue;
    }
    std::size_t lTaken = 1;
    bool lValid = true;
    for (; lTaken <= lCount; ++lTaken) {
      // The bounds test has to come first, so that a sequence cut off by the end of the text never
      // reads past it.
      if (i + lTaken >= pLength || (lBytes[i + lTaken] & 0xC0) != 0x80) {
        lValid = false;
        break;
      }
      lCode = (lCode << 6) | (lBytes[i + lTaken] & 0x3F);
    }
    // Well-formed bits are not enough: C0 AF decodes to 0x2F, below lMin 0x80, and is refused as
    // overlong. Surrogates and values above 0x10FFFF are refused too.
    if (lValid && (lCode < lMin || lCode > 0x10FFFF || (lCode >= 0xD800 && lCode <= 0xDFFF))) lValid = false;
    if (lValid) {
      // One wchar_t takes the whole code point, up to 0x10FFFF; no surrogate pair is built.
      lResult.push_back(static_cast<wchar_t>(lCode));
      i += lCount + 1;
    } else {
      lResult.push_back(sReplacement);
      // Skips the lead and the continuation bytes accepted so far, but not the byte that broke the
      // sequence, which may start a character itself. E2 82 41 stops with lTaken at 2 and gives
      // one replacement followed by "A". A complete but refused sequence is skipped whole.
      i += lTaken > 1 ? lTaken : 1;
    }
  }
  return lResult;
}

std::string encodeUtf8(const wchar_t* pText, std::size_t pLength) {
  std::string lResult;
  lResult.reserve(pLength);
  for (std::size_t i = 0; i < pLength; ++i) {
    // As an unsigned value, a negative wchar_t becomes very large and ends in the last branch as
    // '?'.
    const auto lCode = static_cast<std::uint32_t>(pText[i]);
    if (lCode < 0x80) {
      lResult.push_back(static_cast<char>(lCode));
    } else if (lCode < 0x800) {
      lResult.push_back(static_cast<char>(0xC0 | (lCode >> 6)));
      lResult.push_back(static_cast<char>(0x80 | (lCode & 0x3F)));
    } else if (lCode >= 0xD800 && lCode <= 0xDFFF) {
      // This test must stay ahead of the three-byte branch, whose range includes the surrogates
      // and would encode them.
      lResult.push_back('?');
    } else if (lCode < 0x10000) {
      lResult.push_back(static_cast<char>(0xE0 | (lCode >> 12)));
      lResult.push_back(static_cast<char>(0x80 | ((lCode >> 6) & 0x3F)));
      lResult.push_back(static_cast<char>(0x80 | (lCode & 0x3F)));
    } else if (lCode <= 0x10FFFF) {
      lResult.push_back(static_cast<char>(0xF0 | (lCode >> 18)));
      lResult.push_back(static_cast<char>(0x80 | ((lCode >> 12) & 0x3F)));
      lResult.push_back(static_cast<char>(0x80 | ((lCode >> 6) & 0x3F)));
      lResult.push_back(static_cast<char>(0x80 | (lCode & 0x3F)));
    } else {
      lResult.push_back('?');
    }
  }
  return lResult;
}

// Starts as a copy of the global C++ locale at the first call; later changes to the global locale
// do not reach it.
std::locale& defaultLocale() {
  static std::locale sLocale = std::locale();
  return sLocale;
}

}  // namespace

std::wstring toUTF16(const char* pStr, std::size_t pLength) {
  KVO_ASSERT(pStr != 0, "Invalid string pointer!");
  if (!pStr) return std::wstring();
  // The marker has to be turned into a real length before decoding, since the decoder takes
  // pLength as the exact byte count.
  if (pLength == sWholeText) pLength = std::strlen(pStr);
  return decodeUtf8(pStr, pLength);
}

// Passing the size keeps embedded NULs, which the pointer form without a length would stop at.
std::wstring toUTF16(const std::string& pStr) { return toUTF16(pStr.data(), pStr.size()); }

std::wstring toUTF16(const wchar_t* pStr, std::size_t pLength) {
  if (!pStr) return std::wstring();
  if (pLength == sWholeText) return std::wstring(pStr);
  return std::wstring(pStr, pLength);
}

std::wstring toUTF16(const std::wstring& pStr) { return pStr; }

std::string toANSI(const wchar_t* pStr, std::size_t pLength) {
  KVO_ASSERT(pStr, "Invalid string pointer!");
  if (!pStr) return std::string();
  if (pLength == sWholeText) pLength = std::wcslen(pStr);
  return encodeUtf8(pStr, pLength);
}

std::string toANSI(const std::wstring& pStr) { return toANSI(pStr.data(), pStr.size()); }

std::string toANSI(const char* pStr, std::size_t pLength) {
  if (!pStr) return std::string();
  if (pLength == sWholeText) return std::string(pStr);
  return std::string(pStr, pLength);
}

std::wstring toUnicode(const char* pStr, std::size_t pLength) { return toUTF16(pStr, pLength); }
std::wstring toUnicode(const std::string& pStr) { return toUTF16(pStr); }

std::locale makeNumberLocale(wchar_t pDecimalPoint) {
  // Each locale takes ownership of its facet, because the facets are created with a reference
  // count of 0. Wide and narrow streams look up separate numpunct facets, so both are installed;
  // the decimal point must therefore also fit in a char.
  std::locale lLocale(std::locale::classic(), new suppress_thousand_separator<wchar_t>(pDecimalPoint));
  return std::locale(lLocale, new suppress_thousand_separator<char>(static_cast<char>(pDecimalPoint)));
}

// Returns a copy, so a stream already imbued with it keeps its punctuation when the default
// changes.
std::locale getDefaultLocale() { return defaultLocale(); }

void setDefaultLocale(const std::locale& pLocale) {
  if (defaultLocale() == pLocale) return;
  defaultLocale() = pLocale;
}

// Text without a decimal point is left alone, otherwise "100" would shrink to "1". With one,
// "1.500" becomes "1.5" and "2.000" becomes "2". The text must not carry an exponent, as the zero
// of "1.5e10" would be cut as well.
void trimTrailingZeros(std::wstring& rText, const std::locale& pLocale) {
  const wchar_t lPoint = std::use_facet<std::numpunct<wchar_t>>(pLocale).decimal_point();
  if (rText.find(lPoint) == std::wstring::npos) return;
  trimTrailing(rText, L'0');
  if (!rText.empty() && rText.back() == lPoint) rText.pop_back();
}

void trimTrailing(std::wstring& rText, wchar_t pChar) {
  const std::size_t lLast = rText.find_last_not_of(pChar);
  // Text made up of pChar alone has no last other character and becomes empty.
  rText.erase(lLast == std::wstring::npos ? 0 : lLast + 1);
}

template <typename T>
std::wstring toWString(T pValue, unsigned pPrecision, bool pUseDefaultLocale) {
  static const std::locale sClassic = std::locale::classic();
  std::wostringstream lStream;
  lStream.imbue(pUseDefaultLocale ? getDefaultLocale() : sClassic);
  std::wstring lText;
  if (pPrecision == ~0u) {
    lStream << pValue;
    lText = lStream.str();
  } else {
    // The second argument clears any earlier float notation before fixed is set. Integers ignore
    // these flags, get no decimal point and so pass the trimming unchanged.
    lStream.setf(std::ios::fixed | std::ios::showpoint, std::ios::floatfield | std::ios::showpoint);
    lStream.precision(pPrecision);
    lStream << pValue;
    lText = lStream.str();
    trimTrailingZeros(lText, lStream.getloc());
  }
  // Small negative values can round to zero: -0.001 with two decimals is "-0.00", trimmed to "-0",
  // and shown as "0".
  if (lText == L"-0") lText = L"0";
  return lText;
}

// The template body is visible only in this file, so these are the types other files can link
// against. A further type needs a line here and an extern declaration in the header.
template std::wstring toWString<int>(int, unsigned, bool);
template std::wstring toWString<unsigned int>(unsigned int, unsigned, bool);
template std::wstring toWString<unsigned short>(unsigned short, unsigned, bool);
template std::wstring toWString<float>(float, unsigned, bool);
template std::wstring toWString<double>(double, unsigned, bool);

// Takes the text by value because it is trimmed in place. Reading stops at the first character
// that cannot belong to the number, so "12abc" yields 12 and true. A number out of range returns
// false but still stores the nearest limit in rTarget.
template <typename T>
bool fromWString(std::wstring pText, T& rTarget, bool pUseDefaultLocale) {
  if (pText.empty()) return false;
  static const wchar_t* const sBlanks = L" \t\n\r\v\f";
  const std::size_t lBegin = pText.find_first_not_of(sBlanks);
  if (lBegin == std::wstring::npos) return false;
  pText.erase(0, lBegin);
  pText.erase(pText.find_last_not_of(sBlanks) + 1);
  // NULs left over from fixed-size buffers are not blanks to the search above, so they are removed
  // separately.
  trimTrailing(pText, L'\0');
  std::wistringstream lStream(pText);
  if (pUseDefaultLocale) lStream.imbue(getDefaultLocale());
  else lStream.imbue(std::locale::classic());
  lStream >> rTarget;
  return !lStream.fail();
}

template bool fromWString<int>(std::wstring, int&, bool);
template bool fromWString<unsigned int>(std::wstring, unsigned int&, bool);

// Formats in scientific notation first and reads the exponent from that text, so rounding is
// already included: 9.9996 with three decimals is "1.000e+01" and counts as exponent 1. pPrecision
// is the number of decimals in both notations, not of significant digits.
std::wstring scientificDisplay(double pValue, unsigned pPrecision, int pMin10Exponent, int pMax10Exponent) {
  KVO_ASSERT(pMax10Exponent >= pMin10Exponent, "Bug: minimum and maximum constraint not honored.");
  // Neither value has an exponent to compare, so both skip the range check.
  if (std::isnan(pValue) || std::isinf(pValue)) return toWString<double>(pValue, ~0u, false);
  // At least one decimal guarantees a decimal point in the mantissa. Without it, zero would have
  // the mantissa "0", which the trimming below would erase completely.
  const unsigned lPrecision = pPrecision == 0 ? 1 : pPrecision;
  const std::locale lLocale = getDefaultLocale();

  std::wostringstream lStream;
  lStream.imbue(lLocale);
  lStream << std::scientific << std::setprecision(static_cast<int>(lPrecision)) << pValue;
  std::wstring lText = lStream.str();

  const std::size_t lE = lText.rfind(L'e');
  int lExponent = 0;
  if (lE == std::wstring::npos || !fromWString<int>(lText.substr(lE + 1), lExponent, false)) return lText;

  if (pMin10Exponent <= lExponent && lExponent <= pMax10Exponent) {
    // Formats pValue afresh instead of shifting the mantissa, which has already lost digits:
    // 1234.5678 with two decimals gives "1234.57".
    std::wostringstream lFixed;
    lFixed.imbue(lLocale);
    lFixed << std::fixed << std::setprecision(static_cast<int>(lPrecision)) << pValue;
    std::wstring lResult = lFixed.str();
    trimTrailingZeros(lResult, lLocale);
    return lResult;
  }

  // Mantissa and exponent are split before trimming, so zeros belonging to the exponent are not
  // touched. 123456 with three decimals arrives as "1.235e+05" and leaves as "1.235e5".
  std::wstring lMantissa = lText.substr(0, lE);
  std::wstring lExponentText = lText.substr(lE + 1);
  trimTrailing(lMantissa, L'0');
  const wchar_t lPoint = std::use_facet<std::numpunct<wchar_t>>(lLocale).decimal_point();
  if (!lMantissa.empty() && lMantissa.back() == lPoint) lMantissa.pop_back();
  std::wstring lSign;
  std::size_t lPos = 0;
  // Only a minus sign is kept; a plus and the padding zeros are skipped below, turning "-04" into
  // "-4".
  if (!lExponentText.empty() && lExponentText[0] == L'-') {
    lSign = L"-";
    lPos = 1;
  }
  while (lPos < lExponentText.size() && (lExponentText[lPos] == L'+' || lExponentText[lPos] == L'0')) ++lPos;
  std::wstring lDigits = lExponentText.substr(lPos);
  // An exponent of zero keeps one digit ("5e0", not "5e").
  if (lDigits.empty()) lDigits = L"0";
  return lMantissa + L"e" + lSign + lDigits;
}

// Reads one character, a number, one separator and a second number. Once a read fails, the later
// ones are skipped and their parts stay 0, so "V2" gives 0x0200. Both numbers must fit in a byte,
// since they are combined without masking.
bool parseVersionString(const std::wstring& pText, std::uint16_t& rTarget) {
  std::int16_t lMajor = 0;
  std::int16_t lMinor = 0;
  std::wistringstream lStream(pText);
  // Under a locale that groups digits with '.', "1.3" could be read as a single number.
  lStream.imbue(std::locale::classic());
  wchar_t lChar = 0;
  lStream >> lChar;
  if (lStream) {
    std::int16_t lValue = 0;
    if (lStream >> lValue) lMajor = lValue;
  }
  if (lStream) lStream >> lChar;
  if (lStream) {
    std::int16_t lValue = 0;
    if (lStream >> lValue) lMinor = lValue;
  }
  const auto lMajorBits = static_cast<std::uint16_t>(lMajor);
  const auto lMinorBits = static_cast<std::uint16_t>(lMinor);
  rTarget = static_cast<std::uint16_t>((static_cast<std::uint32_t>(lMajorBits) << 8) | lMinorBits);
  return true;
}

std::wstring getSystemErrorText(std::uint32_t pErrorCode) {
  // The Windows codes that reach users through this system's messages.
  static const std::map<std::uint32_t, std::wstring> sTexts = {
      {0, L"The operation completed successfully."},
      {1, L"Incorrect function."},
      {2, L"The system cannot find the file specified."},
      {3, L"The system cannot find the path specified."},
      {4, L"The system cannot open the file."},
      {5, L"Access is denied."},
      {6, L"The handle is invalid."},
      {8, L"Not enough memory resources are available to process this command."},
      {14, L"Not enough memory resources are available to complete this operation."},
      {21, L"The device is not ready."},
      {31, L"A device attached to the system is not functioning."},
      {32, L"The process cannot access the file because it is being used by another process."},
      {87, L"The parameter is incorrect."},
      {112, L"There is not enough space on the disk."},
      {121, L"The semaphore timeout period has expired."},
      {126, L"The specified module could not be found."},
      {127, L"The specified procedure could not be found."},
      {183, L"Cannot create a file when that file already exists."},
      {995, L"The I/O operation has been aborted because of either a thread exit or an application request."},
      {1167, L"The device is not connected."},
      {1460, L"This operation returned because the timeout period expired."},
      {10004, L"A blocking operation was interrupted by a call to WSACancelBlockingCall."},
      {10013, L"An attempt was made to access a socket in a way forbidden by its access permissions."},
      {10048, L"Only one usage of each socket address (protocol/network address/port) is normally permitted."},
      {10049, L"The requested address is not valid in its context."},
      {10050, L"A socket operation encountered a dead network."},
      {10051, L"A socket operation was attempted to an unreachable network."},
      {10053, L"An established connection was aborted by the software in your host machine."},
      {10054, L"An existing connection was forcibly closed by the remote host."},
      {10057, L"A request to send or receive data was disallowed because the socket is not connected and "
              L"(when sending on a datagram socket using a sendto call) no address was supplied."},
      {10060, L"A connection attempt failed because the connected party did not properly respond after a period of "
              L"time, or established connection failed because connected host has failed to respond."},
      {10061, L"No connection could be made because the target machine actively refused it."},
      {10065, L"A socket operation was attempted to an unreachable host."},
  };
  // Searching leaves the table unchanged and lets an unknown code return empty text, which callers
  // can test for.
  const auto lFound = sTexts.find(pErrorCode);
  return lFound == sTexts.end() ? std::wstring() : lFound->second;
}

boost::posix_time::ptime getDeadline(unsigned pMilliseconds) {
  return boost::posix_time::microsec_clock::universal_time() + boost::posix_time::milliseconds(pMilliseconds);
}

namespace {
// Holds an empty function until one is set, and sleep takes empty to mean the real wait.
SleepFunction& sleepFunction() {
  static SleepFunction sFunction;
  return sFunction;
}
}  // namespace

void setSleepFunction(SleepFunction pFunction) { sleepFunction() = std::move(pFunction); }

void sleep(unsigned pMilliseconds) {
  // This is a reference to the shared function, not a copy, so it must not be replaced while a
  // call is running.
  const SleepFunction& lFunction = sleepFunction();
  if (lFunction) {
    lFunction(pMilliseconds);
    return;
  }
  // Boost throws thread_interrupted from this wait when the thread is interrupted, so callers need
  // to be ready to unwind. A replacement function returns above and never reaches this point.
  boost::this_thread::sleep(getDeadline(pMilliseconds));
}

}  // namespace kvo
