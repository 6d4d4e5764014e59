// The inspection program's panels and dialog with a resource file that
// lacks their layouts: the error text, null control pointers, empty windows
// that can still be shown, and no crash.
#include "wxcomponents/inspection/machineinstancepointview.h"
#include "wxcomponents/inspection/machineinstanceview.h"
#include "wxcomponents/inspection/machineselection.h"
#include "wxcomponents/inspection/newmachineinstance.h"
#include "wxcomponents/inspection/pointofmeasurementtestview.h"
#include "wxcomponents/inspection/testreportbrowserview.h"
#include "wxcomponents/inspection/testreportview.h"
#include "wxcomponents/inspection/tormidaactivityselection.h"

#include "guiharness.h"

#include "wxcomponents/shell/xmlresources.h"

#include <gtest/gtest.h>
#include <wx/ffile.h>
#include <wx/log.h>
#include <wx/xrc/xmlres.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// Collects the framework's error messages while it lives.
class ErrorCapture : public wxLog {
 public:
  // Becomes the log target at once, with mErrors already built because it is declared before
  // mPrevious. Captures may be nested but must end in reverse order, since each destructor puts
  // back the target found here.
  ErrorCapture() : mPrevious(wxLog::SetActiveTarget(this)) {}
  ~ErrorCapture() override { wxLog::SetActiveTarget(mPrevious); }
  std::size_t countOf(const wxString& pText) const {
    std::size_t lCount = 0;
    // Counts messages, not occurrences: one message holding the text twice adds 1.
    for (const wxString& rMessage : mErrors) lCount += rMessage.Contains(pText) ? 1 : 0;
    return lCount;
  }
  std::vector<wxString> mErrors;

 protected:
  void DoLogRecord(wxLogLevel pLevel, const wxString& pMessage, const wxLogRecordInfo&) override {
    // Warnings and lower levels are dropped, and nothing is passed on to the previous target.
    if (pLevel == wxLOG_Error) mErrors.push_back(pMessage);
  }

 private:
  wxLog* mPrevious;
};

// The shipped resource file is replaced by one without the inspection
// layouts while the test runs.
class MissingLayoutsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    wxFFile lFile("other_layouts.xrc", "w");
    ASSERT_TRUE(lFile.IsOpened());
    lFile.Write(R"(<?xml version="1.0" encoding="UTF-8"?>
<resource xmlns="http://www.wxwidgets.org/wxxrc" version="2.5.3.0">
  <object class="wxPanel" name="ID_SOMETHING_ELSE"/>
</resource>
)");
    // Closed before loading, so that the whole text is on disk when the resource system reads it.
    lFile.Close();
    // The resource system is one object for the whole process and searches every loaded file, so
    // the shipped layouts must be taken out; a replacement loaded beside them would leave them
    // findable.
    ASSERT_TRUE(wxXmlResource::Get()->Unload(kvo::sDialogResourceFile));
    ASSERT_TRUE(wxXmlResource::Get()->Load("other_layouts.xrc"));
  }
  void TearDown() override {
    wxXmlResource::Get()->Unload("other_layouts.xrc");
    // Later tests in the same process need the shipped layouts again.
    EXPECT_TRUE(wxXmlResource::Get()->Load(kvo::sDialogResourceFile));
  }
};

// The part of the framework's error message that marks a failed layout lookup. It is matched as a
// piece, so the resource name in the same message doesn't matter.
const wxString sMissing = "Missing wxXmlResource::Get()->Load() in OnInit()?";

// The panels are made with new and the frame's client window as parent, which deletes them; the
// test frees none itself.
TEST_F(MissingLayoutsTest, PanelsAreEmptyWithNullPointers) {
  guitest::TestFrame lFrame(wxSize(400, 300));
  ErrorCapture lErrors;
  std::vector<wxPanel*> lPanels;
  auto* lActivities = new TormidaActivitySelection(lFrame.client());
  EXPECT_EQ(lActivities->mTestMachineBT, nullptr);
  EXPECT_EQ(lActivities->mViewMachineReportsBT, nullptr);
  auto* lInstanceView = new MachineInstanceView(lFrame.client());
  EXPECT_EQ(lInstanceView->mMachineImageISP, nullptr);
  EXPECT_EQ(lInstanceView->mPrevBT, nullptr);
  EXPECT_EQ(lInstanceView->mExecuteAllTestsBT, nullptr);
  auto* lPointView = new MachineInstancePointView(lFrame.client());
  EXPECT_EQ(lPointView->mDetailImageISP, nullptr);
  EXPECT_EQ(lPointView->mPreparationInstructionsHW, nullptr);
  auto* lExecution = new PointOfMeasurementTestView(lFrame.client());
  EXPECT_EQ(lExecution->mTestViewP, nullptr);
  EXPECT_EQ(lExecution->mLowerLimit, nullptr);
  EXPECT_EQ(lExecution->mTestLogHW, nullptr);
  EXPECT_EQ(lExecution->mReportBT, nullptr);
  auto* lReport = new TestReportView(lFrame.client());
  EXPECT_EQ(lReport->mReportHW, nullptr);
  EXPECT_EQ(lReport->mOperatorNotesTC, nullptr);
  auto* lSelection = new MachineSelection(lFrame.client());
  EXPECT_EQ(lSelection->mModelP, nullptr);
  EXPECT_EQ(lSelection->mCreateBT, nullptr);
  EXPECT_EQ(lSelection->mModelsList, nullptr);
  EXPECT_EQ(lSelection->mInstancesList, nullptr);
  ASSERT_TRUE(lSelection->mModelsModel);  // the models are there to fill
  ASSERT_TRUE(lSelection->mInstancesModel);
  // Adding a row must work with no list attached to the model.
  lSelection->mInstancesModel->addMachineInstance(MachineInstanceTuple());
  auto* lBrowser = new TestReportBrowserView(lFrame.client());
  EXPECT_EQ(lBrowser->mReportHW, nullptr);
  EXPECT_EQ(lBrowser->mReportsList, nullptr);
  ASSERT_TRUE(lBrowser->mReportsModel);
  // One message for each of the seven panels: the searches for single controls after a failed
  // layout add none with this text.
  EXPECT_EQ(lErrors.countOf(sMissing), 7u);
  for (wxPanel* lPanel : std::initializer_list<wxPanel*>{lActivities, lInstanceView, lPointView, lExecution, lReport,
                                                          lSelection, lBrowser}) {
    EXPECT_NE(lPanel->GetHandle(), nullptr);  // still a window
    EXPECT_EQ(lPanel->GetChildren().GetCount(), 0u);
    lFrame.client()->GetSizer()->Add(lPanel, 1, wxEXPAND);
  }
  EXPECT_TRUE(lFrame.showAndWait());
}

TEST_F(MissingLayoutsTest, TheDialogIsEmptyAndRefusesToConfirm) {
  guitest::TestFrame lFrame(wxSize(400, 300));
  ErrorCapture lErrors;
  // Declared after the frame, so it is destroyed before its parent.
  NewMachineInstance lDialog;
  // Create reports success even without the layout, as the dialog window itself exists.
  EXPECT_TRUE(lDialog.Create(lFrame.frame()));
  EXPECT_EQ(lErrors.countOf(sMissing), 1u);
  EXPECT_EQ(lDialog.mMachineModelsCB, nullptr);
  EXPECT_EQ(lDialog.mSerialNumberTC, nullptr);
  EXPECT_EQ(lDialog.mLocationST, nullptr);
  EXPECT_NE(lDialog.GetHandle(), nullptr);
  // The choice and the text fields are null here, so Validate has to cope with that and still
  // answer false.
  EXPECT_FALSE(lDialog.Validate());
}

}  // namespace
