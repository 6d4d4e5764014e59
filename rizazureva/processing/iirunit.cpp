/*
 * Runs three sample streams through one filter each and passes the results on block by block.
 * process() copies the unread samples of one input, saves the raw tail of the block in
 * mLastInputs, then filters the copy and sends it out. A settings change uses that tail:
 * changeFilters() builds full delay lines from it and rebuilds the filters, so they carry on from
 * recent input. The sample rate comes from the network's sensor device and has to be in place
 * before corners are set in Hz.
 */
#include "rizazureva/processing/iirunit.h"

#include "rizazureva/foundation/log.h"
#include "rizazureva/foundation/misc.h"

#include <algorithm>
#include <cmath>

using kvo::sMAX;

IIRUnit::IIRUnit()
    : mInputChannels{{L"in0", nullptr}, {L"in1", nullptr}, {L"in2", nullptr}},
      mOutputChannels{{L"out0", nullptr}, {L"out1", nullptr}, {L"out2", nullptr}} {
  for (std::size_t i = 0; i < 3; ++i) {
    mInputChannels[i].setProcessingUnit(this);
    mOutputChannels[i].setProcessingUnit(this);
  }
  for (std::size_t i = 0; i < 3; ++i) {
    addInputChannel(&mInputChannels[i]);
    addOutputChannel(&mOutputChannels[i]);
  }
  // No network is set yet, so this reset finds no rate and reports nothing; the filters stay at
  // their 1 Hz default for now.
  reset();
}

IIRUnit::~IIRUnit() = default;

bool IIRUnit::canProcess(kvo::InputChannel* pInput, InputChannelData* /*pData*/) {
  return pInput->getAvailableItemCount() >= 1;
}

void IIRUnit::process(kvo::InputChannel* pInput, InputChannelData* pData) {
  const unsigned int lAvailSize = pInput->getAvailableItemCount();

  std::size_t lCurrentChannelIndex = sMAX<std::size_t>();
  for (std::size_t i = 0; i < 3; ++i)
    if (&mInputChannels[i] == pInput) lCurrentChannelIndex = i;
  Input* lInCh = lCurrentChannelIndex != sMAX<std::size_t>() ? &mInputChannels[lCurrentChannelIndex] : nullptr;
  Output* lOutCh = lCurrentChannelIndex != sMAX<std::size_t>() ? &mOutputChannels[lCurrentChannelIndex] : nullptr;
  if (lInCh == nullptr || lOutCh == nullptr || lCurrentChannelIndex == sMAX<std::size_t>()) {
    KVO_ASSERT(lInCh != 0, "Error : input channel not found!");
    KVO_ASSERT(lOutCh != 0, "Error : output channel not found!");
    KVO_ASSERT(lCurrentChannelIndex != sMAX<size_t> (), "");
    return;
  }
  const std::size_t i = lCurrentChannelIndex;

  std::vector<float>& rWork = mWorkBuffers[i];
  rWork.resize(lAvailSize);
  std::size_t lRead = 0;
  const bool lSuccess = lInCh->getBuffer().read(pData->mBaseIndex, rWork.data(), lAvailSize, lRead);
  KVO_ASSERT(lSuccess, "");
  KVO_ASSERT(lRead == lAvailSize, "");
  // Forward only what was actually read, never stale values.
  rWork.resize(lRead);

  // Keep the unfiltered history for the next redesign.
  const std::size_t lKeep = std::min<std::size_t>(lRead, static_cast<std::size_t>(mIIR[0].getTapCount()));
  // Saved before filterInplace() overwrites the block, because a delay line needs unfiltered
  // input. A block of 300 samples is kept whole, one of 5000 keeps its last 1024, and an empty
  // read leaves the earlier history in place.
  if (lKeep > 0) mLastInputs[i].assign(rWork.end() - static_cast<std::ptrdiff_t>(lKeep), rWork.end());

  mIIR[i].filterInplace(rWork.data(), static_cast<unsigned int>(rWork.size()));
  lInCh->hopLastNotificationSampleNumber(lAvailSize);
  lOutCh->sendData(rWork.data(), static_cast<unsigned int>(rWork.size()), true);
}

bool IIRUnit::applyNetworkSampleRate(bool pReportMissing) {
  kvo::ProcessingUnitNetwork* lNetwork = getProcessingUnitNetwork();
  if (lNetwork == nullptr || lNetwork->getSensorDevice() == nullptr) {
    if (pReportMissing)
      KVO_LOG(10, L"Warning: " << *this << L" hangs on no network with a sensor device; the filters keep their "
                                           L"sample rate.");
    return false;
  }
  const float lRate = lNetwork->getSampleRate();
  // The negated comparison is true for NaN as well as for zero and negative rates; isfinite() adds
  // infinity.
  if (!(lRate > 0.0f) || !std::isfinite(lRate)) {
    if (pReportMissing)
      KVO_LOG(10, L"Warning: the sensor device of " << *this << L" has no valid sample rate (" << lRate
                                                     << L"); the filters keep theirs.");
    return false;
  }
  // Only the rate is set; without a rebuild() here the running filters keep their design until the
  // next settings change.
  for (IIR& rFilter : mIIR) rFilter.setSampleRate(lRate);
  return true;
}

void IIRUnit::networkChanged() { applyNetworkSampleRate(true); }

void IIRUnit::reset() {
  for (std::size_t i = 0; i < 3; ++i) {
    mIIR[i].init();
    mDelayLines[i].resize(static_cast<std::size_t>(mIIR[i].getTapCount()), 0.0f);
  }
  // The rate belongs to the device, not to the settings.
  applyNetworkSampleRate(false);
}

void IIRUnit::resetOutputs() {
  for (Output& rOutput : mOutputChannels) rOutput.reset();
}

void IIRUnit::setOutputBufferSize(std::size_t pCapacity) {
  for (Output& rOutput : mOutputChannels) rOutput.getBuffer().setSize(pCapacity);
}

void IIRUnit::captureDelayLines() {
  const std::size_t t = static_cast<std::size_t>(mIIR[0].getTapCount());
  for (std::size_t i = 0; i < 3; ++i) {
    const std::vector<float>& rBlock = mLastInputs[i];
    const std::size_t k = rBlock.size();
    // No block has arrived on this axis yet, so the line keeps what it holds.
    if (k == 0) continue;
    std::vector<float>& rLine = mDelayLines[i];
    rLine.resize(t);
    if (k < t) {
      // A short block goes to the end of the line and its oldest sample is repeated in front,
      // which avoids a step from zero. With 300 samples and 1024 taps, entries 0 to 723 repeat the
      // first sample and 724 to 1023 hold the block.
      std::fill(rLine.begin(), rLine.begin() + static_cast<std::ptrdiff_t>(t - k), rBlock.front());
      std::copy(rBlock.begin(), rBlock.end(), rLine.begin() + static_cast<std::ptrdiff_t>(t - k));
    } else {
      std::copy(rBlock.end() - static_cast<std::ptrdiff_t>(t), rBlock.end(), rLine.begin());
    }
  }
}

template <class Change>
void IIRUnit::changeFilters(Change pChange) {
  captureDelayLines();
  for (std::size_t i = 0; i < 3; ++i) {
    // This already rebuilds, but with the old settings; the rebuild after pChange puts the new
    // ones into effect.
    mIIR[i].setDelayLine(mDelayLines[i]);
    pChange(mIIR[i]);
    mIIR[i].rebuild();
  }
}

void IIRUnit::setHighPassFrequency(double pFrequency) {
  changeFilters([pFrequency](IIR& rFilter) { rFilter.setHighPassFrequency(static_cast<float>(pFrequency)); });
}

// The corner is kept relative to the filter's rate: 1000 Hz at 25600 Hz gives 0.0390625, but at
// the default 1 Hz it is clamped to just under 0.5.
void IIRUnit::setLowPassFrequency(double pFrequency) {
  changeFilters([pFrequency](IIR& rFilter) { rFilter.setLowPassFrequency(static_cast<float>(pFrequency)); });
}

void IIRUnit::setHighPassFilterEnabled(bool pEnabled) {
  changeFilters([pEnabled](IIR& rFilter) { rFilter.setHighPassFilterEnabled(pEnabled); });
}

void IIRUnit::setLowPassFilterEnabled(bool pEnabled) {
  changeFilters([pEnabled](IIR& rFilter) { rFilter.setLowPassFilterEnabled(pEnabled); });
}

float IIRUnit::getHighPassFrequency() const { return mIIR[0].getHighPassFrequency(); }

float IIRUnit::getLowPassFrequency() const { return mIIR[0].getLowPassFrequency(); }

bool IIRUnit::isHighPassFilterEnabled() const { return mIIR[0].isHighPassFilterEnabled(); }

bool IIRUnit::isLowPassFilterEnabled() const { return mIIR[0].isLowPassFilterEnabled(); }
