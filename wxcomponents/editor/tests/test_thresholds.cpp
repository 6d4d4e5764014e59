// Threshold evaluation of the live test views on synthetic rings and spectra:
// the strict edges, NaN, ties, empty buffers, ranges and duplicates.
#include "wxcomponents/editor/qmeditorthresholds.h"

#include "rizazureva/testsupport/support_logcapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>

namespace {

// Runs the threshold evaluation on hand-made signals and checks the records it leaves. The helpers
// build a threshold, a track with a filled ring or a spectrum with two results; the tests pass
// these with two lists, one for exceeded limits and one for warnings. The evaluation adds to these
// lists without clearing them, so repeated calls with the same lists show how duplicates are
// handled. Further tests compare the scan for extremes with a simple loop, and check the equality
// of records and the log entry for unknown types.
typedef boost::shared_ptr<TrackT<float>> TrackPtr;
typedef boost::shared_ptr<Spectrum> SpectrumPtr;

// The range defaults to 0 to 0 for the time tests, which give none. The message is built from the
// name, so a record can be traced back to its threshold: t gives "message of t".
kvo::Threshold makeThreshold(const std::wstring& pName, const kvo::ThresholdType& pType, float pLimit,
                             float pMin = 0, float pMax = 0) {
  kvo::Threshold lThreshold;
  lThreshold.setId(pName);
  lThreshold.mType = pType;
  lThreshold.mLimit = pLimit;
  lThreshold.mFrequencyRange = kvo::Vector2<float>(pMin, pMax);
  lThreshold.mMessage = L"message of " + pName;
  return lThreshold;
}

// A track named pName whose ring (capacity pCapacity) got pSamples, written
// so that the ring wraps when more than its capacity was written.
TrackPtr makeTrack(const std::wstring& pName, const std::vector<float>& pSamples,
                   const std::vector<kvo::Threshold>& pThresholds, std::size_t pCapacity = 8) {
  TrackPtr lTrack = boost::make_shared<TrackT<float>>();
  lTrack->setId(pName);
  auto lRing = boost::make_shared<CircularBufferInfinite<float>>();
  // The capacity is set before the first sample. The samples then go in one by one, so writing
  // past it drops the oldest: ten into eight keeps the last eight.
  lRing->setSize(pCapacity);
  for (float v : pSamples) lRing->push_back(v);
  lTrack->setSamples(boost::static_pointer_cast<TrackT<float>::Buffer>(lRing));
  lTrack->mThresholds = pThresholds;
  return lTrack;
}

struct TimeCase {
  // Becomes part of the gtest name, so it must be unique in the suite and hold only letters,
  // digits and underscores.
  const char* mName;
  std::vector<float> mSamples;
  kvo::ThresholdType mType;
  float mLimit;
  bool mHit;
  float mValue;
  bool mWarning;
};

class TimeThresholds : public ::testing::TestWithParam<TimeCase> {};

TEST_P(TimeThresholds, HitsStrictlyWithTheExtreme) {
  const TimeCase& c = GetParam();
  const TrackPtr lTrack = makeTrack(L"x", c.mSamples, {makeThreshold(L"t", c.mType, c.mLimit)});
  std::vector<ExceededThreshold> lExceeded, lWarnings;
  EXPECT_EQ(kvo::testTrackThresholds({lTrack}, lExceeded, lWarnings), c.mHit);
  std::vector<ExceededThreshold>& rHits = c.mWarning ? lWarnings : lExceeded;
  EXPECT_TRUE((c.mWarning ? lExceeded : lWarnings).empty());
  // ASSERT rather than EXPECT, because the checks below index the first record and must not run on
  // an empty list.
  ASSERT_EQ(rHits.size(), c.mHit ? 1u : 0u);
  if (!c.mHit) return;
  EXPECT_FLOAT_EQ(rHits[0].mValue, c.mValue);
  // A time hit has no frequency and carries -1 instead.
  EXPECT_EQ(rHits[0].mFrequency, -1.0f);
  EXPECT_EQ(rHits[0].mTrack, lTrack);
  EXPECT_FALSE(rHits[0].mSpectrum);
  EXPECT_EQ(rHits[0].mThreshold.mMessage, L"message of t");
  // The evaluation only creates the record; report flag, count and text are still at their start
  // values.
  EXPECT_FALSE(rHits[0].mReported);
  EXPECT_EQ(rHits[0].mCount, 0);
  EXPECT_TRUE(rHits[0].mText.empty());
}

const float sNaN = std::numeric_limits<float>::quiet_NaN();
const float sLowest = -std::numeric_limits<float>::max();

// A hit needs the largest sample strictly above the limit or, for a minimum, the smallest strictly
// below it. With only NaN samples the largest stays at its start, the lowest float, which is not
// above -1e30. In WrappedRing both nines are overwritten, leaving 1 to 8, and 8 is not above 8.5.
INSTANTIATE_TEST_SUITE_P(
    Cases, TimeThresholds,
    ::testing::Values(
        TimeCase{"MaximumEqualLimit", {0.5f, 2.0f, -1.0f}, kvo::ThresholdType::sMaximum, 2.0f, false, 0, false},
        TimeCase{"MaximumAbove", {0.5f, 2.0001f, -1.0f}, kvo::ThresholdType::sMaximum, 2.0f, true, 2.0001f, false},
        TimeCase{"MinimumBelow", {0.5f, -1.5f, 1.0f}, kvo::ThresholdType::sMinimum, -1.0f, true, -1.5f, false},
        TimeCase{"MinimumEqualLimit", {0.5f, -1.0f}, kvo::ThresholdType::sMinimum, -1.0f, false, 0, false},
        TimeCase{"WarningAbove", {3.0f, 1.0f}, kvo::ThresholdType::sWarning, 2.5f, true, 3.0f, true},
        TimeCase{"WarningBelow", {2.0f, 1.0f}, kvo::ThresholdType::sWarning, 2.5f, false, 0, true},
        TimeCase{"NaNNeverHits", {sNaN, sNaN}, kvo::ThresholdType::sMaximum, -1e30f, false, 0, false},
        TimeCase{"NaNSkipped", {sNaN, 4.0f, sNaN}, kvo::ThresholdType::sMaximum, 3.0f, true, 4.0f, false},
        TimeCase{"NaNLimit", {4.0f}, kvo::ThresholdType::sMaximum, sNaN, false, 0, false},
        // The largest starts at the lowest finite float, not FLT_MIN.
        TimeCase{"AllNegative", {-5.0f, -3.0f}, kvo::ThresholdType::sMaximum, -4.0f, true, -3.0f, false},
        TimeCase{"LowestFloatNotHit", {sLowest}, kvo::ThresholdType::sMaximum, sLowest, false, 0, false},
        // Ten samples into a ring of eight: the two oldest are gone.
        TimeCase{"WrappedRing", {9, 9, 1, 2, 3, 4, 5, 6, 7, 8}, kvo::ThresholdType::sMaximum, 8.5f, false, 0, false},
        TimeCase{"WrappedRingNewest", {1, 1, 1, 2, 3, 4, 5, 6, 7, 9}, kvo::ThresholdType::sMaximum, 8.5f, true, 9,
                 false}),
    [](const ::testing::TestParamInfo<TimeCase>& rInfo) { return std::string(rInfo.param.mName); });

// Ordinary samples would pass these limits, so only the lack of samples keeps the lists empty. The
// second track never gets a ring and must count the same.
TEST(TimeThresholdsList, EmptyBufferAddsNothing) {
  const TrackPtr lTrack = makeTrack(L"x", {}, {makeThreshold(L"t", kvo::ThresholdType::sMaximum, -1e30f),
                                               makeThreshold(L"u", kvo::ThresholdType::sMinimum, 1e30f)});
  std::vector<ExceededThreshold> lExceeded, lWarnings;
  EXPECT_FALSE(kvo::testTrackThresholds({lTrack}, lExceeded, lWarnings));
  EXPECT_TRUE(lExceeded.empty());
  TrackPtr lNoRing = boost::make_shared<TrackT<float>>();
  lNoRing->mThresholds = lTrack->mThresholds;
  EXPECT_FALSE(kvo::testTrackThresholds({lNoRing}, lExceeded, lWarnings));
}

TEST(TimeThresholdsList, WarningOnlyStillTrueAndRecordsKeptOnce) {
  // The largest sample, 5, passes both thresholds named w (4 and 0) but not m (6). Records are
  // told apart by the names of threshold and signal, so the second w adds nothing.
  const TrackPtr lX = makeTrack(L"x", {1.0f, 5.0f}, {makeThreshold(L"w", kvo::ThresholdType::sWarning, 4.0f),
                                                    makeThreshold(L"w", kvo::ThresholdType::sWarning, 0.0f),
                                                    makeThreshold(L"m", kvo::ThresholdType::sMaximum, 6.0f)});
  const TrackPtr lY = makeTrack(L"y", {7.0f}, lX->mThresholds);
  std::vector<ExceededThreshold> lExceeded, lWarnings;
  EXPECT_TRUE(kvo::testTrackThresholds({lX}, lExceeded, lWarnings));
  ASSERT_EQ(lWarnings.size(), 1u);  // two thresholds named "w": the first one's record
  EXPECT_EQ(lWarnings[0].mThreshold.mLimit, 4.0f);
  EXPECT_TRUE(lExceeded.empty());
  // Unchanged signal, same lists: nothing new, still true.
  EXPECT_TRUE(kvo::testTrackThresholds({lX}, lExceeded, lWarnings));
  EXPECT_EQ(lWarnings.size(), 1u);
  // The same threshold on another track is another record; the first value stays.
  lX->getSamples()->push_back(100.0f);
  // The new 100 on x passes the limit of w again, but the record already in the list keeps its
  // first value of 5 instead of being updated.
  EXPECT_TRUE(kvo::testTrackThresholds({lX, lY}, lExceeded, lWarnings));
  ASSERT_EQ(lWarnings.size(), 2u);
  EXPECT_EQ(lWarnings[0].mValue, 5.0f);
  EXPECT_EQ(lWarnings[1].mTrack, lY);
  ASSERT_EQ(lExceeded.size(), 2u);  // "m" on x (100 > 6) and on y (7 > 6)
}

// Comparing floats with == would treat +0 and -0 as equal and NaN as unequal to itself; the copied
// bits show such differences. memcpy reads them without breaking the aliasing rules.
std::uint32_t bitsOf(float pValue) {
  std::uint32_t lBits;
  std::memcpy(&lBits, &pValue, sizeof lBits);
  return lBits;
}

// The extremes of long rings, whole and wrapped, are those of the strict
// fold oldest to newest, bit for bit: NaN in every position never replaces
// one, and of +0 and -0 (equal) the first one stays.
TEST(TimeThresholdsScan, LongRingsGiveTheExtremesOfTheFoldInOrder) {
  const float sInfinity = std::numeric_limits<float>::infinity();
  // The order matters: every third case draws only from the first three entries, NaN and the two
  // zeros, so there the sign of the first zero decides the result.
  const float lAlphabet[] = {sNaN, 0.0f, -0.0f, 1.0f, -1.0f, 2.5f, -2.5f, sInfinity, -sInfinity, sLowest, -sLowest};
  std::mt19937 lRandom(7);
  for (int lCase = 0; lCase < 400; ++lCase) {
    // Capacities run from 1 to 90 and the number of samples from 0 to twice the capacity, so rings
    // can be empty, partly filled, exactly full or wrapped.
    const std::size_t lCapacity = 1 + lRandom() % 90;
    std::vector<float> lWritten(lRandom() % (2 * lCapacity + 1));
    for (float& rValue : lWritten) rValue = lAlphabet[lRandom() % (lCase % 3 == 0 ? 3 : 11)];
    const TrackPtr lTrack = makeTrack(L"x", lWritten, {}, lCapacity);
    // What the ring holds, oldest first, folded in order.
    const std::size_t lHeld = std::min(lCapacity, lWritten.size());
    // These starts are also the expected result for a ring that is empty or holds only NaN: the
    // largest is then below the smallest.
    float lLargest = sLowest, lSmallest = -sLowest;
    // Skips what the ring has overwritten: with 12 samples written into 8 places, the fold starts
    // at index 4.
    for (std::size_t i = lWritten.size() - lHeld; i < lWritten.size(); ++i) {
      if (lWritten[i] > lLargest) lLargest = lWritten[i];
      if (lWritten[i] < lSmallest) lSmallest = lWritten[i];
    }
    // Zero differs from the result for an empty ring, so a scan that returned without writing its
    // outputs would be noticed.
    float lScannedLargest = 0, lScannedSmallest = 0;
    kvo::scanExtremes(*lTrack->getSamples(), lScannedLargest, lScannedSmallest);
    EXPECT_EQ(bitsOf(lScannedLargest), bitsOf(lLargest)) << "case " << lCase << ": " << lScannedLargest;
    EXPECT_EQ(bitsOf(lScannedSmallest), bitsOf(lSmallest)) << "case " << lCase << ": " << lScannedSmallest;
  }
}

TEST(ExceededThresholdEquality, NamesOfThresholdAndSignal) {
  const TrackPtr lX = makeTrack(L"x", {}, {});
  const TrackPtr lX2 = makeTrack(L"x", {}, {});
  const TrackPtr lXUpper = makeTrack(L"X", {}, {});
  SpectrumPtr lS = boost::make_shared<Spectrum>();
  lS->setId(L"x");
  ExceededThreshold a, b;
  a.mThreshold.setId(L"t");
  b.mThreshold.setId(L"t");
  EXPECT_NE(a, b);  // neither has a signal
  a.mTrack = lX;
  // Two different track objects with the same name: the names are compared, not the pointers.
  b.mTrack = lX2;
  EXPECT_EQ(a, b);
  b.mTrack = lXUpper;
  EXPECT_NE(a, b);
  b.mTrack.reset();
  b.mSpectrum = lS;
  EXPECT_NE(a, b);  // a track against a spectrum of the same name
  a.mSpectrum = lS;
  EXPECT_EQ(a, b);  // not both have a track: the spectra decide
  b.mThreshold.setId(L"t ");
  EXPECT_NE(a, b);
}

class ThresholdLog : public LogCaptureTest {};

// A type is known only if both its name and its value match. The sample 1 is above the limits of
// -1e30, so the missing hit is due to the type alone. The second count is 2 and not 3, because
// newLogBytes gives just what was logged since the previous call.
TEST_F(ThresholdLog, UnknownTypeIsABugEntryPerEvaluation) {
  kvo::sDebugLevel = 10;
  kvo::Threshold lNameless = makeThreshold(L"n", kvo::ThresholdType::sInvalid, -1e30f);
  kvo::Threshold lMismatch = makeThreshold(L"m", kvo::ThresholdType::sMaximum, -1e30f);
  lMismatch.mType = kvo::ThresholdType(L"Maximum", 2);  // name of one kind, value of another
  const TrackPtr lTrack = makeTrack(L"x", {1.0f}, {lNameless});
  std::vector<ExceededThreshold> lExceeded, lWarnings;
  EXPECT_FALSE(kvo::testTrackThresholds({lTrack}, lExceeded, lWarnings));
  EXPECT_EQ(logcapture::countOf(newLogBytes(), "Bug!"), 1u);
  lTrack->mThresholds = {lMismatch, lNameless};
  EXPECT_FALSE(kvo::testTrackThresholds({lTrack}, lExceeded, lWarnings));
  EXPECT_EQ(logcapture::countOf(newLogBytes(), "Bug!"), 2u);
  EXPECT_TRUE(lWarnings.empty());
}

// A spectrum whose newest result comes from a 16384-point FFT at 8192 Hz
// (0.5 Hz per bin), magnitudes given per bin.
SpectrumPtr makeSpectrum(const std::wstring& pName, const std::vector<std::pair<unsigned, float>>& pPeaks,
                         const std::vector<kvo::Threshold>& pThresholds, float pBase = 0.1f) {
  // The numbers belong together: 8192 / 16384 is 0.5 Hz per bin, and 16384 / 2 + 1 = 8193 bins run
  // from 0 to 4096 Hz. Changing one means changing the sizes and the factor 0.5 below.
  FFT<float> lFFT;
  lFFT.setSampleNumber(16384);
  lFFT.setSampleRate(8192.0f);
  Spectrum::Result lOld, lNew;
  lOld.setFFTComputer(lFFT);
  lNew.setFFTComputer(lFFT);
  lOld.Frequencies.resize(8193);
  lNew.Frequencies.resize(8193);
  for (unsigned k = 0; k < 8193; ++k) {
    lOld.Frequencies[k].Frequency = lNew.Frequencies[k].Frequency = k * 0.5f;
    lOld.Frequencies[k].Magnitude = 1000.0f;  // an older result is never examined
    lNew.Frequencies[k].Magnitude = pBase;
  }
  for (const auto& rPeak : pPeaks) lNew.Frequencies[rPeak.first].Magnitude = rPeak.second;
  // The order of the two pushes decides which result is the newest. If they were swapped, the bins
  // of 1000 would be examined and the peaks ignored.
  auto lRing = boost::make_shared<Spectrum::ResultBuffer>(4);
  lRing->push_back(lOld);
  lRing->push_back(lNew);
  SpectrumPtr lSpectrum = boost::make_shared<Spectrum>();
  lSpectrum->setId(pName);
  lSpectrum->setResultSink(lRing);
  lSpectrum->setThresholds(pThresholds);
  return lSpectrum;
}

// mPeaks pairs a bin number with its magnitude; bins not listed have the base of 0.1. mMin and
// mMax are in Hz, and mValue and mFrequency are checked only when mHit is true.
struct FrequencyCase {
  const char* mName;
  std::vector<std::pair<unsigned, float>> mPeaks;
  kvo::ThresholdType mType;
  float mLimit, mMin, mMax;
  bool mHit;
  float mValue, mFrequency;
};

class FrequencyThresholds : public ::testing::TestWithParam<FrequencyCase> {};

TEST_P(FrequencyThresholds, NewestResultOverTheRange) {
  const FrequencyCase& c = GetParam();
  const SpectrumPtr lSpectrum = makeSpectrum(L"x", c.mPeaks, {makeThreshold(L"f", c.mType, c.mLimit, c.mMin, c.mMax)});
  std::vector<ExceededThreshold> lExceeded, lWarnings;
  EXPECT_EQ(kvo::testSpectrumThresholds({lSpectrum}, lExceeded, lWarnings), c.mHit);
  auto& rHits = c.mType == kvo::ThresholdType::sWarning ? lWarnings : lExceeded;
  ASSERT_EQ(rHits.size(), c.mHit ? 1u : 0u);
  if (!c.mHit) return;
  EXPECT_FLOAT_EQ(rHits[0].mValue, c.mValue);
  EXPECT_FLOAT_EQ(rHits[0].mFrequency, c.mFrequency);
  EXPECT_EQ(rHits[0].mSpectrum, lSpectrum);
  EXPECT_FALSE(rHits[0].mTrack);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FrequencyThresholds,
    ::testing::Values(
        // 100 Hz to 200 Hz are bins 200 to 400; bin 300 is 150 Hz.
        FrequencyCase{"PeakInRange", {{300, 5.0f}}, kvo::ThresholdType::sMaximum, 4.0f, 100, 200, true, 5.0f, 150},
        FrequencyCase{"PeakOnFirstBin", {{200, 5.0f}}, kvo::ThresholdType::sMaximum, 4.0f, 100, 200, true, 5.0f, 100},
        FrequencyCase{"PeakOnLastBin", {{400, 5.0f}}, kvo::ThresholdType::sMaximum, 4.0f, 100, 200, true, 5.0f, 200},
        FrequencyCase{"PeakBelowRange", {{199, 5.0f}}, kvo::ThresholdType::sMaximum, 4.0f, 100, 200, false, 0, 0},
        FrequencyCase{"PeakAboveRange", {{401, 5.0f}}, kvo::ThresholdType::sMaximum, 4.0f, 100, 200, false, 0, 0},
        FrequencyCase{"EqualLimit", {{300, 5.0f}}, kvo::ThresholdType::sMaximum, 5.0f, 100, 200, false, 0, 0},
        // Equal magnitudes: the lowest bin wins.
        FrequencyCase{"TieLowestBin", {{250, 5.0f}, {350, 5.0f}}, kvo::ThresholdType::sWarning, 4.0f, 100, 200, true,
                      5.0f, 125},
        FrequencyCase{"MinimumTieLowestBin", {{250, 0.01f}, {260, 0.01f}}, kvo::ThresholdType::sMinimum, 0.05f, 100,
                      200, true, 0.01f, 125},
        FrequencyCase{"MinimumFlat", {}, kvo::ThresholdType::sMinimum, 0.2f, 100, 200, true, 0.1f, 100},
        FrequencyCase{"ReversedRange", {{300, 5.0f}}, kvo::ThresholdType::sMaximum, 0.0f, 200, 100, false, 0, 0},
        FrequencyCase{"ReversedRangeMinimum", {}, kvo::ThresholdType::sMinimum, 1e30f, 200, 100, false, 0, 0},
        // Past the last bin (4096 Hz): limited to the bins held.
        FrequencyCase{"RangePastLastBin", {{8192, 5.0f}}, kvo::ThresholdType::sMaximum, 4.0f, 4000, 10000, true, 5.0f,
                      4096},
        FrequencyCase{"RangeWhollyPastLastBin", {}, kvo::ThresholdType::sMinimum, 1e30f, 5000, 10000, false, 0, 0},
        FrequencyCase{"NaNBin", {{300, sNaN}, {310, 3.0f}}, kvo::ThresholdType::sMaximum, 2.0f, 100, 200, true, 3.0f,
                      155}),
    [](const ::testing::TestParamInfo<FrequencyCase>& rInfo) { return std::string(rInfo.param.mName); });

// A ring without results gives no hit and doesn't stop the spectrum after it. Two identical
// thresholds and a repeated call still leave one record, yet the repeated call returns true: the
// result tells whether a limit is passed now, not whether a record was added.
TEST(FrequencyThresholdsList, EmptyRingAndDuplicates) {
  const kvo::Threshold lMax = makeThreshold(L"f", kvo::ThresholdType::sMaximum, 1.0f, 100, 200);
  SpectrumPtr lEmpty = boost::make_shared<Spectrum>();
  lEmpty->setResultSink(boost::make_shared<Spectrum::ResultBuffer>(4));
  lEmpty->setThresholds({lMax});
  std::vector<ExceededThreshold> lExceeded, lWarnings;
  EXPECT_FALSE(kvo::testSpectrumThresholds({lEmpty}, lExceeded, lWarnings));
  const SpectrumPtr lSpectrum = makeSpectrum(L"x", {{300, 5.0f}}, {lMax, lMax});
  EXPECT_TRUE(kvo::testSpectrumThresholds({lEmpty, lSpectrum}, lExceeded, lWarnings));
  EXPECT_TRUE(kvo::testSpectrumThresholds({lSpectrum}, lExceeded, lWarnings));
  EXPECT_EQ(lExceeded.size(), 1u);
}

}  // namespace
