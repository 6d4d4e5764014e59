#include "wxcomponents/editor/qmeditorparameters.h"

#include "wxcomponents/oscilloscope/oscctrl.h"
#include "wxcomponents/editor/qmeditorfrequencytestview.h"
#include "wxcomponents/editor/qmeditortestaxes.h"
#include "wxcomponents/editor/qmeditortimetestview.h"
#include "wxcomponents/oscilloscope/oscilloscopemodel.h"
#include "wxcomponents/oscilloscope/oscilloscopepanel.h"
#include "wxcomponents/spectrum/spectrum.h"
#include "wxcomponents/widgets/numberfield.h"

#include "rizazureva/foundation/unicode.h"

#include <wx/intl.h>
#include <wx/stattext.h>

#include <cmath>

namespace kvo {

namespace {

// Sample rate of the resolution: 8192 samples per second, in Hz or in
// revolutions per minute.
constexpr float sHzPoints = 8192.0f;
constexpr float sRpmPoints = 491520.0f;

bool isPositiveFinite(double pValue) { return std::isfinite(pValue) && pValue > 0; }

// The nearest integer, halves away from zero; false beyond 32 bits.
bool nearestInteger(double pValue, std::int32_t& rTarget) {
  if (!std::isfinite(pValue) || std::fabs(pValue) >= 2147483647.0) return false;
  rTarget = static_cast<std::int32_t>(std::lround(pValue));
  return true;
}

}  // namespace

NumberField durationField() { return NumberField(_("Duration (s):")).above(0.0); }

// The page shows a stored duration in the classic locale ("2.5"), which the
// reading takes in every language, so an unchanged duration survives the save.
float durationFromText(const std::wstring& pText) {
  double lValue = 30;
  return readNumber(pText, lValue) ? static_cast<float>(lValue) : 30.0f;
}

void applySpectrumParameters(const ParameterTuple& pParameters, SpectrumViewSetting& rSetting) {
  rSetting.setRangeHzMin(pParameters.FREQXMIN);
  rSetting.setRangeHzMax(pParameters.FREQXMAX);
  rSetting.setYMin(pParameters.FREQYMIN);
  rSetting.setYMax(pParameters.FREQYMAX);
  rSetting.setYMin(pParameters.FREQYMIN);
  // A stored value of no table row gives the kind's nameless constant; the
  // resolution then stays as it is.
  rSetting.setYScaleType(YScaleType::findByValue(static_cast<unsigned int>(pParameters.YSCALETYPE_FK)));
  const SpectrumXMeasurementUnit& rUnit =
      SpectrumXMeasurementUnit::findByValue(static_cast<unsigned int>(pParameters.FREQXMEASUREUNIT_FK));
  rSetting.setXMeasurementUnit(rUnit);
  rSetting.setDbReferenceLevel(pParameters.DBREFLEVEL);
  if (pParameters.LASTSPECTRUMWEIGHT > 0)
    rSetting.setLastSpectrumWeight(1.0f / static_cast<float>(pParameters.LASTSPECTRUMWEIGHT));
  if (pParameters.FFTPOINTS > 0) {
    const float lPoints = static_cast<float>(pParameters.FFTPOINTS);
    if (rUnit == SpectrumXMeasurementUnit::sHz) rSetting.setFFTSpectrumResolution(sHzPoints / lPoints);
    if (rUnit == SpectrumXMeasurementUnit::sRPM) rSetting.setFFTSpectrumResolution(sRpmPoints / lPoints);
  }
  rSetting.setPeakMode(PeakModeType::findByValue(static_cast<unsigned int>(pParameters.PEAKMODE_FK)));
}

void captureSpectrumParameters(const SpectrumViewSetting& pSetting, ParameterTuple& rParameters) {
  const SpectrumXMeasurementUnit lUnit = pSetting.getXMeasurementUnit();
  const double lResolution = pSetting.getFFTSpectrumResolution();
  if (lUnit == SpectrumXMeasurementUnit::sHz) {
    if (isPositiveFinite(lResolution)) nearestInteger(sHzPoints / lResolution, rParameters.FFTPOINTS);
  } else if (lUnit == SpectrumXMeasurementUnit::sRPM) {
    if (isPositiveFinite(lResolution)) nearestInteger(sRpmPoints / lResolution, rParameters.FFTPOINTS);
  } else {
    rParameters.FFTPOINTS = 16384;
  }
  const double lWeight = pSetting.getLastSpectrumWeight();
  if (isPositiveFinite(lWeight)) nearestInteger(1.0 / lWeight, rParameters.LASTSPECTRUMWEIGHT);
  rParameters.PEAKMODE_FK = static_cast<std::int32_t>(pSetting.getPeakMode().getValue());
  rParameters.FREQXMAX = static_cast<float>(pSetting.getRangeHzMax());
  rParameters.FREQXMIN = static_cast<float>(pSetting.getRangeHzMin());
  rParameters.FREQYMAX = pSetting.getYMax();
  rParameters.FREQYMIN = pSetting.getYMin();
  rParameters.DBREFLEVEL = pSetting.getDbReferenceLevel();
  rParameters.YSCALETYPE_FK = static_cast<std::int32_t>(pSetting.getYScaleType().getValue());
  rParameters.FREQXMEASUREUNIT_FK = static_cast<std::int32_t>(lUnit.getValue());
}

void applyTimeParameters(const ParameterTuple& pParameters, OscilloscopeModel& rModel) {
  const boost::shared_ptr<OscilloscopeSetting> lSetting = rModel.getSetting();
  const boost::shared_ptr<OscilloscopeModel::Tracks> lTracks = rModel.getTracks();
  if (lSetting) lSetting->setXScale(pParameters.XSCALE);
  if (lTracks)
    for (const auto& rTrack : lTracks->getTracks()) rTrack->setYScale(pParameters.YSCALE);
  rModel.beginUpdate();
  if (lSetting) rModel.markAsNew(lSetting.get());
  if (lTracks) rModel.markAsNew(lTracks.get());
  rModel.endUpdate();
}

void captureTimeParameters(OscilloscopeModel& rModel, ParameterTuple& rParameters) {
  if (const boost::shared_ptr<OscilloscopeSetting> lSetting = rModel.getSetting())
    rParameters.XSCALE = static_cast<float>(lSetting->getXScale());
  if (const boost::shared_ptr<OscilloscopeModel::Tracks> lTracks = rModel.getTracks()) {
    const std::vector<OscilloscopeModel::TrackPtr> lList = lTracks->getTracks();
    if (!lList.empty() && lList.front()) rParameters.YSCALE = lList.front()->getYScale();
  }
  rParameters.FILTERLP = 0;
  rParameters.FILTERHP = 0;
}

void applyParameters(const ParameterTuple& pParameters, int pSignalCode, ITestView& rView) {
  if (auto* lTime = dynamic_cast<TimeTestView*>(&rView)) {
    if (!lTime->mModel) return;
    if (pSignalCode == 2 && lTime->mPanel) {
      if (OscilloscopeControl* lControl = lTime->mPanel->getOscilloscopeControl()) {
        if (lControl->mYScaleST) lControl->mYScaleST->SetLabel(_("Y Scale (mm/s/div)"));
        if (lControl->mYOffsetST) lControl->mYOffsetST->SetLabel(_("Y Offset (mm/s)"));
      }
    }
    applyTimeParameters(pParameters, *lTime->mModel);
  } else if (auto* lFrequency = dynamic_cast<FrequencyTestView*>(&rView)) {
    if (!lFrequency->mModel) return;
    const boost::shared_ptr<SpectrumViewSetting> lSetting = lFrequency->mModel->getSetting();
    if (!lSetting) return;
    // The spectrum bar converts the resolution it knows when the unit
    // changes: it learns the unit first, then the stored resolution.
    const float lKnown = lSetting->getFFTSpectrumResolution();
    applySpectrumParameters(pParameters, *lSetting);
    const float lStored = lSetting->getFFTSpectrumResolution();
    lSetting->setFFTSpectrumResolution(lKnown);
    lFrequency->mModel->markAsNew(lSetting.get());
    lSetting->setFFTSpectrumResolution(lStored);
    lFrequency->mModel->markAsNew(lSetting.get());
  }
}

void captureParameters(ITestView& rView, ParameterTuple& rParameters) {
  if (auto* lTime = dynamic_cast<TimeTestView*>(&rView)) {
    if (lTime->mModel) captureTimeParameters(*lTime->mModel, rParameters);
  } else if (auto* lFrequency = dynamic_cast<FrequencyTestView*>(&rView)) {
    if (!lFrequency->mModel) return;
    if (const boost::shared_ptr<SpectrumViewSetting> lSetting = lFrequency->mModel->getSetting())
      captureSpectrumParameters(*lSetting, rParameters);
  }
}

}  // namespace kvo
