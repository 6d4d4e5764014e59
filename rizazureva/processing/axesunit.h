// The source of every processing chain of one device and, at the same time,
// the device's processing network. As a reader plug-in it copies each new
// block of the reader's decoded buffers and sends it on its outputs "x",
// "y" and "z" with propagation, so everything downstream has processed it
// when the notification returns.
//
//   boost::shared_ptr<kvo::AxesUnit> lAxes(new kvo::AxesUnit);
//   lAxes->setProcessingUnitNetwork(lAxes.get());
//   lAxes->setOutputBufferSize(static_cast<unsigned int>(lDevice->getSampleRate() * 120));
//   lAxes->setId(L"axes");
//   lAxes->registerPlugin(lDevice, 800);   // unregistered again when lAxes dies
//   lAxes->setSourceUnit(lAxes.get());
//   lAxes->setSensorDevice(lDevice.get());
#pragma once

#include "rizazureva/acquisition/devicereader.h"
#include "rizazureva/foundation/pluginnotificationdata.h"
#include "rizazureva/processing/channels.h"
#include "rizazureva/processing/circularbuffer.h"
#include "rizazureva/processing/processingunit.h"

#include <boost/shared_ptr.hpp>
#include <boost/weak_ptr.hpp>

#include <cstdint>
#include <string>
#include <vector>

class SensorDevice;

namespace kvo {

class AxesUnit : public ProcessingUnit, public ProcessingUnitNetwork {
 public:
  typedef OutCh<float, CircularBuffer> OutputType;

  AxesUnit();
  // Removes its plug-in from the device's reader, while the device lives.
  ~AxesUnit() override;

  // The reader plug-in callback: sends the block of each axis; always true.
  bool processNotification(const PluginNotificationData& pPND);

  // Registers processNotification with the device's reader, notified per
  // block of pBlockSize samples, replacing an earlier registration of this
  // unit. Answers the plug-in id, empty when the device has no reader.
  std::wstring registerPlugin(const boost::shared_ptr<SensorDevice>& pDevice, std::uint32_t pBlockSize);
  // Removes the plug-in registered above, if its device still lives.
  void unregisterPlugin();
  const std::wstring& getPluginId() const { return mPluginId; }

  // Capacity in samples of each output's ring buffer (empties them).
  void setOutputBufferSize(unsigned int pSize);
  // Length of the three sample vectors.
  void setBlockSize(unsigned int pBlockSize);
  unsigned int getBlockSize() const { return mBlockSize; }

  void reset() override;
  void resetOutputs() override;
  // The unit has no inputs: never to be called.
  bool canProcess(InputChannel* pInput, InputChannelData* pData) override;
  void process(InputChannel* pInput, InputChannelData* pData) override;

  const std::vector<OutputType*>& getOutputChannelsFloat() const { return mOutputChannelsFloat; }

 private:
  std::vector<std::vector<float>> mOutputSamplesFloat;
  unsigned int mBlockSize;
  OutputType mX;
  OutputType mY;
  OutputType mZ;
  std::vector<OutputType*> mOutputChannelsFloat;
  // The device whose reader holds the plug-in; not owning.
  boost::weak_ptr<SensorDevice> mPluginDevice;
  std::wstring mPluginId;
};

}  // namespace kvo

// The per-device bundle of the project model: the reader's decoded buffers,
// the device and its network (sharing ownership of the whole axes unit).
class SensorDeviceWrapper {
 public:
  SensorDeviceWrapper(const DeviceReader::DecodedBuffers& pDecodedBuffers,
                      const boost::shared_ptr<SensorDevice>& pSensorDevice,
                      const boost::shared_ptr<kvo::ProcessingUnitNetwork>& pNetwork);

  // The wrapped devices are equal; buffers and networks are not compared.
  bool operator==(const SensorDeviceWrapper& pOther) const;
  bool operator!=(const SensorDeviceWrapper& pOther) const { return !(*this == pOther); }

  const DeviceReader::DecodedBuffers& getDecodedBuffers() const { return mDecodedBuffers; }
  const boost::shared_ptr<SensorDevice>& getSensorDevice() const { return mSensorDevice; }
  const boost::shared_ptr<kvo::ProcessingUnitNetwork>& getNetwork() const { return mNetwork; }

 private:
  DeviceReader::DecodedBuffers mDecodedBuffers;  // not owning
  boost::shared_ptr<SensorDevice> mSensorDevice;
  boost::shared_ptr<kvo::ProcessingUnitNetwork> mNetwork;
};
