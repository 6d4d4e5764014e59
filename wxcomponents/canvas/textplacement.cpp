#include "wxcomponents/canvas/textplacement.h"

namespace kvo {

namespace {

Box3<double> moved(const Box3<double>& pBox, double pDx, double pDy) {
  Box3<double> lBox(pBox);
  lBox.offset(Vector3<double>(pDx, pDy, 0.0));
  return lBox;
}

}  // namespace

double TextPlacement::score(const Box3<double>& pBox, const Box3<double>& pViewport) {
  const Box3<double> lOverlap = pBox.findIntersection(pViewport);
  return (lOverlap.mMax.x - lOverlap.mMin.x) * (lOverlap.mMax.y - lOverlap.mMin.y);
}

void TextPlacement::fitCentered(Box3<double>& rBox, int pFitFlags, const Box3<double>& pViewport) {
  const double w = rBox.getWidth();
  const double h = rBox.getHeight();
  const bool lHorizontal = (pFitFlags & FIT_HORIZONTALLY) != 0;
  const bool lVertical = (pFitFlags & FIT_VERTICALLY) != 0;
  const Box3<double> lCandidates[4] = {moved(rBox, -w / 2.0, 0.0), moved(rBox, w / 2.0, 0.0),
                                       moved(rBox, 0.0, -h / 2.0), moved(rBox, 0.0, h / 2.0)};
  const bool lAllowed[4] = {lHorizontal, lHorizontal, lVertical, lVertical};
  Box3<double> lBest(rBox);
  double lBestScore = score(rBox, pViewport);
  for (int i = 0; i < 4; ++i) {
    const double lScore = lAllowed[i] ? score(lCandidates[i], pViewport) : 0.0;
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
  const double a0 = score(rBox, pViewport);
  const double aL = (pFitFlags & FIT_HORIZONTALLY) ? score(lLeft, pViewport) : 0.0;
  const double aD = (pFitFlags & FIT_VERTICALLY) ? score(lDown, pViewport) : 0.0;
  if (a0 >= aL && a0 >= aD) {
    rBox.offsetX(pOffset.x);
  } else if (aL >= a0 && aL >= aD) {
    rBox = lLeft;
    rBox.offsetX(-pOffset.x);
  } else {
    rBox = lDown;
    rBox.offsetY(-pOffset.y);
  }
}

void TextPlacement::fitRightAligned(Box3<double>& rBox, int pFitFlags, const Box3<double>& pViewport,
                                    const Vector3<double>& pOffset) {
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
      lBox.offset(pAnchor);
      fitLeftAligned(lBox, pFitFlags, pViewport, pOffset);
      break;
    case RIGHT:
      lBox.offset(pAnchor - Vector3<double>(lBox.getWidth(), 0.0, 0.0));
      fitRightAligned(lBox, pFitFlags, pViewport, pOffset);
      break;
    case CENTER:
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
