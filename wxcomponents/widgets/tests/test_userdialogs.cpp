// The argument vector of an open command: the file name reaches the program
// as one argument, whatever it holds; nothing is handed to a shell.
#include "wxcomponents/widgets/userdialogs.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

const wxString sMarker = "KVO_OPEN_FILE_NAME";

struct Case {
  const char* mCommand;
  const char* mFile;
  std::vector<const char*> mExpected;
};

TEST(OpenCommandArguments, FileNameIsOneArgumentWhateverItHolds) {
  const Case lCases[] = {
      {"evince KVO_OPEN_FILE_NAME", "/tmp/report.pdf", {"evince", "/tmp/report.pdf"}},
      {"evince 'KVO_OPEN_FILE_NAME'", "/tmp/my report.pdf", {"evince", "/tmp/my report.pdf"}},
      {"\"/opt/my viewer/run\" --open=KVO_OPEN_FILE_NAME", "/t/a b.pdf", {"/opt/my viewer/run", "--open=/t/a b.pdf"}},
      {"xdg-open KVO_OPEN_FILE_NAME", "/tmp/x.pdf; rm -rf ~", {"xdg-open", "/tmp/x.pdf; rm -rf ~"}},
      {"xdg-open KVO_OPEN_FILE_NAME", "/tmp/$(touch pwned)`id`.pdf", {"xdg-open", "/tmp/$(touch pwned)`id`.pdf"}},
      {"xdg-open KVO_OPEN_FILE_NAME", "/tmp/it's \"quoted\".pdf", {"xdg-open", "/tmp/it's \"quoted\".pdf"}},
      {"viewer < 'KVO_OPEN_FILE_NAME'", "/tmp/r.pdf", {"viewer", "/tmp/r.pdf"}},
      {"", "/tmp/r.pdf", {}},
  };
  for (const Case& rCase : lCases) {
    SCOPED_TRACE(rCase.mCommand);
    const std::vector<wxString> lArguments =
        kvo::openCommandArguments(rCase.mCommand, sMarker, wxString::FromUTF8(rCase.mFile));
    ASSERT_EQ(lArguments.size(), rCase.mExpected.size());
    for (size_t i = 0; i < lArguments.size(); ++i) EXPECT_EQ(lArguments[i].utf8_string(), rCase.mExpected[i]);
  }
}

}  // namespace
