// The inspection tables MACHINE_INSTANCES and TEST_REPORTS on the embedded
// engine: column lists, SQL values, statement shapes, NULL keys, texts with
// quotes, report bytes, dates, NULL columns, keys and an unset date.
#include "wxcomponents/modelsdb/qmeditorinspectiontuples.h"

#include "modelsdbfixture.h"

#include <boost/date_time/posix_time/posix_time.hpp>
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

using boost::posix_time::ptime;
using boost::posix_time::time_from_string;

// Adds a store-and-reread step to the shared fixture. The tests push the transaction themselves
// before using it, since insert and read run in the engine's current one.
class InspectionTablesTest : public modelsdb::ModelsDbTest {
 protected:
  // A report with the given bytes, stored and read back by key.
  TestReportTuple roundTrip(const TestReportTuple& pReport) {
    // insert() writes the generated key into the record, so it needs a copy it can change; that
    // key then finds the row again.
    TestReportTuple lStored = pReport;
    EXPECT_TRUE(engine().insert(lStored));
    TestReportTuple lBack(lStored.ID_PK);
    // Filled beforehand so that a report text the read failed to replace would be noticed, above
    // all when the stored one is empty.
    lBack.REPORT_STRING = "left over";
    EXPECT_TRUE(engine().retrieveById(lBack));
    return lBack;
  }
};

// These two lists are the column order that the tests below expect in statements; the positions
// given to retrieveValue() count along them from 0.
const wchar_t* const sInstanceColumns = L"NAME, ID_PK, MACHINE_FK, SERIAL_NUMBER, LOCATION";
const wchar_t* const sReportColumns = L"ID_PK, NAME, REPORT_DATE, MACHINE_INSTANCE_FK, REPORT_STRING";

TEST_F(InspectionTablesTest, ColumnListsInTableOrder) {
  EXPECT_EQ(getTableName<MachineInstanceTuple>(), L"MACHINE_INSTANCES");
  EXPECT_EQ(getTableName<TestReportTuple>(), L"TEST_REPORTS");
  // The counts are asserted first because the loop below runs to a fixed 5.
  ASSERT_EQ(getColumnsCount<MachineInstanceTuple>(), 5u);
  ASSERT_EQ(getColumnsCount<TestReportTuple>(), 5u);
  std::wstring lInstance, lReport;
  for (unsigned i = 0; i < 5; ++i) {
    lInstance += (i ? L", " : L"") + getColumn<MachineInstanceTuple>(i);
    lReport += (i ? L", " : L"") + getColumn<TestReportTuple>(i);
  }
  EXPECT_EQ(lInstance, sInstanceColumns);
  EXPECT_EQ(lReport, sReportColumns);
  // Checked before the calls with a bad index, which add entries on purpose.
  EXPECT_EQ(newLog(), "");
  // Index 5 is the first one past the end. It gives an empty name and a log entry, and the program
  // goes on.
  EXPECT_EQ(getColumn<MachineInstanceTuple>(5), L"");
  EXPECT_EQ(getColumn<TestReportTuple>(7), L"");
  EXPECT_EQ(countOf("'getColumn' assert: 'i < getColumnsCount<T> ()' : 'Error: index out of bounds.'"), 2u);
}

// Shows how a column becomes statement text: quotes are doubled, an unset key is NULL, an empty
// text is a quoted empty text. The report's date and text give a question mark, as they can only
// be bound.
TEST_F(InspectionTablesTest, ValuesForStatements) {
  MachineInstanceTuple lInstance(12);
  lInstance.NAME = "Line 'A'";
  // The literal is split because the d of "d-7" is a hexadecimal digit and would otherwise be read
  // as part of the escape before it.
  lInstance.SERIAL_NUMBER = "S\xC3\xBC" "d-7";  // UTF-8, not the locale's code page
  TestReportTuple lReport;
  lReport.NAME = "it's";
  lReport.MACHINE_INSTANCE_FK = 4;
  struct Case {
    const wchar_t* mExpected;
    std::function<void(std::wstring&)> mValue;
  };
  const Case sCases[] = {
      {L"'Line ''A'''", [&](std::wstring& r) { lInstance.retrieveValue(0, r); }},
      {L"12", [&](std::wstring& r) { lInstance.retrieveValue(1, r); }},
      {L"NULL", [&](std::wstring& r) { lInstance.retrieveValue(2, r); }},
      {L"'S\u00fcd-7'", [&](std::wstring& r) { lInstance.retrieveValue(3, r); }},
      {L"''", [&](std::wstring& r) { lInstance.retrieveValue(4, r); }},
      {L"NULL", [&](std::wstring& r) { lReport.retrieveValue(0, r); }},
      {L"'it''s'", [&](std::wstring& r) { lReport.retrieveValue(1, r); }},
      {L"?", [&](std::wstring& r) { lReport.retrieveValue(2, r); }},
      {L"4", [&](std::wstring& r) { lReport.retrieveValue(3, r); }},
      {L"?", [&](std::wstring& r) { lReport.retrieveValue(4, r); }},
  };
  for (const Case& rCase : sCases) {
    // Starts with other text, so a column that left its target alone or appended to it would be
    // caught.
    std::wstring lValue = L"before";
    rCase.mValue(lValue);
    EXPECT_EQ(lValue, rCase.mExpected);
  }
  EXPECT_EQ(newLog(), "");
  std::wstring lKept = L"kept";
  // Position 5 is past both lists: the target string stays untouched and each record type logs its
  // own entry.
  lInstance.retrieveValue(5, lKept);
  lReport.retrieveValue(5, lKept);
  EXPECT_EQ(lKept, L"kept");
  EXPECT_EQ(countOf("'MachineInstanceTuple::retrieveValue' assert: 'false' : 'Bug: pIndex out of range!'"), 1u);
  EXPECT_EQ(countOf("'TestReportTuple::retrieveValue' assert: 'false' : 'Bug: pIndex out of range!'"), 1u);
}

// The statement text must not depend on the record's values; they travel as parameters.
TEST_F(InspectionTablesTest, StatementsCarryMarkersOnly) {
  engine().pushTransaction();
  MachineInstanceTuple lInstance(3);
  TestReportTuple lReport(5);
  lReport.REPORT_DATE = time_from_string("2024-02-29 23:59:59");
  std::vector<MachineInstanceTuple> lInstances;
  std::vector<TestReportTuple> lReports;
  const std::wstring sInstances = std::wstring(L"select ") + sInstanceColumns + L" from MACHINE_INSTANCES";
  const std::wstring sReports = std::wstring(L"select ") + sReportColumns + L" from TEST_REPORTS";
  struct Case {
    std::function<bool()> mRun;
    std::wstring mText;
  };
  // The order matters: the inserts come first so that the read by key 3 finds its row and the last
  // read returns the one report. Both keys are given, which keeps the inserts at one statement
  // each.
  const Case sCases[] = {
      {[&] { return engine().insert(lInstance); },
       std::wstring(L"insert into MACHINE_INSTANCES (") + sInstanceColumns + L") values(?, ?, ?, ?, ?)"},
      {[&] { return engine().insert(lReport); },
       std::wstring(L"insert into TEST_REPORTS (") + sReportColumns + L") values(?, ?, ?, ?, ?)"},
      {[&] { return engine().retrieveById(lInstance); }, sInstances + L" where ID_PK=?"},
      {[&] { return engine().retrieveAllByCondition(lInstances, L"MACHINE_FK", 9); },
       sInstances + L" where MACHINE_FK=?"},
      {[&] { return engine().retrieveAll(lReports); }, sReports},
  };
  for (const Case& rCase : sCases) {
    mPrepared.clear();
    EXPECT_TRUE(rCase.mRun()) << kvo::toANSI(rCase.mText);
    ASSERT_EQ(mPrepared.size(), 1u);
    EXPECT_EQ(mPrepared[0], rCase.mText);
  }
  EXPECT_EQ(lReports.size(), 1u);
  EXPECT_EQ(newLog(), "");
}

// An unset foreign key is stored as NULL, not as -1, and a NULL read into a new record leaves it
// at -1. The two meanings have to stay paired in the writer and the reader.
TEST_F(InspectionTablesTest, NullKeysBothWays) {
  engine().pushTransaction();
  MachineInstanceTuple lInstance;
  ASSERT_TRUE(engine().insert(lInstance));
  TestReportTuple lReport;
  lReport.REPORT_DATE = time_from_string("2023-01-02 03:04:05");
  ASSERT_TRUE(engine().insert(lReport));
  // The commit is needed before the counts, because rowsOf() looks from another transaction.
  engine().popCommitTransaction();
  EXPECT_EQ(rowsOf("MACHINE_INSTANCES", "MACHINE_FK is null"), 1);
  EXPECT_EQ(rowsOf("TEST_REPORTS", "MACHINE_INSTANCE_FK is null"), 1);
  engine().pushTransaction();
  std::vector<MachineInstanceTuple> lInstances;
  std::vector<TestReportTuple> lReports;
  ASSERT_TRUE(engine().retrieveAllByCondition(lInstances, L"ID_PK", lInstance.ID_PK));
  ASSERT_TRUE(engine().retrieveAll(lReports));
  ASSERT_EQ(lInstances.size(), 1u);
  ASSERT_EQ(lReports.size(), 1u);
  EXPECT_EQ(lInstances[0].MACHINE_FK, -1);
  EXPECT_EQ(lReports[0].MACHINE_INSTANCE_FK, -1);
}

// Texts with quotes, comment marks and SQL words must arrive as plain data, and UTF-8 text must
// survive both ways.
TEST_F(InspectionTablesTest, TextsWithQuotesReadBackUnchanged) {
  const std::string sTexts[] = {"O'Brien", "x' or '1'='1", "''", "a; delete from TEST_REPORTS --",
                                "\xC3\xA4\xE2\x82\xAC"};
  engine().pushTransaction();
  for (const std::string& rText : sTexts) {
    MachineInstanceTuple lInstance;
    lInstance.NAME = rText;
    // The columns get different variants of the text, so two swapped markers would show up in the
    // comparison.
    lInstance.SERIAL_NUMBER = rText + "#";
    lInstance.LOCATION = "@" + rText;
    lInstance.MACHINE_FK = 2;
    ASSERT_TRUE(engine().insert(lInstance)) << rText;
    MachineInstanceTuple lBack(lInstance.ID_PK);
    ASSERT_TRUE(engine().retrieveById(lBack));
    EXPECT_EQ(lBack.NAME, rText);
    EXPECT_EQ(lBack.SERIAL_NUMBER, rText + "#");
    EXPECT_EQ(lBack.LOCATION, "@" + rText);
    EXPECT_EQ(lBack.MACHINE_FK, 2);
    TestReportTuple lReport;
    lReport.NAME = rText;
    lReport.REPORT_DATE = time_from_string("2020-05-06 07:08:09");
    EXPECT_EQ(roundTrip(lReport).NAME, rText);
  }
  engine().popCommitTransaction();
  // Five texts give five rows per table, so none of the SQL inside them was carried out.
  EXPECT_EQ(rowsOf("MACHINE_INSTANCES"), 5);
  EXPECT_EQ(rowsOf("TEST_REPORTS"), 5);
  EXPECT_EQ(newLog(), "");
}

// A report is a run of bytes, not a C string: NUL and bytes above 127 must survive, and so must
// lengths beyond one blob segment, which holds at most 65535 bytes.
TEST_F(InspectionTablesTest, ReportBytesReadBackExactly) {
  engine().pushTransaction();
  // 300 rounds of 256 bytes make 76800 bytes. The start shifts by one per round, so neighbouring
  // blocks differ and a piece repeated or put in the wrong place would be seen.
  std::string lEvery;
  for (int lRound = 0; lRound < 300; ++lRound)
    for (int lByte = 0; lByte < 256; ++lByte) lEvery += static_cast<char>((lByte + lRound) & 0xFF);
  // The length 15 is given because the text contains a NUL, where the literal would otherwise end.
  // The last text is 196606 bytes long: three full segments and one byte more.
  const std::string sTexts[] = {lEvery, std::string(1, '\0'), std::string("<html>\0\xFF</html>", 15),
                                std::string(3 * 65535 + 1, '\x80')};
  for (const std::string& rText : sTexts) {
    TestReportTuple lReport;
    lReport.REPORT_DATE = time_from_string("2021-11-12 13:14:15");
    lReport.REPORT_STRING = rText;
    const TestReportTuple lBack = roundTrip(lReport);
    EXPECT_EQ(lBack.REPORT_STRING.size(), rText.size());
    // Compared through a plain condition so that a failure does not print the whole report.
    EXPECT_TRUE(lBack.REPORT_STRING == rText);
  }
  TestReportTuple lEmpty;
  lEmpty.REPORT_DATE = time_from_string("2021-11-12 13:14:15");
  const TestReportTuple lBack = roundTrip(lEmpty);
  // roundTrip() filled the record with other text first, so the empty result was really written by
  // the read.
  EXPECT_EQ(lBack.REPORT_STRING, "");
  engine().popCommitTransaction();
  // An empty report is an empty blob, not NULL.
  EXPECT_EQ(rowsOf("TEST_REPORTS", "REPORT_STRING is null"), 0);
  EXPECT_EQ(rowsOf("TEST_REPORTS", "octet_length(REPORT_STRING) = 0"), 1);
}

// Fractions of a second are cut, not rounded: 10:15:30.999999 reads back as 10:15:30. The years
// 1400 and 9999 are the ends of the range that Boost's dates support.
TEST_F(InspectionTablesTest, DatesKeepWholeSeconds) {
  engine().pushTransaction();
  struct Case {
    const char* mStored;
    const char* mRead;
  };
  const Case sCases[] = {{"2013-03-07 10:15:30.750", "2013-03-07 10:15:30"},
                         {"2013-03-07 10:15:30.999999", "2013-03-07 10:15:30"},
                         {"1400-01-01 00:00:00", "1400-01-01 00:00:00"},
                         {"9999-12-31 23:59:59", "9999-12-31 23:59:59"},
                         {"2024-02-29 12:00:00.000001", "2024-02-29 12:00:00"}};
  for (const Case& rCase : sCases) {
    TestReportTuple lReport;
    lReport.REPORT_DATE = time_from_string(rCase.mStored);
    EXPECT_EQ(roundTrip(lReport).REPORT_DATE, time_from_string(rCase.mRead)) << rCase.mStored;
  }
  engine().popCommitTransaction();
  // Looks at the column itself: the .750 and .999999 cases must both be stored with a zero
  // fraction, which shows that the cut happens on writing.
  EXPECT_EQ(rowsOf("TEST_REPORTS", "REPORT_DATE = '2013-03-07 10:15:30.0000'"), 2);
}

// Checks both conversions without a database. Dates that one side cannot represent throw
// std::out_of_range, the type the insert tests expect for an undated report.
TEST(InspectionTimestamps, ToPosixTimeDropsTheFractionAndRefusesDatesOutOfRange) {
  // IBPP counts fractions in ten-thousandths of a second, so 7500 is three quarters of a second,
  // and it is dropped.
  EXPECT_EQ(toPosixTime(IBPP::Timestamp(2013, 3, 7, 10, 15, 30, 7500)), time_from_string("2013-03-07 10:15:30"));
  EXPECT_EQ(toPosixTime(IBPP::Timestamp(2000, 1, 1)), time_from_string("2000-01-01 00:00:00"));
  // The first year lies before Boost's earliest one, and the other two days do not exist: 2023 has
  // no leap day and April has 30 days.
  for (const IBPP::Timestamp& rBad : {IBPP::Timestamp(1399, 12, 31), IBPP::Timestamp(2023, 2, 29),
                                      IBPP::Timestamp(2023, 4, 31)}) {
    EXPECT_THROW(toPosixTime(rBad), std::out_of_range) << rBad.Year() << "-" << rBad.Month() << "-" << rBad.Day();
  }
  // The fraction starts at 1 so that the expected 0 must come from the conversion.
  int lHours = 0, lMinutes = 0, lSeconds = 0, lFraction = 1;
  toTimestamp(time_from_string("2013-03-07 23:59:58.999")).GetTime(lHours, lMinutes, lSeconds, lFraction);
  EXPECT_EQ(lHours, 23);
  EXPECT_EQ(lMinutes, 59);
  EXPECT_EQ(lSeconds, 58);
  EXPECT_EQ(lFraction, 0);
  // Unset and infinite times have no calendar day to convert.
  for (const ptime& rSpecial : {ptime(boost::posix_time::not_a_date_time), ptime(boost::posix_time::pos_infin),
                                ptime(boost::posix_time::neg_infin)}) {
    EXPECT_THROW(toTimestamp(rSpecial), std::out_of_range);
  }
}

// NULL columns are not handled alike: texts and foreign keys keep what the record held, while the
// report's date becomes unset and its text empty. A caller that reuses a record can thus find old
// values in the first group.
TEST_F(InspectionTablesTest, NullColumnsIntoAFilledRecord) {
  // Written in plain SQL because the engine's insert fills the text columns; naming only the key
  // leaves the others NULL.
  execCommitted("insert into MACHINE_INSTANCES (ID_PK) values (4)");
  execCommitted("insert into TEST_REPORTS (ID_PK) values (6)");
  execCommitted("insert into TEST_REPORTS (ID_PK, NAME, REPORT_DATE) values (7, 'dated', '2019-01-01 08:00:00')");
  engine().pushTransaction();
  MachineInstanceTuple lInstance(4);
  lInstance.NAME = "name";
  lInstance.MACHINE_FK = 3;
  lInstance.SERIAL_NUMBER = "serial";
  lInstance.LOCATION = "hall";
  ASSERT_TRUE(engine().retrieveById(lInstance));
  EXPECT_EQ(lInstance.ID_PK, 4);
  EXPECT_EQ(lInstance.NAME, "name");
  EXPECT_EQ(lInstance.MACHINE_FK, 3);
  EXPECT_EQ(lInstance.SERIAL_NUMBER, "serial");
  EXPECT_EQ(lInstance.LOCATION, "hall");
  // Rows another program wrote without a date or a report text.
  TestReportTuple lReport(6);
  lReport.NAME = "kept";
  lReport.MACHINE_INSTANCE_FK = 9;
  lReport.REPORT_DATE = time_from_string("2000-01-01 00:00:00");
  lReport.REPORT_STRING = "old text";
  ASSERT_TRUE(engine().retrieveById(lReport));
  EXPECT_EQ(lReport.NAME, "kept");
  EXPECT_EQ(lReport.MACHINE_INSTANCE_FK, 9);
  EXPECT_TRUE(lReport.REPORT_DATE.is_not_a_date_time());
  EXPECT_EQ(lReport.REPORT_STRING, "");
  std::vector<TestReportTuple> lReports;
  ASSERT_TRUE(engine().retrieveAll(lReports));
  ASSERT_EQ(lReports.size(), 2u);
  for (const TestReportTuple& rReport : lReports) {
    EXPECT_EQ(rReport.REPORT_STRING, "");
    // Row 6 has no date and row 7 has one, so a date carried over from one row to the next would
    // fail here.
    EXPECT_EQ(rReport.REPORT_DATE.is_not_a_date_time(), rReport.ID_PK == 6);
  }
  EXPECT_EQ(newLog(), "");
}

// An unset key is drawn from the table's generator and written back into the record, while a given
// key is used as it is and does not move the generator. The instances therefore get 1, 7 and 2.
TEST_F(InspectionTablesTest, GeneratedAndGivenKeys) {
  engine().pushTransaction();
  MachineInstanceTuple lFirst, lGiven(7), lSecond;
  ASSERT_TRUE(engine().insert(lFirst));
  mPrepared.clear();
  ASSERT_TRUE(engine().insert(lGiven));
  EXPECT_EQ(mPrepared.size(), 1u);  // no generator query
  ASSERT_TRUE(engine().insert(lSecond));
  EXPECT_EQ(lFirst.ID_PK, 1);
  EXPECT_EQ(lGiven.ID_PK, 7);
  EXPECT_EQ(lSecond.ID_PK, 2);
  TestReportTuple lReport, lGivenReport(40);
  lReport.REPORT_DATE = lGivenReport.REPORT_DATE = time_from_string("2022-06-30 18:00:00");
  mPrepared.clear();
  ASSERT_TRUE(engine().insert(lReport));
  // The unset key costs one extra statement: the generator query first, then the insert.
  ASSERT_EQ(mPrepared.size(), 2u);
  EXPECT_EQ(mPrepared[0], L"select gen_id(TEST_REPORTS_PK_GEN, 1) from rdb$database");
  EXPECT_EQ(lReport.ID_PK, 1);
  ASSERT_TRUE(engine().insert(lGivenReport));
  EXPECT_EQ(lGivenReport.ID_PK, 40);
  engine().popCommitTransaction();
  // A step of 0 reads a generator without advancing it. The values 2 and 1 count only the keys
  // that were drawn, not the given 7 and 40.
  EXPECT_EQ(scalar("select gen_id(MACHINE_INSTANCES_PK_GEN, 0) from rdb$database"), 2);
  EXPECT_EQ(scalar("select gen_id(TEST_REPORTS_PK_GEN, 0) from rdb$database"), 1);
}

// The date is bound after the key has been drawn and the insert prepared, so the exception leaves
// a gap in the keys. It also passes through insert() without a log entry, unlike a statement the
// database refuses.
TEST_F(InspectionTablesTest, AnUnsetReportDateLeavesTheInsertAfterTheKeyWasTaken) {
  engine().pushTransaction();
  TestReportTuple lReport;
  lReport.NAME = "undated";
  lReport.REPORT_STRING = "<html/>";
  mPrepared.clear();
  EXPECT_THROW(engine().insert(lReport), std::out_of_range);
  ASSERT_EQ(mPrepared.size(), 2u);  // the key taken, the insert prepared, nothing executed
  EXPECT_EQ(newLog(), "");
  TestReportTuple lDated;
  lDated.REPORT_DATE = time_from_string("2022-06-30 18:00:00");
  ASSERT_TRUE(engine().insert(lDated));
  // Key 1 went to the failed insert and is not given out again, so the next report gets 2.
  EXPECT_EQ(lDated.ID_PK, 2);
  engine().popCommitTransaction();
  EXPECT_EQ(rowsOf("TEST_REPORTS"), 1);
}

// The binder covers only the date and the report text, at positions fixed by the column order. If
// a column moved, these positions would have to move with it.
TEST_F(InspectionTablesTest, BinderSetsMarkersThreeAndFive) {
  engine().pushTransaction();
  TestReportTuple lReport;
  lReport.REPORT_DATE = time_from_string("2018-08-08 08:08:08.5");
  lReport.REPORT_STRING = std::string("a\0b", 3);
  IBPP::Statement lSt = IBPP::StatementFactory(engine().getDatabase(), engine().getCurrentTransaction());
  lSt->Prepare("insert into TEST_REPORTS (ID_PK, NAME, REPORT_DATE, MACHINE_INSTANCE_FK, REPORT_STRING) "
               "values(?, ?, ?, ?, ?)");
  // Markers 1, 2 and 4 are the caller's task and must be set before the statement is executed.
  lSt->Set(1, 11);
  lSt->Set(2, "bound");
  lSt->SetNull(4);
  bindTestReportParameters(lReport, lSt);
  lSt->Execute();
  TestReportTuple lBack(11);
  ASSERT_TRUE(engine().retrieveById(lBack));
  EXPECT_EQ(lBack.NAME, "bound");
  EXPECT_EQ(lBack.REPORT_DATE, time_from_string("2018-08-08 08:08:08"));
  // The explicit length keeps the NUL and the b after it in the comparison.
  EXPECT_EQ(lBack.REPORT_STRING, std::string("a\0b", 3));
}

}  // namespace
