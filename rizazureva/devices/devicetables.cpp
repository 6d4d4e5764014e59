#include "rizazureva/devices/devicetables.h"

#include "rizazureva/foundation/log.h"
#include "rizazureva/foundation/unicode.h"

namespace kvo {

const std::array<std::wstring, sPartCodeCount>& getPartCodes() {
  static const std::array<std::wstring, sPartCodeCount> sCodes{{
      L"62718350",    L"62718364",    L"62718379",    L"62719082",    L"62718336",    L"62718341",    L"62795103",
      L"62706288",    L"62795126",    L"73864209",    L"73864185",    L"73864192",    L"73864126",    L"73864143",
      L"73864168",    L"73864097",    L"73866911",    L"73864115",    L"62795171",    L"62795194",    L"73864130",
      L"62718387",    L"73864154",    L"KV-S-351742", L"KV-S-351756", L"KV-S-351763", L"KV-S-351793", L"KV-S-351781",
      L"KV-S-351749", L"KV-S-468205", L"KV-S-351720", L"KV-S-351745", L"KV-S-339054",
  }};
  return sCodes;
}

namespace {

struct ModelRow {
  const char* mCode;
  const wchar_t* mName;
};

constexpr ModelRow sModels[] = {
    {"73864097", L"Quillmeter 5g"},  {"73864115", L"Quillmeter 18g"},   {"73866911", L"Quillmeter 2g"},
    {"62795171", L"Quillmeter 5g"},  {"62795194", L"Quillmeter 18g"},   {"73864130", L"Trimwell"},
    {"73864143", L"Quillmeter 18g"}, {"73864126", L"Quillmeter 5g"},    {"73864168", L"Quillmeter 2g"},
    {"73864154", L"Quillmeter High Temp 5g"}, {"73864209", L"Quillmeter 3 2g"}, {"73864185", L"Quillmeter 3 5g"},
    {"73864192", L"Quillmeter 3 18g"},
};

}  // namespace

std::wstring getModelName(const std::wstring& pFWPartNumber) {
  const std::string lCode = toANSI(pFWPartNumber);
  for (const ModelRow& lRow : sModels)
    if (lCode == lRow.mCode) return lRow.mName;
  return std::wstring();
}

const std::array<std::wstring, sDeviceInfoKeyCount>& getDeviceInfoKeys() {
  static const std::array<std::wstring, sDeviceInfoKeyCount> sKeys{{
      L"Info version",
      L"Downloader version",
      L"Product ID",
      L"Serial Number",
      L"Birthday",
      L"EUT HW Version",
      L"Test Machine Firmware Version",
      L"HW Part Number",
  }};
  return sKeys;
}

}  // namespace kvo

namespace {

struct SensitivityGroup {
  const wchar_t* mCodes[6];
  float mSensitivity;
  float mFullScale;
};

// Unused slots are null.
constexpr SensitivityGroup sSensitivityGroups[] = {
    {{L"73864115", L"73864143", L"62795194", L"73864192", nullptr, nullptr}, 8.350662f, 18.0f},
    {{L"73864154", L"73864097", L"73864130", L"73864126", L"62795171", L"73864185"}, 26.805626f, 5.0f},
    {{L"73866911", L"73864168", L"73864209", nullptr, nullptr, nullptr}, 62.629963f, 2.0f},
};

}  // namespace

bool getSensitivityAndScaleByFWPN(const std::wstring& pFWPartNumber, float& rSensitivity, float& rFullScale) {
  for (const SensitivityGroup& lGroup : sSensitivityGroups) {
    for (const wchar_t* lCode : lGroup.mCodes) {
      if (lCode && pFWPartNumber == lCode) {
        rSensitivity = lGroup.mSensitivity;
        rFullScale = lGroup.mFullScale;
        return true;
      }
    }
  }
  KVO_ASSERT(false, "Bug!");
  return false;
}
