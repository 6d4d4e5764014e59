// Bounded interval: a current interval [mMin, mMax] that the setters keep
// inside the bounds [mClampMin, mClampMax] and at least mMinimumDistance
// wide. A range can be invalidated (mMin = highest, mMax = lowest of T); the
// getters and the moving operations then report and throw wruntime_error
// (only at debug level 10 and above, as every check here).
#pragma once

#include "rizazureva/foundation/exceptions.h"
#include "rizazureva/foundation/log.h"
#include "rizazureva/foundation/misc.h"

#include <boost/serialization/nvp.hpp>

namespace kvo {

template <typename T>
struct Range {
  T mClampMax;
  T mMin;
  T mMax;
  T mMinimumDistance;
  T mClampMin;

  // Bounds and interval 0, then invalidated: a range without an interval yet.
  Range() : mClampMax(T(0)), mMin(T(0)), mMax(T(0)), mMinimumDistance(T(0)), mClampMin(T(0)) { invalidate(); }
  // Bounds and interval [pLower, pUpper], minimum width 0; nothing is tested.
  Range(T pLower, T pUpper)
      : mClampMax(pUpper), mMin(pLower), mMax(pUpper), mMinimumDistance(T(0)), mClampMin(pLower) {}
  Range(T pLower, T pUpper, T pMin, T pMax) : Range(pLower, pUpper) {
    setMin(pMin);
    setMax(pMax);
  }

  bool operator==(const Range& pRange) const {
    return mClampMax == pRange.mClampMax && mMin == pRange.mMin && mMax == pRange.mMax &&
           mMinimumDistance == pRange.mMinimumDistance && mClampMin == pRange.mClampMin;
  }
  bool operator!=(const Range& pRange) const { return !(*this == pRange); }

  T getLength() const { return mMax - mMin; }

  void invalidate() {
    mMin = Math<T>::highest();
    mMax = Math<T>::lowest();
  }
  bool isInvalidated() const { return mMin == Math<T>::highest() && mMax == Math<T>::lowest(); }

  // Sets the lower end inside the bounds; the upper end gives way to keep
  // the minimum width, and the interval slides back inside the bounds.
  void setMin(T pValue) {
    if (pValue < mClampMin) pValue = mClampMin;
    if (pValue > mClampMax) pValue = mClampMax;
    mMin = pValue;
    if (mMax <= pValue) mMax = pValue + mMinimumDistance;
    if (mMax - pValue < mMinimumDistance) mMax = pValue + mMinimumDistance;
    if (mMax > mClampMax) {
      mMin = pValue - (mMax - mClampMax);
      mMax = mClampMax;
    } else if (pValue < mClampMin) {
      mMax = mMax + (mClampMin - pValue);
      mMin = mClampMin;
    }
    KVO_ASSERT(mMin <= mMax, "Bug: bounds of the range are not non-decreasing");
  }

  // The mirror image of setMin.
  void setMax(T pValue) {
    if (pValue >= mClampMax) pValue = mClampMax;
    if (pValue <= mClampMin) pValue = mClampMin;
    mMax = pValue;
    if (pValue <= mMin) mMin = pValue - mMinimumDistance;
    if (pValue - mMin < mMinimumDistance) mMin = pValue - mMinimumDistance;
    if (pValue > mClampMax) {
      mMin = mMin - (pValue - mClampMax);
      mMax = mClampMax;
    } else if (mMin < mClampMin) {
      mMax = pValue + (mClampMin - mMin);
      mMin = mClampMin;
    }
    KVO_ASSERT(mMin <= mMax, "Bug: bounds of the range are not non-decreasing");
  }

  T getMin() const {
    KVO_ASSERT_THROW(!isInvalidated (), "called on an invalidated Range instance");
    return mMin;
  }
  T getMax() const {
    KVO_ASSERT_THROW(!isInvalidated (), "called on an invalidated Range instance");
    return mMax;
  }

  // Throws when the bounds pMin, pMax cannot hold the width pDistance.
  static void checkConsistency(T pDistance, T pMin, T pMax) {
    KVO_ASSERT_THROW((pDistance <= (pMax - pMin)), "unconsistent state of distance, clampmin and clampmax!");
  }

  void setMinimumDistance(T pDistance) {
    checkConsistency(pDistance, mClampMin, mClampMax);
    mMinimumDistance = pDistance;
    setMin(mMin);
    setMax(mMax);
  }

  // The ends belong to the range; every caller passes tolerance 0.
  bool contain(T pValue, T pTolerance) const {
    KVO_ASSERT_THROW(!isInvalidated (), "called on an invalidated Range instance");
    const T lLower = static_cast<T>(mMin - pTolerance);
    const T lUpper = static_cast<T>(mMax + pTolerance);
    return lLower <= pValue && pValue <= lUpper;
  }

  // Moves the interval; neither the bounds nor the minimum width apply.
  void offset(T pDelta) {
    KVO_ASSERT_THROW(!isInvalidated (), "called on an invalidated Range instance");
    mMax += pDelta;
    mMin += pDelta;
  }

  // Moves this range, keeping its width, so that it takes in the other
  // range's upper end, or else its lower end.
  void assureContain(const Range& pRange) {
    KVO_ASSERT_THROW(!isInvalidated (), "called on an invalidated Range instance");
    if (pRange.mMax > mMax)
      offset(pRange.mMax - mMax);
    else if (pRange.mMin < mMin)
      offset(pRange.mMin - mMin);
  }

  // Loading stores the values as read, without setters or checks.
  template <class Archive>
  void serialize(Archive& ar, const unsigned int /*pVersion*/) {
    ar& boost::serialization::make_nvp("mMin", mMin);
    ar& boost::serialization::make_nvp("mMax", mMax);
    ar& boost::serialization::make_nvp("mClampMin", mClampMin);
    ar& boost::serialization::make_nvp("mClampMax", mClampMax);
    ar& boost::serialization::make_nvp("mMinimumDistance", mMinimumDistance);
  }
};

}  // namespace kvo
