#include "rizazureva/acquisition/packetphase.h"

#include "rizazureva/acquisition/samplepacket.h"

namespace kvo {

namespace {

bool markerOk(const std::vector<unsigned char>& pBytes, std::size_t pOffset, unsigned pExpected) {
  return (pBytes[pOffset] >> 4) == pExpected;
}

// Good packets in a row right before pOffset, counted up to pLimit.
std::size_t runBefore(const std::vector<unsigned char>& pBytes, std::size_t pOffset, PacketCheck pCheck,
                      std::size_t pLimit) {
  std::size_t lRun = 0;
  if (pCheck == PacketCheck::Checksum) {
    while (lRun < pLimit && pOffset >= 5 * (lRun + 1) && packetChecksumOk(pBytes, pOffset - 5 * (lRun + 1))) ++lRun;
    return lRun;
  }
  // Markers alternate: the one before pOffset's differs from it.
  unsigned lExpected = (pBytes[pOffset] >> 4) ^ 0x8u;
  while (lRun < pLimit && pOffset >= 5 * (lRun + 1) && markerOk(pBytes, pOffset - 5 * (lRun + 1), lExpected)) {
    ++lRun;
    lExpected ^= 0x8u;
  }
  return lRun;
}

// Whole packets from pOffset to the end of the bytes.
std::size_t wholePackets(const StretchBytes& pBytes, std::size_t pOffset) {
  return (pBytes.mBytes.size() - pOffset) / 5;
}

bool trusted(const StretchBytes& pBytes, std::size_t pOffset) {
  const std::vector<unsigned char>& rBytes = pBytes.mBytes;
  const std::size_t lRun = packetRun(rBytes, pOffset, pBytes.mCheck, sStretchRunPackets);
  const std::size_t lWhole = wholePackets(pBytes, pOffset);
  if (lRun < sStretchRunPackets && !(pBytes.mStreamEnds && lWhole > 0 && lRun == lWhole)) return false;
  const std::size_t lLead = runBefore(rBytes, pOffset, pBytes.mCheck, sStretchLeadPackets);
  return lLead == sStretchLeadPackets || (pBytes.mStreamStarts && pOffset < 5 * (lLead + 1));
}

// Where the row of good packets from pOffset ends.
std::size_t rowEnd(const StretchBytes& pBytes, std::size_t pOffset) {
  return pOffset + 5 * packetRun(pBytes.mBytes, pOffset, pBytes.mCheck, wholePackets(pBytes, pOffset));
}

// How far the row from pOffset reaches; a row that ends within the last
// packet's length of the end reaches the end.
std::size_t reach(const StretchBytes& pBytes, std::size_t pOffset) {
  const std::size_t lEnd = rowEnd(pBytes, pOffset);
  return lEnd + 5 > pBytes.mBytes.size() ? pBytes.mBytes.size() : lEnd;
}

}  // namespace

std::size_t packetRun(const std::vector<unsigned char>& pBytes, std::size_t pOffset, PacketCheck pCheck,
                      std::size_t pLimit) {
  const std::size_t lSize = pBytes.size();
  std::size_t lRun = 0;
  if (pCheck == PacketCheck::Checksum) {
    while (lRun < pLimit && pOffset + 5 * lRun + 5 <= lSize && packetChecksumOk(pBytes, pOffset + 5 * lRun)) ++lRun;
    return lRun;
  }
  unsigned lExpected = pOffset < lSize ? (pBytes[pOffset] >> 4) : 0u;
  if (lExpected != 0x8u && lExpected != 0x0u) return 0;
  while (lRun < pLimit && pOffset + 5 * lRun + 5 <= lSize && markerOk(pBytes, pOffset + 5 * lRun, lExpected)) {
    ++lRun;
    lExpected ^= 0x8u;
  }
  return lRun;
}

bool findTrustedPackets(const StretchBytes& pBytes, std::size_t pFrom, std::size_t& rBegin, std::size_t& rEnd) {
  const std::size_t lSize = pBytes.mBytes.size();
  std::size_t lFirst = pFrom;
  while (lFirst + 5 <= lSize && !trusted(pBytes, lFirst)) ++lFirst;
  if (lFirst + 5 > lSize) return false;
  // A row that passes on another phase too (a signal that hardly changes):
  // the stream's own packets pass further.
  rBegin = lFirst;
  std::size_t lBestReach = 0;
  const std::size_t lPreferred = pBytes.mPreferred % 5;
  for (std::size_t lOther = lFirst + 1; lOther < lFirst + 5 && lOther + 5 <= lSize; ++lOther) {
    if (!trusted(pBytes, lOther)) continue;
    if (lBestReach == 0) lBestReach = reach(pBytes, lFirst);
    const std::size_t lReach = reach(pBytes, lOther);
    if (lReach > lBestReach || (lReach == lBestReach && lOther % 5 == lPreferred && rBegin % 5 != lPreferred)) {
      rBegin = lOther;
      lBestReach = lReach;
    }
  }
  // The row's last packets are trusted up to the stream's end only.
  const std::size_t lEnd = rowEnd(pBytes, rBegin);
  rEnd = pBytes.mStreamEnds && lEnd + 5 > lSize ? lEnd : lEnd - 5 * (sStretchRunPackets - 1);
  return true;
}

}  // namespace kvo
