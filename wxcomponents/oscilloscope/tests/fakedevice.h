// Test fixtures of the time view: a device of a given rate whose reader can
// be switched live, tracks fed from ring buffers of that device, and an
// observer counting a model's notifications.
#pragma once

#include "wxcomponents/oscilloscope/oscilloscopemodel.h"
#include "wxcomponents/oscilloscope/tracks.h"

#include "rizazureva/acquisition/devicereader.h"
#include "rizazureva/devices/sensordevice.h"
#include "rizazureva/processing/axesunit.h"

#include <boost/make_shared.hpp>
#include <boost/shared_ptr.hpp>

#include <cmath>
#include <string>
#include <vector>

namespace osctest {

class FakeReader : public DeviceReader {
 public:
  bool open() override { return true; }
  bool close() override { return true; }
  bool setSensorDevice(SensorDevice* pDevice) override {
    mDevice = pDevice;
    return true;
  }
  SensorDevice* getSensorDevice() override { return mDevice; }
  void* getDeviceHandle() override { return nullptr; }
  bool reset() override { return true; }
  void dataReaderThread() override {}
  void setLive(bool pLive) { mPluginNotificationEnabled = pLive; }

  SensorDevice* mDevice = nullptr;
};

class FakeDevice : public SensorDevice {
 public:
  // pWithReader false: a device that has no reader.
  explicit FakeDevice(float pRate, bool pWithReader = true) : mWithReader(pWithReader) {
    mSampleRate = pRate;
    mReader.setSensorDevice(this);
  }
  DeviceReader* getDeviceReader() override { return mWithReader ? &mReader : nullptr; }
  bool initFromPennixHeaderWrapperConcrete() override { return true; }
  bool initFromRetrievedPennixHeaderWrapperConcrete() override { return true; }
  std::wstring getDisplayName() const override { return L"fake"; }
  void setRate(float pRate) { mSampleRate = pRate; }

  FakeReader mReader;
  bool mWithReader;

 protected:
  boost::shared_ptr<DeviceReader> createDeviceReader() override { return boost::shared_ptr<DeviceReader>(); }
};

// A device of the rate whose frequency band is [pLow, pHigh] Hz.
struct RangedDevice : public FakeDevice {
  RangedDevice(float pRate, float pLow, float pHigh) : FakeDevice(pRate) { setRange(pLow, pHigh); }
  void setRange(float pLow, float pHigh) { mFrequencyRange = kvo::Range<float>(pLow, pHigh); }
};

inline boost::shared_ptr<SensorDeviceWrapper> makeWrapper(const boost::shared_ptr<FakeDevice>& pDevice) {
  DeviceReader::DecodedBuffers lBuffers{{nullptr, nullptr, nullptr}};
  return boost::make_shared<SensorDeviceWrapper>(lBuffers, pDevice, boost::shared_ptr<kvo::ProcessingUnitNetwork>());
}

inline boost::shared_ptr<CircularBuffer<float>> makeBuffer(std::size_t pCapacity, const std::vector<float>& pValues) {
  boost::shared_ptr<CircularBuffer<float>> lBuffer(new CircularBufferInfinite<float>());
  lBuffer->setSize(pCapacity);
  lBuffer->write(pValues.data(), pValues.size());
  return lBuffer;
}

inline std::vector<float> ramp(std::size_t pCount, float pFirst = 0.0f) {
  std::vector<float> lValues(pCount);
  for (std::size_t i = 0; i < pCount; ++i) lValues[i] = pFirst + static_cast<float>(i);
  return lValues;
}

inline std::vector<float> sine(std::size_t pCount, double pFrequency, double pRate, double pAmplitude,
                               std::size_t pStart = 0) {
  std::vector<float> lValues(pCount);
  for (std::size_t i = 0; i < pCount; ++i)
    lValues[i] = static_cast<float>(pAmplitude * std::sin(2.0 * 3.14159265358979 * pFrequency *
                                                          static_cast<double>(i + pStart) / pRate));
  return lValues;
}

// A track named pId with the samples in a ring of pCapacity, fed by pDevice.
inline boost::shared_ptr<TrackT<float>> makeTrack(const std::wstring& pId, const boost::shared_ptr<FakeDevice>& pDevice,
                                                  std::size_t pCapacity, const std::vector<float>& pValues) {
  boost::shared_ptr<TrackT<float>> lTrack(new TrackT<float>);
  lTrack->setId(pId);
  lTrack->setSamples(makeBuffer(pCapacity, pValues));
  if (pDevice) lTrack->setSensorDeviceWrapper(makeWrapper(pDevice));
  return lTrack;
}

// A model with a setting of the given canvas size, the tracks (the first
// selected) and an unset selection.
inline boost::shared_ptr<OscilloscopeModel> makeModel(const std::vector<boost::shared_ptr<TrackT<float>>>& pTracks,
                                                      unsigned int pWidth = 800, unsigned int pHeight = 400) {
  boost::shared_ptr<OscilloscopeModel> lModel(new OscilloscopeModel);
  boost::shared_ptr<OscilloscopeSetting> lSetting(new OscilloscopeSetting);
  lSetting->setCanvasSize(kvo::Vector2<unsigned int>(pWidth, pHeight));
  lModel->setSetting(lSetting);
  boost::shared_ptr<TracksT<float>> lTracks(new TracksT<float>);
  for (const auto& rTrack : pTracks) lTracks->addTrack(rTrack);
  lModel->setTracks(lTracks);
  lModel->setSelection(boost::make_shared<OscilloscopeSelection>());
  lModel->setLevelLines(boost::make_shared<std::vector<LevelLine>>());
  return lModel;
}

// Counts the notifications it receives and keeps the last one's flags.
template <typename Model>
struct NotificationCounter final : public ObserverBase<Model> {
  bool observe(IObservable*, const ObserverFlags& pFlags) override {
    ++mCalls;
    mLastFlags = pFlags.getMask();
    return true;
  }
  int mCalls = 0;
  std::uint32_t mLastFlags = 0;
};

}  // namespace osctest
