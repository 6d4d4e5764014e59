// A value as wide text through the library's default locale (the number
// format of the chosen language, without thousands separators) or the
// classic "C" locale.
//
//   kvo::toString(12345.5, 1);          // "12345,5" in German, "12345.5" in English
//   kvo::toString(2.0, 2);              // "2": trailing zeros and a bare point go
//   kvo::toString(1.5, 2, false);       // "1.5" whatever the language
#pragma once

#include "rizazureva/foundation/unicode.h"

#include <locale>
#include <sstream>
#include <string>

namespace kvo {

// The number locale of a language: the standard-library locale of the
// system locale pSystemName with its decimal point and no digit grouping;
// the classic locale with that facet (and a log entry) when the runtime
// lacks the named one.
std::locale makeLanguageNumberLocale(const std::string& pSystemName);

// The classic locale, made once.
const std::locale& classicLocale();

// Removes trailing '0's after pDecimalPoint and then a trailing point; "-0" becomes "0".
std::wstring finishNumberText(std::wstring pText, wchar_t pDecimalPoint, bool pTrim);

template <typename T>
std::wstring toString(const T& pValue, int pPrecision = -1, bool pUseDefaultLocale = true) {
  std::wostringstream lStream;
  lStream.imbue(pUseDefaultLocale ? getDefaultLocale() : classicLocale());
  if (pPrecision != -1) {
    lStream.setf(std::ios::fixed | std::ios::showpoint);
    lStream.unsetf(std::ios::scientific);
    lStream.precision(pPrecision);
  }
  lStream << pValue;
  const wchar_t lPoint = std::use_facet<std::numpunct<wchar_t>>(lStream.getloc()).decimal_point();
  return finishNumberText(lStream.str(), lPoint, pPrecision != -1);
}

}  // namespace kvo
