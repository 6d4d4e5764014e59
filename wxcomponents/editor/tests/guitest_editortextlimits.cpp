// Every text field of the editor against the byte limit of its column: a
// text of exactly the limit (a two-byte "ä" last) is saved whole; one byte
// over, or 64 KiB, is refused at Save with a box naming the field and its
// limit, the edit open and the database unchanged; the typed fields refuse
// what would pass the limit as it is typed, and an image path too long for
// its column or a picture too large to show is refused when it is added. A
// new record the database refuses is told.
#include "support_editorpanel.h"

#include "blackpng.h"

#include "rizazureva/foundation/imagesize.h"
#include "wxcomponents/widgets/imagecontrols.h"
#include "wxcomponents/widgets/textlimit.h"

#include <wx/combobox.h>
#include <wx/listbox.h>
#include <wx/log.h>
#include <wx/textctrl.h>

#include <sys/resource.h>

#include <fstream>
#include <functional>

using namespace editortest;

namespace {

// pBytes bytes of UTF-8 ending in "ä": one byte over the limit falls inside it.
std::string bytesOf(std::size_t pBytes) { return std::string(pBytes - 2, 'a') + "\xc3\xa4"; }
wxString textOf(std::size_t pBytes) { return wxString::FromUTF8(bytesOf(pBytes)); }

wxString refusal(const char* pField, std::size_t pLimit, std::size_t pBytes) {
  return wxString::Format("The field \"%s\" holds at most %lu bytes; this text has %lu (umlauts and other special "
                          "letters take two bytes or more).",
                          pField, static_cast<unsigned long>(pLimit), static_cast<unsigned long>(pBytes));
}

// A PNG file at pPath.
void writePng(const std::string& pPath, int pWidth = 40, int pHeight = 30) {
  wxImage lImage(pWidth, pHeight);
  lImage.SetRGB(wxRect(0, 0, pWidth, pHeight), 30, 60, 90);
  ASSERT_TRUE(lImage.SaveFile(wxString::FromUTF8(pPath), wxBITMAP_TYPE_PNG));
}

// An absolute path of exactly pBytes bytes ending in "ä" below the working
// folder, its folders made (each name below 255 bytes).
std::string pathOf(std::size_t pBytes) {
  std::string lPath = std::filesystem::absolute("long").string();
  while (pBytes - lPath.size() > 220) {
    lPath += "/" + std::string(200, 'd');
    std::filesystem::create_directories(lPath);
  }
  return lPath + "/" + bytesOf(pBytes - lPath.size() - 1);
}

// A PNG file of 20000 x 20000 pixels in a few kilobytes.
std::string hugePng() {
  const std::vector<unsigned char> lPng = guitest::blackPng(20000, 20000);
  const std::string lPath = std::filesystem::absolute("huge.png").string();
  std::ofstream(lPath, std::ios::binary).write(reinterpret_cast<const char*>(lPng.data()),
                                               static_cast<std::streamsize>(lPng.size()));
  return lPath;
}

long peakKilobytes() {
  rusage lUsage{};
  getrusage(RUSAGE_SELF, &lUsage);
  return lUsage.ru_maxrss;
}

enum Page { eModel, eTest, eMeasure };

}  // namespace

class EditorTextLimits : public EditorPanelTest {
 protected:
  // The line of the record (its name may have been changed by a case before).
  wxDataViewItem lineOf(std::int32_t pKind, std::int32_t pKey, const wxDataViewItem& pParent = wxDataViewItem()) {
    wxDataViewItemArray lChildren;
    tree()->GetStore()->GetChildren(pParent, lChildren);
    for (const wxDataViewItem& rChild : lChildren) {
      const MetadataTreeItem* lData = mPanel->getMetadataItem(rChild);
      if (lData && lData->getKind() == pKind && lData->getKey() == pKey) return rChild;
      const wxDataViewItem lFound = lineOf(pKind, pKey, rChild);
      if (lFound.IsOk()) return lFound;
    }
    return wxDataViewItem();
  }
  void open(Page pPage) {
    if (pPage == eModel) {
      select(lineOf(MetadataTreeItem::sModelKind, mF.mPump.ID_PK));
      menu(QMEditorPanel::ID_MODIFY_MODEL);
    } else if (pPage == eTest) {
      select(lineOf(MetadataTreeItem::sTestKind, mF.mBearing.ID_PK));
      menu(QMEditorPanel::ID_MODIFY_TEST);
    } else {
      select(lineOf(MetadataTreeItem::sMeasureKind, mF.mVibration.ID_PK));
      menu(QMEditorPanel::ID_MODIFY_MEASURE);
    }
    ASSERT_NE(ed().mGUIState, QMEditor::QMED_IDLE);
  }
  void save(Page pPage) {
    click(pPage == eModel ? "ID_NEWMODEL_SAVEMODELBT"
                          : pPage == eTest ? "ID_NEWTEST_SAVETESTBT" : "ID_NEWMEASUREMENT_SAVEMEASUREMENTBT");
  }
  void cancel(Page pPage) {
    click(pPage == eModel ? "ID_NEWMODEL_CANCELBT"
                          : pPage == eTest ? "ID_NEWTEST_CANCELTESTBT" : "ID_NEWMEASUREMENT_CANCELMEASUREMENTBT");
  }
  ModelTuple pump() {
    ModelTuple lPump(mF.mPump.ID_PK);
    EXPECT_TRUE(read(lPump));
    return lPump;
  }
  template <typename T>
  std::string nameOf(std::int32_t pKey) {
    T lRow(pKey);
    read(lRow);
    return lRow.NAME;
  }
  // The image row of P-100 that is not one of the fixture's.
  std::string addedImagePath() {
    for (const ImageTuple& rImage : readWhere<ImageTuple>(L"IMAGE_LIST_FK", mF.mPump.IMAGE_LIST_FK))
      if (rImage.ID_PK != mF.mFront.ID_PK && rImage.ID_PK != mF.mSide.ID_PK) return rImage.NAME;
    return std::string();
  }
  TestTuple bearing() {
    TestTuple lTest(mF.mBearing.ID_PK);
    EXPECT_TRUE(read(lTest));
    return lTest;
  }
  ThresholdTuple threshold() {
    const std::vector<ThresholdTuple> lRows =
        readWhere<ThresholdTuple>(L"THRESHOLD_LIST_FK", mF.mVibration.THRESHOLD_LIST_FK);
    return lRows.empty() ? ThresholdTuple() : lRows.front();
  }
  // A cell of the first threshold edited as the table does.
  void setCell(unsigned int pColumn, const wxString& pText) {
    EXPECT_TRUE(mPanel->mMeasurePage->mThresholdsModel->SetValueByRow(wxVariant(pText), 0, pColumn));
  }
  static void putText(wxWindow* pControl, const wxString& pText) {
    dynamic_cast<wxTextEntry*>(pControl)->ChangeValue(pText);  // past the typing guard
  }
};

TEST_F(EditorTextLimits, EveryFieldIsSavedWholeAtItsLimitAndRefusedPastItNamingFieldAndLimit) {
  // mSet puts a text of so many bytes into the field, past any typing guard,
  // and gives the text put.
  struct Case {
    const char* mField;
    Page mPage;
    std::size_t mLimit;
    std::function<std::string(std::size_t)> mSet;
    std::function<std::string()> mStored;
    bool mFarOver = false;  // also 64 KiB (a one-line field holds 65535 characters at most)
  };
  NewMachineModel* lModel = mPanel->mModelPage;
  NewTest* lTest = mPanel->mTestPage;
  NewMeasurement* lMeasure = mPanel->mMeasurePage;
  const auto lInto = [](wxWindow* pControl) {
    return [pControl](std::size_t pBytes) {
      putText(pControl, textOf(pBytes));
      return bytesOf(pBytes);
    };
  };
  const auto lCell = [this](unsigned int pColumn) {
    return [this, pColumn](std::size_t pBytes) {
      setCell(pColumn, textOf(pBytes));
      return bytesOf(pBytes);
    };
  };
  const Case lCases[] = {
      {"Model name", eModel, 255, lInto(lModel->mModelNameText), [&] { return pump().NAME; }},
      {"Manufacturer", eModel, 255, lInto(lModel->mManufacturerCombo),
       [&] { return nameOf<ManufacturerTuple>(pump().MANUFACTURER_FK); }},
      {"Family", eModel, 255, lInto(lModel->mFamilyCombo), [&] { return nameOf<FamilyTuple>(pump().FAMILY_FK); }},
      {"Image path", eModel, 1024,
       [&](std::size_t pBytes) {
         const std::string lPath = pathOf(pBytes);
         writePng(lPath);
         lModel->mImagesList->Append(wxString::FromUTF8(lPath));
         return lPath;
       },
       [&] { return addedImagePath(); }},
      {"Test name", eTest, 255, lInto(lTest->mTestNameText), [&] { return bearing().NAME; }},
      {"Operator instructions", eTest, 16000, lInto(lTest->mInstructionsText),
       [&] { return bearing().OPERATION_INSTRUCTIONS; }, true},
      {"Measure name", eMeasure, 255, lInto(lMeasure->mMeasureNameText),
       [&] { return nameOf<MeasureTuple>(mF.mVibration.ID_PK); }},
      {"Threshold name", eMeasure, 255, lCell(0), [&] { return threshold().NAME; }},
      {"Threshold message", eMeasure, 4000, lCell(5), [&] { return threshold().MESSAGE; }, true},
      {"Correcting action", eMeasure, 4000, lCell(6), [&] { return threshold().CORRETTINGACTION; }, true}};
  for (const Case& c : lCases) {
    SCOPED_TRACE(c.mField);
    const std::string lBefore = c.mStored();
    std::vector<std::size_t> lOver = {c.mLimit + 1};
    if (c.mFarOver) lOver.push_back(65536);
    for (const std::size_t lBytes : lOver) {
      open(c.mPage);
      c.mSet(lBytes);
      guitest::ScriptedDialogs lDialogs;
      lDialogs.answerMessageBox(wxOK);
      save(c.mPage);
      ASSERT_EQ(lDialogs.calls().size(), 1u) << lBytes;
      EXPECT_EQ(lDialogs.calls()[0].mText.utf8_string(), refusal(c.mField, c.mLimit, lBytes).utf8_string());
      EXPECT_EQ(lDialogs.calls()[0].mCaption, "Warning");
      EXPECT_NE(ed().mGUIState, QMEditor::QMED_IDLE) << "the edit stays open";
      cancel(c.mPage);
      EXPECT_EQ(c.mStored(), lBefore);
    }
    open(c.mPage);
    const std::string lText = c.mSet(c.mLimit);
    {
      guitest::ScriptedDialogs lNone;
      save(c.mPage);
      EXPECT_TRUE(lNone.calls().empty());
    }
    EXPECT_EQ(ed().mGUIState, QMEditor::QMED_IDLE);
    EXPECT_EQ(c.mStored(), lText);
  }
}

TEST_F(EditorTextLimits, TypedFieldsKeepTheirLimitAsTheTextIsTyped) {
  struct Case {
    const char* mField;
    Page mPage;
    std::size_t mLimit;
    std::function<wxWindow*()> mControl;
  };
  const Case lCases[] = {{"Model name", eModel, 255, [&] { return mPanel->mModelPage->mModelNameText; }},
                         {"Manufacturer", eModel, 255, [&] { return mPanel->mModelPage->mManufacturerCombo; }},
                         {"Family", eModel, 255, [&] { return mPanel->mModelPage->mFamilyCombo; }},
                         {"Test name", eTest, 255, [&] { return mPanel->mTestPage->mTestNameText; }},
                         {"Operator instructions", eTest, 16000, [&] { return mPanel->mTestPage->mInstructionsText; }},
                         {"Measure name", eMeasure, 255, [&] { return mPanel->mMeasurePage->mMeasureNameText; }}};
  for (const Case& c : lCases) {
    SCOPED_TRACE(c.mField);
    open(c.mPage);
    wxWindow* lWindow = c.mControl();
    wxTextEntry* lEntry = dynamic_cast<wxTextEntry*>(lWindow);
    ASSERT_NE(lEntry, nullptr);
    lEntry->SetValue(textOf(c.mLimit - 1));
    lEntry->SetInsertionPointEnd();
    // "ä" would end one byte past the limit: refused, the text as it was,
    // and the user told.
    guitest::ScriptedDialogs lDialogs;
    lDialogs.answerMessageBox(wxOK);
    lEntry->WriteText(wxString::FromUTF8("\xc3\xa4"));
    ASSERT_TRUE(guitest::waitUntil([&] { return !lDialogs.calls().empty(); }));
    EXPECT_EQ(lEntry->GetValue(), textOf(c.mLimit - 1));
    EXPECT_EQ(lDialogs.calls()[0].mText, refusal(c.mField, c.mLimit, c.mLimit + 1));
    EXPECT_EQ(lWindow->GetToolTipText(), refusal(c.mField, c.mLimit, c.mLimit + 1));
    // One byte more fits.
    lEntry->SetInsertionPointEnd();
    lEntry->WriteText("a");
    EXPECT_EQ(kvo::storedBytes(lEntry->GetValue()), c.mLimit);
    guitest::pump(50);
    EXPECT_EQ(lDialogs.calls().size(), 1u);
    if (c.mPage == eTest) guitest::saveScreenshot(mPanel, "editortextlimits_typed");
    cancel(c.mPage);
  }
}

TEST_F(EditorTextLimits, AnImagePathTooLongOrAPictureTooLargeIsRefusedWhenAdded) {
  open(eModel);
  const std::string lLong = pathOf(1025);
  writePng(lLong);
  const std::string lHuge = hugePng();
  const long lPeakBefore = peakKilobytes();
  guitest::ScriptedDialogs lDialogs;
  lDialogs.answerFileDialog(wxID_OK, wxString::FromUTF8(lLong).ToStdWstring());
  lDialogs.answerMessageBox(wxOK);
  click("ID_NEWMODEL_ADDMODELIMAGEBT");
  lDialogs.answerFileDialog(wxID_OK, wxString::FromUTF8(lHuge).ToStdWstring());
  lDialogs.answerMessageBox(wxOK);
  click("ID_NEWMODEL_ADDMODELIMAGEBT");
  EXPECT_EQ(mPanel->mModelPage->mImagesList->GetCount(), 2u) << "the two stored images only";
  const std::vector<guitest::DialogCall> lBoxes = lDialogs.callsOf(guitest::DialogKind::MessageBox);
  ASSERT_EQ(lBoxes.size(), 2u);
  EXPECT_EQ(lBoxes[0].mText, refusal("Image path", 1024, 1025));
  EXPECT_EQ(lBoxes[1].mText, "The image '" + wxString::FromUTF8(lHuge) +
                                 "' is not taken. The picture is 20000 x 20000 pixels; pictures of at most 4096 x "
                                 "4096 pixels are taken.");
  cancel(eModel);
  // The detail image of a test likewise; the viewer keeps what it showed.
  open(eTest);
  const wxBitmap* lShown = mPanel->mTestPage->mDetailImageViewer->getBitmap();
  const wxSize lShownSize = lShown ? lShown->GetSize() : wxSize();
  lDialogs.answerMessageBox(wxOK);
  wxFilePickerCtrl* lPicker = mPanel->mTestPage->mDetailImagePicker;
  wxFileDirPickerEvent lEvent(wxEVT_FILEPICKER_CHANGED, lPicker, lPicker->GetId(), wxString::FromUTF8(lHuge));
  lPicker->ProcessWindowEvent(lEvent);
  ASSERT_EQ(lDialogs.callsOf(guitest::DialogKind::MessageBox).size(), 3u);
  EXPECT_NE(lDialogs.callsOf(guitest::DialogKind::MessageBox)[2].mText.find("20000 x 20000"), wxString::npos);
  lShown = mPanel->mTestPage->mDetailImageViewer->getBitmap();
  EXPECT_EQ(lShown ? lShown->GetSize() : wxSize(), lShownSize);
  // Decoded, the picture would have taken 1.2 GB.
  EXPECT_LT(peakKilobytes() - lPeakBefore, 150 * 1024);
  cancel(eTest);
}

// A new record whose rows the database refuses is told, and no edit starts.
TEST_F(EditorTextLimits, ANewRecordTheDatabaseRefusesIsToldAndNoEditStarts) {
  const struct {
    const char* mTable;
    std::function<void()> mStart;
    const char* mMessage;
  } lCases[] = {{"MACHINES", [&] { click("ID_QMEDITORPANEL_ADDMODELBT"); },
                 "The new model could not be written to the models database."},
                {"TESTS",
                 [&] {
                   select(lineOf(MetadataTreeItem::sModelKind, mF.mPump.ID_PK));
                   click("ID_QMEDITORPANEL_ADDTESTBT");
                 },
                 "The new test could not be written to the models database."},
                {"MEASUREMENTS",
                 [&] {
                   select(lineOf(MetadataTreeItem::sTestKind, mF.mBearing.ID_PK));
                   click("ID_QMEDITORPANEL_ADDMEASUREBT");
                 },
                 "The new measure could not be written to the models database."}};
  for (const auto& c : lCases) {
    SCOPED_TRACE(c.mTable);
    // A new record's row has an empty name: this database refuses it.
    const std::string lConstraint = std::string("TEST_NAMED_") + c.mTable;
    alter("alter table " + std::string(c.mTable) + " add constraint " + lConstraint + " check (NAME <> '')");
    const std::int64_t lRows = count(c.mTable);
    guitest::ScriptedDialogs lDialogs;
    lDialogs.answerMessageBox(wxOK);
    c.mStart();
    ASSERT_EQ(lDialogs.calls().size(), 1u);
    EXPECT_EQ(lDialogs.calls()[0].mText, c.mMessage);
    EXPECT_EQ(lDialogs.calls()[0].mCaption, "Error");
    EXPECT_EQ(ed().mGUIState, QMEditor::QMED_IDLE);
    EXPECT_EQ(engine().getTransactionCount(), 0u);
    EXPECT_EQ(count(c.mTable), lRows);
    alter("alter table " + std::string(c.mTable) + " drop constraint " + lConstraint);
  }
}
