// Image and threshold rows: image files and pictures into IMAGES rows, the
// hot-spot box, THRESHOLDS rows to thresholds and back, through the engine.
#include "wxcomponents/modelsdb/qmeditorrows.h"

#include "modelsdbfixture.h"
#include "rizazureva/foundation/exceptions.h"

#include <gtest/gtest.h>
#include <wx/image.h>
#include <wx/init.h>

#include <fstream>
#include <iterator>

namespace {

// Binary mode keeps the bytes unaltered, because the result is compared one for one with
// IMAGE_RAW. A file that cannot be opened gives an empty vector, not an error.
std::vector<unsigned char> fileBytes(const std::string& pPath) {
  std::ifstream lFile(pPath, std::ios::binary);
  return std::vector<unsigned char>(std::istreambuf_iterator<char>(lFile), std::istreambuf_iterator<char>());
}

// gtest builds a new fixture object for each test, so wxWidgets is started and the handlers are
// registered anew every time. The tests write their image files into the working directory and
// read them back from there.
class ImageRows : public ::testing::Test {
 protected:
  // The JPEG and PNG handlers must be registered before a test saves or loads a picture. Without
  // them SaveFile has no handler for the type and fails.
  void SetUp() override { wxInitAllImageHandlers(); }

  // A 40 x 30 picture with a red square.
  static wxImage picture() {
    wxImage lImage(40, 30);
    lImage.SetRGB(wxRect(0, 0, 40, 30), 0, 0, 255);
    lImage.SetRGB(wxRect(10, 10, 10, 10), 255, 0, 0);
    return lImage;
  }

  // Holds wxWidgets initialized for as long as the fixture object lives. As a member it is
  // constructed before SetUp runs, which the handler registration there relies on.
  wxInitializer mWx;
};

// Turns the outcome of a load into a text that EXPECT_EQ can compare. If nothing is thrown, the
// fallback text makes the comparison fail with a readable value. The row comes in by reference, so
// the caller can check afterwards what the failed load did to it.
std::wstring messageOf(const std::wstring& pPath, ImageTuple& rRow) {
  try {
    kvo::loadImageFile(pPath, rRow);
  } catch (const wruntime_error& rError) {
    return rError.getMessage();
  }
  return L"no exception";
}

TEST_F(ImageRows, LoadImageFileCases) {
  ASSERT_TRUE(picture().SaveFile("pump.jpg", wxBITMAP_TYPE_JPEG));
  std::ofstream("notes.txt") << "not an image\n";
  // A name in UTF-8 (narrow texts are UTF-8).
  ASSERT_TRUE(picture().SaveFile(wxString::FromUTF8("pümpe.png"), wxBITMAP_TYPE_PNG));

  // The fields get recognizable values first. The failures must leave NAME and the bytes alone,
  // and the later successful loads must still leave the key 7 and the list 3 in place.
  ImageTuple lRow(7);
  lRow.IMAGE_LIST_FK = 3;
  lRow.NAME = "before";
  lRow.IMAGE_RAW = {1, 2, 3};
  // A path that does not exist and a file that does not decode give different messages, each
  // naming the path as it was passed in.
  EXPECT_EQ(messageOf(L"missing.jpg", lRow), L"the provided path 'missing.jpg' is not existent");
  EXPECT_EQ(messageOf(L"notes.txt", lRow), L"the provided file 'notes.txt' is not a valid image");
  // A failure leaves the row as it was.
  EXPECT_EQ(lRow.NAME, "before");
  EXPECT_EQ(lRow.IMAGE_RAW, (std::vector<unsigned char>{1, 2, 3}));

  // The same row is reused after the two failures. Success replaces NAME and IMAGE_RAW and nothing
  // else that is checked here.
  kvo::loadImageFile(L"pump.jpg", lRow);
  EXPECT_EQ(lRow.IMAGE_RAW, fileBytes("pump.jpg"));  // the file itself, not re-encoded
  EXPECT_EQ(lRow.NAME, "pump.jpg");
  EXPECT_EQ(lRow.ID_PK, 7);
  EXPECT_EQ(lRow.IMAGE_LIST_FK, 3);

  kvo::loadImageFile(L"p\u00fcmpe.png", lRow);
  EXPECT_EQ(lRow.IMAGE_RAW, fileBytes("p\xc3\xbcmpe.png"));
  EXPECT_EQ(lRow.NAME, "p\xc3\xbcmpe.png");
}

TEST_F(ImageRows, EncodeImageWritesPng) {
  ImageTuple lRow;
  kvo::encodeImage(picture(), lRow);
  const std::vector<unsigned char> lSignature{0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  // Has to be an ASSERT: std::equal below reads eight bytes from IMAGE_RAW and would run past the
  // end of a shorter vector.
  ASSERT_GT(lRow.IMAGE_RAW.size(), lSignature.size());
  EXPECT_TRUE(std::equal(lSignature.begin(), lSignature.end(), lRow.IMAGE_RAW.begin()));
  EXPECT_EQ(lRow.NAME, "Image");
  // The bytes decode to the same picture.
  std::ofstream("encoded.png", std::ios::binary)
      .write(reinterpret_cast<const char*>(lRow.IMAGE_RAW.data()), static_cast<std::streamsize>(lRow.IMAGE_RAW.size()));
  wxImage lBack("encoded.png", wxBITMAP_TYPE_PNG);
  ASSERT_TRUE(lBack.IsOk());
  EXPECT_EQ(lBack.GetWidth(), 40);
  // The red square covers x and y from 10 to 19, so (15, 15) lies inside it. The blue background
  // would give 0 here.
  EXPECT_EQ(lBack.GetRed(15, 15), 255);

  ImageTuple lUntouched;
  lUntouched.NAME = "kept";
  try {
    // A default-constructed wxImage holds no picture. Encoding it must throw, and the row must
    // still have its old NAME afterwards.
    kvo::encodeImage(wxImage(), lUntouched);
    ADD_FAILURE() << "no exception";
  } catch (const wruntime_error& rError) {
    EXPECT_EQ(rError.getMessage(), L"//####");
  }
  EXPECT_EQ(lUntouched.NAME, "kept");
}

TEST(HotSpotBox, Truncated) {
  // The fractions are chosen so that rounding would show: 10.9 becomes 10 and not 11, 99.99
  // becomes 99 and not 100.
  const kvo::Box2<unsigned int> lBox = kvo::toHotSpotBox(10.9f, 20.2f, 99.99f, 150.5f);
  EXPECT_EQ(lBox.mMin.x, 10u);
  EXPECT_EQ(lBox.mMin.y, 20u);
  EXPECT_EQ(lBox.mMax.x, 99u);
  EXPECT_EQ(lBox.mMax.y, 150u);
  // The target type is unsigned, so a negative coordinate needs a rule of its own: -3.5 ends at 0
  // instead of wrapping to a huge value. 0.5 reaches 0 by plain truncation.
  const kvo::Box2<unsigned int> lNegative = kvo::toHotSpotBox(-3.5f, 0.5f, 4.0f, 8.0f);
  EXPECT_EQ(lNegative.mMin.x, 0u);
  EXPECT_EQ(lNegative.mMin.y, 0u);
}

// Pairs a stored TYPE_FK with the threshold type it has to turn into.
struct RowCase {
  std::int32_t mType;
  kvo::ThresholdType mExpected;
};

class ThresholdFromRow : public ::testing::TestWithParam<RowCase> {};

TEST_P(ThresholdFromRow, Fields) {
  ThresholdTuple lRow(12);
  lRow.TYPE_FK = GetParam().mType;
  lRow.THRESHOLD_LIST_FK = 4;
  lRow.MESSAGE = "zu hoch \xc3\xa4";
  // The literal is split because f and e are hexadecimal digits: written in one piece, the escape
  // would run on past \xbc and swallow them.
  lRow.CORRETTINGACTION = "Lager pr\xc3\xbc" "fen";
  lRow.LIMIT = 4.5f;
  lRow.FREQMIN = 5;
  lRow.FREQMAX = 500;
  // Building the item from a row keeps the row in mTuple and fills mThreshold from it, with texts
  // widened from UTF-8 and FREQMIN and FREQMAX becoming x and y of the range.
  const ThresholdItem lItem(lRow);
  EXPECT_EQ(lItem.mTuple.ID_PK, 12);
  EXPECT_EQ(lItem.mTuple.THRESHOLD_LIST_FK, 4);
  EXPECT_EQ(lItem.mThreshold.mType, GetParam().mExpected);
  EXPECT_EQ(lItem.mThreshold.mType.getName(), GetParam().mExpected.getName());
  EXPECT_EQ(lItem.mThreshold.mMessage, L"zu hoch \u00e4");
  EXPECT_EQ(lItem.mThreshold.mCorrectingAction, L"Lager pr\u00fcfen");
  EXPECT_EQ(lItem.mThreshold.mFrequencyRange.x, 5.0f);
  EXPECT_EQ(lItem.mThreshold.mFrequencyRange.y, 500.0f);
  EXPECT_EQ(lItem.mThreshold.mLimit, 4.5f);
  EXPECT_EQ(lItem.mThreshold.getId(), L"unidentified");  // NAME ''
}

// 0, 1 and 2 are the numbers with a type of their own here. One value above them and one below, 7
// and -1, both give sInvalid, so an unexpected number in the column does not raise an error.
INSTANTIATE_TEST_SUITE_P(Types, ThresholdFromRow,
                         ::testing::Values(RowCase{0, kvo::ThresholdType::sMinimum},
                                           RowCase{1, kvo::ThresholdType::sMaximum},
                                           RowCase{2, kvo::ThresholdType::sWarning},
                                           RowCase{7, kvo::ThresholdType::sInvalid},
                                           RowCase{-1, kvo::ThresholdType::sInvalid}));

TEST(ThresholdItemNames, IdentificationIsTheRowName) {
  kvo::Threshold lThreshold;
  // A threshold whose id was never set gives an empty NAME. In the other direction an empty NAME
  // reads as L"unidentified", so that word is a display value and does not end up in the row.
  EXPECT_EQ(ThresholdItem(lThreshold).mTuple.NAME, "");
  lThreshold.setId(L"Lager \u00fcber");
  const ThresholdItem lItem(lThreshold);
  EXPECT_EQ(lItem.mTuple.NAME, "Lager \xc3\xbc" "ber");
  // A threshold knows nothing of its row, so both keys start at -1. The caller sets the list key
  // before storing, and insert supplies the row's own key.
  EXPECT_EQ(lItem.mTuple.ID_PK, -1);
  EXPECT_EQ(lItem.mTuple.THRESHOLD_LIST_FK, -1);
  EXPECT_EQ(ThresholdItem(lItem.mTuple).mThreshold.getId(), L"Lager \u00fcber");
}

class ThresholdRowsStored : public modelsdb::ModelsDbTest {};

TEST_F(ThresholdRowsStored, RoundTripThroughTheEngine) {
  kvo::Threshold lThreshold;
  lThreshold.setId(L"Unwucht");
  lThreshold.mMessage = L"Schwingung zu gro\u00df";
  lThreshold.mCorrectingAction = L"Rotor auswuchten";
  // 10.5, 250.25 and 7.125 are exact in binary, so the values read back can be compared with
  // EXPECT_EQ and need no tolerance.
  lThreshold.mFrequencyRange = kvo::Vector2<float>(10.5f, 250.25f);
  lThreshold.mLimit = 7.125f;
  lThreshold.mType = kvo::ThresholdType::sWarning;

  engine().pushTransaction();
  ThresholdListTuple lList;
  lList.NAME = "list";
  // The list goes in first, because insert fills in the ID_PK that the threshold row refers to.
  ASSERT_TRUE(engine().insert(lList));
  ThresholdItem lItem(lThreshold);
  lItem.mTuple.THRESHOLD_LIST_FK = lList.ID_PK;
  ASSERT_TRUE(engine().insert(lItem.mTuple));
  engine().popCommitTransaction();

  engine().pushTransaction();
  // Only the key is set, and the read runs in a second transaction after the commit. What lBack
  // shows therefore comes from the database and not from lItem.
  ThresholdTuple lStored(lItem.mTuple.ID_PK);
  ASSERT_TRUE(engine().retrieveById(lStored));
  engine().popCommitTransaction();
  const ThresholdItem lBack(lStored);
  EXPECT_EQ(lBack.mThreshold.mMessage, lThreshold.mMessage);
  EXPECT_EQ(lBack.mThreshold.mCorrectingAction, lThreshold.mCorrectingAction);
  EXPECT_EQ(lBack.mThreshold.mFrequencyRange.x, 10.5f);
  EXPECT_EQ(lBack.mThreshold.mFrequencyRange.y, 250.25f);
  EXPECT_EQ(lBack.mThreshold.mLimit, 7.125f);
  EXPECT_EQ(lBack.mThreshold.mType, kvo::ThresholdType::sWarning);
  EXPECT_EQ(lBack.mThreshold.getId(), L"Unwucht");
  EXPECT_EQ(lBack.mTuple.THRESHOLD_LIST_FK, lList.ID_PK);
}

}  // namespace
