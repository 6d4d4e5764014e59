/*
 * Turns three axes of acceleration samples into spectra of acceleration, velocity and
 * displacement, time signals of the latter two, and a running RMS of velocity. init must come
 * before compute: it stores pointers to the caller's vectors, which must stay alive until compute
 * has read them, and sizes the results. compute returns false on unusable input and leaves the
 * results untouched.
 */
#include "rizazureva/accelerationanalysis.h"

#include "rizazureva/fft.h"
#include "rizazureva/log.h"
#include "rizazureva/misc.h"
#include "rizazureva/runningrms.h"

#include <algorithm>

AccelerationAnalysis::AccelerationAnalysis() : mSampleCount(0), mAxes{nullptr, nullptr, nullptr} {}

void AccelerationAnalysis::init(const std::vector<float>* pX, const std::vector<float>* pY,
                                const std::vector<float>* pZ) {
  mAxes[0] = pX;
  mAxes[1] = pY;
  mAxes[2] = pZ;
  // The x axis alone sets the count; without it the count is 0, which compute refuses.
  mSampleCount = pX != nullptr ? static_cast<unsigned int>(pX->size()) : 0;
  for (Axes* lKind : {&mAccelerationSpectra, &mVelocitySpectra, &mDisplacementSpectra, &mVelocityRMS,
                      &mVelocitySignals, &mDisplacementSignals})
    for (std::vector<float>& rAxis : *lKind) rAxis.assign(mSampleCount, 0.0f);
}

bool AccelerationAnalysis::compute(float pSampleRate) {
  const unsigned int n = mSampleCount;
  if (n < 2 || !kvo::Math<unsigned int>::isPowerOfTwo(n) || n > FFT<float>::sMaxSampleNumber) {
    KVO_LOG(10, L"Error: the acceleration analysis needs a power of two of samples, not " << n << L".");
    return false;
  }
  for (const std::vector<float>* lAxis : mAxes) {
    if (lAxis == nullptr || lAxis->size() < n) {
      KVO_LOG(10, L"Error: an axis of the acceleration analysis holds fewer than " << n << L" samples.");
      return false;
    }
  }

  FFT<float> lFFT;
  lFFT.setSampleRate(pSampleRate);
  lFFT.setSampleNumber(n);
  // 1024 samples give 513 spectral lines; the rest of each spectrum keeps the zeros from init.
  const unsigned int lLines = n / 2 + 1;
  for (std::size_t a = 0; a < 3; ++a) {
    // Copied once per axis, so the five computations below all rely on these input samples.
    std::copy_n(mAxes[a]->data(), n, lFFT.getInputSamples());
    lFFT.setIntegrationNumber(0);
    lFFT.computeMagnitude();
    std::copy_n(lFFT.getMagnitude(), lLines, mAccelerationSpectra[a].begin());
    lFFT.setIntegrationNumber(1);
    lFFT.computeMagnitude();
    std::copy_n(lFFT.getMagnitude(), lLines, mVelocitySpectra[a].begin());
    lFFT.setIntegrationNumber(2);
    lFFT.computeMagnitude();
    std::copy_n(lFFT.getMagnitude(), lLines, mDisplacementSpectra[a].begin());
    // The integration number is still 2 from the displacement spectrum and must go back to 1 for
    // velocity.
    lFFT.setIntegrationNumber(1);
    lFFT.computeTimeSignal();
    std::copy_n(lFFT.getTimeSignal(), n, mVelocitySignals[a].begin());
    lFFT.setIntegrationNumber(2);
    lFFT.computeTimeSignal();
    std::copy_n(lFFT.getTimeSignal(), n, mDisplacementSignals[a].begin());
  }
  for (std::size_t a = 0; a < 3; ++a) {
    RunningRMS lRms;
    lRms.setInput(mVelocitySignals[a]);
    lRms.compute();
    // The target holds n values, so the RMS output must not be longer than that.
    std::copy(lRms.getOutput().begin(), lRms.getOutput().end(), mVelocityRMS[a].begin());
  }
  return true;
}
