/*
 * Builds the vibrometer page and keeps it filled: a block of 32768 samples per axis becomes a
 * velocity spectrum, and two peaks are sought in each of the three. The view creates the models,
 * and windows too when it has a parent; the signal then works on those models, so createPanel has
 * to run before attach. init comes before connect and attach, which pass over units and sinks that
 * do not exist yet. After that the reader calls notifyHandler, which leaves the arithmetic to
 * computeBlock, pushes the spectra into the sinks' buffers and writes the labels and peak marks.
 */
#include "wxcomponents/project/vibrometersignal.h"

#include "wxcomponents/canvas/viewpanel.h"
#include "wxcomponents/spectrum/spectrumcontrol.h"
#include "wxcomponents/spectrum/spectrumcontrol2.h"
#include "wxcomponents/project/vpsignal.h"
#include "wxcomponents/project/windowdestroyer.h"
#include "wxcomponents/spectrum/spectrumview.h"

#include "rizazureva/devices/sensordevice.h"
#include "rizazureva/foundation/log.h"
#include "rizazureva/foundation/unicode.h"

#include <boost/make_shared.hpp>
#include <boost/thread/recursive_mutex.hpp>
#include <wx/panel.h>
#include <wx/scrolwin.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

const ObserverFlags sEveryFlag(0xFFFFFFFFu);

// The peak list of a new page, or the entries a loaded one lacks.
VibrometerData defaultPeak(std::size_t pIndex) {
  VibrometerData lData;
  lData.RequestedRPM = VibrometerView::sDefaultRPM;
  // Only index 0 is automatic. A loaded list with one entry therefore gains entry 1 as a manual
  // peak around 6000 RPM, that is 100 Hz.
  lData.AutomaticSeeking = pIndex == 0;
  return lData;
}

}  // namespace

// ----------------------------------------------------------- VibrometerView

constexpr std::uint32_t VibrometerView::sDefaultRPM;

VibrometerView::VibrometerView() = default;

// Gives up this view's references only. An object that a control or the signal still shares, such
// as the Spectrums list, lives on until they let go of it.
VibrometerView::~VibrometerView() {
  mSpectrums.reset();
  mSpectrumSetting.reset();
  mSpectrumPanelModel.reset();
  mSpectrumModel.reset();
  mVibrometerDatas.reset();
  mVibrometerModel.reset();
}

wxWindow* VibrometerView::getPanel() { return mPanel; }

SpectrumView* VibrometerView::getToolSpectrumView() const {
  return mSpectrumPanel ? mSpectrumPanel->getSpectrumView() : nullptr;
}

// Without a parent no window is made, but the models still are, so a signal can attach to a view
// that shows nothing.
bool VibrometerView::createPanel(WindowDestroyer* pContainer, wxWindow* pParent,
                                 boost::shared_ptr<SignalViewDevice> pOwner) {
  mOwner = pOwner;
  mContainer = pContainer;
  wxBoxSizer* lSizer = nullptr;
  if (pParent) {
    // A page lower than the peaks and the spectrum need scrolls.
    wxScrolledWindow* lPage = new wxScrolledWindow(pParent, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                                   wxTAB_TRAVERSAL | wxNO_BORDER | wxHSCROLL | wxVSCROLL, wxT("panel"));
    // A wxScrolledWindow does not scroll in a direction whose rate is zero, so the rate is needed
    // besides the scroll styles.
    lPage->SetScrollRate(10, 10);
    mPanel = lPage;
    lSizer = new wxBoxSizer(wxVERTICAL);
    mPanel->SetSizer(lSizer);
    mControl = new VibrometerControl(mPanel, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxNO_BORDER);
    // Proportion 0 keeps the peaks at the height they need; the spectrum, added below with
    // proportion 1, takes what is left.
    lSizer->Add(mControl, 0, wxEXPAND, 0);
  }

  mVibrometerModel = boost::make_shared<VibrometerModel>();
  if (!mVibrometerDatas) mVibrometerDatas = boost::make_shared<VibrometerModel::VibrometerDatas>();
  // Its users take both entries: a short list (from a file) is completed.
  for (std::size_t i = mVibrometerDatas->size(); i < 2; ++i) mVibrometerDatas->push_back(defaultPeak(i));
  // The control observes the model before the list goes in, so the notification from endUpdate is
  // what fills its buttons and RPM texts.
  if (mControl) mControl->setModel(mVibrometerModel, sEveryFlag);
  mVibrometerModel->beginUpdate();
  mVibrometerModel->setVibrometerDatas(mVibrometerDatas);
  mVibrometerModel->endUpdate();

  mSpectrumPanelModel = SpectrumPanelModel::create();
  if (mPanel) {
    mSpectrumPanel = new SpectrumPanel(mPanel, wxID_ANY, wxDefaultPosition, wxSize(700, 500), 0, wxT("Spectrum"));
    lSizer->Add(mSpectrumPanel, 1, wxEXPAND, 0);
    // Before the page sizes its scrolled area: the peaks (they wrap) and the
    // spectrum's plot and bars ask what they need at the page's width.
    wxScrolledWindow* lPage = static_cast<wxScrolledWindow*>(mPanel);
    wxWindow* lControl = mControl;
    wxWindow* lSpectrum = mSpectrumPanel;
    // The raw pointers captured here stay valid while the handler can run: the page is the event's
    // source and the other two windows are its children.
    lPage->Bind(wxEVT_SIZE, [lPage, lControl, lSpectrum](wxSizeEvent& rEvent) {
      // Skipping lets the scrolled window's own size handling run as well.
      rEvent.Skip();
      // The width has a lower limit, so a very narrow page scrolls sideways instead of asking for
      // heights at an unusable width.
      const int lWidth = std::max(kvo::pageContentWidth(lPage, rEvent.GetSize().x), kvo::sSmallestPlot.x);
      const wxSize lControlNeeds(-1, kvo::heightAtWidth(lControl, lWidth));
      const wxSize lSpectrumNeeds(-1, kvo::viewPanelNeededHeight(lSpectrum, lWidth));
      // Ends the chain of size events. FitInside can show or hide a scroll bar, which changes the
      // client size and brings another event; once the needed heights repeat, nothing more is
      // scheduled.
      if (lControl->GetMinSize() == lControlNeeds && lSpectrum->GetMinSize() == lSpectrumNeeds) return;
      lControl->SetMinSize(lControlNeeds);
      lSpectrum->SetMinSize(lSpectrumNeeds);
      // Put off until the current size event is done, because fitting and laying out within it
      // could start a nested one. The call is queued on the page itself, so it is dropped if the
      // page is destroyed first.
      lPage->CallAfter([lPage] {
        lPage->FitInside();
        lPage->Layout();
      });
    });
  }
  mSpectrumModel = boost::make_shared<SpectrumModel>();
  // A setting that is already there, from a file or an earlier createPanel, keeps its own X unit;
  // only a new one is switched to RPM.
  if (!mSpectrumSetting) {
    mSpectrumSetting = boost::make_shared<SpectrumViewSetting>();
    mSpectrumSetting->setXMeasurementUnit(kvo::SpectrumXMeasurementUnit::sRPM);
  }
  if (!mSpectrums) mSpectrums = boost::make_shared<Spectrums>();
  mSpectrumModel->beginUpdate();
  mSpectrumModel->setSetting(mSpectrumSetting);
  mSpectrumModel->setSpectrums(mSpectrums);
  mSpectrumModel->endUpdate();

  if (SpectrumPanel* lPanel = mSpectrumPanel) {
    if (lPanel->getSpectrumView()) lPanel->getSpectrumView()->setModel(mSpectrumModel, sEveryFlag);
    if (lPanel->getSpectrumControl()) lPanel->getSpectrumControl()->setModel(mSpectrumModel, sEveryFlag);
    if (lPanel->getSpectrumControl2()) lPanel->getSpectrumControl2()->setModel(mSpectrumModel, sEveryFlag);
    lPanel->setModel(mSpectrumPanelModel, sEveryFlag);
  }
  return true;
}

// The pointers are cleared before the window goes, so the getters return null from then on and
// notifyHandler leaves early for want of a control. Models, peak list, setting and spectra stay,
// and a later createPanel takes up the last three again.
bool VibrometerView::destroyPanel() {
  wxWindow* lPanel = mPanel;
  mPanel = nullptr;
  mControl = nullptr;
  mSpectrumPanel = nullptr;
  if (lPanel && mContainer) mContainer->destroy(lPanel);
  return true;
}

bool VibrometerView::refresh() {
  // Only marks the canvas for repainting without erasing the background; the drawing follows with
  // the next paint event.
  if (mSpectrumPanel && mSpectrumPanel->getSpectrumView()) mSpectrumPanel->getSpectrumView()->Refresh(false);
  return true;
}

// --------------------------------------------------------- VibrometerSignal

constexpr unsigned int VibrometerSignal::sBlockSize;
constexpr float VibrometerSignal::sManualHalfWidthHz;
constexpr unsigned int VibrometerSignal::sNotFound;

VibrometerSignal::VibrometerSignal() = default;

// The reader holds a plain pointer to this object for its callback, so the registration must not
// outlive the signal.
VibrometerSignal::~VibrometerSignal() {
  if (mSensorDeviceWrapper && mSensorDeviceWrapper->getSensorDevice() && !mPluginId.empty()) {
    if (DeviceReader* lReader = mSensorDeviceWrapper->getSensorDevice()->getDeviceReader())
      lReader->unregisterPlugin(mPluginId);
  }
}

bool VibrometerSignal::init() {
  // Pointers to the members themselves, so that the create calls in the loop fill mFFTUnitX,
  // mFFTSinkX and the rest, not copies of them.
  boost::shared_ptr<FFTUnit>* const lUnits[3] = {&mFFTUnitX, &mFFTUnitY, &mFFTUnitZ};
  boost::shared_ptr<ResultSink>* const lSinks[3] = {&mFFTSinkX, &mFFTSinkY, &mFFTSinkZ};
  const wchar_t* const lNames[3] = {L"FFTX", L"FFTY", L"FFTZ"};
  // Index k stands for axis X, Y, Z in this order here and throughout the class; the spectra,
  // sinks and labels are matched by it alone. The ids come out as FFTX and FFTXSink, and so on.
  for (int k = 0; k < 3; ++k) {
    createFFTUnit(*lUnits[k]);
    (*lUnits[k])->setSampleNumber(sBlockSize);
    (*lUnits[k])->resizeOutputBuffer(1);
    (*lUnits[k])->setId(lNames[k]);
    createSpectrumSinkUnit(*lSinks[k]);
    (*lSinks[k])->setOutputBufferSize(1);
    (*lSinks[k])->setId(std::wstring(lNames[k]) + L"Sink");
  }
  return true;
}

// Fails only for a null wrapper. A wrapper without a device or reader is still accepted: no
// callback is registered, but the units get their rate and network.
bool VibrometerSignal::connect(boost::shared_ptr<SensorDeviceWrapper> pDevice) {
  if (!pDevice) return false;
  mSensorDeviceWrapper = pDevice;
  const boost::shared_ptr<SensorDevice>& lDevice = pDevice->getSensorDevice();
  DeviceReader* lReader = lDevice ? lDevice->getDeviceReader() : nullptr;
  if (lReader) {
    // A second connect to the same reader first takes back the earlier registration, otherwise the
    // handler would be called twice for a block.
    if (!mPluginId.empty()) lReader->unregisterPlugin(mPluginId);
    // The chunk size has to equal the block that computeBlock reads, or a call would find too few
    // new samples or pass over some.
    mPluginId = lReader->registerPlugin(this, &VibrometerSignal::notifyHandler, sBlockSize);
  }
  const float lRate = deviceSampleRate();
  for (FFTUnit* lUnit : {mFFTUnitX.get(), mFFTUnitY.get(), mFFTUnitZ.get()}) {
    if (!lUnit) continue;
    lUnit->setSampleRate(lRate);
    lUnit->setProcessingUnitNetwork(pDevice->getNetwork().get());
  }
  return true;
}

// Refuses a view of another type and one whose createPanel has not run yet, which shows in the
// missing spectrum model.
bool VibrometerSignal::attach(ViewWrapper* pView) {
  VibrometerView* lView = dynamic_cast<VibrometerView*>(pView);
  if (!lView || !lView->getSpectrumModel()) return false;
  mView = lView;
  setModel(lView->getVibrometerModel(), sEveryFlag);
  mScaleFitted = false;

  const boost::shared_ptr<SpectrumModel> lSpectrumModel = lView->getSpectrumModel();
  mSpectrums = lSpectrumModel->getSpectrums();
  const wchar_t* const lNames[3] = {L"FFT Velocity X", L"FFT Velocity Y", L"FFT Velocity Z"};
  const kvo::Color lColors[3] = {kvo::Color::YELLOW(), kvo::Color::MAGENT(), kvo::Color::CYAN()};
  ResultSink* const lSinks[3] = {mFFTSinkX.get(), mFFTSinkY.get(), mFFTSinkZ.get()};
  if (mSpectrums) {
    for (int k = 0; k < 3; ++k) {
      if (!lSinks[k]) continue;
      // The spectrum is given the sink's own buffer. That is the link by which a result pushed in
      // notifyHandler reaches the display without passing through the model.
      const boost::shared_ptr<Spectrum> lSpectrum =
          addSpectrumToModel(mSpectrums, lNames[k], L"mm/s", L"mm/s", lColors[k], kvo::SpectrumDrawModeType::sLine,
                             lSinks[k]->getBuffer(), mSensorDeviceWrapper);
      if (lSpectrum) lSpectrum->setPeakMarkerShown(false);
    }
    // The list was changed in place and its pointer is the same as before, so the observers have
    // to be told explicitly.
    lSpectrumModel->markAsNew(mSpectrums.get(), true);
  }
  if (const boost::shared_ptr<SpectrumPanelModel> lPanelModel = lView->getSpectrumPanelModel()) {
    lPanelModel->beginUpdate();
    lPanelModel->setSetting(boost::make_shared<SpectrumPanelSetting>(false));
    lPanelModel->endUpdate();
  }
  return true;
}

bool VibrometerSignal::detach() {
  // The handler stays registered until the signal goes: it must not reach
  // the page's windows from now on.
  mView = nullptr;
  detachUnits({mFFTUnitX.get(), mFFTSinkX.get(), mFFTUnitY.get(), mFFTSinkY.get(), mFFTUnitZ.get(), mFFTSinkZ.get()});
  return true;
}

bool VibrometerSignal::reset() {
  mScaleFitted = false;
  resetUnits({mFFTUnitX.get(), mFFTUnitY.get(), mFFTUnitZ.get(), mFFTSinkX.get(), mFFTSinkY.get(), mFFTSinkZ.get()});
  return true;
}

bool VibrometerSignal::observe(IObservable* /*pObservable*/, const ObserverFlags& /*pFlags*/) { return true; }

// Works on its arguments alone, without model or windows, and overwrites both the spectra and the
// peak bins of rBlock.
void VibrometerSignal::computeBlock(FFT<float>& rFFT, float pSampleRate, const DeviceReader::DecodedBuffers& pBuffers,
                                    std::size_t pStart, const bool (&pAutomatic)[2], const std::uint32_t (&pRPM)[2],
                                    Block& rBlock) {
  rFFT.setSampleRate(pSampleRate);
  if (rFFT.getSampleNumber() != sBlockSize) rFFT.setSampleNumber(sBlockSize);
  rFFT.setIntegrationNumber(1);
  kvo::PeakModeType lMode = kvo::PeakModeType::sPeak;
  // The reader guards its three decoded buffers with the X buffer's
  // (recursive) mutex, which its plug-in pass already holds.
  const CircularBuffer<float>::MutexPtr lMutex = pBuffers[0] ? pBuffers[0]->getMutex() : nullptr;
  // Starts out empty and takes the mutex only if there is an X buffer. It is then held until the
  // function returns, so the three reads see the same state of the buffers and the axes belong
  // together.
  boost::recursive_mutex::scoped_lock lLock;
  if (lMutex) lLock = boost::recursive_mutex::scoped_lock(*lMutex);
  for (int k = 0; k < 3; ++k) {
    float* lInput = rFFT.getInputSamples();
    std::size_t lRead = 0;
    // A null buffer leaves lRead at 0, and the fill below then turns the whole input into zeros.
    if (const CircularBuffer<float>* lBuffer = pBuffers[k]) lBuffer->read(pStart, lInput, sBlockSize, lRead);
    KVO_ASSERT(lRead == sBlockSize, "lRead == 32768");
    // A short block computes no stale samples of the previous one.
    std::fill(lInput + lRead, lInput + sBlockSize, 0.0f);
    rFFT.computeMagnitude();
    rBlock.mSpectra[k] = rFFT.getResult(lMode);
  }
  for (int p = 0; p < 2; ++p)
    for (int k = 0; k < 3; ++k) rBlock.mPeaks[p][k] = findPeak(rBlock.mSpectra[k], rFFT, pAutomatic[p], pRPM[p]);
}

unsigned int VibrometerSignal::findPeak(const FFT<float>::Result& pSpectrum, const FFT<float>& pFFT, bool pAutomatic,
                                        std::uint32_t pRPM) {
  const std::vector<FFT<float>::FrequencyEntry>& rBins = pSpectrum.Frequencies;
  // Automatic search starts at bin 1, so that a constant offset in the signal, which lands in bin
  // 0, is not taken for the highest line.
  std::size_t lLower = 1;
  std::size_t lUpper = rBins.size();
  if (!pAutomatic) {
    // The last bin is never searched; the window is signed before clamping.
    const std::int64_t lLast = rBins.empty() ? 0 : static_cast<std::int64_t>(rBins.size()) - 1;
    const std::int64_t lHalfWidth = pFFT.getBinIndex(sManualHalfWidthHz);
    // The division is in integers, so the centre is a whole number of Hz: 6000 RPM gives 100, 1000
    // RPM gives 16.
    const std::int64_t lCentre = pFFT.getBinIndex(static_cast<float>(pRPM / 60u));
    // With bins 0.25 Hz apart, 6000 RPM is bin 400 and the half width 500 bins. The lower end is
    // then -100, clamped to 0, and the upper end 900. In unsigned arithmetic -100 would wrap to a
    // huge index and the window would count as empty.
    lLower = static_cast<std::size_t>(std::max<std::int64_t>(lCentre - lHalfWidth, 0));
    lUpper = static_cast<std::size_t>(std::min<std::int64_t>(lCentre + lHalfWidth, lLast));
  }
  // Reached by a spectrum of fewer than two bins, and by a requested speed so high that its whole
  // window lies beyond the last bin.
  if (lLower >= lUpper) return sNotFound;
  std::size_t lBest = lLower;
  for (std::size_t i = lLower + 1; i < lUpper; ++i)
    if (rBins[i].Magnitude > rBins[lBest].Magnitude) lBest = i;
  return static_cast<unsigned int>(lBest);
}

// A value of 3.2 wants 3.52; its decade is 1, the steps 1 and 2 are too small and 5 is returned.
// For 4.8 the wanted 5.28 exceeds 5 as well, so the decade grows to 10 and the result is 10.
float VibrometerSignal::scaleTopFor(float pValue) {
  // Written as a negated comparison so that NaN is caught too. Infinity has to go as well, since
  // no step would ever reach it and the loop would not end.
  if (!(pValue > 0.0f) || !std::isfinite(pValue)) return 0.0f;
  const double lWanted = static_cast<double>(pValue) * 1.1;
  double lDecade = std::pow(10.0, std::floor(std::log10(lWanted)));
  for (;;) {
    for (const double lStep : {1.0, 2.0, 5.0})
      if (lStep * lDecade >= lWanted) return static_cast<float>(lStep * lDecade);
    lDecade *= 10.0;
  }
}

std::wstring VibrometerSignal::peakLabel(const FFT<float>::Result& pSpectrum, unsigned int pIndex) {
  // The access is checked and throws for sNotFound, so callers test for that value first.
  const FFT<float>::FrequencyEntry& rBin = pSpectrum.Frequencies.at(pIndex);
  return kvo::toWString(rBin.Magnitude, 3) + L"mm/s @" + kvo::toWString(rBin.Frequency * 60.0f, 0) + L"RPM";
}

// Runs once per block. The early returns cover a detached signal, a page without windows and a
// missing device or reader; nothing is computed in those cases.
bool VibrometerSignal::notifyHandler(const PluginNotificationData& pData) {
  const boost::shared_ptr<VibrometerModel> lModel = getModel();
  if (!lModel || !mView) return true;
  VibrometerControl* lControl = mView->getVibrometerControl();
  if (!lControl || !mSensorDeviceWrapper || !mSensorDeviceWrapper->getSensorDevice()) return true;
  const boost::shared_ptr<SensorDevice>& lDevice = mSensorDeviceWrapper->getSensorDevice();
  DeviceReader* lReader = pData.getDeviceReader() ? pData.getDeviceReader() : lDevice->getDeviceReader();
  if (!lReader) return true;

  const boost::shared_ptr<VibrometerModel::VibrometerDatas> lDatas = lModel->getVibrometerDatas();
  // Whether a peak is automatic is read from the buttons, while the requested speed comes from the
  // model's list.
  const bool lAutomatic[2] = {lControl->isAutomatic(0), lControl->isAutomatic(1)};
  std::uint32_t lRPM[2] = {0, 0};
  for (std::size_t p = 0; p < 2; ++p)
    if (lDatas && p < lDatas->size()) lRPM[p] = (*lDatas)[p].RequestedRPM;

  FFT<float> lFFT;
  Block lBlock;
  computeBlock(lFFT, static_cast<float>(lDevice->getSampleRate()), lReader->getDecodedBuffers(),
               pData.getFirstRelativeIndex(), lAutomatic, lRPM, lBlock);
  ResultSink* const lSinks[3] = {mFFTSinkX.get(), mFFTSinkY.get(), mFFTSinkZ.get()};
  // The units' own processing is bypassed: the finished spectra go straight into the buffers that
  // attach handed to the displayed spectra.
  for (int k = 0; k < 3; ++k)
    if (lSinks[k]) lSinks[k]->getBuffer()->push_back(lBlock.mSpectra[k]);

  if (!mScaleFitted) {
    // Set even if the scale turns out high enough, so later blocks leave alone a Y range the user
    // has chosen since.
    mScaleFitted = true;
    // The readouts' values must lie on the scale: a first peak above it raises it.
    float lHighest = 0.0f;
    for (unsigned int p = 0; p < 2; ++p)
      for (unsigned int k = 0; k < 3; ++k)
        if (lBlock.mPeaks[p][k] != sNotFound)
          lHighest = std::max(lHighest, lBlock.mSpectra[k].Frequencies.at(lBlock.mPeaks[p][k]).Magnitude);
    const boost::shared_ptr<SpectrumModel> lSpectrumModel = mView->getSpectrumModel();
    const boost::shared_ptr<SpectrumViewSetting> lSetting = lSpectrumModel ? lSpectrumModel->getSetting() : nullptr;
    // The scale is only ever raised here. With a top of 10 and a highest peak of 12, 13.2 is
    // wanted and the new top is 20; with a peak of 8 it stays at 10.
    if (lSetting && lHighest > lSetting->getYMax()) {
      lSetting->setYMax(scaleTopFor(lHighest));
      lSpectrumModel->markAsNew(lSetting.get(), true);
    }
  }

  std::vector<boost::shared_ptr<Spectrum>> lSpectra;
  if (mSpectrums) lSpectra = mSpectrums->getSpectrums();
  // The first three entries are taken as axes X, Y and Z, the order in which attach adds them.
  if (lSpectra.size() > 3) lSpectra.resize(3);
  // The marks of the previous block go first, because the loop below appends and they would pile
  // up otherwise.
  for (const boost::shared_ptr<Spectrum>& rSpectrum : lSpectra)
    if (rSpectrum) rSpectrum->setPeaks(std::vector<Peak>());

  for (unsigned int p = 0; p < 2; ++p) {
    for (unsigned int k = 0; k < 3; ++k) {
      wxStaticText* lLabel = lControl->getValueLabel(p, k);
      const unsigned int lIndex = lBlock.mPeaks[p][k];
      if (lIndex != sNotFound) {
        if (lLabel) lLabel->SetLabel(peakLabel(lBlock.mSpectra[k], lIndex));
        if (k < lSpectra.size() && lSpectra[k]) {
          Peak lPeak;
          lPeak.Index = lIndex;
          lPeak.Label = L"Peak" + std::to_wstring(p + 1);
          // Both peaks can fall on the same spectrum, so the new mark is added to a copy of the
          // present ones; setting it alone would remove Peak1 when Peak2 arrives.
          std::vector<Peak> lPeaks = lSpectra[k]->Peaks;
          lPeaks.push_back(lPeak);
          lSpectra[k]->setPeaks(lPeaks);
        }
      }
      if (lLabel) {
        lLabel->Refresh(false);
        // Paints the label at once instead of waiting for the event loop to come round to it.
        lLabel->Update();
      }
    }
  }
  return true;
}
