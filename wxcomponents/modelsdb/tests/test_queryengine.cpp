// The query engine on the embedded engine: statement shapes, reads, writes,
// deletes, blobs, the transaction stack, AutoTransaction, errors, and texts
// that look like SQL.
#include "wxcomponents/modelsdb/qmeditorqueryengine.h"

#include "modelsdbfixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using modelsdb::ModelsDbTest;

// The tests reach the engine through engine() and open transactions on its stack themselves.
// mPrepared collects the statement texts, newLog and countOf look at the log, and execCommitted
// and rowsOf prepare and check the tables apart from the engine calls under test.
class QueryEngineTest : public ModelsDbTest {};

// The order matters: the statement texts are compared literally, so a column that moves in the
// record must move here too.
const std::wstring sModelColumns =
    L"NAME, ID_PK, TEST_LIST_FK, MACHINE_PATH_FK, IMAGE_LIST_FK, MANUFACTURER_FK, FAMILY_FK, MACHINE_LIST_FK";
const std::wstring sTestColumns =
    L"MACHINE_IMAGE_FK, OPERATION_INSTRUCTIONS, MEASURE_LIST_FK, IMAGE_DETAIL_FK, IMAGE_COORDINATES, NAME, ID_PK, "
    L"TEST_LIST_FK";

TEST_F(QueryEngineTest, StatementShapesCarryMarkersOnly) {
  // One transaction serves all the cases. Most of the rows they name do not exist, which is fine,
  // since the results are ignored and only the prepared text counts.
  engine().pushTransaction();
  std::vector<ModelTuple> lModels;
  std::vector<TestTuple> lTests;
  FamilyTuple lFamily(12);
  lFamily.NAME = "Pumps";
  ModelTuple lModel(3);
  ImageTuple lImage(40);
  lImage.NAME = "front";
  lImage.IMAGE_LIST_FK = 7;
  ManufacturerTuple lMaker(5);
  lMaker.NAME = "Acme";
  // A call into the engine and the one statement text it has to prepare.
  struct Case {
    std::function<void()> mRun;
    std::wstring mText;
  };
  // The records to insert carry keys already, 12 and 40, so no generator query is prepared and
  // each case stays at one statement. Values such as "Pumps" must not show up in the text; a
  // marker stands in their place.
  const Case sCases[] = {
      {[&] { engine().retrieveAll(lModels); }, L"select " + sModelColumns + L" from MACHINES"},
      {[&] { engine().retrieveById(lModel); }, L"select " + sModelColumns + L" from MACHINES where ID_PK=?"},
      {[&] { engine().retrieveByValue(lFamily); }, L"select NAME, ID_PK from MACHINE_FAMILIES where NAME=?"},
      {[&] { engine().retrieveAllByCondition(lTests, L"TEST_LIST_FK", 4); },
       L"select " + sTestColumns + L" from TESTS where TEST_LIST_FK=?"},
      {[&] { engine().insert(lFamily); }, L"insert into MACHINE_FAMILIES (NAME, ID_PK) values(?, ?)"},
      {[&] { engine().insert(lImage); },
       L"insert into IMAGES (NAME, ID_PK, IMAGE_RAW, IMAGE_LIST_FK) values(?, ?, ?, ?)"},
      {[&] { engine().updateById(lMaker); }, L"update MANUFACTURERS set NAME = ? where ID_PK = ?"},
      {[&] { engine().updateById(lModel); },
       L"update MACHINES set NAME = ?,TEST_LIST_FK = ?,MACHINE_PATH_FK = ?,IMAGE_LIST_FK = ?,MANUFACTURER_FK = ?,"
       L"FAMILY_FK = ?,MACHINE_LIST_FK = ? where ID_PK = ?"},
      {[&] { engine().remove(MeasureTuple(7)); }, L"delete  from MEASUREMENTS where ID_PK=?"},
      {[&] { engine().removeAllByCondition<ThresholdTuple>(L"THRESHOLD_LIST_FK", 9); },
       L"delete  from THRESHOLDS where THRESHOLD_LIST_FK=?"},
  };
  for (const Case& rCase : sCases) {
    // Cleared per case, so the size check below proves that this call alone prepared exactly one
    // statement.
    mPrepared.clear();
    rCase.mRun();
    ASSERT_EQ(mPrepared.size(), 1u) << kvo::toANSI(rCase.mText);
    EXPECT_EQ(mPrepared[0], rCase.mText);
  }
  mPrepared.clear();
  // The key is still -1, so insert first asks the generator for one. That makes two statements,
  // with the generator query in front.
  FamilyTuple lNew;
  ASSERT_TRUE(engine().insert(lNew));
  ASSERT_EQ(mPrepared.size(), 2u);
  EXPECT_EQ(mPrepared[0], L"select gen_id(MACHINE_FAMILIES_PK_GEN, 1) from rdb$database");
  EXPECT_EQ(newLog(), "");
}

TEST_F(QueryEngineTest, ReadsAppendAndFindTheFirstRow) {
  execCommitted("insert into MACHINES (NAME, ID_PK, TEST_LIST_FK) values ('a', 1, 10)");
  execCommitted("insert into MACHINES (NAME, ID_PK) values ('b', 2)");
  execCommitted("insert into MANUFACTURERS (NAME, ID_PK) values ('twin', 5)");
  execCommitted("insert into MANUFACTURERS (NAME, ID_PK) values ('twin', 6)");
  engine().pushTransaction();
  // The vector starts with one record to show that reading appends and does not clear: 1 + 2 + 2 =
  // 5 after two reads of a table with two rows.
  std::vector<ModelTuple> lModels(1, ModelTuple(99));
  ASSERT_TRUE(engine().retrieveAll(lModels));
  ASSERT_TRUE(engine().retrieveAll(lModels));
  ASSERT_EQ(lModels.size(), 5u);
  EXPECT_EQ(lModels[0].ID_PK, 99);
  // Each read adds the row again; nothing filters out duplicates.
  EXPECT_EQ(std::count_if(lModels.begin(), lModels.end(), [](const ModelTuple& r) { return r.ID_PK == 2; }), 2);
  for (const ModelTuple& rModel : lModels)
    if (rModel.ID_PK == 2) {
      EXPECT_EQ(rModel.TEST_LIST_FK, -1);  // NULL into a fresh record: the default
    }

  ModelTuple lModel(1);
  // Set beforehand because the column is NULL in row 1, which shows that a NULL does not overwrite
  // the record.
  lModel.MACHINE_PATH_FK = 77;
  ASSERT_TRUE(engine().retrieveById(lModel));
  EXPECT_EQ(lModel.NAME, "a");
  EXPECT_EQ(lModel.TEST_LIST_FK, 10);
  EXPECT_EQ(lModel.MACHINE_PATH_FK, 77);  // NULL keeps what the record held
  // No row has key 3, and -1 is the key of a record not yet stored. Both give false, and the
  // record stays as it was.
  for (const std::int32_t lKey : {3, -1}) {
    ModelTuple lMissing(lKey);
    lMissing.NAME = "kept";
    EXPECT_FALSE(engine().retrieveById(lMissing));
    EXPECT_EQ(lMissing.NAME, "kept");
  }
  ManufacturerTuple lTwin;
  lTwin.NAME = "twin";
  ASSERT_TRUE(engine().retrieveByValue(lTwin));
  // Two rows match and the statement has no order, so either key is right.
  EXPECT_TRUE(lTwin.ID_PK == 5 || lTwin.ID_PK == 6);
  ManufacturerTuple lNobody;
  lNobody.NAME = "nobody";
  EXPECT_FALSE(engine().retrieveByValue(lNobody));
  EXPECT_EQ(lNobody.ID_PK, -1);
  std::vector<ThresholdTuple> lNone;
  // An empty result counts as success here, unlike retrieveById and retrieveByValue, where no row
  // means false.
  EXPECT_TRUE(engine().retrieveAllByCondition(lNone, L"THRESHOLD_LIST_FK", 1));
  EXPECT_TRUE(lNone.empty());
  EXPECT_EQ(newLog(), "");
}

TEST_F(QueryEngineTest, ConditionsCompareTheKeyAsANumber) {
  execCommitted("insert into TESTS (ID_PK, TEST_LIST_FK) values (1, -1)");
  execCommitted("insert into TESTS (ID_PK) values (2)");
  execCommitted("insert into TESTS (ID_PK, TEST_LIST_FK) values (3, 4)");
  engine().pushTransaction();
  std::vector<TestTuple> lTests;
  // -1 is bound as an ordinary number in a condition. It finds row 1, which stores -1, but not row
  // 2, whose column is NULL.
  ASSERT_TRUE(engine().retrieveAllByCondition(lTests, L"TEST_LIST_FK", -1));
  ASSERT_EQ(lTests.size(), 1u);
  EXPECT_EQ(lTests[0].ID_PK, 1);
  EXPECT_TRUE(engine().removeAllByCondition<TestTuple>(L"TEST_LIST_FK", 4));
  // The first call has deleted the only match. A delete that hits no row returns false, though it
  // is not an error and writes nothing to the log.
  EXPECT_FALSE(engine().removeAllByCondition<TestTuple>(L"TEST_LIST_FK", 4));
  EXPECT_EQ(newLog(), "");
}

TEST_F(QueryEngineTest, EmptyOrUnknownConditionColumnsRunNoStatement) {
  engine().pushTransaction();
  std::vector<ImageTuple> lImages(1);
  EXPECT_FALSE(engine().retrieveAllByCondition(lImages, L"", 1));
  EXPECT_FALSE(engine().removeAllByCondition<ImageTuple>(L"", 1));
  EXPECT_EQ(countOf("' assert: '!pCondition.IsEmpty ()' : 'Error: the condition is empty!'"), 2u);
  // A column name cannot be bound as a marker, so it has to be a known column of the record. This
  // text contains a real one but is not one.
  EXPECT_FALSE(engine().retrieveAllByCondition(lImages, L"1=1 or IMAGE_LIST_FK", 1));
  // TEST_LIST_FK exists, but in other tables; the name is checked against the record type of the
  // call.
  EXPECT_FALSE(engine().removeAllByCondition<ImageTuple>(L"TEST_LIST_FK", 1));
  // Two for each function: one from the empty name and one from the unknown name.
  EXPECT_EQ(countOf("'QueryEngine::retrieveAllByCondition' assert: "), 2u);
  EXPECT_EQ(countOf("'QueryEngine::removeAllByCondition' assert: "), 2u);
  EXPECT_TRUE(mPrepared.empty());
  // The vector still holds just the record it started with.
  EXPECT_EQ(lImages.size(), 1u);
}

TEST_F(QueryEngineTest, GeneratedAndGivenKeys) {
  engine().pushTransaction();
  // The keys come out as 1, 25 and 2: a given key is stored as it is and does not move the
  // generator.
  FamilyTuple lFirst, lSecond, lGiven(25);
  ASSERT_TRUE(engine().insert(lFirst));
  ASSERT_TRUE(engine().insert(lGiven));
  ASSERT_TRUE(engine().insert(lSecond));
  EXPECT_EQ(lFirst.ID_PK, 1);
  EXPECT_EQ(lGiven.ID_PK, 25);
  EXPECT_EQ(lSecond.ID_PK, 2);
  ModelTuple lModel;
  lModel.FAMILY_FK = lSecond.ID_PK;
  ASSERT_TRUE(engine().insert(lModel));
  ModelTuple lBack(lModel.ID_PK);
  ASSERT_TRUE(engine().retrieveById(lBack));
  EXPECT_EQ(lBack.FAMILY_FK, 2);
  // The unset foreign key of -1 is written as NULL, as the count below confirms, and NULL leaves a
  // fresh record at its default of -1.
  EXPECT_EQ(lBack.MANUFACTURER_FK, -1);
  engine().popCommitTransaction();
  EXPECT_EQ(rowsOf("MACHINES", "MANUFACTURER_FK is null and MACHINE_PATH_FK is null"), 1);
}

TEST_F(QueryEngineTest, AFailedInsertGivesTheGeneratedKeyBack) {
  engine().pushTransaction();
  // A given key does not advance the generator, so taking 1 by hand sets up the clash for the next
  // generated key.
  FamilyTuple lTaken(1);
  ASSERT_TRUE(engine().insert(lTaken));
  FamilyTuple lClash;  // the generator's next value is 1 as well
  EXPECT_FALSE(engine().insert(lClash));
  // The key goes back to -1, so the record still counts as new and a further insert would ask the
  // generator again. A key set by the caller, as in lGiven below, is left alone.
  EXPECT_EQ(lClash.ID_PK, -1);
  EXPECT_EQ(countOf("'QueryEngine::insert' message: "), 1u);
  FamilyTuple lGiven(1);
  EXPECT_FALSE(engine().insert(lGiven));
  EXPECT_EQ(lGiven.ID_PK, 1);
  // A rejected insert does not end the transaction; the caller still decides whether to commit or
  // roll back.
  EXPECT_TRUE(engine().getCurrentTransaction()->Started());
}

TEST_F(QueryEngineTest, AGeneratorBeyond32BitsFailsTheInsert) {
  // The next value is 2147483648, one more than a 32-bit ID_PK can hold.
  execCommitted("set generator MANUFACTURERS_PK_GEN to 2147483647");
  engine().pushTransaction();
  ManufacturerTuple lMaker;
  // This failure throws instead of returning false. The key must not be cut down to 32 bits, and
  // no row may be written.
  EXPECT_THROW(engine().insert(lMaker), IBPP::LogicException);
  EXPECT_EQ(lMaker.ID_PK, -1);
  engine().popCommitTransaction();
  EXPECT_EQ(rowsOf("MANUFACTURERS"), 0);
}

TEST_F(QueryEngineTest, UpdatesAreTrueForOneRowOnly) {
  execCommitted("insert into MANUFACTURERS (NAME, ID_PK) values ('old', 5)");
  execCommitted("insert into MANUFACTURERS (NAME, ID_PK) values ('other', 6)");
  engine().pushTransaction();
  ManufacturerTuple lMaker(5);
  lMaker.NAME = "Acme";
  EXPECT_TRUE(engine().updateById(lMaker));
  ManufacturerTuple lMissing(7), lFresh;
  // An update that matches no row is false but not an error, so the log stays empty. Key 7 has no
  // row, and lFresh still has the key -1.
  EXPECT_FALSE(engine().updateById(lMissing));
  EXPECT_FALSE(engine().updateById(lFresh));
  ParameterTuple lParameters;
  ASSERT_TRUE(engine().insert(lParameters));
  lParameters.DBREFLEVEL = 0.123456789f;
  // The same -1 is stored in two ways: as NULL for FFTPOINTS and as the number -1 for FILTERLP.
  // The count on PARAMETERS below checks both.
  lParameters.FFTPOINTS = -1;
  lParameters.FILTERLP = -1;
  EXPECT_TRUE(engine().updateById(lParameters));
  ParameterTuple lBack(lParameters.ID_PK);
  ASSERT_TRUE(engine().retrieveById(lBack));
  EXPECT_EQ(lBack.DBREFLEVEL, 0.123456789f);  // bound, not rounded to six digits
  EXPECT_EQ(lBack.FILTERLP, -1.0f);           // a float -1 stays -1
  EXPECT_EQ(lBack.XSCALE, 50.0f);
  engine().popCommitTransaction();
  EXPECT_EQ(rowsOf("MANUFACTURERS", "NAME='Acme'"), 1);
  // Shows that the update was limited to key 5.
  EXPECT_EQ(rowsOf("MANUFACTURERS", "NAME='other'"), 1);
  EXPECT_EQ(rowsOf("PARAMETERS", "FFTPOINTS is null and FILTERLP = -1"), 1);
  EXPECT_EQ(newLog(), "");
}

TEST_F(QueryEngineTest, ATextLongerThanItsColumnIsRejectedByTheEngine) {
  engine().pushTransaction();
  FamilyTuple lFamily;
  // One character more than the column takes. The text must be refused as a whole and not stored
  // cut off, and the generated key is given back.
  lFamily.NAME = std::string(256, 'n');  // VARCHAR(255)
  EXPECT_FALSE(engine().insert(lFamily));
  EXPECT_EQ(lFamily.ID_PK, -1);
  EXPECT_EQ(countOf("'QueryEngine::insert' message: "), 1u);
  TestTuple lTest;
  // Long texts that fit their columns are accepted, in the same transaction that has just seen a
  // rejected insert.
  lTest.OPERATION_INSTRUCTIONS = std::string(16000, 'i');
  lTest.IMAGE_COORDINATES = std::string(4000, 'c');
  EXPECT_TRUE(engine().insert(lTest));
}

TEST_F(QueryEngineTest, RemovesByKeyAndByCondition) {
  execCommitted("insert into THRESHOLDS (ID_PK, THRESHOLD_LIST_FK) values (1, 3)");
  execCommitted("insert into THRESHOLDS (ID_PK, THRESHOLD_LIST_FK) values (2, 3)");
  execCommitted("insert into THRESHOLDS (ID_PK, THRESHOLD_LIST_FK) values (3, 4)");
  // A negative key other than -1 is a real key, which the removals below depend on.
  execCommitted("insert into MEASUREMENTS (ID_PK) values (-5)");
  engine().pushTransaction();
  EXPECT_TRUE(engine().removeAllByCondition<ThresholdTuple>(L"THRESHOLD_LIST_FK", 3));
  // A default record has the key -1, which no row has.
  EXPECT_FALSE(engine().remove(MeasureTuple()));
  EXPECT_TRUE(engine().remove(MeasureTuple(-5)));
  EXPECT_FALSE(engine().remove(MeasureTuple(-5)));
  // Undoes both the removal by condition and the removal by key, so the counts return to 3 and 1.
  engine().popRollbackTransaction();
  EXPECT_EQ(rowsOf("THRESHOLDS"), 3);  // a rollback restores them
  EXPECT_EQ(rowsOf("MEASUREMENTS"), 1);
  engine().pushTransaction();
  // The same removal again, this time committed: two of the three rows have list 3, so one
  // remains.
  EXPECT_TRUE(engine().removeAllByCondition<ThresholdTuple>(L"THRESHOLD_LIST_FK", 3));
  engine().popCommitTransaction();
  EXPECT_EQ(rowsOf("THRESHOLDS"), 1);
  EXPECT_EQ(newLog(), "");
}

TEST_F(QueryEngineTest, ImagesReturnByteExact) {
  engine().pushTransaction();
  // The sizes cover an empty image, one of 1048576 bytes and one of 3 * 65535 + 17 = 196622 bytes,
  // which leaves a short remainder if the data is copied in pieces of 65535.
  for (const std::size_t lSize : {std::size_t(0), std::size_t(1) << 20, std::size_t(3 * 65535 + 17)}) {
    ImageTuple lImage;
    lImage.NAME = "/images/front.png";
    lImage.IMAGE_LIST_FK = 7;
    lImage.IMAGE_RAW.resize(lSize);
    // The bytes vary with the position, starting 0, 32, 65, so lost, repeated or swapped pieces
    // show up in the comparison.
    for (std::size_t i = 0; i < lSize; ++i) lImage.IMAGE_RAW[i] = static_cast<unsigned char>(i * 131u >> 2);
    ASSERT_TRUE(engine().insert(lImage));
    ImageTuple lBack(lImage.ID_PK);
    // Old content that the read must replace. With the empty image, bytes left behind would be the
    // only sign of a mistake.
    lBack.IMAGE_RAW.assign(5, 0xAA);
    ASSERT_TRUE(engine().retrieveById(lBack));
    // Compared inside EXPECT_TRUE so that a failure prints the size and not up to a megabyte of
    // bytes.
    EXPECT_TRUE(lBack.IMAGE_RAW == lImage.IMAGE_RAW) << lSize;
    EXPECT_EQ(lBack.NAME, lImage.NAME);
    EXPECT_EQ(lBack.IMAGE_LIST_FK, 7);
  }
  std::vector<ImageTuple> lList;
  ASSERT_TRUE(engine().retrieveAllByCondition(lList, L"IMAGE_LIST_FK", 7));
  EXPECT_EQ(lList.size(), 3u);
}

TEST_F(QueryEngineTest, ANullImageIsALogicErrorThatPassesUnlogged) {
  execCommitted("insert into IMAGES (NAME, ID_PK) values ('none', 4)");
  engine().pushTransaction();
  ImageTuple lImage(4);
  // A NULL blob is not treated like the other NULL columns, which keep the record's value. It is
  // also not the same as an image of zero bytes, which reads back normally.
  EXPECT_THROW(engine().retrieveById(lImage), IBPP::LogicException);
  EXPECT_EQ(newLog(), "");
  // The exception leaves the transaction open, so the caller still has to pop it.
  EXPECT_TRUE(engine().getCurrentTransaction()->Started());
}

TEST_F(QueryEngineTest, BlobHelpersCopyWithinTheRoom) {
  engine().pushTransaction();
  const unsigned char lBytes[] = {1, 2, 3, 4, 5};
  IBPP::Blob lBlob = engine().createBlob();
  writeBlob(lBlob, lBytes, 5);
  unsigned char lBuffer[8] = {0};
  // The last argument works both ways: it goes in as the room in the buffer and comes back as the
  // number of bytes copied. With room for 3 of the 5 bytes, lBuffer[3] keeps its 0.
  std::int32_t lRoom = 3;
  readBlob(lBlob, lBuffer, lRoom);
  EXPECT_EQ(lRoom, 3);
  EXPECT_EQ(lBuffer[2], 3);
  EXPECT_EQ(lBuffer[3], 0);
  lRoom = 8;
  // A second read starts again at the first byte. The room of 8 comes back as 5, the length of the
  // blob.
  readBlob(lBlob, lBuffer, lRoom);
  EXPECT_EQ(lRoom, 5);
}

TEST_F(QueryEngineTest, TextsThatLookLikeSqlAreStoredAndFoundLiterally) {
  // A row no text refers to. If one of them ran as SQL, this row would be changed or deleted.
  execCommitted("insert into MACHINE_FAMILIES (NAME, ID_PK) values ('bystander', 100)");
  // Quotes, a statement separator, a comment mark, multi-byte characters with a control character,
  // and a pair of quotes that must not shrink to one.
  const std::string sTexts[] = {"O'Brien", "x' or '1'='1", "a; delete from MACHINE_FAMILIES", "b -- comment",
                                "\xC3\xA4\xC3\xB6\xE2\x82\xAC \x01", "''"};
  engine().pushTransaction();
  // Every text passes through all the routes a value can take: insert, search by value, read by
  // key and update.
  for (const std::string& rText : sTexts) {
    FamilyTuple lFamily;
    lFamily.NAME = rText;
    ASSERT_TRUE(engine().insert(lFamily)) << rText;
    FamilyTuple lFound;
    lFound.NAME = rText;
    ASSERT_TRUE(engine().retrieveByValue(lFound)) << rText;
    EXPECT_EQ(lFound.ID_PK, lFamily.ID_PK);
    FamilyTuple lBack(lFamily.ID_PK);
    ASSERT_TRUE(engine().retrieveById(lBack));
    EXPECT_EQ(lBack.NAME, rText);
    // The update also renames the row, so none of the plain texts is left as a NAME after the
    // loop.
    lBack.NAME = rText + "'; update MACHINE_FAMILIES set NAME='x' --";
    EXPECT_TRUE(engine().updateById(lBack));
  }
  FamilyTuple lInjection;
  lInjection.NAME = "x' or '1'='1";
  engine().popCommitTransaction();
  // Six texts and the bystander make 7 rows, so nothing was deleted or added on the side.
  EXPECT_EQ(rowsOf("MACHINE_FAMILIES"), 7);
  EXPECT_EQ(rowsOf("MACHINE_FAMILIES", "NAME='bystander' and ID_PK=100"), 1);
  engine().pushTransaction();
  // As a literal text it matches nothing any more. Read as SQL, the condition would be true for
  // every row and the call would find one.
  EXPECT_FALSE(engine().retrieveByValue(lInjection));
  EXPECT_EQ(newLog(), "");
}

TEST_F(QueryEngineTest, RejectedStatementsAreFalseWithOneEntryAndTheTransactionOpen) {
  // Without its table, each statement on TESTS is refused by the engine, which gives one common
  // cause of failure for all eight calls.
  execCommitted("drop table TESTS");
  engine().pushTransaction();
  // Kept to prove after each failure that the same transaction is still on top and started.
  const IBPP::Transaction lTransaction = engine().getCurrentTransaction();
  std::vector<TestTuple> lTests;
  TestTuple lTest(3), lNew;
  // A call that must fail, and the function name its log entry has to carry.
  struct Case {
    std::function<bool()> mRun;
    const char* mFunction;
  };
  const Case sCases[] = {
      {[&] { return engine().retrieveAll(lTests); }, "QueryEngine::retrieveAll"},
      {[&] { return engine().retrieveById(lTest); }, "QueryEngine::retrieveById"},
      {[&] { return engine().retrieveAllByCondition(lTests, L"TEST_LIST_FK", 1); },
       "QueryEngine::retrieveAllByCondition"},
      {[&] { return engine().retrieveByValue(lTest); }, "QueryEngine::retrieveByValue"},
      {[&] { return engine().insert(lNew); }, "QueryEngine::insert"},
      {[&] { return engine().updateById(lTest); }, "QueryEngine::updateById"},
      {[&] { return engine().remove(lTest); }, "QueryEngine::remove"},
      {[&] { return engine().removeAllByCondition<TestTuple>(L"TEST_LIST_FK", 1); },
       "QueryEngine::removeAllByCondition"},
  };
  for (const Case& rCase : sCases) {
    // Entries add up over the loop, so the count is taken before each call and must grow by
    // exactly one.
    const std::size_t lBefore = countOf(" wxcomponents/qmeditor [");
    EXPECT_FALSE(rCase.mRun()) << rCase.mFunction;
    EXPECT_EQ(countOf(" wxcomponents/qmeditor ["), lBefore + 1) << rCase.mFunction;
    EXPECT_EQ(countOf(std::string("'") + rCase.mFunction + "' message: "), 1u) << rCase.mFunction;
    EXPECT_TRUE(engine().isCurrentTransaction(lTransaction));
    EXPECT_TRUE(lTransaction->Started());
  }
  // The failed insert has put the generated key back to -1.
  EXPECT_EQ(lNew.ID_PK, -1);
  EXPECT_NE(newLog().find("TESTS"), std::string::npos);
  // At this level the failure writes no entry, but the call still returns false, so callers cannot
  // rely on the log alone.
  kvo::sDebugLevel = 9;
  const std::string lBefore = newLog();
  EXPECT_FALSE(engine().retrieveById(lTest));
  EXPECT_EQ(newLog(), lBefore);
}

TEST_F(QueryEngineTest, RowsReadBeforeAnErrorStayInTheVector) {
  // A view with the same name and columns takes the table's place, so retrieveAll reads it without
  // knowing the difference.
  execCommitted("drop table FACTORY_PATHS");
  // The third row's value is a division by zero, raised when it is fetched.
  execCommitted("create view FACTORY_PATHS (NAME, ID_PK, MACHINE_LIST_FK) as "
                "select NAME, ID_PK, cast(1 / (2 - ID_PK) as integer) from AXES where ID_PK < 3");
  engine().pushTransaction();
  std::vector<FactoryPathTuple> lPaths;
  EXPECT_FALSE(engine().retrieveAll(lPaths));
  // ID_PK 1 gives 1 / (2 - 1) = 1, and ID_PK 2 gives 1 / 0. The two rows fetched before the error
  // stay, so a false result does not mean an untouched vector.
  ASSERT_EQ(lPaths.size(), 2u);
  EXPECT_EQ(lPaths[1].NAME, "y");
  EXPECT_EQ(lPaths[1].MACHINE_LIST_FK, 1);
  EXPECT_EQ(countOf("'QueryEngine::retrieveAll' message: "), 1u);
  EXPECT_TRUE(engine().getCurrentTransaction()->Started());
}

TEST_F(QueryEngineTest, MisusePassesUnlogged) {
  std::vector<ModelTuple> lModels;
  ModelTuple lModel(1);
  // With no transaction on the stack there is nothing to run a statement in. These calls throw
  // and, unlike rejected statements, write no log entry.
  EXPECT_THROW(engine().getCurrentTransaction(), IBPP::LogicException);
  EXPECT_THROW(engine().retrieveAll(lModels), IBPP::LogicException);
  EXPECT_THROW(engine().insert(lModel), IBPP::LogicException);
  EXPECT_THROW(engine().remove(lModel), IBPP::LogicException);
  EXPECT_THROW(engine().createBlob(), IBPP::LogicException);
  EXPECT_EQ(newLog(), "");
  // Popping an empty stack behaves differently from the calls above: it logs an assertion and
  // returns without throwing.
  engine().popCommitTransaction();
  engine().popRollbackTransaction();
  EXPECT_EQ(countOf("' assert: 'mTrStStack.size ()' : 'Bug: a transaction has not been started!'"), 2u);
  EXPECT_EQ(countOf("'QueryEngine::popCommitTransaction' assert:"), 1u);
  EXPECT_EQ(countOf("'QueryEngine::popRollbackTransaction' assert:"), 1u);
  EXPECT_EQ(engine().getTransactionCount(), 0u);
}

TEST_F(QueryEngineTest, PoppingATransactionThatIsNotStarted) {
  engine().pushTransaction();
  // Ends the transaction behind the engine's back. It stays on the stack, but is no longer
  // started.
  engine().getCurrentTransaction()->Rollback();
  // The commit logs its assertion and also throws, yet the entry is off the stack afterwards, so
  // the caller must not pop it a second time.
  EXPECT_THROW(engine().popCommitTransaction(), IBPP::LogicException);
  EXPECT_EQ(countOf("'QueryEngine::popCommitTransaction' assert: 'lTS.mTransaction->Started ()' : "
                    "'Error: cannot commit because the transaction has not been started yet!'"),
            1u);
  EXPECT_EQ(engine().getTransactionCount(), 0u);
  engine().pushTransaction();
  engine().getCurrentTransaction()->Rollback();
  // For a rollback the same state is only logged and nothing is thrown. The entry is removed here
  // too.
  engine().popRollbackTransaction();
  EXPECT_EQ(countOf("'QueryEngine::popRollbackTransaction' assert: 'lTS.mTransaction->Started ()'"), 1u);
  EXPECT_EQ(engine().getTransactionCount(), 0u);
}

TEST_F(QueryEngineTest, NestedPushesCommitTheTopAlone) {
  engine().pushTransaction();
  FamilyTuple lOuter(1);
  ASSERT_TRUE(engine().insert(lOuter));
  const IBPP::Transaction lFirst = engine().getCurrentTransaction();
  // The second push starts a transaction of its own, not a savepoint inside the first.
  engine().pushTransaction();
  FamilyTuple lInner(2);
  ASSERT_TRUE(engine().insert(lInner));
  engine().popCommitTransaction();
  EXPECT_EQ(rowsOf("MACHINE_FAMILIES", "ID_PK=2"), 1);
  // The outer insert is not committed yet, so a count from outside does not see it.
  EXPECT_EQ(rowsOf("MACHINE_FAMILIES", "ID_PK=1"), 0);
  EXPECT_TRUE(engine().isCurrentTransaction(lFirst));
  EXPECT_TRUE(lFirst->Started());
  // Rolling back the outer transaction drops row 1 but cannot take back row 2, which was committed
  // separately.
  engine().popRollbackTransaction();
  EXPECT_EQ(rowsOf("MACHINE_FAMILIES"), 1);
}

TEST_F(QueryEngineTest, ARollbackRestoresRowsWithoutReusingKeys) {
  engine().pushTransaction();
  TestListTuple lFirst;
  ASSERT_TRUE(engine().insert(lFirst));
  engine().popRollbackTransaction();
  EXPECT_EQ(rowsOf("TEST_LISTS"), 0);
  engine().pushTransaction();
  TestListTuple lSecond;
  ASSERT_TRUE(engine().insert(lSecond));
  engine().popCommitTransaction();
  // The rollback removes the row but does not turn the generator back, so the first key is left as
  // a gap.
  EXPECT_EQ(lSecond.ID_PK, lFirst.ID_PK + 1);
  EXPECT_EQ(rowsOf("TEST_LISTS"), 1);
}

TEST_F(QueryEngineTest, AutoTransactionCommitsAtScopeEndOrLeavesARolledBackOne) {
  {
    // Pushes a transaction when constructed and commits it when the block ends, so no pop is
    // needed here.
    AutoTransaction lTransaction;
    FamilyTuple lFamily(1);
    ASSERT_TRUE(engine().insert(lFamily));
    EXPECT_EQ(engine().getTransactionCount(), 1u);
  }
  EXPECT_EQ(engine().getTransactionCount(), 0u);
  EXPECT_EQ(rowsOf("MACHINE_FAMILIES", "ID_PK=1"), 1);
  engine().pushTransaction();
  const IBPP::Transaction lOuter = engine().getCurrentTransaction();
  {
    AutoTransaction lTransaction;
    FamilyTuple lFamily(2);
    ASSERT_TRUE(engine().insert(lFamily));
    // The block pops its own transaction early. The destructor then finds lOuter on top and must
    // leave it alone, without an assertion in the log.
    engine().popRollbackTransaction();
  }
  EXPECT_EQ(engine().getTransactionCount(), 1u);
  EXPECT_TRUE(engine().isCurrentTransaction(lOuter));
  EXPECT_TRUE(lOuter->Started());
  EXPECT_EQ(rowsOf("MACHINE_FAMILIES", "ID_PK=2"), 0);
  EXPECT_EQ(newLog(), "");
}

TEST_F(QueryEngineTest, AutoTransactionPopsOnlyItsOwn) {
  {
    AutoTransaction lTransaction;
    // This push lies on top of the AutoTransaction's own when the block ends. The destructor logs
    // an assertion and pops neither, because popping the top would commit a transaction it did not
    // start.
    engine().pushTransaction();
  }
  EXPECT_EQ(engine().getTransactionCount(), 2u);
  EXPECT_EQ(countOf("'AutoTransaction::~AutoTransaction' assert: 'getCurrentTransaction () == mTransaction'"), 1u);
}

TEST_F(QueryEngineTest, AutoTransactionNeverThrowsWhenTheCommitIsRefused) {
  execCommitted("insert into MANUFACTURERS (NAME, ID_PK) values ('same', 1)");
  execCommitted("insert into MANUFACTURERS (NAME, ID_PK) values ('same', 2)");
  {
    // The insert works, but the commit in the destructor fails. An exception leaving a destructor
    // would end the program, so the failure may appear only in the log.
    AutoTransaction lTransaction;
    ManufacturerTuple lMaker(3);
    ASSERT_TRUE(engine().insert(lMaker));
    // Index creation runs at commit, where the duplicates refuse it.
    exec("create unique index MANUFACTURERS_NAME_IDX on MANUFACTURERS (NAME)");
  }
  // The transaction is off the stack even though its commit failed.
  EXPECT_EQ(engine().getTransactionCount(), 0u);
  EXPECT_EQ(countOf("'AutoTransaction::~AutoTransaction' message: "), 1u) << newLog();
  // Row 3 shared the refused transaction and is lost with it, leaving the two rows committed
  // before.
  EXPECT_EQ(rowsOf("MANUFACTURERS"), 2);
}

TEST_F(QueryEngineTest, ConnectDetachesTheFormerDatabase) {
  const std::string lOther = fbtest::absolutePath("other.fdb");
  // A copy of the template gives the engine a second valid database to move to.
  fbtest::copyFile(modelsdb::templatePath(), lOther);
  engine().connect(kvo::toUnicode(lOther), L"SYSDBA", L"");
  std::string lOutput;
  // isql writes to the first database while the engine is connected to the other one. Any output
  // of the tool is shown if it does not end with 0.
  EXPECT_EQ(fbtest::runIsql("insert into AXES (ID_PK, NAME) values (9, 'q');\ncommit;\n", mPath, &lOutput), 0)
      << lOutput;
  // Connecting again brings the engine back to the first file, where the row written from outside
  // must be visible.
  engine().connect(kvo::toUnicode(mPath), L"SYSDBA", L"");
  EXPECT_EQ(rowsOf("AXES", "NAME='q'"), 1);
}

TEST_F(QueryEngineTest, AFailedConnectNamesNoPassword) {
  try {
    // The file does not exist, so the connect has to throw. FAIL below catches the case where it
    // does not.
    engine().connect(kvo::toUnicode(fbtest::absolutePath("absent.fdb")), L"SYSDBA", L"Pa55-w0rd!");
    FAIL();
  } catch (const IBPP::SQLException& e) {
    EXPECT_EQ(std::string(e.what()).find("Pa55-w0rd!"), std::string::npos);
  }
  // After the failed connect there is no database to start a transaction on. The push throws and
  // must not leave a half-made entry on the stack.
  EXPECT_THROW(engine().pushTransaction(), IBPP::LogicException);
  EXPECT_EQ(engine().getTransactionCount(), 0u);
  // The log is searched as well, since the password could get out there even if the exception text
  // leaves it out.
  EXPECT_EQ(newLog().find("Pa55-w0rd!"), std::string::npos);
}

}  // namespace
