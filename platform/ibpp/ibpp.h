// A small IBPP-style layer over the Firebird 3 client C API: databases,
// transactions, statements and blobs as reference-counted handles, and the
// IBPP exception classes. The client library "libfbclient.so.2" is loaded by
// name at run time by the process-wide Driver; nothing links against it.
//
//   IBPP::Database lDb = IBPP::DatabaseFactory("", "/data/models.fdb", "SYSDBA", lPassword);
//   lDb->Connect();
//   IBPP::Transaction lTr = IBPP::TransactionFactory(lDb);
//   lTr->Start();
//   IBPP::Statement lSt = IBPP::StatementFactory(lDb, lTr);
//   lSt->Prepare("select NAME from AXES where ID_PK=?");
//   lSt->Set(1, 3);
//   lSt->Execute();
//   while (lSt->Fetch()) { std::string lName; if (!lSt->Get("NAME", lName)) use(lName); }
//   lTr->Commit();
//
// A database without a server name is a local file opened by the embedded
// engine (provider Engine12); no server runs. Every object keeps the objects
// it was made for alive: a statement its database and transaction, a
// transaction its database. A transaction released while started is rolled
// back; a database released while connected is disconnected, after rolling
// back its started transactions. The user's password is used to attach and is
// never part of an error text.
//
// Errors: SQLException is what the engine reports (a rejected statement, a
// violated constraint, a missing file); LogicException is misuse of the layer
// (an unconnected database, a transaction not started, an unknown column, a
// NULL blob opened); WrongType (a LogicException) is a value that cannot be
// converted to or from the column's type. Not thread-safe: one thread uses a
// database and everything made for it.
#pragma once

#include <cstdint>
#include <exception>
#include <memory>
#include <string>

namespace IBPP {

// The layer's version: major, minor, sub-minor and build, one byte each.
extern const std::uint32_t Version;
// True when pAppVersion equals Version, the build byte ignored. The
// environment variable KVO_IBPP_CLIENT_VERSION replaces Version here (tests).
bool CheckVersion(std::uint32_t pAppVersion);

// Transaction options; all four 0 give a read-write snapshot transaction
// that waits on lock conflicts.
enum TAM { amWrite = 0, amRead = 1 };
enum TIL { ilConcurrency = 0, ilReadDirty = 1, ilReadCommitted = 2, ilConsistency = 3 };
enum TLR { lrWait = 0, lrNoWait = 1 };
enum TFF { tfIgnoreLimbo = 0x1, tfAutoCommit = 0x2, tfNoAutoUndo = 0x4 };

class Exception : public std::exception {
 public:
  Exception(const std::string& pOrigin, const std::string& pMessage);
  // Where the error arose ("Statement::Prepare").
  const std::string& Origin() const noexcept { return mOrigin; }
  // The error's own text.
  const std::string& ErrorMessage() const noexcept { return mMessage; }
  // Origin and message: "Statement::Prepare: <message>".
  const char* what() const noexcept override { return mWhat.c_str(); }

 private:
  std::string mOrigin;
  std::string mMessage;
  std::string mWhat;
};

class LogicException : public Exception {
 public:
  using Exception::Exception;
};

class WrongType : public LogicException {
 public:
  using LogicException::LogicException;
};

class SQLException : public Exception {
 public:
  SQLException(const std::string& pOrigin, const std::string& pMessage, int pSqlCode, long pEngineCode,
               bool pDamagedFile = false);
  int SqlCode() const noexcept { return mSqlCode; }
  long EngineCode() const noexcept { return mEngineCode; }
  // True when the engine refused a database file for what it holds: no
  // database, corrupt, or shorter than its own header says. False for a
  // file that is missing, in use, refused by its permissions or unreadable
  // for the system.
  bool IsDamagedFile() const noexcept { return mDamagedFile; }

 private:
  int mSqlCode;
  long mEngineCode;
  bool mDamagedFile;
};

// Date and time of day, to a ten-thousandth of a second, as TIMESTAMP holds.
class Timestamp {
 public:
  Timestamp() = default;
  Timestamp(int pYear, int pMonth, int pDay, int pHours = 0, int pMinutes = 0, int pSeconds = 0,
            int pTenThousandths = 0);
  void GetDate(int& rYear, int& rMonth, int& rDay) const;
  void GetTime(int& rHours, int& rMinutes, int& rSeconds, int& rTenThousandths) const;
  void SetDate(int pYear, int pMonth, int pDay);
  void SetTime(int pHours, int pMinutes, int pSeconds, int pTenThousandths = 0);
  int Year() const { return mYear; }
  int Month() const { return mMonth; }
  int Day() const { return mDay; }
  int Hours() const { return mHours; }
  int Minutes() const { return mMinutes; }
  int Seconds() const { return mSeconds; }
  int SubSeconds() const { return mTenThousandths; }

 private:
  int mYear = 1858, mMonth = 11, mDay = 17;
  int mHours = 0, mMinutes = 0, mSeconds = 0, mTenThousandths = 0;
};

class Driver;
class IDatabase;
class ITransaction;
class IStatement;
class IBlob;
typedef std::shared_ptr<IDatabase> Database;
typedef std::shared_ptr<ITransaction> Transaction;
typedef std::shared_ptr<IStatement> Statement;
typedef std::shared_ptr<IBlob> Blob;

class IDatabase {
 public:
  ~IDatabase();
  IDatabase(const IDatabase&) = delete;
  IDatabase& operator=(const IDatabase&) = delete;

  // Attaches; the process's handling of SIGINT and SIGTERM stays as it was
  // (the engine's own handlers, set at its first attach, are taken back).
  void Connect();
  bool Connected() const { return mHandle != 0; }
  // Rolls back the started transactions made for it, then detaches.
  void Disconnect();
  const std::string& ServerName() const { return mServer; }
  const std::string& DatabaseName() const { return mName; }
  const std::string& Username() const { return mUser; }

  unsigned handle() const { return mHandle; }
  const std::shared_ptr<Driver>& driver() const { return mDriver; }

 private:
  friend class Driver;
  friend class ITransaction;
  friend class IStatement;
  IDatabase(std::shared_ptr<Driver> pDriver, const std::string& pServer, const std::string& pName,
            const std::string& pUser, const std::string& pPassword, const std::string& pRole,
            const std::string& pCharSet, const std::string& pParams);

  std::shared_ptr<Driver> mDriver;
  std::string mServer, mName, mUser, mPassword, mRole, mCharSet, mParams;
  unsigned mHandle = 0;
  // Started transactions and prepared statements, for Disconnect.
  struct Attached;
  std::unique_ptr<Attached> mAttached;
};

class ITransaction {
 public:
  ~ITransaction();
  ITransaction(const ITransaction&) = delete;
  ITransaction& operator=(const ITransaction&) = delete;

  void Start();
  bool Started() const { return mHandle != 0; }
  void Commit();
  void Rollback();

  unsigned handle() const { return mHandle; }
  const Database& database() const { return mDatabase; }

 private:
  friend class Driver;
  friend class IDatabase;
  ITransaction(Database pDatabase, TAM pAccess, TIL pIsolation, TLR pLock, int pFlags);

  Database mDatabase;
  TAM mAccess;
  TIL mIsolation;
  TLR mLock;
  int mFlags;
  unsigned mHandle = 0;
};

class IStatement {
 public:
  ~IStatement();
  IStatement(const IStatement&) = delete;
  IStatement& operator=(const IStatement&) = delete;

  // Prepares one statement in dialect 3 (the transaction must be started).
  void Prepare(const std::string& pSql);
  const std::string& Sql() const { return mSql; }
  // Runs the prepared statement; a select opens its cursor. Every parameter
  // must have been set (Set or SetNull) since the Prepare.
  void Execute();
  // Next row of a select: false when no row is left.
  bool Fetch();
  // Rows inserted, updated and deleted by the last Execute.
  int AffectedRows();

  int Columns() const;
  int Parameters() const;
  // 1-based column number of a column name (alias), or a LogicException.
  int ColumnNum(const std::string& pName) const;
  std::string ColumnName(int pColumn) const;

  // Column values of the fetched row, columns from 1. Each returns true for
  // NULL and then leaves the target as it was.
  bool IsNull(int pColumn) const;
  bool Get(int pColumn, std::int32_t& rValue) const;
  bool Get(int pColumn, std::int64_t& rValue) const;
  bool Get(int pColumn, float& rValue) const;
  bool Get(int pColumn, double& rValue) const;
  bool Get(int pColumn, std::string& rValue) const;
  bool Get(int pColumn, Blob& rValue) const;
  bool Get(int pColumn, Timestamp& rValue) const;
  template <typename T>
  bool Get(const std::string& pName, T& rValue) const {
    return Get(ColumnNum(pName), rValue);
  }
  bool IsNull(const std::string& pName) const { return IsNull(ColumnNum(pName)); }

  // Parameters by position, from 1. Strings are bound as their bytes.
  void Set(int pParameter, std::int32_t pValue);
  void Set(int pParameter, std::int64_t pValue);
  void Set(int pParameter, float pValue);
  void Set(int pParameter, double pValue);
  void Set(int pParameter, const std::string& pValue);
  void Set(int pParameter, const char* pValue) { Set(pParameter, std::string(pValue)); }
  void Set(int pParameter, const Blob& pValue);
  void Set(int pParameter, const Timestamp& pValue);
  void SetNull(int pParameter);

  const Database& database() const { return mDatabase; }
  const Transaction& transaction() const { return mTransaction; }

 private:
  friend class Driver;
  friend class IDatabase;
  IStatement(Database pDatabase, Transaction pTransaction);
  void release();
  void checkPrepared(const char* pOrigin) const;
  void checkRow(const char* pOrigin, int pColumn) const;
  struct Data;
  void* bindTarget(int pParameter, short pType, short pLength, const char* pOrigin);

  Database mDatabase;
  Transaction mTransaction;
  std::string mSql;
  unsigned mHandle = 0;
  std::unique_ptr<Data> mData;
};

class IBlob {
 public:
  ~IBlob();
  IBlob(const IBlob&) = delete;
  IBlob& operator=(const IBlob&) = delete;

  // A new blob, open for writing.
  void Create();
  // Opens the blob whose identity the blob holds (from Statement::Get).
  void Open();
  void Close();
  void Cancel();
  // Total bytes, largest segment and segment count of the open blob.
  void Info(int* pSize, int* pLargest, int* pSegments);
  void Write(const void* pData, int pLength);
  // Up to pLength bytes; the count read, 0 at the end.
  int Read(void* pData, int pLength);
  // Create, write the whole string, close.
  void Save(const std::string& pData);
  // Open, read the whole content, close.
  void Load(std::string& rData);

  bool hasId() const { return mHasId; }
  const Database& database() const { return mDatabase; }
  const Transaction& transaction() const { return mTransaction; }

 private:
  friend class Driver;
  friend class IStatement;
  IBlob(Database pDatabase, Transaction pTransaction);
  void checkUsable(const char* pOrigin) const;

  Database mDatabase;
  Transaction mTransaction;
  unsigned mHandle = 0;
  bool mWriting = false;
  bool mHasId = false;
  std::uint32_t mId[2] = {0, 0};
};

// The process-wide loader of the client library and factory of the objects.
class Driver : public std::enable_shared_from_this<Driver> {
 public:
  // The process-wide driver, made on the first call.
  static std::shared_ptr<Driver> get();

  explicit Driver(const std::string& pLibrary = "libfbclient.so.2");
  ~Driver();
  Driver(const Driver&) = delete;
  Driver& operator=(const Driver&) = delete;

  // Loads the client library once and makes the engine's first attach, to
  // no database, with the process's SIGINT and SIGTERM handlers kept (the
  // engine's own would shut every attachment down); throws LogicException
  // when it cannot be loaded or lacks an entry point. Every factory loads it
  // first.
  void load();
  bool loaded() const { return mApi != nullptr; }

  Database createDatabase(const std::string& pServer, const std::string& pName, const std::string& pUser,
                          const std::string& pPassword, const std::string& pRole = std::string(),
                          const std::string& pCharSet = std::string(), const std::string& pParams = std::string());
  Transaction createTransaction(const Database& pDatabase, TAM pAccess = amWrite, TIL pIsolation = ilConcurrency,
                                TLR pLock = lrWait, int pFlags = 0);
  Statement createStatement(const Database& pDatabase, const Transaction& pTransaction);
  Blob createBlob(const Database& pDatabase, const Transaction& pTransaction);

  // The client's entry points (defined with the implementation).
  struct Api;
  const Api& api() const;

 private:
  std::string mLibrary;
  void* mHandle = nullptr;
  std::unique_ptr<Api> mApi;
};

// The embedded engine's lock folder for this user, set before the first
// attach (the driver's load): FIREBIRD_LOCK is left as it is when set; otherwise it becomes
// "<XDG_RUNTIME_DIR>/firebird" or, without a usable runtime folder,
// "<pFallback>/firebird", else "<user's cache folder>/firebird"
// ($XDG_CACHE_HOME or ~/.cache), so that a program without a folder of its
// own gets one too (each made with mode 0700 when missing, and used only
// when it is a folder this user can write). Returns the folder in use;
// empty when none was usable, and the engine's default (/tmp/firebird,
// which another user's program may own) stays.
std::string UsePerUserLockFolder(const std::string& pFallback);

// Factories through the process-wide driver.
Database DatabaseFactory(const std::string& pServer, const std::string& pName, const std::string& pUser,
                         const std::string& pPassword, const std::string& pRole = std::string(),
                         const std::string& pCharSet = std::string(), const std::string& pParams = std::string());
Transaction TransactionFactory(const Database& pDatabase, TAM pAccess = amWrite, TIL pIsolation = ilConcurrency,
                               TLR pLock = lrWait, int pFlags = 0);
Statement StatementFactory(const Database& pDatabase, const Transaction& pTransaction);
Blob BlobFactory(const Database& pDatabase, const Transaction& pTransaction);

}  // namespace IBPP
