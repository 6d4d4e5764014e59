/*
 * Defines the address texts and builds the sorted list of firmware part codes from the device
 * tables.
 */
#include "wxcomponents/shell/installation.h"

#include "rizazureva/devices/devicetables.h"

#include <algorithm>
#include <string>

namespace kvo {

const wchar_t* const sMakerWebAddress = L"www.corvane.example";
const wchar_t* const sSupportAddress = L"support@corvane.example";

const std::vector<wxString>& supportedFirmwarePartNumbers() {
  // Built at the first call and kept for the run, so the returned reference stays valid and later
  // calls do no work.
  static const std::vector<wxString> sCodes = [] {
    // The Quillmeter 2g, 5g and 18g, their PA and 3 generations and the high-temperature 5g.
    const std::wstring_view lCodes[] = {sFWPN73866911, sFWPN73864097, sFWPN73864115, sFWPN73864168, sFWPN73864126,
                                        sFWPN73864143, sFWPN73864209, sFWPN73864185, sFWPN73864192, sFWPN73864154};
    std::vector<wxString> lResult;
    for (const std::wstring_view& rCode : lCodes) lResult.emplace_back(std::wstring(rCode));
    // Text order equals numeric order as long as the codes have equal length.
    std::sort(lResult.begin(), lResult.end());
    return lResult;
  }();
  return sCodes;
}

}  // namespace kvo
