// The module page's signal: filter "ModuleIIRXYZ" into the sinks "X", "Y",
// "Z" and into the vector-modulus units "XY", "XZ", "YZ", "XYZ", each with
// its sink of the same name, behind seven tracks of a time view.
// Archive: class version 1 keeps the filter ("IIRUnit", its settings as the
// axes page keeps them); version 0 was an empty element, whose pages come
// back with a default filter. init builds everything else anew.
#pragma once

#include "wxcomponents/project/signalbase.h"

#include "rizazureva/processing/iirunit.h"
#include "rizazureva/processing/moduleunit.h"

#include <boost/serialization/nvp.hpp>
#include <boost/serialization/shared_ptr.hpp>
#include <boost/serialization/void_cast.hpp>
#include <boost/shared_ptr.hpp>

class ModuleSignal : public SignalBase {
 public:
  ModuleSignal() = default;
  ~ModuleSignal() override;

  bool connect(boost::shared_ptr<SensorDeviceWrapper> pDevice) override;
  // Besides the tracks: the settings' third page goes.
  bool attach(ViewWrapper* pView) override;
  bool detach() override;
  bool reset() override;
  bool isVibrometer() override { return false; }
  bool init() override;
  IIRUnit* getFilterUnit() override { return mIIRUnit.get(); }

  boost::shared_ptr<IIRUnit> mIIRUnit;
  boost::shared_ptr<Sink> mSinkX, mSinkY, mSinkZ;
  boost::shared_ptr<Sink> mSinkXY, mSinkYZ, mSinkXZ, mSinkXYZ;
  boost::shared_ptr<ModuleUnit> mModuleUnitXY, mModuleUnitXZ, mModuleUnitYZ, mModuleUnitXYZ;
  TrackPtr mTrackX, mTrackY, mTrackZ, mTrackXY, mTrackXZ, mTrackYZ, mTrackXYZ;

  template <class Archive>
  void serialize(Archive& rArchive, const unsigned int pVersion) {
    boost::serialization::void_cast_register<ModuleSignal, SignalWrapper>();
    if (pVersion >= 1) rArchive & boost::serialization::make_nvp("IIRUnit", mIIRUnit);
  }
};

BOOST_CLASS_VERSION(ModuleSignal, 1)
