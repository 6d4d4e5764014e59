// The spectrum records and model without a window: defaults from the global
// settings, archives (element paths, older versions), the container, the
// overall sink, the weak device link and the model's clamped range setters.
#include "wxcomponents/oscilloscope/tests/archivepaths.h"
#include "wxcomponents/oscilloscope/tests/fakedevice.h"
#include "wxcomponents/spectrum/spectrum.h"
#include "wxcomponents/spectrum/spectrumpanelmodel.h"

#include "rizazureva/foundation/globalsetting.h"
#include "rizazureva/processing/overallunit.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <boost/make_shared.hpp>
#include <boost/regex.hpp>

#include <cfloat>

using osctest::elementPaths;
using osctest::pathsUnder;
using ::testing::ElementsAre;

namespace {

template <typename Model>
using Counter = osctest::NotificationCounter<Model>;

// Restores the global settings the tests change.
class GlobalDefaults : public ::testing::Test {
 protected:
  // GlobalSetting::get() hands out the same settings that the SpectrumViewSetting constructor
  // reads, so a value left behind would change the defaults seen by later tests in the process.
  // Unit and bag are therefore saved before the test body touches them.
  void SetUp() override {
    mGlobal = GlobalSetting::get();
    mUnit = mGlobal->getSpectrumXMeasurementUnit();
    mBag = mGlobal->getBag();
  }
  void TearDown() override {
    mGlobal->setSpectrumXMeasurementUnit(mUnit);
    // Assigning through getBag() puts the whole bag back, including keys a test added or dropped.
    // MissingBagKeysGiveTheFixedDefaults needs this, since it swaps the bag for an empty one.
    mGlobal->getBag() = mBag;
  }
  boost::shared_ptr<GlobalSetting> mGlobal;
  kvo::SpectrumXMeasurementUnit mUnit;
  kvo::GeneralBag mBag;
};

// pFrom is a regular expression, not literal text, so callers can use patterns such as \\s* but
// must escape special characters they mean literally. In pTo a dollar sign or a backslash is
// special too. Each match is replaced, and a text without a match comes back unchanged.
std::string replaceAll(std::string pText, const std::string& pFrom, const std::string& pTo) {
  return boost::regex_replace(pText, boost::regex(pFrom), pTo);
}

}  // namespace

// The constructor reads the globals at the moment it runs, so the unit has to be set before each
// object is built. The bag holds the resolution in Hz: with RPM selected, 0.5 Hz becomes 0.5 * 60
// = 30 RPM, while with Hz it stays 0.5.
TEST_F(GlobalDefaults, SettingTakesTheGlobalValuesAndTheResolutionInTheXUnit) {
  mGlobal->getBag().set(GlobalSetting::sFFTSpectrumResolution, 0.5f);
  mGlobal->getBag().set(GlobalSetting::sDecibelReferenceLevel, 0.002f);
  mGlobal->getBag().set(GlobalSetting::sLastSpectrumWeight, 0.25f);
  mGlobal->getBag().set(GlobalSetting::sFFTSpectrumPeakMode, kvo::PeakModeType::sPkPk);
  mGlobal->setSpectrumXMeasurementUnit(kvo::SpectrumXMeasurementUnit::sRPM);
  const SpectrumViewSetting lRpm;
  EXPECT_FLOAT_EQ(lRpm.getFFTSpectrumResolution(), 30.0f);
  EXPECT_EQ(lRpm.getXMeasurementUnit(), kvo::SpectrumXMeasurementUnit::sRPM);
  mGlobal->setSpectrumXMeasurementUnit(kvo::SpectrumXMeasurementUnit::sHz);
  const SpectrumViewSetting lHz;
  EXPECT_FLOAT_EQ(lHz.getFFTSpectrumResolution(), 0.5f);
  EXPECT_FLOAT_EQ(lHz.getDbReferenceLevel(), 0.002f);
  EXPECT_FLOAT_EQ(lHz.getLastSpectrumWeight(), 0.25f);
  EXPECT_EQ(lHz.getPeakMode(), kvo::PeakModeType::sPkPk);
  // Range and Y limits are compared with the global getters instead of fixed numbers, so these
  // checks hold whatever limits are configured globally.
  EXPECT_DOUBLE_EQ(lHz.getRangeHzMin(), mGlobal->getSpectrumMinHz());
  EXPECT_DOUBLE_EQ(lHz.getRangeHzMax(), mGlobal->getSpectrumMaxHz());
  EXPECT_FLOAT_EQ(lHz.getYMin(), static_cast<float>(mGlobal->getSpectrumMinMag()));
  EXPECT_FLOAT_EQ(lHz.getYMax(), static_cast<float>(mGlobal->getSpectrumMaxMag()));
  EXPECT_EQ(lHz.getYScaleType(), mGlobal->getSpectrumYScaleType());
  EXPECT_EQ(lHz.getWindowingFunction(), kvo::WindowingFunction::sHamming);
  EXPECT_FALSE(lHz.isShowOverall());
  EXPECT_FALSE(lHz.isPeakRangeActive());
  EXPECT_TRUE(lHz.getPeakRange().isInvalidated());
}

// With an empty bag each of the four keyed values falls back to a constant. The unit is pinned to
// Hz because the fallback resolution of 0.5 is expected here without the factor of 60 that RPM
// would bring in.
TEST_F(GlobalDefaults, MissingBagKeysGiveTheFixedDefaults) {
  mGlobal->getBag() = kvo::GeneralBag();
  mGlobal->setSpectrumXMeasurementUnit(kvo::SpectrumXMeasurementUnit::sHz);
  const SpectrumViewSetting lSetting;
  EXPECT_FLOAT_EQ(lSetting.getDbReferenceLevel(), 0.001f);
  EXPECT_FLOAT_EQ(lSetting.getLastSpectrumWeight(), 1.0f);
  EXPECT_FLOAT_EQ(lSetting.getFFTSpectrumResolution(), 0.5f);
  EXPECT_EQ(lSetting.getPeakMode(), kvo::PeakModeType::sRms);
}

// The box takes x from RangeHz and y from YMin and YMax. RangeHz is held in double and narrowed to
// float for the box; the values used here are exactly representable, so plain equality works.
TEST(SpectrumViewSetting, ViewBoxSpansRangeAndY) {
  SpectrumViewSetting lSetting;
  lSetting.RangeHz = kvo::Vector2<double>(0.0, 2500.0);
  lSetting.setYMin(0.0f);
  lSetting.setYMax(5.0f);
  const kvo::Box2<float> lBox = lSetting.getViewBox();
  EXPECT_EQ(lBox.mMin.x, 0.0f);
  EXPECT_EQ(lBox.mMin.y, 0.0f);
  EXPECT_EQ(lBox.mMax.x, 2500.0f);
  EXPECT_EQ(lBox.mMax.y, 5.0f);
}

// Fixes the stored format of the current version. The XML archive reads elements in the order they
// were written, so moving, renaming or dropping one would make existing files unreadable. A new
// element needs a higher class version and a check on that version when loading.
TEST(SpectrumViewSettingArchive, VersionThreeElementsInOrderAndRoundTrip) {
  SpectrumViewSetting lSetting;
  lSetting.setXMeasurementUnit(kvo::SpectrumXMeasurementUnit::sRPM);
  lSetting.setYScaleType(kvo::YScaleType::sLogarithmic);
  lSetting.setYMin(-20.0f);
  lSetting.setYMax(40.0f);
  lSetting.YMeasurementUnit = L"g";
  lSetting.RangeHz = kvo::Vector2<double>(10.0, 1000.0);
  lSetting.setDbReferenceLevel(0.01f);
  lSetting.setFFTSpectrumResolution(60.0f);
  lSetting.setLastSpectrumWeight(0.5f);
  lSetting.setPeakRange(kvo::Range<float>(0.0f, 2500.0f, 100.0f, 200.0f));
  lSetting.setPeakRangeActive(true);
  lSetting.setPeakMode(kvo::PeakModeType::sPeak);
  lSetting.setShowOverall(true);
  lSetting.setWindowingFunction(kvo::WindowingFunction::sHanning);
  const std::string lXml = osctest::writeArchive("Setting", lSetting);
  // The version written here decides which elements a later reader expects. When the record grows,
  // this number, the list below and settingFixture have to be brought in line.
  EXPECT_NE(lXml.find("<Setting class_id=\"0\" tracking_level=\"0\" version=\"3\">"), std::string::npos);
  // ElementsAre compares order as well as content, so two swapped elements fail even though both
  // are present.
  EXPECT_THAT(pathsUnder(elementPaths(lXml), "Setting"),
              ElementsAre("XMeasurementUnit", "XMeasurementUnit/name", "XMeasurementUnit/value", "YScaleType",
                          "YScaleType/name", "YScaleType/value", "YMin", "YMax", "YMeasurementUnit", "RangeHz",
                          "RangeHz/x", "RangeHz/y", "DbReferenceLevel", "FFTSpectrumResolution",
                          "LastSpectrumWeight", "PeakRange", "PeakRange/mMin", "PeakRange/mMax",
                          "PeakRange/mClampMin", "PeakRange/mClampMax", "PeakRange/mMinimumDistance",
                          "IsPeakRangeActive", "PeakMode", "PeakMode/name", "PeakMode/value", "ShowOverall",
                          "WindowingFunction", "WindowingFunction/name", "WindowingFunction/value"));
  // The target starts with the constructor's defaults, so a value that the archive failed to carry
  // would show up as a default below.
  SpectrumViewSetting lRead;
  osctest::readArchive(lXml, "Setting", lRead);
  EXPECT_EQ(lRead.getXMeasurementUnit(), kvo::SpectrumXMeasurementUnit::sRPM);
  EXPECT_EQ(lRead.getYScaleType(), kvo::YScaleType::sLogarithmic);
  EXPECT_EQ(lRead.getYMin(), -20.0f);
  EXPECT_EQ(lRead.YMeasurementUnit, L"g");
  EXPECT_EQ(lRead.getRangeHzMax(), 1000.0);
  EXPECT_EQ(lRead.getPeakRange(), lSetting.getPeakRange());
  EXPECT_TRUE(lRead.isPeakRangeActive());
  EXPECT_EQ(lRead.getPeakMode(), kvo::PeakModeType::sPeak);
  EXPECT_TRUE(lRead.isShowOverall());
  EXPECT_EQ(lRead.getWindowingFunction(), kvo::WindowingFunction::sHanning);
}

namespace {

// A hand-written setting record of version pVersion with the elements that
// version has.
std::string settingFixture(int pVersion) {
  // Each version adds to the one before: version 0 ends with IsPeakRangeActive, 1 adds PeakMode, 2
  // adds ShowOverall. WindowingFunction is left out throughout, as it belongs to version 3. The
  // class_id values count classes in order of first appearance, which is why PeakMode gets 5 after
  // PeakRange with 4.
  std::string lXml =
      "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\" ?>\n<!DOCTYPE boost_serialization>\n"
      "<boost_serialization signature=\"serialization::archive\" version=\"18\">\n"
      "<Setting class_id=\"0\" tracking_level=\"0\" version=\"" + std::to_string(pVersion) + "\">\n"
      "<XMeasurementUnit class_id=\"1\" tracking_level=\"0\" version=\"0\"><name>Hz</name><value>1</value>"
      "</XMeasurementUnit>\n"
      "<YScaleType class_id=\"2\" tracking_level=\"0\" version=\"0\"><name>LINEAR</name><value>0</value>"
      "</YScaleType>\n"
      "<YMin>1.0</YMin><YMax>7.0</YMax><YMeasurementUnit>mm/s</YMeasurementUnit>\n"
      "<RangeHz class_id=\"3\" tracking_level=\"0\" version=\"0\"><x>5</x><y>800</y></RangeHz>\n"
      "<DbReferenceLevel>0.001</DbReferenceLevel><FFTSpectrumResolution>2</FFTSpectrumResolution>"
      "<LastSpectrumWeight>0.5</LastSpectrumWeight>\n"
      "<PeakRange class_id=\"4\" tracking_level=\"0\" version=\"0\"><mMin>10</mMin><mMax>20</mMax>"
      "<mClampMin>0</mClampMin><mClampMax>2500</mClampMax><mMinimumDistance>0</mMinimumDistance></PeakRange>\n"
      "<IsPeakRangeActive>1</IsPeakRangeActive>\n";
  if (pVersion >= 1)
    lXml += "<PeakMode class_id=\"5\" tracking_level=\"0\" version=\"0\"><name>peak</name><value>0</value>"
            "</PeakMode>\n";
  if (pVersion >= 2) lXml += "<ShowOverall>1</ShowOverall>\n";
  return lXml + "</Setting>\n</boost_serialization>\n";
}

}  // namespace

// Elements an old record lacks must leave the object's values alone. Version 0 gives PkPk and no
// overall, version 1 gives Peak and no overall, version 2 gives Peak with overall shown; all three
// keep the Hamming window.
TEST_F(GlobalDefaults, OlderSettingVersionsKeepTheConstructorsValues) {
  // The global mode is set to PkPk so that it differs from the Peak in the fixture. Otherwise a
  // kept default and a loaded value could not be told apart.
  mGlobal->getBag().set(GlobalSetting::sFFTSpectrumPeakMode, kvo::PeakModeType::sPkPk);
  for (int lVersion = 0; lVersion <= 2; ++lVersion) {
    SpectrumViewSetting lRead;
    lRead.setWindowingFunction(kvo::WindowingFunction::sHanning);
    SpectrumViewSetting lFresh;
    // Assigning a fresh object overwrites the Hanning window set just above, so loading starts
    // from constructor values and the last check can expect Hamming.
    lRead = lFresh;
    osctest::readArchive(settingFixture(lVersion), "Setting", lRead);
    SCOPED_TRACE(lVersion);
    EXPECT_EQ(lRead.getYMax(), 7.0f);
    EXPECT_EQ(lRead.YMeasurementUnit, L"mm/s");
    EXPECT_EQ(lRead.getRangeHzMin(), 5.0);
    EXPECT_EQ(lRead.getFFTSpectrumResolution(), 2.0f);
    EXPECT_TRUE(lRead.isPeakRangeActive());
    EXPECT_EQ(lRead.getPeakRange().mMax, 20.0f);
    EXPECT_EQ(lRead.getPeakMode(), lVersion >= 1 ? kvo::PeakModeType::sPeak : kvo::PeakModeType::sPkPk);
    EXPECT_EQ(lRead.isShowOverall(), lVersion >= 2);
    EXPECT_EQ(lRead.getWindowingFunction(), kvo::WindowingFunction::sHamming);
  }
}

// Ids of new spectra are decimal numbers that rise by one per object, so b has to be built
// directly after a: another Spectrum in between would widen the step and break the comparison.
TEST(Spectrum, DefaultsAndConsecutiveIds) {
  const Spectrum a;
  const Spectrum b;
  EXPECT_EQ(std::stoul(b.getId()), std::stoul(a.getId()) + 1);
  EXPECT_TRUE(a.Visible);
  EXPECT_EQ(a.YScale, 1.0);
  EXPECT_EQ(a.DrawWidth, 1);
  EXPECT_EQ(a.DrawStyle, 1);
  EXPECT_EQ(a.DrawMode, kvo::SpectrumDrawModeType::sLine);
  EXPECT_EQ(a.DrawColor, kvo::Color::WHITE());
  // The result sink exists from construction and is merely empty, whereas the overall sink is
  // missing until setOverallUnit has been called.
  ASSERT_TRUE(a.getResultSink());
  EXPECT_EQ(a.getResultSink()->size(), 0u);
  EXPECT_FALSE(a.getOverallSinkUnit());
  EXPECT_TRUE(a.isPeakMarkerShown());
  EXPECT_TRUE(a.Peaks.empty());
  EXPECT_TRUE(a.getThresholds().empty());
  const Peak lPeak;
  EXPECT_EQ(lPeak.Color.mName, L"unnamed");
  EXPECT_EQ(lPeak.Index, 0u);
  EXPECT_FALSE(lPeak.Small);
}

// The spectrum does not keep the wrapper alive. Once the last outside owner lets go, the getter
// returns null, so callers must hold the wrapper for as long as they need the device and must test
// the result.
TEST(Spectrum, DeviceLinkIsWeak) {
  Spectrum lSpectrum;
  boost::shared_ptr<SensorDeviceWrapper> lWrapper =
      osctest::makeWrapper(boost::make_shared<osctest::RangedDevice>(8192.0f, 0.0f, 2500.0f));
  lSpectrum.setSensorDeviceWrapper(lWrapper);
  EXPECT_EQ(lSpectrum.getSensorDeviceWrapper(), lWrapper);
  lWrapper.reset();
  EXPECT_FALSE(lSpectrum.getSensorDeviceWrapper());
}

// Assigning another unit has to cut the connection to the first one. If it stayed, the old unit
// would still feed this spectrum's overall sink alongside the new one. The second unit must end up
// with exactly one input, the sink's own "in" channel.
TEST(Spectrum, SecondOverallUnitLeavesOneSinkOnTheLastUnit) {
  boost::shared_ptr<OverallUnit> lFirst(new OverallUnit);
  boost::shared_ptr<OverallUnit> lSecond(new OverallUnit);
  Spectrum lSpectrum;
  lSpectrum.setId(L"Velocity Y");
  lSpectrum.setOverallUnit(lFirst, L"out1");
  lSpectrum.setOverallUnit(lSecond, L"out1");
  ASSERT_TRUE(lSpectrum.getOverallSinkUnit());
  EXPECT_EQ(lSpectrum.getOverallSinkUnit()->getId(), L"OverallSinkUnit for Spectrum 'Velocity Y'");
  EXPECT_FALSE(lFirst->getOutputChannel(L"out1")->hasInputChannels());
  const std::vector<kvo::InputChannel*> lInputs = lSecond->getOutputChannel(L"out1")->getInputChannels();
  ASSERT_EQ(lInputs.size(), 1u);
  EXPECT_EQ(lInputs[0], lSpectrum.getOverallSinkUnit()->getInputChannel(L"in"));
}

// Spectra are kept sorted by id, not by insertion: Z is added first, yet X is listed first. The
// selection is independent of that order and falls on the first spectrum added.
TEST(Spectrums, AddSelectFindAndOrder) {
  Spectrums lSpectrums;
  EXPECT_FALSE(lSpectrums.getSelectedSpectrum());
  auto lMake = [](const wchar_t* pId) {
    boost::shared_ptr<Spectrum> lSpectrum(new Spectrum);
    lSpectrum->setId(pId);
    return lSpectrum;
  };
  const auto lZ = lMake(L"Acceleration Z");
  const auto lX = lMake(L"Acceleration X");
  lSpectrums.addSpectrum(lZ);
  lSpectrums.addSpectrum(lX);
  EXPECT_EQ(lSpectrums.getSelectedSpectrum(), lZ);
  EXPECT_THAT(lSpectrums.getSpectrums(), ElementsAre(lX, lZ));
  const auto lX2 = lMake(L"Acceleration X");
  // An id that is already taken replaces the entry instead of adding a second one, so the size
  // stays 2 and a lookup gives the new object.
  lSpectrums.addSpectrum(lX2);
  EXPECT_EQ(lSpectrums.findSpectrum(L"Acceleration X"), lX2);
  EXPECT_EQ(lSpectrums.getSpectrums().size(), 2u);
  // An unknown id is refused with false and leaves the selection as it was. The empty id further
  // down is different: it succeeds and clears the selection.
  EXPECT_FALSE(lSpectrums.selectSpectrum(L"Velocity X"));
  EXPECT_EQ(lSpectrums.getSelectedSpectrum(), lZ);
  EXPECT_TRUE(lSpectrums.selectSpectrum(L"Acceleration X"));
  EXPECT_EQ(lSpectrums.getSelectedSpectrum(), lX2);
  EXPECT_TRUE(lSpectrums.selectSpectrum(L""));
  EXPECT_FALSE(lSpectrums.getSelectedSpectrum());
  EXPECT_FALSE(lSpectrums.findSpectrum(L"nothing"));
}

// Checks the layout in two steps, first the map with its key and pointer elements, then the fields
// of a single Spectrum below px, the element that holds the object a stored pointer refers to.
TEST(SpectrumsArchive, ElementPathsAndRoundTrip) {
  Spectrums lSpectrums;
  boost::shared_ptr<Spectrum> lSpectrum(new Spectrum);
  lSpectrum->setId(L"Velocity X");
  lSpectrum->DrawMode = kvo::SpectrumDrawModeType::sBar;
  lSpectrum->DrawColor = kvo::Color(1.0f, 0.5f, 0.0f, 1.0f);
  lSpectrum->MeasureUnit = L"mm/s";
  lSpectrum->setTargetMeasureUnit(L"in/s");
  lSpectrum->Visible = false;
  lSpectrum->Peaks.push_back(Peak(12, kvo::Color::WHITE(), L"p1", true));
  lSpectrum->setPeakMarkerShown(false);
  lSpectrums.addSpectrum(lSpectrum);
  const std::string lXml = osctest::writeArchive("Spectrums", lSpectrums);
  const std::vector<std::string> lPaths = pathsUnder(elementPaths(lXml), "Spectrums");
  EXPECT_THAT(std::vector<std::string>(lPaths.begin(), lPaths.begin() + 7),
              ElementsAre("SelectedSpectrumId", "Spectrums", "Spectrums/count", "Spectrums/item_version",
                          "Spectrums/item", "Spectrums/item/first", "Spectrums/item/second"));
  std::vector<std::string> lRecord = pathsUnder(lPaths, "Spectrums/item/second/px");
  // Paths containing a slash belong to nested elements such as the parts of DrawColor. Dropping
  // them leaves the direct children, so the order of the Spectrum's own fields can be compared by
  // itself.
  lRecord.erase(std::remove_if(lRecord.begin(), lRecord.end(),
                               [](const std::string& p) { return p.find('/') != std::string::npos; }),
                lRecord.end());
  EXPECT_THAT(lRecord, ElementsAre("Identification", "DrawColor", "YScale", "DrawStyle", "DrawMode", "DrawWidth",
                                   "Visible", "MeasureUnit", "Peaks", "TargetMeasureUnit"));
  EXPECT_THAT(pathsUnder(lPaths, "Spectrums/item/second/px/Peaks/item"),
              ElementsAre("Color", "Color/mName", "Color/mRed", "Color/mGreen", "Color/mBlue", "Color/mAlpha",
                          "Label", "Index", "Small"));
  // Spectrum is stored through a pointer and therefore tracked, which puts an object_id right
  // after its version. The next test relies on this pair of attributes to find and lower the
  // version.
  EXPECT_NE(lXml.find("version=\"2\" object_id=\"_0\""), std::string::npos);

  Spectrums lRead;
  osctest::readArchive(lXml, "Spectrums", lRead);
  const boost::shared_ptr<Spectrum> lBack = lRead.findSpectrum(L"Velocity X");
  ASSERT_TRUE(lBack);
  // The selection travels as an id. Adding the only spectrum had selected it, so after loading the
  // same id must lead to the restored object.
  EXPECT_EQ(lRead.getSelectedSpectrum(), lBack);
  EXPECT_EQ(lBack->DrawMode, kvo::SpectrumDrawModeType::sBar);
  EXPECT_EQ(lBack->DrawColor, lSpectrum->DrawColor);
  EXPECT_FALSE(lBack->Visible);
  EXPECT_EQ(lBack->getTargetMeasureUnit(), L"in/s");
  ASSERT_EQ(lBack->Peaks.size(), 1u);
  EXPECT_EQ(lBack->Peaks[0].Index, 12u);
  EXPECT_EQ(lBack->Peaks[0].Label, L"p1");
  EXPECT_TRUE(lBack->Peaks[0].Small);
  EXPECT_TRUE(lBack->isPeakMarkerShown());  // not stored
}

// Builds an older record by editing a current one. Without a stored target unit the spectrum takes
// over its own MeasureUnit, here mm/s, and a draw mode the program does not know becomes a line.
TEST(SpectrumsArchive, VersionOneShowsTheOwnUnitAndUnknownDrawModesLoadAsLine) {
  Spectrums lSpectrums;
  boost::shared_ptr<Spectrum> lSpectrum(new Spectrum);
  lSpectrum->setId(L"Displacement Z");
  lSpectrum->MeasureUnit = L"mm/s";
  lSpectrum->DrawMode = kvo::SpectrumDrawModeType::sBar;
  lSpectrums.addSpectrum(lSpectrum);
  std::string lXml = osctest::writeArchive("Spectrums", lSpectrums);
  // Matching the version together with object_id limits the change to the Spectrum record. The
  // other version attributes in the archive have to stay as they are.
  lXml = replaceAll(lXml, "version=\"2\" object_id", "version=\"1\" object_id");
  // The element must go along with the version, because a version 1 reader does not expect it and
  // would stumble over it in the ordered XML.
  lXml = replaceAll(lXml, "\\s*<TargetMeasureUnit>[^<]*</TargetMeasureUnit>", "");
  lXml = replaceAll(lXml, "<name>BAR</name>\\s*<value>1</value>", "<name>CURVE</name><value>5</value>");
  Spectrums lRead;
  osctest::readArchive(lXml, "Spectrums", lRead);
  const boost::shared_ptr<Spectrum> lBack = lRead.findSpectrum(L"Displacement Z");
  ASSERT_TRUE(lBack);
  EXPECT_EQ(lBack->getTargetMeasureUnit(), L"mm/s");
  EXPECT_EQ(lBack->DrawMode, kvo::SpectrumDrawModeType::sLine);
  // The number is checked as well as the mode, so the 5 from the file must not survive behind a
  // mode that compares equal to a line.
  EXPECT_EQ(lBack->DrawMode.getValue(), 0u);
}

namespace {

// Wires a model to a setting, one selected spectrum and a device covering 0 to 2500 Hz. The
// spectrum holds the wrapper weakly, so mWrapper is what keeps the device reachable, and a test
// can simulate its loss by resetting that member.
class ModelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    mDevice = boost::make_shared<osctest::RangedDevice>(8192.0f, 0.0f, 2500.0f);
    mWrapper = osctest::makeWrapper(mDevice);
    mModel.reset(new SpectrumModel);
    mSetting = boost::make_shared<SpectrumViewSetting>();
    // The constructor fills the setting from the global values, so range, Y limits and scale are
    // overwritten here to give the clamping tests known starting numbers.
    mSetting->RangeHz = kvo::Vector2<double>(0.0, 2500.0);
    mSetting->setYMin(0.0f);
    mSetting->setYMax(5.0f);
    mSetting->setYScaleType(kvo::YScaleType::sLinear);
    mModel->setSetting(mSetting);
    mSpectrums = boost::make_shared<Spectrums>();
    mSpectrum = boost::make_shared<Spectrum>();
    mSpectrum->setSensorDeviceWrapper(mWrapper);
    mSpectrums->addSpectrum(mSpectrum);
    mModel->setSpectrums(mSpectrums);
    mCounter.setModel(mModel, ObserverFlags(SpectrumModel::sSpectrumsFlag | SpectrumModel::sSettingsFlag));
    // The counter is attached last and then zeroed, so that nothing from the set-up is counted and
    // tests can expect exact numbers of notifications.
    mCounter.mCalls = 0;
  }
  boost::shared_ptr<osctest::RangedDevice> mDevice;
  boost::shared_ptr<SensorDeviceWrapper> mWrapper;
  boost::shared_ptr<SpectrumModel> mModel;
  boost::shared_ptr<SpectrumViewSetting> mSetting;
  boost::shared_ptr<Spectrums> mSpectrums;
  boost::shared_ptr<Spectrum> mSpectrum;
  Counter<SpectrumModel> mCounter;
};

}  // namespace

TEST_F(ModelTest, RangeHzSettersClampAgainstTheDevice) {
  struct Row {
    bool mMin;
    float mValue;
    double mLow, mHigh;
  };
  // The range stays within the device's 0 to 2500 Hz and at least 1 Hz wide, and the edge being
  // set is the one that gives way. A minimum of 3000 ends at 2500 - 1 = 2499, a maximum of -5 at 0
  // + 1 = 1, and 2499.5 is pulled back to 2499 as well.
  const Row lRows[] = {{true, 3000.0f, 2499.0, 2500.0}, {false, -5.0f, 0.0, 1.0},   {true, 100.0f, 100.0, 2500.0},
                       {false, 800.0f, 0.0, 800.0},     {true, 2499.5f, 2499.0, 2500.0}};
  for (const Row& rRow : lRows) {
    // Each row starts from the full range again, because the limit for one edge depends on where
    // the other one stands.
    mSetting->RangeHz = kvo::Vector2<double>(0.0, 2500.0);
    mCounter.mCalls = 0;
    if (rRow.mMin)
      mModel->setRangeHzMin(rRow.mValue);
    else
      mModel->setRangeHzMax(rRow.mValue);
    SCOPED_TRACE(rRow.mValue);
    EXPECT_DOUBLE_EQ(mSetting->getRangeHzMin(), rRow.mLow);
    EXPECT_DOUBLE_EQ(mSetting->getRangeHzMax(), rRow.mHigh);
    EXPECT_EQ(mCounter.mCalls, 1);
    EXPECT_EQ(mCounter.mLastFlags, SpectrumModel::sSettingsFlag);
  }
}

// A linear scale has 0 as its floor, while a logarithmic one accepts negative values down to
// -100000. The upper limit of 100000 belongs to setYMax: setViewBox lets 200000 through on Y but
// still cuts the frequency at the device's 2500 Hz.
TEST_F(ModelTest, YSettersClampByScaleType) {
  mModel->setYMin(-3.0f);
  EXPECT_EQ(mSetting->getYMin(), 0.0f);
  mModel->setYMax(200000.0f);
  EXPECT_EQ(mSetting->getYMax(), 100000.0f);
  mSetting->setYScaleType(kvo::YScaleType::sLogarithmic);
  mModel->setYMin(-3.0f);
  EXPECT_EQ(mSetting->getYMin(), -3.0f);
  mModel->setYMax(-200000.0f);
  EXPECT_EQ(mSetting->getYMax(), -100000.0f);
  mSetting->setYScaleType(kvo::YScaleType::sLinear);
  mModel->setViewBox(kvo::Box2<float>(10.0f, 0.0f, 3000.0f, 200000.0f));
  EXPECT_EQ(mSetting->getYMax(), 200000.0f);
  EXPECT_EQ(mSetting->getRangeHzMin(), 10.0);
  EXPECT_EQ(mSetting->getRangeHzMax(), 2500.0);
}

// Offsets are fractions of the visible span, and a positive one moves the range down. With 100 to
// 600 Hz, 0.1 * 500 gives 50 Hz. A full step from 50 to 550 would reach -450, so the window stops
// at 0 to 500 and keeps its width.
TEST_F(ModelTest, MoveViewBoxStopsAtTheBoundsWithoutShrinking) {
  mSetting->RangeHz = kvo::Vector2<double>(100.0, 600.0);
  mModel->moveViewBox(0.1f, 0.0f);  // 50 Hz down
  EXPECT_DOUBLE_EQ(mSetting->getRangeHzMin(), 50.0);
  EXPECT_DOUBLE_EQ(mSetting->getRangeHzMax(), 550.0);
  mModel->moveViewBox(1.0f, 0.0f);  // would pass 0 Hz
  EXPECT_DOUBLE_EQ(mSetting->getRangeHzMin(), 0.0);
  EXPECT_DOUBLE_EQ(mSetting->getRangeHzMax(), 500.0);
  // Ten spans upwards would be 5000 Hz, so the window is held at the upper end: 2500 - 500 = 2000
  // becomes the new minimum.
  mModel->moveViewBox(-10.0f, 0.0f);
  EXPECT_DOUBLE_EQ(mSetting->getRangeHzMin(), 2000.0);
  EXPECT_DOUBLE_EQ(mSetting->getRangeHzMax(), 2500.0);
  mModel->moveViewBox(0.0f, 1.0f);  // Y would go below 0 with LINEAR
  EXPECT_FLOAT_EQ(mSetting->getYMin(), 0.0f);
  EXPECT_FLOAT_EQ(mSetting->getYMax(), 5.0f);
}

// The setters need both a selected spectrum and a live device, since the limits come from the
// device. If either is missing they return without a change and without a notification.
TEST_F(ModelTest, WithoutSelectionOrDeviceNothingChangesAndNobodyHears) {
  mSpectrums->selectSpectrum(L"");
  const kvo::Box2<float> lBefore = mSetting->getViewBox();
  mModel->setRangeHzMin(100.0f);
  mModel->setRangeHzMax(200.0f);
  mModel->setYMin(1.0f);
  mModel->setYMax(2.0f);
  mModel->setViewBox(kvo::Box2<float>(1.0f, 1.0f, 2.0f, 2.0f));
  mModel->moveViewBox(0.5f, 0.5f);
  // The selection is restored first, so that the calls after the reset fail on the missing device
  // alone.
  mSpectrums->selectSpectrum(mSpectrum->getId());
  mWrapper.reset();  // the device bundle is gone
  mModel->setRangeHzMin(100.0f);
  mModel->moveViewBox(0.5f, 0.5f);
  EXPECT_EQ(mCounter.mCalls, 0);
  EXPECT_EQ(mSetting->getViewBox().mMin.x, lBefore.mMin.x);
  EXPECT_EQ(mSetting->getViewBox().mMax.y, lBefore.mMax.y);
}

// Zero is refused because the reference divides the amplitude and a logarithm follows. Observers
// are still told, so a notification does not prove that the value changed.
TEST_F(ModelTest, DbReferenceAboveZeroIsStoredAndAlwaysNotified) {
  mSetting->setDbReferenceLevel(0.001f);
  mModel->setDbReferenceLevel(0.0f);
  EXPECT_EQ(mSetting->getDbReferenceLevel(), 0.001f);
  EXPECT_EQ(mCounter.mCalls, 1);
  mModel->setDbReferenceLevel(0.002f);
  EXPECT_EQ(mSetting->getDbReferenceLevel(), 0.002f);
  EXPECT_EQ(mCounter.mCalls, 2);
}

// Dropping setting and spectra together counts as one change for observers. Without a setting the
// view box becomes the unit square from 0 to 1, so callers still get a box with a width and a
// height.
TEST_F(ModelTest, ResetEmptiesBothOnceAndViewBoxFallsBack) {
  EXPECT_EQ(mModel->getSelectedSpectrum(), mSpectrum);
  mModel->reset();
  EXPECT_EQ(mCounter.mCalls, 1);
  EXPECT_FALSE(mModel->getSpectrums());
  EXPECT_FALSE(mModel->getSetting());
  EXPECT_FALSE(mModel->getSelectedSpectrum());
  const kvo::Box2<float> lBox = mModel->getViewBox();
  EXPECT_EQ(lBox.mMin.x, 0.0f);
  EXPECT_EQ(lBox.mMax.x, 1.0f);
  EXPECT_EQ(lBox.mMax.y, 1.0f);
  EXPECT_EQ(mModel->getId(), L"unidentified");
}

TEST(DecibelConversions, Table) {
  // 0.01 / 0.001 = 10, and 20 * log10(10) = 20 dB; the next line goes the same way back.
  EXPECT_NEAR(amplitudeToDb(0.01f, 0.001f), 20.0f, 1e-4f);
  EXPECT_NEAR(dbToAmplitude(20.0f, 0.001f), 0.01f, 1e-7f);
  // Zero has no logarithm, so the result is held at a floor of 20 * log10(FLT_EPSILON), about
  // -138.5 dB for a reference of 1. Negative amplitudes land on the same floor.
  EXPECT_NEAR(amplitudeToDb(0.0f, 1.0f), 20.0f * std::log10(FLT_EPSILON), 1e-3f);
  EXPECT_NEAR(amplitudeToDb(-1.0f, 1.0f), amplitudeToDb(0.0f, 1.0f), 1e-6f);
}

// Newness is tracked per observer, with an address as the key. Passing the key to getSetting marks
// the setting as seen for that observer alone, so b still finds it new after a has read it.
// Reading without a key marks nothing for a, and even a null setting counts as new at first.
TEST(SpectrumPanelModel, NewnessPerObserverAndOneNotificationPerUpdate) {
  boost::shared_ptr<SpectrumPanelModel> lModel = SpectrumPanelModel::create();
  EXPECT_EQ(lModel->getId(), L"unidentified");
  int a = 0, b = 0;
  EXPECT_FALSE(lModel->getSetting());
  EXPECT_TRUE(lModel->isSettingNew(&a));
  lModel->getSetting(&a);
  EXPECT_FALSE(lModel->isSettingNew(&a));
  EXPECT_TRUE(lModel->isSettingNew(&b));
  Counter<SpectrumPanelModel> lCounter;
  lCounter.setModel(lModel, ObserverFlags(SpectrumPanelModel::sSettingsFlag));
  lCounter.mCalls = 0;
  // Between beginUpdate and endUpdate notifications are held back and merged. Two settings are
  // assigned but observers hear once, and by then the last one assigned is in place.
  lModel->beginUpdate();
  lModel->setSetting(boost::make_shared<SpectrumPanelSetting>(true));
  lModel->setSetting(boost::make_shared<SpectrumPanelSetting>(false));
  lModel->endUpdate();
  EXPECT_EQ(lCounter.mCalls, 1);
  EXPECT_TRUE(lModel->isSettingNew(&a));
  EXPECT_FALSE(lModel->getSetting()->isControlVisible());
  EXPECT_FALSE(lModel->getSetting()->isSettingsPanelVisible());
  const SpectrumPanelSetting lOn(true);
  EXPECT_TRUE(lOn.isControlVisible());
  EXPECT_TRUE(lOn.isSettingsPanelVisible());
  lModel->reset();
  EXPECT_EQ(lCounter.mCalls, 2);
  EXPECT_FALSE(lModel->getSetting());
}
