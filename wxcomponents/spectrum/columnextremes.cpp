#include "wxcomponents/spectrum/columnextremes.h"

#include <cmath>

namespace kvo {

void reduceToColumns(const kvo::Vector2<float>* pPoints, std::size_t pCount, float pOrigin, float pColumnWidth,
                     std::vector<ColumnExtremes>& rColumns) {
  rColumns.clear();
  if (pCount == 0 || !(pColumnWidth > 0.0f)) return;
  const double lScale = 1.0 / static_cast<double>(pColumnWidth);
  ColumnExtremes* lCurrent = nullptr;
  std::size_t lMinAt = 0;
  std::size_t lMaxAt = 0;
  for (std::size_t i = 0; i < pCount; ++i) {
    const float v = pPoints[i].y;
    const long k =
        static_cast<long>(std::floor((static_cast<double>(pPoints[i].x) - static_cast<double>(pOrigin)) * lScale));
    if (!lCurrent || k != lCurrent->mColumn) {
      if (lCurrent) lCurrent->mMinFirst = lMinAt <= lMaxAt;
      rColumns.emplace_back();
      lCurrent = &rColumns.back();
      lCurrent->mColumn = k;
      lCurrent->mMin = lCurrent->mMax = v;
      lMinAt = lMaxAt = i;
      continue;
    }
    if (v < lCurrent->mMin) {
      lCurrent->mMin = v;
      lMinAt = i;
    }
    if (v > lCurrent->mMax) {
      lCurrent->mMax = v;
      lMaxAt = i;
    }
  }
  lCurrent->mMinFirst = lMinAt <= lMaxAt;
}

}  // namespace kvo
