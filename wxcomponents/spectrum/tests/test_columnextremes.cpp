// The reduction of a curve to its extremes per pixel column: columns at 1,
// 2, 3.5 and 1000 points each keep every minimum and maximum, a single-point
// spike and dip survive, points on a boundary open the next column, empty
// columns are left out and the order of the extremes follows the curve.
#include "wxcomponents/spectrum/columnextremes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <vector>

namespace {

using Points = std::vector<kvo::Vector2<float>>;

// n points at pBinsPerColumn per unit-wide column from x = 0, pseudo-random
// values in [0, 1) with a spike of 50 at pSpike and a dip of -50 at pDip.
Points curve(std::size_t n, double pBinsPerColumn, std::size_t pSpike, std::size_t pDip) {
  Points lPoints(n);
  std::uint32_t lState = 12345u;
  for (std::size_t i = 0; i < n; ++i) {
    lState = lState * 1664525u + 1013904223u;
    lPoints[i].x = static_cast<float>(static_cast<double>(i) / pBinsPerColumn);
    lPoints[i].y = static_cast<float>(lState >> 8) / 16777216.0f;
  }
  lPoints[pSpike].y = 50.0f;
  lPoints[pDip].y = -50.0f;
  return lPoints;
}

}  // namespace

TEST(ColumnExtremes, EveryColumnKeepsItsMinimumAndMaximum) {
  struct Case {
    double mBinsPerColumn;
    std::size_t mPoints;
    std::size_t mSpike;
    std::size_t mDip;
    std::size_t mColumns;
  };
  const Case lCases[] = {
      {1.0, 10, 3, 7, 10},
      {2.0, 10, 3, 7, 5},
      {3.5, 14, 6, 7, 4},  // 4, 3, 4 and 3 points; 7 / 3.5 = 2 opens column 2
      {1000.0, 10000, 4321, 4322, 10},
  };
  for (const Case& c : lCases) {
    const Points lPoints = curve(c.mPoints, c.mBinsPerColumn, c.mSpike, c.mDip);
    std::vector<kvo::ColumnExtremes> lColumns;
    kvo::reduceToColumns(lPoints.data(), lPoints.size(), 0.0f, 1.0f, lColumns);
    ASSERT_EQ(lColumns.size(), c.mColumns) << c.mBinsPerColumn;
    // Expected: the points grouped by column in integer arithmetic.
    std::map<long, std::pair<float, float>> lExpected;
    for (std::size_t i = 0; i < lPoints.size(); ++i) {
      const long k = static_cast<long>(std::floor(static_cast<double>(i) / c.mBinsPerColumn + 1e-9));
      auto lIt = lExpected.find(k);
      if (lIt == lExpected.end())
        lExpected[k] = std::make_pair(lPoints[i].y, lPoints[i].y);
      else
        lIt->second = std::make_pair(std::min(lIt->second.first, lPoints[i].y),
                                     std::max(lIt->second.second, lPoints[i].y));
    }
    std::size_t j = 0;
    for (const auto& rColumn : lExpected) {
      ASSERT_LT(j, lColumns.size());
      EXPECT_EQ(lColumns[j].mColumn, rColumn.first) << c.mBinsPerColumn;
      EXPECT_EQ(lColumns[j].mMin, rColumn.second.first) << c.mBinsPerColumn << " column " << rColumn.first;
      EXPECT_EQ(lColumns[j].mMax, rColumn.second.second) << c.mBinsPerColumn << " column " << rColumn.first;
      ++j;
    }
    const long lSpikeColumn = static_cast<long>(std::floor(static_cast<double>(c.mSpike) / c.mBinsPerColumn));
    const long lDipColumn = static_cast<long>(std::floor(static_cast<double>(c.mDip) / c.mBinsPerColumn));
    for (const kvo::ColumnExtremes& rColumn : lColumns) {
      if (rColumn.mColumn == lSpikeColumn) {
        EXPECT_EQ(rColumn.mMax, 50.0f) << c.mBinsPerColumn;
      }
      if (rColumn.mColumn == lDipColumn) {
        EXPECT_EQ(rColumn.mMin, -50.0f) << c.mBinsPerColumn;
      }
    }
  }
}

TEST(ColumnExtremes, EdgesGapsAndOrder) {
  std::vector<kvo::ColumnExtremes> lColumns(3);
  kvo::reduceToColumns(nullptr, 0, 0.0f, 1.0f, lColumns);
  EXPECT_TRUE(lColumns.empty());

  // Left of the origin, on a boundary, a gap of two empty columns, one point.
  const Points lPoints = {{-0.5f, 2.0f}, {0.0f, 5.0f}, {0.25f, -1.0f}, {0.5f, 3.0f}, {0.75f, 9.0f},
                          {1.0f, 9.0f},  {1.5f, -2.0f}, {4.0f, 7.0f}};
  kvo::reduceToColumns(lPoints.data(), lPoints.size(), 0.0f, 1.0f, lColumns);
  ASSERT_EQ(lColumns.size(), 4u);
  EXPECT_EQ(lColumns[0].mColumn, -1);
  EXPECT_EQ(lColumns[0].mMin, 2.0f);
  EXPECT_EQ(lColumns[0].mMax, 2.0f);
  EXPECT_EQ(lColumns[1].mColumn, 0);
  EXPECT_EQ(lColumns[1].mMin, -1.0f);
  EXPECT_EQ(lColumns[1].mMax, 9.0f);
  EXPECT_TRUE(lColumns[1].mMinFirst);  // -1 before 9
  EXPECT_EQ(lColumns[1].first(), -1.0f);
  EXPECT_EQ(lColumns[1].second(), 9.0f);
  EXPECT_EQ(lColumns[2].mColumn, 1);
  EXPECT_FALSE(lColumns[2].mMinFirst);  // 9 before -2
  EXPECT_EQ(lColumns[2].first(), 9.0f);
  EXPECT_EQ(lColumns[2].second(), -2.0f);
  EXPECT_EQ(lColumns[3].mColumn, 4);
  EXPECT_EQ(lColumns[3].mMin, 7.0f);
  EXPECT_EQ(lColumns[3].mMax, 7.0f);

  // A shifted origin and a narrow column width.
  kvo::reduceToColumns(lPoints.data(), lPoints.size(), -0.5f, 0.25f, lColumns);
  ASSERT_EQ(lColumns.size(), lPoints.size());
  EXPECT_EQ(lColumns.front().mColumn, 0);
  EXPECT_EQ(lColumns.back().mColumn, 18);

  // No column width: nothing.
  kvo::reduceToColumns(lPoints.data(), lPoints.size(), 0.0f, 0.0f, lColumns);
  EXPECT_TRUE(lColumns.empty());
}
