/*
 * Feeds three axis streams into a ModuleUnit and checks the per-sample modulus it sends on
 * "module". mMode selects the axes that enter the sum, and the tests set it directly between
 * sends. Each send runs the unit at once, but a result appears only when the last axis needed has
 * its samples. The remaining tests cover float overflow, an invalid mode, an unconnected input and
 * streams whose sample numbers do not overlap.
 */
#include "rizazureva/processing/moduleunit.h"

#include "rizazureva/testsupport/support_logcapture.h"
#include "rizazureva/testsupport/units_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using units_test::Collector;
using units_test::Source;
using units_test::constant;

class ModuleUnitTest : public LogCaptureTest {
 protected:
  void SetUp() override {
    LogCaptureTest::SetUp();
    kvo::sDebugLevel = 10;
    mUnit.setOutputBufferSize(10000);
    const wchar_t* kAxes[] = {L"x", L"y", L"z"};
    for (std::size_t i = 0; i < 3; ++i)
      ASSERT_TRUE(kvo::ProcessingUnitNetwork::connectChannels(&mSource, kAxes[i], &mUnit, L"in" + std::to_wstring(i)));
    ASSERT_TRUE(kvo::ProcessingUnitNetwork::connectChannels(&mUnit, L"module", &mSink, L"in"));
  }
  void TearDown() override {
    mSink.disconnectInputs();
    mUnit.disconnectInputs();
    LogCaptureTest::TearDown();
  }

  Source mSource;
  ModuleUnit mUnit;
  Collector<float> mSink;
};

TEST_F(ModuleUnitTest, ChannelsAndDefaultMode) {
  ModuleUnit lUnit;
  EXPECT_EQ(lUnit.mMode, 3u);
  ASSERT_EQ(lUnit.getInputChannels().size(), 3u);
  ASSERT_EQ(lUnit.getOutputChannels().size(), 1u);
  EXPECT_EQ(lUnit.getOutputChannels()[0]->getId(), L"module");
  for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(lUnit.getInputChannels()[i]->getId(), L"in" + std::to_wstring(i));
}

// With x = 3, y = 4 and z = 0 the modes can be told apart: 3 (all axes) and 0 (x, y) give 5, 1 (x,
// z) gives 3 and 2 (y, z) gives 4.
TEST_F(ModuleUnitTest, ValuesOfEachAxisPair) {
  struct Case {
    unsigned int mMode;
    float mExpected;
  } const kCases[] = {{3, 5.0f}, {0, 5.0f}, {1, 3.0f}, {2, 4.0f}};
  for (const Case& rCase : kCases) {
    mUnit.mMode = rCase.mMode;
    mSink.mItems.clear();
    mSource.sendAll(constant(4, 3.0f), constant(4, 4.0f), constant(4, 0.0f));
    ASSERT_EQ(mSink.mItems.size(), 4u) << rCase.mMode;
    for (float lValue : mSink.mItems) EXPECT_EQ(lValue, rCase.mExpected) << rCase.mMode;
    // Empties the source's outputs so that samples left on an axis which the mode does not use
    // cannot reach the next case.
    for (auto& rOut : mSource.mOut) rOut.reset();
  }
}

TEST_F(ModuleUnitTest, WaitsForTheLastAxisThenEmitsOnePerSample) {
  mSource.send(0, constant(800, 1.0f));
  mSource.send(1, constant(800, 1.0f));
  EXPECT_TRUE(mSink.mItems.empty());
  mSource.send(2, constant(800, 1.0f));
  EXPECT_EQ(mSink.mItems.size(), 800u);
  mSource.sendAll(constant(300, 1.0f), constant(300, 1.0f), constant(300, 1.0f));
  // One block goes out per complete round, 800 and then 300; the first two axes of a round produce
  // nothing by themselves.
  ASSERT_EQ(mSink.mBlockSizes, (std::vector<unsigned int>{800, 300}));
  EXPECT_NEAR(mSink.mItems.back(), std::sqrt(3.0f), 1e-6);
}

TEST_F(ModuleUnitTest, SquaresAreTakenInFloat) {
  // 2e19 squared exceeds the float range (a square in double would not).
  mUnit.mMode = 0;
  mSource.sendAll(constant(1, 2.0e19f), constant(1, 0.0f), constant(1, 0.0f));
  ASSERT_EQ(mSink.mItems.size(), 1u);
  // The square, 4e38, is above the float maximum of about 3.4e38 and becomes infinite, and the
  // root keeps it so. Squared in double, the result would be a finite 2e19.
  EXPECT_TRUE(std::isinf(mSink.mItems[0]));
}

TEST_F(ModuleUnitTest, InvalidModeLogsSendsAndConsumesNothing) {
  mUnit.mMode = 4;
  mSource.sendAll(constant(10, 1.0f), constant(10, 1.0f), constant(10, 1.0f));
  EXPECT_TRUE(mSink.mItems.empty());
  // An invalid mode must leave the samples unread, so nothing is lost on the inputs while the
  // fault is logged.
  for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(mUnit.getInputChannels()[i]->getAvailableItemCount(), 10u);
  EXPECT_NE(logBytes().find("' assert: 'false' : 'Error : mMode has an invalid value!'"), std::string::npos);
}

TEST_F(ModuleUnitTest, UnconnectedOrOutOfStepInputsDoNotThrow) {
  mUnit.mMode = 2;  // YZ: in0 is not read
  mUnit.getInputChannels()[0]->disconnect();
  EXPECT_TRUE(mSource.send(1, constant(5, 4.0f)));
  EXPECT_TRUE(mSource.send(2, constant(5, 3.0f)));
  // sqrt(4² + 3²) = 5 for each of the five samples, although in0 has no connection.
  EXPECT_EQ(mSink.mItems, constant(5, 5.0f));

  // XYZ with in0 unconnected: no modulus, nothing consumed, no exception.
  mUnit.mMode = 3;
  EXPECT_TRUE(mSource.send(1, constant(5, 4.0f)));
  EXPECT_TRUE(mSource.send(2, constant(5, 3.0f)));
  EXPECT_EQ(mSink.mItems.size(), 5u);

  // in0 on a stream whose numbering is far ahead: the others are aligned.
  Source lOther;
  // Set before connecting, because a new reader starts at the output's current count; in0 thus
  // begins at sample 1000 while in1 and in2 stand at 10.
  lOther.mOut[0].getBuffer().setCollectedItemCounter(1000);
  ASSERT_TRUE(kvo::ProcessingUnitNetwork::connectChannels(&lOther, L"x", &mUnit, L"in0"));
  EXPECT_TRUE(lOther.send(0, constant(10, 0.0f)));  // [1000, 1010) vs [10, 10): no overlap
  EXPECT_NE(logBytes().find("are out of step"), std::string::npos);
  EXPECT_EQ(logBytes().find("empty interval"), std::string::npos);
  // lOther ends with this test while mUnit lives on until the fixture goes, so the link is undone
  // here.
  mUnit.getInputChannels()[0]->disconnect();
}

}  // namespace
