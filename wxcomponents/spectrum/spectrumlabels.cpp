#include "wxcomponents/spectrum/spectrumlabels.h"

#include <wx/intl.h>

wxString spectrumXMeasurementUnitLabel(const kvo::SpectrumXMeasurementUnit& pUnit) {
  if (pUnit == kvo::SpectrumXMeasurementUnit::sRPM) return _("RPM");
  if (pUnit == kvo::SpectrumXMeasurementUnit::sHz) return _("Hz");
  return wxString();
}

bool spectrumXMeasurementUnitFromLabel(const wxString& pLabel, kvo::SpectrumXMeasurementUnit& rUnit) {
  if (pLabel == _("RPM")) {
    rUnit = kvo::SpectrumXMeasurementUnit::sRPM;
    return true;
  }
  if (pLabel == _("Hz")) {
    rUnit = kvo::SpectrumXMeasurementUnit::sHz;
    return true;
  }
  return false;
}
