// The end of the session (SIGTERM) while a measure runs: the program closes
// as its close does, without the question: the measure's reader stops, the
// frame goes, the settings are saved and the models database is detached at
// the exit. The same when it comes while the start-up attaches the models
// database (the engine's own handler is in place then). Runs in a child (the
// frame goes) on the demo model and one simulated sensor.
#include "tormidaappfixture.h"
#include "tormidachild.h"

#include "guiharness.h"
#include "scripteddialogs.h"

#include "wxcomponents/inspection/machineselection.h"
#include "wxcomponents/inspection/newmachineinstance.h"
#include "wxcomponents/inspection/pointofmeasurementtestview.h"
#include "wxcomponents/modelsdb/qmeditorqueryengine.h"
#include "wxcomponents/project/applicationproject.h"

#include "platform/ibpp/ibppapi.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <wx/combobox.h>
#include <wx/xrc/xmlres.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

const char* const sSigtermInAttach = "TORMIDA_TEST_SIGTERM_IN_ATTACH";

decltype(&isc_attach_database) sEngineAttach = nullptr;
bool sSignalledInAttach = false;

// The engine's attach, then the session's end sent to the process while the
// attach is still under way (the engine's handlers are in place by then).
ISC_STATUS ISC_EXPORT attachAndTerminate(ISC_STATUS* pStatus, short pNameLength, const ISC_SCHAR* pName,
                                         isc_db_handle* pHandle, short pDpbLength, const ISC_SCHAR* pDpb) {
  const ISC_STATUS lResult = sEngineAttach(pStatus, pNameLength, pName, pHandle, pDpbLength, pDpb);
  if (!sSignalledInAttach) {
    sSignalledInAttach = true;
    ::kill(::getpid(), SIGTERM);
  }
  return lResult;
}

}  // namespace

// The child of SigtermDuringTheFirstAttach attaches through the hook.
void tormidatest::prepareWorkingFolder() {
  if (!std::getenv(sSigtermInAttach)) return;
  const std::shared_ptr<IBPP::Driver> lDriver = IBPP::Driver::get();
  lDriver->load();
  IBPP::Driver::Api& rApi = const_cast<IBPP::Driver::Api&>(lDriver->api());
  sEngineAttach = rApi.attachDatabase;
  rApi.attachDatabase = attachAndTerminate;
}

const char* tormidatest::devicesIni() { return "[sensor]\nftdi_serial = TORT0001\nserial_number = TORTSN01\n"; }

namespace {

using namespace tormidatest;

// Runs in a child only: from the activity selection to a running measure,
// then SIGTERM.
TORMIDA_CHILD(SigtermWhileAMeasureRuns) {
  guitest::ScriptedDialogs lDialogs;
  ASSERT_TRUE(guitest::showAndWait(&frame()));
  ASSERT_TRUE(guitest::waitUntil([] {
    updateInterface();
    wxWindow* lButton = frame().FindWindow(XRCID("ID_TORMIDAACTIVITY_TESTMACHINEBT"));
    return lButton && lButton->IsEnabled();
  }));
  click("ID_TORMIDAACTIVITY_TESTMACHINEBT");
  MachineSelection* lSelection = frame().getMachineSelection();
  selectRow(lSelection->mModelsList, 0);
  whenModal([] { click("ID_MACHINESELECTION_CREATEBT"); },
            [](wxDialog& rDialog) {
              NewMachineInstance* lDialog = dynamic_cast<NewMachineInstance*>(&rDialog);
              ASSERT_NE(lDialog, nullptr);
              lDialog->mMachineModelsCB->SetSelection(0);
              lDialog->mSerialNumberTC->SetValue("SN-15");
              guitest::sendClick(lDialog->FindWindow(XRCID("ID_NEWMACHINEINSTANCE_CREATEBT")));
            });
  selectRow(lSelection->mInstancesList, 0);
  click("ID_MACHINESELECTION_TESTSELECTEDMACHINEBT");
  click("ID_MACHINEINSTANCEVIEW_EXECUTEALLTESTSBT");
  whenModal([] { click("ID_MACHINETESTDETAILVIEW_NEXTBT"); }, chooseFirstDevice);
  ASSERT_TRUE(paneShown(TormidaFrame::sExecuteTestPane));
  ASSERT_TRUE(app().mTestDevice);
  const boost::shared_ptr<SensorDevice> lDevice = app().mTestDevice->getSensorDevice();
  DeviceReader* lReader = lDevice->getDeviceReader();
  ASSERT_TRUE(lReader && lReader->isRunning());
  // The passing test ("Pump base") runs on for its duration.
  ASSERT_FALSE(frame().getPointOfMeasurementTestView()->mReportBT->IsEnabled());

  ::raise(SIGTERM);
  EXPECT_TRUE(guitest::waitUntil([] { return app().getFrame() == nullptr && !wxTheApp->GetTopWindow(); }, 10000));
  EXPECT_FALSE(lReader->isRunning());
  EXPECT_TRUE(lDialogs.calls().empty()) << "a box at the session's end";
  // The exit (OnExit) follows the test.
}

// Runs in a child only: the start-up's attach got SIGTERM; the close
// follows the start-up, on a database that stayed attached.
TORMIDA_CHILD(SigtermDuringTheFirstAttach) {
  ASSERT_TRUE(sSignalledInAttach) << "the start-up attached no database";
  ASSERT_NE(app().getFrame(), nullptr);
  // The engine did not shut the attachment down: the demo model reads.
  {
    AutoTransaction lTransaction;
    std::vector<ModelTuple> lModels;
    EXPECT_TRUE(QueryEngine::getInstance().retrieveAll(lModels));
    EXPECT_EQ(lModels.size(), 1u);
  }
  EXPECT_TRUE(guitest::waitUntil([] { return app().getFrame() == nullptr && !wxTheApp->GetTopWindow(); }, 10000));
}

TEST(Sigterm, DuringTheFirstAttachTheProgramClosesOnceStartedSavesAndDetaches) {
  ASSERT_EQ(runChild("sigterm-attach", "SigtermDuringTheFirstAttach", {std::string(sSigtermInAttach) + "=1"}), 0);
  std::ifstream lFile("sigterm-attach/debug.txt");
  const std::string lLog((std::istreambuf_iterator<char>(lFile)), std::istreambuf_iterator<char>());
  EXPECT_THAT(lLog, testing::HasSubstr("' message: SIGTERM: the program closes'"));
  EXPECT_THAT(lLog, testing::HasSubstr("' message: the models database is detached'"));
  EXPECT_THAT(lLog, testing::HasSubstr("' message: Global setting saved.'"));
}

TEST(Sigterm, WhileAMeasureRunsTheProgramClosesSavesAndDetaches) {
  ASSERT_EQ(runChild("sigterm-measure", "SigtermWhileAMeasureRuns", {}), 0);
  const auto lRead = [](const std::string& pPath) {
    std::ifstream lFile(pPath);
    return std::string((std::istreambuf_iterator<char>(lFile)), std::istreambuf_iterator<char>());
  };
  const std::string lLog = lRead("sigterm-measure/debug.txt");
  EXPECT_THAT(lLog, testing::HasSubstr("' message: SIGTERM: the program closes'"));
  EXPECT_THAT(lLog, testing::HasSubstr("' message: the models database is detached'"));
  EXPECT_THAT(lLog, testing::HasSubstr("' message: Global setting saved.'"));
  EXPECT_THAT(lRead("sigterm-measure/home/.config/Vantrel 3D/1.5.5559.0/global.xml"),
              testing::HasSubstr("MainWindowSizePosition"));
}

}  // namespace
