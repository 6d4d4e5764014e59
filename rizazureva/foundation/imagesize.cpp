/*
 * Finds the pixel size of an encoded picture from its leading bytes. encodedImageSize wraps the
 * bytes in a Header and offers them to one recogniser per format until one accepts; the formats
 * differ in their first byte, so at most one can. A recogniser asks Header::has whether a range
 * exists before it reads there, because the read methods check nothing themselves. It sets its
 * Size only on success, and only then do the caller's variables change.
 */
#include "rizazureva/foundation/imagesize.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace kvo {

namespace {

// Bounds-checked reads of the header bytes.
class Header {
 public:
  // A null pointer gets length 0, so has() fails for every non-zero count and no recogniser reads
  // through it.
  Header(const unsigned char* pData, std::size_t pLength) : mData(pData), mLength(pData ? pLength : 0) {}

  // Subtracts rather than adds, so a huge offset taken from the file cannot wrap round. With 100
  // bytes, offset 98 and count 4 the test is 4 <= 2: false.
  bool has(std::size_t pOffset, std::size_t pCount) const { return pOffset <= mLength && pCount <= mLength - pOffset; }
  bool startsWith(const char* pMagic, std::size_t pCount) const {
    return has(0, pCount) && std::memcmp(mData, pMagic, pCount) == 0;
  }
  bool startsWith(const char* pMagic) const { return startsWith(pMagic, std::strlen(pMagic)); }
  std::uint32_t byte(std::size_t pOffset) const { return mData[pOffset]; }
  // The bytes 02 80 give 640 here and 32770 in little16.
  std::uint32_t big16(std::size_t pOffset) const { return byte(pOffset) << 8 | byte(pOffset + 1); }
  std::uint32_t little16(std::size_t pOffset) const { return byte(pOffset) | byte(pOffset + 1) << 8; }
  std::uint32_t big32(std::size_t pOffset) const { return big16(pOffset) << 16 | big16(pOffset + 2); }
  std::uint32_t little32(std::size_t pOffset) const { return little16(pOffset) | little16(pOffset + 2) << 16; }
  std::size_t length() const { return mLength; }

 private:
  const unsigned char* mData;
  std::size_t mLength;
};

struct Size {
  std::uint32_t mWidth = 0, mHeight = 0;
};

bool png(const Header& pHeader, Size& rSize) {
  // Bytes 12 to 23 are the first chunk's type, then the width at 16 and the height at 20.
  if (!pHeader.startsWith("\x89PNG\r\n\x1a\n") || !pHeader.has(12, 12)) return false;
  rSize = {pHeader.big32(16), pHeader.big32(20)};
  return true;
}

// The first start-of-frame segment; markers C4 (tables), C8 and CC are none.
bool jpeg(const Header& pHeader, Size& rSize) {
  if (!pHeader.startsWith("\xff\xd8")) return false;
  std::size_t lAt = 2;
  while (pHeader.has(lAt, 4)) {
    if (pHeader.byte(lAt) != 0xff) return false;
    const std::uint32_t lMarker = pHeader.byte(lAt + 1);
    // Extra FF bytes may pad a marker; moving on by one lets the last of them serve as the
    // marker's prefix.
    if (lMarker == 0xff) {
      ++lAt;
      continue;
    }
    const bool lFrame = lMarker >= 0xc0 && lMarker <= 0xcf && lMarker != 0xc4 && lMarker != 0xc8 && lMarker != 0xcc;
    if (lFrame) {
      // One precision byte follows the segment length, so the height stands at +5 and the width,
      // after it, at +7.
      if (!pHeader.has(lAt + 5, 4)) return false;
      rSize = {pHeader.big16(lAt + 7), pHeader.big16(lAt + 5)};
      return true;
    }
    if (lMarker == 0xd9 || lMarker == 0xda) return false;  // end of image or scan before any frame
    // These markers stand alone: no length follows, so the general step below would take unrelated
    // bytes for one.
    if (lMarker == 0x01 || (lMarker >= 0xd0 && lMarker <= 0xd7)) {
      lAt += 2;
      continue;
    }
    // The length counts its own two bytes but not the marker: a stored 16 moves on by 18. Even a
    // stored 0 moves on by 2, so the loop ends.
    lAt += 2 + pHeader.big16(lAt + 2);
  }
  return false;
}

// The logical screen and the first frame, which may be larger.
bool gif(const Header& pHeader, Size& rSize) {
  if ((!pHeader.startsWith("GIF87a") && !pHeader.startsWith("GIF89a")) || !pHeader.has(6, 7)) return false;
  Size lSize{pHeader.little16(6), pHeader.little16(8)};
  const std::uint32_t lFlags = pHeader.byte(10);
  // The colour table, when bit 7 is set, follows the 13 header bytes with 3 bytes a colour. Low
  // bits 7 mean 2 << 7 = 256 colours, 768 bytes, so the blocks begin at 781; without a table they
  // begin at 13.
  std::size_t lAt = 13 + ((lFlags & 0x80) ? 3u * (2u << (lFlags & 7)) : 0u);
  while (pHeader.has(lAt, 1)) {
    const std::uint32_t lIntroducer = pHeader.byte(lAt);
    if (lIntroducer == 0x2c) {
      if (!pHeader.has(lAt + 5, 4)) return false;
      rSize = {std::max(lSize.mWidth, pHeader.little16(lAt + 5)), std::max(lSize.mHeight, pHeader.little16(lAt + 7))};
      return true;
    }
    if (lIntroducer != 0x21 || !pHeader.has(lAt, 3)) return false;
    lAt += 2;  // an extension: its sub-blocks up to the empty one
    while (pHeader.has(lAt, 1) && pHeader.byte(lAt) != 0) lAt += 1 + pHeader.byte(lAt);
    ++lAt;
  }
  return false;  // no frame before the end
}

bool bmp(const Header& pHeader, Size& rSize) {
  if (!pHeader.startsWith("BM") || !pHeader.has(14, 4)) return false;
  const std::uint32_t lInfoSize = pHeader.little32(14);
  // The 12-byte info header keeps its sides in 16 bits; the longer ones use signed 32-bit fields.
  if (lInfoSize == 12) {
    if (!pHeader.has(18, 4)) return false;
    rSize = {pHeader.little16(18), pHeader.little16(20)};
    return true;
  }
  if (!pHeader.has(18, 8)) return false;
  // A negative height marks rows stored top to bottom, so -480 counts as 480. Negating in 64 bits
  // keeps the lowest 32-bit value from overflowing.
  const auto lSigned = [](std::uint32_t pValue) {
    const std::int64_t lValue = static_cast<std::int32_t>(pValue);
    return static_cast<std::uint32_t>(lValue < 0 ? -lValue : lValue);
  };
  rSize = {lSigned(pHeader.little32(18)), lSigned(pHeader.little32(22))};
  return true;
}

// Tags 256 (width) and 257 (height) of the first directory.
bool tiff(const Header& pHeader, Size& rSize) {
  const bool lLittle = pHeader.startsWith("II*");
  // The length is given because strlen would stop at the zero byte and compare just "MM".
  if (!lLittle && !pHeader.startsWith("MM\0*", 4)) return false;
  if (!pHeader.has(4, 4)) return false;
  const auto l16 = [&](std::size_t pAt) { return lLittle ? pHeader.little16(pAt) : pHeader.big16(pAt); };
  const auto l32 = [&](std::size_t pAt) { return lLittle ? pHeader.little32(pAt) : pHeader.big32(pAt); };
  const std::size_t lDirectory = l32(4);
  if (!pHeader.has(lDirectory, 2)) return false;
  const std::uint32_t lCount = l16(lDirectory);
  Size lSize;
  bool lWidth = false, lHeight = false;
  for (std::uint32_t i = 0; i < lCount && !(lWidth && lHeight); ++i) {
    // A directory is a 16-bit count followed by 12-byte entries: tag at 0, type at 2, value at 8.
    const std::size_t lEntry = lDirectory + 2 + 12 * static_cast<std::size_t>(i);
    if (!pHeader.has(lEntry, 12)) return false;
    const std::uint32_t lTag = l16(lEntry), lType = l16(lEntry + 2);
    // Type 3 is a 16-bit value placed at the start of the 4-byte field. In a big-endian file 640
    // is stored as 02 80 00 00, which l32 would read as 41943040.
    const std::uint32_t lValue = lType == 3 ? l16(lEntry + 8) : l32(lEntry + 8);
    if (lTag == 256) {
      lWidth = true;
      lSize.mWidth = lValue;
    } else if (lTag == 257) {
      lHeight = true;
      lSize.mHeight = lValue;
    }
  }
  if (!lWidth || !lHeight) return false;
  rSize = lSize;
  return true;
}

bool pcx(const Header& pHeader, Size& rSize) {
  if (!pHeader.has(0, 12) || pHeader.byte(0) != 0x0a || pHeader.byte(2) > 1) return false;
  const std::uint32_t lXMin = pHeader.little16(4), lYMin = pHeader.little16(6);
  const std::uint32_t lXMax = pHeader.little16(8), lYMax = pHeader.little16(10);
  if (lXMax < lXMin || lYMax < lYMin) return false;
  // Both corners belong to the picture, so columns 0 to 639 make 640.
  rSize = {lXMax - lXMin + 1, lYMax - lYMin + 1};
  return true;
}

// "P1" to "P6", then width and height in decimal among blanks and comments.
bool pnm(const Header& pHeader, Size& rSize, const unsigned char* pData) {
  if (!pHeader.has(0, 3) || pData[0] != 'P' || pData[1] < '1' || pData[1] > '6') return false;
  std::size_t lAt = 2;
  std::uint32_t lNumbers[2] = {0, 0};
  for (std::uint32_t& rNumber : lNumbers) {
    while (pHeader.has(lAt, 1) && (std::isspace(pData[lAt]) || pData[lAt] == '#')) {
      if (pData[lAt] == '#')
        while (pHeader.has(lAt, 1) && pData[lAt] != '\n') ++lAt;
      else
        ++lAt;
    }
    if (!pHeader.has(lAt, 1) || !std::isdigit(pData[lAt])) return false;
    std::uint64_t lValue = 0;
    // Stops once the value no longer fits 32 bits, so the 64-bit sum cannot overflow however many
    // digits follow.
    while (pHeader.has(lAt, 1) && std::isdigit(pData[lAt]) && lValue <= 0xffffffffu)
      lValue = lValue * 10 + static_cast<std::uint64_t>(pData[lAt++] - '0');
    // A number ends at a blank; one cut short is none.
    if (!pHeader.has(lAt, 1)) return false;
    // Clamped instead of cut to the low bits: 5000000000 becomes 4294967295, still plainly too
    // large, and not 705032704.
    rNumber = lValue > 0xffffffffu ? 0xffffffffu : static_cast<std::uint32_t>(lValue);
  }
  rSize = {lNumbers[0], lNumbers[1]};
  return true;
}

}  // namespace

bool encodedImageSize(const unsigned char* pData, std::size_t pLength, std::uint32_t& rWidth,
                      std::uint32_t& rHeight) {
  const Header lHeader(pData, pLength);
  Size lSize;
  const bool lKnown = png(lHeader, lSize) || jpeg(lHeader, lSize) || gif(lHeader, lSize) || bmp(lHeader, lSize) ||
                      tiff(lHeader, lSize) || pcx(lHeader, lSize) || pnm(lHeader, lSize, pData);
  if (!lKnown) return false;
  rWidth = lSize.mWidth;
  rHeight = lSize.mHeight;
  return true;
}

}  // namespace kvo
