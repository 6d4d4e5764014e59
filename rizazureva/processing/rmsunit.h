// The RMS unit: per axis the band-limited velocity RMS (mm/s) of a sliding
// window of acceleration samples (m/s^2). Input "in<i>" feeds output
// "out<i>". Each step takes a window from every connected input, sends one
// value per axis, and advances every input by the hop, so windows overlap.
//
//   RMSUnit lUnit;
//   lUnit.setOutputBufferSize(lCapacity);   // in this order: the hop is
//   lUnit.setReadBlockSize(16384);          // bounded by the capacity of "out0"
//   lUnit.setComputeBlockSize(2048);
//   ... connect "in0".."in2", "out0".."out2"; setProcessingUnitNetwork
//
// The sample rate is the network's device's (8192 S/s while there is none).
// The band [low, high) in Hz leaves out the line at the upper edge.
// Archive record (class version 1): "Id", "LowFrequency", "HighFrequency"
// (band in Hz, from version 1; a version 0 record keeps the default band).
#pragma once

#include "rizazureva/processing/channels.h"
#include "rizazureva/processing/circularbuffer.h"
#include "rizazureva/processing/fft.h"
#include "rizazureva/processing/processingunit.h"

#include <boost/serialization/nvp.hpp>
#include <boost/serialization/split_member.hpp>
#include <boost/serialization/string.hpp>
#include <boost/serialization/version.hpp>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

class RMSUnit : public kvo::ProcessingUnit {
 public:
  typedef kvo::InCh<float, CircularBuffer> Input;
  typedef kvo::OutCh<float, CircularBuffer> Output;

  // The shortest transform; a longer window gets the next power of two.
  static constexpr unsigned int sTransformLength = 16384;
  static constexpr float sDefaultSampleRate = 8192.0f;
  static constexpr float sMaxBandFrequency = 2500.0f;

  // Velocity RMS of one window.
  class RMSComputer {
   public:
    RMSComputer();

    // Not copied: the samples must outlive the next compute.
    void setInput(const float* pSamples, unsigned int pCount);
    // The same for a window in two runs (a ring's span that wraps): pCount
    // samples from pFirst on, then pSecondCount from pSecond on.
    void setInput(const float* pFirst, unsigned int pCount, const float* pSecond, unsigned int pSecondCount);
    // The computer's own window of pCount samples (null without memory), to
    // be filled and then given to setInput: the window is then prepared in
    // place. Valid until the next call.
    float* getInputBuffer(unsigned int pCount);
    void setSampleRate(float pSampleRate) { mSampleRate = pSampleRate; }
    float getSampleRate() const { return mSampleRate; }
    // Clamped to [0, 2500] Hz.
    void setLowFrequency(float pFrequency);
    void setHighFrequency(float pFrequency);
    float getLowFrequency() const { return mLowFrequency; }
    float getHighFrequency() const { return mHighFrequency; }

    // (1000 / 2 pi) sqrt(sum over lines k_low <= k < k_high of (A_k / f_k)^2),
    // A_k the RMS amplitude of line k; into getOutput()[0]. The window loses
    // its mean; a window shorter than the transform is zero-padded and the
    // sum scaled by transform length / window length, so the value is that
    // window's. One real transform (the plan is shared by every computer of
    // the length) and the lines of the band only.
    void compute();
    const std::vector<float>& getOutput() const { return mOutput; }
    // Transform length for a window of pCount samples.
    static unsigned int transformLength(unsigned int pCount);

   private:
    struct NspFree {
      void operator()(float* pBlock) const;
    };
    typedef std::unique_ptr<float[], NspFree> NspBlock;

    // The transform's buffers for length pLength; false without memory.
    bool fitBuffers(unsigned int pLength);
    // The band's first line and per line the factor that turns |X_k|^2 into
    // (A_k / f_k)^2, for the current length, rate and band.
    void fitWeights();

    std::vector<float> mOutput;
    unsigned int mCount;
    const float* mSamples;
    const float* mSecond = nullptr;
    unsigned int mSecondCount = 0;
    float mSampleRate;
    float mHighFrequency;
    float mLowFrequency;
    NspBlock mInput;  // the window without its mean, zero-padded
    NspBlock mBins;   // its spectrum, n/2 + 1 (re, im) pairs
    unsigned int mLength = 0;
    std::vector<float> mWeights;
    int mFirstLine = 1;
    unsigned int mWeightsLength = 0;
    float mWeightsRate = 0.0f;
    float mWeightsLow = -1.0f;
    float mWeightsHigh = -1.0f;
  };

  RMSUnit();
  ~RMSUnit() override;

  using kvo::ProcessingUnit::reset;

  // More than a whole window unread on every connected input.
  bool canProcess(kvo::InputChannel* pInput, InputChannelData* pData) override;
  void process(kvo::InputChannel* pInput, InputChannelData* pData) override;
  // Forgets the read states, takes the device's rate again, resets the
  // outputs. Band, window and hop stay.
  void reset() override;
  void resetOutputs() override;
  // Takes the sample rate of the network's device.
  void networkChanged() override;

  // Capacity of the three outputs in values (emptied).
  void setOutputBufferSize(unsigned int pSize);
  // Window length; 0 stands for 16384, values above the largest transform
  // are clamped (logged).
  void setReadBlockSize(const unsigned int& pSize);
  // Hop; bounded by the capacity of "out0", 1024 when that is 0. A hop of 0
  // would never consume anything and becomes 1024 (logged). A hop longer
  // than an input holds unread also skips the samples still to come, so the
  // windows always start a hop apart.
  void setComputeBlockSize(const unsigned int& pSize);
  void setLowFrequency(float pFrequency);
  void setHighFrequency(float pFrequency);
  float getLowFrequency() const;
  float getHighFrequency() const;
  unsigned int getReadBlockSize() const { return mReadBlockSize; }
  unsigned int getComputeBlockSize() const { return mComputeBlockSize; }
  float getSampleRate() const { return mComputers[0].getSampleRate(); }

  // The number of samples every connected input holds unread in common
  // (inputs out of step are aligned first); true when above the window.
  bool areSamplesAvailable(unsigned int& rCount);

  template <class Archive>
  void save(Archive& rArchive, const unsigned int /*pVersion*/) const {
    rArchive << boost::serialization::make_nvp("Id", mId);
    const float lLow = getLowFrequency();
    const float lHigh = getHighFrequency();
    rArchive << boost::serialization::make_nvp("LowFrequency", lLow);
    rArchive << boost::serialization::make_nvp("HighFrequency", lHigh);
  }

  // The band goes through the setters (clamped) of every axis.
  template <class Archive>
  void load(Archive& rArchive, const unsigned int pVersion) {
    rArchive >> boost::serialization::make_nvp("Id", mId);
    if (pVersion < 1) return;
    float lLow = getLowFrequency();
    float lHigh = getHighFrequency();
    rArchive >> boost::serialization::make_nvp("LowFrequency", lLow);
    rArchive >> boost::serialization::make_nvp("HighFrequency", lHigh);
    setLowFrequency(lLow);
    setHighFrequency(lHigh);
  }

  BOOST_SERIALIZATION_SPLIT_MEMBER()

 private:
  // The device's rate to the computers; false when there is none.
  bool applyNetworkSampleRate();
  // Consumes what is left of a hop that went past the newest samples.
  void applyPendingHops();
  void clearPendingHops();

  InputChannelData* mInputChannelData[3];
  unsigned int mSamplesAvailable;
  Input mInputChannels[3];
  Output mOutputChannels[3];
  RMSComputer mComputers[3];
  unsigned int mReadBlockSize;
  unsigned int mComputeBlockSize;
  float mValues[3];
  // Per input, while the last hop is not consumed in full: the absolute
  // number (of mHopSource's numbering) at which the next window starts, and
  // the first unread sample as the unit left it (moved by anyone else, say
  // a reset of the output, the rest of the hop is dropped).
  std::uint32_t mHopTarget[3];
  std::uint32_t mHopFrom[3];
  const kvo::OutputChannel* mHopSource[3];
};

BOOST_CLASS_VERSION(RMSUnit, 1)
