// The vibrometer handler's computation for one block of 32768 samples per
// axis at 8192 samples/s (4 s of data): three velocity transforms and the
// two peak searches (peak 1 automatic, peak 2 manual at 6000 RPM).
// realtime_x is the seconds of data computed per second; target 500.
#include "wxcomponents/project/vibrometersignal.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace {

constexpr float sRate = 8192.0f;

void BM_VibrometerBlock(benchmark::State& rState) {
  const unsigned int lBlock = VibrometerSignal::sBlockSize;
  CircularBuffer<float> lBuffers[3];
  DeviceReader::DecodedBuffers lPointers{};
  std::vector<float> lSamples(lBlock);
  for (int k = 0; k < 3; ++k) {
    lBuffers[k].setSize(lBlock);
    for (unsigned int i = 0; i < lBlock; ++i)
      lSamples[i] = static_cast<float>((k + 1) * std::sin(2.0 * M_PI * 25.0 * (k + 1) * i / sRate) +
                                       0.5 * std::sin(2.0 * M_PI * 333.0 * i / sRate));
    lBuffers[k].write(lSamples.data(), lSamples.size());
    lPointers[k] = &lBuffers[k];
  }
  const bool lAutomatic[2] = {true, false};
  const std::uint32_t lRPM[2] = {6000, 6000};
  VibrometerSignal::Block lResult;
  for (auto _ : rState) {
    FFT<float> lFFT;  // the handler builds one per call
    VibrometerSignal::computeBlock(lFFT, sRate, lPointers, 0, lAutomatic, lRPM, lResult);
    benchmark::DoNotOptimize(lResult.mPeaks);
  }
  rState.counters["realtime_x"] =
      benchmark::Counter(static_cast<double>(rState.iterations()) * lBlock / sRate, benchmark::Counter::kIsRate);
  rState.counters["target_x"] = 500.0;
}
BENCHMARK(BM_VibrometerBlock)->Unit(benchmark::kMillisecond);

}  // namespace
