// The strip view's preview construction of a generated 100 MiB recording
// (42 minutes at 8192 samples/s), passes driven without a window.
// Counters: MB_per_s of recording previewed (target: 500 times the device's
// byte rate of 40960 B/s, about 20 MB/s, so the whole preview takes about
// 5 s), first_pass_s (target: 0.5 s), and raw_ratio, the preview's speed
// over plain reads of the same positions and sizes without decoding.
#include "wxcomponents/strip/trackpreview.h"

#include "rizazureva/acquisition/filequillmeterreader.h"
#include "rizazureva/acquisition/recordingfile.h"
#include "rizazureva/devices/sensordevice.h"
#include "rizazureva/foundation/unicode.h"
#include "rizazureva/testsupport/devicefixtures.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

const std::uint64_t sPackets = 100ull * 1048576 / 5;

// Written once per run: the recording header and checksummed packets.
const std::string& recording() {
  static const std::string sPath = [] {
    char lTemplate[] = "/tmp/kvo-bench-strip-XXXXXX";
    const char* lFolder = ::mkdtemp(lTemplate);
    const std::string lPath = std::string(lFolder ? lFolder : "/tmp") + "/recording.qma";
    PennixFileAcquisitionHeader lHeader;
    lHeader.setVersion(4);
    lHeader.setHeaderWrapper(fixtures::wrapper("73864209", "V3.2", "QM0000042"));
    std::uint32_t lSize = 0;
    const std::uint8_t* lImage = lHeader.createHeader(lSize);
    std::FILE* lFile = std::fopen(lPath.c_str(), "wb");
    std::fwrite(lImage, 1, lSize, lFile);
    std::vector<unsigned char> lBlock;
    for (std::uint64_t i = 0; i < sPackets; ++i) {
      const unsigned x = static_cast<unsigned>((i * 13) % 4096), y = static_cast<unsigned>((i * 7 + 2048) % 4096);
      const std::vector<unsigned char> lPacket = fixtures::packet(x, y, static_cast<unsigned>(4095 - i % 4096));
      lBlock.insert(lBlock.end(), lPacket.begin(), lPacket.end());
      if (lBlock.size() >= (1u << 20)) {
        std::fwrite(lBlock.data(), 1, lBlock.size(), lFile);
        lBlock.clear();
      }
    }
    std::fwrite(lBlock.data(), 1, lBlock.size(), lFile);
    std::fclose(lFile);
    return lPath;
  }();
  // The 100 MiB go with the program.
  static const struct Remover {
    ~Remover() {
      std::remove(sPath.c_str());
      ::rmdir(sPath.substr(0, sPath.rfind('/')).c_str());
    }
  } sRemover;
  return sPath;
}

double seconds(std::chrono::steady_clock::time_point pFrom) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - pFrom).count();
}

// Reads what each pass reads (count samples and the decoder's look-ahead of
// 11 samples at every block), raw; answers the seconds taken.
double rawPasses(const std::string& pPath, std::int64_t pBlock, std::uint32_t pHeaderSize) {
  const int lFile = ::open(pPath.c_str(), O_RDONLY);
  std::vector<unsigned char> lBuffer((1280 + 11) * 5);
  const auto lStart = std::chrono::steady_clock::now();
  std::int64_t lOffset = 0;
  for (int lCount = kvo::TrackPreview::sFirstPassSamples;; lCount = kvo::TrackPreview::sPassSamples) {
    bool lLast = lOffset + 5 * lCount >= pBlock;
    if (lLast) lCount = static_cast<int>((pBlock - lOffset) / 5);
    for (unsigned i = 0; i < kvo::TrackPreview::sPointCount; ++i) {
      const std::int64_t lAt = pHeaderSize + i * pBlock + lOffset;
      if (::pread(lFile, lBuffer.data(), (lCount + 11) * 5, lAt) < 0) break;
    }
    lOffset += 5 * lCount;
    if (lLast) break;
  }
  const double lSeconds = seconds(lStart);
  ::close(lFile);
  return lSeconds;
}

void BM_StripPreviewConstruction(benchmark::State& rState) {
  const std::string& lPath = recording();
  FilePennix lDevice;
  lDevice.setPath(kvo::toUTF16(lPath));
  lDevice.initFromRetrievedPennixHeaderWrapper();
  FilePennixReader* lReader = dynamic_cast<FilePennixReader*>(lDevice.getDeviceReader());
  double lTotal = 0.0, lFirst = 0.0, lRaw = 0.0;
  std::int64_t lSize = 0;
  for (auto _ : rState) {
    lReader->open();
    kvo::TrackPreview lPreview;
    lPreview.setSource(lReader, lReader);
    const auto lStart = std::chrono::steady_clock::now();
    lPreview.init();
    lPreview.setChunkSamples(kvo::TrackPreview::sFirstPassSamples);
    bool lMore = lPreview.step();
    lFirst += seconds(lStart);
    while (lMore) {
      lPreview.setChunkSamples(kvo::TrackPreview::sPassSamples);
      lMore = lPreview.step();
    }
    lTotal += seconds(lStart);
    lSize = lPreview.getStreamSize();
    lReader->close();
    lRaw += rawPasses(lPath, lPreview.getBytesPerPoint(), static_cast<std::uint32_t>(lReader->getOffset()));
  }
  const double n = static_cast<double>(rState.iterations());
  rState.counters["MB_per_s"] = lSize / 1e6 / (lTotal / n);
  rState.counters["target_MB_per_s"] = 500.0 * 40960.0 / 1e6;
  rState.counters["first_pass_s"] = lFirst / n;
  rState.counters["raw_ratio"] = lRaw / lTotal;
}
BENCHMARK(BM_StripPreviewConstruction)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

}  // namespace
