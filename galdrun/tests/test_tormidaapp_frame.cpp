// The running inspection program around its road: the frame's panes, menus
// and status bar, the update-interface states, the key filter, an unknown
// pane, a measure decided only by its own device, a measure ended with a
// message by a device that stops sending, the import paths (the old database kept
// when the chosen file is no database or cannot be copied, with the reason
// said; the program going on after a failed import from the menu, or ending
// with its settings when its own database is gone), a cancelled
// import from the menu that changes nothing, the close question with the
// geometry restored at the next start, the device dialog with the device
// row only, and the texts of the log and the report as the operator reads
// them. Three simulated sensors; the third stops streaming after 300 ms.
#include "tormidaappfixture.h"
#include "tormidachild.h"

#include "guiharness.h"
#include "scripteddialogs.h"

#include "rizazureva/foundation/globalsetting.h"
#include "rizazureva/foundation/log.h"
#include "rizazureva/foundation/unicode.h"
#include "rizazureva/testsupport/support_logcapture.h"
#include "galdrun/tormidatext.h"
#include "wxcomponents/oscilloscope/tracks.h"
#include "wxcomponents/widgets/htmlpage.h"
#include "wxcomponents/inspection/machineinstanceview.h"
#include "wxcomponents/inspection/machineselection.h"
#include "wxcomponents/inspection/newmachineinstance.h"
#include "wxcomponents/inspection/pointofmeasurementtestview.h"
#include "wxcomponents/inspection/testreportview.h"
#include "wxcomponents/modelsdb/qmeditorqueryengine.h"
#include "wxcomponents/project/applicationproject.h"
#include "wxcomponents/shell/newview.h"
#include "rizazureva/devices/sensordevice.h"

#include <boost/make_shared.hpp>
#include <gtest/gtest.h>
#include <wx/combobox.h>
#include <wx/stockitem.h>
#include <wx/statusbr.h>
#include <wx/xrc/xmlres.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>

const char* tormidatest::devicesIni() {
  return "[a]\nftdi_serial = TORM0001\nserial_number = TORMSN01\n\n"
         "[b]\nftdi_serial = TORM0002\nserial_number = TORMSN02\n\n"
         "[c]\nftdi_serial = TORM0003\nserial_number = TORMSN03\nfault = stop_after_ms\nfault_ms = 300\n";
}

// The first start finds a window geometry of its own (not maximised).
void tormidatest::prepareWorkingFolder() {
  if (std::getenv("TORMIDA_TEST_KEEP_SETTINGS")) return;
  GlobalSetting::setFileName(kvo::toUnicode(userDataFolder() + "/global.xml"));
  GlobalSetting::get()->getBag().set(L"MainWindowSizePosition",
                                     kvo::WindowSizePosition(false, false, false, kvo::Box2<int>(10, 20, 810, 620)));
  GlobalSetting::get()->save();
}

namespace {

using namespace tormidatest;
namespace fs = std::filesystem;

wxWindow* byName(const char* pName) { return frame().FindWindow(XRCID(pName)); }

DeviceReader* readerOf(const char* pSerial) {
  for (const auto& rEntry : *app().mProject->getSensorDevices()) {
    SensorDevice* lDevice = rEntry.first->getSensorDevice().get();
    if (kvo::toANSI(kvo::getSensorDeviceLabel(lDevice)).find(pSerial) != std::string::npos)
      return lDevice->getDeviceReader();
  }
  ADD_FAILURE() << "no device " << pSerial;
  return nullptr;
}

// The test "Pump base" (1 s, a warning) queued for the first instance.
void queuePumpBase() {
  AutoTransaction lTransaction;
  QueryEngine& rEngine = QueryEngine::getInstance();
  std::vector<ModelTuple> lModels;
  rEngine.retrieveAll(lModels);
  ASSERT_EQ(lModels.size(), 1u);
  app().mCurrentModel = lModels[0];
  MachineInstanceTuple lInstance;
  lInstance.NAME = "Frame test pump";
  lInstance.SERIAL_NUMBER = "SN-1";
  lInstance.MACHINE_FK = lModels[0].ID_PK;
  ASSERT_TRUE(rEngine.insert(lInstance));
  app().mCurrentMachineInstance = lInstance;
  std::vector<TestTuple> lTests;
  rEngine.retrieveAllByCondition(lTests, L"TEST_LIST_FK", lModels[0].TEST_LIST_FK);
  app().mTestQueue.clear();
  for (const TestTuple& rTest : lTests)
    if (rTest.NAME == "Pump base") app().mTestQueue.push_back(rTest.ID_PK);
  ASSERT_EQ(app().mTestQueue.size(), 1u);
}

// Starts the measure of the queued test on the device of that serial number.
void startMeasureOn(const char* pSerial) {
  app().goToStep(3);
  whenModal([] { guitest::sendClick(byName("ID_MACHINETESTDETAILVIEW_NEXTBT")); },
            [pSerial](wxDialog& rDialog) {
              wxComboBox* lDevices = dynamic_cast<wxComboBox*>(rDialog.FindWindow(XRCID("ID_SENSORDEVICESCB")));
              ASSERT_NE(lDevices, nullptr);
              for (unsigned i = 0; i < lDevices->GetCount(); ++i)
                if (lDevices->GetString(i).Contains(pSerial)) lDevices->SetSelection(static_cast<int>(i));
              ASSERT_NE(lDevices->GetSelection(), wxNOT_FOUND) << pSerial;
              rDialog.EndModal(wxID_OK);
            });
  ASSERT_TRUE(paneShown(TormidaFrame::sExecuteTestPane));
}

std::wstring testLog() { return kvo::getHtmlPage(frame().getPointOfMeasurementTestView()->mTestLogHW).ToStdWstring(); }

std::size_t countOf(const std::wstring& pText, const std::wstring& pNeedle) {
  std::size_t lCount = 0;
  for (std::size_t lAt = pText.find(pNeedle); lAt != std::wstring::npos; lAt = pText.find(pNeedle, lAt + 1)) ++lCount;
  return lCount;
}

TEST(Frame, PanesMenusAndStatusBar) {
  ASSERT_TRUE(guitest::showAndWait(&frame()));
  EXPECT_EQ(frame().GetRect(), wxRect(10, 20, 800, 600));  // the stored geometry, restored at this start
  EXPECT_EQ(frame().GetTitle(), "Vantrel 3D - Inspection");
  // At least the start-up's minimum, and what every wizard step needs.
  EXPECT_EQ(frame().GetMinSize(), frame().smallestSize(wxSize(500, 300)));
  EXPECT_GE(frame().GetMinSize().x, 500);
  EXPECT_GE(frame().GetMinSize().y, 300);
  EXPECT_EQ(frame().GetStatusBar()->GetStatusText(0), "Ready");
  EXPECT_EQ(frame().GetStatusBar()->GetName(), "status_line");
  const struct {
    const wxString* mName;
    const char* mCaption;
  } sPanes[] = {{&TormidaFrame::sActivitySelectionPane, "Activity Selection"},
                {&TormidaFrame::sMachineSelectionPane, "Model Selection"},
                {&TormidaFrame::sMachineInstancePane, "Model Test Selection"},
                {&TormidaFrame::sMachineTestPane, ""},
                {&TormidaFrame::sExecuteTestPane, ""},
                {&TormidaFrame::sTestReportPane, "Report"},
                {&TormidaFrame::sHistoryReportPane, "Report Browser"},
                {&TormidaFrame::sDevicesPane, "Devices"}};
  for (const auto& rPane : sPanes) {
    const wxAuiPaneInfo& rInfo = frame().getAuiManager().GetPane(*rPane.mName);
    ASSERT_TRUE(rInfo.IsOk()) << *rPane.mName;
    if (*rPane.mName != TormidaFrame::sMachineInstancePane) {
      EXPECT_EQ(rInfo.caption, rPane.mCaption) << *rPane.mName;
    }
    EXPECT_EQ(rInfo.HasCloseButton(), rPane.mName == &TormidaFrame::sDevicesPane) << *rPane.mName;
  }
  // Only step 0's pane is shown.
  for (const auto& rPane : sPanes) EXPECT_EQ(paneShown(*rPane.mName), rPane.mName == sPanes[0].mName) << *rPane.mName;
  EXPECT_TRUE(frame().getAuiManager().GetPane(TormidaFrame::sDevicesPane).dock_direction == wxAUI_DOCK_LEFT);
  ASSERT_NE(frame().FindWindow(TormidaFrame::sRefreshDevicesId), nullptr);

  wxMenuBar* lBar = frame().GetMenuBar();
  ASSERT_EQ(lBar->GetMenuCount(), 3u);
  EXPECT_EQ(lBar->GetMenuLabel(0), "&File");
  EXPECT_EQ(lBar->GetMenuLabel(1), "&View");
  EXPECT_EQ(lBar->GetMenuLabel(2), "&Help");
  const struct {
    int mId;
    const char* mLabel;
    wxItemKind mKind;
  } sItems[] = {{6200, "Import Model DB\tCtrl+I", wxITEM_NORMAL}, {wxID_EXIT, "Exit\tAlt+F4", wxITEM_NORMAL},
                {6199, "Show devices\tCtrl+D", wxITEM_CHECK},     {6202, "Fullscreen\tF11", wxITEM_CHECK},
                {wxID_ABOUT, "About...", wxITEM_NORMAL}};
  for (const auto& rItem : sItems) {
    wxMenuItem* lItem = lBar->FindItem(rItem.mId);
    ASSERT_NE(lItem, nullptr) << rItem.mLabel;
    EXPECT_EQ(lItem->GetItemLabel(), rItem.mLabel);
    EXPECT_EQ(lItem->GetKind(), rItem.mKind) << rItem.mLabel;
    // Stock items carry the framework's help; the others none.
    if (!wxIsStockID(rItem.mId)) {
      EXPECT_TRUE(lItem->GetHelp().empty()) << rItem.mLabel;
    }
  }
  EXPECT_TRUE(lBar->GetMenu(0)->FindItemByPosition(1)->IsSeparator());
  guitest::saveScreenshot(&frame(), "frame");
}

TEST(Frame, TheDeviceDialogHoldsOnlyTheDeviceRowAndItsButtons) {
  ASSERT_NE(app().mDeviceDialog, nullptr);
  whenModal([] { app().mDeviceDialog->showCentredModal(); },
            [](wxDialog& rDialog) {
              guitest::waitUntil([&] { return rDialog.IsShownOnScreen(); });
              guitest::pump(50);
              guitest::saveScreenshot(&rDialog, "device_dialog");
              for (const char* lName : {"ID_STATICTEXT2", "ID_STATICTEXT3", "ID_PANEL9", "ID_PANEL13"})
                EXPECT_FALSE(rDialog.FindWindow(XRCID(lName))->IsShown()) << lName;
              const wxRect lDevices = rDialog.FindWindow(XRCID("ID_SENSORDEVICESCB"))->GetRect();
              const wxRect lOk = rDialog.FindWindow(XRCID("ID_BUTTON"))->GetRect();
              // The buttons follow the device row directly; the dialog ends below them.
              EXPECT_GT(lOk.y, lDevices.GetBottom());
              EXPECT_LT(lOk.y - lDevices.GetBottom(), 24);
              EXPECT_LT(rDialog.GetClientSize().y - lOk.GetBottom(), 16);
              rDialog.EndModal(wxID_CANCEL);
            });
}

TEST(Frame, UpdateInterfaceStates) {
  // Devices attached: step 0's button is enabled.
  ASSERT_EQ(app().mProject->getSensorDevices()->size(), 3u);
  updateInterface();
  EXPECT_TRUE(byName("ID_TORMIDAACTIVITY_TESTMACHINEBT")->IsEnabled());
  // No instance chosen: step 1's button is disabled until one is.
  app().goToStep(1);
  updateInterface();
  EXPECT_FALSE(byName("ID_MACHINESELECTION_TESTSELECTEDMACHINEBT")->IsEnabled());
  app().mCurrentMachineInstance.ID_PK = 5;
  updateInterface();
  EXPECT_TRUE(byName("ID_MACHINESELECTION_TESTSELECTEDMACHINEBT")->IsEnabled());
  // A selection event without an item leaves the chosen instance alone.
  selectRow(frame().getMachineSelection()->mInstancesList, -1);
  EXPECT_EQ(app().mCurrentMachineInstance.ID_PK, 5);
  app().goToStep(0);

  // "Show devices" follows the pane, and the menu command shows and hides it.
  wxMenuItem* lShow = frame().GetMenuBar()->FindItem(TormidaFrame::sShowDevicesId);
  updateInterface();
  EXPECT_FALSE(lShow->IsChecked());  // every step hides it
  wxCommandEvent lCommand(wxEVT_MENU, TormidaFrame::sShowDevicesId);
  lCommand.SetInt(1);
  frame().ProcessWindowEvent(lCommand);
  EXPECT_TRUE(paneShown(TormidaFrame::sDevicesPane));
  updateInterface();
  EXPECT_TRUE(lShow->IsChecked());
  lCommand.SetInt(0);
  frame().ProcessWindowEvent(lCommand);
  EXPECT_FALSE(paneShown(TormidaFrame::sDevicesPane));
  updateInterface();
  EXPECT_FALSE(lShow->IsChecked());
}

// Counts the resets of a list model.
class ResetCounter : public wxDataViewModelNotifier {
 public:
  explicit ResetCounter(int& rResets) : rResets(rResets) {}
  bool ItemAdded(const wxDataViewItem&, const wxDataViewItem&) override { return true; }
  bool ItemDeleted(const wxDataViewItem&, const wxDataViewItem&) override { return true; }
  bool ItemChanged(const wxDataViewItem&) override { return true; }
  bool ValueChanged(const wxDataViewItem&, unsigned int) override { return true; }
  bool Cleared() override {
    ++rResets;
    return true;
  }
  void Resort() override {}

 private:
  int& rResets;
};

TEST(Frame, AModelSelectionIsHandledOnce) {
  app().goToStep(1);
  MachineSelection* lSelection = frame().getMachineSelection();
  ASSERT_EQ(lSelection->mModelsModel->GetCount(), 1u);
  int lResets = 0;
  ResetCounter* lCounter = new ResetCounter(lResets);  // the model owns it
  lSelection->mInstancesModel->AddNotifier(lCounter);
  selectRow(lSelection->mModelsList, 0);
  EXPECT_EQ(lResets, 1);  // the instances were loaded once
  EXPECT_EQ(app().mCurrentModel.NAME, "Pump P-100");
  lSelection->mInstancesModel->RemoveNotifier(lCounter);
  app().goToStep(0);
}

TEST(Frame, CtrlAltCIsSwallowedEverywhere) {
  int lCommands = 0;
  int lKeys = 0;
  const auto lOnCommand = [&](wxCommandEvent&) { ++lCommands; };
  app().Bind(wxEVT_MENU, lOnCommand, 6404);
  app().goToStep(5);
  wxTextCtrl* lNotes = frame().getTestReportView()->mOperatorNotesTC;
  ASSERT_NE(lNotes, nullptr);
  const auto lOnKey = [&](wxKeyEvent& rEvent) {
    ++lKeys;
    rEvent.Skip();
  };
  lNotes->Bind(wxEVT_KEY_DOWN, lOnKey);
  guitest::sendKey(lNotes, wxEVT_KEY_DOWN, 'C', wxMOD_CONTROL | wxMOD_ALT);
  EXPECT_EQ(lCommands, 1);
  EXPECT_EQ(lKeys, 0);
  guitest::sendKey(lNotes, wxEVT_KEY_DOWN, 'C', wxMOD_CONTROL);
  guitest::sendKey(lNotes, wxEVT_KEY_DOWN, 'D', wxMOD_CONTROL | wxMOD_ALT);
  EXPECT_EQ(lCommands, 1);
  EXPECT_EQ(lKeys, 2);
  lNotes->Unbind(wxEVT_KEY_DOWN, lOnKey);
  app().Unbind(wxEVT_MENU, lOnCommand, 6404);
  app().goToStep(0);
}

TEST(Frame, AnUnknownPaneIsLoggedAndChangesNothing) {
  const std::size_t lStart = logcapture::readLog().size();
  app().showPane(frame().getAuiManager(), "NoSuchPane");
  const std::string lAdded = logcapture::readLog().substr(lStart);
  EXPECT_NE(lAdded.find("Error: pane not found!"), std::string::npos) << lAdded;
  EXPECT_NE(lAdded.find("lPI.IsOk ()"), std::string::npos) << lAdded;
  EXPECT_TRUE(paneShown(TormidaFrame::sActivitySelectionPane));
  EXPECT_FALSE(paneShown(TormidaFrame::sMachineSelectionPane));
}

TEST(Measure, OnlyTheReaderOfTheViewsDeviceDecidesIt) {
  guitest::ScriptedDialogs lDialogs;
  queuePumpBase();
  // A measure on TORMSN02 left before its verdict: its reader keeps running.
  startMeasureOn("TORMSN02");
  DeviceReader* lLeft = readerOf("TORMSN02");
  ASSERT_TRUE(lLeft->isRunning());
  guitest::sendClick(byName("ID_MEASUREEXECUTIONVIEW_BACKBT"));
  ASSERT_TRUE(paneShown(TormidaFrame::sMachineTestPane));
  // The next measure runs on TORMSN01 and only its reader decides it.
  startMeasureOn("TORMSN01");
  DeviceReader* lOwn = readerOf("TORMSN01");
  wxWindow* lReport = byName("ID_MEASUREEXECUTIONVIEW_REPORTBT");
  ASSERT_TRUE(guitest::waitUntil([&] { return lReport->IsEnabled(); }, 20000));
  guitest::pump(500);  // more notifications of the left reader
  EXPECT_FALSE(lOwn->isRunning());
  EXPECT_TRUE(lLeft->isRunning());
  const std::wstring lLog = testLog();
  EXPECT_EQ(countOf(lLog, L"Test Success!"), 1u);
  EXPECT_EQ(countOf(lLog, L"started</h5>"), 1u);
  EXPECT_EQ(countOf(lLog, L"Warning!"), 1u);
  lLeft->stop();
  EXPECT_TRUE(lDialogs.calls().empty());
}

// The reader ends for lack of data (4 s after the device's last bytes): the
// measure ends without a verdict, with a message to the operator.
TEST(Measure, ADeviceThatStopsSendingEndsItWithAMessage) {
  guitest::ScriptedDialogs lDialogs;
  lDialogs.answerMessageBox(wxOK);
  queuePumpBase();
  startMeasureOn("TORMSN03");
  DeviceReader* lReader = readerOf("TORMSN03");
  ASSERT_TRUE(guitest::waitUntil([&] { return !lDialogs.calls().empty(); }, 10000)) << "no message";
  EXPECT_TRUE(lDialogs.calls()[0].mText.StartsWith("No data from the sensor TORMSN03")) << lDialogs.calls()[0].mText;
  EXPECT_EQ(lDialogs.calls()[0].mCaption, "Error");
  EXPECT_FALSE(byName("ID_MEASUREEXECUTIONVIEW_REPORTBT")->IsEnabled());
  const std::wstring lLog = testLog();
  EXPECT_EQ(countOf(lLog, L"Test Success!") + countOf(lLog, L"Test Failure!"), 0u) << lLog;
  EXPECT_EQ(lLog.find(L"<br><br>"), 0u);
  EXPECT_NE(lLog.find(L"No data from the sensor TORMSN03"), std::wstring::npos) << lLog;
  EXPECT_TRUE(app().mTestDecided);
  EXPECT_FALSE(lReader->isRunning());
  app().goToStep(0);
}

TEST(Measure, WithoutADeviceItStaysAtThePreparation) {
  queuePumpBase();
  app().goToStep(3);
  const boost::shared_ptr<ApplicationProject::SensorDevices> lDevices = app().mProject->getSensorDevices();
  app().mProject->setSensorDevices(boost::make_shared<ApplicationProject::SensorDevices>());
  guitest::ScriptedDialogs lDialogs;
  lDialogs.answerMessageBox(wxOK);
  whenModal([] { guitest::sendClick(byName("ID_MACHINETESTDETAILVIEW_NEXTBT")); },
            [](wxDialog& rDialog) { rDialog.EndModal(wxID_OK); });
  app().mProject->setSensorDevices(lDevices);
  ASSERT_EQ(lDialogs.calls().size(), 1u);
  EXPECT_EQ(lDialogs.calls()[0].mText, "No device is available for the measure!");
  EXPECT_EQ(lDialogs.calls()[0].mCaption, "Error");
  EXPECT_TRUE(paneShown(TormidaFrame::sMachineTestPane));
  EXPECT_EQ(app().mCurrentMeasure.NAME, "Base acceleration");  // read before the dialog
  app().goToStep(0);
}

TEST(Import, ANonDatabaseOrAFailedCopyKeepsTheOldDatabase) {
  const std::string lNotADatabase = (fs::current_path() / "not-a-database.fdb").string();
  std::ofstream(lNotADatabase) << "no database";
  const std::string lMissing = (fs::current_path() / "missing.fdb").string();
  // A database of the engine without the program's tables.
  const std::string lOtherDatabase = (fs::current_path() / "other-database.fdb").string();
  fs::copy_file(TORMIDA_SHIPPED_DATABASE, lOtherDatabase, fs::copy_options::overwrite_existing);
  QueryEngine::getInstance().connect(kvo::toUnicode(lOtherDatabase), L"SYSDBA", L"");
  {
    AutoTransaction lTransaction;
    IBPP::Statement lStatement = IBPP::StatementFactory(QueryEngine::getInstance().getDatabase(),
                                                        QueryEngine::getInstance().getCurrentTransaction());
    lStatement->Prepare("drop table MACHINE_INSTANCES");
    lStatement->Execute();
  }
  QueryEngine::getInstance().connect(kvo::toUnicode(databasePath()), L"SYSDBA", L"");
  const struct {
    std::string mChosen;
    const char* mWhy;
  } lCases[] = {{lNotADatabase, "The chosen file is no models database: "},
                {lMissing, "The chosen file cannot be copied: "},
                {lOtherDatabase,
                 "The chosen file is no models database: it has no table MACHINE_INSTANCES with the columns the "
                 "program reads."}};
  for (const auto& rCase : lCases) {
    guitest::ScriptedDialogs lDialogs;
    lDialogs.answerFileDialog(wxID_OK, kvo::toUnicode(rCase.mChosen));
    lDialogs.answerMessageBox(wxYES);
    lDialogs.answerMessageBox(wxOK);
    EXPECT_FALSE(app().importMachinesDatabase()) << rCase.mChosen;
    ASSERT_EQ(lDialogs.calls().size(), 3u);
    const wxString lText = lDialogs.calls()[2].mText;
    EXPECT_TRUE(lText.StartsWith(wxString("Importing failed!\n\n") + rCase.mWhy)) << lText;
    EXPECT_TRUE(lText.EndsWith("\n\nThe models database in use is unchanged and stays open.")) << lText;
    EXPECT_FALSE(lText.Contains(".tmp")) << lText;
    EXPECT_EQ(lDialogs.calls()[2].mCaption, "Error");
    // The old database is in use: the demo model and the instances made here.
    AutoTransaction lTransaction;
    std::vector<ModelTuple> lModels;
    EXPECT_TRUE(QueryEngine::getInstance().retrieveAll(lModels));
    EXPECT_EQ(lModels.size(), 1u);
    std::vector<MachineInstanceTuple> lInstances;
    QueryEngine::getInstance().retrieveAll(lInstances);
    EXPECT_EQ(lInstances.size(), 3u);
  }
  for (const auto& rEntry : fs::directory_iterator(userDataFolder())) {
    EXPECT_NE(rEntry.path().extension(), ".tmp") << rEntry.path();
    EXPECT_NE(rEntry.path().extension(), ".bak") << rEntry.path();
  }
}

TEST(Import, AGoodFileReplacesTheDatabaseAndShowsStepZero) {
  guitest::ScriptedDialogs lDialogs;
  lDialogs.answerFileDialog(wxID_OK, kvo::toUnicode(TORMIDA_SHIPPED_DATABASE));
  lDialogs.answerMessageBox(wxYES);
  lDialogs.answerMessageBox(wxOK);
  app().goToStep(1);
  wxCommandEvent lCommand(wxEVT_MENU, TormidaFrame::sImportModelDbId);
  frame().ProcessWindowEvent(lCommand);
  ASSERT_EQ(lDialogs.calls().size(), 3u);
  EXPECT_EQ(lDialogs.calls()[0].mText, "Select the Machines database to import");
  EXPECT_EQ(lDialogs.calls()[1].mStyle & wxYES_NO, wxYES_NO);
  EXPECT_TRUE(lDialogs.calls()[2].mText.StartsWith("The Machines database has been successfully imported."));
  EXPECT_EQ(lDialogs.calls()[2].mCaption, "Information");
  EXPECT_TRUE(paneShown(TormidaFrame::sActivitySelectionPane));
  AutoTransaction lTransaction;
  std::vector<ModelTuple> lModels;
  EXPECT_TRUE(QueryEngine::getInstance().retrieveAll(lModels));
  // The shipped database holds no model: only the one of the kept instances.
  ASSERT_EQ(lModels.size(), 1u);
  EXPECT_EQ(lModels[0].NAME, "Pump P-100");
}

// Create says what is missing and keeps the dialog open; the model chosen in
// the list comes preselected.
TEST(NewInstance, CreateSaysWhatIsMissingAndTheListsModelIsPreselected) {
  app().goToStep(1);
  MachineSelection* lSelection = frame().getMachineSelection();
  ASSERT_EQ(lSelection->mModelsModel->GetCount(), 1u);
  selectRow(lSelection->mModelsList, 0);
  const std::size_t lBefore = lSelection->mInstancesModel->GetCount();
  guitest::ScriptedDialogs lDialogs;
  lDialogs.answerMessageBox(wxOK);
  lDialogs.answerMessageBox(wxOK);
  whenModal([] { guitest::sendClick(byName("ID_MACHINESELECTION_CREATEBT")); },
            [&](wxDialog& rDialog) {
              NewMachineInstance* lDialog = dynamic_cast<NewMachineInstance*>(&rDialog);
              ASSERT_NE(lDialog, nullptr);
              EXPECT_EQ(lDialog->mMachineModelsCB->GetSelection(), 0);
              wxWindow* lCreate = lDialog->FindWindow(XRCID("ID_NEWMACHINEINSTANCE_CREATEBT"));
              lDialog->mMachineModelsCB->SetSelection(wxNOT_FOUND);
              guitest::sendClick(lCreate);
              EXPECT_TRUE(lDialog->IsModal());
              lDialog->mMachineModelsCB->SetSelection(0);
              guitest::sendClick(lCreate);
              EXPECT_TRUE(lDialog->IsModal());
              lDialog->mLocationTC->SetValue("Hall C");
              guitest::sendClick(lCreate);
            });
  ASSERT_EQ(lDialogs.calls().size(), 2u);
  EXPECT_EQ(lDialogs.calls()[0].mText, "Choose the machine model of the new instance.");
  EXPECT_EQ(lDialogs.calls()[1].mText,
            "Enter the serial number, the identification or the location of the new instance.");
  EXPECT_EQ(lDialogs.calls()[1].mCaption, "Warning");
  EXPECT_EQ(lSelection->mInstancesModel->GetCount(), lBefore + 1);
  app().goToStep(0);
}

// The new instance comes selected and chosen, with its model selected in the
// list, also when no model was chosen there before: the next step is one
// click away.
TEST(NewInstance, TheCreatedInstanceIsSelectedWithItsModel) {
  for (const bool lModelChosen : {true, false}) {
    app().goToStep(1);
    MachineSelection* lSelection = frame().getMachineSelection();
    ASSERT_EQ(lSelection->mModelsModel->GetCount(), 1u);
    if (lModelChosen) selectRow(lSelection->mModelsList, 0);
    ASSERT_EQ(lSelection->mModelsList->GetSelection().IsOk(), lModelChosen);
    const std::string lSerial = lModelChosen ? "SN-NEW-1" : "SN-NEW-2";
    whenModal([] { guitest::sendClick(byName("ID_MACHINESELECTION_CREATEBT")); },
              [&](wxDialog& rDialog) {
                NewMachineInstance* lDialog = dynamic_cast<NewMachineInstance*>(&rDialog);
                ASSERT_NE(lDialog, nullptr);
                lDialog->mMachineModelsCB->SetSelection(0);
                lDialog->mSerialNumberTC->SetValue(lSerial);
                guitest::sendClick(lDialog->FindWindow(XRCID("ID_NEWMACHINEINSTANCE_CREATEBT")));
              });
    EXPECT_TRUE(lSelection->mModelsList->GetSelection().IsOk()) << lSerial;
    const wxDataViewItem lSelected = lSelection->mInstancesList->GetSelection();
    ASSERT_TRUE(lSelected.IsOk()) << lSerial;
    const unsigned int lRow = lSelection->mInstancesModel->GetRow(lSelected);
    ASSERT_LT(lRow, lSelection->mInstancesModel->getMachineInstances().size());
    EXPECT_EQ(lSelection->mInstancesModel->getMachineInstances()[lRow].SERIAL_NUMBER, lSerial);
    EXPECT_EQ(app().mCurrentMachineInstance.SERIAL_NUMBER, lSerial);
    EXPECT_NE(app().mCurrentMachineInstance.ID_PK, -1);
    updateInterface();
    EXPECT_TRUE(byName("ID_MACHINESELECTION_TESTSELECTEDMACHINEBT")->IsEnabled()) << lSerial;
  }
  app().goToStep(0);
}

TEST(Wizard, AModelWithoutImagesShowsTheMissingImagePictureAndNoMarks) {
  // The instance names a model the database does not hold.
  ImageScrolledPanel* lPanel = frame().getMachineInstanceView()->mMachineImageISP;
  ASSERT_NE(lPanel, nullptr);
  lPanel->setBitmap(wxBitmap(wxImage(50, 40)));  // the machine shown before
  lPanel->getPicturePanel()->setRegions({kvo::Box2<float>(1, 1, 5, 5)});
  app().mCurrentMachineInstance = MachineInstanceTuple(7);
  app().mCurrentMachineInstance.MACHINE_FK = 12345;
  app().mCurrentModel = ModelTuple(12345);
  app().goToStep(2);
  ASSERT_TRUE(paneShown(TormidaFrame::sMachineInstancePane));
  ASSERT_NE(lPanel->getBitmap(), nullptr);
  EXPECT_EQ(lPanel->getBitmap()->GetSize(), wxSize(32, 32));
  EXPECT_TRUE(lPanel->getPicturePanel()->getRegions().empty());
  EXPECT_TRUE(app().mImageTestIds.empty());
  EXPECT_TRUE(app().mMachineImages.empty());
  guitest::sendClick(byName("ID_MACHINEINSTANCEVIEW_NEXTBT"));
  guitest::sendClick(byName("ID_MACHINEINSTANCEVIEW_PREVBT"));
  EXPECT_EQ(app().mCurrentMachineImageIndex, 0u);
  {
    guitest::ScriptedDialogs lDialogs;
    lDialogs.answerMessageBox(wxOK);
    guitest::sendClick(byName("ID_MACHINEINSTANCEVIEW_EXECUTEALLTESTSBT"));
    ASSERT_EQ(lDialogs.calls().size(), 1u);
    EXPECT_EQ(lDialogs.calls()[0].mText, "No test available for this model!");
  }
  EXPECT_TRUE(paneShown(TormidaFrame::sMachineInstancePane));
  EXPECT_TRUE(app().mTestQueue.empty());
  app().goToStep(0);
}

// A handler of the program's windows that fails.
class FailingHandler : public wxEvtHandler {
 public:
  void onCommand(wxCommandEvent&) { throw std::runtime_error("the handler failed"); }
};

TEST(Guard, AnExceptionLeavingAHandlerIsShownAndTheProgramGoesOn) {
  guitest::ScriptedDialogs lDialogs;
  lDialogs.answerMessageBox(wxOK);
  FailingHandler lHandler;
  lHandler.Bind(wxEVT_MENU, &FailingHandler::onCommand, &lHandler, 4242);
  wxCommandEvent lCommand(wxEVT_MENU, 4242);
  EXPECT_NO_THROW(lHandler.ProcessEvent(lCommand));
  ASSERT_EQ(lDialogs.calls().size(), 1u);
  EXPECT_EQ(lDialogs.calls()[0].mText, "the handler failed");
  EXPECT_EQ(lDialogs.calls()[0].mCaption, "Error");
  app().goToStep(1);
  EXPECT_TRUE(paneShown(TormidaFrame::sMachineSelectionPane));
  app().goToStep(0);
}

TEST(Frame, AboutBoxWithoutLogosAndFullScreenToggle) {
  whenModal(
      [] {
        wxCommandEvent lAbout(wxEVT_MENU, wxID_ABOUT);
        frame().ProcessWindowEvent(lAbout);
      },
      [](wxDialog& rDialog) {
        EXPECT_EQ(rDialog.GetTitle(), "About Vantrel 3D");
        for (const char* lName : {"wxRealCorvaneLogo_ID", "ID_STATIC", "wxID_STATIC"}) {
          wxWindow* lWindow = rDialog.FindWindow(XRCID(lName));
          EXPECT_TRUE(!lWindow || !lWindow->IsShown()) << lName;
        }
        wxWindow* lVersion = rDialog.FindWindow(XRCID("ID_VERSIONST"));
        ASSERT_NE(lVersion, nullptr);
        EXPECT_TRUE(lVersion->GetLabel().Contains("Vantrel 3D 1.5.5559.0"));
        rDialog.EndModal(wxID_OK);
      });
  wxCommandEvent lFull(wxEVT_MENU, TormidaFrame::sFullScreenId);
  frame().ProcessWindowEvent(lFull);
  EXPECT_TRUE(frame().IsFullScreen());
  frame().ProcessWindowEvent(lFull);
  EXPECT_FALSE(frame().IsFullScreen());
}

// The text a page shows, as the operator reads it: each run of white space
// one blank.
std::wstring shownText(wxHtmlWindow* pWindow, const std::wstring& pHtml) {
  kvo::setHtmlPage(pWindow, pHtml);
  const std::wstring lShown = pWindow->ToText().ToStdWstring();
  std::wstring lText;
  for (const wchar_t c : lShown) {
    const bool lBlank = c == L' ' || c == L'\n' || c == L'\t' || c == L'\r' || c == 0xA0;
    if (!lBlank)
      lText += c;
    else if (!lText.empty() && lText.back() != L' ')
      lText += L' ';
  }
  while (!lText.empty() && lText.back() == L' ') lText.pop_back();
  return lText;
}

// The texts of the operator, the database and the devices reach the log and
// the report as they are written: no character of theirs is taken as markup
// or an entity, and their line ends are line breaks.
TEST(Html, FieldTextsAreShownAsWritten) {
  const std::wstring r = L"<b>&amp;\"'";
  const std::string lNarrow = "<b>&amp;\"'";
  const std::wstring lTime = L"2012-Mar-05 14:03:27";
  ExceededThreshold lHit;
  lHit.mThreshold.setId(r);
  lHit.mThreshold.mType = kvo::ThresholdType::sMaximum;
  lHit.mThreshold.mLimit = 3.0f;
  lHit.mThreshold.mMessage = r;
  lHit.mThreshold.mCorrectingAction = r + L"\nnext";
  lHit.mTrack = boost::make_shared<TrackT<float>>();
  lHit.mTrack->setId(r);
  lHit.mValue = 5.0f;
  kvo::TestReportInputs lReport;
  lReport.mSerialNumber = lReport.mIdentification = lReport.mLocation = lReport.mTestName = lReport.mMeasureName =
      lNarrow;
  lReport.mExceeded.push_back(lHit);

  wxHtmlWindow* lLog = frame().getPointOfMeasurementTestView()->mTestLogHW;
  const struct {
    std::wstring mHtml;
    std::wstring mShown;
  } sCases[] = {
      {kvo::testLogHeader(lTime, lNarrow), lTime + L" Test '" + r + L"' started"},
      {kvo::warningBlock(lHit, lTime), lTime + L" Warning! Signal '" + r + L"' exceeded Warning Threshold '" + r +
                                           L"'. Message: '" + r + L"' Limit: 3 Signal Value: 5"},
      {kvo::alarmBlock(lHit, lTime), lTime + L" Alarm! Signal '" + r + L"' exceeded Maximum Threshold '" + r +
                                         L"'. Message: '" + r + L"' Limit: 3 Signal Value: 5"},
      {kvo::failureBlock(lNarrow, lNarrow), L"Test Failure! Test '" + r + L"' Measure '" + r + L"' failed!"},
      {kvo::successBlock(lTime, lNarrow, lNarrow),
       lTime + L" Test Success! Test: '" + r + L"' Measure: '" + r + L"' completed successfully!"},
      {kvo::errorBlock(lTime, L"No data from the sensor " + r), lTime + L" No data from the sensor " + r},
      {kvo::testReport(lReport, lTime),
       L"Machine Serial Number: " + r + L" Machine Identification: " + r + L" Machine Location: " + r +
           L" Date: " + lTime + L" Executed Test: '" + r + L"' Measure: '" + r +
           L"' TEST FAILED! Exceeded Alarm/Missing Thresholds: Limit exceeded for '" + r +
           L"' Type: 'Maximum' Threshold Value: 3 Signal Value: 5 Signal name: '" + r +
           L"' Threshold message: " + r + L" Threshold correcting action: " + r + L" next"},
  };
  for (const auto& rCase : sCases) EXPECT_EQ(shownText(lLog, rCase.mHtml), rCase.mShown) << rCase.mHtml;
  // The notes after a stored report: each line end a line of its own.
  kvo::setHtmlPage(lLog, kvo::notesToHtml(r + L"\r\n5 < 7 & fertig"));
  EXPECT_EQ(lLog->ToText(), wxString(r + L"\n5 < 7 & fertig"));
  kvo::setHtmlPage(lLog, wxString());
}

// Chooses a file that is no database through the menu's import, answers its
// question Yes and its failure OK; rText is the failure's text (empty when
// the import did not ask and fail as it should). The chosen file's path.
std::string importANonDatabaseFromTheMenu(wxString& rText) {
  const std::string lChosen = (fs::current_path() / "not-a-database.fdb").string();
  std::ofstream(lChosen) << "no database";
  guitest::ScriptedDialogs lDialogs;
  lDialogs.answerFileDialog(wxID_OK, kvo::toUnicode(lChosen));
  lDialogs.answerMessageBox(wxYES);
  lDialogs.answerMessageBox(wxOK);
  wxCommandEvent lCommand(wxEVT_MENU, TormidaFrame::sImportModelDbId);
  frame().ProcessWindowEvent(lCommand);
  EXPECT_EQ(lDialogs.calls().size(), 3u);
  rText = lDialogs.calls().size() == 3u ? lDialogs.calls()[2].mText : wxString();
  return lChosen;
}

std::string fileText(const std::string& pPath) {
  std::ifstream lFile(pPath);
  return std::string((std::istreambuf_iterator<char>(lFile)), std::istreambuf_iterator<char>());
}

// Runs in a child only: the program goes on after the cancel.
TORMIDA_CHILD(CancelledImportFromTheMenu) {
  guitest::ScriptedDialogs lDialogs;
  lDialogs.answerFileDialog(wxID_CANCEL, L"");
  app().goToStep(1);
  wxCommandEvent lCommand(wxEVT_MENU, TormidaFrame::sImportModelDbId);
  frame().ProcessWindowEvent(lCommand);
  EXPECT_EQ(lDialogs.calls().size(), 1u);
  EXPECT_TRUE(paneShown(TormidaFrame::sMachineSelectionPane));
  AutoTransaction lTransaction;
  std::vector<ModelTuple> lModels;
  EXPECT_TRUE(QueryEngine::getInstance().retrieveAll(lModels));
  EXPECT_EQ(lModels.size(), 1u);
  std::ofstream("went-on") << "yes";
}

TEST(Import, CancelledFromTheMenuChangesNothingAndTheProgramGoesOn) {
  EXPECT_EQ(runChild("cancelled-import", "CancelledImportFromTheMenu", {}), 0);
  EXPECT_TRUE(fs::exists("cancelled-import/went-on"));
  const std::string lText = fileText("cancelled-import/debug.txt");
  EXPECT_EQ(lText.find("The import failed: the program ends."), std::string::npos);
  for (const auto& rEntry : fs::directory_iterator("cancelled-import/home/.config/Vantrel 3D/1.5.5559.0"))
    EXPECT_NE(rEntry.path().extension(), ".bak") << rEntry.path();
}

// Runs in a child only: a file that is no database, chosen from the menu;
// the program goes on with its database.
TORMIDA_CHILD(FailedImportFromTheMenu) {
  app().goToStep(1);
  wxString lText;
  const std::string lChosen = importANonDatabaseFromTheMenu(lText);
  EXPECT_TRUE(lText.StartsWith("Importing failed!\n\nThe chosen file is no models database: ")) << lText;
  EXPECT_TRUE(lText.Contains(wxString(lChosen))) << lText;
  EXPECT_TRUE(lText.EndsWith("The models database in use is unchanged and stays open.")) << lText;
  ASSERT_NE(app().getFrame(), nullptr);
  EXPECT_TRUE(paneShown(TormidaFrame::sMachineSelectionPane));
  // Its database works on: a new instance is stored.
  {
    AutoTransaction lTransaction;
    MachineInstanceTuple lInstance;
    lInstance.SERIAL_NUMBER = "SN-AFTER";
    EXPECT_TRUE(QueryEngine::getInstance().insert(lInstance));
  }
  app().goToStep(0);
  std::ofstream("went-on") << "yes";
}

TEST(Import, AFailedImportFromTheMenuSaysWhyAndTheProgramGoesOn) {
  EXPECT_EQ(runChild("failed-import", "FailedImportFromTheMenu", {}), 0);
  EXPECT_TRUE(fs::exists("failed-import/went-on"));
  const std::string lText = fileText("failed-import/debug.txt");
  EXPECT_EQ(lText.find("the program ends"), std::string::npos);
  // The settings were saved at the end of the run.
  EXPECT_NE(lText.find("Global setting saved."), std::string::npos);
}

// Runs in a child only: the program's own database is gone when an import
// from the menu fails, so it ends as its Exit does, without the question.
TORMIDA_CHILD(FailedImportWithoutItsOwnDatabase) {
  ASSERT_TRUE(guitest::showAndWait(&frame()));
  frame().SetSize(70, 50, 880, 640);
  guitest::pump(200);
  fs::remove(databasePath());
  wxString lText;
  importANonDatabaseFromTheMenu(lText);
  EXPECT_TRUE(lText.StartsWith("Importing failed!\n\nThe chosen file is no models database: ")) << lText;
  EXPECT_TRUE(lText.Contains("The models database in use cannot be opened again: ")) << lText;
  EXPECT_TRUE(lText.EndsWith("Vantrel 3D ends now; at its next start it asks for a models database again."))
      << lText;
  // Closed without the question; the readers stopped.
  EXPECT_EQ(app().getFrame(), nullptr);
  for (const auto& rEntry : *app().mProject->getSensorDevices())
    EXPECT_FALSE(rEntry.first->getSensorDevice()->getDeviceReader()->isRunning());
  std::ofstream("ended") << "yes";
}

TEST(Import, AFailedImportWithoutItsOwnDatabaseEndsTheProgramWithItsSettings) {
  EXPECT_EQ(runChild("failed-import-gone", "FailedImportWithoutItsOwnDatabase", {}), 0);
  EXPECT_TRUE(fs::exists("failed-import-gone/ended"));
  // The settings were saved at the end, with the geometry of the closed frame.
  const std::string lText = fileText("failed-import-gone/home/.config/Vantrel 3D/1.5.5559.0/global.xml");
  EXPECT_TRUE(std::regex_search(lText, std::regex(R"(<mMin[^>]*>\s*<x>70</x>\s*<y>50</y>)"))) << lText;
}

// Runs in a child only: the geometry stored by the parent's close.
TORMIDA_CHILD(RestoredGeometry) {
  ASSERT_TRUE(guitest::showAndWait(&frame()));
  EXPECT_EQ(frame().GetPosition(), wxPoint(60, 40));
  EXPECT_EQ(frame().GetSize(), wxSize(900, 650));
}

TEST(Close, NoKeepsEverythingYesStoresTheGeometryForTheNextStart) {
  app().goToStep(6);
  frame().SetSize(60, 40, 900, 650);
  guitest::pump(200);
  TormidaFrame* lFrame = &frame();
  {
    guitest::ScriptedDialogs lDialogs;
    lDialogs.answerMessageBox(wxNO);
    EXPECT_FALSE(lFrame->Close(false));
    ASSERT_EQ(lDialogs.calls().size(), 1u);
    EXPECT_EQ(lDialogs.calls()[0].mText, "Do really you want to exit?");
    EXPECT_EQ(lDialogs.calls()[0].mCaption, "Vantrel 3D");
  }
  EXPECT_EQ(app().getFrame(), lFrame);
  EXPECT_EQ(app().mCurrentStep, 6);
  EXPECT_TRUE(paneShown(TormidaFrame::sHistoryReportPane));
  EXPECT_EQ(frame().GetRect(), wxRect(60, 40, 900, 650));
  EXPECT_EQ(GlobalSetting::get()->getBag().get<kvo::WindowSizePosition>(L"MainWindowSizePosition").mSizePos,
            kvo::Box2<int>(10, 20, 810, 620));
  {
    guitest::ScriptedDialogs lDialogs;
    lDialogs.answerMessageBox(wxYES);
    EXPECT_TRUE(lFrame->Close(false));
  }
  EXPECT_EQ(app().getFrame(), nullptr);
  // The readers stopped and their notifications are no longer posted.
  for (const auto& rEntry : *app().mProject->getSensorDevices()) {
    DeviceReader* lReader = rEntry.first->getSensorDevice()->getDeviceReader();
    EXPECT_FALSE(lReader->isRunning());
    EXPECT_FALSE(app().postProcessExecutorEvent(lReader->getNotifyPointer()));
  }
  ASSERT_TRUE(GlobalSetting::get()->getBag().has(L"MainWindowSizePosition"));
  const kvo::WindowSizePosition lStored =
      GlobalSetting::get()->getBag().get<kvo::WindowSizePosition>(L"MainWindowSizePosition");
  EXPECT_FALSE(lStored.mMaximized);
  EXPECT_EQ(lStored.mSizePos, kvo::Box2<int>(60, 40, 960, 690));
  ASSERT_TRUE(GlobalSetting::get()->save());  // what OnExit does
  // The settings live in the user data folder, none in the working folder.
  EXPECT_TRUE(fs::exists(userDataFolder() + "/global.xml"));
  EXPECT_FALSE(fs::exists("global.xml"));
  fs::copy_file(userDataFolder() + "/global.xml", "global.xml", fs::copy_options::overwrite_existing);
  EXPECT_EQ(runChild("restart", "RestoredGeometry", {"TORMIDA_TEST_KEEP_SETTINGS=1"}, {"global.xml"}), 0);
}

}  // namespace
