// The extremes of a curve per pixel column, for drawing a curve whose points
// outnumber the columns: one vertical segment per column from the lowest to
// the highest point falling in it keeps every spike at its full height at a
// cost bounded by the width. No window or GL; any thread.
//
//   std::vector<kvo::ColumnExtremes> lColumns;
//   kvo::reduceToColumns(lPoints.data(), lPoints.size(), lLeft, lColumnWidth, lColumns);
//   for (const kvo::ColumnExtremes& c : lColumns) ... c.first(), c.second() ...
//
// or point by point, without the points in memory:
//
//   kvo::ColumnReducer lReducer(lLeft, lColumnWidth, lColumns);
//   for (...) lReducer.add(x, y);
//   lReducer.finish();
//
// Column k holds the x in [origin + k w, origin + (k + 1) w); points left of
// the origin fall into negative columns. The points are ordered by x.
#pragma once

#include "rizazureva/foundation/vector2.h"

#include <cstddef>
#include <vector>

namespace kvo {

struct ColumnExtremes {
  long mColumn = 0;
  float mMin = 0.0f;
  float mMax = 0.0f;
  bool mMinFirst = true;  // the curve reaches its minimum before its maximum

  // The extremes in the order the curve passes them.
  float first() const { return mMinFirst ? mMin : mMax; }
  float second() const { return mMinFirst ? mMax : mMin; }
};

// Fills rColumns (emptied first) with the extremes of the points added, left
// to right; finish completes the last column. A column width that is not
// positive takes no points.
class ColumnReducer {
 public:
  ColumnReducer(float pOrigin, float pColumnWidth, std::vector<ColumnExtremes>& rColumns);
  void add(float x, float y);
  void finish();

 private:
  double mOrigin;
  double mScale;
  bool mValid;
  std::vector<ColumnExtremes>& mColumns;
  ColumnExtremes* mCurrent = nullptr;
  std::size_t mIndex = 0;
  std::size_t mMinAt = 0;
  std::size_t mMaxAt = 0;
};

// Replaces rColumns by the extremes of every column holding at least one of
// the pCount points, left to right.
void reduceToColumns(const kvo::Vector2<float>* pPoints, std::size_t pCount, float pOrigin, float pColumnWidth,
                     std::vector<ColumnExtremes>& rColumns);

}  // namespace kvo
