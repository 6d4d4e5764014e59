// One idle pass of the tool bars' user-interface updates (Xvfb): the device,
// view and tool tool bars of a main frame, a device of the project selected
// and running, each bar's idle update of itself and its tools (UpdateWindowUI, as
// the framework's idle handling calls it).
// Target: us_per_pass <= 160 (1 % of a 60 Hz frame on one core).
#include "wxcomponents/project/applicationproject.h"
#include "wxcomponents/shell/timetoolbar.h"
#include "wxcomponents/shell/tooltoolbar.h"

#include "guiharness.h"

#include "rizazureva/devices/sensordevice.h"
#include "rizazureva/testsupport/devicefixtures.h"

#include <benchmark/benchmark.h>
#include <wx/frame.h>
#include <wx/sizer.h>

#include <boost/make_shared.hpp>

namespace {

void BM_ToolbarsIdleUpdate(benchmark::State& rState) {
  const boost::shared_ptr<ApplicationProject> lProject = ApplicationProject::getInstance();
  lProject->beginUpdate();
  lProject->setSensorDevices(boost::make_shared<ApplicationProject::SensorDevices>());
  lProject->setSelection(boost::make_shared<ApplicationProject::Selection>());
  lProject->setConnectedDevices(boost::make_shared<ApplicationProject::ConnectedDevices>());
  lProject->setNotifyCallback([](boost::shared_ptr<DeviceReader>) { return true; });
  lProject->endUpdate();
  const boost::shared_ptr<Quillmeter> lDevice = boost::make_shared<Quillmeter>();
  lDevice->initFromPennixHeaderWrapper(fixtures::wrapper("73864185", "V3.2", "KV-S-BENCH1"));
  lProject->addSensorDeviceWrapper(lDevice);
  {
    guitest::TestFrame lFrame(wxSize(900, 200));
    TimeToolbar* lTime = TimeToolbar::create(lFrame.client());
    ViewToolbar* lView = ViewToolbar::create(lFrame.client());
    ToolToolbar* lTools = ToolToolbar::create(lFrame.client());
    for (wxWindow* lBar : {static_cast<wxWindow*>(lTime), static_cast<wxWindow*>(lView),
                           static_cast<wxWindow*>(lTools)})
      lFrame.client()->GetSizer()->Add(lBar, 0, wxEXPAND);
    lFrame.showAndWait();
    const auto lSelection = lProject->getSelection();
    lSelection->mDeviceWrapper = lProject->getSensorDeviceWrapper(*lDevice);
    lProject->markAsNew(lSelection.get(), true);
    lTime->ToggleTool(TimeToolbar::sStartStopId, true);
    guitest::pump(50);
    int lUpdates = 0;  // the tool updates one pass sends (the bars' own handlers run too)
    const auto lCount = [&lUpdates](wxUpdateUIEvent& rEvent) {
      ++lUpdates;
      rEvent.Skip();
    };
    for (wxWindow* lBar : {static_cast<wxWindow*>(lTime), static_cast<wxWindow*>(lView),
                           static_cast<wxWindow*>(lTools)}) {
      lBar->Bind(wxEVT_UPDATE_UI, lCount);
      lBar->UpdateWindowUI(wxUPDATE_UI_FROMIDLE);
      lBar->Unbind(wxEVT_UPDATE_UI, lCount);
    }
    rState.counters["updates_per_pass"] = lUpdates;
    for (auto _ : rState) {
      for (wxWindow* lBar : {static_cast<wxWindow*>(lTime), static_cast<wxWindow*>(lView),
                             static_cast<wxWindow*>(lTools)})
        lBar->UpdateWindowUI(wxUPDATE_UI_FROMIDLE);
    }
    rState.counters["us_per_pass"] =
        benchmark::Counter(static_cast<double>(rState.iterations()) * 1e-6, benchmark::Counter::kIsRate |
                                                                                benchmark::Counter::kInvert);
    rState.counters["target_us"] = 160;
  }
  lProject->destroyAllSensorDeviceWrapper(false);
  lProject->setNotifyCallback(ApplicationProject::NotifyCallback());
  lProject->reset();
}
BENCHMARK(BM_ToolbarsIdleUpdate)->Unit(benchmark::kMicrosecond);

}  // namespace
