// The FFT engine against a bare FFTW execution of the same real transform.
// The ratio BM_Engine* / BM_FftwBare per size is the figure to watch.
#include "platform/nsp/nsp.h"
#include "rizazureva/processing/fft.h"

#include <benchmark/benchmark.h>
#include <fftw3.h>

#include <cmath>
#include <vector>

namespace {

void fillSignal(float* x, int n) {
  for (int i = 0; i < n; ++i) x[i] = 0.3f + std::sin(0.01f * static_cast<float>(i)) + 0.1f * static_cast<float>(i % 7);
}

// Reference: one in-place r2c plan (FFTW_ESTIMATE, as the layer plans) executed.
void BM_FftwBare(benchmark::State& rState) {
  const int n = static_cast<int>(rState.range(0));
  float* x = static_cast<float*>(fftwf_malloc(sizeof(float) * static_cast<std::size_t>(n + 2)));
  fftwf_plan lPlan = fftwf_plan_dft_r2c_1d(n, x, reinterpret_cast<fftwf_complex*>(x), FFTW_ESTIMATE);
  fillSignal(x, n);
  for (auto _ : rState) {
    fftwf_execute(lPlan);
    benchmark::DoNotOptimize(x);
    benchmark::ClobberMemory();
  }
  fftwf_destroy_plan(lPlan);
  fftwf_free(x);
  rState.SetItemsProcessed(static_cast<int64_t>(rState.iterations()) * n);
}

// The layer's forward transform alone.
void BM_NspRealFft(benchmark::State& rState) {
  const int n = static_cast<int>(rState.range(0));
  const int lOrder = static_cast<int>(std::lround(std::log2(n)));
  float* x = nspsMalloc(n + 2);
  fillSignal(x, n);
  nspsRealFft(nullptr, lOrder, NSP_Init);
  for (auto _ : rState) {
    nspsRealFft(x, lOrder, NSP_Forw);
    benchmark::DoNotOptimize(x);
    benchmark::ClobberMemory();
  }
  nspFree(x);
  rState.SetItemsProcessed(static_cast<int64_t>(rState.iterations()) * n);
}

FFT<float>* makeEngine(int n, const kvo::WindowingFunction& pWindow, unsigned pIntegration) {
  FFT<float>* lFFT = new FFT<float>();
  lFFT->setSampleRate(10000.0f);
  lFFT->setSampleNumber(static_cast<unsigned>(n));
  lFFT->setWindowingFunction(pWindow);
  lFFT->setIntegrationNumber(pIntegration);
  fillSignal(lFFT->getInputSamples(), n);
  return lFFT;
}

// The engine's transform: copy, mean removal, transform.
void BM_EngineCompute(benchmark::State& rState) {
  const int n = static_cast<int>(rState.range(0));
  std::unique_ptr<FFT<float>> lFFT(makeEngine(n, kvo::WindowingFunction::sRectangular, 0));
  for (auto _ : rState) {
    lFFT->compute();
    benchmark::ClobberMemory();
  }
  rState.SetItemsProcessed(static_cast<int64_t>(rState.iterations()) * n);
}

// What a spectrum unit does per block: Hann window and magnitudes.
void BM_EngineMagnitudeHann(benchmark::State& rState) {
  const int n = static_cast<int>(rState.range(0));
  std::unique_ptr<FFT<float>> lFFT(makeEngine(n, kvo::WindowingFunction::sHanning, 0));
  for (auto _ : rState) {
    lFFT->computeMagnitude();
    benchmark::ClobberMemory();
  }
  rState.SetItemsProcessed(static_cast<int64_t>(rState.iterations()) * n);
}

// Velocity spectrum: adds the per-bin integration.
void BM_EngineMagnitudeVelocity(benchmark::State& rState) {
  const int n = static_cast<int>(rState.range(0));
  std::unique_ptr<FFT<float>> lFFT(makeEngine(n, kvo::WindowingFunction::sHanning, 1));
  for (auto _ : rState) {
    lFFT->computeMagnitude();
    benchmark::ClobberMemory();
  }
  rState.SetItemsProcessed(static_cast<int64_t>(rState.iterations()) * n);
}

// Forward and inverse: the integrated time signal of a block.
void BM_EngineTimeSignal(benchmark::State& rState) {
  const int n = static_cast<int>(rState.range(0));
  std::unique_ptr<FFT<float>> lFFT(makeEngine(n, kvo::WindowingFunction::sRectangular, 2));
  for (auto _ : rState) {
    lFFT->computeTimeSignal();
    benchmark::ClobberMemory();
  }
  rState.SetItemsProcessed(static_cast<int64_t>(rState.iterations()) * n);
}

// Packaging a spectrum (copies the engine into the shared FFTComputer).
void BM_EngineGetResult(benchmark::State& rState) {
  const int n = static_cast<int>(rState.range(0));
  std::unique_ptr<FFT<float>> lFFT(makeEngine(n, kvo::WindowingFunction::sHanning, 0));
  lFFT->computeMagnitude();
  kvo::PeakModeType lMode = kvo::PeakModeType::sRms;
  for (auto _ : rState) benchmark::DoNotOptimize(lFFT->getResult(lMode).Frequencies.data());
  rState.SetItemsProcessed(static_cast<int64_t>(rState.iterations()) * n);
}

#define KVO_FFT_SIZES RangeMultiplier(2)->Range(1024, 65536)
BENCHMARK(BM_FftwBare)->KVO_FFT_SIZES;
BENCHMARK(BM_NspRealFft)->KVO_FFT_SIZES;
BENCHMARK(BM_EngineCompute)->KVO_FFT_SIZES;
BENCHMARK(BM_EngineMagnitudeHann)->KVO_FFT_SIZES;
BENCHMARK(BM_EngineMagnitudeVelocity)->KVO_FFT_SIZES;
BENCHMARK(BM_EngineTimeSignal)->KVO_FFT_SIZES;
BENCHMARK(BM_EngineGetResult)->KVO_FFT_SIZES;

}  // namespace
