// Shadowed 12-point labels through GLTextDrawer on a shown canvas (Xvfb,
// llvmpipe): 100 labels per frame, as a view's axes and read-outs write them,
// each frame finished by glFinish so the rasterising is counted.
// Target: labels_per_second >= 10,000 (100 labels in a third of a frame at
// 30 frames/s).
#include "wxcomponents/canvas/glcanvas.h"
#include "wxcomponents/canvas/gltextdrawer.h"

#include "guiharness.h"

#include "rizazureva/foundation/iapplication.h"
#include "rizazureva/foundation/unicode.h"

#include <benchmark/benchmark.h>

#include <climits>
#include <memory>
#include <string>
#include <vector>

namespace {

class BenchCanvas : public GLCanvas {
 public:
  explicit BenchCanvas(wxWindow* pParent)
      : GLCanvas(pParent, wxID_ANY, nullptr, wxDefaultPosition, wxSize(640, 480), 0, "BenchCanvas") {}
  void render(wxDC&) override {}
};

struct Scene {
  std::unique_ptr<guitest::TestFrame> mFrame;
  BenchCanvas* mCanvas = nullptr;
  std::unique_ptr<GLTextDrawer> mDrawer;
  std::vector<std::wstring> mTexts;
  bool mReady = false;

  Scene() {
    mFrame.reset(new guitest::TestFrame(wxSize(640, 480), "bench_gltext"));
    mCanvas = new BenchCanvas(mFrame->client());
    if (!mFrame->showAndWait() || !mCanvas->enableGLContext()) return;
    mDrawer.reset(new GLTextDrawer(mCanvas));
    mDrawer->loadFont(IApplication::get()->getWorkingDirectory() + L"/data/LiberationSans-Regular.ttf");
    if (!mDrawer->getFont()) return;
    mDrawer->setPointSize(12);
    mDrawer->setTextColor(kvo::Color(1.0f, 1.0f, 1.0f, 1.0f));
    mDrawer->setShadowColor(kvo::Color(0.0f, 0.0f, 0.0f, 1.0f));
    for (int i = 0; i < 100; ++i) {
      const double lValue = (i - 50) * 0.125;
      mTexts.push_back(kvo::scientificDisplay(lValue, 3, -3, INT_MAX) + (i % 3 == 0 ? L" Hz" : L" m/s\u00b2"));
    }
    mReady = true;
  }
};

// Made and destroyed within each run: wx is stopped after the benchmarks.
void BM_ShadowedLabels(benchmark::State& rState) {
  Scene s;
  if (!s.mReady) {
    rState.SkipWithError("no shown canvas with a font");
    return;
  }
  const GLTextDrawer::AlignmentMode lModes[3] = {GLTextDrawer::LEFT, GLTextDrawer::RIGHT, GLTextDrawer::CENTER};
  for (auto _ : rState) {
    s.mCanvas->enableGLContext();
    glClear(GL_COLOR_BUFFER_BIT);
    s.mDrawer->beginTextMode();
    for (int i = 0; i < 100; ++i) {
      const int x = 20 + (i % 10) * 62;
      const int y = 20 + (i / 10) * 46;
      s.mDrawer->writeTextWithShadow(x, y, s.mTexts[i], lModes[i % 3],
                                     GLTextDrawer::FIT_HORIZONTALLY | GLTextDrawer::FIT_VERTICALLY);
    }
    s.mDrawer->endTextMode();
    glFinish();
  }
  rState.SetItemsProcessed(rState.iterations() * 100);
  rState.counters["labels_per_second"] =
      benchmark::Counter(static_cast<double>(rState.iterations() * 100), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ShadowedLabels)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace
