// Finding every reachable sensor: Wi-Fi modules on the network first (each a
// QuillmeterTCPIP identified over TCP/IP), then the FTDI converters with an
// accepted USB description (each identified over USB and made a device of
// the first class that accepts it). Present but silent USB devices are
// listed apart. The network query and each converter's identification run
// at the same time on threads of their own; the calling thread waits for all
// of them. The devices come back closed.
#pragma once

#include <boost/asio/ip/address.hpp>
#include <boost/shared_ptr.hpp>

#include <string>
#include <vector>

class SensorDevice;
class QuillmeterTCPIP;

class DeviceDirectory {
 public:
  typedef std::vector<boost::shared_ptr<SensorDevice>> DeviceVector;

  // Empties rDevices and fills it with the network devices, then the USB
  // devices in bus order, whatever order their identifications end in;
  // appends the USB devices that did not identify themselves to
  // rUnidentified (bare Quillmeter objects with FTDI serial number and
  // description). False when the USB devices could not be listed (rDevices
  // then holds the network devices).
  static bool scanDevices(DeviceVector& rDevices, DeviceVector& rUnidentified);

  // Opens the converter by serial number, restarts and identifies it (921600
  // then 460800 baud, three attempts each) and makes rDevice a device of the
  // first class that accepts it; false, rDevice unchanged, otherwise.
  static bool scanUSBDevice(const std::wstring& pFTDISerialNumber, const std::wstring& pFTDIDescription,
                            boost::shared_ptr<SensorDevice>& rDevice);

  // A new, identified device behind the module at that address, or null when
  // the module does not answer or the device does not identify itself.
  static QuillmeterTCPIP* createTCPIPDevice(const boost::asio::ip::address& pAddress, unsigned short pPort,
                                            const std::wstring& pMACAddress);

  // The USB descriptions of the sensors, in the order they are compared.
  static const std::vector<std::string>& getAcceptedDescriptions();
};
