// Opening a file through the desktop's opener, detached: the file name
// reaches it as one argument, whatever it holds; nothing is handed to a shell.
#include "wxcomponents/widgets/userdialogs.h"

#include "rizazureva/foundation/exceptions.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

// Opening a file goes through the desktop's opener on PATH: a fake one
// records its arguments, its standard streams, its session and whether it
// got a descriptor of the opening program.
class DesktopOpener : public ::testing::Test {
 protected:
  void SetUp() override {
    mFolder = std::filesystem::absolute("fake-opener");
    std::filesystem::remove_all(mFolder);
    std::filesystem::create_directories(mFolder / "bin");
    std::filesystem::create_directories(mFolder / "empty");
    mLog = mFolder / "opened.log";
    const std::filesystem::path lOpener = mFolder / "bin" / "xdg-open";
    std::ofstream(lOpener) << "#!/bin/sh\n"
                              "in=$(readlink /proc/$$/fd/0); out=$(readlink /proc/$$/fd/1); "
                              "err=$(readlink /proc/$$/fd/2)\n"
                              "leak=closed; [ -e /proc/$$/fd/57 ] && leak=open\n"
                              "sid=$(cut -d' ' -f6 /proc/$$/stat)\n"
                              "{ printf 'count:%s\\n' \"$#\"; for a in \"$@\"; do printf 'arg:%s\\n' \"$a\"; done\n"
                              "  printf 'in:%s\\nout:%s\\nerr:%s\\nleak:%s\\nsid:%s\\n' \"$in\" \"$out\" \"$err\" "
                              "\"$leak\" \"$sid\"; } > '"
                           << mLog.string() << ".part'\nmv '" << mLog.string() << ".part' '" << mLog.string()
                           << "'\n";
    std::filesystem::permissions(lOpener, std::filesystem::perms::owner_all);
    const char* lPath = std::getenv("PATH");
    mPath = lPath ? lPath : "";
  }
  void TearDown() override { setenv("PATH", mPath.c_str(), 1); }

  // The opener's record, once it is written (at most 10 s).
  std::vector<std::string> record() {
    for (int i = 0; i < 1000 && !std::filesystem::exists(mLog); ++i) usleep(10000);
    std::vector<std::string> lLines;
    std::ifstream lIn(mLog);
    for (std::string lLine; std::getline(lIn, lLine);) lLines.push_back(lLine);
    return lLines;
  }

  std::filesystem::path mFolder;
  std::filesystem::path mLog;
  std::string mPath;
};

TEST_F(DesktopOpener, GetsThePathAsItsOneArgumentDetachedWithStreamsOnDevNull) {
  setenv("PATH", ((mFolder / "bin").string() + ":" + mPath).c_str(), 1);
  // A descriptor of this program the opener must not get.
  const int lOwn = open("/dev/zero", O_RDONLY);
  ASSERT_GE(lOwn, 0);
  ASSERT_EQ(dup2(lOwn, 57), 57);
  // A shell would run the touch commands and split the name.
  const std::string lName =
      (mFolder / "a b; touch pwned $(touch pwned2) `touch pwned3` 'q\"\xc3\xa4.txt").string();
  kvo::userDialogs().openFile(wxString::FromUTF8(lName));
  const std::vector<std::string> lRecord = record();
  close(57);
  close(lOwn);
  const std::vector<std::string> lExpected = {"count:1",        "arg:" + lName,   "in:/dev/null", "out:/dev/null",
                                              "err:/dev/null",  "leak:closed"};
  ASSERT_EQ(lRecord.size(), lExpected.size() + 1);
  for (std::size_t i = 0; i < lExpected.size(); ++i) EXPECT_EQ(lRecord[i], lExpected[i]);
  EXPECT_NE(lRecord.back(), "sid:" + std::to_string(getsid(0))) << "a session of its own";
  for (const char* lFile : {"pwned", "pwned2", "pwned3"}) {
    EXPECT_FALSE(std::filesystem::exists(lFile)) << lFile;
    EXPECT_FALSE(std::filesystem::exists(mFolder / lFile)) << lFile;
  }
  // Nothing is left to reap: the opener is no child of this program.
  EXPECT_EQ(waitpid(-1, nullptr, WNOHANG), -1);
}

TEST_F(DesktopOpener, MissingOpenerOrExtensionIsReported) {
  struct Case {
    const char* mPathVariable;  // relative to the fake folder; "" none
    const char* mFile;
    const wchar_t* mError;
  };
  const Case lCases[] = {
      {"empty", "/tmp/report.txt",
       L"Cannot find on this system a suitable application to open a file with extension txt."},
      {"", "/tmp/sheet.xls", L"Cannot find on this system a suitable application to open a file with extension xls."},
      {"bin", "/tmp/noextension", L"Cannot find file extension"},
  };
  for (const Case& rCase : lCases) {
    SCOPED_TRACE(rCase.mFile);
    if (*rCase.mPathVariable)
      setenv("PATH", (mFolder / rCase.mPathVariable).string().c_str(), 1);
    else
      unsetenv("PATH");
    try {
      kvo::userDialogs().openFile(rCase.mFile);
      ADD_FAILURE() << "no error";
    } catch (const wruntime_error& rError) {
      EXPECT_EQ(rError.getMessage(), rCase.mError);
    }
  }
  EXPECT_FALSE(std::filesystem::exists(mLog));
}

}  // namespace
