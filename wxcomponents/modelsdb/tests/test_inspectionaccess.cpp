// The inspection program's database access through the process-wide engine:
// the operations it runs with their statements and results, failing
// statements, and the transaction guard around a handler's work.
#include "wxcomponents/modelsdb/qmeditorinspectiontuples.h"

#include "modelsdbfixture.h"

#include <boost/date_time/posix_time/posix_time.hpp>
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Gives these tests their own suite name on the shared fixture. Each starts with a fresh database,
// and whatever transactions it leaves on the engine's stack are rolled back afterwards.
class InspectionAccessTest : public modelsdb::ModelsDbTest {};

// Pairs a call with the statement text it must prepare, so that one loop can check calls on
// different record types.
struct Operation {
  const char* mFunction;
  std::function<bool()> mRun;
  std::wstring mStatement;  // the last statement it prepares
};

// One call of each operation the inspection program runs, on fresh records.
std::vector<Operation> inspectionOperations() {
  QueryEngine& rEngine = QueryEngine::getInstance();
  // The record is captured by value and the inner lambda is mutable, because retrieveById() writes
  // into the record it is given. The engine is captured by reference, which is fine for the
  // process-wide instance.
  auto lById = [&rEngine](auto pTuple) {
    return [&rEngine, pTuple]() mutable { return rEngine.retrieveById(pTuple); };
  };
  auto lByCondition = [&rEngine](auto pTuple, const wchar_t* pColumn) {
    return [&rEngine, pTuple, pColumn]() {
      // decltype names the record type without the const that the captured copy has inside this
      // lambda, so the vector's element type is the plain tuple. The rows are local, so repeated
      // calls would not pile up.
      std::vector<decltype(pTuple)> lRows;
      return rEngine.retrieveAllByCondition(lRows, pColumn, 1);
    };
  };
  TestReportTuple lReport;
  // An insert of a report without a date throws while its values are bound, so the date is needed
  // for the call to get through.
  lReport.REPORT_DATE = boost::posix_time::time_from_string("2020-01-01 00:00:00");
  const std::wstring sKey = L" where ID_PK=?";
  return {
      {"QueryEngine::retrieveById", lById(ModelTuple(1)),
       L"select NAME, ID_PK, TEST_LIST_FK, MACHINE_PATH_FK, IMAGE_LIST_FK, MANUFACTURER_FK, FAMILY_FK, "
       L"MACHINE_LIST_FK from MACHINES" + sKey},
      {"QueryEngine::retrieveById", lById(ManufacturerTuple(1)), L"select NAME, ID_PK from MANUFACTURERS" + sKey},
      {"QueryEngine::retrieveById", lById(FamilyTuple(1)), L"select NAME, ID_PK from MACHINE_FAMILIES" + sKey},
      {"QueryEngine::retrieveById", lById(MachineInstanceTuple(1)),
       L"select NAME, ID_PK, MACHINE_FK, SERIAL_NUMBER, LOCATION from MACHINE_INSTANCES" + sKey},
      {"QueryEngine::retrieveById", lById(TestTuple(1)),
       L"select MACHINE_IMAGE_FK, OPERATION_INSTRUCTIONS, MEASURE_LIST_FK, IMAGE_DETAIL_FK, IMAGE_COORDINATES, "
       L"NAME, ID_PK, TEST_LIST_FK from TESTS" + sKey},
      {"QueryEngine::retrieveById", lById(ImageTuple(1)),
       L"select NAME, ID_PK, IMAGE_RAW, IMAGE_LIST_FK from IMAGES" + sKey},
      {"QueryEngine::retrieveById", lById(SignalTuple(1)), L"select ID_PK, NAME from SIGNALS" + sKey},
      {"QueryEngine::retrieveById", lById(AxisTuple(1)), L"select ID_PK, NAME from AXES" + sKey},
      {"QueryEngine::retrieveById", lById(ParameterTuple(1)),
       L"select ID_PK, NAME, FFTPOINTS, FREQXMAX, FREQXMIN, FREQYMAX, FREQYMIN, DBREFLEVEL, YSCALETYPE_FK, "
       L"FREQXMEASUREUNIT_FK, LASTSPECTRUMWEIGHT, PEAKMODE_FK, FILTERLP, FILTERHP, XSCALE, YSCALE from PARAMETERS" +
           sKey},
      {"QueryEngine::retrieveAllByCondition", lByCondition(ImageTuple(), L"IMAGE_LIST_FK"),
       L"select NAME, ID_PK, IMAGE_RAW, IMAGE_LIST_FK from IMAGES where IMAGE_LIST_FK=?"},
      {"QueryEngine::retrieveAllByCondition", lByCondition(MachineInstanceTuple(), L"MACHINE_FK"),
       L"select NAME, ID_PK, MACHINE_FK, SERIAL_NUMBER, LOCATION from MACHINE_INSTANCES where MACHINE_FK=?"},
      {"QueryEngine::retrieveAllByCondition", lByCondition(TestTuple(), L"TEST_LIST_FK"),
       L"select MACHINE_IMAGE_FK, OPERATION_INSTRUCTIONS, MEASURE_LIST_FK, IMAGE_DETAIL_FK, IMAGE_COORDINATES, "
       L"NAME, ID_PK, TEST_LIST_FK from TESTS where TEST_LIST_FK=?"},
      {"QueryEngine::retrieveAllByCondition", lByCondition(MeasureTuple(), L"MEASURE_LIST_FK"),
       L"select SIGNAL_FK, DURATION, ID_PK, MEASURE_LIST_FK, NAME, PARAMETER_FK, AXIS_FK, THRESHOLD_LIST_FK from "
       L"MEASUREMENTS where MEASURE_LIST_FK=?"},
      {"QueryEngine::retrieveAllByCondition", lByCondition(ThresholdTuple(), L"THRESHOLD_LIST_FK"),
       L"select TYPE_FK, MESSAGE, LIMIT, ID_PK, NAME, FREQMIN, FREQMAX, CORRETTINGACTION, THRESHOLD_LIST_FK from "
       L"THRESHOLDS where THRESHOLD_LIST_FK=?"},
      {"QueryEngine::retrieveAll",
       [&rEngine] {
         std::vector<ModelTuple> lRows;
         return rEngine.retrieveAll(lRows);
       },
       L"select NAME, ID_PK, TEST_LIST_FK, MACHINE_PATH_FK, IMAGE_LIST_FK, MANUFACTURER_FK, FAMILY_FK, "
       L"MACHINE_LIST_FK from MACHINES"},
      {"QueryEngine::retrieveAll",
       [&rEngine] {
         std::vector<TestReportTuple> lRows;
         return rEngine.retrieveAll(lRows);
       },
       L"select ID_PK, NAME, REPORT_DATE, MACHINE_INSTANCE_FK, REPORT_STRING from TEST_REPORTS"},
      {"QueryEngine::insert",
       [&rEngine] {
         // The key is given so that no generator query comes first. With an unset key the engine
         // would prepare two statements, and the test expects one.
         MachineInstanceTuple lInstance(100);
         return rEngine.insert(lInstance);
       },
       L"insert into MACHINE_INSTANCES (NAME, ID_PK, MACHINE_FK, SERIAL_NUMBER, LOCATION) values(?, ?, ?, ?, ?)"},
      {"QueryEngine::insert",
       [&rEngine, lReport]() mutable {
         // The captured copy is changed here, which is why the lambda is mutable. Key 100 avoids
         // the generator query as above.
         lReport.ID_PK = 100;
         return rEngine.insert(lReport);
       },
       L"insert into TEST_REPORTS (ID_PK, NAME, REPORT_DATE, MACHINE_INSTANCE_FK, REPORT_STRING) "
       L"values(?, ?, ?, ?, ?)"},
  };
}

// Runs the operations in one transaction and compares the text the prepare hook recorded. Values
// never show in the expected texts, only question marks, so a value pasted into a statement would
// fail the comparison.
TEST_F(InspectionAccessTest, EachOperationSendsItsStatement) {
  // Committed before the guard opens its transaction, so the read of MACHINES by key 1 finds a
  // row.
  execCommitted("insert into MACHINES (NAME, ID_PK) values ('m', 1)");
  AutoTransaction lTransaction;
  const std::vector<Operation> lOperations = inspectionOperations();
  // Nine reads by key, five by condition, two full reads and two inserts.
  ASSERT_EQ(lOperations.size(), 18u);
  for (const Operation& rOperation : lOperations) {
    // The hook appends to this list, so it must be emptied for the count below to belong to a
    // single operation.
    mPrepared.clear();
    const bool lResult = rOperation.mRun();
    // Rows exist for the MACHINES key, the SIGNALS and AXES keys (from the
    // script) and the inserts; the reads of the other tables find none.
    const bool lFound = rOperation.mStatement.find(L"from MACHINES where") != std::wstring::npos ||
                        rOperation.mStatement.find(L"from SIGNALS") != std::wstring::npos ||
                        rOperation.mStatement.find(L"from AXES") != std::wstring::npos;
    // Only a read by key reports a missing row as false. A read by condition or of a whole table
    // succeeds with no rows, and so does not tell an empty result from a filled one.
    if (rOperation.mStatement.find(L"where ID_PK=?") != std::wstring::npos)
      EXPECT_EQ(lResult, lFound) << kvo::toANSI(rOperation.mStatement);
    else
      EXPECT_TRUE(lResult) << kvo::toANSI(rOperation.mStatement);
    ASSERT_EQ(mPrepared.size(), 1u) << kvo::toANSI(rOperation.mStatement);
    EXPECT_EQ(mPrepared[0], rOperation.mStatement);
  }
  // A key without a row is an ordinary result and leaves no log entry, even at the fixture's debug
  // level.
  EXPECT_EQ(newLog(), "");
}

// Fixes two habits that callers have to allow for: a read by key that finds nothing leaves the
// record as it was, and the reads into a vector add to its contents without clearing it.
TEST_F(InspectionAccessTest, ReadsLeaveRecordsAndAppend) {
  AutoTransaction lTransaction;
  // The table is still empty, so the unset key -1 and the ordinary key 5 both miss.
  for (const std::int32_t lKey : {-1, 5}) {
    MachineInstanceTuple lInstance(lKey);
    lInstance.NAME = "unchanged";
    lInstance.MACHINE_FK = 8;
    EXPECT_FALSE(engine().retrieveById(lInstance));
    EXPECT_EQ(lInstance.NAME, "unchanged");
    EXPECT_EQ(lInstance.MACHINE_FK, 8);
  }
  std::vector<TestReportTuple> lReports;
  EXPECT_TRUE(engine().retrieveAll(lReports));
  EXPECT_TRUE(lReports.empty());
  for (const char* lName : {"first", "second"}) {
    TestReportTuple lReport;
    lReport.NAME = lName;
    lReport.REPORT_DATE = boost::posix_time::time_from_string("2020-01-01 00:00:00");
    ASSERT_TRUE(engine().insert(lReport));
  }
  // Reading twice into the same vector gives 2 + 2 = 4 rows, so entries 0 and 2 are the same
  // stored row.
  EXPECT_TRUE(engine().retrieveAll(lReports));
  EXPECT_TRUE(engine().retrieveAll(lReports));
  ASSERT_EQ(lReports.size(), 4u);
  EXPECT_EQ(lReports[0].NAME, lReports[2].NAME);
  MachineInstanceTuple lInstance;
  // No MACHINES row is made for key 3; the insert is expected to go in without one.
  lInstance.MACHINE_FK = 3;
  ASSERT_TRUE(engine().insert(lInstance));
  std::vector<MachineInstanceTuple> lInstances;
  // No row has the value 4, yet the call returns true; the caller has to look at the vector.
  EXPECT_TRUE(engine().retrieveAllByCondition(lInstances, L"MACHINE_FK", 4));
  EXPECT_TRUE(lInstances.empty());
  EXPECT_TRUE(engine().retrieveAllByCondition(lInstances, L"MACHINE_FK", 3));
  EXPECT_EQ(lInstances.size(), 1u);
}

// A statement the database refuses comes back as false with exactly one log entry naming the
// engine function. It does not throw, unlike a report date that cannot be bound.
TEST_F(InspectionAccessTest, AFailingStatementIsFalseWithItsEntry) {
  // The drops are committed on their own before the guard starts, so the calls below meet a
  // database without these tables.
  execCommitted("drop table TEST_REPORTS");
  execCommitted("drop table MACHINE_INSTANCES");
  AutoTransaction lTransaction;
  std::vector<TestReportTuple> lReports;
  std::vector<MachineInstanceTuple> lInstances;
  MachineInstanceTuple lInstance(1), lNew;
  TestReportTuple lReport;
  // With a date set, the failure comes from the missing table; without one, binding could throw
  // and the test would end early.
  lReport.REPORT_DATE = boost::posix_time::time_from_string("2020-01-01 00:00:00");
  struct Case {
    const char* mFunction;
    std::function<bool()> mRun;
  };
  const Case sCases[] = {
      {"QueryEngine::retrieveAll", [&] { return engine().retrieveAll(lReports); }},
      {"QueryEngine::retrieveById", [&] { return engine().retrieveById(lInstance); }},
      {"QueryEngine::retrieveAllByCondition",
       [&] { return engine().retrieveAllByCondition(lInstances, L"MACHINE_FK", 1); }},
      {"QueryEngine::insert", [&] { return engine().insert(lNew); }},
      {"QueryEngine::insert", [&] { return engine().insert(lReport); }},
  };
  for (const Case& rCase : sCases) {
    // The count is taken as a difference because two cases share the name QueryEngine::insert: the
    // second one starts from one entry and must reach two.
    const std::size_t lBefore = countOf(std::string("'") + rCase.mFunction + "' message: ");
    EXPECT_FALSE(rCase.mRun()) << rCase.mFunction;
    EXPECT_EQ(countOf(std::string("'") + rCase.mFunction + "' message: "), lBefore + 1) << rCase.mFunction;
  }
  EXPECT_NE(newLog().find("TEST_REPORTS"), std::string::npos);
  EXPECT_NE(newLog().find("MACHINE_INSTANCES"), std::string::npos);
  // Failed statements do not end the surrounding transaction, so the guard still has one to commit
  // when it goes out of scope.
  EXPECT_TRUE(engine().getCurrentTransaction()->Started());
}

// Follows the engine's transaction stack through two guards. Each guard pushes a transaction when
// made and commits it when destroyed, so the inner work is permanent before the outer work is
// decided.
TEST_F(InspectionAccessTest, NestedGuardsCommitInnerFirst) {
  const std::size_t lDepth = engine().getTransactionCount();
  {
    AutoTransaction lOuter;
    // Kept for the check that the outer transaction is current again after the inner guard has
    // gone.
    const IBPP::Transaction lOuterTransaction = engine().getCurrentTransaction();
    MachineInstanceTuple lFirst;
    ASSERT_TRUE(engine().insert(lFirst));
    {
      AutoTransaction lInner;
      EXPECT_EQ(engine().getTransactionCount(), lDepth + 2);
      MachineInstanceTuple lSecond;
      ASSERT_TRUE(engine().insert(lSecond));
    }
    // The inner row is committed, the outer one not yet.
    EXPECT_EQ(rowsOf("MACHINE_INSTANCES", "ID_PK=2"), 1);
    // rowsOf() reads in a transaction of its own and sees committed rows only. The generator gave
    // key 1 to the outer row and key 2 to the inner one, so key 1 must not be visible yet.
    EXPECT_EQ(rowsOf("MACHINE_INSTANCES", "ID_PK=1"), 0);
    EXPECT_TRUE(engine().isCurrentTransaction(lOuterTransaction));
  }
  EXPECT_EQ(engine().getTransactionCount(), lDepth);
  EXPECT_EQ(rowsOf("MACHINE_INSTANCES"), 2);
  EXPECT_EQ(newLog(), "");
}

// The guard commits in its destructor even while an exception unwinds the stack. Work done before
// the error therefore stays in the database, and a caller that needs all or nothing must roll back
// itself.
TEST_F(InspectionAccessTest, WorkBeforeAnExceptionIsCommitted) {
  try {
    // Declared inside the try block, so it is destroyed, and its transaction committed, before the
    // handler is entered.
    AutoTransaction lTransaction;
    MachineInstanceTuple lInstance;
    lInstance.NAME = "before the error";
    ASSERT_TRUE(engine().insert(lInstance));
    TestReportTuple lUndated;  // its date cannot be bound
    engine().insert(lUndated);
    FAIL() << "the insert of an undated report returned";
  } catch (const std::out_of_range&) {
  }
  // The guard took its transaction off the stack during unwinding. The undated report left no row,
  // because its insert was never executed.
  EXPECT_EQ(engine().getTransactionCount(), 0u);
  EXPECT_EQ(rowsOf("MACHINE_INSTANCES", "NAME='before the error'"), 1);
  EXPECT_EQ(rowsOf("TEST_REPORTS"), 0);
}

}  // namespace
