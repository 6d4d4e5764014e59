// Test helper for the USB device layer of the C library, shared by its
// robustness tests and the fuzz targets: information replies, the answer
// they must get, and a device whose sample pipeline takes bytes directly.
// Only for programs linked to usbkite_core.
#pragma once

#include "usbkite/usbkite_device.h"
#include "usbkite/usbkite_partnumbers.h"

#include "rizazureva/testsupport/fuzz_support.h"

#include <cstring>

namespace fuzz {

// Writes the identification "USBKite" and the firmware part number (eight
// digits at 15) into an information reply of DeviceEntry::sReplySize bytes.
inline void setReplyIdentity(Bytes& rReply, const char* pPartNumber) {
  std::memcpy(rReply.data(), "USBKite", 7);
  std::memcpy(rReply.data() + 15, pPartNumber, usbkite::sFirmwarePartNumberLength);
}

// Whether an information reply must be accepted: "USBKit" and a known
// firmware part number.
inline bool isAcceptableReply(const std::uint8_t* pReply) {
  return std::memcmp(pReply, "USBKit", 6) == 0 &&
         usbkite::findFirmwarePartNumber(reinterpret_cast<const char*>(pReply) + 15) != nullptr;
}

// The pipeline of a device without a converter: bytes go straight into a
// reader pass.
class PipelineDevice : public USBKiteDevice {
 public:
  PipelineDevice() : USBKiteDevice(PipelineOnly(), 1.0f) {}
  void pass(const Bytes& pBytes) { processReadBytes(pBytes.data(), pBytes.size()); }
};

}  // namespace fuzz
