/*
 * Builds a page with an oscilloscope, a spectrum plot and a side panel, and feeds it from the x, y
 * and z channels of a device. VPSignal sends each channel to a raw sink and to an FFT unit, whose
 * output goes on to a result sink. Its attach step then binds the sink buffers to the tracks and
 * spectra held by the models of a VPView, and the windows show those models. The view's
 * createPanel and the signal's init and connect have to run before attach.
 */
#include "wxcomponents/project/vpsignal.h"

#include "wxcomponents/canvas/viewpanel.h"
#include "wxcomponents/oscilloscope/oscctrl.h"
#include "wxcomponents/oscilloscope/oscctrl2.h"
#include "wxcomponents/oscilloscope/oscilloscopetimescrollbar.h"
#include "wxcomponents/spectrum/spectrumcontrol.h"
#include "wxcomponents/spectrum/spectrumcontrol2.h"
#include "wxcomponents/project/vibrationplatformpanel.h"
#include "wxcomponents/oscilloscope/oscilloscope.h"
#include "wxcomponents/oscilloscope/oscilloscopepanel.h"
#include "wxcomponents/project/windowdestroyer.h"
#include "wxcomponents/spectrum/spectrumview.h"

#include "rizazureva/foundation/globalsetting.h"
#include "rizazureva/foundation/log.h"

#include <boost/make_shared.hpp>

#include <algorithm>
#include <wx/gbsizer.h>
#include <wx/panel.h>
#include <wx/scrolwin.h>
#include <wx/xrc/xmlres.h>

namespace {

const ObserverFlags sEveryFlag(0xFFFFFFFFu);

// Looks pName up among all descendants of pParent by its resource id. A null parent or a name that
// matches nothing is passed over, so a control renamed in the resource stays visible without any
// message.
void hideChild(wxWindow* pParent, const char* pName) {
  if (!pParent) return;
  if (wxWindow* lChild = pParent->FindWindow(wxXmlResource::GetXRCID(pName))) lChild->Hide();
}

// Refresh(false) marks the canvas dirty without erasing its background, and Update paints it at
// once instead of waiting for the next paint event.
void repaint(wxWindow* pCanvas) {
  if (!pCanvas) return;
  pCanvas->Refresh(false);
  pCanvas->Update();
}

}  // namespace

void createChannelSinkUnit(boost::shared_ptr<ChannelSinkUnitT<float>>& rUnit) {
  rUnit.reset(new ChannelSinkUnitT<float>);
}

void createFFTUnit(boost::shared_ptr<FFTUnit>& rUnit) { rUnit.reset(new FFTUnit); }

void createSpectrumSinkUnit(boost::shared_ptr<ChannelSinkUnitT<FFT<float>::Result>>& rUnit) {
  rUnit.reset(new ChannelSinkUnitT<FFT<float>::Result>);
}

void createSpectrumPanelSetting(boost::shared_ptr<SpectrumPanelSetting>& rSetting) {
  rSetting.reset(new SpectrumPanelSetting(false));
}

// ------------------------------------------------------------------ VPView

VPView::VPView() = default;

// Lets go of the view's shares in the data, settings and models; whatever a window or signal still
// shares lives on. The page window is not touched here, since removing it is the work of
// destroyPanel.
VPView::~VPView() {
  mSpectrums.reset();
  mSpectrumSetting.reset();
  mSpectrumPanelModel.reset();
  mSpectrumModel.reset();
  mTracks.reset();
  mOscilloscopeSetting.reset();
  mOscilloscopePanelModel.reset();
  mOscilloscopeModel.reset();
}

wxWindow* VPView::getPanel() { return mPanel; }

Oscilloscope* VPView::getToolOscilloscope() const {
  return mOscilloscopePanel ? mOscilloscopePanel->getOscilloscope() : nullptr;
}

// With a null pParent no window is made, but the models, settings and data are, so a signal can
// still attach to the view. pContainer is kept because destroyPanel later asks it to remove the
// page.
bool VPView::createPanel(WindowDestroyer* pContainer, wxWindow* pParent, boost::shared_ptr<SignalViewDevice> pOwner) {
  mContainer = pContainer;
  mOwner = pOwner;
  if (pParent) {
    wxGridBagSizer* lSizer = new wxGridBagSizer(0, 0);
    lSizer->SetRows(2);
    lSizer->SetCols(2);
    // The plots take the width the panel on the right leaves.
    lSizer->AddGrowableCol(0, 1);
    // Both rows have proportion 1, so the two plots share spare height equally.
    lSizer->AddGrowableRow(0, 1);
    lSizer->AddGrowableRow(1, 1);
    // A page smaller than its parts scrolls: the wrapping bars and the panel keep their sizes.
    wxScrolledWindow* lPage = new wxScrolledWindow(pParent, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                                   wxTAB_TRAVERSAL | wxNO_BORDER | wxHSCROLL | wxVSCROLL, wxT("panel"));
    // A scrolled window does not scroll while its rate is zero; here one step is 10 pixels both
    // ways.
    lPage->SetScrollRate(10, 10);
    lPage->SetMinSize(wxSize(100, 100));
    mPanel = lPage;
    mPanel->SetSizer(lSizer);
    mOscilloscopePanel =
        new OscilloscopePanel(mPanel, wxID_ANY, wxDefaultPosition, wxDefaultSize, 0, wxT("Oscilloscope"));
    mOscilloscopePanel->setOwner(pOwner.get());
    lSizer->Add(mOscilloscopePanel, wxGBPosition(0, 0), wxGBSpan(1, 1), wxEXPAND | wxALL, 2);
    hideChild(mOscilloscopePanel->getOscilloscopeControl(), "IDOC_TRACKSELECTOR");
    mSpectrumPanel = new SpectrumPanel(mPanel, wxID_ANY, wxDefaultPosition, wxDefaultSize, 0, wxT("Spectrum"));
    lSizer->Add(mSpectrumPanel, wxGBPosition(1, 0), wxGBSpan(1, 1), wxEXPAND | wxALL, 2);
    hideChild(mSpectrumPanel->getSpectrumControl(), "IDSC_SPECTRUMSELECTOR");
    mVibrationPlatformPanel = new VibrationPlatformPanel(mPanel, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                                         wxTAB_TRAVERSAL | wxNO_BORDER);
    // The whole right side: two rows, one column.
    lSizer->Add(mVibrationPlatformPanel, wxGBPosition(0, 1), wxGBSpan(2, 1), wxEXPAND | wxALL, 2);
    // Each plot panel asks the height its plot and bars need at the width
    // of the plots' column (the page's width less the right panel and the
    // borders of both columns).
    wxWindow* lPlots[] = {mOscilloscopePanel, mSpectrumPanel};
    wxWindow* lSide = mVibrationPlatformPanel;
    // The handler copies the window pointers instead of reading the members, which destroyPanel
    // clears while the page may still exist. The plots and the side panel are children of lPage
    // and so belong to the same page.
    lPage->Bind(wxEVT_SIZE, [lPage, lPlots, lSide](wxSizeEvent& rEvent) {
      // Lets the default size handling of the scrolled window run as well.
      rEvent.Skip();
      int lNeededWidth = 0;
      for (wxWindow* lPanel : lPlots) lNeededWidth = std::max(lNeededWidth, kvo::viewPanelNeededWidth(lPanel));
      const int lRoom = kvo::pageContentWidth(lPage, rEvent.GetSize().x);
      // The 8 is the 2 pixel border on the left and right of both columns. With a needed width of
      // 400 and a side panel of 300, a room of 1200 gives a column of 892; a room of 600 would
      // leave 292, so the column stays at 400 and the page scrolls.
      const int lColumn = std::max(lNeededWidth, lRoom - lSide->GetEffectiveMinSize().x - 8);
      bool lChanged = false;
      for (wxWindow* lPanel : lPlots) {
        // The height is worked out for the real column width, but the minimum width is only the
        // needed one. Using lColumn for both would keep the page from becoming narrower again.
        const wxSize lNeeded(lNeededWidth, kvo::viewPanelNeededHeight(lPanel, lColumn));
        // The old minimum has to be compared before SetMinSize replaces it. When nothing differs
        // no layout is posted, so a size event brought on by the layout itself ends the round once
        // the minimums are stable.
        lChanged = lChanged || lPanel->GetMinSize() != lNeeded;
        lPanel->SetMinSize(lNeeded);
      }
      // The scrolled area follows the new minimums once this size is handled.
      if (lChanged)
        lPage->CallAfter([lPage] {
          lPage->FitInside();
          lPage->Layout();
        });
    });
  }
  mSpectrumPanelModel = SpectrumPanelModel::create();
  mOscilloscopePanelModel = boost::make_shared<OscilloscopePanelModel>();
  // All four parts must be there, as serialize fills them when a view is read from a file. If a
  // single one is missing all four are made new, so settings and data always come as a set. A
  // second createPanel on the same view also finds them and counts as restored, which attach
  // checks before it picks a spectrum.
  if (mSpectrumSetting && mSpectrums && mOscilloscopeSetting && mTracks) {
    mRestored = true;
  } else {
    mSpectrumSetting = boost::make_shared<SpectrumViewSetting>();
    mSpectrumSetting->setPeakMode(kvo::PeakModeType::sPkPk);
    mSpectrumSetting->setRangeHzMin(0.0);
    mSpectrumSetting->setRangeHzMax(60.0);
    mSpectrumSetting->setYMin(0.0f);
    mSpectrumSetting->setYMax(98.1f);
    mSpectrums = boost::make_shared<Spectrums>();
    mOscilloscopeSetting = boost::make_shared<OscilloscopeSetting>();
    mOscilloscopeSetting->setXScale(50.0f);
    mTracks = boost::make_shared<TracksT<float>>();
  }
  // Both models get their settings and data before any control is given a model further down, so
  // no control starts on an empty one.
  mSpectrumModel = boost::make_shared<SpectrumModel>();
  mOscilloscopeModel = boost::make_shared<OscilloscopeModel>();
  mSpectrumModel->beginUpdate();
  mSpectrumModel->setSetting(mSpectrumSetting);
  mSpectrumModel->setSpectrums(mSpectrums);
  mOscilloscopeModel->beginUpdate();
  mOscilloscopeModel->setSetting(mOscilloscopeSetting);
  mOscilloscopeModel->setSelection(boost::make_shared<OscilloscopeSelection>());
  mOscilloscopeModel->setTracks(mTracks);
  mOscilloscopeModel->endUpdate();
  mSpectrumModel->endUpdate();
  if (mPanel) {
    mPanel->Layout();
    mVibrationPlatformPanel->setSpectrumModel(mSpectrumModel, sEveryFlag);
    mVibrationPlatformPanel->setOscilloscopeModel(mOscilloscopeModel, sEveryFlag);
    // The canvas and both control bars share this one model, which is how a change made in a bar
    // reaches the plot. Each getter may answer null, and that part is then left out.
    if (mSpectrumPanel->getSpectrumView()) mSpectrumPanel->getSpectrumView()->setModel(mSpectrumModel, sEveryFlag);
    if (mSpectrumPanel->getSpectrumControl()) mSpectrumPanel->getSpectrumControl()->setModel(mSpectrumModel, sEveryFlag);
    if (mSpectrumPanel->getSpectrumControl2())
      mSpectrumPanel->getSpectrumControl2()->setModel(mSpectrumModel, sEveryFlag);
    mSpectrumPanel->setModel(mSpectrumPanelModel, sEveryFlag);
    if (mOscilloscopePanel->getOscilloscope()) mOscilloscopePanel->getOscilloscope()->setModel(mOscilloscopeModel);
    if (mOscilloscopePanel->getOscilloscopeControl())
      mOscilloscopePanel->getOscilloscopeControl()->setModel(mOscilloscopeModel, sEveryFlag);
    if (mOscilloscopePanel->getOscilloscopeControl2())
      mOscilloscopePanel->getOscilloscopeControl2()->setModel(mOscilloscopeModel, sEveryFlag);
    // Registers for setting changes only, unlike the control bars, which take all flags.
    if (mOscilloscopePanel->getTimeScrollbar())
      mOscilloscopePanel->getTimeScrollbar()->setModel(mOscilloscopeModel, OscilloscopeModel::sSettingsFlag);
    mOscilloscopePanel->setModel(mOscilloscopePanelModel, sEveryFlag);
  }
  return true;
}

// The members are cleared before the container destroys the window, so a getter or refresh called
// meanwhile finds null instead of a dying window. A second call does nothing. The models and data
// stay, so the view can still be saved.
bool VPView::destroyPanel() {
  wxWindow* lPanel = mPanel;
  mPanel = nullptr;
  mOscilloscopePanel = nullptr;
  mSpectrumPanel = nullptr;
  mVibrationPlatformPanel = nullptr;
  if (lPanel && mContainer) mContainer->destroy(lPanel);
  return true;
}

// Paints both canvases immediately, then renews the readouts. Without windows it does nothing and
// still answers true.
bool VPView::refresh() {
  if (mOscilloscopePanel) repaint(mOscilloscopePanel->getOscilloscope());
  if (mSpectrumPanel) repaint(mSpectrumPanel->getSpectrumView());
  if (mVibrationPlatformPanel) mVibrationPlatformPanel->updateReadouts();
  return true;
}

// ---------------------------------------------------------------- VPSignal

VPSignal::VPSignal() { mSignalType = kvo::SignalType::sVibrationPlatform; }

VPSignal::~VPSignal() = default;

// Makes the sinks anew on each call but keeps FFT units that already exist. connect and attach use
// the units without testing them, so this has to come first.
bool VPSignal::init() {
  mMeasureUnit = L"m/s\u00b2";
  // The arrays hold the addresses of the members, so the loops below replace the shared pointers
  // themselves and not copies.
  boost::shared_ptr<Sink>* lSinks[3] = {&mSinkX, &mSinkY, &mSinkZ};
  boost::shared_ptr<FFTUnit>* lUnits[3] = {&mFFTUnitX, &mFFTUnitY, &mFFTUnitZ};
  boost::shared_ptr<ResultSink>* lResultSinks[3] = {&mFFTSinkX, &mFFTSinkY, &mFFTSinkZ};
  const wchar_t* const lAxes[3] = {L"x", L"y", L"z"};
  for (int k = 0; k < 3; ++k) {
    createChannelSinkUnit(*lSinks[k]);
    (*lSinks[k])->setId(lAxes[k]);
  }
  const boost::shared_ptr<GlobalSetting> lSettings = GlobalSetting::get();
  // Falls back to 25 rows when the global setting has no value. It is applied outside the test for
  // a missing unit, so a later init also brings a changed value to units that were kept.
  const unsigned int lRowsZeroed =
      lSettings->getBag().get<unsigned int>(GlobalSetting::sFFTLowFrequenciesRowsZeroed, 25u);
  for (int k = 0; k < 3; ++k) {
    boost::shared_ptr<FFTUnit>& rUnit = *lUnits[k];
    if (!rUnit) {
      createFFTUnit(rUnit);
      rUnit->setSampleNumber(sFFTLength);
    }
    rUnit->setLowFrequencyRowsZeroed(lRowsZeroed);
    rUnit->resizeOutputBuffer(1);
    rUnit->setId(kvo::AxesType::findByValue(static_cast<unsigned int>(k)).getName());
    rUnit->setIntegrationNumber(0);
    createSpectrumSinkUnit(*lResultSinks[k]);
    (*lResultSinks[k])->setOutputBufferSize(1);
    (*lResultSinks[k])->setId(std::wstring(L"FFTSink") + lAxes[k]);
    // This link lies wholly inside the signal and needs no device; connect adds the device side.
    kvo::ProcessingUnitNetwork::connectChannels(rUnit.get(), L"out", lResultSinks[k]->get(), L"in");
  }
  return true;
}

// A null device is refused before anything changes. Otherwise the device is stored, and attach
// passes it to the tracks and spectra, so connect belongs before attach.
bool VPSignal::connect(boost::shared_ptr<SensorDeviceWrapper> pDevice) {
  if (!pDevice) return false;
  mSensorDeviceWrapper = pDevice;
  kvo::ProcessingUnitNetwork* lNetwork = pDevice->getNetwork().get();
  FFTUnit* lUnits[3] = {mFFTUnitX.get(), mFFTUnitY.get(), mFFTUnitZ.get()};
  Sink* lSinks[3] = {mSinkX.get(), mSinkY.get(), mSinkZ.get()};
  const wchar_t* const lAxes[3] = {L"x", L"y", L"z"};
  for (int k = 0; k < 3; ++k) kvo::ProcessingUnitNetwork::connectChannels(lNetwork, lAxes[k], lUnits[k], L"in");
  for (int k = 0; k < 3; ++k) kvo::ProcessingUnitNetwork::connectChannels(lNetwork, lAxes[k], lSinks[k], L"in");
  const float lRate = deviceSampleRate();
  for (int k = 0; k < 3; ++k) {
    lUnits[k]->setSampleRate(lRate);
    lUnits[k]->setProcessingUnitNetwork(lNetwork);
    lSinks[k]->setProcessingUnitNetwork(lNetwork);
    // Room for 60 seconds: 1000 Hz gives 60000 samples. The cast drops fractions, so 833.33 Hz
    // gives 49999. The FFT length is fixed instead, and at 1000 Hz its 131072 samples span about
    // 131 seconds.
    lSinks[k]->setOutputBufferSize(static_cast<unsigned int>(lRate * 60.0));
  }
  return true;
}

// Accepts only a VPView whose createPanel has made both models; a null or other view gives false
// and changes nothing.
bool VPSignal::attach(ViewWrapper* pView) {
  VPView* lView = dynamic_cast<VPView*>(pView);
  if (!lView || !lView->getModel() || !lView->getSpectrumModel()) return false;
  const boost::shared_ptr<OscilloscopeModel> lModel = lView->getModel();
  const boost::shared_ptr<TracksT<float>> lTracks = lModel->getTracks();
  KVO_ASSERT(lTracks, "Bug : tracks are not present!");
  if (lTracks) {
    TrackPtr* lMembers[3] = {&mTrackX, &mTrackY, &mTrackZ};
    const kvo::Color lColors[3] = {kvo::Color::YELLOW(), kvo::Color::MAGENT(), kvo::Color::CYAN()};
    Sink* lSinks[3] = {mSinkX.get(), mSinkY.get(), mSinkZ.get()};
    for (int k = 0; k < 3; ++k) {
      const std::wstring lName = kvo::AxesType::sValues[k].getName();
      // Tracks are matched by axis name. One restored from a file keeps its colour, scale and
      // visibility, while a missing one is added with the defaults below and starts hidden.
      TrackPtr lTrack = lTracks->findTrack(lName);
      if (!lTrack) {
        lTrack.reset(new TrackT<float>);
        lTrack->setId(lName);
        lTrack->setDrawColor(lColors[k]);
        lTrack->setMeasureUnit(mMeasureUnit);
        lTracks->addTrack(lTrack);
        lTrack->setVisible(false);
        lTrack->setYScale(4.0f);
      }
      // Done for found tracks too, because their samples must come from the sinks that init made
      // for this signal.
      lTrack->setSamples(lSinks[k]->getBuffer());
      lTrack->setSensorDeviceWrapper(mSensorDeviceWrapper);
      *lMembers[k] = lTrack;
    }
    lModel->markAsNew(lTracks.get());
  }
  // The archive of VPView holds no panel settings, so they are made new here even for a restored
  // view.
  if (const boost::shared_ptr<OscilloscopePanelModel> lPanelModel = lView->getPanelModel()) {
    boost::shared_ptr<OscilloscopePanelSetting> lSetting(new OscilloscopePanelSetting(false));
    lSetting->mControlVisible = true;
    lPanelModel->setPanelSetting(lSetting);
  }
  const boost::shared_ptr<SpectrumModel> lSpectrumModel = lView->getSpectrumModel();
  mSpectrums = lSpectrumModel->getSpectrums();
  const kvo::Color lColors[3] = {kvo::Color::YELLOW(), kvo::Color::MAGENT(), kvo::Color::CYAN()};
  ResultSink* lResultSinks[3] = {mFFTSinkX.get(), mFFTSinkY.get(), mFFTSinkZ.get()};
  for (int k = 0; k < 3; ++k)
    addSpectrumToModel(mSpectrums, kvo::AxesType::sValues[k].getName(), mMeasureUnit, mMeasureUnit, lColors[k],
                       kvo::SpectrumDrawModeType::sLine, lResultSinks[k]->getBuffer(), mSensorDeviceWrapper);
  if (mSpectrums) {
    // Only a new view gets Z preselected; a restored one keeps the selection it was saved with.
    if (!lView->isRestored()) mSpectrums->selectSpectrum(L"Z");
    lSpectrumModel->markAsNew(mSpectrums.get());
  }
  if (const boost::shared_ptr<SpectrumViewSetting> lSetting = lSpectrumModel->getSetting()) {
    // Set on restored settings as well, so these two values from a file do not survive attach.
    lSetting->setLastSpectrumWeight(1.0f);
    // The disabled windowing choice shows what the units use.
    lSetting->setWindowingFunction(kvo::WindowingFunction::sRectangular);
    lSpectrumModel->markAsNew(lSetting.get());
  }
  if (const boost::shared_ptr<SpectrumPanelModel> lPanelModel = lView->getSpectrumPanelModel()) {
    boost::shared_ptr<SpectrumPanelSetting> lSetting;
    createSpectrumPanelSetting(lSetting);
    lSetting->setSettingsPanelVisible(false);
    lSetting->setControlVisible(true);
    lPanelModel->beginUpdate();
    lPanelModel->setSetting(lSetting);
    lPanelModel->endUpdate();
  }
  if (SpectrumPanel* lPanel = lView->getSpectrumPanel()) {
    for (const char* lName : {"IDSC_FFTRESST", "ID_FFTRESCB", "ID_MEANCOUNTST", "ID_MEANCOUNTCB", "ID_PEAKMODECB",
                              "IDSC_SETTINGBT"})
      hideChild(lPanel->getSpectrumControl(), lName);
  }
  if (OscilloscopePanel* lPanel = lView->getOscilloscopePanel())
    hideChild(lPanel->getOscilloscopeControl(), "IDOC_SETTINGBT");
  if (VibrationPlatformPanel* lPanel = lView->getVibrationPlatformPanel()) {
    lPanel->addFFTUnit(mFFTUnitX);
    lPanel->addFFTUnit(mFFTUnitY);
    lPanel->addFFTUnit(mFFTUnitZ);
  }
  return true;
}

// Hands over all nine units, the sinks ahead of the FFT units. The track and spectrum members keep
// their values.
bool VPSignal::detach() {
  detachUnits({mSinkX.get(), mSinkY.get(), mSinkZ.get(), mFFTSinkX.get(), mFFTSinkY.get(), mFFTSinkZ.get(),
               mFFTUnitX.get(), mFFTUnitY.get(), mFFTUnitZ.get()});
  return true;
}

// Only the raw sinks behind the time tracks are reset; the FFT units and their results are left as
// they are.
bool VPSignal::reset() {
  resetUnits({mSinkX.get(), mSinkY.get(), mSinkZ.get()});
  return true;
}
