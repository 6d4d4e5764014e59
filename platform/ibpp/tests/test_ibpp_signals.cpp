// SIGINT and SIGTERM after the embedded engine's first attach: the program's
// own handlers stay (the engine would install its own, which shut every
// attachment down and leave the program running). A program of its own, so
// that its first attach is the test's.
#include "platform/ibpp/ibpp.h"

#include "firebirdtest.h"

#include <gtest/gtest.h>

#include <signal.h>

#include <cstdint>

namespace {

volatile sig_atomic_t sTerminations = 0;
void onTerminate(int) { sTerminations = sTerminations + 1; }

void (*handlerOf(int pSignal))(int) {
  struct sigaction lAction;
  if (::sigaction(pSignal, nullptr, &lAction) != 0) return nullptr;
  return (lAction.sa_flags & SA_SIGINFO) ? nullptr : lAction.sa_handler;
}

std::int32_t countRows(const IBPP::Database& pDb) {
  IBPP::Transaction lTr = IBPP::TransactionFactory(pDb);
  lTr->Start();
  IBPP::Statement lSt = IBPP::StatementFactory(pDb, lTr);
  lSt->Prepare("select count(*) from T");
  lSt->Execute();
  std::int32_t lCount = -1;
  if (lSt->Fetch()) lSt->Get(1, lCount);
  lTr->Commit();
  return lCount;
}

TEST(IbppSignals, AttachesKeepTheProgramsHandlingOfSigtermAndSigint) {
  const std::string lPath = fbtest::absolutePath("signals.fdb");
  fbtest::createDatabase(lPath, "CREATE TABLE T (ID INTEGER);\nCOMMIT;\nINSERT INTO T VALUES (1);\n");
  struct sigaction lAction = {};
  lAction.sa_handler = onTerminate;
  ::sigemptyset(&lAction.sa_mask);
  ASSERT_EQ(::sigaction(SIGTERM, &lAction, nullptr), 0);
  lAction.sa_handler = SIG_IGN;
  ASSERT_EQ(::sigaction(SIGINT, &lAction, nullptr), 0);

  IBPP::Database lDb = IBPP::DatabaseFactory("", lPath, "SYSDBA", "");
  for (int lAttach = 1; lAttach <= 2; ++lAttach) {
    SCOPED_TRACE(lAttach);
    lDb->Connect();
    EXPECT_EQ(handlerOf(SIGTERM), &onTerminate);
    EXPECT_EQ(handlerOf(SIGINT), SIG_IGN);
    if (lAttach == 1) lDb->Disconnect();
  }

  // The signal reaches the program; the attachment stays usable.
  ::raise(SIGTERM);
  ::raise(SIGINT);
  EXPECT_EQ(sTerminations, 1);
  EXPECT_EQ(countRows(lDb), 1);
  lDb->Disconnect();
}

}  // namespace
