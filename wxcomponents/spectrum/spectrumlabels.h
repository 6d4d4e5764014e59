// Display labels of the spectrum X unit: the translated "RPM" and "Hz".
//
//   lCombo->SetValue(spectrumXMeasurementUnitLabel(lSetting.getXUnit()));
//   kvo::SpectrumXMeasurementUnit lUnit;
//   if (spectrumXMeasurementUnitFromLabel(lCombo->GetValue(), lUnit)) ...
#pragma once

#include "rizazureva/foundation/constant.h"

#include <wx/string.h>

// The translated "RPM" for RPM, the translated "Hz" for Hz, else empty.
wxString spectrumXMeasurementUnitLabel(const kvo::SpectrumXMeasurementUnit& pUnit);

// The unit whose label (in the current language) is pLabel, compared
// exactly; false (rUnit unchanged) for any other text.
bool spectrumXMeasurementUnitFromLabel(const wxString& pLabel, kvo::SpectrumXMeasurementUnit& rUnit);
