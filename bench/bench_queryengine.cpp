// The query engine's cost over the bare Firebird client API, on the embedded
// engine: reading every PARAMETERS row (retrieveAll) and inserting THRESHOLDS
// rows with generated keys (gen_id, prepare, bind, execute). Each iteration
// runs the engine's operation and the same statements on the client's C
// entry points; the counter "ratio" is engine time over bare time (target:
// at most 1.5).
#include "platform/ibpp/ibppapi.h"
#include "wxcomponents/modelsdb/qmeditorqueryengine.h"

#include "rizazureva/foundation/unicode.h"

#include "benchfolder.h"

#include <benchmark/benchmark.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

// Measures two operations, reading a whole table and inserting single rows, once through the query
// engine and once through the client's C entry points, and reports the time of each side and their
// ratio. The first benchmark to run builds and fills the database; later calls reuse it. Within an
// iteration the engine goes first and the bare code second, on the same connection and in the same
// transaction, so both meet the same data. The handles for the bare side come from the engine, so
// the database must be connected and a transaction pushed before they are read.
extern char** environ;

namespace {

constexpr int sParameterRows = 500;

// A database made from the schema script in a folder of its own (removed at
// the end), with sParameterRows PARAMETERS rows, the engine connected to it.
const std::string& benchDatabase() {
  // The initializer runs once, on the first call, so both benchmarks share one database and none
  // of its making falls into their timings.
  static const std::string sPath = []() {
    // Made before the engine: removed after it has disconnected.
    static const benchsupport::TemporaryFolder sFolder("kvo-bench-db");
    const std::string lPath = sFolder.path() + "/bench.fdb";
    const std::string lOutput = "-DOUTPUT=" + lPath;
    // CMake's script mode only sees definitions placed before -P, so the order of these arguments
    // matters. posix_spawn does not search PATH and needs the closing null.
    const char* lArgv[] = {KVO_CMAKE_COMMAND, "-DISQL=" KVO_ISQL_FB, "-DSCRIPT=" KVO_QMEDITORDB_SQL, lOutput.c_str(),
                           "-P", KVO_QMEDITORDB_MAKE, nullptr};
    pid_t lPid = 0;
    int lStatus = -1;
    // A nonzero wait status covers both a failing exit code and death by a signal.
    if (::posix_spawn(&lPid, lArgv[0], nullptr, nullptr, const_cast<char**>(lArgv), environ) != 0 ||
        ::waitpid(lPid, &lStatus, 0) != lPid || lStatus != 0) {
      std::abort();
    }
    QueryEngine& rEngine = QueryEngine::getInstance();
    rEngine.connect(kvo::toUnicode(lPath), L"SYSDBA", L"");
    AutoTransaction lTransaction;
    for (int i = 0; i < sParameterRows; ++i) {
      ParameterTuple lRow;
      lRow.NAME = "parameters " + std::to_string(i);
      rEngine.insert(lRow);
    }
    return lPath;
  }();
  return sPath;
}

typedef std::chrono::steady_clock Clock;

double secondsSince(Clock::time_point pStart) {
  return std::chrono::duration<double>(Clock::now() - pStart).count();
}

// One statement on the bare client API: allocated, prepared, described.
class BareStatement {
 public:
  // The handles are taken by value because the client API wants their addresses; mTr is kept for
  // execute().
  BareStatement(const IBPP::Driver::Api& pApi, FB_API_HANDLE pDb, FB_API_HANDLE pTr, const std::string& pSql)
      : mApi(pApi), mTr(pTr) {
    ISC_STATUS_ARRAY lStatus;
    mApi.allocateStatement(lStatus, &pDb, &mHandle);
    IBPP::detail::check(mApi, lStatus, "allocate");
    // Dividing by 8 and adding 1 gives enough 64-bit words for the descriptor and aligns it for
    // its pointers: 100 bytes would take 13 words, 104 bytes.
    mOut.assign(XSQLDA_LENGTH(20) / 8 + 1, 0);
    out()->version = SQLDA_VERSION1;
    // Room for 20 columns. The statements here stay below that: the select is read up to its 16th
    // column and the insert binds 9 parameters.
    out()->sqln = 20;
    // A length of 0 tells the client that the text ends at its null character.
    mApi.prepare(lStatus, &mTr, &mHandle, 0, pSql.c_str(), 3, out());
    IBPP::detail::check(mApi, lStatus, "prepare");
    mNull.assign(20, 0);
    mBuffers.assign(20, std::vector<char>());
    for (int i = 0; i < out()->sqld; ++i) {
      XSQLVAR& rVar = out()->sqlvar[i];
      // For a VARCHAR, sqllen counts the text only, and a two-byte length precedes it, so a
      // 40-byte column needs 42 bytes. Other types leave the two extra bytes unused.
      mBuffers[i].assign(static_cast<std::size_t>(rVar.sqllen) + 2, 0);
      // The descriptor keeps raw pointers into mBuffers and mNull, so neither may be resized after
      // this loop.
      rVar.sqldata = mBuffers[i].data();
      rVar.sqlind = &mNull[i];
      // The low bit marks the column as nullable, which makes the client report nulls through
      // sqlind.
      rVar.sqltype |= 1;
    }
    mIn.assign(XSQLDA_LENGTH(20) / 8 + 1, 0);
    in()->version = SQLDA_VERSION1;
    in()->sqln = 20;
    // Fills in sqld, the number of parameters, by which execute() decides whether to pass the
    // descriptor.
    mApi.describeBind(lStatus, &mHandle, 1, in());
    IBPP::detail::check(mApi, lStatus, "describe");
    mInNull.assign(20, 0);
  }
  // DSQL_drop releases the statement itself, not just its cursor. The status is not examined here.
  ~BareStatement() {
    ISC_STATUS_ARRAY lStatus;
    mApi.freeStatement(lStatus, &mHandle, DSQL_drop);
  }
  XSQLDA* out() { return reinterpret_cast<XSQLDA*>(mOut.data()); }
  XSQLDA* in() { return reinterpret_cast<XSQLDA*>(mIn.data()); }
  // Only the pointer is stored, so the data must stay alive and unmoved until execute(). The given
  // type replaces the described one and the server converts it; SQL_TEXT with an explicit length
  // thus needs neither terminator nor length prefix. The indicator stays 0, meaning not null.
  void bind(int pIndex, short pType, const void* pData, short pLength) {
    XSQLVAR& rVar = in()->sqlvar[pIndex];
    rVar.sqltype = static_cast<short>(pType | 1);
    rVar.sqldata = static_cast<char*>(const_cast<void*>(pData));
    rVar.sqllen = pLength;
    rVar.sqlscale = 0;
    rVar.sqlind = &mInNull[pIndex];
  }
  void execute() {
    ISC_STATUS_ARRAY lStatus;
    mApi.execute(lStatus, &mTr, &mHandle, 3, in()->sqld > 0 ? in() : nullptr);
    IBPP::detail::check(mApi, lStatus, "execute");
  }
  // The client returns 0 for a row and 100 after the last. Each fetch overwrites the same buffers,
  // so values must be copied out before the next.
  bool fetch() {
    ISC_STATUS_ARRAY lStatus;
    return mApi.fetch(lStatus, &mHandle, 3, out()) == 0;
  }
  // Checks only that the reply starts with the requested item, so the result is 1 or 0 and not a
  // count.
  int affectedRows() {
    ISC_STATUS_ARRAY lStatus;
    const char lItem = isc_info_sql_records;
    char lInfo[64];
    mApi.sqlInfo(lStatus, &mHandle, 1, &lItem, sizeof lInfo, lInfo);
    return lInfo[0] == isc_info_sql_records ? 1 : 0;
  }
  // Copies the raw bytes without conversion, so V must have the column's own type and size.
  template <typename V>
  V value(int pIndex) const {
    V lValue;
    std::memcpy(&lValue, mBuffers[pIndex].data(), sizeof lValue);
    return lValue;
  }
  // Valid for VARCHAR columns only: a two-byte length of 5 followed by "limit" gives those five
  // characters.
  std::string text(int pIndex) const {
    std::uint16_t lLength;
    std::memcpy(&lLength, mBuffers[pIndex].data(), 2);
    return std::string(mBuffers[pIndex].data() + 2, lLength);
  }
  bool isNull(int pIndex) const { return mNull[pIndex] < 0; }

 private:
  const IBPP::Driver::Api& mApi;
  FB_API_HANDLE mTr;
  // The client requires a zero handle when it allocates a statement.
  FB_API_HANDLE mHandle = 0;
  std::vector<std::uint64_t> mOut, mIn;
  std::vector<std::vector<char>> mBuffers;
  std::vector<short> mNull, mInNull;
};

// The columns come in the tuple's own order, on which the fixed positions in bareReadParameters()
// depend.
std::string parameterSelect() {
  std::wstring lText = L"select ";
  for (unsigned i = 0; i < getColumnsCount<ParameterTuple>(); ++i)
    lText += (i ? L", " : L"") + getColumn<ParameterTuple>(i);
  return kvo::toANSI(lText + L" from PARAMETERS");
}

void bareReadParameters(const IBPP::Driver::Api& pApi, FB_API_HANDLE pDb, FB_API_HANDLE pTr,
                        std::vector<ParameterTuple>& rRows) {
  BareStatement lSt(pApi, pDb, pTr, parameterSelect());
  lSt.execute();
  while (lSt.fetch()) {
    ParameterTuple lRow;
    lRow.ID_PK = lSt.value<std::int32_t>(0);
    // A null NAME leaves the tuple's default in place.
    if (!lSt.isNull(1)) lRow.NAME = lSt.text(1);
    lRow.FFTPOINTS = lSt.value<std::int32_t>(2);
    lRow.FREQXMAX = lSt.value<float>(3);
    lRow.FREQXMIN = lSt.value<float>(4);
    lRow.FREQYMAX = lSt.value<float>(5);
    lRow.FREQYMIN = lSt.value<float>(6);
    lRow.DBREFLEVEL = lSt.value<float>(7);
    lRow.YSCALETYPE_FK = lSt.value<std::int32_t>(8);
    lRow.FREQXMEASUREUNIT_FK = lSt.value<std::int32_t>(9);
    lRow.LASTSPECTRUMWEIGHT = lSt.value<std::int32_t>(10);
    lRow.PEAKMODE_FK = lSt.value<std::int32_t>(11);
    lRow.FILTERLP = lSt.value<float>(12);
    lRow.FILTERHP = lSt.value<float>(13);
    lRow.XSCALE = lSt.value<float>(14);
    lRow.YSCALE = lSt.value<float>(15);
    rRows.push_back(lRow);
  }
}

// Draws the key first, then inserts with it, preparing both statements anew on every call. The new
// key is left in rRow.
void bareInsertThreshold(const IBPP::Driver::Api& pApi, FB_API_HANDLE pDb, FB_API_HANDLE pTr,
                         ThresholdTuple& rRow) {
  {
    BareStatement lGen(pApi, pDb, pTr, "select gen_id(THRESHOLDS_PK_GEN, 1) from rdb$database");
    lGen.execute();
    lGen.fetch();
    // In dialect 3 gen_id yields a 64-bit integer, so it is read as such before narrowing.
    rRow.ID_PK = static_cast<std::int32_t>(lGen.value<std::int64_t>(0));
  }
  BareStatement lSt(pApi, pDb, pTr,
                    "insert into THRESHOLDS (TYPE_FK, MESSAGE, LIMIT, ID_PK, NAME, FREQMIN, FREQMAX, "
                    "CORRETTINGACTION, THRESHOLD_LIST_FK) values(?, ?, ?, ?, ?, ?, ?, ?, ?)");
  lSt.bind(0, SQL_LONG, &rRow.TYPE_FK, 4);
  lSt.bind(1, SQL_TEXT, rRow.MESSAGE.data(), static_cast<short>(rRow.MESSAGE.size()));
  lSt.bind(2, SQL_FLOAT, &rRow.LIMIT, 4);
  lSt.bind(3, SQL_LONG, &rRow.ID_PK, 4);
  lSt.bind(4, SQL_TEXT, rRow.NAME.data(), static_cast<short>(rRow.NAME.size()));
  lSt.bind(5, SQL_FLOAT, &rRow.FREQMIN, 4);
  lSt.bind(6, SQL_FLOAT, &rRow.FREQMAX, 4);
  lSt.bind(7, SQL_TEXT, rRow.CORRETTINGACTION.data(), static_cast<short>(rRow.CORRETTINGACTION.size()));
  lSt.bind(8, SQL_LONG, &rRow.THRESHOLD_LIST_FK, 4);
  lSt.execute();
  benchmark::DoNotOptimize(lSt.affectedRows());
}

// pRows is the count handled by each side, not by both together. With 3 s for the engine and 2 s
// bare, the ratio is 1.5, just on target.
void setCounters(benchmark::State& rState, double pEngineSeconds, double pBareSeconds, double pRows) {
  rState.counters["engine_rows_per_s"] = pRows / pEngineSeconds;
  rState.counters["bare_rows_per_s"] = pRows / pBareSeconds;
  rState.counters["ratio"] = pEngineSeconds / pBareSeconds;
  rState.counters["target_ratio"] = 1.5;
}

void BM_RetrieveAllParameters(benchmark::State& rState) {
  benchDatabase();
  QueryEngine& rEngine = QueryEngine::getInstance();
  const IBPP::Driver::Api& rApi = IBPP::Driver::get()->api();
  double lEngine = 0, lBare = 0;
  rEngine.pushTransaction();
  const FB_API_HANDLE lDb = rEngine.getDatabase()->handle();
  const FB_API_HANDLE lTr = rEngine.getCurrentTransaction()->handle();
  for (auto _ : rState) {
    std::vector<ParameterTuple> lRows;
    // The clock starts after the vector is made, and the rows are freed outside both timed spans.
    Clock::time_point lStart = Clock::now();
    rEngine.retrieveAll(lRows);
    lEngine += secondsSince(lStart);
    std::vector<ParameterTuple> lBareRows;
    lStart = Clock::now();
    bareReadParameters(rApi, lDb, lTr, lBareRows);
    lBare += secondsSince(lStart);
    // The ratio means something only if both sides read the same number of rows.
    if (lRows.size() != lBareRows.size()) rState.SkipWithError("row counts differ");
  }
  rEngine.popCommitTransaction();
  setCounters(rState, lEngine, lBare, static_cast<double>(rState.iterations()) * sParameterRows);
}
BENCHMARK(BM_RetrieveAllParameters)->Unit(benchmark::kMillisecond);

void BM_InsertThresholds(benchmark::State& rState) {
  benchDatabase();
  QueryEngine& rEngine = QueryEngine::getInstance();
  const IBPP::Driver::Api& rApi = IBPP::Driver::get()->api();
  double lEngine = 0, lBare = 0;
  rEngine.pushTransaction();
  const FB_API_HANDLE lDb = rEngine.getDatabase()->handle();
  const FB_API_HANDLE lTr = rEngine.getCurrentTransaction()->handle();
  ThresholdTuple lTemplate;
  lTemplate.TYPE_FK = 1;
  lTemplate.MESSAGE = "too loud";
  lTemplate.LIMIT = 4.5f;
  lTemplate.NAME = "limit";
  lTemplate.FREQMAX = 1000;
  lTemplate.CORRETTINGACTION = "tighten the mount";
  lTemplate.THRESHOLD_LIST_FK = 3;
  for (auto _ : rState) {
    // The copy is made before the clock starts, and each side gets a fresh one because inserting
    // writes the key into the row.
    ThresholdTuple lRow = lTemplate;
    Clock::time_point lStart = Clock::now();
    if (!rEngine.insert(lRow)) rState.SkipWithError("insert failed");
    lEngine += secondsSince(lStart);
    ThresholdTuple lBareRow = lTemplate;
    lStart = Clock::now();
    bareInsertThreshold(rApi, lDb, lTr, lBareRow);
    lBare += secondsSince(lStart);
  }
  // Rolling back discards the rows of both sides, so repeated runs do not start with a fuller
  // table; the generator's values are not taken back.
  rEngine.popRollbackTransaction();
  setCounters(rState, lEngine, lBare, static_cast<double>(rState.iterations()));
}
BENCHMARK(BM_InsertThresholds)->Unit(benchmark::kMicrosecond);

}  // namespace
