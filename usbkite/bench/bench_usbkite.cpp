// CPU time of the USBKite reader thread per second of stream: one iteration
// hands one second of packets (40960 bytes) to the reader's passes in blocks
// of the read size, with extraction, filtering of the three axes and the
// client draining the rings now and then, as the reader thread does after
// each FT_Read. The CPU column is the CPU time per second of stream.
#include "usbkite/usbkite_device.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <vector>

namespace {

class PipelineDevice : public USBKiteDevice {
 public:
  PipelineDevice() : USBKiteDevice(PipelineOnly(), 0.0373056f) {}
  void pass(const std::uint8_t* pBytes, std::size_t pCount) { processReadBytes(pBytes, pCount); }
};

// One second of a 100 Hz sine on x, checksummed.
std::vector<std::uint8_t> oneSecondOfStream() {
  std::vector<std::uint8_t> lBytes;
  lBytes.reserve(USBKiteDevice::sSampleRate * 5);
  for (unsigned i = 0; i < USBKiteDevice::sSampleRate; ++i) {
    const unsigned x = static_cast<unsigned>(2048 + 134 * std::sin(2 * M_PI * 100.0 * i / 8192.0));
    const unsigned y = 2048, z = 2311;
    const unsigned c = ((x >> 8) + (x & 0xFF) + (y >> 8) + (y & 0xFF) + (z >> 8) + (z & 0xFF)) & 0xF;
    lBytes.push_back(static_cast<std::uint8_t>(c << 4 | x >> 8));
    lBytes.push_back(static_cast<std::uint8_t>(x & 0xFF));
    lBytes.push_back(static_cast<std::uint8_t>(y >> 4));
    lBytes.push_back(static_cast<std::uint8_t>((y & 0xF) << 4 | z >> 8));
    lBytes.push_back(static_cast<std::uint8_t>(z & 0xFF));
  }
  return lBytes;
}

// Argument: bytes per read (409 = 10 ms, 2048 = 50 ms default, 31744 = 775 ms).
void BM_ReaderPerSecondOfStream(benchmark::State& rState) {
  const std::size_t lBytesPerRead = static_cast<std::size_t>(rState.range(0));
  const std::vector<std::uint8_t> lStream = oneSecondOfStream();
  PipelineDevice lDevice;
  std::vector<float> lSamples(3 * 8192);
  for (auto _ : rState) {
    for (std::size_t lPos = 0; lPos < lStream.size(); lPos += lBytesPerRead)
      lDevice.pass(lStream.data() + lPos, std::min(lBytesPerRead, lStream.size() - lPos));
    unsigned int lCount = 8192;
    lDevice.getSamples(lSamples.data(), lCount);
    benchmark::DoNotOptimize(lSamples.data());
  }
  rState.SetBytesProcessed(static_cast<std::int64_t>(rState.iterations() * lStream.size()));
}
BENCHMARK(BM_ReaderPerSecondOfStream)->Arg(409)->Arg(2048)->Arg(31744)->Unit(benchmark::kMillisecond);

}  // namespace
