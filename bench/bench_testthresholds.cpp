// The threshold evaluation of a time view as the editor runs it five times a
// second: three full tracks (60 s at 8192 samples per second) with a few
// thresholds each, against a bare minimum and maximum scan of the same rings.
// Counter "ratio_to_bare_scan": evaluation time over scan time (target: at
// most 1.5).
#include "wxcomponents/editor/qmeditorthresholds.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>

namespace {

const std::size_t sSamples = 60 * 8192;

std::vector<boost::shared_ptr<TrackT<float>>> makeTracks() {
  std::vector<boost::shared_ptr<TrackT<float>>> lTracks;
  for (int lAxis = 0; lAxis < 3; ++lAxis) {
    auto lTrack = boost::make_shared<TrackT<float>>();
    lTrack->setId(std::wstring(1, static_cast<wchar_t>(L'x' + lAxis)));
    auto lRing = boost::make_shared<CircularBufferInfinite<float>>();
    lRing->setSize(sSamples);
    // A third more than fits, so the ring wraps and is read in two runs.
    std::vector<float> lBlock(sSamples / 3);
    for (int lPass = 0; lPass < 4; ++lPass) {
      for (std::size_t i = 0; i < lBlock.size(); ++i)
        lBlock[i] = (1.0f + lAxis) * std::sin(0.0767f * static_cast<float>(i + lPass * lBlock.size()));
      lRing->write(lBlock.data(), lBlock.size());
    }
    lTrack->setSamples(lRing);
    for (const auto& rType : {kvo::ThresholdType::sMaximum, kvo::ThresholdType::sMinimum,
                              kvo::ThresholdType::sWarning, kvo::ThresholdType::sMaximum}) {
      kvo::Threshold lThreshold;
      lThreshold.setId(L"t" + rType.getName() + std::to_wstring(lTrack->mThresholds.size()));
      lThreshold.mType = rType;
      lThreshold.mLimit = rType == kvo::ThresholdType::sMinimum ? -1.5f : 1.5f;
      lTrack->mThresholds.push_back(lThreshold);
    }
    lTracks.push_back(lTrack);
  }
  return lTracks;
}

// The bare scan: one pass per ring through its two runs, nothing else.
double bareScanSeconds(const std::vector<boost::shared_ptr<TrackT<float>>>& pTracks, float& rSink) {
  const auto lStart = std::chrono::steady_clock::now();
  for (const auto& lTrack : pTracks) {
    auto& rRing = *lTrack->getSamples();
    CircularBuffer<float>::ArrayRanges lRanges;
    rRing.retrieveArrayRanges(0, rRing.size() - 1, lRanges);
    float lMax = -3.4028235e38f, lMin = 3.4028235e38f;
    for (std::size_t i = 0; i < lRanges.mFirstCount; ++i) {
      lMax = std::max(lMax, lRanges.mFirstStart[i]);
      lMin = std::min(lMin, lRanges.mFirstStart[i]);
    }
    for (std::size_t i = 0; i < lRanges.mSecondCount; ++i) {
      lMax = std::max(lMax, lRanges.mSecondStart[i]);
      lMin = std::min(lMin, lRanges.mSecondStart[i]);
    }
    rSink += lMax - lMin;
  }
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - lStart).count();
}

void BM_TestThresholds(benchmark::State& rState) {
  const auto lTracks = makeTracks();
  double lEvaluation = 0, lBare = 0;
  float lSink = 0;
  std::size_t lHits = 0;
  for (auto _ : rState) {
    std::vector<ExceededThreshold> lExceeded, lWarnings;
    const auto lStart = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(kvo::testTrackThresholds(lTracks, lExceeded, lWarnings));
    lEvaluation += std::chrono::duration<double>(std::chrono::steady_clock::now() - lStart).count();
    lHits += lExceeded.size() + lWarnings.size();
    rState.PauseTiming();
    lBare += bareScanSeconds(lTracks, lSink);
    rState.ResumeTiming();
  }
  benchmark::DoNotOptimize(lSink);
  rState.counters["ratio_to_bare_scan"] = lBare > 0 ? lEvaluation / lBare : 0;
  rState.counters["hits_per_call"] = static_cast<double>(lHits) / static_cast<double>(rState.iterations());
  rState.counters["samples_per_second"] =
      benchmark::Counter(static_cast<double>(3 * sSamples) * static_cast<double>(rState.iterations()),
                         benchmark::Counter::kIsRate);
}
BENCHMARK(BM_TestThresholds)->Unit(benchmark::kMillisecond);

}  // namespace
