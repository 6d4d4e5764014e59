// The live time-domain test view: acceleration per axis, the vector modulus
// of the axes, or the RMS velocity per axis of one device, shown in an
// oscilloscope panel built in the caller's window.
//
//   boost::shared_ptr<TimeTestView> lView = boost::make_shared<TimeTestView>();
//   lView->buildNetwork(0, lAxes, lDevice, lContainer);   // 0 TimeAcceleration, 1 TimeModule, 2 TimeRMS
//   lView->setThresholds(lThresholds);
//   ... lView->refresh(); lView->testThresholds(lExceeded, lWarnings);
//   lView->destroyView();                                   // before the next view is built
#pragma once

#include "wxcomponents/editor/qmeditortestview.h"

#include "rizazureva/processing/channelsinkunit.h"

#include <boost/shared_ptr.hpp>
#include <wx/weakref.h>
#include <wx/window.h>

#include <array>
#include <cstdint>
#include <vector>

class ModuleUnit;
struct OscilloscopeModel;
class OscilloscopePanel;
struct OscilloscopePanelModel;
class RMSUnit;

class TimeTestView : public ITestView {
 public:
  TimeTestView();
  // Disconnects the chain's units from their inputs (sinks and RMS units per
  // axis X, Y, Z, then the module unit) and destroys its panel if still there.
  ~TimeTestView() override;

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
  boost::shared_ptr<OscilloscopePanelModel> mPanelModel;
  OscilloscopePanel* mPanel;
  boost::shared_ptr<OscilloscopeModel> mModel;
  boost::shared_ptr<SensorDeviceWrapper> mSensorDeviceWrapper;
  std::uint32_t mBufferLength;
  std::array<boost::shared_ptr<ChannelSinkUnitT<float>>, 3> mSinks;
  std::array<boost::shared_ptr<RMSUnit>, 3> mRMSUnits;
  boost::shared_ptr<ModuleUnit> mModuleUnit;

 private:
  // The panel while it lives: the destructor removes only this panel, so a
  // later view built in the same container keeps its own.
  wxWeakRef<wxWindow> mPanelRef;
};
