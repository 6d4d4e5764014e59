// What the simulated driver costs a streaming device: each device's thread
// makes the USB reader's driver calls (FT_GetStatus, then FT_Read of at
// least one notification chunk with the reader's time-out) and drops the
// bytes. Counters: the process's CPU time per wall second (target for 16
// devices: below 0.1), the bytes each device delivered per second (8192
// packets of 5 bytes) and the context switches per device and second.
#include "platform/ftd2xx/ftd2xx_types.h"

#include <benchmark/benchmark.h>

#include <sys/resource.h>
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

#define KVO_BENCH_DECLARE(name, params) extern "C" FT_STATUS name params;
KVO_FTD2XX_ENTRY_POINTS(KVO_BENCH_DECLARE)
#undef KVO_BENCH_DECLARE

namespace {

const int sMaxDevices = 16;
const DWORD sChunkBytes = 5 * 8192 / 10;  // the reader's chunk at 10 notifications a second
const ULONG sReadTimeOutMs = 1000;        // the reader's read time-out
const double sDrainSeconds = 3.0;

std::string serialOf(int pIndex) {
  char lText[16];
  std::snprintf(lText, sizeof(lText), "DRAIN%03d", pIndex + 1);
  return lText;
}

// The device file of sMaxDevices sensors, named before the driver's first call.
const bool sDevices = [] {
  static std::string sPath = "/tmp/bench_simdrain-" + std::to_string(::getpid()) + ".ini";
  std::ofstream lFile(sPath);
  for (int i = 0; i < sMaxDevices; ++i) lFile << "[drain" << i << "]\nftdi_serial = " << serialOf(i) << "\n\n";
  lFile.close();
  ::setenv("QM_SIM_DEVICES", sPath.c_str(), 1);
  std::atexit([] { std::remove(sPath.c_str()); });
  return true;
}();

double processCpuSeconds() {
  timespec lTime{};
  ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &lTime);
  return static_cast<double>(lTime.tv_sec) + static_cast<double>(lTime.tv_nsec) * 1e-9;
}

long contextSwitches() {
  rusage lUsage{};
  ::getrusage(RUSAGE_SELF, &lUsage);
  return lUsage.ru_nvcsw + lUsage.ru_nivcsw;
}

FT_HANDLE openStreaming(int pIndex) {
  std::string lSerial = serialOf(pIndex);
  FT_HANDLE lHandle = nullptr;
  if (FT_OpenEx(&lSerial[0], FT_OPEN_BY_SERIAL_NUMBER, &lHandle) != FT_OK) return nullptr;
  char lStart[] = "QT";
  DWORD lWritten = 0;
  FT_SetBaudRate(lHandle, 921600);
  FT_SetTimeouts(lHandle, sReadTimeOutMs, 0);
  FT_Purge(lHandle, FT_PURGE_RX | FT_PURGE_TX);
  FT_Write(lHandle, lStart, 2, &lWritten);
  return lHandle;
}

// The reader thread's driver calls until pStop, bytes discarded.
void drain(FT_HANDLE pHandle, const std::atomic<bool>& rStop, std::uint64_t& rBytes) {
  std::vector<unsigned char> lBuffer(sChunkBytes);
  while (!rStop.load(std::memory_order_relaxed)) {
    DWORD lRx = 0, lTx = 0, lEvent = 0;
    if (FT_GetStatus(pHandle, &lRx, &lTx, &lEvent) != FT_OK) return;
    const DWORD lRequest = std::max(lRx, sChunkBytes);
    if (lRequest > lBuffer.size()) lBuffer.resize(lRequest);
    DWORD lReturned = 0;
    if (FT_Read(pHandle, lBuffer.data(), lRequest, &lReturned) != FT_OK) return;
    rBytes += lReturned;
  }
}

void BM_DrainStreamingDevices(benchmark::State& rState) {
  const int lCount = static_cast<int>(rState.range(0));
  DWORD lListed = 0;
  FT_CreateDeviceInfoList(&lListed);
  if (!sDevices || lListed < static_cast<DWORD>(lCount)) {
    rState.SkipWithError("the simulated devices are missing");
    return;
  }
  double lCpu = 0, lWall = 0;
  long lSwitches = 0;
  std::uint64_t lBytes = 0;
  for (auto _ : rState) {
    std::vector<FT_HANDLE> lHandles;
    for (int i = 0; i < lCount; ++i) lHandles.push_back(openStreaming(i));
    if (std::count(lHandles.begin(), lHandles.end(), nullptr) != 0) {
      rState.SkipWithError("cannot open a simulated device");
      break;
    }
    std::atomic<bool> lStop{false};
    std::vector<std::uint64_t> lDeviceBytes(static_cast<std::size_t>(lCount), 0);
    std::vector<std::thread> lThreads;
    const double lCpuStart = processCpuSeconds();
    const long lSwitchesStart = contextSwitches();
    const auto lStart = std::chrono::steady_clock::now();
    for (int i = 0; i < lCount; ++i)
      lThreads.emplace_back(drain, lHandles[static_cast<std::size_t>(i)], std::cref(lStop),
                            std::ref(lDeviceBytes[static_cast<std::size_t>(i)]));
    std::this_thread::sleep_for(std::chrono::duration<double>(sDrainSeconds));
    lStop = true;
    for (std::thread& rThread : lThreads) rThread.join();
    lWall += std::chrono::duration<double>(std::chrono::steady_clock::now() - lStart).count();
    lCpu += processCpuSeconds() - lCpuStart;
    lSwitches += contextSwitches() - lSwitchesStart;
    for (std::uint64_t lDevice : lDeviceBytes) lBytes += lDevice;
    char lStopCommand[] = "x";
    for (FT_HANDLE lHandle : lHandles) {
      DWORD lWritten = 0;
      FT_Write(lHandle, lStopCommand, 1, &lWritten);
      FT_Close(lHandle);
    }
  }
  if (lWall <= 0) return;
  rState.counters["cpu_per_wall_s"] = lCpu / lWall;
  rState.counters["bytes_per_device_s"] = static_cast<double>(lBytes) / lWall / lCount;
  rState.counters["switches_per_device_s"] = static_cast<double>(lSwitches) / lWall / lCount;
}
BENCHMARK(BM_DrainStreamingDevices)->Arg(1)->Arg(16)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace
