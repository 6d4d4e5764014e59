// The exported C interface: thin wrappers over the device layer that turn its
// exceptions into return codes, and the handle table of opened devices.
#include "usbkite/usbkite.h"

#include "usbkite/quillmeterpa.h"
#include "usbkite/usbkite_device.h"

#include "rizazureva/devices/ftdihelper.h"

#include <boost/make_shared.hpp>

#include <map>
#include <memory>

namespace {

// Handles come from mCounter, which only goes up from 0, so a number is not given out twice.
// Closing a device does not erase its entry, so later calls on that handle still find the object.
struct HandleTable {
  std::map<int, boost::shared_ptr<USBKiteDevice>> mDevices;
  int mCounter = 0;
};

// The table is built on first use and destroyed when the library goes, which runs the destructors
// of the devices still in it and so ends their reader threads.
HandleTable& handleTable() {
  static HandleTable sTable;
  return sTable;
}

bool sDriverLoaded = false;

// The load-time step of the library: the FTDI driver library is loaded by
// name. A shared library cannot refuse to load here, so without the driver
// every call answers QMPA_ERROR_COMMUNICATION instead.
__attribute__((constructor)) void loadDriverLibrary() {
  try {
    sDriverLoaded = D2XX_DLL::getInstance().isLoaded();
  } catch (...) {
    // An exception must not leave a load-time function, so a failed load only clears the flag that
    // wrap() tests.
    sDriverLoaded = false;
  }
}

template <typename Body>
int wrap(Body pBody) {
  if (!sDriverLoaded) return QMPA_ERROR_COMMUNICATION;
  try {
    pBody();
    return QMPA_OK;
  } catch (const USBKiteException& rError) {
    // No exception may cross into a C caller. A body that throws eUSBKiteInvalidHandle, for
    // instance, ends here as QMPA_ERROR_INVALID_HANDLE.
    return usbkite::mapErrorCodeToUSBKiteReturnCode(getUSBKiteErrorCode(rError));
  } catch (...) {
    return QMPA_ERROR_UNKNOWN;
  }
}

}  // namespace

namespace usbkite {

int mapErrorCodeToUSBKiteReturnCode(int pCode) {
  switch (pCode) {
    case eUSBKiteOk: return QMPA_OK;
    case eUSBKiteUnknown: return QMPA_ERROR_UNKNOWN;
    case eUSBKiteCommunication: return QMPA_ERROR_COMMUNICATION;
    case eUSBKiteAlreadyOpen: return QMPA_ERROR_ALREADY_OPEN;
    case eUSBKiteInvalidHandle: return QMPA_ERROR_INVALID_HANDLE;
    case eUSBKiteIndexOutOfBounds: return QMPA_ERROR_INDEX_OUT_OF_BOUNDS;
    case eUSBKiteReserved: return QMPA_ERROR_RESERVED;
    case eUSBKiteUnknownDeviceInfo: return QMPA_ERROR_UNKNOWN_DEVICE_INFO;
    default: return QMPA_ERROR_UNKNOWN;
  }
}

// The pointer is borrowed: it lives as long as the table entry, and callers must not delete it.
USBKiteDevice* getDeviceByHandle(int pHandle) {
  HandleTable& rTable = handleTable();
  const auto lFound = rTable.mDevices.find(pHandle);
  if (lFound == rTable.mDevices.end()) throwUSBKiteException(eUSBKiteInvalidHandle, L"invalid handle");
  return lFound->second.get();
}

void registerDevice(USBKiteDevice* pDevice, int pHandle) {
  // Ownership is taken before the check, so the throw for a taken handle also destroys the device.
  std::unique_ptr<USBKiteDevice> lDevice(pDevice);
  HandleTable& rTable = handleTable();
  if (rTable.mDevices.count(pHandle) != 0) throwUSBKiteException(eUSBKiteUnknown, L"handle already existent");
  rTable.mDevices[pHandle] = boost::shared_ptr<USBKiteDevice>(lDevice.release());
}

}  // namespace usbkite

extern "C" {

// The count is zeroed outside wrap(), so it reads 0 even when the driver is missing or the scan
// fails.
QMPA_API int QMPA_enumerateAllDeviceInfo(unsigned int* count) {
  *count = 0;
  return wrap([&] {
    unsigned int lCount = 0;
    USBKiteDevice::enumerateAllDeviceInfo(lCount);
    *count = lCount;
  });
}

QMPA_API int QMPA_getDeviceInfo(unsigned int index, QMPA_DeviceInfo* info) {
  return wrap([&] { USBKiteDevice::getDeviceInfo(index, *info); });
}

// Here count is only the capacity of infos and is not written back; the number of devices comes
// from QMPA_enumerateAllDeviceInfo.
QMPA_API int QMPA_getAllDeviceInfo(QMPA_DeviceInfo* infos, unsigned int* count) {
  return wrap([&] { USBKiteDevice::getAllDeviceInfo(infos, *count); });
}

// Takes effect for devices opened afterwards, since the constructor copies the read size from the
// table.
QMPA_API int QMPA_setAcquisitionTimeToRead(const QMPA_DeviceInfo* info, unsigned int milliseconds) {
  return wrap([&] { USBKiteDevice::setAcquisitionTimeToRead(*info, milliseconds); });
}

QMPA_API int QMPA_open(const QMPA_DeviceInfo* info, int* handle) {
  return wrap([&] {
    std::unique_ptr<USBKiteDevice> lDevice(new USBKiteDevice(*info));
    // The device is registered only once its reader runs. A failure before that destroys it, uses
    // up no handle number and leaves *handle untouched.
    lDevice->open();
    HandleTable& rTable = handleTable();
    const int lHandle = rTable.mCounter++;
    usbkite::registerDevice(lDevice.release(), lHandle);
    *handle = lHandle;
  });
}

// A second close of the same handle gives QMPA_ERROR_COMMUNICATION, because the device is found
// but is no longer open.
QMPA_API int QMPA_close(int handle) {
  return wrap([&] { usbkite::getDeviceByHandle(handle)->close(); });
}

QMPA_API int QMPA_getSamples(int handle, float* samples, unsigned int* count) {
  return wrap([&] {
    USBKiteDevice* lDevice = usbkite::getDeviceByHandle(handle);
    // count carries the room in samples on entry and the number delivered on return; it keeps its
    // value when the call fails.
    unsigned int lCount = *count;
    lDevice->getSamples(samples, lCount);
    *count = lCount;
  });
}

QMPA_API int QMPA_getSampleCount(int handle, unsigned int* count) {
  *count = 0;
  return wrap([&] {
    unsigned int lCount = 0;
    usbkite::getDeviceByHandle(handle)->getSampleCount(lCount);
    *count = lCount;
  });
}

QMPA_API int QMPA_getStatus(int handle, int* status) {
  return wrap([&] {
    int lStatus = QMPA_STATUS_NONE;
    usbkite::getDeviceByHandle(handle)->getStatus(lStatus);
    *status = lStatus;
  });
}

QMPA_API int QMPA_getStatusValue(int handle, int index, int* value) {
  return wrap([&] {
    int lValue = 0;
    usbkite::getDeviceByHandle(handle)->getStatusValue(index, lValue);
    *value = lValue;
  });
}

}  // extern "C"
