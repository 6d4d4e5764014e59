/*
 * Tests a numeric interval that is kept inside clamp bounds and may have a minimum width. Tables
 * of cases drive the setters, and the fields are then read directly. LogTail collects what the
 * range's checks write to the log. These checks depend on the global kvo::sDebugLevel: at 10 a
 * call on an invalidated range logs and throws, at 0 it quietly returns raw values. The last tests
 * save ranges to narrow and wide XML archives and load them back field by field.
 */
#include "rizazureva/foundation/range.h"

#include "rizazureva/testsupport/values_support.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <functional>
#include <limits>

using kvo::Range;
using values_test::LogTail;

namespace {

class RangeTest : public ::testing::Test {
 protected:
  void SetUp() override { kvo::sDebugLevel = 10; }
  // The level is global, so it is put back to 0 for tests outside this fixture.
  void TearDown() override { kvo::sDebugLevel = 0; }
};

template <typename T>
void expectInterval(const Range<T>& r, T pMin, T pMax) {
  // Reads the fields, not getMin and getMax, because the getters throw on an invalidated range at
  // level 10. T is deduced from all three arguments, so the literals must match the range: 0.0f
  // for float, 0.0 for double.
  EXPECT_EQ(r.mMin, pMin);
  EXPECT_EQ(r.mMax, pMax);
}

TEST_F(RangeTest, SettersClampIntoBounds) {
  struct Case {
    const char* name;
    bool setMin;
    float value;
    float min, max;
  } const lCases[] = {
      {"min below the lower bound", true, -5, 0, 100},
      {"min at the upper bound", true, 100, 100, 100},
      {"min above the upper bound", true, 250, 100, 100},
      {"min inside", true, 30, 30, 100},
      {"max above the upper bound", false, 150, 0, 100},
      {"max below the lower bound", false, -1, 0, 0},
      {"max inside", false, 60, 0, 60},
  };
  for (const Case& c : lCases) {
    SCOPED_TRACE(c.name);
    // A fresh range per case, so no case sees the clamping of the one before.
    Range<float> r(0, 100);
    LogTail lLog;
    if (c.setMin)
      r.setMin(c.value);
    else
      r.setMax(c.value);
    expectInterval(r, c.min, c.max);
    EXPECT_EQ(r.mClampMin, 0.0f);
    EXPECT_EQ(r.mClampMax, 100.0f);
    // Clamping is normal operation and leaves no log entry.
    EXPECT_EQ(lLog.text(), "");
  }
  // The four-value constructor applies the setters.
  const Range<float> r(0, 100, -20, 300);
  expectInterval(r, 0.0f, 100.0f);
  // The result shows the order of the setters: the minimum becomes 70 first, then the maximum of
  // 20 pulls it down, giving 20..20. The other order would end at 70..70.
  const Range<float> s(0, 100, 70, 20);
  expectInterval(s, 20.0f, 20.0f);
}

TEST_F(RangeTest, MinimumDistancePushesTheOtherEnd) {
  // With a width of 10 inside 0..100, a minimum of 95 would need a maximum of 105, so the minimum
  // slides back to 90. Likewise a maximum of 3 becomes 10, because the minimum cannot go below 0.
  struct Case {
    const char* name;
    bool setMin;
    double value;
    double min, max;
  } const lCases[] = {
      {"min near the top slides down", true, 95, 90, 100},
      {"max near the bottom slides up", false, 3, 0, 10},
      {"min pushes max", true, 50, 50, 100},
      {"max pushes min", false, 50, 0, 50},
      {"min at the top", true, 100, 90, 100},
      {"max below the bottom", false, -20, 0, 10},
  };
  for (const Case& c : lCases) {
    SCOPED_TRACE(c.name);
    Range<double> r(0, 100);
    r.setMinimumDistance(10);
    expectInterval(r, 0.0, 100.0);
    if (c.setMin)
      r.setMin(c.value);
    else
      r.setMax(c.value);
    expectInterval(r, c.min, c.max);
    EXPECT_GE(r.getMax() - r.getMin(), 10.0);
  }
  // A narrow interval is widened when the minimum width grows.
  Range<double> r(0, 100);
  r.setMin(40);
  r.setMax(42);
  // 40..42 is only 2 wide; the minimum stays and the maximum moves to 45.
  r.setMinimumDistance(5);
  expectInterval(r, 40.0, 45.0);
}

TEST_F(RangeTest, ConsistencyCheckThrowsAndLeavesRangeUnchanged) {
  Range<double> r(0, 100);
  r.setMin(20);
  const Range<double> lBefore = r;
  LogTail lLog;
  try {
    // 200 is more than the 100 between the clamp bounds. The stored distance still being 0
    // afterwards shows that the check comes before the assignment.
    r.setMinimumDistance(200);
    FAIL() << "no exception";
  } catch (const wruntime_error& e) {
    EXPECT_EQ(e.getMessage(), L"unconsistent state of distance, clampmin and clampmax!");
  }
  EXPECT_EQ(lLog.count("' assert:  '(pDistance <= (pMax - pMin))' : 'unconsistent state of distance, clampmin and "
                       "clampmax!'"),
            1)
      << lLog.text();
  EXPECT_NE(lLog.text().find("kvo::Range<double>::checkConsistency"), std::string::npos);
  EXPECT_EQ(r.mMin, lBefore.mMin);
  EXPECT_EQ(r.mMax, lBefore.mMax);
  EXPECT_EQ(r.mMinimumDistance, 0.0);

  // Arguments are distance, lower and upper bound. A NaN makes the comparison false and so fails
  // the check, while a distance equal to the full span, 100 <= 100, passes.
  EXPECT_THROW(Range<double>::checkConsistency(std::nan(""), 0, 1), wruntime_error);
  EXPECT_NO_THROW(Range<double>::checkConsistency(100, 0, 100));
}

TEST_F(RangeTest, InvalidatedRange) {
  Range<float> r(0, 100);
  r.invalidate();
  EXPECT_TRUE(r.isInvalidated());
  // An invalidated range has its ends reversed at the extremes of the type; the clamp bounds are
  // kept, so a later setter can still use them.
  EXPECT_EQ(r.mMin, FLT_MAX);
  EXPECT_EQ(r.mMax, -FLT_MAX);
  EXPECT_EQ(r.mClampMax, 100.0f);
  EXPECT_NO_THROW(r.getLength());

  const Range<float> lOther(0, 10);
  // Each name has to match the method called, because it is searched for in the log behind
  // "kvo::Range<float>::".
  const struct {
    const char* name;
    std::function<void(Range<float>&)> call;
  } lChecked[] = {
      {"getMin", [](Range<float>& x) { x.getMin(); }},
      {"getMax", [](Range<float>& x) { x.getMax(); }},
      {"contain", [](Range<float>& x) { x.contain(5, 0); }},
      {"offset", [](Range<float>& x) { x.offset(5); }},
      {"assureContain", [&lOther](Range<float>& x) { x.assureContain(lOther); }},
  };
  for (const auto& c : lChecked) {
    SCOPED_TRACE(c.name);
    LogTail lLog;
    try {
      c.call(r);
      // Non-fatal, so the remaining methods are still tried when one does not throw.
      ADD_FAILURE() << "no exception";
    } catch (const wruntime_error& e) {
      EXPECT_EQ(e.getMessage(), L"called on an invalidated Range instance");
    }
    EXPECT_EQ(lLog.count("' assert:  '!isInvalidated ()' : 'called on an invalidated Range instance'"), 1);
    EXPECT_NE(lLog.text().find(std::string("kvo::Range<float>::") + c.name), std::string::npos) << lLog.text();
    EXPECT_TRUE(r.isInvalidated()) << "unchanged";
  }

  kvo::sDebugLevel = 0;
  LogTail lQuiet;
  EXPECT_EQ(r.getMin(), FLT_MAX);
  EXPECT_EQ(r.getMax(), -FLT_MAX);
  EXPECT_FALSE(r.contain(5, 0));
  EXPECT_EQ(lQuiet.text(), "");
  kvo::sDebugLevel = 10;

  // Setting one end makes the range valid again: the maximum is still -FLT_MAX, below 10, so it is
  // pushed up to 10 as well.
  r.setMin(10);
  EXPECT_FALSE(r.isInvalidated());
  expectInterval(r, 10.0f, 10.0f);

  const Range<float> lNew;
  EXPECT_TRUE(lNew.isInvalidated());
  EXPECT_EQ(lNew.mClampMin, 0.0f);
  EXPECT_EQ(lNew.mClampMax, 0.0f);
}

TEST_F(RangeTest, ReportOnlyCheckGoesOn) {
  Range<float> r(0, 100);
  LogTail lLog;
  // No comparison with NaN is true, so mMin <= mMax fails. This check only logs, and the setter
  // returns normally.
  EXPECT_NO_THROW(r.setMin(std::nanf("")));
  EXPECT_EQ(lLog.asserts("mMin <= mMax"), 1);
  EXPECT_EQ(lLog.count("'Bug: bounds of the range are not non-decreasing'"), 1);
}

TEST_F(RangeTest, ContainOffsetAndAssureContain) {
  const Range<float> r(0, 100);
  // Both ends belong to the range, and NaN is never inside. The second argument of contain is a
  // tolerance: 100.5 lies outside with 0 but inside with 1.
  struct {
    float value;
    bool inside;
  } const lContain[] = {{100, true}, {0, true}, {50, true}, {100.5f, false}, {-0.001f, false}, {std::nanf(""), false}};
  for (const auto& c : lContain) EXPECT_EQ(r.contain(c.value, 0), c.inside) << c.value;
  EXPECT_TRUE(r.contain(100.5f, 1.0f));

  Range<float> o(0, 100);
  // Moves both ends without clamping, which is why the maximum may reach 105 above a clamp bound
  // of 100.
  o.offset(5);
  expectInterval(o, 5.0f, 105.0f);
  EXPECT_EQ(o.mClampMax, 100.0f);

  // The range 0..10 is shifted, not widened: to cover 5..12 it moves up by 2 to 2..12. For -5..20,
  // which is wider than the range itself, the upper end wins and the result is 10..20. An interval
  // already inside changes nothing.
  struct {
    float otherMin, otherMax, min, max;
  } const lAssure[] = {
      {5, 12, 2, 12},
      {-3, 5, -3, 7},
      {-5, 20, 10, 20},
      {2, 8, 0, 10},
  };
  for (const auto& c : lAssure) {
    // Wide clamp bounds, so that no shift in the table runs into them.
    Range<float> a(-100, 100);
    a.setMin(0);
    a.setMax(10);
    a.assureContain(Range<float>(c.otherMin, c.otherMax));
    expectInterval(a, c.min, c.max);
  }
  // Only this range is checked.
  Range<float> lInvalid;
  Range<float> a(0, 10);
  EXPECT_NO_THROW(a.assureContain(lInvalid));
}

TEST_F(RangeTest, Equality) {
  const Range<float> a(0, 100, 10, 20);
  Range<float> b = a;
  EXPECT_TRUE(a == b);
  EXPECT_FALSE(a != b);
  b.mClampMin = -1;
  EXPECT_TRUE(a != b);
  b = a;
  // NaN differs from itself, so even an exact copy compares unequal.
  b.mMinimumDistance = std::nanf("");
  Range<float> c = b;
  EXPECT_FALSE(b == c) << "a NaN field makes ranges unequal";
}

// Field by field instead of with ==, so that a failure shows which field differs.
void expectSameFields(const Range<float>& a, const Range<float>& b) {
  EXPECT_EQ(a.mMin, b.mMin);
  EXPECT_EQ(a.mMax, b.mMax);
  EXPECT_EQ(a.mClampMin, b.mClampMin);
  EXPECT_EQ(a.mClampMax, b.mClampMax);
  EXPECT_EQ(a.mMinimumDistance, b.mMinimumDistance);
}

TEST_F(RangeTest, ArchiveRoundTrip) {
  const std::vector<std::string> lOrder{"r", "mMin", "mMax", "mClampMin", "mClampMax", "mMinimumDistance"};
  Range<float> lSet(-10, 2500, 0.1f, 1000);
  // Written straight to the field, which bypasses the consistency check and any adjustment of the
  // ends.
  lSet.mMinimumDistance = 0.5f;
  Range<float> lInvalid(0, 5000);
  lInvalid.invalidate();
  for (const Range<float>& r : {lSet, lInvalid}) {
    const std::string lNarrow = values_test::saveNarrow(r, "r");
    EXPECT_EQ(values_test::elementNames(lNarrow), lOrder) << lNarrow;
    // Zero clamp bounds make the starting state differ from both saved ranges, so matching fields
    // must come from the archive.
    Range<float> lBack(0, 0);
    values_test::loadNarrow(lNarrow, "r", lBack);
    expectSameFields(lBack, r);

    const std::wstring lWide = values_test::saveWide(r, "r");
    EXPECT_EQ(values_test::elementNames(values_test::narrowed(lWide)), lOrder);
    Range<float> lWideBack(0, 0);
    values_test::loadWide(lWide, "r", lWideBack);
    expectSameFields(lWideBack, r);
  }
}

TEST_F(RangeTest, ArchiveFixtureLoadsFieldsAsStored) {
  // The stored minimum of 80 lies above the maximum of 20. Loading has to keep both as they are
  // and log nothing, so it must not go through the setters.
  const std::string lXml = values_test::fixture(
      "<r class_id=\"0\" tracking_level=\"0\" version=\"0\">\n"
      "\t<mMin>80</mMin>\n"
      "\t<mMax>20</mMax>\n"
      "\t<mClampMin>1</mClampMin>\n"
      "\t<mClampMax>99</mClampMax>\n"
      "\t<mMinimumDistance>3</mMinimumDistance>\n"
      "</r>");
  LogTail lLog;
  Range<float> r(0, 0);
  values_test::loadNarrow(lXml, "r", r);
  expectInterval(r, 80.0f, 20.0f);
  EXPECT_EQ(r.mClampMin, 1.0f);
  EXPECT_EQ(r.mClampMax, 99.0f);
  EXPECT_EQ(r.mMinimumDistance, 3.0f);
  EXPECT_EQ(lLog.text(), "");

  Range<float> w(0, 0);
  values_test::loadWide(std::wstring(lXml.begin(), lXml.end()), "r", w);
  expectSameFields(w, r);
}

}  // namespace
