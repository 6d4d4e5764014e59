// Display labels of the spectrum X unit: the translated "RPM" and "Hz"; the
// names of the nine spectra and their translated labels.
//
//   lCombo->SetValue(spectrumXMeasurementUnitLabel(lSetting.getXUnit()));
//   kvo::SpectrumXMeasurementUnit lUnit;
//   if (spectrumXMeasurementUnitFromLabel(lCombo->GetValue(), lUnit)) ...
//   spectrumNamesAndLabels(mNames, mLabels);  // mLabels[i] shows mNames[i]
#pragma once

#include "rizazureva/foundation/constant.h"

#include <wx/string.h>

#include <string>
#include <vector>

// The translated "RPM" for RPM, the translated "Hz" for Hz, else empty.
wxString spectrumXMeasurementUnitLabel(const kvo::SpectrumXMeasurementUnit& pUnit);

// The unit whose label (in the current language) is pLabel, compared
// exactly; false (rUnit unchanged) for any other text.
bool spectrumXMeasurementUnitFromLabel(const wxString& pLabel, kvo::SpectrumXMeasurementUnit& rUnit);

// rNames and rLabels replaced by the spectra's names "Acceleration X" to
// "Displacement Z" (acceleration, velocity, displacement; X, Y, Z each) and
// their labels in the current language, in the same order.
void spectrumNamesAndLabels(std::vector<std::wstring>& rNames, std::vector<wxString>& rLabels);

// The label of the spectrum name pName in the current language; empty for
// any other name.
wxString spectrumNameLabel(const std::wstring& pName);
