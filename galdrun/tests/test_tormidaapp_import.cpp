// File > Import Model DB with an inspection history: the database in use
// holds 2 machine instances of the demo model and 3 test reports; the
// chosen export holds a new model and an instance of its own (key 1, so the
// carried rows need new keys). "No" to the question changes nothing; "Yes"
// brings the new model, keeps every instance and report (and the demo model
// they are of, which the export lacks) and a dated copy of the old file.
// An export that refuses one of the reports changes nothing: the box says
// which row, the database in use stays open and the program goes on.
#include "tormidaappfixture.h"
#include "tormidachild.h"

#include "guiharness.h"
#include "scripteddialogs.h"

#include "rizazureva/foundation/unicode.h"
#include "wxcomponents/modelsdb/qmeditorqueryengine.h"

#include <boost/date_time/posix_time/posix_time.hpp>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>

void tormidatest::prepareWorkingFolder() {}

const char* tormidatest::devicesIni() { return "[sensor]\nftdi_serial = TORI0001\nserial_number = TORISN01\n"; }

namespace {

using namespace tormidatest;
namespace fs = std::filesystem;

const char* const sNotes[] = {"<b>&amp;\"' first", "Second; \xC3\xBC" "ber", "Third\nline"};

template <typename T>
std::vector<T> rows() {
  AutoTransaction lTransaction;
  std::vector<T> lRows;
  EXPECT_TRUE(QueryEngine::getInstance().retrieveAll(lRows));
  return lRows;
}

// Two instances of the demo model, three reports.
void makeHistory() {
  AutoTransaction lTransaction;
  QueryEngine& rEngine = QueryEngine::getInstance();
  std::vector<ModelTuple> lModels;
  rEngine.retrieveAll(lModels);
  ASSERT_EQ(lModels.size(), 1u);
  std::int32_t lKeys[2] = {};
  for (int i = 0; i < 2; ++i) {
    MachineInstanceTuple lInstance;
    lInstance.NAME = i == 0 ? "Pump \"A\"; M\xC3\xBChle" : "Pump B";
    lInstance.SERIAL_NUMBER = "SN-H" + std::to_string(i + 1);
    lInstance.LOCATION = "Hall " + std::to_string(i + 1);
    lInstance.MACHINE_FK = lModels[0].ID_PK;
    ASSERT_TRUE(rEngine.insert(lInstance));
    lKeys[i] = lInstance.ID_PK;
  }
  for (int i = 0; i < 3; ++i) {
    TestReportTuple lReport;
    lReport.NAME = i == 2 ? "Bearing housing" : "Pump base";
    lReport.MACHINE_INSTANCE_FK = lKeys[i == 2 ? 1 : 0];
    lReport.REPORT_DATE = boost::posix_time::time_from_string("2026-12-2" + std::to_string(i) + " 10:00:00");
    lReport.REPORT_STRING = sNotes[i];
    ASSERT_TRUE(rEngine.insert(lReport));
  }
}

// The shipped database with a new model and an instance of it, as the
// analyzer's editor exports it (with pConstraint added to its reports); the
// engine is connected to the program's database again afterwards.
std::string makeExport(const std::string& pConstraint = std::string()) {
  const std::string lPath = (fs::current_path() / "export.fdb").string();
  fs::copy_file(TORMIDA_SHIPPED_DATABASE, lPath, fs::copy_options::overwrite_existing);
  QueryEngine& rEngine = QueryEngine::getInstance();
  rEngine.connect(kvo::toUnicode(lPath), L"SYSDBA", L"");
  if (!pConstraint.empty()) {
    AutoTransaction lTransaction;
    IBPP::Statement lStatement = IBPP::StatementFactory(rEngine.getDatabase(), rEngine.getCurrentTransaction());
    lStatement->Prepare("alter table TEST_REPORTS add constraint REFUSED check (" + pConstraint + ")");
    lStatement->Execute();
  }
  {
    AutoTransaction lTransaction;
    TestListTuple lList;
    lList.NAME = "Fan F-7 tests";
    EXPECT_TRUE(rEngine.insert(lList));
    ModelTuple lModel;
    lModel.NAME = "Fan F-7";
    lModel.TEST_LIST_FK = lList.ID_PK;
    EXPECT_TRUE(rEngine.insert(lModel));
    TestTuple lTest;
    lTest.NAME = "Fan bearing";
    lTest.TEST_LIST_FK = lList.ID_PK;
    EXPECT_TRUE(rEngine.insert(lTest));
    MachineInstanceTuple lInstance;
    lInstance.NAME = "Fan in the export";
    lInstance.SERIAL_NUMBER = "SN-E";
    lInstance.MACHINE_FK = lModel.ID_PK;
    EXPECT_TRUE(rEngine.insert(lInstance));
    EXPECT_EQ(lInstance.ID_PK, 1);
  }
  rEngine.connect(kvo::toUnicode(databasePath()), L"SYSDBA", L"");
  return lPath;
}

std::vector<fs::path> backups() {
  std::vector<fs::path> lFound;
  for (const auto& rEntry : fs::directory_iterator(userDataFolder()))
    if (rEntry.path().extension() == ".bak") lFound.push_back(rEntry.path());
  return lFound;
}

void importFromTheMenu() {
  wxCommandEvent lCommand(wxEVT_MENU, TormidaFrame::sImportModelDbId);
  frame().ProcessWindowEvent(lCommand);
}

// One instance and one report are counted in the singular.
TEST(ImportHistory, TheQuestionCountsInSingularAndPlural) {
  ASSERT_TRUE(guitest::showAndWait(&frame()));
  MachineInstanceTuple lInstance;
  TestReportTuple lReport;
  {
    AutoTransaction lTransaction;
    lInstance.SERIAL_NUMBER = "SN-ONE";
    ASSERT_TRUE(QueryEngine::getInstance().insert(lInstance));
    lReport.NAME = "The one";
    lReport.MACHINE_INSTANCE_FK = lInstance.ID_PK;
    lReport.REPORT_DATE = boost::posix_time::time_from_string("2026-12-01 09:00:00");
    ASSERT_TRUE(QueryEngine::getInstance().insert(lReport));
  }
  guitest::ScriptedDialogs lDialogs;
  lDialogs.answerFileDialog(wxID_OK, kvo::toUnicode(TORMIDA_SHIPPED_DATABASE));
  lDialogs.answerMessageBox(wxNO);
  importFromTheMenu();
  ASSERT_EQ(lDialogs.calls().size(), 2u);
  EXPECT_TRUE(lDialogs.calls()[1].mText.Contains("Its 1 machine instance and 1 test report are carried over"))
      << lDialogs.calls()[1].mText;
  AutoTransaction lTransaction;
  EXPECT_TRUE(QueryEngine::getInstance().remove(lReport));
  EXPECT_TRUE(QueryEngine::getInstance().remove(lInstance));
}

TEST(ImportHistory, NoInTheQuestionChangesNothing) {
  ASSERT_TRUE(guitest::showAndWait(&frame()));
  makeHistory();
  const std::string lExport = makeExport();
  app().goToStep(1);
  guitest::ScriptedDialogs lDialogs;
  lDialogs.answerFileDialog(wxID_OK, kvo::toUnicode(lExport));
  lDialogs.answerMessageBox(wxNO);
  importFromTheMenu();
  ASSERT_EQ(lDialogs.calls().size(), 2u);
  const guitest::DialogCall& rQuestion = lDialogs.calls()[1];
  EXPECT_TRUE(rQuestion.mText.Contains("Its 2 machine instances and 3 test reports")) << rQuestion.mText;
  EXPECT_EQ(rQuestion.mStyle & wxYES_NO, wxYES_NO);
  EXPECT_TRUE(paneShown(TormidaFrame::sMachineSelectionPane));
  EXPECT_EQ(rows<ModelTuple>().size(), 1u);
  EXPECT_EQ(rows<MachineInstanceTuple>().size(), 2u);
  EXPECT_EQ(rows<TestReportTuple>().size(), 3u);
  EXPECT_TRUE(backups().empty());
  app().goToStep(0);
}

TEST(ImportHistory, YesBringsTheNewModelAndKeepsTheHistoryAndACopy) {
  const std::vector<MachineInstanceTuple> lOldInstances = rows<MachineInstanceTuple>();
  const std::vector<TestReportTuple> lOldReports = rows<TestReportTuple>();
  const std::vector<TestTuple> lOldTests = rows<TestTuple>();
  ASSERT_EQ(lOldInstances.size(), 2u);
  std::map<std::int32_t, std::string> lOldSerials;
  for (const MachineInstanceTuple& rInstance : lOldInstances) lOldSerials[rInstance.ID_PK] = rInstance.SERIAL_NUMBER;
  guitest::ScriptedDialogs lDialogs;
  lDialogs.answerFileDialog(wxID_OK, kvo::toUnicode((fs::current_path() / "export.fdb").string()));
  lDialogs.answerMessageBox(wxYES);
  lDialogs.answerMessageBox(wxOK);
  importFromTheMenu();
  ASSERT_EQ(lDialogs.calls().size(), 3u);
  const wxString lDone = lDialogs.calls()[2].mText;
  EXPECT_TRUE(lDone.StartsWith("The Machines database has been successfully imported.")) << lDone;
  EXPECT_TRUE(lDone.Contains("2 machine instances and 3 test reports were kept.")) << lDone;
  EXPECT_TRUE(paneShown(TormidaFrame::sActivitySelectionPane));

  // The dated copy, named in the box, is the old database.
  const std::vector<fs::path> lBackups = backups();
  ASSERT_EQ(lBackups.size(), 1u);
  EXPECT_TRUE(std::regex_match(lBackups[0].filename().string(), std::regex(R"(QMEDITORDB\.FDB\.\d{8}-\d{6}\.bak)")))
      << lBackups[0];
  EXPECT_TRUE(lDone.Contains(wxString(lBackups[0].wstring()))) << lDone;

  // Both models, the demo model with its tests.
  std::map<std::string, ModelTuple> lModels;
  for (const ModelTuple& rModel : rows<ModelTuple>()) lModels[rModel.NAME] = rModel;
  ASSERT_EQ(lModels.size(), 2u);
  ASSERT_TRUE(lModels.count("Fan F-7") && lModels.count("Pump P-100"));
  EXPECT_NE(lModels["Pump P-100"].ID_PK, lModels["Fan F-7"].ID_PK);
  std::vector<TestTuple> lDemoTests;
  {
    AutoTransaction lTransaction;
    QueryEngine::getInstance().retrieveAllByCondition(lDemoTests, L"TEST_LIST_FK", lModels["Pump P-100"].TEST_LIST_FK);
  }
  EXPECT_EQ(lDemoTests.size(), lOldTests.size());

  // The export's instance and the two kept ones, which reference the demo
  // model; every report still names its instance.
  const std::vector<MachineInstanceTuple> lInstances = rows<MachineInstanceTuple>();
  ASSERT_EQ(lInstances.size(), 3u);
  std::map<std::int32_t, std::string> lSerials;
  for (const MachineInstanceTuple& rInstance : lInstances) {
    lSerials[rInstance.ID_PK] = rInstance.SERIAL_NUMBER;
    EXPECT_EQ(rInstance.MACHINE_FK, lModels[rInstance.SERIAL_NUMBER == "SN-E" ? "Fan F-7" : "Pump P-100"].ID_PK)
        << rInstance.SERIAL_NUMBER;
    if (rInstance.SERIAL_NUMBER == "SN-H1") {
      EXPECT_EQ(rInstance.NAME, "Pump \"A\"; M\xC3\xBChle");
    }
  }
  EXPECT_EQ(lSerials.size(), 3u);
  // Every report, found by its text (the table has no order), keeps its
  // date and names its instance.
  const std::vector<TestReportTuple> lReports = rows<TestReportTuple>();
  ASSERT_EQ(lReports.size(), 3u);
  std::map<std::string, TestReportTuple> lByText;
  for (const TestReportTuple& rReport : lReports) lByText[rReport.REPORT_STRING] = rReport;
  ASSERT_EQ(lByText.size(), 3u);
  for (const TestReportTuple& rOld : lOldReports) {
    ASSERT_EQ(lByText.count(rOld.REPORT_STRING), 1u) << rOld.REPORT_STRING;
    const TestReportTuple& rNew = lByText[rOld.REPORT_STRING];
    EXPECT_EQ(rNew.NAME, rOld.NAME);
    EXPECT_EQ(rNew.REPORT_DATE, rOld.REPORT_DATE);
    EXPECT_EQ(lSerials[rNew.MACHINE_INSTANCE_FK], lOldSerials[rOld.MACHINE_INSTANCE_FK]) << rOld.REPORT_STRING;
  }

  // New rows get keys of their own after the carried ones.
  {
    AutoTransaction lTransaction;
    MachineInstanceTuple lNew;
    lNew.NAME = "After the import";
    EXPECT_TRUE(QueryEngine::getInstance().insert(lNew));
    EXPECT_EQ(lSerials.count(lNew.ID_PK), 0u);
  }
}

// Runs in a child only: the export refuses the third report.
TORMIDA_CHILD(ARefusedReport) {
  ASSERT_TRUE(guitest::showAndWait(&frame()));
  makeHistory();
  const std::string lExport = makeExport("NAME <> 'Bearing housing'");
  const std::vector<MachineInstanceTuple> lOldInstances = rows<MachineInstanceTuple>();
  const std::vector<TestReportTuple> lOldReports = rows<TestReportTuple>();
  app().goToStep(6);
  guitest::ScriptedDialogs lDialogs;
  lDialogs.answerFileDialog(wxID_OK, kvo::toUnicode(lExport));
  lDialogs.answerMessageBox(wxYES);
  lDialogs.answerMessageBox(wxOK);
  importFromTheMenu();
  ASSERT_EQ(lDialogs.calls().size(), 3u);
  EXPECT_EQ(lDialogs.calls()[2].mText,
            "Importing failed!\n\nThe machine instances and test reports of the database in use cannot be written "
            "into the chosen file: its table TEST_REPORTS refused \"Bearing housing\".\n\nThe models database in "
            "use is unchanged and stays open.");
  EXPECT_EQ(lDialogs.calls()[2].mCaption, "Error");
  ASSERT_NE(app().getFrame(), nullptr);
  EXPECT_TRUE(paneShown(TormidaFrame::sHistoryReportPane));

  // The database in use, row for row; no copy, nothing left beside it.
  std::map<std::int32_t, std::string> lSerials;
  for (const MachineInstanceTuple& rInstance : rows<MachineInstanceTuple>())
    lSerials[rInstance.ID_PK] = rInstance.SERIAL_NUMBER;
  ASSERT_EQ(lSerials.size(), lOldInstances.size());
  for (const MachineInstanceTuple& rOld : lOldInstances) EXPECT_EQ(lSerials[rOld.ID_PK], rOld.SERIAL_NUMBER);
  std::map<std::int32_t, std::string> lReports;
  for (const TestReportTuple& rReport : rows<TestReportTuple>()) lReports[rReport.ID_PK] = rReport.REPORT_STRING;
  ASSERT_EQ(lReports.size(), lOldReports.size());
  for (const TestReportTuple& rOld : lOldReports) EXPECT_EQ(lReports[rOld.ID_PK], rOld.REPORT_STRING);
  EXPECT_EQ(rows<ModelTuple>().size(), 1u);
  EXPECT_TRUE(backups().empty());
  for (const auto& rEntry : fs::directory_iterator(userDataFolder()))
    EXPECT_NE(rEntry.path().extension(), ".tmp") << rEntry.path();
  std::ofstream("went-on") << "yes";
}

TEST(ImportHistory, AReportTheExportRefusesChangesNothingAndTheProgramGoesOn) {
  EXPECT_EQ(runChild("refused-report", "ARefusedReport", {}), 0);
  EXPECT_TRUE(fs::exists("refused-report/went-on"));
}

}  // namespace
