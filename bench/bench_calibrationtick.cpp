// One tick of the calibration dialog on a full read: 10000 bytes of sample
// packets decoded to raw counts, then the per-sample work (corrected
// averages, blocks, stillness) and the texts, for 2000 samples.
// Target: speed_factor >= 50 (2000 samples arrive in 244 ms at 8192 per
// second; a tick must take at most a fiftieth of that).
#include "wxcomponents/devices/calibrationdialog.h"

#include "guiharness.h"

#include "rizazureva/acquisition/samplepacket.h"
#include "rizazureva/devices/sensordevice.h"
#include "rizazureva/processing/axesunit.h"
#include "rizazureva/testsupport/devicefixtures.h"

#include <benchmark/benchmark.h>
#include <boost/make_shared.hpp>

#include <cmath>
#include <vector>

namespace {

void BM_CalibrationTick(benchmark::State& rState) {
  guitest::TestFrame lFrame(wxSize(200, 100), "bench_calibrationtick");
  auto lDevice = boost::make_shared<FilePennix>();
  lDevice->initFromPennixHeaderWrapper(fixtures::wrapper("73864185"));
  auto* lDialog = new CalibrationDlg(lFrame.frame());
  lDialog->setPennix(boost::make_shared<SensorDeviceWrapper>(DeviceReader::DecodedBuffers(), lDevice,
                                                             boost::shared_ptr<kvo::ProcessingUnitNetwork>()));
  std::vector<unsigned char> lBytes;
  for (unsigned i = 0; i < 2000; ++i) {
    const unsigned z = 2048 + static_cast<unsigned>(263 + 3 * std::sin(i * 0.1));
    const std::vector<unsigned char> lPacket = fixtures::packet(2048 + i % 7, 2048 - i % 5, z);
    lBytes.insert(lBytes.end(), lPacket.begin(), lPacket.end());
  }
  CircularBuffer<unsigned char> lRing(20000);
  CircularBuffer<float> x(2000), y(2000), z(2000);
  std::vector<float> lX(2000), lY(2000), lZ(2000);
  for (auto _ : rState) {
    lRing.clear();
    lRing.write(lBytes.data(), lBytes.size());
    QuillmeterExtractorBase lExtractor;
    std::size_t lConsumed = 0;
    const std::size_t n = lExtractor.extractPackets(lRing, {{&x, &y, &z}}, lConsumed, nullptr, nullptr);
    lRing.popFront(lConsumed);
    for (std::size_t i = 0; i < n; ++i) {
      lX[i] = x[i];
      lY[i] = y[i];
      lZ[i] = z[i];
    }
    x.clear();
    y.clear();
    z.clear();
    lDialog->processSamples(lX.data(), lY.data(), lZ.data(), n);
    lDialog->updateTexts();
    benchmark::DoNotOptimize(lDialog->getFilteredMean());
  }
  const double lArrival = 2000.0 / 8192.0;
  rState.counters["speed_factor"] =
      benchmark::Counter(lArrival * static_cast<double>(rState.iterations()), benchmark::Counter::kIsRate);
  lDialog->Destroy();
}
BENCHMARK(BM_CalibrationTick)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace
