#include "rizazureva/processing/rmsunit.h"

#include "platform/nsp/nsp.h"
#include "platform/nsp/vec4.h"
#include "rizazureva/foundation/log.h"
#include "rizazureva/foundation/misc.h"
#include "rizazureva/processing/unreadrange.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

namespace {

using nspvec::Vec4;
using nspvec::load4;
using nspvec::store4;

// The sum of the samples of two runs in sixteen float lanes by their index
// in the window (the block that spans the runs is gathered), the lanes and
// then a tail shorter than sixteen added in double.
double laneSum(const float* const pRuns[2], const std::size_t pCounts[2]) {
  Vec4 a0 = {0.0f, 0.0f, 0.0f, 0.0f}, a1 = a0, a2 = a0, a3 = a0;
  // Four registers: an array of sums would go through memory on every add.
  auto lAdd16 = [&](const float* p) {
    a0 += load4(p);
    a1 += load4(p + 4);
    a2 += load4(p + 8);
    a3 += load4(p + 12);
  };
  const float* p = pRuns[0];
  std::size_t lLeft = pCounts[0];
  for (; lLeft >= 16; p += 16, lLeft -= 16) lAdd16(p);
  float lTail[16];
  std::size_t lTailCount = lLeft;
  std::copy_n(p, lLeft, lTail);
  const float* q = pRuns[1];
  std::size_t lSecond = pCounts[1];
  if (lTailCount > 0) {
    const std::size_t lTaken = std::min(16 - lTailCount, lSecond);
    std::copy_n(q, lTaken, lTail + lTailCount);
    lTailCount += lTaken;
    q += lTaken;
    lSecond -= lTaken;
    if (lTailCount == 16) {
      lAdd16(lTail);
      lTailCount = 0;
    }
  }
  for (; lSecond >= 16; q += 16, lSecond -= 16) lAdd16(q);
  std::copy_n(q, lSecond, lTail + lTailCount);
  lTailCount += lSecond;
  double lTotal = 0.0;
  for (const Vec4& rPart : {a0, a1, a2, a3})
    for (int j = 0; j < 4; ++j) lTotal += rPart[j];
  for (std::size_t j = 0; j < lTailCount; ++j) lTotal += lTail[j];
  return lTotal;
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
  setInput(pSamples, pCount, nullptr, 0);
}

void RMSUnit::RMSComputer::setInput(const float* pFirst, unsigned int pCount, const float* pSecond,
                                    unsigned int pSecondCount) {
  mSamples = pFirst;
  mCount = pFirst != nullptr ? pCount : 0;
  mSecond = pSecond;
  mSecondCount = pSecond != nullptr ? pSecondCount : 0;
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
  unsigned int n = transformLength(mCount + mSecondCount);
  if (!(mSampleRate > 0.0f)) return;
  // A window in the own buffer that now needs another length moves out first.
  std::vector<float> lMoved;
  if (mSamples != nullptr && mSamples == mInput.get() && mLength != n) {
    lMoved.assign(mSamples, mSamples + std::min(mCount, mLength));
    setInput(lMoved.data(), static_cast<unsigned int>(lMoved.size()));
    n = transformLength(mCount);
  }
  if (!fitBuffers(n)) return;
  // The runs cut to the transform.
  const float* const lRuns[2] = {mSamples, mSecond};
  std::size_t lCounts[2] = {std::min(mCount, n), 0};
  lCounts[1] = std::min<std::size_t>(mSecondCount, n - lCounts[0]);
  const std::size_t lCount = lCounts[0] + lCounts[1];
  if (lCount == 0) return;  // no lines
  // The mean of a whole window sits in line 0, which the band never holds:
  // it is taken off (sixteen float sums) only so its rounding spreads nothing.
  // Before the zeros of a short window it would make a step, so that mean
  // is summed in double.
  double lTotal = 0.0;
  if (lCount == n) {
    lTotal = laneSum(lRuns, lCounts);
  } else {
    for (std::size_t r = 0; r < 2; ++r)
      for (std::size_t i = 0; i < lCounts[r]; ++i) lTotal += lRuns[r][i];
  }
  const float lMean = static_cast<float>(lTotal / static_cast<double>(lCount));
  // Copied without the mean in one pass (in place for the own window).
  float* lInput = mInput.get();
  std::size_t lAt = 0;
  for (std::size_t r = 0; r < 2; ++r) {
    const float* lFrom = lRuns[r];
    float* lTo = lInput + lAt;
    const Vec4 lMeans = {lMean, lMean, lMean, lMean};
    std::size_t i = 0;
    for (; i + 8 <= lCounts[r]; i += 8) {
      store4(lTo + i, load4(lFrom + i) - lMeans);
      store4(lTo + i + 4, load4(lFrom + i + 4) - lMeans);
    }
    for (; i < lCounts[r]; ++i) lTo[i] = lFrom[i] - lMean;
    lAt += lCounts[r];
  }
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
  const kvo::ProcessingUnitNetwork* lNetwork = getProcessingUnitNetwork();
  if (lNetwork == nullptr) return false;
  const float lRate = lNetwork->getSampleRate();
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
    // The window where the ring holds it: the computer copies it once,
    // without its mean, into the transform.
    CircularBuffer<float>::ArrayRanges lRuns;
    const bool lSuccess =
        lReadSize > 0 &&
        rInput.getBuffer().retrieveArrayRanges(lData->mBaseIndex, lData->mBaseIndex + lReadSize - 1, lRuns);
    KVO_ASSERT(lSuccess && lRuns.mFirstCount + lRuns.mSecondCount == lReadSize, "");
    mComputers[i].setInput(lRuns.mFirstStart, static_cast<unsigned int>(lRuns.mFirstCount), lRuns.mSecondStart,
                           static_cast<unsigned int>(lRuns.mSecondCount));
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
