// Text placement with given boxes: anchoring by alignment, fitting into the
// viewport, ties keeping the earlier candidate, the LEFT/RIGHT offsets.
#include "wxcomponents/canvas/textplacement.h"

#include <gtest/gtest.h>

#include <ostream>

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

}  // namespace
