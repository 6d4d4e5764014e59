/*
 * Turns the three acceleration axes of a device into spectra and an overall value per axis. The
 * signal type chosen before init decides the name, the unit and how often the spectrum is
 * integrated. init builds the units and joins them, connect feeds them from the device's network,
 * and attach binds them to a frequency view; each step uses what the one before it made. After
 * attach, changes of the view's frequency range arrive through observe and are passed to the
 * overall unit.
 */
#include "wxcomponents/project/fftsignal.h"

#include "wxcomponents/spectrum/spectrumcontrol.h"
#include "wxcomponents/project/views.h"
#include "wxcomponents/spectrum/spectrumexport.h"
#include "wxcomponents/spectrum/spectrumpanelmodel.h"
#include "wxcomponents/spectrum/spectrumview.h"

#include "rizazureva/foundation/globalsetting.h"
#include "rizazureva/foundation/log.h"
#include "rizazureva/foundation/misc.h"
#include "rizazureva/foundation/unicode.h"

#include <boost/make_shared.hpp>
#include <boost/weak_ptr.hpp>

#include <cmath>

namespace {
// Indexed by axis. The names serve both as the network's output channels and as part of the unit
// ids, so changing one breaks the connection made in connect.
const wchar_t* const sAxisNames[3] = {L"x", L"y", L"z"};

// What the spectrum panel's exports read of the signal. The device is held
// weakly so the panel, deleted later by the notebook, does not prolong it.
class FFTExportSource : public SpectrumExportSource {
 public:
  // The array reference fixes the length at three. The shared pointers are copied, so the FFT
  // units stay alive as long as the panel holds this source.
  FFTExportSource(const boost::shared_ptr<FFTUnit> (&rUnits)[3], const std::wstring& pMeasureUnit,
                  const boost::shared_ptr<SensorDeviceWrapper>& pDevice)
      : mUnits{rUnits[0], rUnits[1], rUnits[2]}, mMeasureUnit(pMeasureUnit), mDevice(pDevice) {}

  boost::shared_ptr<FFTUnit> getFFTUnit(unsigned int pAxis) const override {
    return pAxis < 3 ? mUnits[pAxis] : boost::shared_ptr<FFTUnit>();
  }
  std::wstring getMeasureUnit() const override { return mMeasureUnit; }
  // Empty once the device is gone, so a caller has to test the result.
  boost::shared_ptr<SensorDeviceWrapper> getSensorDeviceWrapper() const override { return mDevice.lock(); }

 private:
  boost::shared_ptr<FFTUnit> mUnits[3];
  std::wstring mMeasureUnit;
  boost::weak_ptr<SensorDeviceWrapper> mDevice;
};
}  // namespace

FFTSignal::~FFTSignal() = default;

// Divides the reference rate by the resolution in Hz and rounds to a power of two. With 1 Hz, or
// 60 RPM, the result is 8192. With 3 Hz the quotient rounds to 2731, which lies 683 above 2048 and
// 1365 below 4096, so 2048 is returned.
unsigned int FFTSignal::fftLength(const kvo::SpectrumXMeasurementUnit& pUnit, float pResolution) {
  float lHz = 0.0f;
  if (pUnit == kvo::SpectrumXMeasurementUnit::sHz) lHz = pResolution;
  else if (pUnit == kvo::SpectrumXMeasurementUnit::sRPM) lHz = pResolution / 60.0f;
  else return 0;
  // The negated comparison also turns away NaN, which a plain "less or equal" test would let
  // through.
  if (!(lHz > 0.0f) || !std::isfinite(lHz)) return 0;
  const float lQuotient = kvo::Math<float>::roundToDecimals(sReferenceRate / lHz, 0);
  // A very coarse resolution, such as 20000 Hz, rounds to 0 and would otherwise give no length.
  if (!(lQuotient >= 1.0f)) return 1;
  // Caps the value before the cast, as converting a float beyond the integer's range is undefined.
  // It also keeps the doubling below within 32 bits.
  if (lQuotient >= 2147483648.0f) return 2147483648u;
  const unsigned int lN = static_cast<unsigned int>(lQuotient);
  // A power of two has a single bit set, so clearing the lowest bit leaves zero.
  if ((lN & (lN - 1)) == 0) return lN;
  // Nearest power of two (a tie goes up).
  unsigned int lLower = 1;
  while (lLower * 2 <= lN) lLower *= 2;
  const unsigned int lUpper = lLower * 2;
  // The strict comparison sends a tie upwards: 3072 is 1024 away from both 2048 and 4096 and gives
  // 4096.
  return (lN - lLower < lUpper - lN) ? lLower : lUpper;
}

bool FFTSignal::init() {
  const boost::shared_ptr<GlobalSetting> lSettings = GlobalSetting::get();
  const kvo::SpectrumXMeasurementUnit lXUnit = lSettings->getSpectrumXMeasurementUnit();
  const kvo::WinMagCorrectionType lCorrection = lSettings->getWinMagCorrectionType();
  const float lResolution = lSettings->getBag().get<float>(GlobalSetting::sFFTSpectrumResolution);
  const unsigned int lN = fftLength(lXUnit, lResolution);

  const bool lProperSignal = mSignalType == kvo::SignalType::sFFTAcceleration ||
                             mSignalType == kvo::SignalType::sFFTVelocity ||
                             mSignalType == kvo::SignalType::sFFTDisplacement;
  KVO_ASSERT(lProperSignal, "Bug : the signal passed is not ones of the accepted!");
  // Should execution pass the assert, an unknown type is treated as acceleration, so the name,
  // unit and integration number below still agree with the type.
  if (!lProperSignal) mSignalType = kvo::SignalType::sFFTAcceleration;
  if (mSignalType == kvo::SignalType::sFFTVelocity) {
    mSpectrumName = L"Velocity";
    mMeasureUnit = L"mm/s";
    // Integrating acceleration once gives velocity, twice gives displacement.
    mIntegrationNumber = 1;
  } else if (mSignalType == kvo::SignalType::sFFTDisplacement) {
    mSpectrumName = L"Displacement";
    mMeasureUnit = L"µm";
    mIntegrationNumber = 2;
  } else {
    mSpectrumName = L"Acceleration";
    mMeasureUnit = L"m/s²";
    mIntegrationNumber = 0;
  }
  mTargetMeasureUnit = mMeasureUnit;

  // Made before the loop because each axis connects to it. It is not archived, so unlike the FFT
  // units it is replaced on every call.
  mOverallUnit.reset(new OverallUnit);
  const unsigned int lRowsZeroed =
      lSettings->getBag().get<unsigned int>(GlobalSetting::sFFTLowFrequenciesRowsZeroed, 25u);
  for (int i = 0; i < 3; ++i) {
    // An FFT unit read from the archive is kept; the settings below are then applied to it as to a
    // new one.
    if (!mFFT[i]) mFFT[i].reset(new FFTUnit);
    FFTUnit& rUnit = *mFFT[i];
    // A loaded unit has no buffers and takes the current length too; N = 0
    // leaves the unit without a length until the control bar sends one.
    if (!rUnit.getFFT().hasBuffers() && lN > 0) rUnit.setSampleNumber(lN);
    rUnit.resizeOutputBuffer(sResultsKept);
    rUnit.setId(std::wstring(L"FFT") + sAxisNames[i]);
    rUnit.setIntegrationNumber(static_cast<unsigned int>(mIntegrationNumber));
    rUnit.setLowFrequencyRowsZeroed(lRowsZeroed);
    rUnit.setWinMagCorrectionType(lCorrection);

    mFFTSink[i].reset(new ResultSink);
    mFFTSink[i]->setOutputBufferSize(sResultsKept);
    mFFTSink[i]->setId(std::wstring(L"FFT") + sAxisNames[i] + L"Sink");
    kvo::ProcessingUnitNetwork::connectChannels(mFFT[i].get(), L"out", mFFTSink[i].get(), L"in");
    // The same output feeds both the sink and the overall unit, whose input number is the axis
    // index.
    kvo::ProcessingUnitNetwork::connectChannels(mFFT[i].get(), L"out", mOverallUnit.get(), L"in" + std::to_wstring(i));
    mOverallUnit->setOutputBufferSize(1);
  }
  return true;
}

bool FFTSignal::connect(boost::shared_ptr<SensorDeviceWrapper> pDevice) {
  if (!pDevice) return false;
  mSensorDeviceWrapper = pDevice;
  // Dereferences the units made by init, which therefore has to run first.
  kvo::ProcessingUnitNetwork* lNetwork = pDevice->getNetwork().get();
  for (int i = 0; i < 3; ++i) {
    mFFT[i]->setSampleRate(deviceSampleRate());
    mFFT[i]->setProcessingUnitNetwork(lNetwork);
    kvo::ProcessingUnitNetwork::connectChannels(lNetwork, sAxisNames[i], mFFT[i].get(), L"in");
  }
  return true;
}

bool FFTSignal::attach(ViewWrapper* pView) {
  FrequencyView* lView = dynamic_cast<FrequencyView*>(pView);
  // Only a frequency view with a model is accepted; the control bar and the panel are optional.
  if (!lView || !lView->getModel()) return false;
  if (SpectrumControl* lBar = lView->getSpectrumControl())
    for (const boost::shared_ptr<FFTUnit>& rUnit : mFFT) lBar->setFFTUnit(rUnit);
  if (SpectrumPanel* lPanel = lView->getSpectrumPanel())
    lPanel->setExportSource(boost::make_shared<FFTExportSource>(mFFT, mMeasureUnit, mSensorDeviceWrapper));

  // Notifies at once: the overall unit gets the current band.
  setModel(lView->getModel(), SpectrumModel::sSettingsFlag);
  mSpectrums = lView->getModel()->getSpectrums();
  const kvo::Color lColors[3] = {kvo::Color::YELLOW(), kvo::Color::MAGENT(), kvo::Color::CYAN()};
  const wchar_t* lSuffixes[3] = {L" X", L" Y", L" Z"};
  for (int i = 0; i < 3; ++i)
    addSpectrumToModel(mSpectrums, mSpectrumName + lSuffixes[i], mMeasureUnit, mTargetMeasureUnit, lColors[i],
                       kvo::SpectrumDrawModeType::sLine, mFFTSink[i]->getBuffer(), mSensorDeviceWrapper);
  if (mSpectrums) {
    // By position in id order over the whole container: a fourth spectrum
    // asks for "out3", which the overall unit reports as missing.
    const std::vector<boost::shared_ptr<Spectrum>> lAll = mSpectrums->getSpectrums();
    for (std::size_t j = 0; j < lAll.size(); ++j) lAll[j]->setOverallUnit(mOverallUnit, L"out" + std::to_wstring(j));
    lView->getModel()->markAsNew(mSpectrums.get(), true);
  }

  if (const boost::shared_ptr<SpectrumPanelModel> lPanelModel = lView->getPanelModel()) {
    const boost::shared_ptr<SpectrumPanelSetting> lSetting = boost::make_shared<SpectrumPanelSetting>(false);
    lSetting->setControlVisible(true);
    lPanelModel->beginUpdate();
    lPanelModel->setSetting(lSetting);
    lPanelModel->endUpdate();
  }
  return true;
}

// Does nothing but report true when the setting is not new; false means there is no model to read
// from.
bool FFTSignal::observe(IObservable* /*pObservable*/, const ObserverFlags& /*pFlags*/) {
  const boost::shared_ptr<SpectrumModel> lModel = getModel();
  if (!lModel) return false;
  if (lModel->isSettingNew(this)) {
    const boost::shared_ptr<SpectrumViewSetting> lSetting = lModel->getSetting(this);
    if (lSetting && mOverallUnit) {
      const float lLow = static_cast<float>(lSetting->getRangeHzMin());
      const float lHigh = static_cast<float>(lSetting->getRangeHzMax());
      kvo::Range<float> lRange(lLow, lHigh);
      lRange.setMin(lLow);
      lRange.setMax(lHigh);
      mOverallUnit->setFrequencyRange(lRange);
    }
  }
  return true;
}

bool FFTSignal::detach() {
  // The overall unit comes last, after the FFT units that feed it.
  detachUnits({mFFT[0].get(), mFFTSink[0].get(), mFFT[1].get(), mFFTSink[1].get(), mFFT[2].get(), mFFTSink[2].get(),
               mOverallUnit.get()});
  return true;
}

bool FFTSignal::reset() {
  resetUnits({mFFT[0].get(), mFFTSink[0].get(), mFFT[1].get(), mFFTSink[1].get(), mFFT[2].get(), mFFTSink[2].get(),
              mOverallUnit.get()});
  return true;
}
