// The inspection program's test reports on the embedded engine: inserting
// 50 kB reports with their blobs in one transaction (counter
// inserts_per_second, target at least 100) and reading 200 of them back with
// retrieveAll (counter read_megabytes_per_second of report text, target at
// least 20).
#include "wxcomponents/modelsdb/qmeditorinspectiontuples.h"

#include "rizazureva/foundation/unicode.h"

#include "benchfolder.h"

#include <benchmark/benchmark.h>
#include <boost/date_time/posix_time/posix_time.hpp>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

extern char** environ;

namespace {

constexpr std::size_t sReportBytes = 50 * 1024;
constexpr int sReadReports = 200;

// Runs a program without a shell; false unless it exits with 0.
bool runProgram(const char* const* pArgv) {
  pid_t lPid = 0;
  int lStatus = -1;
  return ::posix_spawn(&lPid, pArgv[0], nullptr, nullptr, const_cast<char**>(pArgv), environ) == 0 &&
         ::waitpid(lPid, &lStatus, 0) == lPid && lStatus == 0;
}

// A database made from the schema script in a folder of its own (removed at
// the end), its writes not forced to disk (the engine's cost, not the disk's,
// is measured), the engine connected to it.
void connectBenchDatabase() {
  static const bool sConnected = []() {
    // Made before the engine: removed after it has disconnected.
    static const benchsupport::TemporaryFolder sFolder("kvo-bench-inspection");
    const std::string lPath = sFolder.path() + "/inspection.fdb";
    const std::string lOutput = "-DOUTPUT=" + lPath;
    const char* lArgv[] = {KVO_CMAKE_COMMAND, "-DISQL=" KVO_ISQL_FB, "-DSCRIPT=" KVO_QMEDITORDB_SQL, lOutput.c_str(),
                           "-P", KVO_QMEDITORDB_MAKE, nullptr};
    const char* lAsync[] = {KVO_GFIX, "-write", "async", lPath.c_str(), "-user", "SYSDBA", nullptr};
    if (!runProgram(lArgv) || !runProgram(lAsync)) std::abort();
    QueryEngine::getInstance().connect(kvo::toUnicode(lPath), L"SYSDBA", L"");
    return true;
  }();
  (void)sConnected;
}

TestReportTuple makeReport(int pIndex) {
  TestReportTuple lReport;
  lReport.NAME = "report " + std::to_string(pIndex);
  lReport.MACHINE_INSTANCE_FK = 1;
  lReport.REPORT_DATE = boost::posix_time::time_from_string("2024-05-06 07:08:09");
  lReport.REPORT_STRING.resize(sReportBytes);
  for (std::size_t i = 0; i < sReportBytes; ++i)
    lReport.REPORT_STRING[i] = static_cast<char>((i * 7u + static_cast<unsigned>(pIndex)) & 0xFF);
  return lReport;
}

void BM_ReadReports(benchmark::State& rState) {
  connectBenchDatabase();
  QueryEngine& rEngine = QueryEngine::getInstance();
  {
    AutoTransaction lTransaction;
    IBPP::Statement lClear = IBPP::StatementFactory(rEngine.getDatabase(), rEngine.getCurrentTransaction());
    lClear->Prepare("delete from TEST_REPORTS");
    lClear->Execute();
    for (int i = 0; i < sReadReports; ++i) {
      TestReportTuple lReport = makeReport(i);
      rEngine.insert(lReport);
    }
  }
  double lBytes = 0;
  for (auto _ : rState) {
    AutoTransaction lTransaction;
    std::vector<TestReportTuple> lReports;
    lReports.reserve(sReadReports);
    if (!rEngine.retrieveAll(lReports) ||
        lReports.size() != static_cast<std::size_t>(sReadReports)) {
      rState.SkipWithError("read failed");
    }
    for (const TestReportTuple& rReport : lReports) lBytes += static_cast<double>(rReport.REPORT_STRING.size());
    benchmark::DoNotOptimize(lReports.data());
  }
  rState.counters["read_megabytes_per_second"] = benchmark::Counter(lBytes / 1e6, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ReadReports)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_InsertReports(benchmark::State& rState) {
  connectBenchDatabase();
  QueryEngine& rEngine = QueryEngine::getInstance();
  const TestReportTuple lTemplate = makeReport(0);
  std::int64_t lInserted = 0;
  AutoTransaction lTransaction;
  for (auto _ : rState) {
    TestReportTuple lReport = lTemplate;
    if (!rEngine.insert(lReport)) rState.SkipWithError("insert failed");
    ++lInserted;
  }
  rState.counters["inserts_per_second"] =
      benchmark::Counter(static_cast<double>(lInserted), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_InsertReports)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
