#include "rizazureva/processing/rmsunit.h"

#include "rizazureva/devices/sensordevice.h"
#include "rizazureva/foundation/log.h"
#include "rizazureva/foundation/misc.h"
#include "rizazureva/processing/unreadrange.h"

#include <algorithm>
#include <cmath>

namespace {

float clampBand(float pFrequency) {
  float lValue = pFrequency;
  if (lValue > RMSUnit::sMaxBandFrequency) lValue = RMSUnit::sMaxBandFrequency;
  if (!(lValue > 0.0f)) lValue = 0.0f;
  return lValue;
}

}  // namespace

// ---- RMSComputer

RMSUnit::RMSComputer::RMSComputer()
    : mCount(0), mSamples(nullptr), mSampleRate(sDefaultSampleRate), mHighFrequency(1000.0f), mLowFrequency(10.0f) {}

void RMSUnit::RMSComputer::setInput(const float* pSamples, unsigned int pCount) {
  mSamples = pSamples;
  mCount = pCount;
}

void RMSUnit::RMSComputer::setLowFrequency(float pFrequency) { mLowFrequency = clampBand(pFrequency); }

void RMSUnit::RMSComputer::setHighFrequency(float pFrequency) { mHighFrequency = clampBand(pFrequency); }

unsigned int RMSUnit::RMSComputer::transformLength(unsigned int pCount) {
  unsigned int lLength = sTransformLength;
  while (lLength < pCount && lLength < FFT<float>::sMaxSampleNumber) lLength *= 2;
  return lLength;
}

void RMSUnit::RMSComputer::compute() {
  mOutput.assign(1, 0.0f);
  const unsigned int n = transformLength(mCount);
  // The plans are cached per length by the transform layer; the buffers are
  // kept while the length stays.
  if (mFFT.getSampleNumber() != n || !mFFT.hasBuffers()) mFFT.setSampleNumber(n);
  mFFT.setSampleRate(mSampleRate);
  float* lInput = mFFT.getInputSamples();
  if (lInput == nullptr || !(mSampleRate > 0.0f)) return;
  const unsigned int lCount = mSamples != nullptr ? std::min(mCount, n) : 0;
  std::copy_n(mSamples, lCount, lInput);
  std::fill(lInput + lCount, lInput + n, 0.0f);
  // A short window: without its own mean the zeros continue it without a
  // step (the transform's mean removal would spread one over the low lines).
  if (lCount > 0 && lCount < n) {
    double lMean = 0.0;
    for (unsigned int i = 0; i < lCount; ++i) lMean += lInput[i];
    const float lShift = static_cast<float>(lMean / lCount);
    for (unsigned int i = 0; i < lCount; ++i) lInput[i] -= lShift;
  }

  mFFT.computeMagnitude();
  // The "rms" lines of the result, read from the magnitudes directly (the
  // result would copy the whole transform on every window).
  const float lRmsFactor = kvo::Math<float>::sqrt(2.0f) * 0.5f;
  const float lCorrection = mFFT.getWindowCorrectionFactor();
  const float* lMagnitude = mFFT.getMagnitude();

  const int lLines = static_cast<int>(mFFT.getSpectrumSize());
  int lLow = mFFT.getBinIndex(mLowFrequency);
  if (lLow <= 0) lLow = 1;
  // A band edge above the Nyquist frequency ends at the last line.
  const int lHigh = std::min(mFFT.getBinIndex(mHighFrequency), lLines);
  float lSum = 0.0f;
  for (int k = lLow; k < lHigh; ++k) {
    const float lAmplitude = lMagnitude[k] * lRmsFactor * lCorrection;
    const float lVelocity = lAmplitude / mFFT.getFrequency(static_cast<unsigned int>(k));
    lSum += lVelocity * lVelocity;
  }
  // The lines of a zero-padded window carry lCount / n of its energy.
  if (lCount > 0 && lCount < n) lSum *= static_cast<float>(n) / static_cast<float>(lCount);
  mOutput[0] = (1000.0f / kvo::Math<float>::twoPi()) * kvo::Math<float>::sqrt(lSum);
}

// ---- RMSUnit

RMSUnit::RMSUnit()
    : mInputChannelData{nullptr, nullptr, nullptr},
      mSamplesAvailable(0),
      mInputChannels{{L"in0", nullptr}, {L"in1", nullptr}, {L"in2", nullptr}},
      mOutputChannels{{L"out0", nullptr}, {L"out1", nullptr}, {L"out2", nullptr}},
      mReadBlockSize(sTransformLength),
      mComputeBlockSize(1024),
      mValues{0.0f, 0.0f, 0.0f},
      mHopTarget{0, 0, 0},
      mHopFrom{0, 0, 0},
      mHopSource{nullptr, nullptr, nullptr} {
  for (std::size_t i = 0; i < 3; ++i) {
    mInputChannels[i].setProcessingUnit(this);
    mOutputChannels[i].setProcessingUnit(this);
    addInputChannel(&mInputChannels[i]);
    addOutputChannel(&mOutputChannels[i]);
  }
  for (RMSComputer& rComputer : mComputers) rComputer.setSampleRate(sDefaultSampleRate);
  kvo::ProcessingUnit::reset(false);
}

RMSUnit::~RMSUnit() = default;

bool RMSUnit::applyNetworkSampleRate() {
  kvo::ProcessingUnitNetwork* lNetwork = getProcessingUnitNetwork();
  SensorDevice* lDevice = lNetwork != nullptr ? lNetwork->getSensorDevice() : nullptr;
  if (lDevice == nullptr) return false;
  const float lRate = lDevice->getSampleRate();
  if (!(lRate > 0.0f) || !std::isfinite(lRate)) return false;
  for (RMSComputer& rComputer : mComputers) rComputer.setSampleRate(lRate);
  return true;
}

void RMSUnit::networkChanged() { applyNetworkSampleRate(); }

void RMSUnit::clearPendingHops() {
  for (const kvo::OutputChannel*& rSource : mHopSource) rSource = nullptr;
}

void RMSUnit::applyPendingHops() {
  for (std::size_t i = 0; i < 3; ++i) {
    if (mHopSource[i] == nullptr) continue;
    Input& rInput = mInputChannels[i];
    if (rInput.getOutputChannel() != mHopSource[i]) {
      mHopSource[i] = nullptr;  // another stream now
      continue;
    }
    const std::uint32_t lFirst = rInput.getProducedItemCount() - rInput.getAvailableItemCount();
    const std::uint32_t lLeft = mHopTarget[i] - lFirst;
    if (lFirst != mHopFrom[i] || !kvo::isAfter(mHopTarget[i], lFirst) || lLeft > mComputeBlockSize) {
      mHopSource[i] = nullptr;
      continue;
    }
    const unsigned int lHop = std::min(lLeft, static_cast<std::uint32_t>(rInput.getAvailableItemCount()));
    if (lHop > 0) rInput.hopLastNotificationSampleNumber(lHop);
    mHopFrom[i] = lFirst + lHop;
    if (lHop == lLeft) mHopSource[i] = nullptr;
  }
}

bool RMSUnit::areSamplesAvailable(unsigned int& rCount) {
  rCount = 0;
  applyPendingHops();
  kvo::InputChannel* lInputs[3] = {&mInputChannels[0], &mInputChannels[1], &mInputChannels[2]};
  rCount = kvo::alignUnreadInputs(lInputs, 3, *this);
  return mReadBlockSize < rCount;
}

bool RMSUnit::canProcess(kvo::InputChannel* pInput, InputChannelData* pData) {
  Input* lCh = dynamic_cast<Input*>(pInput);
  KVO_ASSERT(lCh, "Error : the input channel is not of the required type!");
  std::size_t i = 0;
  while (i < 3 && &mInputChannels[i] != pInput) ++i;
  KVO_ASSERT(i < 3, "Error : the input channel data belongs to an unknown input channel!");
  if (i < 3) mInputChannelData[i] = pData;
  return areSamplesAvailable(mSamplesAvailable);
}

void RMSUnit::process(kvo::InputChannel* /*pInput*/, InputChannelData* /*pData*/) {
  if (mReadBuffers[0].size() < mSamplesAvailable)
    for (std::vector<float>& rBuffer : mReadBuffers) rBuffer.resize(mSamplesAvailable);
  // A device set on the network after the unit was hung on it.
  applyNetworkSampleRate();

  bool lComputed[3] = {false, false, false};
  for (std::size_t i = 0; i < 3; ++i) {
    Input& rInput = mInputChannels[i];
    if (!rInput.isConnected()) continue;
    // The read state as the output keeps it now (a recorded one may belong
    // to an earlier connection).
    InputChannelData* lData = rInput.getOutputChannel()->getInputChannelData(&rInput);
    if (lData == nullptr) continue;
    mInputChannelData[i] = lData;
    const unsigned int lReadSize = std::min(rInput.getAvailableItemCount(), mReadBlockSize);
    if (mReadBuffers[i].size() < lReadSize) mReadBuffers[i].resize(lReadSize);
    std::size_t lActualRead = 0;
    const bool lSuccess = rInput.getBuffer().read(lData->mBaseIndex, mReadBuffers[i].data(), lReadSize, lActualRead);
    KVO_ASSERT((lActualRead == lReadSize) && lSuccess, "");
    mComputers[i].setInput(mReadBuffers[i].data(), static_cast<unsigned int>(lActualRead));
    mComputers[i].compute();
    mValues[i] = mComputers[i].getOutput()[0];
    lComputed[i] = true;
  }
  // An output whose input is unconnected has nothing to carry.
  for (std::size_t i = 0; i < 3; ++i)
    if (lComputed[i]) mOutputChannels[i].sendData(&mValues[i], 1, true);
  // An input cannot consume past its newest sample: the rest of a longer hop
  // is consumed as the samples arrive.
  for (std::size_t i = 0; i < 3; ++i) {
    Input& rInput = mInputChannels[i];
    if (!rInput.isConnected()) continue;
    const unsigned int lAvailable = rInput.getAvailableItemCount();
    const std::uint32_t lFirst = rInput.getProducedItemCount() - lAvailable;
    rInput.hopLastNotificationSampleNumber(mComputeBlockSize);
    mHopSource[i] = nullptr;
    if (lAvailable < mComputeBlockSize) {
      mHopTarget[i] = lFirst + mComputeBlockSize;
      mHopFrom[i] = lFirst + lAvailable;
      mHopSource[i] = rInput.getOutputChannel();
    }
  }
}

void RMSUnit::reset() {
  for (InputChannelData*& rData : mInputChannelData) rData = nullptr;
  clearPendingHops();
  for (RMSComputer& rComputer : mComputers) rComputer.setSampleRate(sDefaultSampleRate);
  applyNetworkSampleRate();
  kvo::ProcessingUnit::reset(false);
}

void RMSUnit::resetOutputs() {
  // An upstream reset restarts the streams: no hop carries over.
  clearPendingHops();
  for (Output& rOutput : mOutputChannels) rOutput.reset();
}

void RMSUnit::setOutputBufferSize(unsigned int pSize) {
  for (Output& rOutput : mOutputChannels) rOutput.getBuffer().setSize(pSize);
}

void RMSUnit::setReadBlockSize(const unsigned int& pSize) {
  unsigned int lSize = pSize == 0 ? sTransformLength : pSize;
  if (lSize > FFT<float>::sMaxSampleNumber) {
    KVO_LOG(10, L"Warning: an RMS window of " << lSize << L" samples is longer than the largest transform; "
                                              << FFT<float>::sMaxSampleNumber << L" samples are used.");
    lSize = FFT<float>::sMaxSampleNumber;
  }
  mReadBlockSize = lSize;
}

void RMSUnit::setComputeBlockSize(const unsigned int& pSize) {
  unsigned int lSize = pSize;
  if (lSize == 0) {
    KVO_LOG(10, L"Warning: an RMS hop of 0 samples would never advance; 1024 samples are used.");
    lSize = 1024;
  }
  const std::size_t lCapacity = mOutputChannels[0].getBuffer().getSize();
  if (lCapacity == 0)
    lSize = 1024;
  else if (lSize > lCapacity)
    lSize = static_cast<unsigned int>(lCapacity);
  mComputeBlockSize = lSize;
}

void RMSUnit::setLowFrequency(float pFrequency) {
  for (RMSComputer& rComputer : mComputers) rComputer.setLowFrequency(pFrequency);
}

void RMSUnit::setHighFrequency(float pFrequency) {
  for (RMSComputer& rComputer : mComputers) rComputer.setHighFrequency(pFrequency);
}

float RMSUnit::getLowFrequency() const { return mComputers[0].getLowFrequency(); }

float RMSUnit::getHighFrequency() const { return mComputers[0].getHighFrequency(); }
