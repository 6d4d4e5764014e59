// The pattern the page signals share: sink sizing from the global buffer
// length, track and spectrum find-or-create with their binding, the detach
// and reset walks, and the archive records of the signal and view bases.
//
//   class AxesSignal : public SignalBase { ... };
//   attachTracks(pView, {{&mTrackX, L"Acceleration X", kvo::Color::YELLOW(), L"m/s²", mSinkX.get(), 0}});
//   detachUnits({mSinkX.get(), mIIRUnit.get()});
//
// Archives: SignalWrapper writes "SignalType" ("name", "value"), ViewWrapper
// "Id"; both are abstract for the library. GUI thread only.
#pragma once

#include "wxcomponents/oscilloscope/tracks.h"
#include "wxcomponents/project/signalviewdevice.h"
#include "wxcomponents/spectrum/spectrum.h"

#include "rizazureva/foundation/colorkvo.h"
#include "rizazureva/foundation/constant.h"
#include "rizazureva/processing/channelsinkunit.h"
#include "rizazureva/processing/fft.h"
#include "rizazureva/processing/processingunit.h"

#include <boost/serialization/assume_abstract.hpp>
#include <boost/serialization/nvp.hpp>
#include <boost/serialization/split_free.hpp>
#include <boost/serialization/string.hpp>
#include <boost/serialization/version.hpp>
#include <boost/shared_ptr.hpp>

#include <initializer_list>
#include <string>

class TimeView;

class SignalBase : public SignalWrapper {
 public:
  typedef ChannelSinkUnitT<float> Sink;
  typedef ChannelSinkUnitT<FFT<float>::Result> ResultSink;
  typedef boost::shared_ptr<TrackT<float>> TrackPtr;

  // Output-buffer length of the chains' intermediate units.
  static constexpr unsigned int sBufferSize = 16384;

  // Finds the spectrum pName in rSpectrums or makes it with the given
  // appearance and units (the first one added is selected); in every case
  // binds its results to pResults and its device (weakly) to pDevice.
  static boost::shared_ptr<Spectrum> addSpectrumToModel(const boost::shared_ptr<Spectrums>& pSpectrums,
                                                        const std::wstring& pName, const std::wstring& pMeasureUnit,
                                                        const std::wstring& pTargetMeasureUnit,
                                                        const kvo::Color& pColor,
                                                        const kvo::SpectrumDrawModeType& pDrawMode,
                                                        const boost::shared_ptr<Spectrum::ResultBuffer>& pResults,
                                                        const boost::shared_ptr<SensorDeviceWrapper>& pDevice);

  // Global "TimeViewBufferLength" in seconds (60 when absent).
  static unsigned int timeViewBufferLength();
  // pSeconds x pRate in single precision, truncated.
  static unsigned int sinkSize(unsigned int pSeconds, float pRate);

 protected:
  // A track spec of attachTracks: the member to fill, name, colour, unit,
  // sink, own sample rate (0: the device's).
  struct TrackSpec {
    TrackPtr* mMember;
    const wchar_t* mName;
    kvo::Color mColor;
    const wchar_t* mMeasureUnit;
    Sink* mSink;
    float mSampleRate;
  };

  // The device's sample rate (0 without device).
  float deviceSampleRate() const;
  // Connects the device network's "x", "y", "z" to pUnit's "in0".."in2".
  void connectAxes(kvo::ProcessingUnit* pUnit);
  // Hands the device network to every unit given (empty ones skipped).
  void giveNetwork(std::initializer_list<kvo::ProcessingUnit*> pUnits);

  // The common attach steps on a time view: tracks found or made and bound,
  // the tracks marked new, the panel setting (settings hidden, control bar
  // shown). Null when pView is no TimeView or its model holds no tracks
  // (asserted); the view otherwise.
  TimeView* attachTracks(ViewWrapper* pView, std::initializer_list<TrackSpec> pTracks);

  // disconnectInputs on each unit, failures logged ("lSuccess").
  static void detachUnits(std::initializer_list<kvo::ProcessingUnit*> pUnits);
  // reset(false) on each unit.
  static void resetUnits(std::initializer_list<kvo::ProcessingUnit*> pUnits);
};

BOOST_SERIALIZATION_ASSUME_ABSTRACT(SignalWrapper)
BOOST_SERIALIZATION_ASSUME_ABSTRACT(ViewWrapper)
BOOST_CLASS_VERSION(SignalWrapper, 0)
BOOST_CLASS_VERSION(ViewWrapper, 0)

namespace boost {
namespace serialization {

template <class Archive>
void save(Archive& rArchive, const SignalWrapper& rSignal, const unsigned int /*pVersion*/) {
  const kvo::SignalType lType = rSignal.getSignalType();
  rArchive << make_nvp("SignalType", lType);
}

// An unknown name reads as the table's first type (AXES, 0).
template <class Archive>
void load(Archive& rArchive, SignalWrapper& rSignal, const unsigned int /*pVersion*/) {
  kvo::SignalType lType;
  rArchive >> make_nvp("SignalType", lType);
  rSignal.setSignalType(lType);
}

template <class Archive>
void serialize(Archive& rArchive, SignalWrapper& rSignal, const unsigned int pVersion) {
  split_free(rArchive, rSignal, pVersion);
}

template <class Archive>
void serialize(Archive& rArchive, ViewWrapper& rView, const unsigned int /*pVersion*/) {
  rArchive & make_nvp("Id", rView.mId);
}

}  // namespace serialization
}  // namespace boost
