/*
 * Builds one processing chain per selected axis: the device's network feeds an FFT unit, the unit
 * feeds a result sink, and a spectrum in the shared model reads the sink's buffer for the panel.
 * buildNetwork has to run first, since it creates the units, the model and the panel that the
 * other methods work on. destroyView removes only the windows, while the units and the model live
 * on until the destructor, which disconnects them before it releases them.
 */
#include "wxcomponents/editor/qmeditorfrequencytestview.h"

#include "wxcomponents/spectrum/spectrumcontrol.h"
#include "wxcomponents/spectrum/spectrumcontrol2.h"
#include "wxcomponents/modelsdb/qmeditorlog.h"
#include "wxcomponents/editor/qmeditortestaxes.h"
#include "wxcomponents/spectrum/spectrum.h"
#include "wxcomponents/spectrum/spectrumpanelmodel.h"
#include "wxcomponents/spectrum/spectrumview.h"

#include "rizazureva/acquisition/devicereader.h"
#include "rizazureva/devices/sensordevice.h"
#include "rizazureva/foundation/globalsetting.h"
#include "rizazureva/processing/axesunit.h"
#include "rizazureva/processing/fftunit.h"

#include <boost/make_shared.hpp>
#include <wx/sizer.h>
#include <wx/window.h>

namespace {

const ObserverFlags sEveryFlag(0xFFFFFFFFu);
const unsigned int sSampleNumber = 16384;
const unsigned int sResults = 10;

// A null unit counts as a failure too, and the message then falls back to "null-id" instead of
// asking the unit for its name.
void disconnect(kvo::ProcessingUnit* pUnit) {
  const bool lSuccess = pUnit && pUnit->disconnectInputs();
  QMEDITOR_ASSERT(lSuccess, "lSuccess", "FrequencyTestView::~FrequencyTestView",
                  L"Error : can not disconnect " << (pUnit ? pUnit->getId() : std::wstring(L"null-id")) << L"!");
}

}  // namespace

FrequencyTestView::FrequencyTestView() : mSignalCode(0), mAxes(0), mContainer(nullptr), mPanel(nullptr) {}

FrequencyTestView::~FrequencyTestView() {
  // Units are disconnected while the sinks and the device wrapper are still held, because the
  // connections were made with raw pointers. An axis that was not selected has null entries and is
  // skipped.
  for (unsigned int lAxis = 0; lAxis < 3; ++lAxis) {
    if (mFFTUnits[lAxis]) disconnect(mFFTUnits[lAxis].get());
    if (mSinks[lAxis]) disconnect(mSinks[lAxis].get());
  }
  // The weak reference reads null once the panel is gone, for instance after destroyView, so the
  // panel is not destroyed twice.
  if (wxWindow* lPanel = mPanelRef.get()) lPanel->Destroy();
  mContainer = nullptr;
  for (auto& rUnit : mFFTUnits) rUnit.reset();
  for (auto& rSink : mSinks) rSink.reset();
  mSensorDeviceWrapper.reset();
  mModel.reset();
  mPanelModel.reset();
  mThresholds.clear();
}

// Bit n of rAxes selects axis n: 5 (binary 101) creates units for axes 0 and 2 and leaves entry 1
// null. With a null container the arguments are stored and nothing is built.
void FrequencyTestView::buildNetwork(int pSignalCode, unsigned int& rAxes,
                                     boost::shared_ptr<SensorDeviceWrapper>& rDevice, wxWindow* pContainer) {
  mSignalCode = pSignalCode;
  mAxes = rAxes;
  mSensorDeviceWrapper = rDevice;
  mContainer = pContainer;
  if (!mContainer) return;
  // Pairs with the Thaw at the end; a return added in between would leave the container frozen.
  mContainer->Freeze();

  mPanel = new SpectrumPanel(mContainer, wxID_ANY, wxDefaultPosition, wxDefaultSize, 0, wxT("Spectrum"));
  mPanelRef = mPanel;
  wxBoxSizer* lSizer = new wxBoxSizer(wxVERTICAL);
  mContainer->SetSizer(lSizer, true);
  lSizer->Add(mPanel, 1, wxEXPAND | wxALL, 2);
  if (mPanel->getSpectrumView()) mPanel->getSpectrumView()->setActiveTool(nullptr);

  for (unsigned int lAxis = 0; lAxis < 3; ++lAxis)
    if (mAxes & (1u << lAxis)) mFFTUnits[lAxis] = boost::make_shared<FFTUnit>();

  // The signal code sets the unit and the number of integrations together, as one integration
  // turns acceleration into velocity and two into displacement. Code 4 gives mm/s and 1; codes
  // other than 4 and 5 keep m/s² and 0.
  std::wstring lUnit = L"m/s\u00b2";
  unsigned int lIntegration = 0;
  if (pSignalCode == 4) {
    lUnit = L"mm/s";
    lIntegration = 1;
  } else if (pSignalCode == 5) {
    lUnit = L"mm";
    lIntegration = 2;
  }

  // Without a device wrapper the chain is still built, with a null network and a sample rate of 0.
  const boost::shared_ptr<SensorDevice> lDevice = rDevice ? rDevice->getSensorDevice() : boost::shared_ptr<SensorDevice>();
  kvo::ProcessingUnitNetwork* lNetwork = rDevice ? rDevice->getNetwork().get() : nullptr;
  const boost::shared_ptr<GlobalSetting> lSettings = GlobalSetting::get();
  for (unsigned int lAxis = 0; lAxis < 3; ++lAxis) {
    FFTUnit* lFFT = mFFTUnits[lAxis].get();
    if (!lFFT) continue;
    const std::wstring lName = kvo::testAxisName(lAxis);
    lFFT->setSampleRate(lDevice ? lDevice->getSampleRate() : 0.0f);
    lFFT->setProcessingUnitNetwork(lNetwork);
    kvo::ProcessingUnitNetwork::connectChannels(lNetwork, lName, lFFT, L"in");
    lFFT->setSampleNumber(sSampleNumber);
    lFFT->resizeOutputBuffer(sResults);
    lFFT->setId(L"FFT" + lName);
    lFFT->setIntegrationNumber(lIntegration);
    lFFT->setLowFrequencyRowsZeroed(
        lSettings ? lSettings->getBag().get<unsigned int>(GlobalSetting::sFFTLowFrequenciesRowsZeroed, 25u) : 25u);
    // The sink stays out of the device's network: the FFT unit feeds it.
    auto lSink = boost::make_shared<ResultSink>();
    lSink->setOutputBufferSize(sResults);
    lSink->setId(L"FFT" + lName + L"Sink");
    kvo::ProcessingUnitNetwork::connectChannels(lFFT, L"out", lSink.get(), L"in");
    mSinks[lAxis] = lSink;
    if (mPanel->getSpectrumControl()) mPanel->getSpectrumControl()->setFFTUnit(mFFTUnits[lAxis]);
  }

  mModel = boost::make_shared<SpectrumModel>();
  const boost::shared_ptr<Spectrums> lSpectra = boost::make_shared<Spectrums>();
  for (unsigned int lAxis = 0; lAxis < 3; ++lAxis) {
    if (!mFFTUnits[lAxis]) continue;
    auto lSpectrum = boost::make_shared<Spectrum>();
    lSpectrum->setId(kvo::testAxisName(lAxis));
    lSpectrum->DrawColor = kvo::testAxisColour(lAxis);
    lSpectrum->MeasureUnit = lUnit;
    lSpectrum->setTargetMeasureUnit(lUnit);
    lSpectrum->setSensorDeviceWrapper(rDevice);
    // This buffer is the link from processing to display, so the sinks must exist before the
    // spectra are made.
    lSpectrum->setResultSink(mSinks[lAxis]->getBuffer());
    lSpectra->addSpectrum(lSpectrum);
  }
  mModel->setSpectrums(lSpectra);
  mModel->setSetting(boost::make_shared<SpectrumViewSetting>());
  auto lPanelSetting = boost::make_shared<SpectrumPanelSetting>(false);
  lPanelSetting->setControlVisible(true);
  mPanelModel = boost::make_shared<SpectrumPanelModel>();
  mPanelModel->setSetting(lPanelSetting);

  if (mPanel->getSpectrumControl()) mPanel->getSpectrumControl()->setModel(mModel, sEveryFlag);
  if (mPanel->getSpectrumControl2()) mPanel->getSpectrumControl2()->setModel(mModel, sEveryFlag);
  if (mPanel->getSpectrumView()) mPanel->getSpectrumView()->setModel(mModel, sEveryFlag);
  mPanel->setModel(mPanelModel, sEveryFlag);
  mContainer->Layout();

  // The device is started last, when the chain and the model are in place. A reader that already
  // runs is left alone, and run() is tried only on an open one.
  if (lDevice) {
    DeviceReader* lReader = lDevice->getDeviceReader();
    if (lReader && !lReader->isRunning()) {
      const bool lOpened = lReader->isOpen() || lReader->open();
      const bool lSuccess = lOpened && lReader->run();
      QMEDITOR_ASSERT(lSuccess, "lSuccess", "FrequencyTestView::buildNetwork", L"Error : cannot start the device!");
    }
  }
  mContainer->Thaw();
}

// Destroys every child of the container, not just the panel. The model stays, so testThresholds
// still works afterwards, while refresh does nothing.
void FrequencyTestView::destroyView() {
  if (!mContainer) return;
  mContainer->DestroyChildren();
  mContainer = nullptr;
  mPanel = nullptr;
}

// Call it after buildNetwork: without a model the list is only stored, and buildNetwork does not
// pass a stored list to its new spectra.
void FrequencyTestView::setThresholds(std::vector<kvo::Threshold>& rThresholds) {
  mThresholds = rThresholds;
  if (!mModel || !mModel->getSpectrums()) return;
  for (const auto& rSpectrum : mModel->getSpectrums()->getSpectrums()) rSpectrum->setThresholds(mThresholds);
}

void FrequencyTestView::refresh() {
  if (mPanel && mPanel->getSpectrumView()) mPanel->getSpectrumView()->Refresh(false);
}

// Without a model the answer depends on what the caller's lists already hold: one earlier warning
// gives true, two empty lists give false.
bool FrequencyTestView::testThresholds(std::vector<ExceededThreshold>& rExceeded,
                                       std::vector<ExceededThreshold>& rWarnings) {
  if (!mModel || !mModel->getSpectrums()) return !rExceeded.empty() || !rWarnings.empty();
  return kvo::testSpectrumThresholds(mModel->getSpectrums()->getSpectrums(), rExceeded, rWarnings);
}
