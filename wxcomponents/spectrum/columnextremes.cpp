#include "wxcomponents/spectrum/columnextremes.h"

#include <cmath>

namespace kvo {

ColumnReducer::ColumnReducer(float pOrigin, float pColumnWidth, std::vector<ColumnExtremes>& rColumns)
    : mOrigin(static_cast<double>(pOrigin)),
      mScale(pColumnWidth > 0.0f ? 1.0 / static_cast<double>(pColumnWidth) : 0.0),
      mValid(pColumnWidth > 0.0f),
      mColumns(rColumns) {
  mColumns.clear();
}

void ColumnReducer::add(float x, float y) {
  if (!mValid) return;
  const std::size_t i = mIndex++;
  const long k = static_cast<long>(std::floor((static_cast<double>(x) - mOrigin) * mScale));
  if (!mCurrent || k != mCurrent->mColumn) {
    if (mCurrent) mCurrent->mMinFirst = mMinAt <= mMaxAt;
    mColumns.emplace_back();
    mCurrent = &mColumns.back();
    mCurrent->mColumn = k;
    mCurrent->mMin = mCurrent->mMax = y;
    mMinAt = mMaxAt = i;
    return;
  }
  if (y < mCurrent->mMin) {
    mCurrent->mMin = y;
    mMinAt = i;
  }
  if (y > mCurrent->mMax) {
    mCurrent->mMax = y;
    mMaxAt = i;
  }
}

void ColumnReducer::finish() {
  if (mCurrent) mCurrent->mMinFirst = mMinAt <= mMaxAt;
}

void reduceToColumns(const kvo::Vector2<float>* pPoints, std::size_t pCount, float pOrigin, float pColumnWidth,
                     std::vector<ColumnExtremes>& rColumns) {
  ColumnReducer lReducer(pOrigin, pColumnWidth, rColumns);
  for (std::size_t i = 0; i < pCount; ++i) lReducer.add(pPoints[i].x, pPoints[i].y);
  lReducer.finish();
}

}  // namespace kvo
