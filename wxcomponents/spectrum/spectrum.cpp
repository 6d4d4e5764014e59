#include "wxcomponents/spectrum/spectrum.h"

#include "rizazureva/devices/sensordevice.h"
#include "rizazureva/foundation/globalsetting.h"
#include "rizazureva/foundation/log.h"
#include "rizazureva/foundation/misc.h"
#include "rizazureva/foundation/unicode.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <limits>
#include <utility>

SpectrumViewSetting::SpectrumViewSetting()
    : RangeHz(0.0, 0.0),
      ShowOverall(false),
      PeakRange(0.0f, 0.0f),
      IsPeakRangeActive(false),
      YMin(0.0f),
      YMax(0.0f),
      DbReferenceLevel(0.001f),
      FFTSpectrumResolution(0.5f),
      LastSpectrumWeight(1.0f) {
  const boost::shared_ptr<GlobalSetting> lGlobal = GlobalSetting::get();
  RangeHz = kvo::Vector2<double>(lGlobal->getSpectrumMinHz(), lGlobal->getSpectrumMaxHz());
  YMin = static_cast<float>(lGlobal->getSpectrumMinMag());
  YMax = static_cast<float>(lGlobal->getSpectrumMaxMag());
  YScaleType = lGlobal->getSpectrumYScaleType();
  XMeasurementUnit = lGlobal->getSpectrumXMeasurementUnit();
  const kvo::GeneralBag& rBag = lGlobal->getBag();
  DbReferenceLevel = rBag.get<float>(GlobalSetting::sDecibelReferenceLevel, 0.001f);
  LastSpectrumWeight = rBag.get<float>(GlobalSetting::sLastSpectrumWeight, 1.0f);
  const float lResolution = rBag.get<float>(GlobalSetting::sFFTSpectrumResolution, 0.5f);
  // A unit other than RPM (None included) keeps the resolution as Hz.
  FFTSpectrumResolution = XMeasurementUnit == kvo::SpectrumXMeasurementUnit::sRPM
                              ? static_cast<float>(lResolution * 60.0)
                              : lResolution;
  IsPeakRangeActive = false;
  PeakRange.invalidate();
  PeakMode = rBag.get<kvo::PeakModeType>(GlobalSetting::sFFTSpectrumPeakMode, kvo::PeakModeType::sRms);
  WindowingFunction = kvo::WindowingFunction::sHamming;
  ShowOverall = false;
}

unsigned int Spectrum::sCounter = 0;

Spectrum::Spectrum()
    : kvo::Identification(kvo::toWString(sCounter++)),
      Visible(true),
      YScale(1.0),
      DrawWidth(1),
      DrawStyle(sDrawStyleSolid),
      DrawMode(kvo::SpectrumDrawModeType::sLine),
      DrawColor(kvo::Color::WHITE()),
      mResultSink(new CircularBufferInfinite<Result>()),
      mPeakMarkerShown(true) {}

Spectrum::~Spectrum() = default;

void Spectrum::setOverallUnit(const boost::shared_ptr<kvo::ProcessingUnit>& pUnit, const std::wstring& pOutput) {
  KVO_ASSERT(pUnit.get (), "Bug!");
  if (mOverallSinkUnit) {
    const bool lSuccess = mOverallSinkUnit->disconnectInputs();
    KVO_ASSERT(lSuccess, "Error : can not disconnect " << (mOverallSinkUnit->getId().empty() ? std::wstring(L"null-id")
                                                                                         : mOverallSinkUnit->getId())
                                                       << "!");
  }
  mOverallSinkUnit.reset(new OverallSink);
  mOverallSinkUnit->setId(L"OverallSinkUnit for Spectrum '" + getId() + L"'");
  kvo::ProcessingUnitNetwork::connectChannels(pUnit.get(), pOutput, mOverallSinkUnit.get(), L"in");
}

void Spectrums::addSpectrum(const SpectrumPtr& pSpectrum) {
  if (!pSpectrum) return;
  const std::wstring lId = pSpectrum->getId();
  const auto lIt = mSpectrums.find(lId);
  const bool lReplacesSelected = lIt != mSpectrums.end() && mSelectedSpectrum && lIt->second == mSelectedSpectrum;
  mSpectrums[lId] = pSpectrum;
  // A replaced selected spectrum hands the selection to its successor.
  if (!mSelectedSpectrum || lReplacesSelected) selectSpectrum(lId);
}

bool Spectrums::selectSpectrum(const std::wstring& pId) {
  if (pId.empty()) {
    mSelectedSpectrum.reset();
    return true;
  }
  const auto lIt = mSpectrums.find(pId);
  if (lIt == mSpectrums.end()) return false;
  mSelectedSpectrum = lIt->second;
  return true;
}

Spectrums::SpectrumPtr Spectrums::findSpectrum(const std::wstring& pId) const {
  const auto lIt = mSpectrums.find(pId);
  return lIt == mSpectrums.end() ? SpectrumPtr() : lIt->second;
}

std::vector<Spectrums::SpectrumPtr> Spectrums::getSpectrums() const {
  std::vector<SpectrumPtr> lResult;
  lResult.reserve(mSpectrums.size());
  for (const auto& rEntry : mSpectrums) lResult.push_back(rEntry.second);
  return lResult;
}

float amplitudeToDb(float pAmplitude, float pReference) {
  if (pAmplitude <= 0.0f) pAmplitude = FLT_EPSILON;
  return 20.0f * std::log10(pAmplitude / pReference);
}

float dbToAmplitude(float pLevel, float pReference) {
  return pReference * std::pow(10.0f, pLevel / 20.0f);
}

const std::uint32_t SpectrumModel::sSpectrumsFlag;
const std::uint32_t SpectrumModel::sSettingsFlag;

SpectrumModel::SpectrumModel() {
  addPennix(&mSpectrums);
  addPennix(&mSetting);
  reset();
}

SpectrumModel::~SpectrumModel() = default;

void SpectrumModel::reset() {
  beginUpdate();
  mSpectrums.set(boost::shared_ptr<Spectrums>());
  mSetting.set(boost::shared_ptr<SpectrumViewSetting>());
  endUpdate();
}

boost::shared_ptr<Spectrum> SpectrumModel::getSelectedSpectrum() {
  const boost::shared_ptr<Spectrums> lSpectrums = mSpectrums.get();
  return lSpectrums ? lSpectrums->getSelectedSpectrum() : boost::shared_ptr<Spectrum>();
}

kvo::Box2<float> SpectrumModel::getViewBox() {
  const boost::shared_ptr<SpectrumViewSetting> lSetting = mSetting.get();
  return lSetting ? lSetting->getViewBox() : kvo::Box2<float>(0.0f, 0.0f, 1.0f, 1.0f);
}

bool SpectrumModel::getDeviceFrequencyRange(kvo::Vector2<float>& rRange) {
  const boost::shared_ptr<Spectrum> lSpectrum = getSelectedSpectrum();
  if (!lSpectrum) return false;
  const boost::shared_ptr<SensorDeviceWrapper> lWrapper = lSpectrum->getSensorDeviceWrapper();
  if (!lWrapper || !lWrapper->getSensorDevice()) return false;
  const kvo::Range<float>& rDeviceRange = lWrapper->getSensorDevice()->getFrequencyRange();
  rRange = kvo::Vector2<float>(rDeviceRange.mMin, rDeviceRange.mMax);
  return true;
}

void SpectrumModel::notifySetting() { markAsNew(mSetting.mValue.get(), true, nullptr); }

namespace {

// Y bounds of one operation: LINEAR, then any other scale type.
struct YBounds {
  double mLinearLow, mLinearHigh, mLogLow, mLogHigh;
};
const YBounds sYMinBounds{0.0, 50000.0, -10000.0, 10000.0};
const YBounds sYMaxBounds{0.0, 100000.0, -100000.0, 1000000.0};
const YBounds sViewBoxBounds{0.0, 10000000.0, -10000.0, 10000.0};

kvo::Range<double> makeRange(double pLow, double pHigh, double pMinimumDistance) {
  kvo::Range<double> lRange(pLow, pHigh);
  lRange.mMinimumDistance = pMinimumDistance;
  return lRange;
}

kvo::Range<double> makeYRange(const YBounds& rBounds, const kvo::YScaleType& pType, double pMinimumDistance) {
  if (pType == kvo::YScaleType::sLinear) return makeRange(rBounds.mLinearLow, rBounds.mLinearHigh, pMinimumDistance);
  return makeRange(rBounds.mLogLow, rBounds.mLogHigh, pMinimumDistance);
}

}  // namespace

void SpectrumModel::setRangeHzMin(float pHz) {
  const boost::shared_ptr<SpectrumViewSetting> lSetting = mSetting.get();
  kvo::Vector2<float> lDevice;
  if (!lSetting || !getDeviceFrequencyRange(lDevice)) return;
  mXRange = makeRange(lDevice.x, lDevice.y, 1.0);
  mXRange.setMax(lSetting->getRangeHzMax());
  mXRange.setMin(pHz);
  lSetting->setRangeHzMin(mXRange.mMin);
  lSetting->setRangeHzMax(mXRange.mMax);
  notifySetting();
}

void SpectrumModel::setRangeHzMax(float pHz) {
  const boost::shared_ptr<SpectrumViewSetting> lSetting = mSetting.get();
  kvo::Vector2<float> lDevice;
  if (!lSetting || !getDeviceFrequencyRange(lDevice)) return;
  mXRange = makeRange(lDevice.x, lDevice.y, 1.0);
  mXRange.setMin(lSetting->getRangeHzMin());
  mXRange.setMax(pHz);
  lSetting->setRangeHzMin(mXRange.mMin);
  lSetting->setRangeHzMax(mXRange.mMax);
  notifySetting();
}

void SpectrumModel::setYMin(float pValue) {
  const boost::shared_ptr<SpectrumViewSetting> lSetting = mSetting.get();
  if (!lSetting || !getSelectedSpectrum()) return;
  mYRange = makeYRange(sYMinBounds, lSetting->getYScaleType(), 0.000001);
  mYRange.setMax(lSetting->getYMax());
  mYRange.setMin(pValue);
  lSetting->setYMin(static_cast<float>(mYRange.mMin));
  lSetting->setYMax(static_cast<float>(mYRange.mMax));
  notifySetting();
}

void SpectrumModel::setYMax(float pValue) {
  const boost::shared_ptr<SpectrumViewSetting> lSetting = mSetting.get();
  if (!lSetting || !getSelectedSpectrum()) return;
  mYRange = makeYRange(sYMaxBounds, lSetting->getYScaleType(), 0.000001);
  mYRange.setMin(lSetting->getYMin());
  mYRange.setMax(pValue);
  lSetting->setYMin(static_cast<float>(mYRange.mMin));
  lSetting->setYMax(static_cast<float>(mYRange.mMax));
  notifySetting();
}

void SpectrumModel::setViewBox(const kvo::Box2<float>& pBox) {
  const boost::shared_ptr<SpectrumViewSetting> lSetting = mSetting.get();
  kvo::Vector2<float> lDevice;
  if (!lSetting || !getDeviceFrequencyRange(lDevice)) return;
  mXRange = makeRange(lDevice.x, lDevice.y, FLT_EPSILON);
  mXRange.setMax(pBox.mMax.x);
  mXRange.setMin(pBox.mMin.x);
  lSetting->setRangeHzMin(mXRange.mMin);
  lSetting->setRangeHzMax(mXRange.mMax);
  mYRange = makeYRange(sViewBoxBounds, lSetting->getYScaleType(), FLT_EPSILON);
  mYRange.setMax(pBox.mMax.y);
  mYRange.setMin(pBox.mMin.y);
  lSetting->setYMin(static_cast<float>(mYRange.mMin));
  lSetting->setYMax(static_cast<float>(mYRange.mMax));
  notifySetting();
}

void SpectrumModel::moveViewBox(float pFx, float pFy) {
  const boost::shared_ptr<SpectrumViewSetting> lSetting = mSetting.get();
  kvo::Vector2<float> lDevice;
  if (!lSetting || !getDeviceFrequencyRange(lDevice)) return;
  kvo::Box2<float> lBox = lSetting->getViewBox();
  const kvo::Box2<float> lCurrent = getViewBox();
  const float lDx = pFx * lBox.getWidth();
  const float lDy = pFy * lBox.getHeight();
  lBox.mMin.x -= lDx;
  lBox.mMax.x -= lDx;
  lBox.mMin.y -= lDy;
  lBox.mMax.y -= lDy;
  kvo::Range<double> lX = makeRange(lDevice.x, lDevice.y, lCurrent.getWidth());
  lX.setMax(lBox.mMax.x);
  lX.setMin(lBox.mMin.x);
  kvo::Range<double> lY = makeYRange(sViewBoxBounds, lSetting->getYScaleType(), lCurrent.getHeight());
  lY.setMax(lBox.mMax.y);
  lY.setMin(lBox.mMin.y);
  setViewBox(kvo::Box2<float>(static_cast<float>(lX.mMin), static_cast<float>(lY.mMin), static_cast<float>(lX.mMax),
                              static_cast<float>(lY.mMax)));
}

namespace {

// [pMin, pMax] scaled by pFactor about pAnchor, no longer than [pLow, pHigh]
// and shifted into it.
std::pair<double, double> scaleAbout(double pMin, double pMax, double pAnchor, double pFactor, double pLow,
                                     double pHigh) {
  const double lExtent = pMax - pMin;
  const double lScaled = std::min(lExtent * pFactor, pHigh - pLow);
  double lMin = lExtent > 0.0 ? pAnchor - (pAnchor - pMin) * (lScaled / lExtent) : pAnchor - lScaled / 2.0;
  if (lMin < pLow) lMin = pLow;
  if (lMin + lScaled > pHigh) lMin = pHigh - lScaled;
  return std::make_pair(lMin, lMin + lScaled);
}

}  // namespace

void SpectrumModel::zoomViewBox(const kvo::Vector2<float>& pAnchor, float pFx, float pFy) {
  const boost::shared_ptr<SpectrumViewSetting> lSetting = mSetting.get();
  kvo::Vector2<float> lDevice;
  if (!lSetting || !getDeviceFrequencyRange(lDevice)) return;
  const kvo::Box2<float> lBox = lSetting->getViewBox();
  const std::pair<double, double> lX = scaleAbout(lBox.mMin.x, lBox.mMax.x, pAnchor.x, pFx, lDevice.x, lDevice.y);
  const kvo::Range<double> lBounds = makeYRange(sViewBoxBounds, lSetting->getYScaleType(), 0.0);
  const std::pair<double, double> lY =
      scaleAbout(lBox.mMin.y, lBox.mMax.y, pAnchor.y, pFy, lBounds.mClampMin, lBounds.mClampMax);
  setViewBox(kvo::Box2<float>(static_cast<float>(lX.first), static_cast<float>(lY.first), static_cast<float>(lX.second),
                              static_cast<float>(lY.second)));
}

void SpectrumModel::setDbReferenceLevel(float pLevel) {
  const boost::shared_ptr<SpectrumViewSetting> lSetting = mSetting.get();
  if (!lSetting) return;
  if (pLevel > 0.0f) lSetting->setDbReferenceLevel(pLevel);
  notifySetting();
}
