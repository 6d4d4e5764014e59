/*
 * Drives an IIRUnit wired between a three-axis source and three collecting sinks, and checks what
 * it forwards, filters, captures and archives. The fixture connects x, y and z to "in0" to "in2"
 * and each output to its own sink, so a send on mAxes runs the unit and its result is in mSinks
 * when the call returns. A sample rate reaches the filters through the network's device, so tests
 * that give corners in Hz call hang() first. Several tests read the filters' and channels' own
 * fields, because the getters answer for axis 0 alone.
 */
#include "rizazureva/devices/sensordevice.h"
#include "rizazureva/processing/iirunit.h"

#include "rizazureva/testsupport/support_logcapture.h"
#include "rizazureva/testsupport/units_support.h"

#include <boost/archive/archive_exception.hpp>
#include <boost/archive/xml_iarchive.hpp>
#include <boost/archive/xml_oarchive.hpp>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

namespace {

const double kEps = std::numeric_limits<double>::epsilon();
// Lag in samples between a filtered output and its input: output i is compared with input i - 511.
const int kDelay = 511;

using logcapture::countOf;
using units_test::kPi;
using units_test::ramp;
using units_test::TestDevice;
typedef units_test::Collector<float> Sink;

// The device's stream, 100000 samples per axis.
class Axes : public units_test::Source {
 public:
  Axes() : Source(100000) {}
};

// A sine of amplitude 1.
std::vector<float> sine(double pFreq, double pRate, std::size_t pCount, std::size_t pStart = 0) {
  return units_test::sine(pFreq, 1.0, pRate, pCount, pStart);
}

// Estimates the amplitude of one frequency from sample pFrom to the end by correlating with a sine
// and a cosine. Using both makes the result independent of phase, so the filter's delay does not
// matter. The factor 2/N yields the amplitude itself when the span holds whole periods; other
// spans leak a little. pFrom must be below the sample count, since the unsigned difference is the
// divisor.
double amplitude(const std::vector<float>& pSamples, std::size_t pFrom, double pFreq, double pRate) {
  double lSin = 0.0, lCos = 0.0;
  for (std::size_t i = pFrom; i < pSamples.size(); ++i) {
    const double lPhase = 2.0 * kPi * pFreq * static_cast<double>(i) / pRate;
    lSin += pSamples[i] * std::sin(lPhase);
    lCos += pSamples[i] * std::cos(lPhase);
  }
  return 2.0 / static_cast<double>(pSamples.size() - pFrom) * std::sqrt(lSin * lSin + lCos * lCos);
}

class IIRUnitTest : public LogCaptureTest {
 protected:
  void SetUp() override {
    LogCaptureTest::SetUp();
    kvo::sDebugLevel = 10;
    mUnit.setId(L"filter");
    mUnit.setOutputBufferSize(100000);
    const wchar_t* kAxes[] = {L"x", L"y", L"z"};
    for (std::size_t i = 0; i < 3; ++i) {
      // The ASSERT inside SetUp() stops a test whose wiring failed before its body runs, so the
      // tests may rely on all six connections.
      ASSERT_TRUE(kvo::ProcessingUnitNetwork::connectChannels(&mAxes, kAxes[i], &mUnit, L"in" + std::to_wstring(i)));
      ASSERT_TRUE(kvo::ProcessingUnitNetwork::connectChannels(&mUnit, L"out" + std::to_wstring(i), &mSinks[i], L"in"));
    }
  }
  void TearDown() override {
    for (Sink& rSink : mSinks) rSink.disconnectInputs();
    mUnit.disconnectInputs();
    LogCaptureTest::TearDown();
  }
  // The device is put on the network before the unit is given that network, so the unit finds a
  // rate when it is told. Calling this again with another rate replaces the device and hands over
  // the same network once more, which updates the filters too.
  void hang(float pRate) {
    mDevice.reset(new TestDevice(pRate));
    mAxes.setSensorDevice(mDevice.get());
    mUnit.setProcessingUnitNetwork(&mAxes);
  }

  // Declared first and so destroyed last: mAxes holds a raw pointer to this device.
  std::unique_ptr<TestDevice> mDevice;
  Axes mAxes;
  IIRUnit mUnit;
  Sink mSinks[3];
};

TEST_F(IIRUnitTest, ChannelsAreRegisteredInOrder) {
  IIRUnit lUnit;
  const wchar_t* kIn[] = {L"in0", L"in1", L"in2"};
  const wchar_t* kOut[] = {L"out0", L"out1", L"out2"};
  ASSERT_EQ(lUnit.getInputChannels().size(), 3u);
  ASSERT_EQ(lUnit.getOutputChannels().size(), 3u);
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(lUnit.getInputChannels()[i]->getId(), kIn[i]);
    // The registered pointers must be the unit's own members in axis order, since later tests
    // reach an axis by its index in either place.
    EXPECT_EQ(lUnit.getInputChannels()[i], &lUnit.mInputChannels[i]);
    EXPECT_EQ(lUnit.getOutputChannels()[i]->getId(), kOut[i]);
    EXPECT_EQ(lUnit.mDelayLines[i], std::vector<float>(1024, 0.0f));
  }
  EXPECT_FALSE(lUnit.isLowPassFilterEnabled());
  EXPECT_FALSE(lUnit.isHighPassFilterEnabled());
}

TEST_F(IIRUnitTest, NewUnitForwardsEachAxisUnchangedAndSeparately) {
  const std::vector<float> lBlock = ramp(300, 1.0f);
  // An empty input must be turned down before the data argument is looked at, as it is null here.
  EXPECT_FALSE(mUnit.canProcess(&mUnit.mInputChannels[1], nullptr));
  ASSERT_TRUE(mAxes.send(1, lBlock));
  EXPECT_EQ(mSinks[1].mItems, lBlock);
  EXPECT_EQ(mSinks[1].mBlockSizes.size(), 1u);
  EXPECT_TRUE(mSinks[0].mItems.empty());
  EXPECT_TRUE(mSinks[2].mItems.empty());
  EXPECT_EQ(mUnit.mInputChannels[1].available(), 0u);
  EXPECT_EQ(mAxes.mOut[1].getItemCount(), 0u);  // consumed upstream
  EXPECT_EQ(mUnit.mOutputChannels[0].getCollectedItemCount(), 0u);
  EXPECT_FALSE(mUnit.canProcess(&mUnit.mInputChannels[1], nullptr));
}

TEST_F(IIRUnitTest, SampleRateComesFromTheNetworksDevice) {
  mUnit.setLowPassFrequency(100.0);  // no network yet: against 1 Hz
  // The corner is stored as a fraction of the sample rate. At 1 Hz, 100 Hz lies far above half the
  // rate, so it is held one epsilon below 0.5.
  EXPECT_EQ(mUnit.mIIR[0].mLowPassFreq, 0.5 - kEps);

  hang(1000.0f);
  mUnit.setLowPassFrequency(100.0);
  for (const IIR& rFilter : mUnit.mIIR) EXPECT_DOUBLE_EQ(rFilter.mLowPassFreq, 0.1);
  EXPECT_FLOAT_EQ(mUnit.getLowPassFrequency(), 100.0f);
  hang(2000.0f);
  // A new rate keeps the stored fraction and not the frequency: 0.1 of 2000 Hz reads back as 200
  // Hz. A corner meant in Hz has to be set again after a rate change.
  EXPECT_FLOAT_EQ(mUnit.getLowPassFrequency(), 200.0f);
}

TEST_F(IIRUnitTest, NoDeviceOrNoRateKeepsTheFiltersRate) {
  kvo::ProcessingUnitNetwork lEmpty;
  mUnit.setProcessingUnitNetwork(&lEmpty);
  mUnit.setProcessingUnitNetwork(nullptr);
  // A rate of 0 must be refused like a missing device, because corners are divided by it.
  hang(0.0f);
  for (const IIR& rFilter : mUnit.mIIR) EXPECT_FLOAT_EQ(rFilter.mSampleRate, 1.0f);
  const std::string lLog = logBytes();
  EXPECT_NE(lLog.find("hangs on no network with a sensor device"), std::string::npos);
  EXPECT_NE(lLog.find("has no valid sample rate"), std::string::npos);
}

TEST_F(IIRUnitTest, ResetKeepsTheDevicesSampleRate) {
  hang(1000.0f);
  mUnit.setLowPassFilterEnabled(true);
  // The reset clears the filter switches but must leave the rate at 1000 Hz; with 1 Hz the next
  // corner would end up near 0.5 and not at 0.1.
  mUnit.reset();
  EXPECT_FALSE(mUnit.isLowPassFilterEnabled());
  mUnit.setLowPassFrequency(100.0);
  EXPECT_DOUBLE_EQ(mUnit.mIIR[2].mLowPassFreq, 0.1);
}

// The expected delay line has 1024 samples: mPadding copies first, then the newest 1024 - mPadding
// samples of the last block. A 300-sample block therefore needs 724 copies.
struct CaptureCase {
  const char* mName;
  std::vector<std::size_t> mBlocks;  // block lengths sent on axis 0, in order
  std::size_t mPadding;              // copies of the last block's first sample
};

// Only the last block counts, even when an earlier one could fill the gap. In "short after long"
// the second ramp is started at 2001, so the line holds 724 copies of its first sample followed by
// its 300 samples, and nothing from the 2000 sent before.
TEST_F(IIRUnitTest, DelayLinesAreCapturedFromTheLastBlock) {
  const CaptureCase kCases[] = {
      {"no block", {}, 0},
      {"short block", {300}, 724},
      {"long block", {2000}, 0},
      {"short after long", {2000, 300}, 724},
      {"exact", {1024}, 0},
  };
  for (const CaptureCase& rCase : kCases) {
    IIRUnit lUnit;
    Axes lAxes;
    ASSERT_TRUE(kvo::ProcessingUnitNetwork::connectChannels(&lAxes, L"x", &lUnit, L"in0"));
    lUnit.setOutputBufferSize(0);  // nobody reads the outputs
    float lNext = 1.0f;
    std::vector<float> lLast;
    for (std::size_t n : rCase.mBlocks) {
      lLast = ramp(n, lNext);
      lNext += static_cast<float>(n);
      lAxes.send(0, lLast);
    }
    lUnit.setHighPassFilterEnabled(false);  // any setter captures
    std::vector<float> lExpected(1024, 0.0f);
    // With no block sent the line stays all zeros; front() on the empty vector would be undefined.
    if (!lLast.empty()) {
      std::fill(lExpected.begin(), lExpected.begin() + static_cast<std::ptrdiff_t>(rCase.mPadding), lLast.front());
      const std::size_t lTaken = 1024 - rCase.mPadding;
      std::copy(lLast.end() - static_cast<std::ptrdiff_t>(lTaken), lLast.end(),
                lExpected.begin() + static_cast<std::ptrdiff_t>(rCase.mPadding));
    }
    EXPECT_EQ(lUnit.mDelayLines[0], lExpected) << rCase.mName;
    EXPECT_EQ(lUnit.mIIR[0].mDelayLine, lExpected) << rCase.mName;
    // Axis 1 received nothing, so the capture of axis 0 must not spill into it.
    EXPECT_EQ(lUnit.mDelayLines[1], std::vector<float>(1024, 0.0f)) << rCase.mName;
    lUnit.disconnectInputs();
  }
}

// The sine at 300 Hz lies below both corners, so the output should be the input 511 samples late,
// before and after the change. The setter captures the last block into the delay lines; with
// blocks of 800 that is 224 padding copies plus 800 samples. If the history were lost, the samples
// after 4800 would jump.
TEST_F(IIRUnitTest, ASteadySineStaysContinuousAcrossACornerChange) {
  const float kRate = 8192.0f;
  hang(kRate);
  mUnit.setLowPassFrequency(1000.0);
  mUnit.setLowPassFilterEnabled(true);
  const std::vector<float> lInput = sine(300.0, kRate, 9600);
  for (std::size_t lAt = 0; lAt < lInput.size(); lAt += 800) {
    if (lAt == 4800) mUnit.setLowPassFrequency(2000.0);
    mAxes.send(0, std::vector<float>(lInput.begin() + static_cast<std::ptrdiff_t>(lAt),
                                     lInput.begin() + static_cast<std::ptrdiff_t>(lAt + 800)));
  }
  const std::vector<float>& rOut = mSinks[0].mItems;
  ASSERT_EQ(rOut.size(), lInput.size());
  double lWorst = 0.0;
  // Starting at 2048 leaves out the filter's start-up and keeps the unsigned i - kDelay from
  // wrapping: the first input compared is 1537.
  for (std::size_t i = 2048; i < rOut.size(); ++i)
    lWorst = std::max(lWorst, static_cast<double>(std::fabs(rOut[i] - lInput[i - kDelay])));
  EXPECT_LT(lWorst, 0.02);
}

TEST_F(IIRUnitTest, ThreeAxesAreBandLimitedIntoTheirSinks) {
  const float kRate = 25600.0f;
  hang(kRate);
  mUnit.setLowPassFrequency(1000.0);
  mUnit.setLowPassFilterEnabled(true);
  const double kLow[] = {100.0, 200.0, 400.0};
  for (std::size_t lBlock = 0; lBlock < 8; ++lBlock) {
    for (std::size_t a = 0; a < 3; ++a) {
      // The start index carries the phase over from block to block; restarting at 0 could put a
      // step at a block edge, which would smear energy over other frequencies.
      std::vector<float> lSamples = sine(kLow[a], kRate, 2560, lBlock * 2560);
      const std::vector<float> lHigh = sine(5000.0, kRate, 2560, lBlock * 2560);
      for (std::size_t i = 0; i < lSamples.size(); ++i) lSamples[i] += lHigh[i];
      ASSERT_TRUE(mAxes.send(a, lSamples));
    }
  }
  for (std::size_t a = 0; a < 3; ++a) {
    ASSERT_EQ(mSinks[a].mItems.size(), 8u * 2560u);
    // Of 20480 samples the first 4096 are skipped as start-up. The other 16384 last 0.64 s, which
    // is 64, 128 and 256 periods of the low sines and 3200 of the 5000 Hz one, so amplitude() has
    // whole periods to work with.
    EXPECT_NEAR(amplitude(mSinks[a].mItems, 4096, kLow[a], kRate), 1.0, 0.02) << a;
    EXPECT_LT(amplitude(mSinks[a].mItems, 4096, 5000.0, kRate), 0.01) << a;
  }
}

TEST_F(IIRUnitTest, ForeignInputIsReportedAndIgnored) {
  Sink lOther;
  Axes lAxes;
  ASSERT_TRUE(lAxes.mOut[0].connect(&lOther.mIn));
  // Propagation is off, so the five items stay unread on the foreign input. The temporary vector
  // lives until the end of this statement, long enough for the call to read it.
  lAxes.mOut[0].sendData(std::vector<float>(5, 1.0f).data(), 5, false);
  // process() is called directly with a channel the unit does not own. It has to log its three
  // assertions and return without consuming: the five items are still there afterwards.
  mUnit.process(&lOther.mIn, lAxes.mOut[0].getInputChannelData(&lOther.mIn));
  EXPECT_EQ(lOther.mIn.available(), 5u);
  const std::string lLog = logBytes();
  EXPECT_NE(lLog.find("IIRUnit::process' assert: 'lInCh != 0' : 'Error : input channel not found!'"),
            std::string::npos);
  EXPECT_NE(lLog.find("assert: 'lOutCh != 0' : 'Error : output channel not found!'"), std::string::npos);
  EXPECT_NE(lLog.find("assert: 'lCurrentChannelIndex != sMAX<size_t> ()' : ''"), std::string::npos);
  lOther.disconnectInputs();
}

// A block of 20 does not fit a capacity of 10 and is refused whole. The send upstream still
// succeeds and the input is consumed, so a stalled output costs data but does not block the
// source, and the next block of 5 passes.
TEST_F(IIRUnitTest, FullOutputLosesTheBlockButConsumesTheInput) {
  mUnit.setOutputBufferSize(10);
  EXPECT_TRUE(mAxes.send(0, ramp(20, 0.0f)));
  EXPECT_EQ(mUnit.mInputChannels[0].available(), 0u);
  EXPECT_TRUE(mSinks[0].mItems.empty());
  EXPECT_EQ(mUnit.mOutputChannels[0].getRefusedBlockCount(), 1u);
  EXPECT_TRUE(mAxes.send(0, ramp(5, 0.0f)));
  EXPECT_EQ(mSinks[0].mItems.size(), 5u);
}

// ---------------------------------------------------------------------------
// Archive

std::string save(const IIRUnit& pUnit) {
  std::ostringstream lStream;
  {
    // The inner scope ends the archive before the text is taken, because its destructor writes the
    // closing tags.
    boost::archive::xml_oarchive lArchive(lStream);
    lArchive << boost::serialization::make_nvp("IIRUnit", pUnit);
  }
  return lStream.str();
}

void load(IIRUnit& rUnit, const std::string& pXml) {
  std::istringstream lStream(pXml);
  boost::archive::xml_iarchive lArchive(lStream);
  // The name has to equal the one used in save(), since the XML archive checks its tags against
  // it.
  lArchive >> boost::serialization::make_nvp("IIRUnit", rUnit);
}

TEST_F(IIRUnitTest, ArchiveHoldsTheThreeFilters) {
  hang(1000.0f);
  mUnit.setLowPassFrequency(100.0);
  mUnit.setLowPassFilterEnabled(true);
  const std::string lXml = save(mUnit);
  EXPECT_NE(lXml.find("<IIR>"), std::string::npos) << lXml;
  EXPECT_NE(lXml.find("<count>3</count>"), std::string::npos);
  // The open prefix "<item" matches the first item, which carries class attributes, as well as the
  // plain "<item>" of the later ones.
  EXPECT_EQ(countOf(lXml, "<item"), 3u);
  EXPECT_NE(lXml.find("<item class_id="), std::string::npos);
  EXPECT_EQ(lXml.find("filter"), std::string::npos);  // not the identifier

  IIRUnit lRead;
  load(lRead, lXml);
  for (const IIR& rFilter : lRead.mIIR) {
    EXPECT_TRUE(rFilter.isLowPassFilterEnabled());
    EXPECT_EQ(rFilter.mLowPassFreq, mUnit.mIIR[0].mLowPassFreq);
    EXPECT_TRUE(rFilter.mInitialized);
  }
}

TEST_F(IIRUnitTest, ArchiveCountRules) {
  hang(1000.0f);
  mUnit.setHighPassFrequency(10.0);
  mUnit.setHighPassFilterEnabled(true);
  const std::string lXml = save(mUnit);

  std::string lFour = lXml;
  // 16 is the length of "<count>3</count>", so exactly that element is replaced.
  lFour.replace(lFour.find("<count>3</count>"), 16, "<count>4</count>");
  IIRUnit lTooMany;
  EXPECT_THROW(load(lTooMany, lFour), boost::archive::archive_exception);

  // Two items: filters 0 and 1 read, filter 2 untouched.
  std::string lTwo = lXml;
  lTwo.replace(lTwo.find("<count>3</count>"), 16, "<count>2</count>");
  // The last plain "<item>" belongs to filter 2. The erased span runs to the end of its "</item>",
  // whose length is the 7 added below, so the XML stays well formed and agrees with the new count.
  const std::size_t lThird = lTwo.rfind("<item>");
  const std::size_t lEnd = lTwo.find("</item>", lThird) + 7;
  lTwo.erase(lThird, lEnd - lThird);
  IIRUnit lPartial;
  // Marks filter 2 with a setting the archive lacks; if loading two items touched or reset it, the
  // mark would be gone.
  lPartial.mIIR[2].setLowPassFilterEnabled(true);
  load(lPartial, lTwo);
  EXPECT_TRUE(lPartial.mIIR[0].isHighPassFilterEnabled());
  EXPECT_TRUE(lPartial.mIIR[1].isHighPassFilterEnabled());
  EXPECT_FALSE(lPartial.mIIR[2].isHighPassFilterEnabled());
  EXPECT_TRUE(lPartial.mIIR[2].isLowPassFilterEnabled());
  // The getters report axis 0.
  EXPECT_TRUE(lPartial.isHighPassFilterEnabled());
  EXPECT_FALSE(lPartial.isLowPassFilterEnabled());
}

}  // namespace
