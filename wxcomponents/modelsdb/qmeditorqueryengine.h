// QueryEngine: the process-wide gateway to the models database. It loads the
// Firebird client (IBPP), opens the database file, keeps a stack of open
// transactions and runs the row operations, templates over the row records
// of qmeditortuples.h, in the transaction on top of the stack.
//
//   QueryEngine& rEngine = QueryEngine::getInstance();
//   rEngine.connect(lPath, L"SYSDBA", lPassword);
//   {
//     AutoTransaction lTransaction;              // pushes; commits at scope end
//     ModelTuple lModel;                         // key -1: not stored yet
//     lModel.NAME = "Pump";
//     rEngine.insert(lModel);                    // key from MACHINES_PK_GEN
//     std::vector<TestTuple> lTests;
//     rEngine.retrieveAllByCondition(lTests, L"TEST_LIST_FK", lModel.TEST_LIST_FK);
//   }
//
// Statements hold no value in their text: every value is a parameter marker
// bound by position (integers with -1 as NULL, except keys compared in a
// where clause; floats; texts as bytes; image bytes as a blob). Conditions
// are a column of the record's table and a key. A row whose text holds more
// bytes than its column stores is neither written nor looked up by: insert
// and updateById log it and give false, retrieveByValue finds nothing. The
// row operations never
// commit; they catch only what the engine reports (IBPP::SQLException): it is
// logged under the operation's name and the result is false, with the
// transaction left open for the caller. IBPP's logic errors (no transaction
// pushed, an unconnected database, a NULL image) reach the caller unlogged.
// GUI thread only; no locks.
#pragma once

#include "platform/ibpp/ibpp.h"
#include "wxcomponents/modelsdb/qmeditortuples.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

// One open transaction of the stack with a statement made for it.
struct TrStEntry {
  IBPP::Transaction mTransaction;
  IBPP::Statement mStatement;  // released before the transaction
};

class QueryEngine {
 public:
  // The engine, made (and the client library loaded) on the first call.
  static QueryEngine& getInstance();
  // Rolls back what is still started, disconnects.
  ~QueryEngine();
  QueryEngine(const QueryEngine&) = delete;
  QueryEngine& operator=(const QueryEngine&) = delete;

  // Opens the local database file (disconnecting an open one first); IBPP's
  // errors reach the caller. The password is passed on and kept nowhere else.
  void connect(const std::wstring& pPath, const std::wstring& pUser, const std::wstring& pPassword);
  // Rolls back the transactions still on the stack and detaches the
  // database (a program's end); an engine error is logged. True when a
  // database was attached.
  bool disconnect();

  // Starts a transaction (IBPP's TAM, TIL, TLR and TFF values; all 0 give a
  // read-write snapshot that waits on locks) and puts it on top.
  void pushTransaction(int pAccess = 0, int pIsolation = 0, int pLock = 0, int pFlags = 0);
  // The top transaction; IBPP::LogicException when none was pushed.
  IBPP::Transaction getCurrentTransaction() const;
  // Take the top transaction off the stack, committing or rolling it back.
  // An empty stack is logged and left alone.
  void popCommitTransaction();
  void popRollbackTransaction();
  std::size_t getTransactionCount() const { return mTrStStack.size(); }
  bool isCurrentTransaction(const IBPP::Transaction& pTransaction) const;

  // The generator's next value; a value beyond 32 bits is an
  // IBPP::LogicException and leaves rKey as it was.
  void generateId(const std::wstring& pGenerator, std::int32_t& rKey);
  // A new blob of the database and the current transaction.
  IBPP::Blob createBlob();
  void createBlob(IBPP::Blob& rBlob) { rBlob = createBlob(); }
  const IBPP::Database& getDatabase() const { return mDatabase; }

  // Reads append to the vector; by key and by name take the first row and
  // leave the record as it was when none matches (false, not logged).
  template <typename T>
  bool retrieveAll(std::vector<T>& rRows);
  template <typename T>
  bool retrieveById(T& rTuple);
  // Rows whose pColumn equals pKey; an empty column or one that is not T's
  // is logged, runs no statement and gives false.
  template <typename T>
  bool retrieveAllByCondition(std::vector<T>& rRows, const std::wstring& pColumn, std::int32_t pKey);
  template <typename T>
  bool retrieveByValue(T& rTuple);

  // Writes the row; a key of -1 is first taken from <TABLE>_PK_GEN. True when
  // a row was stored; when not, a generated key is given back (-1).
  template <typename T>
  bool insert(T& rTuple);
  // Sets every column but ID_PK of the row with the record's key; true for
  // exactly one row.
  template <typename T>
  bool updateById(const T& pTuple);
  // Deletes by the record's key, or every row whose pColumn equals pKey;
  // true when a row was deleted.
  template <typename T>
  bool remove(const T& pTuple);
  template <typename T>
  bool removeAllByCondition(const std::wstring& pColumn, std::int32_t pKey);

  // Test hook: sees every statement text before it is prepared.
  typedef std::function<void(const std::wstring&)> PrepareHook;
  void setPrepareHook(PrepareHook pHook) { mPrepareHook = std::move(pHook); }

 private:
  QueryEngine();
  IBPP::Statement newStatement();
  void prepare(IBPP::Statement& rStatement, const std::wstring& pText);
  static void logError(const char* pFunction, const IBPP::SQLException& pError);
  static bool checkConditionColumn(const std::wstring& pColumn, bool pKnown, const char* pFunction);
  // False, logged under pFunction, when a text of the row is longer than
  // its column.
  template <typename T>
  static bool textsFit(const T& pTuple, const char* pFunction);
  static void logOverlongText(const char* pFunction, const std::wstring& pTable, const wchar_t* pColumn,
                              std::size_t pBytes, std::size_t pLimit);
  template <typename T>
  static std::wstring selectText();
  // Reads every remaining row of the executed statement into rRows.
  template <typename T>
  static void appendRows(IBPP::Statement& rStatement, std::vector<T>& rRows);

  std::shared_ptr<IBPP::Driver> mDriver;
  IBPP::Database mDatabase;
  std::deque<TrStEntry> mTrStStack;
  PrepareHook mPrepareHook;
};

// Saves pCount bytes as the blob's whole content; the blob reference ends here.
void writeBlob(IBPP::Blob pBlob, const unsigned char* pData, std::int32_t pCount);
// Copies the blob's content into the buffer, at most rSize bytes; rSize
// becomes the count copied.
void readBlob(IBPP::Blob pBlob, unsigned char* pBuffer, std::int32_t& rSize);
// The record's image bytes as a new blob bound to parameter pParameter.
void bindImageBlob(const ImageTuple& pTuple, IBPP::Statement pStatement, int pParameter = 1);

// Scope guard: pushes a transaction (all options 0) and, at scope end,
// commits it when it is still started and on top of the stack. Never
// throws: a refused commit is logged and rolled back; with another
// transaction on top it logs an assertion and pops nothing.
class AutoTransaction {
 public:
  AutoTransaction();
  ~AutoTransaction();
  AutoTransaction(const AutoTransaction&) = delete;
  AutoTransaction& operator=(const AutoTransaction&) = delete;

 private:
  IBPP::Transaction mTransaction;
};

// --- row operations

template <typename T>
std::wstring QueryEngine::selectText() {
  std::wstring lText = L"select ";
  for (unsigned i = 0; i < getColumnsCount<T>(); ++i) {
    if (i > 0) lText += L", ";
    lText += getColumn<T>(i);
  }
  return lText + L" from " + getTableName<T>();
}

template <typename T>
bool QueryEngine::textsFit(const T& pTuple, const char* pFunction) {
  const ColumnField<T>* lColumn = overlongTextColumn(pTuple);
  if (!lColumn) return true;
  logOverlongText(pFunction, getTableName<T>(), lColumn->mName, (pTuple.*lColumn->mText).size(), lColumn->mLimit);
  return false;
}

template <typename T>
void QueryEngine::appendRows(IBPP::Statement& rStatement, std::vector<T>& rRows) {
  while (rStatement->Fetch()) {
    T lRow;
    readTuple(lRow, rStatement);
    rRows.push_back(lRow);
  }
}

template <typename T>
bool QueryEngine::retrieveAll(std::vector<T>& rRows) {
  try {
    IBPP::Statement lStatement = newStatement();
    prepare(lStatement, selectText<T>());
    lStatement->Execute();
    appendRows(lStatement, rRows);
    return true;
  } catch (const IBPP::SQLException& e) {
    logError("QueryEngine::retrieveAll", e);
    return false;
  }
}

template <typename T>
bool QueryEngine::retrieveById(T& rTuple) {
  try {
    IBPP::Statement lStatement = newStatement();
    prepare(lStatement, selectText<T>() + L" where ID_PK=?");
    lStatement->Set(1, rTuple.ID_PK);
    lStatement->Execute();
    if (!lStatement->Fetch()) return false;
    readTuple(rTuple, lStatement);
    return true;
  } catch (const IBPP::SQLException& e) {
    logError("QueryEngine::retrieveById", e);
    return false;
  }
}

template <typename T>
bool QueryEngine::retrieveAllByCondition(std::vector<T>& rRows, const std::wstring& pColumn, std::int32_t pKey) {
  if (!checkConditionColumn(pColumn, findColumn<T>(pColumn) >= 0, "QueryEngine::retrieveAllByCondition"))
    return false;
  try {
    IBPP::Statement lStatement = newStatement();
    prepare(lStatement, selectText<T>() + L" where " + pColumn + L"=?");
    lStatement->Set(1, pKey);
    lStatement->Execute();
    appendRows(lStatement, rRows);
    return true;
  } catch (const IBPP::SQLException& e) {
    logError("QueryEngine::retrieveAllByCondition", e);
    return false;
  }
}

template <typename T>
bool QueryEngine::retrieveByValue(T& rTuple) {
  // No stored name is longer than its column.
  if (rTuple.NAME.size() > textColumnLimit<T>(getNameColumn())) return false;
  try {
    IBPP::Statement lStatement = newStatement();
    prepare(lStatement, selectText<T>() + L" where " + getNameColumn() + L"=?");
    lStatement->Set(1, rTuple.NAME);
    lStatement->Execute();
    if (!lStatement->Fetch()) return false;
    readTuple(rTuple, lStatement);
    return true;
  } catch (const IBPP::SQLException& e) {
    logError("QueryEngine::retrieveByValue", e);
    return false;
  }
}

template <typename T>
bool QueryEngine::insert(T& rTuple) {
  bool lStored = false;
  bool lGenerated = false;
  // A key taken for a row that was not stored is given back.
  struct KeyGuard {
    T& rTuple;
    const bool& rStored;
    const bool& rGenerated;
    ~KeyGuard() {
      if (rGenerated && !rStored) rTuple.ID_PK = -1;
    }
  } lGuard{rTuple, lStored, lGenerated};
  if (!textsFit(rTuple, "QueryEngine::insert")) return false;
  try {
    const unsigned lCount = getColumnsCount<T>();
    std::wstring lText = L"insert into " + getTableName<T>() + L" (";
    std::wstring lValues;
    for (unsigned i = 0; i < lCount; ++i) {
      lText += getColumn<T>(i) + (i + 1 < lCount ? L", " : L") values(");
      lValues += i + 1 < lCount ? L"?, " : L"?)";
    }
    if (rTuple.ID_PK == -1) {
      generateId(getTableName<T>() + L"_PK_GEN", rTuple.ID_PK);
      lGenerated = true;
    }
    IBPP::Statement lStatement = newStatement();
    prepare(lStatement, lText + lValues);
    for (unsigned i = 0; i < lCount; ++i) bindColumn(rTuple, i, lStatement, static_cast<int>(i + 1));
    lStatement->Execute();
    lStored = lStatement->AffectedRows() > 0;
    return lStored;
  } catch (const IBPP::SQLException& e) {
    logError("QueryEngine::insert", e);
    return false;
  }
}

template <typename T>
bool QueryEngine::updateById(const T& pTuple) {
  if (!textsFit(pTuple, "QueryEngine::updateById")) return false;
  try {
    std::wstring lText = L"update " + getTableName<T>() + L" set ";
    std::vector<unsigned> lBound;
    for (unsigned i = 0; i < getColumnsCount<T>(); ++i) {
      const std::wstring lColumn = getColumn<T>(i);
      if (lColumn == L"ID_PK") continue;
      lText += lColumn + L" = ?,";
      lBound.push_back(i);
    }
    if (!lText.empty() && lText.back() == L',') lText.pop_back();
    lText += L" where ID_PK = ?";
    IBPP::Statement lStatement = newStatement();
    prepare(lStatement, lText);
    int lParameter = 1;
    for (const unsigned lIndex : lBound) bindColumn(pTuple, lIndex, lStatement, lParameter++);
    lStatement->Set(lParameter, pTuple.ID_PK);
    lStatement->Execute();
    return lStatement->AffectedRows() == 1;
  } catch (const IBPP::SQLException& e) {
    logError("QueryEngine::updateById", e);
    return false;
  }
}

template <typename T>
bool QueryEngine::remove(const T& pTuple) {
  try {
    IBPP::Statement lStatement = newStatement();
    prepare(lStatement, L"delete  from " + getTableName<T>() + L" where ID_PK=?");
    lStatement->Set(1, pTuple.ID_PK);
    lStatement->Execute();
    return lStatement->AffectedRows() > 0;
  } catch (const IBPP::SQLException& e) {
    logError("QueryEngine::remove", e);
    return false;
  }
}

template <typename T>
bool QueryEngine::removeAllByCondition(const std::wstring& pColumn, std::int32_t pKey) {
  if (!checkConditionColumn(pColumn, findColumn<T>(pColumn) >= 0, "QueryEngine::removeAllByCondition")) return false;
  try {
    IBPP::Statement lStatement = newStatement();
    prepare(lStatement, L"delete  from " + getTableName<T>() + L" where " + pColumn + L"=?");
    lStatement->Set(1, pKey);
    lStatement->Execute();
    return lStatement->AffectedRows() > 0;
  } catch (const IBPP::SQLException& e) {
    logError("QueryEngine::removeAllByCondition", e);
    return false;
  }
}
