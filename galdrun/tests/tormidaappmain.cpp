// Main of the tests that run the real TormidaApp: a fresh HOME and
// configuration folder in the working folder, the demo database (written by
// tormida_demodb, as scripts/run does) in the user data folder, one
// simulated USB sensor with the simulator's default signals, no
// "global.xml" in the user data folder; then the application's own start-up,
// then the tests on the running program.
#include "tormidaappfixture.h"

#include "guiharness.h"
#include "guistartup.h"

#include <gmock/gmock.h>
#include <spawn.h>
#include <sys/wait.h>
#include <wx/app.h>
#include <wx/button.h>
#include <wx/combobox.h>
#include <wx/dialog.h>
#include <wx/xrc/xmlres.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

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

}  // namespace tormidatest

namespace {

int run(const std::vector<std::string>& pArguments) {
  std::vector<char*> lArgv;
  for (const std::string& rArgument : pArguments) lArgv.push_back(const_cast<char*>(rArgument.c_str()));
  lArgv.push_back(nullptr);
  pid_t lChild = 0;
  if (posix_spawn(&lChild, lArgv[0], nullptr, nullptr, lArgv.data(), environ) != 0) return -1;
  int lStatus = 0;
  waitpid(lChild, &lStatus, 0);
  return WIFEXITED(lStatus) ? WEXITSTATUS(lStatus) : -1;
}

}  // namespace

int main(int argc, char** argv) {
  testing::InitGoogleMock(&argc, argv);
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
  if (run({TORMIDA_DEMODB, TORMIDA_SHIPPED_DATABASE, tormidatest::databasePath()}) != 0) {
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
  return lResult;
}
