// A transaction still on the engine's stack when the program ends is rolled
// back, not committed: a child program leaves one open.
#include "wxcomponents/modelsdb/qmeditorqueryengine.h"

#include "modelsdbfixture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The child program writes a family row named after the mode and, with
// "commit", commits it; with "open" it ends with the transaction open.
int runChild(const std::string& pDatabase, const std::string& pMode) {
  return fbtest::run({KVO_MODELSDB_CHILD, pDatabase, pMode, pMode}, fbtest::absolutePath("child-" + pMode + ".txt"));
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
