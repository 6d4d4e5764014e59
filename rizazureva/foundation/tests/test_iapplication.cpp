// Application identity: registration, the version text and the per-user
// data folder (XDG configuration folder, application name, version).
#include "rizazureva/foundation/iapplication.h"
#include "rizazureva/foundation/unicode.h"

#include "rizazureva/testsupport/support_logcapture.h"

#include <boost/filesystem.hpp>

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

namespace fs = boost::filesystem;

namespace {

std::string assertEntry(const std::string& pCondition, const std::string& pText) {
  return "' assert: '" + pCondition + "' : '" + pText + "'";
}

class Application : public LogCaptureTest {
 protected:
  void SetUp() override {
    LogCaptureTest::SetUp();
    kvo::sDebugLevel = 10;
    char lTemplate[] = "/tmp/kvo-app-XXXXXX";
    ASSERT_NE(::mkdtemp(lTemplate), nullptr);
    mRoot = lTemplate;
    mHome = mRoot / "home";
    fs::create_directory(mHome);
    ::setenv("HOME", mHome.c_str(), 1);
    ::unsetenv("XDG_CONFIG_HOME");
  }
  void TearDown() override {
    boost::system::error_code lError;
    fs::remove_all(mRoot, lError);
    LogCaptureTest::TearDown();
  }

  // A registered application with the analyzer's name and version.
  void registerAnalyzer() {
    IApplication::set(&mApp);
    mApp.setApplicationName(L"QMAnalyzer");
    mApp.setMajorMinorBuildPatchVersionString(L"1.5.6923.0");
  }

  fs::path mRoot;
  fs::path mHome;
  IApplication mApp;
};

TEST_F(Application, NullRegistrationIsReportedAndGetAnswersNull) {
  IApplication::set(nullptr);
  EXPECT_EQ(IApplication::get(), nullptr);
  const std::string lLog = logBytes();
  EXPECT_NE(lLog.find(assertEntry("pApp", "Error: setting a null IApplication!")), std::string::npos) << lLog;
  EXPECT_NE(lLog.find(assertEntry("mApp", "Error: getting a null IApplication!")), std::string::npos) << lLog;

  IApplication::set(&mApp);
  EXPECT_EQ(IApplication::get(), &mApp);
}

struct VersionCase {
  const wchar_t* mText;
  const wchar_t* mExpected;      // after starting from "9.9.9.9"
  const char* mConditions[3];    // assertion conditions expected in the log
  const char* mTextPrefix;       // start of the text of the first of them
};

class VersionText : public Application, public ::testing::WithParamInterface<VersionCase> {};

TEST_P(VersionText, ParsesIntoFourNumbers) {
  const VersionCase& lCase = GetParam();
  mApp.setMajorMinorBuildPatchVersionString(L"9.9.9.9");
  newLogBytes();
  mApp.setMajorMinorBuildPatchVersionString(lCase.mText);
  EXPECT_EQ(mApp.getVersionString(), lCase.mExpected);
  const std::string lLog = newLogBytes();
  int lExpectedEntries = 0;
  for (const char* lCondition : lCase.mConditions) {
    if (!lCondition) continue;
    ++lExpectedEntries;
    EXPECT_NE(lLog.find("' assert: '" + std::string(lCondition) + "' : '"), std::string::npos) << lLog;
  }
  if (lCase.mTextPrefix) {
    EXPECT_NE(lLog.find(lCase.mTextPrefix), std::string::npos) << lLog;
  }
  std::size_t lEntries = 0;
  for (std::size_t lPos = lLog.find("' assert: '"); lPos != std::string::npos; lPos = lLog.find("' assert: '", lPos + 1))
    ++lEntries;
  EXPECT_EQ(lEntries, static_cast<std::size_t>(lExpectedEntries)) << lLog;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, VersionText,
    ::testing::Values(
        VersionCase{L"1.5.6923.0", L"1.5.6923.0", {nullptr, nullptr, nullptr}, nullptr},
        VersionCase{L" 2.3.4.5", L"2.3.4.5", {nullptr, nullptr, nullptr}, nullptr},
        // The part that is not a number ends the parsing; the rest keep their values.
        VersionCase{L"1.x.3.4", L"1.9.9.9", {"false", nullptr, nullptr},
                    "BUG: Cannot retrieve Minor version number from 1.x.3.4"},
        VersionCase{L"x.1.2.3", L"9.9.9.9", {"false", nullptr, nullptr},
                    "BUG: Cannot retrieve Major version number from x.1.2.3"},
        VersionCase{L"1.2.y.3", L"1.2.9.9", {"false", nullptr, nullptr},
                    "BUG: Cannot retrieve Micro version number from 1.2.y.3"},
        VersionCase{L"1.2.3.z", L"1.2.3.9", {"false", nullptr, nullptr},
                    "BUG: Cannot retrieve Patch version number from 1.2.3.z"},
        // Three numbers: the patch number is absent, not the first number again.
        VersionCase{L"4.5.6923", L"4.5.6923.0", {"lPos3 != string::npos", nullptr, nullptr},
                    "Bug: cannot find the third dot from 4.5.6923"},
        VersionCase{L"4.5", L"4.5.0.0", {"lPos2 != string::npos", "lPos3 != string::npos", nullptr},
                    "Bug: cannot find the second dot from 4.5"},
        VersionCase{L"7", L"7.0.0.0", {"lPos1 != string::npos", "lPos2 != string::npos", "lPos3 != string::npos"},
                    "Bug: cannot find the first dot from 7"}));

TEST_F(Application, UserDataFolderIsCreatedUnderTheXdgConfigFolderOnFirstUse) {
  const fs::path lConfig = mRoot / "config";  // does not exist yet
  ::setenv("XDG_CONFIG_HOME", lConfig.c_str(), 1);
  registerAnalyzer();
  EXPECT_EQ(mApp.getUserConfigDirectory(), kvo::toUTF16(lConfig.string()));

  const fs::path lExpected = lConfig / "QMAnalyzer" / "1.5.6923.0";
  EXPECT_EQ(mApp.getUserDataDirectory(), kvo::toUTF16(lExpected.string()));
  EXPECT_TRUE(fs::is_directory(lExpected));

  // A second call creates nothing and keeps what the folder holds.
  std::ofstream(lExpected / "global.xml") << "x";
  EXPECT_EQ(mApp.getUserDataDirectory(), kvo::toUTF16(lExpected.string()));
  EXPECT_TRUE(fs::is_regular_file(lExpected / "global.xml"));

  // The folder follows the version as it is at each call.
  mApp.setMajorMinorBuildPatchVersionString(L"1.6.0.0");
  EXPECT_EQ(mApp.getUserDataDirectory(), kvo::toUTF16((lConfig / "QMAnalyzer" / "1.6.0.0").string()));
}

TEST_F(Application, WithoutXdgConfigHomeTheFolderIsUnderDotConfig) {
  registerAnalyzer();
  EXPECT_EQ(mApp.getUserConfigDirectory(), kvo::toUTF16((mHome / ".config").string()));
  EXPECT_FALSE(fs::exists(mHome / ".config"));
  mApp.getUserDataDirectory();
  EXPECT_TRUE(fs::is_directory(mHome / ".config" / "QMAnalyzer" / "1.5.6923.0"));
}

TEST_F(Application, AFolderThatCannotBeCreatedGivesTheConfigFolderItself) {
  const fs::path lConfig = mRoot / "config";
  fs::create_directory(lConfig);
  std::ofstream(lConfig / "QMAnalyzer") << "a file where the name folder belongs";
  ::setenv("XDG_CONFIG_HOME", lConfig.c_str(), 1);
  registerAnalyzer();
  EXPECT_EQ(mApp.getUserDataDirectory(), kvo::toUTF16(lConfig.string()));
}

TEST_F(Application, RuntimeFolderIsXdgRuntimeDirWhenUsableElseTheUserDataFolder) {
  registerAnalyzer();
  const std::string lRuntime = (mRoot / "runtime").string();
  const std::string lFile = (mRoot / "a-file").string();
  fs::create_directory(lRuntime);
  std::ofstream(lFile) << "x";
  const std::wstring lData = kvo::toUTF16((mHome / ".config" / "QMAnalyzer" / "1.5.6923.0").string());
  const struct {
    const char* mRuntime;  // null: unset
    std::wstring mFolder;
  } sCases[] = {
      {lRuntime.c_str(), kvo::toUTF16(lRuntime)},
      {nullptr, lData},
      {"", lData},
      {lFile.c_str(), lData},
      {"/nonexistent/runtime", lData},
  };
  for (const auto& rCase : sCases) {
    SCOPED_TRACE(rCase.mRuntime ? rCase.mRuntime : "(unset)");
    if (rCase.mRuntime)
      ::setenv("XDG_RUNTIME_DIR", rCase.mRuntime, 1);
    else
      ::unsetenv("XDG_RUNTIME_DIR");
    EXPECT_EQ(mApp.getRuntimeDirectory(), rCase.mFolder);
    EXPECT_NE(mApp.getRuntimeDirectory(), kvo::toUTF16(mHome.string()));
  }
  ::unsetenv("XDG_RUNTIME_DIR");
}

TEST_F(Application, NonAsciiFolderNamesComeThroughWhole) {
  const std::wstring lUser = L"M\u00fcller \u65e5\u672c";
  mHome = mRoot / kvo::toANSI(lUser);
  fs::create_directory(mHome);
  ::setenv("HOME", mHome.c_str(), 1);
  registerAnalyzer();
  mApp.setApplicationName(L"Analys\u00e9r");
  const std::wstring lFolder = mApp.getUserDataDirectory();
  EXPECT_NE(lFolder.find(lUser), std::wstring::npos);
  EXPECT_NE(lFolder.find(L"Analys\u00e9r"), std::wstring::npos);
  EXPECT_TRUE(fs::is_directory(fs::path(kvo::toANSI(lFolder))));
  EXPECT_EQ(mApp.getDocumentsDirectory(), kvo::toUTF16(mHome.string()));
}

TEST_F(Application, DocumentsFolderIsTheXdgDocumentsFolder) {
  fs::create_directories(mHome / ".config");
  fs::create_directory(mHome / "Dokumente");
  std::ofstream(mHome / ".config" / "user-dirs.dirs") << "XDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\n";
  registerAnalyzer();
  EXPECT_EQ(mApp.getDocumentsDirectory(), kvo::toUTF16((mHome / "Dokumente").string()));
}

TEST_F(Application, WorkingFolderIsTheFolderOfTheFirstCall) {
  registerAnalyzer();
  const std::wstring lFirst = mApp.getWorkingDirectory();
  EXPECT_FALSE(lFirst.empty());
  ASSERT_EQ(::chdir(mRoot.c_str()), 0);
  mApp.initDirectories();
  EXPECT_EQ(mApp.getWorkingDirectory(), lFirst);
  EXPECT_EQ(mApp.getApplicationName(), L"QMAnalyzer");
  EXPECT_EQ(mApp.getVersionString(), L"1.5.6923.0");
}

}  // namespace
