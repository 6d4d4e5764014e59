// A device with its axes unit as network, fed with sines block by block as
// the reader plug-in would, for the signal tests and benchmarks.
#pragma once

#include "rizazureva/devices/sensordevice.h"
#include "rizazureva/processing/axesunit.h"
#include "rizazureva/testsupport/devicefixtures.h"

#include <boost/make_shared.hpp>

#include <cmath>
#include <string>
#include <vector>

namespace signaltest {

struct Rig {
  Rig() {
    const boost::shared_ptr<Quillmeter> lDevice = boost::make_shared<Quillmeter>();
    lDevice->initFromPennixHeaderWrapper(fixtures::wrapper("73864185", "V3.2", "12345678"));
    mDevice = lDevice;
    mAxes.reset(new kvo::AxesUnit);
    mAxes->setProcessingUnitNetwork(mAxes.get());
    mAxes->setOutputBufferSize(8192 * 4);
    mAxes->setId(L"axes");
    mAxes->setSourceUnit(mAxes.get());
    mAxes->setSensorDevice(mDevice.get());
    mWrapper = boost::make_shared<SensorDeviceWrapper>(DeviceReader::DecodedBuffers{}, mDevice, mAxes);
  }

  // pCount samples per axis, axis i a sine of pAmplitude[i] at pHz (device
  // rate), sent in blocks of pBlock with propagation.
  void feed(unsigned int pCount, float pHz, const float (&pAmplitude)[3], unsigned int pBlock = 800) {
    const double lRate = mDevice->getSampleRate();
    std::vector<float> lBlock(pBlock);
    for (unsigned int lDone = 0; lDone < pCount; lDone += pBlock) {
      const unsigned int lCount = std::min(pBlock, pCount - lDone);
      for (int i = 0; i < 3; ++i) {
        for (unsigned int k = 0; k < lCount; ++k)
          lBlock[k] = pAmplitude[i] * static_cast<float>(std::sin(2.0 * M_PI * pHz * (mSent + k) / lRate));
        mAxes->getOutputChannelsFloat()[i]->sendData(lBlock.data(), lCount, true);
      }
      mSent += lCount;
    }
  }

  boost::shared_ptr<SensorDevice> mDevice;
  boost::shared_ptr<kvo::AxesUnit> mAxes;
  boost::shared_ptr<SensorDeviceWrapper> mWrapper;
  unsigned long mSent = 0;
};

}  // namespace signaltest
