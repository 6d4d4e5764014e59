// Axis names and colours of the live test views, and the module chain's
// mode, suffix and colour mix by axes mask.
#include "wxcomponents/editor/qmeditortestaxes.h"

#include "rizazureva/processing/moduleunit.h"

#include <gtest/gtest.h>

namespace {

TEST(TestViewAxes, NamesAndColours) {
  EXPECT_EQ(kvo::testAxisName(0), L"x");
  EXPECT_EQ(kvo::testAxisName(1), L"y");
  EXPECT_EQ(kvo::testAxisName(2), L"z");
  EXPECT_EQ(kvo::testAxisName(3), L"");
  EXPECT_EQ(kvo::testAxisColour(0), kvo::Color(1, 1, 0, 1));
  EXPECT_EQ(kvo::testAxisColour(1), kvo::Color(1, 0, 1, 1));
  EXPECT_EQ(kvo::testAxisColour(2), kvo::Color(0, 1, 1, 1));
  EXPECT_EQ(kvo::testAxisColour(0).mName, kvo::Color::YELLOW().mName);
}

struct MaskCase {
  unsigned int mMask;
  unsigned int mMode;
  const wchar_t* mSuffix;
  kvo::Color mColour;
};

class ModuleByMask : public ::testing::TestWithParam<MaskCase> {};

TEST_P(ModuleByMask, ModeSuffixAndColour) {
  const MaskCase& c = GetParam();
  const kvo::ModuleChoice lChoice = kvo::moduleChoice(c.mMask);
  EXPECT_EQ(lChoice.mMode, c.mMode);
  EXPECT_EQ(lChoice.mSuffix, c.mSuffix);
  const kvo::Color lColour = kvo::moduleColour(c.mMask);
  EXPECT_NEAR(lColour.mRed, c.mColour.mRed, 1e-4);
  EXPECT_NEAR(lColour.mGreen, c.mColour.mGreen, 1e-4);
  EXPECT_NEAR(lColour.mBlue, c.mColour.mBlue, 1e-4);
  EXPECT_NEAR(lColour.mAlpha, c.mColour.mAlpha, 1e-4);  // not clamped
}

INSTANTIATE_TEST_SUITE_P(
    Masks, ModuleByMask,
    ::testing::Values(MaskCase{3, ModuleUnit::XY, L"XY", kvo::Color(1, 0.5f, 0.5f, 2)},
                      MaskCase{5, ModuleUnit::XZ, L"XZ", kvo::Color(0.5f, 1, 0.5f, 2)},
                      MaskCase{6, ModuleUnit::YZ, L"YZ", kvo::Color(0.5f, 0.5f, 1, 2)},
                      MaskCase{7, ModuleUnit::XYZ, L"XYZ", kvo::Color(2.0f / 3.0f, 1, 1, 3)},
                      MaskCase{1, ModuleUnit::XYZ, L"", kvo::Color(1, 1, 0, 1)},
                      MaskCase{4, ModuleUnit::XYZ, L"", kvo::Color(0, 1, 1, 1)},
                      MaskCase{0, ModuleUnit::XYZ, L"", kvo::Color(0, 0, 0, 0)}));

// Stored values of no row give the defaults; a row's own value is kept, even
// where it equals the default's number of another kind.
TEST(TestViewAxes, ParameterLookupsFallBackToTheirDefaults) {
  EXPECT_EQ(kvo::yScaleTypeOfValue(0), kvo::YScaleType::sLinear);
  EXPECT_EQ(kvo::yScaleTypeOfValue(1), kvo::YScaleType::sLogarithmic);
  EXPECT_EQ(kvo::yScaleTypeOfValue(7), kvo::YScaleType::sLinear);
  EXPECT_EQ(kvo::peakModeTypeOfValue(2), kvo::PeakModeType::sRms);
  EXPECT_EQ(kvo::peakModeTypeOfValue(1), kvo::PeakModeType::sPkPk);
  EXPECT_EQ(kvo::peakModeTypeOfValue(3), kvo::PeakModeType::sPeak);
  EXPECT_EQ(kvo::xMeasurementUnitOfValue(0, kvo::SpectrumXMeasurementUnit::sHz), kvo::SpectrumXMeasurementUnit::sRPM);
  EXPECT_EQ(kvo::xMeasurementUnitOfValue(1, kvo::SpectrumXMeasurementUnit::sRPM), kvo::SpectrumXMeasurementUnit::sHz);
  // "None" is no row of the unit's values: the fallback stands in.
  EXPECT_EQ(kvo::xMeasurementUnitOfValue(2, kvo::SpectrumXMeasurementUnit::sHz), kvo::SpectrumXMeasurementUnit::sHz);
  EXPECT_EQ(kvo::xMeasurementUnitOfValue(9, kvo::SpectrumXMeasurementUnit::sRPM), kvo::SpectrumXMeasurementUnit::sRPM);
  EXPECT_EQ(kvo::yScaleTypeOfValue(7).getName(), L"LINEAR");
}

}  // namespace
