// The default ids of tracks come from per-class counters: this program makes
// no other tracks, so the first ids are known.
#include "wxcomponents/oscilloscope/tracks.h"

#include <gtest/gtest.h>

TEST(TrackIds, FloatTracksCountFromZeroAndDoubleTracksCountApart) {
  TrackT<float> lFirst;
  TrackT<double> lDoubleFirst;
  TrackT<float> lSecond;
  TrackT<double> lDoubleSecond;
  TrackT<float> lThird;
  EXPECT_EQ(lFirst.getId(), L"0");
  EXPECT_EQ(lSecond.getId(), L"1");
  EXPECT_EQ(lThird.getId(), L"2");
  EXPECT_EQ(lDoubleFirst.getId(), L"0");
  EXPECT_EQ(lDoubleSecond.getId(), L"1");
}
