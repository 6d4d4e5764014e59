// The test and measure pages driven by events, checked through the engine:
// the machine images stepped, the hot spot drawn with the mouse, the detail
// image from the picker, the keys stored; the measure's fields, thresholds
// edited cell by cell and replaced on save, the duration's fallback, new
// records and cancels. Screenshots of both pages.
#include "support_editorpanel.h"

#include "wxcomponents/widgets/componentsmisc.h"
#include "wxcomponents/widgets/imagecontrols.h"

#include <wx/filepicker.h>

using namespace editortest;

// Drives the two pages the way a user would, through tree lines, menu commands and button names,
// then checks the result three ways: in the page's controls, in the editor's state from ed(), and
// in the rows read back from the database. The helpers go through mPanel on every call and so are
// of use only after the base fixture has set the panel up.
class EditorPages : public EditorPanelTest {
 protected:
  NewTest* testPage() { return mPanel->mTestPage; }
  NewMeasurement* measurePage() { return mPanel->mMeasurePage; }
  PicturePanelHotSpot* machinePicture() { return testPage()->mMachineImageViewer->getPicturePanel(); }
  // The tests tell the machine images apart by size: 120 x 90 at index 0 and 160 x 100 at index 1.
  // A missing or invalid bitmap reads as wxSize(), so a comparison fails plainly instead of a null
  // pointer being followed.
  wxSize machineImageSize() {
    const wxBitmap* lBitmap = testPage()->mMachineImageViewer->getBitmap();
    return lBitmap && lBitmap->IsOk() ? lBitmap->GetSize() : wxSize();
  }
  // Choosing a file in the picker would open a dialog, so the change event is built by hand with
  // the path inside it. ProcessWindowEvent runs the handlers before it returns, and the caller can
  // look at the detail image at once.
  void pickDetail(const std::wstring& pPath) {
    wxFilePickerCtrl* lPicker = testPage()->mDetailImagePicker;
    wxFileDirPickerEvent lEvent(wxEVT_FILEPICKER_CHANGED, lPicker, lPicker->GetId(), pPath);
    lPicker->ProcessWindowEvent(lEvent);
  }
  // Writes a picture of one colour into the working directory. The name is fixed, so a second call
  // overwrites the first file; tests recognise their picture by the size they asked for.
  std::wstring detailFile(int pWidth, int pHeight) {
    wxImage lImage(pWidth, pHeight);
    lImage.SetRGB(wxRect(0, 0, pWidth, pHeight), 250, 200, 0);
    const std::filesystem::path lPath = std::filesystem::absolute("detail.png");
    // An EXPECT, because an ASSERT returns without a value and does not compile in a function that
    // returns a string.
    EXPECT_TRUE(lImage.SaveFile(lPath.string(), wxBITMAP_TYPE_PNG));
    return lPath.wstring();
  }
  void editTest(const char* pTestLine) {
    selectText(pTestLine);
    menu(QMEditorPanel::ID_MODIFY_TEST);
    // A failed ASSERT leaves this helper only, and the calling test runs on. When several checks
    // of a test fail together, look first whether the page opened at all.
    ASSERT_EQ(ed().mGUIState, QMEditor::QMED_TEST_EDITING);
    guitest::pump(100);
  }
  void editMeasure() {
    selectText("Vibration");
    menu(QMEditorPanel::ID_MODIFY_MEASURE);
    ASSERT_EQ(ed().mGUIState, QMEditor::QMED_MEASURE_EDITING);
    guitest::pump(100);
  }
  static kvo::Box2<float> box(float x1, float y1, float x2, float y2) { return kvo::Box2<float>(x1, y1, x2, y2); }
  // The four numbers are two corners, not a corner and a size: 10, 20, 110, 80 is a box 100 wide
  // and 60 high.
  static void expectBox(const kvo::Box2<float>& pBox, float x1, float y1, float x2, float y2) {
    EXPECT_FLOAT_EQ(pBox.mMin.x, x1);
    EXPECT_FLOAT_EQ(pBox.mMin.y, y1);
    EXPECT_FLOAT_EQ(pBox.mMax.x, x2);
    EXPECT_FLOAT_EQ(pBox.mMax.y, y2);
  }
};

TEST_F(EditorPages, ATestOpensOnItsMachineImageAndHotSpotAndStepsThroughTheImages) {
  editTest("Bearing");
  EXPECT_TRUE(testPage()->IsShown());
  EXPECT_EQ(mPanel->getTitle(), "Editing Test for Model 'P-100'");
  EXPECT_EQ(testPage()->mTestNameText->GetValue(), "Bearing");
  EXPECT_EQ(testPage()->mInstructionsText->GetValue(), "Hold on the bearing");
  // The page opens on the image the stored test refers to, not on the first one: index 1 is the
  // side view, whose key is checked after the save below.
  EXPECT_EQ(ed().mCurrentImageIndex, 1u);
  EXPECT_EQ(machineImageSize(), wxSize(160, 100));
  expectBox(machinePicture()->getHotSpot(), 10, 20, 110, 80);
  guitest::saveScreenshot(mPanel, "qmeditorpanel_test");

  // The index stops at both ends and does not wrap. From 1, Next stays at 1, Previous goes to 0, a
  // second Previous stays at 0, and Next returns to 1. The rows depend on each other and must keep
  // this order.
  const struct {
    const char* mButton;
    std::uint32_t mIndex;
    wxSize mSize;
  } sSteps[] = {{"ID_NEWTEST_NEXTIMAGEBT", 1, {160, 100}},
                {"ID_NEWTEST_PREVIOUSIMAGEBT", 0, {120, 90}},
                {"ID_NEWTEST_PREVIOUSIMAGEBT", 0, {120, 90}},
                {"ID_NEWTEST_NEXTIMAGEBT", 1, {160, 100}}};
  for (const auto& rStep : sSteps) {
    SCOPED_TRACE(rStep.mButton);
    click(rStep.mButton);
    EXPECT_EQ(ed().mCurrentImageIndex, rStep.mIndex);
    EXPECT_EQ(machineImageSize(), rStep.mSize);
  }
  // Stepping reset the hot spot: a save stores the empty box.
  EXPECT_LT(machinePicture()->getHotSpot().mMax.x, 0.0f);
  pickDetail(detailFile(20, 20));
  click("ID_NEWTEST_SAVETESTBT");
  ASSERT_EQ(ed().mGUIState, QMEditor::QMED_IDLE);
  TestTuple lTest(mF.mBearing.ID_PK);
  ASSERT_TRUE(read(lTest));
  // The panel marks "no hot spot" with a negative corner, which an unsigned box cannot hold; the
  // row gets the text of the box 0, 0, 0, 0 instead.
  EXPECT_EQ(lTest.IMAGE_COORDINATES, hotSpotToString(kvo::Box2<unsigned int>(0, 0, 0, 0)));
  // The steps ended at index 1 again, so the key saved is that of the image shown at the time of
  // the save.
  EXPECT_EQ(lTest.MACHINE_IMAGE_FK, mF.mSide.ID_PK);
}

TEST_F(EditorPages, SavingStoresTheHotSpotDrawnTheShownImageAndTheDetail) {
  editTest("Bearing");
  // Leaves the stored side image, so that the saved key has to change to the front image. Stepping
  // also drops the old hot spot, and the box found later can come only from the drag.
  click("ID_NEWTEST_PREVIOUSIMAGEBT");
  ASSERT_EQ(ed().mCurrentImageIndex, 0u);
  // Drag on the machine image: the hot spot in picture pixels.
  const wxRect lImage = machinePicture()->getImageRect();
  // With an empty rectangle both drag points would fall together and the drag would prove nothing.
  ASSERT_FALSE(lImage.IsEmpty());
  // Fractions of the displayed image keep the drag inside it at whatever scale it is shown. On a
  // 240 x 180 rectangle it runs from (30, 30) to (180, 120), measured from the image's top left
  // corner.
  const wxPoint lFrom = lImage.GetTopLeft() + wxPoint(lImage.width / 8, lImage.height / 6);
  const wxPoint lTo = lImage.GetTopLeft() + wxPoint(lImage.width * 3 / 4, lImage.height * 2 / 3);
  // The order is that of a real drag: press, two moves with the button reported as held, release
  // at the last point.
  guitest::sendMouse(machinePicture(), wxEVT_LEFT_DOWN, lFrom);
  guitest::sendMouse(machinePicture(), wxEVT_MOTION, (lFrom + lTo) / 2, guitest::sLeftButtonHeld);
  guitest::sendMouse(machinePicture(), wxEVT_MOTION, lTo, guitest::sLeftButtonHeld);
  guitest::sendMouse(machinePicture(), wxEVT_LEFT_UP, lTo);
  // Copied before the save, as the expected value for the stored row and for the page when it is
  // opened again.
  const kvo::Box2<float> lDrawn = machinePicture()->getHotSpot();
  ASSERT_GT(lDrawn.mMax.x - lDrawn.mMin.x, 10.0f);
  ASSERT_GT(lDrawn.mMax.y - lDrawn.mMin.y, 10.0f);
  pickDetail(detailFile(48, 36));
  // Shows that the picker's event loaded the file into the viewer. Without this check a wrong
  // detail row later could come from the loading as well as from the saving.
  ASSERT_EQ(testPage()->mDetailImageViewer->getBitmap()->GetSize(), wxSize(48, 36));
  testPage()->mInstructionsText->SetValue("On the left bearing");
  click("ID_NEWTEST_SAVETESTBT");
  ASSERT_EQ(ed().mGUIState, QMEditor::QMED_IDLE);

  TestTuple lTest(mF.mBearing.ID_PK);
  ASSERT_TRUE(read(lTest));
  EXPECT_EQ(lTest.OPERATION_INSTRUCTIONS, "On the left bearing");
  EXPECT_EQ(lTest.MACHINE_IMAGE_FK, mF.mFront.ID_PK);
  EXPECT_EQ(lTest.TEST_LIST_FK, mF.mPump.TEST_LIST_FK);
  // The stored text is parsed and compared corner by corner with the drawn box, after toHotSpotBox
  // has turned its floats into whole pixels.
  const kvo::Box2<unsigned int> lStored = hotSpotFromString(lTest.IMAGE_COORDINATES);
  const kvo::Box2<unsigned int> lExpected =
      kvo::toHotSpotBox(lDrawn.mMin.x, lDrawn.mMin.y, lDrawn.mMax.x, lDrawn.mMax.y);
  EXPECT_EQ(lStored.mMin.x, lExpected.mMin.x);
  EXPECT_EQ(lStored.mMin.y, lExpected.mMin.y);
  EXPECT_EQ(lStored.mMax.x, lExpected.mMax.x);
  EXPECT_EQ(lStored.mMax.y, lExpected.mMax.y);
  ImageTuple lDetail(lTest.IMAGE_DETAIL_FK);
  ASSERT_TRUE(read(lDetail));
  // Must come before the next check, which reads four bytes from the start. A PNG file begins with
  // a signature of eight bytes, the first four being 0x89 and the letters PNG.
  ASSERT_GE(lDetail.IMAGE_RAW.size(), 8u);
  EXPECT_EQ(std::string(lDetail.IMAGE_RAW.begin(), lDetail.IMAGE_RAW.begin() + 4), "\x89PNG");
  // The detail image is a row of its own that belongs to no image list, so it cannot turn up among
  // a model's machine images.
  EXPECT_EQ(count("IMAGES", "ID_PK = " + std::to_string(lDetail.ID_PK) + " and IMAGE_LIST_FK is null"), 1);

  // Opened again: the drawn box (truncated) on the stored image.
  editTest("Bearing");
  EXPECT_EQ(ed().mCurrentImageIndex, 0u);
  expectBox(machinePicture()->getHotSpot(), lExpected.mMin.x, lExpected.mMin.y, lExpected.mMax.x, lExpected.mMax.y);
  EXPECT_EQ(testPage()->mDetailImageViewer->getBitmap()->GetSize(), wxSize(48, 36));
}

// The missing-image picture of the empty page is no picture of the
// measuring point: a test saved without choosing one stores no detail image
// (the inspection program then shows none), also when saved again.
TEST_F(EditorPages, ANewTestWithoutMachineAndDetailImageStoresNeither) {
  selectText("F-7");
  click("ID_QMEDITORPANEL_ADDTESTBT");
  ASSERT_EQ(ed().mGUIState, QMEditor::QMED_TEST_EDITING);
  // The new test has its key as soon as the page opens. It is noted here to find the row after the
  // save.
  const std::int32_t lKey = ed().mCurrentTest.ID_PK;
  // The baseline for both saves below: an equal count afterwards means that the placeholder
  // picture was not written as an image.
  const std::int64_t lImages = count("IMAGES");
  EXPECT_EQ(mPanel->getTitle(), "Editing Test for Model 'F-7'");
  expectBox(machinePicture()->getHotSpot(), 0, 0, 0, 0);
  // Incomplete without name and instructions.
  click("ID_NEWTEST_SAVETESTBT");
  EXPECT_EQ(ed().mGUIState, QMEditor::QMED_TEST_EDITING);
  testPage()->mTestNameText->SetValue("Housing");
  testPage()->mInstructionsText->SetValue("Top of the housing");
  click("ID_NEWTEST_SAVETESTBT");
  ASSERT_EQ(ed().mGUIState, QMEditor::QMED_IDLE);
  // Asked in SQL, since "is null" tests the column itself and not the value a tuple gives to a
  // missing key.
  EXPECT_EQ(count("TESTS", "ID_PK = " + std::to_string(lKey) + " and MACHINE_IMAGE_FK is null"), 1);
  EXPECT_EQ(count("TESTS", "ID_PK = " + std::to_string(lKey) + " and IMAGE_DETAIL_FK is null"), 1);
  EXPECT_EQ(count("IMAGES"), lImages);
  TestTuple lTest(lKey);
  ASSERT_TRUE(read(lTest));
  EXPECT_EQ(lTest.TEST_LIST_FK, mF.mFan.TEST_LIST_FK);
  EXPECT_TRUE(findLine("Housing").IsOk());

  // Opened and saved again: still none.
  editTest("Housing");
  // The viewer holds a valid 32 x 32 bitmap although the row has no detail image. The second save
  // therefore cannot decide by the bitmap's validity alone whether there is something to store.
  EXPECT_EQ(testPage()->mDetailImageViewer->getBitmap()->GetSize(), wxSize(32, 32));
  testPage()->mInstructionsText->SetValue("Top of the housing, left");
  click("ID_NEWTEST_SAVETESTBT");
  ASSERT_EQ(ed().mGUIState, QMEditor::QMED_IDLE);
  EXPECT_EQ(count("TESTS", "ID_PK = " + std::to_string(lKey) + " and IMAGE_DETAIL_FK is null"), 1);
  EXPECT_EQ(count("IMAGES"), lImages);
}

// Names are shown as written: an "&" in one is no mnemonic.
TEST_F(EditorPages, TitlesShowTheNamesWhole) {
  engine().pushTransaction();
  ModelTuple lFan(mF.mFan.ID_PK);
  ASSERT_TRUE(read(lFan));
  // The literal is split on purpose. A hex escape takes all hex digits that follow, and the "f" of
  // "fter" is one, so in one piece "\xBCf" would be read as a single value too large for a char.
  // The bytes C3 BC are the UTF-8 form of the u with two dots.
  lFan.NAME = "L\xC3\xBC" "fter <V2> & Co";
  ASSERT_TRUE(engine().updateById(lFan));
  TestTuple lBearing(mF.mBearing.ID_PK);
  ASSERT_TRUE(read(lBearing));
  lBearing.NAME = "Lager & Welle";
  ASSERT_TRUE(engine().updateById(lBearing));
  engine().popCommitTransaction();
  // The names were changed behind the editor's back, directly in the database. Initializing again
  // makes the tree show them, and selectText needs them there.
  ed().initialize();
  guitest::pump(50);
  selectText(wxString::FromUTF8("L\xC3\xBC" "fter <V2> & Co"));
  click("ID_QMEDITORPANEL_ADDTESTBT");
  ASSERT_EQ(ed().mGUIState, QMEditor::QMED_TEST_EDITING);
  EXPECT_EQ(mPanel->getTitle(), wxString::FromUTF8("Editing Test for Model 'L\xC3\xBC" "fter <V2> & Co'"));
  click("ID_NEWTEST_CANCELTESTBT");
  editTest("Lager & Welle");
  click("ID_NEWTEST_CANCELTESTBT");
  selectText("Vibration");
  menu(QMEditorPanel::ID_MODIFY_MEASURE);
  ASSERT_EQ(ed().mGUIState, QMEditor::QMED_MEASURE_EDITING);
  EXPECT_EQ(mPanel->getTitle(), "Editing Measure for Test 'Lager & Welle' on Model 'P-100'");
}

TEST_F(EditorPages, ANewTestOpensOnTheFirstImageAndACancelLeavesNoRow) {
  // A test has a measurement list of its own, so a cancel that dropped only the test would leave a
  // list behind; both tables are counted.
  const std::int64_t lTests = count("TESTS"), lLists = count("MEASUREMENT_LISTS");
  // The selected line is a family, not a model, and the new test still opens with a machine image
  // to show.
  selectText("Family: Pumps");
  click("ID_QMEDITORPANEL_ADDTESTBT");
  ASSERT_EQ(ed().mGUIState, QMEditor::QMED_TEST_EDITING);
  EXPECT_EQ(ed().mCurrentImageIndex, 0u);
  EXPECT_EQ(machineImageSize(), wxSize(120, 90));
  click("ID_NEWTEST_CANCELTESTBT");
  EXPECT_EQ(ed().mGUIState, QMEditor::QMED_IDLE);
  EXPECT_FALSE(testPage()->IsShown());
  EXPECT_EQ(count("TESTS"), lTests);
  EXPECT_EQ(count("MEASUREMENT_LISTS"), lLists);
}

TEST_F(EditorPages, AMeasureOpensWithItsFieldsAndThresholds) {
  editMeasure();
  EXPECT_TRUE(measurePage()->IsShown());
  EXPECT_EQ(mPanel->getTitle(), "Editing Measure for Test 'Bearing' on Model 'P-100'");
  EXPECT_EQ(measurePage()->mMeasureNameText->GetValue(), "Vibration");
  EXPECT_EQ(measurePage()->mSignalCombo->GetValue(), "TimeAcceleration");
  EXPECT_EQ(measurePage()->mAxisCombo->GetValue(), "x");
  EXPECT_EQ(measurePage()->mDurationText->GetValue(), "2.5");
  EXPECT_EQ(measurePage()->mSignalCombo->GetCount(), 6u);
  // Seven axis entries agree with the keys used in the other tests, where "XZ" is stored as 4 and
  // "XYZ", the highest one seen, as 6, counting from 0.
  EXPECT_EQ(measurePage()->mAxisCombo->GetCount(), 7u);
  const std::vector<kvo::Threshold>& rRows = measurePage()->mThresholdsModel->mThresholds;
  ASSERT_EQ(rRows.size(), 1u);
  EXPECT_EQ(rRows[0].mType, kvo::ThresholdType::sMaximum);
  EXPECT_FLOAT_EQ(rRows[0].mLimit, 3.5f);
  EXPECT_EQ(rRows[0].mMessage, L"too high");
  EXPECT_EQ(rRows[0].mCorrectingAction, L"tighten");
  guitest::saveScreenshot(mPanel, "qmeditorpanel_measure");
}

TEST_F(EditorPages, SavingAMeasureReplacesItsThresholdsEditedCellByCell) {
  editMeasure();
  click("ID_NEWMEASUREMENT_ADDTHRESHOLDBT");
  // A borrowed pointer that is used again after the save, to work out the expected name. This
  // relies on the page keeping this model and its rows once the edit is closed.
  ThresholdDVCModel* lModel = measurePage()->mThresholdsModel.get();
  ASSERT_EQ(lModel->GetCount(), 2u);
  // One value for each column of the added row, in column order: name, type, lowest and highest
  // frequency, limit, message, correcting action. The checks after the save read them back from
  // the fields of those meanings.
  const struct {
    unsigned mColumn;
    wxVariant mValue;
  } sCells[] = {{0, wxVariant("warn")}, {1, wxVariant("Warning")}, {2, wxVariant(10.0)}, {3, wxVariant(200.0)},
                {4, wxVariant(1.5)},    {5, wxVariant("watch")},   {6, wxVariant("check the belt")}};
  for (const auto& rCell : sCells) {
    // Two steps stand in for a finished cell edit: the model takes the value, then the table gets
    // the event that editing is done. Row 1 is the added one; row 0 keeps the stored threshold.
    EXPECT_TRUE(lModel->SetValueByRow(rCell.mValue, 1, rCell.mColumn));
    wxDataViewEvent lDone(wxEVT_DATAVIEW_ITEM_EDITING_DONE, measurePage()->mThresholdsTable, nullptr,
                          lModel->GetItem(1));
    measurePage()->mThresholdsTable->ProcessWindowEvent(lDone);
  }
  measurePage()->mDurationText->SetValue("not a number");
  // Nothing selected: the remove button changes nothing.
  measurePage()->mThresholdsTable->UnselectAll();
  click("ID_NEWMEASUREMENT_REMOVETHRESHOLDBT");
  ASSERT_EQ(lModel->GetCount(), 2u);
  {
    // A duration that is no number is refused, naming the field; the edit stays open.
    guitest::ScriptedDialogs lDialogs;
    // The answer has to be queued before the click, because the message box opens and is answered
    // while the click is still being handled.
    lDialogs.answerMessageBox(wxOK);
    click("ID_NEWMEASUREMENT_SAVEMEASUREMENTBT");
    ASSERT_EQ(lDialogs.calls().size(), 1u);
    EXPECT_EQ(lDialogs.calls()[0].mText, "\"Duration (s)\" must be a number greater than 0.");
    EXPECT_EQ(ed().mGUIState, QMEditor::QMED_MEASURE_EDITING);
  }
  measurePage()->mDurationText->SetValue("7.5");
  click("ID_NEWMEASUREMENT_SAVEMEASUREMENTBT");
  ASSERT_EQ(ed().mGUIState, QMEditor::QMED_IDLE);

  MeasureTuple lMeasure(mF.mVibration.ID_PK);
  ASSERT_TRUE(read(lMeasure));
  EXPECT_FLOAT_EQ(lMeasure.DURATION, 7.5f);
  // The rows are replaced, but the list they hang on keeps its key, so the measure still points to
  // it. The count of THRESHOLD_LISTS further down confirms that no second list was made.
  EXPECT_EQ(lMeasure.THRESHOLD_LIST_FK, mF.mVibration.THRESHOLD_LIST_FK);
  std::vector<ThresholdTuple> lRows = readWhere<ThresholdTuple>(L"THRESHOLD_LIST_FK", lMeasure.THRESHOLD_LIST_FK);
  ASSERT_EQ(lRows.size(), 2u);
  // Without an order in the query the database may return rows in any sequence. Sorted by key, the
  // row stored before comes first and the added one second.
  std::sort(lRows.begin(), lRows.end(),
            [](const ThresholdTuple& a, const ThresholdTuple& b) { return a.ID_PK < b.ID_PK; });
  // The first row has the old content under a higher key: the save deletes the old rows and
  // inserts all of them anew. Nothing may therefore hold on to a threshold's key across a save.
  EXPECT_GT(lRows[0].ID_PK, mF.mThreshold.ID_PK);
  EXPECT_EQ(lRows[0].TYPE_FK, 1);
  EXPECT_FLOAT_EQ(lRows[0].LIMIT, 3.5f);
  EXPECT_EQ(lRows[1].TYPE_FK, 2);
  // Compared with the name ThresholdItem makes from the model's row, not with the "warn" typed in,
  // so the check follows that conversion.
  EXPECT_EQ(lRows[1].NAME, ThresholdItem(lModel->mThresholds[1]).mTuple.NAME);
  EXPECT_FLOAT_EQ(lRows[1].FREQMIN, 10.0f);
  EXPECT_FLOAT_EQ(lRows[1].FREQMAX, 200.0f);
  EXPECT_FLOAT_EQ(lRows[1].LIMIT, 1.5f);
  EXPECT_EQ(lRows[1].MESSAGE, "watch");
  EXPECT_EQ(lRows[1].CORRETTINGACTION, "check the belt");
  EXPECT_EQ(count("THRESHOLD_LISTS"), 1);
  // Without a live view the parameters stay as stored.
  ParameterTuple lParameters(mF.mParameters.ID_PK);
  ASSERT_TRUE(read(lParameters));
  EXPECT_EQ(lParameters.FFTPOINTS, 16384);
  EXPECT_FLOAT_EQ(lParameters.FILTERLP, -1.0f);
}

TEST_F(EditorPages, ANewMeasureOpensOnSignalZeroAndACancelLeavesNoRow) {
  // A measure comes with a parameter row and a threshold list, so a cancel has three tables to
  // leave as they were.
  const std::int64_t lBefore[] = {count("MEASUREMENTS"), count("PARAMETERS"), count("THRESHOLD_LISTS")};
  // This line stands in the tree under a test without measures, here "Shaft". Selecting it is
  // enough to tell the editor which test gets the new measure.
  selectText("No measures present.");
  click("ID_QMEDITORPANEL_ADDMEASUREBT");
  ASSERT_EQ(ed().mGUIState, QMEditor::QMED_MEASURE_EDITING);
  EXPECT_EQ(mPanel->getTitle(), "Editing Measure for Test 'Shaft' on Model 'P-100'");
  EXPECT_EQ(measurePage()->mDurationText->GetValue(), "0");
  EXPECT_EQ(measurePage()->mAxisCombo->GetValue(), "");
  EXPECT_EQ(measurePage()->mSignalCombo->GetValue(), "TimeAcceleration");
  EXPECT_EQ(measurePage()->mThresholdsModel->GetCount(), 0u);
  click("ID_NEWMEASUREMENT_CANCELMEASUREMENTBT");
  EXPECT_EQ(ed().mGUIState, QMEditor::QMED_IDLE);
  const std::int64_t lAfter[] = {count("MEASUREMENTS"), count("PARAMETERS"), count("THRESHOLD_LISTS")};
  EXPECT_TRUE(std::equal(std::begin(lBefore), std::end(lBefore), std::begin(lAfter)));
}

TEST_F(EditorPages, ANewMeasureIsSavedUnderItsTest) {
  selectText("No measures present.");
  click("ID_QMEDITORPANEL_ADDMEASUREBT");
  const std::int32_t lKey = ed().mCurrentMeasure.ID_PK;
  measurePage()->mMeasureNameText->SetValue("Axial");
  measurePage()->mAxisCombo->SetValue("XYZ");
  measurePage()->mDurationText->SetValue("12.5");
  click("ID_NEWMEASUREMENT_SAVEMEASUREMENTBT");
  ASSERT_EQ(ed().mGUIState, QMEditor::QMED_IDLE);
  MeasureTuple lMeasure(lKey);
  ASSERT_TRUE(read(lMeasure));
  EXPECT_EQ(lMeasure.NAME, "Axial");
  // The axis chosen as text is stored by its key, 6 for "XYZ". The signal was not touched and
  // keeps key 0, the "TimeAcceleration" a new measure opens on.
  EXPECT_EQ(lMeasure.AXIS_FK, 6);
  EXPECT_EQ(lMeasure.SIGNAL_FK, 0);
  EXPECT_FLOAT_EQ(lMeasure.DURATION, 12.5f);
  EXPECT_EQ(lMeasure.MEASURE_LIST_FK, mF.mShaft.MEASURE_LIST_FK);
  EXPECT_TRUE(findLine("Time duration: 12.5").IsOk());
}

TEST_F(EditorPages, AFailedStatementStopsTheSaveBeforeTheCommitAndTheEditStaysOpen) {
  guitest::ScriptedDialogs lDialogs;
  editMeasure();
  click("ID_NEWMEASUREMENT_ADDTHRESHOLDBT");
  // A name this database refuses: its insert fails after the old rows were
  // deleted in the editing transaction.
  alter("alter table THRESHOLDS add constraint TEST_REFUSED_NAME check (NAME <> 'refused')");
  ASSERT_TRUE(measurePage()->mThresholdsModel->SetValueByRow(wxVariant(wxString("refused")), 1, 0));
  lDialogs.answerMessageBox(wxOK);
  click("ID_NEWMEASUREMENT_SAVEMEASUREMENTBT");
  ASSERT_EQ(lDialogs.callsOf(guitest::DialogKind::MessageBox).size(), 1u);
  EXPECT_EQ(lDialogs.calls()[0].mCaption, "Error");
  EXPECT_EQ(ed().mGUIState, QMEditor::QMED_MEASURE_EDITING);
  // Still one open transaction: the failed save has neither committed nor ended it, so the user
  // can correct the name and save again, or cancel.
  EXPECT_EQ(engine().getTransactionCount(), 1u);
  EXPECT_TRUE(measurePage()->IsShown());
  // Nothing was committed; the cancel gives the stored thresholds back.
  click("ID_NEWMEASUREMENT_CANCELMEASUREMENTBT");
  const std::vector<ThresholdTuple> lRows =
      readWhere<ThresholdTuple>(L"THRESHOLD_LIST_FK", mF.mVibration.THRESHOLD_LIST_FK);
  ASSERT_EQ(lRows.size(), 1u);
  // The same key as before the edit shows that the deletion was rolled back. Rows written again
  // would have a higher key, as after a successful save.
  EXPECT_EQ(lRows[0].ID_PK, mF.mThreshold.ID_PK);
}

TEST_F(EditorPages, ADetailImageThatCannotBeEncodedIsReportedAndWritesNothing) {
  guitest::ScriptedDialogs lDialogs;
  editTest("Bearing");
  const std::int64_t lImages = count("IMAGES");
  // Puts an invalid bitmap straight into the viewer, a state the placeholder and a loaded file do
  // not produce.
  testPage()->mDetailImageViewer->setBitmap(wxBitmap());
  lDialogs.answerMessageBox(wxOK);
  // Calls the save step under the same guard that turns an error into a message box; false tells
  // that the step did not complete.
  EXPECT_FALSE(ed().runGuarded([]() { editor().updateTest(); }));
  ASSERT_EQ(lDialogs.calls().size(), 1u);
  EXPECT_EQ(lDialogs.calls()[0].mText, "Invalid image detail provided!");
  EXPECT_EQ(ed().mGUIState, QMEditor::QMED_TEST_EDITING);
  EXPECT_EQ(engine().getTransactionCount(), 1u);
  click("ID_NEWTEST_CANCELTESTBT");
  EXPECT_EQ(count("IMAGES"), lImages);
  TestTuple lTest(mF.mBearing.ID_PK);
  ASSERT_TRUE(read(lTest));
  EXPECT_EQ(lTest.IMAGE_DETAIL_FK, -1);
}
