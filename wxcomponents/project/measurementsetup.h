// The measurement-setup file's class table and the signal type of a loaded
// signal. A setup is a narrow XML archive: "SensorDeviceCount", then per page
// "SignalWrapper" and "ViewWrapper" (polymorphic shared pointers). The
// classes are identified in the file by the numbers their registration order
// gives (0 to 11), so writer and reader register the same list:
//
//   boost::archive::xml_oarchive lArchive(lStream);
//   registerTypes(lArchive);
//
// ApplicationProject::save and ApplicationProject::load write and read it.
#pragma once

#include "rizazureva/foundation/constant.h"
// Its load of shared pointers frees what a failed load had made; included
// wherever the page classes are read.
#include "rizazureva/foundation/xmlarchiveload.h"
#include "wxcomponents/project/axessignal.h"
#include "wxcomponents/project/fftsignal.h"
#include "wxcomponents/project/modulesignal.h"
#include "wxcomponents/project/rmssignal.h"
#include "wxcomponents/project/triggeredfftsignal.h"
#include "wxcomponents/project/vibrometersignal.h"
#include "wxcomponents/project/views.h"
#include "wxcomponents/project/vpsignal.h"

// Registers the page classes on the archive, in the order of their class
// identifiers (VibrometerView's second registration adds none).
template <class Archive>
void registerTypes(Archive& rArchive) {
  rArchive.template register_type<AxesSignal>();
  rArchive.template register_type<RMSSignal>();
  rArchive.template register_type<ModuleSignal>();
  rArchive.template register_type<FFTSignal>();
  rArchive.template register_type<TriggeredFFTSignal>();
  rArchive.template register_type<VibrometerSignal>();
  rArchive.template register_type<VPSignal>();
  rArchive.template register_type<TimeView>();
  rArchive.template register_type<FrequencyView>();
  rArchive.template register_type<VibrometerView>();
  rArchive.template register_type<TriggeredFFTView>();
  rArchive.template register_type<VibrometerView>();
  rArchive.template register_type<VPView>();
}

// The type of a signal told by its class: FFT and triggered FFT signals give
// their own type; any other class is asserted and gives the empty type.
kvo::SignalType signalwrapper2signaltype(SignalWrapper* pSignal);
