// The page signals' chains on one device: a block of 800 samples per axis
// through the axes unit's reader plug-in with the AXES, RMS and FFT
// (velocity, N = 16384) pages attached and their models told (target under
// 100 µs per block, ~1000x real time; floor 100x), the FFT signal alone at
// N = 32768 (CPU time per second of data, at least 100x real time), and the
// memory each page kind holds once its rings are full.
#include "wxcomponents/project/axessignal.h"
#include "wxcomponents/project/fftsignal.h"
#include "wxcomponents/project/modulesignal.h"
#include "wxcomponents/project/rmssignal.h"
#include "wxcomponents/project/views.h"
#include "wxcomponents/project/triggeredfftsignal.h"
#include "wxcomponents/project/vpsignal.h"

#include "rizazureva/acquisition/devicereader.h"
#include "rizazureva/devices/sensordevice.h"
#include "rizazureva/foundation/globalsetting.h"
#include "rizazureva/foundation/pluginnotificationdata.h"
#include "rizazureva/processing/axesunit.h"
#include "rizazureva/testsupport/devicefixtures.h"

#include <benchmark/benchmark.h>

#include <boost/make_shared.hpp>

#include <algorithm>
#include <cmath>
#include <malloc.h>
#include <memory>
#include <vector>

namespace {

constexpr unsigned int sBlock = 800;
constexpr float sRate = 8192.0f;

// Decoded buffers the benchmark fills; its plug-ins are called directly.
class BenchReader : public DeviceReader {
 public:
  BenchReader() { allocateBuffers(1u << 20); }
  bool setSensorDevice(SensorDevice* pDevice) override {
    mDevice = pDevice;
    return true;
  }
  SensorDevice* getSensorDevice() override { return mDevice; }
  void* getDeviceHandle() override { return nullptr; }
  bool open() override { return true; }
  bool close() override { return true; }
  bool reset() override { return true; }
  void dataReaderThread() override {
    setStopping(true);
    waitStartBarrier();
  }

  // Appends one block of sines (x 80 Hz, y 160 Hz, z 37 Hz) and answers the
  // notification that announces it. Whole periods fit a second, so one
  // second of each sine, made once, is copied round: the block costs what a
  // reader's decoded block costs, not 2400 sines.
  PluginNotificationData appendBlock() {
    const std::uint32_t lStart = getDecodedBuffers()[0]->getCollectedItemCounter();
    for (std::size_t i = 0; i < 3; ++i) {
      const std::vector<float>& rSecond = mSeconds[i];
      const std::size_t lFrom = lStart % rSecond.size();
      const std::size_t lFirst = std::min<std::size_t>(sBlock, rSecond.size() - lFrom);
      getDecodedBuffers()[i]->write(rSecond.data() + lFrom, lFirst);
      if (lFirst < sBlock) getDecodedBuffers()[i]->write(rSecond.data(), sBlock - lFirst);
    }
    const std::uint32_t lIndex = static_cast<std::uint32_t>(getDecodedBuffers()[0]->size() - sBlock);
    return PluginNotificationData(this, sBlock, lStart, lIndex);
  }

  static std::vector<float> second(float pHz) {
    const std::uint32_t lPerSecond = static_cast<std::uint32_t>(sRate);
    std::vector<float> lValues(lPerSecond);
    for (std::uint32_t k = 0; k < lPerSecond; ++k)
      lValues[k] = 5.0f * std::sin(2.0f * static_cast<float>(M_PI) * pHz * static_cast<float>(k) / sRate);
    return lValues;
  }

  const std::vector<float> mSeconds[3] = {second(80.0f), second(160.0f), second(37.0f)};
  SensorDevice* mDevice = nullptr;
};

class BenchDevice : public Quillmeter {
 public:
  BenchReader* mReader = nullptr;

 protected:
  boost::shared_ptr<DeviceReader> createDeviceReader() override {
    mReader = new BenchReader;
    return boost::shared_ptr<DeviceReader>(mReader);
  }
};

struct Device {
  Device() {
    const boost::shared_ptr<BenchDevice> lDevice = boost::make_shared<BenchDevice>();
    lDevice->initFromPennixHeaderWrapper(fixtures::wrapper("73864185", "V3.2", "BENCH001"));
    lDevice->getDeviceReader();
    mReader = lDevice->mReader;
    mReader->setSensorDevice(lDevice.get());
    mDevice = lDevice;
    mAxes.reset(new kvo::AxesUnit);
    mAxes->setProcessingUnitNetwork(mAxes.get());
    mAxes->setOutputBufferSize(static_cast<unsigned int>(sRate * 120));
    mAxes->setSourceUnit(mAxes.get());
    mAxes->setSensorDevice(mDevice.get());
    mWrapper = boost::make_shared<SensorDeviceWrapper>(DeviceReader::DecodedBuffers{}, mDevice, mAxes);
  }
  void block() { mAxes->processNotification(mReader->appendBlock()); }
  // Blocks until the decoded buffers (the longest rings) were written round
  // once: the pages are in use and no first touch of their memory is timed.
  void warmUp() {
    const std::size_t lRound = mReader->getDecodedBuffers()[0]->getSize();
    for (std::size_t lDone = 0; lDone <= lRound + sBlock; lDone += sBlock) block();
  }

  boost::shared_ptr<SensorDevice> mDevice;
  BenchReader* mReader = nullptr;
  boost::shared_ptr<kvo::AxesUnit> mAxes;
  boost::shared_ptr<SensorDeviceWrapper> mWrapper;
};

template <class View>
boost::shared_ptr<View> modelsOnly() {
  const boost::shared_ptr<View> lView = boost::make_shared<View>();
  lView->createPanel(nullptr, nullptr, boost::shared_ptr<SignalViewDevice>());
  return lView;
}

boost::shared_ptr<FFTSignal> fftPage(Device& rDevice, const boost::shared_ptr<FrequencyView>& pView,
                                     unsigned int pLength) {
  const boost::shared_ptr<FFTSignal> lSignal = boost::make_shared<FFTSignal>();
  lSignal->setSignalType(kvo::SignalType::sFFTVelocity);
  lSignal->init();
  for (const auto& rUnit : lSignal->mFFT) rUnit->setSampleNumber(pLength);
  lSignal->connect(rDevice.mWrapper);
  lSignal->attach(pView.get());
  return lSignal;
}

// pSignal initialised, fed by the device and attached to pView.
template <class Signal>
boost::shared_ptr<Signal> attachPage(Device& rDevice, ViewWrapper* pView, const boost::shared_ptr<Signal>& pSignal) {
  pSignal->init();
  pSignal->connect(rDevice.mWrapper);
  pSignal->attach(pView);
  return pSignal;
}

// A time page on a view of its own (rView): 0 axes, 1 RMS, 2 module.
boost::shared_ptr<SignalWrapper> timePage(Device& rDevice, int pKind, boost::shared_ptr<ViewWrapper>& rView) {
  const auto lTime = modelsOnly<TimeView>();
  rView = lTime;
  boost::shared_ptr<SignalWrapper> lSignal;
  if (pKind == 0) lSignal = boost::make_shared<AxesSignal>();
  if (pKind == 1) lSignal = boost::make_shared<RMSSignal>();
  if (pKind == 2) lSignal = boost::make_shared<ModuleSignal>();
  return attachPage(rDevice, lTime.get(), lSignal);
}

// Seconds of device data per second of processing, pBlocks device blocks an
// iteration.
benchmark::Counter realTime(const benchmark::State& rState, unsigned int pBlocks) {
  return benchmark::Counter(static_cast<double>(rState.iterations()) * pBlocks * sBlock / sRate,
                            benchmark::Counter::kIsRate);
}

// Bytes allocated and in use.
double allocatedBytes() {
  const struct mallinfo2 lInfo = ::mallinfo2();
  return static_cast<double>(lInfo.uordblks + lInfo.hblkhd);
}

void BM_ThreePagesPerDeviceBlock(benchmark::State& rState) {
  Device lDevice;
  const auto lTime = modelsOnly<TimeView>();
  const auto lRmsTime = modelsOnly<TimeView>();
  const auto lFrequency = modelsOnly<FrequencyView>();
  const auto lAxes = attachPage(lDevice, lTime.get(), boost::make_shared<AxesSignal>());
  const auto lRms = attachPage(lDevice, lRmsTime.get(), boost::make_shared<RMSSignal>());
  const auto lFft = fftPage(lDevice, lFrequency, 16384);
  lDevice.warmUp();
  for (auto _ : rState) {
    lDevice.block();
    lTime->getModel()->markAsNew(lTime->getTracks().get(), true);
    lRmsTime->getModel()->markAsNew(lRmsTime->getTracks().get(), true);
    lFrequency->getModel()->markAsNew(lFrequency->getSpectrums().get(), true);
  }
  rState.counters["realtime_x"] = realTime(rState, 1);
  rState.counters["target_us"] = 100.0;
  lAxes->detach();
  lRms->detach();
  lFft->detach();
}
BENCHMARK(BM_ThreePagesPerDeviceBlock)->Unit(benchmark::kMicrosecond);

// One page alone per device block: 0 axes, 1 RMS, 2 module, 3 FFT velocity
// (N = 16384); where the three pages' time goes.
void BM_OnePagePerDeviceBlock(benchmark::State& rState) {
  const int lKind = static_cast<int>(rState.range(0));
  Device lDevice;
  boost::shared_ptr<SignalWrapper> lSignal;
  boost::shared_ptr<ViewWrapper> lView;
  if (lKind == 3) {
    const auto lFrequency = modelsOnly<FrequencyView>();
    lSignal = fftPage(lDevice, lFrequency, 16384);
    lView = lFrequency;
  } else {
    lSignal = timePage(lDevice, lKind, lView);
  }
  lDevice.warmUp();
  for (auto _ : rState) lDevice.block();
  rState.counters["realtime_x"] = realTime(rState, 1);
  lSignal->detach();
}
BENCHMARK(BM_OnePagePerDeviceBlock)->DenseRange(0, 3)->Unit(benchmark::kMicrosecond);

void BM_FftSignalAlone32768(benchmark::State& rState) {
  Device lDevice;
  const auto lFrequency = modelsOnly<FrequencyView>();
  const auto lFft = fftPage(lDevice, lFrequency, 32768);
  const unsigned int lBlocksPerSecond = 8192 / sBlock + 1;  // 10 blocks: 8000 samples
  for (auto _ : rState) {
    for (unsigned int i = 0; i < lBlocksPerSecond; ++i) lDevice.block();
  }
  rState.counters["realtime_x"] = realTime(rState, lBlocksPerSecond);
  rState.counters["floor_x"] = 100.0;
  lFft->detach();
}
BENCHMARK(BM_FftSignalAlone32768)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

// The vibration-platform page: per axis a 60 s raw sink and a 131072-point
// FFT unit. One iteration is 16 s of samples, so it holds one spectrum per axis.
void BM_VibrationPlatformPage(benchmark::State& rState) {
  Device lDevice;
  const auto lView = modelsOnly<VPView>();
  const auto lSignal = attachPage(lDevice, lView.get(), boost::make_shared<VPSignal>());
  const unsigned int lBlocks = VPSignal::sFFTLength / sBlock + 1;
  for (auto _ : rState)
    for (unsigned int i = 0; i < lBlocks; ++i) lDevice.block();
  rState.counters["realtime_x"] = realTime(rState, lBlocks);
  rState.counters["floor_x"] = 100.0;
  rState.counters["spectra"] = static_cast<double>(lSignal->mFFTSinkZ->getBuffer()->size());
  lSignal->detach();
}
BENCHMARK(BM_VibrationPlatformPage)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

// A triggered-FFT page in its default mode (every block to the time and FFT
// outputs), 4 s of device blocks per iteration.
void BM_TriggeredFFTPage(benchmark::State& rState) {
  Device lDevice;
  const auto lView = modelsOnly<TriggeredFFTView>();
  const auto lSignal = boost::make_shared<TriggeredFFTSignal>();
  lSignal->setSignalType(kvo::SignalType::sTriggeredFFTAcc);
  attachPage(lDevice, lView.get(), lSignal);
  const unsigned int lBlocks = 4 * 8192 / sBlock + 1;
  for (auto _ : rState)
    for (unsigned int i = 0; i < lBlocks; ++i) lDevice.block();
  rState.counters["realtime_x"] = realTime(rState, lBlocks);
  rState.counters["floor_x"] = 100.0;
  lSignal->detach();
}
BENCHMARK(BM_TriggeredFFTPage)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

// Memory of one page once its rings are full: 0 axes, 1 RMS, 2 module (60 s
// rings at 8192 samples/s), 3 FFT velocity with N = 16384 and 4 with
// N = 131072 (100 results in unit and sink per axis; the finest resolution
// offered, N = 524288, scales from these).
void BM_PageMemory(benchmark::State& rState) {
  const int lKind = static_cast<int>(rState.range(0));
  double lBytes = 0;
  for (auto _ : rState) {
    Device lDevice;
    for (unsigned int i = 0; i < 61 * 8192 / sBlock; ++i) lDevice.block();  // the device's own rings in use
    const double lBefore = allocatedBytes();
    boost::shared_ptr<SignalWrapper> lSignal;
    boost::shared_ptr<ViewWrapper> lView;
    unsigned int lBlocks = 0;
    if (lKind >= 3) {
      const unsigned int lLength = lKind == 3 ? 16384 : 131072;
      const auto lFrequency = modelsOnly<FrequencyView>();
      lSignal = fftPage(lDevice, lFrequency, lLength);
      lView = lFrequency;
      lBlocks = static_cast<unsigned int>(101ull * lLength / sBlock + 1);
    } else {
      lSignal = timePage(lDevice, lKind, lView);
      lBlocks = 61 * 8192 / sBlock + 1;
    }
    for (unsigned int i = 0; i < lBlocks; ++i) lDevice.block();
    lBytes = allocatedBytes() - lBefore;
    benchmark::DoNotOptimize(lBytes);
    if (const auto lFft = boost::dynamic_pointer_cast<FFTSignal>(lSignal)) {
      rState.counters["results"] = static_cast<double>(lFft->mFFTSink[0]->getBuffer()->size());
      rState.counters["unit_results"] = static_cast<double>(lFft->mFFTSink[0]->getBuffer()->getSize());
    }
    lSignal->detach();
  }
  rState.counters["page_MB"] = lBytes / 1e6;
}
BENCHMARK(BM_PageMemory)->DenseRange(0, 4)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
