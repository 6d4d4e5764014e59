/*
 * Draws tables, centred texts and the time graph of a track onto a PDF page, in millimetres with y
 * growing downwards. For a graph, fittedValueRange can first supply a value range; drawTracksToPdf
 * then draws the axes, lets drawCurve clip the samples to the plot area and adds the ruler ticks
 * last. Both the range and the curve come from the first track's last two seconds, read with the
 * sample buffer's mutex held.
 */
#include "wxcomponents/project/pdfhelpers.h"

#include "wxcomponents/canvas/rulerhelper.h"

#include <boost/thread/recursive_mutex.hpp>

#include <algorithm>
#include <cmath>

namespace kvo {

namespace {

std::wstring wide(const wxString& pText) { return pText.ToStdWstring(); }

// Liang-Barsky: clips the segment to [pLeft, pRight] x [pTop, pBottom]; false when nothing is left.
bool clipSegment(double& rX1, double& rY1, double& rX2, double& rY2, double pLeft, double pTop, double pRight,
                 double pBottom) {
  // The visible part runs from lT0 to lT1, where 0 is the segment's start and 1 its end; each edge
  // can only narrow it. A level line from x = -10 to 30, clipped to 0..20, gets 10/40 = 0.25 and
  // 30/40 = 0.75, which puts its ends at 0 and 20.
  double lT0 = 0, lT1 = 1;
  const double lDx = rX2 - rX1, lDy = rY2 - rY1;
  const double lP[4] = {-lDx, lDx, -lDy, lDy};
  const double lQ[4] = {rX1 - pLeft, pRight - rX1, rY1 - pTop, pBottom - rY1};
  for (int lEdge = 0; lEdge < 4; ++lEdge) {
    // Zero means the segment runs parallel to this edge, so there is nothing to divide by: it lies
    // either wholly outside the edge or is not limited by it.
    if (lP[lEdge] == 0) {
      if (lQ[lEdge] < 0) return false;
      continue;
    }
    const double lT = lQ[lEdge] / lP[lEdge];
    // A negative value means the segment comes in across this edge, which can move the start
    // forward; a positive one means it goes out, which can move the end back.
    if (lP[lEdge] < 0) {
      if (lT > lT1) return false;
      if (lT > lT0) lT0 = lT;
    } else {
      if (lT < lT0) return false;
      if (lT < lT1) lT1 = lT;
    }
  }
  // The start is copied because both ends are computed from it and rX1 and rY1 are overwritten
  // first.
  const double lX1 = rX1, lY1 = rY1;
  rX1 = lX1 + lT0 * lDx;
  rY1 = lY1 + lT0 * lDy;
  rX2 = lX1 + lT1 * lDx;
  rY2 = lY1 + lT1 * lDy;
  return true;
}

void drawCurve(PdfDocument& rPdf, const TrackT<float>& rTrack, double pLeft, double pBottom, double pTop,
               double pRight, double pXScale, double pYScale, double pYMin) {
  const boost::shared_ptr<TrackT<float>::Buffer> lSamples = rTrack.getSamples();
  const double lRate = rTrack.getSampleRate();
  // Written as a negated comparison so that a NaN rate is turned away as well as zero and negative
  // ones.
  if (!lSamples || !(lRate > 0)) return;
  // Held until the curve is drawn, so that the count and the samples read by index belong to the
  // same state of the buffer.
  boost::recursive_mutex::scoped_lock lLock(*lSamples->getMutex());
  const std::size_t lCount = lSamples->size();
  if (lCount < 2) return;
  // Two seconds in samples: at 1000 Hz the window is 2000, so a buffer of 5000 starts at 3000. One
  // of 1500 starts at 0 and fills only the first 1500 ms of the graph.
  const double lWindow = 2 * lRate;
  const std::size_t lStart = static_cast<double>(lCount) > lWindow ? static_cast<std::size_t>(lCount - lWindow) : 0;
  rPdf.SetDrawColour(0, 0, 0);
  rPdf.SetFillColour(0, 0, 0);
  const double lMsPerSample = 1000.0 / lRate;
  double lPrevX = pLeft, lPrevY = pBottom - ((*lSamples)[lStart] - pYMin) * pYScale;
  for (std::size_t lIndex = lStart + 1; lIndex < lCount; ++lIndex) {
    double lX = pLeft + (lIndex - lStart) * lMsPerSample * pXScale;
    double lY = pBottom - ((*lSamples)[lIndex] - pYMin) * pYScale;
    // Clipping works on copies: the next segment has to start at the true sample, not where this
    // one was cut off, or its slope would change.
    double lX1 = lPrevX, lY1 = lPrevY, lX2 = lX, lY2 = lY;
    if (clipSegment(lX1, lY1, lX2, lY2, pLeft, pTop, pRight, pBottom)) rPdf.Line(lX1, lY1, lX2, lY2);
    lPrevX = lX;
    lPrevY = lY;
  }
}

}  // namespace

void pdfWriteCell(PdfDocument& rPdf, const std::vector<const std::vector<wxString>*>& pColumns,
                  const float* pWidths) {
  rPdf.SetFont(rPdf.GetFontFamily(), "I", 0);
  const double lX0 = rPdf.GetX(), lY0 = rPdf.GetY();
  double lX = lX0;
  for (std::size_t lColumn = 0; lColumn < pColumns.size(); ++lColumn) {
    // Each column starts again at the table's top. A null column draws nothing but still takes up
    // its width, so pWidths needs an entry for it too.
    rPdf.SetXY(lX, lY0);
    const bool lEven = lColumn % 2 == 0;
    if (pColumns[lColumn]) {
      for (const wxString& rText : *pColumns[lColumn]) {
        rPdf.SetFont(rPdf.GetFontFamily(), lEven ? "I" : "", 0);
        rPdf.Cell(pWidths[lColumn], 5, wide(rText), 15, 2, lEven ? 'R' : 'C', false);
      }
    }
    lX += pWidths[lColumn];
  }
  // Only x goes back. After a last column shorter than the others, y lies beside their lower
  // cells; after a null or empty one it is still at the table's top.
  rPdf.SetX(lX0);
}

double pdfLineHeight(const PdfDocument& rPdf) {
  const PdfDocument::FontDescription lFont = rPdf.GetFontDescription();
  // Ascent and descent are in thousandths of the font size, the descent negative below the
  // baseline; 72 points make 25.4 mm. With 750 and -250 at 12 points the pitch is 12 * 1.2 / 72 *
  // 25.4 = 5.08 mm.
  return rPdf.GetFontSize() * ((lFont.mAscent - lFont.mDescent) / 1000.0 + 0.2) / 72.0 * 25.4;
}

void pdfWriteTextCentred(PdfDocument& rPdf, const wxString& pText, const kvo::Vector2<float>& pCentre) {
  const double lX = rPdf.GetX(), lY = rPdf.GetY();
  const PdfDocument::FontDescription lFont = rPdf.GetFontDescription();
  // The height of the text alone, without the leading pdfLineHeight adds, which would shift the
  // text off the centre.
  const double lHeight = rPdf.GetFontSize() * ((lFont.mAscent - lFont.mDescent) / 1000.0) / 72.0 * 25.4;
  const double lWidth = rPdf.GetStringWidth(wide(pText));
  rPdf.SetXY(pCentre.x - 0.5 * lWidth, pCentre.y - 0.5 * lHeight);
  rPdf.Cell(0, lHeight, wide(pText), 0, 0, 'L', false);
  rPdf.SetXY(lX, lY);
}

namespace {

// The first track's samples of its last two seconds: false without two of them.
bool lastTwoSecondsRange(const boost::shared_ptr<TracksT<float>>& pTracks, float& rMin, float& rMax) {
  if (!pTracks) return false;
  const std::vector<TracksT<float>::TrackPtr> lTracks = pTracks->getTracks();
  if (lTracks.empty() || !lTracks.front()) return false;
  const boost::shared_ptr<TrackT<float>::Buffer> lSamples = lTracks.front()->getSamples();
  const double lRate = lTracks.front()->getSampleRate();
  if (!lSamples || !(lRate > 0)) return false;
  boost::recursive_mutex::scoped_lock lLock(*lSamples->getMutex());
  const std::size_t lCount = lSamples->size();
  if (lCount < 2) return false;
  const double lWindow = 2 * lRate;
  const std::size_t lStart = static_cast<double>(lCount) > lWindow ? static_cast<std::size_t>(lCount - lWindow) : 0;
  bool lAny = false;
  for (std::size_t i = lStart; i < lCount; ++i) {
    const float lValue = (*lSamples)[i];
    // A NaN or an infinity would spoil the range. The first finite value sets both ends, so what
    // the caller passed in does not count; without one the result is false.
    if (!std::isfinite(lValue)) continue;
    rMin = lAny ? std::min(rMin, lValue) : lValue;
    rMax = lAny ? std::max(rMax, lValue) : lValue;
    lAny = true;
  }
  return lAny;
}

}  // namespace

kvo::Vector2<float> fittedValueRange(const boost::shared_ptr<TracksT<float>>& pTracks) {
  float lMin = 0, lMax = 0;
  if (!lastTwoSecondsRange(pTracks, lMin, lMax)) return kvo::Vector2<float>(0, 100);
  // A flat signal has no span of its own and gets a tenth of its magnitude, at least 1: constant
  // 50 counts as a span of 5.
  const double lSpan = lMax > lMin ? static_cast<double>(lMax) - lMin : std::max(1.0, std::fabs(lMin) * 0.1);
  // About five steps over the samples and a tenth of their span either side.
  const double lRaw = lSpan * 1.2 / 5;
  // Samples from 2 to 12 have a span of 10 and a raw step of 2.4; the decade is 1 and the first
  // factor to reach 2.4 is 5. The ends 1 and 13 then widen to 0 and 15. A raw step above five
  // decades, such as 7.2, keeps the preset 10.
  const double lDecade = std::pow(10.0, std::floor(std::log10(lRaw)));
  double lStep = 10 * lDecade;
  for (const double lFactor : {1.0, 2.0, 5.0})
    if (lFactor * lDecade >= lRaw) {
      lStep = lFactor * lDecade;
      break;
    }
  // The samples are floats: a step's multiple within rounding counts as reached.
  const double lLow = std::floor((lMin - 0.1 * lSpan) / lStep + 1e-4) * lStep;
  const double lHigh = std::ceil((lMax + 0.1 * lSpan) / lStep - 1e-4) * lStep;
  return kvo::Vector2<float>(static_cast<float>(lLow), static_cast<float>(lHigh));
}

void drawTracksToPdf(PdfDocument& rPdf, const boost::shared_ptr<TracksT<float>>& pTracks,
                     const kvo::Box2<float>& pArea, const wxString& pTitle, const kvo::Vector2<float>& pValueRange) {
  const double lX = rPdf.GetX(), lY = rPdf.GetY(), lLineWidth = rPdf.GetLineWidth();
  rPdf.SetFont(rPdf.GetFontFamily(), "", 8);
  rPdf.SetLineWidth(0.2);
  // The box keeps its smaller y as mMin: that is the upper edge on the page.
  const double lX1 = pArea.mMin.x, lX2 = pArea.mMax.x, lLower = pArea.mMax.y, lUpper = pArea.mMin.y;
  // The margins leave room for the labels, the units and the title: an area of 100 x 60 mm leaves
  // a plot of 77 x 42 mm.
  const double lLeft = lX1 + 13, lBottom = lLower - 8, lTop = lUpper + 10, lRight = lX2 - 10;
  const double lW = lRight - lLeft, lH = lBottom - lTop;
  rPdf.Arrow(lLeft, lBottom, lRight + 4, lBottom, 0.2, 1, 1);
  rPdf.Arrow(lLeft, lBottom, lLeft, lUpper + 6, 0.2, 1, 1);
  pdfWriteTextCentred(rPdf, wxString::FromUTF8("m/s\xc2\xb2"), kvo::Vector2<float>(lLeft + 5.5, lTop - 4));
  pdfWriteTextCentred(rPdf, "ms", kvo::Vector2<float>(lRight + 2, lBottom - 4));
  pdfWriteTextCentred(rPdf, pTitle, kvo::Vector2<float>(lLeft + lW * 0.5, lUpper + 2.5));

  RulerHelper lTime, lValue;
  lTime.setRange(kvo::Vector2<float>(0, 2000));
  // The rulers count in tenths of a millimetre, 770 for a plot 77 mm wide. A negative width must
  // not reach the conversion to unsigned, so it becomes 0.
  lTime.setLength(lW > 0 ? static_cast<unsigned int>(lW * 10) : 0);
  lTime.setMinimumTickSpacing(250);
  lTime.update();
  // An empty or reversed range is replaced by 100 units above its lower end, (5, 5) by 5 to 105,
  // which also keeps the division for lYScale away from zero.
  const double lYMin = pValueRange.x, lYSpan = pValueRange.y > pValueRange.x ? pValueRange.y - pValueRange.x : 100.0;
  lValue.setRange(kvo::Vector2<float>(static_cast<float>(lYMin), static_cast<float>(lYMin + lYSpan)));
  lValue.setLength(lH > 0 ? static_cast<unsigned int>(lH * 10) : 0);
  lValue.setMinimumTickSpacing(100);
  lValue.update();
  const double lXScale = lW / 2000.0, lYScale = lH / lYSpan;

  // Without a track the graph still gets its axes, ticks and labels, only no curve.
  if (pTracks) {
    const std::vector<TracksT<float>::TrackPtr> lTracks = pTracks->getTracks();
    if (!lTracks.empty() && lTracks.front())
      drawCurve(rPdf, *lTracks.front(), lLeft, lBottom, lTop, lRight, lXScale, lYScale, lYMin);
  }

  const std::vector<RulerHelper::Tick>& rTimeTicks = lTime.getTicks();
  for (std::size_t lTick = 1; lTick < rTimeTicks.size(); ++lTick) {
    const double lTickX = lLeft + rTimeTicks[lTick].mValue * lXScale;
    pdfWriteTextCentred(rPdf, wxString(rTimeTicks[lTick].mLabel), kvo::Vector2<float>(lTickX, lBottom + 6));
    rPdf.Line(lTickX, lBottom, lTickX, lBottom + 3);
  }
  for (const RulerHelper::Tick& rTick : lTime.getMinorTicks()) {
    const double lTickX = lLeft + rTick.mValue * lXScale;
    rPdf.Line(lTickX, lBottom, lTickX, lBottom + 1.5);
  }
  const std::vector<RulerHelper::Tick>& rValueTicks = lValue.getTicks();
  for (std::size_t lTick = 1; lTick < rValueTicks.size(); ++lTick) {
    // The plot's lower edge stands for lYMin, not for zero: with a range of 20 to 120 over 42 mm,
    // the value 70 lies 50 * 0.42 = 21 mm above it.
    const double lTickY = lBottom - (rValueTicks[lTick].mValue - lYMin) * lYScale;
    pdfWriteTextCentred(rPdf, wxString(rValueTicks[lTick].mLabel), kvo::Vector2<float>(lLeft - 8, lTickY));
    rPdf.Line(lLeft - 3, lTickY, lLeft, lTickY);
  }
  // Unlike the minor time ticks, these carry labels too.
  for (const RulerHelper::Tick& rTick : lValue.getMinorTicks()) {
    const double lTickY = lBottom - (rTick.mValue - lYMin) * lYScale;
    pdfWriteTextCentred(rPdf, wxString(rTick.mLabel), kvo::Vector2<float>(lLeft - 8, lTickY));
    rPdf.Line(lLeft - 1.5, lTickY, lLeft, lTickY);
  }
  rPdf.SetXY(lX, lY);
  rPdf.SetLineWidth(lLineWidth);
}

}  // namespace kvo
