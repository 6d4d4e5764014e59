// A transaction still on the engine's stack when the program ends is rolled
// back, not committed: a child run of this program leaves one open.
#include "wxcomponents/modelsdb/qmeditorqueryengine.h"

#include "modelsdbfixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

// Run only as the child: connects, writes a row and, with QME_EXIT_MODE
// "commit", commits it; otherwise leaves its transaction on the stack.
TEST(QueryEngineExit, DISABLED_Child) {
  const char* lPath = std::getenv("QME_EXIT_DATABASE");
  const char* lMode = std::getenv("QME_EXIT_MODE");
  ASSERT_TRUE(lPath && lMode);
  QueryEngine& rEngine = QueryEngine::getInstance();
  rEngine.connect(kvo::toUnicode(lPath), L"SYSDBA", L"");
  rEngine.pushTransaction();
  FamilyTuple lFamily;
  lFamily.NAME = lMode;
  ASSERT_TRUE(rEngine.insert(lFamily));
  if (std::string(lMode) == "commit") rEngine.popCommitTransaction();
}

int runChild(const std::string& pDatabase, const std::string& pMode) {
  ::setenv("QME_EXIT_DATABASE", pDatabase.c_str(), 1);
  ::setenv("QME_EXIT_MODE", pMode.c_str(), 1);
  return fbtest::run({"/proc/self/exe", "--gtest_filter=QueryEngineExit.DISABLED_Child",
                      "--gtest_also_run_disabled_tests"},
                     fbtest::absolutePath("child-" + pMode + ".txt"));
}

TEST(QueryEngineExit, ATransactionLeftAtProgramEndIsRolledBack) {
  const std::string lPath = fbtest::absolutePath("exit.fdb");
  modelsdb::makeDatabase(lPath);
  EXPECT_EQ(runChild(lPath, "commit"), 0) << fbtest::readFile(fbtest::absolutePath("child-commit.txt"));
  EXPECT_EQ(runChild(lPath, "open"), 0) << fbtest::readFile(fbtest::absolutePath("child-open.txt"));
  QueryEngine& rEngine = QueryEngine::getInstance();
  rEngine.connect(kvo::toUnicode(lPath), L"SYSDBA", L"");
  AutoTransaction lTransaction;
  FamilyTuple lCommitted, lOpen;
  lCommitted.NAME = "commit";
  lOpen.NAME = "open";
  EXPECT_TRUE(rEngine.retrieveByValue(lCommitted));
  EXPECT_FALSE(rEngine.retrieveByValue(lOpen));
  // The open row's key was taken all the same.
  FamilyTuple lNext;
  ASSERT_TRUE(rEngine.insert(lNext));
  EXPECT_EQ(lNext.ID_PK, 3);
}

}  // namespace
