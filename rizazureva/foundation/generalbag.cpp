#include "rizazureva/foundation/generalbag.h"

namespace kvo {

bool GeneralBag::tryGet(std::wstring& rValue, const std::wstring& pName) const {
  const Map::const_iterator lEntry = mBag.find(pName);
  if (lEntry == mBag.end()) return false;
  rValue = lEntry->second.get<std::wstring>();
  return true;
}

void GeneralBag::reportMissing(const std::wstring& pName) const {
  KVO_ASSERT(mBag.find (pName) != mBag.end (), "Error : it is not allowed to get() a value which does not exist!");
}

std::wstring& GeneralBag::missingText() {
  thread_local std::wstring sText;
  sText.clear();
  return sText;
}

}  // namespace kvo
