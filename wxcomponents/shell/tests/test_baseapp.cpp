// The application base without a display: the debug-level option (no
// clamp, 0 becomes 10, a negative level counts as 0) and the log target's
// exact lines.
#include "wxcomponents/shell/baseapp.h"
#include "wxcomponents/shell/logdebugoutput.h"

#include "rizazureva/foundation/log.h"
#include "rizazureva/testsupport/support_logcapture.h"

#include <gtest/gtest.h>
#include <wx/cmdline.h>
#include <wx/init.h>
#include <wx/thread.h>
#include <wx/translation.h>

#include <boost/regex.hpp>
#include <vector>

namespace {

// mInit starts wxWidgets for each test and ends it afterwards. The log target, its time stamp and
// kvo::sDebugLevel belong to the whole process, so a test sets those it depends on and puts the
// target and time stamp back.
class BaseAppTest : public ::testing::Test {
 protected:
  wxInitializer mInit;
};

TEST_F(BaseAppTest, DebugLevelFromTheCommandLine) {
  struct Case {
    std::vector<const char*> mArguments;
    std::uint32_t mLevel;
  };
  // Each row holds the arguments after the program name and the level expected once both steps
  // have run. No option, 0 and -5 all end as 10, while 35 passes although the help text names 0 to
  // 20.
  const Case lCases[] = {
      {{}, 10},
      {{"-dl", "20"}, 20},
      {{"--debuglevel", "20"}, 20},
      {{"--debuglevel=20"}, 20},
      {{"-dl", "0"}, 10},
      {{"-dl", "35"}, 35},
      {{"--debuglevel=-5"}, 10},
  };
  for (const Case& rCase : lCases) {
    // The parser takes the first entry as the program name, so the options have to start at the
    // second.
    std::vector<const char*> lArgv{"qmanalyzer"};
    lArgv.insert(lArgv.end(), rCase.mArguments.begin(), rCase.mArguments.end());
    SCOPED_TRACE(testing::PrintToString(lArgv));
    wxCmdLineParser lParser(static_cast<int>(lArgv.size()), const_cast<char**>(lArgv.data()));
    kvo::BaseApp::addDebugLevelOption(lParser);
    // Parse(false) shows no usage text on an error; 0 means that the arguments were accepted.
    ASSERT_EQ(lParser.Parse(false), 0);
    // The level is global: without this reset a row could pass on the value left by the row
    // before.
    kvo::sDebugLevel = 0;
    kvo::BaseApp::storeDebugLevel(lParser);
    kvo::BaseApp::finishDebugLevel();
    EXPECT_EQ(kvo::sDebugLevel, rCase.mLevel);
  }
}

TEST_F(BaseAppTest, OptionIsAnOptionalNumberWithItsDescription) {
  const char* lArgv[] = {"qmanalyzer", "-dl", "abc"};
  wxCmdLineParser lParser(3, const_cast<char**>(lArgv));
  kvo::BaseApp::addDebugLevelOption(lParser);
  EXPECT_NE(lParser.Parse(false), 0);  // not a number
  EXPECT_NE(lParser.GetUsageString().find("Set the debug level, i.e. verbosity of messages [0-20]"),
            wxString::npos);
}

// The constructor also fills in the current time and thread id, which is why the format test reads
// the id back from the record.
wxLogRecordInfo recordInfo(const char* pFile, int pLine, const char* pFunction) {
  return wxLogRecordInfo(pFile, pLine, pFunction, "test");
}

TEST_F(BaseAppTest, LineFormatWithTimeStampOrWithout) {
  wxLogDEBUG_OUTPUT lTarget;
  const wxLogRecordInfo lInfo = recordInfo("src/x.cpp", 12, "Foo::bar");
  const std::string lLine = wxLogDEBUG_OUTPUT::formatLine("the message", lInfo).ToStdString();
  const std::string lThread = std::to_string(static_cast<unsigned long>(lInfo.threadId));
  // The time is matched by pattern only, while the thread id, known only at run time, is pasted
  // into the expression.
  EXPECT_TRUE(boost::regex_match(lLine, boost::regex("[0-9]{2}:[0-9]{2}:[0-9]{2}: , in file src/x\\.cpp:12 in function "
                                                 "'Foo::bar', thread id:" + lThread + " :  the message\r\n")))
      << lLine;
  wxLog::SetTimestamp("");
  // With an empty time stamp the line starts with "wxWidgets" instead of the time, and a null
  // function name becomes 'unavailable'.
  EXPECT_EQ(wxLogDEBUG_OUTPUT::formatLine("m", recordInfo("a.cpp", 3, nullptr)).ToStdString(),
            "wxWidgets, in file a.cpp:3 in function 'unavailable', thread id:" + lThread + " :  m\r\n");
  // "%X" is the default of wxWidgets; the setting would otherwise carry over to later tests.
  wxLog::SetTimestamp("%X");
}

TEST_F(BaseAppTest, RecordsReachTheDebugLogFromLevelTenOnly) {
  // SetActiveTarget() hands back the previous target without deleting it. The same call at the end
  // puts that one back and returns the test's target, which is then deleted.
  wxLog* lBefore = wxLog::SetActiveTarget(new wxLogDEBUG_OUTPUT);
  wxLog::SetTimestamp("");
  kvo::sDebugLevel = 10;
  wxLogMessage("first %d", 1);
  wxLog::FlushActive();
  // The flush above comes before the level drops, so nothing still buffered is judged by the new
  // level.
  kvo::sDebugLevel = 9;
  wxLogMessage("second");
  wxLog::FlushActive();
  kvo::sDebugLevel = 20;
  // The framework's notices about missing translations are dropped.
  wxLogRecordInfo lInfo = recordInfo(__FILE__, __LINE__, "wxTranslations::GetString");
  // OnLog() is called directly because the logging macros would record this test's function, and
  // the function name is what matters here. At level 20 the level cannot be the reason for the
  // missing line.
  wxLog::OnLog(wxLOG_Message, "no translation", lInfo);
  delete wxLog::SetActiveTarget(lBefore);
  wxLog::SetTimestamp("%X");
  const std::string lLog = logcapture::readLog();
  EXPECT_EQ(logcapture::countOf(lLog, "first 1\r\n"), 1u);
  // A doubled carriage return would mean that the line end was converted twice.
  EXPECT_EQ(logcapture::countOf(lLog, "\r\r"), 0u);
  EXPECT_EQ(logcapture::countOf(lLog, "second"), 0u);
  EXPECT_EQ(logcapture::countOf(lLog, "no translation"), 0u);
  EXPECT_NE(lLog.find("wxWidgets, in file "), std::string::npos);
  // The macros record the enclosing function, which Google Test names TestBody.
  EXPECT_NE(lLog.find("in function 'TestBody', thread id:"), std::string::npos) << lLog;
}

// The framework's own lookup of a text no catalogue holds, with the trace
// mask of the catalogues on as the programs set it: its notice is dropped,
// in U.S. English (no catalogue at all) as in German.
TEST_F(BaseAppTest, TheFrameworksNoticesAboutMissingTranslationsAreDropped) {
  wxLog* lBefore = wxLog::SetActiveTarget(new wxLogDEBUG_OUTPUT);
  kvo::sDebugLevel = 20;
  wxLog::AddTraceMask("i18n");
  for (const wxLanguage lLanguage : {wxLANGUAGE_ENGLISH_US, wxLANGUAGE_GERMAN}) {
    // Set() takes ownership and deletes the object set before, so the loop needs no delete;
    // Set(nullptr) below removes the last one.
    wxTranslations* lTranslations = new wxTranslations;
    lTranslations->SetLanguage(lLanguage);
    wxTranslations::Set(lTranslations);
    EXPECT_EQ(wxGetTranslation("Recording Off"), "Recording Off");
    // Without a catalogue a count of 2 picks the plural text as it stands; %u is not filled in by
    // the lookup.
    EXPECT_EQ(wxGetTranslation("%u test report", "%u test reports", 2), "%u test reports");
  }
  wxTranslations::Set(nullptr);
  // This record proves that logging worked, so the absence of "not found" means something.
  wxLogMessage("a record of its own");
  wxLog::FlushActive();
  wxLog::RemoveTraceMask("i18n");
  delete wxLog::SetActiveTarget(lBefore);
  const std::string lLog = logcapture::readLog();
  EXPECT_EQ(lLog.find("not found"), std::string::npos) << lLog;
  EXPECT_NE(lLog.find("a record of its own"), std::string::npos) << lLog;
}

}  // namespace
