#include "rizazureva/devices/devicedirectory.h"

#include "rizazureva/devices/ftdihelper.h"
#include "rizazureva/devices/quillmetercommunicationhelper.h"
#include "rizazureva/devices/quillmeterheader.h"
#include "rizazureva/devices/sensordevice.h"
#include "rizazureva/devices/tcpconnection.h"
#include "rizazureva/devices/wifidiscovery.h"
#include "rizazureva/foundation/concurrenttask.h"
#include "rizazureva/foundation/log.h"
#include "rizazureva/foundation/unicode.h"

#include <boost/system/system_error.hpp>

#include <cstring>
#include <exception>
#include <future>
#include <memory>
#include <utility>

namespace {

const unsigned int sModuleDiscoveryTimeOut = 2500;  // ms per interface
const unsigned int sUSBOpenTimeOut = 3000;
const unsigned int sUSBStartUpWait = 1250;
const unsigned int sUSBAttemptWait = 100;
const unsigned long sUSBBaudRates[] = {921600, 460800};
const int sUSBAttemptsPerRate = 3;

// A fixed-width text field of a driver record, which need not end in NUL.
std::wstring boundedText(const char* pField, std::size_t pWidth) {
  return kvo::toUnicode(pField, ::strnlen(pField, pWidth));
}

struct DeviceClass {
  SensorDevice* (*mCreate)();
  const wchar_t* mRejection;
  const char* mLogText;
};

template <typename T>
SensorDevice* create() {
  return new T();
}

const DeviceClass sDeviceClasses[] = {
    {&create<Quillmeter>, L"Not a Quillmeter device.", "Creation of the Quillmeter instance with S/N="},
    {&create<QuillmeterHiTemp>, L"Not a QuillmeterHiTemp device.",
     "Creation of the QuillmeterHiTemp instance with S/N="},
    {&create<USBTrimwell>, L"Not a USB Trimwell device.", "Creation of the USB Trimwell instance with S/N="},
    {&create<QuillmeterPA>, L"Not a QuillmeterPA device.", "Creation of the QuillmeterPA instance with S/N="},
};

// The network part of the scan: every module that answers and identifies
// itself. A module that fails in any way is skipped.
void scanNetworkDevices(DeviceDirectory::DeviceVector& rDevices) {
  std::uint32_t lCount = 0;
  try {
    if (scanWiBoxModules(lCount, sModuleDiscoveryTimeOut) != 0) return;
  } catch (const std::exception& rError) {
    KVO_LOG(10, L"Error: module discovery failed: " << kvo::toUnicode(rError.what()));
    return;
  }
  for (std::uint32_t i = 0; i < lCount; ++i) {
    std::string lMac, lIp, lPort;
    if (getWiBoxModule(i, lMac, lIp, lPort) != 0) continue;
    try {
      const boost::asio::ip::address lAddress = boost::asio::ip::make_address_v4(lIp);
      if (QuillmeterTCPIP* lDevice =
              DeviceDirectory::createTCPIPDevice(lAddress, kvo::getTCPIPLinkSettings().mPort, kvo::toUnicode(lMac)))
        rDevices.push_back(boost::shared_ptr<SensorDevice>(lDevice));
    } catch (const std::exception& rError) {
      // One bad module must not cost the others or the USB devices.
      KVO_LOG(10, L"Error: module MAC=" << lMac << L" IP=" << lIp << L" skipped: " << kvo::toUnicode(rError.what()));
    }
  }
}

}  // namespace

const std::vector<std::string>& DeviceDirectory::getAcceptedDescriptions() {
  static const std::vector<std::string> sDescriptions = {"Quillmeter", "Quillmeter18g", "USB Trimwell", "QuillmeterPA",
                                                         "Corvane IT 94627385"};
  return sDescriptions;
}

// The network query and the identification of each listed converter (its
// restart and boot waits included) run at the same time, each on a thread of
// its own with its own handle; the results are merged in bus order once all
// have ended, so a scan takes about as long as its slowest device.
bool DeviceDirectory::scanDevices(DeviceVector& rDevices, DeviceVector& rUnidentified) {
  KVO_LOG(10, L"<<");
  rDevices.clear();
  DeviceVector lNetworkDevices;  // outlives the task that fills it
  std::future<void> lNetwork = kvo::startTask([&lNetworkDevices] { scanNetworkDevices(lNetworkDevices); });

  std::vector<FT_DEVICE_LIST_INFO_NODE> lNodes;
  const bool lListed = kvo::enumerateFTDIDevices(lNodes, getAcceptedDescriptions());
  struct Converter {
    std::wstring mSerialNumber;
    std::wstring mDescription;
    std::future<boost::shared_ptr<SensorDevice>> mDevice;  // null when it did not identify itself
  };
  std::vector<Converter> lConverters;
  if (lListed) {
    lConverters.reserve(lNodes.size());
    for (const FT_DEVICE_LIST_INFO_NODE& rNode : lNodes) {
      Converter lConverter;
      lConverter.mSerialNumber = boundedText(rNode.SerialNumber, sizeof(rNode.SerialNumber));
      lConverter.mDescription = boundedText(rNode.Description, sizeof(rNode.Description));
      lConverter.mDevice =
          kvo::startTask([lSerialNumber = lConverter.mSerialNumber, lDescription = lConverter.mDescription] {
            boost::shared_ptr<SensorDevice> lDevice;
            scanUSBDevice(lSerialNumber, lDescription, lDevice);
            return lDevice;
          });
      lConverters.push_back(std::move(lConverter));
    }
  }

  // A failure of the network part leaves with what it found, once every
  // converter's task has ended (the futures wait as they are destroyed).
  try {
    lNetwork.get();
  } catch (...) {
    rDevices.insert(rDevices.end(), lNetworkDevices.begin(), lNetworkDevices.end());
    throw;
  }
  rDevices.insert(rDevices.end(), lNetworkDevices.begin(), lNetworkDevices.end());
  if (!lListed) {
    KVO_LOG(10, L"Error: cannot enumerate sensors!");
    return false;
  }
  for (Converter& rConverter : lConverters) {
    const boost::shared_ptr<SensorDevice> lDevice = rConverter.mDevice.get();
    if (lDevice) {
      rDevices.push_back(lDevice);
      continue;
    }
    KVO_LOG(10, L"Warning: could not retrieve PennixHeaderWrapper for " << rConverter.mSerialNumber);
    boost::shared_ptr<Quillmeter> lSilent(new Quillmeter());
    lSilent->setFTDISerialNumber(rConverter.mSerialNumber);
    lSilent->setFTDIDescription(rConverter.mDescription);
    rUnidentified.push_back(lSilent);
  }
  KVO_LOG(10, L">>");
  return true;
}

bool DeviceDirectory::scanUSBDevice(const std::wstring& pFTDISerialNumber, const std::wstring& pFTDIDescription,
                                    boost::shared_ptr<SensorDevice>& rDevice) {
  kvo::FTAutoOpen lOpen(pFTDISerialNumber, sUSBOpenTimeOut);
  if (!lOpen.isOpen()) {
    KVO_LOG(10, L"Cannot open the sensor device with SN=" << pFTDISerialNumber << L").");
    return false;
  }
  KVO_LOG(10, L"Successfully open the sensor device with 1=" << pFTDISerialNumber << L").");
  kvo::resetDeviceByCBUS(lOpen.getHandle());
  kvo::sleep(sUSBStartUpWait);

  QuillmeterHeaderWrapper lWrapper;
  bool lIdentified = false;
  unsigned long lIdentifiedRate = 0;
  for (unsigned long lRate : sUSBBaudRates) {
    for (int lAttempt = 0; lAttempt < sUSBAttemptsPerRate && !lIdentified; ++lAttempt) {
      kvo::sleep(sUSBAttemptWait);
      lIdentified = QuillmeterCommunicationHelper::retrieveHeaderWrapper(lOpen.getHandle(), lRate, lWrapper);
      if (!lIdentified)
        KVO_LOG(10, L"Warning: failed an attempt to retrieve PennixHeaderWrapper for "
                        << pFTDISerialNumber << L" with baudrate=" << lRate);
    }
    if (lIdentified) {
      lIdentifiedRate = lRate;
      break;
    }
  }
  if (!lIdentified) return false;

  for (const DeviceClass& rClass : sDeviceClasses) {
    std::unique_ptr<SensorDevice> lDevice(rClass.mCreate());
    try {
      lDevice->initFromPennixHeaderWrapper(lWrapper);
      if (!lDevice->isValid()) throw SensorDeviceError(lDevice.get(), rClass.mRejection);
    } catch (const SensorDeviceError& rError) {
      KVO_LOG(15, rClass.mLogText << pFTDISerialNumber << L" failed:  " << rError.what());
      continue;
    }
    FTDISensorDevice* lUSBDevice = static_cast<FTDISensorDevice*>(lDevice.get());
    lUSBDevice->setFTDISerialNumber(pFTDISerialNumber);
    lUSBDevice->setFTDIDescription(pFTDIDescription);
    lUSBDevice->setLineBaudRate(lIdentifiedRate);
    rDevice.reset(lDevice.release());
    return true;
  }
  return false;
}

QuillmeterTCPIP* DeviceDirectory::createTCPIPDevice(const boost::asio::ip::address& pAddress, unsigned short pPort,
                                                    const std::wstring& pMACAddress) {
  std::unique_ptr<QuillmeterTCPIP> lDevice(new QuillmeterTCPIP());
  lDevice->setPath(kvo::toUnicode(pAddress.to_string()));
  lDevice->setMACAddress(pMACAddress);
  lDevice->setPort(pPort);
  if (!QuillmeterCommunicationHelper::resetTCPIP(*lDevice, kvo::getTCPIPLinkSettings().mCheckTimeOut)) return nullptr;
  try {
    lDevice->initFromRetrievedPennixHeaderWrapper();
    if (!lDevice->isValid()) throw SensorDeviceError(lDevice.get(), L"Device initialization failed");
  } catch (const SensorDeviceError&) {
    return nullptr;
  }
  return lDevice.release();
}
