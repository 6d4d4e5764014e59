// The general bag: typed storing and reading, the two unsigned-int indices,
// the archive form (narrow and wide) and the failures of typed reads.
#include "rizazureva/foundation/generalbag.h"
#include "rizazureva/foundation/unicode.h"

#include "rizazureva/testsupport/support_logcapture.h"
#include "rizazureva/testsupport/values_support.h"

#include <boost/archive/archive_exception.hpp>

#include <gtest/gtest.h>

#include <string>
#include <vector>

using kvo::GeneralBag;
using values_test::elementNames;
using values_test::loadNarrow;
using values_test::loadWide;
using values_test::narrowed;
using values_test::saveNarrow;
using values_test::saveWide;

namespace {

// A bag as an older version of the library wrote it (archive version 9).
std::string oldArchive(const std::string& pItems, int pCount) {
  // pCount goes into the count element as given. It has to equal the number of items in pItems,
  // because the archive reads that many entries and then expects the closing Bag tag.
  return "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\" ?>\n"
         "<!DOCTYPE boost_serialization>\n"
         "<boost_serialization signature=\"serialization::archive\" version=\"9\">\n"
         "<Bag class_id=\"0\" tracking_level=\"0\" version=\"0\">\n"
         "\t<count>" +
         std::to_string(pCount) +
         "</count>\n"
         "\t<item_version>0</item_version>\n" +
         pItems + "</Bag>\n</boost_serialization>\n";
}

// Boost writes the class attributes at the first object of a class, so a list of items starts with
// firstItem() and goes on with nextItem(). Here the pair gets class id 1 and its second part class
// id 2, after the map itself with 0.
std::string firstItem(const std::string& pKey, int pWhich, const std::string& pValue) {
  return "\t<item class_id=\"1\" tracking_level=\"0\" version=\"0\">\n\t\t<first>" + pKey +
         "</first>\n\t\t<second class_id=\"2\" tracking_level=\"0\" version=\"0\">\n\t\t\t<which>" +
         std::to_string(pWhich) + "</which>\n\t\t\t<value>" + pValue + "</value>\n\t\t</second>\n\t</item>\n";
}

// Has the same elements as firstItem() but no class attributes, since ids 1 and 2 are already
// known from the first item.
std::string nextItem(const std::string& pKey, int pWhich, const std::string& pValue) {
  return "\t<item>\n\t\t<first>" + pKey + "</first>\n\t\t<second>\n\t\t\t<which>" + std::to_string(pWhich) +
         "</which>\n\t\t\t<value>" + pValue + "</value>\n\t\t</second>\n\t</item>\n";
}

// Every alternative but the archive-only index 2, one entry each.
GeneralBag everyAlternative() {
  // The digits of a key are the index its value must get. The letter changes to b from index 10
  // on, so that the keys sort like the indices; "a10" would sort between "a1" and "a3".
  GeneralBag lBag;
  lBag.set(L"a0", std::wstring(L"f\u00fcr \u65e5\u672c"));
  lBag.set(L"a1", -7);
  lBag.set(L"a3", 0.001f);
  lBag.set(L"a4", 2500.25);
  // 4000000000 is above the largest 32-bit int, 2147483647, so a detour through int would show in
  // the value read back. 65000 does the same for short, which ends at 32767.
  lBag.set(L"a5", 4000000000u);
  lBag.set(L"a6", static_cast<unsigned char>(200));
  lBag.set(L"a7", static_cast<unsigned short>(65000));
  lBag.set(L"a8", static_cast<short>(-12345));
  lBag.set(L"a9", kvo::WindowSizePosition(true, false, true, kvo::Box2<int>(kvo::Vector2<int>(10, 20),
                                                                            kvo::Vector2<int>(810, 620))));
  // Entry 0 keeps its default values. Filling entry 1 shows that both the length of the list and
  // the position within it are kept.
  FFT<float>::Result lResult;
  lResult.Frequencies.resize(2);
  lResult.Frequencies[1].Frequency = 0.5f;
  lResult.Frequencies[1].Magnitude = 3.25f;
  lBag.set(L"b10", lResult);
  lBag.set(L"b11", kvo::AxesType::sZ);
  lBag.set(L"b12", kvo::PeakModeType::sPkPk);
  return lBag;
}

// The ASSERT lines leave this helper but not the test that called it, so a test goes on after a
// failure here.
void expectEveryAlternative(const GeneralBag& pBag) {
  // Index 2 is left out on purpose: set() stores an unsigned int under 5, and 2 appears in
  // archives that are read.
  const std::vector<std::pair<std::wstring, int>> lWhich = {{L"a0", 0}, {L"a1", 1},  {L"a3", 3},   {L"a4", 4},
                                                            {L"a5", 5}, {L"a6", 6},  {L"a7", 7},   {L"a8", 8},
                                                            {L"a9", 9}, {L"b10", 10}, {L"b11", 11}, {L"b12", 12}};
  // The size is compared first because a surplus key would otherwise go unnoticed; a missing key
  // makes at() throw below.
  ASSERT_EQ(pBag.getMap().size(), lWhich.size());
  for (const auto& lEntry : lWhich) EXPECT_EQ(pBag.getMap().at(lEntry.first).which(), lEntry.second);
  EXPECT_EQ(pBag.get<std::wstring>(L"a0"), L"f\u00fcr \u65e5\u672c");
  EXPECT_EQ(pBag.get<int>(L"a1"), -7);
  EXPECT_FLOAT_EQ(pBag.get<float>(L"a3"), 0.001f);
  EXPECT_DOUBLE_EQ(pBag.get<double>(L"a4"), 2500.25);
  EXPECT_EQ(pBag.get<unsigned int>(L"a5"), 4000000000u);
  EXPECT_EQ(pBag.get<unsigned char>(L"a6"), 200);
  EXPECT_EQ(pBag.get<unsigned short>(L"a7"), 65000);
  EXPECT_EQ(pBag.get<short>(L"a8"), -12345);
  const kvo::WindowSizePosition& lPlace = pBag.get<kvo::WindowSizePosition>(L"a9");
  EXPECT_TRUE(lPlace.isMaximized());
  EXPECT_FALSE(lPlace.isMinimized());
  EXPECT_TRUE(lPlace.isFullscreen());
  // One corner is checked by its x and the other by its y, so swapped corners or swapped axes give
  // another number than 810 or 20.
  EXPECT_EQ(lPlace.getSizePos().mMax.x, 810);
  EXPECT_EQ(lPlace.getSizePos().mMin.y, 20);
  const FFT<float>::Result& lResult = pBag.get<FFT<float>::Result>(L"b10");
  ASSERT_EQ(lResult.Frequencies.size(), 2u);
  EXPECT_FLOAT_EQ(lResult.Frequencies[1].Magnitude, 3.25f);
  EXPECT_EQ(pBag.get<kvo::AxesType>(L"b11"), kvo::AxesType::sZ);
  EXPECT_EQ(pBag.get<kvo::PeakModeType>(L"b12"), kvo::PeakModeType::sPkPk);
}

// The empty subclass names the test suite and takes over the log capture that logBytes() reads
// from.
class Bag : public LogCaptureTest {};

TEST_F(Bag, StoringGivesEachTypeItsOwnIndex) {
  // The bag is const, so the typed reads in the helper use the const form of get().
  const GeneralBag lBag = everyAlternative();
  expectEveryAlternative(lBag);
}

TEST_F(Bag, EveryAlternativeSurvivesNarrowAndWideArchives) {
  const GeneralBag lBag = everyAlternative();
  GeneralBag lWide;
  lWide.set(L"stale", 1);  // reading replaces the whole map
  // The archive is loaded straight into the map. If the "stale" entry survived, the size check
  // would find 13 entries in place of 12.
  loadWide(saveWide(lBag.getMap(), "Bag"), "Bag", lWide.getMap());
  expectEveryAlternative(lWide);

  // Narrow archives convert texts with the process locale: ASCII here.
  GeneralBag lAscii = everyAlternative();
  lAscii.set(L"a0", std::wstring(L"plain"));
  GeneralBag lNarrow;
  loadNarrow(saveNarrow(lAscii.getMap(), "Bag"), "Bag", lNarrow.getMap());
  EXPECT_EQ(lNarrow.get<std::wstring>(L"a0"), L"plain");
  // The original text is put back after the load, so the shared check can compare all twelve
  // entries of the narrow copy as well.
  lNarrow.set(L"a0", std::wstring(L"f\u00fcr \u65e5\u672c"));
  expectEveryAlternative(lNarrow);
}

TEST_F(Bag, ArchiveFormIsCountItemVersionThenFirstAndSecondWithWhichAndValue) {
  // The map sorts by key, so FFTSpectrumPeakMode comes first although it is set second. Its value
  // element holds a nested name and value, which explains the two "value" entries around "name" in
  // the expected list.
  GeneralBag lBag;
  lBag.set(L"TimeViewBufferLength", 60u);
  lBag.set(L"FFTSpectrumPeakMode", kvo::PeakModeType::sRms);
  const std::string lXml = narrowed(saveWide(lBag.getMap(), "Bag"));
  const std::vector<std::string> lExpected = {"Bag",   "count", "item_version", "item",  "first", "second",
                                              "which", "value", "name",         "value", "item",  "first",
                                              "second", "which", "value"};
  EXPECT_EQ(elementNames(lXml), lExpected) << lXml;
  EXPECT_NE(lXml.find("<first>FFTSpectrumPeakMode</first>"), std::string::npos);
  EXPECT_NE(lXml.find("<which>12</which>"), std::string::npos);
  EXPECT_NE(lXml.find("<name>rms</name>"), std::string::npos);
  // The unsigned int is stored under index 5.
  EXPECT_NE(lXml.find("<which>5</which>\n\t\t\t<value>60</value>"), std::string::npos) << lXml;
  EXPECT_NE(lXml.find("<Bag class_id=\"0\" tracking_level=\"0\" version=\"0\">"), std::string::npos);
  // Class ids count up in the order of first appearance: 0 for the map, 1 for the item and 2 for
  // its second part. The literals in firstItem() depend on this numbering.
  EXPECT_NE(lXml.find("<second class_id=\"2\" tracking_level=\"0\" version=\"0\">"), std::string::npos) << lXml;
}

TEST_F(Bag, EmptyBagArchivesAsCountZeroAndNoItem) {
  GeneralBag lBag;
  const std::string lXml = saveNarrow(lBag.getMap(), "Bag");
  // The item_version element is written even when no item follows, so a reader may expect it after
  // every count.
  EXPECT_EQ(elementNames(lXml), (std::vector<std::string>{"Bag", "count", "item_version"}));
  EXPECT_NE(lXml.find("<count>0</count>"), std::string::npos);
  EXPECT_NE(lXml.find("<item_version>0</item_version>"), std::string::npos);
}

TEST_F(Bag, OlderArchiveWithIndexTwoReadsAsUnsignedUnderFive) {
  // Pass 0 loads the text as a narrow archive and pass 1 as a wide one. Both have to turn the old
  // index 2 into 5.
  for (int lWide = 0; lWide < 2; ++lWide) {
    // Narrow archives convert texts with the process locale: ASCII there.
    const std::string lXml = oldArchive(firstItem("FFTLowFrequenciesRowsZeroed", 2, "25") +
                                            nextItem("TimeViewBufferLength", 5, "60") +
                                            nextItem("AcquisitionDirectory", 0,
                                                     lWide ? "/home/u/M\xc3\xbcller" : "/home/u/Mueller"),
                                        3);
    GeneralBag lBag;
    // The literal holds UTF-8 bytes, so it is decoded before the wide archive reads it; the two
    // bytes C3 BC become the one character U+00FC.
    if (lWide) loadWide(kvo::toUTF16(lXml), "Bag", lBag.getMap());
    else loadNarrow(lXml, "Bag", lBag.getMap());
    EXPECT_EQ(lBag.getMap().at(L"FFTLowFrequenciesRowsZeroed").which(), 5);
    EXPECT_EQ(lBag.get<unsigned int>(L"FFTLowFrequenciesRowsZeroed"), 25u);
    // The default 0 differs from the stored 60, so this also shows that a default is ignored when
    // the key exists.
    EXPECT_EQ(lBag.get<unsigned int>(L"TimeViewBufferLength", 0u), 60u);
    std::wstring lFolder;
    EXPECT_TRUE(lBag.tryGet(lFolder, L"AcquisitionDirectory"));
    EXPECT_EQ(lFolder, lWide ? L"/home/u/M\u00fcller" : L"/home/u/Mueller");
    // Written back, the entry holds index 5.
    const std::string lSaved = saveNarrow(lBag.getMap(), "Bag");
    EXPECT_EQ(lSaved.find("<which>2</which>"), std::string::npos);
  }
}

TEST_F(Bag, AnIndexOutsideTheAlternativesFailsAsUnsupportedVersion) {
  // 12 is the last valid index, so 13 is the first one past the end; -1 covers the lower side of
  // the range.
  for (int lWhich : {13, 99, -1}) {
    const std::string lXml = oldArchive(firstItem("k", lWhich, "1"), 1);
    GeneralBag lBag;
    try {
      loadNarrow(lXml, "Bag", lBag.getMap());
      // ADD_FAILURE records the failure and lets the loop go on with the remaining indices.
      ADD_FAILURE() << "no exception for which " << lWhich;
    } catch (const boost::archive::archive_exception& lException) {
      EXPECT_EQ(lException.code, boost::archive::archive_exception::unsupported_version) << lWhich;
    }
  }
}

TEST_F(Bag, StoringAnotherTypeReplacesTheAlternative) {
  GeneralBag lBag;
  lBag.set(L"k", L"text");
  lBag.set(L"k", 0.5f);
  EXPECT_EQ(lBag.getMap().at(L"k").which(), 3);
  EXPECT_THROW(lBag.get<std::wstring>(L"k"), boost::bad_get);
  std::wstring lText = L"unchanged";
  // tryGet() answers false for a missing key, but a key that holds another type makes it throw,
  // with the target left as it was.
  EXPECT_THROW(lBag.tryGet(lText, L"k"), boost::bad_get);
  EXPECT_EQ(lText, L"unchanged");
  // The failed reads leave the bag as it was.
  EXPECT_FLOAT_EQ(lBag.get<float>(L"k"), 0.5f);
  // A default covers a missing key, not a wrong type. No conversion takes place either: a stored
  // float cannot be read as a double.
  EXPECT_THROW(lBag.get<double>(L"k", 1.0), boost::bad_get);
  EXPECT_THROW(lBag.get<unsigned int>(L"k", 1u), boost::bad_get);
  EXPECT_EQ(lBag.getMap().size(), 1u);
}

TEST_F(Bag, StoringTheSameTypeAssignsInPlace) {
  GeneralBag lBag;
  lBag.set(L"k", 25u);
  // The reference points into the bag. Storing another unsigned int assigns to the same object, so
  // the reference shows 26; storing another type would replace that object and end its life.
  unsigned int& lStored = lBag.get<unsigned int>(L"k");
  lBag.set(L"k", 26u);
  EXPECT_EQ(lStored, 26u);
  EXPECT_EQ(lBag.getMap().at(L"k").which(), 5);
}

TEST_F(Bag, GetWithDefaultOnAMissingKeyReturnsTheCallersObject) {
  GeneralBag lBag;
  const float lDefault = 1.0f;
  // The addresses are compared, not the values: get() hands back the default object itself. A
  // caller that keeps the returned reference must therefore keep its default alive as long.
  EXPECT_EQ(&lBag.get<float>(L"LastSpectrumWeight", lDefault), &lDefault);
  EXPECT_FALSE(lBag.has(L"LastSpectrumWeight"));
  EXPECT_TRUE(lBag.getMap().empty());
}

TEST_F(Bag, GetWithoutDefaultOnAMissingKeyIsReportedAndInsertsNothing) {
  kvo::sDebugLevel = 10;
  GeneralBag lBag;
  // A missing key reads like an empty text. Asking for a float therefore throws bad_get, while
  // asking for a wstring further down returns an empty string.
  EXPECT_THROW(lBag.get<float>(L"missing"), boost::bad_get);
  EXPECT_NE(logBytes().find("' assert: 'mBag.find (pName) != mBag.end ()' : 'Error : it is not allowed to get() a "
                            "value which does not exist!'"),
            std::string::npos)
      << logBytes();
  EXPECT_FALSE(lBag.has(L"missing"));
  EXPECT_TRUE(lBag.get<std::wstring>(L"missing").empty());
  EXPECT_FALSE(lBag.has(L"missing"));
  // Nothing reaches the archive, so typed reads keep working after a reload.
  EXPECT_EQ(saveNarrow(lBag.getMap(), "Bag").find("<first>"), std::string::npos);
  lBag.set(L"missing", 2.0f);
  EXPECT_FLOAT_EQ(lBag.get<float>(L"missing"), 2.0f);
}

TEST_F(Bag, TryGetCopiesATextOrAnswersFalse) {
  GeneralBag lBag;
  // The starting text shows that a failed lookup does not clear the target.
  std::wstring lFolder = L"before";
  EXPECT_FALSE(lBag.tryGet(lFolder, L"AcquisitionDirectory"));
  EXPECT_EQ(lFolder, L"before");
  lBag.set(L"AcquisitionDirectory", std::wstring(L"/home/u/Documents"));
  EXPECT_TRUE(lBag.tryGet(lFolder, L"AcquisitionDirectory"));
  EXPECT_EQ(lFolder, L"/home/u/Documents");
}

TEST_F(Bag, KeysAreComparedExactly) {
  GeneralBag lBag;
  lBag.set(L"AcquisitionDirectory", std::wstring(L"A"));
  lBag.set(L"acquisitiondirectory", std::wstring(L"B"));
  EXPECT_EQ(lBag.getMap().size(), 2u);
  // This third spelling matches neither stored key, so lookups do not fold case.
  EXPECT_FALSE(lBag.has(L"ACQUISITIONDIRECTORY"));
  EXPECT_EQ(lBag.getMap().begin()->first, L"AcquisitionDirectory");  // code-unit order
}

}  // namespace
