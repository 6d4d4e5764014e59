// Test fixture of the models database: each test gets its own database made
// from the schema script (once per program, then copied), the process-wide
// engine connected to it at debug level 10 (writes not forced to disk), the log entries it adds, and the
// statement texts the engine prepared.
#pragma once

#include "wxcomponents/modelsdb/qmeditorqueryengine.h"

#include "firebirdtest.h"
#include "rizazureva/foundation/log.h"
#include "rizazureva/foundation/unicode.h"
#include "rizazureva/testsupport/support_logcapture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace modelsdb {

// A new database pPath from the schema script, made as the build makes the
// shipped file.
inline void makeDatabase(const std::string& pPath) {
  const int lResult = fbtest::run({KVO_CMAKE_COMMAND, "-DISQL=" KVO_ISQL_FB, "-DSCRIPT=" KVO_QMEDITORDB_SQL,
                                   "-DOUTPUT=" + pPath, "-P", KVO_QMEDITORDB_MAKE},
                                  fbtest::absolutePath("makedb-output.txt"));
  ASSERT_EQ(lResult, 0) << fbtest::readFile(fbtest::absolutePath("makedb-output.txt"));
}

inline std::string templatePath() {
  static const std::string sPath = []() {
    const std::string lPath = fbtest::absolutePath("models-template.fdb");
    makeDatabase(lPath);
    fbtest::setAsyncWrites(lPath);
    return lPath;
  }();
  return sPath;
}

// A fresh copy of the program's database for the running test.
inline std::string freshDatabase() {
  const std::string lPath =
      fbtest::absolutePath(std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + ".fdb");
  fbtest::copyFile(templatePath(), lPath);
  return lPath;
}

class ModelsDbTest : public ::testing::Test {
 protected:
  void SetUp() override {
    mSavedLevel = kvo::sDebugLevel;
    kvo::sDebugLevel = 10;
    mPath = freshDatabase();
    engine().connect(kvo::toUnicode(mPath), L"SYSDBA", L"masterkey");
    engine().setPrepareHook([this](const std::wstring& pText) { mPrepared.push_back(pText); });
    mLogStart = logcapture::readLog().size();
  }

  void TearDown() override {
    engine().setPrepareHook(QueryEngine::PrepareHook());
    while (engine().getTransactionCount() > 0) engine().popRollbackTransaction();
    kvo::sDebugLevel = mSavedLevel;
  }

  static QueryEngine& engine() { return QueryEngine::getInstance(); }

  // Log entries added since the test started.
  std::string newLog() const { return logcapture::readLog().substr(mLogStart); }
  std::size_t countOf(const std::string& pText) const { return logcapture::countOf(newLog(), pText); }

  std::wstring lastPrepared() const { return mPrepared.empty() ? std::wstring() : mPrepared.back(); }

  // A value of the first row of a query, read in a transaction of its own.
  std::int64_t scalar(const std::string& pSql) {
    IBPP::Transaction lTr = IBPP::TransactionFactory(engine().getDatabase());
    lTr->Start();
    IBPP::Statement lSt = IBPP::StatementFactory(engine().getDatabase(), lTr);
    lSt->Prepare(pSql);
    lSt->Execute();
    std::int64_t lValue = -99;
    if (lSt->Fetch()) lSt->Get(1, lValue);
    return lValue;
  }

  // Runs SQL in the current transaction.
  void exec(const std::string& pSql) {
    IBPP::Statement lSt = IBPP::StatementFactory(engine().getDatabase(), engine().getCurrentTransaction());
    lSt->Prepare(pSql);
    lSt->Execute();
  }
  // Runs SQL in a committed transaction of its own.
  void execCommitted(const std::string& pSql) {
    engine().pushTransaction();
    exec(pSql);
    engine().popCommitTransaction();
  }
  std::int64_t rowsOf(const std::string& pTable, const std::string& pWhere = "1=1") {
    return scalar("select count(*) from " + pTable + " where " + pWhere);
  }

  std::string mPath;
  std::vector<std::wstring> mPrepared;
  std::size_t mLogStart = 0;
  std::uint32_t mSavedLevel = 0;
};

}  // namespace modelsdb
