// Test fixtures of the processing units: a device of a given rate, a source
// unit that is its own network (outputs "x", "y", "z"), a collector of float
// values and one of spectra, and synthetic signals.
#pragma once

#include "rizazureva/devices/sensordevice.h"
#include "rizazureva/processing/channels.h"
#include "rizazureva/processing/circularbuffer.h"
#include "rizazureva/processing/fft.h"
#include "rizazureva/processing/processingunit.h"

#include <boost/shared_ptr.hpp>

#include <cmath>
#include <cstddef>
#include <string>
#include <vector>

namespace units_test {

const double kPi = 3.14159265358979323846;

class TestDevice : public SensorDevice {
 public:
  explicit TestDevice(float pRate) { mSampleRate = pRate; }
  DeviceReader* getDeviceReader() override { return nullptr; }
  bool initFromPennixHeaderWrapperConcrete() override { return true; }
  bool initFromRetrievedPennixHeaderWrapperConcrete() override { return true; }
  std::wstring getDisplayName() const override { return L"test"; }

 protected:
  boost::shared_ptr<DeviceReader> createDeviceReader() override { return boost::shared_ptr<DeviceReader>(); }
};

// The stream of a device: float outputs "x", "y", "z"; the unit is its own
// network.
class Source : public kvo::ProcessingUnit, public kvo::ProcessingUnitNetwork {
 public:
  typedef kvo::OutCh<float, CircularBuffer> Out;

  explicit Source(std::size_t pCapacity = 1u << 20) : mOut{{L"x", nullptr}, {L"y", nullptr}, {L"z", nullptr}} {
    for (Out& rOut : mOut) {
      rOut.setProcessingUnit(this);
      addOutputChannel(&rOut);
      rOut.getBuffer().setSize(pCapacity);
    }
    setSourceUnit(this);
  }
  bool canProcess(kvo::InputChannel*, InputChannelData*) override { return false; }
  void process(kvo::InputChannel*, InputChannelData*) override {}
  void reset() override {}
  void resetOutputs() override {}
  bool send(std::size_t pAxis, const std::vector<float>& pItems) {
    return mOut[pAxis].sendData(pItems.data(), static_cast<unsigned int>(pItems.size()), true);
  }
  void sendAll(const std::vector<float>& pX, const std::vector<float>& pY, const std::vector<float>& pZ) {
    send(0, pX);
    send(1, pY);
    send(2, pZ);
  }
  Out mOut[3];
};

// Consumes everything it is sent and keeps it, one entry per block too.
template <typename T>
class Collector : public kvo::ProcessingUnit {
 public:
  Collector() : mIn(L"in", this) {}
  bool canProcess(kvo::InputChannel* pIn, InputChannelData*) override { return pIn->available() > 0; }
  void process(kvo::InputChannel* pIn, InputChannelData* pData) override {
    const unsigned int n = pIn->available();
    std::vector<T> lItems(n);
    std::size_t lRead = 0;
    mIn.getBuffer().read(pData->mBaseIndex, lItems.data(), n, lRead);
    mItems.insert(mItems.end(), lItems.begin(), lItems.end());
    mBlockSizes.push_back(n);
    pIn->hopLastNotificationSampleNumber(n);
  }
  void reset() override {}
  void resetOutputs() override {}
  kvo::InCh<T, CircularBuffer> mIn;
  std::vector<T> mItems;
  std::vector<unsigned int> mBlockSizes;
};

inline std::vector<float> sine(double pFreq, double pAmplitude, double pRate, std::size_t pCount,
                               std::size_t pStart = 0) {
  std::vector<float> lSamples(pCount);
  for (std::size_t i = 0; i < pCount; ++i)
    lSamples[i] =
        static_cast<float>(pAmplitude * std::sin(2.0 * kPi * pFreq * static_cast<double>(i + pStart) / pRate));
  return lSamples;
}

inline std::vector<float> constant(std::size_t pCount, float pValue) { return std::vector<float>(pCount, pValue); }

inline std::vector<float> ramp(std::size_t pCount, float pFirst) {
  std::vector<float> lSamples(pCount);
  for (std::size_t i = 0; i < pCount; ++i) lSamples[i] = pFirst + static_cast<float>(i);
  return lSamples;
}

}  // namespace units_test
