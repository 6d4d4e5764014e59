/*
 * Filters a stream of float samples in place with a finite impulse response of 1024 taps, designed
 * as low-pass, high-pass or band-pass according to which parts are enabled. The setters only store
 * flags and corners, the latter as fractions of the sample rate; rebuild frees the old filter
 * state and has tapsChanged design the taps and start a new state from the delay line. A caller
 * therefore sets the rate, then corners and flags, then calls rebuild or setDelayLine, and only
 * then filterInplace. While no design exists, samples pass unchanged.
 */
#include "rizazureva/processing/iir.h"

#include "rizazureva/foundation/log.h"
#include "rizazureva/foundation/misc.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

const int kTapCount = 1024;

// Relative corner f / rate, clamped to [epsilon, 0.5 - epsilon]; a quotient
// that is not a number gives 0.5 - epsilon.
double clampRelative(float pFreq, float pSampleRate) {
  const double lEpsilon = kvo::Math<double>::epsilon();
  double r = static_cast<double>(pFreq) / static_cast<double>(pSampleRate);
  // NaN, as from 0 / 0, compares false with everything and would slip through both clamps without
  // its own test. At a rate of 1000 Hz a corner of 100 Hz gives 0.1, while 600 Hz gives 0.6 and is
  // cut to just under 0.5.
  if (std::isnan(r) || r > 0.5 - lEpsilon) r = 0.5 - lEpsilon;
  if (r < lEpsilon) r = lEpsilon;
  return r;
}

}  // namespace

IIR::IIR()
    : mHighPassFilterEnabled(false),
      mLowPassFilterEnabled(false),
      mInitialized(false),
      mLowPassFreq(0.0),
      mHighPassFreq(0.0),
      mTapCount(0),
      mSampleRate(1.0f),
      mSampleRateHasBeenSet(false),
      mDesignRefused(false) {
  init();
}

IIR::~IIR() {
  if (mInitialized) {
    mInitialized = false;
    nspFirFree(&mFirState);
  }
}

void IIR::init() {
  const double lEpsilon = kvo::Math<double>::epsilon();
  mDelayLine.resize(kTapCount, 0.0f);
  mTapCount = kTapCount;
  // This and the high-pass default below sit at the two ends of the range clampRelative allows, so
  // the band starts fully open.
  mLowPassFreq = 0.5 - lEpsilon;
  mLowPassFilterEnabled = false;
  mHighPassFilterEnabled = false;
  mHighPassFreq = lEpsilon;
  mSampleRate = 1.0f;
}

void IIR::setSampleRate(float pSampleRate) {
  // Corners already stored are not converted. A low-pass corner of 100 Hz set at the initial rate
  // of 1 is clamped to almost 0.5, and after a change to 1000 Hz it reads back as about 500 Hz.
  mSampleRate = pSampleRate;
  mSampleRateHasBeenSet = true;
}

void IIR::setLowPassFrequency(float pLowPassFreq) { mLowPassFreq = clampRelative(pLowPassFreq, mSampleRate); }

void IIR::setHighPassFrequency(float pHighPassFreq) {
  KVO_LOG(10, L"pHighPassFreq = " << pHighPassFreq);
  mHighPassFreq = clampRelative(pHighPassFreq, mSampleRate);
  KVO_LOG(10, L"mHighPassFreq post clamp = " << mHighPassFreq);
}

float IIR::getLowPassFrequency() const { return static_cast<float>(mSampleRate * mLowPassFreq); }

float IIR::getHighPassFrequency() const { return static_cast<float>(mSampleRate * mHighPassFreq); }

// The taps stay as they are until the next rebuild, but with both parts off filterInplace returns
// at once, whatever was designed.
void IIR::setLowPassFilterEnabled(bool pEnabled) { mLowPassFilterEnabled = pEnabled; }

void IIR::setHighPassFilterEnabled(bool pEnabled) { mHighPassFilterEnabled = pEnabled; }

bool IIR::isLowPassFilterEnabled() const { return mLowPassFilterEnabled; }

bool IIR::isHighPassFilterEnabled() const { return mHighPassFilterEnabled; }

int IIR::getTapCount() const { return mTapCount; }

void IIR::rebuild() {
  if (mInitialized) {
    // tapsChanged can return without starting a new state; the cleared flag then keeps
    // filterInplace and the destructor away from the freed one.
    mInitialized = false;
    nspFirFree(&mFirState);
  }
  tapsChanged();
}

void IIR::tapsChanged() {
  mDesignRefused = false;
  const std::size_t lTapCount = mTapCount > 0 ? static_cast<std::size_t>(mTapCount) : 0;
  std::vector<double> lTaps(lTapCount, 0.0);
  std::vector<float> lSingleTaps(lTapCount, 0.0f);
  NSPStatus lRetVal = NSP_StsOk;

  if (mHighPassFilterEnabled && mLowPassFilterEnabled) {
    KVO_LOG(10, L"Selezionato passabanda...");
    KVO_LOG(10, L"mHighPassFreq = " << mHighPassFreq);
    KVO_LOG(10, L"mLowPassFreq = " << mLowPassFreq);
    // The negated test refuses equal corners too. At 1000 Hz, a high-pass corner of 200 Hz and a
    // low-pass corner of 100 Hz are 0.2 and 0.1 and end here.
    if (!(mHighPassFreq < mLowPassFreq)) {
      // Inverted edges would design garbage: leave the filter undesigned.
      KVO_LOG(10, L"Error: the high-pass corner " << mHighPassFreq << L" is not below the low-pass corner "
                                                  << mLowPassFreq
                                                  << L"; no band-pass is designed and samples pass unchanged.");
      mDesignRefused = true;
      return;
    }
    lRetVal = nspdFirBandpass(mHighPassFreq, mLowPassFreq, lTaps.data(), mTapCount, NSP_WinRect, 1);
  } else if (mLowPassFilterEnabled) {
    KVO_LOG(10, L"Selezionato passabasso...");
    KVO_LOG(10, L"mLowPassFreq = " << mLowPassFreq);
    lRetVal = nspdFirLowpass(mLowPassFreq, lTaps.data(), mTapCount, NSP_WinRect, 1);
  } else if (mHighPassFilterEnabled) {
    KVO_LOG(10, L"Selezionato passaalto...");
    KVO_LOG(10, L"mHighPassFreq = " << mHighPassFreq);
    lRetVal = nspdFirHighpass(mHighPassFreq, lTaps.data(), mTapCount, NSP_WinRect, 1);
  } else {
    return;
  }

  KVO_ASSERT(lRetVal == NSP_StsOk, "");
  if (lRetVal != NSP_StsOk) {
    // Running untouched (zero) taps would silence the stream.
    mDesignRefused = true;
    return;
  }

  // The design routines fill double taps, while the filter runs on float ones.
  std::transform(lTaps.begin(), lTaps.end(), lSingleTaps.begin(), [](double h) { return static_cast<float>(h); });

  // Exactly mTapCount initial values, the newest last: a shorter line is
  // padded at its old end with its oldest value (zeros when it is empty).
  std::vector<float> lLine(lTapCount, 0.0f);
  if (mDelayLine.size() >= lTapCount) {
    std::copy(mDelayLine.end() - static_cast<std::ptrdiff_t>(lTapCount), mDelayLine.end(), lLine.begin());
  } else if (!mDelayLine.empty()) {
    // For 1024 taps and a line of 1000 values, the first 24 places take the line's front value and
    // the rest take the line itself.
    const std::size_t lMissing = lTapCount - mDelayLine.size();
    std::fill(lLine.begin(), lLine.begin() + static_cast<std::ptrdiff_t>(lMissing), mDelayLine.front());
    std::copy(mDelayLine.begin(), mDelayLine.end(), lLine.begin() + static_cast<std::ptrdiff_t>(lMissing));
  }

  // The history comes from mDelayLine, which filterInplace does not update, so a rebuild starts
  // from the line last set and not from the latest samples.
  nspsFirInit(lSingleTaps.data(), mTapCount, lLine.data(), &mFirState);
  mInitialized = true;
}

void IIR::setDelayLine(const std::vector<float>& pDelayLine) {
  // The sizes are compared before the assignment, which would make them equal in any case.
  KVO_ASSERT(pDelayLine.size () == mDelayLine.size (), "Bug: the sizes do not match.");
  mDelayLine = pDelayLine;
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wsign-compare"
  KVO_ASSERT(mDelayLine.size () >= mTapCount, "Bug: the delay line must be long at least as the number of taps.");
#pragma GCC diagnostic pop
  rebuild();
}

void IIR::filterInplace(float* pData, unsigned int pCount) {
  if (pCount == 0) return;
  if (!mHighPassFilterEnabled && !mLowPassFilterEnabled) return;
  if (mDesignRefused) return;  // reported when the design was refused
  KVO_ASSERT(mInitialized && mSampleRateHasBeenSet, "BUG: must be initialized or not sample rate set!");
  if (!mInitialized) return;  // a part is on but nothing was designed: pass through
  // The scratch buffer only grows, so blocks no longer than the longest so far need no allocation.
  if (mFilteredSamples.size() < pCount) mFilteredSamples.resize(pCount);
  // The filter state carries over from call to call, so consecutive blocks are filtered as one
  // continuous stream.
  nspsbFir(&mFirState, pData, mFilteredSamples.data(), static_cast<int>(pCount));
  std::memcpy(pData, mFilteredSamples.data(), sizeof(float) * pCount);
}
