// Test helper for the robustness tests: deterministic random inputs and
// mutations of valid inputs (cuts, flipped bits, overwritten, inserted and
// removed runs, length fields set to extreme values, plain garbage).
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <random>
#include <vector>

namespace fuzz {

typedef std::vector<std::uint8_t> Bytes;

class Mutator {
 public:
  explicit Mutator(std::uint32_t pSeed) : mRandom(pSeed) {}

  // 0 .. pBound - 1 (0 for a bound of 0).
  std::size_t below(std::size_t pBound) {
    return pBound == 0 ? 0 : std::uniform_int_distribution<std::size_t>(0, pBound - 1)(mRandom);
  }
  std::uint8_t byte() { return static_cast<std::uint8_t>(below(256)); }
  bool chance(unsigned pPercent) { return below(100) < pPercent; }

  Bytes garbage(std::size_t pMaxSize) {
    Bytes lBytes(below(pMaxSize + 1));
    for (std::uint8_t& rByte : lBytes) rByte = byte();
    return lBytes;
  }

  // pValid changed in one to four ways; pFields are offsets of 16- or
  // 32-bit little-endian length or version fields, set to extreme values.
  Bytes mutate(Bytes pValid, const std::vector<std::size_t>& pFields = {}) {
    const std::size_t lSteps = 1 + below(4);
    for (std::size_t i = 0; i < lSteps; ++i) step(pValid, pFields);
    return pValid;
  }

 private:
  void step(Bytes& rBytes, const std::vector<std::size_t>& pFields) {
    switch (below(7)) {
      case 0:  // cut
        rBytes.resize(below(rBytes.size() + 1));
        break;
      case 1:  // flipped bits
        if (!rBytes.empty())
          for (std::size_t n = 1 + below(8); n > 0; --n)
            rBytes[below(rBytes.size())] ^= static_cast<std::uint8_t>(1u << below(8));
        break;
      case 2:  // overwritten run
        if (!rBytes.empty()) {
          const std::size_t lAt = below(rBytes.size());
          const std::size_t lEnd = std::min(rBytes.size(), lAt + 1 + below(16));
          for (std::size_t j = lAt; j < lEnd; ++j) rBytes[j] = byte();
        }
        break;
      case 3: {  // inserted run
        const Bytes lRun = garbage(24);
        rBytes.insert(rBytes.begin() + static_cast<std::ptrdiff_t>(below(rBytes.size() + 1)), lRun.begin(), lRun.end());
        break;
      }
      case 4:  // removed run
        if (!rBytes.empty()) {
          const std::size_t lAt = below(rBytes.size());
          const std::size_t lEnd = std::min(rBytes.size(), lAt + 1 + below(24));
          rBytes.erase(rBytes.begin() + static_cast<std::ptrdiff_t>(lAt),
                       rBytes.begin() + static_cast<std::ptrdiff_t>(lEnd));
        }
        break;
      case 5:  // extreme length field
        if (!pFields.empty()) {
          static const std::uint32_t sValues[] = {0, 1, 0x7F, 0xFF, 0xFFFF, 0x7FFFFFFF, 0x80000000, 0xFFFFFFFF};
          const std::size_t lAt = pFields[below(pFields.size())];
          const std::uint32_t lValue = sValues[below(sizeof(sValues) / sizeof(sValues[0]))];
          for (std::size_t j = 0; j < 4 && lAt + j < rBytes.size(); ++j)
            rBytes[lAt + j] = static_cast<std::uint8_t>(lValue >> (8 * j));
        }
        break;
      default:  // garbage in place of the input
        if (chance(30)) rBytes = garbage(2 * rBytes.size() + 8);
        break;
    }
  }

  std::mt19937 mRandom;
};

}  // namespace fuzz
