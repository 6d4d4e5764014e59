// Wall time of a device scan against 1, 4 and 16 simulated USB sensors:
// DeviceDirectory::scanDevices (each converter restarted, given its start-up
// wait and identified, the network query alongside) and the USBKite
// library's enumeration (that scan, then each USBKite restarted again and
// asked for its device information). Counters: the seconds per scan and
// the ratio to the scan of one device (target for 16 devices: below 1.5).
//
// The simulated driver is found on the run path; the network query goes to
// an unused loopback port with a 200 ms time-out, as in the tests.
#include "rizazureva/devices/devicedirectory.h"
#include "rizazureva/devices/ftdihelper.h"
#include "rizazureva/devices/sensordevice.h"
#include "usbkite/usbkite_device.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>

namespace {

// A device file of pCount sensors of pModel, named in QM_SIM_DEVICES while
// the object lives. Its section names are new, so the driver makes fresh
// devices.
class DeviceFile {
 public:
  DeviceFile(int pCount, const char* pModel) {
    static int sFiles = 0;
    ++sFiles;
    mPath = "/tmp/bench_devicescan-" + std::to_string(::getpid()) + "-" + std::to_string(sFiles) + ".ini";
    std::ofstream lFile(mPath);
    for (int i = 0; i < pCount; ++i) {
      const std::string lSerial = "SCAN" + std::to_string(sFiles) + "D" + std::to_string(i + 1);
      lFile << "[file" << sFiles << "_device" << i << "]\nmodel = " << pModel << "\nftdi_serial = " << lSerial
            << "\nserial_number = " << lSerial << "\n\n";
    }
    lFile.close();
    ::setenv("QM_SIM_DEVICES", mPath.c_str(), 1);
  }
  ~DeviceFile() {
    ::unsetenv("QM_SIM_DEVICES");
    std::remove(mPath.c_str());
  }
  DeviceFile(const DeviceFile&) = delete;
  DeviceFile& operator=(const DeviceFile&) = delete;

 private:
  std::string mPath;
};

// The scans query the program's own loopback port (kvotestenvironment):
// nothing answers there.
const bool sSetUp = [] {
  ::setenv("QM_DISCOVERY_TIMEOUT_MS", "200", 0);
  return D2XX_DLL::getInstance().isLoaded();
}();

// One scan: the number of sensors it found.
typedef std::function<unsigned()> ScanFunction;

unsigned scanDevices() {
  DeviceDirectory::DeviceVector lDevices, lUnidentified;
  if (!DeviceDirectory::scanDevices(lDevices, lUnidentified)) return 0;
  return static_cast<unsigned>(lDevices.size());
}

unsigned enumerateUSBKites() {
  unsigned int lCount = 0;
  USBKiteDevice::enumerateAllDeviceInfo(lCount);
  return lCount;
}

double timeOneScan(const ScanFunction& pScan, unsigned& rFound) {
  const auto lStart = std::chrono::steady_clock::now();
  rFound = pScan();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - lStart).count();
}

// Scans pDevices sensors of pModel each iteration. rOneDevice holds the
// seconds of a one-device scan: set by the one-device run, measured here
// when that run was left out.
void runScans(benchmark::State& rState, const char* pModel, const ScanFunction& pScan, double& rOneDevice) {
  if (!sSetUp) {
    rState.SkipWithError("the simulated driver libftd2xx.so is not on the library path");
    return;
  }
  const int lDevices = static_cast<int>(rState.range(0));
  unsigned lFound = 0;
  if (lDevices != 1 && rOneDevice <= 0.0) {
    DeviceFile lOne(1, pModel);
    rOneDevice = timeOneScan(pScan, lFound);
  }
  DeviceFile lFile(lDevices, pModel);
  double lTotal = 0.0;
  for (auto _ : rState) {
    const double lSeconds = timeOneScan(pScan, lFound);
    lTotal += lSeconds;
    rState.SetIterationTime(lSeconds);
    if (lFound != static_cast<unsigned>(lDevices)) {
      rState.SkipWithError("a scan did not find every simulated sensor");
      return;
    }
  }
  const double lMean = lTotal / static_cast<double>(rState.iterations());
  if (lDevices == 1) rOneDevice = lMean;
  rState.counters["seconds_per_scan"] = lMean;
  rState.counters["ratio_to_one_device"] = rOneDevice > 0.0 ? lMean / rOneDevice : 0.0;
}

double sOneDeviceScan = 0.0;
double sOneDeviceEnumeration = 0.0;

void BM_DeviceScan(benchmark::State& rState) { runScans(rState, "quillmeter", &scanDevices, sOneDeviceScan); }
BENCHMARK(BM_DeviceScan)->Arg(1)->Arg(4)->Arg(16)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_USBKiteEnumeration(benchmark::State& rState) {
  runScans(rState, "usbkite", &enumerateUSBKites, sOneDeviceEnumeration);
}
BENCHMARK(BM_USBKiteEnumeration)
    ->Arg(1)
    ->Arg(4)
    ->Arg(16)
    ->Iterations(2)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
