// The library's side of the C interface: the mapping of the device layer's
// internal codes to the interface's return codes, and the handle table.
#pragma once

class USBKiteDevice;

namespace usbkite {

// Internal code of the device layer -> QMPA_ return code (total: unknown
// codes give QMPA_ERROR_UNKNOWN).
int mapErrorCodeToUSBKiteReturnCode(int pCode);

// The device under a handle; -997 "invalid handle" when there is none. The
// table keeps the ownership.
USBKiteDevice* getDeviceByHandle(int pHandle);

// Takes ownership of the device under the handle; -1000 "handle already
// existent" (and the device destroyed) when the handle is taken.
void registerDevice(USBKiteDevice* pDevice, int pHandle);

}  // namespace usbkite
