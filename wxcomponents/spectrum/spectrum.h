// The spectrum side's records and observable model: the view setting, the
// spectra with their peaks, the spectra container and SpectrumModel.
//
//   boost::shared_ptr<SpectrumModel> lModel(new SpectrumModel);
//   lModel->setSetting(boost::make_shared<SpectrumViewSetting>());   // global defaults
//   boost::shared_ptr<Spectrums> lSpectrums(new Spectrums);
//   boost::shared_ptr<Spectrum> lSpectrum(new Spectrum);
//   lSpectrum->setId(L"Acceleration X");
//   lSpectrum->setResultSink(lFFTSink->getBuffer());
//   lSpectrum->setSensorDeviceWrapper(lWrapper);   // weak
//   lSpectrums->addSpectrum(lSpectrum);             // the first one is selected
//   lModel->setSpectrums(lSpectrums);
//   lModel->setRangeHzMax(1000.0f);                  // clamped to the device's range, notifies
//
// Frequencies are Hz throughout (RPM is a display unit, Hz x 60); the FFT
// resolution is stored in the X unit. Records notify nobody: changes go
// through the model's setters or its markAsNew. GUI thread only; no window,
// GL or dialog header here.
#pragma once

#include "rizazureva/foundation/threshold.h"

#include "rizazureva/foundation/box2.h"
#include "rizazureva/foundation/colorkvo.h"
#include "rizazureva/foundation/constant.h"
#include "rizazureva/foundation/identification.h"
#include "rizazureva/foundation/iobservable.h"
#include "rizazureva/foundation/pennix.h"
#include "rizazureva/foundation/range.h"
#include "rizazureva/foundation/vector2.h"
#include "rizazureva/processing/axesunit.h"
#include "rizazureva/processing/channelsinkunit.h"
#include "rizazureva/processing/circularbuffer.h"
#include "rizazureva/processing/fft.h"

#include <boost/serialization/base_object.hpp>
#include <boost/serialization/map.hpp>
#include <boost/serialization/nvp.hpp>
#include <boost/serialization/shared_ptr.hpp>
#include <boost/serialization/split_member.hpp>
#include <boost/serialization/string.hpp>
#include <boost/serialization/vector.hpp>
#include <boost/serialization/version.hpp>
#include <boost/shared_ptr.hpp>
#include <boost/weak_ptr.hpp>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

struct SpectrumViewSetting {
  // The defaults of the global settings (see the .cpp).
  SpectrumViewSetting();
  virtual ~SpectrumViewSetting() = default;

  kvo::SpectrumXMeasurementUnit getXMeasurementUnit() const { return XMeasurementUnit; }
  void setXMeasurementUnit(const kvo::SpectrumXMeasurementUnit& pUnit) { XMeasurementUnit = pUnit; }
  const kvo::YScaleType& getYScaleType() const { return YScaleType; }
  void setYScaleType(const kvo::YScaleType& pType) { YScaleType = pType; }
  float getYMin() const { return YMin; }
  void setYMin(float pValue) { YMin = pValue; }
  float getYMax() const { return YMax; }
  void setYMax(float pValue) { YMax = pValue; }
  double getRangeHzMin() const { return RangeHz.x; }
  void setRangeHzMin(double pValue) { RangeHz.x = pValue; }
  double getRangeHzMax() const { return RangeHz.y; }
  void setRangeHzMax(double pValue) { RangeHz.y = pValue; }
  // (RangeHz lower, YMin) - (RangeHz upper, YMax).
  kvo::Box2<float> getViewBox() const {
    return kvo::Box2<float>(static_cast<float>(RangeHz.x), YMin, static_cast<float>(RangeHz.y), YMax);
  }
  float getDbReferenceLevel() const { return DbReferenceLevel; }
  void setDbReferenceLevel(float pValue) { DbReferenceLevel = pValue; }
  float getFFTSpectrumResolution() const { return FFTSpectrumResolution; }
  void setFFTSpectrumResolution(float pValue) { FFTSpectrumResolution = pValue; }
  float getLastSpectrumWeight() const { return LastSpectrumWeight; }
  void setLastSpectrumWeight(float pValue) { LastSpectrumWeight = pValue; }
  const kvo::Range<float>& getPeakRange() const { return PeakRange; }
  kvo::Range<float>& getPeakRange() { return PeakRange; }
  void setPeakRange(const kvo::Range<float>& pRange) { PeakRange = pRange; }
  bool isPeakRangeActive() const { return IsPeakRangeActive; }
  void setPeakRangeActive(bool pActive) { IsPeakRangeActive = pActive; }
  const kvo::PeakModeType& getPeakMode() const { return PeakMode; }
  void setPeakMode(const kvo::PeakModeType& pMode) { PeakMode = pMode; }
  kvo::WindowingFunction getWindowingFunction() const { return WindowingFunction; }
  void setWindowingFunction(const kvo::WindowingFunction& pFunction) { WindowingFunction = pFunction; }
  bool isShowOverall() const { return ShowOverall; }
  void setShowOverall(bool pShow) { ShowOverall = pShow; }

  template <class Archive>
  void serialize(Archive& rArchive, const unsigned int pVersion) {
    using boost::serialization::make_nvp;
    rArchive & make_nvp("XMeasurementUnit", XMeasurementUnit);
    rArchive & make_nvp("YScaleType", YScaleType);
    rArchive & make_nvp("YMin", YMin);
    rArchive & make_nvp("YMax", YMax);
    rArchive & make_nvp("YMeasurementUnit", YMeasurementUnit);
    rArchive & make_nvp("RangeHz", RangeHz);
    rArchive & make_nvp("DbReferenceLevel", DbReferenceLevel);
    rArchive & make_nvp("FFTSpectrumResolution", FFTSpectrumResolution);
    rArchive & make_nvp("LastSpectrumWeight", LastSpectrumWeight);
    rArchive & make_nvp("PeakRange", PeakRange);
    rArchive & make_nvp("IsPeakRangeActive", IsPeakRangeActive);
    if (pVersion >= 1) rArchive & make_nvp("PeakMode", PeakMode);
    if (pVersion >= 2) rArchive & make_nvp("ShowOverall", ShowOverall);
    if (pVersion >= 3) rArchive & make_nvp("WindowingFunction", WindowingFunction);
  }

  kvo::Vector2<double> RangeHz;  // x lower, y upper bound; Hz
  bool ShowOverall;
  kvo::Range<float> PeakRange;  // Hz; used while IsPeakRangeActive
  bool IsPeakRangeActive;
  std::wstring YMeasurementUnit;
  kvo::SpectrumXMeasurementUnit XMeasurementUnit;
  float YMin;
  float YMax;
  kvo::YScaleType YScaleType;
  float DbReferenceLevel;
  float FFTSpectrumResolution;  // in the X unit
  float LastSpectrumWeight;     // weight of the newest spectrum; 1 = no averaging
  kvo::PeakModeType PeakMode;
  kvo::WindowingFunction WindowingFunction;
};

BOOST_CLASS_VERSION(SpectrumViewSetting, 3)

// A marker on one bin of a spectrum.
struct Peak {
  Peak() : Color(), Label(), Index(0), Small(false) {}
  Peak(unsigned int pIndex, const kvo::Color& pColor, const std::wstring& pLabel, bool pSmall)
      : Color(pColor), Label(pLabel), Index(pIndex), Small(pSmall) {}

  template <class Archive>
  void serialize(Archive& rArchive, const unsigned int /*pVersion*/) {
    using boost::serialization::make_nvp;
    rArchive & make_nvp("Color", Color);
    rArchive & make_nvp("Label", Label);
    rArchive & make_nvp("Index", Index);
    rArchive & make_nvp("Small", Small);
  }

  kvo::Color Color;
  std::wstring Label;
  unsigned int Index;  // bin of the spectrum's frequency list
  bool Small;
};

BOOST_CLASS_VERSION(Peak, 1)

// One curve of a spectrum view. The result sink, overall sink, device link,
// peak-marker flag and thresholds are not stored: the signals set them again
// when they attach.
struct Spectrum : public kvo::Identification {
  typedef FFT<float>::Result Result;
  typedef CircularBuffer<Result> ResultBuffer;
  typedef ChannelSinkUnitT<float> OverallSink;
  enum DrawStyleType { sDrawStyleSolid = 1 };

  // Id: the decimal text of a process-wide construction counter.
  Spectrum();
  ~Spectrum() override;

  void setResultSink(const boost::shared_ptr<ResultBuffer>& pSink) { mResultSink = pSink; }
  boost::shared_ptr<ResultBuffer> getResultSink() const { return mResultSink; }
  // A new sink of the overall values, connected to pOutput of pUnit; the
  // previous sink is disconnected and released.
  void setOverallUnit(const boost::shared_ptr<kvo::ProcessingUnit>& pUnit, const std::wstring& pOutput);
  boost::shared_ptr<OverallSink> getOverallSinkUnit() const { return mOverallSinkUnit; }
  // Kept weakly: the project owns the wrapper.
  void setSensorDeviceWrapper(const boost::shared_ptr<SensorDeviceWrapper>& pWrapper) {
    mSensorDeviceWrapper = pWrapper;
  }
  boost::shared_ptr<SensorDeviceWrapper> getSensorDeviceWrapper() const { return mSensorDeviceWrapper.lock(); }
  void setTargetMeasureUnit(const std::wstring& pUnit) { TargetMeasureUnit = pUnit; }
  const std::wstring& getTargetMeasureUnit() const { return TargetMeasureUnit; }
  void setPeaks(const std::vector<Peak>& pPeaks) { Peaks = pPeaks; }
  void setThresholds(const std::vector<kvo::Threshold>& pThresholds) { mThresholds = pThresholds; }
  const std::vector<kvo::Threshold>& getThresholds() const { return mThresholds; }
  void setPeakMarkerShown(bool pShown) { mPeakMarkerShown = pShown; }
  bool isPeakMarkerShown() const { return mPeakMarkerShown; }

  template <class Archive>
  void save(Archive& rArchive, const unsigned int /*pVersion*/) const {
    using boost::serialization::make_nvp;
    rArchive << make_nvp("Identification", boost::serialization::base_object<kvo::Identification>(*this));
    rArchive << make_nvp("DrawColor", DrawColor);
    rArchive << make_nvp("YScale", YScale);
    const int lStyle = static_cast<int>(DrawStyle);
    rArchive << make_nvp("DrawStyle", lStyle);
    rArchive << make_nvp("DrawMode", DrawMode);
    rArchive << make_nvp("DrawWidth", DrawWidth);
    rArchive << make_nvp("Visible", Visible);
    rArchive << make_nvp("MeasureUnit", MeasureUnit);
    rArchive << make_nvp("Peaks", Peaks);
    rArchive << make_nvp("TargetMeasureUnit", TargetMeasureUnit);
  }
  // Versions 0 and 1 show the values in their own unit.
  template <class Archive>
  void load(Archive& rArchive, const unsigned int pVersion) {
    using boost::serialization::make_nvp;
    rArchive >> make_nvp("Identification", boost::serialization::base_object<kvo::Identification>(*this));
    rArchive >> make_nvp("DrawColor", DrawColor);
    rArchive >> make_nvp("YScale", YScale);
    int lStyle = 0;
    rArchive >> make_nvp("DrawStyle", lStyle);
    DrawStyle = static_cast<DrawStyleType>(lStyle);
    rArchive >> make_nvp("DrawMode", DrawMode);
    if (kvo::SpectrumDrawModeType::fromName(DrawMode.getName()) == kvo::SpectrumDrawModeType::sInvalid)
      DrawMode = kvo::SpectrumDrawModeType::sLine;
    rArchive >> make_nvp("DrawWidth", DrawWidth);
    rArchive >> make_nvp("Visible", Visible);
    rArchive >> make_nvp("MeasureUnit", MeasureUnit);
    rArchive >> make_nvp("Peaks", Peaks);
    if (pVersion >= 2)
      rArchive >> make_nvp("TargetMeasureUnit", TargetMeasureUnit);
    else
      TargetMeasureUnit = MeasureUnit;
  }
  BOOST_SERIALIZATION_SPLIT_MEMBER()

  bool Visible;
  double YScale;
  int DrawWidth;
  DrawStyleType DrawStyle;
  kvo::SpectrumDrawModeType DrawMode;
  kvo::Color DrawColor;  // curve and its automatic peak marker
  std::wstring MeasureUnit;        // of the computed values
  std::wstring TargetMeasureUnit;  // in which they are shown
  std::vector<Peak> Peaks;

 private:
  boost::shared_ptr<ResultBuffer> mResultSink;  // newest result last
  boost::shared_ptr<OverallSink> mOverallSinkUnit;
  boost::weak_ptr<SensorDeviceWrapper> mSensorDeviceWrapper;  // not owning
  bool mPeakMarkerShown;
  std::vector<kvo::Threshold> mThresholds;

  static unsigned int sCounter;
};

BOOST_CLASS_VERSION(Spectrum, 2)

// The spectra of one view by id (wide-text order) and the selected one.
struct Spectrums {
  typedef boost::shared_ptr<Spectrum> SpectrumPtr;

  // Replaces an entry of the same id; the first spectrum added is selected.
  void addSpectrum(const SpectrumPtr& pSpectrum);
  // Empty id: no selection (true); an unknown id: false, selection kept.
  bool selectSpectrum(const std::wstring& pId);
  SpectrumPtr getSelectedSpectrum() const { return mSelectedSpectrum; }
  SpectrumPtr findSpectrum(const std::wstring& pId) const;
  std::vector<SpectrumPtr> getSpectrums() const;

  template <class Archive>
  void save(Archive& rArchive, const unsigned int /*pVersion*/) const {
    const std::wstring lSelectedId = mSelectedSpectrum ? mSelectedSpectrum->getId() : std::wstring();
    rArchive << boost::serialization::make_nvp("SelectedSpectrumId", lSelectedId);
    rArchive << boost::serialization::make_nvp("Spectrums", mSpectrums);
  }
  template <class Archive>
  void load(Archive& rArchive, const unsigned int /*pVersion*/) {
    std::wstring lSelectedId;
    rArchive >> boost::serialization::make_nvp("SelectedSpectrumId", lSelectedId);
    rArchive >> boost::serialization::make_nvp("Spectrums", mSpectrums);
    mSelectedSpectrum.reset();
    selectSpectrum(lSelectedId);
  }
  BOOST_SERIALIZATION_SPLIT_MEMBER()

  SpectrumPtr mSelectedSpectrum;
  std::map<std::wstring, SpectrumPtr> mSpectrums;
};

BOOST_CLASS_VERSION(Spectrums, 0)

// 20 log10(a / reference), a replaced by FLT_EPSILON when a <= 0.
float amplitudeToDb(float pAmplitude, float pReference);
// reference x 10^(level / 20).
float dbToAmplitude(float pLevel, float pReference);

struct SpectrumModel : public kvo::Identification, public IObservable {
  static const std::uint32_t sSpectrumsFlag = 1;
  static const std::uint32_t sSettingsFlag = 2;

  SpectrumModel();
  ~SpectrumModel() override;

  // Both values empty, one notification.
  void reset() override;

  boost::shared_ptr<Spectrums> getSpectrums(const void* pReader = nullptr) { return mSpectrums.get(pReader); }
  boost::shared_ptr<SpectrumViewSetting> getSetting(const void* pReader = nullptr) { return mSetting.get(pReader); }
  bool isSpectrumsNew(const void* pReader) const { return mSpectrums.isNewFor(pReader); }
  bool isSettingNew(const void* pReader) const { return mSetting.isNewFor(pReader); }
  void setSpectrums(const boost::shared_ptr<Spectrums>& pSpectrums) { mSpectrums.set(pSpectrums); }
  void setSetting(const boost::shared_ptr<SpectrumViewSetting>& pSetting) { mSetting.set(pSetting); }

  // Empty without a container or selection.
  boost::shared_ptr<Spectrum> getSelectedSpectrum();
  // The setting's view box, (0, 0)-(1, 1) without a setting.
  kvo::Box2<float> getViewBox();

  // The range operations clamp against the frequency range of the selected
  // spectrum's device and the Y bounds of the scale type, store the result
  // and notify. Without a setting or a selected spectrum they change nothing
  // and notify nobody; the X operations also need the spectrum's device.
  void setRangeHzMin(float pHz);
  void setRangeHzMax(float pHz);
  void setYMin(float pValue);
  void setYMax(float pValue);
  void setViewBox(const kvo::Box2<float>& pBox);
  // Pans by fractions of the box's width and height; stops at the bounds
  // without shrinking.
  void moveViewBox(float pFx, float pFy);
  // Scales the box's width by pFx and its height by pFy about pAnchor, each
  // extent at most that of its allowed range, the box moved back inside the
  // ranges where it crosses them.
  void zoomViewBox(const kvo::Vector2<float>& pAnchor, float pFx, float pFy);
  // Stored when above 0; notifies in every case (with a setting).
  void setDbReferenceLevel(float pLevel);

  // The selected spectrum's device frequency range (Hz); false without one.
  bool getDeviceFrequencyRange(kvo::Vector2<float>& rRange);

  Pennix<Spectrums> mSpectrums{this, sSpectrumsFlag};
  Pennix<SpectrumViewSetting> mSetting{this, sSettingsFlag};

 private:
  void notifySetting();

  kvo::Range<double> mXRange;
  kvo::Range<double> mYRange;
};
