// The number validator's key filter without a display, in the C and the
// German locale (decimal comma), and the crossed-bounds report.
#include "wxcomponents/widgets/numbervalidator.h"

#include "rizazureva/foundation/log.h"
#include "rizazureva/testsupport/support_logcapture.h"

#include <gtest/gtest.h>
#include <wx/init.h>
#include <wx/intl.h>

#include <memory>
#include <vector>

namespace {

class KeyFilter : public ::testing::Test {
 protected:
  // A refused key may ring the bell. The switch is static in wxValidator and outlives the fixture,
  // so the destructor turns it back.
  KeyFilter() { wxValidator::SuppressBellOnError(true); }
  ~KeyFilter() override { wxValidator::SuppressBellOnError(false); }

  // Whether the validator lets the key through to the control.
  static bool accepts(NumberValidator& rValidator, int pKey) {
    // The key event is built by hand and given straight to the validator, so no window is needed.
    // A handler that calls Skip() lets the key travel on to the control; GetSkipped() therefore
    // reads as "accepted".
    wxKeyEvent lEvent(wxEVT_CHAR);
    lEvent.m_keyCode = pKey;
    // Codes from WXK_START (300) up are special keys without a character, so they carry WXK_NONE.
    lEvent.m_uniChar = pKey < WXK_START ? static_cast<wxChar>(pKey) : static_cast<wxChar>(WXK_NONE);
    rValidator.ProcessEvent(lEvent);
    return lEvent.GetSkipped();
  }

  // Keeps wxWidgets initialised for the whole test body. As a member it is built before the
  // constructor body runs and destroyed after the destructor body.
  wxInitializer mInit;
};

TEST_F(KeyFilter, SignsFollowTheBounds) {
  struct Case {
    double mMin, mMax;
    bool mMinus, mPlus;
  };
  // Minus needs a minimum below 0 and plus a maximum above 0. With 0 to 0 neither sign could lead
  // to a valid number, so both are refused.
  const Case lCases[] = {{0, 100, false, true}, {-10, 0, true, false}, {0, 0, false, false}, {-1, 1, true, true}};
  for (const Case& rCase : lCases) {
    SCOPED_TRACE(testing::Message() << rCase.mMin << " " << rCase.mMax);
    NumberValidator lValidator(rCase.mMin, rCase.mMax, false, wxEmptyString, false);
    EXPECT_EQ(accepts(lValidator, '-'), rCase.mMinus);
    EXPECT_EQ(accepts(lValidator, '+'), rCase.mPlus);
  }
}

TEST_F(KeyFilter, DigitsControlKeysExponentAlwaysPassOthersNever) {
  NumberValidator lValidator(0, 100, true, wxEmptyString, false);
  // 300 and 301 straddle an edge: 301 passes as a special key, while 300 is in the refused list.
  const std::vector<int> lPass{'0', '5', '9', 8, 9, 13, 27, 127, WXK_LEFT, WXK_RIGHT, WXK_UP, WXK_HOME, 'e', 'E', 301};
  const std::vector<int> lRefused{'a', 'x', ' ', '/', '*', 300, '.', ','};
  for (int lKey : lPass) EXPECT_TRUE(accepts(lValidator, lKey)) << lKey;
  for (int lKey : lRefused) EXPECT_FALSE(accepts(lValidator, lKey)) << lKey;
}

// One validator is kept across the locale changes, which shows that the separator is looked up at
// each key and not stored at construction.
TEST_F(KeyFilter, DecimalSeparatorOfTheLocale) {
  NumberValidator lDecimals(0, 100, false, wxEmptyString, false);
  EXPECT_TRUE(accepts(lDecimals, '.'));
  EXPECT_FALSE(accepts(lDecimals, ','));
  {
    // Lives only in this block: its destructor restores the previous locale, which the last check
    // relies on.
    wxLocale lGerman;
    ASSERT_TRUE(lGerman.Init(wxLANGUAGE_GERMAN, wxLOCALE_DONT_LOAD_DEFAULT)) << "locale de_DE.UTF-8 missing";
    ASSERT_EQ(wxLocale::GetInfo(wxLOCALE_DECIMAL_POINT, wxLOCALE_CAT_NUMBER), ",");
    EXPECT_TRUE(accepts(lDecimals, ','));
    EXPECT_FALSE(accepts(lDecimals, '.'));
    NumberValidator lInteger(0, 100, true, wxEmptyString, false);
    EXPECT_FALSE(accepts(lInteger, ','));
    EXPECT_TRUE(accepts(lInteger, 'e'));
  }
  EXPECT_TRUE(accepts(lDecimals, '.'));
}

TEST_F(KeyFilter, CrossedBoundsAreReportedOnEveryKey) {
  kvo::sDebugLevel = 10;
  NumberValidator lValidator(5, 1, false, wxEmptyString, false);
  EXPECT_TRUE(accepts(lValidator, '3'));
  EXPECT_TRUE(accepts(lValidator, '4'));
  // Counted before the sign keys below are sent, since they would add reports of their own. Two
  // keys so far, two reports: crossed bounds are logged but do not block digits.
  EXPECT_EQ(logcapture::countOf(logcapture::readLog(),
                                "NumberValidator::onChar' assert: 'mMinimum <= mMaximum' : 'Error: minimum must be "
                                "less than or equal to the maximum!'"),
            2u);
  // Both signs are possible: minimum 5 > 0 refuses '-', maximum 1 > 0 takes '+'.
  EXPECT_FALSE(accepts(lValidator, '-'));
  EXPECT_TRUE(accepts(lValidator, '+'));
}

TEST_F(KeyFilter, CloneKeepsBoundsAndFlags) {
  NumberValidator lValidator(-3, 7, true, "too big", true);
  // Clone() returns a new wxObject that the caller owns, hence the cast and the unique_ptr. The
  // refused '.' shows that the whole-number flag was copied, the accepted '-' that the minimum of
  // -3 takes effect.
  std::unique_ptr<NumberValidator> lClone(static_cast<NumberValidator*>(lValidator.Clone()));
  EXPECT_EQ(lClone->getMinimum(), -3);
  EXPECT_EQ(lClone->getMaximum(), 7);
  EXPECT_FALSE(accepts(*lClone, '.'));
  EXPECT_TRUE(accepts(*lClone, '-'));
}

}  // namespace
