// The demo database maker, as a new user runs it: the target's folder is
// made when missing and the copy holds the demo model; a target that cannot
// be written, or a source that is not there, fails with the target named and
// leaves nothing behind.
#include "galdrun/demodatabase.h"

#include "rizazureva/foundation/unicode.h"
#include "wxcomponents/modelsdb/qmeditorqueryengine.h"

#include <gtest/gtest.h>
#include <wx/init.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

TEST(DemoDatabase, MakesTheTargetsFolderAndNamesTheTargetWhenItFails) {
  wxInitializer lInitializer;
  wxInitAllImageHandlers();
  const fs::path lRoot = fs::current_path() / "demodb";
  fs::remove_all(lRoot);
  fs::create_directories(lRoot);
  std::ofstream(lRoot / "plain") << "a file, no folder";
  const struct {
    const char* mName;
    fs::path mSource;
    fs::path mTarget;
    bool mMade;
  } sCases[] = {
      {"new user", TORMIDA_SHIPPED_DATABASE, lRoot / "home/.config/Vantrel 3D/1.5.5559.0/QMEDITORDB.FDB", true},
      {"folder below a file", TORMIDA_SHIPPED_DATABASE, lRoot / "plain/QMEDITORDB.FDB", false},
      {"no source", lRoot / "missing.fdb", lRoot / "target/QMEDITORDB.FDB", false},
  };
  for (const auto& rCase : sCases) {
    SCOPED_TRACE(rCase.mName);
    std::wstring lError;
    EXPECT_EQ(kvo::makeDemoDatabase(rCase.mSource.wstring(), rCase.mTarget.wstring(), lError), rCase.mMade)
        << kvo::toANSI(lError);
    EXPECT_EQ(fs::exists(rCase.mTarget), rCase.mMade);
    if (!rCase.mMade) {
      EXPECT_NE(lError.find(rCase.mTarget.wstring()), std::wstring::npos) << kvo::toANSI(lError);
      continue;
    }
    EXPECT_TRUE(lError.empty());
    for (const auto& rEntry : fs::directory_iterator(rCase.mTarget.parent_path()))
      EXPECT_EQ(rEntry.path(), rCase.mTarget);
    QueryEngine::getInstance().connect(rCase.mTarget.wstring(), L"SYSDBA", L"");
    AutoTransaction lTransaction;
    std::vector<ModelTuple> lModels;
    EXPECT_TRUE(QueryEngine::getInstance().retrieveAll(lModels));
    ASSERT_EQ(lModels.size(), 1u);
    EXPECT_EQ(lModels[0].NAME, "Pump P-100");
  }
}

}  // namespace
