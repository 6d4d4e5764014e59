// The text of "language.txt": German only for the first line "german".
#include "analyzer/languagefile.h"

#include "analyzer/tests/language_texts.h"

#include <gtest/gtest.h>

#include <sstream>

TEST(LanguageText, TheFirstLineNamesTheLanguage) {
  for (const language_test::LanguageText& rCase : language_test::languageTexts()) {
    std::istringstream lIn(rCase.mText);
    EXPECT_EQ(readLanguageText(lIn), rCase.mGerman ? wxLANGUAGE_GERMAN : wxLANGUAGE_ENGLISH_US) << rCase.mText;
  }
}
