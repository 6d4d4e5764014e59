// Whole model edits driven by the panel's events, checked through the
// engine: creating, saving (family and manufacturer merges, images through
// the chooser seam), cancelling, incomplete pages, the record under edit
// kept while the tree's selection moves, the removals with their questions
// and cascades, and the export of the database file (with a database that
// cannot be attached again afterwards, and onto its own file).
#include "support_editorpanel.h"

#include <wx/listbox.h>
#include <wx/log.h>

#include <fstream>
#include <functional>

using namespace editortest;

namespace {

// A PNG file of the working folder.
std::wstring pngFile(const std::string& pName, int pWidth = 64, int pHeight = 48) {
  wxImage lImage(pWidth, pHeight);
  lImage.SetRGB(wxRect(0, 0, pWidth, pHeight), 10, 120, 200);
  // The path is made absolute because the tests compare it, character for character, with the
  // stored image name and with the text of error messages.
  const std::filesystem::path lPath = std::filesystem::absolute(pName);
  // SaveFile needs the PNG handler of wxWidgets to be registered already; without it the call
  // returns false. The expectation is not fatal, so the path is returned even then and the caller
  // goes on.
  EXPECT_TRUE(lImage.SaveFile(lPath.string(), wxBITMAP_TYPE_PNG));
  return lPath.wstring();
}

}  // namespace

// Helpers for driving the model page. Texts are set directly on the page's controls, while buttons
// go through click() so that the panel's own handlers run. The panel, the engine and the stored
// records in mF come from EditorPanelTest.
class QMEditorPanelEdits : public EditorPanelTest {
 protected:
  NewMachineModel* modelPage() { return mPanel->mModelPage; }
  void fillModelPage(const char* pName, const char* pFamily, const char* pMaker) {
    modelPage()->mModelNameText->SetValue(pName);
    modelPage()->mFamilyCombo->SetValue(pFamily);
    modelPage()->mManufacturerCombo->SetValue(pMaker);
  }
  // The chooser's answer is queued before the click, since the dialog is opened and answered while
  // the click is still being handled. The helper does not check that the image was accepted;
  // callers look at the list when it matters.
  void addImage(guitest::ScriptedDialogs& rDialogs, const std::wstring& pPath) {
    rDialogs.answerFileDialog(wxID_OK, pPath);
    click("ID_NEWMODEL_ADDMODELIMAGEBT");
  }
  // Takes the highest key for the newest row, so keys 1, 2 and 5 give 5, and an empty table gives
  // -1. The read has a transaction level of its own, closed again before the result is worked out,
  // so the transaction count is unchanged afterwards.
  std::int32_t newestModel() {
    std::vector<ModelTuple> lModels;
    engine().pushTransaction();
    engine().retrieveAll(lModels);
    engine().popCommitTransaction();
    std::int32_t lKey = -1;
    for (const ModelTuple& rModel : lModels) lKey = std::max(lKey, rModel.ID_PK);
    return lKey;
  }
};

// Follows one new model from the button to its rows. The edit holds one transaction open from its
// start, so the count is 1 while the page is shown and must be back at 0 after the save. The rows
// are then read through the engine, not from the page.
TEST_F(QMEditorPanelEdits, ANewModelIsSavedWithItsOwnRowsAndImages) {
  guitest::ScriptedDialogs lDialogs;
  click("ID_QMEDITORPANEL_ADDMODELBT");
  ASSERT_EQ(ed().mGUIState, QMEditor::QMED_MODEL_EDITING);
  EXPECT_TRUE(modelPage()->IsShown());
  EXPECT_TRUE(mPanel->mTitlePanel->IsShown());
  EXPECT_EQ(mPanel->getTitle(), "Editing Model");
  EXPECT_EQ(engine().getTransactionCount(), 1u);
  fillModelPage("C-3", "Compressors", "Cobalt");
  const std::wstring lFile = pngFile("compressor.png");
  addImage(lDialogs, lFile);
  ASSERT_EQ(modelPage()->mImagesList->GetCount(), 1u);
  // Lets the event loop run for a moment, so that the page is laid out and painted before the
  // screenshot is taken.
  guitest::pump(200);
  guitest::saveScreenshot(mPanel, "qmeditorpanel_model");
  click("ID_NEWMODEL_SAVEMODELBT");
  EXPECT_EQ(ed().mGUIState, QMEditor::QMED_IDLE);
  EXPECT_FALSE(modelPage()->IsShown());
  EXPECT_EQ(engine().getTransactionCount(), 0u);

  // The tuple is built with its key alone, and read() fills in the other columns. The family and
  // manufacturer below are followed in the same way through the foreign keys just read.
  ModelTuple lModel(newestModel());
  ASSERT_TRUE(read(lModel));
  EXPECT_EQ(lModel.NAME, "C-3");
  FamilyTuple lFamily(lModel.FAMILY_FK);
  ManufacturerTuple lMaker(lModel.MANUFACTURER_FK);
  ASSERT_TRUE(read(lFamily));
  ASSERT_TRUE(read(lMaker));
  EXPECT_EQ(lFamily.NAME, "Compressors");
  EXPECT_EQ(lMaker.NAME, "Cobalt");
  // Two families are stored beforehand and "Compressors" is the third, so the new model got one
  // family row and left no spare one behind.
  EXPECT_EQ(count("MACHINE_FAMILIES"), 3);
  EXPECT_EQ(count("TEST_LISTS", "ID_PK = " + std::to_string(lModel.TEST_LIST_FK)), 1);
  const std::vector<ImageTuple> lImages = readWhere<ImageTuple>(L"IMAGE_LIST_FK", lModel.IMAGE_LIST_FK);
  ASSERT_EQ(lImages.size(), 1u);
  EXPECT_EQ(kvo::toUnicode(lImages[0].NAME), lFile);
  // The stored image must equal the file's raw bytes. An image that was decoded and encoded again
  // could look the same and still fail here.
  std::ifstream lStream(std::filesystem::path(lFile), std::ios::binary);
  const std::vector<unsigned char> lBytes((std::istreambuf_iterator<char>(lStream)), std::istreambuf_iterator<char>());
  EXPECT_EQ(lImages[0].IMAGE_RAW, lBytes);
  // The tree was rebuilt with the new model.
  EXPECT_TRUE(findLine("C-3").IsOk());
  EXPECT_TRUE(lDialogs.calls().size() == 1u);
}

// Both typed names already exist, so the save must point the model at the stored rows and drop the
// family and manufacturer rows that were created when the edit began.
TEST_F(QMEditorPanelEdits, SavingWithExistingNamesMergesIntoTheirRows) {
  guitest::ScriptedDialogs lDialogs;
  click("ID_QMEDITORPANEL_ADDMODELBT");
  // A copy, taken while the edit is open, because it holds the keys of the rows made for the new
  // model. After the save the model refers to other rows, and these keys are needed to show that
  // the first ones are gone.
  const ModelTuple lCreated = ed().mCurrentModel;
  fillModelPage("P-200", "Pumps", "Acme");
  addImage(lDialogs, pngFile("p200.png"));
  click("ID_NEWMODEL_SAVEMODELBT");
  ModelTuple lModel(lCreated.ID_PK);
  ASSERT_TRUE(read(lModel));
  EXPECT_EQ(lModel.FAMILY_FK, mF.mPumpFamily);
  EXPECT_EQ(lModel.MANUFACTURER_FK, mF.mPumpMaker);
  // The new model's own rows are gone: nobody else used them.
  EXPECT_EQ(count("MACHINE_FAMILIES", "ID_PK = " + std::to_string(lCreated.FAMILY_FK)), 0);
  EXPECT_EQ(count("MANUFACTURERS", "ID_PK = " + std::to_string(lCreated.MANUFACTURER_FK)), 0);
}

// The counterpart of the merge above: the model moves to the existing row "Fans", but its former
// row must survive because a second model still refers to it.
TEST_F(QMEditorPanelEdits, AMergeKeepsTheFormerRowThatAnotherModelUses) {
  // F-7 shares P-100's family row.
  engine().pushTransaction();
  // Works on a copy of the stored record, so mF.mFan keeps its original family key. The change is
  // committed before the panel starts its edit, so the edit finds the shared row in the database.
  ModelTuple lFan = mF.mFan;
  lFan.FAMILY_FK = mF.mPumpFamily;
  ASSERT_TRUE(engine().updateById(lFan));
  engine().popCommitTransaction();
  selectText("P-100");
  menu(QMEditorPanel::ID_MODIFY_MODEL);
  ASSERT_EQ(ed().mGUIState, QMEditor::QMED_MODEL_EDITING);
  EXPECT_EQ(modelPage()->mFamilyCombo->GetValue(), "Pumps");
  EXPECT_EQ(modelPage()->mImagesList->GetCount(), 2u);
  modelPage()->mFamilyCombo->SetValue("Fans");
  click("ID_NEWMODEL_SAVEMODELBT");
  ModelTuple lPump(mF.mPump.ID_PK);
  ASSERT_TRUE(read(lPump));
  // The model now refers to the "Fans" row. The former row is read back with its old name, which
  // shows that it was neither deleted nor renamed by the merge.
  EXPECT_EQ(lPump.FAMILY_FK, mF.mFanFamily);
  FamilyTuple lFormer(mF.mPumpFamily);
  EXPECT_TRUE(read(lFormer));
  EXPECT_EQ(lFormer.NAME, "Pumps");
}

TEST_F(QMEditorPanelEdits, RenamingASharedFamilyRenamesItForBoth) {
  engine().pushTransaction();
  ModelTuple lFan = mF.mFan;
  lFan.FAMILY_FK = mF.mPumpFamily;
  ASSERT_TRUE(engine().updateById(lFan));
  engine().popCommitTransaction();
  selectText("P-100");
  menu(QMEditorPanel::ID_MODIFY_MODEL);
  // No stored family has this name, so there is nothing to merge into, and the save renames the
  // row that the model refers to. "Fans" in the test before it is an existing name and changes the
  // reference instead.
  modelPage()->mFamilyCombo->SetValue("Big pumps");
  click("ID_NEWMODEL_SAVEMODELBT");
  FamilyTuple lShared(mF.mPumpFamily);
  ASSERT_TRUE(read(lShared));
  EXPECT_EQ(lShared.NAME, "Big pumps");
  // The search starts from the item of F-7, the model that was not edited, so a match under P-100
  // alone does not satisfy it.
  EXPECT_TRUE(findLine("Family: Big pumps", findLine("F-7")).IsOk());
}

TEST_F(QMEditorPanelEdits, AModelWhoseFamilyRowIsGoneGetsANewOne) {
  engine().pushTransaction();
  // Leaves F-7 with a family key that leads to no row. The page must cope with that by showing an
  // empty family, and the save must create a row instead of updating the missing one.
  engine().remove(FamilyTuple(mF.mFanFamily));
  engine().popCommitTransaction();
  selectText("F-7");
  menu(QMEditorPanel::ID_MODIFY_MODEL);
  EXPECT_EQ(modelPage()->mFamilyCombo->GetValue(), "");
  modelPage()->mFamilyCombo->SetValue("Blowers");
  guitest::ScriptedDialogs lDialogs;
  // F-7 has no stored image: the two images in the database belong to P-100. As a page without an
  // image is refused, one has to be added before this save can succeed.
  lDialogs.answerFileDialog(wxID_OK, pngFile("fan.png"));
  click("ID_NEWMODEL_ADDMODELIMAGEBT");
  click("ID_NEWMODEL_SAVEMODELBT");
  ASSERT_EQ(ed().mGUIState, QMEditor::QMED_IDLE);
  ModelTuple lFan(mF.mFan.ID_PK);
  ASSERT_TRUE(read(lFan));
  // Follows the key now stored in the model, not the old one, since the family may have been given
  // a different key.
  FamilyTuple lFamily(lFan.FAMILY_FK);
  ASSERT_TRUE(read(lFamily));
  EXPECT_EQ(lFamily.NAME, "Blowers");
}

// Two saves of the same model. The first changes nothing and must keep both image rows with their
// keys and bytes; the second, after one entry was removed from the list, must delete that entry's
// row and keep the other.
TEST_F(QMEditorPanelEdits, SavingKeepsStoredImagesAndTheirKeys) {
  selectText("P-100");
  menu(QMEditorPanel::ID_MODIFY_MODEL);
  // The stored files are nowhere on disk: their rows are kept, not read again.
  click("ID_NEWMODEL_SAVEMODELBT");
  EXPECT_EQ(ed().mGUIState, QMEditor::QMED_IDLE);
  std::vector<ImageTuple> lImages = readWhere<ImageTuple>(L"IMAGE_LIST_FK", mF.mPump.IMAGE_LIST_FK);
  ASSERT_EQ(lImages.size(), 2u);
  // Rows read without an explicit order may come back in any order. Sorting by key puts the front
  // image before the side image, which the comparisons by index below depend on.
  std::sort(lImages.begin(), lImages.end(), [](const ImageTuple& a, const ImageTuple& b) { return a.ID_PK < b.ID_PK; });
  EXPECT_EQ(lImages[0].ID_PK, mF.mFront.ID_PK);
  EXPECT_EQ(lImages[0].IMAGE_RAW, mF.mFront.IMAGE_RAW);
  EXPECT_EQ(lImages[1].ID_PK, mF.mSide.ID_PK);

  // Removing one entry deletes its row only.
  selectText("P-100");
  menu(QMEditorPanel::ID_MODIFY_MODEL);
  // Entry 0 is the front image, as the surviving row below has the key of the side image. Setting
  // the selection from code is enough, because the button's handler looks at the list when it is
  // clicked.
  modelPage()->mImagesList->SetSelection(0);
  click("ID_NEWMODEL_REMOVEMODELIMAGEBT");
  ASSERT_EQ(modelPage()->mImagesList->GetCount(), 1u);
  click("ID_NEWMODEL_SAVEMODELBT");
  lImages = readWhere<ImageTuple>(L"IMAGE_LIST_FK", mF.mPump.IMAGE_LIST_FK);
  ASSERT_EQ(lImages.size(), 1u);
  EXPECT_EQ(lImages[0].ID_PK, mF.mSide.ID_PK);
}

TEST_F(QMEditorPanelEdits, AnIncompletePageIsNotSavedAndSaysWhatIsMissing) {
  guitest::ScriptedDialogs lDialogs;
  click("ID_QMEDITORPANEL_ADDMODELBT");
  // In each case exactly one thing is missing, so the expected message does not depend on the
  // order in which the page checks its fields.
  const struct {
    const char *mName, *mFamily, *mMaker;
    bool mImage;
    const char* mMissing;
  } sCases[] = {{"", "F", "M", true, "The model cannot be saved without a name."},
                {"N", "", "M", true, "The model cannot be saved without a family."},
                {"N", "F", "", true, "The model cannot be saved without a manufacturer."},
                {"N", "F", "M", false, "The model cannot be saved without an image."}};
  const std::wstring lFile = pngFile("incomplete.png");
  for (const auto& rCase : sCases) {
    fillModelPage(rCase.mName, rCase.mFamily, rCase.mMaker);
    // All four cases run in the same open edit, so the image of the case before would still be in
    // the list. Without clearing, the last case would have an image and would be saved.
    modelPage()->mImagesList->Clear();
    if (rCase.mImage) addImage(lDialogs, lFile);
    lDialogs.answerMessageBox(wxOK);
    click("ID_NEWMODEL_SAVEMODELBT");
    EXPECT_EQ(ed().mGUIState, QMEditor::QMED_MODEL_EDITING);
    EXPECT_TRUE(modelPage()->IsShown());
    EXPECT_EQ(engine().getTransactionCount(), 1u);
    const std::vector<guitest::DialogCall> lBoxes = lDialogs.callsOf(guitest::DialogKind::MessageBox);
    ASSERT_FALSE(lBoxes.empty());
    // The recorded calls pile up over the cases, so the newest box is the one that belongs to this
    // case. The total of 4 after the loop shows that each case brought one box, and that adding an
    // image brought none.
    EXPECT_EQ(lBoxes.back().mText, rCase.mMissing);
    EXPECT_EQ(lBoxes.back().mCaption, "Warning");
  }
  EXPECT_EQ(lDialogs.callsOf(guitest::DialogKind::MessageBox).size(), 4u);
}

// After a save the tree shows the saved model's line, selected and open,
// instead of a tree folded down to its root.
TEST_F(QMEditorPanelEdits, TheSavedModelsLineStaysOpenAndSelected) {
  selectText("P-100");
  menu(QMEditorPanel::ID_MODIFY_MODEL);
  // The new name makes sure that the line found after the save comes from the rebuilt tree. The
  // old tree had no line "P-100 saved".
  modelPage()->mModelNameText->SetValue("P-100 saved");
  click("ID_NEWMODEL_SAVEMODELBT");
  ASSERT_EQ(ed().mGUIState, QMEditor::QMED_IDLE);
  const wxDataViewItem lLine = findLine("P-100 saved");
  ASSERT_TRUE(lLine.IsOk());
  EXPECT_EQ(mPanel->mModelsTree->GetSelection(), lLine);
  EXPECT_TRUE(mPanel->mModelsTree->IsExpanded(lLine));
  EXPECT_TRUE(mPanel->mModelsTree->IsExpanded(mPanel->mRootItem));
}

TEST_F(QMEditorPanelEdits, CancellingANewModelLeavesNoRow) {
  // Counted before the edit begins, because starting it already creates rows for the new model.
  // The five tables are listed in the same order in both arrays, and std::equal compares them pair
  // by pair, so both arrays must stay equally long.
  const std::int64_t lBefore[] = {count("MACHINES"), count("MACHINE_FAMILIES"), count("MANUFACTURERS"),
                                  count("IMAGE_LISTS"), count("TEST_LISTS")};
  click("ID_QMEDITORPANEL_ADDMODELBT");
  fillModelPage("Gone", "Gone", "Gone");
  click("ID_NEWMODEL_CANCELBT");
  EXPECT_EQ(ed().mGUIState, QMEditor::QMED_IDLE);
  EXPECT_EQ(ed().mCurrentModel.ID_PK, -1);
  EXPECT_FALSE(modelPage()->IsShown());
  const std::int64_t lAfter[] = {count("MACHINES"), count("MACHINE_FAMILIES"), count("MANUFACTURERS"),
                                 count("IMAGE_LISTS"), count("TEST_LISTS")};
  EXPECT_TRUE(std::equal(std::begin(lBefore), std::end(lBefore), std::begin(lAfter)));
  EXPECT_EQ(engine().getTransactionCount(), 0u);
}

// Three chooser answers that must add nothing: a plain cancel, a cancel that still carries a valid
// path, and an accepted file that is no image. The third alone brings a message, hence one box
// against three choosers.
TEST_F(QMEditorPanelEdits, TheImageChooserRefusesWhatIsNoImageAndIgnoresACancelWithATypedName) {
  guitest::ScriptedDialogs lDialogs;
  click("ID_QMEDITORPANEL_ADDMODELBT");
  lDialogs.answerFileDialog(wxID_CANCEL, L"");
  click("ID_NEWMODEL_ADDMODELIMAGEBT");
  // Cancel with a typed name of a real image: the dialog's path is not taken.
  lDialogs.answerFileDialog(wxID_CANCEL, pngFile("typed.png"));
  click("ID_NEWMODEL_ADDMODELIMAGEBT");
  EXPECT_EQ(modelPage()->mImagesList->GetCount(), 0u);
  // The stream is a temporary, closed at the end of the statement, so the text is on disk before
  // the chooser hands the path to the panel.
  std::ofstream(std::filesystem::path("notes.txt")) << "no picture";
  const std::wstring lText = std::filesystem::absolute("notes.txt").wstring();
  lDialogs.answerFileDialog(wxID_OK, lText);
  lDialogs.answerMessageBox(wxOK);
  click("ID_NEWMODEL_ADDMODELIMAGEBT");
  EXPECT_EQ(modelPage()->mImagesList->GetCount(), 0u);
  const auto lBoxes = lDialogs.callsOf(guitest::DialogKind::MessageBox);
  ASSERT_EQ(lBoxes.size(), 1u);
  EXPECT_EQ(lBoxes[0].mText, L"The image file format of '" + lText + L"' is unsupported!");
  EXPECT_EQ(lBoxes[0].mCaption, "Error");
  const auto lChoosers = lDialogs.callsOf(guitest::DialogKind::FileDialog);
  ASSERT_EQ(lChoosers.size(), 3u);
  EXPECT_EQ(lChoosers[0].mFileRequest.mMessage, L"Select the image file to load");
  // Removing with nothing selected does nothing; remove all empties the list.
  addImage(lDialogs, pngFile("a.png"));
  addImage(lDialogs, pngFile("b.png"));
  // Clears the selection explicitly, so the click that follows does not depend on what the list
  // selected when the images were added.
  modelPage()->mImagesList->SetSelection(wxNOT_FOUND);
  click("ID_NEWMODEL_REMOVEMODELIMAGEBT");
  EXPECT_EQ(modelPage()->mImagesList->GetCount(), 2u);
  click("ID_NEWMODEL__REMOVEALLIMAGESBT");
  EXPECT_EQ(modelPage()->mImagesList->GetCount(), 0u);
}

TEST_F(QMEditorPanelEdits, AMovedImageFileFailsTheSaveWithAnErrorAndKeepsTheEdit) {
  guitest::ScriptedDialogs lDialogs;
  selectText("P-100");
  menu(QMEditorPanel::ID_MODIFY_MODEL);
  const std::wstring lFile = pngFile("moved.png");
  addImage(lDialogs, lFile);
  // The file is removed after it was accepted into the list and before the save. The save has to
  // read its bytes, so the failure shows up there and not in the chooser.
  std::filesystem::remove(std::filesystem::path(lFile));
  lDialogs.answerMessageBox(wxOK);
  click("ID_NEWMODEL_SAVEMODELBT");
  const auto lBoxes = lDialogs.callsOf(guitest::DialogKind::MessageBox);
  ASSERT_EQ(lBoxes.size(), 1u);
  EXPECT_EQ(lBoxes[0].mText, L"the provided path '" + lFile + L"' is not existent");
  // A failed save must not end the edit. The state and the single open transaction stay, so the
  // user can correct the list or cancel, and the cancel below still finds both stored images
  // untouched.
  EXPECT_EQ(ed().mGUIState, QMEditor::QMED_MODEL_EDITING);
  EXPECT_EQ(engine().getTransactionCount(), 1u);
  click("ID_NEWMODEL_CANCELBT");
  EXPECT_EQ(readWhere<ImageTuple>(L"IMAGE_LIST_FK", mF.mPump.IMAGE_LIST_FK).size(), 2u);
}

TEST_F(QMEditorPanelEdits, ASelectionDuringAnEditDoesNotReplaceTheRecordUnderEdit) {
  selectText("P-100");
  menu(QMEditorPanel::ID_MODIFY_MODEL);
  modelPage()->mModelNameText->SetValue("P-101");
  // Moves the tree to another model while P-100 is under edit. If the current record followed the
  // selection, the save below would write "P-101" into F-7.
  selectText("F-7");
  EXPECT_EQ(ed().mCurrentModel.ID_PK, mF.mPump.ID_PK);
  click("ID_NEWMODEL_SAVEMODELBT");
  ModelTuple lPump(mF.mPump.ID_PK), lFan(mF.mFan.ID_PK);
  ASSERT_TRUE(read(lPump));
  ASSERT_TRUE(read(lFan));
  EXPECT_EQ(lPump.NAME, "P-101");
  EXPECT_EQ(lFan.NAME, "F-7");
  EXPECT_EQ(lFan.FAMILY_FK, mF.mFanFamily);

  // After a cancel the current records follow the line selected meanwhile.
  selectText("F-7");
  menu(QMEditorPanel::ID_MODIFY_MODEL);
  ASSERT_EQ(ed().mCurrentModel.ID_PK, mF.mFan.ID_PK);
  // A test of P-100 is selected while F-7 is under edit. The current test stays at -1 until the
  // cancel; after it, the one selected line supplies both the test and the model it belongs to.
  selectText("Shaft");
  EXPECT_EQ(ed().mCurrentTest.ID_PK, -1);
  click("ID_NEWMODEL_CANCELBT");
  EXPECT_EQ(ed().mCurrentModel.ID_PK, mF.mPump.ID_PK);
  EXPECT_EQ(ed().mCurrentTest.ID_PK, mF.mShaft.ID_PK);
}

TEST_F(QMEditorPanelEdits, OnePageAtATimeAndTheFactoryPathPageNever) {
  // Gives the visibility of the model, test, measure and factory path pages and of the title
  // panel, in that order. Comparing the whole vector catches a page left open as well as one that
  // fails to open.
  const auto lShown = [this]() {
    return std::vector<bool>{mPanel->mModelPage->IsShown(), mPanel->mTestPage->IsShown(),
                             mPanel->mMeasurePage->IsShown(), mPanel->mFactoryPathPage->IsShown(),
                             mPanel->mTitlePanel->IsShown()};
  };
  EXPECT_EQ(lShown(), (std::vector<bool>{false, false, false, false, false}));
  EXPECT_EQ(mPanel->getTitle(), "Editing");
  selectText("Vibration");
  menu(QMEditorPanel::ID_MODIFY_MEASURE);
  EXPECT_EQ(lShown(), (std::vector<bool>{false, false, true, false, true}));
  // The page's choices trigger nothing.
  for (wxComboBox* lCombo : {mPanel->mMeasurePage->mSignalCombo, mPanel->mMeasurePage->mAxisCombo,
                             mPanel->mMeasurePage->mInputDeviceCombo}) {
    // Builds the event that a user's choice would send, since changing a combo box from code does
    // not send it. The state checked afterwards must still be that of the open edit.
    wxCommandEvent lEvent(wxEVT_COMBOBOX, lCombo->GetId());
    lEvent.SetEventObject(lCombo);
    lCombo->ProcessWindowEvent(lEvent);
  }
  EXPECT_EQ(ed().mGUIState, QMEditor::QMED_MEASURE_EDITING);
  EXPECT_FALSE(ed().mTestView);
  click("ID_NEWMEASUREMENT_CANCELMEASUREMENTBT");
  EXPECT_EQ(lShown(), (std::vector<bool>{false, false, false, false, false}));
}

// A start command while an edit is open (a key repeated on the context
// menu's entry, a button): refused, whichever edit is open and whatever
// brings the command; the open edit stays as it was and its cancel leaves
// no transaction and no row behind.
TEST_F(QMEditorPanelEdits, ACommandThatStartsAnEditIsRefusedWhileOneIsOpen) {
  // Lists the menu entry and, where there is one, the button for the same command, because either
  // way could reach the editor without passing the other's check.
  const struct {
    const char* mWhat;
    std::function<void()> mSend;
  } lStarts[] = {
      {"create model (menu)", [this] { menu(QMEditorPanel::ID_CREATE_MODEL); }},
      {"create model (button)", [this] { click("ID_QMEDITORPANEL_ADDMODELBT"); }},
      {"modify model", [this] { menu(QMEditorPanel::ID_MODIFY_MODEL); }},
      {"add test (menu)", [this] { menu(QMEditorPanel::ID_ADD_TEST); }},
      {"add test (button)", [this] { click("ID_QMEDITORPANEL_ADDTESTBT"); }},
      {"modify test", [this] { menu(QMEditorPanel::ID_MODIFY_TEST); }},
      {"add measure (menu)", [this] { menu(QMEditorPanel::ID_ADD_MEASURE); }},
      {"add measure (button)", [this] { click("ID_QMEDITORPANEL_ADDMEASUREBT"); }},
      {"modify measure", [this] { menu(QMEditorPanel::ID_MODIFY_MEASURE); }},
  };
  // One edit of each kind, with the state it must reach and the button that cancels it. Every
  // start command is tried against each of them, which makes 9 commands for each of 3 edits.
  const struct {
    const char* mWhat;
    int mOpen;
    std::int32_t mState;
    const char* mCancel;
  } lEdits[] = {
      {"new model", QMEditorPanel::ID_CREATE_MODEL, QMEditor::QMED_MODEL_EDITING, "ID_NEWMODEL_CANCELBT"},
      {"test", QMEditorPanel::ID_MODIFY_TEST, QMEditor::QMED_TEST_EDITING, "ID_NEWTEST_CANCELTESTBT"},
      {"measure", QMEditorPanel::ID_MODIFY_MEASURE, QMEditor::QMED_MEASURE_EDITING,
       "ID_NEWMEASUREMENT_CANCELMEASUREMENTBT"},
  };
  const auto lRows = [this]() {
    return std::vector<std::int64_t>{count("MACHINES"), count("TESTS"), count("MEASUREMENTS"), count("TEST_LISTS")};
  };
  // Taken once before the first edit and compared after each cancel, so a row left behind by one
  // edit is reported in that edit's trace.
  const std::vector<std::int64_t> lRowsBefore = lRows();
  for (const auto& rEdit : lEdits) {
    SCOPED_TRACE(rEdit.mWhat);
    // A measure's line sets the current measure together with its test and model. Each command
    // therefore has a record to work on, and a refusal cannot be due to a missing selection.
    selectText("Vibration");
    menu(rEdit.mOpen);
    ASSERT_EQ(ed().mGUIState, rEdit.mState);
    ASSERT_EQ(engine().getTransactionCount(), 1u);
    const std::int32_t lModel = ed().mCurrentModel.ID_PK;
    const std::int32_t lTest = ed().mCurrentTest.ID_PK;
    const std::int32_t lMeasure = ed().mCurrentMeasure.ID_PK;
    for (const auto& rStart : lStarts) {
      SCOPED_TRACE(rStart.mWhat);
      // Sent three times in the manner of a repeated key. A command that got through would open a
      // further transaction or replace a current record, and both are checked below.
      for (int i = 0; i < 3; ++i) rStart.mSend();
      EXPECT_EQ(ed().mGUIState, rEdit.mState);
      EXPECT_EQ(engine().getTransactionCount(), 1u);
      EXPECT_EQ(ed().mCurrentModel.ID_PK, lModel);
      EXPECT_EQ(ed().mCurrentTest.ID_PK, lTest);
      EXPECT_EQ(ed().mCurrentMeasure.ID_PK, lMeasure);
    }
    click(rEdit.mCancel);
    EXPECT_EQ(ed().mGUIState, QMEditor::QMED_IDLE);
    EXPECT_EQ(engine().getTransactionCount(), 0u);
    EXPECT_EQ(lRows(), lRowsBefore);
  }
}

// Removes a measure, then its test, then the model, and counts rows after each step. The order
// matters: each step starts from what the previous one left, so the counts are running totals and
// not the effect of a single removal.
TEST_F(QMEditorPanelEdits, RemovalsAskAndCascade) {
  guitest::ScriptedDialogs lDialogs;
  // No: nothing changes and the tree stays.
  selectText("Axis: x");
  // The line "Axis: x" is a detail below the measure, yet the question must name 'Vibration': the
  // command acts on the measure that the selected line belongs to.
  lDialogs.answerMessageBox(wxNO);
  const wxDataViewItem lBefore = findLine("Vibration");
  menu(QMEditorPanel::ID_REMOVE_MEASURE);
  EXPECT_EQ(count("MEASUREMENTS"), 1);
  EXPECT_EQ(findLine("Vibration"), lBefore);
  ASSERT_EQ(lDialogs.calls().size(), 1u);
  EXPECT_EQ(lDialogs.calls()[0].mText, "Delete measure 'Vibration' ?");
  EXPECT_EQ(lDialogs.calls()[0].mCaption, "Question");

  // Yes on the measure: its row and its parameters go, its thresholds stay.
  lDialogs.answerMessageBox(wxYES);
  // No new selection is needed, since the answer No left the tree and its selected line as they
  // were.
  menu(QMEditorPanel::ID_REMOVE_MEASURE);
  EXPECT_EQ(count("MEASUREMENTS"), 0);
  EXPECT_EQ(count("PARAMETERS", "ID_PK = " + std::to_string(mF.mParameters.ID_PK)), 0);
  EXPECT_EQ(count("THRESHOLDS"), 1);
  EXPECT_FALSE(findLine("Vibration").IsOk());

  // Yes on the test: its detail image, measure list and measures go.
  selectText("Shaft");
  lDialogs.answerMessageBox(wxYES);
  menu(QMEditorPanel::ID_REMOVE_TEST);
  EXPECT_EQ(lDialogs.calls().back().mText, "Delete test 'Shaft' ?");
  EXPECT_EQ(count("TESTS", "ID_PK = " + std::to_string(mF.mShaft.ID_PK)), 0);
  EXPECT_EQ(count("MEASUREMENT_LISTS", "ID_PK = " + std::to_string(mF.mShaft.MEASURE_LIST_FK)), 0);

  // Yes on the model: its tests, images and lists go, family and maker stay.
  selectText("P-100");
  lDialogs.answerMessageBox(wxYES);
  menu(QMEditorPanel::ID_REMOVE_MODEL);
  EXPECT_EQ(lDialogs.calls().back().mText, "Delete model 'P-100' ?");
  // F-7 is the one model left. The families stay at 2, so the row of P-100's family is kept
  // although no model refers to it any more.
  EXPECT_EQ(count("MACHINES"), 1);
  EXPECT_EQ(count("TESTS"), 0);
  EXPECT_EQ(count("IMAGES"), 0);
  EXPECT_EQ(count("IMAGE_LISTS", "ID_PK = " + std::to_string(mF.mPump.IMAGE_LIST_FK)), 0);
  EXPECT_EQ(count("TEST_LISTS", "ID_PK = " + std::to_string(mF.mPump.TEST_LIST_FK)), 0);
  EXPECT_EQ(count("MACHINE_FAMILIES"), 2);
  EXPECT_EQ(count("MANUFACTURERS"), 2);
  EXPECT_FALSE(findLine("P-100").IsOk());
  EXPECT_EQ(engine().getTransactionCount(), 0u);
}

TEST_F(QMEditorPanelEdits, TheExportCopiesTheOpenDatabaseOrWarnsWithoutAFile) {
  guitest::ScriptedDialogs lDialogs;
  // A cancelled chooser also brings a message box, so two answers are queued and two calls are
  // expected: the chooser first, then the warning.
  lDialogs.answerFileDialog(wxID_CANCEL, L"");
  lDialogs.answerMessageBox(wxOK);
  click("ID_QMEDITORPANEL_EXPORTDATABASEBT");
  ASSERT_EQ(lDialogs.calls().size(), 2u);
  EXPECT_EQ(lDialogs.calls()[1].mText, "No file has been selected!");
  EXPECT_EQ(lDialogs.calls()[1].mCaption, "Warning");

  // The engine's own database is what the editor holds open.
  std::filesystem::copy_file(mDatabase, userFolder() / "qmeditordb.fdb",
                             std::filesystem::copy_options::overwrite_existing);
  // The export copies the database in the user's folder, so the engine is connected to that file
  // first. The rename saved below then lands in the file that is exported.
  engine().connect((userFolder() / "qmeditordb.fdb").wstring(), L"SYSDBA", L"masterkey");
  selectText("P-100");
  menu(QMEditorPanel::ID_MODIFY_MODEL);
  modelPage()->mModelNameText->SetValue("P-100 renamed");
  click("ID_NEWMODEL_SAVEMODELBT");
  const std::filesystem::path lTarget = std::filesystem::absolute("export.fdb");
  // The target exists already, but its name was chosen with the extension, so the export replaces
  // it without a question of its own. One message box answer is enough.
  std::ofstream(lTarget) << "an older file";
  lDialogs.answerFileDialog(wxID_OK, lTarget.wstring());
  lDialogs.answerMessageBox(wxOK);
  click("ID_QMEDITORPANEL_EXPORTDATABASEBT");
  EXPECT_EQ(lDialogs.calls().back().mText, L"Succesfully exported the Machines database to " + lTarget.wstring());
  EXPECT_EQ(lDialogs.calls().back().mCaption, "Information");

  // A target that cannot be written: the failure is reported with the file and the reason.
  const std::wstring lUnwritable = (std::filesystem::absolute("no-such-folder") / "x.fdb").wstring();
  lDialogs.answerFileDialog(wxID_OK, lUnwritable);
  lDialogs.answerMessageBox(wxOK);
  {
    // Silences the log of wxWidgets inside this block, so the expected failure to open the file
    // does not add output of its own. The panel's error box is not affected.
    wxLogNull lQuiet;
    click("ID_QMEDITORPANEL_EXPORTDATABASEBT");
  }
  EXPECT_EQ(lDialogs.calls().back().mText, L"The export failed!\n\nThe file '" + lUnwritable +
                                               L"' could not be written: No such file or directory.");
  EXPECT_EQ(lDialogs.calls().back().mCaption, "Error");

  // The copy opens and holds every committed row.
  engine().connect(lTarget.wstring(), L"SYSDBA", L"masterkey");
  // The engine is now connected to the exported file, so this read and the counts below check the
  // copy and not the editor's own database.
  ModelTuple lPump(mF.mPump.ID_PK);
  ASSERT_TRUE(read(lPump));
  EXPECT_EQ(lPump.NAME, "P-100 renamed");
  EXPECT_EQ(count("IMAGES"), 2);
  EXPECT_EQ(count("THRESHOLDS"), 1);
}

// During an edit the export is refused with a message and writes nothing;
// after the save it copies through a detach of the engine, which attaches
// again, and the copy holds every committed row.
TEST_F(QMEditorPanelEdits, TheExportWaitsForTheEndOfAnEdit) {
  std::filesystem::copy_file(mDatabase, userFolder() / "qmeditordb.fdb",
                             std::filesystem::copy_options::overwrite_existing);
  engine().connect((userFolder() / "qmeditordb.fdb").wstring(), L"SYSDBA", L"masterkey");
  const std::filesystem::path lTarget = std::filesystem::absolute("export-edit.fdb");
  // A file left by an earlier run would make the check that nothing was written fail, so the
  // target is removed first.
  std::filesystem::remove(lTarget);
  guitest::ScriptedDialogs lDialogs;
  selectText("P-100");
  menu(QMEditorPanel::ID_MODIFY_MODEL);
  modelPage()->mModelNameText->SetValue("P-100 in the edit");
  lDialogs.answerMessageBox(wxOK);
  click("ID_QMEDITORPANEL_EXPORTDATABASEBT");
  // A single call means that the refusal comes before the chooser: the user is not asked for a
  // file that would not be written.
  ASSERT_EQ(lDialogs.calls().size(), 1u);
  EXPECT_EQ(lDialogs.calls()[0].mText,
            "The database cannot be exported during an edit: save or cancel the edit first.");
  EXPECT_EQ(lDialogs.calls()[0].mCaption, "Warning");
  // Calls the export directly, past the button's handler, to show that it refuses an open edit by
  // itself and reports that nothing was copied.
  EXPECT_FALSE(QMEditor::exportDatabase(lTarget.wstring()).mCopied);
  EXPECT_FALSE(std::filesystem::exists(lTarget));
  EXPECT_EQ(ed().mGUIState, QMEditor::QMED_MODEL_EDITING);

  click("ID_NEWMODEL_SAVEMODELBT");
  // The export needs all transactions closed, so this is checked before the second attempt. If it
  // failed, the attempt below would be refused for the same reason as the first.
  ASSERT_EQ(engine().getTransactionCount(), 0u);
  lDialogs.answerFileDialog(wxID_OK, lTarget.wstring());
  lDialogs.answerMessageBox(wxOK);
  click("ID_QMEDITORPANEL_EXPORTDATABASEBT");
  EXPECT_EQ(lDialogs.calls().back().mCaption, "Information");
  // The engine is attached again and goes on working.
  ASSERT_TRUE(engine().getDatabase()->Connected());
  ModelTuple lSaved(mF.mPump.ID_PK);
  ASSERT_TRUE(read(lSaved));
  EXPECT_EQ(lSaved.NAME, "P-100 in the edit");

  // Up to here the reads went through the engine attached again to its own file. This connection
  // moves it to the copy, to show that the saved name is in there too.
  engine().connect(lTarget.wstring(), L"SYSDBA", L"masterkey");
  ModelTuple lCopied(mF.mPump.ID_PK);
  ASSERT_TRUE(read(lCopied));
  EXPECT_EQ(lCopied.NAME, "P-100 in the edit");
  EXPECT_EQ(count("IMAGES"), 2);
  EXPECT_EQ(count("THRESHOLDS"), 1);
}

// The dialog seam of the program, with something done just before a box
// of a given text is answered.
class DialogsWithAction : public guitest::ScriptedDialogs {
 public:
  // The action may be empty, in which case the class answers like its base. The text may be any
  // part of the message.
  DialogsWithAction(const wxString& pText, std::function<void()> pAction)
      : mText(pText), mAction(std::move(pAction)) {}
  int messageBox(const wxString& pMessage, const wxString& pCaption, long pStyle, wxWindow* pParent) override {
    // The action runs before the base class gives the answer, so its effect is in place when the
    // caller acts on that answer. An empty std::function must be tested first, as calling it
    // throws. The action runs for each matching box, not just for the first.
    if (mAction && pMessage.Contains(mText)) mAction();
    return guitest::ScriptedDialogs::messageBox(pMessage, pCaption, pStyle, pParent);
  }

 private:
  wxString mText;
  std::function<void()> mAction;
};

// The file was written but the database cannot be attached again (its file
// was replaced under the editor): the user is told so and offered to open it
// again; "No" leaves it to the next export, which attaches it.
TEST_F(QMEditorPanelEdits, AnExportThatCannotAttachAgainSaysSoAndOffersToOpenTheDatabase) {
  namespace fs = std::filesystem;
  const fs::path lOwn = userFolder() / "qmeditordb.fdb";
  const fs::path lKept = userFolder() / "kept.fdb";
  fs::copy_file(mDatabase, lOwn, fs::copy_options::overwrite_existing);
  engine().connect(lOwn.wstring(), L"SYSDBA", L"masterkey");
  // The engine keeps the file it holds open; another one takes its name.
  fs::rename(lOwn, lKept);
  // The name now belongs to a file that is no database, while the engine still holds the real one.
  // Copying can therefore succeed, and attaching by name afterwards fails.
  std::ofstream(lOwn) << "not a database";
  const fs::path lTarget = fs::absolute("export-reattach.fdb");
  // Undoes the fault: the false file goes and the real database gets its name back. It expects the
  // kept file to exist, so it may run once for each time the fault is set up.
  const auto lRestore = [&]() {
    fs::remove(lOwn);
    fs::rename(lKept, lOwn);
  };

  // The order of the answers matters. The pass for No ends with the fault set up again, and the
  // pass for Yes starts from that state.
  for (const int lAnswer : {wxNO, wxYES}) {
    // For Yes the database is restored just before the question is answered, so the attempt that
    // follows finds a real file. For No there is no action, and the file is still the false one
    // when the box closes.
    DialogsWithAction lDialogs("Try to open it again?", lAnswer == wxYES ? std::function<void()>(lRestore) : nullptr);
    lDialogs.answerFileDialog(wxID_OK, lTarget.wstring());
    lDialogs.answerMessageBox(lAnswer);
    if (lAnswer == wxNO) lDialogs.answerMessageBox(wxOK);
    click("ID_QMEDITORPANEL_EXPORTDATABASEBT");
    // No gives three calls: chooser, question and the warning that the database stays closed. Yes
    // gives two, since the attempt to open it succeeds and needs no further box.
    ASSERT_EQ(lDialogs.calls().size(), lAnswer == wxNO ? 3u : 2u);
    const guitest::DialogCall& rQuestion = lDialogs.calls()[1];
    EXPECT_TRUE(rQuestion.mText.StartsWith(L"The Machines database was exported to \"" + lTarget.wstring() +
                                           L"\", but the editor cannot open it again:\n"))
        << rQuestion.mText;
    EXPECT_TRUE(rQuestion.mText.EndsWith("\n\nTry to open it again?")) << rQuestion.mText;
    EXPECT_EQ(rQuestion.mCaption, "Error");
    // wxYES_NO consists of two bits, so the masked style is compared with the whole value. A test
    // for non-zero would accept a box with just one of the two buttons.
    EXPECT_EQ(rQuestion.mStyle & wxYES_NO, wxYES_NO);
    EXPECT_TRUE(fs::exists(lTarget));
    if (lAnswer == wxNO) {
      EXPECT_EQ(lDialogs.calls()[2].mCaption, "Warning");
      EXPECT_FALSE(engine().getDatabase()->Connected());
      // Restored while the engine is still detached. The next export can then copy the file under
      // its own name and attach it, with a chooser and an information box as its only calls.
      lRestore();
      // The next export copies the database and attaches it.
      guitest::ScriptedDialogs lNext;
      lNext.answerFileDialog(wxID_OK, lTarget.wstring());
      lNext.answerMessageBox(wxOK);
      click("ID_QMEDITORPANEL_EXPORTDATABASEBT");
      ASSERT_EQ(lNext.calls().size(), 2u);
      EXPECT_EQ(lNext.calls()[1].mCaption, "Information") << lNext.calls()[1].mText;
      ASSERT_TRUE(engine().getDatabase()->Connected());
      // The same fault once more, now answered with Yes.
      fs::rename(lOwn, lKept);
      std::ofstream(lOwn) << "not a database";
    }
  }
  // Attached again: the editor reads and edits its database.
  ASSERT_TRUE(engine().getDatabase()->Connected());
  // A complete edit after both passes shows that the connection can be written to as well as read,
  // and that the panel is not left in a state from the failed exports.
  selectText("P-100");
  menu(QMEditorPanel::ID_MODIFY_MODEL);
  modelPage()->mModelNameText->SetValue("P-100 after the export");
  click("ID_NEWMODEL_SAVEMODELBT");
  ModelTuple lPump(mF.mPump.ID_PK);
  ASSERT_TRUE(read(lPump));
  EXPECT_EQ(lPump.NAME, "P-100 after the export");
}

// A name typed without extension is written with ".fdb", the one the
// inspection program's import lists; a file of that name is replaced only
// after the question.
TEST_F(QMEditorPanelEdits, ANameTypedWithoutExtensionIsExportedWithFdb) {
  const std::filesystem::path lOwn = userFolder() / "qmeditordb.fdb";
  std::filesystem::copy_file(mDatabase, lOwn, std::filesystem::copy_options::overwrite_existing);
  engine().connect(lOwn.wstring(), L"SYSDBA", L"masterkey");
  const std::filesystem::path lTyped = std::filesystem::absolute("fans");
  const std::filesystem::path lWritten = lTyped.string() + ".fdb";
  // Both names are cleared first. A leftover "fans.fdb" would bring the question about replacing
  // it in the first export, and a leftover "fans" would fail the check that the bare name was not
  // written.
  std::filesystem::remove(lTyped);
  std::filesystem::remove(lWritten);
  guitest::ScriptedDialogs lDialogs;
  lDialogs.answerFileDialog(wxID_OK, lTyped.wstring());
  lDialogs.answerMessageBox(wxOK);
  click("ID_QMEDITORPANEL_EXPORTDATABASEBT");
  ASSERT_EQ(lDialogs.calls().size(), 2u);
  EXPECT_EQ(lDialogs.calls()[1].mText, L"Succesfully exported the Machines database to " + lWritten.wstring());
  EXPECT_FALSE(std::filesystem::exists(lTyped));
  ASSERT_TRUE(std::filesystem::exists(lWritten));
  // Equal sizes show that the file was copied to its end and not just created.
  EXPECT_EQ(std::filesystem::file_size(lWritten), std::filesystem::file_size(lOwn));

  std::ofstream(lWritten, std::ios::trunc) << "an older export";
  lDialogs.answerFileDialog(wxID_OK, lTyped.wstring());
  lDialogs.answerMessageBox(wxNO);
  click("ID_QMEDITORPANEL_EXPORTDATABASEBT");
  // The two calls of the first export are still recorded, so this one adds the chooser and the
  // question as calls 2 and 3. After No there is no fifth box.
  ASSERT_EQ(lDialogs.calls().size(), 4u);
  EXPECT_EQ(lDialogs.calls()[3].mText,
            "The file '" + wxString(lWritten.wstring()) + "' already exists. Do you want to replace it?");
  EXPECT_EQ(lDialogs.calls()[3].mStyle & wxYES_NO, wxYES_NO);
  std::ifstream lKept(lWritten);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(lKept), std::istreambuf_iterator<char>()), "an older export");
  // Declining the replacement must leave the editor with an open database, just as a finished
  // export does.
  ASSERT_TRUE(engine().getDatabase()->Connected());
}

TEST_F(QMEditorPanelEdits, TheDatabaseIsNotExportedOntoItsOwnFile) {
  const std::filesystem::path lOwn = userFolder() / "qmeditordb.fdb";
  std::filesystem::copy_file(mDatabase, lOwn, std::filesystem::copy_options::overwrite_existing);
  engine().connect(lOwn.wstring(), L"SYSDBA", L"masterkey");
  // Kept for the comparison at the end. Opening the database's own file as the target would cut it
  // to zero length before anything was copied, and the size would show it.
  const std::uintmax_t lSize = std::filesystem::file_size(lOwn);
  guitest::ScriptedDialogs lDialogs;
  lDialogs.answerFileDialog(wxID_OK, lOwn.wstring());
  lDialogs.answerMessageBox(wxOK);
  click("ID_QMEDITORPANEL_EXPORTDATABASEBT");
  ASSERT_EQ(lDialogs.calls().size(), 2u);
  EXPECT_EQ(lDialogs.calls()[1].mText, "The Machines database cannot be exported onto its own file: choose another one.");
  EXPECT_EQ(lDialogs.calls()[1].mCaption, "Warning");
  ASSERT_TRUE(engine().getDatabase()->Connected());
  EXPECT_EQ(std::filesystem::file_size(lOwn), lSize);
  // Reading a row goes beyond the connection flag: it shows that the engine can still get data out
  // of the file after the refusal.
  ModelTuple lPump(mF.mPump.ID_PK);
  EXPECT_TRUE(read(lPump));
}
