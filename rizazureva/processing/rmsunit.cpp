#include "rizazureva/processing/rmsunit.h"

#include "platform/nsp/nsp.h"
#include "rizazureva/devices/sensordevice.h"
#include "rizazureva/foundation/log.h"
#include "rizazureva/foundation/misc.h"
#include "rizazureva/processing/unreadrange.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <initializer_list>

namespace {

typedef float Vec4 __attribute__((vector_size(16)));

inline Vec4 load4(const float* p) {
  Vec4 v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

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

void RMSUnit::RMSComputer::NspFree::operator()(float* pBlock) const { nspFree(pBlock); }

bool RMSUnit::RMSComputer::fitBuffers(unsigned int pLength) {
  if (mLength == pLength && mInput && mBins) return true;
  mInput.reset();
  mBins.reset();
  mLength = 0;
  mInput.reset(nspsMalloc(static_cast<int>(pLength)));
  mBins.reset(nspsMalloc(static_cast<int>(pLength + 2)));
  if (!mInput || !mBins) return false;
  mLength = pLength;
  return true;
}

float* RMSUnit::RMSComputer::getInputBuffer(unsigned int pCount) {
  return fitBuffers(transformLength(pCount)) ? mInput.get() : nullptr;
}

void RMSUnit::RMSComputer::fitWeights() {
  const unsigned int n = mLength;
  if (mWeightsLength == n && mWeightsRate == mSampleRate && mWeightsLow == mLowFrequency &&
      mWeightsHigh == mHighFrequency)
    return;
  mWeightsLength = n;
  mWeightsRate = mSampleRate;
  mWeightsLow = mLowFrequency;
  mWeightsHigh = mHighFrequency;
  // Lines and frequencies as the spectrum engine numbers them.
  auto lLineOf = [&](float pFrequency) {
    const float q = static_cast<float>(pFrequency / static_cast<float>(mSampleRate));
    return kvo::detail::truncToInt32(static_cast<double>(q * static_cast<float>(n)) + 0.5);
  };
  const int lLines = static_cast<int>(n / 2 + 1);
  int lLow = lLineOf(mLowFrequency);
  if (lLow <= 0) lLow = 1;
  // A band edge above the Nyquist frequency ends at the last line.
  const int lHigh = std::min(lLineOf(mHighFrequency), lLines);
  mFirstLine = lLow;
  mWeights.clear();
  // A_k = |X_k| * (2 / n, 1 / n at n/2) * sqrt(2) / 2 (the "rms" scaling of
  // a rectangular window, which needs no correction).
  const float lRmsFactor = kvo::Math<float>::sqrt(2.0f) * 0.5f;
  const long double lRate = static_cast<long double>(mSampleRate);
  for (int k = lLow; k < lHigh; ++k) {
    const float lScale = (static_cast<unsigned int>(k) < n / 2 ? 2.0f : 1.0f) / static_cast<float>(n);
    const float f = static_cast<float>(static_cast<long double>(k) / n * lRate);
    const float w = lScale * lRmsFactor / f;
    mWeights.push_back(w * w);
  }
}

void RMSUnit::RMSComputer::compute() {
  mOutput.assign(1, 0.0f);
  unsigned int n = transformLength(mCount);
  if (!(mSampleRate > 0.0f)) return;
  // A window in the own buffer that now needs another length moves out first.
  std::vector<float> lMoved;
  if (mSamples != nullptr && mSamples == mInput.get() && mLength != n) {
    lMoved.assign(mSamples, mSamples + std::min(mCount, mLength));
    mSamples = lMoved.data();
    mCount = static_cast<unsigned int>(lMoved.size());
    n = transformLength(mCount);
  }
  if (!fitBuffers(n)) return;
  const unsigned int lCount = mSamples != nullptr ? std::min(mCount, n) : 0;
  if (lCount == 0) return;  // no lines
  float* lInput = mInput.get();
  if (mSamples != lInput) std::copy_n(mSamples, lCount, lInput);
  // The mean of a whole window sits in line 0, which the band never holds:
  // it is taken off (sixteen float sums) only so its rounding spreads nothing.
  // Before the zeros of a short window it would make a step, so that mean
  // is summed in double.
  const std::size_t lEnd = lCount;
  std::size_t i = 0;
  double lTotal = 0.0;
  if (lCount == n) {
    // Sixteen lanes in four registers (an array of sums would go through
    // memory on every add).
    Vec4 a0 = {0.0f, 0.0f, 0.0f, 0.0f}, a1 = a0, a2 = a0, a3 = a0;
    for (; i + 16 <= lEnd; i += 16) {
      a0 += load4(lInput + i);
      a1 += load4(lInput + i + 4);
      a2 += load4(lInput + i + 8);
      a3 += load4(lInput + i + 12);
    }
    for (const Vec4& rPart : {a0, a1, a2, a3})
      for (int j = 0; j < 4; ++j) lTotal += rPart[j];
  }
  for (; i < lEnd; ++i) lTotal += lInput[i];
  const float lMean = static_cast<float>(lTotal / lCount);
  for (i = 0; i + 8 <= lEnd; i += 8)
    for (std::size_t j = 0; j < 8; ++j) lInput[i + j] -= lMean;
  for (; i < lEnd; ++i) lInput[i] -= lMean;
  std::fill(lInput + lCount, lInput + n, 0.0f);

  SCplx* lBins = reinterpret_cast<SCplx*>(mBins.get());
  nspsRealFftNip(lInput, lBins, static_cast<int>(kvo::Math<unsigned int>::ceilLog2(n)), NSP_Forw);
  fitWeights();
  // Eight partial sums: one running sum would wait on every add.
  const SCplx* lLine = lBins + mFirstLine;
  const float* lWeights = mWeights.data();
  const std::size_t lLines = mWeights.size();
  float lParts[8] = {0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f};
  std::size_t k = 0;
  for (; k + 8 <= lLines; k += 8)
    for (std::size_t j = 0; j < 8; ++j)
      lParts[j] += (lLine[k + j].re * lLine[k + j].re + lLine[k + j].im * lLine[k + j].im) * lWeights[k + j];
  for (; k < lLines; ++k) lParts[0] += (lLine[k].re * lLine[k].re + lLine[k].im * lLine[k].im) * lWeights[k];
  float lSum = 0.0f;
  for (float lPart : lParts) lSum += lPart;
  // The lines of a zero-padded window carry lCount / n of its energy.
  if (lCount < n) lSum *= static_cast<float>(n) / static_cast<float>(lCount);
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
    // Straight into the computer's window, prepared there in place.
    float* lWindow = mComputers[i].getInputBuffer(lReadSize);
    std::size_t lActualRead = 0;
    const bool lSuccess = lWindow && rInput.getBuffer().read(lData->mBaseIndex, lWindow, lReadSize, lActualRead);
    KVO_ASSERT((lActualRead == lReadSize) && lSuccess, "");
    mComputers[i].setInput(lWindow, static_cast<unsigned int>(lActualRead));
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
