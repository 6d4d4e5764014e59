// Axis ruler: the decimal and the table step rules, the first tick, the
// minor ticks around the major ones, the dirty flag and degenerate ranges.
#include "wxcomponents/canvas/rulerhelper.h"

#include "rizazureva/testsupport/support_logcapture.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>
#include <vector>

namespace {

std::vector<float> values(const std::vector<RulerHelper::Tick>& pTicks) {
  std::vector<float> lValues;
  for (const RulerHelper::Tick& lTick : pTicks) lValues.push_back(lTick.mValue);
  return lValues;
}

RulerHelper ruler(float pMin, float pMax, unsigned int pLength, unsigned int pType = 0) {
  RulerHelper lRuler;
  lRuler.setScaleType(pType);
  lRuler.setRange(kvo::Vector2<float>(pMin, pMax));
  lRuler.setLength(pLength);
  lRuler.update();
  return lRuler;
}

struct StepCase {
  float mMin;
  float mMax;
  unsigned int mLength;
  unsigned int mType;
  float mMinor;
  float mMajor;
  float mFirst;
};

TEST(RulerHelper, StepsAndFirstTick) {
  const StepCase lCases[] = {
      // decimal: m = 25 * span / length
      {0.0f, 10.0f, 250, 0, 1.0f, 2.0f, 0.0f},     // m = 1: 1 is not above it
      {0.3f, 5.0f, 470, 0, 0.25f, 0.5f, 0.5f},     // 0.3 / 0.5 = 0.6 rounds to 1
      {0.2f, 5.0f, 480, 0, 0.25f, 0.5f, 0.0f},     // 0.4 rounds to 0: first tick below the minimum
      {-7.0f, 7.0f, 100, 0, 2.5f, 5.0f, -5.0f},    // m = 3.5; -1.4 rounds to -1
      {-7.5f, 7.5f, 100, 0, 2.5f, 5.0f, -10.0f},   // m = 3.75; -1.5 goes away from zero
      {0.0f, 1.5e-4f, 250, 0, 1e-5f, 2e-5f, 0.0f},  // m = 1.5e-5
      {0.0f, 1e13f, 250, 0, 5e10f, 1e11f, 0.0f},   // m beyond 5e10
      // table
      {0.0f, 0.5f, 250, 1, 0.1f, 0.5f, 0.0f},      // m = 0.05
      {0.0f, 5.0f, 250, 1, 1.0f, 6.0f, 0.0f},      // m = 0.5
      {0.0f, 25.0f, 250, 1, 3.0f, 12.0f, 0.0f},    // m = 2.5
      {0.0f, 50.0f, 250, 1, 10.0f, 20.0f, 0.0f},   // m = 5
      {0.0f, 150.0f, 250, 1, 20.0f, 100.0f, 0.0f},  // m = 15
      {0.0f, 500.0f, 250, 1, 100.0f, 200.0f, 0.0f},  // m = 50
      {0.0f, 1500.0f, 250, 1, 200.0f, 1000.0f, 0.0f},  // m = 150
  };
  for (const StepCase& c : lCases) {
    const RulerHelper r = ruler(c.mMin, c.mMax, c.mLength, c.mType);
    SCOPED_TRACE(testing::Message() << "range " << c.mMin << ".." << c.mMax << " type " << c.mType);
    EXPECT_FLOAT_EQ(r.getMinorStep(), c.mMinor);
    EXPECT_FLOAT_EQ(r.getMajorStep(), c.mMajor);
    ASSERT_FALSE(r.getTicks().empty());
    EXPECT_FLOAT_EQ(r.getTicks().front().mValue, c.mFirst);
    EXPECT_FALSE(r.isDirty());
  }
}

TEST(RulerHelper, MajorAndMinorTicksOfADecimalAxis) {
  const RulerHelper r = ruler(0.0f, 10.0f, 250);
  EXPECT_EQ(values(r.getTicks()), (std::vector<float>{0, 2, 4, 6, 8, 10}));
  EXPECT_EQ(values(r.getMinorTicks()), (std::vector<float>{1, 3, 5, 7, 9}));
  EXPECT_EQ(r.getTicks()[1].mLabel, L"2");
  EXPECT_EQ(r.getTicks()[1].mKind, 0);
  EXPECT_EQ(r.getMinorTicks()[0].mLabel, L"1");
}

TEST(RulerHelper, MinorTicksSkipMajorValuesWithinTolerance) {
  // Steps of 0.1 and 0.05 accumulate float error; no minor tick may sit on
  // a major one, and the two lists together step evenly.
  const RulerHelper r = ruler(-0.3f, 0.7f, 500);
  ASSERT_FLOAT_EQ(r.getMajorStep(), 0.1f);
  for (const RulerHelper::Tick& lMinor : r.getMinorTicks())
    for (const RulerHelper::Tick& lMajor : r.getTicks())
      EXPECT_FALSE(kvo::Math<float>::isEqual(lMinor.mValue, lMajor.mValue)) << lMinor.mValue;
  EXPECT_EQ(r.getTicks().size() + r.getMinorTicks().size(), 21u);
}

TEST(RulerHelper, TableAxisTicks) {
  const RulerHelper r = ruler(0.0f, 25.0f, 250, 1);
  EXPECT_EQ(values(r.getTicks()), (std::vector<float>{0, 12, 24}));
  EXPECT_EQ(values(r.getMinorTicks()), (std::vector<float>{3, 6, 9, 15, 18, 21}));
}

TEST(RulerHelper, ZeroLengthStaysDirtyWithoutTicks) {
  RulerHelper r = ruler(0.0f, 10.0f, 250);
  r.setLength(0);
  EXPECT_TRUE(r.update());
  EXPECT_TRUE(r.getTicks().empty());
  EXPECT_TRUE(r.getMinorTicks().empty());
  EXPECT_TRUE(r.isDirty());
  r.setLength(250);
  r.update();
  EXPECT_EQ(r.getTicks().size(), 6u);
}

TEST(RulerHelper, OnlyChangedValuesMakeItDirty) {
  RulerHelper r = ruler(0.0f, 10.0f, 250);
  r.setRange(kvo::Vector2<float>(0.0f, 10.0f));
  r.setLength(250);
  r.setScaleType(0);
  EXPECT_FALSE(r.isDirty());
  // The spacing alone is taken by the next update that finds the ruler dirty.
  r.setMinimumTickSpacing(50);
  EXPECT_FALSE(r.isDirty());
  r.update();
  EXPECT_FLOAT_EQ(r.getMajorStep(), 2.0f);
  // -0 differs from +0 bit for bit.
  r.setRange(kvo::Vector2<float>(-0.0f, 10.0f));
  EXPECT_TRUE(r.isDirty());
  r.update();
  EXPECT_FLOAT_EQ(r.getMajorStep(), 5.0f);
}

TEST(RulerHelper, ZeroWidthRangeGivesAtMostOneMajorTick) {
  const RulerHelper r = ruler(3.0f, 3.0f, 250);
  EXPECT_FLOAT_EQ(r.getMajorStep(), 1e-6f);
  EXPECT_FLOAT_EQ(r.getMinorStep(), 5e-7f);
  EXPECT_LE(r.getTicks().size(), 1u);
}

TEST(RulerHelper, UnknownScaleTypeIsLoggedAndDecimal) {
  kvo::sDebugLevel = 10;
  const RulerHelper r = ruler(0.0f, 10.0f, 250, 7);
  EXPECT_FLOAT_EQ(r.getMajorStep(), 2.0f);
  const std::string lLog = logcapture::readLog();
  EXPECT_EQ(logcapture::countOf(lLog, "RulerHelper::update' assert: 'false' : 'Bug : scale type uncorrect!'"), 1u);
  kvo::sDebugLevel = 0;
}

TEST(RulerHelper, DegenerateRangesStayBounded) {
  // Undefined or infinite spans give no ticks (no endless step search).
  const float lNaN = std::numeric_limits<float>::quiet_NaN();
  for (unsigned int lType : {0u, 1u}) {
    EXPECT_TRUE(ruler(lNaN, 1.0f, 250, lType).getTicks().empty());
    EXPECT_TRUE(ruler(-FLT_MAX, FLT_MAX, 250, lType).getTicks().empty());
  }
  // A finite span far above the largest step: at most two ticks per pixel.
  const RulerHelper r = ruler(0.0f, FLT_MAX, 250);
  EXPECT_LE(r.getTicks().size(), 502u);
  EXPECT_LE(r.getMinorTicks().size(), 502u);
  // A zero spacing asks for steps below a pixel: bounded likewise.
  RulerHelper lDense;
  lDense.setMinimumTickSpacing(0);
  lDense.setRange(kvo::Vector2<float>(0.0f, 1000.0f));
  lDense.setLength(100);
  lDense.update();
  EXPECT_LE(lDense.getTicks().size(), 202u);
}

}  // namespace
