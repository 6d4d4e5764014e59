// A measure's display parameters (its PARAMETERS row) and axes (its AXES
// row's name) as the live test views take them.
//
//   unsigned int lMask = kvo::axesMask(lAxes.NAME);             // "xz" -> 5
//   kvo::applySpectrumParameters(*lModel->getSetting(), lParameters);
//
// GUI thread only.
#pragma once

#include "wxcomponents/modelsdb/qmeditortuples.h"

#include <string>

class TimeTestView;
struct SpectrumViewSetting;

namespace kvo {

// Bit 1 X, 2 Y, 4 Z for each of the letters (either case) anywhere in pName.
unsigned int axesMask(const std::string& pName);

// The time axis' scale from XSCALE and every track's from YSCALE, then one
// update of the model.
void applyTimeParameters(TimeTestView& rView, const ParameterTuple& pParameters);

// Range, Y range and scale type, X unit, dB reference, the weight of the
// last spectrum (1 / LASTSPECTRUMWEIGHT), the resolution of FFTPOINTS
// points at 8192 samples a second in the unit (Hz or RPM, else 0.5) and the
// peak mode; values of no constant give that type's invalid one. A
// LASTSPECTRUMWEIGHT of 0 counts as 1, FFTPOINTS of 0 as 16384.
void applySpectrumParameters(SpectrumViewSetting& rSetting, const ParameterTuple& pParameters);

}  // namespace kvo
