// Conversions between the editor's forms and the models database's rows:
// image files and pictures into IMAGES rows, the float hot-spot box into the
// stored unsigned box, and THRESHOLDS rows to and from kvo::Threshold.
//
//   ImageTuple lRow;
//   kvo::loadImageFile(L"/home/me/pump.jpg", lRow);   // the file's bytes, NAME the path
//   ThresholdItem lItem(lThresholdRow);                // lItem.mThreshold for the table
#pragma once

#include "wxcomponents/modelsdb/qmeditortuples.h"
#include "rizazureva/foundation/threshold.h"

#include "rizazureva/foundation/box2.h"

#include <string>

class wxImage;

namespace kvo {

// The file's bytes unchanged and NAME the path (UTF-8); throws
// wruntime_error for a missing file, one that is no image or a picture of
// more than sLargestImageSide pixels a side (not decoded). On a failure the
// row keeps what it held.
void loadImageFile(const std::wstring& pPath, ImageTuple& rImage);

// The image as PNG bytes, NAME "Image"; throws wruntime_error when the PNG
// cannot be written.
void encodeImage(const wxImage& pImage, ImageTuple& rImage);

// The box with its coordinates truncated toward zero.
Box2<unsigned int> toHotSpotBox(float x1, float y1, float x2, float y2);

}  // namespace kvo

// A THRESHOLDS row with the threshold it stands for. The row's NAME is the
// threshold's identification; the default identification "unidentified" is
// stored as '' and '' reads back as "unidentified".
struct ThresholdItem {
  explicit ThresholdItem(const ThresholdTuple& pRow);
  explicit ThresholdItem(const kvo::Threshold& pThreshold);

  ThresholdTuple mTuple;
  kvo::Threshold mThreshold;
};
