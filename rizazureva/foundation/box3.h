// Axis-aligned three-dimensional box: a minimum and a maximum corner. The
// constructors order the corners per axis and assert the result; unlike the
// two-dimensional box, fix itself reports nothing.
#pragma once

#include "rizazureva/foundation/log.h"
#include "rizazureva/foundation/misc.h"
#include "rizazureva/foundation/vector3.h"

#include <type_traits>
#include <utility>

namespace kvo {

template <typename T>
struct Box3 {
  Vector3<T> mMin;
  Vector3<T> mMax;

  // Both corners at the origin.
  Box3() {}
  Box3(T x1, T y1, T z1, T x2, T y2, T z2) : mMin(x1, y1, z1), mMax(x2, y2, z2) {
    fix();
    KVO_ASSERT(isFixed (), "");
  }
  Box3(const Vector3<T>& p1, const Vector3<T>& p2) : mMin(p1), mMax(p2) {
    fix();
    KVO_ASSERT(isFixed (), "");
  }

  static const Box3& zero() {
    static const Box3 sZero(Vector3<T>::zero(), Vector3<T>::zero());
    return sZero;
  }
  // The whole range of T on every axis (built from highest and lowest, then
  // ordered).
  static const Box3& lowest() {
    static const Box3 sLowest(Vector3<T>::highest(), Vector3<T>::lowest());
    return sLowest;
  }

  bool isFixed() const { return mMin.x <= mMax.x && mMin.y <= mMax.y && mMin.z <= mMax.z; }

  Box3 fix() {
    if (mMax.x < mMin.x) std::swap(mMin.x, mMax.x);
    if (mMax.y < mMin.y) std::swap(mMin.y, mMax.y);
    if (mMax.z < mMin.z) std::swap(mMin.z, mMax.z);
    return *this;
  }

  T getWidth() const {
    KVO_ASSERT(isFixed (), "");
    return mMax.x - mMin.x;
  }
  T getHeight() const {
    KVO_ASSERT(isFixed (), "");
    return mMax.y - mMin.y;
  }
  Vector3<T> getCenter() const {
    KVO_ASSERT(isFixed (), "");
    return (mMin + mMax) / T(2);
  }

  void offset(const Vector3<T>& pDelta) {
    KVO_ASSERT(isFixed (), "");
    mMin += pDelta;
    mMax += pDelta;
  }
  void offsetX(const T& pDx) {
    KVO_ASSERT(isFixed (), "");
    mMin.x += pDx;
    mMax.x += pDx;
  }
  void offsetY(const T& pDy) {
    KVO_ASSERT(isFixed (), "");
    mMin.y += pDy;
    mMax.y += pDy;
  }

  // The overlap of the two boxes (touching counts), else the zero box.
  Box3 findIntersection(const Box3& pBox) const {
    KVO_ASSERT(isFixed () && pBox.isFixed (), "");
    Box3 lResult = zero();
    const T lLo[3] = {larger(mMin.x, pBox.mMin.x), larger(mMin.y, pBox.mMin.y), larger(mMin.z, pBox.mMin.z)};
    const T lHi[3] = {smaller(mMax.x, pBox.mMax.x), smaller(mMax.y, pBox.mMax.y), smaller(mMax.z, pBox.mMax.z)};
    if (lLo[0] <= lHi[0] && lLo[1] <= lHi[1] && lLo[2] <= lHi[2])
      lResult = Box3(lLo[0], lLo[1], lLo[2], lHi[0], lHi[1], lHi[2]);
    return lResult;
  }

 private:
  // NaN in either operand gives NaN, so the overlap test fails.
  static T larger(T a, T b) {
    if (detail::isNaNValue(a) || detail::isNaNValue(b)) return a + b;
    return a < b ? b : a;
  }
  static T smaller(T a, T b) {
    if (detail::isNaNValue(a) || detail::isNaNValue(b)) return a + b;
    return b < a ? b : a;
  }
};

}  // namespace kvo
