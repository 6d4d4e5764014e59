// The wizard: its steps, the navigation between them, the choice of model,
// instance and tests, the preparation page and the stored reports.
#include <wx/artprov.h>

#include <boost/date_time/posix_time/posix_time.hpp>

#include "galdrun/tormidaapp.h"
#include "galdrun/tormidaframe.h"
#include "galdrun/tormidatext.h"
#include "rizazureva/foundation/log.h"
#include "rizazureva/foundation/unicode.h"
#include "wxcomponents/widgets/htmlpage.h"
#include "wxcomponents/inspection/machineinstancepointview.h"
#include "wxcomponents/inspection/machineinstanceview.h"
#include "wxcomponents/inspection/machineselection.h"
#include "wxcomponents/modelsdb/metadatatreeitem.h"
#include "wxcomponents/inspection/newmachineinstance.h"
#include "wxcomponents/shell/newview.h"
#include "wxcomponents/inspection/pointofmeasurementtestview.h"
#include "wxcomponents/inspection/testreportbrowserview.h"
#include "wxcomponents/inspection/testreportview.h"
#include "wxcomponents/modelsdb/qmeditorhotspot.h"
#include "wxcomponents/modelsdb/qmeditorqueryengine.h"
#include "wxcomponents/project/applicationproject.h"
#include "wxcomponents/widgets/componentsmisc.h"
#include "wxcomponents/widgets/imagecontrols.h"
#include "wxcomponents/widgets/userdialogs.h"

namespace {

// Texts of the database tuples are narrow strings. This turns them into what the controls take,
// and kvo::toANSI goes the other way when the handlers below fill a tuple.
wxString fromNarrow(const std::string& pText) { return wxString(kvo::toUnicode(pText)); }

// An image row without bytes gives an invalid wxImage instead of being handed to the decoder.
// Callers have to test IsOk() before they show the result.
wxImage decodedImage(const ImageTuple& pImage) {
  if (pImage.IMAGE_RAW.empty()) return wxImage();
  return kvo::loadImageFromMemory(pImage.IMAGE_RAW.data(), pImage.IMAGE_RAW.size());
}

wxBitmap missingImage() { return wxArtProvider::GetBitmap(wxART_MISSING_IMAGE, wxART_OTHER, wxSize(32, 32)); }

}  // namespace

// The handlers below first set the state a step reads (instance, test queue, test and measure) and
// then call this, which loads the step's data and shows its pane. Without a frame nothing changes,
// not even mCurrentStep.
void TormidaApp::goToStep(int pStep) {
  TormidaFrame* lFrame = getFrame();
  if (!lFrame) return;
  mCurrentStep = pStep;
  wxAuiManager& rManager = lFrame->getAuiManager();
  // All the wizard's panes are hidden first, so the switch below only has to show one and no step
  // needs to know which one came before it.
  for (const wxString* lName :
       {&TormidaFrame::sActivitySelectionPane, &TormidaFrame::sMachineSelectionPane,
        &TormidaFrame::sMachineInstancePane, &TormidaFrame::sMachineTestPane, &TormidaFrame::sExecuteTestPane,
        &TormidaFrame::sTestReportPane, &TormidaFrame::sHistoryReportPane, &TormidaFrame::sDevicesPane}) {
    wxAuiPaneInfo& rPane = rManager.GetPane(*lName);
    // GetPane answers an unknown name with an empty pane info that is not IsOk(), and that one
    // must not be changed.
    if (rPane.IsOk()) rPane.Hide();
  }

  switch (pStep) {
    case 0:
      showPane(rManager, TormidaFrame::sActivitySelectionPane);
      break;
    case 1:
      // Entering this step starts the choice afresh: the model list is read again and the instance
      // chosen earlier is forgotten, with its list emptied until a model is selected.
      loadMachineModels();
      resetMachineInstanceSelection();
      showPane(rManager, TormidaFrame::sMachineSelectionPane);
      break;
    case 2: {
      AutoTransaction lTransaction;
      // The model comes from the chosen instance's foreign key, so the caption, the images and the
      // tests of this step belong to that instance.
      ModelTuple lModel(mCurrentMachineInstance.MACHINE_FK);
      mQueryEngine->retrieveById(lModel);
      rManager.GetPane(TormidaFrame::sMachineInstancePane)
          .Caption(_("Model Test Selection   - Model: ") + fromNarrow(lModel.NAME) + _("  - Model Instance: ") +
                   fromNarrow(mCurrentMachineInstance.SERIAL_NUMBER));
      std::vector<ImageTuple> lImages;
      mQueryEngine->retrieveAllByCondition(lImages, L"IMAGE_LIST_FK", lModel.IMAGE_LIST_FK);
      // The two lists run in parallel: entry n of mMachineImageIds is the key of picture n. An
      // image that cannot be decoded still takes its place in both, otherwise the marks of one
      // picture would appear on another.
      mMachineImages.clear();
      mMachineImageIds.clear();
      for (const ImageTuple& rImage : lImages) {
        mMachineImages.push_back(decodedImage(rImage));
        mMachineImageIds.push_back(rImage.ID_PK);
      }
      mCurrentMachineImageIndex = 0;
      ImageScrolledPanel* lPanel = lFrame->getMachineInstanceView()->mMachineImageISP;
      if (lPanel) {
        // Without an image the previous machine's must not stay.
        if (!mMachineImages.empty() && mMachineImages.front().IsOk())
          lPanel->setBitmap(wxBitmap(mMachineImages.front()));
        else
          lPanel->setBitmap(missingImage());
      }
      // This has to follow the filling of mMachineImageIds and the reset of the index, because it
      // looks up the current image's key through both.
      loadModelTests();
      showPane(rManager, TormidaFrame::sMachineInstancePane);
      break;
    }
    case 3:
      // Reads the last entry of mTestQueue, so the queue must be filled before this step is
      // entered.
      showPreparationInstructions();
      showPane(rManager, TormidaFrame::sMachineTestPane);
      break;
    case 4: {
      // The caption takes the names from mCurrentTest and mCurrentMeasure, which onPreparationNext
      // sets before it comes here.
      rManager.GetPane(TormidaFrame::sExecuteTestPane)
          .Caption(_("Machine Test Execution   - Machine Serial Number: ") +
                   fromNarrow(mCurrentMachineInstance.SERIAL_NUMBER) + _("    -  Test: ") +
                   fromNarrow(mCurrentTest.NAME) + _("   -  Measure: ") + fromNarrow(mCurrentMeasure.NAME));
      setupTestView();
      PointOfMeasurementTestView* lView = lFrame->getPointOfMeasurementTestView();
      if (lView->mReportBT) lView->mReportBT->Enable(false);
      showPane(rManager, TormidaFrame::sExecuteTestPane);
      break;
    }
    case 5: {
      TestReportView* lView = lFrame->getTestReportView();
      kvo::setHtmlPage(lView->mReportHW, buildTestReport());
      // Notes typed for the previous test would otherwise be stored with this report, since
      // onSaveReport appends whatever the control holds.
      if (lView->mOperatorNotesTC) lView->mOperatorNotesTC->Clear();
      showPane(rManager, TormidaFrame::sTestReportPane);
      break;
    }
    case 6: {
      AutoTransaction lTransaction;
      std::vector<TestReportTuple> lReports;
      mQueryEngine->retrieveAll(lReports);
      TestReportBrowserView* lBrowser = lFrame->getTestReportBrowserView();
      // The browser's rows are rebuilt from the database on each entry, so a report saved a moment
      // ago is listed. The page beside them starts blank until a row is selected.
      lBrowser->mReportsModel->clear();
      for (const TestReportTuple& rReport : lReports) lBrowser->mReportsModel->addTestReport(rReport);
      kvo::setHtmlPage(lBrowser->mReportHW, wxString());
      showPane(rManager, TormidaFrame::sHistoryReportPane);
      break;
    }
    default:
      KVO_ASSERT(false, "Error: no wizard step " << pStep);
      break;
  }
  if (pStep >= 0 && pStep <= 2) lFrame->getMachineInstanceView()->Layout();
  // Hiding, showing and captions only change the pane infos. The window follows when the manager
  // is updated, so this comes last and covers the whole switch.
  rManager.Update();
}

// --- step 1

void TormidaApp::loadMachineModels() {
  TormidaFrame* lFrame = getFrame();
  if (!lFrame) return;
  AutoTransaction lTransaction;
  std::vector<ModelTuple> lModels;
  mQueryEngine->retrieveAll(lModels);
  ModelDVCModel* lStore = lFrame->getMachineSelection()->mModelsModel.get();
  // The rows are rebuilt from nothing, as this runs each time step 1 is entered and would
  // otherwise append every model again.
  lStore->DeleteAllItems();
  for (const ModelTuple& rModel : lModels) {
    ManufacturerTuple lManufacturer(rModel.MANUFACTURER_FK);
    mQueryEngine->retrieveById(lManufacturer);
    FamilyTuple lFamily(rModel.FAMILY_FK);
    mQueryEngine->retrieveById(lFamily);
    wxVector<wxVariant> lValues;
    lValues.push_back(wxVariant(fromNarrow(rModel.NAME)));
    lValues.push_back(wxVariant(fromNarrow(lManufacturer.NAME)));
    lValues.push_back(wxVariant(fromNarrow(lFamily.NAME)));
    // The values go in column order: model, manufacturer, family. The row's data is a
    // MetadataTreeItem with the model's key, by which onMachineSelected and
    // selectCreatedMachineInstance find the model again without relying on row numbers or names.
    lStore->AppendItem(lValues,
                       reinterpret_cast<wxUIntPtr>(new MetadataTreeItem(MetadataTreeItem::sModelKind, rModel.ID_PK)));
  }
}

void TormidaApp::loadMachineInstances() {
  TormidaFrame* lFrame = getFrame();
  if (!lFrame) return;
  AutoTransaction lTransaction;
  std::vector<MachineInstanceTuple> lInstances;
  // Only mCurrentModel's key matters here, so callers set mCurrentModel before the call. A model
  // without instances leaves an empty list.
  mQueryEngine->retrieveAllByCondition(lInstances, L"MACHINE_FK", mCurrentModel.ID_PK);
  ModelInstanceDVCModel* lModel = lFrame->getMachineSelection()->mInstancesModel.get();
  lModel->clear();
  for (const MachineInstanceTuple& rInstance : lInstances) lModel->addMachineInstance(rInstance);
}

// A default tuple stands for "no instance chosen". The list is emptied too, so that no row of an
// earlier model can still be picked.
void TormidaApp::resetMachineInstanceSelection() {
  mCurrentMachineInstance = MachineInstanceTuple();
  if (TormidaFrame* lFrame = getFrame()) lFrame->getMachineSelection()->mInstancesModel->clear();
}

void TormidaApp::onMachineSelected(wxDataViewEvent&) {
  TormidaFrame* lFrame = getFrame();
  if (!lFrame) return;
  MachineSelection* lSelection = lFrame->getMachineSelection();
  if (!lSelection->mModelsList) return;
  const MetadataTreeItem* lItem = lSelection->mModelsModel->getMetadataItem(lSelection->mModelsList->GetSelection());
  // A cleared selection or a row that is not a model leaves the current model and its instances as
  // they are.
  if (!lItem || lItem->getKind() != MetadataTreeItem::sModelKind) return;
  AutoTransaction lTransaction;
  // retrieveById looks a tuple up by the key it already carries, so the key is set first and the
  // other columns are filled from the row.
  mCurrentModel.ID_PK = lItem->getKey();
  mQueryEngine->retrieveById(mCurrentModel);
  loadMachineInstances();
}

void TormidaApp::onMachineInstanceSelected(wxDataViewEvent& rEvent) {
  TormidaFrame* lFrame = getFrame();
  if (!lFrame || !rEvent.GetItem().IsOk()) return;  // a cleared selection carries no row
  ModelInstanceDVCModel* lModel = lFrame->getMachineSelection()->mInstancesModel.get();
  const unsigned int lRow = lModel->GetRow(rEvent.GetItem());
  if (lRow >= lModel->getMachineInstances().size()) return;
  // A copy is taken and read again from the database, so the chosen instance has the stored values
  // and not those of the time the list was loaded. If the row can no longer be read, the choice
  // falls back to an empty instance.
  MachineInstanceTuple lInstance = lModel->getMachineInstances()[lRow];
  AutoTransaction lTransaction;
  if (mQueryEngine->retrieveById(lInstance))
    mCurrentMachineInstance = lInstance;
  else
    mCurrentMachineInstance = MachineInstanceTuple();
}

void TormidaApp::onMachineSelection_Create(wxCommandEvent&) {
  TormidaFrame* lFrame = getFrame();
  if (!lFrame) return;
  NewMachineInstance lDialog;
  MachineInstanceTuple lCreated;
  {
    // The transaction covers the reading of the models, the modal dialog and the insert. The
    // braces end it before the lists are loaded again below.
    AutoTransaction lTransaction;
    std::vector<ModelTuple> lModels;
    mQueryEngine->retrieveAll(lModels);
    lDialog.Create(lFrame);
    if (lDialog.mMachineModelsCB) {
      lDialog.mMachineModelsCB->Clear();
      // The model chosen in the list comes preselected.
      MachineSelection* lSelection = lFrame->getMachineSelection();
      const bool lChosen = lSelection && lSelection->mModelsList && lSelection->mModelsList->GetSelection().IsOk();
      for (ModelTuple& rModel : lModels) {
        // The combo box keeps a pointer to each element of lModels as client data. The vector must
        // therefore neither grow nor be cleared until the chosen entry has been read back after
        // ShowModal.
        const int lIndex = lDialog.mMachineModelsCB->Append(fromNarrow(rModel.NAME), &rModel);
        if (lChosen && rModel.ID_PK == mCurrentModel.ID_PK) lDialog.mMachineModelsCB->SetSelection(lIndex);
      }
    }
    if (lDialog.ShowModal() == wxID_OK && lDialog.mMachineModelsCB) {
      const int lSelected = lDialog.mMachineModelsCB->GetSelection();
      KVO_ASSERT(lSelected != wxNOT_FOUND, "no model chosen");
      if (lSelected != wxNOT_FOUND) {
        const ModelTuple* lModel = static_cast<const ModelTuple*>(lDialog.mMachineModelsCB->GetClientData(lSelected));
        MachineInstanceTuple lInstance;
        lInstance.NAME = kvo::toANSI(lDialog.mIdentification.ToStdWstring());
        lInstance.MACHINE_FK = lModel->ID_PK;
        lInstance.SERIAL_NUMBER = kvo::toANSI(lDialog.mSerialNumber.ToStdWstring());
        lInstance.LOCATION = kvo::toANSI(lDialog.mLocation.ToStdWstring());
        // lCreated is only set after a successful insert, and its key is what the code after the
        // block goes by. A cancelled dialog, a missing model and a failed insert all leave it at
        // its default.
        if (mQueryEngine->insert(lInstance))
          lCreated = lInstance;
        else
          kvo::userDialogs().messageBox(_("The machine instance could not be saved in the models database."),
                                        _("Error"), wxOK | wxICON_ERROR | wxCENTRE, lFrame);
      }
    }
    lModels.clear();
  }
  // After the commit: the new row is seen by the next transaction.
  if (lCreated.ID_PK == -1) {
    // A key of -1 means that nothing was created. The instances of the current model are simply
    // listed again, and the selected model stays.
    loadMachineInstances();
    return;
  }
  selectCreatedMachineInstance(lCreated);
}

// Brings both lists and the current model and instance in line with a row just inserted. It loads
// the model and its instances itself, so the outcome does not depend on Select() raising
// onMachineSelected.
void TormidaApp::selectCreatedMachineInstance(const MachineInstanceTuple& pInstance) {
  TormidaFrame* lFrame = getFrame();
  if (!lFrame) return;
  MachineSelection* lSelection = lFrame->getMachineSelection();
  // Its model, chosen in the dialog, becomes the list's.
  ModelDVCModel* lModels = lSelection->mModelsModel.get();
  for (unsigned int lRow = 0; lRow < lModels->GetCount(); ++lRow) {
    const wxDataViewItem lItem = lModels->GetItem(lRow);
    const MetadataTreeItem* lData = lModels->getMetadataItem(lItem);
    if (!lData || lData->getKey() != pInstance.MACHINE_FK) continue;
    if (lSelection->mModelsList) {
      lSelection->mModelsList->Select(lItem);
      lSelection->mModelsList->EnsureVisible(lItem);
    }
    break;
  }
  {
    AutoTransaction lTransaction;
    // The dialog may have been used to choose another model than the list's, so mCurrentModel is
    // replaced before loadMachineInstances filters by it.
    mCurrentModel = ModelTuple(pInstance.MACHINE_FK);
    mQueryEngine->retrieveById(mCurrentModel);
  }
  loadMachineInstances();
  // The new instance is the chosen one.
  ModelInstanceDVCModel* lInstances = lSelection->mInstancesModel.get();
  // A reference into the list model's own rows, taken after the reload. It must not be used once
  // the instances are loaded again.
  const std::vector<MachineInstanceTuple>& rRows = lInstances->getMachineInstances();
  for (std::size_t lRow = 0; lRow < rRows.size(); ++lRow) {
    // The row is found by key, as names and serial numbers need not be unique. If it is missing,
    // the current instance stays unchanged.
    if (rRows[lRow].ID_PK != pInstance.ID_PK) continue;
    mCurrentMachineInstance = rRows[lRow];
    if (lSelection->mInstancesList) {
      const wxDataViewItem lItem = lInstances->GetItem(static_cast<unsigned int>(lRow));
      lSelection->mInstancesList->Select(lItem);
      lSelection->mInstancesList->EnsureVisible(lItem);
    }
    break;
  }
}

// --- step 2

void TormidaApp::loadModelTests() {
  TormidaFrame* lFrame = getFrame();
  if (!lFrame) return;
  AutoTransaction lTransaction;
  std::vector<kvo::Box2<float>> lMarks;
  // mImageTestIds and lMarks grow together, so a region's index is also the index of its test.
  // With tests 11, 12 and 13 on images 4, 7 and 4 and image 4 shown, the ids are 11 and 13, and an
  // event for region 1 starts test 13.
  mImageTestIds.clear();
  if (mCurrentMachineImageIndex < mMachineImageIds.size()) {
    const int lImageKey = mMachineImageIds[mCurrentMachineImageIndex];
    ModelTuple lModel(mCurrentMachineInstance.MACHINE_FK);
    mQueryEngine->retrieveById(lModel);
    std::vector<TestTuple> lTests;
    mQueryEngine->retrieveAllByCondition(lTests, L"TEST_LIST_FK", lModel.TEST_LIST_FK);
    for (const TestTuple& rTest : lTests) {
      if (rTest.MACHINE_IMAGE_FK != lImageKey) continue;
      mImageTestIds.push_back(rTest.ID_PK);
      const kvo::Box2<unsigned int> lBox = hotSpotFromString(rTest.IMAGE_COORDINATES);
      lMarks.push_back(kvo::Box2<float>(static_cast<float>(lBox.mMin.x), static_cast<float>(lBox.mMin.y),
                                        static_cast<float>(lBox.mMax.x), static_cast<float>(lBox.mMax.y)));
    }
  }
  // The regions are set even when there are none, which removes the marks of the picture shown
  // before.
  if (ImageScrolledPanel* lPanel = lFrame->getMachineInstanceView()->mMachineImageISP)
    if (lPanel->getPicturePanel()) lPanel->getPicturePanel()->setRegions(lMarks);
}

void TormidaApp::onPrevTest(wxCommandEvent&) {
  // The test for 0 comes before the decrement, so the first picture is a stop and the index cannot
  // wrap round.
  if (mCurrentMachineImageIndex == 0 || mMachineImages.empty()) return;
  --mCurrentMachineImageIndex;
  TormidaFrame* lFrame = getFrame();
  if (lFrame && lFrame->getMachineInstanceView()->mMachineImageISP)
    lFrame->getMachineInstanceView()->mMachineImageISP->setBitmap(wxBitmap(mMachineImages[mCurrentMachineImageIndex]));
  loadModelTests();
}

void TormidaApp::onNextTest(wxCommandEvent&) {
  // Adding 1 to the index, instead of taking 1 from the size, keeps the test right for an empty
  // list. With three pictures, index 2 gives 3 >= 3 and stays.
  if (mCurrentMachineImageIndex + 1 >= mMachineImages.size()) return;
  ++mCurrentMachineImageIndex;
  TormidaFrame* lFrame = getFrame();
  if (lFrame && lFrame->getMachineInstanceView()->mMachineImageISP)
    lFrame->getMachineInstanceView()->mMachineImageISP->setBitmap(wxBitmap(mMachineImages[mCurrentMachineImageIndex]));
  loadModelTests();
}

void TormidaApp::onExecuteAllTests(wxCommandEvent&) {
  // goToStep(3) runs while this transaction is open and starts further ones of its own, so
  // AutoTransaction has to allow nesting.
  AutoTransaction lTransaction;
  mTestQueue.clear();
  std::vector<TestTuple> lTests;
  mQueryEngine->retrieveAllByCondition(lTests, L"TEST_LIST_FK", mCurrentModel.TEST_LIST_FK);
  if (lTests.empty()) {
    kvo::userDialogs().messageBox(_("No test available for this model!"), _("Error"), wxOK | wxICON_ERROR | wxCENTRE,
                                  nullptr);
    return;
  }
  // The queue is worked off from its back. Tests read as 1, 2, 3 are therefore prepared and run as
  // 3, 2, 1.
  for (const TestTuple& rTest : lTests) mTestQueue.push_back(rTest.ID_PK);
  goToStep(3);
}

void TormidaApp::onTestImageEvent(wxCommandEvent& rEvent) {
  const int lIndex = rEvent.GetInt();
  // The event's number is a region index from loadModelTests. Negative or too large values are
  // dropped before the cast, which would turn -1 into a huge index.
  if (lIndex < 0 || static_cast<std::size_t>(lIndex) >= mImageTestIds.size()) return;
  AutoTransaction lTransaction;
  mTestQueue.clear();
  // A single marked test takes the same road as a full run, with a queue of one entry.
  mTestQueue.push_back(mImageTestIds[static_cast<std::size_t>(lIndex)]);
  goToStep(3);
}

// --- step 3

void TormidaApp::showPreparationInstructions() {
  TormidaFrame* lFrame = getFrame();
  if (!lFrame || mTestQueue.empty()) return;
  AutoTransaction lTransaction;
  // The test is only looked at, not taken off the queue. It stays there until its report is saved,
  // so going back from the measure shows the same test again.
  TestTuple lTest(mTestQueue.back());
  mQueryEngine->retrieveById(lTest);
  ImageTuple lImage(lTest.IMAGE_DETAIL_FK);
  mQueryEngine->retrieveById(lImage);
  MachineInstancePointView* lView = lFrame->getMachineInstancePointView();
  const wxImage lDetail = decodedImage(lImage);
  if (lView->mDetailImageISP) lView->mDetailImageISP->setBitmap(lDetail.IsOk() ? wxBitmap(lDetail) : wxBitmap());
  kvo::setHtmlPage(lView->mPreparationInstructionsHW, "<body>" + wxString("<h5>Operation Instructions</h5><br>") +
                                                          "<table><tr><td>" + fromNarrow(lTest.OPERATION_INSTRUCTIONS) +
                                                          "</td></tr></table>" + "</body>");
  lFrame->getAuiManager()
      .GetPane(TormidaFrame::sMachineTestPane)
      .Caption("Machine Test Preparation   - Machine: " + fromNarrow(mCurrentMachineInstance.NAME) +
               "  -  Test Name: " + fromNarrow(lTest.NAME));
}

void TormidaApp::onPreparationBack(wxCommandEvent&) {
  goToStep(2);
  // Leaving the preparation gives up the whole run, including the tests still waiting.
  mTestQueue.clear();
}

void TormidaApp::onPreparationNext(wxCommandEvent&) {
  if (mTestQueue.empty()) return;
  AutoTransaction lTransaction;
  // The test and its measure are set here, before any of the checks below can end the handler.
  // Step 4 and the report name both of them.
  mCurrentTest = TestTuple(mTestQueue.back());
  mQueryEngine->retrieveById(mCurrentTest);
  std::vector<MeasureTuple> lMeasures;
  mQueryEngine->retrieveAllByCondition(lMeasures, L"MEASURE_LIST_FK", mCurrentTest.MEASURE_LIST_FK);
  if (lMeasures.empty()) {
    kvo::userDialogs().messageBox(_("No measure available for this test!"), _("Error"), wxOK | wxICON_ERROR | wxCENTRE,
                                  nullptr);
    return;
  }
  // One measure is run per test: the first that the query returns.
  mCurrentMeasure = lMeasures.front();
  if (!mDeviceDialog || mDeviceDialog->showCentredModal() != wxID_OK) return;
  // The measure needs a device: the chosen one, else the project's first.
  const boost::shared_ptr<SensorDevice> lChosen = mDeviceDialog->getSelectedSensorDevice();
  const boost::shared_ptr<ApplicationProject::SensorDevices> lDevices = mProject->getSensorDevices();
  const bool lHasDevice = (lChosen && mProject->getSensorDeviceWrapper(*lChosen)) || (lDevices && !lDevices->empty());
  if (!lHasDevice) {
    kvo::userDialogs().messageBox(_("No device is available for the measure!"), _("Error"),
                                  wxOK | wxICON_ERROR | wxCENTRE, nullptr);
    return;
  }
  goToStep(4);
  // Called only after goToStep(4) has set up the test view and shown its pane.
  checkTestStarted();
}

// --- steps 4 to 6

void TormidaApp::onTestMachine(wxCommandEvent&) { goToStep(1); }

void TormidaApp::onViewMachineReports(wxCommandEvent&) { goToStep(6); }

void TormidaApp::onBackToActivitySelection(wxCommandEvent&) { goToStep(0); }

void TormidaApp::onTestSelectedMachine(wxCommandEvent&) { goToStep(2); }

void TormidaApp::onMeasureBack(wxCommandEvent&) { goToStep(3); }

void TormidaApp::onShowReport(wxCommandEvent&) { goToStep(5); }

// Ends the run even when tests are still queued. Both ways of starting a new run clear the queue
// first, so the remaining entries are not carried over.
void TormidaApp::onDontSaveReport(wxCommandEvent&) { goToStep(0); }

void TormidaApp::onSaveReport(wxCommandEvent&) {
  TormidaFrame* lFrame = getFrame();
  if (!lFrame) return;
  AutoTransaction lTransaction;
  TestReportView* lView = lFrame->getTestReportView();
  TestReportTuple lReport;
  lReport.NAME = mCurrentTest.NAME;
  // The stored text is the page as shown, already HTML, followed by the notes. Only the notes need
  // notesToHtml, and escaping the page as well would turn its tags into visible text.
  lReport.REPORT_STRING = kvo::toANSI(kvo::getHtmlPage(lView->mReportHW).ToStdWstring());
  const wxString lNotes = lView->mOperatorNotesTC ? lView->mOperatorNotesTC->GetValue() : wxString();
  lReport.REPORT_STRING += kvo::toANSI(kvo::notesToHtml(lNotes.ToStdWstring()));
  lReport.REPORT_DATE = boost::posix_time::second_clock::local_time();
  lReport.MACHINE_INSTANCE_FK = mCurrentMachineInstance.ID_PK;
  if (!mQueryEngine->insert(lReport)) {
    // The report stays on the page: saved again, or not saved.
    kvo::userDialogs().messageBox(_("The test report could not be saved in the models database."), _("Error"),
                                  wxOK | wxICON_ERROR | wxCENTRE, lFrame);
    return;
  }
  // The test counts as done only now that its report is stored. With two tests queued, the first
  // save leaves one and returns to step 3, and the second empties the queue and ends at step 0.
  if (!mTestQueue.empty()) mTestQueue.pop_back();
  goToStep(mTestQueue.empty() ? 0 : 3);
}

void TormidaApp::onTestReportSelected(wxDataViewEvent& rEvent) {
  rEvent.Skip(false);
  TormidaFrame* lFrame = getFrame();
  if (!lFrame || !rEvent.GetItem().IsOk()) return;
  TestReportBrowserView* lBrowser = lFrame->getTestReportBrowserView();
  const unsigned int lRow = lBrowser->mReportsModel->GetRow(rEvent.GetItem());
  // The row number is checked against the reports held by the list model, so an item that matches
  // none of them leaves the page unchanged.
  if (lRow >= lBrowser->mReportsModel->getTestReports().size()) return;
  const TestReportTuple lReport = lBrowser->mReportsModel->getTestReports()[lRow];
  // The stored text is complete HTML from onSaveReport and is shown without further escaping.
  kvo::setHtmlPage(lBrowser->mReportHW, fromNarrow(lReport.REPORT_STRING));
}
