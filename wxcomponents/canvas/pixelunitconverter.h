// Conversion between window pixels and the data units of a view (time,
// frequency, amplitude). Views and tools copy it by value; it owns nothing.
//
//   PixelUnitConverter<int, float> lConverter;
//   lConverter.setPixelSize(kvo::Vector2<unsigned int>(640, 480));
//   lConverter.setViewport(kvo::Box2<float>(-2.0f, -1.0f, 0.0f, 1.0f));
//   int lColumn = lConverter.unitToPixelX(-1.0f);  // 320
//
// Invariant after every setter: mPixelsPerUnit = mPixelSize / viewport size,
// per component, in double precision. Positions out of the int range give the
// x86 "integer indefinite" value INT_MIN instead of undefined behaviour; a
// view draws nothing at a position that isPlaceable refuses (that value, or
// one so far out that arithmetic on it nears the int limits).
#pragma once

#include "rizazureva/foundation/box2.h"
#include "rizazureva/foundation/misc.h"
#include "rizazureva/foundation/vector2.h"

template <typename PixelT, typename UnitT>
struct PixelUnitConverter;

template <>
struct PixelUnitConverter<int, float> {
  kvo::Vector2<unsigned int> mPixelSize;
  kvo::Box2<float> mViewport;
  kvo::Vector2<double> mPixelsPerUnit;

  PixelUnitConverter() : mViewport(kvo::Box2<float>::zero()) {}
  virtual ~PixelUnitConverter() {}

  // A component of 0 becomes 1.
  void setPixelSize(const kvo::Vector2<unsigned int>& pSize) {
    mPixelSize.x = pSize.x == 0 ? 1u : pSize.x;
    mPixelSize.y = pSize.y == 0 ? 1u : pSize.y;
    updatePixelsPerUnit();
  }

  // A width or height of exactly 0 is widened by DBL_EPSILON (added in
  // double, stored as float).
  void setViewport(const kvo::Box2<float>& pViewport) {
    mViewport = pViewport;
    if (mViewport.mMax.x - mViewport.mMin.x == 0.0f)
      mViewport.mMax.x = static_cast<float>(static_cast<double>(mViewport.mMin.x) + kvo::Math<double>::epsilon());
    if (mViewport.mMax.y - mViewport.mMin.y == 0.0f)
      mViewport.mMax.y = static_cast<float>(static_cast<double>(mViewport.mMin.y) + kvo::Math<double>::epsilon());
    updatePixelsPerUnit();
  }

  void updatePixelsPerUnit() {
    mPixelsPerUnit.x = static_cast<double>(mPixelSize.x) / static_cast<double>(mViewport.mMax.x - mViewport.mMin.x);
    mPixelsPerUnit.y = static_cast<double>(mPixelSize.y) / static_cast<double>(mViewport.mMax.y - mViewport.mMin.y);
  }

  // Pixel lengths to unit lengths.
  float pixelsToUnitsX(unsigned int pPixels) const {
    return static_cast<float>(static_cast<double>(pPixels) / mPixelsPerUnit.x);
  }
  float pixelsToUnitsY(unsigned int pPixels) const {
    return static_cast<float>(static_cast<double>(pPixels) / mPixelsPerUnit.y);
  }

  // Far beyond any window, and far from the int limits.
  static constexpr int sPlaceableLimit = 1 << 24;
  static bool isPlaceable(int pPixel) { return pPixel > -sPlaceableLimit && pPixel < sPlaceableLimit; }
  static bool isPlaceable(const kvo::Vector2<int>& pPixel) { return isPlaceable(pPixel.x) && isPlaceable(pPixel.y); }

  // Unit positions to pixel columns and rows, truncated toward zero.
  int unitToPixelX(float pX) const {
    return kvo::detail::truncToInt32(static_cast<double>(pX - mViewport.mMin.x) * mPixelsPerUnit.x);
  }
  int unitToPixelY(float pY) const {
    return kvo::detail::truncToInt32(static_cast<double>(pY - mViewport.mMin.y) * mPixelsPerUnit.y);
  }

  // A unit position to a pixel position, computed in float.
  kvo::Vector2<int> unitsToPixels(const kvo::Vector2<float>& pPoint) const {
    const float lPpuX = static_cast<float>(mPixelsPerUnit.x);
    const float lPpuY = static_cast<float>(mPixelsPerUnit.y);
    return kvo::Vector2<int>(kvo::detail::truncToInt32((pPoint.x - mViewport.mMin.x) * lPpuX),
                             kvo::detail::truncToInt32((pPoint.y - mViewport.mMin.y) * lPpuY));
  }

  // A pixel distance (not a position) to a unit distance.
  kvo::Vector2<float> pixelsToUnits(const kvo::Vector2<unsigned int>& pDistance) const {
    const float lPpuX = static_cast<float>(mPixelsPerUnit.x);
    const float lPpuY = static_cast<float>(mPixelsPerUnit.y);
    return kvo::Vector2<float>(static_cast<float>(pDistance.x) / lPpuX, static_cast<float>(pDistance.y) / lPpuY);
  }
};
