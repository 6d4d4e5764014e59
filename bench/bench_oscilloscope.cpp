// The oscilloscope canvas live (Xvfb, llvmpipe, a 1280-pixel-wide canvas):
// three tracks of 60 s at 8192 samples/s in full rings, grid, labels and a
// 1 s selection with its statistics.
//   BM_OscilloscopeLiveFrame: each frame adds 800 samples per track, brings
//     the vertex rings up to date, renders and swaps, at the default scales
//     (about 2.6 s visible). Target: fps >= 30.
//   BM_OscilloscopeWholeBuffer: the same with all 60 s visible (1.47 million
//     vertices a frame); fps reported.
//   BM_OscilloscopeRingUpdate: one notification of 800 samples into each of
//     three full rings (1 s and 60 s), no drawing. Target: realtime_factor
//     (seconds of signal per second of work) >= 1000.
#include "wxcomponents/oscilloscope/oscilloscope.h"
#include "wxcomponents/oscilloscope/oscilloscopemodel.h"

#include "guiharness.h"

#include "rizazureva/acquisition/devicereader.h"
#include "rizazureva/devices/sensordevice.h"
#include "rizazureva/processing/axesunit.h"

#include <benchmark/benchmark.h>

#include <boost/make_shared.hpp>

#include <wx/dcclient.h>
#include <wx/sizer.h>

#include <GL/gl.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

const float kRate = 8192.0f;
const std::size_t kChunk = 800;

class BenchDevice : public SensorDevice {
 public:
  BenchDevice() { mSampleRate = kRate; }
  DeviceReader* getDeviceReader() override { return nullptr; }
  bool initFromPennixHeaderWrapperConcrete() override { return true; }
  bool initFromRetrievedPennixHeaderWrapperConcrete() override { return true; }
  std::wstring getDisplayName() const override { return L"bench"; }

 protected:
  boost::shared_ptr<DeviceReader> createDeviceReader() override { return boost::shared_ptr<DeviceReader>(); }
};

struct Scene {
  std::unique_ptr<guitest::TestFrame> mFrame;
  Oscilloscope* mCanvas = nullptr;
  boost::shared_ptr<OscilloscopeModel> mModel;
  std::vector<boost::shared_ptr<TrackT<float>>> mTracks;
  std::vector<float> mChunk[3];
  std::size_t mPhase = 0;
  bool mReady = false;

  // pSeconds of samples in each full ring; pShown the canvas is shown.
  Scene(double pSeconds, bool pShown) {
    const std::size_t lCapacity = static_cast<std::size_t>(pSeconds * kRate);
    mModel.reset(new OscilloscopeModel);
    mModel->setSetting(boost::make_shared<OscilloscopeSetting>());
    boost::shared_ptr<TracksT<float>> lTracks(new TracksT<float>);
    DeviceReader::DecodedBuffers lBuffers{{nullptr, nullptr, nullptr}};
    const boost::shared_ptr<SensorDeviceWrapper> lWrapper(new SensorDeviceWrapper(
        lBuffers, boost::make_shared<BenchDevice>(), boost::shared_ptr<kvo::ProcessingUnitNetwork>()));
    const wchar_t* const lIds[] = {L"Acceleration X", L"Acceleration Y", L"Acceleration Z"};
    const kvo::Color lColors[] = {kvo::Color::YELLOW(), kvo::Color::CYAN(), kvo::Color::MAGENT()};
    for (int k = 0; k < 3; ++k) {
      boost::shared_ptr<TrackT<float>> lTrack(new TrackT<float>);
      lTrack->setId(lIds[k]);
      lTrack->setDrawColor(lColors[k]);
      lTrack->setYOffset(10.0f * (1 - k));
      lTrack->setMeasureUnit(L"m/s2");
      lTrack->setSensorDeviceWrapper(lWrapper);
      boost::shared_ptr<CircularBuffer<float>> lSamples(new CircularBufferInfinite<float>());
      lSamples->setSize(lCapacity);
      lTrack->setSamples(lSamples);
      mTracks.push_back(lTrack);
      lTracks->addTrack(lTrack);
      mChunk[k].resize(kChunk);
    }
    mModel->setTracks(lTracks);
    mModel->setSelection(boost::make_shared<OscilloscopeSelection>());
    mModel->setLevelLines(boost::make_shared<std::vector<LevelLine>>());
    while (mTracks[0]->getSamples()->size() < lCapacity) feed();
    mFrame.reset(new guitest::TestFrame(wxSize(1280, 960), "bench_oscilloscope"));
    mCanvas = new Oscilloscope(mFrame->client(), wxID_ANY);
    mFrame->client()->GetSizer()->Add(mCanvas, 1, wxEXPAND);
    mCanvas->setModel(mModel);
    if (pShown) {
      if (!mFrame->showAndWait()) return;
      mFrame->client()->Layout();
      guitest::pump(50);
      if (!mCanvas->enableGLContext()) return;
    }
    for (const auto& rTrack : mTracks) mCanvas->updateTrackVertices(rTrack);
    mModel->setStartSelection(-1.5);
    mModel->setEndSelection(-0.5);
    mReady = true;
  }

  // 800 new samples per track.
  void feed() {
    for (int k = 0; k < 3; ++k) {
      const double lFrequency = 5.0 + 3.0 * k;
      for (std::size_t i = 0; i < kChunk; ++i)
        mChunk[k][i] = static_cast<float>(2.5 * std::sin(6.283185307179586 * lFrequency *
                                                          static_cast<double>(mPhase + i) / kRate));
      mTracks[k]->getSamples()->write(mChunk[k].data(), kChunk);
    }
    mPhase += kChunk;
  }

  void frame() {
    feed();
    wxClientDC lDC(mCanvas);
    mCanvas->render(lDC);
    glFinish();
  }
};

void runFrames(benchmark::State& rState, Scene& rScene) {
  if (!rScene.mReady) {
    rState.SkipWithError("no shown canvas");
    return;
  }
  rScene.frame();
  for (auto _ : rState) rScene.frame();
  rState.counters["fps"] = benchmark::Counter(static_cast<double>(rState.iterations()), benchmark::Counter::kIsRate);
  rState.counters["visible_s"] = rScene.mCanvas->getViewport().getWidth();
}

void BM_OscilloscopeLiveFrame(benchmark::State& rState) {
  Scene s(60.0, true);
  runFrames(rState, s);
}

void BM_OscilloscopeWholeBuffer(benchmark::State& rState) {
  Scene s(60.0, true);
  if (s.mReady) {
    // 60 s over the canvas's divisions of 50 pixels.
    const double lDivisions = static_cast<double>(s.mCanvas->getPixelSize().x) / 50.0;
    s.mModel->getSetting()->setXScale(60000.0 / lDivisions);
    s.mModel->setSetting(s.mModel->getSetting());
  }
  runFrames(rState, s);
}

void BM_OscilloscopeRingUpdate(benchmark::State& rState) {
  Scene s(static_cast<double>(rState.range(0)), false);
  for (auto _ : rState) {
    s.feed();
    for (const auto& rTrack : s.mTracks) s.mCanvas->updateTrackVertices(rTrack);
  }
  rState.counters["realtime_factor"] = benchmark::Counter(
      static_cast<double>(rState.iterations()) * static_cast<double>(kChunk) / kRate, benchmark::Counter::kIsRate);
}

}  // namespace

BENCHMARK(BM_OscilloscopeLiveFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);
BENCHMARK(BM_OscilloscopeWholeBuffer)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);
BENCHMARK(BM_OscilloscopeRingUpdate)->Arg(1)->Arg(60)->Unit(benchmark::kMicrosecond);
