// Shared by the fuzz targets and the seed writer: a check whose failure is
// a finding (message, then abort), and the framing that splits one input
// into several datagrams or reads.
#pragma once

#include "rizazureva/testsupport/fuzz_support.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#define KVO_FUZZ_CHECK(condition)                                                            \
  do {                                                                                       \
    if (!(condition)) {                                                                      \
      std::fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #condition);     \
      std::abort();                                                                          \
    }                                                                                        \
  } while (0)

namespace fuzz {

// Frames of an input: each a little-endian length of pPrefix bytes (1 or 2)
// and that many bytes, the last one cut at the input's end; at most
// pMaxFrames frames.
inline std::vector<Bytes> splitFrames(const std::uint8_t* pData, std::size_t pSize, std::size_t pPrefix,
                                      std::size_t pMaxFrames) {
  std::vector<Bytes> lFrames;
  std::size_t lAt = 0;
  while (lAt + pPrefix <= pSize && lFrames.size() < pMaxFrames) {
    std::size_t lLength = 0;
    for (std::size_t i = 0; i < pPrefix; ++i) lLength |= static_cast<std::size_t>(pData[lAt + i]) << (8 * i);
    lAt += pPrefix;
    const std::size_t lEnd = lAt + lLength < pSize ? lAt + lLength : pSize;
    lFrames.emplace_back(pData + lAt, pData + lEnd);
    lAt = lEnd;
  }
  return lFrames;
}

// The input that splitFrames answers pFrames for (each frame shorter than
// 256^pPrefix bytes).
inline Bytes joinFrames(const std::vector<Bytes>& pFrames, std::size_t pPrefix) {
  Bytes lInput;
  for (const Bytes& rFrame : pFrames) {
    for (std::size_t i = 0; i < pPrefix; ++i) lInput.push_back(static_cast<std::uint8_t>(rFrame.size() >> (8 * i)));
    lInput.insert(lInput.end(), rFrame.begin(), rFrame.end());
  }
  return lInput;
}

}  // namespace fuzz
