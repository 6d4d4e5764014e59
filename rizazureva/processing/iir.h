// Band-limiting filter of one sample stream: a 1024-tap FIR designed by the
// window method (rectangular window, double precision taps run in single
// precision), with a low-pass and a high-pass part that are switched on and
// off independently (both on: band-pass; neither: samples pass unchanged).
// Corners are set in Hz and kept relative to the sample rate.
//
//   IIR lFilter;
//   lFilter.setSampleRate(25600.0f);
//   lFilter.setLowPassFrequency(1000.0f);
//   lFilter.setLowPassFilterEnabled(true);
//   lFilter.rebuild();                       // the setters alone change nothing
//   lFilter.filterInplace(lData, lCount);
//
// Every design has the same group delay of 511 samples. A rebuild restarts
// the running filter from mDelayLine (the 1024 inputs preceding the next
// block, oldest first): hand it the recent input history with setDelayLine
// and the new filter continues the stream without a jump.
//
// Used on one thread; no lock.
#pragma once

#include "platform/nsp/nspfir.h"

#include <boost/serialization/nvp.hpp>
#include <boost/serialization/split_member.hpp>

#include <vector>

struct IIR {
  IIR();
  ~IIR();
  IIR(const IIR&) = default;
  IIR& operator=(const IIR&) = default;

  // Defaults: 1024 taps, both parts off, corners epsilon and 0.5 - epsilon
  // (relative), sample rate 1 Hz; the delay line is resized to 1024 values
  // (the ones it holds stay). The designed state is kept until the next
  // rebuild.
  void init();

  void setSampleRate(float pSampleRate);

  // Corners in Hz, clamped to [epsilon, 0.5 - epsilon] relative to the
  // sample rate; no redesign.
  void setLowPassFrequency(float pLowPassFreq);
  void setHighPassFrequency(float pHighPassFreq);
  float getLowPassFrequency() const;
  float getHighPassFrequency() const;

  void setLowPassFilterEnabled(bool pEnabled);
  void setHighPassFilterEnabled(bool pEnabled);
  bool isLowPassFilterEnabled() const;
  bool isHighPassFilterEnabled() const;

  int getTapCount() const;

  // Frees the running filter and designs it again from the current parts and
  // corners, starting from mDelayLine.
  void rebuild();
  void tapsChanged();

  // New initial delay line (oldest value first), then rebuild.
  void setDelayLine(const std::vector<float>& pDelayLine);

  void filterInplace(float* pData, unsigned int pCount);

  // Archive record: "HighPassFilterEnabled", "LowPassFilterEnabled",
  // "HighPassFreq", "LowPassFreq" (corners relative to the sample rate).
  // Loading redesigns the filter; saving leaves the running filter alone.
  template <class Archive>
  void save(Archive& rArchive, const unsigned int /*pVersion*/) const {
    rArchive << boost::serialization::make_nvp("HighPassFilterEnabled", mHighPassFilterEnabled);
    rArchive << boost::serialization::make_nvp("LowPassFilterEnabled", mLowPassFilterEnabled);
    rArchive << boost::serialization::make_nvp("HighPassFreq", mHighPassFreq);
    rArchive << boost::serialization::make_nvp("LowPassFreq", mLowPassFreq);
  }
  template <class Archive>
  void load(Archive& rArchive, const unsigned int /*pVersion*/) {
    rArchive >> boost::serialization::make_nvp("HighPassFilterEnabled", mHighPassFilterEnabled);
    rArchive >> boost::serialization::make_nvp("LowPassFilterEnabled", mLowPassFilterEnabled);
    rArchive >> boost::serialization::make_nvp("HighPassFreq", mHighPassFreq);
    rArchive >> boost::serialization::make_nvp("LowPassFreq", mLowPassFreq);
    rebuild();
  }
  BOOST_SERIALIZATION_SPLIT_MEMBER()

  bool mHighPassFilterEnabled;
  bool mLowPassFilterEnabled;
  bool mInitialized;
  std::vector<float> mFilteredSamples;
  double mLowPassFreq;
  double mHighPassFreq;
  int mTapCount;
  NSPFirState mFirState;
  std::vector<float> mDelayLine;
  float mSampleRate;
  bool mSampleRateHasBeenSet;
  // The last rebuild had a part on but designed nothing (inverted band-pass
  // edges or a refused design, reported then): blocks pass unchanged.
  bool mDesignRefused;
};
