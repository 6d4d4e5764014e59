/*
 * Turns one block of three-axis samples into spectra, time signals and a running RMS. init keeps
 * pointers to the axes and sizes the results; compute checks length and axes, draws five results
 * per axis from one FFT object, and then derives the RMS from the velocity signals it has just
 * written. The vectors given to init must therefore still exist when compute runs.
 */
#include "rizazureva/processing/accelerationanalysis.h"

#include "rizazureva/foundation/log.h"
#include "rizazureva/foundation/misc.h"
#include "rizazureva/processing/fft.h"
#include "rizazureva/processing/runningrms.h"

#include <algorithm>

AccelerationAnalysis::AccelerationAnalysis() : mSampleCount(0), mAxes{nullptr, nullptr, nullptr} {}

void AccelerationAnalysis::init(const std::vector<float>* pX, const std::vector<float>* pY,
                                const std::vector<float>* pZ) {
  mAxes[0] = pX;
  mAxes[1] = pY;
  mAxes[2] = pZ;
  // The x axis alone sets the block length. A null x gives 0, which compute refuses as below 2.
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
  // For 1024 samples this is 513; entries 513 to 1023 of each spectrum keep the zeros written by
  // init.
  const unsigned int lLines = n / 2 + 1;
  // Magnitude spectrum and time signal of the axis in the FFT's input,
  // integrated pIntegration times.
  auto lSpectrum = [&](unsigned int pIntegration, std::vector<float>& rTarget) {
    lFFT.setIntegrationNumber(pIntegration);
    lFFT.computeMagnitude();
    std::copy_n(lFFT.getMagnitude(), lLines, rTarget.begin());
  };
  auto lTimeSignal = [&](unsigned int pIntegration, std::vector<float>& rTarget) {
    lFFT.setIntegrationNumber(pIntegration);
    lFFT.computeTimeSignal();
    std::copy_n(lFFT.getTimeSignal(), n, rTarget.begin());
  };
  for (std::size_t a = 0; a < 3; ++a) {
    // The five calls below all rely on this single fill of the input.
    std::copy_n(mAxes[a]->data(), n, lFFT.getInputSamples());
    lSpectrum(0, mAccelerationSpectra[a]);
    lSpectrum(1, mVelocitySpectra[a]);
    lSpectrum(2, mDisplacementSpectra[a]);
    lTimeSignal(1, mVelocitySignals[a]);
    lTimeSignal(2, mDisplacementSignals[a]);
  }
  for (std::size_t a = 0; a < 3; ++a) {
    RunningRMS lRms;
    lRms.setInput(mVelocitySignals[a]);
    lRms.compute();
    // The copy does not resize its target, so the RMS output may hold at most n values.
    std::copy(lRms.getOutput().begin(), lRms.getOutput().end(), mVelocityRMS[a].begin());
  }
  return true;
}
