/*
 * Puts together the time page and the frequency page, each from a panel window and the models it
 * shows. createPanel takes over a setting and data that are already present, or makes new ones,
 * fills the model in one update and then binds the panel's canvas and controls to it. destroyPanel
 * gives up the window only, so the data outlives it and can be shown by another createPanel. Code
 * that asks for a canvas has to expect null whenever there is no panel.
 */
#include "wxcomponents/project/views.h"

#include "wxcomponents/oscilloscope/oscctrl.h"
#include "wxcomponents/oscilloscope/oscctrl2.h"
#include "wxcomponents/oscilloscope/oscilloscopetimescrollbar.h"
#include "wxcomponents/oscilloscope/oscilloscope.h"
#include "wxcomponents/oscilloscope/oscilloscopepanel.h"
#include "wxcomponents/spectrum/spectrumcontrol.h"
#include "wxcomponents/spectrum/spectrumcontrol2.h"
#include "wxcomponents/project/windowdestroyer.h"
#include "wxcomponents/spectrum/spectrumview.h"

#include <boost/make_shared.hpp>

namespace {

const ObserverFlags sEveryFlag(0xFFFFFFFFu);

// Accepts null, so the refresh methods can pass on whatever the panel returns. Update forces the
// painting now; Refresh alone would leave it to the next paint event.
void repaint(wxWindow* pCanvas) {
  if (!pCanvas) return;
  pCanvas->Refresh(false);
  pCanvas->Update();
}

}  // namespace

// ---------------------------------------------------------------- TimeView

TimeView::TimeView() = default;

// Only the references are dropped here; the window is the business of destroyPanel.
TimeView::~TimeView() {
  mTracks.reset();
  mSetting.reset();
  mPanelModel.reset();
  mModel.reset();
}

wxWindow* TimeView::getPanel() { return mPanel; }

Oscilloscope* TimeView::getToolOscilloscope() const { return mPanel ? mPanel->getOscilloscope() : nullptr; }

bool TimeView::createPanel(WindowDestroyer* pContainer, wxWindow* pParent, boost::shared_ptr<SignalViewDevice> pOwner) {
  mOwner = pOwner;
  mContainer = pContainer;
  mPanelModel = boost::make_shared<OscilloscopePanelModel>();
  if (pParent) {
    mPanel = new OscilloscopePanel(pParent, wxID_ANY, wxDefaultPosition, wxDefaultSize, 0, wxT("Oscilloscope"));
    mPanel->setOwner(pOwner.get());
  }
  // Setting and tracks are kept only as a pair: if one is missing, both are made new and the view
  // does not count as restored. After destroyPanel both still exist, so a repeated createPanel
  // does count as restored.
  if (!mSetting || !mTracks) {
    mSetting = boost::make_shared<OscilloscopeSetting>();
    mTracks = boost::make_shared<TracksT<float>>();
  } else {
    mRestored = true;
  }
  kvo::Box2<float> lViewport = mSetting->getViewport();
  // Moves the viewport so that its right edge lies at time 0 with its width unchanged: a stored
  // range of 5 to 8 becomes -3 to 0. A viewport that already ends at 0 is not moved.
  const float lShift = -lViewport.mMax.x;
  lViewport.mMin.x += lShift;
  lViewport.mMax.x += lShift;
  mSetting->setViewport(lViewport);

  mModel = boost::make_shared<OscilloscopeModel>();
  mModel->beginUpdate();
  mModel->setSetting(mSetting);
  mModel->setSelection(boost::make_shared<OscilloscopeSelection>());
  mModel->setTracks(mTracks);
  mModel->endUpdate();

  // Bound after the model is filled, so setting, selection and tracks are all in place when the
  // controls first see it.
  if (mPanel) {
    if (mPanel->getOscilloscope()) mPanel->getOscilloscope()->setModel(mModel);
    if (mPanel->getOscilloscopeControl()) mPanel->getOscilloscopeControl()->setModel(mModel, sEveryFlag);
    if (mPanel->getOscilloscopeControl2()) mPanel->getOscilloscopeControl2()->setModel(mModel, sEveryFlag);
    // The scroll bar listens for changes of the setting only; new tracks or selections do not
    // notify it, which is why refresh updates it by hand.
    if (mPanel->getTimeScrollbar()) mPanel->getTimeScrollbar()->setModel(mModel, OscilloscopeModel::sSettingsFlag);
    mPanel->setModel(mPanelModel, sEveryFlag);
  }
  return true;
}

bool TimeView::destroyPanel() {
  // The member is cleared before the window is handed over, so getToolOscilloscope and refresh
  // already find no panel while it is being destroyed. Without a container the window is left to
  // its parent.
  wxWindow* lPanel = mPanel;
  mPanel = nullptr;
  if (lPanel && mContainer) mContainer->destroy(lPanel);
  return true;
}

bool TimeView::refresh() {
  if (!mPanel) return true;
  repaint(mPanel->getOscilloscope());
  if (mPanel->getTimeScrollbar()) mPanel->getTimeScrollbar()->updateScrollbar();
  return true;
}

// ----------------------------------------------------------- FrequencyView

FrequencyView::FrequencyView() = default;

FrequencyView::~FrequencyView() {
  mSpectrums.reset();
  mSetting.reset();
  mPanelModel.reset();
  mModel.reset();
}

wxWindow* FrequencyView::getPanel() { return mPanel; }

SpectrumView* FrequencyView::getToolSpectrumView() const { return mPanel ? mPanel->getSpectrumView() : nullptr; }

SpectrumControl* FrequencyView::getSpectrumControl() const { return mPanel ? mPanel->getSpectrumControl() : nullptr; }

bool FrequencyView::createPanel(WindowDestroyer* pContainer, wxWindow* pParent,
                                boost::shared_ptr<SignalViewDevice> pOwner) {
  mOwner = pOwner;
  mContainer = pContainer;
  mPanelModel = SpectrumPanelModel::create();
  if (pParent) {
    mPanel = new SpectrumPanel(pParent, wxID_ANY, wxDefaultPosition, wxSize(700, 500), 0, wxT("Spectrum"));
  }
  mModel = boost::make_shared<SpectrumModel>();
  // Has to be tested before the two defaults below are made, or every page would count as
  // restored. One of the two is enough here, unlike in TimeView, which wants both.
  if (mSetting || mSpectrums) mRestored = true;
  // A file holding only one of the two keeps it; the other is made new.
  if (!mSetting) mSetting = boost::make_shared<SpectrumViewSetting>();
  if (!mSpectrums) mSpectrums = boost::make_shared<Spectrums>();
  mModel->beginUpdate();
  mModel->setSetting(mSetting);
  mModel->setSpectrums(mSpectrums);
  mModel->endUpdate();

  if (mPanel) {
    if (mPanel->getSpectrumView()) mPanel->getSpectrumView()->setModel(mModel, sEveryFlag);
    if (mPanel->getSpectrumControl()) mPanel->getSpectrumControl()->setModel(mModel, sEveryFlag);
    if (mPanel->getSpectrumControl2()) mPanel->getSpectrumControl2()->setModel(mModel, sEveryFlag);
    mPanel->setModel(mPanelModel, sEveryFlag);
  }
  return true;
}

// Same order as in TimeView: forget the panel first, then destroy it. Setting, spectra and model
// stay with the view.
bool FrequencyView::destroyPanel() {
  wxWindow* lPanel = mPanel;
  mPanel = nullptr;
  if (lPanel && mContainer) mContainer->destroy(lPanel);
  return true;
}

bool FrequencyView::refresh() {
  // A panel without a spectrum view is no special case, since repaint ignores null.
  if (mPanel) repaint(mPanel->getSpectrumView());
  return true;
}
