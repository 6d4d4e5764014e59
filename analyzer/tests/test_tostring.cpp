// kvo::toString through the classic locale and a German number locale.
#include "analyzer/tostring.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace {

// mPrecision is the most digits after the decimal point, with trailing zeros dropped: 1.5 at 2
// gives "1.5", and 2.0 gives "2" without a point. At -1 the number has six significant digits, so
// 1234567.0 becomes "1.23457e+06". A value that rounds to zero loses its sign: -0.001 at 2 gives
// "0".
struct NumberCase {
  double mValue;
  int mPrecision;
  const wchar_t* mEnglish;
  const wchar_t* mGerman;
};

class ToStringTest : public testing::TestWithParam<NumberCase> {
 protected:
  // The default locale is shared by the whole process; restoring it here works even after a failed
  // check.
  void TearDown() override { kvo::setDefaultLocale(std::locale::classic()); }
};

TEST_P(ToStringTest, EnglishAndGerman) {
  const NumberCase& rCase = GetParam();
  kvo::setDefaultLocale(kvo::makeNumberLocale(L'.'));
  EXPECT_EQ(kvo::toString(rCase.mValue, rCase.mPrecision), rCase.mEnglish);
  kvo::setDefaultLocale(kvo::makeNumberLocale(L','));
  EXPECT_EQ(kvo::toString(rCase.mValue, rCase.mPrecision), rCase.mGerman);
  // The flag off: the classic point whatever the language.
  EXPECT_EQ(kvo::toString(rCase.mValue, rCase.mPrecision, false), rCase.mEnglish);
}

INSTANTIATE_TEST_SUITE_P(Numbers, ToStringTest,
                         testing::Values(NumberCase{12345.5, 1, L"12345.5", L"12345,5"},
                                         NumberCase{1.5, 2, L"1.5", L"1,5"},
                                         NumberCase{2.0, 2, L"2", L"2"},
                                         NumberCase{-0.001, 2, L"0", L"0"},
                                         NumberCase{3.0, 0, L"3", L"3"},
                                         NumberCase{-0.0, -1, L"0", L"0"},
                                         NumberCase{1234567.0, -1, L"1.23457e+06", L"1,23457e+06"},
                                         NumberCase{0.25, -1, L"0.25", L"0,25"},
                                         NumberCase{10.0, 3, L"10", L"10"},
                                         NumberCase{-2.50, 3, L"-2.5", L"-2,5"}));

TEST(ToString, IntegersKeepTheirZeros) {
  kvo::setDefaultLocale(kvo::makeNumberLocale(L','));
  // Dropping trailing zeros must not touch integers, or 100 would become "1".
  EXPECT_EQ(kvo::toString(100, 2), L"100");
  EXPECT_EQ(kvo::toString(123456), L"123456");
  EXPECT_EQ(kvo::toString(-40, 0), L"-40");
  // A plain TEST has no TearDown() of the fixture, so it restores the locale itself.
  kvo::setDefaultLocale(std::locale::classic());
}

// The language's number locale: a missing system locale falls back to the
// classic one instead of throwing; a present one gives its decimal point;
// neither groups digits.
TEST(LanguageNumberLocale, MissingSystemLocaleFallsBackToTheClassicPoint) {
  std::locale lLocale;
  // std::locale throws a std::runtime_error for an unknown name; makeLanguageNumberLocale must not
  // let it out.
  ASSERT_NO_THROW(lLocale = kvo::makeLanguageNumberLocale("xx_NOWHERE.UTF-8"));
  kvo::setDefaultLocale(lLocale);
  EXPECT_EQ(kvo::toString(1234567.25, 2), L"1234567.25");
  EXPECT_EQ(kvo::toString(1234567), L"1234567");
  kvo::setDefaultLocale(std::locale::classic());
}

TEST(LanguageNumberLocale, GermanDecimalCommaWithoutGrouping) {
  try {
    // Without the system locale the fallback would give a point and the comma check below would
    // fail, so the test skips.
    std::locale lProbe("de_DE.UTF-8");
  } catch (const std::runtime_error&) {
    GTEST_SKIP() << "de_DE.UTF-8 is not installed";
  }
  kvo::setDefaultLocale(kvo::makeLanguageNumberLocale("de_DE.UTF-8"));
  EXPECT_EQ(kvo::toString(12345.5, 1), L"12345,5");
  // German usage would group this as 1.234.567; only the decimal comma may be taken over.
  EXPECT_EQ(kvo::toString(1234567), L"1234567");
  kvo::setDefaultLocale(std::locale::classic());
}

}  // namespace
