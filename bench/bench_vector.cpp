// Per-sample calibration (matrix times vector after the offset) and the
// per-vertex Vector2<float> arithmetic of the views.
#include "rizazureva/foundation/vector3.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

// Each benchmark builds 4096 input vectors before its timed loop, so only the arithmetic is
// measured. Each result goes to DoNotOptimize, since the compiler could otherwise drop work whose
// result is never used. Both finish by reporting how many vectors they processed.
void BM_CalibrateSamples(benchmark::State& rState) {
  kvo::Matrix3<float> lMatrix(false);
  lMatrix.at(0, 1) = 0.01f;
  lMatrix.at(2, 0) = -0.02f;
  const kvo::Vector3<float> lOffset(12.0f, -3.0f, 7.5f);
  std::vector<kvo::Vector3<float>> lSamples(4096);
  for (std::size_t i = 0; i < lSamples.size(); ++i)
    lSamples[i] = kvo::Vector3<float>(static_cast<float>(i), static_cast<float>(i) * 0.5f, -static_cast<float>(i));
  for (auto _ : rState) {
    for (const kvo::Vector3<float>& lRaw : lSamples) {
      kvo::Vector3<float> lValue = lMatrix * (lRaw - lOffset);
      lValue *= 0.001f;
      benchmark::DoNotOptimize(lValue);
    }
  }
  // Every iteration walks the whole vector, so the items are iterations times 4096 and the
  // reported rate is per sample, not per pass.
  rState.SetItemsProcessed(static_cast<std::int64_t>(rState.iterations() * lSamples.size()));
}
BENCHMARK(BM_CalibrateSamples);

void BM_TransformVertices(benchmark::State& rState) {
  std::vector<kvo::Vector2<float>> lPoints(4096);
  // The remainder keeps y within 0 to 96 while x climbs to 4095.
  for (std::size_t i = 0; i < lPoints.size(); ++i)
    lPoints[i] = kvo::Vector2<float>(static_cast<float>(i), static_cast<float>(i % 97));
  const kvo::Vector2<float> lOrigin(-5.0f, 2.0f), lScale(0.25f, 4.0f);
  for (auto _ : rState) {
    for (const kvo::Vector2<float>& lPoint : lPoints) {
      kvo::Vector2<float> lPixel = (lPoint - lOrigin) * lScale;
      benchmark::DoNotOptimize(lPixel);
    }
  }
  rState.SetItemsProcessed(static_cast<std::int64_t>(rState.iterations() * lPoints.size()));
}
BENCHMARK(BM_TransformVertices);

}  // namespace
