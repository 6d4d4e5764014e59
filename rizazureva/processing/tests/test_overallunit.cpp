/*
 * Feeds hand-made spectra to an OverallUnit and checks the overall value of each axis, the root of
 * the summed squared magnitudes inside a frequency range, with the DC line left out.
 * computeOverall() is tested directly on single spectra. The other tests send spectra through the
 * three outputs of SpectrumSource, which run the unit at once, and read one float per spectrum
 * from the sinks. Connected inputs are combined spectrum by spectrum, so a result waits until each
 * of them has one.
 */
#include "rizazureva/processing/overallunit.h"

#include "rizazureva/testsupport/support_logcapture.h"
#include "rizazureva/testsupport/units_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using units_test::Collector;

typedef FFT<float>::Result Spectrum;
// One item in this channel is a whole spectrum, so the buffer sizes of 16 below count spectra and
// not lines.
typedef kvo::OutCh<Spectrum, CircularBuffer> SpectrumOut;

// Lines 0.5 Hz apart, each of magnitude pMagnitude.
Spectrum flatSpectrum(std::size_t pLines, float pMagnitude) {
  Spectrum lSpectrum;
  lSpectrum.Frequencies.resize(pLines);
  for (std::size_t k = 0; k < pLines; ++k) {
    lSpectrum.Frequencies[k].Frequency = 0.5f * static_cast<float>(k);
    lSpectrum.Frequencies[k].Magnitude = pMagnitude;
  }
  return lSpectrum;
}

// Three spectrum streams, as from three FFT units.
class SpectrumSource : public kvo::ProcessingUnit {
 public:
  // The outputs are built without an owner. The loop gives them this unit and registers them;
  // without the registration connectChannels() could not find them by name.
  SpectrumSource() : mOut{{L"s0", nullptr}, {L"s1", nullptr}, {L"s2", nullptr}} {
    for (SpectrumOut& rOut : mOut) {
      rOut.setProcessingUnit(this);
      addOutputChannel(&rOut);
      rOut.getBuffer().setSize(16);
    }
  }
  bool canProcess(kvo::InputChannel*, InputChannelData*) override { return false; }
  void process(kvo::InputChannel*, InputChannelData*) override {}
  void reset() override {}
  void resetOutputs() override {}
  bool send(std::size_t i, const Spectrum& pSpectrum) { return mOut[i].sendData(&pSpectrum, 1, true); }
  SpectrumOut mOut[3];
};

class OverallUnitTest : public LogCaptureTest {
 protected:
  void SetUp() override {
    LogCaptureTest::SetUp();
    kvo::sDebugLevel = 10;
    mUnit.setOutputBufferSize(16);
    for (std::size_t i = 0; i < 3; ++i) {
      ASSERT_TRUE(kvo::ProcessingUnitNetwork::connectChannels(&mSource, L"s" + std::to_wstring(i), &mUnit,
                                                              L"in" + std::to_wstring(i)));
      ASSERT_TRUE(
          kvo::ProcessingUnitNetwork::connectChannels(&mUnit, L"out" + std::to_wstring(i), &mSinks[i], L"in"));
    }
  }
  void TearDown() override {
    // The sinks let go of the unit's outputs before the unit lets go of the source, so no
    // connection is left when the members are destroyed.
    for (auto& rSink : mSinks) rSink.disconnectInputs();
    mUnit.disconnectInputs();
    LogCaptureTest::TearDown();
  }

  SpectrumSource mSource;
  OverallUnit mUnit;
  Collector<float> mSinks[3];
};

// With magnitude 1 on each line the result is the root of the number of lines counted. The band 10
// to 1000 Hz covers indexes 20 to 2000, which is 1981 lines. DC is given 7 so that counting it
// would show: sqrt(4049) is about 63.63, against 63.25 for sqrt(4000).
TEST_F(OverallUnitTest, BandSums) {
  // 4001 lines 0.5 Hz apart (0 .. 2000 Hz), each of magnitude 1, DC 7.
  Spectrum lSpectrum = flatSpectrum(4001, 1.0f);
  lSpectrum.Frequencies[0].Magnitude = 7.0f;
  struct Case {
    bool mSet;
    float mMin, mMax;
    double mLines;
  } const kCases[] = {
      {false, 0, 0, 4000},       // unset: every line but DC
      {true, 10, 1000, 1981},    // lines 20 .. 2000, both ends included
      {true, 0, 10, 20},         // lines 1 .. 20: DC never counts
      {true, 10.25f, 10.4f, 0},  // between two lines
  };
  for (const Case& rCase : kCases) {
    // The range stays in the unit from case to case, so the unset case has to hand over a default
    // Range explicitly.
    if (rCase.mSet)
      mUnit.setFrequencyRange(kvo::Range<float>(rCase.mMin, rCase.mMax));
    else
      mUnit.setFrequencyRange(kvo::Range<float>());
    EXPECT_NEAR(mUnit.computeOverall(lSpectrum), std::sqrt(rCase.mLines), 1e-3) << rCase.mMin << " " << rCase.mMax;
  }
  Spectrum lDcOnly = flatSpectrum(10, 0.0f);
  lDcOnly.Frequencies[0].Magnitude = 5.0f;
  EXPECT_EQ(mUnit.computeOverall(lDcOnly), 0.0f);
  EXPECT_EQ(mUnit.computeOverall(flatSpectrum(1, 3.0f)), 0.0f);
}

TEST_F(OverallUnitTest, CombinesTheAxesSpectrumForSpectrum) {
  mSource.send(0, flatSpectrum(5, 1.0f));
  mSource.send(1, flatSpectrum(5, 2.0f));
  EXPECT_TRUE(mSinks[0].mItems.empty());
  mSource.send(2, flatSpectrum(5, 3.0f));
  ASSERT_EQ(mSinks[0].mItems.size(), 1u);
  EXPECT_NEAR(mSinks[0].mItems[0], 2.0f, 1e-6);  // sqrt(4 x 1)
  // Four lines count besides DC: sqrt(4 x 2²) = 4 here and sqrt(4 x 3²) = 6 on the third axis.
  EXPECT_NEAR(mSinks[1].mItems[0], 4.0f, 1e-6);
  EXPECT_NEAR(mSinks[2].mItems[0], 6.0f, 1e-6);
  EXPECT_NEAR(mUnit.getOverallValues()[2], 6.0f, 1e-6);
  // Each input has given up its spectrum, so the next round starts level.
  for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(mUnit.getInputChannels()[i]->getAvailableItemCount(), 0u);
}

TEST_F(OverallUnitTest, InputAtAnotherNumberBlocksUntilTheyAgree) {
  mSource.send(0, flatSpectrum(5, 1.0f));
  mSource.send(0, flatSpectrum(5, 1.0f));
  // in0 now holds two unread, in1 and in2 none; then one each.
  mSource.send(1, flatSpectrum(5, 1.0f));
  mSource.send(2, flatSpectrum(5, 1.0f));
  // Unread spectra stood at 2, 1 and 1, so one round was possible and in0 keeps one. The next two
  // sends bring the inputs to 1, 1 and 1 and release the second result.
  EXPECT_EQ(mSinks[0].mItems.size(), 1u);
  mSource.send(1, flatSpectrum(5, 1.0f));
  mSource.send(2, flatSpectrum(5, 1.0f));
  EXPECT_EQ(mSinks[0].mItems.size(), 2u);
}

TEST_F(OverallUnitTest, NoReadStateOrUnconnectedInput) {
  OverallUnit lUnit;
  // No input connected: nothing to compare, nothing to dereference.
  EXPECT_FALSE(lUnit.canProcess(lUnit.getInputChannels()[1], nullptr));

  // "in0" unconnected: the others still combine, and "out0" gets no stale value.
  mUnit.getInputChannels()[0]->disconnect();
  mSource.send(1, flatSpectrum(5, 2.0f));
  mSource.send(2, flatSpectrum(5, 3.0f));
  // An unconnected input neither holds back the other two nor causes output on its own channel;
  // out1 and out2 deliver one value each.
  EXPECT_TRUE(mSinks[0].mItems.empty());
  ASSERT_EQ(mSinks[1].mItems.size(), 1u);
  ASSERT_EQ(mSinks[2].mItems.size(), 1u);
  EXPECT_NEAR(mSinks[2].mItems[0], 6.0f, 1e-6);
}

}  // namespace
