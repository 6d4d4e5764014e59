// The inspection history carried into an imported models database, on two
// real database files (copies of the shipped one): the database in use with
// two instances of a model on a factory path, their reports, a report whose
// instance is gone and a model whose path is gone; the chosen file with
// rows that take those keys. After the carry every report names its own
// instance and every model its own path; a reference that led nowhere leads
// nowhere. A carry that a table refuses part-way writes nothing.
#include "galdrun/tormidahistory.h"

#include "rizazureva/foundation/unicode.h"
#include "wxcomponents/modelsdb/qmeditorinspectiontuples.h"
#include "wxcomponents/modelsdb/qmeditorqueryengine.h"

#include <boost/date_time/posix_time/posix_time.hpp>
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

QueryEngine& engine() { return QueryEngine::getInstance(); }

void open(const std::string& pPath) { engine().connect(kvo::toUnicode(pPath), L"SYSDBA", L""); }

std::string freshCopy(const std::string& pName) {
  const std::string lPath = (fs::current_path() / pName).string();
  fs::copy_file(TORMIDA_SHIPPED_DATABASE, lPath, fs::copy_options::overwrite_existing);
  return lPath;
}

template <typename T>
std::vector<T> rows() {
  AutoTransaction lTransaction;
  std::vector<T> lRows;
  EXPECT_TRUE(engine().retrieveAll(lRows));
  return lRows;
}

template <typename T>
T row(std::int32_t pKey) {
  AutoTransaction lTransaction;
  T lRow(pKey);
  engine().retrieveById(lRow);
  return lRow;
}

template <typename T>
T named(const std::string& pName) {
  for (const T& rRow : rows<T>())
    if (rRow.NAME == pName) return rRow;
  ADD_FAILURE() << "no row named " << pName;
  return T();
}

template <typename T>
void store(T pRow) {
  AutoTransaction lTransaction;
  ASSERT_TRUE(engine().insert(pRow)) << pRow.NAME;
}

MachineInstanceTuple instance(std::int32_t pKey, const std::string& pSerial, std::int32_t pModel) {
  MachineInstanceTuple lInstance(pKey);
  lInstance.NAME = "Instance " + pSerial;
  lInstance.SERIAL_NUMBER = pSerial;
  lInstance.MACHINE_FK = pModel;
  return lInstance;
}

TestReportTuple report(std::int32_t pKey, const std::string& pName, std::int32_t pInstance) {
  TestReportTuple lReport(pKey);
  lReport.NAME = pName;
  lReport.MACHINE_INSTANCE_FK = pInstance;
  lReport.REPORT_DATE = boost::posix_time::time_from_string("2026-11-0" + std::to_string(pKey % 9 + 1) + " 08:30:00");
  lReport.REPORT_STRING = "<p>" + pName + "</p>";
  return lReport;
}

// Keys of the database in use.
const std::int32_t sPath = 3, sGonePath = 7, sPump = 4, sFan = 5, sFirst = 1, sSecond = 2, sGoneInstance = 9;
const std::int32_t sFirstReport = 1, sSecondReport = 2, sOrphanReport = 3;

// The database in use: the pump on path "Line A", the fan on a path that
// is gone; two pump instances with a report each and a report whose
// instance is gone.
void fillInUse() {
  FactoryPathTuple lPath(sPath);
  lPath.NAME = "Line A";
  store(lPath);
  ModelTuple lPump(sPump);
  lPump.NAME = "Pump P-100";
  lPump.MACHINE_PATH_FK = sPath;
  store(lPump);
  ModelTuple lFan(sFan);
  lFan.NAME = "Fan F-7";
  lFan.MACHINE_PATH_FK = sGonePath;
  store(lFan);
  store(instance(sFirst, "SN-1", sPump));
  store(instance(sSecond, "SN-2", sPump));
  store(instance(6, "SN-FAN", sFan));
  store(report(sFirstReport, "Pump base", sFirst));
  store(report(sSecondReport, "Pump bearing", sSecond));
  store(report(sOrphanReport, "Left over", sGoneInstance));
}

struct KeyClash {
  const char* mName;
  bool mInstances, mReports, mModels, mPaths;
};

class HistoryKeys : public ::testing::TestWithParam<KeyClash> {};

TEST_P(HistoryKeys, EveryReportNamesItsInstanceAndEveryModelItsPath) {
  const KeyClash& rCase = GetParam();
  const std::string lInUse = freshCopy(std::string("in-use-") + rCase.mName + ".fdb");
  const std::string lChosen = freshCopy(std::string("chosen-") + rCase.mName + ".fdb");
  open(lInUse);
  fillInUse();
  kvo::InspectionHistory lHistory;
  ASSERT_TRUE(kvo::readInspectionHistory(engine(), lHistory));

  // The chosen file: rows of its own under the keys of the history.
  open(lChosen);
  std::map<std::int32_t, std::string> lOwnSerials;
  if (rCase.mModels) {
    ModelTuple lOther(sPump);
    lOther.NAME = "Compressor C-1";
    store(lOther);
  }
  if (rCase.mInstances)
    for (const std::int32_t lKey : {sFirst, sSecond, sGoneInstance}) {
      store(instance(lKey, "EXPORT-" + std::to_string(lKey), -1));
      lOwnSerials[lKey] = "EXPORT-" + std::to_string(lKey);
    }
  if (rCase.mReports)
    for (const std::int32_t lKey : {sFirstReport, sSecondReport, sOrphanReport})
      store(report(lKey, "Export report " + std::to_string(lKey), rCase.mInstances ? lKey : -1));
  if (rCase.mPaths)
    for (const std::int32_t lKey : {sPath, sGonePath}) {
      FactoryPathTuple lPath(lKey);
      lPath.NAME = "Line of the export " + std::to_string(lKey);
      store(lPath);
    }

  kvo::HistoryCount lKept;
  kvo::CarryFailure lFailure;
  ASSERT_TRUE(kvo::carryInspectionHistory(engine(), lHistory, lKept, &lFailure)) << lFailure.mError;
  EXPECT_EQ(lKept.mInstances, 3u);
  EXPECT_EQ(lKept.mReports, 3u);
  EXPECT_EQ(lKept.mModels, 2u);

  // The chosen file's own rows are as they were.
  for (const auto& rOwn : lOwnSerials)
    EXPECT_EQ(row<MachineInstanceTuple>(rOwn.first).SERIAL_NUMBER, rOwn.second);
  if (rCase.mModels) {
    EXPECT_EQ(row<ModelTuple>(sPump).NAME, "Compressor C-1");
  }
  if (rCase.mPaths) {
    EXPECT_EQ(row<FactoryPathTuple>(sPath).NAME, "Line of the export 3");
  }

  // Every model its own path; the fan's path was gone and stays gone.
  const ModelTuple lPump = named<ModelTuple>("Pump P-100");
  EXPECT_EQ(row<FactoryPathTuple>(lPump.MACHINE_PATH_FK).NAME, "Line A");
  EXPECT_EQ(named<ModelTuple>("Fan F-7").MACHINE_PATH_FK, -1);

  // Every instance its own model, every report its own instance; the report
  // whose instance was gone names none.
  std::map<std::string, MachineInstanceTuple> lInstances;
  for (const MachineInstanceTuple& rInstance : rows<MachineInstanceTuple>())
    lInstances[rInstance.SERIAL_NUMBER] = rInstance;
  for (const char* lSerial : {"SN-1", "SN-2"}) {
    ASSERT_EQ(lInstances.count(lSerial), 1u) << lSerial;
    EXPECT_EQ(lInstances[lSerial].MACHINE_FK, lPump.ID_PK) << lSerial;
  }
  const std::map<std::string, std::string> lReportInstance = {
      {"Pump base", "SN-1"}, {"Pump bearing", "SN-2"}, {"Left over", ""}};
  std::size_t lCarried = 0;
  for (const TestReportTuple& rReport : rows<TestReportTuple>()) {
    const auto lExpected = lReportInstance.find(rReport.NAME);
    if (lExpected == lReportInstance.end()) continue;  // one of the chosen file's
    ++lCarried;
    EXPECT_EQ(rReport.REPORT_STRING, "<p>" + rReport.NAME + "</p>");
    if (lExpected->second.empty()) {
      EXPECT_EQ(rReport.MACHINE_INSTANCE_FK, -1) << rReport.NAME;
    } else {
      EXPECT_EQ(row<MachineInstanceTuple>(rReport.MACHINE_INSTANCE_FK).SERIAL_NUMBER, lExpected->second)
          << rReport.NAME;
    }
  }
  EXPECT_EQ(lCarried, 3u);

  // New rows get keys of their own.
  MachineInstanceTuple lNew = instance(-1, "SN-NEW", -1);
  {
    AutoTransaction lTransaction;
    ASSERT_TRUE(engine().insert(lNew));
  }
  EXPECT_EQ(rows<MachineInstanceTuple>().size(), lInstances.size() + 1);
}

INSTANTIATE_TEST_SUITE_P(Clashes, HistoryKeys,
                         ::testing::Values(KeyClash{"none", false, false, false, false},
                                           KeyClash{"instances", true, false, false, false},
                                           KeyClash{"reports", false, true, false, false},
                                           KeyClash{"model", false, false, true, false},
                                           KeyClash{"paths", false, false, false, true},
                                           KeyClash{"all", true, true, true, true}),
                         [](const ::testing::TestParamInfo<KeyClash>& rInfo) { return rInfo.param.mName; });

// The chosen file refuses the last report: nothing of the history stays in
// it, the failure names the table and the row, and the database in use is
// as it was.
TEST(HistoryCarry, ARowRefusedPartWayRollsEverythingBack) {
  const std::string lInUse = freshCopy("in-use-refused.fdb");
  const std::string lChosen = freshCopy("chosen-refused.fdb");
  open(lInUse);
  fillInUse();
  kvo::InspectionHistory lHistory;
  ASSERT_TRUE(kvo::readInspectionHistory(engine(), lHistory));
  const std::size_t lInUseInstances = rows<MachineInstanceTuple>().size();
  open(lChosen);
  {
    AutoTransaction lTransaction;
    IBPP::Statement lStatement = IBPP::StatementFactory(engine().getDatabase(), engine().getCurrentTransaction());
    lStatement->Prepare("alter table TEST_REPORTS add constraint NO_LEFT_OVERS check (NAME <> 'Left over')");
    lStatement->Execute();
  }
  store(instance(sFirst, "EXPORT-1", -1));

  kvo::HistoryCount lKept;
  kvo::CarryFailure lFailure;
  EXPECT_FALSE(kvo::carryInspectionHistory(engine(), lHistory, lKept, &lFailure));
  EXPECT_EQ(lFailure.mTable, L"TEST_REPORTS");
  EXPECT_EQ(lFailure.mName, "Left over");
  EXPECT_EQ(lKept.mInstances + lKept.mReports + lKept.mModels, 0u);
  EXPECT_EQ(engine().getTransactionCount(), 0u);
  const std::vector<MachineInstanceTuple> lInstances = rows<MachineInstanceTuple>();
  ASSERT_EQ(lInstances.size(), 1u);
  EXPECT_EQ(lInstances[0].SERIAL_NUMBER, "EXPORT-1");
  EXPECT_TRUE(rows<TestReportTuple>().empty());
  EXPECT_TRUE(rows<ModelTuple>().empty());
  EXPECT_TRUE(rows<FactoryPathTuple>().empty());

  open(lInUse);
  EXPECT_EQ(rows<MachineInstanceTuple>().size(), lInUseInstances);
  EXPECT_EQ(rows<TestReportTuple>().size(), 3u);
}

// A file without one of the tables the programs read is named by it.
TEST(HistoryCarry, AMissingTableIsFound) {
  const std::string lChosen = freshCopy("chosen-no-reports.fdb");
  open(lChosen);
  EXPECT_EQ(kvo::findMissingTable(engine()), L"");
  {
    AutoTransaction lTransaction;
    IBPP::Statement lStatement = IBPP::StatementFactory(engine().getDatabase(), engine().getCurrentTransaction());
    lStatement->Prepare("drop table TEST_REPORTS");
    lStatement->Execute();
  }
  EXPECT_EQ(kvo::findMissingTable(engine()), L"TEST_REPORTS");
}

}  // namespace
