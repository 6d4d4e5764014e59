// Packet extractors: find the 5-byte packets in a raw byte stream, check
// them (alternating marker for PRE21, checksum for POST30 / POST40), decode
// the good ones into the three axis outputs and report the bytes consumed.
// The caller drops rProcessedBytes from the front of its input and keeps the
// rest (an incomplete packet or block) for the next call; when nothing was
// decoded and its raw buffer is full, it empties it instead.
//
// Synchronisation, per call:
// - PRE21: blocks of up to 10 packets whose tag nibbles alternate 8/0 over
//   the block and the next packet's first byte; a failed check moves 1 byte.
// - POST30: blocks of up to 10 packets with good checksums; after a failure
//   the search moves 1 byte, then 4 bytes per further failure in a row (each
//   packet alignment in turn); the first good block after a failure is
//   stepped over, the next one decoded.
// - POST40: like POST30, but every failure moves 1 byte and the first good
//   block is decoded.
// Bytes skipped by a failed check are counted in *pDiscardedInitialBytes
// until the first block of the call is decoded, in *pDiscardedBytes after.
//
// At the end of a stream (pEndOfStream: no byte will follow the input) the
// packets left after the last whole block are checked in smaller blocks, a
// lone last packet included, and the last PRE21 block needs no successor.
#pragma once

#include "rizazureva/acquisition/samplepacket.h"
#include "rizazureva/foundation/log.h"

#include <algorithm>
#include <cstddef>
#include <iomanip>
#include <sstream>
#include <vector>

namespace kvo {
namespace extract {

inline std::size_t inputSize(const CircularBuffer<unsigned char>& pInput) { return pInput.size(); }
inline std::size_t inputSize(const std::vector<unsigned char>& pInput) { return pInput.size(); }

// Appends k values to one output: a whole block in one write when it fits,
// else value by value through push_back (a full plain ring refuses the rest;
// an infinite ring drops its oldest values), as k push_backs would.
inline void appendValues(CircularBuffer<float>* pOutput, const float* pValues, std::size_t k) {
  if (pOutput->reserve() >= k) {
    pOutput->write(pValues, k);
    return;
  }
  for (std::size_t i = 0; i < k; ++i) pOutput->push_back(pValues[i]);
}
inline void appendValues(std::vector<float>* pOutput, const float* pValues, std::size_t k) {
  pOutput->insert(pOutput->end(), pValues, pValues + k);
}

// Two lower-case hex digits.
inline void hexByte(std::wostringstream& rText, unsigned pByte) {
  rText << std::hex << std::setfill(L'0') << std::setw(2) << (pByte & 0xFFu) << std::dec << std::setfill(L' ');
}

template <typename Input>
void logOpening(QuillmeterExtractorBase& rBase, const Input& pInput) {
  std::wostringstream lText;
  const std::size_t n = inputSize(pInput);
  lText << L"Starting to decoding " << n << L" bytes (indices based on this input).\n";
  for (std::size_t i = 0; i < std::min<std::size_t>(n, 15); ++i) {
    hexByte(lText, byteAt(pInput, i));
    lText << L"    ";
  }
  lText << L"\n";
  rBase.mLogLine += lText.str();
}

template <typename Input>
void logFailure(QuillmeterExtractorBase& rBase, const Input& pInput, std::size_t pBlockStart, std::size_t pOk) {
  std::wostringstream lText;
  const std::size_t lBad = pBlockStart + pOk;
  lText << L"Packet failing the checksum: ";
  for (std::size_t i = 0; i < 5; ++i) {
    hexByte(lText, byteAt(pInput, lBad + i));
    lText << L" ,";
  }
  lText << L"(idx=" << lBad << L") [expected chksum= " << std::hex << unsigned(packetChecksum(pInput, lBad))
        << std::dec << L"]\n";
  lText << L"Showing the block up to the chk failure:\n";
  for (std::size_t o = 0; o <= pOk; ++o) {
    hexByte(lText, byteAt(pInput, pBlockStart + o));
    lText << L" ,";
    if (o != 0 && o % 5 == 0)
      lText << L"(idx=" << (pBlockStart + o) << L"),\n";
    else
      lText << L", ";
  }
  lText << L"\n";
  rBase.mLogLine += lText.str();
}

template <typename Input>
void logClosing(QuillmeterExtractorBase& rBase, const Input& pInput, std::size_t pCurrIndex, std::size_t pSamples,
                std::size_t pInitial, std::size_t pLater) {
  std::wostringstream lText;
  const std::size_t n = inputSize(pInput);
  lText << L"Trailing undecoded bytes [count=" << (n - pCurrIndex) << L"]:";
  for (std::size_t i = pCurrIndex; i < n; ++i) {
    hexByte(lText, byteAt(pInput, i));
    lText << L", ";
  }
  lText << L" .\n" << L" Returning. Samplecounter=" << pSamples;
  if (pInitial != 0) lText << L" DiscardedInitialBytes=" << pInitial;
  if (pLater != 0) lText << L" DiscardedBytes=" << pLater;
  rBase.mLogLine += lText.str();
}

// The discard counters of one extraction, both set to 0: the caller's, or
// local ones for null pointers. mCurrent is the one that failed checks count
// in: mInitial until the first block is decoded, then mLater.
struct DiscardCounts {
  DiscardCounts(std::size_t* pInitial, std::size_t* pLater)
      : mInitial(pInitial ? pInitial : &mLocalInitial), mLater(pLater ? pLater : &mLocalLater), mCurrent(mInitial) {
    *mInitial = 0;
    *mLater = 0;
  }
  DiscardCounts(const DiscardCounts&) = delete;
  DiscardCounts& operator=(const DiscardCounts&) = delete;

  std::size_t mLocalInitial = 0;
  std::size_t mLocalLater = 0;
  std::size_t* const mInitial;
  std::size_t* const mLater;
  std::size_t* mCurrent;
};

// Decodes the k packets of a checked block at pIndex, with sample lines in
// the extractor log when it is on.
template <class Decode, bool Checked, typename Input, typename Outputs>
std::size_t decodeBlock(QuillmeterExtractorBase& rBase, const Input& pInput, const Outputs& pOutputs,
                        std::size_t pIndex, std::size_t k) {
  Vector3<float> lSample;
  const bool lLog = Checked && rBase.mLoggingEnabled;
  const std::size_t L = 5 * k;
  const std::size_t lLim = std::min<std::size_t>(L / 3, 20);
  const std::size_t kStage = 16;
  float lStage[3][kStage];
  std::size_t lStaged = 0;
  for (std::size_t p = 0; p < k; ++p) {
    const std::size_t lCurrIndex = pIndex + 5 * p;
    if (Checked) {
      const Input& pInputBuffer = pInput;
      KVO_ASSERT(checkChecksum (pInputBuffer, lCurrIndex), "Error: the Checksum of the packet is invalid!");
    }
    const bool lSuccess = Decode::decode(pInput, lCurrIndex, lSample, rBase);
    KVO_ASSERT(lSuccess, "Bug: Decode::decode failed!");
    lStage[0][lStaged] = lSample.x;
    lStage[1][lStaged] = lSample.y;
    lStage[2][lStaged] = lSample.z;
    if (++lStaged == kStage || p + 1 == k) {
      for (std::size_t a = 0; a < 3; ++a) appendValues(pOutputs[a], lStage[a], lStaged);
      lStaged = 0;
    }
    if (lLog) {
      const std::size_t o = 5 * p;
      if (o <= lLim || L - o < lLim) {
        rBase.logSample(pInput, lCurrIndex, lSample);
        if (o == lLim) rBase.mLogLine += L"\r\n...\r\n";
      }
    }
  }
  return k;
}

// The checksum generations; Post40 selects the POST40 rules.
template <class Decode, bool Post40, bool AtEnd, typename Input, typename Outputs>
std::size_t extractChecksummed(QuillmeterExtractorBase& rBase, const Input& pInputBuffer, const Outputs& pOutputs,
                               std::size_t& rProcessedBytes, std::size_t* pDiscardedInitialBytes,
                               std::size_t* pDiscardedBytes) {
  const bool lLog = rBase.mLoggingEnabled;
  if (lLog) rBase.flushLogLine();
  if (Post40 && lLog) logOpening(rBase, pInputBuffer);
  DiscardCounts lDiscarded(pDiscardedInitialBytes, pDiscardedBytes);
  rProcessedBytes = 0;
  std::size_t lSampleCounter = 0;
  std::size_t lCurrIndex = 0;
  const std::size_t n = inputSize(pInputBuffer);
  // Mid-stream a lone packet waits to be checked with the bytes behind it.
  if (n < 5 || (n == 5 && !AtEnd)) {
    if (lLog) {
      logClosing(rBase, pInputBuffer, 0, 0, *lDiscarded.mInitial, *lDiscarded.mLater);
      rBase.flushLogLine();
    }
    return 0;
  }
  const std::size_t lCheckCount = rBase.getCorrectPacketCheckCount();
  std::size_t lHeaderCheckCount = std::min<std::size_t>(n / 5, lCheckCount);
  KVO_ASSERT((lHeaderCheckCount > 0) && (lHeaderCheckCount <= rBase.getCorrectPacketCheckCount()), "BUG");
  if (lHeaderCheckCount == 0) return 0;
  if (lLog) rBase.mLogLine += L"lHeaderCheckCount=" + std::to_wstring(lHeaderCheckCount) + L"\n";
  bool lResynchronised = false;
  bool lLastCheckFailed = false;
  for (;;) {
    const std::size_t lLastStart = n - 5 * lHeaderCheckCount;
    while (lCurrIndex <= lLastStart) {
      std::size_t g = 0;
      while (g < lHeaderCheckCount && packetChecksumOk(pInputBuffer, lCurrIndex + 5 * g)) ++g;
      if (g == lHeaderCheckCount) {
        lLastCheckFailed = false;
        if (!Post40 && lResynchronised) {
          lResynchronised = false;
          lCurrIndex += 5 * lHeaderCheckCount;
          continue;
        }
        lDiscarded.mCurrent = lDiscarded.mLater;
        lSampleCounter += decodeBlock<Decode, true>(rBase, pInputBuffer, pOutputs, lCurrIndex, lHeaderCheckCount);
        lCurrIndex += 5 * lHeaderCheckCount;
        continue;
      }
      const std::size_t lOk = 5 * g;
      if (lLog) logFailure(rBase, pInputBuffer, lCurrIndex, lOk);
      const std::size_t lStep = (!Post40 && lLastCheckFailed) ? lOk + 4 : lOk + 1;
      lCurrIndex += lStep;
      *lDiscarded.mCurrent += lStep;
      lLastCheckFailed = true;
      lResynchronised = true;
    }
    // At the end the rest holds fewer packets than a block: they form the
    // next, smaller blocks.
    if (!AtEnd || lCurrIndex >= n || (n - lCurrIndex) / 5 == 0) break;
    lHeaderCheckCount = (n - lCurrIndex) / 5;
  }
  rProcessedBytes = std::min(lCurrIndex, n);
  if (lLog) {
    logClosing(rBase, pInputBuffer, rProcessedBytes, lSampleCounter, *lDiscarded.mInitial, *lDiscarded.mLater);
    rBase.flushLogLine();
  }
  return lSampleCounter;
}

// The PRE21 rules: blocks of up to sMarkerBlockPackets packets whose tag
// nibbles alternate over the block and the next packet's first byte.
constexpr std::size_t sMarkerBlockPackets = 10;

template <typename Input>
bool markersAlternate(const Input& pInput, std::size_t pIndex, std::size_t pPackets) {
  const unsigned lFirst = byteAt(pInput, pIndex) >> 4;
  if (lFirst != 0x8u && lFirst != 0x0u) return false;
  unsigned lExpected = lFirst;
  for (std::size_t p = 1; p <= pPackets; ++p) {
    lExpected ^= 0x8u;
    if ((byteAt(pInput, pIndex + 5 * p) >> 4) != lExpected) return false;
  }
  return true;
}

template <class Decode, bool AtEnd, typename Input, typename Outputs>
std::size_t extractMarked(QuillmeterExtractorBase& rBase, const Input& pInputBuffer, const Outputs& pOutputs,
                          std::size_t& rProcessedBytes, std::size_t* pDiscardedInitialBytes,
                          std::size_t* pDiscardedBytes) {
  DiscardCounts lDiscarded(pDiscardedInitialBytes, pDiscardedBytes);
  rProcessedBytes = 0;
  std::size_t lSampleCounter = 0;
  std::size_t lCurrIndex = 0;
  const std::size_t n = inputSize(pInputBuffer);
  if (n < 5 || (n == 5 && !AtEnd)) return 0;
  constexpr std::size_t sMaxHeaderCheckCount = sMarkerBlockPackets;
  if (n > 5) {
    const std::size_t lHeaderCheckCount = std::min<std::size_t>((n - 1) / 5, sMaxHeaderCheckCount);
    KVO_ASSERT(lHeaderCheckCount > 0 && lHeaderCheckCount <= sMaxHeaderCheckCount, "BUG");
    const std::size_t lLastStart = n - 5 * lHeaderCheckCount - 1;
    while (lCurrIndex <= lLastStart) {
      if (markersAlternate(pInputBuffer, lCurrIndex, lHeaderCheckCount)) {
        lDiscarded.mCurrent = lDiscarded.mLater;
        lSampleCounter += decodeBlock<Decode, false>(rBase, pInputBuffer, pOutputs, lCurrIndex, lHeaderCheckCount);
        lCurrIndex += 5 * lHeaderCheckCount;
      } else {
        ++lCurrIndex;
        ++*lDiscarded.mCurrent;
      }
    }
  }
  // At the end no packet follows the last one: the rest is checked in
  // blocks whose markers alternate among themselves.
  while (AtEnd && n - lCurrIndex >= 5) {
    const std::size_t k = std::min<std::size_t>((n - lCurrIndex) / 5, sMaxHeaderCheckCount);
    if (markersAlternate(pInputBuffer, lCurrIndex, k - 1)) {
      lDiscarded.mCurrent = lDiscarded.mLater;
      lSampleCounter += decodeBlock<Decode, false>(rBase, pInputBuffer, pOutputs, lCurrIndex, k);
      lCurrIndex += 5 * k;
    } else {
      ++lCurrIndex;
      ++*lDiscarded.mCurrent;
    }
  }
  rProcessedBytes = lCurrIndex;
  return lSampleCounter;
}

enum class Generation { PRE21, POST30, POST40 };

// One extractor type for each generation, on both input forms.
template <class Decode, Generation G>
struct Extractor {
  explicit Extractor(QuillmeterExtractorBase& rExtractor) : mExtractor(rExtractor) {}

  std::size_t extract(const CircularBuffer<unsigned char>& pInputBuffer,
                      const QuillmeterExtractorBase::RingOutputs& pOutputBuffers, std::size_t& rProcessedBytes,
                      std::size_t* pDiscardedInitialBytes, std::size_t* pDiscardedBytes, bool pEndOfStream = false) {
    return pEndOfStream
               ? run<true>(pInputBuffer, pOutputBuffers, rProcessedBytes, pDiscardedInitialBytes, pDiscardedBytes)
               : run<false>(pInputBuffer, pOutputBuffers, rProcessedBytes, pDiscardedInitialBytes, pDiscardedBytes);
  }
  std::size_t extract(const std::vector<unsigned char>& pInputBuffer,
                      const QuillmeterExtractorBase::VectorOutputs& pOutputBuffers, std::size_t& rProcessedBytes,
                      std::size_t* pDiscardedInitialBytes, std::size_t* pDiscardedBytes, bool pEndOfStream = false) {
    return pEndOfStream
               ? run<true>(pInputBuffer, pOutputBuffers, rProcessedBytes, pDiscardedInitialBytes, pDiscardedBytes)
               : run<false>(pInputBuffer, pOutputBuffers, rProcessedBytes, pDiscardedInitialBytes, pDiscardedBytes);
  }

  QuillmeterExtractorBase& mExtractor;

 private:
  template <bool AtEnd, typename Input, typename Outputs>
  std::size_t run(const Input& pInputBuffer, const Outputs& pOutputs, std::size_t& rProcessedBytes,
                  std::size_t* pDiscardedInitialBytes, std::size_t* pDiscardedBytes) {
    if constexpr (G == Generation::PRE21)
      return extractMarked<Decode, AtEnd>(mExtractor, pInputBuffer, pOutputs, rProcessedBytes,
                                          pDiscardedInitialBytes, pDiscardedBytes);
    else
      return extractChecksummed<Decode, G == Generation::POST40, AtEnd>(
          mExtractor, pInputBuffer, pOutputs, rProcessedBytes, pDiscardedInitialBytes, pDiscardedBytes);
  }
};

}  // namespace extract
}  // namespace kvo

// Firmware before 2.1: alternating 8/0 marker.
template <class Decode>
struct ExtractorPRE21 : kvo::extract::Extractor<Decode, kvo::extract::Generation::PRE21> {
  static constexpr std::size_t sMaxHeaderCheckCount = kvo::extract::sMarkerBlockPackets;
  using kvo::extract::Extractor<Decode, kvo::extract::Generation::PRE21>::Extractor;
};

// Firmware 3.0 and later, checksum with the POST30 resynchronisation.
template <class Decode>
struct ExtractorPOST30 : kvo::extract::Extractor<Decode, kvo::extract::Generation::POST30> {
  using kvo::extract::Extractor<Decode, kvo::extract::Generation::POST30>::Extractor;
};

// Checksum with the POST40 resynchronisation (one byte per failure).
template <class Decode>
struct ExtractorPOST40 : kvo::extract::Extractor<Decode, kvo::extract::Generation::POST40> {
  using kvo::extract::Extractor<Decode, kvo::extract::Generation::POST40>::Extractor;
};
