// A page of the notebook: the signal that runs the page's unit chain, the
// view that owns the page's window and models, and the device whose samples
// feed the chain, bound in one record.
//
// A page lives as long as its record: the project's device map holds the
// only owning pointer, and the record's destructor detaches the signal and
// then lets the view delete its notebook page.
//
//   boost::shared_ptr<SignalViewDevice> lPage(new SignalViewDevice(lSignal, lView, lDevice));
//   lView->createPanel(lFrame, lFrame->getNotebook(), lPage);
//
// GUI thread only.
#pragma once

#include "wxcomponents/oscilloscope/timepagesource.h"

#include "rizazureva/foundation/constant.h"
#include "rizazureva/foundation/identification.h"

#include <boost/shared_ptr.hpp>
#include <boost/weak_ptr.hpp>

class IIRUnit;
class RMSUnit;
class SensorDeviceWrapper;
class ViewWrapper;
class WindowDestroyer;
class wxWindow;

// The page's analysis: builds a chain of units on the device network.
class SignalWrapper {
 public:
  SignalWrapper() = default;
  virtual ~SignalWrapper();
  SignalWrapper(const SignalWrapper&) = delete;
  SignalWrapper& operator=(const SignalWrapper&) = delete;

  // Hooks the chain to the device's axes outputs and sizes the sinks.
  virtual bool connect(boost::shared_ptr<SensorDeviceWrapper> pDevice) = 0;
  // Binds the sinks to the tracks or spectra of the view's models.
  virtual bool attach(ViewWrapper* pView) = 0;
  // Unhooks the chain from the device network.
  virtual bool detach() = 0;
  // Clears the chain's buffers (before its device starts again).
  virtual bool reset() = 0;
  virtual bool isVibrometer() = 0;
  // Builds the chain and connects its units by channel names.
  virtual bool init() = 0;

  // The units the time view's settings panel and exports work on; none
  // unless the signal has them.
  virtual IIRUnit* getFilterUnit() { return nullptr; }
  virtual RMSUnit* getRMSUnit() { return nullptr; }
  // True for the RMS-velocity signal only.
  virtual bool isRMSVelocity() const { return false; }

  boost::shared_ptr<SensorDeviceWrapper> getSensorDeviceWrapper() const { return mSensorDeviceWrapper; }
  const kvo::SignalType& getSignalType() const { return mSignalType; }
  void setSignalType(const kvo::SignalType& pSignalType) { mSignalType = pSignalType; }

 protected:
  kvo::SignalType mSignalType;
  boost::shared_ptr<SensorDeviceWrapper> mSensorDeviceWrapper;
};

struct SignalViewDevice;

// The page's window and models; the identifier is the page caption.
class ViewWrapper : public kvo::Identification {
 public:
  ViewWrapper() = default;
  ~ViewWrapper() override;
  ViewWrapper(const ViewWrapper&) = delete;
  ViewWrapper& operator=(const ViewWrapper&) = delete;

  // The page window; null before createPanel.
  virtual wxWindow* getPanel() = 0;
  // Creates the page window as a child of pParent and its models; pContainer
  // deletes the page again (destroyPanel).
  virtual bool createPanel(WindowDestroyer* pContainer, wxWindow* pParent,
                           boost::shared_ptr<SignalViewDevice> pOwner) = 0;
  virtual bool destroyPanel() = 0;
  virtual bool refresh() = 0;
  virtual bool isRestored() { return mRestored; }

 protected:
  bool mRestored = false;
  WindowDestroyer* mContainer = nullptr;  // not owning
  boost::weak_ptr<SignalViewDevice> mOwner;
};

struct SignalViewDevice : public TimePageSource {
  SignalViewDevice(const boost::shared_ptr<SignalWrapper>& pSignal, const boost::shared_ptr<ViewWrapper>& pView,
                   const boost::shared_ptr<SensorDeviceWrapper>& pDevice);
  // Detaches the signal, lets the view delete its page, then releases the
  // device, the view and the signal.
  ~SignalViewDevice();
  SignalViewDevice(const SignalViewDevice&) = delete;
  SignalViewDevice& operator=(const SignalViewDevice&) = delete;

  // What the page's time views read of it.
  bool hasSignal() const override { return mSignal != nullptr; }
  IIRUnit* getFilterUnit() const override { return mSignal ? mSignal->getFilterUnit() : nullptr; }
  RMSUnit* getRMSUnit() const override { return mSignal ? mSignal->getRMSUnit() : nullptr; }
  bool isRMSVelocity() const override { return mSignal && mSignal->isRMSVelocity(); }
  SensorDeviceWrapper* getSignalDevice() const override {
    return mSignal ? mSignal->getSensorDeviceWrapper().get() : nullptr;
  }
  SensorDeviceWrapper* getPageDevice() const override { return mDevice.get(); }

  boost::shared_ptr<SignalWrapper> mSignal;
  boost::shared_ptr<ViewWrapper> mView;
  boost::shared_ptr<SensorDeviceWrapper> mDevice;
};
