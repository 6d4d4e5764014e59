// The live test views' interface and the timer that drives a running test.
//
//   lView->buildNetwork(lSignalCode, lAxes, lDevice, lContainer);
//   lView->setThresholds(lThresholds);
//   lView->refresh();
//   lView->testThresholds(lExceeded, lWarnings);
#pragma once

#include "wxcomponents/editor/qmeditorthresholds.h"

#include <boost/shared_ptr.hpp>
#include <wx/timer.h>

#include <functional>
#include <vector>

class SensorDeviceWrapper;
class wxWindow;

struct ITestView {
  virtual void buildNetwork(int pSignalCode, unsigned int& rAxes, boost::shared_ptr<SensorDeviceWrapper>& rDevice,
                            wxWindow* pContainer) = 0;
  virtual void destroyView() = 0;
  virtual void setThresholds(std::vector<kvo::Threshold>& rThresholds) = 0;
  virtual void refresh() = 0;
  // True when either list is non-empty after the call.
  virtual bool testThresholds(std::vector<ExceededThreshold>& rExceeded, std::vector<ExceededThreshold>& rWarnings) = 0;
  virtual ~ITestView() = default;
};

namespace kvo {

// A timer that is its own owner: each notification calls mCallbacks in order.
class RedrawingTimer : public wxTimer {
 public:
  void Notify() override {
    for (const auto& rCallback : mCallbacks)
      if (rCallback) rCallback();
  }

  std::vector<std::function<void()>> mCallbacks;
};

}  // namespace kvo
