// The models database schema as the build makes it (read back through the
// system tables), the schema accessors, the records' SQL values and the row
// readers.
#include "wxcomponents/modelsdb/qmeditortuples.h"

#include "modelsdbfixture.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

using modelsdb::ModelsDbTest;

// Gathers the column names of a record type by walking getColumn from index 0 to getColumnsCount
// minus one, so the result shows the index order of the schema and not just its set of names.
template <typename T>
std::vector<std::wstring> columnsOf() {
  std::vector<std::wstring> lColumns;
  for (unsigned i = 0; i < getColumnsCount<T>(); ++i) lColumns.push_back(getColumn<T>(i));
  return lColumns;
}

// A copy of the shipped database file, read through the system tables.
class ShippedDatabaseTest : public ModelsDbTest {
 protected:
  // Replaces the fixture's own SetUp without calling it, so the saved debug level, the path and
  // the connection are all set here. The tests read a copy, which keeps the shipped file out of
  // the engine's hands. The transaction pushed last is the one describe and names run their
  // statements in, so it must be there before either is called.
  void SetUp() override {
    mSavedLevel = kvo::sDebugLevel;
    mPath = fbtest::absolutePath("shipped-copy.fdb");
    fbtest::copyFile(KVO_QMEDITORDB_FILE, mPath);
    engine().connect(kvo::toUnicode(mPath), L"SYSDBA", L"");
    engine().pushTransaction();
  }

  // NAME:kind per column, kinds integer, float, text(bytes) (VARCHAR,
  // character set NONE, and its length), blob (binary), timestamp.
  std::vector<std::wstring> describe(const std::wstring& pTable) {
    IBPP::Statement lSt = IBPP::StatementFactory(engine().getDatabase(), engine().getCurrentTransaction());
    // The system tables pad names with blanks, hence the trim. A null character set becomes -1 so
    // that it cannot pass for 0, the set NONE that a text column must have; a null sub type counts
    // as 0. Ordering by field position makes the column order part of what is compared.
    lSt->Prepare(
        "select trim(rf.RDB$FIELD_NAME), f.RDB$FIELD_TYPE, coalesce(f.RDB$FIELD_SUB_TYPE, 0), "
        "coalesce(f.RDB$CHARACTER_SET_ID, -1), f.RDB$FIELD_LENGTH from RDB$RELATION_FIELDS rf "
        "join RDB$FIELDS f on f.RDB$FIELD_NAME = rf.RDB$FIELD_SOURCE "
        "where rf.RDB$RELATION_NAME = ? order by rf.RDB$FIELD_POSITION");
    // The name is matched exactly as the system tables store it. A table that does not exist gives
    // no rows and so an empty list, which then differs from the expected columns.
    lSt->Set(1, kvo::toANSI(pTable));
    lSt->Execute();
    std::vector<std::wstring> lColumns;
    while (lSt->Fetch()) {
      std::string lName;
      std::int32_t lType = 0, lSubType = 0, lCharSet = 0, lLength = 0;
      lSt->Get(1, lName);
      lSt->Get(2, lType);
      lSt->Get(3, lSubType);
      lSt->Get(4, lCharSet);
      lSt->Get(5, lLength);
      // The question mark stays when no line below matches, and expected() never produces it, so
      // an unforeseen type fails the comparison. A VARCHAR of 255 bytes in character set 0 becomes
      // text(255), while the same column in another character set stays a question mark.
      std::wstring lKind = L"?";
      if (lType == 8) lKind = L"integer";
      if (lType == 10) lKind = L"float";
      if (lType == 37 && lCharSet == 0) lKind = L"text(" + std::to_wstring(lLength) + L")";
      if (lType == 261 && lSubType == 0) lKind = L"blob";
      if (lType == 35) lKind = L"timestamp";
      lColumns.push_back(kvo::toUnicode(lName) + L":" + lKind);
    }
    return lColumns;
  }

  // Builds the same NAME:kind strings as describe, but from the schema compiled into the program,
  // in the order of sColumns. The two lists are equal only if names, order, kinds and text lengths
  // all agree.
  template <typename T>
  std::vector<std::wstring> expected() {
    std::vector<std::wstring> lColumns;
    for (const ColumnField<T>& rColumn : TupleSchema<T>::sColumns) {
      // Indexed by the numeric value of ColumnKind, so the entries must follow the order of that
      // enum. describe never yields "custom", so a column of that kind would not match.
      static const wchar_t* const sKinds[] = {L"integer", L"float", L"text", L"blob", L"custom"};
      std::wstring lKind = sKinds[static_cast<int>(rColumn.mKind)];
      // A text column's limit is the column's length in the database.
      if (rColumn.mKind == ColumnKind::Text) lKind += L"(" + std::to_wstring(rColumn.mLimit) + L")";
      lColumns.push_back(std::wstring(rColumn.mName) + L":" + lKind);
    }
    return lColumns;
  }

  // The table name is added to the failure message because the column lists alone do not tell
  // which record differs. A mismatch does not stop the test, so the remaining tables are still
  // compared.
  template <typename T>
  void expectTable() {
    EXPECT_EQ(describe(getTableName<T>()), expected<T>()) << kvo::toANSI(getTableName<T>());
  }

  // Returns the first result column of each row as text, in the order the query gives; without an
  // "order by" a caller should rely only on the size or on equal entries.
  std::vector<std::string> names(const std::string& pSql) {
    IBPP::Statement lSt = IBPP::StatementFactory(engine().getDatabase(), engine().getCurrentTransaction());
    lSt->Prepare(pSql);
    lSt->Execute();
    std::vector<std::string> lNames;
    while (lSt->Fetch()) {
      std::string lName;
      lSt->Get(1, lName);
      lNames.push_back(lName);
    }
    return lNames;
  }
};

TEST_F(ShippedDatabaseTest, TablesColumnsAndKindsAreTheRecords) {
  expectTable<ModelTuple>();
  expectTable<TestTuple>();
  expectTable<MeasureTuple>();
  expectTable<ThresholdTuple>();
  expectTable<ParameterTuple>();
  expectTable<ImageTuple>();
  expectTable<FactoryPathTuple>();
  expectTable<FamilyTuple>();
  expectTable<ManufacturerTuple>();
  expectTable<TestListTuple>();
  expectTable<MeasureListTuple>();
  expectTable<ImageListTuple>();
  expectTable<ThresholdListTuple>();
  expectTable<SignalTuple>();
  expectTable<AxisTuple>();
  // The test has no record type for this table and TEST_REPORTS, so their columns are spelled out
  // by hand.
  EXPECT_EQ(describe(L"MACHINE_INSTANCES"),
            (std::vector<std::wstring>{L"NAME:text(255)", L"ID_PK:integer", L"MACHINE_FK:integer",
                                       L"SERIAL_NUMBER:text(255)", L"LOCATION:text(1024)"}));
  EXPECT_EQ(describe(L"TEST_REPORTS"),
            (std::vector<std::wstring>{L"ID_PK:integer", L"NAME:text(255)", L"REPORT_DATE:timestamp",
                                       L"MACHINE_INSTANCE_FK:integer", L"REPORT_STRING:blob"}));
  // 15 tables compared through their records plus the two described by hand make 17; a further
  // user table in the file fails here until it is covered above.
  EXPECT_EQ(names("select trim(RDB$RELATION_NAME) from RDB$RELATIONS where RDB$SYSTEM_FLAG = 0").size(), 17u);
  // Every table is keyed by ID_PK.
  EXPECT_EQ(names("select trim(s.RDB$FIELD_NAME) from RDB$RELATION_CONSTRAINTS c join RDB$INDEX_SEGMENTS s "
                  "on s.RDB$INDEX_NAME = c.RDB$INDEX_NAME where c.RDB$CONSTRAINT_TYPE = 'PRIMARY KEY'"),
            std::vector<std::string>(17, "ID_PK"));
}

// There are 14 generators for 17 tables: SIGNALS, for one, has none, its rows being shipped with
// fixed keys. The expected list follows the sort of the query, in which "S" comes before "_", so
// IMAGES_PK_GEN stands ahead of IMAGE_LISTS_PK_GEN.
TEST_F(ShippedDatabaseTest, GeneratorsOfTheWrittenTables) {
  std::vector<std::string> lGenerators =
      names("select trim(RDB$GENERATOR_NAME) from RDB$GENERATORS where RDB$SYSTEM_FLAG = 0 order by 1");
  EXPECT_EQ(lGenerators, (std::vector<std::string>{
                             "IMAGES_PK_GEN", "IMAGE_LISTS_PK_GEN", "MACHINES_PK_GEN", "MACHINE_FAMILIES_PK_GEN",
                             "MACHINE_INSTANCES_PK_GEN", "MANUFACTURERS_PK_GEN", "MEASUREMENTS_PK_GEN",
                             "MEASUREMENT_LISTS_PK_GEN", "PARAMETERS_PK_GEN", "TESTS_PK_GEN", "TEST_LISTS_PK_GEN",
                             "TEST_REPORTS_PK_GEN", "THRESHOLDS_PK_GEN", "THRESHOLD_LISTS_PK_GEN"}));
}

TEST_F(ShippedDatabaseTest, SignalsAndAxesRows) {
  std::vector<SignalTuple> lSignals;
  ASSERT_TRUE(engine().retrieveAll(lSignals));
  const char* const sSignals[] = {"TimeAcceleration",      "TimeModule",        "TimeRMS",
                                  "FrequencyAcceleration", "FrequencyVelocity", "FrequencyDisplacement"};
  ASSERT_EQ(lSignals.size(), 6u);
  // Rows are filed by key, so the test does not depend on the order in which retrieveAll returns
  // them.
  std::map<int, std::string> lByKey;
  for (const SignalTuple& rSignal : lSignals) lByKey[rSignal.ID_PK] = rSignal.NAME;
  // A missing key makes the map's operator[] insert an empty name, which then differs from the
  // expected one. With six rows and six keys found, no other row can be present.
  for (int i = 0; i < 6; ++i) EXPECT_EQ(lByKey[i], sSignals[i]) << i;
  std::vector<AxisTuple> lAxes;
  ASSERT_TRUE(engine().retrieveAll(lAxes));
  std::map<int, std::string> lAxisByKey;
  for (const AxisTuple& rAxis : lAxes) lAxisByKey[rAxis.ID_PK] = rAxis.NAME;
  EXPECT_EQ(lAxisByKey, (std::map<int, std::string>{
                            {0, "x"}, {1, "y"}, {2, "z"}, {3, "XY"}, {4, "XZ"}, {5, "YZ"}, {6, "XYZ"}}));
  // The shipped database carries the fixed signal and axis rows but no models.
  EXPECT_EQ(names("select NAME from MACHINES").size(), 0u);
}

// --- accessors

TEST(SchemaAccessors, NamesCountsAndColumnOrders) {
  EXPECT_EQ(getTableName<ModelTuple>(), L"MACHINES");
  EXPECT_EQ(getTableName<MeasureTuple>(), L"MEASUREMENTS");
  EXPECT_EQ(getTableName<MeasureListTuple>(), L"MEASUREMENT_LISTS");
  EXPECT_EQ(getTableName<FamilyTuple>(), L"MACHINE_FAMILIES");
  EXPECT_EQ(getNameColumn(), L"NAME");
  const std::pair<unsigned, unsigned> sCounts[] = {
      {getColumnsCount<ModelTuple>(), 8},       {getColumnsCount<TestTuple>(), 8},
      {getColumnsCount<MeasureTuple>(), 8},     {getColumnsCount<ThresholdTuple>(), 9},
      {getColumnsCount<ParameterTuple>(), 16},  {getColumnsCount<ImageTuple>(), 4},
      {getColumnsCount<FactoryPathTuple>(), 3}, {getColumnsCount<ThresholdListTuple>(), 2},
      {getColumnsCount<SignalTuple>(), 2},      {getColumnsCount<AxisTuple>(), 2}};
  for (const auto& rCount : sCounts) EXPECT_EQ(rCount.first, rCount.second);
  // Index 15 is the last of the 16 columns.
  EXPECT_EQ(getColumn<ParameterTuple>(15), L"YSCALE");
  EXPECT_EQ(getColumn<ImageTuple>(2), L"IMAGE_RAW");
  EXPECT_EQ(getColumn<SignalTuple>(0), L"ID_PK");
  EXPECT_EQ(getColumn<AxisTuple>(0), L"ID_PK");
  // The key comes first in SIGNALS but second here, so no code may assume a fixed position for
  // ID_PK.
  EXPECT_EQ(getColumn<FamilyTuple>(0), L"NAME");
  // These positions are also the indexes retrieveValue takes: index 1 of a model is its ID_PK and
  // index 5 its MANUFACTURER_FK, as the literals tested further down rely on.
  EXPECT_EQ(columnsOf<ModelTuple>(),
            (std::vector<std::wstring>{L"NAME", L"ID_PK", L"TEST_LIST_FK", L"MACHINE_PATH_FK", L"IMAGE_LIST_FK",
                                       L"MANUFACTURER_FK", L"FAMILY_FK", L"MACHINE_LIST_FK"}));
  EXPECT_EQ(columnsOf<ThresholdTuple>(),
            (std::vector<std::wstring>{L"TYPE_FK", L"MESSAGE", L"LIMIT", L"ID_PK", L"NAME", L"FREQMIN", L"FREQMAX",
                                       L"CORRETTINGACTION", L"THRESHOLD_LIST_FK"}));
}

// Notes the length of the log at the start, so newLog returns only what the running test has
// added. This holds as long as the log only grows: substr throws if the log has become shorter
// than mStart. The debug level goes back to 0 so that a test's level does not reach the next one.
class LoggingTest : public ::testing::Test {
 protected:
  void SetUp() override { mStart = logcapture::readLog().size(); }
  void TearDown() override { kvo::sDebugLevel = 0; }
  std::string newLog() const { return logcapture::readLog().substr(mStart); }
  std::size_t mStart = 0;
};

TEST_F(LoggingTest, ColumnOutOfBoundsIsLoggedAtLevelTen) {
  kvo::sDebugLevel = 9;
  // The record has nine columns, so the valid indexes are 0 to 8 and 9 is the first one outside.
  // The answer is an empty name at both levels; only the log entry depends on the level.
  EXPECT_EQ(getColumn<ThresholdTuple>(9), L"");
  EXPECT_EQ(newLog(), "");
  kvo::sDebugLevel = 10;
  EXPECT_EQ(getColumn<ThresholdTuple>(9), L"");
  const std::string lLog = newLog();
  EXPECT_NE(lLog.find(" wxcomponents/qmeditor ["), std::string::npos) << lLog;
  EXPECT_NE(lLog.find("] 'getColumn' assert: 'i < getColumnsCount<T> ()' : 'Error: index out of bounds.'"),
            std::string::npos)
      << lLog;
}

// --- SQL values

TEST(SqlValues, QuotedStringsAndKeys) {
  // Only the single quote is changed, each one being doubled: the two in a''b become four. Double
  // quotes, backslashes, semicolons and line ends pass through as they are.
  const std::pair<std::wstring, std::wstring> sQuoted[] = {
      {L"O'Brien", L"'O''Brien'"}, {L"a''b", L"'a''''b'"}, {L"", L"''"}, {L"\"x\\y;\n", L"'\"x\\y;\n'"}};
  for (const auto& rCase : sQuoted) EXPECT_EQ(quoteSqlString(rCase.first), rCase.second);
  // Only -1 stands for no reference and becomes NULL; other negative keys such as -2 are written
  // as numbers.
  const std::pair<std::int32_t, std::wstring> sKeys[] = {
      {-1, L"NULL"}, {-2, L"-2"}, {0, L"0"}, {12, L"12"}, {-5, L"-5"}, {2147483647, L"2147483647"}};
  for (const auto& rCase : sKeys) EXPECT_EQ(foreignKeyToSql(rCase.first), rCase.second);
}

TEST_F(LoggingTest, RecordLiteralsByColumnIndex) {
  // Logging has to be on from here, or the check below that nothing was logged would hold
  // trivially.
  kvo::sDebugLevel = 10;
  MeasureTuple lMeasure(7);
  lMeasure.DURATION = 0.5f;
  lMeasure.NAME = "it's";
  ParameterTuple lParameters(7);
  lParameters.FFTPOINTS = -1;
  lParameters.FREQYMIN = -0.0f;
  ImageTuple lImage(3);
  lImage.IMAGE_RAW = {1, 2, 3};
  ModelTuple lModel(5);
  lModel.MANUFACTURER_FK = -2;
  struct Case {
    std::wstring mLiteral;
    const wchar_t* mExpected;
  };
  // The text is filled beforehand so that a retrieveValue that writes nothing can be told from one
  // that writes an empty value.
  auto lLiteral = [](const auto& pTuple, unsigned pIndex) {
    std::wstring lText = L"unchanged";
    pTuple.retrieveValue(pIndex, lText);
    return lText;
  };
  // All literals are computed while this array is built, so whatever they log is already there
  // when newLog is read after the loop. Index 2 of an image is IMAGE_RAW, whose bytes are not
  // written into the SQL text but leave a parameter mark. TestTuple has 8 columns and ImageTuple
  // 4, so indexes 8 and 4 are one past the end.
  const Case sCases[] = {
      {lLiteral(lMeasure, 1), L"0.5"},          {lLiteral(lMeasure, 2), L"7"},
      {lLiteral(lMeasure, 4), L"'it''s'"},      {lLiteral(lMeasure, 5), L"NULL"},
      {lLiteral(lParameters, 2), L"NULL"},      {lLiteral(lParameters, 3), L"2500"},
      {lLiteral(lParameters, 6), L"0"},         {lLiteral(lParameters, 7), L"0.001"},
      {lLiteral(lParameters, 12), L"-1"},       {lLiteral(lParameters, 11), L"2"},
      {lLiteral(lImage, 2), L"?"},              {lLiteral(lImage, 0), L"''"},
      {lLiteral(lModel, 5), L"-2"},             {lLiteral(lModel, 1), L"5"},
      {lLiteral(FamilyTuple(3), 1), L"3"},      {lLiteral(TestTuple(), 6), L"NULL"},
      {lLiteral(TestTuple(), 8), L"unchanged"}, {lLiteral(ImageTuple(), 4), L"unchanged"},
  };
  for (const Case& rCase : sCases) EXPECT_EQ(rCase.mLiteral, rCase.mExpected);
  EXPECT_EQ(newLog(), "");  // TestTuple and ImageTuple out of range write nothing
  // These two also leave the text alone but do log, so they must come after the check for an empty
  // log.
  EXPECT_EQ(lLiteral(ThresholdTuple(), 9), L"unchanged");
  EXPECT_EQ(lLiteral(ParameterTuple(), 16), L"unchanged");
  const std::string lLog = newLog();
  EXPECT_NE(lLog.find("'ThresholdTuple::retrieveValue' assert: 'false' : 'Bug: pIndex out of range!'"),
            std::string::npos)
      << lLog;
  EXPECT_NE(lLog.find("'ParameterTuple::retrieveValue' assert: 'false' : 'Bug: pIndex out of range!'"),
            std::string::npos);
}

// The constructor argument sets only the key, and the other fields take their defaults. A record
// made without an argument has the key -1, the value foreignKeyToSql turns into NULL.
TEST(Records, DefaultsOfANewRecord) {
  const ParameterTuple lParameters(7);
  EXPECT_EQ(lParameters.ID_PK, 7);
  EXPECT_EQ(lParameters.NAME, "");
  EXPECT_EQ(lParameters.FFTPOINTS, 16384);
  EXPECT_EQ(lParameters.FREQXMAX, 2500.0f);
  EXPECT_EQ(lParameters.FREQYMAX, 5.0f);
  EXPECT_EQ(lParameters.DBREFLEVEL, 0.001f);
  EXPECT_EQ(lParameters.FREQXMEASUREUNIT_FK, 1);
  EXPECT_EQ(lParameters.LASTSPECTRUMWEIGHT, 1);
  EXPECT_EQ(lParameters.PEAKMODE_FK, 2);
  EXPECT_EQ(lParameters.FILTERLP, -1.0f);
  EXPECT_EQ(lParameters.XSCALE, 50.0f);
  EXPECT_EQ(lParameters.YSCALE, 4.0f);
  const MeasureTuple lMeasure;
  EXPECT_EQ(lMeasure.ID_PK, -1);
  EXPECT_EQ(lMeasure.PARAMETER_FK, -1);
  EXPECT_EQ(lMeasure.DURATION, 0.0f);
}

// --- row readers

class ReadTupleTest : public ModelsDbTest {
 protected:
  // The statement is returned with its first row already fetched, because readTuple reads the
  // current row and the tests call it without a Fetch of their own. The query must therefore yield
  // at least one row.
  IBPP::Statement select(const std::string& pSql) {
    IBPP::Statement lSt = IBPP::StatementFactory(engine().getDatabase(), engine().getCurrentTransaction());
    lSt->Prepare(pSql);
    lSt->Execute();
    EXPECT_TRUE(lSt->Fetch());
    return lSt;
  }
  // Runs in the same current transaction as select, so an inserted row can be read back without a
  // commit.
  void exec(const std::string& pSql) {
    IBPP::Statement lSt = IBPP::StatementFactory(engine().getDatabase(), engine().getCurrentTransaction());
    lSt->Prepare(pSql);
    lSt->Execute();
  }
};

TEST_F(ReadTupleTest, BothColumnOrdersGiveTheSameRecord) {
  engine().pushTransaction();
  IBPP::Statement lSignal = select("select ID_PK, NAME from SIGNALS where ID_PK=2");
  SignalTuple lFromKeyFirst;
  readTuple(lFromKeyFirst, lSignal);
  // The family gets the key and name of signal 2, so the two records must come out equal although
  // their columns arrive in opposite order.
  exec("insert into MACHINE_FAMILIES (NAME, ID_PK) values ('TimeRMS', 2)");
  IBPP::Statement lFamily = select("select NAME, ID_PK from MACHINE_FAMILIES");
  FamilyTuple lFromNameFirst;
  readTuple(lFromNameFirst, lFamily);
  EXPECT_EQ(lFromKeyFirst.ID_PK, 2);
  EXPECT_EQ(lFromKeyFirst.NAME, "TimeRMS");
  EXPECT_EQ(lFromNameFirst.ID_PK, lFromKeyFirst.ID_PK);
  EXPECT_EQ(lFromNameFirst.NAME, lFromKeyFirst.NAME);
}

TEST_F(ReadTupleTest, NullColumnsKeepTheFieldsAndUnknownColumnsThrow) {
  engine().pushTransaction();
  // The five foreign keys are left out and so are NULL in the row.
  exec("insert into MEASUREMENTS (ID_PK, NAME, DURATION) values (4, 'm', 2.5)");
  MeasureTuple lMeasure;
  // Values other than the default -1 show that a NULL column leaves the field untouched and does
  // not reset it: 33 and 44 survive, while AXIS_FK keeps its -1.
  lMeasure.PARAMETER_FK = 33;
  lMeasure.SIGNAL_FK = 44;
  IBPP::Statement lSt = select(
      "select SIGNAL_FK, DURATION, ID_PK, MEASURE_LIST_FK, NAME, PARAMETER_FK, AXIS_FK, THRESHOLD_LIST_FK "
      "from MEASUREMENTS");
  readTuple(lMeasure, lSt);
  EXPECT_EQ(lMeasure.ID_PK, 4);
  EXPECT_EQ(lMeasure.NAME, "m");
  EXPECT_EQ(lMeasure.DURATION, 2.5f);
  EXPECT_EQ(lMeasure.PARAMETER_FK, 33);
  EXPECT_EQ(lMeasure.SIGNAL_FK, 44);
  EXPECT_EQ(lMeasure.AXIS_FK, -1);
  // The row has only two of the record's eight columns, and a column that cannot be found by its
  // name raises an exception.
  IBPP::Statement lShort = select("select NAME, ID_PK from MEASUREMENTS");
  MeasureTuple lOther;
  EXPECT_THROW(readTuple(lOther, lShort), IBPP::LogicException);
  // The aliases swap the columns, so text arrives under ID_PK and a number under NAME. The second
  // half reads rdb$database, which holds exactly one row, so there is a row to fetch even when
  // MACHINE_FAMILIES is empty.
  IBPP::Statement lWrong = select("select NAME as ID_PK, ID_PK as NAME from MACHINE_FAMILIES union all "
                                  "select 'x', 1 from rdb$database");
  FamilyTuple lFamily;
  EXPECT_THROW(readTuple(lFamily, lWrong), IBPP::WrongType);
}

}  // namespace
