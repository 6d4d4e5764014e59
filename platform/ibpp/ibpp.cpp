// The driver, the exceptions, timestamps, databases and transactions.
#include "platform/ibpp/ibppapi.h"

#include <dlfcn.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <mutex>
#include <vector>

namespace IBPP {

const std::uint32_t Version = (3u << 24) | (0u << 16) | (0u << 8) | 0u;

bool CheckVersion(std::uint32_t pAppVersion) {
  // Test switch: KVO_IBPP_CLIENT_VERSION (a number, e.g. 0x02050000) stands
  // for the client layer's version, so a program's mismatch path can run.
  std::uint32_t lClient = Version;
  if (const char* lOverride = std::getenv("KVO_IBPP_CLIENT_VERSION")) {
    lClient = static_cast<std::uint32_t>(std::strtoul(lOverride, nullptr, 0));
  }
  return (pAppVersion & 0xFFFFFF00u) == (lClient & 0xFFFFFF00u);
}

namespace {

// The folder pParent/firebird, made when missing; empty unless it is a
// folder this user can write into.
std::string usableLockFolder(const char* pParent) {
  if (!pParent || !*pParent) return std::string();
  const std::string lFolder = std::string(pParent) + "/firebird";
  ::mkdir(lFolder.c_str(), 0700);
  struct stat lStatus;
  if (::stat(lFolder.c_str(), &lStatus) != 0 || !S_ISDIR(lStatus.st_mode)) return std::string();
  if (::access(lFolder.c_str(), W_OK | X_OK) != 0) return std::string();
  return lFolder;
}

// The user's cache folder ($XDG_CACHE_HOME, else ~/.cache), made with mode
// 0700 when missing; empty without either variable.
std::string userCacheFolder() {
  std::string lFolder;
  const char* lCache = std::getenv("XDG_CACHE_HOME");
  const char* lHome = std::getenv("HOME");
  if (lCache && *lCache)
    lFolder = lCache;
  else if (lHome && *lHome)
    lFolder = std::string(lHome) + "/.cache";
  if (!lFolder.empty()) ::mkdir(lFolder.c_str(), 0700);
  return lFolder;
}

}  // namespace

std::string UsePerUserLockFolder(const std::string& pFallback) {
  if (const char* lSet = std::getenv("FIREBIRD_LOCK")) return lSet;
  std::string lFolder = usableLockFolder(std::getenv("XDG_RUNTIME_DIR"));
  if (lFolder.empty()) lFolder = usableLockFolder(pFallback.c_str());
  if (lFolder.empty()) lFolder = usableLockFolder(userCacheFolder().c_str());
  if (!lFolder.empty()) ::setenv("FIREBIRD_LOCK", lFolder.c_str(), 0);
  return lFolder;
}

Exception::Exception(const std::string& pOrigin, const std::string& pMessage)
    : mOrigin(pOrigin), mMessage(pMessage), mWhat(pOrigin + ": " + pMessage) {}

SQLException::SQLException(const std::string& pOrigin, const std::string& pMessage, int pSqlCode, long pEngineCode,
                           bool pDamagedFile)
    : Exception(pOrigin, pMessage), mSqlCode(pSqlCode), mEngineCode(pEngineCode), mDamagedFile(pDamagedFile) {}

// --- Timestamp

Timestamp::Timestamp(int pYear, int pMonth, int pDay, int pHours, int pMinutes, int pSeconds, int pTenThousandths) {
  SetDate(pYear, pMonth, pDay);
  SetTime(pHours, pMinutes, pSeconds, pTenThousandths);
}

void Timestamp::GetDate(int& rYear, int& rMonth, int& rDay) const {
  rYear = mYear;
  rMonth = mMonth;
  rDay = mDay;
}

void Timestamp::GetTime(int& rHours, int& rMinutes, int& rSeconds, int& rTenThousandths) const {
  rHours = mHours;
  rMinutes = mMinutes;
  rSeconds = mSeconds;
  rTenThousandths = mTenThousandths;
}

void Timestamp::SetDate(int pYear, int pMonth, int pDay) {
  if (pYear < 1 || pYear > 9999 || pMonth < 1 || pMonth > 12 || pDay < 1 || pDay > 31)
    throw LogicException("Timestamp::SetDate", "invalid date");
  mYear = pYear;
  mMonth = pMonth;
  mDay = pDay;
}

void Timestamp::SetTime(int pHours, int pMinutes, int pSeconds, int pTenThousandths) {
  if (pHours < 0 || pHours > 23 || pMinutes < 0 || pMinutes > 59 || pSeconds < 0 || pSeconds > 59 ||
      pTenThousandths < 0 || pTenThousandths > 9999)
    throw LogicException("Timestamp::SetTime", "invalid time of day");
  mHours = pHours;
  mMinutes = pMinutes;
  mSeconds = pSeconds;
  mTenThousandths = pTenThousandths;
}

// --- status vectors

namespace detail {

std::string statusText(const Driver::Api& pApi, const ISC_STATUS* pStatus) {
  std::string lText;
  char lBuffer[1024];
  const ISC_STATUS* lVector = pStatus;
  while (pApi.interpret(lBuffer, sizeof lBuffer, &lVector) > 0) {
    if (!lText.empty()) lText += '\n';
    lText += lBuffer;
  }
  return lText;
}

// Whether the status tells of a file the engine cannot take for what it
// holds. A short file is an I/O error of the engine's own: no system error
// number, its next code the engine's free text ("File size is less than
// expected"); a file in use, missing or refused has a code or a system error
// of its own there.
bool isDamagedFile(const ISC_STATUS* pStatus) {
  const ISC_STATUS lFirst = pStatus[1];
  if (lFirst == isc_bad_db_format || lFirst == isc_db_corrupt) return true;
  if (lFirst != isc_io_error) return false;
  ISC_STATUS lNext = 0;
  for (int i = 2; i + 1 < ISC_STATUS_LENGTH && pStatus[i] != isc_arg_end && pStatus[i] != isc_arg_warning;) {
    if (pStatus[i] == isc_arg_unix) return false;
    if (pStatus[i] == isc_arg_gds && lNext == 0) lNext = pStatus[i + 1];
    i += pStatus[i] == isc_arg_cstring ? 3 : 2;
  }
  return lNext == isc_random;
}

void check(const Driver::Api& pApi, const ISC_STATUS* pStatus, const char* pOrigin) {
  if (pStatus[0] == 1 && pStatus[1] != 0) {
    throw SQLException(pOrigin, statusText(pApi, pStatus), static_cast<int>(pApi.sqlcode(pStatus)),
                       static_cast<long>(pStatus[1]), isDamagedFile(pStatus));
  }
}

}  // namespace detail

// --- Driver

std::shared_ptr<Driver> Driver::get() {
  static const std::shared_ptr<Driver> sDriver = std::make_shared<Driver>();
  return sDriver;
}

Driver::Driver(const std::string& pLibrary) : mLibrary(pLibrary) {}

// The client library stays loaded: its engine keeps threads and exit
// handlers of its own, which an unload would pull from under them.
Driver::~Driver() = default;

namespace {

template <typename F>
void resolve(void* pHandle, const char* pName, F& rTarget, const std::string& pLibrary) {
  rTarget = reinterpret_cast<F>(::dlsym(pHandle, pName));
  if (!rTarget) throw LogicException("Driver::load", pLibrary + " lacks the entry point " + pName);
}

void appendItem(std::string& rBlock, char pItem, const std::string& pValue) {
  if (pValue.empty()) return;
  const std::size_t lLength = std::min<std::size_t>(pValue.size(), 255);
  rBlock += pItem;
  rBlock += static_cast<char>(lLength);
  rBlock.append(pValue, 0, lLength);
}

// The engine installs handlers of its own for SIGINT and SIGTERM at the
// process's first attach; they shut every attachment down. Around each
// attach both signals wait blocked on the calling thread; afterwards the
// process's own dispositions are put back before the thread's mask, so that
// a signal that came meanwhile reaches the program.
class TerminationSignalsKept {
 public:
  TerminationSignalsKept() {
    sigset_t lBlocked;
    ::sigemptyset(&lBlocked);
    for (const int lSignal : sSignals) ::sigaddset(&lBlocked, lSignal);
    mMasked = ::pthread_sigmask(SIG_BLOCK, &lBlocked, &mMask) == 0;
    for (std::size_t i = 0; i < sCount; ++i) mKept[i] = ::sigaction(sSignals[i], nullptr, &mActions[i]) == 0;
  }
  ~TerminationSignalsKept() {
    for (std::size_t i = 0; i < sCount; ++i)
      if (mKept[i]) ::sigaction(sSignals[i], &mActions[i], nullptr);
    if (mMasked) ::pthread_sigmask(SIG_SETMASK, &mMask, nullptr);
  }
  TerminationSignalsKept(const TerminationSignalsKept&) = delete;
  TerminationSignalsKept& operator=(const TerminationSignalsKept&) = delete;

 private:
  static constexpr std::size_t sCount = 2;
  static constexpr int sSignals[sCount] = {SIGINT, SIGTERM};
  struct sigaction mActions[sCount];
  bool mKept[sCount];
  sigset_t mMask;
  bool mMasked;
};

// The engine installs its handlers once, at the first attach of the process
// (to a database that does not exist, too). The driver makes that attach
// itself when it loads the client, before any database is attached: a
// signal during a real attach (a slow one at a program's start) then finds
// the program's handlers in place, on whichever thread it arrives.
void settleEngineSignals(const Driver::Api& pApi) {
  std::string lDpb(1, static_cast<char>(isc_dpb_version1));
  appendItem(lDpb, isc_dpb_config, "Providers=Engine12");
  ISC_STATUS_ARRAY lStatus;
  FB_API_HANDLE lHandle = 0;
  {
    const TerminationSignalsKept lKept;
    pApi.attachDatabase(lStatus, 0, "/proc/self/no-database.fdb", &lHandle, static_cast<short>(lDpb.size()),
                        lDpb.data());
  }
  if (lHandle != 0) pApi.detachDatabase(lStatus, &lHandle);
}

}  // namespace

void Driver::load() {
  if (mApi) return;
  if (!mHandle) {
    mHandle = ::dlopen(mLibrary.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!mHandle) {
      const char* lError = ::dlerror();
      throw LogicException("Driver::load",
                           "cannot load the Firebird client library " + mLibrary + (lError ? ": " : "") +
                               (lError ? lError : ""));
    }
  }
  std::unique_ptr<Api> lApi(new Api());
  resolve(mHandle, "isc_attach_database", lApi->attachDatabase, mLibrary);
  resolve(mHandle, "isc_detach_database", lApi->detachDatabase, mLibrary);
  resolve(mHandle, "isc_start_multiple", lApi->startMultiple, mLibrary);
  resolve(mHandle, "isc_commit_transaction", lApi->commitTransaction, mLibrary);
  resolve(mHandle, "isc_rollback_transaction", lApi->rollbackTransaction, mLibrary);
  resolve(mHandle, "isc_dsql_allocate_statement", lApi->allocateStatement, mLibrary);
  resolve(mHandle, "isc_dsql_prepare", lApi->prepare, mLibrary);
  resolve(mHandle, "isc_dsql_describe", lApi->describe, mLibrary);
  resolve(mHandle, "isc_dsql_describe_bind", lApi->describeBind, mLibrary);
  resolve(mHandle, "isc_dsql_execute", lApi->execute, mLibrary);
  resolve(mHandle, "isc_dsql_execute2", lApi->execute2, mLibrary);
  resolve(mHandle, "isc_dsql_fetch", lApi->fetch, mLibrary);
  resolve(mHandle, "isc_dsql_free_statement", lApi->freeStatement, mLibrary);
  resolve(mHandle, "isc_dsql_sql_info", lApi->sqlInfo, mLibrary);
  resolve(mHandle, "isc_create_blob2", lApi->createBlob, mLibrary);
  resolve(mHandle, "isc_open_blob2", lApi->openBlob, mLibrary);
  resolve(mHandle, "isc_get_segment", lApi->getSegment, mLibrary);
  resolve(mHandle, "isc_put_segment", lApi->putSegment, mLibrary);
  resolve(mHandle, "isc_close_blob", lApi->closeBlob, mLibrary);
  resolve(mHandle, "isc_cancel_blob", lApi->cancelBlob, mLibrary);
  resolve(mHandle, "isc_blob_info", lApi->blobInfo, mLibrary);
  resolve(mHandle, "fb_interpret", lApi->interpret, mLibrary);
  resolve(mHandle, "isc_sqlcode", lApi->sqlcode, mLibrary);
  resolve(mHandle, "isc_vax_integer", lApi->vaxInteger, mLibrary);
  settleEngineSignals(*lApi);
  mApi = std::move(lApi);
}

const Driver::Api& Driver::api() const {
  if (!mApi) throw LogicException("Driver::api", "the Firebird client library is not loaded");
  return *mApi;
}

Database Driver::createDatabase(const std::string& pServer, const std::string& pName, const std::string& pUser,
                                const std::string& pPassword, const std::string& pRole, const std::string& pCharSet,
                                const std::string& pParams) {
  load();
  return Database(new IDatabase(shared_from_this(), pServer, pName, pUser, pPassword, pRole, pCharSet, pParams));
}

Transaction Driver::createTransaction(const Database& pDatabase, TAM pAccess, TIL pIsolation, TLR pLock, int pFlags) {
  load();
  if (!pDatabase) throw LogicException("Driver::createTransaction", "no database");
  return Transaction(new ITransaction(pDatabase, pAccess, pIsolation, pLock, pFlags));
}

Statement Driver::createStatement(const Database& pDatabase, const Transaction& pTransaction) {
  load();
  if (!pDatabase || !pTransaction) throw LogicException("Driver::createStatement", "no database or transaction");
  return Statement(new IStatement(pDatabase, pTransaction));
}

Blob Driver::createBlob(const Database& pDatabase, const Transaction& pTransaction) {
  load();
  if (!pDatabase || !pTransaction) throw LogicException("Driver::createBlob", "no database or transaction");
  return Blob(new IBlob(pDatabase, pTransaction));
}

Database DatabaseFactory(const std::string& pServer, const std::string& pName, const std::string& pUser,
                         const std::string& pPassword, const std::string& pRole, const std::string& pCharSet,
                         const std::string& pParams) {
  return Driver::get()->createDatabase(pServer, pName, pUser, pPassword, pRole, pCharSet, pParams);
}

Transaction TransactionFactory(const Database& pDatabase, TAM pAccess, TIL pIsolation, TLR pLock, int pFlags) {
  return Driver::get()->createTransaction(pDatabase, pAccess, pIsolation, pLock, pFlags);
}

Statement StatementFactory(const Database& pDatabase, const Transaction& pTransaction) {
  return Driver::get()->createStatement(pDatabase, pTransaction);
}

Blob BlobFactory(const Database& pDatabase, const Transaction& pTransaction) {
  return Driver::get()->createBlob(pDatabase, pTransaction);
}

// --- Database

IDatabase::IDatabase(std::shared_ptr<Driver> pDriver, const std::string& pServer, const std::string& pName,
                     const std::string& pUser, const std::string& pPassword, const std::string& pRole,
                     const std::string& pCharSet, const std::string& pParams)
    : mDriver(std::move(pDriver)),
      mServer(pServer),
      mName(pName),
      mUser(pUser),
      mPassword(pPassword),
      mRole(pRole),
      mCharSet(pCharSet),
      mParams(pParams),
      mAttached(new Attached()) {}

IDatabase::~IDatabase() {
  try {
    Disconnect();
  } catch (const Exception&) {
    // A destructor cannot report; the engine drops the attachment itself.
  }
  std::fill(mPassword.begin(), mPassword.end(), '\0');
}

void IDatabase::Connect() {
  if (Connected()) return;
  const Driver::Api& lApi = mDriver->api();
  std::string lDpb(1, static_cast<char>(isc_dpb_version1));
  appendItem(lDpb, isc_dpb_user_name, mUser);
  appendItem(lDpb, isc_dpb_password, mPassword);
  appendItem(lDpb, isc_dpb_sql_role_name, mRole);
  appendItem(lDpb, isc_dpb_lc_ctype, mCharSet);
  // A local file is opened by the embedded engine, never through a server.
  std::string lConfig = mServer.empty() ? std::string("Providers=Engine12") : std::string();
  if (!mParams.empty()) lConfig += (lConfig.empty() ? "" : "\n") + mParams;
  appendItem(lDpb, isc_dpb_config, lConfig);
  const std::string lPath = mServer.empty() ? mName : mServer + ":" + mName;
  ISC_STATUS_ARRAY lStatus;
  FB_API_HANDLE lHandle = 0;
  {
    const TerminationSignalsKept lKept;
    lApi.attachDatabase(lStatus, 0, lPath.c_str(), &lHandle, static_cast<short>(lDpb.size()), lDpb.data());
  }
  std::fill(lDpb.begin(), lDpb.end(), '\0');
  detail::check(lApi, lStatus, "Database::Connect");
  mHandle = lHandle;
}

void IDatabase::Disconnect() {
  if (!Connected()) return;
  const Driver::Api& lApi = mDriver->api();
  // Copies: rolling back and releasing change the sets.
  const std::vector<ITransaction*> lTransactions(mAttached->mTransactions.begin(), mAttached->mTransactions.end());
  for (ITransaction* lTransaction : lTransactions) {
    try {
      lTransaction->Rollback();
    } catch (const Exception&) {
    }
  }
  const std::vector<IStatement*> lStatements(mAttached->mStatements.begin(), mAttached->mStatements.end());
  for (IStatement* lStatement : lStatements) lStatement->release();
  ISC_STATUS_ARRAY lStatus;
  FB_API_HANDLE lHandle = mHandle;
  lApi.detachDatabase(lStatus, &lHandle);
  mHandle = 0;
  detail::check(lApi, lStatus, "Database::Disconnect");
}

// --- Transaction

ITransaction::ITransaction(Database pDatabase, TAM pAccess, TIL pIsolation, TLR pLock, int pFlags)
    : mDatabase(std::move(pDatabase)), mAccess(pAccess), mIsolation(pIsolation), mLock(pLock), mFlags(pFlags) {}

ITransaction::~ITransaction() {
  try {
    Rollback();
  } catch (const Exception&) {
  }
}

void ITransaction::Start() {
  if (Started()) return;
  if (!mDatabase->Connected()) throw LogicException("Transaction::Start", "the database is not connected");
  std::string lTpb(1, static_cast<char>(isc_tpb_version3));
  lTpb += static_cast<char>(mAccess == amRead ? isc_tpb_read : isc_tpb_write);
  switch (mIsolation) {
    case ilConsistency:
      lTpb += static_cast<char>(isc_tpb_consistency);
      break;
    case ilReadCommitted:
      lTpb += static_cast<char>(isc_tpb_read_committed);
      lTpb += static_cast<char>(isc_tpb_rec_version);
      break;
    case ilReadDirty:
      lTpb += static_cast<char>(isc_tpb_read_committed);
      lTpb += static_cast<char>(isc_tpb_no_rec_version);
      break;
    case ilConcurrency:
    default:
      lTpb += static_cast<char>(isc_tpb_concurrency);
      break;
  }
  lTpb += static_cast<char>(mLock == lrNoWait ? isc_tpb_nowait : isc_tpb_wait);
  if (mFlags & tfIgnoreLimbo) lTpb += static_cast<char>(isc_tpb_ignore_limbo);
  if (mFlags & tfAutoCommit) lTpb += static_cast<char>(isc_tpb_autocommit);
  if (mFlags & tfNoAutoUndo) lTpb += static_cast<char>(isc_tpb_no_auto_undo);

  const Driver::Api& lApi = mDatabase->driver()->api();
  // The transaction existence block of isc_start_multiple.
  struct {
    FB_API_HANDLE* mDatabase;
    int mTpbLength;
    const char* mTpb;
  } lTeb;
  FB_API_HANDLE lDb = mDatabase->handle();
  lTeb.mDatabase = &lDb;
  lTeb.mTpbLength = static_cast<int>(lTpb.size());
  lTeb.mTpb = lTpb.data();
  ISC_STATUS_ARRAY lStatus;
  FB_API_HANDLE lHandle = 0;
  lApi.startMultiple(lStatus, &lHandle, 1, &lTeb);
  detail::check(lApi, lStatus, "Transaction::Start");
  mHandle = lHandle;
  mDatabase->mAttached->mTransactions.insert(this);
}

void ITransaction::Commit() {
  if (!Started()) throw LogicException("Transaction::Commit", "the transaction is not started");
  const Driver::Api& lApi = mDatabase->driver()->api();
  ISC_STATUS_ARRAY lStatus;
  FB_API_HANDLE lHandle = mHandle;
  lApi.commitTransaction(lStatus, &lHandle);
  detail::check(lApi, lStatus, "Transaction::Commit");
  mHandle = 0;
  mDatabase->mAttached->mTransactions.erase(this);
}

void ITransaction::Rollback() {
  if (!Started()) return;
  const Driver::Api& lApi = mDatabase->driver()->api();
  ISC_STATUS_ARRAY lStatus;
  FB_API_HANDLE lHandle = mHandle;
  lApi.rollbackTransaction(lStatus, &lHandle);
  // A transaction the engine could not roll back is lost with its
  // attachment; it is not started any more either way.
  mHandle = 0;
  mDatabase->mAttached->mTransactions.erase(this);
  detail::check(lApi, lStatus, "Transaction::Rollback");
}

}  // namespace IBPP
