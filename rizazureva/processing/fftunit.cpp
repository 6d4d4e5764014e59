/*
 * Reads whole blocks of samples from the input channel, has the transform compute their magnitudes
 * and blends each new spectrum bin by bin into a running average, which is sent after each block.
 * canProcess holds data back until a full block is unread and the transform has buffers. Changes
 * of length, window, correction, integration or rate reach the transform first and then both
 * spectra through refreshResults; the first three also zero the average.
 */
#include "rizazureva/processing/fftunit.h"

#include "rizazureva/foundation/log.h"

#include <boost/bind/bind.hpp>

#include <cmath>
#include <cstddef>
#include <limits>

FFTUnit::FFTUnit()
    : mInputChannel(L"in", this),
      mOutputChannel(L"out", this),
      mPeakMode(kvo::PeakModeType::sPeak),
      mWindowingFunction(kvo::WindowingFunction::sRectangular),
      mWinMagCorrectionType(kvo::WinMagCorrectionType::sAmplitude),
      mSampleNumberControl(L"SampleNumber", this),
      mLastSpectrumWeightControl(L"LastSpectrumWeight", this),
      mPeakModeControl(L"PeakMode", this),
      mWindowingFunctionControl(L"WindowingFunction", this),
      mLastSpectrumWeight(1.0f) {
  using boost::placeholders::_1;
  mSampleNumberControl.bind(boost::bind(&FFTUnit::setSampleNumber, this, _1));
  mLastSpectrumWeightControl.bind(boost::bind(&FFTUnit::setLastSpectrumWeight, this, _1));
  mPeakModeControl.bind(boost::bind(&FFTUnit::setPeakMode, this, _1));
  mWindowingFunctionControl.bind(boost::bind(&FFTUnit::setWindowingFunction, this, _1));
  mLastSpectrumWeight = 1.0f;
  kvo::ProcessingUnit::reset(false);
  // Without buffers canProcess stays false until setSampleNumber gets a valid length.
  // refreshResults then creates the engine that each spectrum carries.
  mFFTComputer.setSampleNumber(0);
  refreshResults();
}

FFTUnit::~FFTUnit() = default;

bool FFTUnit::canProcess(kvo::InputChannel* pInput, InputChannelData* /*pData*/) {
  const unsigned int n = mFFTComputer.getSampleNumber();
  // The length alone does not tell whether a block can be computed: after reset the transform
  // keeps its length but has no buffers.
  if (n == 0 || !mFFTComputer.hasBuffers()) return false;
  return pInput->getAvailableItemCount() >= n;
}

void FFTUnit::process(kvo::InputChannel* pInput, InputChannelData* pData) {
  const unsigned int n = mFFTComputer.getSampleNumber();
  // getInputSamples is null without buffers, so these tests must come before the read that writes
  // n samples there.
  if (n == 0 || !mFFTComputer.hasBuffers() || pInput != &mInputChannel || !mInputChannel.isConnected()) return;
  const CircularBuffer<float>& rSource = mInputChannel.getBuffer();
  std::size_t lRead = 0;
  rSource.read(pData->mBaseIndex, mFFTComputer.getInputSamples(), n, lRead);

  mFFTComputer.computeMagnitude();
  const Spectrum& rResult = mFFTComputer.getResult(mPeakMode);
  // Only the entries: mLastSpectrum keeps its own copy of the transform.
  mLastSpectrum.Frequencies = rResult.Frequencies;

  const std::size_t lCount = mLastSpectrum.Frequencies.size();
  if (mAveragedSpectrum.Frequencies.size() != lCount) mAveragedSpectrum.Frequencies.resize(lCount);
  const long double w = mLastSpectrumWeight;
  if (mLastSpectrumWeight == 1.0f) {
    // 1 x + 0 a is x, and NaN where a is not finite.
    const float lNaN = std::numeric_limits<float>::quiet_NaN();
    for (std::size_t k = 0; k < lCount; ++k) {
      const FFT<float>::FrequencyEntry& rLast = mLastSpectrum.Frequencies[k];
      FFT<float>::FrequencyEntry& rAverage = mAveragedSpectrum.Frequencies[k];
      // A bin whose average became infinite or NaN therefore stays NaN on later blocks until
      // clearSpectra zeroes it.
      rAverage.Magnitude = std::isfinite(rAverage.Magnitude) ? rLast.Magnitude : lNaN;
      rAverage.Frequency = rLast.Frequency;
    }
  } else {
    for (std::size_t k = 0; k < lCount; ++k) {
      const FFT<float>::FrequencyEntry& rLast = mLastSpectrum.Frequencies[k];
      FFT<float>::FrequencyEntry& rAverage = mAveragedSpectrum.Frequencies[k];
      // With weight 0.25 and a steady magnitude of 8, an average cleared to 0 moves to 2, then
      // 3.5, then 4.625.
      rAverage.Magnitude = static_cast<float>(w * rLast.Magnitude + (1.0L - w) * rAverage.Magnitude);
      rAverage.Frequency = rLast.Frequency;
    }
  }

  mOutputChannel.sendData(&mAveragedSpectrum, 1, true);
  pInput->hopLastNotificationSampleNumber(n);
}

void FFTUnit::reset() {
  mLastSpectrumWeight = 1.0f;
  kvo::ProcessingUnit::reset(false);
  mFFTComputer.setSampleNumber(0);
  refreshResults();
}

void FFTUnit::resetOutputs() {
  mOutputChannel.reset();
  clearSpectra();
}

void FFTUnit::setSampleNumber(unsigned int pSampleNumber) {
  // The transform comes first because clearSpectra takes the size from it: 4096 samples give 2049
  // entries. A refused length leaves the transform as it was, yet the average still restarts.
  mFFTComputer.setSampleNumber(pSampleNumber);
  refreshResults();
  clearSpectra();
}

void FFTUnit::setLastSpectrumWeight(float pLSW) {
  KVO_ASSERT(pLSW <= 1.f && pLSW >= 0, "Warning: the LeastSpectrumWeight is out of [0,1] range!");
  // A NaN fails both comparisons below and would be stored as it is, turning each averaged
  // magnitude into NaN, so it is caught first.
  if (std::isnan(pLSW))
    mLastSpectrumWeight = 0.0f;
  else
    mLastSpectrumWeight = pLSW > 1.0f ? 1.0f : (pLSW < 0.0f ? 0.0f : pLSW);
}

void FFTUnit::setPeakMode(kvo::PeakModeType pMode) { mPeakMode = pMode; }

void FFTUnit::setWindowingFunction(kvo::WindowingFunction pWindow) {
  mWindowingFunction = pWindow;
  mFFTComputer.setWindowingFunction(pWindow);
  refreshResults();
  clearSpectra();
}

void FFTUnit::setWinMagCorrectionType(const kvo::WinMagCorrectionType& pType) {
  mWinMagCorrectionType = pType;
  mFFTComputer.setWinMagCorrectionType(pType);
  refreshResults();
  clearSpectra();
}

void FFTUnit::setIntegrationNumber(unsigned int pIN) {
  // Only the engines held by the spectra are updated; the entries averaged so far stay.
  mFFTComputer.setIntegrationNumber(pIN);
  refreshResults();
}

void FFTUnit::setSampleRate(double pSampleRate) {
  mFFTComputer.setSampleRate(static_cast<float>(pSampleRate));
  refreshResults();
}

// Needs no refreshResults, since setFFTComputer does not pass on the number of zeroed rows.
void FFTUnit::setLowFrequencyRowsZeroed(unsigned int pRows) { mFFTComputer.setLowFrequencyRowsZeroed(pRows); }

void FFTUnit::resizeOutputBuffer(unsigned int pSize) { mOutputChannel.getBuffer().setSize(pSize); }

void FFTUnit::clearSpectra() {
  const std::size_t lSize = mFFTComputer.getSpectrumSize();
  for (Spectrum* lSpectrum : {&mLastSpectrum, &mAveragedSpectrum}) {
    // resize initialises only the entries it adds, so the existing ones are zeroed here.
    for (FFT<float>::FrequencyEntry& rEntry : lSpectrum->Frequencies) rEntry = FFT<float>::FrequencyEntry();
    lSpectrum->Frequencies.resize(lSize);
  }
}

void FFTUnit::refreshResults() {
  mLastSpectrum.setFFTComputer(mFFTComputer);
  mAveragedSpectrum.setFFTComputer(mFFTComputer);
}
