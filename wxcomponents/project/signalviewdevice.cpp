/*
 * Ends a page in a fixed order, with the signal and the window dealt with before any shared
 * pointer is dropped.
 */
#include "wxcomponents/project/signalviewdevice.h"

#include "rizazureva/processing/axesunit.h"

SignalWrapper::~SignalWrapper() = default;

ViewWrapper::~ViewWrapper() = default;

SignalViewDevice::SignalViewDevice(const boost::shared_ptr<SignalWrapper>& pSignal,
                                   const boost::shared_ptr<ViewWrapper>& pView,
                                   const boost::shared_ptr<SensorDeviceWrapper>& pDevice)
    : mSignal(pSignal), mView(pView), mDevice(pDevice) {}

SignalViewDevice::~SignalViewDevice() {
  if (mSignal) mSignal->detach();
  if (mView) mView->destroyPanel();
  // Same order as implicit member destruction, the reverse of their declaration.
  mDevice.reset();
  mView.reset();
  mSignal.reset();
}
