// Packet extraction throughput as a reader thread does it: one read chunk
// appended to the raw ring buffer, extracted into the three axis buffers and
// dropped. The fastest device streams 90,889 bytes per second; the counter
// "x_device_rate" tells how many times faster than that extraction runs.
#include "rizazureva/acquisition/packetextractor.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

const double kFastestDeviceBytesPerSecond = 90889.0;

std::vector<unsigned char> stream(std::size_t pPackets, bool pMarkers) {
  std::vector<unsigned char> lBytes;
  for (std::size_t i = 0; i < pPackets; ++i) {
    const unsigned x = i % 4096, y = (i * 7) % 4096, z = (i * 13) % 4096;
    unsigned char b[5] = {static_cast<unsigned char>(x >> 8), static_cast<unsigned char>(x & 0xFF),
                          static_cast<unsigned char>(y >> 4), static_cast<unsigned char>(((y & 0xF) << 4) | (z >> 8)),
                          static_cast<unsigned char>(z & 0xFF)};
    const unsigned lChk = ((x >> 8) + (x & 0xFF) + (y >> 8) + (y & 0xFF) + (z >> 8) + (z & 0xFF)) & 0xF;
    b[0] = static_cast<unsigned char>(b[0] | ((pMarkers ? (i % 2 ? 0u : 8u) : lChk) << 4));
    lBytes.insert(lBytes.end(), b, b + 5);
  }
  return lBytes;
}

template <int Generation>
void BM_Extract(benchmark::State& rState) {
  // A read chunk of 1/10 s at 8192 samples per second: 4096 bytes.
  const std::size_t lChunk = static_cast<std::size_t>(rState.range(0));
  const std::vector<unsigned char> lData = stream(lChunk / 5 * 64 + 64, Generation == 0);
  QuillmeterExtractorBase lBase;
  CircularBuffer<unsigned char> lRaw(5 * 491520);
  CircularBuffer<float> x(491520), y(491520), z(491520);
  const QuillmeterExtractorBase::RingOutputs lOut = {&x, &y, &z};
  std::size_t lOffset = 0, lBytes = 0;
  for (auto _ : rState) {
    if (lOffset + lChunk > lData.size()) lOffset = 0;
    lRaw.write(lData.data() + lOffset, lChunk);
    lOffset += lChunk;
    std::size_t lProcessed = 0, lInitial = 0, lLater = 0;
    if (Generation == 0)
      lBase.extractPRE21(lRaw, lOut, lProcessed, &lInitial, &lLater);
    else if (Generation == 1)
      lBase.extractPOST30(lRaw, lOut, lProcessed, &lInitial, &lLater);
    else
      lBase.extractPOST40(lRaw, lOut, lProcessed, &lInitial, &lLater);
    lRaw.popFront(lProcessed);
    // The plug-ins' trimming keeps the axis buffers from filling up.
    x.popFront(x.size());
    y.popFront(y.size());
    z.popFront(z.size());
    lBytes += lChunk;
    benchmark::ClobberMemory();
  }
  rState.SetBytesProcessed(static_cast<int64_t>(lBytes));
  rState.counters["x_device_rate"] =
      benchmark::Counter(static_cast<double>(lBytes) / kFastestDeviceBytesPerSecond, benchmark::Counter::kIsRate);
}
BENCHMARK_TEMPLATE(BM_Extract, 0)->Name("BM_ExtractPRE21")->Arg(4096)->Arg(65536);
BENCHMARK_TEMPLATE(BM_Extract, 1)->Name("BM_ExtractPOST30")->Arg(4096)->Arg(65536);
BENCHMARK_TEMPLATE(BM_Extract, 2)->Name("BM_ExtractPOST40")->Arg(4096)->Arg(65536);

}  // namespace
