// The FFT unit: turns the sample stream on "in" into spectra on "out". Each
// whole block of N unread samples (N the sample number, a power of two) is
// transformed, the spectrum for the peak mode is folded into a running
// average (newest spectrum weighted by the last-spectrum weight) and the
// average is sent as one FFT<float>::Result. Blocks do not overlap.
//
//   FFTUnit lUnit;
//   lUnit.setSampleRate(lDevice->getSampleRate());
//   lUnit.setIntegrationNumber(1);
//   lUnit.setWinMagCorrectionType(kvo::WinMagCorrectionType::sAmplitude);
//   lUnit.setSampleNumber(4096);        // allocates; nothing is processed before
//   lUnit.resizeOutputBuffer(16);
//
// Input controls: "SampleNumber", "LastSpectrumWeight", "PeakMode",
// "WindowingFunction" (each calls the setter of the same name).
// Archive record (class version 2): "LastSpectrumWeight", "FFTComputer",
// "PeakMode" (from version 1), "WindowingFunction" (from version 2).
#pragma once

#include "rizazureva/foundation/constant.h"
#include "rizazureva/processing/channels.h"
#include "rizazureva/processing/circularbuffer.h"
#include "rizazureva/processing/controls.h"
#include "rizazureva/processing/fft.h"
#include "rizazureva/processing/processingunit.h"

#include <boost/serialization/nvp.hpp>
#include <boost/serialization/split_member.hpp>
#include <boost/serialization/version.hpp>

class FFTUnit : public kvo::ProcessingUnit {
 public:
  typedef FFT<float>::Result Spectrum;
  typedef kvo::InCh<float, CircularBuffer> Input;
  typedef kvo::OutCh<Spectrum, CircularBuffer> Output;

  FFTUnit();
  ~FFTUnit() override;

  using kvo::ProcessingUnit::reset;

  // A whole block unread, and a transform with buffers (a sample number set
  // since construction, reset or loading).
  bool canProcess(kvo::InputChannel* pInput, InputChannelData* pData) override;
  void process(kvo::InputChannel* pInput, InputChannelData* pData) override;
  // Weight 1, outputs reset, transform buffers released (length kept).
  void reset() override;
  // Empties "out" and zeroes both spectra.
  void resetOutputs() override;

  // Reallocates the transform (0 keeps the length and leaves no buffers)
  // and restarts the average.
  void setSampleNumber(unsigned int pSampleNumber);
  // Clamped to [0, 1] (a NaN becomes 0); out-of-range values are logged.
  void setLastSpectrumWeight(float pLSW);
  // From the next block on; the average goes on.
  void setPeakMode(kvo::PeakModeType pMode);
  // Restarts the average.
  void setWindowingFunction(kvo::WindowingFunction pWindow);
  // Restarts the average.
  void setWinMagCorrectionType(const kvo::WinMagCorrectionType& pType);
  // 0 acceleration, 1 velocity, 2 displacement.
  void setIntegrationNumber(unsigned int pIN);
  void setSampleRate(double pSampleRate);
  void setLowFrequencyRowsZeroed(unsigned int pRows);
  // Capacity of "out" in spectra (emptied).
  void resizeOutputBuffer(unsigned int pSize);

  FFT<float>& getFFT() { return mFFTComputer; }
  const FFT<float>& getFFT() const { return mFFTComputer; }
  unsigned int getSampleNumber() const { return mFFTComputer.getSampleNumber(); }
  // The samples of the latest block (null without buffers).
  float* getInputSamples() { return mFFTComputer.getInputSamples(); }
  float getLastSpectrumWeight() const { return mLastSpectrumWeight; }
  const kvo::PeakModeType& getPeakMode() const { return mPeakMode; }
  const kvo::WindowingFunction& getWindowingFunction() const { return mWindowingFunction; }
  const kvo::WinMagCorrectionType& getWinMagCorrectionType() const { return mWinMagCorrectionType; }
  const Spectrum& getLastSpectrum() const { return mLastSpectrum; }
  const Spectrum& getAveragedSpectrum() const { return mAveragedSpectrum; }

  // Both spectra: all entries 0, then sized to the spectrum size N/2 + 1.
  void clearSpectra();

 private:
  friend class boost::serialization::access;

  // Copies of the transform into both spectra.
  void refreshResults();

  template <class Archive>
  void save(Archive& rArchive, const unsigned int /*pVersion*/) const {
    rArchive << boost::serialization::make_nvp("LastSpectrumWeight", mLastSpectrumWeight);
    rArchive << boost::serialization::make_nvp("FFTComputer", mFFTComputer);
    rArchive << boost::serialization::make_nvp("PeakMode", mPeakMode);
    rArchive << boost::serialization::make_nvp("WindowingFunction", mWindowingFunction);
  }

  // The loaded weight and window go through their setters, so the unit
  // computes what the record says; the transform has no buffers until the
  // owner sets the sample number.
  template <class Archive>
  void load(Archive& rArchive, const unsigned int pVersion) {
    float lWeight = mLastSpectrumWeight;
    kvo::WindowingFunction lWindow = mWindowingFunction;
    rArchive >> boost::serialization::make_nvp("LastSpectrumWeight", lWeight);
    rArchive >> boost::serialization::make_nvp("FFTComputer", mFFTComputer);
    if (pVersion >= 1) rArchive >> boost::serialization::make_nvp("PeakMode", mPeakMode);
    if (pVersion >= 2) rArchive >> boost::serialization::make_nvp("WindowingFunction", lWindow);
    // Buffers of an earlier length must not meet the loaded one.
    mFFTComputer.setSampleNumber(0);
    setLastSpectrumWeight(lWeight);
    setWindowingFunction(lWindow);
  }

  BOOST_SERIALIZATION_SPLIT_MEMBER()

  Input mInputChannel;
  Output mOutputChannel;
  FFT<float> mFFTComputer;
  Spectrum mLastSpectrum;
  kvo::PeakModeType mPeakMode;
  kvo::WindowingFunction mWindowingFunction;
  kvo::WinMagCorrectionType mWinMagCorrectionType;
  kvo::InCo<unsigned int> mSampleNumberControl;
  kvo::InCo<float> mLastSpectrumWeightControl;
  kvo::InCo<kvo::PeakModeType> mPeakModeControl;
  kvo::InCo<kvo::WindowingFunction> mWindowingFunctionControl;
  Spectrum mAveragedSpectrum;
  float mLastSpectrumWeight;
};

BOOST_CLASS_VERSION(FFTUnit, 2)
