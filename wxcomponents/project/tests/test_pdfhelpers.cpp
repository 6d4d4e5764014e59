// The report drawing helpers on a real document, read back with poppler:
// table columns, centred text, the graph's frame, ticks and clipped curve.
#include "wxcomponents/project/pdfhelpers.h"

#include "pdfprobe.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using guitest::pdfFind;
using guitest::pdfWords;

// A left-aligned cell starts its text one millimetre inside: centred texts sit that much to the right.
const double sInner = 1;

TEST(PdfWriteCell, ColumnsOfStylesAndPositions) {
  kvo::PdfDocument lPdf;
  lPdf.SetFont("Arial", "", 10);
  lPdf.AddPage();
  lPdf.SetXY(15, 40);
  const std::vector<wxString> lLabels = {"LabelA", "LabelB", "LabelC"};
  const std::vector<wxString> lValues = {"ValueA", "ValueB", "ValueC"};
  const float lWidths[] = {90, 90};
  kvo::pdfWriteCell(lPdf, {&lLabels, &lValues}, lWidths);
  EXPECT_DOUBLE_EQ(lPdf.GetX(), 15);
  EXPECT_DOUBLE_EQ(lPdf.GetY(), 55);
  EXPECT_EQ(lPdf.GetFontStyle(), "");
  ASSERT_TRUE(lPdf.SaveAsFile("table.pdf"));

  std::vector<guitest::PdfWord> lWords = pdfWords("table.pdf");
  const char* lRow[] = {"A", "B", "C"};
  for (int lIndex = 0; lIndex < 3; ++lIndex) {
    auto lLabel = pdfFind(lWords, std::string("Label") + lRow[lIndex]);
    auto lValue = pdfFind(lWords, std::string("Value") + lRow[lIndex]);
    ASSERT_EQ(lLabel.size(), 1u);
    ASSERT_EQ(lValue.size(), 1u);
    EXPECT_NEAR(lLabel[0].mXMax, 15 + 90 - 1, 0.3) << "right-aligned label";
    EXPECT_NEAR(lValue[0].centreX(), 15 + 90 + 45, 0.3) << "centred value";
    EXPECT_NEAR(lLabel[0].mYMax - lValue[0].mYMax, 0, 0.05);
    EXPECT_NEAR(lLabel[0].mYMax, 40 + 5 * lIndex + 2.5 + 0.3 * 10 * 25.4 / 72 + 0.207 * 10 * 25.4 / 72, 0.3);
  }
  // Labels in the oblique face, values upright: both fonts are used.
  std::string lFonts = guitest::runProgram({"pdffonts", "table.pdf"});
  EXPECT_NE(lFonts.find("Helvetica-Oblique"), std::string::npos);
  EXPECT_NE(lFonts.find("Helvetica "), std::string::npos);

  guitest::PdfRaster lPage = guitest::pdfRender("table.pdf");
  ASSERT_GT(lPage.mWidth, 0);
  for (double lY : {40.0, 45.0, 50.0, 55.0}) EXPECT_GT(lPage.countDark(20, lY - 0.3, 190, lY + 0.3), 500) << lY;
  for (double lX : {15.0, 105.0, 195.0}) EXPECT_GT(lPage.countDark(lX - 0.3, 41, lX + 0.3, 54), 40) << lX;
  EXPECT_EQ(lPage.countDark(15, 56, 200, 70), 0);
}

TEST(PdfLineHeight, LinesOfEverySizeStandApart) {
  for (double lSize : {8.0, 10.0, 14.0, 22.0}) {
    kvo::PdfDocument lPdf;
    lPdf.SetFont("Arial", "", lSize);
    lPdf.AddPage();
    lPdf.SetXY(15, 40);
    const double lPitch = kvo::pdfLineHeight(lPdf);
    lPdf.Cell(0, lPitch, L"Upper line", 0, 1, 'L');
    lPdf.Cell(0, lPitch, L"Lower line", 0, 1, 'L');
    EXPECT_DOUBLE_EQ(lPdf.GetY(), 40 + 2 * lPitch) << lSize;
    ASSERT_TRUE(lPdf.SaveAsFile("lines.pdf"));
    std::vector<guitest::PdfWord> lWords = pdfWords("lines.pdf");
    auto lUpper = pdfFind(lWords, "Upper"), lLower = pdfFind(lWords, "Lower");
    ASSERT_EQ(lUpper.size(), 1u);
    ASSERT_EQ(lLower.size(), 1u);
    // A gap of at least a tenth of the size between the glyph boxes, no more than a line.
    const double lGap = lLower[0].mYMin - lUpper[0].mYMax, lSizeMm = lSize * 25.4 / 72;
    EXPECT_GT(lGap, 0.1 * lSizeMm) << lSize;
    EXPECT_LT(lGap, lSizeMm) << lSize;
    EXPECT_NEAR(lLower[0].mYMin - lUpper[0].mYMin, lPitch, 0.05) << lSize;
  }
}

TEST(PdfWriteCell, ShorterColumnsStayOpenAtTheBottom) {
  kvo::PdfDocument lPdf;
  lPdf.SetFont("Arial", "", 10);
  lPdf.AddPage();
  lPdf.SetXY(20, 30);
  const std::vector<wxString> lLong = {"a", "b", "c"};
  const std::vector<wxString> lShort = {"d"};
  const float lWidths[] = {40, 30};
  kvo::pdfWriteCell(lPdf, {&lLong, &lShort}, lWidths);
  EXPECT_DOUBLE_EQ(lPdf.GetX(), 20);
  EXPECT_DOUBLE_EQ(lPdf.GetY(), 35);
}

TEST(PdfWriteTextCentred, CentresOnThePointAndKeepsThePosition) {
  kvo::PdfDocument lPdf;
  lPdf.SetFont("Arial", "", 12);
  lPdf.AddPage();
  lPdf.SetXY(33, 44);
  kvo::pdfWriteTextCentred(lPdf, "MIDDLE", kvo::Vector2<float>(100, 120));
  EXPECT_DOUBLE_EQ(lPdf.GetX(), 33);
  EXPECT_DOUBLE_EQ(lPdf.GetY(), 44);
  ASSERT_TRUE(lPdf.SaveAsFile("centred.pdf"));
  auto lWord = pdfFind(pdfWords("centred.pdf"), "MIDDLE");
  ASSERT_EQ(lWord.size(), 1u);
  EXPECT_NEAR(lWord[0].centreX(), 100 + sInner, 0.2);
  // Cell of the font's ascent-to-descent height centred on the point.
  EXPECT_NEAR(lWord[0].centreY(), 120 + 0.3 * 12 * 25.4 / 72 - 0.5 * (0.718 - 0.207) * 12 * 25.4 / 72, 0.4);
}

// A track of pCount samples at pRate; each sample from pValue(i).
template <typename F>
boost::shared_ptr<TracksT<float>> makeTracks(float pRate, std::size_t pCount, F pValue) {
  boost::shared_ptr<TrackT<float>::Buffer> lBuffer(new TrackT<float>::Buffer(pCount));
  for (std::size_t lIndex = 0; lIndex < pCount; ++lIndex) lBuffer->push_back(pValue(lIndex));
  boost::shared_ptr<TrackT<float>> lTrack(new TrackT<float>);
  lTrack->setSampleRate(pRate);
  lTrack->setSamples(lBuffer);
  boost::shared_ptr<TracksT<float>> lTracks(new TracksT<float>);
  lTracks->addTrack(lTrack);
  return lTracks;
}

// Area x 15..195, y 100 (upper) .. 170 (lower): L 28, R 185, T 110, B 162.
struct Graph {
  static constexpr double sL = 28, sR = 185, sT = 110, sB = 162;
  static double x(double pMs) { return sL + pMs * (sR - sL) / 2000; }
  static double y(double pValue) { return sB - pValue * (sB - sT) / 100; }
};

guitest::PdfRaster drawGraph(const boost::shared_ptr<TracksT<float>>& pTracks, const std::string& pFile) {
  kvo::PdfDocument lPdf;
  lPdf.SetFont("Arial", "", 10);
  lPdf.AddPage();
  lPdf.SetXY(15, 100);
  lPdf.SetLineWidth(0.7);
  kvo::drawTracksToPdf(lPdf, pTracks, kvo::Box2<float>(15, 170, 195, 100), "Time graph");
  EXPECT_DOUBLE_EQ(lPdf.GetX(), 15);
  EXPECT_DOUBLE_EQ(lPdf.GetY(), 100);
  EXPECT_DOUBLE_EQ(lPdf.GetLineWidth(), 0.7);
  EXPECT_EQ(lPdf.GetFontSize(), 8);
  EXPECT_TRUE(lPdf.SaveAsFile(pFile));
  return guitest::pdfRender(pFile, 4);
}

TEST(FittedValueRange, HoldsTheLastTwoSecondsOnRoundSteps) {
  const struct {
    const char* mName;
    boost::shared_ptr<TracksT<float>> mTracks;
    float mLow, mHigh;
  } lCases[] = {
      {"no tracks", boost::shared_ptr<TracksT<float>>(new TracksT<float>), 0, 100},
      {"gravity with 1 m/s2 of vibration", makeTracks(1000, 3000, [](std::size_t i) {
         return static_cast<float>(9.8 + std::sin(2 * M_PI * 5 * static_cast<double>(i) / 1000.0));
       }), 8.5f, 11.0f},
      {"older samples are not drawn", makeTracks(1000, 3000, [](std::size_t i) { return i < 1000 ? 500.0f : 5.0f; }),
       4.5f, 5.5f},
      {"negative values", makeTracks(1000, 2000, [](std::size_t i) { return i % 2 ? -30.0f : 30.0f; }), -40.0f, 40.0f},
  };
  for (const auto& rCase : lCases) {
    const kvo::Vector2<float> lRange = kvo::fittedValueRange(rCase.mTracks);
    EXPECT_FLOAT_EQ(rCase.mLow, lRange.x) << rCase.mName;
    EXPECT_FLOAT_EQ(rCase.mHigh, lRange.y) << rCase.mName;
  }
}

TEST(DrawTracksToPdf, LabelsAndTicksOfTheFixedRanges) {
  guitest::PdfRaster lPage = drawGraph(boost::shared_ptr<TracksT<float>>(new TracksT<float>), "empty.pdf");
  std::vector<guitest::PdfWord> lWords = pdfWords("empty.pdf");
  auto lTitle = pdfFind(lWords, "Time");
  ASSERT_EQ(lTitle.size(), 1u);
  auto lGraph = pdfFind(lWords, "graph");
  ASSERT_EQ(lGraph.size(), 1u);
  EXPECT_NEAR(0.5 * (lTitle[0].mXMin + lGraph[0].mXMax), (Graph::sL + Graph::sR) / 2 + sInner, 0.3);
  auto lUnit = pdfFind(lWords, "m/s\xc2\xb2");
  ASSERT_EQ(lUnit.size(), 1u);
  EXPECT_NEAR(lUnit[0].centreX(), Graph::sL + 5.5 + sInner, 0.3);
  auto lMs = pdfFind(lWords, "ms");
  ASSERT_EQ(lMs.size(), 1u);
  EXPECT_NEAR(lMs[0].centreX(), Graph::sR + 2 + sInner, 0.3);
  // Time labels below the axis at L + value x scale, at least 25 mm apart; none at 0.
  std::vector<double> lTimeLabels;
  for (const guitest::PdfWord& rWord : lWords) {
    if (std::fabs(rWord.centreY() - (Graph::sB + 6)) > 1.5) continue;
    double lValue = std::stod(rWord.mText);
    EXPECT_NEAR(rWord.centreX(), Graph::x(lValue) + sInner, 0.3) << rWord.mText;
    lTimeLabels.push_back(rWord.centreX() - sInner);
  }
  ASSERT_GE(lTimeLabels.size(), 3u);
  EXPECT_GT(lTimeLabels.front(), Graph::sL + 20);
  for (std::size_t lIndex = 1; lIndex < lTimeLabels.size(); ++lIndex)
    EXPECT_GE(lTimeLabels[lIndex] - lTimeLabels[lIndex - 1], 25 - 0.5);
  // Value labels left of the axis, at least 10 mm apart.
  int lValueLabels = 0;
  for (const guitest::PdfWord& rWord : lWords) {
    if (std::fabs(rWord.centreX() - sInner - (Graph::sL - 8)) > 3) continue;
    EXPECT_NEAR(rWord.centreY(), Graph::y(std::stod(rWord.mText)), 0.5) << rWord.mText;
    ++lValueLabels;
  }
  EXPECT_GE(lValueLabels, 3);
  ASSERT_GT(lPage.mWidth, 0);
  // Both axes, and a major tick below the time axis; an empty track draws no curve.
  EXPECT_GT(lPage.countDark(Graph::sL + 1, Graph::sB - 0.3, Graph::sR, Graph::sB + 0.3), 500);
  EXPECT_GT(lPage.countDark(Graph::sL - 0.3, Graph::sT, Graph::sL + 0.3, Graph::sB - 1), 150);
  EXPECT_GT(lPage.countDark(lTimeLabels.front() - 0.3, Graph::sB + 0.5, lTimeLabels.front() + 0.3, Graph::sB + 2.8), 4);
  EXPECT_EQ(lPage.countDark(Graph::sL + 1, Graph::sT, Graph::sR, Graph::sB - 1), 0);
}

TEST(DrawTracksToPdf, CurveOfTheLastTwoSecondsFromTheLeftEdge) {
  // 20000 samples at 8192 per second: samples 3616 to 19999 are drawn. The
  // older ones are 90 (high), the drawn ones 50 but a step to 20 from 1 s on.
  auto lTracks = makeTracks(8192, 20000, [](std::size_t pIndex) {
    return pIndex < 3616 ? 90.0f : (pIndex < 3616 + 8192 ? 50.0f : 20.0f);
  });
  guitest::PdfRaster lPage = drawGraph(lTracks, "curve.pdf");
  ASSERT_GT(lPage.mWidth, 0);
  auto lDarkNear = [&](double pX, double pY) { return lPage.countDark(pX - 0.5, pY - 0.5, pX + 0.5, pY + 0.5); };
  EXPECT_GT(lDarkNear(Graph::x(10), Graph::y(50)), 0);
  EXPECT_GT(lDarkNear(Graph::x(900), Graph::y(50)), 0);
  EXPECT_EQ(lDarkNear(Graph::x(900), Graph::y(20)), 0);
  EXPECT_GT(lDarkNear(Graph::x(1100), Graph::y(20)), 0);
  EXPECT_GT(lDarkNear(Graph::x(1990), Graph::y(20)), 0);
  EXPECT_EQ(lPage.countDark(Graph::sL + 1, Graph::y(90) - 1, Graph::sR, Graph::y(90) + 1), 0);
}

TEST(DrawTracksToPdf, CurveIsClippedToTheFrame) {
  // Half a second at 1000 per second: 150 then -40, beyond both edges.
  auto lTracks = makeTracks(1000, 1000, [](std::size_t pIndex) { return pIndex < 500 ? 150.0f : -40.0f; });
  guitest::PdfRaster lPage = drawGraph(lTracks, "clipped.pdf");
  ASSERT_GT(lPage.mWidth, 0);
  // Nothing between the frame's top and the area's top except the title and unit
  // label columns; nothing below the time axis but the ticks and labels there.
  EXPECT_EQ(lPage.countDark(Graph::sL + 12, 100.5, Graph::sL + 50, Graph::sT - 0.3), 0);
  EXPECT_EQ(lPage.countDark(Graph::sL + 60, Graph::sB + 0.5, Graph::sL + 70, 170), 0);
  // The vertical jump at 500 ms runs inside the frame, from T down to B.
  const double lJump = Graph::x(500);
  EXPECT_GT(lPage.countDark(lJump - 0.5, Graph::sT + 1, lJump + 0.5, Graph::sB - 1), 150);
}

}  // namespace
