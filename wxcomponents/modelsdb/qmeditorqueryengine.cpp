// The query engine's connection, transaction stack, generators and blobs,
// the IMAGES row reader and binder, and AutoTransaction.
#include "wxcomponents/modelsdb/qmeditorqueryengine.h"

#include "wxcomponents/modelsdb/qmeditorlog.h"

#include "rizazureva/foundation/iapplication.h"
#include "rizazureva/foundation/unicode.h"

#include <algorithm>
#include <cstring>

// Gives the program a single engine, built by its first use, that holds the database connection
// and a stack of open transactions. AutoTransaction pushes onto that stack and pops at scope end;
// newStatement and createBlob attach their objects to whichever transaction is on top, so a
// transaction must be pushed before a key is generated or a row is read or written. The blob
// functions move image bytes between records and statements, taking database and transaction from
// the statement itself.
QueryEngine& QueryEngine::getInstance() {
  static QueryEngine sEngine;
  return sEngine;
}

namespace {

// The engine's lock files go to a folder of this user (another user's
// /tmp/firebird would refuse them): the runtime folder, else the
// application's user data folder, else (a program without an application
// object) the user's cache folder.
void usePerUserLockFolder() {
  IApplication* lApp = IApplication::get();
  const std::string lFallback = lApp ? kvo::toANSI(lApp->getUserDataDirectory()) : std::string();
  const std::string lFolder = IBPP::UsePerUserLockFolder(lFallback);
  if (lFolder.empty()) QMEDITOR_LOG(10, "QueryEngine", "no lock folder of this user: the engine's default is used");
}

}  // namespace

QueryEngine::QueryEngine() {
  usePerUserLockFolder();
  mDriver = IBPP::Driver::get();
  try {
    mDriver->load();
  } catch (const IBPP::Exception& e) {
    // connect reports it again: every factory retries the load.
    QMEDITOR_LOG(10, "QueryEngine::QueryEngine", e.Origin() << "  " << e.ErrorMessage());
  }
}

QueryEngine::~QueryEngine() {
  try {
    // A detach that fails here is logged, because an exception leaving a destructor would end the
    // program.
    if (mDatabase && mDatabase->Connected()) mDatabase->Disconnect();
  } catch (const IBPP::Exception& e) {
    QMEDITOR_LOG(10, "QueryEngine::~QueryEngine", e.what());
  }
  mTrStStack.clear();
  mDatabase.reset();
}

void QueryEngine::connect(const std::wstring& pPath, const std::wstring& pUser, const std::wstring& pPassword) {
  // Repeated although the constructor did it: an application object created after the engine can
  // now supply the fallback folder.
  usePerUserLockFolder();
  if (mDatabase && mDatabase->Connected()) mDatabase->Disconnect();
  std::string lPassword = kvo::toANSI(pPassword);
  IBPP::Database lDatabase = mDriver->createDatabase("", kvo::toANSI(pPath), kvo::toANSI(pUser), lPassword);
  std::fill(lPassword.begin(), lPassword.end(), '\0');
  // Stored before Connect, so if attaching throws, the engine holds this new, unattached database
  // and no longer the previous one.
  mDatabase = lDatabase;
  mDatabase->Connect();
  QMEDITOR_LOG(10, "QueryEngine::connect", L"the models database is attached");
}

bool QueryEngine::disconnect() {
  // Noted before anything is released, since the result tells whether a database was attached on
  // entry; it stays true even when the detach below fails and is only logged. The stack is emptied
  // in either case.
  const bool lAttached = mDatabase && mDatabase->Connected();
  mTrStStack.clear();
  if (!lAttached) return false;
  try {
    mDatabase->Disconnect();
    QMEDITOR_LOG(10, "QueryEngine::disconnect", L"the models database is detached");
  } catch (const IBPP::Exception& e) {
    QMEDITOR_LOG(10, "QueryEngine::disconnect", e.what());
  }
  return true;
}

void QueryEngine::pushTransaction(int pAccess, int pIsolation, int pLock, int pFlags) {
  TrStEntry lEntry;
  lEntry.mTransaction = mDriver->createTransaction(mDatabase, static_cast<IBPP::TAM>(pAccess),
                                                   static_cast<IBPP::TIL>(pIsolation), static_cast<IBPP::TLR>(pLock),
                                                   pFlags);
  lEntry.mStatement = mDriver->createStatement(mDatabase, lEntry.mTransaction);
  // Start comes before push_back: if it throws, the stack is unchanged and a caller has nothing to
  // pop.
  lEntry.mTransaction->Start();
  mTrStStack.push_back(lEntry);
}

IBPP::Transaction QueryEngine::getCurrentTransaction() const {
  if (mTrStStack.empty())
    throw IBPP::LogicException("QueryEngine::getCurrentTransaction", "no transaction has been pushed");
  return mTrStStack.back().mTransaction;
}

// Gives false on an empty stack where getCurrentTransaction would throw, so the AutoTransaction
// destructor can ask without first checking the count.
bool QueryEngine::isCurrentTransaction(const IBPP::Transaction& pTransaction) const {
  return !mTrStStack.empty() && mTrStStack.back().mTransaction == pTransaction;
}

void QueryEngine::popCommitTransaction() {
  QMEDITOR_ASSERT(mTrStStack.size(), "mTrStStack.size ()", "QueryEngine::popCommitTransaction",
                  L"Bug: a transaction has not been started!");
  if (mTrStStack.empty()) return;
  // The copy keeps the transaction alive once its entry is gone. The entry leaves the stack before
  // Commit, so a refused commit throws with the stack already popped; the caller must then roll
  // back through its own reference, because a second pop would hit the transaction beneath.
  TrStEntry lTS = mTrStStack.back();
  mTrStStack.pop_back();
  QMEDITOR_ASSERT(lTS.mTransaction->Started(), "lTS.mTransaction->Started ()", "QueryEngine::popCommitTransaction",
                  L"Error: cannot commit because the transaction has not been started yet!");
  lTS.mTransaction->Commit();
}

void QueryEngine::popRollbackTransaction() {
  QMEDITOR_ASSERT(mTrStStack.size(), "mTrStStack.size ()", "QueryEngine::popRollbackTransaction",
                  L"Bug: a transaction has not been started!");
  if (mTrStStack.empty()) return;
  TrStEntry lTS = mTrStStack.back();
  mTrStStack.pop_back();
  // The assertion only writes a log entry; Rollback is called whatever it finds.
  QMEDITOR_ASSERT(lTS.mTransaction->Started(), "lTS.mTransaction->Started ()", "QueryEngine::popRollbackTransaction",
                  L"Error: cannot roll back because the transaction has not been started yet!");
  lTS.mTransaction->Rollback();
}

// For table MACHINES, insert passes MACHINES_PK_GEN and the text becomes "select
// gen_id(MACHINES_PK_GEN, 1) from rdb$database", a table with exactly one row. Generators stand
// outside transaction control: a rollback does not return the number, so gaps between keys are
// normal.
void QueryEngine::generateId(const std::wstring& pGenerator, std::int32_t& rKey) {
  IBPP::Statement lStatement = newStatement();
  prepare(lStatement, L"select gen_id(" + pGenerator + L", 1) from rdb$database");
  lStatement->Execute();
  if (!lStatement->Fetch()) throw IBPP::LogicException("QueryEngine::generateId", "the generator gave no row");
  // Get works on a local copy, so a value it refuses leaves rKey alone and insert still sees -1.
  std::int32_t lKey = rKey;
  lStatement->Get(1, lKey);
  rKey = lKey;
}

IBPP::Blob QueryEngine::createBlob() { return mDriver->createBlob(mDatabase, getCurrentTransaction()); }

// With no transaction pushed this throws a LogicException, which passes through the row operations
// because they catch only SQLException.
IBPP::Statement QueryEngine::newStatement() { return mDriver->createStatement(mDatabase, getCurrentTransaction()); }

void QueryEngine::prepare(IBPP::Statement& rStatement, const std::wstring& pText) {
  // The hook runs first, so it also sees a text that the engine then refuses to prepare.
  if (mPrepareHook) mPrepareHook(pText);
  rStatement->Prepare(kvo::toANSI(pText));
}

void QueryEngine::logError(const char* pFunction, const IBPP::SQLException& pError) {
  QMEDITOR_LOG(10, pFunction, pError.what());
}

void QueryEngine::logOverlongText(const char* pFunction, const std::wstring& pTable, const wchar_t* pColumn,
                                  std::size_t pBytes, std::size_t pLimit) {
  // Sizes are bytes, not characters: an "é" in UTF-8 counts as two towards the limit.
  QMEDITOR_LOG(10, pFunction,
               L"not written: " << pTable << L"." << pColumn << L" holds " << pBytes << L" bytes, the column at most "
                                << pLimit);
}

// The column name becomes part of the statement text, where no marker can stand for it, so it must
// match a column of the record's schema. An empty name logs the first assertion only, an unknown
// one the second only; the result is false for both, whatever the debug level.
bool QueryEngine::checkConditionColumn(const std::wstring& pColumn, bool pKnown, const char* pFunction) {
  QMEDITOR_ASSERT(!pColumn.empty(), "!pCondition.IsEmpty ()", pFunction, L"Error: the condition is empty!");
  QMEDITOR_ASSERT(pColumn.empty() || pKnown, "isColumn<T> (pCondition)", pFunction,
                  L"Error: the condition names no column of the table: " << pColumn);
  return !pColumn.empty() && pKnown;
}

// --- blobs

void writeBlob(IBPP::Blob pBlob, const unsigned char* pData, std::int32_t pCount) {
  if (pCount < 0) throw IBPP::LogicException("writeBlob", "negative byte count");
  // With a count of 0 pData is not read, so the null pointer an empty vector may give is
  // acceptable.
  std::string lBytes(pCount > 0 ? reinterpret_cast<const char*>(pData) : "", static_cast<std::size_t>(pCount));
  pBlob->Save(lBytes);
}

void readBlob(IBPP::Blob pBlob, unsigned char* pBuffer, std::int32_t& rSize) {
  std::string lBytes;
  pBlob->Load(lBytes);
  // A negative rSize counts as 0. For a blob of 10 bytes, room for 4 copies 4 and sets rSize to 4;
  // room for 20 copies 10 and sets it to 10. The whole blob is loaded first in either case.
  const std::size_t lCount = std::min<std::size_t>(static_cast<std::size_t>(std::max(rSize, 0)), lBytes.size());
  if (lCount > 0) std::memcpy(pBuffer, lBytes.data(), lCount);
  rSize = static_cast<std::int32_t>(lCount);
}

void bindBytesBlob(const std::vector<unsigned char>& pBytes, IBPP::Statement& rStatement, int pParameter) {
  // writeBlob takes a signed 32-bit count; a larger size would not survive the cast below.
  if (pBytes.size() > 0x7FFFFFFFu) throw IBPP::LogicException("bindBytesBlob", "the bytes exceed 2 GB");
  // The blob has to belong to the transaction the statement runs in, which need not be the top of
  // the stack, so both handles come from the statement.
  IBPP::Blob lBlob = IBPP::BlobFactory(rStatement->database(), rStatement->transaction());
  writeBlob(lBlob, pBytes.data(), static_cast<std::int32_t>(pBytes.size()));
  rStatement->Set(pParameter, lBlob);
}

void bindImageBlob(const ImageTuple& pTuple, IBPP::Statement pStatement, int pParameter) {
  bindBytesBlob(pTuple.IMAGE_RAW, pStatement, pParameter);
}

template <>
void readTuple<ImageTuple>(ImageTuple& rTuple, IBPP::Statement& rStatement) {
  // Columns are fetched by name, so the order in the select list does not matter here.
  rStatement->Get("NAME", rTuple.NAME);
  rStatement->Get("ID_PK", rTuple.ID_PK);
  IBPP::Blob lBlob = IBPP::BlobFactory(rStatement->database(), rStatement->transaction());
  rStatement->Get("IMAGE_RAW", lBlob);
  // A NULL IMAGE_RAW leaves the blob without identity: Open refuses it.
  lBlob->Open();
  int lSize = 0;
  lBlob->Info(&lSize, nullptr, nullptr);
  // Opened only to learn the size; it must be closed again because Load, called by readBlob, opens
  // the blob itself.
  lBlob->Close();
  rTuple.IMAGE_RAW.clear();
  rTuple.IMAGE_RAW.resize(static_cast<std::size_t>(lSize));
  std::int32_t lRoom = lSize;
  readBlob(lBlob, rTuple.IMAGE_RAW.data(), lRoom);
  rStatement->Get("IMAGE_LIST_FK", rTuple.IMAGE_LIST_FK);
}

// --- AutoTransaction

AutoTransaction::AutoTransaction() {
  QueryEngine& rEngine = QueryEngine::getInstance();
  rEngine.pushTransaction(0, 0, 0, 0);
  // The guard keeps its own reference, by which the destructor recognises its transaction and can
  // still roll it back after it has left the stack.
  mTransaction = rEngine.getCurrentTransaction();
}

// Commits however the scope is left, by exception too. A handler that wants its work dropped calls
// popRollbackTransaction before the end; the transaction is then no longer started and nothing
// happens here.
AutoTransaction::~AutoTransaction() {
  try {
    if (mTransaction && mTransaction->Started()) {
      QueryEngine& rEngine = QueryEngine::getInstance();
      const bool lOnTop = rEngine.isCurrentTransaction(mTransaction);
      QMEDITOR_ASSERT(lOnTop, "getCurrentTransaction () == mTransaction", "AutoTransaction::~AutoTransaction",
                      L"Error: another transaction is on top of the stack; nothing is committed!");
      if (lOnTop) {
        try {
          rEngine.popCommitTransaction();
        } catch (const IBPP::Exception& e) {
          QMEDITOR_LOG(10, "AutoTransaction::~AutoTransaction", e.what());
          // popCommitTransaction has already removed the entry, so the rollback goes through the
          // guard's reference. Should it throw as well, the outer handler logs it.
          if (mTransaction->Started()) mTransaction->Rollback();
        }
      }
    }
  } catch (const std::exception& e) {
    QMEDITOR_LOG(10, "AutoTransaction::~AutoTransaction", e.what());
  }
}
