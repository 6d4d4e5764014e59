/*
 * Turns X units and spectrum names into translated labels, and unit labels back into units. The
 * English names in sSpectrumNames are both the identifiers that callers compare and the
 * translation keys, so changing an entry changes both.
 */
#include "wxcomponents/spectrum/spectrumlabels.h"

#include <wx/intl.h>

namespace {

// wxTRANSLATE only marks these texts for translation; the lookup happens at each use.
const char* const sSpectrumNames[] = {wxTRANSLATE("Acceleration X"), wxTRANSLATE("Acceleration Y"),
                                      wxTRANSLATE("Acceleration Z"), wxTRANSLATE("Velocity X"),
                                      wxTRANSLATE("Velocity Y"),     wxTRANSLATE("Velocity Z"),
                                      wxTRANSLATE("Displacement X"), wxTRANSLATE("Displacement Y"),
                                      wxTRANSLATE("Displacement Z")};

}  // namespace

wxString spectrumXMeasurementUnitLabel(const kvo::SpectrumXMeasurementUnit& pUnit) {
  if (pUnit == kvo::SpectrumXMeasurementUnit::sRPM) return _("RPM");
  if (pUnit == kvo::SpectrumXMeasurementUnit::sHz) return _("Hz");
  return wxString();
}

bool spectrumXMeasurementUnitFromLabel(const wxString& pLabel, kvo::SpectrumXMeasurementUnit& rUnit) {
  // The label is translated at the time of the call, so a text made under another language may not
  // match.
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

void spectrumNamesAndLabels(std::vector<std::wstring>& rNames, std::vector<wxString>& rLabels) {
  rNames.clear();
  rLabels.clear();
  for (const char* lName : sSpectrumNames) {
    rLabels.push_back(wxGetTranslation(lName));
    // Widening each char by itself is enough because the names are plain ASCII.
    rNames.push_back(std::wstring(lName, lName + std::char_traits<char>::length(lName)));
  }
}

wxString spectrumNameLabel(const std::wstring& pName) {
  for (const char* lName : sSpectrumNames)
    if (pName == std::wstring(lName, lName + std::char_traits<char>::length(lName))) return wxGetTranslation(lName);
  return wxString();
}
