/*
 * Tests the text helpers: conversion between narrow and wide text, numbers to and from text,
 * trimming, scientific display, version strings, system error texts and deadlines. The expected
 * bytes show that narrow text is UTF-8. Number conversions use the classic locale unless a flag
 * selects the library's default locale, which is shared state; a test that changes it first
 * creates a DefaultLocaleGuard. Larger case tables run as parameterised tests.
 */
#include "rizazureva/foundation/unicode.h"

#include <boost/date_time/posix_time/posix_time.hpp>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// Restores the library default locale after a test that changes it.
struct DefaultLocaleGuard {
  // Saved on construction, so the guard has to be declared before the locale is changed. The
  // destructor also restores it when a fatal assertion leaves the test early.
  std::locale mSaved = kvo::getDefaultLocale();
  ~DefaultLocaleGuard() { kvo::setDefaultLocale(mSaved); }
};

TEST(NarrowWide, RoundTripKeepsNonAsciiText) {
  const std::wstring lText = L"Messpunkt \u00fc\u00df \u20ac \u4e2d \U0001F600";
  const std::string lNarrow = kvo::toANSI(lText);
  EXPECT_EQ(lNarrow, "Messpunkt \xc3\xbc\xc3\x9f \xe2\x82\xac \xe4\xb8\xad \xf0\x9f\x98\x80");
  EXPECT_EQ(kvo::toUTF16(lNarrow), lText);
  EXPECT_EQ(kvo::toUnicode(lNarrow.c_str()), lText);
}

TEST(NarrowWide, LengthSemantics) {
  EXPECT_EQ(kvo::toUTF16("", kvo::sWholeText), L"");
  // A length of 0 means no text at all, unlike sWholeText, which reads up to the first null
  // character.
  EXPECT_EQ(kvo::toUTF16("abc", 0), L"");
  EXPECT_EQ(kvo::toUTF16("ab\0cd", kvo::sWholeText), L"ab");
  // An explicit length keeps embedded nulls, and a std::string brings its own length. A bare
  // pointer, as in the last check, stops at the null.
  EXPECT_EQ(kvo::toUTF16("ab\0cd", 5), std::wstring(L"ab\0cd", 5));
  EXPECT_EQ(kvo::toUTF16(std::string("x\0y", 3)), std::wstring(L"x\0y", 3));
  EXPECT_EQ(kvo::toANSI(L"ab\0cd", 5), std::string("ab\0cd", 5));
  EXPECT_EQ(kvo::toANSI(L"ab\0cd"), "ab");
}

TEST(NarrowWide, NullPointersGiveEmptyText) {
  EXPECT_EQ(kvo::toUTF16(static_cast<const char*>(nullptr)), L"");
  EXPECT_EQ(kvo::toANSI(static_cast<const wchar_t*>(nullptr)), "");
}

TEST(NarrowWide, UnencodableCharactersBecomeTheDefaultCharacter) {
  // Half of a surrogate pair has no valid encoding, so it turns into '?' while its neighbours are
  // kept.
  const wchar_t lLoneSurrogate[] = {L'a', static_cast<wchar_t>(0xD800), L'b', 0};
  EXPECT_EQ(kvo::toANSI(lLoneSurrogate), "a?b");
  // Malformed narrow input decodes to the replacement character, never reads past the end.
  EXPECT_EQ(kvo::toUTF16(std::string("a\xc3")), std::wstring(L"a\uFFFD"));
  // The literal is split because "\xffb" would be read as one longer hex escape.
  EXPECT_EQ(kvo::toUTF16(std::string("\xff" "b")), std::wstring(L"\uFFFDb"));
}

struct NumberCase {
  double mValue;
  // The largest number of decimals, since trailing zeros are trimmed: 2.5 with 3 gives 2.5, not
  // 2.500. With ~0u the usual stream format applies, six significant digits, so 1234.5678 becomes
  // 1234.57.
  unsigned mPrecision;
  const wchar_t* mText;
};

class DoubleToText : public ::testing::TestWithParam<NumberCase> {};

TEST_P(DoubleToText, ClassicLocale) {
  EXPECT_EQ(kvo::toWString<double>(GetParam().mValue, GetParam().mPrecision, false), GetParam().mText);
}

// -0.0004 with two decimals rounds to zero and loses its sign. -2.25 is exactly representable, so
// one decimal is a true tie and goes to the even digit, -2.2.
INSTANTIATE_TEST_SUITE_P(Cases, DoubleToText,
                         ::testing::Values(NumberCase{2.5, 3, L"2.5"}, NumberCase{2.0, 3, L"2"},
                                           NumberCase{100.0, 0, L"100"}, NumberCase{100.0, 3, L"100"},
                                           NumberCase{1.5, 3, L"1.5"}, NumberCase{-0.0004, 2, L"0"},
                                           NumberCase{-0.0, ~0u, L"0"}, NumberCase{1234.5678, ~0u, L"1234.57"},
                                           NumberCase{-2.25, 1, L"-2.2"}, NumberCase{0.000001, ~0u, L"1e-06"}));

TEST(NumberToText, IntegersIgnorePrecision) {
  EXPECT_EQ(kvo::toWString<int>(-5, 3, false), L"-5");
  // Zeros of an integer are digits, not padding, and must survive: 100 does not shrink to 1.
  EXPECT_EQ(kvo::toWString<int>(100, 2, false), L"100");
  EXPECT_EQ(kvo::toWString<unsigned int>(4294967295u, ~0u, false), L"4294967295");
  EXPECT_EQ(kvo::toWString<unsigned short>(65535, 0, false), L"65535");
  EXPECT_EQ(kvo::toWString(1234567), L"1234567");
  // A char is converted as a number, not as a character, so 'A' gives its code 65.
  EXPECT_EQ(kvo::toWString('A'), L"65");
  EXPECT_EQ(kvo::toWString(static_cast<char>(-3)), L"-3");
  EXPECT_EQ(kvo::toWString(2.5f, 2), L"2.5");
}

TEST(NumberToText, DefaultLocaleGivesDecimalCommaAndNoGrouping) {
  DefaultLocaleGuard lGuard;
  kvo::setDefaultLocale(kvo::makeNumberLocale(L','));
  EXPECT_EQ(kvo::toWString<double>(2.5, 2, true), L"2,5");
  EXPECT_EQ(kvo::toWString<double>(1234.5, 1, true), L"1234,5");
  // Seven digits exceed the default six, so the exponent form appears, with the comma taken from
  // the locale. The int below is printed in full and without grouping.
  EXPECT_EQ(kvo::toWString<double>(1234567.0, ~0u, true), L"1,23457e+06");
  EXPECT_EQ(kvo::toWString<int>(1234567, ~0u, true), L"1234567");
  // Without the flag the classic locale is used whatever the default is.
  EXPECT_EQ(kvo::toWString<double>(2.5, 2, false), L"2.5");
  int lValue = 0;
  EXPECT_TRUE(kvo::fromWString<int>(L"1234", lValue, true));
  EXPECT_EQ(lValue, 1234);
}

TEST(TextToNumber, ReadsTrimmedTextAndRefusesEmptyOrBlank) {
  unsigned int lValue = 7;
  EXPECT_TRUE(kvo::fromWString(L" 42 ", lValue));
  EXPECT_EQ(lValue, 42u);
  EXPECT_TRUE(kvo::fromWString(std::wstring(L"17\0\0", 4), lValue));
  EXPECT_EQ(lValue, 17u);
  // Reading stops after the number and ignores what follows, whereas text in front of it, as in
  // "x12", is refused.
  EXPECT_TRUE(kvo::fromWString(L"\t12 words", lValue));
  EXPECT_EQ(lValue, 12u);
  EXPECT_FALSE(kvo::fromWString(L"", lValue));
  EXPECT_FALSE(kvo::fromWString(L" ", lValue));
  EXPECT_FALSE(kvo::fromWString(L"x12", lValue));
  // Well-formed but above the largest 32-bit unsigned value, so it counts as a failure. The same
  // holds for 3000000000 read as int further down.
  EXPECT_FALSE(kvo::fromWString(L"99999999999", lValue));
  int lSigned = 0;
  EXPECT_TRUE(kvo::fromWString<int>(L"-12", lSigned, false));
  EXPECT_EQ(lSigned, -12);
  EXPECT_FALSE(kvo::fromWString<int>(L"3000000000", lSigned, false));
}

TEST(Trimming, TrailingCharactersAndZeros) {
  // Every character matches, so trimming has to stop at the empty string.
  std::wstring lText = L"xxxx";
  kvo::trimTrailing(lText, L'x');
  EXPECT_EQ(lText, L"");
  lText = L"a b  ";
  kvo::trimTrailing(lText, L' ');
  EXPECT_EQ(lText, L"a b");

  const std::locale lClassic = std::locale::classic();
  // Zeros go only after a decimal point, and a bare point goes with them: "100.000" becomes "100"
  // but "1000" stays. The sign is left alone here, so "-0.00" gives "-0".
  struct {
    const wchar_t* mIn;
    const wchar_t* mOut;
  } const lCases[] = {{L"100.000", L"100"}, {L"1.500", L"1.5"}, {L"1000", L"1000"}, {L"0.0", L"0"}, {L"-0.00", L"-0"}};
  for (const auto& lCase : lCases) {
    std::wstring lValue = lCase.mIn;
    kvo::trimTrailingZeros(lValue, lClassic);
    EXPECT_EQ(lValue, lCase.mOut) << lCase.mIn;
  }
}

struct ScientificCase {
  double mValue;
  unsigned mPrecision;
  // Lowest and highest power of ten still shown in fixed form, both included. 1234.5 has exponent
  // 3 and stays fixed with a maximum of 3; 123456 has exponent 5 and becomes 1.235e5.
  int mMin;
  int mMax;
  const wchar_t* mText;
};

class ScientificDisplay : public ::testing::TestWithParam<ScientificCase> {};

TEST_P(ScientificDisplay, FixedInsideTheRangeCompactOutside) {
  const ScientificCase& c = GetParam();
  EXPECT_EQ(kvo::scientificDisplay(c.mValue, c.mPrecision, c.mMin, c.mMax), c.mText);
}

// 0.001234 has exponent -3, just inside, so three decimals leave 0.001. A precision of 0 still
// shows one decimal, as 2.54 gives 2.5. Unlike toWString, the fixed form keeps the sign of a
// rounded zero: -0.0001 gives "-0".
INSTANTIATE_TEST_SUITE_P(
    Cases, ScientificDisplay,
    ::testing::Values(ScientificCase{1234.5, 3, -3, 3, L"1234.5"}, ScientificCase{123456.0, 3, -3, 3, L"1.235e5"},
                      ScientificCase{0.0001234, 3, -3, 3, L"1.234e-4"}, ScientificCase{0.001234, 3, -3, 3, L"0.001"},
                      ScientificCase{2.0e7, 3, -3, 3, L"2e7"}, ScientificCase{-0.0001, 2, -4, 3, L"-0"},
                      ScientificCase{2.5, 0, -3, 3, L"2.5"}, ScientificCase{2.54, 0, -3, 3, L"2.5"},
                      ScientificCase{1.0e-12, 2, -3, 3, L"1e-12"}, ScientificCase{-4.5e100, 1, -3, 3, L"-4.5e100"},
                      // Bounds in the wrong order: nothing lies inside, every value is compact.
                      ScientificCase{5.0, 2, 3, -3, L"5e0"}));

TEST(ScientificDisplay, NotANumberAndInfinityGiveTheirDefaultText) {
  // The spelling is taken from toWString itself, so the test does not depend on how the library
  // writes these values.
  EXPECT_EQ(kvo::scientificDisplay(std::numeric_limits<double>::infinity(), 3, -3, 3),
            kvo::toWString<double>(std::numeric_limits<double>::infinity(), ~0u, false));
  EXPECT_EQ(kvo::scientificDisplay(std::nan(""), 3, -3, 3), kvo::toWString<double>(std::nan(""), ~0u, false));
}

TEST(ScientificDisplay, UsesTheDefaultLocaleDecimalPoint) {
  DefaultLocaleGuard lGuard;
  kvo::setDefaultLocale(kvo::makeNumberLocale(L','));
  EXPECT_EQ(kvo::scientificDisplay(1234.5, 3, -3, 3), L"1234,5");
  EXPECT_EQ(kvo::scientificDisplay(123456.0, 3, -3, 3), L"1,235e5");
  // The mantissa's zeros must be trimmed at the locale's comma too, leaving 1e5 and not 1,000e5.
  EXPECT_EQ(kvo::scientificDisplay(100000.0, 3, -3, 3), L"1e5");
}

TEST(VersionText, MajorHighByteMinorLowByte) {
  // The minor part is read as a decimal number, so "v2.10" gives 0x020A. Blanks are skipped, a
  // missing minor part counts as 0, and text that starts with a digit gives 0.
  struct {
    const wchar_t* mText;
    std::uint16_t mValue;
  } const lCases[] = {{L"V1.3", 0x0103}, {L"1.3", 0x0000}, {L"v2.10", 0x020A}, {L"V3", 0x0300},
                      {L"", 0x0000},     {L"A1.x", 0x0100}, {L"V 1 . 3", 0x0103}};
  for (const auto& lCase : lCases) {
    // Starts as 0xFFFF so that a result of 0 proves the function wrote it; even empty text returns
    // true.
    std::uint16_t lValue = 0xFFFF;
    EXPECT_TRUE(kvo::parseVersionString(lCase.mText, lValue));
    EXPECT_EQ(lValue, lCase.mValue) << lCase.mText;
  }
}

TEST(SystemErrorText, KnownCodesWithoutLineEndUnknownEmpty) {
  // Windows error codes; the expected sentence is the English system message.
  EXPECT_EQ(kvo::getSystemErrorText(2), L"The system cannot find the file specified.");
  const std::wstring lText = kvo::getSystemErrorText(10061);
  // Fatal, because calling back() on an empty string is undefined.
  ASSERT_FALSE(lText.empty());
  EXPECT_NE(lText.back(), L'\n');
  EXPECT_EQ(kvo::getSystemErrorText(0xDEADBEEF), L"");
}

TEST(Deadline, LiesAheadByTheGivenTime) {
  // Taken before the call, so the difference cannot fall below 250 ms. The upper limit leaves two
  // seconds for a slow machine.
  const auto lBefore = boost::posix_time::microsec_clock::universal_time();
  const auto lDeadline = kvo::getDeadline(250);
  EXPECT_GE((lDeadline - lBefore).total_milliseconds(), 250);
  EXPECT_LT((lDeadline - lBefore).total_milliseconds(), 2250);
}

}  // namespace
