// The pixel size of an encoded picture read from its header, without
// decoding it, and the largest picture the programs take: a decoded picture
// costs 3 to 4 bytes a pixel (a 20000 x 20000 PNG of 431 KB holds 1.2 GB),
// and no view shows more than a few thousand pixels a side.
//
//   std::uint32_t lWidth = 0, lHeight = 0;
//   if (!kvo::encodedImageSize(lBytes.data(), lBytes.size(), lWidth, lHeight)) ...   // no known picture
//   if (!kvo::imageSizeTaken(lWidth, lHeight)) ...                                   // too large
//
// Formats: PNG, JPEG, GIF (the larger of screen and first frame), BMP, TIFF
// (the first image), PCX and PNM. Any thread.
#pragma once

#include <cstddef>
#include <cstdint>

namespace kvo {

// The most pixels a side of a picture the programs take.
constexpr std::uint32_t sLargestImageSide = 4096;

// The size in the picture's header; false when the bytes begin no picture of
// a format above or the header is cut short (rWidth, rHeight unchanged).
bool encodedImageSize(const unsigned char* pData, std::size_t pLength, std::uint32_t& rWidth,
                      std::uint32_t& rHeight);

// Whether a picture of that size is taken: neither side above
// sLargestImageSide.
inline bool imageSizeTaken(std::uint32_t pWidth, std::uint32_t pHeight) {
  return pWidth <= sLargestImageSide && pHeight <= sLargestImageSide;
}

}  // namespace kvo
