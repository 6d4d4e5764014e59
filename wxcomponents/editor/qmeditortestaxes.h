// The axes of the live test views: names (also the device network's output
// names), drawing colours, and the module chain's mode, name suffix and
// colour mix chosen by the axes mask (1 X, 2 Y, 4 Z).
//
//   kvo::testAxisName(2)            -> L"z"
//   kvo::moduleChoice(6).mSuffix    -> L"YZ"
#pragma once

#include "rizazureva/foundation/colorkvo.h"
#include "rizazureva/foundation/constant.h"

#include <string>

namespace kvo {

// Index 0 X, 1 Y, 2 Z; other indices give an empty name and the all-zero colour.
std::wstring testAxisName(unsigned int pAxis);
Color testAxisColour(unsigned int pAxis);

struct ModuleChoice {
  unsigned int mMode;   // ModuleUnit::Mode
  std::wstring mSuffix; // of the track name "module"
};

// Masks 3, 5, 6 and 7 choose XY, XZ, YZ and XYZ; any other mask keeps the
// unit's default mode (XYZ) with no suffix.
ModuleChoice moduleChoice(unsigned int pMask);

// The colours of the mask's axes added in the order X, Y, Z (Color's
// operator+: the alpha is the sum and may exceed 1; clamp it only when
// drawing).
Color moduleColour(unsigned int pMask);

// Spectrum settings of a measure's PARAMETERS row, looked up by their stored
// value; a value of no row gives the default: LINEAR, peak, and for the X
// unit the caller's fallback (Hz where the views read it).
const YScaleType& yScaleTypeOfValue(unsigned int pValue);
const PeakModeType& peakModeTypeOfValue(unsigned int pValue);
const SpectrumXMeasurementUnit& xMeasurementUnitOfValue(unsigned int pValue,
                                                        const SpectrumXMeasurementUnit& pFallback);

}  // namespace kvo
