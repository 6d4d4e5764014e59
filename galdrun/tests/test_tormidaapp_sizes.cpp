// The running inspection program at its minimum size, at 1000 x 700 and at
// 1600 x 1000: every wizard step (activity, model and instance, the
// machine image, the preparation, the running measure to its verdict, the
// report, the report browser) judged from the windows' geometry
// (guitest::layoutFaults: plots of at least 200 x 120 pixels, lists, HTML
// views and text fields high enough to read, no bar, text or choice cut,
// every button reachable), with no GTK diagnostics meanwhile. Then the
// steps once more at the smallest frame the user drags to on the
// preparation step after visiting every other step at 1600 x 1000. A screenshot per step:
// test_tormidaapp_sizes_<size>_<step>.png.
#include "tormidaappfixture.h"

#include "guiharness.h"
#include "layoutprobe.h"
#include "scripteddialogs.h"

#include "wxcomponents/inspection/machineselection.h"
#include "wxcomponents/inspection/newmachineinstance.h"
#include "wxcomponents/inspection/pointofmeasurementtestview.h"
#include "wxcomponents/inspection/testreportbrowserview.h"

#include <gmock/gmock.h>
#include <wx/combobox.h>
#include <wx/textctrl.h>
#include <wx/xrc/xmlres.h>

#include <clocale>
#include <string>

void tormidatest::prepareWorkingFolder() {}

const char* tormidatest::devicesIni() { return "[sensor]\nftdi_serial = TORZ0001\nserial_number = TORZSN01\n"; }

namespace {

using namespace tormidatest;

struct FrameSize {
  const char* mName;
  wxSize mSize;  // wxDefaultSize: the frame's minimum
};

// The frame at pSize (its minimum for wxDefaultSize), laid out.
void sizeFrame(const wxSize& pSize) {
  frame().Maximize(false);
  const wxSize lSize = pSize == wxDefaultSize ? frame().GetMinSize() : pSize;
  frame().SetSize(wxRect(wxPoint(0, 0), lSize));
  guitest::waitUntil([&] { return frame().GetSize() == lSize; }, 3000);
  guitest::pump(200);
}

// The frame as it is now: its geometry faults and a screenshot.
// (GTK may place a new step's windows some milliseconds after their sizes.)
void judge(const std::string& pName) {
  guitest::pump(50);
  guitest::waitUntil([] { return guitest::layoutFaults(&frame()).empty(); }, 1000);
  guitest::saveScreenshot(&frame(), pName);
  for (const std::string& rFault : guitest::layoutFaults(&frame())) ADD_FAILURE() << pName << ": " << rFault;
}

void waitForActivities() {
  ASSERT_TRUE(guitest::waitUntil([] {
    updateInterface();
    return button("ID_TORMIDAACTIVITY_TESTMACHINEBT")->IsEnabled();
  }));
}

// From the activities to the model and instance step, a machine of the
// first model selected (made first when there is none).
void toSelection(const std::string& pDialogShot) {
  click("ID_TORMIDAACTIVITY_TESTMACHINEBT");
  ASSERT_TRUE(paneShown(TormidaFrame::sMachineSelectionPane));
  MachineSelection* lSelection = frame().getMachineSelection();
  ASSERT_GE(lSelection->mModelsModel->GetCount(), 1u);
  selectRow(lSelection->mModelsList, 0);
  if (lSelection->mInstancesModel->GetCount() == 0) {
    whenModal([] { click("ID_MACHINESELECTION_CREATEBT"); },
              [&](wxDialog& rDialog) {
                NewMachineInstance* lDialog = dynamic_cast<NewMachineInstance*>(&rDialog);
                ASSERT_NE(lDialog, nullptr);
                lDialog->mMachineModelsCB->SetSelection(0);
                lDialog->mSerialNumberTC->SetValue("SN-0815");
                lDialog->mIdentificationTC->SetValue("Cooling pump");
                lDialog->mLocationTC->SetValue("Hall C");
                guitest::saveScreenshot(&rDialog, pDialogShot);
                for (const std::string& rFault : guitest::layoutFaults(&rDialog)) ADD_FAILURE() << rFault;
                guitest::sendClick(lDialog->FindWindow(XRCID("ID_NEWMACHINEINSTANCE_CREATEBT")));
              });
  }
  ASSERT_GE(lSelection->mInstancesModel->GetCount(), 1u);
  selectRow(lSelection->mInstancesList, 0);
  updateInterface();
}

// From the preparation through the measure to its verdict.
void toVerdict() {
  whenModal([] { click("ID_MACHINETESTDETAILVIEW_NEXTBT"); }, chooseFirstDevice);
  ASSERT_TRUE(paneShown(TormidaFrame::sExecuteTestPane));
  PointOfMeasurementTestView* lPane = frame().getPointOfMeasurementTestView();
  ASSERT_TRUE(guitest::waitUntil([&] { return lPane->mReportBT->IsEnabled(); }, 20000)) << "no verdict";
}

// From a saved report's next preparation back to the activities.
void backToActivities() {
  click("ID_MACHINETESTDETAILVIEW_BACKBT");
  click("ID_MACHINEINSTANCEVIEW_BACKBT");
  click("ID_MACHINESELECTION_BACKBT");
  ASSERT_TRUE(paneShown(TormidaFrame::sActivitySelectionPane));
}

void toReports() {
  click("ID_TORMIDAACTIVITY_VIEWMACHINEREPORTSBT");
  ASSERT_TRUE(paneShown(TormidaFrame::sHistoryReportPane));
  TestReportBrowserView* lBrowser = frame().getTestReportBrowserView();
  ASSERT_GE(lBrowser->mReportsModel->GetCount(), 1u);
  selectRow(lBrowser->mReportsList, 0);
}

class InspectionSizes : public testing::TestWithParam<FrameSize> {
 protected:
  void SetUp() override {
    std::setlocale(LC_CTYPE, "C.UTF-8");
    ASSERT_TRUE(guitest::showAndWait(&frame()));
    sizeFrame(GetParam().mSize);
  }
  void TearDown() override { EXPECT_THAT(mWatch.messages(), testing::IsEmpty()); }

  void judgeStep(const std::string& pStep) { judge(std::string(GetParam().mName) + "_" + pStep); }

  guitest::GtkMessageWatch mWatch;
};

TEST_P(InspectionSizes, EveryWizardStepIsWhole) {
  guitest::ScriptedDialogs lDialogs;
  ASSERT_NO_FATAL_FAILURE(waitForActivities());
  judgeStep("step0_activity");
  ASSERT_NO_FATAL_FAILURE(toSelection(std::string(GetParam().mName) + "_new_instance"));
  judgeStep("step1_selection");

  click("ID_MACHINESELECTION_TESTSELECTEDMACHINEBT");
  ASSERT_TRUE(paneShown(TormidaFrame::sMachineInstancePane));
  judgeStep("step2_machine");

  click("ID_MACHINEINSTANCEVIEW_EXECUTEALLTESTSBT");
  ASSERT_TRUE(paneShown(TormidaFrame::sMachineTestPane));
  judgeStep("step3_preparation");

  ASSERT_NO_FATAL_FAILURE(toVerdict());
  judgeStep("step4_measure");

  click("ID_MEASUREEXECUTIONVIEW_REPORTBT");
  ASSERT_TRUE(paneShown(TormidaFrame::sTestReportPane));
  judgeStep("step5_report");
  click("ID_TESTREPORTVIEW_SAVEBT");
  // The second queued test's preparation; back to the activities.
  ASSERT_NO_FATAL_FAILURE(backToActivities());

  ASSERT_NO_FATAL_FAILURE(toReports());
  judgeStep("step6_reports");
  click("ID_TESTREPORTBROWSERVIEW_BACKBT");
  EXPECT_TRUE(paneShown(TormidaFrame::sActivitySelectionPane));
}

INSTANTIATE_TEST_SUITE_P(Frame, InspectionSizes,
                         testing::Values(FrameSize{"minimum", wxDefaultSize}, FrameSize{"1000x700", wxSize(1000, 700)},
                                         FrameSize{"1600x1000", wxSize(1600, 1000)}),
                         [](const testing::TestParamInfo<FrameSize>& rInfo) {
                           return std::string(rInfo.param.mName) == "minimum" ? std::string("Minimum")
                                                                               : "S" + std::string(rInfo.param.mName);
                         });

// The user visits every step in a large frame, then drags the frame to its
// smallest on the preparation step and goes back step by step; each step,
// and the report browser, is whole at that size.
TEST(InspectionMinimum, EveryStepIsWholeAtTheSmallestFrameAfterTheOthers) {
  std::setlocale(LC_CTYPE, "C.UTF-8");
  guitest::GtkMessageWatch lWatch;
  guitest::ScriptedDialogs lDialogs;
  ASSERT_TRUE(guitest::showAndWait(&frame()));
  sizeFrame(wxSize(1600, 1000));
  ASSERT_NO_FATAL_FAILURE(waitForActivities());
  ASSERT_NO_FATAL_FAILURE(toSelection("after_new_instance"));
  click("ID_MACHINESELECTION_TESTSELECTEDMACHINEBT");
  click("ID_MACHINEINSTANCEVIEW_EXECUTEALLTESTSBT");
  ASSERT_NO_FATAL_FAILURE(toVerdict());
  click("ID_MEASUREEXECUTIONVIEW_REPORTBT");
  click("ID_TESTREPORTVIEW_SAVEBT");
  ASSERT_NO_FATAL_FAILURE(backToActivities());
  ASSERT_NO_FATAL_FAILURE(toReports());
  click("ID_TESTREPORTBROWSERVIEW_BACKBT");

  ASSERT_NO_FATAL_FAILURE(toSelection("after_new_instance"));
  click("ID_MACHINESELECTION_TESTSELECTEDMACHINEBT");
  click("ID_MACHINEINSTANCEVIEW_EXECUTEALLTESTSBT");
  ASSERT_TRUE(paneShown(TormidaFrame::sMachineTestPane));
  sizeFrame(wxDefaultSize);
  judge("after_step3_preparation");
  click("ID_MACHINETESTDETAILVIEW_BACKBT");
  ASSERT_TRUE(paneShown(TormidaFrame::sMachineInstancePane));
  judge("after_step2_machine");
  click("ID_MACHINEINSTANCEVIEW_BACKBT");
  ASSERT_TRUE(paneShown(TormidaFrame::sMachineSelectionPane));
  judge("after_step1_selection");
  click("ID_MACHINESELECTION_BACKBT");
  ASSERT_TRUE(paneShown(TormidaFrame::sActivitySelectionPane));
  judge("after_step0_activity");
  ASSERT_NO_FATAL_FAILURE(toReports());
  judge("after_step6_reports");
  click("ID_TESTREPORTBROWSERVIEW_BACKBT");
  EXPECT_THAT(lWatch.messages(), testing::IsEmpty());
}

}  // namespace
