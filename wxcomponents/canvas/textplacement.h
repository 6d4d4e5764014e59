// Where GLTextDrawer puts a string: the text's box (relative to its origin)
// is anchored with one of three alignments, then moved where the fit flags
// allow so that as much of it as possible lies inside the viewport. Pure
// arithmetic on boxes, without OpenGL, so it can be checked with given boxes.
//
//   kvo::Box3<double> lBox;
//   kvo::TextPlacement::placeText(lTextBox, lAnchor, kvo::TextPlacement::CENTER,
//                                 kvo::TextPlacement::FIT_HORIZONTALLY, lViewport, lOffset, lBox);
//   // the glyphs fill lBox: the origin goes to lBox.mMin - lTextBox.mMin
//
// A candidate box scores the area of its x-y overlap with the viewport; a
// candidate its flag does not allow scores 0. Ties keep the earlier
// candidate.
#pragma once

#include "rizazureva/foundation/box3.h"
#include "rizazureva/foundation/vector3.h"

#include <vector>

namespace kvo {

struct TextPlacement {
  // LEFT: the text starts at the anchor; RIGHT: it ends there; CENTER: it is
  // centred on it.
  enum AlignmentMode { LEFT = 0, RIGHT = 1, CENTER = 2 };
  // Combinable: the text may be moved sideways, vertically.
  enum FitFlags { FIT_HORIZONTALLY = 1, FIT_VERTICALLY = 2 };

  // Area of the x-y rectangle of the overlap of the two boxes; 0 when they
  // do not overlap.
  static double score(const Box3<double>& pBox, const Box3<double>& pViewport);

  // Candidates: the box; moved by -w/2 and +w/2 (FIT_HORIZONTALLY); moved by
  // -h/2 and +h/2 (FIT_VERTICALLY). The best one replaces the box.
  static void fitCentered(Box3<double>& rBox, int pFitFlags, const Box3<double>& pViewport);
  // The box (then moved by +offset.x), the box moved left by its width (then
  // by -offset.x, FIT_HORIZONTALLY) or down by its height (then by -offset.y,
  // FIT_VERTICALLY).
  static void fitLeftAligned(Box3<double>& rBox, int pFitFlags, const Box3<double>& pViewport,
                             const Vector3<double>& pOffset);
  // The mirror of fitLeftAligned: the kept box moves by -offset.x, the box
  // moved right by its width by +offset.x.
  static void fitRightAligned(Box3<double>& rBox, int pFitFlags, const Box3<double>& pViewport,
                              const Vector3<double>& pOffset);

  // The placed box of a text whose box relative to its origin is pTextBox:
  // anchored by the mode, then fitted. False, with rPlaced untouched, for a
  // mode that is none of the three.
  static bool placeText(const Box3<double>& pTextBox, const Vector3<double>& pAnchor, int pMode, int pFitFlags,
                        const Box3<double>& pViewport, const Vector3<double>& pOffset, Box3<double>& rPlaced);

  // Whether the boxes come closer than pGap on both x and y (overlapping
  // boxes do for any gap of 0 or more).
  static bool tooClose(const Box3<double>& a, const Box3<double>& b, double pGap);

  // Which labels of a row (or a column) to draw: pBoxes are their placed
  // boxes, left to right (bottom to top), pFirstIndex the grid index of the
  // first. Drawn are the labels
  // whose grid index is a multiple of the smallest stride of 1, 2, 5, 10,
  // 20, 50, ... that leaves at least pGap between neighbours; should the
  // first or the last label (moved inwards to stay whole) still come too
  // close to its neighbour, the neighbour is left out. The subset stays put
  // while the row scrolls by whole grid steps.
  static std::vector<bool> thinOutRow(const std::vector<Box3<double>>& pBoxes, long long pFirstIndex, double pGap);

  // pBox moved up or down, the least distance, to keep pGap from each box of
  // pTaken and to lie between the viewport's bottom and top; unmoved when it
  // clears them already or when no such place exists.
  static Box3<double> stackApart(const Box3<double>& pBox, const std::vector<Box3<double>>& pTaken, double pGap,
                                 const Box3<double>& pViewport);
};

}  // namespace kvo
