// One reader notification handled by the inspection program for a running
// three-axis time measure (acceleration X, Y, Z) whose tracks hold their
// full 60 s: the plug-ins, the threshold test of the whole buffers, the
// elapsed time and the log (repainting excluded, it happens at idle time).
// The notifications come every 66 ms (15 a second); the target is at least
// 20 times faster: counter notify_s below target_s = 3.3 ms.
#include "galdrun/tormidaapp.h"
#include "galdrun/tormidaframe.h"

#include "rizazureva/devices/devicedirectory.h"
#include "rizazureva/testsupport/ftdisim_support.h"
#include "wxcomponents/inspection/pointofmeasurementtestview.h"
#include "wxcomponents/editor/qmeditortimetestview.h"
#include "wxcomponents/project/applicationproject.h"
#include "wxcomponents/project/tests/projectfakes.h"
#include "wxcomponents/shell/notifyprocessevent.h"

#include <benchmark/benchmark.h>
#include <boost/make_shared.hpp>
#include <wx/app.h>

#include <chrono>
#include <thread>

namespace {

void BM_NotifyThreeAxisTimeMeasure(benchmark::State& rState) {
  ftdisim::SimDevices lSim({"ftdi_serial = BNCH0001\nserial_number = BNCHSN01\n"});
  projecttest::FreshProject lProject;
  boost::shared_ptr<SensorDevice> lDevice;
  {
    ftdisim::FakeTime lTime;
    if (!DeviceDirectory::scanUSBDevice(L"BNCH0001", L"Quillmeter", lDevice) || !lDevice) {
      rState.SkipWithError("no simulated sensor");
      return;
    }
  }
  lProject->addSensorDeviceWrapper(lDevice);
  boost::shared_ptr<SensorDeviceWrapper> lWrapper = lProject->getSensorDeviceWrapper(*lDevice);

  // The application object as a plain object: the harness's stays wxTheApp.
  wxAppConsole* lHarness = wxApp::GetInstance();
  TormidaApp* lApp = new TormidaApp;
  wxApp::SetInstance(lHarness);
  TormidaFrame* lFrame = new TormidaFrame(*lApp, "bench");
  lApp->mFrame = lFrame;
  lApp->mProject = lProject.mProject;

  boost::shared_ptr<TimeTestView> lView = boost::make_shared<TimeTestView>();
  unsigned int lAxes = 7;
  lView->buildNetwork(0, lAxes, lWrapper, lFrame->getPointOfMeasurementTestView()->mTestViewP);
  std::vector<kvo::Threshold> lThresholds(2);
  lThresholds[0].setId(L"limit");
  lThresholds[0].mLimit = 1000.0f;
  lThresholds[1].setId(L"warning");
  lThresholds[1].mType = kvo::ThresholdType::sWarning;
  lThresholds[1].mLimit = 1000.0f;
  lView->setThresholds(lThresholds);
  // Full 60 s buffers on every axis.
  for (const auto& rSink : lView->mSinks) {
    if (!rSink) continue;
    const boost::shared_ptr<ChannelSinkUnitT<float>::Buffer> lBuffer = rSink->getBuffer();
    std::vector<float> lBlock(8192, 1.0f);
    for (int i = 0; i < 61; ++i) lBuffer->write(lBlock.data(), lBlock.size());
  }
  lApp->mTestView = lView;
  lApp->mTestDevice = lWrapper;
  lApp->mCurrentMeasure.DURATION = 1e9f;
  lApp->mTestStartTicks = std::chrono::steady_clock::now();

  DeviceReader* lReader = lDevice->getDeviceReader();
  NotifyProcessEvent lEvent;
  lEvent.setDeviceReader(lReader->getNotifyPointer());
  std::this_thread::sleep_for(std::chrono::milliseconds(200));  // samples arriving
  for (auto _ : rState) lApp->notifyProcessExecutor(lEvent);

  // Seconds per notification, against the 66 ms period / 20.
  rState.counters["notify_s"] = benchmark::Counter(static_cast<double>(rState.iterations()),
                                                   benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  rState.counters["target_s"] = 0.066 / 20.0;
  rState.counters["track_samples"] = static_cast<double>(lView->mSinks[0] ? lView->mSinks[0]->getBuffer()->size() : 0);

  if (lReader->isRunning()) lReader->stop();
  lApp->mTestView.reset();
  lApp->mTestDevice.reset();
  lView.reset();
  lFrame->Destroy();
  wxTheApp->ProcessIdle();
  delete lApp;
  wxApp::SetInstance(lHarness);
}
BENCHMARK(BM_NotifyThreeAxisTimeMeasure)->Unit(benchmark::kMicrosecond);

}  // namespace
