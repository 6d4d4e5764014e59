// The triggered-FFT page: TriggeredFFTView (time panel above the spectrum
// panel in a splitter, in a page that scrolls when it is too low for both) and TriggeredFFTSignal (filter, trigger unit, three
// time sinks and three FFT units fed with each triggered window). The
// trigger's callback marks the window of the shown spectrum in the time view.
// The view offers both canvases to the frame's mouse tools and its time model
// to the trigger bar; the signal offers its trigger unit (pagetools.h).
// GUI thread only; the callback runs inside the trigger unit's processing.
#pragma once

#include "wxcomponents/oscilloscope/oscilloscopemodel.h"
#include "wxcomponents/project/pagetools.h"
#include "wxcomponents/project/signalbase.h"
#include "wxcomponents/spectrum/spectrum.h"
#include "wxcomponents/spectrum/spectrumpanelmodel.h"

#include "rizazureva/processing/fftunit.h"
#include "rizazureva/processing/iirunit.h"
#include "rizazureva/processing/triggerunit.h"

#include <boost/serialization/base_object.hpp>
#include <boost/serialization/nvp.hpp>
#include <boost/serialization/shared_ptr.hpp>
#include <boost/serialization/vector.hpp>
#include <boost/serialization/version.hpp>
#include <boost/shared_ptr.hpp>

#include <vector>

class OscilloscopePanel;
class SpectrumPanel;
class wxSplitterWindow;

class TriggeredFFTView : public ViewWrapper, public ToolCanvases, public TriggerView {
 public:
  TriggeredFFTView();
  ~TriggeredFFTView() override;

  wxWindow* getPanel() override;
  bool createPanel(WindowDestroyer* pContainer, wxWindow* pParent, boost::shared_ptr<SignalViewDevice> pOwner) override;
  bool destroyPanel() override;
  bool refresh() override;

  boost::shared_ptr<OscilloscopeModel> getModel() const { return mTimeModel; }
  boost::shared_ptr<OscilloscopePanelModel> getPanelModel() const { return mTimePanelModel; }
  boost::shared_ptr<SpectrumModel> getSpectrumModel() const { return mSpectrumModel; }
  boost::shared_ptr<SpectrumPanelModel> getSpectrumPanelModel() const { return mSpectrumPanelModel; }
  OscilloscopePanel* getOscilloscopePanel() const { return mTimePanel; }
  SpectrumPanel* getSpectrumPanel() const { return mSpectrumPanel; }
  wxSplitterWindow* getSplitter() const { return mSplitter; }
  Oscilloscope* getToolOscilloscope() const override;
  SpectrumView* getToolSpectrumView() const override;
  OscilloscopeModel* getTriggerOscilloscopeModel() const override { return mTimeModel.get(); }

  template <class Archive>
  void serialize(Archive& rArchive, const unsigned int /*pVersion*/) {
    using boost::serialization::make_nvp;
    rArchive & make_nvp("ViewWrapper", boost::serialization::base_object<ViewWrapper>(*this));
    rArchive & make_nvp("OscilloscopeSetting", mOscilloscopeSetting);
    rArchive & make_nvp("Tracks", mTracks);
    rArchive & make_nvp("LevelLines", mLevelLines);
    rArchive & make_nvp("SpectrumSetting", mSpectrumSetting);
    rArchive & make_nvp("Spectrums", mSpectrums);
  }

 private:
  OscilloscopePanel* mTimePanel = nullptr;
  boost::shared_ptr<OscilloscopeModel> mTimeModel;
  boost::shared_ptr<OscilloscopePanelModel> mTimePanelModel;
  boost::shared_ptr<OscilloscopeSetting> mOscilloscopeSetting;
  boost::shared_ptr<TracksT<float>> mTracks;
  boost::shared_ptr<std::vector<LevelLine>> mLevelLines;
  SpectrumPanel* mSpectrumPanel = nullptr;
  boost::shared_ptr<SpectrumModel> mSpectrumModel;
  boost::shared_ptr<SpectrumPanelModel> mSpectrumPanelModel;
  boost::shared_ptr<SpectrumViewSetting> mSpectrumSetting;
  boost::shared_ptr<Spectrums> mSpectrums;
  wxWindow* mPage = nullptr;              // the notebook owns it
  wxSplitterWindow* mSplitter = nullptr;  // in the page
};

class TriggeredFFTSignal : public SignalBase, public TriggerSignal {
 public:
  // The trigger's time outputs "out0".."out2" hand each block on to the
  // time sinks at once; its FFT outputs "outForFFT0".."outForFFT2" hold one
  // window (N samples, at most the longest transform, whatever the device's
  // rate) and the block that completes it.
  static constexpr std::size_t sTriggerBufferSize = sBufferSize;
  static constexpr std::size_t sTriggerFFTBufferSize = FFT<float>::sMaxSampleNumber + sBufferSize;

  TriggeredFFTSignal();
  ~TriggeredFFTSignal() override;

  bool init() override;
  bool connect(boost::shared_ptr<SensorDeviceWrapper> pDevice) override;
  bool attach(ViewWrapper* pView) override;
  bool detach() override;
  bool reset() override;
  bool isVibrometer() override { return false; }

  // Selects the triggered window in the time model; changes nothing else.
  void triggerHandler(TriggerUnit* pUnit);
  boost::shared_ptr<TriggerUnit> getTriggerUnit() const override { return mTriggerUnit; }

  boost::shared_ptr<Sink> mSinkX, mSinkY, mSinkZ;
  boost::shared_ptr<FFTUnit> mFFTUnitX;
  boost::shared_ptr<ResultSink> mFFTSinkX;
  boost::shared_ptr<FFTUnit> mFFTUnitY;
  boost::shared_ptr<ResultSink> mFFTSinkY;
  boost::shared_ptr<FFTUnit> mFFTUnitZ;
  boost::shared_ptr<ResultSink> mFFTSinkZ;
  boost::shared_ptr<TriggerUnit> mTriggerUnit;
  boost::shared_ptr<IIRUnit> mIIRUnit;
  boost::shared_ptr<OscilloscopeModel> mTimeModel;
  TrackPtr mTrackX, mTrackY, mTrackZ;
  boost::shared_ptr<Spectrums> mSpectrums;
  std::wstring mSpectrumName;
  std::wstring mMeasureUnit;

  template <class Archive>
  void serialize(Archive& rArchive, const unsigned int /*pVersion*/) {
    using boost::serialization::make_nvp;
    rArchive & make_nvp("SignalWrapper", boost::serialization::base_object<SignalWrapper>(*this));
    rArchive & make_nvp("Trigger", mTriggerUnit);
    rArchive & make_nvp("IIRUnit", mIIRUnit);
  }

 private:
  bool mTriggerCreated = false;  // by init: its stop time is computed at connect
};

BOOST_CLASS_VERSION(TriggeredFFTView, 0)
BOOST_CLASS_VERSION(TriggeredFFTSignal, 0)
