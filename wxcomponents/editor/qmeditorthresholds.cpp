#include "wxcomponents/editor/qmeditorthresholds.h"

#include "platform/nsp/vec4.h"
#include "rizazureva/foundation/log.h"

#include <boost/thread/recursive_mutex.hpp>

#include <algorithm>
#include <limits>

bool ExceededThreshold::operator==(const ExceededThreshold& pOther) const {
  if (mThreshold.getId() != pOther.mThreshold.getId()) return false;
  if (mTrack && pOther.mTrack) return mTrack->getId() == pOther.mTrack->getId();
  if (mSpectrum && pOther.mSpectrum) return mSpectrum->getId() == pOther.mSpectrum->getId();
  return false;
}

namespace kvo {

namespace {

const float sLowestFloat = -std::numeric_limits<float>::max();
const float sHighestFloat = std::numeric_limits<float>::max();
const unsigned int sNoBin = std::numeric_limits<unsigned int>::max();

enum class Kind { sMinimum, sMaximum, sWarning, sNone };

// A type counts only when both its name and its value match the constant.
Kind kindOf(const ThresholdType& pType) {
  const auto lMatches = [&pType](const ThresholdType& pKind) {
    return pType.getName() == pKind.getName() && pType.getValue() == pKind.getValue();
  };
  if (lMatches(ThresholdType::sMinimum)) return Kind::sMinimum;
  if (lMatches(ThresholdType::sMaximum)) return Kind::sMaximum;
  if (lMatches(ThresholdType::sWarning)) return Kind::sWarning;
  return Kind::sNone;
}

// Applies one threshold to the extremes; the caller's pMake fills in the
// record's signal and frequency for the chosen extreme (true: the largest).
template <typename MakeHit>
void applyThreshold(const Threshold& pThreshold, float pLargest, float pSmallest, MakeHit pMake,
                    std::vector<ExceededThreshold>& rExceeded, std::vector<ExceededThreshold>& rWarnings) {
  switch (kindOf(pThreshold.mType)) {
    case Kind::sMaximum:
      if (pThreshold.mLimit < pLargest) appendHit(rExceeded, pMake(pThreshold, true, pLargest));
      break;
    case Kind::sMinimum:
      if (pSmallest < pThreshold.mLimit) appendHit(rExceeded, pMake(pThreshold, false, pSmallest));
      break;
    case Kind::sWarning:
      if (pThreshold.mLimit < pLargest) appendHit(rWarnings, pMake(pThreshold, true, pLargest));
      break;
    case Kind::sNone:
      KVO_ASSERT(false, "Bug!");
      break;
  }
}

// The first zero of a run that is known to hold one.
float firstZero(const float* pData) {
  while (*pData != 0.0f) ++pData;
  return *pData;
}

// Folds one run into the extremes as the strict scan in order does: a value
// replaces the largest only when it is greater, the smallest only when it is
// smaller (so NaN never does). Sixteen values a step in four lanes of four:
// v > m ? v : m is that fold lane by lane (one max instruction), and the
// lanes' extremes equal the in-order one but for the sign of a zero (+0 and
// -0 are equal, the first one stays): a zero extreme is taken from the run.
void scanRun(const float* pData, std::size_t pCount, float& rLargest, float& rSmallest) {
  using nspvec::Vec4;
  float lLargest = rLargest;
  float lSmallest = rSmallest;
  std::size_t i = 0;
  if (pCount >= 16) {
    Vec4 lMax[4], lMin[4];
    for (int k = 0; k < 4; ++k) {
      lMax[k] = Vec4{lLargest, lLargest, lLargest, lLargest};
      lMin[k] = Vec4{lSmallest, lSmallest, lSmallest, lSmallest};
    }
    for (; i + 16 <= pCount; i += 16) {
      for (int k = 0; k < 4; ++k) {
        const Vec4 v = nspvec::load4(pData + i + 4 * k);
        lMax[k] = v > lMax[k] ? v : lMax[k];
        lMin[k] = v < lMin[k] ? v : lMin[k];
      }
    }
    for (int k = 0; k < 4; ++k) {
      for (int j = 0; j < 4; ++j) {
        lLargest = lMax[k][j] > lLargest ? lMax[k][j] : lLargest;
        lSmallest = lMin[k][j] < lSmallest ? lMin[k][j] : lSmallest;
      }
    }
  }
  for (; i < pCount; ++i) {
    const float v = pData[i];
    lLargest = v > lLargest ? v : lLargest;
    lSmallest = v < lSmallest ? v : lSmallest;
  }
  // A zero extreme: an incoming zero stays, else the run's first zero came in.
  if (lLargest == 0.0f) lLargest = rLargest == 0.0f ? rLargest : firstZero(pData);
  if (lSmallest == 0.0f) lSmallest = rSmallest == 0.0f ? rSmallest : firstZero(pData);
  rLargest = lLargest;
  rSmallest = lSmallest;
}

}  // namespace

void scanExtremes(CircularBuffer<float>& rBuffer, float& rLargest, float& rSmallest) {
  rLargest = sLowestFloat;
  rSmallest = sHighestFloat;
  boost::recursive_mutex::scoped_lock lLock(*rBuffer.getMutex());
  if (rBuffer.size() == 0) return;
  CircularBuffer<float>::ArrayRanges lRanges;
  if (!rBuffer.retrieveArrayRanges(0, rBuffer.size() - 1, lRanges)) return;
  scanRun(lRanges.mFirstStart, lRanges.mFirstCount, rLargest, rSmallest);
  scanRun(lRanges.mSecondStart, lRanges.mSecondCount, rLargest, rSmallest);
}

bool appendHit(std::vector<ExceededThreshold>& rList, const ExceededThreshold& pHit) {
  if (std::find(rList.begin(), rList.end(), pHit) != rList.end()) return false;
  rList.push_back(pHit);
  return true;
}

bool testTrackThresholds(const std::vector<boost::shared_ptr<TrackT<float>>>& pTracks,
                         std::vector<ExceededThreshold>& rExceeded, std::vector<ExceededThreshold>& rWarnings) {
  for (const auto& lTrack : pTracks) {
    if (!lTrack) continue;
    const std::vector<Threshold> lThresholds = lTrack->getThresholds();
    const boost::shared_ptr<TrackT<float>::Buffer> lBuffer = lTrack->getSamples();
    if (!lBuffer || lThresholds.empty()) continue;
    float lLargest = sLowestFloat;
    float lSmallest = sHighestFloat;
    {
      boost::recursive_mutex::scoped_lock lLock(*lBuffer->getMutex());
      if (lBuffer->size() == 0) continue;
      scanExtremes(*lBuffer, lLargest, lSmallest);
    }
    const auto lMake = [&lTrack](const Threshold& pThreshold, bool /*pLargest*/, float pValue) {
      ExceededThreshold lHit;
      lHit.mThreshold = pThreshold;
      lHit.mTrack = lTrack;
      lHit.mValue = pValue;
      lHit.mFrequency = -1.0f;
      return lHit;
    };
    for (const Threshold& lThreshold : lThresholds)
      applyThreshold(lThreshold, lLargest, lSmallest, lMake, rExceeded, rWarnings);
  }
  return !rExceeded.empty() || !rWarnings.empty();
}

bool testSpectrumThresholds(const std::vector<boost::shared_ptr<Spectrum>>& pSpectra,
                            std::vector<ExceededThreshold>& rExceeded, std::vector<ExceededThreshold>& rWarnings) {
  for (const auto& lSpectrum : pSpectra) {
    if (!lSpectrum) continue;
    const std::vector<Threshold> lThresholds = lSpectrum->getThresholds();
    const boost::shared_ptr<Spectrum::ResultBuffer> lBuffer = lSpectrum->getResultSink();
    if (!lBuffer) continue;
    Spectrum::Result lResult;
    {
      boost::recursive_mutex::scoped_lock lLock(*lBuffer->getMutex());
      if (lBuffer->size() == 0) continue;
      lResult = (*lBuffer)[lBuffer->size() - 1];
    }
    if (!lResult.FFTComputer) continue;
    const FFT<float>& lFFT = *lResult.FFTComputer;
    const auto& lBins = lResult.Frequencies;
    for (const Threshold& lThreshold : lThresholds) {
      const long long lLo = lFFT.getBinIndex(lThreshold.mFrequencyRange.x);
      // Limited to the bins the result holds.
      const long long lHi = std::min<long long>(lFFT.getBinIndex(lThreshold.mFrequencyRange.y),
                                                static_cast<long long>(lBins.size()) - 1);
      float lLargest = sLowestFloat;
      float lSmallest = sHighestFloat;
      unsigned int lLargestBin = sNoBin;
      unsigned int lSmallestBin = sNoBin;
      for (long long k = std::max<long long>(lLo, 0); k <= lHi; ++k) {
        const float v = lBins[static_cast<std::size_t>(k)].Magnitude;
        if (v > lLargest) {
          lLargest = v;
          lLargestBin = static_cast<unsigned int>(k);
        }
        if (v < lSmallest) {
          lSmallest = v;
          lSmallestBin = static_cast<unsigned int>(k);
        }
      }
      const auto lMake = [&](const Threshold& pThreshold, bool pLargest, float pValue) {
        ExceededThreshold lHit;
        lHit.mThreshold = pThreshold;
        lHit.mSpectrum = lSpectrum;
        lHit.mValue = pValue;
        lHit.mFrequency = lFFT.getFrequency(pLargest ? lLargestBin : lSmallestBin);
        return lHit;
      };
      applyThreshold(lThreshold, lLargest, lSmallest, lMake, rExceeded, rWarnings);
    }
  }
  return !rExceeded.empty() || !rWarnings.empty();
}

}  // namespace kvo
