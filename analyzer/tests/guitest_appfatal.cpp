// The fatal-error box of an exception that nobody caught: "No" ends the
// process with status 1; "Yes" runs the event loop again, and the settings
// are saved when it ends (OnExit does not run on that road).
#include "appfixture.h"

#include "analyzer/analyzerframe.h"
#include "analyzer/app.h"
#include "scripteddialogs.h"

#include <gtest/gtest.h>

#include <boost/filesystem.hpp>

#include <cstdlib>

namespace {

class FatalError : public testing::Test {
 protected:
  void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

TEST_F(FatalError, NoEndsWithStatusOne) {
  EXPECT_EXIT(
      {
        guitest::ScriptedDialogs lDialogs;
        lDialogs.answerMessageBox(wxNO);
        onTerminate();
      },
      testing::ExitedWithCode(1), "");
}

TEST_F(FatalError, YesRunsTheLoopAgainAndSavesTheSettings) {
  const std::string lSettings = apptest::userDataFolder() + "/global.xml";
  EXPECT_EXIT(
      {
        guitest::ScriptedDialogs lDialogs;
        lDialogs.answerMessageBox(wxYES);
        // Once the loop runs again, the session's end closes the frame.
        wxTheApp->CallAfter([] { wxGetApp().getFrame()->Close(true); });
        onTerminate();
      },
      testing::ExitedWithCode(0), "");
  EXPECT_TRUE(boost::filesystem::exists(lSettings));
}

}  // namespace
