// A valid black-and-white PNG of any size made in memory: one bit a pixel,
// its rows deflated as they are made, so a 20000 x 20000 picture takes a few
// kilobytes and no more memory to make (and 1.2 GB to decode).
//
//   const std::vector<unsigned char> lPng = guitest::blackPng(20000, 20000);
#pragma once

#include <wx/mstream.h>
#include <wx/zstream.h>

#include <cstdint>
#include <string>
#include <vector>

namespace guitest {

inline std::vector<unsigned char> blackPng(std::uint32_t pWidth, std::uint32_t pHeight) {
  const auto lBig32 = [](std::uint32_t pValue) {
    return std::string{static_cast<char>(pValue >> 24), static_cast<char>(pValue >> 16),
                       static_cast<char>(pValue >> 8), static_cast<char>(pValue)};
  };
  const auto lChunk = [&](const std::string& pType, const std::string& pData) {
    std::uint32_t lCrc = 0xffffffffu;
    for (const unsigned char lByte : pType + pData) {
      lCrc ^= lByte;
      for (int k = 0; k < 8; ++k) lCrc = (lCrc >> 1) ^ (0xedb88320u & (0u - (lCrc & 1u)));
    }
    return lBig32(static_cast<std::uint32_t>(pData.size())) + pType + pData + lBig32(~lCrc);
  };
  wxMemoryOutputStream lDeflated;
  {
    wxZlibOutputStream lZlib(lDeflated, 9, wxZLIB_ZLIB);
    const std::vector<char> lRow(1 + (pWidth + 7) / 8, 0);
    for (std::uint32_t y = 0; y < pHeight; ++y) lZlib.Write(lRow.data(), lRow.size());
  }
  std::string lData(lDeflated.GetSize(), '\0');
  if (!lData.empty()) lDeflated.CopyTo(&lData[0], lData.size());
  const std::string lPng = "\x89PNG\r\n\x1a\n" +
                           lChunk("IHDR", lBig32(pWidth) + lBig32(pHeight) + std::string("\x01\x00\x00\x00\x00", 5)) +
                           lChunk("IDAT", lData) + lChunk("IEND", "");
  return std::vector<unsigned char>(lPng.begin(), lPng.end());
}

}  // namespace guitest
