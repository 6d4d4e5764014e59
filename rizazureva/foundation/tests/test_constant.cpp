#include "rizazureva/foundation/constant.h"
// The archive loads of the program (element names as it checks them).
#include "rizazureva/foundation/xmlarchiveload.h"
#include "rizazureva/foundation/unicode.h"

#include <gtest/gtest.h>

#include <boost/archive/archive_exception.hpp>
#include <boost/archive/xml_iarchive.hpp>
#include <boost/archive/xml_oarchive.hpp>
#include <boost/archive/xml_wiarchive.hpp>
#include <boost/archive/xml_woarchive.hpp>

#include <limits>
#include <sstream>
#include <string>
#include <vector>

using boost::serialization::make_nvp;

// Built during static initialisation, after the rows of the included header.
static const kvo::AxesType gStaticCopyOfZ = kvo::AxesType::sZ;
static const kvo::PeakModeType gStaticDefault;

namespace kvo {
// Readable failure output for the typed constants.
template <typename Tag, typename V, typename S>
void PrintTo(const Constant<Tag, V, S>& pConstant, std::ostream* pStream) {
  std::wostringstream lText;
  lText << pConstant;
  for (wchar_t lChar : lText.str()) *pStream << static_cast<char>(lChar);
}
}  // namespace kvo

namespace {

struct Row {
  const wchar_t* mName;
  long long mValue;
};

template <typename Kind>
Kind makeConstant(const wchar_t* pName, long long pValue) {
  return Kind(pName, static_cast<typename Kind::value_type>(pValue));
}

// sValues holds exactly pRows in order, and every row is found by its number.
template <typename Kind>
void expectTable(const std::vector<Row>& pRows) {
  ASSERT_EQ(Kind::sValues.size(), pRows.size());
  for (std::size_t i = 0; i < pRows.size(); ++i) {
    SCOPED_TRACE(i);
    const Kind& lRow = Kind::sValues[i];
    EXPECT_EQ(lRow.getName(), pRows[i].mName);
    EXPECT_EQ(static_cast<long long>(lRow.getValue()), pRows[i].mValue);
    EXPECT_EQ(&Kind::findByValue(lRow.getValue()), &Kind::sValues[i]);
    EXPECT_NE(lRow, Kind::sInvalid);
  }
  EXPECT_EQ(Kind::sInvalid.getName(), L"");
  EXPECT_EQ(static_cast<long long>(Kind::sInvalid.getValue()), 0);
  EXPECT_EQ(Kind(), Kind::sInvalid);
}

template <typename Kind>
void expectFoundByName(const std::vector<Row>& pRows) {
  for (std::size_t i = 0; i < pRows.size(); ++i)
    EXPECT_EQ(&Kind::findByName(pRows[i].mName), &Kind::sValues[i]) << "row " << i;
}

TEST(ConstantTest, TablesHoldEveryRowInOrder) {
  const std::vector<Row> lView = {{L"TIME", 0}, {L"FREQUENCY", 1}, {L"TRIGGERED", 2}, {L"APPLICATION", 3}};
  const std::vector<Row> lSignal = {{L"AXES", 0},
                                    {L"MODULE", 1},
                                    {L"RMS", 2},
                                    {L"FFTACCELERATION", 3},
                                    {L"FFTVELOCITY", 5},
                                    {L"FFTDISPLACEMENT", 6},
                                    {L"TRIGGEREDFFTACC", 7},
                                    {L"TRIGGEREDFFTVEL", 8},
                                    {L"TRIGGEREDFFTDISP", 9},
                                    {L"VIBROMETER", 10},
                                    {L"VIBRATIONPLATFORM", 11}};
  const std::vector<Row> lPeak = {{L"peak", 0}, {L"pk-pk", 1}, {L"rms", 2}};
  const std::vector<Row> lAxes = {{L"X", 0}, {L"Y", 1}, {L"Z", 2}};
  const std::vector<Row> lLimit = {{L"ACCELERATION", 0}, {L"VELOCITY", 1}, {L"DISPLACEMENT", 2}};
  const std::vector<Row> lMag = {{L"None", 0}, {L"Amplitude", 1}, {L"Energy", 2}};
  const std::vector<Row> lYScale = {{L"LINEAR", 0}, {L"LOGARITHMIC", 1}};
  const std::vector<Row> lSystem = {{L"SI", 0}, {L"FPS", 1}};
  const std::vector<Row> lXUnit = {{L"RPM", 0}, {L"Hz", 1}};
  const std::vector<Row> lWindow = {{L"Rectangular", 0}, {L"Hamming", 1}, {L"Hanning", 2}};
  const std::vector<Row> lDraw = {{L"LINE", 0}, {L"BAR", 1}};
  const std::vector<Row> lThreshold = {{L"minimum", 0}, {L"Maximum", 1}, {L"Warning", 2}};
  const std::vector<Row> lStipple = {{L"CONTINUOUS", 0xFFFF}, {L"THICK", 0xFF00}, {L"THIN", 0xCCCC}, {L"DOTTED", 0xF10F}};
  const std::vector<Row> lTrigger = {{L"NONE", 0}, {L"SINGLE", 1}};

  {
    SCOPED_TRACE("ViewType");
    expectTable<kvo::ViewType>(lView);
  }
  {
    SCOPED_TRACE("SignalType");
    expectTable<kvo::SignalType>(lSignal);
    expectFoundByName<kvo::SignalType>(lSignal);
  }
  {
    SCOPED_TRACE("PeakModeType");
    expectTable<kvo::PeakModeType>(lPeak);
    expectFoundByName<kvo::PeakModeType>(lPeak);
  }
  {
    SCOPED_TRACE("AxesType");
    expectTable<kvo::AxesType>(lAxes);
    expectFoundByName<kvo::AxesType>(lAxes);
  }
  {
    SCOPED_TRACE("LimitUnitType");
    expectTable<kvo::LimitUnitType>(lLimit);
  }
  {
    SCOPED_TRACE("WinMagCorrectionType");
    expectTable<kvo::WinMagCorrectionType>(lMag);
    expectFoundByName<kvo::WinMagCorrectionType>(lMag);
  }
  {
    SCOPED_TRACE("YScaleType");
    expectTable<kvo::YScaleType>(lYScale);
    expectFoundByName<kvo::YScaleType>(lYScale);
  }
  {
    SCOPED_TRACE("MeasurementSystemType");
    expectTable<kvo::MeasurementSystemType>(lSystem);
  }
  {
    SCOPED_TRACE("SpectrumXMeasurementUnit");
    expectTable<kvo::SpectrumXMeasurementUnit>(lXUnit);
    expectFoundByName<kvo::SpectrumXMeasurementUnit>(lXUnit);
  }
  {
    SCOPED_TRACE("WindowingFunction");
    expectTable<kvo::WindowingFunction>(lWindow);
    expectFoundByName<kvo::WindowingFunction>(lWindow);
  }
  {
    SCOPED_TRACE("SpectrumDrawModeType");
    expectTable<kvo::SpectrumDrawModeType>(lDraw);
    expectFoundByName<kvo::SpectrumDrawModeType>(lDraw);
  }
  {
    SCOPED_TRACE("ThresholdType");
    expectTable<kvo::ThresholdType>(lThreshold);
    expectFoundByName<kvo::ThresholdType>(lThreshold);
  }
  {
    SCOPED_TRACE("StippleType");
    expectTable<kvo::StippleType>(lStipple);
    expectFoundByName<kvo::StippleType>(lStipple);
  }
  {
    SCOPED_TRACE("TriggerModeType");
    expectTable<kvo::TriggerModeType>(lTrigger);
    expectFoundByName<kvo::TriggerModeType>(lTrigger);
  }
}

TEST(ConstantTest, NamedRowsAreTheTableRows) {
  // A sample of the named statics against their texts and numbers, and the
  // one named row kept out of its table.
  EXPECT_EQ(kvo::SignalType::sFFTVelocity, makeConstant<kvo::SignalType>(L"FFTVELOCITY", 5));
  EXPECT_EQ(kvo::SignalType::sVibrationPlatform, kvo::SignalType::sValues.back());
  EXPECT_EQ(kvo::PeakModeType::sPkPk, makeConstant<kvo::PeakModeType>(L"pk-pk", 1));
  EXPECT_EQ(kvo::ViewType::sApplication, makeConstant<kvo::ViewType>(L"APPLICATION", 3));
  EXPECT_EQ(kvo::LimitUnitType::sDisplacement, makeConstant<kvo::LimitUnitType>(L"DISPLACEMENT", 2));
  EXPECT_EQ(kvo::MeasurementSystemType::sFPS, makeConstant<kvo::MeasurementSystemType>(L"FPS", 1));
  EXPECT_EQ(kvo::StippleType::sDotted, makeConstant<kvo::StippleType>(L"DOTTED", 0xF10F));
  EXPECT_EQ(kvo::TriggerModeType::sSingle, makeConstant<kvo::TriggerModeType>(L"SINGLE", 1));
  EXPECT_EQ(kvo::SpectrumXMeasurementUnit::sNone, makeConstant<kvo::SpectrumXMeasurementUnit>(L"None", 2));
  EXPECT_EQ(kvo::SpectrumXMeasurementUnit::findByValue(2), kvo::SpectrumXMeasurementUnit::sInvalid);
}

TEST(ConstantTest, FindByNameIsExact) {
  struct Case {
    const wchar_t* mText;
    bool mFound;
  };
  // Peak modes: only the lower-case rows, whole text, no trimming.
  const Case lPeak[] = {{L"rms", true}, {L"RMS", false}, {L"Rms", false}, {L"rms ", false}, {L" rms", false},
                        {L"r", false},  {L"", false},    {L"pk-pk", true}, {L"pkpk", false}};
  for (const Case& lCase : lPeak) {
    const kvo::PeakModeType& lFound = kvo::PeakModeType::findByName(lCase.mText);
    EXPECT_EQ(lFound != kvo::PeakModeType::sInvalid, lCase.mFound) << "text '" << kvo::toANSI(lCase.mText) << "'";
    if (lCase.mFound) {
      EXPECT_EQ(lFound.getName(), lCase.mText);
    }
  }
  EXPECT_EQ(kvo::ThresholdType::findByName(L"maximum"), kvo::ThresholdType::sInvalid);
  EXPECT_EQ(kvo::ThresholdType::findByName(L"Minimum"), kvo::ThresholdType::sInvalid);
  EXPECT_EQ(kvo::ThresholdType::findByName(L"Maximum"), kvo::ThresholdType::sMaximum);
  EXPECT_EQ(kvo::SpectrumXMeasurementUnit::findByName(L"None"), kvo::SpectrumXMeasurementUnit::sInvalid);
  EXPECT_EQ(kvo::SpectrumXMeasurementUnit::findByName(L"HZ"), kvo::SpectrumXMeasurementUnit::sInvalid);
  EXPECT_EQ(kvo::SignalType::findByName(L"FFTVELOCITY").getValue(), 5u);
  // An embedded NUL makes the text longer than the row's.
  EXPECT_EQ(kvo::AxesType::findByName(std::wstring(L"X\0", 2)), kvo::AxesType::sInvalid);
  EXPECT_EQ(kvo::SpectrumDrawModeType::fromName(L"BAR"), kvo::SpectrumDrawModeType::sBar);
  EXPECT_EQ(kvo::SpectrumDrawModeType::fromName(L"bar"), kvo::SpectrumDrawModeType::sInvalid);
}

TEST(ConstantTest, FindByValueMissesGiveInvalid) {
  EXPECT_EQ(kvo::SignalType::findByValue(4), kvo::SignalType::sInvalid);
  EXPECT_EQ(kvo::SignalType::findByValue(12), kvo::SignalType::sInvalid);
  EXPECT_EQ(kvo::SignalType::findByValue(6), kvo::SignalType::sFFTDisplacement);
  EXPECT_EQ(kvo::ThresholdType::findByValue(-1), kvo::ThresholdType::sInvalid);
  EXPECT_EQ(kvo::StippleType::findByValue(0), kvo::StippleType::sInvalid);
  EXPECT_EQ(kvo::StippleType::findByValue(0xCCCC), kvo::StippleType::sThin);
  // The value 0 of the invalid constant still finds the first row by number.
  EXPECT_EQ(kvo::AxesType::findByValue(kvo::AxesType::sInvalid.getValue()), kvo::AxesType::sX);
}

TEST(ConstantTest, InvalidDefaultAndEquality) {
  const kvo::AxesType lDefault;
  EXPECT_EQ(lDefault.getName(), L"");
  EXPECT_EQ(lDefault.getValue(), 0u);
  EXPECT_EQ(lDefault, kvo::AxesType::sInvalid);
  EXPECT_NE(lDefault, kvo::AxesType::sX);  // same value, other text
  EXPECT_EQ(gStaticDefault, kvo::PeakModeType::sInvalid);

  // Equality needs both the text and the number.
  EXPECT_NE(makeConstant<kvo::AxesType>(L"X", 1), kvo::AxesType::sX);
  EXPECT_NE(makeConstant<kvo::AxesType>(L"x", 0), kvo::AxesType::sX);
  EXPECT_EQ(makeConstant<kvo::AxesType>(L"X", 0), kvo::AxesType::sX);

  kvo::AxesType lCopy(kvo::AxesType::sY);
  EXPECT_EQ(lCopy, kvo::AxesType::sY);
  lCopy = kvo::AxesType::sZ;
  EXPECT_EQ(lCopy.getName(), L"Z");
  EXPECT_EQ(lCopy.getValue(), 2u);
  EXPECT_EQ(kvo::AxesType::sY.getName(), L"Y");  // the row is untouched

  EXPECT_EQ(kvo::AxesType(nullptr, 3u).getName(), L"");
}

TEST(ConstantTest, RowsAreReadyForStaticObjects) {
  EXPECT_EQ(gStaticCopyOfZ.getName(), L"Z");
  EXPECT_EQ(gStaticCopyOfZ.getValue(), 2u);
}

TEST(ConstantTest, IndexOfComparesTextAndNumber) {
  const unsigned int lNone = std::numeric_limits<unsigned int>::max();
  EXPECT_EQ(kvo::YScaleType::indexOf(kvo::YScaleType::sLinear), 0u);
  EXPECT_EQ(kvo::YScaleType::indexOf(kvo::YScaleType::sLogarithmic), 1u);
  EXPECT_EQ(kvo::YScaleType::indexOf(kvo::YScaleType()), 4294967295u);
  EXPECT_EQ(kvo::YScaleType::indexOf(makeConstant<kvo::YScaleType>(L"LOGARITHMIC", 0)), lNone);
  EXPECT_EQ(kvo::SpectrumDrawModeType::indexOf(kvo::SpectrumDrawModeType::sBar), 1u);
  EXPECT_EQ(kvo::SpectrumDrawModeType::indexOf(kvo::SpectrumDrawModeType::sInvalid), lNone);
}

TEST(ConstantTest, TextFormForLogs) {
  struct Case {
    std::wstring mText;
    const wchar_t* mExpected;
  };
  auto text = [](const auto& pConstant) {
    std::wostringstream lStream;
    lStream << pConstant;
    return lStream.str();
  };
  const Case lCases[] = {{text(kvo::SignalType::sRMS), L"[RMS,2]"},
                         {text(kvo::SignalType::sInvalid), L"[,0]"},
                         {text(kvo::StippleType::sDotted), L"[DOTTED,61711]"},
                         {text(kvo::ThresholdType(L"Warning", -3)), L"[Warning,-3]"}};
  for (const Case& lCase : lCases) EXPECT_EQ(lCase.mText, lCase.mExpected);
}

// --- archives -------------------------------------------------------------

template <typename Kind>
std::string writeNarrow(const Kind& pConstant) {
  std::ostringstream lStream;
  {
    boost::archive::xml_oarchive lArchive(lStream);
    lArchive << make_nvp("Item", pConstant);
  }
  return lStream.str();
}

template <typename Kind>
std::wstring writeWide(const Kind& pConstant) {
  std::wostringstream lStream;
  {
    boost::archive::xml_woarchive lArchive(lStream);
    lArchive << make_nvp("Item", pConstant);
  }
  return lStream.str();
}

template <typename Kind>
Kind readNarrow(const std::string& pText) {
  std::istringstream lStream(pText);
  boost::archive::xml_iarchive lArchive(lStream);
  Kind lConstant;
  lArchive >> make_nvp("Item", lConstant);
  return lConstant;
}

template <typename Kind>
Kind readWide(const std::wstring& pText) {
  std::wistringstream lStream(pText);
  boost::archive::xml_wiarchive lArchive(lStream);
  Kind lConstant;
  lArchive >> make_nvp("Item", lConstant);
  return lConstant;
}

template <typename Kind>
class ConstantArchiveTest : public ::testing::Test {};

using ArchivedKinds =
    ::testing::Types<kvo::ViewType, kvo::SignalType, kvo::PeakModeType, kvo::AxesType, kvo::LimitUnitType,
                     kvo::WinMagCorrectionType, kvo::YScaleType, kvo::MeasurementSystemType,
                     kvo::SpectrumXMeasurementUnit, kvo::WindowingFunction, kvo::SpectrumDrawModeType,
                     kvo::ThresholdType, kvo::StippleType, kvo::TriggerModeType>;
TYPED_TEST_SUITE(ConstantArchiveTest, ArchivedKinds);

TYPED_TEST(ConstantArchiveTest, EveryRowRoundTripsNarrowAndWide) {
  for (const TypeParam& lRow : TypeParam::sValues) {
    EXPECT_EQ(readNarrow<TypeParam>(writeNarrow(lRow)), lRow);
    EXPECT_EQ(readWide<TypeParam>(writeWide(lRow)), lRow);
  }
}

TYPED_TEST(ConstantArchiveTest, InvalidAndUnknownTextsReadAsFirstRow) {
  const TypeParam& lFirst = TypeParam::sValues.front();
  const TypeParam lUnknown(L"no such row", TypeParam::sValues.back().getValue());
  for (const TypeParam& lStored : {TypeParam::sInvalid, lUnknown}) {
    EXPECT_EQ(readNarrow<TypeParam>(writeNarrow(lStored)), lFirst);
    EXPECT_EQ(readWide<TypeParam>(writeWide(lStored)), lFirst);
  }
}

TEST(ConstantArchive, ElementNamesAndOrder) {
  const std::string lNarrow = writeNarrow(kvo::SignalType::sFFTVelocity);
  EXPECT_NE(lNarrow.find("<Item class_id=\"0\" tracking_level=\"0\" version=\"0\">\n"
                         "\t<name>FFTVELOCITY</name>\n"
                         "\t<value>5</value>\n"
                         "</Item>"),
            std::string::npos)
      << lNarrow;
  const std::wstring lWide = writeWide(kvo::StippleType::sContinuous);
  EXPECT_NE(lWide.find(L"<Item class_id=\"0\" tracking_level=\"0\" version=\"0\">\n"
                       L"\t<name>CONTINUOUS</name>\n"
                       L"\t<value>65535</value>\n"
                       L"</Item>"),
            std::wstring::npos);
}

TEST(ConstantArchive, KnownTextKeepsTheStoredNumber) {
  struct Case {
    kvo::SignalType mStored;
    kvo::SignalType mRead;
  };
  const Case lCases[] = {
      {kvo::SignalType(L"RMS", 9), kvo::SignalType(L"RMS", 9)},
      {kvo::SignalType(L"no such row", 9), kvo::SignalType::sAxes},
      {kvo::SignalType(L"rms", 2), kvo::SignalType::sAxes},
      {kvo::SignalType(L"VIBROMETER", 4), kvo::SignalType(L"VIBROMETER", 4)},
  };
  for (const Case& lCase : lCases) {
    EXPECT_EQ(readNarrow<kvo::SignalType>(writeNarrow(lCase.mStored)), lCase.mRead);
    EXPECT_EQ(readWide<kvo::SignalType>(writeWide(lCase.mStored)), lCase.mRead);
  }
  // The X unit's "None" row is not in its table.
  EXPECT_EQ(readWide<kvo::SpectrumXMeasurementUnit>(writeWide(kvo::SpectrumXMeasurementUnit::sNone)),
            kvo::SpectrumXMeasurementUnit::sRPM);
  EXPECT_EQ(readNarrow<kvo::TriggerModeType>(writeNarrow(kvo::TriggerModeType(L"single", 1))),
            kvo::TriggerModeType::sNone);
}

// The stored form as it appears inside a measurement setup: several constants
// of one record, class attributes on the first element of each type only.
const char* const sSetupFixture =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\" ?>\n"
    "<!DOCTYPE boost_serialization>\n"
    "<boost_serialization signature=\"serialization::archive\" version=\"10\">\n"
    "<Axis class_id=\"0\" tracking_level=\"0\" version=\"0\">\n"
    "\t<name>Z</name>\n"
    "\t<value>2</value>\n"
    "</Axis>\n"
    "<OtherAxis>\n"
    "\t<name>W</name>\n"
    "\t<value>7</value>\n"
    "</OtherAxis>\n"
    "<XUnit class_id=\"1\" tracking_level=\"0\" version=\"0\">\n"
    "\t<name>None</name>\n"
    "\t<value>2</value>\n"
    "</XUnit>\n"
    "<Stipple class_id=\"2\" tracking_level=\"0\" version=\"0\">\n"
    "\t<name>DOTTED</name>\n"
    "\t<value>61711</value>\n"
    "</Stipple>\n"
    "<Window class_id=\"3\" tracking_level=\"0\" version=\"0\">\n"
    "\t<name>Hanning</name>\n"
    "\t<value>2</value>\n"
    "</Window>\n"
    "</boost_serialization>\n";

TEST(ConstantArchive, ReadsHandWrittenSetupRecord) {
  std::istringstream lStream(sSetupFixture);
  boost::archive::xml_iarchive lArchive(lStream);
  kvo::AxesType lAxis, lOtherAxis;
  kvo::SpectrumXMeasurementUnit lXUnit;
  kvo::StippleType lStipple;
  kvo::WindowingFunction lWindow;
  lArchive >> make_nvp("Axis", lAxis) >> make_nvp("OtherAxis", lOtherAxis) >> make_nvp("XUnit", lXUnit) >>
      make_nvp("Stipple", lStipple) >> make_nvp("Window", lWindow);
  EXPECT_EQ(lAxis, kvo::AxesType::sZ);
  EXPECT_EQ(lOtherAxis, kvo::AxesType::sX);
  EXPECT_EQ(lXUnit, kvo::SpectrumXMeasurementUnit::sRPM);
  EXPECT_EQ(lStipple, kvo::StippleType::sDotted);
  EXPECT_EQ(lWindow, kvo::WindowingFunction::sHanning);
}

TEST(ConstantArchive, StippleNumberOutside16BitsIsRejected) {
  const std::string lFixture =
      "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\" ?>\n"
      "<!DOCTYPE boost_serialization>\n"
      "<boost_serialization signature=\"serialization::archive\" version=\"10\">\n"
      "<Item class_id=\"0\" tracking_level=\"0\" version=\"0\">\n"
      "\t<name>CONTINUOUS</name>\n"
      "\t<value>65536</value>\n"
      "</Item>\n"
      "</boost_serialization>\n";
  EXPECT_THROW(readNarrow<kvo::StippleType>(lFixture), boost::archive::archive_exception);
}

}  // namespace
