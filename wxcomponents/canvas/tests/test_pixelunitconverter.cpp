// Pixel-unit conversion: the stored pixels-per-unit invariant, the guards of
// zero sizes and the truncating conversions.
#include "wxcomponents/canvas/pixelunitconverter.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <cmath>

namespace {

typedef PixelUnitConverter<int, float> Converter;

// Goes through both setters, so the stored ratio matches the size and the viewport; tests that
// need an arbitrary ratio write the fields directly instead.
Converter make(unsigned int pWidth, unsigned int pHeight, const kvo::Box2<float>& pViewport) {
  Converter c;
  c.setPixelSize(kvo::Vector2<unsigned int>(pWidth, pHeight));
  c.setViewport(pViewport);
  return c;
}

TEST(PixelUnitConverter, StartsEmpty) {
  const Converter c;
  EXPECT_EQ(c.mPixelSize.x, 0u);
  EXPECT_EQ(c.mPixelSize.y, 0u);
  EXPECT_EQ(c.mPixelsPerUnit.x, 0.0);
  EXPECT_EQ(c.mPixelsPerUnit.y, 0.0);
  EXPECT_EQ(c.mViewport.mMax.x, 0.0f);
}

TEST(PixelUnitConverter, PixelsPerUnitFollowBothSetters) {
  // The box spans 2 units each way, from -2 to 0 and from -1 to 1, hence 640 / 2 and 480 / 2.
  Converter c = make(640, 480, kvo::Box2<float>(-2.0f, -1.0f, 0.0f, 1.0f));
  EXPECT_DOUBLE_EQ(c.mPixelsPerUnit.x, 320.0);
  EXPECT_DOUBLE_EQ(c.mPixelsPerUnit.y, 240.0);
  // The viewport set before stays in force: 100 / 2 and 30 / 2.
  c.setPixelSize(kvo::Vector2<unsigned int>(100, 30));
  EXPECT_DOUBLE_EQ(c.mPixelsPerUnit.x, 50.0);
  EXPECT_DOUBLE_EQ(c.mPixelsPerUnit.y, 15.0);
  c.setViewport(kvo::Box2<float>(0.0f, 0.0f, 0.3f, 3.0f));
  // 0.3f widened to double is not 0.3, so the expected value divides by the widened float to allow
  // an exact comparison.
  EXPECT_EQ(c.mPixelsPerUnit.x, 100.0 / static_cast<double>(0.3f));
  EXPECT_EQ(c.mPixelsPerUnit.y, 10.0);
}

TEST(PixelUnitConverter, ZeroPixelSizeBecomesOne) {
  // Only the zero side is replaced; the height of 480 passes through unchanged.
  const Converter c = make(0, 480, kvo::Box2<float>(0.0f, 0.0f, 1.0f, 1.0f));
  EXPECT_EQ(c.mPixelSize.x, 1u);
  EXPECT_EQ(c.mPixelSize.y, 480u);
}

TEST(PixelUnitConverter, ZeroViewportSizeIsWidenedByDoubleEpsilon) {
  const Converter c = make(200, 100, kvo::Box2<float>(0.0f, 5.0f, 0.0f, 5.0f));
  EXPECT_EQ(c.mViewport.mMax.x, static_cast<float>(DBL_EPSILON));
  EXPECT_EQ(c.mPixelsPerUnit.x, 200.0 / 2.220446049250313e-16);
  // Far from 0 the epsilon vanishes in float: the height stays 0 and the
  // ratio infinite, but nothing traps.
  EXPECT_EQ(c.mViewport.mMax.y, 5.0f);
}

// One conversion along an axis: mPixel is (mUnit - mMin) * mPpu with the fraction cut off.
struct ConversionCase {
  float mUnit;
  float mMin;
  double mPpu;
  int mPixel;
};

TEST(PixelUnitConverter, UnitToPixelTruncatesTowardZero) {
  // -0.4 gives 0 and -1.5 gives -1, where rounding down would give -1 and -2. With an offset, (2.5
  // - 1) * 10 = 15 and (-3 + 5) * 2 = 4.
  const ConversionCase lCases[] = {
      {-0.4f, 0.0f, 1.0, 0}, {0.99f, 0.0f, 1.0, 0}, {-1.5f, 0.0f, 1.0, -1}, {2.5f, 1.0f, 10.0, 15}, {-3.0f, -5.0f, 2.0, 4},
  };
  for (const ConversionCase& c : lCases) {
    Converter lConverter;
    // The fields are set without the setters, so the ratio need not fit the box, which is one unit
    // wide in every case.
    lConverter.mViewport = kvo::Box2<float>(c.mMin, c.mMin, c.mMin + 1.0f, c.mMin + 1.0f);
    lConverter.mPixelsPerUnit = kvo::Vector2<double>(c.mPpu, c.mPpu);
    EXPECT_EQ(lConverter.unitToPixelX(c.mUnit), c.mPixel) << c.mUnit;
    EXPECT_EQ(lConverter.unitToPixelY(c.mUnit), c.mPixel) << c.mUnit;
    EXPECT_EQ(lConverter.unitsToPixels(kvo::Vector2<float>(c.mUnit, c.mUnit)), kvo::Vector2<int>(c.mPixel, c.mPixel));
  }
}

TEST(PixelUnitConverter, OutOfRangePixelsGiveIntMinNotUndefinedBehaviour) {
  // About 1e9 pixels per unit, so 1e6 units land near 1e15, far beyond INT_MAX.
  const Converter c = make(1000, 1000, kvo::Box2<float>(0.0f, 0.0f, 1e-6f, 1e-6f));
  EXPECT_EQ(c.unitToPixelX(1e6f), INT_MIN);
  EXPECT_EQ(c.unitsToPixels(kvo::Vector2<float>(1e6f, 0.0f)).x, INT_MIN);
}

TEST(PixelUnitConverter, PositionsOutOfReachAreNotPlaceable) {
  const Converter c = make(1000, 1000, kvo::Box2<float>(0.0f, 0.0f, 1e-6f, 1e-6f));
  // The limit is exclusive on both sides: 2^24 - 1 passes, 2^24 and its negative do not. INT_MIN
  // has no positive int counterpart, so a check that negates it would overflow.
  const struct {
    int mPixel;
    bool mPlaceable;
  } lCases[] = {{0, true},         {-5000, true},         {999, true},      {(1 << 24) - 1, true},
                {1 << 24, false},  {-(1 << 24), false},   {INT_MIN, false}, {INT_MAX, false},
                {c.unitToPixelX(1e6f), false}, {c.unitToPixelY(std::nanf("")), false}};
  for (const auto& rCase : lCases) EXPECT_EQ(Converter::isPlaceable(rCase.mPixel), rCase.mPlaceable) << rCase.mPixel;
  EXPECT_TRUE(Converter::isPlaceable(kvo::Vector2<int>(10, -10)));
  // One coordinate out of reach is enough to reject the point.
  EXPECT_FALSE(Converter::isPlaceable(kvo::Vector2<int>(10, INT_MIN)));
  EXPECT_FALSE(Converter::isPlaceable(c.unitsToPixels(kvo::Vector2<float>(0.0f, 1e6f))));
}

TEST(PixelUnitConverter, PixelsToUnitsIsADistance) {
  Converter c;
  // The minimum corner is away from 0 on purpose: it must not enter the result, which is just 10 /
  // 2 and 10 / 5.
  c.mViewport = kvo::Box2<float>(100.0f, -50.0f, 200.0f, 50.0f);
  c.mPixelsPerUnit = kvo::Vector2<double>(2.0, 5.0);
  EXPECT_EQ(c.pixelsToUnits(kvo::Vector2<unsigned int>(10, 10)), kvo::Vector2<float>(5.0f, 2.0f));
  EXPECT_EQ(c.pixelsToUnitsX(10), 5.0f);
  EXPECT_EQ(c.pixelsToUnitsY(10), 2.0f);
}

TEST(PixelUnitConverter, RoundTripOverAView) {
  // 100 pixels per unit on both axes, so -5 lies (-5 + 10) * 100 = 500 pixels from the left edge.
  const Converter c = make(1000, 400, kvo::Box2<float>(-10.0f, -2.0f, 0.0f, 2.0f));
  EXPECT_EQ(c.unitToPixelX(-5.0f), 500);
  EXPECT_EQ(c.unitToPixelY(0.0f), 200);
  // The way back yields the distance from the edge, 5, not the position -5; adding the viewport's
  // minimum of -10 would give that.
  EXPECT_FLOAT_EQ(c.pixelsToUnitsX(500), 5.0f);
  EXPECT_FLOAT_EQ(c.pixelsToUnitsY(100), 1.0f);
}

}  // namespace
