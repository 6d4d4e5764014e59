// A 4000 x 3000 picture shrunk to fit (display mode 2) into an 800 x 600
// picture panel, repainted whole: the gradient, the stretched blit and a hot
// spot, drawn as the panel's paint draws them (Xvfb).
// Target: repaints_per_second >= 60.
#include "wxcomponents/widgets/imagecontrols.h"

#include "guiharness.h"

#include <benchmark/benchmark.h>
#include <wx/dcmemory.h>

namespace {

void BM_PictureRepaintShrunk(benchmark::State& rState) {
  guitest::TestFrame lFrame(wxSize(804, 604), "bench_picturepanel");
  auto* lPanel = new ImageScrolledPanel;
  lPanel->Create(lFrame.client(), wxID_ANY, wxDefaultPosition, wxDefaultSize, 0);
  lFrame.client()->GetSizer()->Add(lPanel, 1, wxEXPAND);
  wxImage lImage(4000, 3000);
  for (int y = 0; y < 3000; y += 100)
    for (int x = 0; x < 4000; x += 100)
      lImage.SetRGB(wxRect(x, y, 100, 100), static_cast<unsigned char>(x / 16), static_cast<unsigned char>(y / 12),
                    128);
  lPanel->getPicturePanel()->setDisplayMode(PicturePanelHotSpot::eShrunkToFit);
  lPanel->setBitmap(wxBitmap(lImage));
  lPanel->getPicturePanel()->setHotSpot(kvo::Box2<float>(1000, 800, 2400, 1900));
  if (!lFrame.showAndWait()) {
    rState.SkipWithError("no shown frame");
    return;
  }
  const wxSize lSize = lPanel->getPicturePanel()->GetClientSize();
  wxBitmap lTarget(lSize.x, lSize.y, 24);
  for (auto _ : rState) {
    wxMemoryDC lDc(lTarget);
    lPanel->getPicturePanel()->render(lDc, lSize);
    lDc.SelectObject(wxNullBitmap);
  }
  rState.counters["repaints_per_second"] =
      benchmark::Counter(static_cast<double>(rState.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_PictureRepaintShrunk)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
