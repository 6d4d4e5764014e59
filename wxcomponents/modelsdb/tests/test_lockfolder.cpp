// The embedded engine's lock folder of this user: a FIREBIRD_LOCK of the
// environment stays; else the runtime folder, else the fallback, else the
// user's cache folder, each passed over when it cannot be a folder of this
// user; a program started without FIREBIRD_LOCK opens the database with its
// lock files in its own folder.
#include "wxcomponents/modelsdb/qmeditorqueryengine.h"

#include "modelsdbfixture.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

namespace {

namespace fs = std::filesystem;

// Sets or unsets an environment variable for the scope.
class ScopedVariable {
 public:
  ScopedVariable(const char* pName, const char* pValue) : mName(pName) {
    if (const char* lOld = std::getenv(pName)) mOld = lOld;
    if (pValue)
      ::setenv(pName, pValue, 1);
    else
      ::unsetenv(pName);
  }
  ~ScopedVariable() {
    if (mOld)
      ::setenv(mName, mOld->c_str(), 1);
    else
      ::unsetenv(mName);
  }

 private:
  const char* mName;
  std::optional<std::string> mOld;
};

TEST(LockFolder, TheEnvironmentsFolderTheRuntimeFolderTheFallbackOrTheCacheFolder) {
  const std::string lRoot = fbtest::absolutePath("lock-cases");
  fs::remove_all(lRoot);
  fs::create_directories(lRoot + "/runtime");
  fs::create_directories(lRoot + "/data");
  fs::create_directories(lRoot + "/taken");
  fs::create_directories(lRoot + "/home");
  fbtest::writeFile(lRoot + "/taken/firebird", "a file, no folder");
  fbtest::writeFile(lRoot + "/plain", "a file");
  const std::string lPlain = lRoot + "/plain";
  const struct {
    const char* mLock;     // FIREBIRD_LOCK before, null: unset
    std::string mRuntime;  // XDG_RUNTIME_DIR, empty: unset
    std::string mFallback;
    std::string mCache;    // XDG_CACHE_HOME, empty: unset
    std::string mHome;     // HOME, empty: unset
    std::string mFolder;   // the answer and FIREBIRD_LOCK after
  } sCases[] = {
      {"/somewhere/locks", lRoot + "/runtime", lRoot + "/data", "", lRoot + "/home", "/somewhere/locks"},
      {nullptr, lRoot + "/runtime", lRoot + "/data", "", lRoot + "/home", lRoot + "/runtime/firebird"},
      {nullptr, "", lRoot + "/data", "", lRoot + "/home", lRoot + "/data/firebird"},
      // Below a file no folder can be made; a file in the folder's place.
      {nullptr, lPlain, lRoot + "/data", "", lRoot + "/home", lRoot + "/data/firebird"},
      {nullptr, lRoot + "/taken", lRoot + "/data", "", lRoot + "/home", lRoot + "/data/firebird"},
      // A program without a folder of its own: the user's cache folder.
      {nullptr, "", "", lRoot + "/cache", lRoot + "/home", lRoot + "/cache/firebird"},
      {nullptr, "", "", "", lRoot + "/home", lRoot + "/home/.cache/firebird"},
      {nullptr, lPlain, lPlain, lPlain, lPlain, ""},
      {nullptr, "", "", "", "", ""},
  };
  for (const auto& rCase : sCases) {
    SCOPED_TRACE(rCase.mRuntime + " | " + rCase.mFallback + " | " + rCase.mCache + " | " + rCase.mHome);
    ScopedVariable lLock("FIREBIRD_LOCK", rCase.mLock);
    ScopedVariable lRuntime("XDG_RUNTIME_DIR", rCase.mRuntime.empty() ? nullptr : rCase.mRuntime.c_str());
    ScopedVariable lCache("XDG_CACHE_HOME", rCase.mCache.empty() ? nullptr : rCase.mCache.c_str());
    ScopedVariable lHome("HOME", rCase.mHome.empty() ? nullptr : rCase.mHome.c_str());
    EXPECT_EQ(IBPP::UsePerUserLockFolder(rCase.mFallback), rCase.mFolder);
    const char* lAfter = std::getenv("FIREBIRD_LOCK");
    EXPECT_EQ(lAfter ? std::string(lAfter) : std::string(), rCase.mFolder);
    if (!rCase.mLock && !rCase.mFolder.empty()) {
      struct stat lStatus;
      ASSERT_EQ(::stat(rCase.mFolder.c_str(), &lStatus), 0);
      EXPECT_EQ(lStatus.st_mode & 0777, 0700u);
    }
  }
}

TEST(LockFolder, AProgramWithoutFirebirdLockOpensTheDatabaseWithLocksInItsRuntimeFolder) {
  const std::string lPath = fbtest::absolutePath("lock.fdb");
  modelsdb::makeDatabase(lPath);
  const std::string lRuntime = fbtest::absolutePath("lock-runtime");
  fs::remove_all(lRuntime);
  fs::create_directories(lRuntime);
  int lResult = -1;
  {
    ScopedVariable lLock("FIREBIRD_LOCK", nullptr);
    ScopedVariable lRuntimeFolder("XDG_RUNTIME_DIR", lRuntime.c_str());
    lResult = fbtest::run({KVO_MODELSDB_CHILD, lPath, "from the child", "commit"},
                          fbtest::absolutePath("lock-child.txt"));
  }
  ASSERT_EQ(lResult, 0) << fbtest::readFile(fbtest::absolutePath("lock-child.txt"));
  ASSERT_TRUE(fs::is_directory(lRuntime + "/firebird"));
  EXPECT_FALSE(fs::is_empty(lRuntime + "/firebird")) << "the engine's lock files";
  QueryEngine& rEngine = QueryEngine::getInstance();
  rEngine.connect(kvo::toUnicode(lPath), L"SYSDBA", L"");
  AutoTransaction lTransaction;
  FamilyTuple lFamily;
  lFamily.NAME = "from the child";
  EXPECT_TRUE(rEngine.retrieveByValue(lFamily));
}

}  // namespace
