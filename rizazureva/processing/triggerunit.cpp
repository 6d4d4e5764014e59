/*
 * Runs incoming blocks through a small state machine that decides what each output gets.
 * canProcess() works out how many samples the inputs hold in common and keeps that count in
 * mAvailable; process() then reads that many into mWorkBuffers, so it relies on canProcess()
 * having run first. The state methods work on these buffers and return true when the same block
 * must run again in a new state. Two numberings run side by side, that of the pretrigger stores
 * and that of out0, and a trigger fixes the window's bounds in both.
 */
#include "rizazureva/processing/triggerunit.h"

#include "rizazureva/foundation/log.h"
#include "rizazureva/foundation/misc.h"
#include "rizazureva/processing/fftunit.h"
#include "rizazureva/processing/unreadrange.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace {

// As mTriggerIndex it means that no crossing was found; as a count for the send methods it means
// the whole block, since they cut the count to mAvailable.
const std::size_t kNoIndex = kvo::sMAX<std::size_t>();

}  // namespace

TriggerUnit::TriggerUnit()
    : mPreviousSamples{0.0f, 0.0f, 0.0f},
      mInputChannelData{nullptr, nullptr, nullptr},
      mInputChannels{{L"in0", nullptr}, {L"in1", nullptr}, {L"in2", nullptr}},
      mOutputChannels{{L"out0", nullptr},       {L"out1", nullptr},       {L"out2", nullptr},
                      {L"outForFFT0", nullptr}, {L"outForFFT1", nullptr}, {L"outForFFT2", nullptr}},
      mAxisEnabled{false, false, false},
      mAvailable(0),
      mMode(kvo::TriggerModeType::sNone),
      mLevel(0.0f),
      mLevelUnit(MSS),
      mSlope(POSITIVE),
      mDelay(1000.0f),
      mStopTime(0.0f),
      mDelayUnit(1),
      mState(RUNNING),
      mTriggerBlockStored(false),
      mFFTUnit(nullptr),
      mWindowStart(0),
      mWindowStop(0),
      mOutputWindowStart(0),
      mOutputWindowStop(0),
      mTriggerIndex(kNoIndex),
      mWindowSent(false),
      mWindowLost(false),
      mTimeSignalDone(false) {
  for (Input& rInput : mInputChannels) {
    rInput.setProcessingUnit(this);
    addInputChannel(&rInput);
  }
  for (Output& rOutput : mOutputChannels) {
    rOutput.setProcessingUnit(this);
    addOutputChannel(&rOutput);
  }
  // Gives the pretrigger stores their capacity, which the initialiser list does not set.
  reset();
}

TriggerUnit::~TriggerUnit() = default;

void TriggerUnit::reset() {
  kvo::ProcessingUnit::reset(false);
  for (std::size_t i = 0; i < 3; ++i) {
    mInputChannelData[i] = nullptr;
    mAxisEnabled[i] = false;
  }
  mAvailable = 0;
  mState = RUNNING;
  mTriggerBlockStored = false;
  mWindowSent = mWindowLost = mTimeSignalDone = false;
  for (CircularBufferInfinite<float>& rStore : mBufferForFFTTrigger) rStore.setSize(sStoreSize);
}

void TriggerUnit::resetOutputs() {
  for (Output& rOutput : mOutputChannels) rOutput.reset();
}

// Intersects the unread ranges of the inputs. in0 is required: unconnected, it contributes an
// empty range and the result is 0, while in1 and in2 are then skipped. With [100, 500) unread on
// in0 and [100, 400) on in1, the common range is [100, 400) and mAvailable becomes 300.
std::size_t TriggerUnit::computeAvailable() {
  kvo::UnreadRange lResult;
  bool lEmpty = false;
  for (std::size_t i = 0; i < 3; ++i) {
    const Input& rInput = mInputChannels[i];
    kvo::UnreadRange lRange;
    if (rInput.isConnected()) {
      lRange.mEnd = rInput.getProducedItemCount();
      lRange.mFirst = lRange.mEnd - rInput.getAvailableItemCount();
    } else if (i != 0) {
      continue;
    }
    if (i == 0) {
      lResult = lRange;
    } else {
      if (kvo::isAfter(lRange.mFirst, lResult.mFirst)) lResult.mFirst = lRange.mFirst;
      if (kvo::isAfter(lResult.mEnd, lRange.mEnd)) lResult.mEnd = lRange.mEnd;
    }
    // Noted here because size() is an unsigned difference: an end lying before the start would
    // give a huge count instead of 0.
    if (!kvo::isAfter(lResult.mEnd, lResult.mFirst)) lEmpty = true;
  }
  mAvailable = lEmpty ? 0 : lResult.size();
  return mAvailable;
}

// Called for one input, but the answer covers them all. The channel is matched by address to
// record its read state, and mAvailable is refreshed for process().
bool TriggerUnit::canProcess(kvo::InputChannel* pInput, InputChannelData* pData) {
  Input* lCh = dynamic_cast<Input*>(pInput);
  KVO_ASSERT(lCh, "Bug: type of the InputChannel is unexpected!");
  if (lCh != nullptr)
    for (std::size_t i = 0; i < 3; ++i)
      if (&mInputChannels[i] == lCh) mInputChannelData[i] = pData;
  return computeAvailable() > 0;
}

void TriggerUnit::process(kvo::InputChannel* /*pInput*/, InputChannelData* /*pData*/) {
  for (std::size_t i = 0; i < 3; ++i) {
    Input& rInput = mInputChannels[i];
    std::vector<float>& rWork = mWorkBuffers[i];
    // The read state as the output keeps it now (a recorded one may belong
    // to an earlier connection).
    InputChannelData* lData =
        rInput.isConnected() ? rInput.getOutputChannel()->getInputChannelData(&rInput) : nullptr;
    if (lData == nullptr) {
      // The send methods read from all three work buffers, so an unconnected axis needs the full
      // length too.
      rWork.resize(mAvailable);
      continue;
    }
    mInputChannelData[i] = lData;
    // Must come before the buffer is overwritten: findTrigger() compares the new block's first
    // sample with the last one of the old block, so a crossing between two blocks is still seen.
    if (!rWork.empty()) mPreviousSamples[i] = rWork.back();
    const CircularBuffer<float>& rSource = rInput.getBuffer();
    const std::size_t lReadSize = std::min(mAvailable, rSource.size());
    rWork.resize(mAvailable);
    std::size_t lActualRead = 0;
    const bool lSuccess = rSource.read(lData->mBaseIndex, rWork.data(), lReadSize, lActualRead);
    KVO_ASSERT((lActualRead == lReadSize) && lSuccess, "Bug!");
    rInput.hopLastNotificationSampleNumber(static_cast<unsigned int>(lReadSize));
  }

  // A change of state can hand the same block on to the next state, so the loop runs until a state
  // method returns false. RUNNING to TRIGGERED and STOPPED to RUNNING are the changes that repeat
  // the block.
  bool lAgain = true;
  while (lAgain) {
    switch (mState) {
      case RUNNING:
        // Stored before executeRunning(), whose position arithmetic expects this block to be the
        // newest part of the store.
        if (mFFTUnit != nullptr) appendToStores();
        lAgain = executeRunning();
        break;
      case TRIGGERED:
        if (mFFTUnit != nullptr) {
          // The block with the crossing was already stored while RUNNING; writing it twice would
          // shift the numbering against the samples.
          if (mTriggerBlockStored)
            mTriggerBlockStored = false;
          else
            appendToStores();
        }
        lAgain = sendDataPretime();
        break;
      case STOPPED:
        lAgain = executeStopped();
        break;
      default:
        KVO_ASSERT(false, "Bug: invalid state " << mState << "!");
        lAgain = false;
        break;
    }
  }
}

void TriggerUnit::appendToStores() {
  std::size_t lCount = mAvailable;
  // A window still to be sent takes the block up to its stop only: the
  // samples after it would push the start of a window as long as the store
  // out before it is sent (the store is emptied once it is).
  if (mState == TRIGGERED && !mWindowSent && !mWindowLost) {
    // With 1000 as the number of the next sample, a stop at 1199 and a block of 500, min(500, 199
    // + 1) = 200 samples are written.
    const std::uint32_t lNext = mBufferForFFTTrigger[0].getCollectedItemCounter();
    if (!kvo::isAfter(lNext, mWindowStop))
      lCount = std::min(lCount, static_cast<std::size_t>(mWindowStop - lNext) + 1);
  }
  for (std::size_t i = 0; i < 3; ++i) mBufferForFFTTrigger[i].write(mWorkBuffers[i].data(), lCount);
}

// The previous sample may equal the level, but the current one must be past it. With POSITIVE and
// level 1.0, the step from 0.9 to 1.0 does not trigger and a following step from 1.0 to 1.2 does,
// so a sample landing on the level neither hides a crossing nor counts it twice.
bool TriggerUnit::isSlopeMet(float pPrevious, float pCurrent) const {
  switch (mSlope) {
    case NEGATIVE:
      return pPrevious >= mLevel && pCurrent < mLevel;
    case POSITIVE:
      return pPrevious <= mLevel && pCurrent > mLevel;
    default:
      KVO_ASSERT(false, "Bug: invalid slope value!");
      return false;
  }
}

bool TriggerUnit::findTrigger() {
  mTriggerIndex = kNoIndex;
  // Samples run in the outer loop and axes in the inner one, so the earliest crossing on any
  // enabled axis wins. The other order would favour axis 0 even when another axis crossed sooner.
  for (std::size_t j = 0; j < mAvailable; ++j) {
    for (std::size_t i = 0; i < 3; ++i) {
      if (!mInputChannels[i].isConnected() || !mAxisEnabled[i]) continue;
      const float lPrevious = j == 0 ? mPreviousSamples[i] : mWorkBuffers[i][j - 1];
      if (isSlopeMet(lPrevious, mWorkBuffers[i][j])) {
        mTriggerIndex = j;
        return true;
      }
    }
  }
  return false;
}

float TriggerUnit::deviceSampleRate() const {
  const kvo::ProcessingUnitNetwork* lNetwork = getProcessingUnitNetwork();
  if (lNetwork == nullptr) return 0.0f;
  const float lRate = lNetwork->getSampleRate();
  return (lRate > 0.0f && std::isfinite(lRate)) ? lRate : 0.0f;
}

bool TriggerUnit::executeRunning() {
  const std::size_t A = mAvailable;
  if (mMode == kvo::TriggerModeType::sNone) {
    sendToOutputs(kNoIndex, true);
    sendToFFTOutputs(kNoIndex, true);
    return false;
  }
  if (mMode != kvo::TriggerModeType::sSingle) {
    KVO_ASSERT(false, "Bug : inconsistent mMode (" << mMode << ") value!");
    return false;
  }

  if (!findTrigger()) {
    sendToOutputs(kNoIndex, true);
    return false;
  }
  const std::size_t j = mTriggerIndex;
  // Without an FFT unit or a device rate no window can be placed: the
  // crossing is let pass and the block goes on as if there were none.
  if (mFFTUnit == nullptr) {
    KVO_ASSERT(mFFTUnit != 0, "BUG");
    sendToOutputs(kNoIndex, true);
    return false;
  }
  const float lRate = deviceSampleRate();
  const unsigned int N = mFFTUnit->getFFT().getSampleNumber();
  if (lRate == 0.0f || N == 0) {
    KVO_LOG(10, L"Error: the trigger unit " << getId() << L" has "
                                            << (lRate == 0.0f ? L"no device sample rate" : L"an FFT unit without length")
                                            << L"; the trigger at sample " << j << L" is ignored.");
    sendToOutputs(kNoIndex, true);
    return false;
  }

  CircularBufferInfinite<float>& rStore = mBufferForFFTTrigger[0];
  // Position of the crossing in the store, whose last A samples are this block: with 5000 held, A
  // = 500 and j = 20 it is 4520.
  const std::size_t lRel = rStore.size() - A + j;
  const float q = 1000.0f / lRate;
  // q is the length of one sample in ms, so this is the store position of the window's last
  // sample, possibly past the newest one held. At 1000 Hz, lRel = 500 and mStopTime = 100 give
  // 600; with N = 256 the window runs from 345 to 600.
  const float lStop = static_cast<float>(lRel) + mStopTime / q;
  const std::int64_t lStopRel64 = kvo::detail::truncToInt64(lStop);
  if (lStopRel64 < static_cast<std::int64_t>(N) - 1 && !rStore.isFull()) {
    // The window would start before the first sample held, and the store has
    // dropped nothing: those samples never came (the stream or the store
    // began later). The capture takes the first N samples held instead.
    mWindowStart = rStore.getFirstAbsoluteIndex();
    mWindowStop = mWindowStart + N - 1;
    KVO_LOG(10, L"Warning: the window of the trigger unit "
                    << getId() << L" would start " << (static_cast<std::int64_t>(N) - 1 - lStopRel64)
                    << L" samples before the first sample held; it starts there instead: [" << mWindowStart << L", "
                    << mWindowStop << L"].");
  } else {
    const std::uint32_t lStopRel = static_cast<std::uint32_t>(kvo::detail::low32(lStopRel64));
    mWindowStop = rStore.getAbsoluteIndex(lStopRel);
    mWindowStart = mWindowStop - N + 1;
  }

  const std::uint32_t O = mOutputChannels[0].getProducedItemCount();
  // P already counts the current block, which process() has stored, while O does not, because out0
  // has yet to send it. Adding a makes up for that when the bounds move from store numbers to out0
  // numbers.
  const std::uint32_t P = rStore.getCollectedItemCounter();
  const std::uint32_t a = static_cast<std::uint32_t>(A);
  if (P > O) {
    mOutputWindowStop = mWindowStop - P + O + a + 1;
    mOutputWindowStart = mWindowStart - P + O + a + 1;
  } else {
    mOutputWindowStop = mWindowStop - P + O + a - 1;
    mOutputWindowStart = mWindowStart - P + O + a - 1;
  }

  mTriggerBlockStored = true;
  for (std::size_t i = 3; i < 6; ++i) mOutputChannels[i].reset();

  // A start the store no longer holds is reported in TRIGGERED as a lost
  // window; every trigger with a window goes on to capture it.
  mState = TRIGGERED;
  mWindowSent = mWindowLost = mTimeSignalDone = false;
  return true;
}

// Runs once per block while TRIGGERED and pursues two goals that may be reached in different
// blocks: sending the window to the FFT outputs and passing the time signal up to its stop. Each
// has its own flag, so neither is done twice.
bool TriggerUnit::sendDataPretime() {
  const std::size_t A = mAvailable;
  CircularBufferInfinite<float>& rStore = mBufferForFFTTrigger[0];

  if (!mWindowSent && !mWindowLost) {
    const bool lStopHeld = kvo::isAfter(rStore.getCollectedItemCounter(), mWindowStop);
    // Store 0 speaks for all three, since appendToStores() writes the same count to each.
    const bool lStartHeld = rStore.getRelativeIndex(mWindowStart) != CircularBuffer<float>::noIndex();
    if (lStopHeld && lStartHeld) {
      const std::size_t w = static_cast<std::size_t>(mWindowStop - mWindowStart) + 1;
      for (std::size_t i = 0; i < 3; ++i) {
        CircularBufferInfinite<float>& rAxisStore = mBufferForFFTTrigger[i];
        std::vector<float> lWindow(w, 0.0f);
        std::size_t lRead = 0;
        rAxisStore.read(rAxisStore.getRelativeIndex(mWindowStart), lWindow.data(), w, lRead);
        mOutputChannels[3 + i].sendData(lWindow.data(), static_cast<unsigned int>(w), true);
        KVO_LOG(10, L"Cancellazione mBufferForFFTTrigger[" << i << L"]...");
        rAxisStore.clear();
      }
      mWindowSent = true;
    } else if (!lStartHeld && kvo::isAfter(rStore.getFirstAbsoluteIndex(), mWindowStart)) {
      // Only a start already pushed out of the store counts as lost. A start that has yet to
      // arrive takes neither branch and waits for later blocks.
      mWindowLost = true;
      KVO_LOG(10, L"Warning: the trigger unit " << getId() << L" lost its window [" << mWindowStart << L", "
                                                << mWindowStop << L"]: its start has left the pretrigger store; "
                                                << L"no capture.");
    }
  }

  if (!mTimeSignalDone) {
    const std::uint32_t c = mOutputChannels[0].getProducedItemCount();
    if (!kvo::isAfter(c, mOutputWindowStop)) {
      // Samples still owed to the time outputs, stop included. With c = 900 and a stop at 1099, k
      // is 200: a block of 500 sends 200 and finishes, while a block of 150 is sent whole and
      // leaves 50 for the next.
      const std::size_t k = static_cast<std::size_t>(mOutputWindowStop - c) + 1;
      sendToOutputs(std::min(A, k), true);
      if (k <= A) mTimeSignalDone = true;
    } else {
      sendToOutputs(mTriggerIndex, true);
      mTimeSignalDone = true;
    }
  }

  // The capture ends when the time signal has reached its stop and the
  // window has been sent (or can no longer be). Either way the handler hears
  // of it once, so an owner waiting for the capture never waits forever; a
  // lost window has sent no spectrum.
  if (mTimeSignalDone && (mWindowSent || mWindowLost)) {
    mState = STOPPED;
    // Called last, with the state already STOPPED, so nothing here overwrites what the handler
    // changes in this unit.
    if (!mTriggerHandler.empty()) mTriggerHandler(this);
  }
  return false;
}

// setMode() leaves the state alone, so a stopped unit resumes here, on the first block after a
// change to NONE, and that block is passed through. Arming it again takes reset(), or a block
// processed in mode NONE before SINGLE is chosen again.
bool TriggerUnit::executeStopped() {
  if (mMode == kvo::TriggerModeType::sSingle) return false;
  if (mMode == kvo::TriggerModeType::sNone) {
    mState = RUNNING;
    kvo::ProcessingUnit::reset(false);
    return true;
  }
  KVO_ASSERT(false, "");
  return false;
}

void TriggerUnit::sendToOutputs(std::size_t pCount, bool pPropagate) {
  const unsigned int n = static_cast<unsigned int>(std::min(pCount, mAvailable));
  for (std::size_t i = 0; i < 3; ++i) mOutputChannels[i].sendData(mWorkBuffers[i].data(), n, pPropagate);
}

void TriggerUnit::sendToFFTOutputs(std::size_t pCount, bool pPropagate) {
  const unsigned int n = static_cast<unsigned int>(std::min(pCount, mAvailable));
  for (std::size_t i = 0; i < 3; ++i) mOutputChannels[3 + i].sendData(mWorkBuffers[i].data(), n, pPropagate);
}

void TriggerUnit::setMode(const kvo::TriggerModeType& pMode) {
  if (pMode == mMode) return;
  kvo::ProcessingUnit::reset(true);
  mMode = pMode;
}

void TriggerUnit::setLevelUnit(int pUnit) {
  mLevelUnit = pUnit;
  KVO_ASSERT(mLevelUnit >= MSS && mLevelUnit <= MIM, "");
}

float TriggerUnit::fftDurationMs() const {
  if (mFFTUnit == nullptr) return 0.0f;
  const float lDuration = mFFTUnit->getFFT().getDuration() * 1000.0f;
  return std::isfinite(lDuration) ? lDuration : 0.0f;
}

// Needs the FFT unit set and its length final, because the duration is added here and taken off
// again in getStopTime(). A window of 125 ms and pStart = -25 store 100; getStopTime() then gives
// 100 - 125 = -25.
void TriggerUnit::setStopTime(float pStart) {
  if (mFFTUnit == nullptr)
    KVO_LOG(10, L"Warning: the trigger unit " << getId() << L" has no FFT unit; its window is taken as 0 ms long.");
  mStopTime = kvo::Math<float>::roundToDecimals(fftDurationMs() + pStart, 0);
}

float TriggerUnit::getStopTime() const { return kvo::Math<float>::roundToDecimals(mStopTime - fftDurationMs(), 0); }

void TriggerUnit::setAxisEnabled(int pAxis, bool pEnabled) {
  if (pAxis < 0 || pAxis > 2) {
    KVO_ASSERT(pAxis >= 0 && pAxis <= 2, "Error: there is no axis " << pAxis << "!");
    return;
  }
  mAxisEnabled[pAxis] = pEnabled;
}

// An axis out of range counts as disabled; the range tests come first so that the array is not
// read outside its bounds.
bool TriggerUnit::isAxisEnabled(int pAxis) const { return pAxis >= 0 && pAxis <= 2 && mAxisEnabled[pAxis]; }

void TriggerUnit::setOutputBufferSize(std::size_t pSize) {
  for (Output& rOutput : mOutputChannels) rOutput.getBuffer().setSize(pSize);
}
