// A frame holding an OscilloscopePanel bound to a model of three tracks (the
// views' way: canvas, control bar, settings panel and scroll bar attached),
// for the panel's GUI tests.
#pragma once

#include "fakedevice.h"
#include "guiharness.h"

#include "wxcomponents/oscilloscope/oscctrl.h"
#include "wxcomponents/oscilloscope/oscctrl2.h"
#include "wxcomponents/oscilloscope/oscilloscopetimescrollbar.h"
#include "wxcomponents/oscilloscope/oscilloscope.h"
#include "wxcomponents/oscilloscope/oscilloscopepanel.h"
#include "wxcomponents/project/signalviewdevice.h"

#include <boost/make_shared.hpp>

#include <wx/sizer.h>

namespace paneltest {

// Puts an OscilloscopePanel and its parts into a test window, fed by tracks of computed sines
// instead of a real device. The PanelScene constructor builds device, tracks, models and panel in
// that order, and attach() then binds the models to the canvas, both control panels, the scroll
// bar and the panel itself. A test calls show() before it relies on the window being laid out on
// screen. Later changes go through the shared model, from which the bound parts take their data.
const float kRate = 1024.0f;
const std::size_t kSamples = 2048;  // 2 s

// A signal whose operations all succeed; tests add its kind and units.
class StubSignal : public SignalWrapper {
 public:
  bool connect(boost::shared_ptr<SensorDeviceWrapper>) override { return true; }
  bool attach(ViewWrapper*) override { return true; }
  bool detach() override { return true; }
  bool reset() override { return true; }
  bool isVibrometer() override { return false; }
  bool init() override { return true; }
};

// A view without a panel whose operations all succeed.
class NoView : public ViewWrapper {
 public:
  wxWindow* getPanel() override { return nullptr; }
  bool createPanel(WindowDestroyer*, wxWindow*, boost::shared_ptr<SignalViewDevice>) override { return true; }
  bool destroyPanel() override { return true; }
  bool refresh() override { return true; }
};

struct PanelScene {
  // With pAttach false the panel stays without any model, and the test calls attach() itself when
  // it wants the binding.
  explicit PanelScene(const wxSize& pSize = wxSize(900, 600), bool pAttach = true) : mFrame(pSize) {
    mDevice = boost::make_shared<osctest::RangedDevice>(kRate, 0.0f, 400.0f);  // a band of 0 to 400 Hz
    const wchar_t* const lIds[] = {L"Acceleration X", L"Acceleration Y", L"Acceleration Z"};
    const kvo::Color lColors[] = {kvo::Color::YELLOW(), kvo::Color::CYAN(), kvo::Color::MAGENT()};
    for (int k = 0; k < 3; ++k) {
      // The three sines run at 2, 3 and 4 Hz with amplitude 2.5 and fill the ring completely.
      mTracks[k] = osctest::makeTrack(lIds[k], mDevice, kSamples, osctest::sine(kSamples, 2.0 + k, kRate, 2.5));
      mTracks[k]->setDrawColor(lColors[k]);
      // Offsets of 10, 0 and -10 keep curves of amplitude 2.5 from overlapping.
      mTracks[k]->setYOffset(10.0f - 10.0f * k);
      mTracks[k]->setMeasureUnit(L"m/s2");
    }
    mModel = osctest::makeModel({mTracks[0], mTracks[1], mTracks[2]}, 800, 400);
    mPanelModel = boost::make_shared<OscilloscopePanelModel>();
    mPanelModel->setPanelSetting(boost::make_shared<OscilloscopePanelSetting>(true));
    // The parent window owns the panel, as wxWidgets deletes child windows with their parent, so
    // the scene must not delete it.
    mPanel = new OscilloscopePanel(mFrame.client(), wxID_ANY);
    mFrame.client()->GetSizer()->Add(mPanel, 1, wxEXPAND);
    mFrame.client()->Layout();
    if (pAttach) attach();
  }
  void attach() {
    mPanel->getOscilloscope()->setModel(mModel);
    mPanel->getOscilloscopeControl()->setModel(mModel, ObserverFlags(0xFFFFFFFFu));
    mPanel->getOscilloscopeControl2()->setModel(mModel, ObserverFlags(0xFFFFFFFFu));
    mPanel->getTimeScrollbar()->setModel(mModel, OscilloscopeModel::sSettingsFlag);
    mPanel->getTimeScrollbar()->updateScrollbar();
    mPanel->setModel(mPanelModel, OscilloscopePanelModel::sPanelSettingFlag);
  }
  bool show() {
    if (!mFrame.showAndWait()) return false;
    mFrame.client()->Layout();
    guitest::pump(50);
    return true;
  }
  OscilloscopeControl* control() { return mPanel->getOscilloscopeControl(); }
  OscilloscopeControl2* settings() { return mPanel->getOscilloscopeControl2(); }
  OscilloscopeTimeScrollbar* scrollbar() { return mPanel->getTimeScrollbar(); }
  kvo::Box2<float> viewport() { return mModel->getViewport(); }
  // Replaces only the time range and keeps the vertical one. The box goes straight into the
  // setting, so it is not clamped to the data as the model's own setViewport would do. The setting
  // does not notify either, hence the markAsNew call.
  void setViewport(float pMin, float pMax) {
    kvo::Box2<float> lBox = mModel->getViewport();
    lBox.mMin.x = pMin;
    lBox.mMax.x = pMax;
    mModel->getSetting()->setViewport(lBox);
    mModel->markAsNew(mModel->getSetting().get(), true);
  }

  // Declared first and so destroyed last, after the scene has dropped its references to models and
  // tracks.
  guitest::TestFrame mFrame;
  boost::shared_ptr<osctest::FakeDevice> mDevice;
  boost::shared_ptr<TrackT<float>> mTracks[3];
  boost::shared_ptr<OscilloscopeModel> mModel;
  boost::shared_ptr<OscilloscopePanelModel> mPanelModel;
  OscilloscopePanel* mPanel;
};

}  // namespace paneltest
