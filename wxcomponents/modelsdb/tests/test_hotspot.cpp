// The hot-spot text of TESTS.IMAGE_COORDINATES: what is written, and what is
// read back from written, stored, completed, empty and damaged texts.
#include "wxcomponents/modelsdb/qmeditorhotspot.h"
#include "wxcomponents/modelsdb/qmeditorrows.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The corners are unsigned, so a box holds coordinates from 0 to 4294967295 and no negative ones.
typedef kvo::Box2<unsigned int> HotSpot;

::testing::AssertionResult sameBox(const HotSpot& pActual, const HotSpot& pExpected) {
  if (pActual.mMin.x == pExpected.mMin.x && pActual.mMin.y == pExpected.mMin.y && pActual.mMax.x == pExpected.mMax.x &&
      pActual.mMax.y == pExpected.mMax.y)
    return ::testing::AssertionSuccess();
  // Only the box that was read is printed; the callers add the case's name where they have one.
  return ::testing::AssertionFailure() << "(" << pActual.mMin.x << ", " << pActual.mMin.y << ", " << pActual.mMax.x
                                       << ", " << pActual.mMax.y << ")";
}

// A text as an older writer stored it: another archive version, the element
// "pHotSpot", no closing element of the archive.
const std::string sHeader =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\" ?>\n<!DOCTYPE boost_serialization>\n"
    "<boost_serialization signature=\"serialization::archive\" version=\"9\">\n";
// Gives the box (10, 20, 110, 80) with a choice of names for the outer element and the first
// corner. The damage cases search this text for "110" and class_id="1", which must therefore keep
// occurring just once.
std::string storedText(const std::string& pElement, const std::string& pMin = "mMin") {
  return sHeader + "<" + pElement + " class_id=\"0\" tracking_level=\"0\" version=\"0\">\n\t<" + pMin +
         " class_id=\"1\" tracking_level=\"0\" version=\"0\">\n\t\t<x>10</x>\n\t\t<y>20</y>\n\t</" + pMin +
         ">\n\t<mMax>\n\t\t<x>110</x>\n\t\t<y>80</y>\n\t</mMax>\n</" + pElement + ">\n";
}

}  // namespace

// Pins the stored format: header, one pHotSpot element, the minimum corner before the maximum, and
// no closing archive tag. Completing the text in the writer would change what is stored in the
// column.
TEST(HotSpotText, WrittenTextHasHeaderAndBoxButNoArchiveEnd) {
  const std::string lText = hotSpotToString(HotSpot(10, 20, 110, 80));
  // Searching backwards from position 0 can match only at the start, so this is a prefix test.
  EXPECT_EQ(lText.rfind("<?xml", 0), 0u) << lText;
  EXPECT_NE(lText.find("<boost_serialization signature=\"serialization::archive\""), std::string::npos);
  const std::size_t lElement = lText.find("<pHotSpot");
  ASSERT_NE(lElement, std::string::npos) << lText;
  // Later searches start where earlier ones ended, which ties the coordinates to their corner: 10
  // and 20 are looked for after mMin, 110 and 80 after mMax.
  const std::size_t lMin = lText.find("<mMin", lElement);
  const std::size_t lMax = lText.find("<mMax", lElement);
  ASSERT_NE(lMin, std::string::npos);
  ASSERT_NE(lMax, std::string::npos);
  EXPECT_LT(lMin, lMax);
  EXPECT_NE(lText.find("<x>10</x>", lMin), std::string::npos);
  EXPECT_NE(lText.find("<y>20</y>", lMin), std::string::npos);
  EXPECT_NE(lText.find("<x>110</x>", lMax), std::string::npos);
  EXPECT_NE(lText.find("<y>80</y>", lMax), std::string::npos);
  EXPECT_EQ(lText.find("</boost_serialization>"), std::string::npos) << lText;
  // the text ends with the element
  const std::size_t lEnd = lText.find("</pHotSpot>");
  ASSERT_NE(lEnd, std::string::npos);
  EXPECT_EQ(lText.find_first_not_of(" \t\r\n", lEnd + std::string("</pHotSpot>").size()), std::string::npos);
}

// Covers the default box, a box of a single point and the largest 32-bit unsigned value, which a
// detour through a signed number or a float would not keep.
TEST(HotSpotText, RoundTrips) {
  const HotSpot sBoxes[] = {HotSpot(10, 20, 110, 80), HotSpot(), HotSpot(0, 0, 4294967295u, 4294967295u),
                            HotSpot(7, 7, 7, 7)};
  for (const HotSpot& rBox : sBoxes) EXPECT_TRUE(sameBox(hotSpotFromString(hotSpotToString(rBox)), rBox));
}

// Fractions are cut off, not rounded: 110.9 is stored as 110, 0.99 as 0 and 1999.999 as 1999.
// Rounding would give 111, 1 and 2000.
TEST(HotSpotText, APicturePanelBoxIsStoredTruncated) {
  struct Case {
    float mX1, mY1, mX2, mY2;
    HotSpot mStored;
  };
  const Case sCases[] = {{10.7f, 20.2f, 110.9f, 80.5f, HotSpot(10, 20, 110, 80)},
                         {0.0f, 0.0f, 0.99f, 0.99f, HotSpot(0, 0, 0, 0)},
                         {1999.999f, 5.5f, 2000.0f, 1000.0f, HotSpot(1999, 5, 2000, 1000)}};
  for (const Case& rCase : sCases) {
    const std::string lText = hotSpotToString(kvo::toHotSpotBox(rCase.mX1, rCase.mY1, rCase.mX2, rCase.mY2));
    EXPECT_TRUE(sameBox(hotSpotFromString(lText), rCase.mStored)) << rCase.mX1;
  }
}

// The reader accepts any of these names for the outer element and needs no archive end. Once the
// box is complete, what follows it no longer matters, even a foreign or cut end tag.
TEST(HotSpotText, ReadsStoredAndCompletedTexts) {
  struct Case {
    const char* mWhat;
    std::string mText;
  };
  const Case sCases[] = {
      {"stored by an older writer", storedText("pHotSpot")},
      {"the reader's own element name", storedText("lHotSpot")},
      {"any top-level name", storedText("box")},
      {"with the archive's end", storedText("pHotSpot") + "</boost_serialization>\n"},
      {"with the archive's end, no line breaks", storedText("pHotSpot") + "</boost_serialization>"},
      {"our own text, completed", hotSpotToString(HotSpot(10, 20, 110, 80)) + "</boost_serialization>\n"},
      {"another element's end after the box", storedText("pHotSpot") + "</other>"},
      {"a cut archive end after the box", storedText("pHotSpot") + "</boost_serialization"},
  };
  for (const Case& rCase : sCases)
    EXPECT_TRUE(sameBox(hotSpotFromString(rCase.mText), HotSpot(10, 20, 110, 80))) << rCase.mWhat;
}

// A text that cannot be read gives the default box, with no exception and no half-filled result.
// The text cut at mMax still holds the intact corner (10, 20), yet none of it may reach the
// caller.
TEST(HotSpotText, EmptyOrDamagedTextsGiveTheZeroBox) {
  // The intact text supplies the offsets for the damage. They also fit a second
  // storedText("pHotSpot"), because both calls build the same text.
  const std::string lGood = storedText("pHotSpot");
  struct Case {
    const char* mWhat;
    std::string mText;
  };
  // The replaced lengths must equal the searched texts: 22 characters for serialization::archive,
  // 12 for the class number with its name and quotes. Renaming mMin to mLow has to fail, although
  // the outer element's name is free.
  const Case sCases[] = {
      {"empty", ""},
      {"not XML", "10,20,110,80"},
      {"header only", sHeader},
      {"cut inside the box", lGood.substr(0, lGood.find("<mMax"))},
      {"cut inside a tag", lGood.substr(0, lGood.find("</mMax") + 3)},
      {"inner element renamed", storedText("pHotSpot", "mLow")},
      {"not a number", storedText("pHotSpot").replace(lGood.find("110"), 3, "abc")},
      {"other signature", std::string(lGood).replace(lGood.find("serialization::archive"), 22, "other")},
      {"a mismatched end tag", std::string(lGood).replace(lGood.find("</x>"), 4, "</yot>")},
      {"a NUL byte", std::string(lGood).replace(lGood.find("110"), 1, std::string(1, '\0'))},
      {"a negative class number", std::string(lGood).replace(lGood.find("class_id=\"1\""), 12, "class_id=\"-9\"")},
  };
  for (const Case& rCase : sCases) EXPECT_TRUE(sameBox(hotSpotFromString(rCase.mText), HotSpot())) << rCase.mWhat;
}
