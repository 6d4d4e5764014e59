// The RMS page's signal: filter "IIRXYZ", band-limited RMS velocity
// "RMSXYZ" and the sinks "RMS Velocity X/Y/Z" behind tracks of the same
// names, at mValuesPerSecond (8) values a second.
// Archive (class version 0): "IIRUnit", "RMSUnit"; no base element.
#pragma once

#include "wxcomponents/project/signalbase.h"

#include "rizazureva/processing/iirunit.h"
#include "rizazureva/processing/rmsunit.h"

#include <boost/serialization/nvp.hpp>
#include <boost/serialization/shared_ptr.hpp>
#include <boost/serialization/void_cast.hpp>
#include <boost/shared_ptr.hpp>

class RMSSignal : public SignalBase {
 public:
  RMSSignal() = default;
  ~RMSSignal() override;

  bool connect(boost::shared_ptr<SensorDeviceWrapper> pDevice) override;
  // Besides the tracks: the settings' second page goes, the Y labels read
  // in mm/s.
  bool attach(ViewWrapper* pView) override;
  bool detach() override;
  bool reset() override;
  bool isVibrometer() override { return false; }
  bool init() override;
  IIRUnit* getFilterUnit() override { return mIIRUnit.get(); }
  RMSUnit* getRMSUnit() override { return mRMSUnit.get(); }
  bool isRMSVelocity() const override { return true; }

  boost::shared_ptr<Sink> mSinkX, mSinkY, mSinkZ;
  boost::shared_ptr<IIRUnit> mIIRUnit;
  boost::shared_ptr<RMSUnit> mRMSUnit;
  TrackPtr mTrackX, mTrackY, mTrackZ;
  unsigned int mValuesPerSecond = 0;

  template <class Archive>
  void serialize(Archive& rArchive, const unsigned int /*pVersion*/) {
    boost::serialization::void_cast_register<RMSSignal, SignalWrapper>();
    rArchive & boost::serialization::make_nvp("IIRUnit", mIIRUnit);
    rArchive & boost::serialization::make_nvp("RMSUnit", mRMSUnit);
  }
};

BOOST_CLASS_VERSION(RMSSignal, 0)
