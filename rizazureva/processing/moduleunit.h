// The module unit: the vector modulus of the axis streams "in0".."in2"
// (x, y, z), sample for sample, on its output "module". mMode selects the
// axes: 0 "XY", 1 "XZ", 2 "YZ", 3 "XYZ" (the owner sets it before data
// flow). Each step emits one value per sample that the mode's inputs all
// hold unread.
#pragma once

#include "rizazureva/processing/channels.h"
#include "rizazureva/processing/circularbuffer.h"
#include "rizazureva/processing/processingunit.h"

#include <vector>

class ModuleUnit : public kvo::ProcessingUnit {
 public:
  typedef kvo::InCh<float, CircularBuffer> Input;
  typedef kvo::OutCh<float, CircularBuffer> Output;

  enum Mode : unsigned int { XY = 0, XZ = 1, YZ = 2, XYZ = 3 };

  ModuleUnit();
  ~ModuleUnit() override;

  using kvo::ProcessingUnit::reset;

  bool canProcess(kvo::InputChannel* pInput, InputChannelData* pData) override;
  void process(kvo::InputChannel* pInput, InputChannelData* pData) override;
  // Forgets the read states and resets the output; the mode stays.
  void reset() override;
  void resetOutputs() override;

  // Capacity of "module" in values (emptied).
  void setOutputBufferSize(unsigned int pSize);

  // The number of samples that the mode's inputs all hold unread (inputs
  // out of step are aligned first); false for none, for an invalid mode and
  // while an input of the mode is unconnected.
  bool areSamplesAvailable(unsigned int& rCount);

 private:
  InputChannelData* mInputChannelData[3];
  std::vector<float> mModuleValues;
  unsigned int mSamplesAvailable;

 public:
  unsigned int mMode;

 private:
  Input mInputChannels[3];
  Output mOutputChannel;
  // The block of each input, read contiguously.
  std::vector<float> mSamples[3];
};
