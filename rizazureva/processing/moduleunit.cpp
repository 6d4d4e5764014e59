/*
 * Combines two or three axis streams into one stream of vector lengths, with the axes chosen by
 * mMode. canProcess() has areSamplesAvailable() line up the unread data and stores the common
 * count in mSamplesAvailable; process() relies on that count, so canProcess() must come first.
 * Each block is copied from the input buffers into mSamples, combined value by value and sent, and
 * the inputs then move on by the same count.
 */
#include "rizazureva/processing/moduleunit.h"

#include "rizazureva/foundation/log.h"
#include "rizazureva/processing/unreadrange.h"

#include <cmath>
#include <cstddef>

namespace {

// Inputs read by each mode.
const bool kModeInputs[4][3] = {{true, true, false}, {true, false, true}, {false, true, true}, {true, true, true}};

}  // namespace

ModuleUnit::ModuleUnit()
    : mInputChannelData{nullptr, nullptr, nullptr},
      mSamplesAvailable(0),
      mMode(XYZ),
      mInputChannels{{L"in0", nullptr}, {L"in1", nullptr}, {L"in2", nullptr}},
      mOutputChannel(L"module", this) {
  for (Input& rInput : mInputChannels) {
    rInput.setProcessingUnit(this);
    addInputChannel(&rInput);
  }
  kvo::ProcessingUnit::reset(false);
}

ModuleUnit::~ModuleUnit() = default;

bool ModuleUnit::areSamplesAvailable(unsigned int& rCount) {
  rCount = 0;
  // mMode is public and unsigned, so this one test keeps the row index into kModeInputs within 0
  // to 3.
  if (mMode > 3) {
    KVO_ASSERT(false, "Error : mMode has an invalid value!");
    return false;
  }
  kvo::InputChannel* lInputs[3] = {nullptr, nullptr, nullptr};
  for (std::size_t i = 0; i < 3; ++i) {
    if (!kModeInputs[mMode][i]) continue;
    // Without every axis of the mode there is no modulus to form.
    if (!mInputChannels[i].isConnected()) return false;
    lInputs[i] = &mInputChannels[i];
  }
  // Entries left null are the inputs the mode ignores, so a lagging z axis does not hold back an
  // XY modulus.
  rCount = kvo::alignUnreadInputs(lInputs, 3, *this);
  return rCount > 0;
}

bool ModuleUnit::canProcess(kvo::InputChannel* pInput, InputChannelData* pData) {
  Input* lCh = dynamic_cast<Input*>(pInput);
  KVO_ASSERT(lCh, "Error : the input channel is not of the required type!");
  std::size_t i = 0;
  while (i < 3 && &mInputChannels[i] != pInput) ++i;
  KVO_ASSERT(i < 3, "Error : the input channel data belongs to an unknown input channel!");
  if (i < 3) mInputChannelData[i] = pData;
  return areSamplesAvailable(mSamplesAvailable);
}

void ModuleUnit::process(kvo::InputChannel* /*pInput*/, InputChannelData* /*pData*/) {
  const unsigned int n = mSamplesAvailable;
  mModuleValues.resize(n);
  if (mMode > 3) {
    KVO_ASSERT(false, "Error : mMode has an invalid value!");
  } else {
    bool lComplete = true;
    for (std::size_t i = 0; i < 3; ++i) {
      if (!kModeInputs[mMode][i]) continue;
      Input& rInput = mInputChannels[i];
      const InputChannelData* lData =
          rInput.isConnected() ? rInput.getOutputChannel()->getInputChannelData(&rInput) : nullptr;
      if (lData == nullptr || rInput.getAvailableItemCount() < n) {
        // One missing or short input cancels the whole block, since a modulus needs the same
        // sample from each axis of the mode.
        lComplete = false;
        break;
      }
      mSamples[i].resize(n);
      std::size_t lRead = 0;
      rInput.getBuffer().read(lData->mBaseIndex, mSamples[i].data(), n, lRead);
      lComplete = lComplete && lRead == n;
    }
    if (lComplete) {
      const float* a0 = mSamples[0].data();
      const float* a1 = mSamples[1].data();
      const float* a2 = mSamples[2].data();
      float* lOut = mModuleValues.data();
      // Squares in float, sums in double, the root of the float sum.
      switch (mMode) {
        case XY:
          for (unsigned int k = 0; k < n; ++k) {
            // With x = 3 and y = 4 the squares are 9 and 16, the sum is 25 and the value 5.
            const float s1 = a1[k] * a1[k], s0 = a0[k] * a0[k];
            lOut[k] = std::sqrt(static_cast<float>(static_cast<double>(s1) + static_cast<double>(s0)));
          }
          break;
        case XZ:
          for (unsigned int k = 0; k < n; ++k) {
            const float s2 = a2[k] * a2[k], s0 = a0[k] * a0[k];
            lOut[k] = std::sqrt(static_cast<float>(static_cast<double>(s2) + static_cast<double>(s0)));
          }
          break;
        case YZ:
          for (unsigned int k = 0; k < n; ++k) {
            const float s2 = a2[k] * a2[k], s1 = a1[k] * a1[k];
            lOut[k] = std::sqrt(static_cast<float>(static_cast<double>(s2) + static_cast<double>(s1)));
          }
          break;
        // Only XYZ gets here, as modes above 3 were turned away before. The vector (1, 2, 2) gives
        // 1 + 4 + 4 = 9, so 3.
        default:
          for (unsigned int k = 0; k < n; ++k) {
            const float s1 = a1[k] * a1[k], s0 = a0[k] * a0[k], s2 = a2[k] * a2[k];
            lOut[k] = std::sqrt(
                static_cast<float>((static_cast<double>(s1) + static_cast<double>(s0)) + static_cast<double>(s2)));
          }
          break;
      }
      mOutputChannel.sendData(mModuleValues.data(), n, true);
    }
  }
  // All three inputs move on, including one the mode ignores, and also when nothing was sent, so
  // the same block is not tried again.
  for (Input& rInput : mInputChannels) rInput.hopLastNotificationSampleNumber(n);
}

void ModuleUnit::reset() {
  for (InputChannelData*& rData : mInputChannelData) rData = nullptr;
  // The false keeps the reset to this unit's own output; the units fed by it are not touched.
  kvo::ProcessingUnit::reset(false);
}

void ModuleUnit::resetOutputs() { mOutputChannel.reset(); }

void ModuleUnit::setOutputBufferSize(unsigned int pSize) { mOutputChannel.getBuffer().setSize(pSize); }
