// The frequency view on screen: three spectra of known sines as bars and
// lines, linear and logarithmic, Hz and RPM, with a peak range, a flipped
// marker, the three threshold kinds and overall labels, probed at points
// computed through the view's converter; the vertex caches' rebuilds; the
// extremes per pixel column of curves with more bins than columns; the
// context menu, focus and identifiers.
#include "spectrumscene.h"

#include "rizazureva/foundation/globalsetting.h"
#include "rizazureva/processing/overallunit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>

using spectest::SpectrumScene;

namespace {

bool hasText(const SpectrumView* pView, const std::wstring& pText) {
  const std::vector<std::wstring>& rTexts = pView->getDrawnTexts();
  return std::find(rTexts.begin(), rTexts.end(), pText) != rTexts.end();
}

}  // namespace

TEST(SpectrumView, IdentifiersCountViewsAndMenuHoldsTheFiveCommands) {
  SpectrumScene lScene;
  SpectrumView* lSecond = new SpectrumView(lScene.mFrame.client(), wxID_ANY);
  const unsigned long a = std::stoul(lScene.mView->getId().substr(12));
  EXPECT_EQ(lScene.mView->getId().substr(0, 12), L"SpectrumView");
  EXPECT_EQ(lSecond->getId(), L"SpectrumView" + std::to_wstring(a + 1));
  wxMenu* lMenu = lScene.mView->getContextMenu();
  ASSERT_EQ(lMenu->GetMenuItemCount(), 6u);
  EXPECT_EQ(lMenu->FindItemByPosition(0)->GetId(), 7599);
  EXPECT_EQ(lMenu->FindItemByPosition(1)->GetId(), 7600);
  EXPECT_EQ(lMenu->FindItemByPosition(2)->GetId(), 7603);
  EXPECT_EQ(lMenu->FindItemByPosition(3)->GetId(), 7602);
  EXPECT_TRUE(lMenu->FindItemByPosition(4)->IsSeparator());
  EXPECT_EQ(lMenu->FindItemByPosition(5)->GetItemLabel(), "&Remove peak range");
  EXPECT_EQ(lScene.mView->translateName(L"Velocity Y"), wxGetTranslation("Velocity Y"));
  EXPECT_TRUE(lScene.mView->translateName(L"Overall ").empty());
  lSecond->Destroy();
}

TEST(SpectrumView, BarsThresholdsBandAndSelectedOnTop) {
  SpectrumScene lScene;
  std::vector<kvo::Threshold> lThresholds(3);
  const kvo::ThresholdType lTypes[] = {kvo::ThresholdType::sMinimum, kvo::ThresholdType::sMaximum,
                                       kvo::ThresholdType::sWarning};
  const float lLimits[] = {0.5f, 3.5f, 2.5f};
  for (int i = 0; i < 3; ++i) {
    lThresholds[i].mType = lTypes[i];
    lThresholds[i].mLimit = lLimits[i];
    lThresholds[i].mFrequencyRange = kvo::Vector2<float>(300.0f, 480.0f);
  }
  lScene.mSpectrum[0]->setThresholds(lThresholds);
  lScene.mSetting->setPeakRange(kvo::Range<float>(0.0f, 2500.0f, 100.0f, 150.0f));
  lScene.mSetting->setPeakRangeActive(true);
  lScene.mSpectrums->selectSpectrum(L"Acceleration Z");
  lScene.mModel->markAsNew(lScene.mSpectrums.get());
  ASSERT_TRUE(lScene.show());
  const wxImage lImage = lScene.shot();
  ASSERT_TRUE(lImage.IsOk());
  guitest::saveScreenshot(lImage, "bars_linear_hz");
  SpectrumView* v = lScene.mView;
  // Bar tops: 120 Hz at 2 (cyan), 200 Hz at 3 (magenta); 50 Hz at 1 (yellow)
  // is inside no band.
  EXPECT_TRUE(SpectrumScene::near(lImage, lScene.at(120.0f, 2.0f), *wxCYAN));
  EXPECT_TRUE(SpectrumScene::near(lImage, lScene.at(200.0f, 3.0f), wxColour(255, 0, 255)));
  EXPECT_TRUE(SpectrumScene::near(lImage, lScene.at(50.0f, 1.0f), wxColour(255, 255, 0)));
  // The bar edges stand half a bin either side of the bin.
  EXPECT_TRUE(SpectrumScene::near(lImage, lScene.at(199.5f, 1.5f), wxColour(255, 0, 255)));
  EXPECT_TRUE(SpectrumScene::near(lImage, lScene.at(200.5f, 1.5f), wxColour(255, 0, 255)));
  EXPECT_FALSE(SpectrumScene::near(lImage, lScene.at(200.0f, 3.3f), wxColour(255, 0, 255), 1));
  // Threshold rows in their colours.
  EXPECT_TRUE(SpectrumScene::near(lImage, lScene.at(400.0f, 0.5f), wxColour(108, 45, 199)));
  EXPECT_TRUE(SpectrumScene::near(lImage, lScene.at(400.0f, 3.5f), wxColour(255, 0, 0)));
  EXPECT_TRUE(SpectrumScene::near(lImage, lScene.at(400.0f, 2.5f), wxColour(255, 170, 0)));
  EXPECT_FALSE(SpectrumScene::near(lImage, lScene.at(250.0f, 3.5f), wxColour(255, 0, 0), 1, 20));
  // The band: grey 0.79 at 30 % over the black background.
  const wxColour lBand = guitest::pixel(lImage, lScene.at(125.0f, 3.3f).x, lScene.at(125.0f, 3.3f).y);
  EXPECT_TRUE(guitest::isNear(lBand, wxColour(60, 60, 60), 6)) << lBand.GetAsString().ToStdString();
  // The selected spectrum's baseline is drawn last.
  EXPECT_TRUE(SpectrumScene::near(lImage, lScene.at(350.0f, 0.0f), wxColour(255, 0, 255), 1, 20));
  // Texts: ticks, titles, the peak-range limits; the highest peak is searched
  // in the band only, so Y marks its sine and Z a bin of the band.
  EXPECT_TRUE(hasText(v, L"m/s²"));
  EXPECT_TRUE(hasText(v, _("Hz").ToStdWstring()));
  EXPECT_TRUE(hasText(v, L"100"));
  EXPECT_TRUE(hasText(v, L"150"));
  EXPECT_TRUE(hasText(v, L"120" + _(" Hz").ToStdWstring()));
  EXPECT_TRUE(hasText(v, L"2 m/s²"));
  EXPECT_FALSE(hasText(v, L"200" + _(" Hz").ToStdWstring()));
}

TEST(SpectrumView, LinesLogarithmicAndFlippedMarker) {
  SpectrumScene lScene;
  for (auto& rSpectrum : lScene.mSpectrum) rSpectrum->DrawMode = kvo::SpectrumDrawModeType::sLine;
  lScene.mSetting->setYScaleType(kvo::YScaleType::sLogarithmic);
  lScene.mSetting->setYMin(0.001f);
  lScene.mSetting->setYMax(10.0f);
  // The highest peak of Z at 3 would reach above a view ending at 3.05.
  ASSERT_TRUE(lScene.show());
  wxImage lImage = lScene.shot();
  guitest::saveScreenshot(lImage, "lines_log_hz");
  SpectrumView* v = lScene.mView;
  // Decibels: 10 at YMax, 0.001 at YMin, linear in dB between.
  EXPECT_FLOAT_EQ(v->toView(10.0f), 10.0f);
  EXPECT_NEAR(v->toView(0.001f), 0.001f, 1e-5f);
  const float lThree = v->toView(3.0f);
  EXPECT_NEAR(lThree, 0.001f + (20.0f * std::log10(3000.0f)) / 80.0f * 9.999f, 1e-3f);
  EXPECT_TRUE(SpectrumScene::near(lImage, lScene.at(200.0f, lThree), wxColour(255, 0, 255)));
  EXPECT_TRUE(SpectrumScene::near(lImage, lScene.at(120.0f, v->toView(2.0f)), *wxCYAN));
  EXPECT_TRUE(hasText(v, _("dB (ref ").ToStdWstring() + L"0.001m/s²" + _(")").ToStdWstring()));
  EXPECT_TRUE(hasText(v, L"69.5424 dB"));  // 3 against 0.001

  lScene.mSetting->setYScaleType(kvo::YScaleType::sLinear);
  lScene.mSetting->setYMin(0.0f);
  lScene.mSetting->setYMax(3.05f);
  lImage = lScene.shot();
  guitest::saveScreenshot(lImage, "lines_linear_flipped_marker");
  // The marker of Z turned upside down just under the top edge: its base at
  // top - 60 px, its apex at top - 30 px.
  const float lTop = v->getViewBox().mMax.y;
  const float h = v->getPixelUnitConverter().pixelsToUnitsY(30);
  EXPECT_TRUE(SpectrumScene::near(lImage, lScene.at(200.0f, lTop - h), wxColour(255, 0, 255), 2));
  EXPECT_TRUE(SpectrumScene::near(lImage, lScene.at(200.0f, lTop - 2 * h), wxColour(255, 0, 255), 2));
  // A line vertex at the peak.
  EXPECT_TRUE(SpectrumScene::near(lImage, lScene.at(200.0f, 3.0f), wxColour(255, 0, 255)));
}

// Two spectra peaking a few pixels apart (3 Hz and 40 Hz of equal height on a
// narrow view): their label blocks are stacked apart, each whole in the view.
TEST(SpectrumView, LabelsOfNearPeaksStackApart) {
  SpectrumScene lScene(wxSize(400, 300));
  lScene.mSpectrum[0]->getResultSink()->push_back(spectest::sineResult({{40, 2.0f}}));
  lScene.mSpectrum[2]->getResultSink()->push_back(spectest::sineResult({{3, 2.0f}}));
  lScene.mSpectrum[1]->Visible = false;
  lScene.mModel->markAsNew(lScene.mSpectrums.get());
  ASSERT_TRUE(lScene.show());
  const wxImage lImage = lScene.shot();
  ASSERT_TRUE(lImage.IsOk());
  guitest::saveScreenshot(lImage, "near_peaks");
  SpectrumView* v = lScene.mView;
  EXPECT_TRUE(hasText(v, L"40" + _(" Hz").ToStdWstring()));
  EXPECT_TRUE(hasText(v, L"3" + _(" Hz").ToStdWstring()));
  const std::vector<kvo::Box3<double>>& rBoxes = v->getPeakLabelBoxes();
  ASSERT_EQ(rBoxes.size(), 2u);
  // Unmoved, the blocks would share rows and columns.
  EXPECT_LT(std::fabs(rBoxes[0].mMin.x - rBoxes[1].mMin.x), 60.0);
  EXPECT_FALSE(kvo::TextPlacement::tooClose(rBoxes[0], rBoxes[1], 2.0));
  for (const kvo::Box3<double>& rBox : rBoxes) {
    EXPECT_GE(rBox.mMin.y, 0.0);
    EXPECT_LE(rBox.mMax.y, lImage.GetHeight());
  }
  // The glyphs follow the boxes: the rows between the two blocks hold no
  // yellow or magenta text.
  const kvo::Box3<double>& rLow = rBoxes[0].mMin.y < rBoxes[1].mMin.y ? rBoxes[0] : rBoxes[1];
  const kvo::Box3<double>& rHigh = rBoxes[0].mMin.y < rBoxes[1].mMin.y ? rBoxes[1] : rBoxes[0];
  const int lTop = lImage.GetHeight() - static_cast<int>(std::floor(rHigh.mMin.y));
  const int lBottom = lImage.GetHeight() - static_cast<int>(std::ceil(rLow.mMax.y));
  const int lLeft = static_cast<int>(std::max(rLow.mMin.x, rHigh.mMin.x));
  const int lRight = static_cast<int>(std::min(rLow.mMax.x, rHigh.mMax.x));
  ASSERT_GT(lRight, lLeft);
  if (lBottom > lTop) {
    const wxRect lBetween(lLeft, lTop, lRight - lLeft, lBottom - lTop);
    EXPECT_EQ(guitest::countColour(lImage, lBetween, *wxYELLOW, 40), 0);
    EXPECT_EQ(guitest::countColour(lImage, lBetween, wxColour(255, 0, 255), 40), 0);
  }
}

// A velocity spectrum: the integration zeroes the lowest 25 lines, so a band
// of only those has no peak, and a wider one marks the largest line above.
TEST(SpectrumView, PeakMarkerSkipsTheLinesTheIntegrationZeroes) {
  SpectrumScene lScene;
  lScene.mSpectrum[0]->getResultSink()->push_back(spectest::sineResult({{3, 2.0f}, {40, 2.0f}}, spectest::kSamples,
                                                                       spectest::kRate, 1));
  lScene.mSpectrum[1]->Visible = false;
  lScene.mSpectrum[2]->Visible = false;
  lScene.mSpectrums->selectSpectrum(L"Acceleration X");
  lScene.mModel->markAsNew(lScene.mSpectrums.get());
  const struct {
    const char* mName;
    double mHigh;
    bool mPeakRange;
    unsigned int mPeak;
  } lCases[] = {{"band_of_zeroed_lines", 20.0, false, 0xFFFFFFFFu},
                {"peak_range_of_zeroed_lines", 100.0, true, 0xFFFFFFFFu},
                {"wider_band", 100.0, false, 40u}};
  ASSERT_TRUE(lScene.show());
  for (const auto& c : lCases) {
    SCOPED_TRACE(c.mName);
    lScene.mSetting->RangeHz = kvo::Vector2<double>(0.0, c.mHigh);
    lScene.mSetting->setPeakRange(kvo::Range<float>(0.0f, 2500.0f, 0.0f, 20.0f));
    lScene.mSetting->setPeakRangeActive(c.mPeakRange);
    lScene.mModel->markAsNew(lScene.mSetting.get());
    const wxImage lImage = lScene.shot();
    guitest::saveScreenshot(lImage, std::string("velocity_") + c.mName);
    const SpectrumView::DrawCaches& rCaches = lScene.mView->getDrawCaches();
    const auto lIt = rCaches.find(boost::weak_ptr<Spectrum>(lScene.mSpectrum[0]));
    ASSERT_NE(lIt, rCaches.end());
    EXPECT_EQ(lIt->second.mPeakIndex, c.mPeak);
    EXPECT_EQ(lScene.mView->getPeakLabelBoxes().size(), c.mPeak == 0xFFFFFFFFu ? 0u : 1u);
  }
}

TEST(SpectrumView, RpmLabelsAndOverallValues) {
  SpectrumScene lScene;
  lScene.mSetting->setXMeasurementUnit(kvo::SpectrumXMeasurementUnit::sRPM);
  lScene.mSetting->setShowOverall(true);
  boost::shared_ptr<OverallUnit> lUnit(new OverallUnit);
  lScene.mSpectrum[0]->setOverallUnit(lUnit, L"out0");
  lScene.mSpectrum[1]->setOverallUnit(lUnit, L"out1");
  lScene.mSpectrum[0]->getOverallSinkUnit()->getBuffer()->push_back(1.25f);
  // Y's sink stays empty: no label, Z none at all.
  ASSERT_TRUE(lScene.show());
  const wxImage lImage = lScene.shot();
  guitest::saveScreenshot(lImage, "bars_rpm_overall");
  SpectrumView* v = lScene.mView;
  EXPECT_TRUE(hasText(v, _("RPM").ToStdWstring()));
  EXPECT_TRUE(hasText(v, L"12000 RPM"));  // the peak of X at 200 Hz
  EXPECT_FLOAT_EQ(v->toXUnit(24.9f), 1494.0f);
  const std::wstring lOverall =
      _("Overall ").ToStdWstring() + wxGetTranslation("Acceleration X").ToStdWstring() + L": 1.25 m/s²";
  EXPECT_TRUE(hasText(v, lOverall));
  int lOveralls = 0;
  for (const std::wstring& rText : v->getDrawnTexts())
    if (rText.compare(0, 8, _("Overall ").ToStdWstring()) == 0) ++lOveralls;
  EXPECT_EQ(lOveralls, 1);
  // Ticks stay in Hz: every frequency label is a multiple of 60.
  EXPECT_TRUE(hasText(v, L"6000"));
}

TEST(SpectrumView, CachesRebuildOnlyOnChangesAndDieWithTheirSpectra) {
  SpectrumScene lScene;
  ASSERT_TRUE(lScene.show());
  SpectrumView* v = lScene.mView;
  lScene.shot();
  const std::uint64_t lFirst = v->getRebuildCount();
  lScene.shot();
  lScene.shot();
  EXPECT_EQ(v->getRebuildCount(), lFirst);
  struct Change {
    const char* mName;
    std::function<void()> mApply;
    unsigned mRebuilds;
  };
  const Change lChanges[] = {
      {"colour", [&] { lScene.mSpectrum[0]->DrawColor = kvo::Color::WHITE(); }, 1},
      {"draw mode", [&] { lScene.mSpectrum[1]->DrawMode = kvo::SpectrumDrawModeType::sLine; }, 1},
      {"range", [&] { lScene.mSetting->setRangeHzMax(450.0); }, 3},
      {"scale", [&] { lScene.mSetting->setYScaleType(kvo::YScaleType::sLogarithmic); }, 3},
      {"reference", [&] { lScene.mSetting->setDbReferenceLevel(0.01f); }, 3},
      {"peak range", [&] { lScene.mSetting->setPeakRangeActive(true); }, 3},
      {"result", [&] { lScene.mSpectrum[2]->getResultSink()->push_back(spectest::sineResult({{100, 1.0f}})); }, 1},
      {"resolution",
       [&] { lScene.mSpectrum[0]->getResultSink()->push_back(spectest::sineResult({{100, 1.0f}}, 2048, 1024.0f)); },
       3},  // the selected spectrum's bins set the half-bin limits of all
  };
  for (const Change& rChange : lChanges) {
    const std::uint64_t lBefore = v->getRebuildCount();
    rChange.mApply();
    lScene.shot();
    EXPECT_EQ(v->getRebuildCount() - lBefore, rChange.mRebuilds) << rChange.mName;
    lScene.shot();
    EXPECT_EQ(v->getRebuildCount() - lBefore, rChange.mRebuilds) << rChange.mName << " (hit after)";
  }
  EXPECT_EQ(v->getDrawCaches().size(), 3u);
  lScene.mSpectrums->mSpectrums.erase(L"Acceleration X");
  lScene.mSpectrums->selectSpectrum(L"Acceleration Y");
  lScene.mSpectrum[0].reset();
  lScene.shot();
  EXPECT_EQ(v->getDrawCaches().size(), 2u);
}

TEST(SpectrumView, PeakRangeRebindsToTheDeviceOnNewSpectra) {
  SpectrumScene lScene;
  lScene.mDevice->setRange(0.0f, 250.0f);
  lScene.mSetting->setPeakRange(kvo::Range<float>(0.0f, 2500.0f, 100.0f, 300.0f));
  lScene.mModel->setSpectrums(lScene.mSpectrums);
  EXPECT_EQ(lScene.mSetting->getPeakRange().mClampMax, 250.0f);
  EXPECT_EQ(lScene.mSetting->getPeakRange().mMin, 100.0f);
  EXPECT_EQ(lScene.mSetting->getPeakRange().mMax, 250.0f);
  lScene.mSetting->getPeakRange().invalidate();
  lScene.mModel->setSpectrums(lScene.mSpectrums);
  EXPECT_EQ(lScene.mSetting->getPeakRange().mMin, 0.0f);
  EXPECT_EQ(lScene.mSetting->getPeakRange().mMax, 250.0f);
}

TEST(SpectrumView, FocusRepaintsWithTheFrame) {
  SpectrumScene lScene;
  ASSERT_TRUE(lScene.show());
  guitest::sendFocus(lScene.mView, true);
  EXPECT_TRUE(lScene.mView->hasFocus());
  wxImage lImage = lScene.shot();
  EXPECT_GT(guitest::countColour(lImage, wxRect(0, 0, lImage.GetWidth(), 1), *wxWHITE, 10), 50);
  guitest::sendFocus(lScene.mView, false);
  EXPECT_FALSE(lScene.mView->hasFocus());
  lImage = lScene.shot();
  EXPECT_EQ(guitest::countColour(lImage, wxRect(0, 0, lImage.GetWidth(), 1), *wxWHITE, 10), 0);
}

namespace {

// 262145 bins of 1/64 Hz (524288 samples at 8192 per second): values in
// [0.5, 1) with a one-bin spike to 3.5 at 1000 Hz and a dip to 0.05 at
// 1500 Hz.
FFT<float>::Result finestResult() {
  FFT<float>::Result lResult = spectest::sineResult({{1000, 1.0f}}, 524288, 8192.0f);
  std::uint32_t lState = 7u;
  for (FFT<float>::FrequencyEntry& rEntry : lResult.Frequencies) {
    lState = lState * 1664525u + 1013904223u;
    rEntry.Magnitude = 0.5f + 0.5f * static_cast<float>(lState >> 8) / 16777216.0f;
  }
  lResult.Frequencies[64000].Magnitude = 3.5f;
  lResult.Frequencies[96000].Magnitude = 0.05f;
  return lResult;
}

// Only X shown, selected, as a line without its peak marker.
void showOnlyX(SpectrumScene& rScene, const FFT<float>::Result& pResult) {
  for (auto& rSpectrum : rScene.mSpectrum) {
    rSpectrum->DrawMode = kvo::SpectrumDrawModeType::sLine;
    rSpectrum->setPeakMarkerShown(false);
    rSpectrum->Visible = rSpectrum == rScene.mSpectrum[0];
    rSpectrum->getResultSink()->push_back(pResult);
  }
  rScene.mSpectrums->selectSpectrum(L"Acceleration X");
  rScene.mModel->markAsNew(rScene.mSpectrums.get());
}

}  // namespace

TEST(SpectrumView, MoreBinsThanColumnsDrawEachColumnsExtremes) {
  const FFT<float>::Result lResult = finestResult();
  ASSERT_EQ(lResult.Frequencies.size(), 262145u);
  for (const bool lBar : {false, true}) {
    SpectrumScene lScene;
    lScene.mSetting->RangeHz = kvo::Vector2<double>(0.0, 2500.0);
    showOnlyX(lScene, lResult);
    if (lBar) lScene.mSpectrum[0]->DrawMode = kvo::SpectrumDrawModeType::sBar;
    ASSERT_TRUE(lScene.show());
    const wxImage lImage = lScene.shot();
    ASSERT_TRUE(lImage.IsOk());
    guitest::saveScreenshot(lImage, lBar ? "bars_finest_reduced" : "line_finest_reduced");
    SpectrumView* v = lScene.mView;
    const int w = v->GetClientSize().x;
    const SpectrumDrawCache& rCache = v->getDrawCaches().at(boost::weak_ptr<Spectrum>(lScene.mSpectrum[0]));
    EXPECT_TRUE(rCache.mReduced) << lBar;
    EXPECT_LE(rCache.mVertices.size(), static_cast<std::size_t>(3 * w)) << lBar;
    // The spike at its full height; the line's dip at its full depth.
    const wxColour lYellow(255, 255, 0);
    EXPECT_TRUE(SpectrumScene::near(lImage, lScene.at(1000.0f, 3.5f), lYellow)) << lBar;
    if (!lBar) {
      EXPECT_TRUE(SpectrumScene::near(lImage, lScene.at(1500.0f, 0.05f), lYellow));
    }
    // Every column shows its bins' highest and lowest pixel (a bar is filled
    // down to 0), and nothing lit lies beyond the reach of its own and its
    // neighbours' bins.
    std::map<int, std::pair<int, int>> lReach;  // column -> top and bottom row
    for (const FFT<float>::FrequencyEntry& rEntry : lResult.Frequencies) {
      if (rEntry.Frequency > 2500.0f) break;
      const wxPoint p = lScene.at(rEntry.Frequency, rEntry.Magnitude);
      auto lIt = lReach.find(p.x);
      if (lIt == lReach.end())
        lReach[p.x] = std::make_pair(p.y, p.y);
      else
        lIt->second = std::make_pair(std::min(lIt->second.first, p.y), std::max(lIt->second.second, p.y));
    }
    auto lLit = [&](int x, int y) { return guitest::isNear(guitest::pixel(lImage, x, y), lYellow, 40); };
    const int lTopRow = lScene.at(0.0f, 4.0f).y;
    const int lBottomRow = lScene.at(0.0f, 0.0f).y;
    int lChecked = 0;
    for (int x = 80; x < w - 30; ++x) {
      ASSERT_TRUE(lReach.count(x) && lReach.count(x - 1) && lReach.count(x + 1)) << x;
      const std::pair<int, int>& rOwn = lReach[x];
      const int lLow = lBar ? (rOwn.second + lBottomRow) / 2 : rOwn.second;
      EXPECT_TRUE(lLit(x, rOwn.first) || lLit(x, rOwn.first - 1) || lLit(x, rOwn.first + 1)) << lBar << " " << x;
      EXPECT_TRUE(lLit(x, lLow) || lLit(x, lLow - 1) || lLit(x, lLow + 1)) << lBar << " " << x;
      const int lTop = std::min({lReach[x - 1].first, rOwn.first, lReach[x + 1].first}) - 1;
      const int lBottom = lBar ? lBottomRow : std::max({lReach[x - 1].second, rOwn.second, lReach[x + 1].second}) + 1;
      for (int y = lTopRow; y <= lBottomRow; ++y) {
        if (y < lTop || y > lBottom) {
          EXPECT_FALSE(lLit(x, y)) << lBar << " " << x << ", " << y;
        }
      }
      ++lChecked;
    }
    EXPECT_GT(lChecked, 600);
  }
}

TEST(SpectrumView, AsManyBinsAsColumnsDrawEveryBin) {
  SpectrumScene lScene;
  // 1025 bins of 1 Hz.
  const FFT<float>::Result lResult = spectest::sineResult({{50, 1.0f}}, 2048, 2048.0f);
  showOnlyX(lScene, lResult);
  ASSERT_TRUE(lScene.show());
  SpectrumView* v = lScene.mView;
  const int w = v->GetClientSize().x;
  ASSERT_LT(w, 1024);
  const boost::weak_ptr<Spectrum> lKey(lScene.mSpectrum[0]);
  // w bins from 0 to w - 1 Hz: the bins' own line, one point and two
  // midpoints per bin.
  lScene.mSetting->RangeHz = kvo::Vector2<double>(0.0, w - 1.0);
  const wxImage lImage = lScene.shot();
  EXPECT_FALSE(v->getDrawCaches().at(lKey).mReduced);
  EXPECT_EQ(v->getDrawCaches().at(lKey).mVertices.size(), static_cast<std::size_t>(3 * w - 1));
  EXPECT_TRUE(SpectrumScene::near(lImage, lScene.at(50.0f, 1.0f), wxColour(255, 255, 0)));
  // One bin more than columns: reduced.
  lScene.mSetting->RangeHz = kvo::Vector2<double>(0.0, w);
  lScene.shot();
  EXPECT_TRUE(v->getDrawCaches().at(lKey).mReduced);
  EXPECT_LE(v->getDrawCaches().at(lKey).mVertices.size(), static_cast<std::size_t>(2 * w));
}
