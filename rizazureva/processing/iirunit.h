// The filter unit: band-limits the three axis streams of a device. Axis i
// reads "in<i>", runs each block through its own IIR and sends the filtered
// block on "out<i>" at once. Settings apply to all three axes; each change
// redesigns the filters, which continue from the most recent input samples
// of their axis.
//
//   IIRUnit lUnit;
//   lUnit.setId(L"filter");
//   lUnit.setOutputBufferSize(lCapacity);
//   kvo::ProcessingUnitNetwork::connectChannels(lNetwork, L"x", &lUnit, L"in0");
//   ...
//   lUnit.setProcessingUnitNetwork(lNetwork);   // takes the device's sample rate
//   lUnit.setLowPassFrequency(1000.0);
//   lUnit.setLowPassFilterEnabled(true);
//
// Archive record: "IIR", the three filters as a fixed array (count 3).
#pragma once

#include "rizazureva/processing/channels.h"
#include "rizazureva/processing/circularbuffer.h"
#include "rizazureva/processing/iir.h"
#include "rizazureva/processing/processingunit.h"

#include <boost/serialization/nvp.hpp>

#include <cstddef>
#include <vector>

class IIRUnit : public kvo::ProcessingUnit {
 public:
  typedef kvo::InCh<float, CircularBuffer> Input;
  typedef kvo::OutCh<float, CircularBuffer> Output;

  IIRUnit();
  ~IIRUnit() override;

  using kvo::ProcessingUnit::reset;

  // At least one unread sample.
  bool canProcess(kvo::InputChannel* pInput, InputChannelData* pData) override;
  // Filters and forwards the unread block of that input's axis.
  void process(kvo::InputChannel* pInput, InputChannelData* pData) override;
  // Passes the sample rate of the network's device to the three filters.
  void networkChanged() override;
  // Filters off, default corners; delay lines of 1024 values. The sample
  // rate of the network's device, if there is one, is kept.
  void reset() override;
  void resetOutputs() override;

  // Capacity of the three output buffers (emptied, numbering from 0).
  void setOutputBufferSize(std::size_t pCapacity);

  void setHighPassFrequency(double pFrequency);
  void setLowPassFrequency(double pFrequency);
  void setHighPassFilterEnabled(bool pEnabled);
  void setLowPassFilterEnabled(bool pEnabled);

  // Axis 0's filter.
  float getHighPassFrequency() const;
  float getLowPassFrequency() const;
  bool isHighPassFilterEnabled() const;
  bool isLowPassFilterEnabled() const;

  template <class Archive>
  void serialize(Archive& rArchive, const unsigned int /*pVersion*/) {
    rArchive & boost::serialization::make_nvp("IIR", mIIR);
  }

  // Per axis: the delay line handed to the filter at the next change,
  // oldest value first.
  void captureDelayLines();

  IIR mIIR[3];
  Input mInputChannels[3];
  Output mOutputChannels[3];
  std::vector<float> mWorkBuffers[3];
  std::vector<float> mDelayLines[3];
  // Per axis: the unfiltered input of the last block (its last 1024 samples
  // when longer), from which the delay lines are captured.
  std::vector<float> mLastInputs[3];

 private:
  // The device's rate to the filters; false when there is none to read.
  bool applyNetworkSampleRate(bool pReportMissing);
  // A settings change of the three filters: each gets its captured delay
  // line, pChange(IIR&), and is rebuilt.
  template <class Change>
  void changeFilters(Change pChange);
};
