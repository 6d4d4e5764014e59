// Running RMS of a block of samples: an exponentially weighted mean square
// with a time constant of 256 samples, its root after every sample. The
// mean square carries over from one compute to the next.
//
//   RunningRMS lRms;
//   lRms.setInput(lVelocity);
//   lRms.compute();
//   const std::vector<float>& lCurve = lRms.getOutput();
#pragma once

#include <vector>

class RunningRMS {
 public:
  RunningRMS();

  // Not copied: the samples must outlive the next compute.
  void setInput(const float* pSamples, unsigned int pCount);
  void setInput(const std::vector<float>& pSamples);
  void compute();
  std::vector<float>& getOutput() { return mOutput; }
  float getMeanSquare() const { return mMeanSquare; }

 private:
  float mTimeConstant;
  float mMeanSquare;
  std::vector<float> mOutput;
  unsigned int mCount;
  const float* mSamples;
};
