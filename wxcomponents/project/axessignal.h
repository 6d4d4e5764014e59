// The axes page's signal: filter "IIRXYZ", trigger "trigger" and the sinks
// "X", "Y", "Z" behind the tracks "Acceleration X/Y/Z" of a time view.
// Archive (class version 0): "Trigger", "IIRUnit"; no base element.
#pragma once

#include "wxcomponents/project/signalbase.h"

#include "rizazureva/processing/iirunit.h"
#include "rizazureva/processing/triggerunit.h"

#include <boost/serialization/nvp.hpp>
#include <boost/serialization/shared_ptr.hpp>
#include <boost/serialization/void_cast.hpp>
#include <boost/shared_ptr.hpp>

class AxesSignal : public SignalBase {
 public:
  AxesSignal() = default;
  ~AxesSignal() override;

  bool connect(boost::shared_ptr<SensorDeviceWrapper> pDevice) override;
  bool attach(ViewWrapper* pView) override;
  bool detach() override;
  bool reset() override;
  bool isVibrometer() override { return false; }
  bool init() override;
  IIRUnit* getFilterUnit() override { return mIIRUnit.get(); }

  boost::shared_ptr<Sink> mSinkX, mSinkY, mSinkZ;
  boost::shared_ptr<TriggerUnit> mTriggerUnit;
  boost::shared_ptr<IIRUnit> mIIRUnit;
  TrackPtr mTrackX, mTrackY, mTrackZ;

  template <class Archive>
  void serialize(Archive& rArchive, const unsigned int /*pVersion*/) {
    boost::serialization::void_cast_register<AxesSignal, SignalWrapper>();
    rArchive & boost::serialization::make_nvp("Trigger", mTriggerUnit);
    rArchive & boost::serialization::make_nvp("IIRUnit", mIIRUnit);
  }
};

BOOST_CLASS_VERSION(AxesSignal, 0)
