// Redraw of a frequency view (Xvfb, llvmpipe, 1200 x 800): three spectra of
// 32768-point FFTs (16385 bins each) at 8192 samples per second over the
// whole 0 to 4096 Hz, as BAR and LINE, on the linear and the decibel scale,
// each frame finished by glFinish.
// Targets: frames_per_second >= 30 with unchanged spectra; with new results
// every frame (all three caches rebuilt, as when live) still >= 30, the cost
// of one rebuild reported as rebuild_ms.
// BM_SpectrumRedrawFinest: the same at the finest resolution, 524288-point
// FFTs (262145 bins each, drawn from their extremes per pixel column).
// Target: unchanged_frame_ms < 20; rebuild_ms is the cost of one new result.
#include "wxcomponents/spectrum/spectrumview.h"
#include "wxcomponents/oscilloscope/tests/fakedevice.h"

#include "guiharness.h"

#include <benchmark/benchmark.h>

#include <boost/make_shared.hpp>

#include <wx/dcclient.h>
#include <wx/sizer.h>

#include <GL/gl.h>

#include <chrono>
#include <cmath>
#include <memory>

namespace {

// Builds a real window with three synthetic spectra and times complete redraws of it. runRedraw
// creates a Scene, whose constructor computes two results per spectrum and shows the view. One
// warm-up frame and ten unchanged frames then give a baseline before the timed loop runs. In live
// runs feed pushes the other result into each sink before frame draws, so the extra time over the
// baseline is the cost of the rebuilds. No frame may be drawn unless the scene has set mReady.
const unsigned int kSamples = 32768;
// On 1200 pixel columns the 262145 bins come to about 218 per column.
const unsigned int kFinestSamples = 524288;
const float kRate = 8192.0f;

// The range ends at half of kRate, 8192 / 2 = 4096 Hz, the highest frequency an FFT at this rate
// can show.
struct WideDevice : public osctest::FakeDevice {
  WideDevice() : osctest::FakeDevice(kRate) { mFrequencyRange = kvo::Range<float>(0.0f, 4096.0f); }
};

// Transforms a sine with a little noise added. The same arguments give the same result, so runs
// stay comparable.
FFT<float>::Result sineResult(double pFrequency, double pAmplitude, unsigned int pSeed, unsigned int pSamples) {
  FFT<float> lFFT;
  lFFT.setSampleRate(kRate);
  lFFT.setSampleNumber(pSamples);
  float* lInput = lFFT.getInputSamples();
  // The unsigned arithmetic wraps modulo 2^32 by design. The upper 24 bits, divided by 2^24, lie
  // in [0, 1), so the noise added stays between -0.005 and 0.005.
  std::uint32_t lNoise = pSeed * 2654435761u + 1u;
  for (unsigned int i = 0; i < pSamples; ++i) {
    lNoise = lNoise * 1664525u + 1013904223u;
    lInput[i] = static_cast<float>(pAmplitude * std::sin(2.0 * 3.14159265358979 * pFrequency * i / kRate) +
                                   0.01 * (static_cast<double>(lNoise >> 8) / 16777216.0 - 0.5));
  }
  lFFT.computeMagnitude();
  kvo::PeakModeType lMode = kvo::PeakModeType::sPeak;
  FFT<float>::Result lResult = lFFT.getResult(lMode);
  if (!lResult.FFTComputer) lResult.setFFTComputer(lFFT);
  return lResult;
}

struct Scene {
  std::unique_ptr<guitest::TestFrame> mFrame;
  // Owned by its parent window, which deletes its children, so it is not deleted here.
  SpectrumView* mView = nullptr;
  boost::shared_ptr<WideDevice> mDevice;
  boost::shared_ptr<SensorDeviceWrapper> mWrapper;
  boost::shared_ptr<SpectrumModel> mModel;
  boost::shared_ptr<SpectrumViewSetting> mSetting;
  boost::shared_ptr<Spectrum> mSpectrum[3];
  // Indexed by spectrum, then by variant. The variants lie 10 Hz apart: 40 bins at 32768 samples
  // (0.25 Hz per bin), 640 bins at 524288.
  FFT<float>::Result mResults[3][2];
  // Stays false if the constructor returns early or the view has another size.
  bool mReady = false;

  Scene(bool pBar, bool pLog, unsigned int pSamples) {
    mFrame.reset(new guitest::TestFrame(wxSize(1200, 800), "bench_spectrumview"));
    mDevice = boost::make_shared<WideDevice>();
    mWrapper = osctest::makeWrapper(mDevice);
    mModel.reset(new SpectrumModel);
    mSetting = boost::make_shared<SpectrumViewSetting>();
    mSetting->RangeHz = kvo::Vector2<double>(0.0, 4096.0);
    mSetting->setYScaleType(pLog ? kvo::YScaleType::sLogarithmic : kvo::YScaleType::sLinear);
    // Zero has no logarithm, so the decibel scale starts at 0.001. Up to 4.0 it spans about 72 dB.
    mSetting->setYMin(pLog ? 0.001f : 0.0f);
    mSetting->setYMax(4.0f);
    mModel->setSetting(mSetting);
    boost::shared_ptr<Spectrums> lSpectrums(new Spectrums);
    const wchar_t* const lIds[] = {L"Acceleration X", L"Acceleration Y", L"Acceleration Z"};
    const kvo::Color lColors[] = {kvo::Color::YELLOW(), kvo::Color::CYAN(), kvo::Color::MAGENT()};
    for (int k = 0; k < 3; ++k) {
      // The sines have 500, 1000 and 1500 Hz with amplitudes 1, 2 and 3, below the axis maximum of
      // 4. Seeds 0 to 5 give each result its own noise.
      mResults[k][0] = sineResult(500.0 * (k + 1), k + 1.0, 2 * k, pSamples);
      mResults[k][1] = sineResult(500.0 * (k + 1) + 10.0, k + 1.0, 2 * k + 1, pSamples);
      mSpectrum[k] = boost::make_shared<Spectrum>();
      mSpectrum[k]->setId(lIds[k]);
      mSpectrum[k]->DrawColor = lColors[k];
      mSpectrum[k]->DrawMode = pBar ? kvo::SpectrumDrawModeType::sBar : kvo::SpectrumDrawModeType::sLine;
      mSpectrum[k]->MeasureUnit = L"m/s²";
      mSpectrum[k]->setTargetMeasureUnit(L"m/s²");
      boost::shared_ptr<Spectrum::ResultBuffer> lSink(new CircularBufferInfinite<FFT<float>::Result>());
      lSink->setSize(2);
      lSink->push_back(mResults[k][0]);
      mSpectrum[k]->setResultSink(lSink);
      mSpectrum[k]->setSensorDeviceWrapper(mWrapper);
      lSpectrums->addSpectrum(mSpectrum[k]);
    }
    mModel->setSpectrums(lSpectrums);
    mView = new SpectrumView(mFrame->client(), wxID_ANY);
    mFrame->client()->GetSizer()->Add(mView, 1, wxEXPAND);
    mView->setModel(mModel, ObserverFlags(~0u));
    if (!mFrame->showAndWait() || !mView->enableGLContext()) return;
    // The layout and the pending events must be done before the size is compared below.
    mFrame->client()->Layout();
    guitest::pump(50);
    mReady = mView->GetClientSize() == wxSize(1200, 800);
  }
  // OpenGL may only queue commands, so without glFinish a frame's time could leave out part of its
  // drawing.
  void frame() {
    wxClientDC lDC(mView);
    mView->render(lDC);
    glFinish();
  }
  // New results in all three sinks (the caches then rebuild).
  void feed(std::size_t pFrame) {
    for (int k = 0; k < 3; ++k) mSpectrum[k]->getResultSink()->push_back(mResults[k][pFrame % 2]);
  }
};

void runRedraw(benchmark::State& rState, unsigned int pSamples) {
  const bool lBar = rState.range(0) != 0;
  const bool lLog = rState.range(1) != 0;
  const bool lLive = rState.range(2) != 0;
  Scene s(lBar, lLog, pSamples);
  if (!s.mReady) {
    rState.SkipWithError("no shown 1200 x 800 view");
    return;
  }
  // The first frame also pays for building the caches, so it is kept out of the baseline.
  s.frame();
  // The unchanged frame's cost, to isolate the rebuilds.
  const auto lStart = std::chrono::steady_clock::now();
  for (int i = 0; i < 10; ++i) s.frame();
  const double lUnchanged = std::chrono::duration<double>(std::chrono::steady_clock::now() - lStart).count() / 10.0;
  // Read after the baseline, so that only rebuilds within the timed loop are counted.
  const std::uint64_t lRebuilds = s.mView->getRebuildCount();
  // The sinks start with variant 0. Beginning at 1 makes the first feed push variant 1, a real
  // change.
  std::size_t lFrame = 1;
  const auto lLoopStart = std::chrono::steady_clock::now();
  for (auto _ : rState) {
    if (lLive) s.feed(lFrame++);
    s.frame();
  }
  const double lPerFrame = std::chrono::duration<double>(std::chrono::steady_clock::now() - lLoopStart).count() /
                           static_cast<double>(rState.iterations());
  // A live frame rebuilds three caches, hence the division by 3. With 4 ms unchanged and 10 ms
  // live, one rebuild costs (10 - 4) / 3 = 2 ms.
  if (lLive) rState.counters["rebuild_ms"] = (lPerFrame - lUnchanged) * 1000.0 / 3.0;
  rState.counters["frames_per_second"] =
      benchmark::Counter(static_cast<double>(rState.iterations()), benchmark::Counter::kIsRate);
  rState.counters["rebuilds_per_frame"] =
      static_cast<double>(s.mView->getRebuildCount() - lRebuilds) / static_cast<double>(rState.iterations());
  rState.counters["unchanged_frame_ms"] = lUnchanged * 1000.0;
  rState.SetLabel(std::string(lBar ? "BAR" : "LINE") + (lLog ? " log" : " linear") + (lLive ? " live" : " unchanged"));
}
void BM_SpectrumRedraw(benchmark::State& rState) { runRedraw(rState, kSamples); }
// The lists are bar, log and live, in the order runRedraw reads them, which makes 2 x 2 x 2 = 8
// runs. Real time is used because software rendering may work on other threads, whose CPU time
// would be missed.
BENCHMARK(BM_SpectrumRedraw)
    ->ArgsProduct({{1, 0}, {0, 1}, {0, 1}})
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond)
    ->MinTime(1.0);

void BM_SpectrumRedrawFinest(benchmark::State& rState) { runRedraw(rState, kFinestSamples); }
BENCHMARK(BM_SpectrumRedrawFinest)
    ->ArgsProduct({{1, 0}, {0, 1}, {0, 1}})
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond)
    ->MinTime(1.0);

}  // namespace
