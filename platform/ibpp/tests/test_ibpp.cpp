// The IBPP layer on the embedded engine: connection, transactions,
// statements with parameters and column values, errors and versions.
#include "platform/ibpp/ibpp.h"

#include "firebirdtest.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

namespace {

// Row 1 leaves TS and BL null and row 2 has nothing but its key, so tests find both set and null
// columns. 5000000000 does not fit in 32 bits, which the narrowing check needs. createDatabase
// turns AUTODDL off, hence the COMMIT before the inserts: the table must be committed before rows
// can go in.
const char* const sSchema =
    "CREATE TABLE T (ID INTEGER NOT NULL PRIMARY KEY, NAME VARCHAR(20) CHARACTER SET NONE, F FLOAT, "
    "D DOUBLE PRECISION, B BIGINT, TS TIMESTAMP, BL BLOB SUB_TYPE BINARY);\n"
    "CREATE GENERATOR G;\n"
    "COMMIT;\n"
    "INSERT INTO T (ID, NAME, F, D, B) VALUES (1, 'one', 1.5, 2.25, 5000000000);\n"
    "INSERT INTO T (ID) VALUES (2);\n";

// Gives each test its own database file, copied from a template built once per suite, with mDb
// connected and mTr started. Changes made by one test, even committed ones, never reach another.
class IbppTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { fbtest::createDatabase(templatePath(), sSchema); }
  static std::string templatePath() { return fbtest::absolutePath("ibpp-template.fdb"); }

  void SetUp() override {
    // The file is named after the test alone, e.g. TimestampsRoundTrip.fdb, so two tests of the
    // same name in one working folder would share it.
    mPath = fbtest::absolutePath(std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + ".fdb");
    // A plain byte copy is enough because the isql and gfix processes that wrote the template have
    // ended by then: fbtest::run waits for them.
    fbtest::copyFile(templatePath(), mPath);
    mDb = IBPP::DatabaseFactory("", mPath, "SYSDBA", "masterkey");
    mDb->Connect();
    mTr = IBPP::TransactionFactory(mDb);
    mTr->Start();
  }

  // Executes within mTr, so mTr must be started. The statement comes back before its first row;
  // callers need Fetch before they can Get.
  IBPP::Statement run(const std::string& pSql) {
    IBPP::Statement lSt = IBPP::StatementFactory(mDb, mTr);
    lSt->Prepare(pSql);
    lSt->Execute();
    return lSt;
  }

  // Counts in a transaction of its own, so it sees what is committed and not the pending work of
  // mTr, and it also works while mTr is ended. pWhere goes into the SQL text as it is.
  int count(const std::string& pWhere = "1=1") {
    IBPP::Transaction lTr = IBPP::TransactionFactory(mDb);
    lTr->Start();
    IBPP::Statement lSt = IBPP::StatementFactory(mDb, lTr);
    lSt->Prepare("select count(*) from T where " + pWhere);
    lSt->Execute();
    EXPECT_TRUE(lSt->Fetch());
    std::int32_t lCount = -1;
    lSt->Get(1, lCount);
    return lCount;
  }

  std::string mPath;
  // Declared before mTr and therefore destroyed after it.
  IBPP::Database mDb;
  IBPP::Transaction mTr;
};

// The lowest byte is the part ignored: 3.0.0 with 0xFF there passes, while a change in the next
// byte (3.0.1) or an older 2.5.3 is refused.
TEST(IbppVersion, BuildNumberIgnored) {
  EXPECT_TRUE(IBPP::CheckVersion(IBPP::Version));
  EXPECT_TRUE(IBPP::CheckVersion((3u << 24) | 0xFFu));
  EXPECT_FALSE(IBPP::CheckVersion((3u << 24) | (1u << 8)));
  EXPECT_FALSE(IBPP::CheckVersion((2u << 24) | (5u << 16) | (3u << 8) | 1u));
  EXPECT_EQ(IBPP::Version >> 8, 3u << 16);
}

TEST(IbppDriver, MissingClientLibraryIsALogicError) {
  auto lDriver = std::make_shared<IBPP::Driver>("libfbclient-missing.so.9");
  EXPECT_THROW(lDriver->load(), IBPP::LogicException);
  EXPECT_FALSE(lDriver->loaded());
  // A failed load leaves the driver unusable but still answering with an exception instead of
  // calling into a library that is not there.
  EXPECT_THROW(lDriver->createDatabase("", "x.fdb", "SYSDBA", ""), IBPP::LogicException);
}

TEST(IbppDatabase, MissingFileIsAnEngineErrorWithoutThePassword) {
  IBPP::Database lDb = IBPP::DatabaseFactory("", fbtest::absolutePath("missing.fdb"), "SYSDBA", "Secr3t-Pw");
  try {
    lDb->Connect();
    FAIL() << "connected to a missing file";
  } catch (const IBPP::SQLException& e) {
    EXPECT_EQ(std::string(e.what()).find("Secr3t-Pw"), std::string::npos);
    EXPECT_NE(std::string(e.what()).find("missing.fdb"), std::string::npos) << e.what();
  }
  EXPECT_FALSE(lDb->Connected());
  IBPP::Transaction lTr = IBPP::TransactionFactory(lDb);
  // Without a connection the refusal comes as a LogicException, not as an engine error.
  EXPECT_THROW(lTr->Start(), IBPP::LogicException);
  EXPECT_FALSE(lTr->Started());
}

// Get returns true for NULL and false when it stored a value. Column names match regardless of
// case: "name" finds NAME.
TEST_F(IbppTest, ValuesByNameAndNumberAndNullLeavesTheTarget) {
  IBPP::Statement lSt = run("select ID, NAME, F, D, B from T order by ID");
  ASSERT_TRUE(lSt->Fetch());
  std::int32_t lId = 0;
  std::string lName;
  float lF = 0;
  double lD = 0;
  std::int64_t lB = 0;
  EXPECT_FALSE(lSt->Get("ID", lId));
  EXPECT_FALSE(lSt->Get("name", lName));
  EXPECT_FALSE(lSt->Get(3, lF));
  EXPECT_FALSE(lSt->Get("D", lD));
  EXPECT_FALSE(lSt->Get("B", lB));
  EXPECT_EQ(lId, 1);
  EXPECT_EQ(lName, "one");
  EXPECT_FLOAT_EQ(lF, 1.5f);
  EXPECT_DOUBLE_EQ(lD, 2.25);
  EXPECT_EQ(lB, 5000000000LL);
  std::int32_t lNarrow = 7;
  // 5000000000 is above the 32-bit maximum 2147483647, so Get throws instead of truncating and
  // lNarrow keeps its 7.
  EXPECT_THROW(lSt->Get("B", lNarrow), IBPP::LogicException);
  EXPECT_EQ(lNarrow, 7);
  ASSERT_TRUE(lSt->Fetch());
  // The variables still hold the values of row 1, which shows that a NULL writes nothing to them.
  EXPECT_TRUE(lSt->Get("NAME", lName));
  EXPECT_TRUE(lSt->Get("F", lF));
  EXPECT_TRUE(lSt->IsNull("B"));
  EXPECT_EQ(lName, "one");
  EXPECT_FLOAT_EQ(lF, 1.5f);
  EXPECT_FALSE(lSt->Fetch());
}

TEST_F(IbppTest, MisuseIsALogicErrorAndWrongTypesAreWrongType) {
  IBPP::Statement lSt = run("select ID, NAME from T where ID=1");
  std::int32_t lId = 0;
  EXPECT_THROW(lSt->Get("ID", lId), IBPP::LogicException);  // no row yet
  ASSERT_TRUE(lSt->Fetch());
  EXPECT_THROW(lSt->Get("MISSING", lId), IBPP::LogicException);
  EXPECT_THROW(lSt->Get("NAME", lId), IBPP::WrongType);
  std::string lText;
  EXPECT_THROW(lSt->Get("ID", lText), IBPP::WrongType);
  IBPP::Statement lInsert = IBPP::StatementFactory(mDb, mTr);
  lInsert->Prepare("insert into T (ID, NAME) values (?, ?)");
  lInsert->Set(1, 10);
  EXPECT_THROW(lInsert->Execute(), IBPP::LogicException);  // parameter 2 not set
  EXPECT_THROW(lInsert->Fetch(), IBPP::LogicException);
  // Parameters are numbered from 1, so with two placeholders 3 is out of range.
  EXPECT_THROW(lInsert->Set(3, 1), IBPP::LogicException);
  IBPP::Statement lUnprepared = IBPP::StatementFactory(mDb, mTr);
  EXPECT_THROW(lUnprepared->Execute(), IBPP::LogicException);
}

TEST_F(IbppTest, EngineErrorsAreSQLExceptions) {
  IBPP::Statement lSt = IBPP::StatementFactory(mDb, mTr);
  try {
    lSt->Prepare("select NOSUCH from T");
    FAIL();
  } catch (const IBPP::SQLException& e) {
    EXPECT_EQ(e.SqlCode(), -206);
    EXPECT_NE(e.ErrorMessage().find("NOSUCH"), std::string::npos) << e.ErrorMessage();
    EXPECT_EQ(e.Origin(), "Statement::Prepare");
  }
  // The statement object stays usable after the failed Prepare.
  lSt->Prepare("insert into T (ID, NAME) values (?, ?)");
  lSt->Set(1, 1);
  lSt->Set(2, "duplicate key");
  EXPECT_THROW(lSt->Execute(), IBPP::SQLException);
  // Key 11 is free, so this time the length alone can fail: 21 characters for 20.
  lSt->Set(1, 11);
  lSt->Set(2, std::string(21, 'x'));  // VARCHAR(20)
  EXPECT_THROW(lSt->Execute(), IBPP::SQLException);
  EXPECT_TRUE(mTr->Started());
}

TEST_F(IbppTest, ParametersAffectedRowsAndBytesOfTexts) {
  IBPP::Statement lSt = IBPP::StatementFactory(mDb, mTr);
  lSt->Prepare("insert into T (ID, NAME, F, D, B) values (?, ?, ?, ?, ?)");
  EXPECT_EQ(lSt->Parameters(), 5);
  // The explicit length of 10 counts bytes. The quote, the comment dashes and the bytes outside
  // ASCII must pass through a bound parameter unchanged.
  const std::string lBytes("a'b;--\xC3\xA4\x01\xFF", 10);
  lSt->Set(1, 3);
  lSt->Set(2, lBytes);
  lSt->Set(3, 0.1f);
  // SetNull counts as setting the parameter; one left unset would make Execute throw.
  lSt->SetNull(4);
  lSt->Set(5, std::int64_t(-5000000000LL));
  lSt->Execute();
  EXPECT_EQ(lSt->AffectedRows(), 1);
  IBPP::Statement lRead = run("select NAME, F, D, B from T where ID=3");
  ASSERT_TRUE(lRead->Fetch());
  std::string lName;
  float lF = 0;
  std::int64_t lB = 0;
  lRead->Get(1, lName);
  lRead->Get(2, lF);
  lRead->Get(4, lB);
  EXPECT_EQ(lName, lBytes);
  EXPECT_EQ(lF, 0.1f);  // bound, not rounded through text
  EXPECT_TRUE(lRead->IsNull(3));
  EXPECT_EQ(lB, -5000000000LL);
  // Rows 1, 2 and the new 3 are updated; the last delete then removes 2 and 3.
  EXPECT_EQ(run("update T set NAME='x'")->AffectedRows(), 3);
  EXPECT_EQ(run("delete from T where ID=99")->AffectedRows(), 0);
  EXPECT_EQ(run("delete from T where ID>1")->AffectedRows(), 2);
}

TEST_F(IbppTest, TransactionsCommitRollBackAndRollBackWhenReleased) {
  run("insert into T (ID) values (20)");
  mTr->Rollback();
  EXPECT_FALSE(mTr->Started());
  EXPECT_EQ(count("ID=20"), 0);
  EXPECT_THROW(mTr->Commit(), IBPP::LogicException);
  mTr->Start();
  run("insert into T (ID) values (21)");
  mTr->Commit();
  EXPECT_EQ(count("ID=21"), 1);
  {
    // No Commit here: leaving the block releases the statement and then the transaction, which
    // must undo row 22.
    IBPP::Transaction lTr = IBPP::TransactionFactory(mDb);
    lTr->Start();
    IBPP::Statement lSt = IBPP::StatementFactory(mDb, lTr);
    lSt->Prepare("insert into T (ID) values (22)");
    lSt->Execute();
  }
  EXPECT_EQ(count("ID=22"), 0);
  // Disconnecting rolls back what is still started.
  mTr->Start();
  run("insert into T (ID) values (23)");
  mDb->Disconnect();
  EXPECT_FALSE(mTr->Started());
  mDb->Connect();
  // mTr stays ended after the reconnect; count starts its own transaction.
  EXPECT_EQ(count("ID=23"), 0);
}

TEST_F(IbppTest, GeneratorValuesAreBigints) {
  IBPP::Statement lSt = run("select gen_id(G, 1) from rdb$database");
  ASSERT_TRUE(lSt->Fetch());
  std::int32_t lValue = 0;
  lSt->Get(1, lValue);
  EXPECT_EQ(lValue, 1);
  // The next value is 2147483648, one more than 32 bits hold. The failed narrow read keeps the row
  // current, so the 64-bit Get can follow without another Fetch.
  run("set generator G to 2147483647");
  lSt = run("select gen_id(G, 1) from rdb$database");
  ASSERT_TRUE(lSt->Fetch());
  EXPECT_THROW(lSt->Get(1, lValue), IBPP::LogicException);
  std::int64_t lWide = 0;
  lSt->Get(1, lWide);
  EXPECT_EQ(lWide, 2147483648LL);
}

TEST_F(IbppTest, TimestampsRoundTrip) {
  IBPP::Statement lSt = IBPP::StatementFactory(mDb, mTr);
  lSt->Prepare("update T set TS=? where ID=1");
  lSt->Set(1, IBPP::Timestamp(2024, 2, 29, 23, 59, 58, 7500));
  lSt->Execute();
  // The engine's own text is read as well, since a mistake made alike in Set and Get would cancel
  // out in lStamp. The last argument counts ten-thousandths of a second: 7500 is .7500.
  IBPP::Statement lRead = run("select TS, cast(TS as varchar(30)) from T where ID=1");
  ASSERT_TRUE(lRead->Fetch());
  IBPP::Timestamp lStamp;
  lRead->Get(1, lStamp);
  std::string lText;
  lRead->Get(2, lText);
  EXPECT_EQ(lText, "2024-02-29 23:59:58.7500");
  EXPECT_EQ(lStamp.Year(), 2024);
  EXPECT_EQ(lStamp.Month(), 2);
  EXPECT_EQ(lStamp.Day(), 29);
  EXPECT_EQ(lStamp.Hours(), 23);
  EXPECT_EQ(lStamp.Minutes(), 59);
  EXPECT_EQ(lStamp.Seconds(), 58);
  EXPECT_EQ(lStamp.SubSeconds(), 7500);
  EXPECT_THROW(IBPP::Timestamp(2024, 13, 1), IBPP::LogicException);
}

TEST_F(IbppTest, BlobsOfAnySizeReturnByteExact) {
  // A blob segment holds at most 65535 bytes, so the sizes cover none, one byte, exactly one full
  // segment, one byte more, and at least four segments.
  for (const std::size_t lSize : {std::size_t(0), std::size_t(1), std::size_t(65535), std::size_t(65536),
                                  std::size_t(200001)}) {
    std::string lData(lSize, '\0');
    // A varying pattern with zero bytes in it (0 at index 0, 221 at index 1) shows lost or shifted
    // bytes that a constant fill would hide.
    for (std::size_t i = 0; i < lSize; ++i) lData[i] = static_cast<char>((i * 7919u) >> 3);
    IBPP::Blob lBlob = IBPP::BlobFactory(mDb, mTr);
    // Save comes before Set, because a blob without stored content cannot be bound.
    lBlob->Save(lData);
    IBPP::Statement lSt = IBPP::StatementFactory(mDb, mTr);
    lSt->Prepare("update T set BL=? where ID=1");
    lSt->Set(1, lBlob);
    lSt->Execute();
    IBPP::Statement lRead = run("select BL from T where ID=1");
    ASSERT_TRUE(lRead->Fetch());
    IBPP::Blob lBack = IBPP::BlobFactory(mDb, mTr);
    EXPECT_FALSE(lRead->Get(1, lBack));
    lBack->Open();
    int lTotal = -1;
    lBack->Info(&lTotal, nullptr, nullptr);
    lBack->Close();
    EXPECT_EQ(static_cast<std::size_t>(lTotal), lSize);
    // Load must replace the old text, which matters most for size 0, where the result has to be
    // empty.
    std::string lLoaded("stale");
    lBack->Load(lLoaded);
    // Compared inside EXPECT_TRUE so that a failure prints the size and not up to 200001 bytes.
    EXPECT_TRUE(lLoaded == lData) << "size " << lSize;
  }
}

// Reading a NULL column leaves the blob object with nothing to refer to, so Open, Load and binding
// it all throw. A null parameter is passed with SetNull instead.
TEST_F(IbppTest, ANullBlobCannotBeOpened) {
  IBPP::Statement lRead = run("select BL from T where ID=2");
  ASSERT_TRUE(lRead->Fetch());
  IBPP::Blob lBlob = IBPP::BlobFactory(mDb, mTr);
  EXPECT_TRUE(lRead->Get(1, lBlob));
  EXPECT_THROW(lBlob->Open(), IBPP::LogicException);
  std::string lData;
  EXPECT_THROW(lBlob->Load(lData), IBPP::LogicException);
  IBPP::Statement lSt = IBPP::StatementFactory(mDb, mTr);
  lSt->Prepare("update T set BL=? where ID=1");
  EXPECT_THROW(lSt->Set(1, lBlob), IBPP::LogicException);
}

}  // namespace
