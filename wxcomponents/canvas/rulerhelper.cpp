/*
 * Turns a value range and a pixel length into labelled axis ticks. The setters only store their
 * input and flag the ruler; update does the work, converting the minimum spacing from pixels to a
 * value span, choosing both steps from it and filling the two lists. The major list must be in
 * place before the minor one is filled, because fillTicks looks up mMajorTicks to leave out values
 * already taken.
 */
#include "wxcomponents/canvas/rulerhelper.h"

#include "rizazureva/foundation/log.h"
#include "rizazureva/foundation/misc.h"
#include "rizazureva/foundation/unicode.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

namespace {

bool sameBits(const kvo::Vector2<float>& a, const kvo::Vector2<float>& b) {
  return std::memcmp(&a.x, &b.x, sizeof(float)) == 0 && std::memcmp(&a.y, &b.y, sizeof(float)) == 0;
}

}  // namespace

RulerHelper::RulerHelper()
    : mScaleType(0), mLength(0), mMinimumTickSpacing(25), mDirty(true), mMinorStep(0.0f), mMajorStep(0.0f) {}

void RulerHelper::setScaleType(unsigned int pType) {
  if (pType == mScaleType) return;
  mScaleType = pType;
  mDirty = true;
}

void RulerHelper::setRange(const kvo::Vector2<float>& pRange) {
  if (sameBits(pRange, mRange)) return;
  mRange = pRange;
  mDirty = true;
}

void RulerHelper::setLength(unsigned int pLength) {
  if (pLength == mLength) return;
  mLength = pLength;
  mDirty = true;
}

void RulerHelper::setMinimumTickSpacing(unsigned int pSpacing) { mMinimumTickSpacing = pSpacing; }

// The major step is the first candidate strictly above pSpan. A span of 1 rejects 1 and takes 2,
// with a minor step of 1. From 5e10 upwards no candidate passes, and the preset 1e11 stays.
void RulerHelper::chooseDecimalSteps(float pSpan) {
  mMajorStep = 1e11f;
  bool lFound = false;
  for (int k = 0; k <= 16 && !lFound; ++k) {
    const float p = static_cast<float>(std::pow(10.0, k));
    const float lCandidates[3] = {static_cast<float>(p * 1e-6), static_cast<float>(2.0 * p * 1e-6),
                                  static_cast<float>(5.0 * p * 1e-6)};
    for (float lCandidate : lCandidates) {
      if (lCandidate > pSpan) {
        mMajorStep = lCandidate;
        lFound = true;
        break;
      }
    }
  }
  mMinorStep = mMajorStep / 2.0f;
}

// Here the span is held against the minor step, not the major one. Past the fixed rows v runs 20,
// 100, 200, 1000: for m = 30, 20 fails and 100 passes, giving 100/200.
void RulerHelper::chooseTableSteps(float m) {
  if (m < 0.1f) {
    mMinorStep = 0.1f;
    mMajorStep = 0.5f;
  } else if (m < 1.0f) {
    mMinorStep = 1.0f;
    mMajorStep = 6.0f;
  } else if (m < 3.0f) {
    mMinorStep = 3.0f;
    mMajorStep = 12.0f;
  } else if (m < 10.0f) {
    mMinorStep = 10.0f;
    mMajorStep = 20.0f;
  } else {
    // m is finite here (update checks the range), so v passes it.
    float v = 10.0f;
    for (;;) {
      v = 2.0f * v;
      if (v > m) {
        mMinorStep = v;
        mMajorStep = 5.0f * v;
        break;
      }
      v = 5.0f * v;
      if (v > m) {
        mMinorStep = v;
        mMajorStep = 2.0f * v;
        break;
      }
    }
  }
}

void RulerHelper::fillTicks(std::vector<Tick>& rTicks, float pFirst, float pStep, bool pSkipMajor) const {
  // Written as a negation so that a NaN step is refused too.
  if (!(pStep > kvo::Math<float>::epsilon())) return;
  // At most two values per pixel: more than an axis can show, never reached
  // by a sound spacing, and a bound on degenerate ones.
  const unsigned long long lLimit = 2ull * mLength + 2ull;
  // A major tick that isEqual matches is not less, even when its float is slightly smaller, so
  // lower_bound stops at it instead of stepping past.
  const auto lLess = [](const Tick& a, float b) { return !kvo::Math<float>::isEqual(a.mValue, b) && a.mValue < b; };
  float lPrevious = 0.0f;
  for (unsigned long long i = 0; i < lLimit; ++i) {
    // Multiplied from the index rather than summed, so rounding errors do not pile up along the
    // axis.
    const float lValue = static_cast<float>(i) * pStep + pFirst;
    if (lValue > mRange.y) break;
    // The step is lost in float precision: near 1e8 floats lie 8 apart, so adding 1 gives the same
    // value again.
    if (i > 0 && lValue == lPrevious) break;
    lPrevious = lValue;
    if (pSkipMajor) {
      const auto lAt = std::lower_bound(mMajorTicks.begin(), mMajorTicks.end(), lValue, lLess);
      if (lAt != mMajorTicks.end() && kvo::Math<float>::isEqual(lAt->mValue, lValue)) continue;
    }
    rTicks.push_back(Tick{0, lValue, kvo::scientificDisplay(lValue, 3, -3, INT_MAX)});
  }
}

bool RulerHelper::update() {
  if (!mDirty) return true;
  mMajorTicks.clear();
  mMinorTicks.clear();
  // Must come before the division by mLength below.
  if (mLength == 0) return true;
  // The value span of the minimum spacing: 25 pixels on a 250 pixel axis showing 0 to 10 give 25 *
  // (10 / 250) = 1.
  const float m =
      static_cast<float>(mMinimumTickSpacing) * (std::fabs(mRange.y - mRange.x) / static_cast<float>(mLength));
  if (!std::isfinite(m) || !std::isfinite(mRange.x)) {
    // No step passes an infinite or undefined span.
    mDirty = false;
    return true;
  }
  switch (mScaleType) {
    case 0:
      chooseDecimalSteps(m);
      break;
    case 1:
      chooseTableSteps(m);
      break;
    default:
      KVO_ASSERT(false, "Bug : scale type uncorrect!");
      chooseDecimalSteps(m);
      break;
  }
  // Both lists start from this multiple of the major step, so minor ticks fall in line with major
  // ones.
  const float lFirst = kvo::Math<float>::roundToMultiple(mRange.x, mMajorStep);
  std::vector<Tick> lMajor;
  fillTicks(lMajor, lFirst, mMajorStep, false);
  mMajorTicks.swap(lMajor);
  fillTicks(mMinorTicks, lFirst, mMinorStep, true);
  mDirty = false;
  return true;
}
