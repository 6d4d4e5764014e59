#include "rizazureva/processing/rmsunit.h"

#include "rizazureva/testsupport/support_logcapture.h"
#include "rizazureva/testsupport/units_support.h"

#include <boost/archive/xml_iarchive.hpp>
#include <boost/archive/xml_oarchive.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

using units_test::Collector;
using units_test::Source;
using units_test::TestDevice;
using units_test::kPi;
using units_test::sine;

const unsigned int kWindow = 16384;
const double kSqrt2 = std::sqrt(2.0);

// Velocity RMS in mm/s of a sine of RMS acceleration pA m/s^2 at pF Hz.
double velocityRms(double pA, double pF) { return 1000.0 * pA / (2.0 * kPi * pF); }

class RMSUnitTest : public LogCaptureTest {
 protected:
  void SetUp() override {
    LogCaptureTest::SetUp();
    kvo::sDebugLevel = 10;
    mUnit.setId(L"rms");
    mUnit.setOutputBufferSize(4096);
    mUnit.setReadBlockSize(kWindow);
    mUnit.setComputeBlockSize(2048);
    for (std::size_t i = 0; i < 3; ++i) connect(i);
  }
  void TearDown() override {
    for (auto& rSink : mSinks) rSink.disconnectInputs();
    mUnit.disconnectInputs();
    LogCaptureTest::TearDown();
  }
  void connect(std::size_t i) {
    const wchar_t* kAxes[] = {L"x", L"y", L"z"};
    ASSERT_TRUE(kvo::ProcessingUnitNetwork::connectChannels(&mSource, kAxes[i], &mUnit, L"in" + std::to_wstring(i)));
    ASSERT_TRUE(kvo::ProcessingUnitNetwork::connectChannels(&mUnit, L"out" + std::to_wstring(i), &mSinks[i], L"in"));
  }
  void hang(float pRate) {
    mDevice.reset(new TestDevice(pRate));
    mSource.setSensorDevice(mDevice.get());
    mUnit.setProcessingUnitNetwork(&mSource);
  }
  kvo::InputChannel* in(std::size_t i) { return mUnit.getInputChannels()[i]; }
  InputChannelData* data(std::size_t i) { return mSource.mOut[i].getInputChannelData(in(i)); }
  // The same block on all three axes, without processing.
  void feedQuietly(const std::vector<float>& pBlock) {
    for (auto& rOut : mSource.mOut) rOut.sendData(pBlock.data(), static_cast<unsigned int>(pBlock.size()), false);
  }

  std::unique_ptr<TestDevice> mDevice;
  Source mSource;
  RMSUnit mUnit;
  Collector<float> mSinks[3];
};

TEST_F(RMSUnitTest, ChannelsInOrder) {
  ASSERT_EQ(mUnit.getInputChannels().size(), 3u);
  ASSERT_EQ(mUnit.getOutputChannels().size(), 3u);
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(mUnit.getInputChannels()[i]->getId(), L"in" + std::to_wstring(i));
    EXPECT_EQ(mUnit.getOutputChannels()[i]->getId(), L"out" + std::to_wstring(i));
  }
}

TEST_F(RMSUnitTest, CanProcessNeedsMoreThanAWindow) {
  feedQuietly(sine(100, 1, 8192, kWindow));
  for (std::size_t i = 0; i < 3; ++i) EXPECT_FALSE(mUnit.canProcess(in(i), data(i)));
  feedQuietly(sine(100, 1, 8192, 1));
  EXPECT_TRUE(mUnit.canProcess(in(0), data(0)));
}

TEST_F(RMSUnitTest, AStepSendsOneValuePerAxisAndAdvancesByTheHop) {
  feedQuietly(sine(100, 1, 8192, kWindow + 100));
  ASSERT_TRUE(mUnit.canProcess(in(0), data(0)));
  mUnit.process(in(0), data(0));
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(mSinks[i].mItems.size(), 1u);
    EXPECT_EQ(in(i)->getAvailableItemCount(), kWindow + 100 - 2048);
  }
}

TEST_F(RMSUnitTest, SineGivesItsVelocityRmsAtTheDeviceRate) {
  // 1 m/s^2 RMS at 100 Hz: 1000 / (2 pi 100) mm/s, whatever the device rate.
  for (float lRate : {8192.0f, 4096.0f, 16384.0f}) {
    hang(lRate);
    for (auto& rSink : mSinks) rSink.mItems.clear();
    const std::vector<float> lBlock = sine(100, kSqrt2, lRate, kWindow + 1);
    mSource.sendAll(lBlock, lBlock, lBlock);
    for (std::size_t i = 0; i < 3; ++i) {
      ASSERT_EQ(mSinks[i].mItems.size(), 1u) << lRate;
      EXPECT_NEAR(mSinks[i].mItems[0], velocityRms(1.0, 100.0), 1e-3 * velocityRms(1.0, 100.0)) << lRate;
    }
    mUnit.reset();
    for (auto& rOut : mSource.mOut) rOut.reset();
  }
  EXPECT_EQ(mUnit.getSampleRate(), 16384.0f);
}

TEST_F(RMSUnitTest, WithoutADeviceTheRateIs8192) {
  const std::vector<float> lBlock = sine(100, kSqrt2, 8192, kWindow + 1);
  mSource.sendAll(lBlock, lBlock, lBlock);
  ASSERT_EQ(mSinks[0].mItems.size(), 1u);
  EXPECT_NEAR(mSinks[0].mItems[0], velocityRms(1.0, 100.0), 1e-3);
}

TEST_F(RMSUnitTest, BandIsHalfOpen) {
  hang(8192);
  struct Case {
    float mLow, mHigh;
    double mExpected;
  } const kCases[] = {
      {10, 1000, velocityRms(1, 100)}, {100, 1000, velocityRms(1, 100)},  // lower edge included
      {10, 100, 0.0},                                                    // upper edge excluded
      {10, 100.5f, velocityRms(1, 100)}, {500, 500, 0.0},                 // empty band
      {600, 400, 0.0},                                                   // inverted band
  };
  const std::vector<float> lBlock = sine(100, kSqrt2, 8192, kWindow + 1);
  for (const Case& rCase : kCases) {
    mUnit.setLowFrequency(rCase.mLow);
    mUnit.setHighFrequency(rCase.mHigh);
    mSinks[0].mItems.clear();
    mSource.sendAll(lBlock, lBlock, lBlock);
    ASSERT_FALSE(mSinks[0].mItems.empty());
    EXPECT_NEAR(mSinks[0].mItems.back(), rCase.mExpected, 1e-3) << rCase.mLow << " " << rCase.mHigh;
    for (auto& rOut : mSource.mOut) rOut.reset();
  }
}

TEST_F(RMSUnitTest, LowerEdgeAtLineZeroStartsAtLineOne) {
  hang(8192);
  mUnit.setLowFrequency(0.0f);
  const std::vector<float> lBlock = sine(100, kSqrt2, 8192, kWindow + 1);
  mSource.sendAll(lBlock, lBlock, lBlock);
  ASSERT_EQ(mSinks[0].mItems.size(), 1u);
  EXPECT_TRUE(std::isfinite(mSinks[0].mItems[0]));
  EXPECT_NEAR(mSinks[0].mItems[0], velocityRms(1, 100), 1e-3);
}

TEST_F(RMSUnitTest, BandEdgesAreClampedAndGettersReadTheFirstComputer) {
  mUnit.setHighFrequency(3000.0f);
  mUnit.setLowFrequency(-5.0f);
  EXPECT_EQ(mUnit.getHighFrequency(), 2500.0f);
  EXPECT_EQ(mUnit.getLowFrequency(), 0.0f);
  mUnit.setHighFrequency(2500.0f);
  EXPECT_EQ(mUnit.getHighFrequency(), 2500.0f);
  RMSUnit lFresh;
  EXPECT_EQ(lFresh.getLowFrequency(), 10.0f);
  EXPECT_EQ(lFresh.getHighFrequency(), 1000.0f);
  // A band edge above the Nyquist frequency of a slow device ends at the last line.
  hang(2048);
  const std::vector<float> lBlock = sine(100, kSqrt2, 2048, kWindow + 1);
  mSource.sendAll(lBlock, lBlock, lBlock);
  ASSERT_EQ(mSinks[0].mItems.size(), 1u);
  EXPECT_NEAR(mSinks[0].mItems[0], velocityRms(1, 100), 1e-3);
}

TEST_F(RMSUnitTest, WindowAndHopSettings) {
  RMSUnit lUnit;
  EXPECT_EQ(lUnit.getReadBlockSize(), 16384u);
  EXPECT_EQ(lUnit.getComputeBlockSize(), 1024u);
  lUnit.setReadBlockSize(4096);
  EXPECT_EQ(lUnit.getReadBlockSize(), 4096u);
  lUnit.setReadBlockSize(0);
  EXPECT_EQ(lUnit.getReadBlockSize(), 16384u);
  lUnit.setComputeBlockSize(2048);  // no output capacity yet
  EXPECT_EQ(lUnit.getComputeBlockSize(), 1024u);
  lUnit.setOutputBufferSize(100);
  lUnit.setComputeBlockSize(2048);
  EXPECT_EQ(lUnit.getComputeBlockSize(), 100u);
  lUnit.setComputeBlockSize(50);
  EXPECT_EQ(lUnit.getComputeBlockSize(), 50u);
  lUnit.setComputeBlockSize(0);  // would never advance
  EXPECT_EQ(lUnit.getComputeBlockSize(), 100u);
  lUnit.setReadBlockSize(FFT<float>::sMaxSampleNumber + 1);
  EXPECT_EQ(lUnit.getReadBlockSize(), FFT<float>::sMaxSampleNumber);
}

TEST_F(RMSUnitTest, WindowLongerThanTheDefaultTransform) {
  hang(8192);
  mUnit.setReadBlockSize(32768);  // a transform of 32768 lines
  const std::vector<float> lBlock = sine(100, kSqrt2, 8192, 32769);
  mSource.sendAll(lBlock, lBlock, lBlock);
  ASSERT_EQ(mSinks[0].mItems.size(), 1u);
  EXPECT_NEAR(mSinks[0].mItems[0], velocityRms(1, 100), 1e-3);
  EXPECT_EQ(RMSUnit::RMSComputer::transformLength(20000), 32768u);
  EXPECT_EQ(RMSUnit::RMSComputer::transformLength(1000), 16384u);
}

TEST_F(RMSUnitTest, WindowsShorterThanTheTransformGiveTheirOwnRms) {
  // Zero-padded windows: the padding does not scale the value down, and an
  // offset (gravity on the z axis) leaves it unchanged. A short window
  // spreads its line, and the 1/f weighting lifts the spread a little.
  hang(8192);
  const struct {
    unsigned int mWindow;
    double mTolerance;
  } kCases[] = {{1024, 0.1}, {4096, 0.03}, {8192, 0.015}, {16383, 0.01}};
  for (const auto& rCase : kCases) {
    float lValues[2] = {0.0f, 0.0f};
    for (int lWithOffset = 0; lWithOffset < 2; ++lWithOffset) {
      mUnit.setReadBlockSize(rCase.mWindow);
      std::vector<float> lBlock = sine(128, kSqrt2, 8192, rCase.mWindow + 1);
      if (lWithOffset != 0)
        for (float& rSample : lBlock) rSample += 9.81f;
      mSinks[0].mItems.clear();
      mSource.sendAll(lBlock, lBlock, lBlock);
      ASSERT_EQ(mSinks[0].mItems.size(), 1u) << rCase.mWindow;
      lValues[lWithOffset] = mSinks[0].mItems[0];
      mUnit.reset();
      for (auto& rOut : mSource.mOut) rOut.reset();
    }
    EXPECT_NEAR(lValues[0], velocityRms(1, 128), rCase.mTolerance * velocityRms(1, 128)) << rCase.mWindow;
    EXPECT_NEAR(lValues[1], lValues[0], 0.005 * lValues[0]) << rCase.mWindow;
  }
}

TEST_F(RMSUnitTest, AHopLongerThanTheUnreadSamplesAlsoSkipsThoseStillToCome) {
  // Window 1024, hop 4096, fed in blocks of 800: each step finds only 1216
  // or 1600 samples unread, yet the windows start at 0, 4096, 8192, ...
  // Segment m of 4096 samples holds a 128 Hz sine of RMS m + 1 in its first 1024
  // samples and one of RMS 10 after them.
  hang(8192);
  mUnit.setReadBlockSize(1024);
  mUnit.setComputeBlockSize(4096);
  ASSERT_EQ(mUnit.getComputeBlockSize(), 4096u);
  const std::size_t kTotal = 26 * 800;
  std::vector<float> lSignal = sine(128, kSqrt2, 8192, kTotal);
  for (std::size_t i = 0; i < kTotal; ++i) lSignal[i] *= (i % 4096) < 1024 ? static_cast<float>(i / 4096 + 1) : 10.0f;
  for (std::size_t lAt = 0; lAt < kTotal; lAt += 800) {
    const std::vector<float> lBlock(lSignal.begin() + static_cast<long>(lAt), lSignal.begin() + static_cast<long>(lAt + 800));
    mSource.sendAll(lBlock, lBlock, lBlock);
  }
  for (std::size_t i = 0; i < 3; ++i) {
    ASSERT_EQ(mSinks[i].mItems.size(), 5u) << i;  // windows at 0 ... 16384
    EXPECT_NEAR(mSinks[i].mItems[0], velocityRms(1, 128), 0.1 * velocityRms(1, 128));
    for (std::size_t m = 1; m < 5; ++m)
      EXPECT_NEAR(mSinks[i].mItems[m] / mSinks[i].mItems[0], m + 1.0, 1e-3 * (m + 1.0)) << i << " " << m;
    // The next window starts at 20480: 320 samples unread.
    EXPECT_EQ(in(i)->getAvailableItemCount(), kTotal - 20480);
  }
  EXPECT_EQ(logBytes().find("out of step"), std::string::npos) << logBytes();

  // A reset forgets the rest of a hop: the next window starts at the first
  // sample fed after it.
  feedQuietly(sine(100, kSqrt2, 8192, 4096 - 320));  // up to 24576: one step is due
  mUnit.reset();
  for (auto& rSink : mSinks) rSink.mItems.clear();
  for (auto& rOut : mSource.mOut) rOut.reset();
  mSource.sendAll(sine(100, kSqrt2, 8192, 1025), sine(100, kSqrt2, 8192, 1025), sine(100, kSqrt2, 8192, 1025));
  for (std::size_t i = 0; i < 3; ++i) {
    ASSERT_EQ(mSinks[i].mItems.size(), 1u);
    EXPECT_EQ(in(i)->getAvailableItemCount(), 0u);
  }
}

TEST_F(RMSUnitTest, UnconnectedInputsAreLeftOutAndTheirOutputsCarryNothing) {
  mUnit.disconnectInputs();  // in0 and in2 unconnected
  ASSERT_TRUE(kvo::ProcessingUnitNetwork::connectChannels(&mSource, L"y", &mUnit, L"in1"));
  const std::vector<float> lBlock = sine(100, kSqrt2, 8192, 10000);
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(mSource.send(1, lBlock));
  EXPECT_GE(mSinks[1].mItems.size(), 10u);
  EXPECT_NEAR(mSinks[1].mItems.back(), velocityRms(1, 100), 2e-2);
  EXPECT_TRUE(mSinks[0].mItems.empty());
  EXPECT_TRUE(mSinks[2].mItems.empty());
  EXPECT_EQ(logBytes().find("empty interval"), std::string::npos);
}

TEST_F(RMSUnitTest, InputsOutOfStepAreAlignedInsteadOfThrowing) {
  // "in1" reads another stream whose numbering is 20000 samples ahead.
  Source lOther;
  lOther.mOut[0].getBuffer().setCollectedItemCounter(20000);
  mUnit.getInputChannels()[1]->disconnect();
  ASSERT_TRUE(kvo::ProcessingUnitNetwork::connectChannels(&lOther, L"x", &mUnit, L"in1"));
  mUnit.getInputChannels()[2]->disconnect();

  const std::vector<float> lBlock = sine(100, kSqrt2, 8192, 17000);
  EXPECT_TRUE(mSource.send(0, lBlock));  // [0, 17000) on in0
  EXPECT_TRUE(lOther.send(0, lBlock));   // [20000, 37000) on in1: in0 drops all
  EXPECT_NE(logBytes().find("are out of step"), std::string::npos);
  EXPECT_TRUE(mSinks[0].mItems.empty());
  const std::vector<float> lMore = sine(100, kSqrt2, 8192, 20000, 17000);
  EXPECT_TRUE(mSource.send(0, lMore));  // in0 [17000, 37000): 3000 dropped, then in step
  EXPECT_FALSE(mSinks[0].mItems.empty());
  EXPECT_EQ(mSinks[0].mItems.size(), mSinks[1].mItems.size());
  EXPECT_NEAR(mSinks[0].mItems[0], velocityRms(1, 100), 2e-2);
  EXPECT_EQ(logBytes().find("empty interval"), std::string::npos);
  mUnit.getInputChannels()[1]->disconnect();
}

// Version 1 keeps the band after the id; a version 0 record (the id only)
// still reads and leaves the default band.
TEST_F(RMSUnitTest, ArchiveHoldsTheIdAndTheBand) {
  mUnit.setLowFrequency(12.5f);
  mUnit.setHighFrequency(800.0f);
  std::ostringstream lStream;
  {
    boost::archive::xml_oarchive lArchive(lStream);
    lArchive << boost::serialization::make_nvp("RMSUnit", mUnit);
  }
  const std::string lText = lStream.str();
  EXPECT_NE(lText.find("<RMSUnit class_id=\"0\" tracking_level=\"0\" version=\"1\">\n\t<Id>rms</Id>\n"
                       "\t<LowFrequency>1.250000000e+01</LowFrequency>\n\t<HighFrequency>8.000000000e+02</HighFrequency>\n"
                       "</RMSUnit>"),
            std::string::npos)
      << lText;
  RMSUnit lLoaded;
  std::istringstream lIn(lText);
  boost::archive::xml_iarchive lArchive(lIn);
  lArchive >> boost::serialization::make_nvp("RMSUnit", lLoaded);
  EXPECT_EQ(lLoaded.getId(), L"rms");
  EXPECT_EQ(lLoaded.getLowFrequency(), 12.5f);
  EXPECT_EQ(lLoaded.getHighFrequency(), 800.0f);
}

TEST_F(RMSUnitTest, VersionZeroRecordKeepsTheDefaultBand) {
  const RMSUnit lDefault;
  std::ostringstream lStream;
  {
    boost::archive::xml_oarchive lArchive(lStream);
    lArchive << boost::serialization::make_nvp("RMSUnit", mUnit);
  }
  std::string lText = lStream.str();
  const std::size_t lHead = lText.find("version=\"1\"");
  ASSERT_NE(lHead, std::string::npos);
  lText.replace(lHead, 11, "version=\"0\"");
  const std::size_t lBand = lText.find("\t<LowFrequency>");
  const std::size_t lEnd = lText.find("</RMSUnit>");
  ASSERT_TRUE(lBand != std::string::npos && lEnd != std::string::npos);
  lText.erase(lBand, lEnd - lBand);
  RMSUnit lLoaded;
  lLoaded.setId(L"before");
  std::istringstream lIn(lText);
  boost::archive::xml_iarchive lArchive(lIn);
  lArchive >> boost::serialization::make_nvp("RMSUnit", lLoaded);
  EXPECT_EQ(lLoaded.getId(), L"rms");
  EXPECT_EQ(lLoaded.getLowFrequency(), lDefault.getLowFrequency());
  EXPECT_EQ(lLoaded.getHighFrequency(), lDefault.getHighFrequency());
}

// The velocity RMS as the spectrum engine gives it: its transform with the
// magnitudes of every line and their "rms" scaling, summed over the band.
float engineRms(const std::vector<float>& pWindow, float pRate, float pLow, float pHigh) {
  const unsigned int n = RMSUnit::RMSComputer::transformLength(static_cast<unsigned int>(pWindow.size()));
  FFT<float> lFFT;
  lFFT.setSampleNumber(n);
  lFFT.setSampleRate(pRate);
  const unsigned int lCount = std::min(static_cast<unsigned int>(pWindow.size()), n);
  float* lInput = lFFT.getInputSamples();
  std::copy_n(pWindow.begin(), lCount, lInput);
  std::fill(lInput + lCount, lInput + n, 0.0f);
  if (lCount > 0 && lCount < n) {
    double lMean = 0.0;
    for (unsigned int i = 0; i < lCount; ++i) lMean += lInput[i];
    for (unsigned int i = 0; i < lCount; ++i) lInput[i] -= static_cast<float>(lMean / lCount);
  }
  lFFT.computeMagnitude();
  kvo::PeakModeType lRms = kvo::PeakModeType::sRms;
  const FFT<float>::Result& rResult = lFFT.getResult(lRms);
  int lLow = lFFT.getBinIndex(std::min(pLow, 2500.0f));
  if (lLow <= 0) lLow = 1;
  const int lHigh = std::min(lFFT.getBinIndex(std::min(pHigh, 2500.0f)), static_cast<int>(rResult.Frequencies.size()));
  double lSum = 0.0;
  for (int k = lLow; k < lHigh; ++k) {
    const double v = rResult.Frequencies[static_cast<std::size_t>(k)].Magnitude / rResult.Frequencies[k].Frequency;
    lSum += v * v;
  }
  if (lCount > 0 && lCount < n) lSum *= static_cast<double>(n) / lCount;
  return static_cast<float>(1000.0 / (2.0 * kPi) * std::sqrt(lSum));
}

TEST(RMSComputerTest, AgreesWithTheSpectrumEngineWithin1e5Relative) {
  std::mt19937 lGen(7);
  std::normal_distribution<float> lNoise(0.0f, 1.0f);
  auto lSines = [](std::vector<std::pair<double, double>> pLines, double pOffset, double pRate) {
    return [pLines, pOffset, pRate](unsigned int k) {
      double v = pOffset;
      for (const auto& rLine : pLines) v += rLine.second * std::sin(2.0 * kPi * rLine.first * k / pRate);
      return static_cast<float>(v);
    };
  };
  struct Case {
    const char* mName;
    unsigned int mCount;
    float mRate;
    float mLow;
    float mHigh;
    std::function<float(unsigned int)> mSignal;
  };
  const Case lCases[] = {
      {"sine, default band", 16384, 8192, 10, 1000, lSines({{80, 5}}, 0, 8192)},
      {"three lines on gravity", 16384, 8192, 10, 1000, lSines({{37, 1}, {160, 2}, {900, 0.5}}, 9.81, 8192)},
      {"small line on gravity", 16384, 8192, 10, 1000, lSines({{300, 0.001}}, 9.81, 8192)},
      {"noise, wide band", 16384, 8192, 2, 2500, [&](unsigned int) { return 0.2f * lNoise(lGen) - 3.0f; }},
      {"short window", 1000, 8192, 10, 1000, lSines({{120, 3}}, 9.81, 8192)},
      {"long window", 20000, 8192, 10, 1000, lSines({{55, 2}, {610, 1}}, 1.0, 8192)},
      {"band past Nyquist", 16384, 4096, 10, 2500, lSines({{2040, 1}, {100, 1}}, 0.0, 4096)},
      {"band from line 0", 16384, 16384, 0, 500, lSines({{3, 4}, {250, 1}}, 0.5, 16384)},
      {"line off the grid", 16384, 8192, 10, 1000, lSines({{80.3, 5}}, 0, 8192)},
  };
  for (const Case& rCase : lCases) {
    SCOPED_TRACE(rCase.mName);
    std::vector<float> lWindow(rCase.mCount);
    for (unsigned int k = 0; k < rCase.mCount; ++k) lWindow[k] = rCase.mSignal(k);
    RMSUnit::RMSComputer lComputer;
    lComputer.setSampleRate(rCase.mRate);
    lComputer.setLowFrequency(rCase.mLow);
    lComputer.setHighFrequency(rCase.mHigh);
    // Three times: the second window reuses the buffers and the band's
    // weights, the third is prepared in the computer's own buffer.
    for (int lRound = 0; lRound < 3; ++lRound) {
      if (lRound < 2) {
        lComputer.setInput(lWindow.data(), rCase.mCount);
      } else {
        float* lOwn = lComputer.getInputBuffer(rCase.mCount);
        ASSERT_NE(lOwn, nullptr);
        std::copy(lWindow.begin(), lWindow.end(), lOwn);
        lComputer.setInput(lOwn, rCase.mCount);
      }
      lComputer.compute();
      ASSERT_EQ(lComputer.getOutput().size(), 1u);
      const float lExpected = engineRms(lWindow, rCase.mRate, rCase.mLow, rCase.mHigh);
      ASSERT_GT(lExpected, 0.0f);
      EXPECT_NEAR(lComputer.getOutput()[0], lExpected, 1e-5f * lExpected) << lRound;
    }
    // The window in two runs, as a ring holds it across its end, gives the
    // same bits as in one piece, wherever the cut falls.
    lComputer.setInput(lWindow.data(), rCase.mCount);
    lComputer.compute();
    const float lWhole = lComputer.getOutput()[0];
    for (unsigned int lCut : {0u, 1u, 15u, 16u, 17u, rCase.mCount / 2 + 3, rCase.mCount - 1, rCase.mCount}) {
      lComputer.setInput(lWindow.data(), lCut, lWindow.data() + lCut, rCase.mCount - lCut);
      lComputer.compute();
      EXPECT_EQ(lComputer.getOutput()[0], lWhole) << "cut at " << lCut;
    }
  }
  // No samples: no lines.
  RMSUnit::RMSComputer lEmpty;
  lEmpty.setInput(nullptr, 0);
  lEmpty.compute();
  EXPECT_EQ(lEmpty.getOutput()[0], 0.0f);
}

}  // namespace
