// The live frequency test view: acceleration, velocity or displacement
// spectra per axis of one device, shown in a spectrum panel built in the
// caller's window; the panel's SpectrumControl drives every axis' FFT unit.
//
//   boost::shared_ptr<FrequencyTestView> lView = boost::make_shared<FrequencyTestView>();
//   lView->buildNetwork(4, lAxes, lDevice, lContainer);   // 3 acceleration, 4 velocity, 5 displacement
#pragma once

#include "wxcomponents/editor/qmeditortestview.h"

#include "rizazureva/processing/channelsinkunit.h"
#include "rizazureva/processing/fft.h"

#include <boost/shared_ptr.hpp>
#include <wx/weakref.h>
#include <wx/window.h>

#include <array>
#include <cstdint>
#include <vector>

class FFTUnit;
class SpectrumPanel;
struct SpectrumModel;
struct SpectrumPanelModel;

class FrequencyTestView : public ITestView {
 public:
  typedef ChannelSinkUnitT<FFT<float>::Result> ResultSink;

  FrequencyTestView();
  // Disconnects per axis X, Y, Z the FFT unit, then the sink, and destroys
  // its panel if still there.
  ~FrequencyTestView() override;

  void buildNetwork(int pSignalCode, unsigned int& rAxes, boost::shared_ptr<SensorDeviceWrapper>& rDevice,
                    wxWindow* pContainer) override;
  void destroyView() override;
  void setThresholds(std::vector<kvo::Threshold>& rThresholds) override;
  void refresh() override;
  bool testThresholds(std::vector<ExceededThreshold>& rExceeded, std::vector<ExceededThreshold>& rWarnings) override;

  std::vector<kvo::Threshold> mThresholds;
  std::int32_t mSignalCode;
  std::uint32_t mAxes;
  wxWindow* mContainer;
  boost::shared_ptr<SpectrumPanelModel> mPanelModel;
  SpectrumPanel* mPanel;
  boost::shared_ptr<SpectrumModel> mModel;
  boost::shared_ptr<SensorDeviceWrapper> mSensorDeviceWrapper;
  std::array<boost::shared_ptr<ResultSink>, 3> mSinks;
  std::array<boost::shared_ptr<FFTUnit>, 3> mFFTUnits;

 private:
  // The panel while it lives: the destructor removes only this panel, so a
  // later view built in the same container keeps its own.
  wxWeakRef<wxWindow> mPanelRef;
};
