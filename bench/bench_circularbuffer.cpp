// Ring buffer throughput: blocks written and consumed as a reader thread and
// the processing units do it.
#include "rizazureva/processing/circularbuffer.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

// Writes a block, reads it back by absolute index and drops it, under the
// buffer's lock, as the reader / GUI thread pair does.
void BM_WriteReadPop(benchmark::State& rState) {
  const std::size_t lBlock = static_cast<std::size_t>(rState.range(0));
  CircularBuffer<float> lBuffer(65536);
  std::vector<float> lIn(lBlock, 1.5f), lOut(lBlock);
  for (auto _ : rState) {
    boost::recursive_mutex::scoped_lock lLock(*lBuffer.getMutex());
    const std::uint32_t lFirst = lBuffer.getCollectedItemCounter();
    lBuffer.write(lIn.data(), lBlock);
    std::size_t lCopied = 0;
    lBuffer.read(lBuffer.getRelativeIndex(lFirst), lOut.data(), lBlock, lCopied);
    lBuffer.popFront(lCopied);
    benchmark::DoNotOptimize(lOut.data());
  }
  rState.SetItemsProcessed(static_cast<int64_t>(rState.iterations() * lBlock));
  rState.SetBytesProcessed(static_cast<int64_t>(rState.iterations() * lBlock * sizeof(float)));
}
BENCHMARK(BM_WriteReadPop)->Arg(1)->Arg(64)->Arg(800)->Arg(8192);

// A sink that never refuses: every write overwrites the oldest items.
void BM_InfiniteWrite(benchmark::State& rState) {
  const std::size_t lBlock = static_cast<std::size_t>(rState.range(0));
  CircularBufferInfinite<float> lBuffer;
  lBuffer.setSize(10000);
  std::vector<float> lIn(lBlock, 2.5f);
  for (auto _ : rState) {
    lBuffer.write(lIn.data(), lBlock);
    benchmark::ClobberMemory();
  }
  rState.SetItemsProcessed(static_cast<int64_t>(rState.iterations() * lBlock));
}
BENCHMARK(BM_InfiniteWrite)->Arg(1)->Arg(800)->Arg(20000);

// Raw device bytes: a transport read's worth in, decoded 5-byte samples out.
void BM_ByteStream(benchmark::State& rState) {
  CircularBuffer<unsigned char> lBuffer(1 << 20);
  std::vector<unsigned char> lIn(4000, 0x5a);
  unsigned lSum = 0;
  for (auto _ : rState) {
    lBuffer.write(lIn.data(), lIn.size());
    for (std::size_t i = 0; i + 5 <= lBuffer.size(); i += 5) lSum += lBuffer[i];
    lBuffer.popFront(lBuffer.size() - lBuffer.size() % 5);
  }
  benchmark::DoNotOptimize(lSum);
  rState.SetBytesProcessed(static_cast<int64_t>(rState.iterations() * lIn.size()));
}
BENCHMARK(BM_ByteStream);

}  // namespace
