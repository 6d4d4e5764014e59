// Values of the installation that the programs show or hand on: the maker's
// web address (window titles), the support address (the fatal-error box) and
// the firmware part codes of the device models the programs serve.
//
//   SetTitle(appName + " - " + kvo::sMakerWebAddress);
//   lProject->setSupportedFirmwarePartNumbers(kvo::supportedFirmwarePartNumbers());
#pragma once

#include <wx/string.h>

#include <vector>

namespace kvo {

extern const wchar_t* const sMakerWebAddress;
extern const wchar_t* const sSupportAddress;

// The ten 8-digit part codes, sorted.
const std::vector<wxString>& supportedFirmwarePartNumbers();

}  // namespace kvo
