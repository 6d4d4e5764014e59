// A growable array of pointers to identified objects (not owning), with a
// lookup by identifier.
#pragma once

#include "rizazureva/foundation/log.h"

#include <string>
#include <vector>

template <typename T>
class IIdentificationVector : public std::vector<T*> {
 public:
  // The first entry whose id equals pName exactly; null (and an assertion
  // entry) when there is none.
  T* get(const std::wstring& pName) const {
    for (T* lEntry : *this)
      if (lEntry != nullptr && lEntry->getId() == pName) return lEntry;
    KVO_ASSERT(false, L"name not found in the objects collection: " << pName);
    return nullptr;
  }

  // Removes the first occurrence of pEntry; false when it is not held.
  bool removeFirst(T* pEntry) {
    for (auto lIt = this->begin(); lIt != this->end(); ++lIt) {
      if (*lIt == pEntry) {
        this->erase(lIt);
        return true;
      }
    }
    return false;
  }
};
