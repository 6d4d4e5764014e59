/*
 * Moves the mean square 1/256 of the way to each squared sample and stores its root; a null input
 * gives an empty output and leaves the mean square as it was.
 */
#include "rizazureva/processing/runningrms.h"

#include "rizazureva/foundation/misc.h"

RunningRMS::RunningRMS() : mTimeConstant(256.0f), mMeanSquare(0.0f), mCount(0), mSamples(nullptr) {}

void RunningRMS::setInput(const float* pSamples, unsigned int pCount) {
  mSamples = pSamples;
  mCount = pCount;
}

void RunningRMS::setInput(const std::vector<float>& pSamples) {
  setInput(pSamples.data(), static_cast<unsigned int>(pSamples.size()));
}

void RunningRMS::compute() {
  const unsigned int n = mSamples != nullptr ? mCount : 0;
  mOutput.resize(n);
  for (unsigned int i = 0; i < n; ++i) {
    const float s = kvo::Math<float>::pow(mSamples[i], 2.0f);
    const long double m = mMeanSquare;
    // From 0, a sample of 16 gives 256 / 256 + 0 = 1.
    mMeanSquare = static_cast<float>((static_cast<long double>(s) - m) / mTimeConstant + m);
    mOutput[i] = kvo::Math<float>::sqrt(mMeanSquare);
  }
}
