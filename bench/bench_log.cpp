// A log site whose level does not pass must cost about one comparison.
#include "rizazureva/foundation/log.h"

#include <benchmark/benchmark.h>

namespace {

void BM_PassedOverMessageSite(benchmark::State& rState) {
  // One below the site's level of 10, so the message is passed over and its stream expression is
  // not what gets timed.
  kvo::sDebugLevel = 9;
  int lValue = 0;
  for (auto _ : rState) {
    KVO_LOG(10, L"Information: value " << lValue << L" of " << 3.5);
    benchmark::DoNotOptimize(++lValue);
  }
}
BENCHMARK(BM_PassedOverMessageSite);

void BM_HoldingAssertionSite(benchmark::State& rState) {
  kvo::sDebugLevel = 10;
  int lValue = 1;
  for (auto _ : rState) {
    // Keeps the compiler from folding the condition from the constant 1.
    benchmark::DoNotOptimize(lValue);
    KVO_ASSERT(lValue > 0, L"Bug: value " << lValue);
  }
}
BENCHMARK(BM_HoldingAssertionSite);

void BM_Baseline(benchmark::State& rState) {
  int lValue = 0;
  // Same increment as the passed-over site; the time difference is that site's cost.
  for (auto _ : rState) benchmark::DoNotOptimize(++lValue);
}
BENCHMARK(BM_Baseline);

}  // namespace
