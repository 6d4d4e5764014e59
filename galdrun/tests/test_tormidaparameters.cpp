// A measure's axes and spectrum parameters as the live test views get them:
// the mask of the axes' name, the weight of the last spectrum, the resolution
// in each unit, the constants looked up by value, and the fallbacks for the
// zero or negative counts a damaged row may hold.
#include "galdrun/tormidaparameters.h"

#include "wxcomponents/spectrum/spectrum.h"

#include <gtest/gtest.h>

namespace {

TEST(Axes, MaskOfTheLettersAnywhereInTheName) {
  const struct {
    const char* mName;
    unsigned int mMask;
  } sCases[] = {{"x", 1}, {"y", 2}, {"z", 4}, {"XY", 3}, {"xz", 5}, {"YZ", 6}, {"XYZ", 7}, {"Axes", 1}, {"", 0},
                {"Zyx", 7}, {"abc", 0}};
  for (const auto& rCase : sCases) EXPECT_EQ(kvo::axesMask(rCase.mName), rCase.mMask) << rCase.mName;
}

struct SpectrumCase {
  std::int32_t mPoints;
  std::int32_t mUnit;
  std::int32_t mSpectra;
  float mResolution;
  float mWeight;
  const wchar_t* mUnitName;
};

TEST(Spectrum, ResolutionWeightAndUnit) {
  const SpectrumCase sCases[] = {
      {16384, 1, 1, 0.5f, 1.0f, L"Hz"},     {16384, 0, 4, 30.0f, 0.25f, L"RPM"},
      {16384, 2, 1, 0.5f, 1.0f, L""},       {16384, 7, 2, 0.5f, 0.5f, L""},
      {4096, 1, 8, 2.0f, 0.125f, L"Hz"},    {0, 1, 0, 0.5f, 1.0f, L"Hz"},  // zero counts: 16384 points, one spectrum
      {0, 0, 1, 30.0f, 1.0f, L"RPM"},
      {-4096, 1, -2, 0.5f, 1.0f, L"Hz"},  // negative counts as zero ones
      {-1, 0, -1, 30.0f, 1.0f, L"RPM"},
  };
  for (const SpectrumCase& rCase : sCases) {
    ParameterTuple lRow(3);
    lRow.FFTPOINTS = rCase.mPoints;
    lRow.FREQXMEASUREUNIT_FK = rCase.mUnit;
    lRow.LASTSPECTRUMWEIGHT = rCase.mSpectra;
    SpectrumViewSetting lSetting;
    kvo::applySpectrumParameters(lSetting, lRow);
    const std::string lWhat = std::to_string(rCase.mPoints) + "/" + std::to_string(rCase.mUnit) + "/" +
                              std::to_string(rCase.mSpectra);
    EXPECT_FLOAT_EQ(lSetting.getFFTSpectrumResolution(), rCase.mResolution) << lWhat;
    EXPECT_FLOAT_EQ(lSetting.getLastSpectrumWeight(), rCase.mWeight) << lWhat;
    EXPECT_EQ(lSetting.getXMeasurementUnit().getName(), rCase.mUnitName) << lWhat;
  }
}

TEST(Spectrum, RangesReferenceAndConstantsByValue) {
  ParameterTuple lRow(3);
  lRow.FREQXMIN = 10;
  lRow.FREQXMAX = 1000;
  lRow.FREQYMIN = 0.5f;
  lRow.FREQYMAX = 20;
  lRow.DBREFLEVEL = 0.01f;
  lRow.YSCALETYPE_FK = 1;
  lRow.PEAKMODE_FK = 1;
  SpectrumViewSetting lSetting;
  kvo::applySpectrumParameters(lSetting, lRow);
  EXPECT_DOUBLE_EQ(lSetting.getRangeHzMin(), 10.0);
  EXPECT_DOUBLE_EQ(lSetting.getRangeHzMax(), 1000.0);
  EXPECT_FLOAT_EQ(lSetting.getYMin(), 0.5f);
  EXPECT_FLOAT_EQ(lSetting.getYMax(), 20.0f);
  EXPECT_FLOAT_EQ(lSetting.getDbReferenceLevel(), 0.01f);
  EXPECT_EQ(lSetting.getYScaleType(), kvo::YScaleType::sLogarithmic);
  EXPECT_EQ(lSetting.getPeakMode(), kvo::PeakModeType::sPkPk);

  lRow.YSCALETYPE_FK = 5;
  lRow.PEAKMODE_FK = -1;
  kvo::applySpectrumParameters(lSetting, lRow);
  EXPECT_EQ(lSetting.getYScaleType(), kvo::YScaleType());
  EXPECT_EQ(lSetting.getPeakMode(), kvo::PeakModeType());
}

}  // namespace
