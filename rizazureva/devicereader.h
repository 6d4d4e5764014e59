// What the devices and the processing network need of a device reader: the
// binding to its device, its open state and transport handle, its three
// decoded sample buffers and its notification plug-ins. The reader base with
// its thread, buffers and plug-in list implements these operations; the USB,
// TCP/IP and recording-file readers derive from it.
#pragma once

#include <boost/bind/bind.hpp>
#include <boost/function.hpp>
#include <boost/shared_ptr.hpp>

#include <array>
#include <cstdint>
#include <string>

template <typename T>
class CircularBuffer;
class SensorDevice;
class QuillmeterHeaderWrapper;
struct PluginNotificationData;

class DeviceReader {
 public:
  // A plug-in's callback: true when it took the block, false to be removed.
  typedef boost::function<bool(const PluginNotificationData&)> PluginCallback;
  // The decoded buffers of the axes x, y, z (owned by the reader).
  typedef std::array<CircularBuffer<float>*, 3> DecodedBuffers;

  virtual ~DeviceReader() = default;

  // Binds the reader to its device (not owning) and copies the device's
  // calibration into the sample extractor; false when the device is not of
  // the reader's kind.
  virtual bool setSensorDevice(SensorDevice* pDevice) = 0;
  virtual SensorDevice* getSensorDevice() = 0;
  // The open transport handle (an FT_HANDLE for the USB reader).
  virtual void* getDeviceHandle() = 0;

  virtual bool isOpen() const = 0;
  virtual const DecodedBuffers& getDecodedBuffers() const = 0;

  // Adds a plug-in whose first block starts at the current count of
  // collected samples; answers the plug-in's id. The plug-in refers to its
  // object without owning it.
  template <class T>
  std::wstring registerPlugin(T* pObject, bool (T::*pFunction)(const PluginNotificationData&),
                              std::uint32_t pNotifyChunk) {
    return registerPluginCallback(boost::bind(pFunction, pObject, boost::placeholders::_1), pNotifyChunk);
  }
  virtual std::wstring registerPluginCallback(const PluginCallback& pCallback, std::uint32_t pNotifyChunk) = 0;
  // True when a plug-in with that id was removed.
  virtual bool unregisterPlugin(const std::wstring& pId) = 0;
  virtual bool unregisterAllPlugins() = 0;
};

// The readers of the three device kinds, created unbound, and the reading of
// a recording file's identification records. Defined with the readers
// (devicereaderbindings.cpp).
boost::shared_ptr<DeviceReader> createQuillmeterReader();
boost::shared_ptr<DeviceReader> createQuillmeterTCPIPReader();
boost::shared_ptr<DeviceReader> createFilePennixReader();
// Fills rWrapper from the header of the recording at pPath; false (after a
// log entry) when the file has no usable header.
bool readRecordingHeaderWrapper(const std::wstring& pPath, QuillmeterHeaderWrapper& rWrapper);
