// Throughput of the 1024-tap band-limiting filter, and the framework's cost
// per block through a chain of processing units.
#include "rizazureva/processing/channels.h"
#include "rizazureva/processing/iir.h"
#include "rizazureva/processing/processingunit.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

const float kRate = 25600.0f;

// One axis, one block per iteration. "realtime" is how many times faster
// than real time three axes at 25.6 kHz run on one core (must exceed 20).
void BM_IIRFilterBlock(benchmark::State& rState) {
  const std::size_t n = static_cast<std::size_t>(rState.range(0));
  IIR lFilter;
  lFilter.setSampleRate(kRate);
  lFilter.setHighPassFrequency(10.0f);
  lFilter.setLowPassFrequency(1000.0f);
  lFilter.setHighPassFilterEnabled(true);
  lFilter.setLowPassFilterEnabled(true);
  lFilter.rebuild();
  std::vector<float> lBlock(n);
  for (std::size_t i = 0; i < n; ++i) lBlock[i] = static_cast<float>(std::sin(0.01 * static_cast<double>(i)));
  for (auto _ : rState) {
    lFilter.filterInplace(lBlock.data(), static_cast<unsigned int>(n));
    benchmark::DoNotOptimize(lBlock.data());
    benchmark::ClobberMemory();
  }
  rState.SetItemsProcessed(static_cast<int64_t>(rState.iterations()) * static_cast<int64_t>(n));
  rState.counters["realtime"] =
      benchmark::Counter(static_cast<double>(n) / (3.0 * kRate), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_IIRFilterBlock)->RangeMultiplier(4)->Range(64, 65536);

typedef kvo::OutCh<float, CircularBuffer> FloatOut;
typedef kvo::InCh<float, CircularBuffer> FloatIn;

// Forwards every block unchanged.
class Relay : public kvo::ProcessingUnit {
 public:
  Relay() : mIn(L"in", this), mOut(L"out", this) { mOut.getBuffer().setSize(1 << 16); }
  bool canProcess(kvo::InputChannel* pIn, InputChannelData*) override { return pIn->available() > 0; }
  void process(kvo::InputChannel* pIn, InputChannelData* pData) override {
    const unsigned int n = pIn->available();
    mWork.resize(n);
    std::size_t lRead = 0;
    mIn.getBuffer().read(pData->mBaseIndex, mWork.data(), n, lRead);
    pIn->hopLastNotificationSampleNumber(n);
    if (mOut.hasInputChannels()) mOut.sendData(mWork.data(), n, true);
  }
  void reset() override {}
  void resetOutputs() override { mOut.reset(); }
  FloatIn mIn;
  FloatOut mOut;
  std::vector<float> mWork;
};

// One block sent into a chain of five relays.
void BM_ChainOfFiveUnits(benchmark::State& rState) {
  const std::size_t n = static_cast<std::size_t>(rState.range(0));
  Relay lSource;
  std::unique_ptr<Relay> lUnits[5];
  kvo::ProcessingUnit* lPrevious = &lSource;
  for (auto& rUnit : lUnits) {
    rUnit.reset(new Relay);
    kvo::ProcessingUnitNetwork::connectChannels(lPrevious, L"out", rUnit.get(), L"in");
    lPrevious = rUnit.get();
  }
  std::vector<float> lBlock(n, 1.0f);
  for (auto _ : rState) benchmark::DoNotOptimize(lSource.mOut.sendData(lBlock.data(), static_cast<unsigned int>(n), true));
  rState.SetItemsProcessed(static_cast<int64_t>(rState.iterations()) * static_cast<int64_t>(n));
  for (auto& rUnit : lUnits) rUnit->disconnectInputs();
}
BENCHMARK(BM_ChainOfFiveUnits)->Arg(1)->Arg(256)->Arg(2560);

}  // namespace
