// A program's models database file at its start: one the engine refuses for
// what it holds (cut short, emptied, overwritten) is kept as "<file>.bak"
// byte for byte, the fresh file opens in its place and the next start opens
// it without setting anything aside; a missing file gets the fresh one; a
// file refused for another reason (in use by another program, read-only, a
// folder) is left as it is and nothing is installed.
#include "wxcomponents/modelsdb/modelsdatabasefile.h"

#include "modelsdbfixture.h"

#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <thread>

extern char** environ;

namespace {

namespace fs = std::filesystem;

QueryEngine& engine() { return QueryEngine::getInstance(); }

// Another program with the database attached while the object lives.
class HoldingProgram {
 public:
  explicit HoldingProgram(const std::string& pDatabase) : mMarker(pDatabase + ".held") {
    fs::remove(mMarker);
    std::vector<std::string> lArguments = {KVO_MODELSDB_CHILD, pDatabase, mMarker, "hold"};
    std::vector<char*> lArgv;
    for (std::string& rArgument : lArguments) lArgv.push_back(rArgument.data());
    lArgv.push_back(nullptr);
    EXPECT_EQ(::posix_spawn(&mPid, lArgv[0], nullptr, nullptr, lArgv.data(), environ), 0);
    const auto lDeadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!fs::exists(mMarker) && std::chrono::steady_clock::now() < lDeadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_TRUE(fs::exists(mMarker)) << "the other program did not attach the database";
  }
  ~HoldingProgram() {
    fs::remove(mMarker);
    int lStatus = 0;
    if (mPid > 0) ::waitpid(mPid, &lStatus, 0);
  }

 private:
  std::string mMarker;
  pid_t mPid = -1;
};

// Counts the rows of SIGNALS: the database opened is a models database.
std::size_t signalRows() {
  AutoTransaction lTransaction;
  std::vector<SignalTuple> lSignals;
  EXPECT_TRUE(engine().retrieveAll(lSignals));
  return lSignals.size();
}

struct Case {
  const char* mName;
  std::function<void(const std::string&)> mMake;  // puts the file (or none) at the path
  bool mSetAside;                                 // kept as .bak, the fresh file in its place
  bool mInstalled;                                // the fresh file put there
  bool mOpen;
};

TEST(ModelsDatabaseFile, ADamagedFileIsKeptAndReplacedAnyOtherRefusalLeavesIt) {
  const std::string lFresh = modelsdb::templatePath();
  const std::string lBytes = fbtest::readFile(lFresh);
  std::unique_ptr<HoldingProgram> lHolder;
  const Case sCases[] = {
      {"truncated", [&](const std::string& p) { fbtest::writeFile(p, lBytes.substr(0, 65536)); }, true, true, true},
      {"empty", [](const std::string& p) { fbtest::writeFile(p, ""); }, true, true, true},
      {"garbage", [](const std::string& p) { fbtest::writeFile(p, std::string(70000, '\x5a')); }, true, true, true},
      {"missing", [](const std::string&) {}, false, true, true},
      {"in-use",
       [&](const std::string& p) {
         fbtest::writeFile(p, lBytes);
         lHolder = std::make_unique<HoldingProgram>(p);
       },
       false, false, false},
      {"read-only",
       [&](const std::string& p) {
         fbtest::writeFile(p, lBytes);
         fs::permissions(p, fs::perms::owner_read | fs::perms::group_read);
       },
       false, false, false},
      {"folder", [](const std::string& p) { fs::create_directory(p); }, false, false, false},
  };
  for (const Case& rCase : sCases) {
    SCOPED_TRACE(rCase.mName);
    const std::string lPath = fbtest::absolutePath(std::string("start-") + rCase.mName + ".fdb");
    for (const std::string& rName : {lPath, lPath + ".bak"}) {
      if (fs::exists(rName)) fs::permissions(rName, fs::perms::owner_all);
      fs::remove_all(rName);
    }
    rCase.mMake(lPath);
    const std::string lBefore = fs::is_regular_file(lPath) ? fbtest::readFile(lPath) : std::string();
    int lInstalls = 0;
    const kvo::DatabaseInstaller lInstall = [&](const std::wstring& pPath) {
      ++lInstalls;
      EXPECT_FALSE(fs::exists(kvo::toANSI(pPath)));
      fbtest::copyFile(lFresh, kvo::toANSI(pPath));
      return true;
    };
    const kvo::DatabaseOpening lOpening =
        kvo::openModelsDatabase(engine(), kvo::toUnicode(lPath), L"SYSDBA", L"", lInstall);
    EXPECT_EQ(lOpening.mOpen, rCase.mOpen) << kvo::toANSI(lOpening.mError);
    EXPECT_EQ(lOpening.mError.empty(), rCase.mOpen);
    EXPECT_EQ(lInstalls, rCase.mInstalled ? 1 : 0);
    EXPECT_EQ(lOpening.mKept, rCase.mSetAside ? kvo::toUnicode(lPath + ".bak") : std::wstring());
    if (rCase.mSetAside) {
      EXPECT_EQ(fbtest::readFile(lPath + ".bak"), lBefore);
    } else {
      EXPECT_FALSE(fs::exists(lPath + ".bak"));
    }
    if (!rCase.mInstalled && fs::is_regular_file(lPath)) {
      EXPECT_EQ(fbtest::readFile(lPath), lBefore);
    }
    if (rCase.mOpen) {
      EXPECT_EQ(signalRows(), 6u);
      // The next start opens the fresh file and sets nothing aside.
      const kvo::DatabaseOpening lNext =
          kvo::openModelsDatabase(engine(), kvo::toUnicode(lPath), L"SYSDBA", L"", lInstall);
      EXPECT_TRUE(lNext.mOpen);
      EXPECT_TRUE(lNext.mKept.empty());
      EXPECT_EQ(lInstalls, rCase.mInstalled ? 1 : 0);
    }
    lHolder.reset();
  }
}

// A second damage keeps the first kept file; without a fresh file to put in
// its place the damaged one is still set aside, and nothing is open.
TEST(ModelsDatabaseFile, ASecondDamageKeepsTheFirstCopyAndWithoutAFreshFileNothingOpens) {
  const std::string lPath = fbtest::absolutePath("damaged-twice.fdb");
  for (const char* lSuffix : {"", ".bak", ".2.bak"}) fs::remove(lPath + lSuffix);
  fbtest::writeFile(lPath + ".bak", "the first damage");
  fbtest::writeFile(lPath, "the second damage");
  const kvo::DatabaseOpening lOpening =
      kvo::openModelsDatabase(engine(), kvo::toUnicode(lPath), L"SYSDBA", L"", kvo::DatabaseInstaller());
  EXPECT_FALSE(lOpening.mOpen);
  EXPECT_FALSE(lOpening.mError.empty());
  EXPECT_EQ(lOpening.mKept, kvo::toUnicode(lPath + ".2.bak"));
  EXPECT_EQ(fbtest::readFile(lPath + ".bak"), "the first damage");
  EXPECT_EQ(fbtest::readFile(lPath + ".2.bak"), "the second damage");
  EXPECT_FALSE(fs::exists(lPath));
}

}  // namespace
