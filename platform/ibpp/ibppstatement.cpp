// Statements: prepare, parameters, execute, fetch, column values.
#include "platform/ibpp/ibppapi.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <limits>
#include <unordered_map>
#include <vector>

namespace IBPP {

namespace {

// A descriptor area of n variables, with 8-byte aligned storage.
class Sqlda {
 public:
  // Throws away the old content and usually moves the area, so the sqldata and sqlind pointers
  // have to be set again afterwards. The byte length is rounded up to whole 8-byte words, 20 bytes
  // becoming 3 words. At least one variable is kept because XSQLDA itself contains one. sqln is
  // the capacity offered to the engine.
  void resize(int pCount) {
    mStorage.assign((XSQLDA_LENGTH(std::max(pCount, 1)) + 7) / 8, 0);
    get()->version = SQLDA_VERSION1;
    get()->sqln = static_cast<short>(std::max(pCount, 1));
  }
  XSQLDA* get() { return reinterpret_cast<XSQLDA*>(mStorage.data()); }
  const XSQLDA* get() const { return reinterpret_cast<const XSQLDA*>(mStorage.data()); }
  // sqld is the number the engine described, which can exceed the capacity sqln until the area has
  // been enlarged. Before the first resize there is no header to read, hence the 0.
  int count() const { return mStorage.empty() ? 0 : get()->sqld; }
  // Indexes here start at 0, whereas column and parameter numbers in the public methods start at
  // 1.
  XSQLVAR& var(int pIndex) { return get()->sqlvar[pIndex]; }
  const XSQLVAR& var(int pIndex) const { return get()->sqlvar[pIndex]; }

 private:
  // Words rather than bytes, because the XSQLVAR entries contain pointers and need their
  // alignment.
  std::vector<std::uint64_t> mStorage;
};

// Days between 1858-11-17, day 0 of ISC_DATE, and 1970-01-01.
constexpr long sIscEpochOffset = 40587;

// Days from 1970-01-01 in the Gregorian calendar, negative before it. Years are counted from
// March, so the leap day falls at the end of a year, and grouped into eras of 400 years or 146097
// days. For 1970-01-01 lYear is 1969, lEra 4, lYoe 369, lDoy 306 and lDoe 135080; 4 * 146097 +
// 135080 - 719468 gives 0.
long daysFromCivil(int pYear, int pMonth, int pDay) {
  const int lYear = pYear - (pMonth <= 2 ? 1 : 0);
  const long lEra = (lYear >= 0 ? lYear : lYear - 399) / 400;
  const unsigned lYoe = static_cast<unsigned>(lYear - lEra * 400);
  const unsigned lDoy = (153 * static_cast<unsigned>(pMonth + (pMonth > 2 ? -3 : 9)) + 2) / 5 + pDay - 1;
  const unsigned lDoe = lYoe * 365 + lYoe / 4 - lYoe / 100 + lDoy;
  return lEra * 146097 + static_cast<long>(lDoe) - 719468;
}

// The inverse of daysFromCivil. Day 0 becomes 719468, which is era 4 and day 135080 of it; that
// gives lYoe 369, lDoy 306 and lMp 10, so January 1st, and the year goes up by one to 1970 because
// January and February belong to the March-based year before.
void civilFromDays(long pDays, int& rYear, int& rMonth, int& rDay) {
  pDays += 719468;
  const long lEra = (pDays >= 0 ? pDays : pDays - 146096) / 146097;
  const unsigned lDoe = static_cast<unsigned>(pDays - lEra * 146097);
  const unsigned lYoe = (lDoe - lDoe / 1460 + lDoe / 36524 - lDoe / 146096) / 365;
  const unsigned lDoy = lDoe - (365 * lYoe + lYoe / 4 - lYoe / 100);
  const unsigned lMp = (5 * lDoy + 2) / 153;
  rDay = static_cast<int>(lDoy - (153 * lMp + 2) / 5 + 1);
  rMonth = static_cast<int>(lMp < 10 ? lMp + 3 : lMp - 9);
  rYear = static_cast<int>(static_cast<long>(lYoe) + lEra * 400 + (rMonth <= 2 ? 1 : 0));
}

}  // namespace

// What one prepared statement owns. The descriptors in mOut and mIn point into the buffer and null
// vectors below, so those vectors may change size only where the pointers are set again, as
// Prepare and bindTarget do.
struct IStatement::Data {
  Sqlda mOut;
  Sqlda mIn;
  std::vector<std::vector<char>> mOutBuffers;
  std::vector<short> mOutNull;
  std::vector<std::vector<char>> mInBuffers;
  std::vector<short> mInNull;
  std::vector<bool> mInSet;
  // Column numbers by upper-case alias, then by name where no alias has it.
  std::unordered_map<std::string, int> mColumnNumbers;
  // The engine's isc_info_sql_stmt_ code of the statement, or 0 when the engine did not report
  // one. Execute chooses its call by it.
  int mType = 0;
  bool mPrepared = false;
  bool mCursorOpen = false;
  // True while the output buffers hold a row that may be read: after a successful Fetch, or after
  // an Execute that returned its row directly.
  bool mRow = false;
};

IStatement::IStatement(Database pDatabase, Transaction pTransaction)
    : mDatabase(std::move(pDatabase)), mTransaction(std::move(pTransaction)), mData(new Data()) {}

IStatement::~IStatement() { release(); }

// DSQL_drop frees the statement itself, while DSQL_close elsewhere ends only its cursor. The
// status is not checked, so an engine error is ignored here. Without a connection the handle is
// just forgotten. The database holds a plain pointer to this object, so it must be taken off the
// list before the object goes away.
void IStatement::release() {
  if (mHandle != 0) {
    ISC_STATUS_ARRAY lStatus;
    FB_API_HANDLE lHandle = mHandle;
    if (mDatabase->Connected()) mDatabase->driver()->api().freeStatement(lStatus, &lHandle, DSQL_drop);
    mHandle = 0;
  }
  mDatabase->mAttached->mStatements.erase(this);
  mData->mPrepared = mData->mCursorOpen = mData->mRow = false;
}

void IStatement::checkPrepared(const char* pOrigin) const {
  if (!mData->mPrepared) throw LogicException(pOrigin, "no statement has been prepared");
  if (!mDatabase->Connected()) throw LogicException(pOrigin, "the database is not connected");
}

// Asks for no connection, because a fetched row lies in this object's own buffers.
void IStatement::checkRow(const char* pOrigin, int pColumn) const {
  if (!mData->mRow) throw LogicException(pOrigin, "no row has been fetched");
  if (pColumn < 1 || pColumn > mData->mOut.count()) throw LogicException(pOrigin, "column number out of range");
}

// Describes the result columns and parameters, gives each column a buffer and builds the name
// lookup. The object can be prepared again with other text; parameters must then be set anew.
// mPrepared is cleared early and set last, so a Prepare that fails halfway leaves a statement that
// Execute refuses.
void IStatement::Prepare(const std::string& pSql) {
  if (!mDatabase->Connected()) throw LogicException("Statement::Prepare", "the database is not connected");
  if (!mTransaction->Started()) throw LogicException("Statement::Prepare", "the transaction is not started");
  const Driver::Api& lApi = mDatabase->driver()->api();
  ISC_STATUS_ARRAY lStatus;
  Data& rData = *mData;
  // An open cursor belongs to the previous text and has to be closed before the same handle takes
  // a new one.
  if (rData.mCursorOpen) {
    FB_API_HANDLE lHandle = mHandle;
    lApi.freeStatement(lStatus, &lHandle, DSQL_close);
    rData.mCursorOpen = false;
  }
  rData.mPrepared = rData.mRow = false;
  // The engine's statement is allocated once and reused by later calls. Registering it lets the
  // database find it when it disconnects.
  if (mHandle == 0) {
    FB_API_HANDLE lDb = mDatabase->handle();
    FB_API_HANDLE lHandle = 0;
    lApi.allocateStatement(lStatus, &lDb, &lHandle);
    detail::check(lApi, lStatus, "Statement::Prepare");
    mHandle = lHandle;
    mDatabase->mAttached->mStatements.insert(this);
  }
  mSql = pSql;
  FB_API_HANDLE lTr = mTransaction->handle();
  FB_API_HANDLE lHandle = mHandle;
  rData.mOut.resize(1);
  // Length 0 tells the engine that the text ends at its zero byte; the 3 is the SQL dialect. This
  // call also describes the result columns.
  lApi.prepare(lStatus, &lTr, &lHandle, 0, pSql.c_str(), 3, rData.mOut.get());
  detail::check(lApi, lStatus, "Statement::Prepare");
  // With room for one variable, a select of five columns reports sqld 5 and sqln 1. The area is
  // then made large enough and described again, since the first answer lacks the other columns.
  if (rData.mOut.get()->sqld > rData.mOut.get()->sqln) {
    const int lCount = rData.mOut.get()->sqld;
    rData.mOut.resize(lCount);
    lApi.describe(lStatus, &lHandle, 1, rData.mOut.get());
    detail::check(lApi, lStatus, "Statement::Prepare");
  }
  // Preparing describes only the output side, so the parameters need a call of their own, with the
  // same enlarging step.
  rData.mIn.resize(1);
  lApi.describeBind(lStatus, &lHandle, 1, rData.mIn.get());
  detail::check(lApi, lStatus, "Statement::Prepare");
  if (rData.mIn.get()->sqld > rData.mIn.get()->sqln) {
    const int lCount = rData.mIn.get()->sqld;
    rData.mIn.resize(lCount);
    lApi.describeBind(lStatus, &lHandle, 1, rData.mIn.get());
    detail::check(lApi, lStatus, "Statement::Prepare");
  }

  const char lItem = isc_info_sql_stmt_type;
  char lInfo[16] = {0};
  lApi.sqlInfo(lStatus, &lHandle, 1, &lItem, sizeof lInfo, lInfo);
  detail::check(lApi, lStatus, "Statement::Prepare");
  // The reply is the item byte, a two-byte length and the value: the inner call reads the length,
  // the outer one the value.
  rData.mType = lInfo[0] == isc_info_sql_stmt_type
                    ? static_cast<int>(lApi.vaxInteger(lInfo + 3, lApi.vaxInteger(lInfo + 1, 2)))
                    : 0;

  const int lColumns = rData.mOut.count();
  rData.mOutBuffers.assign(lColumns, std::vector<char>());
  rData.mOutNull.assign(lColumns, 0);
  for (int i = 0; i < lColumns; ++i) {
    XSQLVAR& rVar = rData.mOut.var(i);
    const short lType = rVar.sqltype & ~1;
    // For SQL_VARYING sqllen leaves out the two-byte length in front of the text. A sqllen of 20
    // therefore needs 22 bytes, and the buffer gets 30 with the 8 spare ones.
    const std::size_t lSize = static_cast<std::size_t>(rVar.sqllen) + (lType == SQL_VARYING ? 2 : 0);
    rData.mOutBuffers[i].assign(std::max<std::size_t>(lSize, 1) + 8, 0);
    rVar.sqldata = rData.mOutBuffers[i].data();
    rVar.sqlind = &rData.mOutNull[i];
    // The low bit of sqltype says that a null indicator is supplied. It is set for each column, so
    // mOutNull can be relied on for NULL whatever the column's declaration.
    rVar.sqltype = static_cast<short>(lType | 1);
  }
  rData.mColumnNumbers.clear();
  // emplace never replaces an entry, so aliases win over names and the first of several equal
  // names wins. For "select A as B, B as C" the first pass stores B as 1 and C as 2; the second
  // adds A as 1 and leaves B at 1.
  for (int lPass = 0; lPass < 2; ++lPass) {
    for (int i = 0; i < lColumns; ++i) {
      const XSQLVAR& rVar = rData.mOut.var(i);
      std::string lName = lPass == 0 ? std::string(rVar.aliasname, static_cast<std::size_t>(rVar.aliasname_length))
                                     : std::string(rVar.sqlname, static_cast<std::size_t>(rVar.sqlname_length));
      for (char& rChar : lName) rChar = static_cast<char>(std::toupper(static_cast<unsigned char>(rChar)));
      rData.mColumnNumbers.emplace(lName, i + 1);
    }
  }
  const int lParameters = rData.mIn.count();
  // Parameter buffers stay empty until bindTarget sizes them for the value given.
  rData.mInBuffers.assign(lParameters, std::vector<char>());
  rData.mInNull.assign(lParameters, 0);
  rData.mInSet.assign(lParameters, false);
  rData.mPrepared = true;
}

// Runs the statement with the values bound so far. They remain bound afterwards, so a repeated
// Execute needs a Set only for parameters that change.
void IStatement::Execute() {
  checkPrepared("Statement::Execute");
  if (!mTransaction->Started()) throw LogicException("Statement::Execute", "the transaction is not started");
  Data& rData = *mData;
  // A parameter that was never bound has no data buffer for the engine to read, so it is refused
  // here by its number.
  for (std::size_t i = 0; i < rData.mInSet.size(); ++i) {
    if (!rData.mInSet[i])
      throw LogicException("Statement::Execute", "parameter " + std::to_string(i + 1) + " is not set");
  }
  const Driver::Api& lApi = mDatabase->driver()->api();
  ISC_STATUS_ARRAY lStatus;
  FB_API_HANDLE lHandle = mHandle;
  FB_API_HANDLE lTr = mTransaction->handle();
  // A select may be executed again before its rows were read to the end; the old cursor has to go
  // first.
  if (rData.mCursorOpen) {
    lApi.freeStatement(lStatus, &lHandle, DSQL_close);
    rData.mCursorOpen = false;
  }
  rData.mRow = false;
  XSQLDA* lIn = rData.mIn.count() > 0 ? rData.mIn.get() : nullptr;
  // EXECUTE PROCEDURE, and INSERT with RETURNING, which the engine reports under the same type,
  // deliver their single row with the call itself. No cursor opens: the values can be read at once
  // with Get, and Fetch would throw.
  if (rData.mType == isc_info_sql_stmt_exec_procedure && rData.mOut.count() > 0) {
    lApi.execute2(lStatus, &lTr, &lHandle, 3, lIn, rData.mOut.get());
    detail::check(lApi, lStatus, "Statement::Execute");
    rData.mRow = true;
  } else {
    lApi.execute(lStatus, &lTr, &lHandle, 3, lIn);
    detail::check(lApi, lStatus, "Statement::Execute");
    rData.mCursorOpen = rData.mType == isc_info_sql_stmt_select || rData.mType == isc_info_sql_stmt_select_for_upd;
  }
}

bool IStatement::Fetch() {
  checkPrepared("Statement::Fetch");
  Data& rData = *mData;
  if (!rData.mCursorOpen)
    throw LogicException("Statement::Fetch", "no open cursor: the statement is not an executed select");
  const Driver::Api& lApi = mDatabase->driver()->api();
  ISC_STATUS_ARRAY lStatus;
  FB_API_HANDLE lHandle = mHandle;
  const ISC_STATUS lCode = lApi.fetch(lStatus, &lHandle, 3, rData.mOut.get());
  // Cleared before the outcome is examined, because after the end or an error the buffers no
  // longer stand for a current row.
  rData.mRow = false;
  // The client library returns 100 when no row is left, which is not an error and so is handled
  // before the check. The cursor is closed here, so a further Fetch throws instead of returning
  // false again.
  if (lCode == 100) {
    lApi.freeStatement(lStatus, &lHandle, DSQL_close);
    rData.mCursorOpen = false;
    return false;
  }
  detail::check(lApi, lStatus, "Statement::Fetch");
  rData.mRow = true;
  return true;
}

// Asks the engine for its record counts and adds up the inserted, updated and deleted ones; rows
// merely selected are left out. An update of 4 rows gives 0 + 4 + 0 = 4.
int IStatement::AffectedRows() {
  checkPrepared("Statement::AffectedRows");
  const Driver::Api& lApi = mDatabase->driver()->api();
  ISC_STATUS_ARRAY lStatus;
  FB_API_HANDLE lHandle = mHandle;
  const char lItem = isc_info_sql_records;
  char lInfo[64] = {0};
  lApi.sqlInfo(lStatus, &lHandle, 1, &lItem, sizeof lInfo, lInfo);
  detail::check(lApi, lStatus, "Statement::AffectedRows");
  int lCount = 0;
  if (lInfo[0] != isc_info_sql_records) return 0;
  // The counts are nested in one outer entry, whose item byte and two-byte length are skipped.
  // Each inner entry again has a kind byte, a two-byte length and a value.
  const char* lAt = lInfo + 3;
  const char* const lEnd = lInfo + sizeof lInfo;
  while (lAt + 3 <= lEnd && *lAt != isc_info_end) {
    const char lKind = *lAt;
    const short lLength = static_cast<short>(lApi.vaxInteger(lAt + 1, 2));
    if (lAt + 3 + lLength > lEnd) break;
    const long lValue = lApi.vaxInteger(lAt + 3, lLength);
    if (lKind == isc_info_req_insert_count || lKind == isc_info_req_update_count || lKind == isc_info_req_delete_count)
      lCount += static_cast<int>(lValue);
    lAt += 3 + lLength;
  }
  return lCount;
}

int IStatement::Columns() const {
  checkPrepared("Statement::Columns");
  return mData->mOut.count();
}

int IStatement::Parameters() const {
  checkPrepared("Statement::Parameters");
  return mData->mIn.count();
}

// The stored names are upper case, so an upper-case name is found at once and others by a second
// lookup: "name" misses, then "NAME" matches. The number holds until the next Prepare.
int IStatement::ColumnNum(const std::string& pName) const {
  checkPrepared("Statement::ColumnNum");
  const auto& rNumbers = mData->mColumnNumbers;
  auto lFound = rNumbers.find(pName);
  if (lFound == rNumbers.end()) {
    std::string lUpper = pName;
    for (char& rChar : lUpper) rChar = static_cast<char>(std::toupper(static_cast<unsigned char>(rChar)));
    lFound = rNumbers.find(lUpper);
  }
  if (lFound == rNumbers.end()) throw LogicException("Statement::ColumnNum", "unknown column " + pName);
  return lFound->second;
}

// Gives the alias as the engine reports it, not the upper-case form used for lookup.
std::string IStatement::ColumnName(int pColumn) const {
  checkPrepared("Statement::ColumnName");
  if (pColumn < 1 || pColumn > mData->mOut.count())
    throw LogicException("Statement::ColumnName", "column out of range");
  const XSQLVAR& rVar = mData->mOut.var(pColumn - 1);
  return std::string(rVar.aliasname, static_cast<std::size_t>(rVar.aliasname_length));
}

bool IStatement::IsNull(int pColumn) const {
  checkRow("Statement::IsNull", pColumn);
  // The engine writes a negative indicator for NULL. The Get methods test the same value.
  return mData->mOutNull[pColumn - 1] < 0;
}

namespace {

// The column's integer value with its scale; false when it is no integer.
bool integerValue(const XSQLVAR& pVar, std::int64_t& rValue) {
  // The low bit is the null flag and not part of the type. The scale is left to the caller: 12.34
  // in a NUMERIC(9,2) column arrives as 1234 with sqlscale -2. The values are copied with memcpy
  // because sqldata is a plain byte buffer.
  switch (pVar.sqltype & ~1) {
    case SQL_SHORT: {
      std::int16_t lValue;
      std::memcpy(&lValue, pVar.sqldata, sizeof lValue);
      rValue = lValue;
      return true;
    }
    case SQL_LONG: {
      std::int32_t lValue;
      std::memcpy(&lValue, pVar.sqldata, sizeof lValue);
      rValue = lValue;
      return true;
    }
    case SQL_INT64: {
      std::int64_t lValue;
      std::memcpy(&lValue, pVar.sqldata, sizeof lValue);
      rValue = lValue;
      return true;
    }
    default:
      return false;
  }
}

// Accepts floating columns as they are and integer or scaled columns by conversion. 64-bit values
// beyond 2^53 may lose their last digits in a double.
bool floatingValue(const XSQLVAR& pVar, double& rValue) {
  switch (pVar.sqltype & ~1) {
    case SQL_FLOAT: {
      float lValue;
      std::memcpy(&lValue, pVar.sqldata, sizeof lValue);
      rValue = lValue;
      return true;
    }
    case SQL_DOUBLE:
    case SQL_D_FLOAT: {
      std::memcpy(&rValue, pVar.sqldata, sizeof rValue);
      return true;
    }
    default: {
      std::int64_t lInteger;
      if (!integerValue(pVar, lInteger)) return false;
      rValue = static_cast<double>(lInteger);
      // A scale of -2 divides twice: 1234 becomes 123.4 and then 12.34.
      for (int i = 0; i < -pVar.sqlscale; ++i) rValue /= 10.0;
      return true;
    }
  }
}

}  // namespace

bool IStatement::Get(int pColumn, std::int64_t& rValue) const {
  checkRow("Statement::Get", pColumn);
  // NULL is reported before the type is looked at, so a NULL returns true whatever the column's
  // type.
  if (mData->mOutNull[pColumn - 1] < 0) return true;
  const XSQLVAR& rVar = mData->mOut.var(pColumn - 1);
  std::int64_t lValue;
  // A scaled column is refused rather than cut to its whole part; such values are read as double.
  if (!integerValue(rVar, lValue) || rVar.sqlscale != 0)
    throw WrongType("Statement::Get", "column " + std::to_string(pColumn) + " is not an integer");
  rValue = lValue;
  return false;
}

// Reads through the 64-bit Get, which makes the row, NULL and type checks, then refuses values
// that do not fit. rValue is written only when everything has passed.
bool IStatement::Get(int pColumn, std::int32_t& rValue) const {
  std::int64_t lValue = 0;
  if (Get(pColumn, lValue)) return true;
  if (lValue < std::numeric_limits<std::int32_t>::min() || lValue > std::numeric_limits<std::int32_t>::max())
    throw LogicException("Statement::Get", "the value of column " + std::to_string(pColumn) + " exceeds 32 bits");
  rValue = static_cast<std::int32_t>(lValue);
  return false;
}

bool IStatement::Get(int pColumn, double& rValue) const {
  checkRow("Statement::Get", pColumn);
  if (mData->mOutNull[pColumn - 1] < 0) return true;
  double lValue;
  if (!floatingValue(mData->mOut.var(pColumn - 1), lValue))
    throw WrongType("Statement::Get", "column " + std::to_string(pColumn) + " is not a number");
  rValue = lValue;
  return false;
}

// Goes through the double version, so the same columns are accepted; the value is then rounded to
// float precision.
bool IStatement::Get(int pColumn, float& rValue) const {
  double lValue = 0;
  if (Get(pColumn, lValue)) return true;
  rValue = static_cast<float>(lValue);
  return false;
}

// Only CHAR and VARCHAR columns are read as text; numbers and dates are not converted and raise
// WrongType.
bool IStatement::Get(int pColumn, std::string& rValue) const {
  checkRow("Statement::Get", pColumn);
  if (mData->mOutNull[pColumn - 1] < 0) return true;
  const XSQLVAR& rVar = mData->mOut.var(pColumn - 1);
  switch (rVar.sqltype & ~1) {
    case SQL_TEXT:
      // A CHAR value comes in its full length with its padding: "ab" in a single-byte CHAR(5)
      // column gives "ab" and three blanks.
      rValue.assign(rVar.sqldata, static_cast<std::size_t>(rVar.sqllen));
      return false;
    case SQL_VARYING: {
      std::uint16_t lLength;
      std::memcpy(&lLength, rVar.sqldata, sizeof lLength);
      // The text starts after its two-byte length. The length is capped by sqllen so that the copy
      // stays within the column's buffer.
      rValue.assign(rVar.sqldata + 2, std::min<std::size_t>(lLength, static_cast<std::size_t>(rVar.sqllen)));
      return false;
    }
    default:
      throw WrongType("Statement::Get", "column " + std::to_string(pColumn) + " is not a text");
  }
}

// Copies only the blob's identity, not its content; the caller then uses Open or Load, which work
// in the transaction the target blob was made for.
bool IStatement::Get(int pColumn, Blob& rValue) const {
  checkRow("Statement::Get", pColumn);
  if (!rValue) throw LogicException("Statement::Get", "the target blob was not made by BlobFactory");
  if (mData->mOutNull[pColumn - 1] < 0) return true;
  const XSQLVAR& rVar = mData->mOut.var(pColumn - 1);
  if ((rVar.sqltype & ~1) != SQL_BLOB)
    throw WrongType("Statement::Get", "column " + std::to_string(pColumn) + " is not a blob");
  // An open blob's handle belongs to its present identity, so exchanging the identity under it
  // would leave the two naming different blobs.
  if (rValue->mHandle != 0) throw LogicException("Statement::Get", "the target blob is open");
  std::memcpy(rValue->mId, rVar.sqldata, sizeof rValue->mId);
  rValue->mHasId = true;
  return false;
}

// Reads TIMESTAMP and DATE columns; for a DATE lTime stays 0, so the result is midnight.
bool IStatement::Get(int pColumn, Timestamp& rValue) const {
  checkRow("Statement::Get", pColumn);
  if (mData->mOutNull[pColumn - 1] < 0) return true;
  const XSQLVAR& rVar = mData->mOut.var(pColumn - 1);
  ISC_DATE lDate = 0;
  ISC_TIME lTime = 0;
  switch (rVar.sqltype & ~1) {
    case SQL_TIMESTAMP: {
      ISC_TIMESTAMP lStamp;
      std::memcpy(&lStamp, rVar.sqldata, sizeof lStamp);
      lDate = lStamp.timestamp_date;
      lTime = lStamp.timestamp_time;
      break;
    }
    case SQL_TYPE_DATE:
      std::memcpy(&lDate, rVar.sqldata, sizeof lDate);
      break;
    default:
      throw WrongType("Statement::Get", "column " + std::to_string(pColumn) + " is not a timestamp");
  }
  int lYear, lMonth, lDay;
  // ISC_DATE counts from 1858-11-17, so 40587 becomes day 0, which is 1970-01-01.
  civilFromDays(static_cast<long>(lDate) - sIscEpochOffset, lYear, lMonth, lDay);
  const unsigned lTicks = static_cast<unsigned>(lTime);
  // The time is a count of ten-thousandths of a second. 495301234 gives 13 hours, 45 minutes, 30
  // seconds and 1234 ten-thousandths.
  rValue =
      Timestamp(lYear, lMonth, lDay, static_cast<int>(lTicks / 36000000u), static_cast<int>(lTicks / 600000u % 60u),
                static_cast<int>(lTicks / 10000u % 60u), static_cast<int>(lTicks % 10000u));
  return false;
}

// Shared by the Set methods and SetNull: replaces the engine's description of the parameter with
// the type of the value supplied, leaving conversion to the engine. Returns a zeroed buffer into
// which the caller copies the value at once; the pointer holds until this parameter is bound again
// or the statement prepared again.
void* IStatement::bindTarget(int pParameter, short pType, short pLength, const char* pOrigin) {
  checkPrepared(pOrigin);
  Data& rData = *mData;
  if (pParameter < 1 || pParameter > rData.mIn.count())
    throw LogicException(pOrigin, "parameter " + std::to_string(pParameter) + " out of range");
  const int lIndex = pParameter - 1;
  XSQLVAR& rVar = rData.mIn.var(lIndex);
  std::vector<char>& rBuffer = rData.mInBuffers[lIndex];
  // A four-byte integer gets 12 bytes. The assignment may move the buffer, so sqldata is set after
  // it.
  rBuffer.assign(static_cast<std::size_t>(std::max<short>(pLength, 1)) + 8, 0);
  rVar.sqltype = static_cast<short>(pType | 1);
  rVar.sqllen = pLength;
  // The described scale must not stay: with the -2 of a NUMERIC(9,2) parameter, a bound integer 5
  // would mean 0.05.
  rVar.sqlscale = 0;
  // For text the subtype carries the character set; 0 is NONE, so the bytes are passed without a
  // character set of their own.
  if (pType == SQL_TEXT) rVar.sqlsubtype = 0;
  rVar.sqldata = rBuffer.data();
  rVar.sqlind = &rData.mInNull[lIndex];
  // Undoes an earlier SetNull on the same parameter.
  rData.mInNull[lIndex] = 0;
  rData.mInSet[lIndex] = true;
  return rBuffer.data();
}

void IStatement::Set(int pParameter, std::int32_t pValue) {
  std::memcpy(bindTarget(pParameter, SQL_LONG, sizeof pValue, "Statement::Set"), &pValue, sizeof pValue);
}

void IStatement::Set(int pParameter, std::int64_t pValue) {
  std::memcpy(bindTarget(pParameter, SQL_INT64, sizeof pValue, "Statement::Set"), &pValue, sizeof pValue);
}

void IStatement::Set(int pParameter, float pValue) {
  std::memcpy(bindTarget(pParameter, SQL_FLOAT, sizeof pValue, "Statement::Set"), &pValue, sizeof pValue);
}

void IStatement::Set(int pParameter, double pValue) {
  std::memcpy(bindTarget(pParameter, SQL_DOUBLE, sizeof pValue, "Statement::Set"), &pValue, sizeof pValue);
}

void IStatement::Set(int pParameter, const std::string& pValue) {
  // sqllen is a signed 16-bit field, so 32767 is the largest length the cast below keeps intact.
  if (pValue.size() > 32767) throw LogicException("Statement::Set", "a text parameter holds at most 32767 bytes");
  void* lTarget = bindTarget(pParameter, SQL_TEXT, static_cast<short>(pValue.size()), "Statement::Set");
  // An empty string is bound as text of length 0, which is not NULL.
  if (!pValue.empty()) std::memcpy(lTarget, pValue.data(), pValue.size());
}

// Binds the blob's identity only, so the content has to be written separately, for example with
// Save beforehand.
void IStatement::Set(int pParameter, const Blob& pValue) {
  if (!pValue || !pValue->mHasId) throw LogicException("Statement::Set", "the blob has not been created");
  std::memcpy(bindTarget(pParameter, SQL_BLOB, sizeof(ISC_QUAD), "Statement::Set"), pValue->mId, sizeof(ISC_QUAD));
}

void IStatement::Set(int pParameter, const Timestamp& pValue) {
  ISC_TIMESTAMP lStamp;
  lStamp.timestamp_date =
      static_cast<ISC_DATE>(daysFromCivil(pValue.Year(), pValue.Month(), pValue.Day()) + sIscEpochOffset);
  // The reverse of the split in Get: 13:45:30 with 1234 ten-thousandths is 49530 seconds, and
  // 49530 * 10000 + 1234 gives 495301234.
  lStamp.timestamp_time = static_cast<ISC_TIME>(
      ((pValue.Hours() * 60u + pValue.Minutes()) * 60u + pValue.Seconds()) * 10000u + pValue.SubSeconds());
  std::memcpy(bindTarget(pParameter, SQL_TIMESTAMP, sizeof lStamp, "Statement::Set"), &lStamp, sizeof lStamp);
}

void IStatement::SetNull(int pParameter) {
  // The type is only a placeholder, since the engine ignores the data of a NULL. The indicator has
  // to be set after this call, because bindTarget resets it to 0. The parameter counts as set for
  // Execute.
  bindTarget(pParameter, SQL_LONG, sizeof(std::int32_t), "Statement::SetNull");
  mData->mInNull[pParameter - 1] = -1;
}

}  // namespace IBPP
