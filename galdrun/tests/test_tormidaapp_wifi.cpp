// The inspection program on a simulated Wi-Fi module: two measures in a row
// on the module both reach their verdicts (the reader the first verdict
// stopped connects again for the second), and a module that refuses the
// connection at the start of a measure gives the operator a message and the
// preparation again instead of a page that waits for ever.
#include "tormidaappfixture.h"

#include "guiharness.h"
#include "scripteddialogs.h"

#include "rizazureva/devices/sensordevice.h"
#include "rizazureva/foundation/unicode.h"
#include "rizazureva/testsupport/support_network.h"
#include "wxcomponents/inspection/pointofmeasurementtestview.h"
#include "wxcomponents/modelsdb/qmeditorqueryengine.h"
#include "wxcomponents/project/applicationproject.h"
#include "wxcomponents/widgets/htmlpage.h"

#include <gtest/gtest.h>
#include <wx/combobox.h>
#include <wx/xrc/xmlres.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

// The module on an address and a discovery port free at this run; the
// program's device scans query that port (QM_DISCOVERY_TARGET).
struct ModulePlace {
  ModulePlace() : mAddress(nettest::freeModuleAddress()), mDiscoveryPort(std::to_string(nettest::freeUdpPort())) {
    ::setenv("QM_DISCOVERY_TARGET", ("127.0.0.1:" + mDiscoveryPort).c_str(), 1);
  }
  const std::string mAddress;
  const std::string mDiscoveryPort;
};

const ModulePlace& modulePlace() {
  static const ModulePlace sPlace;
  return sPlace;
}

std::string moduleSection(const std::string& pFault) {
  return "[wifi]\ntransport = tcp\naddress = " + modulePlace().mAddress + "\ntcp_port = 10002\ndiscovery_port = " +
         modulePlace().mDiscoveryPort + "\nserial_number = TORMWIFI\n" + pFault;
}

}  // namespace

void tormidatest::prepareWorkingFolder() {}

const char* tormidatest::devicesIni() {
  static const std::string sText = moduleSection("");
  return sText.c_str();
}

namespace {

using namespace tormidatest;

wxWindow* byName(const char* pName) { return frame().FindWindow(XRCID(pName)); }

// The test of that name queued for a new instance of the demo model.
void queueTest(const std::string& pTest) {
  AutoTransaction lTransaction;
  QueryEngine& rEngine = QueryEngine::getInstance();
  std::vector<ModelTuple> lModels;
  rEngine.retrieveAll(lModels);
  ASSERT_EQ(lModels.size(), 1u);
  app().mCurrentModel = lModels[0];
  MachineInstanceTuple lInstance;
  lInstance.NAME = "Wi-Fi pump";
  lInstance.SERIAL_NUMBER = "SN-W";
  lInstance.MACHINE_FK = lModels[0].ID_PK;
  ASSERT_TRUE(rEngine.insert(lInstance));
  app().mCurrentMachineInstance = lInstance;
  std::vector<TestTuple> lTests;
  rEngine.retrieveAllByCondition(lTests, L"TEST_LIST_FK", lModels[0].TEST_LIST_FK);
  app().mTestQueue.clear();
  for (const TestTuple& rTest : lTests)
    if (rTest.NAME == pTest) app().mTestQueue.push_back(rTest.ID_PK);
  ASSERT_EQ(app().mTestQueue.size(), 1u);
}

// Next on the preparation page, the module chosen in the device dialog.
void startMeasure() {
  app().goToStep(3);
  whenModal([] { guitest::sendClick(byName("ID_MACHINETESTDETAILVIEW_NEXTBT")); },
            [](wxDialog& rDialog) {
              wxComboBox* lDevices = dynamic_cast<wxComboBox*>(rDialog.FindWindow(XRCID("ID_SENSORDEVICESCB")));
              ASSERT_NE(lDevices, nullptr);
              ASSERT_EQ(lDevices->GetCount(), 1u);
              lDevices->SetSelection(0);
              rDialog.EndModal(wxID_OK);
            });
}

std::wstring testLog() { return kvo::getHtmlPage(frame().getPointOfMeasurementTestView()->mTestLogHW).ToStdWstring(); }

TEST(Wifi, TwoMeasuresInARowOnTheModuleBothReachTheirVerdicts) {
  guitest::ScriptedDialogs lDialogs;
  ASSERT_TRUE(guitest::showAndWait(&frame()));
  frame().SetSize(0, 0, 1100, 800);
  ASSERT_TRUE(guitest::waitUntil([] { return app().mProject->getSensorDevices()->size() == 1u; }, 10000));
  SensorDevice* lModule = app().mProject->getSensorDevices()->begin()->first->getSensorDevice().get();
  ASSERT_TRUE(dynamic_cast<QuillmeterTCPIP*>(lModule));
  wxWindow* lReport = byName("ID_MEASUREEXECUTIONVIEW_REPORTBT");
  const struct {
    const char* mTest;
    const wchar_t* mVerdict;
  } sRuns[] = {{"Pump base", L"Test Success!"}, {"Bearing housing", L"Test Failure!"}, {"Pump base", L"Test Success!"}};
  for (const auto& rRun : sRuns) {
    SCOPED_TRACE(rRun.mTest);
    queueTest(rRun.mTest);
    startMeasure();
    ASSERT_TRUE(paneShown(TormidaFrame::sExecuteTestPane));
    ASSERT_TRUE(guitest::waitUntil([&] { return lReport->IsEnabled(); }, 20000)) << "no verdict";
    EXPECT_NE(testLog().find(rRun.mVerdict), std::wstring::npos) << testLog();
    EXPECT_FALSE(lModule->getDeviceReader()->isRunning());
  }
  guitest::pump(200);
  guitest::saveScreenshot(&frame(), "tormida_wifi_verdict");
  EXPECT_TRUE(lDialogs.calls().empty());
  app().goToStep(0);
}

TEST(Wifi, AModuleThatRefusesTheStartGivesAMessageAndThePreparation) {
  std::ofstream(std::getenv("QM_SIM_DEVICES")) << moduleSection("fault = refuse\n");
  // The restarted module no longer accepts connections.
  guitest::pump(500);
  guitest::ScriptedDialogs lDialogs;
  lDialogs.answerMessageBox(wxOK);
  queueTest("Pump base");
  startMeasure();
  ASSERT_EQ(lDialogs.calls().size(), 1u);
  EXPECT_TRUE(lDialogs.calls()[0].mText.Contains("could not be started")) << lDialogs.calls()[0].mText;
  EXPECT_TRUE(lDialogs.calls()[0].mText.Contains("TORMWIFI"));
  EXPECT_EQ(lDialogs.calls()[0].mCaption, "Error");
  EXPECT_TRUE(paneShown(TormidaFrame::sMachineTestPane));
  EXPECT_TRUE(app().mTestDecided);
  EXPECT_NE(testLog().find(L"could not be started"), std::wstring::npos);
  std::ofstream(std::getenv("QM_SIM_DEVICES")) << moduleSection("");
}

}  // namespace
