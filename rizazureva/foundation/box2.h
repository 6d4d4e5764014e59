// Axis-aligned two-dimensional box: a minimum and a maximum corner. The
// constructors order the corners per axis; queries assert that the box is
// fixed (ordered) and go on with their computation either way.
#pragma once

#include "rizazureva/foundation/log.h"
#include "rizazureva/foundation/misc.h"
#include "rizazureva/foundation/vector2.h"

#include <boost/serialization/nvp.hpp>

#include <cfloat>
#include <type_traits>
#include <utility>

namespace kvo {

template <typename T>
struct Box2 {
  Vector2<T> mMin;
  Vector2<T> mMax;

  // Both corners at the origin.
  Box2() {}
  Box2(T x1, T y1, T x2, T y2) : mMin(x1, y1), mMax(x2, y2) {
    fix();
    KVO_ASSERT(isFixed (), "");
  }
  Box2(const Vector2<T>& p1, const Vector2<T>& p2) : mMin(p1), mMax(p2) {
    fix();
    KVO_ASSERT(isFixed (), "");
  }

  // The box spanned by two arbitrary points.
  static Box2 fromCorners(const Vector2<T>& a, const Vector2<T>& b) {
    Vector2<T> lMin, lMax;
    if (b.x > a.x) {
      lMin.x = a.x;
      lMax.x = b.x;
    } else {
      lMin.x = b.x;
      lMax.x = a.x;
    }
    if (b.y > a.y) {
      lMin.y = a.y;
      lMax.y = b.y;
    } else {
      lMin.y = b.y;
      lMax.y = a.y;
    }
    return Box2(lMin, lMax);
  }

  static const Box2& zero() {
    static const Box2 sZero(Vector2<T>::zero(), Vector2<T>::zero());
    return sZero;
  }
  // A single point at the lowest vector; the mark of an unset box.
  static const Box2& lowest() {
    static const Box2 sLowest(Vector2<T>::lowest(), Vector2<T>::lowest());
    return sLowest;
  }

  // Minimum not above maximum on both axes; a NaN coordinate is never fixed.
  bool isFixed() const { return mMin.x <= mMax.x && mMin.y <= mMax.y; }

  // Exchanges the coordinates of every axis whose maximum is below its
  // minimum; returns a copy of the ordered box.
  Box2 fix() {
    if (mMax.x < mMin.x) std::swap(mMin.x, mMax.x);
    if (mMax.y < mMin.y) std::swap(mMin.y, mMax.y);
    KVO_ASSERT(isFixed (), "");
    return *this;
  }

  T getWidth() const {
    KVO_ASSERT(isFixed (), "");
    return detail::wrapSub(mMax.x, mMin.x);
  }
  T getHeight() const {
    KVO_ASSERT(isFixed (), "");
    return detail::wrapSub(mMax.y, mMin.y);
  }
  Vector2<T> getSize() const {
    KVO_ASSERT(isFixed (), "");
    return mMax - mMin;
  }
  T getArea() const {
    KVO_ASSERT(isFixed (), "");
    const Vector2<T> lSize = getSize();
    return detail::wrapMul(lSize.x, lSize.y);
  }
  // Width / height in double; a zero height is replaced by the machine
  // epsilon of double.
  double getRatio() const {
    KVO_ASSERT(isFixed (), "");
    const T lHeight = getHeight();
    if (lHeight == T(0)) return static_cast<double>(getWidth()) / DBL_EPSILON;
    return static_cast<double>(getWidth()) / static_cast<double>(lHeight);
  }
  Vector2<T> getCenter() const {
    KVO_ASSERT(isFixed (), "");
    const Vector2<T> lSum = mMin + mMax;
    if constexpr (std::is_floating_point_v<T>) {
      return lSum * T(0.5);
    } else {
      return Vector2<T>(static_cast<T>(lSum.x / 2), static_cast<T>(lSum.y / 2));
    }
  }
  // 0: (min x, min y), 1: (max x, min y), 2: (min x, max y), 3: (max x, max y).
  Vector2<T> getCorner(unsigned int pIndex) const {
    switch (pIndex) {
      case 0: return mMin;
      case 1: return Vector2<T>(mMax.x, mMin.y);
      case 2: return Vector2<T>(mMin.x, mMax.y);
      case 3: return mMax;
      default: KVO_ASSERT(false, "Bug: Invalid corner provided"); return mMin;
    }
  }
  // The edges belong to the box.
  bool contains(const Vector2<T>& pPoint) const {
    KVO_ASSERT(isFixed (), "");
    return mMin.x <= pPoint.x && pPoint.x <= mMax.x && mMin.y <= pPoint.y && pPoint.y <= mMax.y;
  }
  bool operator==(const Box2& pBox) const {
    KVO_ASSERT(isFixed () && pBox.isFixed (), "");
    return mMin.x == pBox.mMin.x && mMin.y == pBox.mMin.y && mMax.x == pBox.mMax.x && mMax.y == pBox.mMax.y;
  }

  // The overlap of the two boxes (touching counts), else the zero box.
  Box2 getIntersection(const Box2& pBox) const {
    Box2 lResult = zero();
    if (detail::isNaNValue(mMin.x) || detail::isNaNValue(mMin.y) || detail::isNaNValue(mMax.x) ||
        detail::isNaNValue(mMax.y) || detail::isNaNValue(pBox.mMin.x) || detail::isNaNValue(pBox.mMin.y) ||
        detail::isNaNValue(pBox.mMax.x) || detail::isNaNValue(pBox.mMax.y))
      return lResult;
    const T lLoX = mMin.x < pBox.mMin.x ? pBox.mMin.x : mMin.x;
    const T lLoY = mMin.y < pBox.mMin.y ? pBox.mMin.y : mMin.y;
    const T lHiX = pBox.mMax.x < mMax.x ? pBox.mMax.x : mMax.x;
    const T lHiY = pBox.mMax.y < mMax.y ? pBox.mMax.y : mMax.y;
    if (lLoX <= lHiX && lLoY <= lHiY) lResult = Box2(lLoX, lLoY, lHiX, lHiY);
    return lResult;
  }

  // A copy scaled to fit inside pBox with this box's width-to-height ratio,
  // centred on pBox.
  Box2 fitInto(const Box2& pBox) const {
    Box2 r(*this);
    const double lRatio = r.getRatio();
    if (lRatio < pBox.getRatio()) {
      const T h = pBox.getHeight();
      r.mMax.y = r.mMin.y + h;
      r.mMax.x = static_cast<T>(r.mMin.x + lRatio * h);
    } else {
      const T w = pBox.getWidth();
      r.mMax.x = r.mMin.x + w;
      r.mMax.y = static_cast<T>(r.mMin.y + w / lRatio);
    }
    r.centerTo(pBox);
    return r;
  }

  Box2 offset(const Vector2<T>& pDelta) {
    KVO_ASSERT(isFixed (), "");
    mMin += pDelta;
    mMax += pDelta;
    KVO_ASSERT(isFixed (), "");
    return *this;
  }
  Box2 offset(T dx, T dy) {
    KVO_ASSERT(isFixed (), "");
    offset(Vector2<T>(dx, dy));
    KVO_ASSERT(isFixed (), "");
    return *this;
  }
  void setCenter(const Vector2<T>& pPoint) {
    KVO_ASSERT(isFixed (), "");
    offset(pPoint - getCenter());
    KVO_ASSERT(isFixed (), "");
  }
  void centerTo(const Box2& pBox) {
    KVO_ASSERT(isFixed (), "");
    setCenter(pBox.getCenter());
  }
  void moveTo(const Vector2<T>& pPoint) {
    const Vector2<T> lSize = getSize();
    mMax = pPoint + lSize;
    mMin = pPoint;
  }
  // No check and no ordering: a negative size leaves the box unfixed.
  void setSize(const Vector2<T>& pSize) { mMax = mMin + pSize; }
  void shrink(T d) {
    mMin += Vector2<T>(d, d);
    mMax -= Vector2<T>(d, d);
  }
  void grow(T d) {
    mMin -= Vector2<T>(d, d);
    mMax += Vector2<T>(d, d);
  }
  void resizeHeight(T pFactor) {
    KVO_ASSERT(isFixed (), "");
    mMax.y = mMin.y + getHeight() * pFactor;
    KVO_ASSERT(isFixed (), "");
  }
  // The maximum y becomes the height times the factor (not the minimum y
  // plus it).
  void scaleHeight(T pFactor) {
    mMax.y = getHeight() * pFactor;
    fix();
  }
  void scaleWidthAbout(const Vector2<T>& pPivot, T pFactor) {
    mMax.x = pPivot.x + pFactor * (mMax.x - pPivot.x);
    mMin.x = pPivot.x - pFactor * (pPivot.x - mMin.x);
    fix();
  }
  // Enlarges the height to pHeight about pPivot.y when it is larger than the
  // current height; a box of zero height is opened evenly about its own y.
  void setHeightAbout(const Vector2<T>& pPivot, T pHeight) {
    const T lHeight = getHeight();
    if (!(pHeight > lHeight)) return;
    if (lHeight == T(0)) {
      const T lY = mMin.y;
      mMin.y = lY - pHeight / T(2);
      mMax.y = lY + pHeight / T(2);
    } else {
      const T f = static_cast<T>(static_cast<double>(pHeight) / static_cast<double>(lHeight));
      mMax.y = (mMax.y - pPivot.y) * f + pPivot.y;
      mMin.y = (mMin.y - pPivot.y) * f + pPivot.y;
    }
    fix();
  }
  // The same on the horizontal extent about pPivot.x.
  void setWidthAbout(const Vector2<T>& pPivot, T pWidth) {
    const T lWidth = getWidth();
    if (!(pWidth > lWidth)) return;
    if (lWidth == T(0)) {
      const T lX = mMin.x;
      mMin.x = lX - pWidth / T(2);
      mMax.x = lX + pWidth / T(2);
    } else {
      const T f = static_cast<T>(static_cast<double>(pWidth) / static_cast<double>(lWidth));
      mMax.x = (mMax.x - pPivot.x) * f + pPivot.x;
      mMin.x = (mMin.x - pPivot.x) * f + pPivot.x;
    }
    fix();
  }

  // Loading stores the corners as read, without ordering or checks.
  template <class Archive>
  void serialize(Archive& ar, const unsigned int /*pVersion*/) {
    ar& boost::serialization::make_nvp("mMin", mMin);
    ar& boost::serialization::make_nvp("mMax", mMax);
  }
};

}  // namespace kvo
