/*
 * Feeds the decoded samples of a device's three axes into the processing chains. registerPlugin
 * hooks processNotification into the device's reader; each notification then reads one block per
 * axis into work vectors and sends it through the output channels, which runs the downstream units
 * before the call returns. The plug-in id and the weak device pointer describe the current
 * registration and are set and cleared together. The wrapper class at the end bundles buffers,
 * device and network.
 */
#include "rizazureva/processing/axesunit.h"

#include "rizazureva/devices/sensordevice.h"
#include "rizazureva/foundation/log.h"

#include <algorithm>

namespace kvo {

AxesUnit::AxesUnit()
    : mOutputSamplesFloat(3), mBlockSize(0), mX(L"x", this), mY(L"y", this), mZ(L"z", this) {
  // The three outputs have registered themselves with the unit while being constructed, so reset
  // can now collect them.
  reset();
}

AxesUnit::~AxesUnit() { unregisterPlugin(); }

std::wstring AxesUnit::registerPlugin(const boost::shared_ptr<SensorDevice>& pDevice, std::uint32_t pBlockSize) {
  // Dropping the old registration first means that a failure below leaves the unit unregistered,
  // not still tied to the previous device.
  unregisterPlugin();
  DeviceReader* lReader = pDevice ? pDevice->getDeviceReader() : nullptr;
  if (!lReader) {
    KVO_LOG(10, L"Error: no device reader to register " << getId() << L" with");
    return std::wstring();
  }
  mPluginId = lReader->registerPlugin(this, &AxesUnit::processNotification, pBlockSize);
  mPluginDevice = pDevice;
  return mPluginId;
}

void AxesUnit::unregisterPlugin() {
  // The device owns its reader: while the device lives, so does the reader.
  const boost::shared_ptr<SensorDevice> lDevice = mPluginDevice.lock();
  // With the device gone or nothing registered, only the two fields are cleared, so a second call
  // has no further effect.
  if (lDevice && !mPluginId.empty()) {
    if (DeviceReader* lReader = lDevice->getDeviceReader()) lReader->unregisterPlugin(mPluginId);
  }
  mPluginDevice.reset();
  mPluginId.clear();
}

bool AxesUnit::processNotification(const PluginNotificationData& pPND) {
  DeviceReader* lReader = pPND.getDeviceReader();
  KVO_ASSERT(pPND.getDeviceReader (), "Error: there is not a valid device reader pointer in the PluginNotificationData");
  if (!lReader) return true;

  const unsigned int lBlockSize = pPND.getNumberOfSamples();
  // The length of the work vectors is what read is asked for below, so they must match the block
  // announced.
  if (mBlockSize != lBlockSize) setBlockSize(lBlockSize);
  const std::size_t lStart = pPND.getFirstSampleIndex();

  const DeviceReader::DecodedBuffers& lBuffers = lReader->getDecodedBuffers();
  // An axis without a buffer keeps the count 0, which makes the minimum below 0 and holds back the
  // block on the other axes too.
  std::size_t lCounts[3] = {0, 0, 0};
  for (std::size_t i = 0; i < 3; ++i) {
    if (lBuffers[i]) lBuffers[i]->read(lStart, mOutputSamplesFloat[i].data(), mOutputSamplesFloat[i].size(), lCounts[i]);
  }
  const std::size_t lRead = lCounts[2];
  KVO_ASSERT(lRead == mOutputSamplesFloat[0].size (), "Bug: dumbass!");

  // Only samples read on every axis are sent, so the axes stay in step.
  const std::size_t lCount = std::min(lCounts[0], std::min(lCounts[1], lCounts[2]));
  if (lCount == 0) return true;
  // With counts of 800, 800 and 640 each axis sends its first 640 samples. Propagation happens
  // inside the loop, so units fed by the first output run before the next axis is sent.
  for (std::size_t i = 0; i < mOutputChannelsFloat.size() && i < 3; ++i)
    mOutputChannelsFloat[i]->sendData(mOutputSamplesFloat[i].data(), static_cast<unsigned int>(lCount), true);
  return true;
}

void AxesUnit::setOutputBufferSize(unsigned int pSize) {
  // Best done before inputs connect: setSize restarts the item count, and read positions taken
  // earlier would lie ahead of it.
  for (OutputType* lOutput : mOutputChannelsFloat) lOutput->getBuffer().setSize(pSize);
}

void AxesUnit::setBlockSize(unsigned int pBlockSize) {
  for (std::vector<float>& rSamples : mOutputSamplesFloat) rSamples.resize(pBlockSize, 0.0f);
  mBlockSize = pBlockSize;
}

void AxesUnit::reset() {
  ProcessingUnit::reset(false);
  mOutputChannelsFloat.clear();
  // The cast relies on every registered output being an OutputType, as x, y and z are.
  for (OutputChannel* lOutput : getOutputChannels()) mOutputChannelsFloat.push_back(static_cast<OutputType*>(lOutput));
}

void AxesUnit::resetOutputs() {
  for (OutputType* lOutput : mOutputChannelsFloat) lOutput->reset();
}

bool AxesUnit::canProcess(InputChannel* /*pInput*/, InputChannelData* /*pData*/) {
  KVO_ASSERT(false, "Bug: should never be called!");
  return false;
}

void AxesUnit::process(InputChannel* /*pInput*/, InputChannelData* /*pData*/) {
  KVO_ASSERT(false, "Bug: should never be called!");
}

}  // namespace kvo

SensorDeviceWrapper::SensorDeviceWrapper(const DeviceReader::DecodedBuffers& pDecodedBuffers,
                                         const boost::shared_ptr<SensorDevice>& pSensorDevice,
                                         const boost::shared_ptr<kvo::ProcessingUnitNetwork>& pNetwork)
    : mDecodedBuffers(pDecodedBuffers), mSensorDevice(pSensorDevice), mNetwork(pNetwork) {}

bool SensorDeviceWrapper::operator==(const SensorDeviceWrapper& pOther) const {
  // A wrapper without a device equals nothing, not even itself.
  if (!mSensorDevice || !pOther.mSensorDevice) return false;
  return *mSensorDevice == *pOther.mSensorDevice;
}
