// The vibration-platform page: VPView (oscilloscope panel top left,
// spectrum panel below it, the vibration-platform panel over the whole
// right side) and VPSignal (per axis a raw sink of 60 s for the time track
// and a 131072-point FFT unit whose one newest spectrum the panel reads).
//
// The four creation functions make the units and the panel setting that
// other signals and the test views use as well. GUI thread only.
#pragma once

#include "wxcomponents/oscilloscope/oscilloscopemodel.h"
#include "wxcomponents/project/pagetools.h"
#include "wxcomponents/project/signalbase.h"
#include "wxcomponents/spectrum/spectrum.h"
#include "wxcomponents/spectrum/spectrumpanelmodel.h"

#include "rizazureva/processing/fftunit.h"

#include <boost/serialization/base_object.hpp>
#include <boost/serialization/nvp.hpp>
#include <boost/serialization/shared_ptr.hpp>
#include <boost/serialization/version.hpp>
#include <boost/shared_ptr.hpp>

class OscilloscopePanel;
class SpectrumPanel;
class VibrationPlatformPanel;
class wxPanel;

void createChannelSinkUnit(boost::shared_ptr<ChannelSinkUnitT<float>>& rUnit);
void createFFTUnit(boost::shared_ptr<FFTUnit>& rUnit);
void createSpectrumSinkUnit(boost::shared_ptr<ChannelSinkUnitT<FFT<float>::Result>>& rUnit);
void createSpectrumPanelSetting(boost::shared_ptr<SpectrumPanelSetting>& rSetting);

class VPView : public ViewWrapper, public ToolCanvases {
 public:
  VPView();
  ~VPView() override;

  wxWindow* getPanel() override;
  bool createPanel(WindowDestroyer* pContainer, wxWindow* pParent, boost::shared_ptr<SignalViewDevice> pOwner) override;
  bool destroyPanel() override;
  bool refresh() override;

  boost::shared_ptr<OscilloscopeModel> getModel() const { return mOscilloscopeModel; }
  boost::shared_ptr<OscilloscopePanelModel> getPanelModel() const { return mOscilloscopePanelModel; }
  boost::shared_ptr<SpectrumModel> getSpectrumModel() const { return mSpectrumModel; }
  boost::shared_ptr<SpectrumPanelModel> getSpectrumPanelModel() const { return mSpectrumPanelModel; }
  OscilloscopePanel* getOscilloscopePanel() const { return mOscilloscopePanel; }
  SpectrumPanel* getSpectrumPanel() const { return mSpectrumPanel; }
  VibrationPlatformPanel* getVibrationPlatformPanel() const { return mVibrationPlatformPanel; }
  // The mouse tools reach the oscilloscope only; the spectrum keeps its own.
  Oscilloscope* getToolOscilloscope() const override;
  SpectrumView* getToolSpectrumView() const override { return nullptr; }

  template <class Archive>
  void serialize(Archive& rArchive, const unsigned int /*pVersion*/) {
    using boost::serialization::make_nvp;
    rArchive & make_nvp("ViewWrapper", boost::serialization::base_object<ViewWrapper>(*this));
    rArchive & make_nvp("OscilloscopeSetting", mOscilloscopeSetting);
    rArchive & make_nvp("Tracks", mTracks);
    rArchive & make_nvp("SpectrumViewSetting", mSpectrumSetting);
    rArchive & make_nvp("Spectrums", mSpectrums);
  }

 private:
  OscilloscopePanel* mOscilloscopePanel = nullptr;  // windows of the outer panel
  boost::shared_ptr<OscilloscopeModel> mOscilloscopeModel;
  boost::shared_ptr<OscilloscopePanelModel> mOscilloscopePanelModel;
  boost::shared_ptr<OscilloscopeSetting> mOscilloscopeSetting;
  boost::shared_ptr<TracksT<float>> mTracks;
  SpectrumPanel* mSpectrumPanel = nullptr;
  boost::shared_ptr<SpectrumModel> mSpectrumModel;
  boost::shared_ptr<SpectrumPanelModel> mSpectrumPanelModel;
  boost::shared_ptr<SpectrumViewSetting> mSpectrumSetting;
  boost::shared_ptr<Spectrums> mSpectrums;
  VibrationPlatformPanel* mVibrationPlatformPanel = nullptr;
  wxPanel* mPanel = nullptr;  // the container destroys it
};

class VPSignal : public SignalBase {
 public:
  static constexpr unsigned int sFFTLength = 131072;

  VPSignal();
  ~VPSignal() override;

  bool init() override;
  bool connect(boost::shared_ptr<SensorDeviceWrapper> pDevice) override;
  bool attach(ViewWrapper* pView) override;
  bool detach() override;
  bool reset() override;
  bool isVibrometer() override { return false; }

  boost::shared_ptr<Sink> mSinkX, mSinkY, mSinkZ;
  boost::shared_ptr<FFTUnit> mFFTUnitX, mFFTUnitY, mFFTUnitZ;
  boost::shared_ptr<ResultSink> mFFTSinkX, mFFTSinkY, mFFTSinkZ;
  TrackPtr mTrackX, mTrackY, mTrackZ;
  boost::shared_ptr<Spectrums> mSpectrums;
  std::wstring mMeasureUnit;

  template <class Archive>
  void serialize(Archive& rArchive, const unsigned int /*pVersion*/) {
    rArchive & boost::serialization::make_nvp("SignalWrapper", boost::serialization::base_object<SignalWrapper>(*this));
  }
};

BOOST_CLASS_VERSION(VPView, 0)
BOOST_CLASS_VERSION(VPSignal, 0)
