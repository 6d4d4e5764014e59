// The application base on the screen: the restore order of the main
// window (through a frame recording its calls, as no window manager runs),
// the busy-cursor pause, and a child program's crash report.
#include "wxcomponents/widgets/busycursorpause.h"
#include "wxcomponents/widgets/toplevelwindowhelper.h"

#include "rizazureva/foundation/globalsetting.h"

#include "guiharness.h"

#include <gtest/gtest.h>
#include <wx/dir.h>
#include <wx/ffile.h>
#include <wx/filename.h>
#include <wx/frame.h>
#include <wx/utils.h>

#include <string>
#include <vector>

namespace {

// Checks the main window's restore through a frame that logs calls instead of acting on them, the
// nesting of the busy-cursor pause, and the report a crashing child process leaves on disk. The
// window state travels through one entry of the process-wide setting bag: store() writes it,
// restore() has a fresh frame read it, and the test erases it at both ends. Each crash test works
// in a folder of its own, emptied before the child starts, so nothing from an earlier run can pass
// for a result.
const std::wstring sKey = L"MainWindowSizePosition";

// Records the calls the helper makes, instead of a window manager acting.
class RecordingFrame : public wxFrame {
 public:
  RecordingFrame() : wxFrame(nullptr, wxID_ANY, "restore") { mRecording = true; }

  // Logs without touching mMaximized, so IsMaximized() keeps giving the answer the test chose.
  void Maximize(bool pMaximize) override { mCalls.push_back(pMaximize ? "Maximize" : "Restore"); }
  bool IsMaximized() const override { return mMaximized; }
  bool ShowFullScreen(bool pShow, long pStyle) override {
    mCalls.push_back("ShowFullScreen " + std::to_string(pShow) + " " + std::to_string(pStyle));
    return true;
  }
  bool IsFullScreen() const override { return mFullScreen; }

  std::vector<std::string> mCalls;
  bool mMaximized = false;
  bool mFullScreen = false;

 protected:
  // SetSize() is not virtual and ends here, so this is where a size call can be caught. The call
  // is still passed on, which keeps the frame's geometry real.
  void DoSetSize(int pX, int pY, int pWidth, int pHeight, int pFlags) override {
    if (mRecording) {
      mCalls.push_back("SetSize " + std::to_string(pX) + " " + std::to_string(pY) + " " + std::to_string(pWidth) +
                       " " + std::to_string(pHeight) + " " + std::to_string(pFlags));
    }
    wxFrame::DoSetSize(pX, pY, pWidth, pHeight, pFlags);
  }

 private:
  // Set in the constructor's body, so sizes applied while the base is being built stay out of
  // mCalls.
  bool mRecording = false;
};

// The arguments are the state the frame reports, not the stored one. The calls are copied before
// Destroy(), since the frame must not be used after it.
std::vector<std::string> restore(bool pMaximized = false, bool pFullScreen = false) {
  auto* lFrame = new RecordingFrame;
  lFrame->mMaximized = pMaximized;
  lFrame->mFullScreen = pFullScreen;
  TopLevelWindowHelper lHelper;
  lHelper.setWindow(lFrame);
  lHelper.restoreWindowSizePosition();
  std::vector<std::string> lCalls = lFrame->mCalls;
  lFrame->Destroy();
  return lCalls;
}

void store(const kvo::WindowSizePosition& pStored) { GlobalSetting::get()->getBag().set(sKey, pStored); }

typedef std::vector<std::string> Calls;

TEST(TopLevelWindowHelper, RestoreOrder) {
  GlobalSetting::get()->getBag().getMap().erase(sKey);
  EXPECT_EQ(restore(), Calls{"Maximize"});
  const kvo::Box2<int> lBox(10, 20, 410, 320);
  struct Case {
    bool mMaximized, mMinimized, mFullscreen;
    kvo::Box2<int> mBox;
    Calls mExpected;
  };
  // Maximised or minimised wins over full screen, and a box without extent falls back to
  // maximised. The stored box holds corners: 10,20 to 410,320 becomes position 10,20 and size 400
  // x 300. The last box starts off the screen but reaches 300,250, so it is kept as it is.
  const Case lCases[] = {
      {true, false, true, lBox, {"Maximize"}},
      {false, true, false, lBox, {"Maximize"}},
      {false, true, true, lBox, {"Maximize"}},
      {false, false, true, lBox, {"ShowFullScreen 1 24"}},
      {false, false, false, kvo::Box2<int>::lowest(), {"Maximize"}},
      {false, false, false, lBox, {"SetSize 10 20 400 300 3"}},
      // Saved on a display that is gone: maximised where it can be seen.
      {false, false, false, kvo::Box2<int>(5000, 5000, 5400, 5300), {"Maximize"}},
      {false, false, false, kvo::Box2<int>(-900, 100, -500, 400), {"Maximize"}},
      {false, false, false, kvo::Box2<int>(-100, -50, 300, 250), {"SetSize -100 -50 400 300 3"}},
  };
  for (const Case& rCase : lCases) {
    store(kvo::WindowSizePosition(rCase.mMaximized, rCase.mMinimized, rCase.mFullscreen, rCase.mBox));
    EXPECT_EQ(restore(), rCase.mExpected) << rCase.mMaximized << rCase.mMinimized << rCase.mFullscreen;
  }
  store(kvo::WindowSizePosition(true, false, false, lBox));
  EXPECT_EQ(restore(true), Calls{});  // already maximised
  // An entry of another type does not end the start-up.
  GlobalSetting::get()->getBag().set(sKey, 5);
  EXPECT_EQ(restore(), Calls{"Maximize"});
  GlobalSetting::get()->getBag().getMap().erase(sKey);
}

TEST(TopLevelWindowHelper, ToggleFullScreenEachWay) {
  auto* lFrame = new RecordingFrame;
  TopLevelWindowHelper lHelper;
  lHelper.setWindow(lFrame);
  lHelper.toggleFullScreen();
  // The recording frame does not change state by itself; without this line the second toggle would
  // ask for full screen again.
  lFrame->mFullScreen = true;
  lHelper.toggleFullScreen();
  EXPECT_EQ(lFrame->mCalls, (Calls{"ShowFullScreen 1 24", "ShowFullScreen 0 24"}));
  lFrame->Destroy();
}

TEST(BusyCursorPause, EndsOneLevelForItsScope) {
  { BusyCursorPause lIdle; }
  // With no busy level to suspend, the pause must not leave one behind when it ends.
  EXPECT_FALSE(wxIsBusy());
  wxBeginBusyCursor();
  {
    BusyCursorPause lPause;
    EXPECT_FALSE(wxIsBusy());
  }
  EXPECT_TRUE(wxIsBusy());
  wxBeginBusyCursor();
  {
    BusyCursorPause lPause;
    EXPECT_TRUE(wxIsBusy());  // nested: one level stays
  }
  wxEndBusyCursor();
  EXPECT_TRUE(wxIsBusy());
  wxEndBusyCursor();
  EXPECT_FALSE(wxIsBusy());
}

// mFolder stays empty when the child left no report folder.
struct ChildRun {
  int mExitCode;
  wxString mFolder;
};

// Runs the crashing child in pFolder (fresh) with the given arguments.
ChildRun runCrashChild(const wxString& pFolder, const std::vector<wxString>& pArguments, bool pWithSettings) {
  wxFileName::Rmdir(pFolder, wxPATH_RMDIR_RECURSIVE);
  wxFileName::Mkdir(pFolder + "/tmp", wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
  // The name and version must match those crashchild.cpp sets, or the child looks for its settings
  // elsewhere.
  const wxString lUserData = pFolder + "/config/QMAnalyzer/1.5.6923.0";
  wxFileName::Mkdir(lUserData, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
  if (pWithSettings) wxFFile(lUserData + "/global.xml", "w").Write("<settings/>");
  wxExecuteEnv lEnv;
  // A given environment replaces the inherited one, so the parent's variables are copied first and
  // two of them overridden.
  wxGetEnvMap(&lEnv.env);
  lEnv.env["TMPDIR"] = pFolder + "/tmp";
  lEnv.env["XDG_CONFIG_HOME"] = pFolder + "/config";
  lEnv.cwd = pFolder;
  std::vector<wxString> lWords{KVO_CRASH_CHILD};
  lWords.insert(lWords.end(), pArguments.begin(), pArguments.end());
  std::vector<const wchar_t*> lArgv;
  // The pointers refer to the strings in lWords, which must be complete by now and outlive
  // wxExecute().
  for (const wxString& rWord : lWords) lArgv.push_back(rWord.wc_str());
  lArgv.push_back(nullptr);
  ChildRun lRun{static_cast<int>(wxExecute(lArgv.data(), wxEXEC_SYNC | wxEXEC_NOEVENTS, nullptr, &lEnv)), ""};
  wxDir lTmp(pFolder + "/tmp");
  wxString lName;
  if (lTmp.IsOpened() && lTmp.GetFirst(&lName, "*dbgrpt*", wxDIR_DIRS)) lRun.mFolder = pFolder + "/tmp/" + lName;
  return lRun;
}

// Binary mode keeps the \r\n the tests look for, and ISO 8859-1 maps every byte to a character, so
// no log content makes the conversion fail.
wxString readFile(const wxString& pPath) {
  wxString lText;
  wxFFile(pPath, "rb").ReadAll(&lText, wxConvISO8859_1);
  return lText;
}

TEST(CrashReport, ChildLeavesTheReportWithItsFilesAndEndsWithMinusOne) {
  const wxString lFolder = wxGetCwd() + "/crash";
  const ChildRun lRun = runCrashChild(lFolder, {"--debuglevel", "20"}, true);
  EXPECT_EQ(lRun.mExitCode, -1);  // exit(-1), as the framework reports it
  // wxExecute() also returns -1 when the child cannot be started; the folder proves that it ran.
  ASSERT_FALSE(lRun.mFolder.empty()) << "no report folder";
  EXPECT_TRUE(wxFileName::FileExists(lRun.mFolder + "/debug.txt"));
  EXPECT_TRUE(wxFileName::FileExists(lRun.mFolder + "/global.xml"));
  wxArrayString lFiles;
  wxDir::GetAllFiles(lRun.mFolder, &lFiles);
  // Three are debug.txt, global.xml and at least one file from the framework.
  EXPECT_GE(lFiles.size(), 3u) << "the framework's own context file is missing";
  const wxString lLog = readFile(lFolder + "/debug.txt");
  EXPECT_NE(lLog.find("Debug level: 20\r\n"), wxString::npos) << lLog;
  EXPECT_NE(lLog.find(" :  before the crash\r\n"), wxString::npos) << lLog;
}

TEST(CrashReport, WithoutSettingsTheReportStillHasTheFrameworkFiles) {
  const wxString lFolder = wxGetCwd() + "/crash_nosettings";
  const ChildRun lRun = runCrashChild(lFolder, {"-dl", "0"}, false);
  EXPECT_EQ(lRun.mExitCode, -1);  // exit(-1), as the framework reports it
  ASSERT_FALSE(lRun.mFolder.empty());
  EXPECT_FALSE(wxFileName::FileExists(lRun.mFolder + "/global.xml"));
  wxArrayString lFiles;
  wxDir::GetAllFiles(lRun.mFolder, &lFiles);
  EXPECT_GE(lFiles.size(), 2u);
  // Level 0 was asked for, yet the child reports 10.
  EXPECT_NE(readFile(lFolder + "/debug.txt").find("Debug level: 10\r\n"), wxString::npos);
}

}  // namespace
