// Texts of "language.txt" and the language each names: the files of the
// language start tests and what the program writes, the seeds of the fuzz
// target fuzz_language.
#pragma once

#include <string>
#include <vector>

namespace language_test {

struct LanguageText {
  std::string mText;
  bool mGerman;
};

inline const std::vector<LanguageText>& languageTexts() {
  static const std::vector<LanguageText> sTexts = {
      {"german", true},
      {"english_us", false},
      {"German", false},
      {"", false},
      {"german\n", true},
      {"german\nenglish_us\n", true},
      {"german\r\n", false},
      {" german", false},
      {"english", false},
  };
  return sTexts;
}

}  // namespace language_test
