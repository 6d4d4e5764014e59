// The analyzer's "language.txt" of any bytes: the read never ends the
// process, answers German exactly when the first line is "german" and U.S.
// English otherwise, and nothing after the first line end changes it.
#include "analyzer/languagefile.h"
#include "fuzz/fuzz_target.h"
#include "rizazureva/foundation/log.h"

#include <sstream>
#include <string>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  kvo::sDebugLevel = 0;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pData, std::size_t pSize) {
  const std::string lText(reinterpret_cast<const char*>(pData), pSize);
  std::istringstream lIn(lText);
  const wxLanguage lLanguage = readLanguageText(lIn);
  const std::string lFirst = lText.substr(0, lText.find('\n'));
  KVO_FUZZ_CHECK(lLanguage == (lFirst == "german" ? wxLANGUAGE_GERMAN : wxLANGUAGE_ENGLISH_US));
  std::istringstream lLine(lFirst);
  KVO_FUZZ_CHECK(readLanguageText(lLine) == lLanguage);
  return 0;
}
