#include "rizazureva/devices/usbfetch.h"

#include "rizazureva/acquisition/devicereader.h"
#include "rizazureva/devices/ftdihelper.h"
#include "rizazureva/devices/quillmetercommunicationhelper.h"
#include "rizazureva/devices/quillmeterheader.h"
#include "rizazureva/devices/sensordevice.h"
#include "rizazureva/foundation/unicode.h"

namespace kvo {

FTAutoOpen::FTAutoOpen(FTDISensorDevice* pDevice, unsigned int pTimeoutMs)
    : mOwnsHandle(false), mIsOpen(false), mHandle(nullptr) {
  if (!pDevice) return;
  DeviceReader* lReader = pDevice->getDeviceReader();
  if (lReader && lReader->isOpen()) {
    mHandle = static_cast<FT_HANDLE>(lReader->getDeviceHandle());
    mIsOpen = true;
    return;
  }
  mSerialNumber = pDevice->getFTDISerialNumber();
  open(pTimeoutMs);
}

bool fetchUSBHeaderWrapper(FTDISensorDevice& rDevice, QuillmeterHeaderWrapper& rWrapper, std::wstring& rMessage) {
  rWrapper = QuillmeterHeaderWrapper();
  rMessage.clear();
  FTAutoOpen lOpen(&rDevice, 3000);
  if (!lOpen.isOpen()) {
    rMessage = L"Error: Cannot open the sensor device with USB SN=" + lOpen.getSerialNumber() + L" .";
    return false;
  }
  purgeFTDIDevice(lOpen.getHandle(), FT_PURGE_RX | FT_PURGE_TX);
  resetDeviceByCBUS(lOpen.getHandle());
  kvo::sleep(1250);
  if (!QuillmeterCommunicationHelper::retrieveHeaderWrapper(lOpen.getHandle(), 921600, rWrapper)) {
    rMessage = L"Error: Cannot retrieve PennixHeaderWrapper with USB SN=" + lOpen.getSerialNumber() + L").";
    return false;
  }
  return true;
}

}  // namespace kvo
