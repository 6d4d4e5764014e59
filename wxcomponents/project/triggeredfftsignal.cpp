/*
 * Builds a page that shows three acceleration axes over time above their spectra, and the
 * processing chain that feeds it. Samples run from the device network through a filter into a
 * trigger unit, which passes them on to three time sinks and, window by window, to three FFT units
 * with a result sink each. The view owns the models and data objects, while the signal owns the
 * units; attach joins them by pointing tracks and spectra at the sinks' buffers. The order
 * matters: init makes the units, connect uses them without checking for null, and attach needs
 * both those units and the models that createPanel makes. From then on the trigger's callback
 * moves the selection in the time model.
 */
#include "wxcomponents/project/triggeredfftsignal.h"

#include "wxcomponents/canvas/viewsplitter.h"
#include "wxcomponents/oscilloscope/oscctrl.h"
#include "wxcomponents/oscilloscope/oscctrl2.h"
#include "wxcomponents/oscilloscope/oscilloscopetimescrollbar.h"
#include "wxcomponents/spectrum/spectrumcontrol.h"
#include "wxcomponents/spectrum/spectrumcontrol2.h"
#include "wxcomponents/oscilloscope/oscilloscope.h"
#include "wxcomponents/oscilloscope/oscilloscopepanel.h"
#include "wxcomponents/project/fftsignal.h"
#include "wxcomponents/project/windowdestroyer.h"
#include "wxcomponents/spectrum/spectrumview.h"

#include "rizazureva/foundation/globalsetting.h"
#include "rizazureva/foundation/log.h"

#include <boost/bind/bind.hpp>
#include <boost/make_shared.hpp>
#include <wx/notebook.h>
#include <wx/splitter.h>
#include <wx/xrc/xmlres.h>

namespace {

// All 32 bits are set, so an observer registered with it is filtered on no flag. The time
// scrollbar is the exception below: it registers for the settings flag alone.
const ObserverFlags sEveryFlag(0xFFFFFFFFu);

// Looks the control up by its XRC name among the parent's descendants. A null parent or a name
// that is not found is skipped silently, so a changed resource name shows up only as a control
// that stays visible.
void hideChild(wxWindow* pParent, const char* pName) {
  if (!pParent) return;
  if (wxWindow* lChild = pParent->FindWindow(wxXmlResource::GetXRCID(pName))) lChild->Hide();
}

}  // namespace

// --------------------------------------------------------- TriggeredFFTView

TriggeredFFTView::TriggeredFFTView() = default;

// Drops the view's own references, the spectrum half first and then the time half. Windows are not
// touched here; destroyPanel is what hands the page over for destruction.
TriggeredFFTView::~TriggeredFFTView() {
  mSpectrums.reset();
  mSpectrumSetting.reset();
  mSpectrumPanelModel.reset();
  mSpectrumModel.reset();
  mLevelLines.reset();
  mTracks.reset();
  mOscilloscopeSetting.reset();
  mTimePanelModel.reset();
  mTimeModel.reset();
}

// Null until createPanel has run with a parent, and again after destroyPanel.
wxWindow* TriggeredFFTView::getPanel() { return mPage; }

Oscilloscope* TriggeredFFTView::getToolOscilloscope() const {
  return mTimePanel ? mTimePanel->getOscilloscope() : nullptr;
}

SpectrumView* TriggeredFFTView::getToolSpectrumView() const {
  return mSpectrumPanel ? mSpectrumPanel->getSpectrumView() : nullptr;
}

// Also works without a parent: the models, settings and data are then made with no window, and the
// panel pointers stay null, which is why each use of them is guarded. Data members that already
// exist, for example from an archive, are kept and put into newly made models.
bool TriggeredFFTView::createPanel(WindowDestroyer* pContainer, wxWindow* pParent,
                                   boost::shared_ptr<SignalViewDevice> pOwner) {
  mOwner = pOwner;
  mContainer = pContainer;
  mTimePanelModel = boost::make_shared<OscilloscopePanelModel>();
  if (pParent) {
    // The split page scrolls when it is lower than both halves need.
    mPage = kvo::createViewSplitterPage(pParent, wxT("page"), wxSP_3D, wxT("splitter"));
    mSplitter = kvo::viewSplitterOf(mPage);
    mTimePanel = new OscilloscopePanel(mSplitter, wxID_ANY, wxDefaultPosition, wxSize(700, 500), 0, wxT("Oscilloscope"));
    mTimePanel->setOwner(pOwner.get());
  }
  // Each time member is made on its own; none of them marks the page restored.
  if (!mOscilloscopeSetting) mOscilloscopeSetting = boost::make_shared<OscilloscopeSetting>();
  // The selection is held in no member and is not archived, so each call starts with a new one and
  // a marked window is not stored with the page.
  const boost::shared_ptr<OscilloscopeSelection> lSelection = boost::make_shared<OscilloscopeSelection>();
  if (!mTracks) mTracks = boost::make_shared<TracksT<float>>();
  if (!mLevelLines) mLevelLines = boost::make_shared<std::vector<LevelLine>>();
  mTimeModel = boost::make_shared<OscilloscopeModel>();
  mTimeModel->setSetting(mOscilloscopeSetting);
  mTimeModel->setSelection(lSelection);
  mTimeModel->setTracks(mTracks);
  mTimeModel->setLevelLines(mLevelLines);
  if (mTimePanel) {
    if (mTimePanel->getOscilloscope()) mTimePanel->getOscilloscope()->setModel(mTimeModel);
    if (mTimePanel->getOscilloscopeControl()) mTimePanel->getOscilloscopeControl()->setModel(mTimeModel, sEveryFlag);
    if (mTimePanel->getOscilloscopeControl2()) mTimePanel->getOscilloscopeControl2()->setModel(mTimeModel, sEveryFlag);
    if (mTimePanel->getTimeScrollbar())
      mTimePanel->getTimeScrollbar()->setModel(mTimeModel, OscilloscopeModel::sSettingsFlag);
    mTimePanel->setModel(mTimePanelModel, sEveryFlag);
  }

  mSpectrumPanelModel = SpectrumPanelModel::create();
  if (mSplitter) {
    mSpectrumPanel = new SpectrumPanel(mSplitter, wxID_ANY, wxDefaultPosition, wxSize(700, 500), 0, wxT("Spectrum"));
  }
  mSpectrumModel = boost::make_shared<SpectrumModel>();
  // The test looks only at whether the two members exist. Both null means a new page; one or both
  // present means restored, so a second createPanel on the same view counts as restored too.
  if (!mSpectrumSetting && !mSpectrums) {
    mSpectrumSetting = boost::make_shared<SpectrumViewSetting>();
    mSpectrums = boost::make_shared<Spectrums>();
  } else {
    mRestored = true;
    // A file holding only one of the two keeps it; the other is made new.
    if (!mSpectrumSetting) mSpectrumSetting = boost::make_shared<SpectrumViewSetting>();
    if (!mSpectrums) mSpectrums = boost::make_shared<Spectrums>();
  }
  mSpectrumModel->beginUpdate();
  mSpectrumModel->setSetting(mSpectrumSetting);
  mSpectrumModel->setSpectrums(mSpectrums);
  mSpectrumModel->endUpdate();
  if (mSpectrumPanel) {
    if (mSpectrumPanel->getSpectrumView()) mSpectrumPanel->getSpectrumView()->setModel(mSpectrumModel, sEveryFlag);
    if (mSpectrumPanel->getSpectrumControl()) mSpectrumPanel->getSpectrumControl()->setModel(mSpectrumModel, sEveryFlag);
    if (mSpectrumPanel->getSpectrumControl2())
      mSpectrumPanel->getSpectrumControl2()->setModel(mSpectrumModel, sEveryFlag);
    mSpectrumPanel->setModel(mSpectrumPanelModel, sEveryFlag);
  }
  if (mSplitter) {
    // Half each at first; neither half below its plot and bars.
    mSplitter->SplitHorizontally(mTimePanel, mSpectrumPanel, 0);
    // A minimum above zero stops the user from dragging the sash to the edge, which would make
    // wxWidgets remove that pane and unsplit the window.
    mSplitter->SetMinimumPaneSize(10);
    // Shares a change of height equally: a splitter that grows by 100 pixels gives 50 to each
    // half.
    mSplitter->SetSashGravity(0.5);
  }
  return true;
}

// The pointers are cleared before the page is handed over, so the getters and refresh already see
// null while it goes. Splitter and panels are its children and go with it. A second call finds no
// page and does nothing; models and data stay.
bool TriggeredFFTView::destroyPanel() {
  wxWindow* lPanel = mPage;
  mPage = nullptr;
  mSplitter = nullptr;
  mTimePanel = nullptr;
  mSpectrumPanel = nullptr;
  if (lPanel && mContainer) mContainer->destroy(lPanel);
  return true;
}

bool TriggeredFFTView::refresh() {
  // wxWidgets hides a pane when it unsplits, so both are shown again before the split is restored
  // at its default middle position.
  if (mSplitter && !mSplitter->IsSplit() && mTimePanel && mSpectrumPanel) {
    mTimePanel->Show();
    mSpectrumPanel->Show();
    mSplitter->SplitHorizontally(mTimePanel, mSpectrumPanel, 0);
  }
  wxWindow* lScope = mTimePanel ? mTimePanel->getOscilloscope() : nullptr;
  wxWindow* lSpectrum = mSpectrumPanel ? mSpectrumPanel->getSpectrumView() : nullptr;
  // Refresh only marks the canvas as needing a repaint, without erasing the background; the Update
  // calls below force the painting at once. Both canvases are marked before either is painted.
  if (lScope) lScope->Refresh(false);
  if (lSpectrum) lSpectrum->Refresh(false);
  if (lScope) lScope->Update();
  if (lSpectrum) lSpectrum->Update();
  if (mTimePanel && mTimePanel->getTimeScrollbar()) mTimePanel->getTimeScrollbar()->updateScrollbar();
  return true;
}

// ------------------------------------------------------- TriggeredFFTSignal

TriggeredFFTSignal::TriggeredFFTSignal() = default;

// The handler is bound to a raw this, while getTriggerUnit hands out shared ownership. The unit
// can therefore outlive the signal, and without this line it could call into a destroyed object.
TriggeredFFTSignal::~TriggeredFFTSignal() {
  if (mTriggerUnit) mTriggerUnit->setTriggerHandler(TriggerUnit::TriggerHandler());
}

// Builds the chain up to the result sinks, without a device. The signal type must be set
// beforehand, because names, unit and integration count depend on it. A trigger or filter that was
// loaded is reused, while the sinks are made anew on each call.
bool TriggeredFFTSignal::init() {
  const bool lProperSignal = mSignalType == kvo::SignalType::sTriggeredFFTAcc ||
                             mSignalType == kvo::SignalType::sTriggeredFFTVel ||
                             mSignalType == kvo::SignalType::sTriggeredFFTDisp;
  KVO_ASSERT(lProperSignal, "Bug : the signal passed is not one of the accepted ones!");
  if (!lProperSignal) {
    KVO_LOG(10, L"Warning: falling back to TRIGGEREDFFTACC!");
    mSignalType = kvo::SignalType::sTriggeredFFTAcc;
  }
  // Counts the integrations that lead from acceleration to the shown quantity: none for
  // acceleration, one for velocity, two for displacement. It must agree with the name and unit
  // chosen in the same branch, since only the FFT units apply it.
  unsigned int lIntegration = 0;
  if (mSignalType == kvo::SignalType::sTriggeredFFTVel) {
    mSpectrumName = L"Velocity";
    mMeasureUnit = L"mm/s";
    lIntegration = 1;
  } else if (mSignalType == kvo::SignalType::sTriggeredFFTDisp) {
    mSpectrumName = L"Displacement";
    mMeasureUnit = L"\u00b5m";
    lIntegration = 2;
  } else {
    mSpectrumName = L"Acceleration";
    mMeasureUnit = L"m/s\u00b2";
  }
  // Units read from a setup keep their settings; their outputs (not stored)
  // are sized here as new ones are, or no block would pass them.
  if (!mIIRUnit) mIIRUnit.reset(new IIRUnit);
  mIIRUnit->setOutputBufferSize(sBufferSize);
  mIIRUnit->setId(L"IIRXYZ");
  if (!mTriggerUnit) {
    mTriggerUnit.reset(new TriggerUnit);
    mTriggerCreated = true;
  }
  mTriggerUnit->setOutputBufferSize(sTriggerBufferSize);
  // The FFT outputs must hold a whole transform window plus a block, far more than the time
  // outputs. This comes after the general sizing above so that the larger size is the one that
  // remains. A channel that is missing or of another type is skipped.
  for (int k = 0; k < 3; ++k)
    if (auto* lOutput =
            dynamic_cast<TriggerUnit::Output*>(mTriggerUnit->getOutputChannel(L"outForFFT" + std::to_wstring(k))))
      lOutput->getBuffer().setSize(sTriggerFFTBufferSize);
  mTriggerUnit->setId(L"trigger");
  for (int k = 0; k < 3; ++k)
    kvo::ProcessingUnitNetwork::connectChannels(mIIRUnit.get(), L"out" + std::to_wstring(k), mTriggerUnit.get(),
                                                L"in" + std::to_wstring(k));
  boost::shared_ptr<Sink>* lSinks[3] = {&mSinkX, &mSinkY, &mSinkZ};
  const wchar_t* const lNames[3] = {L"X", L"Y", L"Z"};
  for (int k = 0; k < 3; ++k) {
    lSinks[k]->reset(new Sink);
    (*lSinks[k])->setId(lNames[k]);
    kvo::ProcessingUnitNetwork::connectChannels(mTriggerUnit.get(), L"out" + std::to_wstring(k), lSinks[k]->get(),
                                                L"in");
  }
  const boost::shared_ptr<GlobalSetting> lSettings = GlobalSetting::get();
  // A length of zero means that no length could be derived; the FFT units then keep the sample
  // number they were constructed with.
  const unsigned int lN =
      FFTSignal::fftLength(lSettings->getSpectrumXMeasurementUnit(),
                           lSettings->getBag().get<float>(GlobalSetting::sFFTSpectrumResolution));
  const kvo::WinMagCorrectionType lCorrection = lSettings->getWinMagCorrectionType();
  boost::shared_ptr<FFTUnit>* lUnits[3] = {&mFFTUnitX, &mFFTUnitY, &mFFTUnitZ};
  boost::shared_ptr<ResultSink>* lResultSinks[3] = {&mFFTSinkX, &mFFTSinkY, &mFFTSinkZ};
  for (int k = 0; k < 3; ++k) {
    boost::shared_ptr<FFTUnit>& rUnit = *lUnits[k];
    // FFT units are not archived, so they are normally made here. On a repeated init an existing
    // unit keeps its earlier length, integration count and correction.
    if (!rUnit) {
      rUnit.reset(new FFTUnit);
      if (lN > 0) rUnit->setSampleNumber(lN);
      rUnit->resizeOutputBuffer(1);
      rUnit->setId(std::wstring(L"FFT") + lNames[k]);
      rUnit->setIntegrationNumber(lIntegration);
      rUnit->setWinMagCorrectionType(lCorrection);
    }
    lResultSinks[k]->reset(new ResultSink);
    (*lResultSinks[k])->setOutputBufferSize(1);
    (*lResultSinks[k])->setId(std::wstring(L"FFT") + lNames[k] + L"Sink");
    kvo::ProcessingUnitNetwork::connectChannels(mTriggerUnit.get(), L"outForFFT" + std::to_wstring(k), rUnit.get(),
                                                L"in");
    kvo::ProcessingUnitNetwork::connectChannels(rUnit.get(), L"out", lResultSinks[k]->get(), L"in");
    // The trigger refers to a single FFT unit and a single handler, so this runs once, for X. The
    // three units are made with the same sample number, which lets X stand for the others.
    if (k == 0) {
      mTriggerUnit->setFFTUnit(mFFTUnitX.get());
      mTriggerUnit->setTriggerHandler(boost::bind(&TriggeredFFTSignal::triggerHandler, this, boost::placeholders::_1));
    }
  }
  return true;
}

// Needs init first. A null device returns false before anything is changed. Whatever depends on
// the sample rate is set here, because the rate is not known earlier.
bool TriggeredFFTSignal::connect(boost::shared_ptr<SensorDeviceWrapper> pDevice) {
  if (!pDevice) return false;
  mSensorDeviceWrapper = pDevice;
  kvo::ProcessingUnitNetwork* lNetwork = pDevice->getNetwork().get();
  const wchar_t* const lAxes[3] = {L"x", L"y", L"z"};
  for (int k = 0; k < 3; ++k)
    kvo::ProcessingUnitNetwork::connectChannels(lNetwork, lAxes[k], mIIRUnit.get(), L"in" + std::to_wstring(k));
  const float lRate = deviceSampleRate();
  // Rate times seconds gives the samples the time view can look back on: 1000 samples per second
  // over 10 seconds make 10000. The cast drops a fraction, so 2437.5 becomes 2437.
  const unsigned int lSinkSize = static_cast<unsigned int>(lRate * static_cast<float>(timeViewBufferLength()));
  for (Sink* lSink : {mSinkX.get(), mSinkY.get(), mSinkZ.get()}) {
    lSink->setOutputBufferSize(lSinkSize);
    lSink->setProcessingUnitNetwork(lNetwork);
  }
  for (FFTUnit* lUnit : {mFFTUnitX.get(), mFFTUnitY.get(), mFFTUnitZ.get()}) lUnit->setSampleRate(lRate);
  giveNetwork({mFFTUnitX.get(), mFFTUnitY.get(), mFFTUnitZ.get(), mTriggerUnit.get(), mIIRUnit.get()});
  // A trigger read from a setup keeps its stored stop time.
  if (mTriggerCreated) mTriggerUnit->setStopTime(0);
  return true;
}

// Needs a TriggeredFFTView whose createPanel has run. The early false returns come before anything
// is changed. Panels are optional, so a view without windows still gets its tracks and spectra.
bool TriggeredFFTSignal::attach(ViewWrapper* pView) {
  TriggeredFFTView* lView = dynamic_cast<TriggeredFFTView*>(pView);
  if (!lView || !lView->getModel() || !lView->getSpectrumModel()) return false;
  const boost::shared_ptr<TracksT<float>> lTracks = lView->getModel()->getTracks();
  KVO_ASSERT(lTracks, "Bug : tracks are not present!");
  if (!lTracks) return false;
  mTimeModel = lView->getModel();
  if (OscilloscopePanel* lPanel = lView->getOscilloscopePanel()) {
    OscilloscopeControl2* lSettings = lPanel->getOscilloscopeControl2();
    // Page index 2 exists only with more than two pages. RemovePage takes it out of the notebook
    // without deleting its window. With three pages the count falls to two, so attaching again
    // removes nothing.
    if (lSettings && lSettings->mToolbook && lSettings->mToolbook->GetPageCount() > 2)
      lSettings->mToolbook->RemovePage(2);
  }
  if (SpectrumPanel* lPanel = lView->getSpectrumPanel())
    for (const char* lName : {"ID_MEANCOUNTST", "ID_MEANCOUNTCB", "ID_WINDST", "ID_WINDCB"})
      hideChild(lPanel->getSpectrumControl(), lName);

  const boost::shared_ptr<std::vector<LevelLine>> lLines = mTimeModel->getLevelLines();
  // Adds a default line only to an empty list, so loaded lines are kept and a second attach adds
  // none.
  if (lLines && lLines->empty()) {
    LevelLine lLine;
    lLine.setColor(kvo::Color::RED());
    lLines->push_back(lLine);
  }
  TrackPtr* lMembers[3] = {&mTrackX, &mTrackY, &mTrackZ};
  // These are acceleration even for velocity and displacement signals, because the time sinks are
  // fed by the trigger and integration happens only in the FFT units. The names are also the keys
  // for finding loaded tracks, so changing one would add a new track beside the stored one.
  const wchar_t* const lTrackNames[3] = {L"Acceleration X", L"Acceleration Y", L"Acceleration Z"};
  const kvo::Color lColors[3] = {kvo::Color::YELLOW(), kvo::Color::MAGENT(), kvo::Color::CYAN()};
  Sink* lSinks[3] = {mSinkX.get(), mSinkY.get(), mSinkZ.get()};
  for (int k = 0; k < 3; ++k) {
    TrackPtr lTrack = lTracks->findTrack(lTrackNames[k]);
    if (!lTrack) {
      lTrack = boost::make_shared<TrackT<float>>();
      lTrack->setId(lTrackNames[k]);
      lTrack->setDrawColor(lColors[k]);
      lTrack->setMeasureUnit(L"m/s\u00b2");
      lTracks->addTrack(lTrack);
    }
    *lMembers[k] = lTrack;
    // Done for found tracks as well as new ones: init makes new sinks, so a loaded track has to be
    // pointed at the current buffer and device.
    lTrack->setSamples(lSinks[k]->getBuffer());
    lTrack->setSensorDeviceWrapper(mSensorDeviceWrapper);
  }
  mTimeModel->markAsNew(lTracks.get(), true);
  if (const boost::shared_ptr<OscilloscopePanelModel> lPanelModel = lView->getPanelModel()) {
    const boost::shared_ptr<OscilloscopePanelSetting> lSetting = boost::make_shared<OscilloscopePanelSetting>(false);
    lSetting->mControlVisible = true;
    lPanelModel->beginUpdate();
    lPanelModel->setPanelSetting(lSetting);
    lPanelModel->endUpdate();
  }
  if (SpectrumPanel* lPanel = lView->getSpectrumPanel())
    if (SpectrumControl* lBar = lPanel->getSpectrumControl())
      for (const boost::shared_ptr<FFTUnit>& rUnit : {mFFTUnitX, mFFTUnitY, mFFTUnitZ}) lBar->setFFTUnit(rUnit);

  const boost::shared_ptr<SpectrumModel> lSpectrumModel = lView->getSpectrumModel();
  mSpectrums = lSpectrumModel->getSpectrums();
  ResultSink* lResultSinks[3] = {mFFTSinkX.get(), mFFTSinkY.get(), mFFTSinkZ.get()};
  const wchar_t* const lSuffixes[3] = {L" X", L" Y", L" Z"};
  // The name joins quantity and axis, for example "Velocity X". Each axis uses the colour that a
  // new track gets, so the two halves match.
  for (int k = 0; k < 3; ++k)
    addSpectrumToModel(mSpectrums, mSpectrumName + lSuffixes[k], mMeasureUnit, mMeasureUnit, lColors[k],
                       kvo::SpectrumDrawModeType::sLine, lResultSinks[k]->getBuffer(), mSensorDeviceWrapper);
  if (mSpectrums) lSpectrumModel->markAsNew(mSpectrums.get(), true);
  if (const boost::shared_ptr<SpectrumViewSetting> lSetting = lSpectrumModel->getSetting()) {
    // These two values replace whatever the setting held, loaded ones included. The setting is
    // written directly and not through the model, so markAsNew has to follow to announce the
    // change.
    lSetting->setLastSpectrumWeight(1.0f);
    lSetting->setWindowingFunction(kvo::WindowingFunction::sRectangular);
    lSpectrumModel->markAsNew(lSetting.get(), true);
  }
  if (const boost::shared_ptr<SpectrumPanelModel> lPanelModel = lView->getSpectrumPanelModel()) {
    const boost::shared_ptr<SpectrumPanelSetting> lSetting = boost::make_shared<SpectrumPanelSetting>(false);
    lSetting->setControlVisible(true);
    lPanelModel->beginUpdate();
    lPanelModel->setSetting(lSetting);
    lPanelModel->endUpdate();
  }
  return true;
}

// Turns the trigger's window, given as sample positions, into seconds before the newest sample.
// With 10000 samples written, a window from 6000 to 8000 and a rate of 1000, the selection runs
// from -4 to -2 seconds. Until attach has set the time model it does nothing.
void TriggeredFFTSignal::triggerHandler(TriggerUnit* pUnit) {
  if (!pUnit || !mTimeModel) return;
  kvo::OutputChannel* lOut = pUnit->getOutputChannel(L"out0");
  kvo::ProcessingUnitNetwork* lNetwork = pUnit->getProcessingUnitNetwork();
  SensorDevice* lDevice = lNetwork ? lNetwork->getSensorDevice() : nullptr;
  const float lRate = lDevice ? lDevice->getSampleRate() : 0.0f;
  // A missing network or device leaves the rate at zero and ends here, before the division. The
  // negated comparison also rejects a rate that is not a number.
  if (!lOut || !(lRate > 0.0f)) return;
  const std::uint32_t lWritten = lOut->getCollectedItemCount();
  // The subtraction is done in unsigned 32 bits, so the distance stays right after the sample
  // counter wraps: with 100 written and a start at 4294967196 it gives 200 samples, or -0.2
  // seconds at a rate of 1000.
  const float lStartTime = -static_cast<float>(static_cast<std::uint32_t>(lWritten - pUnit->getOutputWindowStart())) / lRate;
  const float lEndTime = -static_cast<float>(static_cast<std::uint32_t>(lWritten - pUnit->getOutputWindowStop())) / lRate;
  KVO_LOG(1, L"lStartTime = " << lStartTime);
  KVO_LOG(1, L"lEndTime = " << lEndTime);
  // Only the selection: the handler runs inside the trigger's processing.
  mTimeModel->setStartSelection(lStartTime);
  mTimeModel->setEndSelection(lEndTime);
}

bool TriggeredFFTSignal::detach() {
  // The list runs against the data flow, from the time sinks back through the trigger to the
  // filter.
  detachUnits({mSinkX.get(), mSinkY.get(), mSinkZ.get(), mTriggerUnit.get(), mIIRUnit.get()});
  return true;
}

bool TriggeredFFTSignal::reset() {
  // Covers the trigger and the time sinks it feeds; the filter, the FFT units and their result
  // sinks are not in this list.
  resetUnits({mTriggerUnit.get(), mSinkX.get(), mSinkY.get(), mSinkZ.get()});
  return true;
}
