#include "rizazureva/foundation/exceptions.h"

#include "rizazureva/foundation/unicode.h"

wruntime_error::wruntime_error(const std::wstring& pMessage)
    : std::runtime_error(kvo::toANSI(pMessage)), mMessage(pMessage) {}

wruntime_error::wruntime_error(const wruntime_error& pOther)
    : std::runtime_error(kvo::toANSI(pOther.mMessage)), mMessage(pOther.mMessage) {}

wruntime_error& wruntime_error::operator=(const wruntime_error& pOther) {
  std::runtime_error::operator=(std::runtime_error(kvo::toANSI(pOther.mMessage)));
  mMessage = pOther.mMessage;
  return *this;
}

wruntime_error::~wruntime_error() = default;

ZODException::~ZODException() noexcept = default;
