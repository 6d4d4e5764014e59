// Threshold hits of the live test views: the record of one hit and the
// evaluation of the thresholds of tracks (time views) and spectra (frequency
// views) against what they currently hold.
//
//   std::vector<ExceededThreshold> lExceeded, lWarnings;
//   const bool lAny = kvo::testTrackThresholds(lTracks, lExceeded, lWarnings);
//
// Hits are only appended, and only when the list holds no equal record, so a
// caller that keeps its lists collects each threshold once per track or
// spectrum, with the value of its first hit.
#pragma once

#include "rizazureva/foundation/threshold.h"
#include "wxcomponents/oscilloscope/tracks.h"
#include "wxcomponents/spectrum/spectrum.h"

#include <boost/shared_ptr.hpp>

#include <cstdint>
#include <string>
#include <vector>

struct ExceededThreshold {
  ExceededThreshold() = default;

  // Same threshold name and the same track name (both with a track), or,
  // when not both carry a track, the same spectrum name (both with one).
  bool operator==(const ExceededThreshold& pOther) const;
  bool operator!=(const ExceededThreshold& pOther) const { return !(*this == pOther); }

  kvo::Threshold mThreshold;
  boost::shared_ptr<TrackT<float>> mTrack;  // time views
  boost::shared_ptr<Spectrum> mSpectrum;    // frequency views
  float mValue = -1.0f;                     // the extreme that hit the limit
  float mFrequency = -1.0f;                 // Hz of the extreme's bin; -1 in time views
  std::wstring mText;                       // signal name
  std::int32_t mCount = 0;
  bool mReported = false;                   // set by the inspection program's test log
};

namespace kvo {

// Largest and smallest value of a sample ring, oldest to newest, under its
// lock; starting from the lowest and the highest finite float, so an empty
// ring or one of NaN only leaves them there.
void scanExtremes(CircularBuffer<float>& rBuffer, float& rLargest, float& rSmallest);

// Appends pHit unless the list holds an equal record; true when appended.
bool appendHit(std::vector<ExceededThreshold>& rList, const ExceededThreshold& pHit);

// Every threshold of every track against the extremes of its whole buffer;
// tracks without samples are skipped. True when either list is non-empty.
bool testTrackThresholds(const std::vector<boost::shared_ptr<TrackT<float>>>& pTracks,
                         std::vector<ExceededThreshold>& rExceeded, std::vector<ExceededThreshold>& rWarnings);

// Every threshold of every spectrum against the bins of its frequency range
// in the newest result; a range past the last bin is limited to the bins the
// result holds. True when either list is non-empty.
bool testSpectrumThresholds(const std::vector<boost::shared_ptr<Spectrum>>& pSpectra,
                            std::vector<ExceededThreshold>& rExceeded, std::vector<ExceededThreshold>& rWarnings);

}  // namespace kvo
