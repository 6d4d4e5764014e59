/*
 * Checks a running RMS on its own, then an acceleration analysis that derives spectra, velocity
 * and displacement signals and running RMS values for three axes. Expected numbers come from
 * closed formulas: a constant input for the mean square, and sines that fall exactly on one
 * spectrum bin for the analysis. The last test feeds blocks that the analysis turns down by
 * returning false.
 */
#include "rizazureva/processing/accelerationanalysis.h"
#include "rizazureva/processing/runningrms.h"

#include "rizazureva/testsupport/support_logcapture.h"
#include "rizazureva/testsupport/units_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using units_test::kPi;
using units_test::sine;

TEST(RunningRMS, ConstantInputRisesTowardsItsValue) {
  const std::vector<float> lOnes(4096, 1.0f);
  RunningRMS lRms;
  lRms.setInput(lOnes);
  lRms.compute();
  const std::vector<float>& lOut = lRms.getOutput();
  ASSERT_EQ(lOut.size(), lOnes.size());
  // Each step moves the mean square 1/256 of the way to the squared sample, so the first output is
  // sqrt(1/256) = 0.0625. After 256 samples the square is 1 - (255/256)^256, about 0.633.
  EXPECT_FLOAT_EQ(lOut[0], 0.0625f);
  EXPECT_NEAR(lOut[255] * lOut[255], 1.0 - std::pow(255.0 / 256.0, 256.0), 1e-5);
  EXPECT_NEAR(lOut.back(), 1.0f, 1e-5);  // float steps stall just below 1
  for (std::size_t i = 1; i < lOut.size(); ++i) ASSERT_GE(lOut[i], lOut[i - 1]);
}

TEST(RunningRMS, MeanSquareCarriesOverAndEmptyInputChangesNothing) {
  const std::vector<float> lTwos(10, 2.0f);
  RunningRMS lWhole, lSplit;
  const std::vector<float> lTwenty(20, 2.0f);
  lWhole.setInput(lTwenty);
  lWhole.compute();
  lSplit.setInput(lTwos);
  lSplit.compute();
  const float lMean = lSplit.getMeanSquare();
  // A length of 0 must leave the mean square exactly as it was, or 10 + 0 + 10 samples could not
  // equal the single run of 20 below.
  lSplit.setInput(lTwos.data(), 0);
  lSplit.compute();
  EXPECT_TRUE(lSplit.getOutput().empty());
  EXPECT_EQ(lSplit.getMeanSquare(), lMean);
  lSplit.setInput(lTwos);
  lSplit.compute();
  EXPECT_EQ(lSplit.getOutput().back(), lWhole.getOutput().back());
}

TEST(AccelerationAnalysis, SpectraSignalsAndRunningRms) {
  // 1024 samples at 1024 S/s give bins 1 Hz wide, so the sines of 64 Hz and 128 Hz sit on bins 64
  // and 128 without leakage.
  const unsigned int n = 1024;
  const float lRate = 1024.0f;
  const std::vector<float> x = sine(64, 2.0, lRate, n), y(n, 0.0f), z = sine(128, 1.0, lRate, n);
  AccelerationAnalysis lAnalysis;
  lAnalysis.init(&x, &y, &z);
  ASSERT_TRUE(lAnalysis.compute(lRate));
  for (auto* lKind : {&lAnalysis.getAccelerationSpectra(), &lAnalysis.getVelocitySpectra(),
                      &lAnalysis.getDisplacementSpectra(), &lAnalysis.getVelocityRMS(),
                      &lAnalysis.getVelocitySignals(), &lAnalysis.getDisplacementSignals()})
    for (const std::vector<float>& rAxis : *lKind) ASSERT_EQ(rAxis.size(), n);
  for (std::size_t k = n / 2 + 1; k < n; ++k) ASSERT_EQ(lAnalysis.getAccelerationSpectra()[0][k], 0.0f);
  EXPECT_NEAR(lAnalysis.getAccelerationSpectra()[0][64], 2.0f, 1e-4);
  // One integration: mm/s.
  EXPECT_NEAR(lAnalysis.getVelocitySpectra()[0][64], 2000.0 / (2 * kPi * 64), 1e-2);
  // Two integrations divide by (2 pi 128)^2 and 1e6 scales m to um: about 1.55.
  EXPECT_NEAR(lAnalysis.getDisplacementSpectra()[2][128], 1e6 / std::pow(2 * kPi * 128, 2), 1e-1);
  // The velocity signal has the velocity amplitude.
  float lPeak = 0.0f;
  for (float v : lAnalysis.getVelocitySignals()[0]) lPeak = std::max(lPeak, std::fabs(v));
  EXPECT_NEAR(lPeak, 2000.0 / (2 * kPi * 64), 0.05);
  EXPECT_GT(lAnalysis.getVelocityRMS()[0].back(), 0.0f);
  // The zero axis gives zeros everywhere.
  for (auto* lKind : {&lAnalysis.getAccelerationSpectra(), &lAnalysis.getVelocitySignals(),
                      &lAnalysis.getVelocityRMS()})
    for (float v : (*lKind)[1]) ASSERT_EQ(v, 0.0f);
}

class AccelerationAnalysisErrors : public LogCaptureTest {};

TEST_F(AccelerationAnalysisErrors, BlocksThatCannotBeTransformedAreRefused) {
  kvo::sDebugLevel = 10;
  const std::vector<float> x(1000, 1.0f), lShort(512, 1.0f), x2(1024, 1.0f);
  AccelerationAnalysis lAnalysis;
  lAnalysis.init(&x, &x, &x);
  EXPECT_FALSE(lAnalysis.compute(1000.0f));
  EXPECT_NE(logBytes().find("needs a power of two"), std::string::npos);
  lAnalysis.init(&x2, &lShort, &x2);
  EXPECT_FALSE(lAnalysis.compute(1000.0f));
  // The x axis has its full length even though the shorter y made compute() return false.
  EXPECT_EQ(lAnalysis.getVelocitySignals()[0].size(), 1024u);
}

}  // namespace
