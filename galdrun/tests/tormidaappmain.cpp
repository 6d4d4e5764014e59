// Main of the tests that run the real TormidaApp: a fresh HOME and
// configuration folder in the working folder, the demo database (written by
// tormida_demodb, as scripts/run does) in the user data folder, one
// simulated USB sensor with the simulator's default signals, no
// "global.xml" in the user data folder; then the application's own start-up,
// then the tests on the running program, or in a child (--child=<name>,
// tormidachild.h) the one child entry instead.
#include "tormidaappfixture.h"
#include "tormidachild.h"

#include "guiharness.h"
#include "guistartup.h"

#include "rizazureva/testsupport/support_process.h"

#include <gmock/gmock.h>
#include <spawn.h>
#include <sys/wait.h>
#include <wx/app.h>
#include <wx/button.h>
#include <wx/combobox.h>
#include <wx/dialog.h>
#include <wx/xrc/xmlres.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>

extern char** environ;

namespace tormidatest {

namespace fs = std::filesystem;

TormidaApp& app() { return *dynamic_cast<TormidaApp*>(wxTheApp); }

TormidaFrame& frame() { return *app().getFrame(); }

std::string homeFolder() { return (fs::current_path() / "home").string(); }

std::string userDataFolder() { return homeFolder() + "/.config/Vantrel 3D/1.5.5559.0"; }

std::string databasePath() { return userDataFolder() + "/QMEDITORDB.FDB"; }

bool paneShown(const wxString& pName) {
  const wxAuiPaneInfo& rPane = frame().getAuiManager().GetPane(pName);
  return rPane.IsOk() && rPane.IsShown();
}

void updateInterface() {
  frame().UpdateWindowUI(wxUPDATE_UI_RECURSE);
  if (wxMenuBar* lBar = frame().GetMenuBar()) lBar->UpdateMenus();
}

void selectRow(wxDataViewCtrl* pList, int pRow) {
  wxDataViewItem lItem;
  if (pRow >= 0) {
    lItem = static_cast<wxDataViewIndexListModel*>(pList->GetModel())->GetItem(static_cast<unsigned>(pRow));
    pList->Select(lItem);
  }
  wxDataViewEvent lEvent(wxEVT_DATAVIEW_SELECTION_CHANGED, pList, lItem);
  pList->ProcessWindowEvent(lEvent);
}

wxButton* button(const char* pName) { return dynamic_cast<wxButton*>(frame().FindWindow(XRCID(pName))); }

void click(const char* pName) {
  wxButton* lButton = button(pName);
  ASSERT_NE(lButton, nullptr) << pName;
  ASSERT_TRUE(guitest::sendClick(lButton)) << pName;
  guitest::pump(50);
}

void chooseFirstDevice(wxDialog& rDialog) {
  wxComboBox* lDevices = dynamic_cast<wxComboBox*>(rDialog.FindWindow(XRCID("ID_SENSORDEVICESCB")));
  ASSERT_NE(lDevices, nullptr);
  lDevices->SetSelection(0);
  rDialog.EndModal(wxID_OK);
}

void whenModal(const std::function<void()>& pTrigger, const std::function<void(wxDialog&)>& pAction) {
  bool lDone = false;
  std::function<void()> lPoll;
  lPoll = [&]() {
    for (wxWindow* lWindow : wxTopLevelWindows) {
      wxDialog* lDialog = dynamic_cast<wxDialog*>(lWindow);
      if (lDialog && lDialog->IsModal()) {
        pAction(*lDialog);
        lDone = true;
        return;
      }
    }
    wxTheApp->CallAfter(lPoll);
  };
  wxTheApp->CallAfter(lPoll);
  pTrigger();
  EXPECT_TRUE(lDone) << "no modal dialog came up";
}

namespace {

std::map<std::string, ChildEntry>& childEntries() {
  static std::map<std::string, ChildEntry> sEntries;
  return sEntries;
}

}  // namespace

bool addChildEntry(const char* pName, ChildEntry pEntry) { return childEntries().emplace(pName, pEntry).second; }

}  // namespace tormidatest

namespace {

class ChildTest : public testing::Test {
 public:
  explicit ChildTest(tormidatest::ChildEntry pEntry) : mEntry(pEntry) {}
  void TestBody() override { mEntry(); }

 private:
  tormidatest::ChildEntry mEntry;
};

// In a child (rChild): its entry, named by the argument --child=<name>,
// becomes the only test of the run. False when the argument names no entry.
bool selectChildEntry(int pArgc, char** pArgv, bool& rChild) {
  const std::string lPrefix = tormidatest::childArgument("");
  for (int i = 1; i < pArgc; ++i) {
    if (std::strncmp(pArgv[i], lPrefix.c_str(), lPrefix.size()) != 0) continue;
    const std::string lName = pArgv[i] + lPrefix.size();
    const auto lFound = tormidatest::childEntries().find(lName);
    if (lFound == tormidatest::childEntries().end()) {
      std::fprintf(stderr, "no child entry %s\n", lName.c_str());
      return false;
    }
    const tormidatest::ChildEntry lEntry = lFound->second;
    testing::RegisterTest("Child", lName.c_str(), nullptr, nullptr, __FILE__, __LINE__,
                          [lEntry]() -> ChildTest* { return new ChildTest(lEntry); });
    GTEST_FLAG_SET(filter, "Child." + lName);
    rChild = true;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  testing::InitGoogleMock(&argc, argv);
  bool lChild = false;
  if (!selectChildEntry(argc, argv, lChild)) return 1;
  namespace fs = std::filesystem;
  fs::remove_all(tormidatest::homeFolder());
  fs::remove("debug.txt");
  fs::create_directories(tormidatest::userDataFolder());
  // A second start of a program keeps the settings of its first (copied
  // into its working folder).
  if (!std::getenv("TORMIDA_TEST_KEEP_SETTINGS"))
    fs::remove("global.xml");
  else if (fs::exists("global.xml"))
    fs::copy_file("global.xml", tormidatest::userDataFolder() + "/global.xml", fs::copy_options::overwrite_existing);
  setenv("HOME", tormidatest::homeFolder().c_str(), 1);
  setenv("XDG_CONFIG_HOME", (tormidatest::homeFolder() + "/.config").c_str(), 1);
  if (testsupport::runProgram({TORMIDA_DEMODB, TORMIDA_SHIPPED_DATABASE, tormidatest::databasePath()}) != 0) {
    std::fprintf(stderr, "cannot write the demo database\n");
    return 1;
  }
  const std::string lDevices = (fs::current_path() / "devices.ini").string();
  std::ofstream(lDevices) << tormidatest::devicesIni();
  setenv("QM_SIM_DEVICES", lDevices.c_str(), 1);
  tormidatest::prepareWorkingFolder();
  int lArgc = 1;
  if (!guitest::startGuiApp(lArgc, argv, guitest::AssertMode::FailTest, new TormidaApp)) return 1;
  const int lResult = RUN_ALL_TESTS();
  guitest::stopGui();
  // A child runs its entry and nothing else.
  if (lChild && testing::UnitTest::GetInstance()->test_to_run_count() != 1) return 1;
  return lResult;
}
