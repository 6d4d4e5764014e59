// Constant tables of the device library: the firmware part codes, the model
// names shown for them, the sensitivity and full scale of each sensor group,
// the identification text of the device family and the key names of the
// device-information fields. Every table is a constant, safe to read from
// any thread and usable during static initialisation.
#pragma once

#include "rizazureva/foundation/constant.h"

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace kvo {

// Firmware part codes, in their order of definition (23 numeric codes, then
// 10 with the maker's prefix).
inline constexpr std::size_t sPartCodeCount = 33;
const std::array<std::wstring, sPartCodeCount>& getPartCodes();

// The codes that carry rules.
inline constexpr std::wstring_view sFWPN73864097 = L"73864097";  // Quillmeter 5g
inline constexpr std::wstring_view sFWPN73864115 = L"73864115";  // Quillmeter 18g
inline constexpr std::wstring_view sFWPN73866911 = L"73866911";  // Quillmeter 2g
inline constexpr std::wstring_view sFWPN62795171 = L"62795171";  // Quillmeter 5g (recordings only)
inline constexpr std::wstring_view sFWPN62795194 = L"62795194";  // Quillmeter 18g (recordings only)
inline constexpr std::wstring_view sFWPN73864130 = L"73864130";  // Trimwell
inline constexpr std::wstring_view sFWPN73864143 = L"73864143";  // Quillmeter 18g (PA)
inline constexpr std::wstring_view sFWPN73864126 = L"73864126";  // Quillmeter 5g (PA)
inline constexpr std::wstring_view sFWPN73864168 = L"73864168";  // Quillmeter 2g (PA)
inline constexpr std::wstring_view sFWPN73864154 = L"73864154";  // Quillmeter High Temp 5g
inline constexpr std::wstring_view sFWPN73864209 = L"73864209";  // Quillmeter 3 2g
inline constexpr std::wstring_view sFWPN73864185 = L"73864185";  // Quillmeter 3 5g
inline constexpr std::wstring_view sFWPN73864192 = L"73864192";  // Quillmeter 3 18g

// The model name of a firmware part number (exact whole-text comparison);
// empty for a code without a model.
std::wstring getModelName(const std::wstring& pFWPartNumber);

// The 10 characters every device header starts with.
inline constexpr std::string_view sQuillmeterIdentification{"Quillmeter", 10};

// Key names of the eight device-information fields, in field order.
inline constexpr std::size_t sDeviceInfoKeyCount = 8;
const std::array<std::wstring, sDeviceInfoKeyCount>& getDeviceInfoKeys();

// Entry count of the view-type table (ViewType::sValues).
inline constexpr unsigned int sViewTypeCount = 4;
static_assert(sViewTypeCount == std::tuple_size<decltype(ViewType::sValues)>::value, "view-type table");

}  // namespace kvo

// Sensitivity (counts per m/s^2) and full scale (g) of the sensor group of a
// firmware part number. A part number in no group logs the assertion "Bug!"
// and answers false, leaving both outputs unchanged.
bool getSensitivityAndScaleByFWPN(const std::wstring& pFWPartNumber, float& rSensitivity, float& rFullScale);
