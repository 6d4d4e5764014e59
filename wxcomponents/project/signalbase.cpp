/*
 * Supplies the steps that page signals share when they size sinks, hook units to a device and bind
 * results to a view. The connecting helpers rely on the inherited mSensorDeviceWrapper, which must
 * be set before connectAxes or giveNetwork runs; attachTracks hands the same pointer to the
 * tracks. Tracks and spectra are looked up by name first, so attaching again rebinds the existing
 * entry instead of adding a second one. The detach and reset walks work only on the units passed
 * in and touch no member state.
 */
#include "wxcomponents/project/signalbase.h"

#include "wxcomponents/oscilloscope/oscilloscopemodel.h"
#include "wxcomponents/project/views.h"

#include "rizazureva/devices/sensordevice.h"
#include "rizazureva/foundation/globalsetting.h"
#include "rizazureva/foundation/log.h"
#include "rizazureva/processing/axesunit.h"

#include <boost/make_shared.hpp>

boost::shared_ptr<Spectrum> SignalBase::addSpectrumToModel(const boost::shared_ptr<Spectrums>& pSpectrums,
                                                           const std::wstring& pName, const std::wstring& pMeasureUnit,
                                                           const std::wstring& pTargetMeasureUnit,
                                                           const kvo::Color& pColor,
                                                           const kvo::SpectrumDrawModeType& pDrawMode,
                                                           const boost::shared_ptr<Spectrum::ResultBuffer>& pResults,
                                                           const boost::shared_ptr<SensorDeviceWrapper>& pDevice) {
  if (!pSpectrums) return boost::shared_ptr<Spectrum>();
  boost::shared_ptr<Spectrum> lSpectrum = pSpectrums->findSpectrum(pName);
  // Colour, draw mode and units are set only on a new spectrum, so one found by name keeps its
  // own; the two bindings after this block run in both cases.
  if (!lSpectrum) {
    lSpectrum = boost::make_shared<Spectrum>();
    lSpectrum->DrawColor = pColor;
    lSpectrum->DrawMode = pDrawMode;
    lSpectrum->setId(pName);
    lSpectrum->MeasureUnit = pMeasureUnit;
    lSpectrum->setTargetMeasureUnit(pTargetMeasureUnit);
    pSpectrums->addSpectrum(lSpectrum);
  }
  lSpectrum->setResultSink(pResults);
  lSpectrum->setSensorDeviceWrapper(pDevice);
  return lSpectrum;
}

unsigned int SignalBase::timeViewBufferLength() {
  const boost::shared_ptr<GlobalSetting> lSettings = GlobalSetting::get();
  return lSettings->getBag().get<unsigned int>(GlobalSetting::sTimeViewBufferLength, 60u);
}

// 60 s at 8 values a second gives 480. A zero, negative or NaN rate fails the comparison and gives
// 0, so no negative float reaches the unsigned conversion, which would be undefined.
unsigned int SignalBase::sinkSize(unsigned int pSeconds, float pRate) {
  const float lSize = static_cast<float>(pSeconds) * pRate;
  return lSize > 0.0f ? static_cast<unsigned int>(lSize) : 0u;
}

// A rate of 0 makes sinkSize return 0, whatever the number of seconds.
float SignalBase::deviceSampleRate() const {
  if (!mSensorDeviceWrapper || !mSensorDeviceWrapper->getSensorDevice()) return 0.0f;
  return static_cast<float>(mSensorDeviceWrapper->getSensorDevice()->getSampleRate());
}

void SignalBase::connectAxes(kvo::ProcessingUnit* pUnit) {
  kvo::ProcessingUnitNetwork* lNetwork = mSensorDeviceWrapper->getNetwork().get();
  kvo::ProcessingUnitNetwork::connectChannels(lNetwork, L"x", pUnit, L"in0");
  kvo::ProcessingUnitNetwork::connectChannels(lNetwork, L"y", pUnit, L"in1");
  kvo::ProcessingUnitNetwork::connectChannels(lNetwork, L"z", pUnit, L"in2");
}

void SignalBase::giveNetwork(std::initializer_list<kvo::ProcessingUnit*> pUnits) {
  kvo::ProcessingUnitNetwork* lNetwork = mSensorDeviceWrapper->getNetwork().get();
  for (kvo::ProcessingUnit* lUnit : pUnits)
    if (lUnit) lUnit->setProcessingUnitNetwork(lNetwork);
}

TimeView* SignalBase::attachTracks(ViewWrapper* pView, std::initializer_list<TrackSpec> pTracks) {
  TimeView* lView = dynamic_cast<TimeView*>(pView);
  if (!lView) return nullptr;
  const boost::shared_ptr<OscilloscopeModel> lModel = lView->getModel();
  // A missing model and a model without tracks end in the same null pointer, so one check covers
  // both and lModel is known to be set further down.
  const boost::shared_ptr<TracksT<float>> lTracks = lModel ? lModel->getTracks() : boost::shared_ptr<TracksT<float>>();
  KVO_ASSERT(lTracks, "Bug : tracks are not present!");
  // Nothing to bind to: nothing is changed.
  if (!lTracks) return nullptr;

  for (const TrackSpec& rSpec : pTracks) {
    TrackPtr lTrack = lTracks->findTrack(rSpec.mName);
    if (!lTrack) {
      lTrack = boost::make_shared<TrackT<float>>();
      lTrack->setId(rSpec.mName);
      lTrack->setDrawColor(rSpec.mColor);
      lTrack->setMeasureUnit(rSpec.mMeasureUnit);
      if (rSpec.mSampleRate != 0.0f) lTrack->setSampleRate(rSpec.mSampleRate);
      lTracks->addTrack(lTrack);
    }
    *rSpec.mMember = lTrack;
    // Found tracks are bound here as well; otherwise they would keep the buffer and device of an
    // earlier attach. The spec's mSink must not be null.
    lTrack->setSamples(rSpec.mSink->getBuffer());
    lTrack->setSensorDeviceWrapper(mSensorDeviceWrapper);
  }
  lModel->markAsNew(lTracks.get(), true);

  const boost::shared_ptr<OscilloscopePanelModel> lPanelModel = lView->getPanelModel();
  if (lPanelModel) {
    const boost::shared_ptr<OscilloscopePanelSetting> lSetting = boost::make_shared<OscilloscopePanelSetting>(false);
    lSetting->mControlVisible = true;
    lPanelModel->beginUpdate();
    lPanelModel->setPanelSetting(lSetting);
    lPanelModel->endUpdate();
  }
  return lView;
}

void SignalBase::detachUnits(std::initializer_list<kvo::ProcessingUnit*> pUnits) {
  for (kvo::ProcessingUnit* lUnit : pUnits) {
    if (!lUnit) continue;
    // The call stands outside KVO_ASSERT, so disconnecting does not depend on how the macro
    // expands.
    const bool lSuccess = lUnit->disconnectInputs();
    KVO_ASSERT(lSuccess, "Error : can not disconnect " << lUnit->getId() << "!");
  }
}

void SignalBase::resetUnits(std::initializer_list<kvo::ProcessingUnit*> pUnits) {
  for (kvo::ProcessingUnit* lUnit : pUnits)
    if (lUnit) lUnit->reset(false);
}
