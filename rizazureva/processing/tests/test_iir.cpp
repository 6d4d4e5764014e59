/*
 * Tests the IIR filter on its own, feeding it sines and steady levels and checking gain, delay,
 * logs and archives. Corners are stored relative to the sample rate, so the rate is set first,
 * then corners and switches; rebuild() turns them into a design, and filterInplace() overwrites a
 * block with its result. Without a valid design a block passes through unchanged. The delay line
 * carries the last inputs from one block to the next, which is why the results do not depend on
 * how the signal is cut up.
 */
#include "rizazureva/processing/iir.h"
// The archive loads of the program (element names as it checks them).
#include "rizazureva/foundation/xmlarchiveload.h"

#include "rizazureva/testsupport/support_logcapture.h"

#include <boost/archive/xml_iarchive.hpp>
#include <boost/archive/xml_oarchive.hpp>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Relative corners are held between kEps and 0.5 - kEps, so they never reach 0 or the Nyquist
// limit of 0.5.
const double kEps = std::numeric_limits<double>::epsilon();
const double kPi = 3.14159265358979323846;
const float kRate = 8192.0f;
const int kDelay = 511;  // group delay of every design

// pStart shifts the phase, so a later block can continue an earlier one.
std::vector<float> sine(double pFreq, double pRate, std::size_t pCount, std::size_t pStart = 0) {
  std::vector<float> lSamples(pCount);
  for (std::size_t i = 0; i < pCount; ++i)
    lSamples[i] = static_cast<float>(std::sin(2.0 * kPi * pFreq * static_cast<double>(i + pStart) / pRate));
  return lSamples;
}

// Amplitude of the pFreq component of pSamples[pFrom ..] (least squares).
double amplitude(const std::vector<float>& pSamples, std::size_t pFrom, double pFreq, double pRate) {
  // Correlating with both sine and cosine makes the result independent of phase, so the filter's
  // delay does not matter. A unit sine over whole periods sums to lSin = n / 2 and lCos = 0, which
  // gives 2 / n * n / 2 = 1. pFrom must be below the sample count, or n is 0.
  double lSin = 0.0, lCos = 0.0;
  const std::size_t n = pSamples.size() - pFrom;
  for (std::size_t i = pFrom; i < pSamples.size(); ++i) {
    const double lPhase = 2.0 * kPi * pFreq * static_cast<double>(i) / pRate;
    lSin += pSamples[i] * std::sin(lPhase);
    lCos += pSamples[i] * std::cos(lPhase);
  }
  return 2.0 / static_cast<double>(n) * std::sqrt(lSin * lSin + lCos * lCos);
}

IIR designed(bool pHighPass, float pHighHz, bool pLowPass, float pLowHz, float pRate = kRate) {
  IIR lFilter;
  // The rate has to come before the corners, which are divided by it: 1000 Hz at 8192 Hz is stored
  // as about 0.122. Set against the initial rate of 1 Hz, it would be clamped to just under 0.5.
  lFilter.setSampleRate(pRate);
  lFilter.setHighPassFrequency(pHighHz);
  lFilter.setLowPassFrequency(pLowHz);
  lFilter.setHighPassFilterEnabled(pHighPass);
  lFilter.setLowPassFilterEnabled(pLowPass);
  // The setters only store values; the design is made here. The corner of a part that is switched
  // off is ignored, so callers pass 0 for it.
  lFilter.rebuild();
  return lFilter;
}

// Filters pSamples in blocks of pBlock.
void filterBlocks(IIR& rFilter, std::vector<float>& rSamples, std::size_t pBlock) {
  for (std::size_t i = 0; i < rSamples.size(); i += pBlock) {
    // The last block may be shorter: 16384 samples in blocks of 1000 end with one of 384. pBlock
    // must not be 0, or the loop would never advance.
    const std::size_t n = std::min(pBlock, rSamples.size() - i);
    rFilter.filterInplace(rSamples.data() + i, static_cast<unsigned int>(n));
  }
}

// Used by the tests that read the log; the others are plain TESTs under different suite names,
// since googletest does not allow both kinds in one suite.
class IIRTest : public LogCaptureTest {
 protected:
  void SetUp() override {
    LogCaptureTest::SetUp();
    kvo::sDebugLevel = 10;
  }
};

// ---------------------------------------------------------------------------
// Frequency response

struct GainCase {
  // Becomes part of the generated test name, so it must be unique and contain no spaces or dashes.
  const char* mName;
  bool mHighPass;
  float mHighHz;
  bool mLowPass;
  float mLowHz;
  double mTestHz;
  // Bounds on the linear gain, not in decibels: 0.02 is about -34 dB.
  double mMinGain;
  double mMaxGain;
};

// The probes keep clear of the corners, where the gain is in transition: a 1000 Hz low-pass is
// tested at 500 and 1500 Hz.
const GainCase kCases[] = {
    {"lowpass_passband_low", false, 0, true, 1000, 100, 0.98, 1.02},
    {"lowpass_passband_high", false, 0, true, 1000, 500, 0.98, 1.02},
    {"lowpass_stopband", false, 0, true, 1000, 1500, 0.0, 0.02},
    {"lowpass_stopband_far", false, 0, true, 1000, 3000, 0.0, 0.01},
    {"highpass_stopband", true, 1000, false, 0, 300, 0.0, 0.02},
    {"highpass_passband", true, 1000, false, 0, 2000, 0.98, 1.02},
    // No forced zero at the Nyquist frequency despite the even tap count.
    {"highpass_near_nyquist", true, 1000, false, 0, 4000, 0.98, 1.02},
    {"bandpass_below", true, 500, true, 2000, 100, 0.0, 0.02},
    {"bandpass_centre", true, 500, true, 2000, 1250, 0.98, 1.02},
    {"bandpass_inside_low", true, 500, true, 2000, 800, 0.98, 1.02},
    {"bandpass_above", true, 500, true, 2000, 3000, 0.0, 0.02},
};

class IIRGainTest : public ::testing::TestWithParam<GainCase> {};

TEST_P(IIRGainTest, SineGainMatchesTheBand) {
  const GainCase& c = GetParam();
  IIR lFilter = designed(c.mHighPass, c.mHighHz, c.mLowPass, c.mLowHz);
  ASSERT_TRUE(lFilter.mInitialized);
  std::vector<float> lSamples = sine(c.mTestHz, kRate, 16384);
  // 1000 is shorter than the 1024 taps, so an output needs inputs from earlier blocks and a lost
  // delay line would show as a wrong gain.
  filterBlocks(lFilter, lSamples, 1000);
  // Skipping 2048 samples leaves out the start, when the 1024 taps still see the initial zeros.
  // The remaining 14336 samples last 1.75 s, which is a whole number of half periods for each test
  // frequency.
  const double lGain = amplitude(lSamples, 2048, c.mTestHz, kRate);
  EXPECT_GE(lGain, c.mMinGain) << c.mName;
  EXPECT_LE(lGain, c.mMaxGain) << c.mName;
}

INSTANTIATE_TEST_SUITE_P(Bands, IIRGainTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<GainCase>& pInfo) { return pInfo.param.mName; });

TEST(IIRDesign, PassbandSineIsDelayedBy511Samples) {
  for (const IIR& lFilter : {designed(false, 0, true, 1000), designed(true, 1000, false, 0),
                             designed(true, 200, true, 2000)}) {
    // Elements of an initializer list are const, and filtering changes the filter's state, so a
    // copy is needed.
    IIR lCopy = lFilter;
    // The probe must lie in the passband: 3000 Hz for the high-pass alone, 700 Hz for the low-pass
    // and the band-pass.
    const double lFreq = lCopy.isHighPassFilterEnabled() && !lCopy.isLowPassFilterEnabled() ? 3000.0 : 700.0;
    std::vector<float> lSamples = sine(lFreq, kRate, 4096);
    lCopy.filterInplace(lSamples.data(), static_cast<unsigned int>(lSamples.size()));
    // Holds 4096 - 511 = 3585 samples, so the largest index used below, 4095 - 511 = 3584, is the
    // last one.
    const std::vector<float> lExpected = sine(lFreq, kRate, 4096 - kDelay);
    double lWorst = 0.0;
    for (std::size_t i = 2048; i < 4096; ++i) lWorst = std::max(lWorst, static_cast<double>(std::fabs(lSamples[i] - lExpected[i - kDelay])));
    EXPECT_LT(lWorst, 0.02);
  }
}

// ---------------------------------------------------------------------------
// Setters, clamps and pass-through

TEST(IIRSetters, CornersAreClampedAndKeptRelative) {
  IIR lFilter;
  lFilter.setSampleRate(1000.0f);
  lFilter.setLowPassFrequency(0.0f);
  EXPECT_EQ(lFilter.mLowPassFreq, kEps);
  lFilter.setLowPassFrequency(1000.0f);
  // 1000 Hz at a rate of 1000 Hz is 1.0, above the Nyquist limit, so it becomes the upper bound.
  EXPECT_EQ(lFilter.mLowPassFreq, 0.5 - kEps);
  lFilter.setLowPassFrequency(-5.0f);
  EXPECT_EQ(lFilter.mLowPassFreq, kEps);
  lFilter.setLowPassFrequency(std::numeric_limits<float>::quiet_NaN());
  // NaN ends at the upper bound, not the lower one, so a low-pass given NaN stays as wide open as
  // it can be.
  EXPECT_EQ(lFilter.mLowPassFreq, 0.5 - kEps);
  lFilter.setLowPassFrequency(100.0f);
  EXPECT_DOUBLE_EQ(lFilter.mLowPassFreq, 0.1);
  EXPECT_FLOAT_EQ(lFilter.getLowPassFrequency(), 100.0f);
  lFilter.setSampleRate(2000.0f);
  // The stored 0.1 is untouched by the new rate, so the corner in Hz moves with it: 0.1 * 2000 =
  // 200.
  EXPECT_FLOAT_EQ(lFilter.getLowPassFrequency(), 200.0f);

  // Before any sample rate, corners are taken against 1 Hz.
  IIR lFresh;
  lFresh.setHighPassFrequency(10.0f);
  EXPECT_EQ(lFresh.mHighPassFreq, 0.5 - kEps);
}

TEST(IIRSetters, BandPassEdgesAreRelativeToTheRate) {
  IIR lFilter = designed(true, 10.0f, true, 1000.0f);
  EXPECT_DOUBLE_EQ(lFilter.mHighPassFreq, 10.0 / 8192.0);
  EXPECT_DOUBLE_EQ(lFilter.mLowPassFreq, 1000.0 / 8192.0);
  EXPECT_TRUE(lFilter.mInitialized);
}

TEST(IIRSetters, DefaultsAndInit) {
  IIR lFilter;
  EXPECT_FALSE(lFilter.mInitialized);
  EXPECT_EQ(lFilter.getTapCount(), 1024);
  EXPECT_EQ(lFilter.mDelayLine, std::vector<float>(1024, 0.0f));
  EXPECT_EQ(lFilter.mHighPassFreq, kEps);
  EXPECT_EQ(lFilter.mLowPassFreq, 0.5 - kEps);
  EXPECT_FLOAT_EQ(lFilter.mSampleRate, 1.0f);

  IIR lUsed = designed(false, 0, true, 100);
  // A delay line of the wrong size filled with a marker value shows what init() keeps and what it
  // adds.
  lUsed.mDelayLine.assign(10, 3.0f);
  lUsed.init();
  EXPECT_FALSE(lUsed.isLowPassFilterEnabled());
  EXPECT_TRUE(lUsed.mInitialized);  // the state stays until the next rebuild
  EXPECT_FLOAT_EQ(lUsed.mSampleRate, 1.0f);
  ASSERT_EQ(lUsed.mDelayLine.size(), 1024u);
  // init() resizes without clearing: the first 10 values survive and the 1014 added ones are zero.
  EXPECT_EQ(lUsed.mDelayLine[9], 3.0f);
  EXPECT_EQ(lUsed.mDelayLine[10], 0.0f);
}

TEST(IIRSetters, BothPartsOffPassesBlocksUnchanged) {
  const std::vector<float> lInput = sine(300, kRate, 777);
  IIR lNew;
  lNew.setSampleRate(kRate);
  std::vector<float> lBlock = lInput;
  lNew.filterInplace(lBlock.data(), static_cast<unsigned int>(lBlock.size()));
  // Exact equality, as a block that passes through must not be touched by any arithmetic.
  EXPECT_EQ(lBlock, lInput);

  IIR lOff = designed(false, 0, true, 100);
  lOff.setLowPassFilterEnabled(false);
  // Switching the part off is not enough to drop the design; the rebuild with both parts off does
  // that.
  lOff.rebuild();
  EXPECT_FALSE(lOff.mInitialized);
  lBlock = lInput;
  lOff.filterInplace(lBlock.data(), static_cast<unsigned int>(lBlock.size()));
  EXPECT_EQ(lBlock, lInput);
}

TEST(IIRSetters, ScratchBufferGrowsToTheLargestBlock) {
  IIR lFilter = designed(false, 0, true, 1000);
  std::vector<float> lBlock(300, 1.0f);
  // An empty block must be accepted and must leave the memory behind the pointer alone.
  lFilter.filterInplace(lBlock.data(), 0);
  EXPECT_EQ(lBlock, std::vector<float>(300, 1.0f));
  lFilter.filterInplace(lBlock.data(), 300);
  EXPECT_EQ(lFilter.mFilteredSamples.size(), 300u);
  lFilter.filterInplace(lBlock.data(), 100);
  // The smaller block reuses the 300 samples, so the buffer is not shrunk and grown again as block
  // sizes vary.
  EXPECT_EQ(lFilter.mFilteredSamples.size(), 300u);
}

TEST_F(IIRTest, HighPassSetterLogsBeforeAndAfterTheClamp) {
  IIR lFilter;
  lFilter.setSampleRate(1000.0f);
  lFilter.setHighPassFrequency(100.0f);
  const std::string lLog = logBytes();
  EXPECT_NE(lLog.find("IIR::setHighPassFrequency' message: pHighPassFreq = 100'"), std::string::npos) << lLog;
  // 100 Hz at 1000 Hz is 0.1 after the clamp; the first message holds the raw argument in Hz, the
  // second the stored relative value.
  EXPECT_NE(lLog.find("message: mHighPassFreq post clamp = 0.1'"), std::string::npos) << lLog;
}

TEST_F(IIRTest, DesignLogsTheChosenKind) {
  // The returned filters are dropped, since only the log text of each design counts here. The
  // messages are Italian for band-pass, low-pass and high-pass.
  designed(true, 100, true, 1000);
  designed(false, 0, true, 1000);
  designed(true, 100, false, 0);
  const std::string lLog = logBytes();
  EXPECT_NE(lLog.find("IIR::tapsChanged' message: Selezionato passabanda...'"), std::string::npos);
  EXPECT_NE(lLog.find("message: Selezionato passabasso...'"), std::string::npos);
  EXPECT_NE(lLog.find("message: Selezionato passaalto...'"), std::string::npos);
}

// ---------------------------------------------------------------------------
// Mended faults: undesigned parts, inverted band edges, refused designs

TEST_F(IIRTest, PartSwitchedOnButNeverDesignedPassesThroughWithAnAssertion) {
  IIR lFilter;
  lFilter.setSampleRate(kRate);
  lFilter.setLowPassFilterEnabled(true);  // no rebuild
  const std::vector<float> lInput = sine(3000, kRate, 500);
  std::vector<float> lBlock = lInput;
  lFilter.filterInplace(lBlock.data(), static_cast<unsigned int>(lBlock.size()));
  EXPECT_EQ(lBlock, lInput);
  EXPECT_NE(logBytes().find("assert: 'mInitialized && mSampleRateHasBeenSet' : 'BUG: must be initialized or not "
                            "sample rate set!'"),
            std::string::npos);
}

TEST_F(IIRTest, FilteringBeforeTheRateIsSetIsReportedButStillFilters) {
  IIR lFilter;
  lFilter.setLowPassFrequency(0.1f);  // relative to 1 Hz
  lFilter.setLowPassFilterEnabled(true);
  lFilter.rebuild();
  std::vector<float> lBlock(2048, 1.0f);
  lFilter.filterInplace(lBlock.data(), 2048);
  // By the last sample all 1024 taps see ones, so the output has settled at the DC gain of 1; the
  // first sample sees a single one and 1023 zeros.
  EXPECT_NEAR(lBlock[2047], 1.0f, 0.01f);  // DC passes a low-pass
  EXPECT_LT(lBlock[0], 0.5f);              // from a silent delay line
  EXPECT_NE(logBytes().find("BUG: must be initialized or not sample rate set!"), std::string::npos);
}

TEST_F(IIRTest, InvertedBandPassEdgesDesignNothingAndPassThrough) {
  // 2000 / 8192 = 0.244 for the high-pass is above 1000 / 8192 = 0.122 for the low-pass, so no
  // band is left between them. Both corners are valid on their own, so the setters' clamps do not
  // catch this.
  IIR lFilter = designed(true, 2000, true, 1000);
  EXPECT_FALSE(lFilter.mInitialized);
  const std::vector<float> lInput = sine(1500, kRate, 600);
  std::vector<float> lBlock = lInput;
  lFilter.filterInplace(lBlock.data(), static_cast<unsigned int>(lBlock.size()));
  EXPECT_EQ(lBlock, lInput);
  EXPECT_NE(logBytes().find("is not below the low-pass corner"), std::string::npos);

  // Corrected edges design again.
  lFilter.setHighPassFrequency(500);
  // A refused design is not final: with 500 Hz below 1000 Hz the next rebuild succeeds.
  lFilter.rebuild();
  EXPECT_TRUE(lFilter.mInitialized);
}

TEST_F(IIRTest, RefusedDesignOfStoredCornersPassesThrough) {
  IIR lFilter;
  lFilter.setSampleRate(kRate);
  // Writing the field directly goes around the setter's clamp. 0.7 is above the limit of 0.5, so
  // it is the design step that has to refuse it.
  lFilter.mLowPassFreq = 0.7;  // as an archive may hold it: not clamped
  lFilter.setLowPassFilterEnabled(true);
  lFilter.rebuild();
  EXPECT_FALSE(lFilter.mInitialized);
  EXPECT_NE(logBytes().find("assert: 'lRetVal == NSP_StsOk' : ''"), std::string::npos);
  const std::vector<float> lInput = sine(100, kRate, 300);
  std::vector<float> lBlock = lInput;
  lFilter.filterInplace(lBlock.data(), static_cast<unsigned int>(lBlock.size()));
  EXPECT_EQ(lBlock, lInput);
}

// ---------------------------------------------------------------------------
// Delay line

TEST(IIRDelayLine, InputHistoryKeepsASineContinuousAcrossACornerChange) {
  const double lFreq = 300.0;
  const std::size_t lBefore = 5000, lAfter = 3000;
  const std::vector<float> lInput = sine(lFreq, kRate, lBefore + lAfter);
  IIR lFilter = designed(false, 0, true, 1000);

  // Filtering overwrites its block, so it works on a copy and lInput stays available as the
  // reference.
  std::vector<float> lOutput(lInput.begin(), lInput.begin() + static_cast<std::ptrdiff_t>(lBefore));
  filterBlocks(lFilter, lOutput, 1000);

  // New corner; the filter continues from the last 1024 inputs.
  lFilter.setDelayLine(std::vector<float>(lInput.begin() + static_cast<std::ptrdiff_t>(lBefore - 1024),
                                          lInput.begin() + static_cast<std::ptrdiff_t>(lBefore)));
  lFilter.setLowPassFrequency(2000.0f);
  lFilter.rebuild();
  std::vector<float> lRest(lInput.begin() + static_cast<std::ptrdiff_t>(lBefore), lInput.end());
  filterBlocks(lFilter, lRest, 700);
  lOutput.insert(lOutput.end(), lRest.begin(), lRest.end());

  double lWorst = 0.0;
  // The check runs across the change at sample 5000, so a jump there would exceed the limit; the
  // first 2048 samples are left out as start-up.
  for (std::size_t i = 2048; i < lOutput.size(); ++i)
    lWorst = std::max(lWorst, static_cast<double>(std::fabs(lOutput[i] - lInput[i - kDelay])));
  EXPECT_LT(lWorst, 0.02);
}

TEST_F(IIRTest, ShortDelayLineIsPaddedWithItsOldestValue) {
  IIR lFilter = designed(false, 0, true, 1000);
  // Ten values for 1024 taps leave 1014 to fill. Filling them with zeros would make the first
  // outputs dip below 1, which the loop below would catch.
  lFilter.setDelayLine(std::vector<float>(10, 1.0f));
  EXPECT_TRUE(lFilter.mInitialized);
  // A steady level continues without a transient: the padding holds it too.
  std::vector<float> lBlock(2048, 1.0f);
  lFilter.filterInplace(lBlock.data(), 2048);
  for (float v : lBlock) ASSERT_NEAR(v, 1.0f, 0.01f);
  const std::string lLog = logBytes();
  // Two separate reports are expected: 10 values do not match the size of the current line, and
  // they are fewer than the taps need.
  EXPECT_NE(lLog.find("assert: 'pDelayLine.size () == mDelayLine.size ()' : 'Bug: the sizes do not match.'"),
            std::string::npos);
  EXPECT_NE(lLog.find("assert: 'mDelayLine.size () >= mTapCount' : 'Bug: the delay line must be long at least as "
                      "the number of taps.'"),
            std::string::npos);
}

TEST(IIRDelayLine, LongerDelayLineUsesItsNewestValues) {
  IIR lFilter = designed(false, 0, true, 1000);
  std::vector<float> lLine(2000, 5.0f);
  // The first 976 values stay at 5 and the newest 1024 become 1. Taking the history from the wrong
  // end would lift the first outputs well above 1.
  std::fill(lLine.end() - 1024, lLine.end(), 1.0f);
  lFilter.setDelayLine(lLine);
  std::vector<float> lBlock(1024, 1.0f);
  lFilter.filterInplace(lBlock.data(), 1024);
  for (float v : lBlock) ASSERT_NEAR(v, 1.0f, 0.01f);
}

// ---------------------------------------------------------------------------
// Archive

std::string save(const IIR& pFilter) {
  std::ostringstream lStream;
  {
    // The archive must be destroyed before the text is read, because that is when it writes its
    // end tags.
    boost::archive::xml_oarchive lArchive(lStream);
    lArchive << boost::serialization::make_nvp("IIR", pFilter);
  }
  return lStream.str();
}

TEST(IIRArchive, RoundTripRestoresFlagsAndRelativeCornersExactly) {
  // Corners that are not round make the exact comparison below meaningful: digits lost in the text
  // would show.
  IIR lSource = designed(true, 12.345f, true, 1234.5f);
  const std::string lXml = save(lSource);
  for (const char* lElement : {"<HighPassFilterEnabled>1</HighPassFilterEnabled>",
                               "<LowPassFilterEnabled>1</LowPassFilterEnabled>", "<HighPassFreq>", "<LowPassFreq>"})
    EXPECT_NE(lXml.find(lElement), std::string::npos) << lElement;
  // The elements are read back in the order they were written, so this order is part of the
  // format.
  EXPECT_LT(lXml.find("HighPassFilterEnabled"), lXml.find("LowPassFilterEnabled"));
  EXPECT_LT(lXml.find("LowPassFilterEnabled"), lXml.find("<HighPassFreq>"));
  EXPECT_LT(lXml.find("<HighPassFreq>"), lXml.find("<LowPassFreq>"));

  IIR lTarget;
  std::istringstream lIn(lXml);
  {
    boost::archive::xml_iarchive lArchive(lIn);
    lArchive >> boost::serialization::make_nvp("IIR", lTarget);
  }
  EXPECT_TRUE(lTarget.isHighPassFilterEnabled());
  EXPECT_TRUE(lTarget.isLowPassFilterEnabled());
  EXPECT_EQ(lTarget.mHighPassFreq, lSource.mHighPassFreq);
  EXPECT_EQ(lTarget.mLowPassFreq, lSource.mLowPassFreq);
  // No rebuild() is called here, so loading must make the design itself. It needs no sample rate,
  // as the stored corners are relative.
  EXPECT_TRUE(lTarget.mInitialized);
}

TEST(IIRArchive, LoadingWithBothPartsOffLeavesNoDesign) {
  // The target starts with a working design, so this shows that loading switched-off parts removes
  // it rather than leaving the old one active.
  IIR lTarget = designed(false, 0, true, 100);
  std::istringstream lIn(save(IIR()));
  boost::archive::xml_iarchive lArchive(lIn);
  lArchive >> boost::serialization::make_nvp("IIR", lTarget);
  EXPECT_FALSE(lTarget.mInitialized);
}

TEST(IIRArchive, SavingDoesNotRestartTheRunningFilter) {
  const std::vector<float> lInput = sine(700, kRate, 4000);
  IIR lSaved = designed(false, 0, true, 1000);
  IIR lUntouched = designed(false, 0, true, 1000);
  // Each filter gets its own copy of the same input, since filtering works in place.
  std::vector<float> a(lInput.begin(), lInput.begin() + 2000), b = a;
  lSaved.filterInplace(a.data(), 2000);
  lUntouched.filterInplace(b.data(), 2000);
  // Only the side effects matter, so the text is dropped. If saving cleared the delay line, the
  // start of c would differ from d.
  save(lSaved);
  std::vector<float> c(lInput.begin() + 2000, lInput.end()), d = c;
  lSaved.filterInplace(c.data(), 2000);
  lUntouched.filterInplace(d.data(), 2000);
  EXPECT_EQ(c, d);
}

}  // namespace
