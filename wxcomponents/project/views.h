// The views of the time and frequency pages: each makes its page window (an
// oscilloscope or spectrum panel), the models its canvases and controls
// observe, and keeps the setting and data container a measurement setup
// stores. Each offers its canvas to the frame's mouse tools (ToolCanvases).
//
//   boost::shared_ptr<TimeView> lView(new TimeView);
//   lView->setId(L"Axes - 1234");
//   lView->createPanel(lFrame, lFrame->getNotebook(), lPage);
//   lSignal->attach(lView.get());               // binds tracks of getModel()
//
// Archives (class version 0): TimeView "ViewWrapper", "OscilloscopeSetting",
// "Tracks"; FrequencyView "ViewWrapper", "SpectrumViewSettings", "Spectrums".
// GUI thread only.
#pragma once

#include "wxcomponents/oscilloscope/oscilloscopemodel.h"
#include "wxcomponents/oscilloscope/tracks.h"
#include "wxcomponents/project/pagetools.h"
#include "wxcomponents/project/signalbase.h"
#include "wxcomponents/spectrum/spectrum.h"
#include "wxcomponents/spectrum/spectrumpanelmodel.h"

#include <boost/serialization/base_object.hpp>
#include <boost/serialization/nvp.hpp>
#include <boost/serialization/shared_ptr.hpp>
#include <boost/serialization/version.hpp>
#include <boost/shared_ptr.hpp>

class OscilloscopePanel;
class SpectrumPanel;
class SpectrumControl;

class TimeView : public ViewWrapper, public ToolCanvases {
 public:
  TimeView();
  ~TimeView() override;

  wxWindow* getPanel() override;
  // Makes panel and models. A setting and tracks read from a file are kept
  // when both are there (the view is then restored), else both are new; the
  // viewport is moved to end at time 0.
  bool createPanel(WindowDestroyer* pContainer, wxWindow* pParent, boost::shared_ptr<SignalViewDevice> pOwner) override;
  bool destroyPanel() override;
  bool refresh() override;

  boost::shared_ptr<OscilloscopeModel> getModel() const { return mModel; }
  boost::shared_ptr<OscilloscopePanelModel> getPanelModel() const { return mPanelModel; }
  // Null before createPanel.
  OscilloscopePanel* getOscilloscopePanel() const { return mPanel; }
  Oscilloscope* getToolOscilloscope() const override;
  SpectrumView* getToolSpectrumView() const override { return nullptr; }
  boost::shared_ptr<OscilloscopeSetting> getSetting() const { return mSetting; }
  boost::shared_ptr<TracksT<float>> getTracks() const { return mTracks; }

  template <class Archive>
  void serialize(Archive& rArchive, const unsigned int /*pVersion*/) {
    using boost::serialization::make_nvp;
    rArchive & make_nvp("ViewWrapper", boost::serialization::base_object<ViewWrapper>(*this));
    rArchive & make_nvp("OscilloscopeSetting", mSetting);
    rArchive & make_nvp("Tracks", mTracks);
  }

 private:
  OscilloscopePanel* mPanel = nullptr;  // the notebook owns it
  boost::shared_ptr<OscilloscopeModel> mModel;
  boost::shared_ptr<OscilloscopePanelModel> mPanelModel;
  boost::shared_ptr<OscilloscopeSetting> mSetting;
  boost::shared_ptr<TracksT<float>> mTracks;
};

class FrequencyView : public ViewWrapper, public ToolCanvases {
 public:
  FrequencyView();
  ~FrequencyView() override;

  wxWindow* getPanel() override;
  // Makes panel and models. A setting or spectra read from a file are kept
  // (the view is then restored); a missing one is made new.
  bool createPanel(WindowDestroyer* pContainer, wxWindow* pParent, boost::shared_ptr<SignalViewDevice> pOwner) override;
  bool destroyPanel() override;
  bool refresh() override;

  boost::shared_ptr<SpectrumModel> getModel() const { return mModel; }
  boost::shared_ptr<SpectrumPanelModel> getPanelModel() const { return mPanelModel; }
  // Null before createPanel.
  SpectrumPanel* getSpectrumPanel() const { return mPanel; }
  Oscilloscope* getToolOscilloscope() const override { return nullptr; }
  SpectrumView* getToolSpectrumView() const override;
  // The panel's control bar (null without panel).
  SpectrumControl* getSpectrumControl() const;
  boost::shared_ptr<SpectrumViewSetting> getSetting() const { return mSetting; }
  boost::shared_ptr<Spectrums> getSpectrums() const { return mSpectrums; }

  template <class Archive>
  void serialize(Archive& rArchive, const unsigned int /*pVersion*/) {
    using boost::serialization::make_nvp;
    rArchive & make_nvp("ViewWrapper", boost::serialization::base_object<ViewWrapper>(*this));
    rArchive & make_nvp("SpectrumViewSettings", mSetting);
    rArchive & make_nvp("Spectrums", mSpectrums);
  }

 private:
  SpectrumPanel* mPanel = nullptr;  // the notebook owns it
  boost::shared_ptr<SpectrumModel> mModel;
  boost::shared_ptr<SpectrumPanelModel> mPanelModel;
  boost::shared_ptr<SpectrumViewSetting> mSetting;
  boost::shared_ptr<Spectrums> mSpectrums;
};

BOOST_CLASS_VERSION(TimeView, 0)
BOOST_CLASS_VERSION(FrequencyView, 0)
