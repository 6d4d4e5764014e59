/*
 * Reduces each spectrum of up to three axes to a single root-sum-square value. canProcess() lets a
 * step through only when the connected inputs all have an unread spectrum at the same number;
 * process() then takes one spectrum per input, computes the values, sends them and moves the
 * inputs on. computeOverall() does the arithmetic within mFrequencyRange, which starts out unset
 * and then admits every line but the first.
 */
#include "rizazureva/processing/overallunit.h"

#include "rizazureva/foundation/log.h"

#include <cmath>
#include <cstddef>

OverallUnit::OverallUnit()
    : mInputChannelData(3, nullptr),
      mInputChannels{{L"in0", nullptr}, {L"in1", nullptr}, {L"in2", nullptr}},
      mOutputChannels{{L"out0", nullptr}, {L"out1", nullptr}, {L"out2", nullptr}},
      mOverallValues(0.0f, 0.0f, 0.0f) {
  for (std::size_t i = 0; i < 3; ++i) {
    mInputChannels[i].setProcessingUnit(this);
    mOutputChannels[i].setProcessingUnit(this);
    addInputChannel(&mInputChannels[i]);
    addOutputChannel(&mOutputChannels[i]);
  }
  mFrequencyRange.invalidate();
  kvo::ProcessingUnit::reset(false);
}

OverallUnit::~OverallUnit() = default;

bool OverallUnit::canProcess(kvo::InputChannel* pInput, InputChannelData* pData) {
  Input* lCh = dynamic_cast<Input*>(pInput);
  KVO_ASSERT(lCh, "Bug: the input channel is 0!");
  for (std::size_t i = 0; i < 3; ++i)
    if (&mInputChannels[i] == pInput) mInputChannelData[i] = pData;

  // The read states as the outputs keep them now: a recorded one may belong
  // to an earlier connection. The reference is the first connected input.
  bool lHaveReference = false;
  std::uint32_t r = 0;
  for (std::size_t i = 0; i < 3; ++i) {
    Input& rInput = mInputChannels[i];
    // Unconnected inputs are passed over, so the unit also works with one or two axes.
    if (!rInput.isConnected()) continue;
    const InputChannelData* lData = rInput.getOutputChannel()->getInputChannelData(&rInput);
    if (lData == nullptr || rInput.getAvailableItemCount() == 0) return false;
    if (!lHaveReference) {
      r = lData->mLastNotificationSampleNumber;
      lHaveReference = true;
    } else if (lData->mLastNotificationSampleNumber != r) {
      // With in0 at number 7, in2 must be at 7 too; at 8 the step is refused, so spectra of
      // different steps are not paired.
      return false;
    }
  }
  // False when no input is connected at all.
  return lHaveReference;
}

void OverallUnit::process(kvo::InputChannel* /*pInput*/, InputChannelData* /*pData*/) {
  bool lComputed[3] = {false, false, false};
  for (std::size_t i = 0; i < 3; ++i) {
    Input& rInput = mInputChannels[i];
    if (!rInput.isConnected() || rInput.getAvailableItemCount() == 0) continue;
    const InputChannelData* lData = rInput.getOutputChannel()->getInputChannelData(&rInput);
    if (lData == nullptr) continue;
    // The spectrum is read in place in the input's buffer, so the hop past it has to come later.
    mOverallValues[static_cast<unsigned int>(i)] = computeOverall(rInput.getBuffer()[lData->mBaseIndex]);
    lComputed[i] = true;
  }
  // An output whose input is unconnected gets no stale value.
  for (std::size_t i = 0; i < 3; ++i) {
    if (!lComputed[i]) continue;
    const float lValue = mOverallValues[static_cast<unsigned int>(i)];
    mOutputChannels[i].sendData(&lValue, 1, true);
  }
  for (std::size_t i = 0; i < 3; ++i)
    if (lComputed[i]) mInputChannels[i].hopLastNotificationSampleNumber(1);
}

void OverallUnit::reset() { kvo::ProcessingUnit::reset(false); }

void OverallUnit::resetOutputs() {
  for (Output& rOutput : mOutputChannels) rOutput.reset();
}

void OverallUnit::setOutputBufferSize(unsigned int pSize) {
  for (Output& rOutput : mOutputChannels) rOutput.getBuffer().setSize(pSize);
}

float OverallUnit::computeOverall(const Spectrum& pSpectrum) const {
  float lSum = 0.0f;
  const bool lAll = mFrequencyRange.isInvalidated();
  // The range's ends as contain(f, 0) takes them, looked up once.
  const float lLow = lAll ? 0.0f : mFrequencyRange.mMin - 0.0f;
  const float lHigh = lAll ? 0.0f : mFrequencyRange.mMax + 0.0f;
  // Starting at 1 skips the DC line and gives 0 for an empty spectrum. For a band of 10 to 1000 Hz
  // and lines at 0, 10 and 20 Hz with magnitudes 5, 3 and 4, the sum is 9 + 16 = 25 and the result
  // 5.
  for (std::size_t k = 1; k < pSpectrum.Frequencies.size(); ++k) {
    const FFT<float>::FrequencyEntry& rEntry = pSpectrum.Frequencies[k];
    if (lAll || (lLow <= rEntry.Frequency && rEntry.Frequency <= lHigh)) lSum += rEntry.Magnitude * rEntry.Magnitude;
  }
  return std::sqrt(lSum);
}
