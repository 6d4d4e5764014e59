// Every text column the programs write, at its byte limit and past it: the
// limit is the column's length in the database, a text of exactly that many
// bytes (a two-byte character last) is stored whole, one byte more or far
// more is written by neither insert nor update, without an exception, the
// log naming the column and its limit.
#include "wxcomponents/modelsdb/qmeditorinspectiontuples.h"
#include "wxcomponents/modelsdb/qmeditortuples.h"

#include "modelsdbfixture.h"

#include <boost/date_time/posix_time/posix_time.hpp>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A text of pBytes bytes ending in "ä" (two bytes), so the limit falls
// inside the character when pBytes is one over.
std::string textOf(std::size_t pBytes) { return std::string(pBytes - 2, 'a') + "\xc3\xa4"; }

template <typename T>
void prepareRow(T&) {}
template <>
void prepareRow<TestReportTuple>(TestReportTuple& rRow) {
  rRow.REPORT_DATE = boost::posix_time::time_from_string("2024-05-06 07:08:09");
}

class TextLimitsTest : public modelsdb::ModelsDbTest {
 protected:
  // The stored length of the column, from the system tables.
  std::int64_t columnLength(const std::wstring& pTable, const std::wstring& pColumn) {
    return scalar("select f.RDB$FIELD_LENGTH from RDB$RELATION_FIELDS rf join RDB$FIELDS f on f.RDB$FIELD_NAME = "
                  "rf.RDB$FIELD_SOURCE where rf.RDB$RELATION_NAME = '" +
                  kvo::toANSI(pTable) + "' and rf.RDB$FIELD_NAME = '" + kvo::toANSI(pColumn) + "'");
  }

  template <typename T>
  std::size_t rowCount() {
    std::vector<T> lRows;
    EXPECT_TRUE(engine().retrieveAll(lRows));
    return lRows.size();
  }

  // Every text column of T: its limit, a row at the limit stored and read
  // back whole, then rows and updates one byte and 64 KiB over refused.
  template <typename T>
  void checkTable() {
    for (const ColumnField<T>& rColumn : TupleSchema<T>::sColumns) {
      if (rColumn.mKind != ColumnKind::Text) continue;
      const std::string lWhere = kvo::toANSI(getTableName<T>() + L"." + rColumn.mName);
      SCOPED_TRACE(lWhere);
      EXPECT_EQ(columnLength(getTableName<T>(), rColumn.mName), static_cast<std::int64_t>(rColumn.mLimit));
      engine().pushTransaction();
      T lRow;
      prepareRow(lRow);
      lRow.*rColumn.mText = textOf(rColumn.mLimit);
      ASSERT_TRUE(engine().insert(lRow));
      T lBack(lRow.ID_PK);
      ASSERT_TRUE(engine().retrieveById(lBack));
      EXPECT_EQ(lBack.*rColumn.mText, textOf(rColumn.mLimit));
      const std::size_t lRows = rowCount<T>();
      for (const std::size_t lBytes : {rColumn.mLimit + 1, std::size_t(65536)}) {
        const std::size_t lLogStart = newLog().size();
        T lLonger;
        prepareRow(lLonger);
        lLonger.*rColumn.mText = textOf(lBytes);
        EXPECT_NO_THROW(EXPECT_FALSE(engine().insert(lLonger))) << lBytes;
        EXPECT_EQ(lLonger.ID_PK, -1);
        T lChanged = lBack;
        lChanged.*rColumn.mText = textOf(lBytes);
        EXPECT_NO_THROW(EXPECT_FALSE(engine().updateById(lChanged))) << lBytes;
        const std::string lEntry = lWhere + " holds " + std::to_string(lBytes) + " bytes, the column at most " +
                                   std::to_string(rColumn.mLimit);
        EXPECT_EQ(logcapture::countOf(newLog().substr(lLogStart), lEntry), 2u) << lEntry;
      }
      EXPECT_EQ(rowCount<T>(), lRows);
      T lKept(lRow.ID_PK);
      ASSERT_TRUE(engine().retrieveById(lKept));
      EXPECT_EQ(lKept.*rColumn.mText, textOf(rColumn.mLimit));
      engine().popRollbackTransaction();
    }
  }
};

TEST_F(TextLimitsTest, EveryWrittenTextColumnAtItsLimitAndPast) {
  checkTable<ModelTuple>();
  checkTable<TestTuple>();
  checkTable<MeasureTuple>();
  checkTable<ThresholdTuple>();
  checkTable<ParameterTuple>();
  checkTable<ImageTuple>();
  checkTable<FamilyTuple>();
  checkTable<ManufacturerTuple>();
  checkTable<TestListTuple>();
  checkTable<MeasureListTuple>();
  checkTable<ImageListTuple>();
  checkTable<ThresholdListTuple>();
  checkTable<MachineInstanceTuple>();
  checkTable<TestReportTuple>();
}

TEST_F(TextLimitsTest, ANameLongerThanItsColumnFindsNoRow) {
  engine().pushTransaction();
  FamilyTuple lFamily;
  lFamily.NAME = textOf(qmeditor::sNameBytes + 1);
  EXPECT_FALSE(engine().retrieveByValue(lFamily));
  EXPECT_EQ(lFamily.ID_PK, -1);
  EXPECT_EQ(newLog().find("truncation"), std::string::npos) << newLog();
  engine().popRollbackTransaction();
}

}  // namespace
