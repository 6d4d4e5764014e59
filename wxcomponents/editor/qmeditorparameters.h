// A measure's PARAMETERS row and the live test views: the row applied to a
// new view (time: X and Y scales; frequency: the spectrum view setting) and
// the view's settings captured back into the row when the measure is saved,
// and the measure's duration text.
//
//   kvo::applySpectrumParameters(lParameters, *lSetting);
//   kvo::captureSpectrumParameters(*lSetting, lParameters);
//   lMeasure.DURATION = kvo::durationFromText(L"2.5");   // 30 for a text that is no number
//   if (!kvo::durationField().take(lText, lDuration, lParent)) return;   // refused, told
//
// A divisor that is not a positive finite number (FFTPOINTS,
// LASTSPECTRUMWEIGHT; the resolution and the weight on capture) leaves its
// target as it was. GUI thread only (the views).
#pragma once

#include "wxcomponents/modelsdb/qmeditortuples.h"
#include "wxcomponents/widgets/numberfield.h"

#include <string>

struct ITestView;
struct OscilloscopeModel;
struct SpectrumViewSetting;

namespace kvo {

// The duration field's text as kvo::readNumber reads it (the library's
// decimal point, and a point); 30 when it is no number.
float durationFromText(const std::wstring& pText);
// The duration field as the save checks it: a number above 0.
NumberField durationField();

void applySpectrumParameters(const ParameterTuple& pParameters, SpectrumViewSetting& rSetting);
void captureSpectrumParameters(const SpectrumViewSetting& pSetting, ParameterTuple& rParameters);
// XSCALE and YSCALE onto the setting and every track; one notification.
void applyTimeParameters(const ParameterTuple& pParameters, OscilloscopeModel& rModel);
// XSCALE from the setting, YSCALE from the first track (kept without
// tracks); FILTERLP and FILTERHP become 0.
void captureTimeParameters(OscilloscopeModel& rModel, ParameterTuple& rParameters);

// The view's kind decides: a time view or a frequency view; for the time
// view of signal code 2 (TimeRMS) the control bar's Y labels become mm/s.
void applyParameters(const ParameterTuple& pParameters, int pSignalCode, ITestView& rView);
void captureParameters(ITestView& rView, ParameterTuple& rParameters);

}  // namespace kvo
