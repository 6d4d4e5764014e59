// The overall unit: per axis the overall value of each arriving spectrum,
// the root of the sum of the squared magnitudes of the lines whose frequency
// lies in the band (closed interval; all lines while the band is unset),
// leaving out the DC line. Input "in<i>" (spectra) feeds output "out<i>"
// (float). The three axes are combined spectrum for spectrum: a step needs
// one unread spectrum on every connected input, all at the same number.
//
//   OverallUnit lUnit;
//   lUnit.setFrequencyRange(kvo::Range<float>(10.0f, 1000.0f));
//   lUnit.setOutputBufferSize(lCapacity);
#pragma once

#include "rizazureva/foundation/range.h"
#include "rizazureva/foundation/vector3.h"
#include "rizazureva/processing/channels.h"
#include "rizazureva/processing/circularbuffer.h"
#include "rizazureva/processing/fft.h"
#include "rizazureva/processing/processingunit.h"

#include <vector>

class OverallUnit : public kvo::ProcessingUnit {
 public:
  typedef FFT<float>::Result Spectrum;
  typedef kvo::InCh<Spectrum, CircularBuffer> Input;
  typedef kvo::OutCh<float, CircularBuffer> Output;

  OverallUnit();
  ~OverallUnit() override;

  using kvo::ProcessingUnit::reset;

  bool canProcess(kvo::InputChannel* pInput, InputChannelData* pData) override;
  void process(kvo::InputChannel* pInput, InputChannelData* pData) override;
  // Resets the outputs; values and read states stay.
  void reset() override;
  void resetOutputs() override;

  void setFrequencyRange(const kvo::Range<float>& pRange) { mFrequencyRange = pRange; }
  const kvo::Range<float>& getFrequencyRange() const { return mFrequencyRange; }
  // Capacity of the three outputs in values (emptied).
  void setOutputBufferSize(unsigned int pSize);
  // The latest value per axis.
  const kvo::Vector3<float>& getOverallValues() const { return mOverallValues; }

  float computeOverall(const Spectrum& pSpectrum) const;

 private:
  std::vector<InputChannelData*> mInputChannelData;
  Input mInputChannels[3];
  Output mOutputChannels[3];
  kvo::Vector3<float> mOverallValues;
  kvo::Range<float> mFrequencyRange;
};
