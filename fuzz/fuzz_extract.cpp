// The packet extractor of one firmware generation (KVO_FUZZ_GENERATION: 0
// PRE21, 1 POST30, 2 POST40) on any byte stream, in both input forms. The
// first input byte chooses the ring's start slot (bits 0-3), the packet
// check count (bits 4-6) and the extractor log (bit 7); the rest is the
// stream. Every byte consumed is decoded or counted as discarded, samples
// are finite, and the ring input gives what the vector input gives, the ring
// output its first values when it is small; as the end of a stream it leaves
// no whole packet. POST30 streams also go through the raw packet extraction.
#include "fuzz/fuzz_target.h"
#include "rizazureva/foundation/log.h"
#include "rizazureva/testsupport/parser_inputs.h"

#include <cmath>
#include <cstring>

namespace {

#if KVO_FUZZ_GENERATION == 0
constexpr fuzz::Kind sKind = fuzz::Kind::PRE21;
#elif KVO_FUZZ_GENERATION == 1
constexpr fuzz::Kind sKind = fuzz::Kind::POST30;
#else
constexpr fuzz::Kind sKind = fuzz::Kind::POST40;
#endif

const std::uint32_t sCheckCounts[8] = {10, 0, 1, 2, 5, 9, 11, 39};

bool sameValues(const std::vector<float>& pA, const std::vector<float>& pB, std::size_t pCount) {
  return pA.size() >= pCount && pB.size() >= pCount &&
         (pCount == 0 || std::memcmp(pA.data(), pB.data(), pCount * sizeof(float)) == 0);
}

void checkAccounting(const fuzz::Extraction& r, fuzz::Kind pKind, std::size_t pSize, std::uint32_t pCheckCount) {
  KVO_FUZZ_CHECK(r.mProcessed <= pSize);
  const std::size_t lAccounted = 5 * r.mSamples + r.mInitial + r.mLater;
  // POST30 also steps over the first good block after a loss.
  if (pKind == fuzz::Kind::PRE21 || pKind == fuzz::Kind::POST40 || pCheckCount == 0)
    KVO_FUZZ_CHECK(lAccounted == r.mProcessed);
  else
    KVO_FUZZ_CHECK(lAccounted <= r.mProcessed);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  kvo::sDebugLevel = 0;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pData, std::size_t pSize) {
  if (pSize == 0) return 0;
  const std::uint8_t lControl = pData[0];
  const fuzz::Bytes lInput(pData + 1, pData + pSize);
  QuillmeterExtractorBase lBase;
  lBase.mInverseSensitivity = 0.25f;
  lBase.setOffset(kvo::Vector3<float>(-3.0f, 2.0f, 0.5f));
  lBase.mCorrectPacketCheckCount = sCheckCounts[(lControl >> 4) & 7];
  // The log lines are composed, and lost: no log file is open.
  lBase.mLoggingEnabled = (lControl & 0x80) != 0;
  const std::size_t lRingStart = lControl & 0x0F;
  const std::size_t lWhole = lInput.size() / 5 + 1;

  const fuzz::Extraction lVector = fuzz::extract(lBase, sKind, lInput, false, 0, 0);
  checkAccounting(lVector, sKind, lInput.size(), lBase.mCorrectPacketCheckCount);
  for (int a = 0; a < 3; ++a) {
    KVO_FUZZ_CHECK(lVector.mOut[a].size() == lVector.mSamples);
    for (float v : lVector.mOut[a]) KVO_FUZZ_CHECK(std::isfinite(v));
  }

  const fuzz::Extraction lRing = fuzz::extract(lBase, sKind, lInput, true, lRingStart, lWhole);
  KVO_FUZZ_CHECK(lRing.mSamples == lVector.mSamples && lRing.mProcessed == lVector.mProcessed);
  KVO_FUZZ_CHECK(lRing.mInitial == lVector.mInitial && lRing.mLater == lVector.mLater);
  for (int a = 0; a < 3; ++a) KVO_FUZZ_CHECK(sameValues(lRing.mOut[a], lVector.mOut[a], lVector.mSamples));

  // A full plain ring output refuses the rest.
  const std::size_t lSmall = lRingStart;
  const fuzz::Extraction lCut = fuzz::extract(lBase, sKind, lInput, true, lRingStart, lSmall);
  KVO_FUZZ_CHECK(lCut.mSamples == lVector.mSamples && lCut.mProcessed == lVector.mProcessed);
  const std::size_t lKept = std::min(lSmall, lVector.mSamples);
  for (int a = 0; a < 3; ++a) {
    KVO_FUZZ_CHECK(lCut.mOut[a].size() == lKept);
    KVO_FUZZ_CHECK(sameValues(lCut.mOut[a], lVector.mOut[a], lKept));
  }

  // As the end of a stream: the same accounting, and nothing left that
  // could still be a packet.
  const fuzz::Extraction lEnd = fuzz::extract(lBase, sKind, lInput, false, 0, 0, true);
  checkAccounting(lEnd, sKind, lInput.size(), lBase.mCorrectPacketCheckCount);
  KVO_FUZZ_CHECK(lBase.mCorrectPacketCheckCount == 0 || lInput.size() - lEnd.mProcessed < 5);
  for (int a = 0; a < 3; ++a)
    for (float v : lEnd.mOut[a]) KVO_FUZZ_CHECK(std::isfinite(v));

  if (sKind == fuzz::Kind::POST30) {
    const fuzz::Extraction lRaw = fuzz::extract(lBase, fuzz::Kind::Packets, lInput, true, lRingStart, lWhole);
    checkAccounting(lRaw, fuzz::Kind::POST30, lInput.size(), lBase.mCorrectPacketCheckCount);
    for (int a = 0; a < 3; ++a) {
      KVO_FUZZ_CHECK(lRaw.mOut[a].size() == lRaw.mSamples);
      for (float v : lRaw.mOut[a]) KVO_FUZZ_CHECK(v >= 0.0f && v <= 4095.0f && v == std::floor(v));
    }
  }
  return 0;
}
