#include "analyzer/languagefile.h"

#include "rizazureva/foundation/log.h"
#include "rizazureva/foundation/unicode.h"

#include <string>

wxLanguage readLanguageText(std::istream& rIn) {
  std::string lLine;
  std::getline(rIn, lLine);
  KVO_LOG(15, L"language=" << kvo::toUnicode(lLine));
  if (lLine == "german") {
    KVO_LOG(15, L"lang set to de");
    return wxLANGUAGE_GERMAN;
  }
  if (lLine == "english_us") KVO_LOG(15, L"lang set to en_us");
  return wxLANGUAGE_ENGLISH_US;
}
