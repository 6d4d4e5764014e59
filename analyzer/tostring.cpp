/*
 * Supplies locales for number output and tidies the digits a stream has written with them.
 */
#include "analyzer/tostring.h"

#include "rizazureva/foundation/log.h"

#include <stdexcept>

namespace kvo {

std::locale makeLanguageNumberLocale(const std::string& pSystemName) {
  std::locale lBase = std::locale::classic();
  try {
    lBase = std::locale(pSystemName);
  } catch (const std::runtime_error& e) {
    KVO_LOG(1, L"Warning: the locale '" << toUnicode(pSystemName) << L"' is not available (" << e.what()
                                        << L"), numbers use the classic one");
  }
  // Read before the new facet takes the place of this one, which holds the language's point.
  const wchar_t lPoint = std::use_facet<std::numpunct<wchar_t>>(lBase).decimal_point();
  return std::locale(lBase, new suppress_thousand_separator<wchar_t>(lPoint));
}

const std::locale& classicLocale() {
  static const std::locale sClassic = std::locale::classic();
  return sClassic;
}

std::wstring finishNumberText(std::wstring pText, wchar_t pDecimalPoint, bool pTrim) {
  // Without a point the zeros are significant: "100" must not shrink to "1", while "100.00"
  // becomes "100".
  if (pTrim && pText.find(pDecimalPoint) != std::wstring::npos) {
    while (!pText.empty() && pText.back() == L'0') pText.pop_back();
    if (!pText.empty() && pText.back() == pDecimalPoint) pText.pop_back();
  }
  // Reached by small negatives: -0.001 at precision 2 prints "-0.00", trimmed to "-0".
  if (pText == L"-0") return L"0";
  return pText;
}

}  // namespace kvo
