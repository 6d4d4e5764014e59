/*
 * Drives a trigger unit between a three-axis source and collectors that record what leaves its
 * time outputs and its window outputs. The samples are ramps whose values are their own positions
 * in the stream, so the collected values show directly which samples a capture took. The tests
 * cover pass-through, crossing detection, the placement of the window around the trigger, its
 * limits at both ends of the store, and the archive format. Most captures follow one path: arm the
 * unit, feed blocks, then compare window, handler calls and state.
 */
#include "rizazureva/processing/fftunit.h"
#include "rizazureva/processing/triggerunit.h"

#include "rizazureva/testsupport/support_logcapture.h"
#include "rizazureva/testsupport/units_support.h"

#include <boost/archive/xml_iarchive.hpp>
#include <boost/archive/xml_oarchive.hpp>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using units_test::Collector;
using units_test::Source;
using units_test::TestDevice;
using units_test::ramp;

// At 1024 S/s a window of 512 samples lasts 500 ms, and 1 ms is 1.024 samples; the expected
// positions in the capture tests follow from these two values.
const float kRate = 1024.0f;
const unsigned int kN = 512;
// The trigger index reads as this largest value when the last block held no crossing.
const std::size_t kNoIndex = kvo::sMAX<std::size_t>();

// Wires source, unit and collectors for all three axes and counts the handler's calls. The unit
// starts in mode NONE with no FFT unit set, so a test that wants a capture has to arm it first.
class TriggerUnitTest : public LogCaptureTest {
 protected:
  void SetUp() override {
    LogCaptureTest::SetUp();
    kvo::sDebugLevel = 10;
    mUnit.setId(L"trigger");
    // Twice the 2^20 samples that a store holds.
    mUnit.setOutputBufferSize(1u << 21);
    const wchar_t* kAxes[] = {L"x", L"y", L"z"};
    for (std::size_t i = 0; i < 3; ++i) {
      ASSERT_TRUE(kvo::ProcessingUnitNetwork::connectChannels(&mSource, kAxes[i], &mUnit, L"in" + std::to_wstring(i)));
      ASSERT_TRUE(kvo::ProcessingUnitNetwork::connectChannels(&mUnit, L"out" + std::to_wstring(i), &mTime[i], L"in"));
      ASSERT_TRUE(
          kvo::ProcessingUnitNetwork::connectChannels(&mUnit, L"outForFFT" + std::to_wstring(i), &mWindows[i], L"in"));
    }
    mDevice.reset(new TestDevice(kRate));
    mSource.setSensorDevice(mDevice.get());
    mUnit.setProcessingUnitNetwork(&mSource);
    mFFT.setSampleRate(kRate);
    mFFT.setSampleNumber(kN);
    // The bounds are copied during the call, so the tests see what an owner could read from inside
    // the handler.
    mUnit.setTriggerHandler([this](TriggerUnit* pUnit) {
      ++mHandlerCalls;
      mHandlerWindow[0] = pUnit->getOutputWindowStart();
      mHandlerWindow[1] = pUnit->getOutputWindowStop();
    });
  }
  void TearDown() override {
    // The connections are undone while both ends still exist; the collectors, declared last, would
    // otherwise be destroyed first.
    for (std::size_t i = 0; i < 3; ++i) {
      mTime[i].disconnectInputs();
      mWindows[i].disconnectInputs();
    }
    mUnit.disconnectInputs();
    LogCaptureTest::TearDown();
  }
  // Axis x a ramp of absolute numbers, y and z offset by 10000 and 20000,
  // in blocks of pBlock from sample pFirst on.
  void feed(std::size_t pFirst, std::size_t pCount, std::size_t pBlock) {
    // The last block may be shorter: 1000 samples in blocks of 7 end with a block of 6. Values
    // stay below 2^24, so a float holds each position exactly.
    for (std::size_t lStart = pFirst; lStart < pFirst + pCount; lStart += pBlock) {
      const std::size_t n = std::min(pBlock, pFirst + pCount - lStart);
      mSource.sendAll(ramp(n, static_cast<float>(lStart)), ramp(n, 10000.0f + static_cast<float>(lStart)),
                      ramp(n, 20000.0f + static_cast<float>(lStart)));
    }
  }
  void armSingle(float pLevel, float pStart) {
    // The FFT unit has to be set before the stop time, because setStopTime() adds the length of
    // its window. A pStart of 0 is thus stored as 500 ms, and -400 as 100 ms.
    mUnit.setFFTUnit(&mFFT);
    mUnit.setMode(kvo::TriggerModeType::sSingle);
    mUnit.setLevel(pLevel);
    mUnit.setAxisEnabled(0, true);
    mUnit.setStopTime(pStart);
  }
  std::size_t windowSamples() const {
    return mWindows[0].mItems.size() + mWindows[1].mItems.size() + mWindows[2].mItems.size();
  }

  // Declared before mSource, which is given the bare pointer, so the device is destroyed after it.
  std::unique_ptr<TestDevice> mDevice;
  Source mSource;
  TriggerUnit mUnit;
  FFTUnit mFFT;
  Collector<float> mTime[3];
  Collector<float> mWindows[3];
  int mHandlerCalls = 0;
  // Bounds as positions on "out0", which run one higher than the store positions from
  // getWindowStart() and getWindowStop().
  std::uint32_t mHandlerWindow[2] = {0, 0};
};

TEST_F(TriggerUnitTest, ChannelsAndDefaults) {
  TriggerUnit lUnit;
  const wchar_t* kOut[] = {L"out0", L"out1", L"out2", L"outForFFT0", L"outForFFT1", L"outForFFT2"};
  ASSERT_EQ(lUnit.getInputChannels().size(), 3u);
  ASSERT_EQ(lUnit.getOutputChannels().size(), 6u);
  for (std::size_t i = 0; i < 6; ++i) EXPECT_EQ(lUnit.getOutputChannels()[i]->getId(), kOut[i]);
  EXPECT_EQ(lUnit.getMode(), kvo::TriggerModeType::sNone);
  EXPECT_EQ(lUnit.getSlope(), TriggerUnit::POSITIVE);
  EXPECT_EQ(lUnit.getDelay(), 1000.0f);
  EXPECT_EQ(lUnit.getDelayUnit(), 1);
  EXPECT_EQ(lUnit.getState(), TriggerUnit::RUNNING);
  EXPECT_EQ(lUnit.getTriggerIndex(), kNoIndex);
  EXPECT_EQ(lUnit.getStore(0).getSize(), 1u << 20);
  for (int i = 0; i < 3; ++i) EXPECT_FALSE(lUnit.isAxisEnabled(i));
}

TEST_F(TriggerUnitTest, ModeNonePassesEveryBlockToAllSixOutputs) {
  feed(0, 300, 100);
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(mTime[i].mItems, ramp(300, 10000.0f * i)) << i;
    EXPECT_EQ(mWindows[i].mItems, ramp(300, 10000.0f * i)) << i;
  }
}

TEST_F(TriggerUnitTest, TakesTheSamplesAllInputsHaveEachFromItsOwnPosition) {
  for (std::size_t i = 0; i < 3; ++i) {
    const std::size_t n = i == 2 ? 180 : 200;
    // Sending alone produces no output here; the one process() call below accounts for everything
    // collected.
    mSource.mOut[i].sendData(ramp(n, 0.0f).data(), static_cast<unsigned int>(n), false);
  }
  kvo::InputChannel* lIn[3] = {mUnit.getInputChannels()[0], mUnit.getInputChannels()[1], mUnit.getInputChannels()[2]};
  lIn[0]->hopLastNotificationSampleNumber(100);
  lIn[1]->hopLastNotificationSampleNumber(120);
  lIn[2]->hopLastNotificationSampleNumber(100);
  ASSERT_TRUE(mUnit.canProcess(lIn[0], mSource.mOut[0].getInputChannelData(lIn[0])));
  // The 60 samples are the shortest supply, 180, less the furthest read position, 120. Each output
  // still begins at its own input's position: 100, 120 and 100.
  mUnit.process(lIn[0], nullptr);
  EXPECT_EQ(mTime[0].mItems, ramp(60, 100.0f));
  EXPECT_EQ(mTime[1].mItems, ramp(60, 120.0f));
  EXPECT_EQ(mTime[2].mItems, ramp(60, 100.0f));
  // in2 has nothing unread now.
  EXPECT_FALSE(mUnit.canProcess(lIn[0], mSource.mOut[0].getInputChannelData(lIn[0])));
}

TEST_F(TriggerUnitTest, SingleWithoutEnabledAxisPassesTimeSignalOnly) {
  mUnit.setFFTUnit(&mFFT);
  mUnit.setMode(kvo::TriggerModeType::sSingle);
  mUnit.setLevel(50.0f);
  feed(0, 300, 100);
  EXPECT_EQ(mTime[0].mItems.size(), 300u);
  // In SINGLE the window outputs carry captured windows only, so without an enabled axis they stay
  // empty while the time signal runs on.
  EXPECT_EQ(windowSamples(), 0u);
  EXPECT_EQ(mUnit.getState(), TriggerUnit::RUNNING);
}

// The comparison is strict on the current sample only: POSITIVE needs previous <= level < current,
// NEGATIVE needs previous >= level > current. A signal that merely reaches the level does not
// trigger until it leaves it on the far side.
TEST_F(TriggerUnitTest, SlopeTests) {
  struct Case {
    int mSlope;
    float mPrevious, mCurrent;
    bool mTriggers;
  } const kCases[] = {
      {TriggerUnit::POSITIVE, 0.5f, 1.5f, true},  {TriggerUnit::POSITIVE, 1.0f, 1.5f, true},
      {TriggerUnit::POSITIVE, 0.5f, 1.0f, false}, {TriggerUnit::NEGATIVE, 1.0f, 0.5f, true},
      {TriggerUnit::NEGATIVE, 1.5f, 1.0f, false},
  };
  for (const Case& rCase : kCases) {
    TriggerUnit lUnit;  // no FFT unit: the crossing is reported and let pass
    Source lSource;
    ASSERT_TRUE(kvo::ProcessingUnitNetwork::connectChannels(&lSource, L"x", &lUnit, L"in0"));
    lUnit.setMode(kvo::TriggerModeType::sSingle);
    lUnit.setAxisEnabled(0, true);
    lUnit.setLevel(1.0f);
    lUnit.setSlope(rCase.mSlope);
    // The sample before the first block counts as 0, and from 0 to any mPrevious in the table
    // there is no crossing in the tested direction, so a trigger can only be at index 1.
    lSource.send(0, {rCase.mPrevious, rCase.mCurrent});
    EXPECT_EQ(lUnit.getTriggerIndex(), rCase.mTriggers ? 1u : kNoIndex)
        << rCase.mSlope << " " << rCase.mPrevious << " " << rCase.mCurrent;
    lUnit.disconnectInputs();
  }
}

TEST_F(TriggerUnitTest, FirstSampleIsComparedWithTheLastOneOrZero) {
  TriggerUnit lUnit;
  Source lSource;
  ASSERT_TRUE(kvo::ProcessingUnitNetwork::connectChannels(&lSource, L"x", &lUnit, L"in0"));
  lUnit.setMode(kvo::TriggerModeType::sSingle);
  lUnit.setAxisEnabled(0, true);
  lUnit.setLevel(0.5f);
  // Nothing precedes this block, so 1.0 is compared with 0 and crosses 0.5 at index 0.
  lSource.send(0, {1.0f, 1.0f});
  EXPECT_EQ(lUnit.getTriggerIndex(), 0u);
  lUnit.setLevel(1.5f);
  lSource.send(0, {2.0f});  // 1.0 from the previous block, then 2.0
  EXPECT_EQ(lUnit.getTriggerIndex(), 0u);
  // 2.0 to 3.0 does not cross 1.5; the index found in the block before must not survive into this
  // one.
  lSource.send(0, {3.0f});
  EXPECT_EQ(lUnit.getTriggerIndex(), kNoIndex);
  lUnit.disconnectInputs();
}

TEST_F(TriggerUnitTest, InvalidSlopeIsReportedAtEveryTest) {
  armSingle(1.0f, 0.0f);
  mUnit.setSlope(2);
  // Drops what arming has logged so far, so that only the entries of the next block are counted.
  newLogBytes();
  mSource.sendAll({0.0f, 2.0f, 0.0f}, {0.0f, 2.0f, 0.0f}, {0.0f, 2.0f, 0.0f});
  const std::string lLog = newLogBytes();
  std::size_t lCount = 0;
  const std::string kEntry = "' assert: 'false' : 'Bug: invalid slope value!'";
  for (std::size_t p = lLog.find(kEntry); p != std::string::npos; p = lLog.find(kEntry, p + 1)) ++lCount;
  // The first sample is tested against 0 and so counts as well: three samples make three tests,
  // not two.
  EXPECT_EQ(lCount, 3u);  // one enabled axis, three samples
  EXPECT_EQ(mUnit.getTriggerIndex(), kNoIndex);
}

TEST_F(TriggerUnitTest, StartTimeAndStopTime) {
  FFTUnit lFFT;
  lFFT.setSampleRate(1024);
  lFFT.setSampleNumber(1024);
  mUnit.setFFTUnit(&lFFT);
  // 1024 samples at 1024 S/s last 1000 ms. The setter takes the window's start relative to the
  // trigger and stores its end, -200 + 1000 = 800; getStopTime() subtracts the length again.
  mUnit.setStopTime(-200.0f);
  EXPECT_EQ(mUnit.getStoredStopTime(), 800.0f);
  EXPECT_EQ(mUnit.getStopTime(), -200.0f);
  mUnit.setStopTime(0.0f);
  EXPECT_EQ(mUnit.getStoredStopTime(), 1000.0f);
  // Without an FFT unit the window counts as 0 ms long.
  mUnit.setFFTUnit(nullptr);
  mUnit.setStopTime(-200.0f);
  EXPECT_EQ(mUnit.getStoredStopTime(), -200.0f);
  EXPECT_EQ(mUnit.getStopTime(), -200.0f);
}

TEST_F(TriggerUnitTest, SingleCaptureWithItsExactWindow) {
  // Trigger at sample 1001 (1000 -> 1001 crosses 1000.5); start time
  // 500 ms - 500 ms = 0 after the window's end: mStopTime 500 ms = 512
  // samples, window [1002, 1513].
  armSingle(1000.5f, 500.0f - 500.0f);
  ASSERT_EQ(mUnit.getStoredStopTime(), 500.0f);
  feed(0, 3000, 100);
  // The trigger sample itself is outside the window: with a stop 512 samples after it, the 512
  // samples begin at 1002.
  EXPECT_EQ(mUnit.getWindowStop(), 1001u + 512u);
  EXPECT_EQ(mUnit.getWindowStart(), 1001u + 1u);
  for (std::size_t i = 0; i < 3; ++i) {
    ASSERT_EQ(mWindows[i].mBlockSizes, std::vector<unsigned int>{kN}) << i;
    EXPECT_EQ(mWindows[i].mItems, ramp(kN, 10000.0f * i + 1002.0f)) << i;
    // The stores are emptied once the window is sent, so a later capture cannot reuse samples from
    // this one.
    EXPECT_EQ(mUnit.getStore(i).size(), 0u);
  }
  EXPECT_EQ(mHandlerCalls, 1);
  // Store 0 and "out0" counted alike: the bounds on "out0" are one later.
  EXPECT_EQ(mHandlerWindow[0], 1003u);
  EXPECT_EQ(mHandlerWindow[1], 1514u);
  // The time signal ends with the stop on "out0", inside its block.
  EXPECT_EQ(mTime[0].mItems, ramp(1515, 0.0f));
  EXPECT_EQ(mUnit.getState(), TriggerUnit::STOPPED);
  EXPECT_NE(logBytes().find("Cancellazione mBufferForFFTTrigger[2]..."), std::string::npos);

  // Stopped in SINGLE: consumed, dropped, no second call.
  feed(3000, 500, 100);
  EXPECT_EQ(mTime[0].mItems.size(), 1515u);
  EXPECT_EQ(windowSamples(), 3 * kN);
  EXPECT_EQ(mHandlerCalls, 1);
  // Samples that arrive while the unit is stopped must still count as read, although no output
  // gets them.
  EXPECT_EQ(mUnit.getInputChannels()[0]->getAvailableItemCount(), 0u);

  // Back to NONE: the next block goes to all six outputs again.
  mUnit.setMode(kvo::TriggerModeType::sNone);
  feed(3500, 100, 100);
  EXPECT_EQ(mUnit.getState(), TriggerUnit::RUNNING);
  EXPECT_EQ(mTime[0].mItems.size(), 1615u);
  // The window's 512 samples plus the plain block of 100, which mode NONE sends to the window
  // outputs too.
  EXPECT_EQ(mWindows[0].mItems.size(), kN + 100u);
}

TEST_F(TriggerUnitTest, CaptureFeedsOneSpectrumPerFFTUnit) {
  FFTUnit lFFT[3];
  Collector<FFT<float>::Result> lSpectra[3];
  for (std::size_t i = 0; i < 3; ++i) {
    // The FFT units take the collectors' place on the window outputs; the time outputs keep
    // theirs.
    mWindows[i].disconnectInputs();
    lFFT[i].setSampleRate(kRate);
    lFFT[i].setSampleNumber(kN);
    lFFT[i].resizeOutputBuffer(4);
    ASSERT_TRUE(kvo::ProcessingUnitNetwork::connectChannels(&mUnit, L"outForFFT" + std::to_wstring(i), &lFFT[i], L"in"));
    ASSERT_TRUE(kvo::ProcessingUnitNetwork::connectChannels(&lFFT[i], L"out", &lSpectra[i], L"in"));
  }
  mUnit.setFFTUnit(&lFFT[0]);
  mUnit.setMode(kvo::TriggerModeType::sSingle);
  mUnit.setAxisEnabled(2, true);
  // Only z is enabled, and its ramp starts at 20000. The crossing on this one axis must still
  // release windows for all three.
  mUnit.setLevel(21000.5f);  // z crosses at sample 1001
  mUnit.setStopTime(-100.0f);
  feed(0, 3000, 100);
  EXPECT_EQ(mHandlerCalls, 1);
  for (std::size_t i = 0; i < 3; ++i) {
    // One window of 512 samples fills one FFT block. If the stream itself leaked through, 3000
    // samples would give five spectra.
    EXPECT_EQ(lSpectra[i].mItems.size(), 1u) << i;
    lSpectra[i].disconnectInputs();
    lFFT[i].disconnectInputs();
  }
}

// A window that would start before the first sample held takes the first
// N samples held: captured, handed to the FFT outputs, reported, logged.
struct EarlyWindowCase {
  float mStart;         // ms relative to the trigger
  std::size_t mBlock;   // samples per block
  // Follows from the trigger at sample 10 and the stop in whole samples, cut towards zero. For
  // -400 ms the stop is 100 ms, or 102 samples, after the trigger: 10 + 102 = 112, and the window
  // would start at 112 - 511 = -399. For -900 ms it is -409 samples: 10 - 409 = -399, minus 511
  // gives -910.
  std::int64_t mShort;  // samples the window would start before sample 0
};

// GoogleTest uses this operator to print the parameter when a case fails.
std::ostream& operator<<(std::ostream& rStream, const EarlyWindowCase& pCase) {
  return rStream << "start " << pCase.mStart << " ms, blocks of " << pCase.mBlock;
}

// Joins the wired fixture with a parameter, so each case runs on a fresh unit and network.
class TriggerEarlyWindowTest : public TriggerUnitTest, public ::testing::WithParamInterface<EarlyWindowCase> {};

TEST_P(TriggerEarlyWindowTest, StartsAtTheFirstSampleHeld) {
  const EarlyWindowCase& rCase = GetParam();
  armSingle(9.5f, rCase.mStart);  // trigger at sample 10
  feed(0, 1000, rCase.mBlock);
  // The index counts from the start of the block that held the trigger: with blocks of 7, sample
  // 10 is index 3 of the second block. It stays readable after the capture has ended.
  EXPECT_EQ(mUnit.getTriggerIndex(), 10u % rCase.mBlock);
  EXPECT_EQ(mUnit.getWindowStart(), 0u);
  EXPECT_EQ(mUnit.getWindowStop(), kN - 1);
  for (std::size_t i = 0; i < 3; ++i) {
    ASSERT_EQ(mWindows[i].mBlockSizes, std::vector<unsigned int>{kN}) << i;
    EXPECT_EQ(mWindows[i].mItems, ramp(kN, 10000.0f * i)) << i;
  }
  EXPECT_EQ(mUnit.getState(), TriggerUnit::STOPPED);
  EXPECT_EQ(mHandlerCalls, 1);
  // Store 0 and "out0" counted alike: the bounds on "out0" are one later.
  EXPECT_EQ(mHandlerWindow[0], 1u);
  EXPECT_EQ(mHandlerWindow[1], kN);
  // The stop on "out0" is position 512 and is still sent, which makes 513 samples, even when one
  // block holds the whole signal.
  EXPECT_EQ(mTime[0].mItems, ramp(kN + 1, 0.0f));
  EXPECT_NE(logBytes().find("Warning: the window of the trigger unit trigger would start " +
                            std::to_string(rCase.mShort) +
                            " samples before the first sample held; it starts there instead: [0, 511]."),
            std::string::npos)
      << logBytes();
}

// At 1024 S/s with N = 512 (500 ms): the window ends 100 ms after the
// trigger, 100 ms before it, and at a stop time of -400 ms.
INSTANTIATE_TEST_SUITE_P(BeforeSampleZero, TriggerEarlyWindowTest,
                         ::testing::Values(EarlyWindowCase{-400.0f, 50, 511 - 112},
                                           EarlyWindowCase{-600.0f, 50, 511 + 92},
                                           EarlyWindowCase{-900.0f, 50, 511 + 399},
                                           EarlyWindowCase{-900.0f, 7, 511 + 399},
                                           EarlyWindowCase{-500.0f, 1000, 511 - 10}));

TEST_F(TriggerUnitTest, RearmedCaptureStartsAtTheFirstSampleHeld) {
  armSingle(9.5f, -400.0f);
  feed(0, 600, 50);
  ASSERT_EQ(mHandlerCalls, 1);
  ASSERT_EQ(mUnit.getStore(0).size(), 0u);  // emptied by the capture
  // Blocks 600..699 pass in NONE and fill the stores again; the next
  // trigger's window would reach back before them.
  mUnit.setMode(kvo::TriggerModeType::sNone);
  feed(600, 100, 50);
  mUnit.setMode(kvo::TriggerModeType::sSingle);
  // The stop time of 100 ms still holds, so the window would end at 721 + 102 = 823 and start at
  // 312. The stores begin at sample 600, so the window becomes 600 to 1111.
  mUnit.setLevel(720.5f);  // trigger at sample 721
  // 612 by now: the first window's 512 samples and the 100 passed in NONE. Only what follows
  // belongs to the second capture.
  const std::size_t lBefore = mWindows[0].mItems.size();
  feed(700, 1000, 50);
  EXPECT_EQ(mHandlerCalls, 2);
  ASSERT_EQ(mWindows[0].mItems.size(), lBefore + kN);
  EXPECT_EQ(std::vector<float>(mWindows[0].mItems.begin() + lBefore, mWindows[0].mItems.end()), ramp(kN, 600.0f));
  EXPECT_EQ(mUnit.getState(), TriggerUnit::STOPPED);
}

TEST_F(TriggerUnitTest, WindowThatLeftTheStoreEndsTheCaptureWithoutSpectrum) {
  // 1030 s before the trigger: more than the store's 2^20 samples at 1024 S/s.
  const std::size_t lTrigger = (1u << 20) + 60000;
  // The stored stop is -1029500 ms, or -1054208 samples, which puts the window at [53857, 54368].
  // That lies after sample 0, so it is not moved to the first sample held, but by the time of the
  // trigger the store has dropped it.
  armSingle(static_cast<float>(lTrigger) - 0.5f, -1030000.0f);
  feed(0, lTrigger + 2000, 1u << 16);
  EXPECT_EQ(mUnit.getState(), TriggerUnit::STOPPED);
  // The owner hears of the ended capture once, with no window sent.
  EXPECT_EQ(mHandlerCalls, 1);
  EXPECT_EQ(windowSamples(), 0u);
  EXPECT_NE(logBytes().find("lost its window"), std::string::npos);
}

// The longest window ends inside a block: the samples after its stop must
// not push its start out of the store before it is sent.
TEST_F(TriggerUnitTest, LongestWindowEndingInsideABlockIsCaptured) {
  const unsigned int lN = FFT<float>::sMaxSampleNumber;
  // The length has to be set before armSingle(), which works out the stop time from it.
  mFFT.setSampleNumber(lN);
  armSingle(10000.5f, 0.0f);  // trigger at sample 10001, window [10002, 10001 + N]
  const std::size_t lBlock = 800;
  ASSERT_NE((10001 + lN + 1) % lBlock, 0u);  // the stop is not a block's last sample
  feed(0, 10001 + lN + 2 * lBlock, lBlock);
  EXPECT_EQ(mUnit.getState(), TriggerUnit::STOPPED);
  EXPECT_EQ(mHandlerCalls, 1);
  for (std::size_t i = 0; i < 3; ++i) {
    // The whole window arrives as a single block, however many input blocks it spans.
    ASSERT_EQ(mWindows[i].mBlockSizes, std::vector<unsigned int>{lN}) << i;
    EXPECT_EQ(mWindows[i].mItems.front(), 10000.0f * i + 10002.0f) << i;
    EXPECT_EQ(mWindows[i].mItems.back(), 10000.0f * i + 10001.0f + lN) << i;
  }
  EXPECT_EQ(logBytes().find("lost its window"), std::string::npos);
}

TEST_F(TriggerUnitTest, TriggerWithoutFFTUnitOrDeviceIsLetPass) {
  mUnit.setMode(kvo::TriggerModeType::sSingle);
  mUnit.setAxisEnabled(0, true);
  // The levels 50.5, 150.5 and 250.5 each lie inside the next block of 100, so every stage meets
  // one crossing. Each time the capture cannot start, yet the time signal stays complete and the
  // unit keeps running.
  mUnit.setLevel(50.5f);
  feed(0, 100, 100);
  EXPECT_NE(logBytes().find("' assert: 'mFFTUnit != 0' : 'BUG'"), std::string::npos);
  EXPECT_EQ(mTime[0].mItems.size(), 100u);
  EXPECT_EQ(mUnit.getState(), TriggerUnit::RUNNING);

  mUnit.setFFTUnit(&mFFT);
  // The unit reaches the device's sample rate through its network, here mSource. This stage
  // removes the device, the next one the network itself.
  mSource.setSensorDevice(nullptr);
  mUnit.setLevel(150.5f);
  feed(100, 100, 100);
  EXPECT_NE(logBytes().find("has no device sample rate"), std::string::npos);
  EXPECT_EQ(mTime[0].mItems.size(), 200u);
  EXPECT_EQ(mUnit.getState(), TriggerUnit::RUNNING);
  mUnit.setProcessingUnitNetwork(nullptr);
  mUnit.setLevel(250.5f);
  feed(200, 100, 100);
  EXPECT_EQ(mTime[0].mItems.size(), 300u);
}

TEST_F(TriggerUnitTest, ModeChangesResetDownstreamOnlyWhenReal) {
  FFTUnit lFFT;
  lFFT.setSampleRate(kRate);
  lFFT.setSampleNumber(64);
  mWindows[0].disconnectInputs();
  ASSERT_TRUE(kvo::ProcessingUnitNetwork::connectChannels(&mUnit, L"outForFFT0", &lFFT, L"in"));
  lFFT.resizeOutputBuffer(4);
  // In NONE the block also goes to "outForFFT0", and 64 samples are exactly one FFT block.
  feed(0, 64, 64);  // one spectrum, held in lFFT's averaged spectrum
  const auto lMagnitude = [&lFFT]() { return lFFT.getAveragedSpectrum().Frequencies.at(1).Magnitude; };
  ASSERT_NE(lMagnitude(), 0.0f);
  // Setting the mode that is already active must not clear the averaged spectrum; the real change
  // to SINGLE below must.
  mUnit.setMode(kvo::TriggerModeType::sNone);
  EXPECT_NE(lMagnitude(), 0.0f);
  mUnit.setMode(kvo::TriggerModeType::sSingle);
  EXPECT_EQ(lMagnitude(), 0.0f);
  lFFT.disconnectInputs();
}

TEST_F(TriggerUnitTest, LevelUnitOutOfRangeIsReportedAndStored) {
  // The assertion only reports: the value is kept as given and not clamped to the range MSS to
  // MIM.
  mUnit.setLevelUnit(3);
  EXPECT_EQ(mUnit.getLevelUnit(), 3);
  EXPECT_NE(logBytes().find("' assert: 'mLevelUnit >= MSS && mLevelUnit <= MIM' : ''"), std::string::npos);
}

std::string save(const TriggerUnit& pUnit) {
  std::ostringstream lStream;
  {
    // The archive writes its closing tags in its destructor, so it has to go out of scope before
    // the text is read.
    boost::archive::xml_oarchive lArchive(lStream);
    lArchive << boost::serialization::make_nvp("TriggerUnit", pUnit);
  }
  return lStream.str();
}

void load(const std::string& pText, TriggerUnit& rUnit) {
  std::istringstream lStream(pText);
  boost::archive::xml_iarchive lArchive(lStream);
  lArchive >> boost::serialization::make_nvp("TriggerUnit", rUnit);
}

void replaceOnce(std::string& rText, const std::string& pFrom, const std::string& pTo) {
  const std::size_t lPos = rText.find(pFrom);
  // A failed ASSERT leaves only this helper; the calling test goes on with the text unchanged.
  ASSERT_NE(lPos, std::string::npos) << pFrom;
  rText.replace(lPos, pFrom.size(), pTo);
}

TEST_F(TriggerUnitTest, ArchiveRoundTripAndOldRecords) {
  TriggerUnit lUnit;
  lUnit.setMode(kvo::TriggerModeType::sSingle);
  lUnit.setLevel(2.5f);
  lUnit.setLevelUnit(2);
  lUnit.setDelay(300.0f);
  lUnit.setDelayUnit(0);
  lUnit.setSlope(TriggerUnit::NEGATIVE);
  lUnit.setStopTime(-40.0f);  // no FFT unit: stored as -40
  const std::string lText = save(lUnit);
  EXPECT_NE(lText.find("<TriggerUnit class_id=\"0\" tracking_level=\"0\" version=\"1\">"), std::string::npos);
  const char* kOrder[] = {"<Mode", "<Level>", "<LevelUnit>", "<Delay>", "<DelayUnit>", "<Slope>", "<StopTime>"};
  std::size_t lPos = 0;
  for (const char* lElement : kOrder) {
    // Each search starts where the last element was found, so this checks the order as well as the
    // presence. "<Mode" has no closing bracket, so it also matches a tag with attributes.
    const std::size_t lNext = lText.find(lElement, lPos);
    ASSERT_NE(lNext, std::string::npos) << lElement;
    lPos = lNext;
  }

  TriggerUnit lLoaded;
  load(lText, lLoaded);
  EXPECT_EQ(lLoaded.getMode(), kvo::TriggerModeType::sSingle);
  EXPECT_EQ(lLoaded.getLevel(), 2.5f);
  EXPECT_EQ(lLoaded.getLevelUnit(), 2);
  EXPECT_EQ(lLoaded.getDelay(), 300.0f);
  EXPECT_EQ(lLoaded.getDelayUnit(), 0);
  EXPECT_EQ(lLoaded.getSlope(), TriggerUnit::NEGATIVE);
  EXPECT_EQ(lLoaded.getStoredStopTime(), -40.0f);

  std::string lOld = lText;
  // The closing quote is part of the pattern, so the XML header's "1.0" does not match.
  replaceOnce(lOld, "version=\"1\"", "version=\"0\"");
  replaceOnce(lOld, "<name>SINGLE</name>", "<name>BURST</name>");
  const std::size_t lStop = lOld.find("<StopTime>");
  ASSERT_NE(lStop, std::string::npos);
  // Removes the element with its closing tag, since a record of version 0 is expected to load
  // without a stop time.
  lOld.erase(lStop, lOld.find("</StopTime>") + std::string("</StopTime>").size() - lStop);
  TriggerUnit lOldLoaded;
  lOldLoaded.setStopTime(77.0f);
  load(lOld, lOldLoaded);
  // A field that the old record lacks keeps the value the object had before loading, here 77.
  EXPECT_EQ(lOldLoaded.getStoredStopTime(), 77.0f);
  // An unknown mode name falls back to NONE without stopping the load: the level behind it is
  // still read.
  EXPECT_EQ(lOldLoaded.getMode(), kvo::TriggerModeType::sNone);
  EXPECT_EQ(lOldLoaded.getLevel(), 2.5f);
}

}  // namespace
