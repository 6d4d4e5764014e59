// Picture headers of any bytes: sizing never reads past the bytes given (the
// input is copied into a buffer of its exact length), and a size found is
// found again from the same bytes with more appended.
#include "fuzz/fuzz_target.h"
#include "rizazureva/foundation/imagesize.h"

#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pData, std::size_t pSize) {
  const std::vector<unsigned char> lBytes(pData, pData + pSize);
  std::uint32_t lWidth = 0, lHeight = 0;
  if (!kvo::encodedImageSize(lBytes.data(), lBytes.size(), lWidth, lHeight)) return 0;
  std::vector<unsigned char> lLonger = lBytes;
  lLonger.resize(lBytes.size() + 64, 0);
  std::uint32_t lWidthAgain = 0, lHeightAgain = 0;
  KVO_FUZZ_CHECK(kvo::encodedImageSize(lLonger.data(), lLonger.size(), lWidthAgain, lHeightAgain));
  KVO_FUZZ_CHECK(lWidthAgain == lWidth && lHeightAgain == lHeight);
  return 0;
}
