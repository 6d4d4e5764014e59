// The analyzer under load, in one run of the real program's application
// object: 16 simulated USB sensors, one time page each, streaming for 20 s
// after a warm-up (Xvfb). Counters:
// - cpu_per_wall_s: the process's CPU time (CLOCK_PROCESS_CPUTIME_ID, the
//   in-process simulator included) per wall second; target below 1.0;
// - sim_drain_cpu_per_wall_s: the simulator alone, its 16 streams drained
//   by threads making the reader's driver calls, so the product's share shows;
// - worst_timer_lateness_ms: the longest stall of the event loop, as the
//   worst lateness of a 10 ms timer over the 20 s; target below 50 ms;
// - BM_AnalyzerIdleViews: cpu_per_wall_s with two strip views and two time
//   pages and no device running; target below 0.02;
// - startup_s: from the exec of qmanalyzer (as scripts/run execs it, with
//   the demo devices) until its frame is shown with the devices listed.
// Run under xvfb-run; needs the build's working folder and simulated driver.
#include "analyzerbenchrun.h"
#include "analyzer/analyzerframe.h"
#include "analyzer/app.h"
#include "guistartup.h"
#include "scripteddialogs.h"

#include "rizazureva/acquisition/devicereader.h"
#include "rizazureva/devices/ftdihelper.h"
#include "rizazureva/devices/sensordevice.h"
#include "rizazureva/foundation/unicode.h"
#include "rizazureva/testsupport/support_network.h"
#include "striprecordings.h"
#include "wxcomponents/project/applicationproject.h"
#include "wxcomponents/shell/timetoolbar.h"

#include <benchmark/benchmark.h>
#include <wx/app.h>
#include <wx/aui/auibook.h>
#include <wx/evtloop.h>
#include <wx/timer.h>

#include <boost/filesystem.hpp>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = boost::filesystem;

const int sDevices = 16;
const double sWarmUpSeconds = 3.0;
const double sMeasureSeconds = 20.0;
const double sDrainSeconds = 5.0;
const double sIdleSeconds = 10.0;

double startupSeconds = -1.0;

double processCpuSeconds() {
  timespec lTime{};
  ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &lTime);
  return static_cast<double>(lTime.tv_sec) + static_cast<double>(lTime.tv_nsec) * 1e-9;
}

std::string ftdiSerialOf(int pIndex) {
  char lText[16];
  std::snprintf(lText, sizeof(lText), "QMBEN%03d", pIndex + 1);
  return lText;
}

// Runs the event loop for pSeconds.
void runFor(double pSeconds) {
  const auto lEnd = std::chrono::steady_clock::now() + std::chrono::duration<double>(pSeconds);
  while (std::chrono::steady_clock::now() < lEnd) {
    wxTheApp->ProcessPendingEvents();
    while (wxTheApp->Pending()) wxTheApp->Dispatch();
    wxTheApp->ProcessIdle();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

// Runs a real event loop for pSeconds, as the program's main loop: it sleeps
// until an event comes.
void runLoopFor(double pSeconds) {
  wxGUIEventLoop lLoop;
  wxTimer lEnd;
  lEnd.Bind(wxEVT_TIMER, [&lLoop](wxTimerEvent&) { lLoop.Exit(); });
  lEnd.StartOnce(static_cast<int>(pSeconds * 1000));
  lLoop.Run();
}

// The simulator's own cost: each stream drained with the USB reader's calls.
double drainCpuPerWallSecond() {
  std::vector<FT_HANDLE> lHandles;
  for (int i = 0; i < sDevices; ++i) {
    std::string lSerial = ftdiSerialOf(i);
    FT_HANDLE lHandle = nullptr;
    if (kvo::callD2XX(D2XX_DLL::FT_OpenEx, static_cast<PVOID>(&lSerial[0]),
                      static_cast<DWORD>(FT_OPEN_BY_SERIAL_NUMBER), &lHandle) != FT_OK)
      return -1.0;
    char lStart[] = "QT";
    DWORD lWritten = 0;
    kvo::callD2XX(D2XX_DLL::FT_SetBaudRate, lHandle, static_cast<ULONG>(921600));
    kvo::callD2XX(D2XX_DLL::FT_SetTimeouts, lHandle, static_cast<ULONG>(1000), static_cast<ULONG>(0));
    kvo::callD2XX(D2XX_DLL::FT_Write, lHandle, static_cast<LPVOID>(lStart), static_cast<DWORD>(2), &lWritten);
    lHandles.push_back(lHandle);
  }
  std::atomic<bool> lStop{false};
  std::vector<std::thread> lThreads;
  const double lCpuStart = processCpuSeconds();
  const auto lStart = std::chrono::steady_clock::now();
  for (FT_HANDLE lHandle : lHandles)
    lThreads.emplace_back([lHandle, &lStop] {
      std::vector<unsigned char> lBuffer(5 * 8192 / 15);
      while (!lStop) {
        DWORD lRx = 0, lTx = 0, lEvent = 0;
        if (kvo::callD2XX(D2XX_DLL::FT_GetStatus, lHandle, &lRx, &lTx, &lEvent) != FT_OK) return;
        const DWORD lRequest = std::max<DWORD>(lRx, static_cast<DWORD>(lBuffer.size()));
        if (lRequest > lBuffer.size()) lBuffer.resize(lRequest);
        DWORD lReturned = 0;
        if (kvo::callD2XX(D2XX_DLL::FT_Read, lHandle, static_cast<LPVOID>(lBuffer.data()), lRequest,
                          &lReturned) != FT_OK)
          return;
      }
    });
  std::this_thread::sleep_for(std::chrono::duration<double>(sDrainSeconds));
  lStop = true;
  for (std::thread& rThread : lThreads) rThread.join();
  const double lWall = std::chrono::duration<double>(std::chrono::steady_clock::now() - lStart).count();
  const double lCpu = processCpuSeconds() - lCpuStart;
  for (FT_HANDLE lHandle : lHandles) {
    char lStop[] = "x";
    DWORD lWritten = 0;
    kvo::callD2XX(D2XX_DLL::FT_Write, lHandle, static_cast<LPVOID>(lStop), static_cast<DWORD>(1), &lWritten);
    kvo::callD2XX(D2XX_DLL::FT_Close, lHandle);
  }
  return lCpu / lWall;
}

void BM_AnalyzerStreaming16Devices(benchmark::State& rState) {
  AnalyzerApp& rApp = wxGetApp();
  const auto lMap = ApplicationProject::getInstance()->getSensorDevices();
  if (!rApp.getFrame() || !lMap || lMap->size() != static_cast<std::size_t>(sDevices)) {
    rState.SkipWithError("the 16 simulated sensors are not attached");
    return;
  }
  double lCpu = 0, lWall = 0, lDrain = 0, lWorstLateMs = 0;
  for (auto _ : rState) {
    lDrain = drainCpuPerWallSecond();
    for (const auto& rEntry : *lMap)
      rApp.createAnalysis(rEntry.first, kvo::ViewType::sTime, kvo::SignalType::sAxes,
                          L"Axes(" + rEntry.first->getSensorDevice()->getSerialNumber() + L")");
    TimeToolbar* lBar = rApp.getFrame()->getTimeToolbar();
    lBar->ToggleTool(TimeToolbar::sStartStopId, true);
    wxCommandEvent lStart(wxEVT_MENU, TimeToolbar::sStartStopId);
    lStart.SetInt(1);
    rApp.ProcessEvent(lStart);
    runFor(sWarmUpSeconds);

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
    runFor(sMeasureSeconds);
    lProbe.Stop();
    lWall = std::chrono::duration<double>(std::chrono::steady_clock::now() - lWallStart).count();
    lCpu = processCpuSeconds() - lCpuStart;
    lWorstLateMs = lWorst;

    bool lAllRunning = true;
    for (const auto& rEntry : *lMap)
      lAllRunning = lAllRunning && rEntry.first->getSensorDevice()->getDeviceReader()->isRunning();
    if (!lAllRunning) rState.SkipWithError("a sensor stopped streaming");
    lBar->ToggleTool(TimeToolbar::sStartStopId, false);
    wxCommandEvent lStop(wxEVT_MENU, TimeToolbar::sStartStopId);
    lStop.SetInt(0);
    rApp.ProcessEvent(lStop);
  }
  rState.counters["cpu_per_wall_s"] = lCpu / lWall;
  rState.counters["sim_drain_cpu_per_wall_s"] = lDrain;
  rState.counters["worst_timer_lateness_ms"] = lWorstLateMs;
  rState.counters["startup_s"] = startupSeconds;
}
BENCHMARK(BM_AnalyzerStreaming16Devices)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);

// The pages an earlier benchmark left go as a user closes them: each tab's
// close button, the question answered Yes (the editor's page is hidden).
void closePages(AnalyzerFrame& rFrame) {
  wxAuiNotebook* lNotebook = rFrame.getNotebook();
  for (std::size_t lLeft = lNotebook->GetPageCount(); lLeft > 0 && lNotebook->GetPageCount() > 0; --lLeft) {
    if (lNotebook->GetPage(0) == wxGetApp().getEditorPanel()) {
      wxGetApp().showEditorPage(false);
      continue;
    }
    guitest::ScriptedDialogs lDialogs;
    lDialogs.answerMessageBox(wxYES);
    wxAuiNotebookEvent lClose(wxEVT_AUINOTEBOOK_PAGE_CLOSE, AnalyzerFrame::sNotebookId);
    lClose.SetEventObject(lNotebook);
    lClose.SetSelection(0);
    wxGetApp().ProcessEvent(lClose);
  }
}

// The analyzer idle: two strip views on recordings (their previews built)
// and two time pages, no device running. Counter cpu_per_wall_s: the
// process's CPU time per wall second over 10 s; target below 0.02.
void BM_AnalyzerIdleViews(benchmark::State& rState) {
  AnalyzerApp& rApp = wxGetApp();
  AnalyzerFrame* lFrame = rApp.getFrame();
  const auto lMap = ApplicationProject::getInstance()->getSensorDevices();
  if (!lFrame || !lMap || lMap->size() < 2) {
    rState.SkipWithError("the simulated sensors are not attached");
    return;
  }
  closePages(*lFrame);
  for (int i = 0; i < 2; ++i) {
    const std::string lPath = "idle" + std::to_string(i) + ".qma";
    if (!striptest::writeRecording(lPath, 4, 409600, "KV-S-IDL" + std::to_string(i)) ||
        !rApp.newFileDevice(kvo::toUTF16(fs::absolute(lPath).string()))) {
      rState.SkipWithError("a recording could not be loaded");
      return;
    }
  }
  int lPages = 0;
  for (const auto& rEntry : *lMap) {
    if (lPages == 2) break;
    if (!dynamic_cast<FTDISensorDevice*>(rEntry.first->getSensorDevice().get())) continue;
    rApp.createAnalysis(rEntry.first, kvo::ViewType::sTime, kvo::SignalType::sAxes,
                        L"Axes(" + rEntry.first->getSensorDevice()->getSerialNumber() + L")");
    ++lPages;
  }
  runFor(sWarmUpSeconds);  // the previews are built
  double lCpu = 0, lWall = 0;
  for (auto _ : rState) {
    const double lCpuStart = processCpuSeconds();
    const auto lWallStart = std::chrono::steady_clock::now();
    runLoopFor(sIdleSeconds);
    lWall = std::chrono::duration<double>(std::chrono::steady_clock::now() - lWallStart).count();
    lCpu = processCpuSeconds() - lCpuStart;
  }
  rState.counters["cpu_per_wall_s"] = lCpu / lWall;
  rState.counters["time_pages"] = lPages;
}
BENCHMARK(BM_AnalyzerIdleViews)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);

// A fresh HOME with the language chosen, and a working folder of links to
// the build's one (its own debug log).
using analyzerbench::prepareRun;

// Whether a viewable top window of process pPid is titled "QMAnalyzer ...".
bool hasShownFrame(Display* pDisplay, Window pWindow, pid_t pPid) {
  const Atom lPidAtom = XInternAtom(pDisplay, "_NET_WM_PID", True);
  XTextProperty lName;
  if (lPidAtom != None && XGetWMName(pDisplay, pWindow, &lName) && lName.value) {
    const bool lTitled = std::string(reinterpret_cast<char*>(lName.value)).rfind("QMAnalyzer", 0) == 0;
    XFree(lName.value);
    Atom lType = None;
    int lFormat = 0;
    unsigned long lCount = 0, lAfter = 0;
    unsigned char* lData = nullptr;
    XWindowAttributes lAttributes;
    if (lTitled &&
        XGetWindowProperty(pDisplay, pWindow, lPidAtom, 0, 1, False, XA_CARDINAL, &lType, &lFormat, &lCount, &lAfter,
                           &lData) == Success &&
        lData) {
      const bool lOurs = lCount == 1 && static_cast<pid_t>(*reinterpret_cast<unsigned long*>(lData)) == pPid;
      XFree(lData);
      if (lOurs && XGetWindowAttributes(pDisplay, pWindow, &lAttributes) && lAttributes.map_state == IsViewable)
        return true;
    }
  }
  Window lRoot, lParent, *lChildren = nullptr;
  unsigned int lChildCount = 0;
  bool lFound = false;
  if (XQueryTree(pDisplay, pWindow, &lRoot, &lParent, &lChildren, &lChildCount)) {
    for (unsigned int i = 0; !lFound && i < lChildCount; ++i) lFound = hasShownFrame(pDisplay, lChildren[i], pPid);
    if (lChildren) XFree(lChildren);
  }
  return lFound;
}

// Seconds from the exec of qmanalyzer on the demo devices until its frame is
// shown (the device scan comes before it); -1 when it does not come up. The
// demo's Wi-Fi module gets an address and a discovery port free at this run,
// so a running demo never answers.
double measureStartup(const fs::path& pRoot) {
  prepareRun(pRoot);
  const std::string lDiscoveryPort = std::to_string(nettest::freeUdpPort());
  const std::string lDevices = (pRoot / "demo-devices.ini").string();
  {
    const std::string lAddress = nettest::freeModuleAddress();
    std::ifstream lIn(KVO_DEMO_DEVICES);
    std::ofstream lOut(lDevices);
    for (std::string lLine; std::getline(lIn, lLine);) {
      if (lLine.rfind("address = ", 0) == 0) lLine = "address = " + lAddress;
      if (lLine.rfind("discovery_port = ", 0) == 0) lLine = "discovery_port = " + lDiscoveryPort;
      lOut << lLine << '\n';
    }
  }
  Display* lDisplay = XOpenDisplay(nullptr);
  if (!lDisplay) return -1.0;
  const auto lStart = std::chrono::steady_clock::now();
  const pid_t lChild = ::fork();
  if (lChild == 0) {
    ::chdir((pRoot / "work").c_str());
    ::setenv("HOME", (pRoot / "home").c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (pRoot / "home/.config").c_str(), 1);
    ::setenv("QM_SIM_DEVICES", lDevices.c_str(), 1);
    ::setenv("QM_DISCOVERY_TARGET", ("127.0.0.1:" + lDiscoveryPort).c_str(), 1);
    ::setenv("LD_LIBRARY_PATH", KVO_SIM_LIBDIR, 1);
    ::setenv("QM_DIALOG_SCRIPT", (pRoot / "script").c_str(), 1);
    ::execl(KVO_QMANALYZER, KVO_QMANALYZER, static_cast<char*>(nullptr));
    ::_exit(127);
  }
  double lSeconds = -1.0;
  while (lChild > 0 && std::chrono::steady_clock::now() - lStart < std::chrono::seconds(30)) {
    if (hasShownFrame(lDisplay, DefaultRootWindow(lDisplay), lChild)) {
      lSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - lStart).count();
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  XCloseDisplay(lDisplay);
  if (lChild > 0) {
    ::kill(lChild, SIGTERM);
    int lStatus = 0;
    for (int i = 0; i < 1000 && ::waitpid(lChild, &lStatus, WNOHANG) == 0; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ::kill(lChild, SIGKILL);
    ::waitpid(lChild, &lStatus, 0);
  }
  return lSeconds;
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  const fs::path lRoot = fs::temp_directory_path() / ("bench_analyzer-" + std::to_string(::getpid()));
  startupSeconds = measureStartup(lRoot / "startup");

  prepareRun(lRoot / "streaming");
  {
    std::ofstream lDevices((lRoot / "devices.ini").string());
    for (int i = 0; i < sDevices; ++i)
      lDevices << "[bench" << i << "]\nftdi_serial = " << ftdiSerialOf(i) << "\nserial_number = KV-S-BEN" << 100 + i
               << "\nfirmware_part_number = 73864185\nversion = V3.3\n\n";
  }
  if (!analyzerbench::runBenchmarks(argv, lRoot / "streaming", lRoot / "devices.ini")) return 1;
  fs::remove_all(lRoot);
  return 0;
}
