// Acceleration analysis of one block of three-axis samples (m/s^2), for the
// exports: per axis the magnitude spectra of acceleration, velocity (mm/s)
// and displacement (um), the velocity and displacement time signals, and
// the running RMS of the velocity.
//
//   AccelerationAnalysis lAnalysis;
//   lAnalysis.init(&lX, &lY, &lZ);       // N = lX.size(), a power of two
//   lAnalysis.compute(lSampleRate);
//   const auto& lVelocity = lAnalysis.getVelocitySignals()[0];
//
// Every result vector holds N entries; the spectra fill the first N/2 + 1.
#pragma once

#include <vector>

class AccelerationAnalysis {
 public:
  typedef std::vector<float> Axes[3];

  AccelerationAnalysis();

  // The vectors are not copied; y and z must hold at least as many samples
  // as x. Sizes every result to x's length, zeroed.
  void init(const std::vector<float>* pX, const std::vector<float>* pY, const std::vector<float>* pZ);
  // False (logged, results left zero) when N is not a power of two from 2 to
  // the largest transform, or an axis is missing or short.
  bool compute(float pSampleRate);

  Axes& getAccelerationSpectra() { return mAccelerationSpectra; }
  Axes& getVelocitySpectra() { return mVelocitySpectra; }
  Axes& getDisplacementSpectra() { return mDisplacementSpectra; }
  Axes& getVelocityRMS() { return mVelocityRMS; }
  Axes& getVelocitySignals() { return mVelocitySignals; }
  Axes& getDisplacementSignals() { return mDisplacementSignals; }

 private:
  unsigned int mSampleCount;
  const std::vector<float>* mAxes[3];
  Axes mAccelerationSpectra;
  Axes mVelocitySpectra;
  Axes mDisplacementSpectra;
  Axes mVelocityRMS;
  Axes mVelocitySignals;
  Axes mDisplacementSignals;
};
