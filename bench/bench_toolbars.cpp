// One idle pass of the tool bars' user-interface updates (Xvfb): the device,
// view, tool and trigger tool bars of a main frame, a device of the project
// selected and running, a triggered-FFT page shown; each bar's idle update
// of itself and its tools (UpdateWindowUI, as the framework's idle handling
// calls it).
// Target: us_per_pass <= 160 (1 % of a 60 Hz frame on one core).
#include "wxcomponents/project/applicationproject.h"
#include "wxcomponents/project/triggeredfftsignal.h"
#include "wxcomponents/shell/timetoolbar.h"
#include "wxcomponents/shell/tooltoolbar.h"
#include "wxcomponents/shell/triggertoolbar.h"

#include "../wxcomponents/shell/tests/notebookframe.h"
#include "guiharness.h"

#include "rizazureva/devices/sensordevice.h"
#include "rizazureva/testsupport/devicefixtures.h"

#include <benchmark/benchmark.h>
#include <wx/aui/auibook.h>
#include <wx/frame.h>
#include <wx/sizer.h>

#include <boost/make_shared.hpp>

namespace {

// Times the idle updates of four tool bars against a populated project. The shared
// ApplicationProject instance first gets empty containers and one device; then a frame with the
// bars is shown and a page is created and selected, so the bars' handlers have a state to
// evaluate. One untimed pass counts the update events before the timed loop, which does nothing
// but call UpdateWindowUI. The project outlives the run, so the wrappers, the frame pointer and
// the callback are cleared at the end.
void BM_ToolbarsIdleUpdate(benchmark::State& rState) {
  const boost::shared_ptr<ApplicationProject> lProject = ApplicationProject::getInstance();
  // Replaces whatever an earlier run left in the shared project, before the device is added.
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
    shelltest::NotebookFrame* lFrame = new shelltest::NotebookFrame(wxSize(1200, 400));
    lProject->mFrame = lFrame;
    TimeToolbar* lTime = TimeToolbar::create(lFrame);
    ViewToolbar* lView = ViewToolbar::create(lFrame);
    ToolToolbar* lTools = ToolToolbar::create(lFrame);
    TriggerToolbar* lTrigger = TriggerToolbar::create(lFrame);
    int lRow = 0;
    // The casts give the braced list a single element type, without which the loop would not
    // compile. The bars take rows 0 to 3.
    for (wxWindow* lBar : {static_cast<wxWindow*>(lTime), static_cast<wxWindow*>(lView),
                           static_cast<wxWindow*>(lTools), static_cast<wxWindow*>(lTrigger)})
      lFrame->getAuiManager().AddPane(lBar, wxAuiPaneInfo().ToolbarPane().Top().Row(lRow++));
    // AddPane only registers a pane; the layout changes with Update.
    lFrame->getAuiManager().Update();
    lFrame->Show();
    guitest::showAndWait(lFrame);
    const boost::shared_ptr<SensorDeviceWrapper> lWrapper = lProject->getSensorDeviceWrapper(*lDevice);
    const boost::shared_ptr<TriggeredFFTSignal> lSignal = boost::make_shared<TriggeredFFTSignal>();
    lSignal->setSignalType(kvo::SignalType::sTriggeredFFTAcc);
    const boost::shared_ptr<TriggeredFFTView> lPage = boost::make_shared<TriggeredFFTView>();
    lPage->setId(L"Axes & FFT Acceleration(KV-S-BENCH1)");
    lProject->createSignalViewDevice(lSignal, lPage, lWrapper);
    const auto lSelection = lProject->getSelection();
    lSelection->mDeviceWrapper = lWrapper;
    // Relies on the entry just created being the last one of this device.
    lSelection->mSignalViewDevice = lProject->getSensorDevices()->at(lWrapper).back();
    lProject->markAsNew(lSelection.get(), true);
    lTime->ToggleTool(TimeToolbar::sStartStopId, true);
    guitest::pump(50);
    int lUpdates = 0;  // the tool updates one pass sends (the bars' own handlers run too)
    // Skip passes the event on. Without it this handler, bound last and so called first, would
    // keep the bars' own handlers from running.
    const auto lCount = [&lUpdates](wxUpdateUIEvent& rEvent) {
      ++lUpdates;
      rEvent.Skip();
    };
    for (wxWindow* lBar : {static_cast<wxWindow*>(lTime), static_cast<wxWindow*>(lView),
                           static_cast<wxWindow*>(lTools), static_cast<wxWindow*>(lTrigger)}) {
      // Bound for this one pass only, so counting adds nothing to the timed loop. Unbind needs the
      // same functor object, hence the named lambda.
      lBar->Bind(wxEVT_UPDATE_UI, lCount);
      lBar->UpdateWindowUI(wxUPDATE_UI_FROMIDLE);
      lBar->Unbind(wxEVT_UPDATE_UI, lCount);
    }
    rState.counters["updates_per_pass"] = lUpdates;
    for (auto _ : rState) {
      for (wxWindow* lBar : {static_cast<wxWindow*>(lTime), static_cast<wxWindow*>(lView),
                             static_cast<wxWindow*>(lTools), static_cast<wxWindow*>(lTrigger)})
        lBar->UpdateWindowUI(wxUPDATE_UI_FROMIDLE);
    }
    // An inverted rate gives time per pass: 20000 passes in 2 s make 0.02 / 2 = 0.01, inverted 100
    // us.
    rState.counters["us_per_pass"] =
        benchmark::Counter(static_cast<double>(rState.iterations()) * 1e-6, benchmark::Counter::kIsRate |
                                                                                benchmark::Counter::kInvert);
    rState.counters["target_us"] = 160;
    lProject->destroyAllSensorDeviceWrapper(false);
    // The project holds a plain pointer, so it is cleared before the frame goes.
    lProject->mFrame = nullptr;
    // Destroy defers the deletion of a top-level window to idle time, so events are pumped
    // afterwards.
    lFrame->Destroy();
    guitest::pump(20);
  }
  // The inner block has ended, so its shared pointers to the wrapper, signal, page and selection
  // are released before the reset.
  lProject->setNotifyCallback(ApplicationProject::NotifyCallback());
  lProject->reset();
}
BENCHMARK(BM_ToolbarsIdleUpdate)->Unit(benchmark::kMicrosecond);

}  // namespace
