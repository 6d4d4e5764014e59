// The spectrum pages' signal (FFTACCELERATION, FFTVELOCITY, FFTDISPLACEMENT):
// per axis an FFT unit "FFTx/y/z" with its result sink "FFTx/y/zSink", and an
// overall unit over the view's frequency range, behind the spectra
// "<Acceleration|Velocity|Displacement> X/Y/Z" of a frequency view. It
// observes the view's model, binds its FFT units to the control bar and gives
// the spectrum panel the units, measure unit and device its exports read.
//
// Archive (class version 0): "SignalWrapper" (the base), "mFFT0".."mFFT2".
#pragma once

#include "wxcomponents/project/signalbase.h"
#include "wxcomponents/spectrum/spectrum.h"

#include "rizazureva/foundation/iobservable.h"
#include "rizazureva/processing/fftunit.h"
#include "rizazureva/processing/overallunit.h"

#include <boost/serialization/base_object.hpp>
#include <boost/serialization/nvp.hpp>
#include <boost/serialization/shared_ptr.hpp>
#include <boost/shared_ptr.hpp>

#include <string>

class FFTSignal : public SignalBase, public ObserverBase<SpectrumModel> {
 public:
  // The reference rate the resolutions are given for.
  static constexpr float sReferenceRate = 8192.0f;
  // Results kept on each FFT unit's output and in each result sink. Their
  // readers (view, overall unit, exports, thresholds) take the newest only;
  // a result holds N/2 + 1 bins (2 MiB at N = 524288), so a longer history
  // would grow a page's memory with every result.
  static constexpr unsigned int sResultsKept = 2;

  FFTSignal() = default;
  ~FFTSignal() override;

  bool connect(boost::shared_ptr<SensorDeviceWrapper> pDevice) override;
  bool attach(ViewWrapper* pView) override;
  bool detach() override;
  bool reset() override;
  bool isVibrometer() override { return false; }
  bool init() override;
  // Gives the overall unit the view setting's frequency range when new.
  bool observe(IObservable* pObservable, const ObserverFlags& pFlags) override;

  // The FFT length for a resolution in the X unit (Hz or RPM): the nearest
  // power of two to 8192 / Hz; 0 (no length) for the unit None or a
  // resolution that is not positive.
  static unsigned int fftLength(const kvo::SpectrumXMeasurementUnit& pUnit, float pResolution);

  boost::shared_ptr<FFTUnit> mFFT[3];
  boost::shared_ptr<ResultSink> mFFTSink[3];
  boost::shared_ptr<OverallUnit> mOverallUnit;
  boost::shared_ptr<Spectrums> mSpectrums;
  std::wstring mSpectrumName;
  std::wstring mMeasureUnit;
  std::wstring mTargetMeasureUnit;
  int mIntegrationNumber = 0;

  template <class Archive>
  void serialize(Archive& rArchive, const unsigned int /*pVersion*/) {
    using boost::serialization::make_nvp;
    rArchive & make_nvp("SignalWrapper", boost::serialization::base_object<SignalWrapper>(*this));
    for (int i = 0; i < 3; ++i) {
      const std::string lName = "mFFT" + std::to_string(i);
      rArchive & make_nvp(lName.c_str(), mFFT[i]);
    }
  }
};

BOOST_CLASS_VERSION(FFTSignal, 0)
