// The analyzer over a long measurement, in one run of the real program's
// application object (Xvfb): 16 simulated USB sensors with a time page each,
// an RMS page, a triggered-FFT page, and on two sensors an FFT acceleration
// page at the default resolution (0.5 Hz) and one at the finest (0.015625 Hz,
// N = 524288). After a warm-up of 130 s (every ring of the pages written
// round once, two results of the finest pages) it runs 3 minutes, or as many
// as --soak_minutes=M says (30 for the long form). Counters:
// - rss_warmup_mib, rss_end_mib, rss_growth_percent: resident memory at the
//   end of the warm-up and at the end; target growth below 2 %;
// - cpu_per_wall_s: the process's CPU time (the in-process simulator
//   included) per wall second; target below 1.0;
// - worst_timer_lateness_ms: the worst lateness of a 10 ms timer; target
//   below 50 ms;
// - longest_gui_stall_ms: the longest single turn of the event loop.
// Not part of the test run: it takes minutes. Run under xvfb-run; needs the
// build's working folder and simulated driver.
#include "analyzerbenchrun.h"
#include "analyzer/analyzerframe.h"
#include "analyzer/app.h"
#include "guistartup.h"

#include "rizazureva/acquisition/devicereader.h"
#include "rizazureva/devices/sensordevice.h"
#include "rizazureva/foundation/globalsetting.h"
#include "wxcomponents/project/applicationproject.h"
#include "wxcomponents/shell/timetoolbar.h"

#include <benchmark/benchmark.h>
#include <wx/app.h>
#include <wx/timer.h>

#include <boost/filesystem.hpp>

#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = boost::filesystem;

const int sDevices = 16;
const double sWarmUpSeconds = 130.0;
double sMeasureSeconds = 180.0;

double processCpuSeconds() {
  timespec lTime{};
  ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &lTime);
  return static_cast<double>(lTime.tv_sec) + static_cast<double>(lTime.tv_nsec) * 1e-9;
}

double residentMiB() {
  std::ifstream lStatm("/proc/self/statm");
  unsigned long lSize = 0, lResident = 0;
  lStatm >> lSize >> lResident;
  return static_cast<double>(lResident) * static_cast<double>(::sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// Runs the event loop for pSeconds; the longest turn goes to rLongestMs.
void runFor(double pSeconds, double& rLongestMs) {
  const auto lEnd = std::chrono::steady_clock::now() + std::chrono::duration<double>(pSeconds);
  for (auto lNow = std::chrono::steady_clock::now(); lNow < lEnd; lNow = std::chrono::steady_clock::now()) {
    wxTheApp->ProcessPendingEvents();
    while (wxTheApp->Pending()) wxTheApp->Dispatch();
    wxTheApp->ProcessIdle();
    rLongestMs = std::max(
        rLongestMs, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - lNow).count());
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

bool addPage(AnalyzerApp& rApp, const boost::shared_ptr<SensorDeviceWrapper>& pWrapper, const kvo::ViewType& pView,
             const kvo::SignalType& pSignal, const std::wstring& pName) {
  return rApp.createAnalysis(pWrapper, pView, pSignal, pName + L"(" + pWrapper->getSensorDevice()->getSerialNumber() +
                                                           L")");
}

void BM_AnalyzerSoak16Devices(benchmark::State& rState) {
  AnalyzerApp& rApp = wxGetApp();
  const auto lMap = ApplicationProject::getInstance()->getSensorDevices();
  if (!rApp.getFrame() || !lMap || lMap->size() != static_cast<std::size_t>(sDevices)) {
    rState.SkipWithError("the 16 simulated sensors are not attached");
    return;
  }
  double lCpu = 0, lWall = 0, lWorstLateMs = 0, lStallMs = 0, lRssWarm = 0, lRssEnd = 0;
  for (auto _ : rState) {
    std::vector<boost::shared_ptr<SensorDeviceWrapper>> lWrappers;
    for (const auto& rEntry : *lMap) lWrappers.push_back(rEntry.first);
    bool lMade = true;
    for (const auto& rWrapper : lWrappers)
      lMade = addPage(rApp, rWrapper, kvo::ViewType::sTime, kvo::SignalType::sAxes, L"Axes") && lMade;
    lMade = addPage(rApp, lWrappers[2], kvo::ViewType::sTime, kvo::SignalType::sRMS, L"RMS") && lMade;
    lMade = addPage(rApp, lWrappers[3], kvo::ViewType::sTriggered, kvo::SignalType::sTriggeredFFTAcc,
                    L"Triggered FFT") &&
            lMade;
    const boost::shared_ptr<GlobalSetting> lSettings = GlobalSetting::get();
    const float lDefault = lSettings->getBag().get<float>(GlobalSetting::sFFTSpectrumResolution, 0.5f);
    for (float lResolution : {lDefault, 0.015625f}) {
      lSettings->getBag().set(GlobalSetting::sFFTSpectrumResolution, lResolution);
      for (int i = 0; i < 2; ++i)
        lMade = addPage(rApp, lWrappers[static_cast<std::size_t>(i)], kvo::ViewType::sFrequency,
                        kvo::SignalType::sFFTAcceleration, L"FFT Acceleration") &&
                lMade;
    }
    lSettings->getBag().set(GlobalSetting::sFFTSpectrumResolution, lDefault);
    if (!lMade) {
      rState.SkipWithError("a page could not be made");
      return;
    }
    TimeToolbar* lBar = rApp.getFrame()->getTimeToolbar();
    lBar->ToggleTool(TimeToolbar::sStartStopId, true);
    wxCommandEvent lStart(wxEVT_MENU, TimeToolbar::sStartStopId);
    lStart.SetInt(1);
    rApp.ProcessEvent(lStart);
    double lWarmStall = 0;
    runFor(sWarmUpSeconds, lWarmStall);
    lRssWarm = residentMiB();

    // The 10 ms timer measures how late the event loop serves it.
    wxTimer lProbe;
    auto lLast = std::chrono::steady_clock::now();
    double lWorst = 0;
    lProbe.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
      const auto lNow = std::chrono::steady_clock::now();
      lWorst = std::max(lWorst, std::chrono::duration<double, std::milli>(lNow - lLast).count() - 10.0);
      lLast = lNow;
    });
    const double lCpuStart = processCpuSeconds();
    const auto lWallStart = std::chrono::steady_clock::now();
    lLast = lWallStart;
    lProbe.Start(10);
    runFor(sMeasureSeconds, lStallMs);
    lProbe.Stop();
    lWall = std::chrono::duration<double>(std::chrono::steady_clock::now() - lWallStart).count();
    lCpu = processCpuSeconds() - lCpuStart;
    lRssEnd = residentMiB();
    lWorstLateMs = lWorst;

    bool lAllRunning = true;
    for (const auto& rWrapper : lWrappers)
      lAllRunning = lAllRunning && rWrapper->getSensorDevice()->getDeviceReader()->isRunning();
    if (!lAllRunning) rState.SkipWithError("a sensor stopped streaming");
    lBar->ToggleTool(TimeToolbar::sStartStopId, false);
    wxCommandEvent lStop(wxEVT_MENU, TimeToolbar::sStartStopId);
    lStop.SetInt(0);
    rApp.ProcessEvent(lStop);
  }
  rState.counters["measured_s"] = lWall;
  rState.counters["rss_warmup_mib"] = lRssWarm;
  rState.counters["rss_end_mib"] = lRssEnd;
  rState.counters["rss_growth_percent"] = lRssWarm > 0 ? (lRssEnd - lRssWarm) / lRssWarm * 100.0 : -1.0;
  rState.counters["cpu_per_wall_s"] = lWall > 0 ? lCpu / lWall : -1.0;
  rState.counters["worst_timer_lateness_ms"] = lWorstLateMs;
  rState.counters["longest_gui_stall_ms"] = lStallMs;
}
BENCHMARK(BM_AnalyzerSoak16Devices)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);

// A fresh HOME with the language chosen, and a working folder of links to
// the build's one (its own debug log).
using analyzerbench::prepareRun;

// Takes --soak_minutes=M (the measured minutes after the warm-up) out of the
// arguments.
void takeDuration(int& rArgc, char** pArgv) {
  const char* const lFlag = "--soak_minutes=";
  int lKept = 1;
  for (int i = 1; i < rArgc; ++i) {
    if (std::strncmp(pArgv[i], lFlag, std::strlen(lFlag)) == 0) {
      const double lMinutes = std::atof(pArgv[i] + std::strlen(lFlag));
      if (lMinutes > 0) sMeasureSeconds = lMinutes * 60.0;
      continue;
    }
    pArgv[lKept++] = pArgv[i];
  }
  rArgc = lKept;
}

}  // namespace

int main(int argc, char** argv) {
  takeDuration(argc, argv);
  benchmark::Initialize(&argc, argv);
  const fs::path lRoot = fs::temp_directory_path() / ("bench_soak-" + std::to_string(::getpid()));
  prepareRun(lRoot / "soak");
  {
    std::ofstream lDevices((lRoot / "devices.ini").string());
    for (int i = 0; i < sDevices; ++i) {
      char lSerial[16];
      std::snprintf(lSerial, sizeof(lSerial), "QMBEN%03d", i + 1);
      lDevices << "[soak" << i << "]\nftdi_serial = " << lSerial << "\nserial_number = KV-S-BEN" << 100 + i
               << "\nfirmware_part_number = 73864185\nversion = V3.3\n\n";
    }
  }
  if (!analyzerbench::runBenchmarks(argv, lRoot / "soak", lRoot / "devices.ini")) return 1;
  fs::remove_all(lRoot);
  return 0;
}
