#include "analyzer/tostring.h"

namespace kvo {

const std::locale& classicLocale() {
  static const std::locale sClassic = std::locale::classic();
  return sClassic;
}

std::wstring finishNumberText(std::wstring pText, wchar_t pDecimalPoint, bool pTrim) {
  if (pTrim && pText.find(pDecimalPoint) != std::wstring::npos) {
    while (!pText.empty() && pText.back() == L'0') pText.pop_back();
    if (!pText.empty() && pText.back() == pDecimalPoint) pText.pop_back();
  }
  if (pText == L"-0") return L"0";
  return pText;
}

}  // namespace kvo
