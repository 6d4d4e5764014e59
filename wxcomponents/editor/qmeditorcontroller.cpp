// The editor as the controller of its panel: start-up and end, the models
// tree, the selection walk and the selected-model mark, the context menus,
// starting, saving and cancelling an edit, the removal questions, the export
// and the small operations on the forms.
#include "wxcomponents/editor/qmeditor.h"

#include "wxcomponents/modelsdb/metadatatreeitem.h"
#include "wxcomponents/editor/newmachinemodel.h"
#include "wxcomponents/editor/newmeasurement.h"
#include "wxcomponents/editor/newtest.h"
#include "wxcomponents/editor/qmeditorpanel.h"
#include "wxcomponents/editor/qmeditorparameters.h"
#include "wxcomponents/modelsdb/qmeditorlog.h"
#include "wxcomponents/project/applicationproject.h"
#include "wxcomponents/widgets/imagecontrols.h"
#include "wxcomponents/devices/sensordevicescombo.h"
#include "wxcomponents/widgets/textlimit.h"
#include "wxcomponents/widgets/userdialogs.h"

#include "rizazureva/foundation/exceptions.h"
#include "rizazureva/foundation/iapplication.h"
#include "rizazureva/foundation/unicode.h"

#include <boost/exception/get_error_info.hpp>
#include <wx/app.h>
#include <wx/filefn.h>
#include <wx/filename.h>

#include <locale>
#include <sstream>

namespace {

// May be null, in which case the message boxes open without a parent.
wxWindow* topWindow() { return wxTheApp ? wxTheApp->GetTopWindow() : nullptr; }

// A float as the tree and the duration field show it: no fixed precision,
// classic locale ("10", "2.5").
std::wstring plainNumber(float pValue) {
  // The stream's default of six significant digits applies: 0.1f gives "0.1", while 1234567 gives
  // "1.23457e+06".
  std::wostringstream lText;
  // Without this the global locale could bring in a decimal comma or thousands separators.
  lText.imbue(std::locale::classic());
  lText << pValue;
  return lText.str();
}

}  // namespace

// --- start-up and end

void QMEditor::initialize() {
  if (!mPanel) return;
  if (!mConnected) {
    QMEDITOR_LOG(1, "QMEditor::initialize", L"the models database is not open: the editor stays disabled");
    if (!mWarnedUnconnected) {
      // Set before the box opens, so a further call, even one made while the box is up, does not
      // warn again.
      mWarnedUnconnected = true;
      wxString lText = _("The models database could not be opened. The editor is disabled.");
      if (!mKeptDamagedDatabase.empty())
        lText += " " + wxString::Format(_("The damaged file is kept as \"%s\"."), wxString(mKeptDamagedDatabase));
      kvo::userDialogs().messageBox(lText, _("Warning"), wxOK | wxICON_WARNING, topWindow());
    }
    // Returning here also skips the tree, the choices, the table bindings and the project
    // observer, so nothing below runs without a database.
    mPanel->Enable(false);
    return;
  }
  if (!mKeptDamagedDatabase.empty()) {
    const wxString lText = wxString::Format(
        _("The models database \"%s\" was damaged and could not be opened. It is kept as \"%s\"; the editor goes "
          "on with a new, empty models database."),
        wxString(databasePath()), wxString(mKeptDamagedDatabase));
    // Cleared before the box is shown, so the message comes once even if initialize() runs again.
    // The text was built first because it needs the name.
    mKeptDamagedDatabase.clear();
    kvo::userDialogs().messageBox(lText, _("Warning"), wxOK | wxICON_WARNING, topWindow());
  }
  // The tree and the measure form are guarded separately: an error in one is shown and the other
  // is still filled.
  runGuarded([this]() { fillModelsTree(); });
  runGuarded([this]() {
    NewMeasurement* lPage = mPanel->mMeasurePage;
    if (!lPage) return;
    // Signals and axes are read within the same transaction scope, and each combo is emptied just
    // before it is refilled, so repeated calls do not double the entries.
    AutoTransaction lTransaction;
    std::vector<SignalTuple> lSignals;
    mQueryEngine->retrieveAll(lSignals);
    lPage->mSignalCombo->Clear();
    for (const SignalTuple& rSignal : lSignals) lPage->mSignalCombo->Append(kvo::toUnicode(rSignal.NAME));
    std::vector<AxisTuple> lAxes;
    mQueryEngine->retrieveAll(lAxes);
    lPage->mAxisCombo->Clear();
    for (const AxisTuple& rAxis : lAxes) lPage->mAxisCombo->Append(kvo::toUnicode(rAxis.NAME));
    kvo::fillSensorDevicesCombo(lPage->mInputDeviceCombo);
    if (wxDataViewCtrl* lTable = lPage->mThresholdsTable) {
      lTable->Bind(wxEVT_DATAVIEW_ITEM_START_EDITING, &QMEditor::focusThresholdsTable, this);
      lTable->Bind(wxEVT_DATAVIEW_ITEM_EDITING_STARTED, &QMEditorPanel::onConsumeEvent, mPanel);
      lTable->Bind(wxEVT_DATAVIEW_ITEM_EDITING_DONE, &QMEditor::onThresholdEditingDone, this);
    }
  });
  if (const boost::shared_ptr<ApplicationProject> lProject = ApplicationProject::getInstance()) {
    // Registered after the combos are filled, because a notification leads through observe() to
    // refillDeviceChoice(), which works on the device combo.
    lProject->addObserver(this, ApplicationProject::sSensorDevicesFlag);
    lProject->notifyObserver(this);
  }
}

void QMEditor::shutdown() {
  // The try-out stops first, while its view, timer and device still exist; the resets after it
  // then release them.
  stopTest();
  mRedrawTimer.reset();
  mTestView.reset();
  mTestDevice.reset();
  mLastTestDevice.reset();
  mLastTestSignal.clear();
  mLastTestAxis.clear();
  if (const boost::shared_ptr<ApplicationProject> lProject = ApplicationProject::getInstance())
    lProject->removeObserver(this);
  // Both items refer to lines of the panel's tree and mean nothing once it is gone.
  mSelectedItem = wxDataViewItem();
  mPreviousItem = wxDataViewItem();
  // From here on, methods that test the panel return early, and a later initialize() does nothing
  // until setPanel() is called again.
  mPanel = nullptr;
}

bool QMEditor::runGuarded(const std::function<void()>& pWork) {
  // The depth at entry marks what belongs to the callers. During an edit it is 1: if the work
  // pushes two more and throws, the count goes from 3 back to 1 and the edit's own transaction
  // survives.
  const std::size_t lDepth = mQueryEngine->getTransactionCount();
  std::wstring lError;
  try {
    pWork();
    return true;
  } catch (const QMEditorException& e) {
    // This handler has to stand before the one for std::exception, from which QMEditorException
    // derives. The attached message is preferred, since what() carries no wording meant for the
    // user.
    const std::wstring* lMessage = boost::get_error_info<QMEditorErrorMessage>(e);
    lError = lMessage ? *lMessage : kvo::toUnicode(e.what());
  } catch (const wruntime_error& e) {
    lError = e.getMessage();
  } catch (const std::exception& e) {
    lError = kvo::toUnicode(e.what());
  }
  // What the failed work pushed (a lookup's own transaction, a new edit's
  // transaction) is undone; the transactions open before stay.
  while (mQueryEngine->getTransactionCount() > lDepth) mQueryEngine->popRollbackTransaction();
  QMEDITOR_LOG(1, "QMEditor::runGuarded", lError);
  // The box opens only after the rollbacks, so the failed work holds no transaction while the user
  // reads it.
  showError(lError);
  return false;
}

void QMEditor::showError(const std::wstring& pText) {
  kvo::userDialogs().messageBox(pText, _("Error"), wxOK | wxICON_ERROR | wxCENTRE, topWindow());
}

// --- models tree

void QMEditor::fillModelsTree() {
  if (!mPanel || !mPanel->mModelsTree) return;
  wxDataViewTreeCtrl* lTree = mPanel->mModelsTree;
  std::vector<ModelTuple> lModels;
  {
    // The models are read before any line is deleted, so a failing query leaves the old tree
    // standing. The block ends this transaction before appendModelItems() opens one for each
    // model.
    AutoTransaction lTransaction;
    mQueryEngine->retrieveAll(lModels);
  }
  // The lines go: the mark and the model line are forgotten with them.
  mSelectedItem = wxDataViewItem();
  mPreviousItem = wxDataViewItem();
  lTree->DeleteAllItems();
  // The tree owns the data object given with a line and deletes it with the line. The root has no
  // record, hence the key -1.
  mPanel->mRootItem = lTree->AppendContainer(wxDataViewItem(), _("Models Database"), 0, 0,
                                             new MetadataTreeItem(MetadataTreeItem::sRootKind, -1));
  for (const ModelTuple& rModel : lModels) appendModelItems(rModel);
  lTree->Expand(mPanel->mRootItem);
  // The new tree has new lines, so the current records are worked out again. When nothing is
  // selected and no edit is open, they become default records.
  storeCurrentSelectedItem();
}

void QMEditor::appendModelItems(const ModelTuple& pModel) {
  wxDataViewTreeCtrl* lTree = mPanel->mModelsTree;
  // Makes a new object on each call, because every line owns its data and a shared one would be
  // deleted more than once. Lines that only describe the model carry the model's kind and key, so
  // selecting "Family: ..." or "Images" counts as selecting the model.
  const auto lModelData = [&pModel]() { return new MetadataTreeItem(MetadataTreeItem::sModelKind, pModel.ID_PK); };
  const wxDataViewItem lModelLine =
      lTree->AppendContainer(mPanel->mRootItem, kvo::toUnicode(pModel.NAME), -1, -1, lModelData());
  // One transaction scope serves all the lookups for this model, including findManufacturer(),
  // which opens none itself.
  AutoTransaction lTransaction;

  ManufacturerTuple lManufacturer(pModel.MANUFACTURER_FK);
  // A missing manufacturer row throws and ends the filling at this model, whereas the result of
  // the family lookup below is not checked.
  findManufacturer(lManufacturer);
  lTree->AppendItem(lModelLine, _("Manufacturer: ") + kvo::toUnicode(lManufacturer.NAME), -1, lModelData());

  FamilyTuple lFamily(pModel.FAMILY_FK);
  mQueryEngine->retrieveById(lFamily);
  lTree->AppendItem(lModelLine, _("Family: ") + kvo::toUnicode(lFamily.NAME), -1, lModelData());

  std::vector<ImageTuple> lImages;
  // Images hang on a list key shared with the model, not on the model's own key; tests and
  // measures are found in the same way through their list keys.
  mQueryEngine->retrieveAllByCondition(lImages, L"IMAGE_LIST_FK", pModel.IMAGE_LIST_FK);
  const wxDataViewItem lImagesLine = lTree->AppendContainer(lModelLine, _("Images"), -1, -1, lModelData());
  if (lImages.empty()) lTree->AppendItem(lImagesLine, _("No images are present."), -1, lModelData());
  for (const ImageTuple& rImage : lImages)
    lTree->AppendItem(lImagesLine, kvo::toUnicode(rImage.NAME), -1, lModelData());

  std::vector<TestTuple> lTests;
  mQueryEngine->retrieveAllByCondition(lTests, L"TEST_LIST_FK", pModel.TEST_LIST_FK);
  const wxDataViewItem lTestsLine = lTree->AppendContainer(lModelLine, _("Tests"), -1, -1, lModelData());
  if (lTests.empty()) lTree->AppendItem(lTestsLine, _("No tests present."), -1, lModelData());
  for (const TestTuple& rTest : lTests) {
    // Captures the loop's record by reference, so it may only be used within this turn of the
    // loop. The instructions line and the "Measures" line carry the test's key through it.
    const auto lTestData = [&rTest]() { return new MetadataTreeItem(MetadataTreeItem::sTestKind, rTest.ID_PK); };
    const wxDataViewItem lTestLine =
        lTree->AppendContainer(lTestsLine, kvo::toUnicode(rTest.NAME), -1, -1, lTestData());
    lTree->AppendItem(lTestLine, _("Operator instructions: ") + kvo::toUnicode(rTest.OPERATION_INSTRUCTIONS), -1,
                      lTestData());
    std::vector<MeasureTuple> lMeasures;
    mQueryEngine->retrieveAllByCondition(lMeasures, L"MEASURE_LIST_FK", rTest.MEASURE_LIST_FK);
    // The group line belongs to the test, not to a measure: selecting "Measures" or its
    // placeholder gives a current test but no current measure.
    const wxDataViewItem lMeasuresLine = lTree->AppendContainer(lTestLine, _("Measures"), -1, -1, lTestData());
    if (lMeasures.empty()) lTree->AppendItem(lMeasuresLine, _("No measures present."), -1, lTestData());
    for (const MeasureTuple& rMeasure : lMeasures) {
      const auto lMeasureData = [&rMeasure]() {
        return new MetadataTreeItem(MetadataTreeItem::sMeasureKind, rMeasure.ID_PK);
      };
      const wxDataViewItem lMeasureLine =
          lTree->AppendContainer(lMeasuresLine, kvo::toUnicode(rMeasure.NAME), -1, -1, lMeasureData());
      SignalTuple lSignal(rMeasure.SIGNAL_FK);
      mQueryEngine->retrieveById(lSignal);
      lTree->AppendItem(lMeasureLine, L"Signal: " + kvo::toUnicode(lSignal.NAME), -1, lMeasureData());
      AxisTuple lAxis(rMeasure.AXIS_FK);
      mQueryEngine->retrieveById(lAxis);
      lTree->AppendItem(lMeasureLine, _("Axis: ") + kvo::toUnicode(lAxis.NAME), -1, lMeasureData());
      // A duration of 2.5 shows as "2.5" in every language, though the label before it is
      // translated.
      lTree->AppendItem(lMeasureLine, _("Time duration: ") + plainNumber(rMeasure.DURATION), -1, lMeasureData());
    }
  }
}

void QMEditor::storeCurrentSelectedItem() {
  if (!mPanel || !mPanel->mModelsTree) return;
  // The walk climbs from the selected line to the root and collects one record of each kind. For a
  // measure it passes the measure, "Measures", the test, "Tests", the model and the root, which
  // fills all three records. For a test the measure keeps its default value, so no measure from an
  // earlier selection lingers.
  AutoTransaction lTransaction;
  ModelTuple lModel;
  TestTuple lTest;
  MeasureTuple lMeasure;
  wxDataViewItem lModelLine;
  wxDataViewItem lLine = mPanel->getSelectedItem();
  while (lLine.IsOk()) {
    if (const MetadataTreeItem* lData = mPanel->getMetadataItem(lLine)) {
      switch (lData->getKind()) {
        case MetadataTreeItem::sRootKind:
          break;
        case MetadataTreeItem::sModelKind:
          lModel = ModelTuple(lData->getKey());
          mQueryEngine->retrieveById(lModel);
          // Overwritten on the way up: "Tests" or "Images" also carries the model's kind, but the
          // model's own line is met last and is the one kept for the mark.
          lModelLine = lLine;
          break;
        case MetadataTreeItem::sTestKind:
          lTest = TestTuple(lData->getKey());
          mQueryEngine->retrieveById(lTest);
          break;
        case MetadataTreeItem::sMeasureKind:
          lMeasure = MeasureTuple(lData->getKey());
          mQueryEngine->retrieveById(lMeasure);
          break;
        default:
          QMEDITOR_ASSERT(false, "false", "QMEditor::storeCurrentSelectedItem", L"Bug!");
      }
    }
    // The parent of a top-level line is an invalid item, which ends the loop.
    lLine = mPanel->mModelsTree->GetStore()->GetParent(lLine);
  }
  // Assigned only after all lookups worked, and during an edit too, so the mark in the tree can
  // follow the selection while the records stay put.
  mSelectedItem = lModelLine;
  // The records under edit stay: a save writes what the page was opened on.
  if (mGUIState != QMED_IDLE) {
    // endCancelledEdit() reads this flag to catch up with the selection once the page is closed.
    mSelectionMovedDuringEdit = true;
    return;
  }
  mCurrentModel = lModel;
  mCurrentTest = lTest;
  mCurrentMeasure = lMeasure;
}

void QMEditor::onModelsTreeSelectionChanged(wxDataViewEvent&) {
  if (!mPanel || !mPanel->mModelsTree) return;
  runGuarded([this]() { storeCurrentSelectedItem(); });
  // Moving between two tests of the same model ends here, since the mark sits on the model line
  // and that has not changed. After a failed walk the old item is usually still in place and
  // nothing is redrawn.
  if (mSelectedItem == mPreviousItem) return;
  wxDataViewTreeCtrl* lTree = mPanel->mModelsTree;
  // An empty bundle takes the icon away. fillModelsTree() resets the previous item, so this never
  // touches a line deleted by a rebuild.
  if (mPreviousItem.IsOk()) lTree->SetItemIcon(mPreviousItem, wxBitmapBundle());
  if (mSelectedItem.IsOk()) {
    lTree->SetItemIcon(mSelectedItem, wxBitmapBundle(mSelectionMarker));
    lTree->EnsureVisible(mSelectedItem);
  }
  mPreviousItem = mSelectedItem;
}

void QMEditor::onModelsTreeContextMenu(wxDataViewEvent&) {
  if (!mPanel) return;
  // The walk runs before the menu opens because the menu's commands act on the current records,
  // not on the line itself.
  storeCurrentSelectedItem();
  const MetadataTreeItem* lItem = mPanel->getSelectedMetadataItem();
  // No menu appears during an edit; startEditing() would refuse a second edit in any case.
  if (!lItem || mGUIState != QMED_IDLE) return;
  switch (lItem->getKind()) {
    case MetadataTreeItem::sRootKind:
      mPanel->showContextMenu(mPanel->mRootMenu, wxString());
      break;
    case MetadataTreeItem::sModelKind: {
      ModelTuple lModel(lItem->getKey());
      // The row is read again for the title, so the menu shows the name as stored and not the text
      // of the tree line.
      findModel(lModel);
      mPanel->showContextMenu(mPanel->mModelMenu, L"Model: " + kvo::toUnicode(lModel.NAME));
      break;
    }
    case MetadataTreeItem::sTestKind: {
      TestTuple lTest(lItem->getKey());
      findTest(lTest);
      mPanel->showContextMenu(mPanel->mTestMenu, L"Test: " + kvo::toUnicode(lTest.NAME));
      break;
    }
    case MetadataTreeItem::sMeasureKind: {
      MeasureTuple lMeasure(lItem->getKey());
      findMeasure(lMeasure);
      mPanel->showContextMenu(mPanel->mMeasureMenu, L"Measure: " + kvo::toUnicode(lMeasure.NAME));
      break;
    }
    default:
      break;
  }
}

void QMEditor::findModel(ModelTuple& rModel) {
  // With an edit open this transaction lies above the edit's own, so the lookup leaves that one in
  // place.
  AutoTransaction lTransaction;
  if (!mQueryEngine->retrieveById(rModel)) throw wruntime_error(L"Error: cannot find the Model.");
}

void QMEditor::findTest(TestTuple& rTest) {
  AutoTransaction lTransaction;
  if (!mQueryEngine->retrieveById(rTest)) throw wruntime_error(L"Error: cannot find the Test.");
}

void QMEditor::findMeasure(MeasureTuple& rMeasure) {
  AutoTransaction lTransaction;
  if (!mQueryEngine->retrieveById(rMeasure)) throw wruntime_error(L"Error: cannot find the Measure.");
}

void QMEditor::findManufacturer(ManufacturerTuple& rManufacturer) {
  // Opens no transaction, unlike the three lookups before it: the caller must hold one, as
  // appendModelItems() does.
  if (!mQueryEngine->retrieveById(rManufacturer)) throw wruntime_error(L"Error: cannot find the Manufacturer.");
}

// --- edits

// Every edit starts here, and only from QMED_IDLE: a start command that
// comes while an edit is open (a key repeated on a menu entry, a button and
// a menu at once) is refused, whatever brought it, and changes nothing.
void QMEditor::startEditing(std::int32_t pState, const std::function<void()>& pOpen) {
  if (mGUIState != QMED_IDLE) {
    KVO_LOG(15, L"An edit is open: the command that starts another one is refused.");
    return;
  }
  // Pushed before the page is opened, so that rows created by pOpen belong to the edit and vanish
  // when it is cancelled.
  beginTransaction();
  pOpen();
  // Set only after pOpen returned. If it throws, the editor stays idle, and the transaction pushed
  // above is left for the caller's runGuarded() to roll back.
  mGUIState = pState;
  mSelectionMovedDuringEdit = false;
}

namespace {

// Tells the first field of the page whose text is longer than its column
// holds; false then, and nothing is written.
bool textsFit(const std::vector<kvo::TextField>& pFields) {
  const wxString lRefusal = kvo::overlongFieldMessage(pFields);
  if (lRefusal.empty()) return true;
  kvo::userDialogs().messageBox(lRefusal, _("Warning"), wxOK | wxICON_WARNING | wxCENTRE, topWindow());
  return false;
}

}  // namespace

void QMEditor::startNewModelEditing() {
  startEditing(QMED_MODEL_EDITING, [this]() {
    ModelTuple lModel;
    // The row is created inside the edit's transaction. It has to be in mCurrentModel before
    // loadModelPanel(), which takes no argument.
    createModel(lModel);
    mCurrentModel = lModel;
    loadModelPanel();
    mPanel->showModelPage();
  });
}

void QMEditor::startModelEditing() {
  startEditing(QMED_MODEL_EDITING, [this]() {
    // Opens the model found by the last selection walk; no record is created.
    loadModelPanel();
    mPanel->showModelPage();
  });
}

void QMEditor::startNewTestEditing() {
  startEditing(QMED_TEST_EDITING, [this]() {
    TestTuple lTest;
    // The list key ties the new test to its model. It comes from the last selection walk, so a
    // model, or a line below one, has to be selected.
    lTest.TEST_LIST_FK = mCurrentModel.TEST_LIST_FK;
    createTest(lTest);
    mCurrentTest = lTest;
    loadTestPanel();
    mPanel->showTestPage();
  });
}

void QMEditor::startTestEditing() {
  startEditing(QMED_TEST_EDITING, [this]() {
    loadTestPanel();
    mPanel->showTestPage();
  });
}

void QMEditor::startNewMeasureEditing() {
  startEditing(QMED_MEASURE_EDITING, [this]() {
    MeasureTuple lMeasure;
    // The new measure joins the current test in the same way, through the test's measure list.
    lMeasure.MEASURE_LIST_FK = mCurrentTest.MEASURE_LIST_FK;
    createMeasure(lMeasure);
    mCurrentMeasure = lMeasure;
    loadMeasurePanel();
    mPanel->showMeasurePage();
  });
}

void QMEditor::startMeasureEditing() {
  startEditing(QMED_MEASURE_EDITING, [this]() {
    loadMeasurePanel();
    mPanel->showMeasurePage();
  });
}

void QMEditor::finishEditing() {
  // The line of the record just saved is shown and selected again in the
  // new tree, its branch open.
  std::int32_t lKind = -1;
  std::int32_t lKey = -1;
  // Kind and key are noted before the rebuild, because fillModelsTree() ends with a walk that
  // replaces the current records.
  if (mGUIState == QMED_MODEL_EDITING) {
    lKind = MetadataTreeItem::sModelKind;
    lKey = mCurrentModel.ID_PK;
  } else if (mGUIState == QMED_TEST_EDITING) {
    lKind = MetadataTreeItem::sTestKind;
    lKey = mCurrentTest.ID_PK;
  } else if (mGUIState == QMED_MEASURE_EDITING) {
    lKind = MetadataTreeItem::sMeasureKind;
    lKey = mCurrentMeasure.ID_PK;
  }
  // The commit comes first, so the rebuilt tree reads what was just saved.
  commitTransaction();
  mPanel->hidePages();
  // Has to be idle before the rebuild: otherwise the walk would keep the edited records and merely
  // note that the selection moved.
  mGUIState = QMED_IDLE;
  fillModelsTree();
  revealLine(lKind, lKey);
}

void QMEditor::revealLine(std::int32_t pKind, std::int32_t pKey) {
  // A negative key stands for no record, such as the -1 that finishEditing() starts with.
  if (!mPanel || !mPanel->mModelsTree || pKey < 0) return;
  wxDataViewTreeCtrl* lTree = mPanel->mModelsTree;
  // Depth first: the record's own line comes before the lines below it.
  std::vector<wxDataViewItem> lOpen = {mPanel->mRootItem};
  while (!lOpen.empty()) {
    const wxDataViewItem lItem = lOpen.back();
    lOpen.pop_back();
    const MetadataTreeItem* lData = mPanel->getMetadataItem(lItem);
    // Group and description lines share the kind and key of their record, so several lines may
    // match. The first one met is the record's own line, and the search stops there.
    if (lData && lData->getKind() == pKind && lData->getKey() == pKey) {
      lTree->EnsureVisible(lItem);
      lTree->Expand(lItem);
      lTree->Select(lItem);
      // The walk is called directly, so the current records are right without waiting for a
      // selection event.
      storeCurrentSelectedItem();
      return;
    }
    wxDataViewItemArray lChildren;
    lTree->GetStore()->GetChildren(lItem, lChildren);
    // Pushed last to first, so the stack gives them back in display order: children A, B, C go on
    // as C, B, A, and A is taken next.
    for (std::size_t i = lChildren.size(); i > 0; --i) lOpen.push_back(lChildren[i - 1]);
  }
}

void QMEditor::saveModelEditing() {
  if (!isModelFormComplete()) {
    // When the page names no missing field, the save is refused without a message.
    const wxString lMissing = mPanel && mPanel->mModelPage ? mPanel->mModelPage->missingField() : wxString();
    if (!lMissing.empty())
      kvo::userDialogs().messageBox(lMissing, _("Warning"), wxOK | wxICON_WARNING | wxCENTRE, topWindow());
    return;
  }
  // The pointers need no test here: the completeness check above is false without a panel or a
  // page.
  if (!textsFit(mPanel->mModelPage->textFields())) return;
  // On failure the state and the edit's transaction are left as they are, so the user can correct
  // the form and save again, or cancel.
  if (!updateModel()) {
    showError(_("The model could not be saved. Cancel the edit or try again.").ToStdWstring());
    return;
  }
  finishEditing();
}

void QMEditor::saveTestEditing() {
  // Refused without a message, and before the page pointer is used below.
  if (!isTestFormComplete()) return;
  if (!textsFit(mPanel->mTestPage->textFields())) return;
  if (!updateTest()) {
    showError(_("The test could not be saved. Cancel the edit or try again.").ToStdWstring());
    return;
  }
  finishEditing();
}

void QMEditor::saveMeasureEditing() {
  // A duration that is no number above 0 (an empty one too) is refused,
  // naming the field; the edit stays open.
  double lDuration = 0;
  NewMeasurement* lPage = mPanel ? mPanel->mMeasurePage : nullptr;
  if (lPage && lPage->mDurationText &&
      !kvo::durationField().take(lPage->mDurationText->GetValue(), lDuration, topWindow()))
    return;
  // Checked after the duration, so that a bad number is named to the user before this silent
  // refusal can hide it. The number read above serves only that check.
  if (!isMeasureFormComplete()) return;
  if (!textsFit(mPanel->mMeasurePage->textFields())) return;
  if (!updateMeasure()) {
    showError(_("The measure could not be saved. Cancel the edit or try again.").ToStdWstring());
    return;
  }
  finishEditing();
  // Only measures are tried out live, so this is the one save that has a test to stop.
  stopTest();
}

void QMEditor::endCancelledEdit() {
  mPanel->hidePages();
  // Must come before the walk, which replaces the current records only when idle.
  mGUIState = QMED_IDLE;
  // The tree's selection moved while the page was open: follow it now.
  if (mSelectionMovedDuringEdit) storeCurrentSelectedItem();
  mSelectionMovedDuringEdit = false;
}

void QMEditor::cancelModelEditing() {
  // Takes the topmost transaction, so nothing may have been left above the edit's own. A model
  // created for this edit disappears with it.
  mQueryEngine->popRollbackTransaction();
  // The record may no longer exist after the rollback, so it is dropped. If the selection did not
  // move meanwhile, the current model stays empty until the next walk.
  mCurrentModel = ModelTuple();
  endCancelledEdit();
}

void QMEditor::cancelTestEditing() {
  mQueryEngine->popRollbackTransaction();
  mCurrentTest = TestTuple();
  endCancelledEdit();
}

void QMEditor::cancelMeasureEditing() {
  mQueryEngine->popRollbackTransaction();
  mCurrentMeasure = MeasureTuple();
  // The try-out ends before the page is hidden.
  stopTest();
  endCancelledEdit();
}

void QMEditor::removeSelectedModel() {
  // Copied first, so the question and the removal concern the same record whatever happens to the
  // current one.
  const std::int32_t lKey = mCurrentModel.ID_PK;
  bool lRemoved = false;
  {
    // The question is asked within this transaction, which therefore stays open until the user
    // answers; exportDatabase() copies nothing during that time.
    AutoTransaction lTransaction;
    ModelTuple lModel(lKey);
    mQueryEngine->retrieveById(lModel);
    const wxString lText = _("Delete model '") + kvo::toUnicode(lModel.NAME) + L"' ?";
    if (kvo::userDialogs().messageBox(lText, _("Question"), wxYES_NO | wxICON_QUESTION, topWindow()) == wxYES) {
      removeModel(lKey);
      lRemoved = true;
    }
  }
  // Rebuilt only after the block has closed its transaction. An answer other than Yes leaves tree
  // and selection untouched.
  if (lRemoved) fillModelsTree();
}

void QMEditor::removeSelectedTest() {
  // Same sequence as for a model: note the key, ask, remove, close the transaction, rebuild.
  const std::int32_t lKey = mCurrentTest.ID_PK;
  bool lRemoved = false;
  {
    AutoTransaction lTransaction;
    TestTuple lTest(lKey);
    mQueryEngine->retrieveById(lTest);
    const wxString lText = _("Delete test '") + kvo::toUnicode(lTest.NAME) + L"' ?";
    if (kvo::userDialogs().messageBox(lText, _("Question"), wxYES_NO | wxICON_QUESTION, topWindow()) == wxYES) {
      removeTest(lKey);
      lRemoved = true;
    }
  }
  if (lRemoved) fillModelsTree();
}

void QMEditor::removeSelectedMeasure() {
  // The key is that of the measure found by the last walk, and a rebuild afterwards collects the
  // current records anew.
  const std::int32_t lKey = mCurrentMeasure.ID_PK;
  bool lRemoved = false;
  {
    AutoTransaction lTransaction;
    MeasureTuple lMeasure(lKey);
    mQueryEngine->retrieveById(lMeasure);
    const wxString lText = _("Delete measure '") + kvo::toUnicode(lMeasure.NAME) + L"' ?";
    if (kvo::userDialogs().messageBox(lText, L"Question", wxYES_NO | wxICON_QUESTION, topWindow()) == wxYES) {
      removeMeasure(lKey);
      lRemoved = true;
    }
  }
  if (lRemoved) fillModelsTree();
}

// --- export

std::wstring QMEditor::databasePath() {
  IApplication* lApp = IApplication::get();
  // Folder and file name have to match those the constructor opens; the name is written out in
  // both places.
  const wxFileName lPath(lApp ? lApp->getUserDataDirectory() : std::wstring(L"."), L"qmeditordb.fdb");
  return lPath.GetFullPath().ToStdWstring();
}

QMEditor::ExportResult QMEditor::exportDatabase(const std::wstring& pPath) {
  ExportResult lResult;
  QueryEngine& rEngine = QueryEngine::getInstance();
  // An open transaction may hold pages the file does not have yet.
  if (rEngine.getTransactionCount() > 0) return lResult;
  const IBPP::Database& rDatabase = rEngine.getDatabase();
  // A database the engine could not attach again after an earlier export is
  // still its own: it is copied and attached again too.
  const bool lOwn = rDatabase != nullptr;
  // The engine's own name for its file is preferred, as it may have been opened elsewhere than at
  // the default path.
  const std::wstring lSource = lOwn ? kvo::toUnicode(rDatabase->DatabaseName()) : databasePath();
  // Tested before the engine detaches, so choosing the database itself as the target leaves the
  // connection alone.
  if (wxFileName(lSource).SameAs(wxFileName(pPath))) {
    lResult.mOntoItself = true;
    return lResult;
  }
  try {
    // The engine lets go of the file while it is copied: the copy holds
    // every committed row and nothing half written.
    if (lOwn && rDatabase->Connected()) rDatabase->Disconnect();
  } catch (const IBPP::Exception& e) {
    QMEDITOR_LOG(1, "QMEditor::exportDatabase", e.what());
    // If the engine cannot let go of the file, no copy is tried and the target is left as it was.
    return lResult;
  }
  lResult.mCopied = kvo::copyWholeFile(kvo::toANSI(lSource), kvo::toANSI(pPath), &lResult.mFailure);
  // Attached again whether or not the copy worked. The two outcomes are independent: mCopied can
  // be true while mAttachError holds a message, and a caller has to look at both.
  if (lOwn) lResult.mAttachError = attachDatabaseAgain();
  return lResult;
}

std::wstring QMEditor::attachDatabaseAgain() {
  const IBPP::Database& rDatabase = QueryEngine::getInstance().getDatabase();
  if (!rDatabase) return std::wstring();
  try {
    rDatabase->Connect();
  } catch (const IBPP::Exception& e) {
    QMEDITOR_LOG(1, "QMEditor::attachDatabaseAgain", e.what());
    // The log gets the full what() text, the caller the engine's shorter message. An empty string
    // means success, so callers test for emptiness.
    return kvo::toUnicode(e.ErrorMessage());
  }
  return std::wstring();
}

// --- the forms

bool QMEditor::isModelFormComplete() const { return mPanel && mPanel->mModelPage && mPanel->mModelPage->isComplete(); }

bool QMEditor::isTestFormComplete() const { return mPanel && mPanel->mTestPage && mPanel->mTestPage->isComplete(); }

// False without a panel or page, which is what lets saveMeasureEditing() use both pointers
// afterwards.
bool QMEditor::isMeasureFormComplete() const {
  return mPanel && mPanel->mMeasurePage && mPanel->mMeasurePage->isComplete();
}

void QMEditor::clearTestForm() {
  if (mPanel && mPanel->mTestPage) mPanel->mTestPage->clear();
}

void QMEditor::clearMeasureForm() {
  if (mPanel && mPanel->mMeasurePage) mPanel->mMeasurePage->clear();
  stopTest();
  // Forgetting the last tried selection makes the next try-out build a new view, even for the same
  // device, signal and axis.
  mLastTestSignal.clear();
  mLastTestAxis.clear();
  mLastTestDevice.reset();
}

void QMEditor::showPreviousImage() {
  // The first test covers an empty list and the starting index, the largest unsigned value; the
  // second stops at the first image without wrapping round.
  if (mCurrentImageIndex >= mImages.size() || mCurrentImageIndex == 0) return;
  --mCurrentImageIndex;
  showCurrentImage();
}

void QMEditor::showNextImage() {
  // The order matters: the starting index is caught by the first test, before adding 1 could wrap
  // it to 0. With three images, index 1 moves to 2 and index 2 stays.
  if (mCurrentImageIndex >= mImages.size() || mCurrentImageIndex + 1 >= mImages.size()) return;
  ++mCurrentImageIndex;
  showCurrentImage();
}

void QMEditor::showCurrentImage() {
  if (!mPanel || !mPanel->mTestPage || mCurrentImageIndex >= mImages.size()) return;
  // showMachineImage() also resets the hot spot, so paging to another image discards the one drawn
  // on the last.
  mPanel->mTestPage->showMachineImage(mImages[mCurrentImageIndex]);
}

void QMEditor::refreshDevices() {
  if (const boost::shared_ptr<ApplicationProject> lProject = ApplicationProject::getInstance())
    lProject->refreshConnectedDevicesWithBusyStatus();
}

void QMEditor::focusThresholdsTable(wxDataViewEvent&) {
  if (mPanel && mPanel->mMeasurePage) mPanel->mMeasurePage->focusThresholdsTable();
}

// The new value is applied as soon as the cell's editing ends, with no separate command.
void QMEditor::onThresholdEditingDone(wxDataViewEvent&) { applyThresholds(); }

void QMEditor::addThreshold() {
  if (!mPanel || !mPanel->mMeasurePage) return;
  mPanel->mMeasurePage->addThreshold();
  applyThresholds();
}

void QMEditor::removeThreshold() {
  if (!mPanel || !mPanel->mMeasurePage) return;
  // Applied only when a line was really removed; with none selected the thresholds in use stay as
  // they are.
  if (mPanel->mMeasurePage->removeSelectedThreshold()) applyThresholds();
}

void QMEditor::removeAllThresholds() {
  if (!mPanel || !mPanel->mMeasurePage) return;
  mPanel->mMeasurePage->clearThresholds();
  // Applied even when the table was already empty, so the running test matches the table in either
  // case.
  applyThresholds();
}

void QMEditor::refillDeviceChoice() {
  // The devices are asked for on behalf of this observer even when there is no combo to fill.
  if (const boost::shared_ptr<ApplicationProject> lProject = ApplicationProject::getInstance())
    lProject->getSensorDevices(this);
  wxComboBox* lChoice = mPanel && mPanel->mMeasurePage ? mPanel->mMeasurePage->mInputDeviceCombo : nullptr;
  if (!lChoice) return;
  kvo::fillSensorDevicesCombo(lChoice);
  // Picks the first entry only if the refill left nothing selected; an empty combo keeps no
  // selection.
  if (lChoice->GetSelection() == wxNOT_FOUND && lChoice->GetCount() > 0) lChoice->SetSelection(0);
}
