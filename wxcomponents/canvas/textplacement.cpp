/*
 * Works out where text boxes go on a canvas by comparing axis-aligned boxes only; no state is kept
 * between calls. placeText anchors a box by its mode, then passes it to one of the three fit
 * methods, which keep the candidate with the highest score. Independently of that, thinOutRow
 * tries ever wider strides through strideFits, and stackApart shifts a single box vertically.
 * These last two share tooClose as their one test of spacing.
 */
#include "wxcomponents/canvas/textplacement.h"

#include <algorithm>
#include <cmath>

namespace kvo {

namespace {

Box3<double> moved(const Box3<double>& pBox, double pDx, double pDy) {
  Box3<double> lBox(pBox);
  lBox.offset(Vector3<double>(pDx, pDy, 0.0));
  return lBox;
}

// The labels of one stride, edges resolved; false when two inner ones collide.
bool strideFits(const std::vector<Box3<double>>& pBoxes, long long pFirstIndex, long long pStride, double pGap,
                std::vector<bool>& rShown) {
  const std::size_t n = pBoxes.size();
  std::vector<std::size_t> lChosen;
  for (std::size_t i = 0; i < n; ++i) {
    const long long lIndex = pFirstIndex + static_cast<long long>(i);
    // Tied to the grid index, not the position in the row: with pFirstIndex -3 and stride 5,
    // positions 3 and 8 are chosen (indices 0 and 5).
    if (((lIndex % pStride) + pStride) % pStride == 0) lChosen.push_back(i);
  }
  // The first and the last label of the row win over their neighbours.
  const bool lFirstEdge = !lChosen.empty() && lChosen.front() == 0;
  const bool lLastEdge = !lChosen.empty() && lChosen.back() == n - 1;
  std::vector<bool> lKeep(lChosen.size(), true);
  // Stops short of the last chosen label, whose clash with the first is settled separately below.
  for (std::size_t j = 1; lFirstEdge && j + 1 < lChosen.size(); ++j) {
    if (!TextPlacement::tooClose(pBoxes[lChosen[0]], pBoxes[lChosen[j]], pGap)) break;
    lKeep[j] = false;
  }
  // The test reads j before decrementing it, so four chosen labels visit 2, then 1, and never 0.
  // With none chosen, size() - 1 wraps around, but lLastEdge is then false and ends the loop
  // first.
  for (std::size_t j = lChosen.size() - 1; lLastEdge && j-- > 1;) {
    if (!lKeep[j] || !TextPlacement::tooClose(pBoxes[lChosen.back()], pBoxes[lChosen[j]], pGap)) break;
    lKeep[j] = false;
  }
  // Two edge labels too close to each other: the last one stays.
  if (lChosen.size() >= 2 && lFirstEdge && lLastEdge &&
      TextPlacement::tooClose(pBoxes[lChosen.front()], pBoxes[lChosen.back()], pGap))
    lKeep.front() = false;
  // n is no valid position, so it stands for "no label kept yet".
  std::size_t lPrevious = n;
  for (std::size_t j = 0; j < lChosen.size(); ++j) {
    if (!lKeep[j]) continue;
    // Labels dropped for an edge are skipped already; a clash among the kept ones rejects the
    // whole stride and leaves rShown as it was.
    if (lPrevious != n && TextPlacement::tooClose(pBoxes[lPrevious], pBoxes[lChosen[j]], pGap)) return false;
    lPrevious = lChosen[j];
  }
  rShown.assign(n, false);
  for (std::size_t j = 0; j < lChosen.size(); ++j)
    if (lKeep[j]) rShown[lChosen[j]] = true;
  return true;
}

}  // namespace

// Example: labels 30 wide, 10 apart, gap 5, indices 0 to 20. Strides 1 and 2 still leave inner
// labels starting 10 and 20 apart, under the 35 needed; stride 5 gives 50 and is taken. An empty
// row returns an empty result at stride 1.
std::vector<bool> TextPlacement::thinOutRow(const std::vector<Box3<double>>& pBoxes, long long pFirstIndex,
                                            double pGap) {
  std::vector<bool> lShown;
  // Ends: a stride past the row keeps at most one label, which always fits.
  for (long long lDecade = 1;; lDecade *= 10)
    for (const long long lStep : {1LL, 2LL, 5LL})
      if (strideFits(pBoxes, pFirstIndex, lStep * lDecade, pGap, lShown)) return lShown;
}

Box3<double> TextPlacement::stackApart(const Box3<double>& pBox, const std::vector<Box3<double>>& pTaken, double pGap,
                                       const Box3<double>& pViewport) {
  const auto lFree = [&](const Box3<double>& rBox) {
    if (rBox.mMin.y < pViewport.mMin.y || rBox.mMax.y > pViewport.mMax.y) return false;
    return std::none_of(pTaken.begin(), pTaken.end(),
                        [&](const Box3<double>& rTaken) { return tooClose(rBox, rTaken, pGap); });
  };
  if (lFree(pBox)) return pBox;
  // The places just above and just below each taken box, nearest first.
  std::vector<double> lShifts;
  for (const Box3<double>& rTaken : pTaken) {
    // Example: pBox at y 0 to 10, a taken box at 5 to 15, gap 2: the shifts are +17 and -7, so -7
    // is tried first.
    lShifts.push_back(rTaken.mMax.y + pGap - pBox.mMin.y);
    lShifts.push_back(rTaken.mMin.y - pGap - pBox.mMax.y);
  }
  std::stable_sort(lShifts.begin(), lShifts.end(),
                   [](double a, double b) { return std::fabs(a) < std::fabs(b); });
  for (const double lShift : lShifts) {
    // Each shift starts from the original box and clears the taken box it came from, but may hit
    // another, hence the full test again.
    const Box3<double> lMoved = moved(pBox, 0.0, lShift);
    if (lFree(lMoved)) return lMoved;
  }
  return pBox;
}

// The comparisons are strict, so boxes exactly pGap apart are not too close; stackApart relies on
// this, as its shifts leave just that distance.
bool TextPlacement::tooClose(const Box3<double>& a, const Box3<double>& b, double pGap) {
  return a.mMin.x < b.mMax.x + pGap && b.mMin.x < a.mMax.x + pGap && a.mMin.y < b.mMax.y + pGap &&
         b.mMin.y < a.mMax.y + pGap;
}

double TextPlacement::score(const Box3<double>& pBox, const Box3<double>& pViewport) {
  const Box3<double> lOverlap = pBox.findIntersection(pViewport);
  return (lOverlap.mMax.x - lOverlap.mMin.x) * (lOverlap.mMax.y - lOverlap.mMin.y);
}

void TextPlacement::fitCentered(Box3<double>& rBox, int pFitFlags, const Box3<double>& pViewport) {
  const double w = rBox.getWidth();
  const double h = rBox.getHeight();
  const bool lHorizontal = (pFitFlags & FIT_HORIZONTALLY) != 0;
  const bool lVertical = (pFitFlags & FIT_VERTICALLY) != 0;
  // All candidates start from the original box, so even with both flags set the text moves along
  // one axis only.
  const Box3<double> lCandidates[4] = {moved(rBox, -w / 2.0, 0.0), moved(rBox, w / 2.0, 0.0),
                                       moved(rBox, 0.0, -h / 2.0), moved(rBox, 0.0, h / 2.0)};
  const bool lAllowed[4] = {lHorizontal, lHorizontal, lVertical, lVertical};
  Box3<double> lBest(rBox);
  double lBestScore = score(rBox, pViewport);
  for (int i = 0; i < 4; ++i) {
    const double lScore = lAllowed[i] ? score(lCandidates[i], pViewport) : 0.0;
    // Example: width 40 centred at x 5, viewport from 0 to 100: the box shows 25 of its width,
    // moved right by 20 it shows all 40 and wins.
    if (lScore > lBestScore) {
      lBestScore = lScore;
      lBest = lCandidates[i];
    }
  }
  rBox = lBest;
}

void TextPlacement::fitLeftAligned(Box3<double>& rBox, int pFitFlags, const Box3<double>& pViewport,
                                   const Vector3<double>& pOffset) {
  const Box3<double> lLeft = moved(rBox, -rBox.getWidth(), 0.0);
  const Box3<double> lDown = moved(rBox, 0.0, -rBox.getHeight());
  // Scored before pOffset is applied, so the offset has no influence on the choice.
  const double a0 = score(rBox, pViewport);
  const double aL = (pFitFlags & FIT_HORIZONTALLY) ? score(lLeft, pViewport) : 0.0;
  const double aD = (pFitFlags & FIT_VERTICALLY) ? score(lDown, pViewport) : 0.0;
  // With no overlap anywhere all scores are 0 and the box stays on its side, moved only by the
  // offset.
  if (a0 >= aL && a0 >= aD) {
    rBox.offsetX(pOffset.x);
  } else if (aL >= a0 && aL >= aD) {
    rBox = lLeft;
    rBox.offsetX(-pOffset.x);
  } else {
    // Reached only when moving down beats both others outright; the x offset is not applied here.
    rBox = lDown;
    rBox.offsetY(-pOffset.y);
  }
}

void TextPlacement::fitRightAligned(Box3<double>& rBox, int pFitFlags, const Box3<double>& pViewport,
                                    const Vector3<double>& pOffset) {
  // Starts where the right-aligned text ended, so the text flips to the other side of its anchor.
  const Box3<double> lRight = moved(rBox, rBox.getWidth(), 0.0);
  const Box3<double> lDown = moved(rBox, 0.0, -rBox.getHeight());
  const double a0 = score(rBox, pViewport);
  const double aR = (pFitFlags & FIT_HORIZONTALLY) ? score(lRight, pViewport) : 0.0;
  const double aD = (pFitFlags & FIT_VERTICALLY) ? score(lDown, pViewport) : 0.0;
  if (a0 >= aR && a0 >= aD) {
    rBox.offsetX(-pOffset.x);
  } else if (aR >= a0 && aR >= aD) {
    rBox = lRight;
    rBox.offsetX(pOffset.x);
  } else {
    rBox = lDown;
    rBox.offsetY(-pOffset.y);
  }
}

bool TextPlacement::placeText(const Box3<double>& pTextBox, const Vector3<double>& pAnchor, int pMode,
                              int pFitFlags, const Box3<double>& pViewport, const Vector3<double>& pOffset,
                              Box3<double>& rPlaced) {
  Box3<double> lBox(pTextBox);
  switch (pMode) {
    case LEFT:
      // Puts the text's origin on the anchor; the box's left edge differs from it by
      // pTextBox.mMin.x.
      lBox.offset(pAnchor);
      fitLeftAligned(lBox, pFitFlags, pViewport, pOffset);
      break;
    case RIGHT:
      lBox.offset(pAnchor - Vector3<double>(lBox.getWidth(), 0.0, 0.0));
      fitRightAligned(lBox, pFitFlags, pViewport, pOffset);
      break;
    case CENTER:
      // Centres the box itself, not the origin, on the anchor; pOffset plays no part in this mode.
      lBox.offset(pAnchor - lBox.getCenter());
      fitCentered(lBox, pFitFlags, pViewport);
      break;
    default:
      return false;
  }
  rPlaced = lBox;
  return true;
}

}  // namespace kvo
