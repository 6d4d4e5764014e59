// The one reading of typed numbers: whole texts only, the locale's decimal
// point and a point, nothing beyond a float; the field's bounds and kind;
// the refusal's wording for each kind of bounds.
#include "wxcomponents/widgets/numberfield.h"

#include "rizazureva/foundation/unicode.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// Marks a text that must be refused. NaN compares unequal even to itself, so the tests below ask
// std::isnan instead of using ==.
const double sNoNumber = std::numeric_limits<double>::quiet_NaN();

TEST(ReadNumber, TakesTheWholeTextOrNothing) {
  struct Case {
    const char* mText;
    double mClassic;  // with the decimal point '.'
    double mComma;    // with the decimal comma
  };
  // Each text is read under both locales. "0,5" is 0.5 only with the decimal comma, while "2.5" is
  // read in both. Grouping is refused, as "1.000,5" and "1 000" show. The range is that of a float
  // although the result is a double: -3e38 fits, 3.5e38 exceeds the float maximum of about 3.4e38.
  const Case lCases[] = {
      {"2.5", 2.5, 2.5},         {" 2.5\t", 2.5, 2.5},          {"0,5", sNoNumber, 0.5},     {"-1", -1, -1},
      {"+3", 3, 3},              {".5", 0.5, 0.5},              {"5.", 5, 5},                {"1e3", 1000, 1000},
      {"2,5E-2", sNoNumber, 0.025}, {"1e999", sNoNumber, sNoNumber}, {"3.5e38", sNoNumber, sNoNumber},
      {"-3e38", -3e38, -3e38},   {"12abc", sNoNumber, sNoNumber}, {"", sNoNumber, sNoNumber},  {".", sNoNumber, sNoNumber},
      {"-", sNoNumber, sNoNumber}, {"1e", sNoNumber, sNoNumber},  {"e5", sNoNumber, sNoNumber},
      {"1.2.3", sNoNumber, sNoNumber}, {"1.000,5", sNoNumber, sNoNumber}, {"1 000", sNoNumber, sNoNumber},
      {"inf", sNoNumber, sNoNumber}, {"nan", sNoNumber, sNoNumber}, {"0x10", sNoNumber, sNoNumber},
  };
  // The default locale is shared by the whole library, so it is saved here and put back after the
  // loops. The checks in between are all EXPECTs, which do not return early, so a failed case
  // still reaches the restore.
  const std::locale lBefore = kvo::getDefaultLocale();
  for (const bool lComma : {false, true}) {
    kvo::setDefaultLocale(kvo::makeNumberLocale(lComma ? L',' : L'.'));
    for (const Case& rCase : lCases) {
      SCOPED_TRACE(testing::Message() << "'" << rCase.mText << "'" << (lComma ? " with a decimal comma" : ""));
      const double lExpected = lComma ? rCase.mComma : rCase.mClassic;
      // No case expects -99, so finding it afterwards proves that a refused text leaves the
      // caller's value untouched.
      double lValue = -99;
      EXPECT_EQ(kvo::readNumber(rCase.mText, lValue), !std::isnan(lExpected));
      if (std::isnan(lExpected))
        EXPECT_EQ(lValue, -99);
      else
        EXPECT_DOUBLE_EQ(lValue, lExpected);
    }
  }
  kvo::setDefaultLocale(lBefore);
}

// Each field must take one text and refuse another, and its refusal text depends on its bounds and
// kind alone, not on the text refused.
TEST(NumberField, ReadsWithinItsBoundsAndWordsItsRefusal) {
  using Kind = kvo::NumberField::Kind;
  struct Case {
    kvo::NumberField mField;
    const char* mAccepted;
    const char* mRefused;
    const char* mRefusal;
  };
  const double lInfinity = std::numeric_limits<double>::infinity();
  // The refused texts sit at the edges. "-0" equals 0 and so fails above(0). A whole field refuses
  // "2.0" and "+7" for their form, though the values would fit, and stops at 4294967295, the
  // largest 32-bit unsigned number. For whole numbers, above(0) is worded as "at least 1", and an
  // infinite upper bound is worded like no bound. A label loses its trailing colon but keeps its
  // inner dots.
  const Case lCases[] = {
      {kvo::NumberField("Level:").from(-2).to(2), "-2", "2.01", "\"Level\" must be a number from -2 to 2."},
      {kvo::NumberField("dB ref.:").above(0).to(1000), "1e-6", "0", "\"dB ref.\" must be a number greater than 0 and at most 1000."},
      {kvo::NumberField("Duration (s):").above(0), "0.001", "-0", "\"Duration (s)\" must be a number greater than 0."},
      {kvo::NumberField("Min Hz").from(0), "0", "-1e-9", "\"Min Hz\" must be a number of at least 0."},
      {kvo::NumberField("Offset").to(10000), "-1e30", "10000.5", "\"Offset\" must be a number of at most 10000."},
      {kvo::NumberField("Value"), "-3.5", "1,5", "\"Value\" must be a number."},
      {kvo::NumberField("Rows", Kind::sWhole).from(0).to(8192), "8192", "8193", "\"Rows\" must be a whole number from 0 to 8192."},
      {kvo::NumberField("Rows", Kind::sWhole).from(0).to(8192), "0", "2.0", "\"Rows\" must be a whole number from 0 to 8192."},
      {kvo::NumberField("Samples", Kind::sWhole).above(0), "1", "0", "\"Samples\" must be a whole number of at least 1."},
      {kvo::NumberField("Count", Kind::sWhole), "4294967295", "4294967296", "\"Count\" must be a whole number."},
      {kvo::NumberField("Count", Kind::sWhole).to(lInfinity), "7", "+7", "\"Count\" must be a whole number."},
  };
  for (const Case& rCase : lCases) {
    SCOPED_TRACE(rCase.mRefusal);
    double lValue = -99;
    EXPECT_TRUE(rCase.mField.read(rCase.mAccepted, lValue)) << rCase.mAccepted;
    double lKept = -99;
    EXPECT_FALSE(rCase.mField.read(rCase.mRefused, lKept)) << rCase.mRefused;
    EXPECT_EQ(lKept, -99);
    EXPECT_EQ(rCase.mField.refusal(), rCase.mRefusal);
  }
  // The bounds are written in the library's number locale.
  const std::locale lBefore = kvo::getDefaultLocale();
  // Set before refusal() is called, so that 49.05 is written as 49,05 in the message.
  kvo::setDefaultLocale(kvo::makeNumberLocale(L','));
  EXPECT_EQ(kvo::NumberField("Level").from(-49.05).to(49.05).refusal(), "\"Level\" must be a number from -49,05 to 49,05.");
  kvo::setDefaultLocale(lBefore);
}

}  // namespace
