// A measure's PARAMETERS row and the live views' settings, both ways: the
// spectrum resolution from FFTPOINTS in Hz and RPM (by name and value),
// halves rounded away from zero, the last-spectrum weight, lookups of
// unknown values, divisors that are no positive finite number, the time
// view's scales, and the duration text's fallback of 30.
#include "wxcomponents/editor/qmeditorparameters.h"

#include "wxcomponents/oscilloscope/oscilloscopemodel.h"
#include "wxcomponents/spectrum/spectrum.h"

#include "rizazureva/foundation/unicode.h"

#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

#include <limits>

namespace {

// Checks the mapping between a PARAMETERS row and the live views' settings in both directions, and
// the parsing of the duration text. Some tests fill a row, apply it and read the view side; others
// set the view side and capture it into a fresh row. The expected numbers follow one relation both
// ways: in Hz the resolution is 8192 / FFTPOINTS, in RPM 60 times that, and the weight is 1 /
// LASTSPECTRUMWEIGHT. This helper builds the apply tests' row from the unit and the two divisors.
ParameterTuple parameters(std::int32_t pUnit, std::int32_t pPoints, std::int32_t pWeight) {
  ParameterTuple lRow(7);
  lRow.FREQXMEASUREUNIT_FK = pUnit;
  lRow.FFTPOINTS = pPoints;
  lRow.LASTSPECTRUMWEIGHT = pWeight;
  return lRow;
}

}  // namespace

// In RPM, 8192 points give 60 * 8192 / 8192 = 60; in Hz, 16384 points give 8192 / 16384 = 0.5. A
// stored weight of 4 becomes 1 / 4 = 0.25.
TEST(EditorParameters, ApplyingARowSetsTheSpectrumSetting) {
  const struct {
    std::int32_t mUnit, mPoints, mWeight;
    const wchar_t* mUnitName;
    float mResolution, mWeightValue;
  } sCases[] = {
      {0, 8192, 4, L"RPM", 60.0f, 0.25f},
      {1, 8192, 1, L"Hz", 1.0f, 1.0f},
      {1, 16384, 2, L"Hz", 0.5f, 0.5f},
      {7, 4096, 1, L"", 0.75f, 1.0f},  // an unknown unit: nameless, the resolution as it was
  };
  for (const auto& rCase : sCases) {
    SCOPED_TRACE(rCase.mPoints);
    SpectrumViewSetting lSetting;
    // No known unit in the cases produces this start value, so the case with unit 7 shows that the
    // resolution was left alone; 4096 points in Hz would have given 2.
    lSetting.setFFTSpectrumResolution(0.75f);
    ParameterTuple lRow = parameters(rCase.mUnit, rCase.mPoints, rCase.mWeight);
    lRow.FREQXMIN = 5;
    lRow.FREQXMAX = 800;
    lRow.FREQYMIN = 0.5f;
    lRow.FREQYMAX = 9;
    lRow.YSCALETYPE_FK = 1;
    lRow.PEAKMODE_FK = 1;
    lRow.DBREFLEVEL = 0.01f;
    kvo::applySpectrumParameters(lRow, lSetting);
    EXPECT_EQ(lSetting.getXMeasurementUnit().getName(), rCase.mUnitName);
    EXPECT_FLOAT_EQ(lSetting.getFFTSpectrumResolution(), rCase.mResolution);
    EXPECT_FLOAT_EQ(lSetting.getLastSpectrumWeight(), rCase.mWeightValue);
    EXPECT_DOUBLE_EQ(lSetting.getRangeHzMin(), 5.0);
    EXPECT_DOUBLE_EQ(lSetting.getRangeHzMax(), 800.0);
    EXPECT_FLOAT_EQ(lSetting.getYMin(), 0.5f);
    EXPECT_FLOAT_EQ(lSetting.getYMax(), 9.0f);
    EXPECT_EQ(lSetting.getYScaleType(), kvo::YScaleType::sLogarithmic);
    EXPECT_EQ(lSetting.getPeakMode(), kvo::PeakModeType::sPkPk);
    EXPECT_FLOAT_EQ(lSetting.getDbReferenceLevel(), 0.01f);
  }
}

// Applying a row turns unknown keys into the nameless sInvalid constants. The lookup
// yScaleTypeOfValue behaves differently: it falls back to linear for an unknown value.
TEST(EditorParameters, UnknownYScaleAndPeakModeGiveNamelessConstants) {
  SpectrumViewSetting lSetting;
  ParameterTuple lRow = parameters(7, 4096, 1);
  lRow.YSCALETYPE_FK = 5;
  lRow.PEAKMODE_FK = 9;
  kvo::applySpectrumParameters(lRow, lSetting);
  EXPECT_EQ(lSetting.getYScaleType(), kvo::YScaleType::sInvalid);
  EXPECT_EQ(lSetting.getYScaleType().getName(), L"");
  EXPECT_EQ(lSetting.getPeakMode(), kvo::PeakModeType::sInvalid);
  EXPECT_EQ(lSetting.getXMeasurementUnit(), kvo::SpectrumXMeasurementUnit::sInvalid);
}

// The unit is a valid Hz, so only the divisor can stop the change. The same bad number goes into
// points and weight: 0 would divide by zero, and -4 would give negative settings.
TEST(EditorParameters, DivisorsThatAreNoPositiveNumberLeaveTheSettingAlone) {
  for (const std::int32_t lDivisor : {0, -4}) {
    SpectrumViewSetting lSetting;
    lSetting.setFFTSpectrumResolution(0.75f);
    lSetting.setLastSpectrumWeight(0.3f);
    kvo::applySpectrumParameters(parameters(1, lDivisor, lDivisor), lSetting);
    EXPECT_FLOAT_EQ(lSetting.getFFTSpectrumResolution(), 0.75f);
    EXPECT_FLOAT_EQ(lSetting.getLastSpectrumWeight(), 0.3f);
  }
}

// The inverse of applying, rounded to whole numbers: 8192 / 0.3 is 27306.67 and is stored as
// 27307, and 60 * 8192 / 30 gives 16384. The unit sNone gets the default of 16384 points.
TEST(EditorParameters, CapturingTheSettingGivesTheRowBack) {
  const struct {
    const kvo::SpectrumXMeasurementUnit* mUnit;
    float mResolution, mWeight;
    std::int32_t mPoints, mWeightValue;
  } sCases[] = {
      {&kvo::SpectrumXMeasurementUnit::sHz, 0.5f, 1.0f, 16384, 1},
      {&kvo::SpectrumXMeasurementUnit::sHz, 0.3f, 0.25f, 27307, 4},
      {&kvo::SpectrumXMeasurementUnit::sRPM, 30.0f, 0.5f, 16384, 2},
      // Halves away from zero: 0.5 gives 1, 2.5 gives 3.
      {&kvo::SpectrumXMeasurementUnit::sHz, 16384.0f, 2.0f, 1, 1},
      {&kvo::SpectrumXMeasurementUnit::sRPM, 196608.0f, 1.0f, 3, 1},
      {&kvo::SpectrumXMeasurementUnit::sNone, 1.0f, 1.0f, 16384, 1},
  };
  for (const auto& rCase : sCases) {
    SCOPED_TRACE(rCase.mResolution);
    SpectrumViewSetting lSetting;
    lSetting.setXMeasurementUnit(*rCase.mUnit);
    lSetting.setFFTSpectrumResolution(rCase.mResolution);
    lSetting.setLastSpectrumWeight(rCase.mWeight);
    lSetting.setRangeHzMin(2.0);
    lSetting.setRangeHzMax(1200.0);
    lSetting.setYMin(0.25f);
    lSetting.setYMax(7.0f);
    lSetting.setYScaleType(kvo::YScaleType::sLogarithmic);
    lSetting.setPeakMode(kvo::PeakModeType::sRms);
    // Starts from the row's defaults, which the last checks rely on: FILTERLP of -1 and XSCALE of
    // 50 must come through the capture unchanged.
    ParameterTuple lRow(3);
    kvo::captureSpectrumParameters(lSetting, lRow);
    EXPECT_EQ(lRow.FFTPOINTS, rCase.mPoints);
    EXPECT_EQ(lRow.LASTSPECTRUMWEIGHT, rCase.mWeightValue);
    EXPECT_EQ(lRow.FREQXMEASUREUNIT_FK, static_cast<std::int32_t>(rCase.mUnit->getValue()));
    EXPECT_FLOAT_EQ(lRow.FREQXMIN, 2.0f);
    EXPECT_FLOAT_EQ(lRow.FREQXMAX, 1200.0f);
    EXPECT_FLOAT_EQ(lRow.FREQYMIN, 0.25f);
    EXPECT_FLOAT_EQ(lRow.FREQYMAX, 7.0f);
    EXPECT_EQ(lRow.YSCALETYPE_FK, 1);
    EXPECT_EQ(lRow.PEAKMODE_FK, 2);
    // The time view's columns are not the frequency view's.
    EXPECT_FLOAT_EQ(lRow.FILTERLP, -1.0f);
    EXPECT_FLOAT_EQ(lRow.XSCALE, 50.0f);
  }
}

TEST(EditorParameters, AUnitCountsByNameAndValue) {
  // "Hz" with the value of RPM is neither: the default point count.
  SpectrumViewSetting lSetting;
  lSetting.setXMeasurementUnit(kvo::SpectrumXMeasurementUnit(L"Hz", 0));
  lSetting.setFFTSpectrumResolution(1.0f);
  ParameterTuple lRow(3);
  // Tells the outcomes apart: keeping the row would leave 4096, Hz would give 8192 and RPM 491520,
  // so 16384 can only be the default.
  lRow.FFTPOINTS = 4096;
  kvo::captureSpectrumParameters(lSetting, lRow);
  EXPECT_EQ(lRow.FFTPOINTS, 16384);
}

// A test for greater than zero turns away 0, -1 and NaN, which compares false, but lets infinity
// through, and 8192 / infinity would store 0 points. Unlike an unmatched unit, a bad divisor keeps
// the row's old number instead of writing the default.
TEST(EditorParameters, CapturedDivisorsThatAreNoPositiveFiniteNumberKeepTheRow) {
  const float lInfinity = std::numeric_limits<float>::infinity();
  for (const float lBad : {0.0f, -1.0f, lInfinity, std::numeric_limits<float>::quiet_NaN()}) {
    SpectrumViewSetting lSetting;
    lSetting.setXMeasurementUnit(kvo::SpectrumXMeasurementUnit::sHz);
    lSetting.setFFTSpectrumResolution(lBad);
    lSetting.setLastSpectrumWeight(lBad);
    ParameterTuple lRow(3);
    lRow.FFTPOINTS = 4096;
    lRow.LASTSPECTRUMWEIGHT = 8;
    kvo::captureSpectrumParameters(lSetting, lRow);
    EXPECT_EQ(lRow.FFTPOINTS, 4096);
    EXPECT_EQ(lRow.LASTSPECTRUMWEIGHT, 8);
  }
}

TEST(EditorParameters, TimeScalesGoToTheViewAndComeBack) {
  OscilloscopeModel lModel;
  lModel.setSetting(boost::make_shared<OscilloscopeSetting>());
  auto lTracks = boost::make_shared<OscilloscopeModel::Tracks>();
  for (const wchar_t* lName : {L"x", L"y"}) {
    auto lTrack = boost::make_shared<TrackT<float>>();
    lTrack->setId(lName);
    lTracks->addTrack(lTrack);
  }
  lModel.setTracks(lTracks);
  ParameterTuple lRow(3);
  lRow.XSCALE = 20;
  lRow.YSCALE = 2.5f;
  kvo::applyTimeParameters(lRow, lModel);
  EXPECT_DOUBLE_EQ(lModel.getSetting()->getXScale(), 20.0);
  for (const auto& rTrack : lModel.getTracks()->getTracks()) EXPECT_FLOAT_EQ(rTrack->getYScale(), 2.5f);

  lModel.getSetting()->setXScale(100.0);
  // Only the first track changes; the other still has 2.5. The captured 8 shows that YSCALE is
  // taken from the front of the list.
  lModel.getTracks()->getTracks().front()->setYScale(8.0f);
  ParameterTuple lCaptured(3);
  kvo::captureTimeParameters(lModel, lCaptured);
  EXPECT_FLOAT_EQ(lCaptured.XSCALE, 100.0f);
  EXPECT_FLOAT_EQ(lCaptured.YSCALE, 8.0f);
  // Capturing the time view writes 0 over the -1 that a fresh row has in FILTERLP.
  EXPECT_FLOAT_EQ(lCaptured.FILTERLP, 0.0f);
  EXPECT_FLOAT_EQ(lCaptured.FILTERHP, 0.0f);
  EXPECT_EQ(lCaptured.FFTPOINTS, 16384);

  // Without tracks YSCALE stays.
  OscilloscopeModel lEmpty;
  lEmpty.setSetting(boost::make_shared<OscilloscopeSetting>());
  lEmpty.setTracks(boost::make_shared<OscilloscopeModel::Tracks>());
  ParameterTuple lKept(3);
  lKept.YSCALE = 6;
  kvo::captureTimeParameters(lEmpty, lKept);
  EXPECT_FLOAT_EQ(lKept.YSCALE, 6.0f);
}

// The text must be a number as a whole: spaces around it are accepted, trailing letters are not,
// so 12abc gives 30 and not 12.
TEST(EditorParameters, DurationTextsThatAreNoNumberGiveThirty) {
  const struct {
    const wchar_t* mText;
    float mValue;
  } sCases[] = {{L"10", 10}, {L"2.5", 2.5f}, {L" 7 ", 7}, {L"", 30}, {L"abc", 30}, {L"12abc", 30}, {L"inf", 30},
                {L"nan", 30}};
  for (const auto& rCase : sCases) {
    SCOPED_TRACE(rCase.mText);
    EXPECT_FLOAT_EQ(kvo::durationFromText(rCase.mText), rCase.mValue);
  }
}

TEST(EditorParameters, AStoredDurationSurvivesASaveUnderADecimalComma) {
  // The default locale outlives this test, so it is saved here and put back at the end. A failing
  // EXPECT doesn't leave the test, so the last line is still reached.
  const std::locale lBefore = kvo::getDefaultLocale();
  kvo::setDefaultLocale(kvo::makeNumberLocale(L','));
  EXPECT_FLOAT_EQ(kvo::durationFromText(L"2,5"), 2.5f);
  // The page shows the stored value in the classic locale.
  EXPECT_FLOAT_EQ(kvo::durationFromText(L"2.5"), 2.5f);
  EXPECT_FLOAT_EQ(kvo::durationFromText(L"2;5"), 30.0f);
  kvo::setDefaultLocale(lBefore);
}

