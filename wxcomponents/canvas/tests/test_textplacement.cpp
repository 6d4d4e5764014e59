// Text placement with given boxes: anchoring by alignment, fitting into the
// viewport, ties keeping the earlier candidate, the LEFT/RIGHT offsets; rows
// of axis labels thinned out and label blocks stacked apart, with measured
// text widths.
#include "wxcomponents/canvas/textplacement.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <vector>

namespace {

using kvo::Box3;
using kvo::TextPlacement;
using kvo::Vector3;

struct PlacementCase {
  const char* mName;
  Box3<double> mText;  // relative to the text origin
  int mMode;
  int mFlags;
  Vector3<double> mAnchor;
  Vector3<double> mOffset;
  double mMinX;  // expected minimum corner of the placed box
  double mMinY;
};

std::ostream& operator<<(std::ostream& rStream, const PlacementCase& pCase) { return rStream << pCase.mName; }

const Box3<double> sViewport(0, 0, 0, 100, 50, 0);
const Box3<double> s20x10(0, 0, 0, 20, 10, 0);
const Box3<double> s20x20(0, 0, 0, 20, 20, 0);
const Box3<double> s60x10(0, 0, 0, 60, 10, 0);
const Vector3<double> sNoOffset(0, 0, 0);
const Vector3<double> sOffset(3, 4, 0);

constexpr int H = TextPlacement::FIT_HORIZONTALLY;
constexpr int V = TextPlacement::FIT_VERTICALLY;

class TextPlacementTable : public ::testing::TestWithParam<PlacementCase> {};

TEST_P(TextPlacementTable, PlacesTheBox) {
  const PlacementCase& c = GetParam();
  Box3<double> lPlaced;
  ASSERT_TRUE(TextPlacement::placeText(c.mText, c.mAnchor, c.mMode, c.mFlags, sViewport, c.mOffset, lPlaced));
  EXPECT_DOUBLE_EQ(lPlaced.mMin.x, c.mMinX);
  EXPECT_DOUBLE_EQ(lPlaced.mMin.y, c.mMinY);
  // Placement moves the box, never resizes it.
  EXPECT_DOUBLE_EQ(lPlaced.getWidth(), c.mText.getWidth());
  EXPECT_DOUBLE_EQ(lPlaced.getHeight(), c.mText.getHeight());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TextPlacementTable,
    ::testing::Values(
        // CENTER: -8..12 would stick out; moved right by w/2 it lies inside.
        PlacementCase{"center_fit_h_moves_right", s20x10, TextPlacement::CENTER, H, {2, 25, 0}, sNoOffset, 2, 20},
        PlacementCase{"center_no_flags_stays", s20x10, TextPlacement::CENTER, 0, {2, 25, 0}, sNoOffset, -8, 20},
        PlacementCase{"center_fit_v_moves_down", s20x10, TextPlacement::CENTER, V, {50, 48, 0}, sNoOffset, 40, 38},
        PlacementCase{"center_h_only_ignores_v", s20x10, TextPlacement::CENTER, H, {50, 48, 0}, sNoOffset, 40, 43},
        // Inside: every allowed candidate ties with the box; the box stays.
        PlacementCase{"center_inside_stays", s20x10, TextPlacement::CENTER, H | V, {50, 25, 0}, sOffset, 40, 20},
        // +w/2 and -h/2 both score 300: the earlier (+w/2) wins.
        PlacementCase{"center_tie_keeps_earlier", s20x20, TextPlacement::CENTER, H | V, {5, 45, 0}, sNoOffset, 5, 35},
        // Wider than half the viewport, centred: moving only loses area.
        PlacementCase{"center_wide_stays", Box3<double>(0, 0, 0, 120, 10, 0), TextPlacement::CENTER, H, {50, 25, 0},
                      sNoOffset, -10, 20},
        // LEFT keeps the gap to the anchor.
        PlacementCase{"left_no_flags_offset", s20x10, TextPlacement::LEFT, 0, {10, 5, 0}, sOffset, 13, 5},
        PlacementCase{"left_no_flags_outside_stays", s20x10, TextPlacement::LEFT, 0, {95, 25, 0}, sOffset, 98, 25},
        // 5 px from the right edge: flipped to the left, ending at anchor - offset.x.
        PlacementCase{"left_flipped_left", s20x10, TextPlacement::LEFT, H | V, {95, 25, 0}, sOffset, 72, 25},
        PlacementCase{"left_moved_down", s20x10, TextPlacement::LEFT, V, {10, 45, 0}, sOffset, 10, 31},
        PlacementCase{"left_corner_prefers_left", s20x10, TextPlacement::LEFT, H | V, {95, 45, 0}, sOffset, 72, 45},
        // Box and flipped box score alike: the box stays.
        PlacementCase{"left_tie_box_stays", s60x10, TextPlacement::LEFT, H, {50, 25, 0}, sOffset, 53, 25},
        // Flipped and lowered score alike: flipped wins.
        PlacementCase{"left_tie_left_over_down", s20x20, TextPlacement::LEFT, H | V, {90, 40, 0}, sOffset, 67, 40},
        PlacementCase{"right_no_flags_offset", s20x10, TextPlacement::RIGHT, 0, {50, 25, 0}, sOffset, 27, 25},
        PlacementCase{"right_flipped_right", s20x10, TextPlacement::RIGHT, H, {5, 25, 0}, sOffset, 8, 25},
        PlacementCase{"right_moved_down", s20x10, TextPlacement::RIGHT, V, {50, 48, 0}, sOffset, 30, 34},
        PlacementCase{"right_tie_box_stays", s60x10, TextPlacement::RIGHT, H, {50, 25, 0}, sOffset, -13, 25},
        // A font box below the baseline and right of the origin moves with it.
        PlacementCase{"left_box_off_origin", Box3<double>(1, -3, 0, 21, 9, 0), TextPlacement::LEFT, 0, {10, 20, 0},
                      sNoOffset, 11, 17},
        PlacementCase{"center_box_off_origin", Box3<double>(1, -3, 0, 21, 9, 0), TextPlacement::CENTER, 0,
                      {10, 20, 0}, sNoOffset, 0, 14}),
    [](const ::testing::TestParamInfo<PlacementCase>& pInfo) { return std::string(pInfo.param.mName); });

TEST(TextPlacement, InvalidModeLeavesTheBoxUntouched) {
  Box3<double> lPlaced(7, 7, 0, 8, 8, 0);
  EXPECT_FALSE(TextPlacement::placeText(s20x10, Vector3<double>(10, 10, 0), 3, H | V, sViewport, sOffset, lPlaced));
  EXPECT_DOUBLE_EQ(lPlaced.mMin.x, 7);
  EXPECT_DOUBLE_EQ(lPlaced.mMax.y, 8);
}

TEST(TextPlacement, ScoreIsTheOverlapArea) {
  EXPECT_DOUBLE_EQ(TextPlacement::score(Box3<double>(90, 40, 0, 110, 60, 0), sViewport), 100.0);
  EXPECT_DOUBLE_EQ(TextPlacement::score(Box3<double>(-30, 0, 0, -10, 10, 0), sViewport), 0.0);
  EXPECT_DOUBLE_EQ(TextPlacement::score(Box3<double>(100, 0, 0, 120, 10, 0), sViewport), 0.0);
}

// A label box of the row [pMinX, pMaxX] x [0, 12].
Box3<double> label(double pMinX, double pMaxX) { return Box3<double>(pMinX, 0, 0, pMaxX, 12, 0); }

struct RowCase {
  const char* mName;
  std::vector<Box3<double>> mBoxes;
  long long mFirstIndex;
  std::vector<bool> mShown;
};

std::ostream& operator<<(std::ostream& rStream, const RowCase& pCase) { return rStream << pCase.mName; }

const std::vector<Box3<double>> sTight = {label(-14, 14), label(6, 34),   label(26, 54),  label(46, 74),
                                          label(66, 94),  label(86, 114), label(106, 134)};

class ThinOutRowTable : public ::testing::TestWithParam<RowCase> {};

TEST_P(ThinOutRowTable, KeepsTheLabelsApart) {
  const RowCase& c = GetParam();
  EXPECT_EQ(TextPlacement::thinOutRow(c.mBoxes, c.mFirstIndex, 4.0), c.mShown);
}

// Widths as the 12 pt font measures them: "1100" 28 px, "0" 7 px.
INSTANTIATE_TEST_SUITE_P(
    Cases, ThinOutRowTable,
    ::testing::Values(
        RowCase{"empty", {}, 0, {}}, RowCase{"one", {label(0, 28)}, 5, {true}},
        RowCase{"all_apart", {label(0, 20), label(30, 50), label(60, 80)}, 0, {true, true, true}},
        // 20 px apart, 28 px wide: every second, on the even grid indices.
        RowCase{"every_second", sTight, 0, {true, false, true, false, true, false, true}},
        RowCase{"every_second_by_grid_index", sTight, 1, {false, true, false, true, false, true, false}},
        RowCase{"negative_grid_index", sTight, -3, {false, true, false, true, false, true, false}},
        // Too short a row to collide inside: the border labels push their
        // neighbours out, whatever the grid index.
        RowCase{"short_row_borders_win", {label(-14, 14), label(6, 34), label(26, 54), label(46, 74), label(66, 94)}, 1,
                {true, false, true, false, true}},
        // 50 px wide every 20 px: the second would still touch, the fifth clears.
        RowCase{"every_fifth",
                {label(-25, 25), label(-5, 45), label(15, 65), label(35, 85), label(55, 105), label(75, 125)},
                0,
                {true, false, false, false, false, true}},
        // 50 ms per 40 px division: "1100" on the left border moved inwards
        // onto "1050", which gives way.
        RowCase{"left_edge_moved_in",
                {label(2, 30), label(26, 54), label(66, 94), label(106, 134), label(146, 174)},
                -22,
                {true, false, true, true, true}},
        RowCase{"right_edge_moved_in", {label(0, 28), label(40, 68), label(80, 108), label(100, 107)}, -3,
                {true, true, false, true}},
        // Only the two border labels, overlapping: the last one stays.
        RowCase{"two_edges", {label(2, 30), label(20, 48)}, 0, {false, true}}),
    [](const ::testing::TestParamInfo<RowCase>& pInfo) { return std::string(pInfo.param.mName); });

// Any division width and label width: the drawn labels keep the gap, form a
// regular subset of the grid between the borders and include the last one.
TEST(ThinOutRow, NeverOverlapsAtAnyZoom) {
  const double lCanvas = 400.0;
  for (double lCell = 6.0; lCell <= 90.0; lCell += 3.0) {
    for (double lWidth : {7.0, 21.0, 28.0, 35.0}) {
      std::vector<Box3<double>> lBoxes;
      for (double x = 0.0; x <= lCanvas; x += lCell) {
        const double lCentre = std::min(std::max(x, lWidth / 2 + 2), lCanvas - lWidth / 2 - 2);
        lBoxes.push_back(label(lCentre - lWidth / 2, lCentre + lWidth / 2));
      }
      // The newest label, on the right border, has grid index 0.
      const long long lFirst = 1 - static_cast<long long>(lBoxes.size());
      const std::vector<bool> lShown = TextPlacement::thinOutRow(lBoxes, lFirst, 4.0);
      ASSERT_EQ(lShown.size(), lBoxes.size());
      EXPECT_TRUE(lShown.back()) << lCell << " " << lWidth;
      std::vector<std::size_t> lInner;
      for (std::size_t i = 0; i < lShown.size(); ++i) {
        if (!lShown[i]) continue;
        if (i > 0 && i + 1 < lShown.size()) lInner.push_back(i);
        for (std::size_t j = i + 1; j < lShown.size(); ++j) {
          if (lShown[j]) {
            EXPECT_GE(lBoxes[j].mMin.x - lBoxes[i].mMax.x, 4.0) << lCell << " " << lWidth << " " << i << " " << j;
            break;
          }
        }
      }
      for (std::size_t k = 2; k < lInner.size(); ++k)
        EXPECT_EQ(lInner[k] - lInner[k - 1], lInner[1] - lInner[0]) << lCell << " " << lWidth;
    }
  }
}

struct StackCase {
  const char* mName;
  Box3<double> mBox;
  std::vector<Box3<double>> mTaken;
  double mMinY;  // expected bottom of the result
};

std::ostream& operator<<(std::ostream& rStream, const StackCase& pCase) { return rStream << pCase.mName; }

Box3<double> block(double pMinX, double pMinY, double pMaxX, double pMaxY) {
  return Box3<double>(pMinX, pMinY, 0, pMaxX, pMaxY, 0);
}

class StackApartTable : public ::testing::TestWithParam<StackCase> {};

TEST_P(StackApartTable, MovesTheBlockVertically) {
  const StackCase& c = GetParam();
  const Box3<double> lPlaced = TextPlacement::stackApart(c.mBox, c.mTaken, 2.0, block(0, 0, 200, 100));
  EXPECT_DOUBLE_EQ(lPlaced.mMin.y, c.mMinY);
  EXPECT_DOUBLE_EQ(lPlaced.mMin.x, c.mBox.mMin.x);
  EXPECT_DOUBLE_EQ(lPlaced.getWidth(), c.mBox.getWidth());
  EXPECT_DOUBLE_EQ(lPlaced.getHeight(), c.mBox.getHeight());
}

// Viewport 200 x 100, gap 2; blocks 20 px high like two lines of 12 pt text.
INSTANTIATE_TEST_SUITE_P(
    Cases, StackApartTable,
    ::testing::Values(StackCase{"nothing_taken", block(20, 15, 70, 35), {}, 15},
                      StackCase{"beside_stays", block(20, 15, 70, 35), {block(100, 10, 150, 30)}, 15},
                      // Below would leave the viewport: above.
                      StackCase{"above", block(20, 15, 70, 35), {block(0, 10, 60, 30)}, 32},
                      StackCase{"below_is_nearer", block(20, 35, 70, 55), {block(0, 40, 60, 60)}, 18},
                      // Above the first lands on the second: above both.
                      StackCase{"above_two", block(20, 12, 70, 32), {block(0, 10, 60, 30), block(0, 32, 60, 52)}, 54},
                      StackCase{"top_reached_goes_below", block(0, 70, 50, 90), {block(0, 60, 60, 98)}, 38},
                      StackCase{"no_room_stays", block(20, 15, 70, 35), {block(0, 0, 200, 100)}, 15}),
    [](const ::testing::TestParamInfo<StackCase>& pInfo) { return std::string(pInfo.param.mName); });

}  // namespace
