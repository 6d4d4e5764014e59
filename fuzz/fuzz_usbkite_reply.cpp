// USBKite information replies of any bytes (cut or zero-padded to the
// reply's size, in an exact heap copy): accepted exactly for the
// identification and a known firmware part number, and turned into the
// device record field by field.
#include "fuzz/fuzz_target.h"
#include "rizazureva/foundation/log.h"
#include "rizazureva/testsupport/usbkite_support.h"

#include <cstring>
#include <memory>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  kvo::sDebugLevel = 0;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pData, std::size_t pSize) {
  const std::size_t n = DeviceEntry::sReplySize;
  std::unique_ptr<std::uint8_t[]> lReply(new std::uint8_t[n]());
  std::memcpy(lReply.get(), pData, pSize < n ? pSize : n);
  KVO_FUZZ_CHECK(USBKiteDevice::isAcceptedReply(lReply.get()) == fuzz::isAcceptableReply(lReply.get()));
  const QMPA_DeviceInfo lInfo = USBKiteDevice::makeDeviceInfo(lReply.get());
  KVO_FUZZ_CHECK(std::memcmp(lInfo.firmwarePartNumber, lReply.get() + 15, 8) == 0);
  KVO_FUZZ_CHECK(std::memcmp(lInfo.identification, lReply.get(), 7) == 0);
  KVO_FUZZ_CHECK(std::memcmp(lInfo.deviceId, lReply.get() + 23, 16) == 0);
  KVO_FUZZ_CHECK(lInfo.reserved == 0);
  return 0;
}
