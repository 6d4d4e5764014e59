// The analyzer program as its benchmarks run it: a run folder with user data
// of its own (the language chosen, an empty dialog script that answers every
// box) and a working folder linked to the build's, then the program started
// there on the simulated devices of a device file and ended as the program
// ends.
//
//   analyzerbench::prepareRun(lRoot / "soak");
//   if (!analyzerbench::runBenchmarks(argv, lRoot / "soak", lRoot / "devices.ini")) return 1;
#pragma once

#include "analyzer/analyzerframe.h"
#include "analyzer/app.h"
#include "benchfolder.h"
#include "guistartup.h"

#include <benchmark/benchmark.h>
#include <wx/app.h>

#include <boost/filesystem.hpp>

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>

namespace analyzerbench {

namespace fs = boost::filesystem;

inline void prepareRun(const fs::path& pRoot) {
  fs::remove_all(pRoot);
  const fs::path lUserData = pRoot / "home/.config/QMAnalyzer/1.5.6923.0";
  fs::create_directories(lUserData);
  std::ofstream((lUserData / "language.txt").string()) << "english_us";
  // Boxes are answered "ok" instead of waiting for a user.
  std::ofstream((pRoot / "script").string()).flush();
  fs::create_directories(pRoot / "work");
  for (const char* lEntry : {"dialogs", "data", "de", "qmeditordb.fdb"})
    fs::create_symlink(fs::path(KVO_WORKDIR) / lEntry, pRoot / "work" / lEntry);
}

// Starts the analyzer in pRun (made by prepareRun) on the devices of
// pDevices, runs the registered benchmarks and ends as the program does: the
// frame closes (devices and pages go) first. False when the program could
// not start.
inline bool runBenchmarks(char** argv, const fs::path& pRun, const fs::path& pDevices) {
  ::setenv("QM_SIM_DEVICES", pDevices.c_str(), 1);
  ::setenv("HOME", (pRun / "home").c_str(), 1);
  ::setenv("XDG_CONFIG_HOME", (pRun / "home/.config").c_str(), 1);
  ::setenv("QM_DIALOG_SCRIPT", (pRun / "script").c_str(), 1);
  // The embedded engine's lock files would otherwise go to the run's user
  // data folder, which the benchmark removes before the engine shuts down at
  // exit (and the engine aborts when they are gone). Made before the engine
  // is first used, this folder goes after the engine has shut down.
  static const benchsupport::TemporaryFolder sLocks("qm-bench-firebird");
  ::setenv("FIREBIRD_LOCK", sLocks.path().c_str(), 0);
  if (::chdir((pRun / "work").c_str()) != 0) return false;
  int lArgc = 1;
  if (!guitest::startGuiApp(lArgc, argv, guitest::AssertMode::Print, createAnalyzerApp())) return false;
  wxGetApp().getFrame()->SetSize(wxRect(0, 0, 1200, 900));
  benchmark::RunSpecifiedBenchmarks();
  if (AnalyzerFrame* lFrame = wxGetApp().getFrame()) lFrame->Close(true);
  for (int i = 0; i < 50; ++i) {
    wxTheApp->ProcessPendingEvents();
    wxTheApp->ProcessIdle();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  guitest::stopGui();
  benchmark::Shutdown();
  return true;
}

}  // namespace analyzerbench
