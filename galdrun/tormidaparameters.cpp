/*
 * Turns database rows into settings of the live test views. setupTestView applies one of the two
 * functions, depending on the view it built, while createTestView needs the axes mask earlier to
 * build the view's network. The functions keep no state and write straight into the model or
 * setting they are given.
 */
#include "galdrun/tormidaparameters.h"

#include "wxcomponents/editor/qmeditortimetestview.h"
#include "wxcomponents/oscilloscope/oscilloscopemodel.h"
#include "wxcomponents/spectrum/spectrum.h"

namespace kvo {

unsigned int axesMask(const std::string& pName) {
  // Bits are or-ed, so repeated letters change nothing: "XxZ" gives 1 | 1 | 4 = 5. A name without
  // these letters gives 0.
  unsigned int lMask = 0;
  for (const char lLetter : pName) {
    if (lLetter == 'X' || lLetter == 'x') lMask |= 1u;
    if (lLetter == 'Y' || lLetter == 'y') lMask |= 2u;
    if (lLetter == 'Z' || lLetter == 'z') lMask |= 4u;
  }
  return lMask;
}

void applyTimeParameters(TimeTestView& rView, const ParameterTuple& pParameters) {
  if (!rView.mModel) return;
  const boost::shared_ptr<OscilloscopeSetting> lSetting = rView.mModel->getSetting();
  const boost::shared_ptr<OscilloscopeModel::Tracks> lTracks = rView.mModel->getTracks();
  if (lSetting) lSetting->setXScale(pParameters.XSCALE);
  if (lTracks)
    for (const auto& rTrack : lTracks->getTracks()) rTrack->setYScale(pParameters.YSCALE);
  // The bracket joins both marks into one update, after all scales are set.
  rView.mModel->beginUpdate();
  if (lSetting) rView.mModel->markAsNew(lSetting.get(), true);
  if (lTracks) rView.mModel->markAsNew(lTracks.get(), true);
  rView.mModel->endUpdate();
}

void applySpectrumParameters(SpectrumViewSetting& rSetting, const ParameterTuple& pParameters) {
  SpectrumViewSetting* const lSetting = &rSetting;
  lSetting->setRangeHzMin(pParameters.FREQXMIN);
  lSetting->setRangeHzMax(pParameters.FREQXMAX);
  lSetting->setYMin(pParameters.FREQYMIN);
  lSetting->setYMax(pParameters.FREQYMAX);
  lSetting->setYScaleType(kvo::YScaleType::findByValue(static_cast<unsigned int>(pParameters.YSCALETYPE_FK)));
  lSetting->setXMeasurementUnit(
      kvo::SpectrumXMeasurementUnit::findByValue(static_cast<unsigned int>(pParameters.FREQXMEASUREUNIT_FK)));
  lSetting->setDbReferenceLevel(pParameters.DBREFLEVEL);
  // A whole number of spectra, 0 (or a damaged negative count) meaning one;
  // the weight is its reciprocal.
  const int lSpectra = pParameters.LASTSPECTRUMWEIGHT <= 0 ? 1 : pParameters.LASTSPECTRUMWEIGHT;
  // Averaging over 4 spectra gives the last one a weight of 0.25.
  lSetting->setLastSpectrumWeight(1.0f / static_cast<float>(lSpectra));
  const int lPoints = pParameters.FFTPOINTS <= 0 ? 16384 : pParameters.FFTPOINTS;
  // Read back from the setting, so the unit must have been set above.
  const kvo::SpectrumXMeasurementUnit lUnit = lSetting->getXMeasurementUnit();
  // With 4096 points the step is 8192 / 4096 = 2 Hz, or 491520 / 4096 = 120 RPM, the same step
  // times 60. Any other unit keeps 0.5 whatever the points.
  float lResolution = 0.5f;
  if (lUnit == kvo::SpectrumXMeasurementUnit::sHz)
    lResolution = 8192.0f / static_cast<float>(lPoints);
  else if (lUnit == kvo::SpectrumXMeasurementUnit::sRPM)
    lResolution = 491520.0f / static_cast<float>(lPoints);
  lSetting->setFFTSpectrumResolution(lResolution);
  lSetting->setPeakMode(kvo::PeakModeType::findByValue(static_cast<unsigned int>(pParameters.PEAKMODE_FK)));
}

}  // namespace kvo
