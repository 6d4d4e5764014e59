// One device notification (3 x 800 samples at 8192 S/s) through a typical set
// of chains: sinks of the axes, three FFT units of 4096 lines with spectrum
// sinks, the RMS unit (window 16384, hop 2048) with its sinks, and the module
// unit with its sink.
#include "rizazureva/processing/channelsinkunit.h"
#include "rizazureva/processing/fftunit.h"
#include "rizazureva/processing/moduleunit.h"
#include "rizazureva/processing/rmsunit.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

// Measures what it costs to push one block per axis through a connected network of processing
// units. Source provides three output channels, which Chains connects to the sinks and computing
// units; notify then sends the next prepared block on each axis. Timing starts after 64 warm-up
// notifications.
const unsigned int kBlock = 800;
const float kRate = 8192.0f;

// The head of the network. It accepts no input and computes nothing; data enter from outside
// through sendData on mOut.
class Source : public kvo::ProcessingUnit {
 public:
  typedef kvo::OutCh<float, CircularBuffer> Out;
  Source() : mOut{{L"x", nullptr}, {L"y", nullptr}, {L"z", nullptr}} {
    // The channels are registered by address, so a Source must not be copied or moved afterwards.
    for (Out& rOut : mOut) {
      rOut.setProcessingUnit(this);
      addOutputChannel(&rOut);
      // 262144 samples hold 32 s, which is 327 whole blocks or 16 RMS windows.
      rOut.getBuffer().setSize(1u << 18);
    }
  }
  bool canProcess(kvo::InputChannel*, InputChannelData*) override { return false; }
  void process(kvo::InputChannel*, InputChannelData*) override {}
  void reset() override {}
  void resetOutputs() override {}
  Out mOut[3];
};

struct Chains {
  // Declared first and so destroyed last, after the units connected to it.
  Source mSource;
  ChannelSinkUnitT<float> mAxisSinks[3];
  FFTUnit mFFT[3];
  ChannelSinkUnitT<FFT<float>::Result> mSpectrumSinks[3];
  RMSUnit mRMS;
  ChannelSinkUnitT<float> mRMSSinks[3];
  ModuleUnit mModule;
  ChannelSinkUnitT<float> mModuleSink;
  // 64 blocks per axis, made once, sent in turn.
  std::vector<float> mSignals[3];
  std::size_t mNext = 0;

  Chains() {
    const wchar_t* kAxes[] = {L"x", L"y", L"z"};
    mRMS.setOutputBufferSize(1024);
    mRMS.setReadBlockSize(16384);
    mRMS.setComputeBlockSize(2048);
    mModule.setOutputBufferSize(1u << 16);
    // Two minutes of samples, 8192 x 120 = 983040.
    mModuleSink.setOutputBufferSize(static_cast<unsigned int>(kRate * 120));
    kvo::ProcessingUnitNetwork::connectChannels(&mModule, L"module", &mModuleSink, L"in");
    for (std::size_t i = 0; i < 3; ++i) {
      const std::wstring lIndex = std::to_wstring(i);
      mAxisSinks[i].setOutputBufferSize(static_cast<unsigned int>(kRate * 120));
      kvo::ProcessingUnitNetwork::connectChannels(&mSource, kAxes[i], &mAxisSinks[i], L"in");
      mFFT[i].setSampleRate(kRate);
      mFFT[i].setWinMagCorrectionType(kvo::WinMagCorrectionType::sAmplitude);
      mFFT[i].setWindowingFunction(kvo::WindowingFunction::sHanning);
      mFFT[i].setSampleNumber(4096);
      mFFT[i].resizeOutputBuffer(4);
      mSpectrumSinks[i].setOutputBufferSize(1);
      kvo::ProcessingUnitNetwork::connectChannels(&mSource, kAxes[i], &mFFT[i], L"in");
      kvo::ProcessingUnitNetwork::connectChannels(&mFFT[i], L"out", &mSpectrumSinks[i], L"in");
      mRMSSinks[i].setOutputBufferSize(1024);
      // The RMS and module units number their channels: x goes to in0, y to in1 and z to in2.
      kvo::ProcessingUnitNetwork::connectChannels(&mSource, kAxes[i], &mRMS, L"in" + lIndex);
      kvo::ProcessingUnitNetwork::connectChannels(&mRMS, L"out" + lIndex, &mRMSSinks[i], L"in");
      kvo::ProcessingUnitNetwork::connectChannels(&mSource, kAxes[i], &mModule, L"in" + lIndex);
      mSignals[i].resize(64 * kBlock);
      for (std::size_t k = 0; k < mSignals[i].size(); ++k)
        mSignals[i][k] = std::sin(2.0f * 3.14159265f * (50.0f + 100.0f * i) * static_cast<float>(k) / kRate);
    }
  }
  // Disconnects receivers before the units that feed them: the module's sink before the module,
  // and the RMS sinks in the loop before the RMS unit.
  ~Chains() {
    mModuleSink.disconnectInputs();
    mModule.disconnectInputs();
    for (std::size_t i = 0; i < 3; ++i) {
      mRMSSinks[i].disconnectInputs();
      mSpectrumSinks[i].disconnectInputs();
      mFFT[i].disconnectInputs();
      mAxisSinks[i].disconnectInputs();
    }
    mRMS.disconnectInputs();
  }
  // mNext moves on only after all three axes are sent, so they stay on the same block. After block
  // 63 it returns to 0.
  void notify() {
    for (std::size_t i = 0; i < 3; ++i) mSource.mOut[i].sendData(mSignals[i].data() + mNext * kBlock, kBlock, true);
    mNext = (mNext + 1) % 64;
  }
};

void BM_DeviceNotificationThroughChains(benchmark::State& rState) {
  std::unique_ptr<Chains> lChains(new Chains);
  // 64 blocks are 51200 samples, over three RMS windows of 16384, and bring mNext back to 0.
  for (int i = 0; i < 64; ++i) lChains->notify();  // past the first RMS window
  for (auto _ : rState) lChains->notify();
  // One notification counts as 2400 samples, so the reported rate compares directly with the 3 x
  // 8192 = 24576 samples per second of live data.
  rState.SetItemsProcessed(rState.iterations() * 3 * kBlock);
}
BENCHMARK(BM_DeviceNotificationThroughChains)->Unit(benchmark::kMicrosecond);

}  // namespace
