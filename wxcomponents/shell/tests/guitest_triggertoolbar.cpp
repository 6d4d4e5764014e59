// The trigger tool bar on a triggered-FFT page and on a time page of a
// project: enabling, the editing label, the unit's values shown without
// overwriting typing, committed values written (the level also into the
// first level line), ranges following the device.
#include "wxcomponents/shell/triggertoolbar.h"

#include "wxcomponents/oscilloscope/oscilloscopemodel.h"
#include "wxcomponents/widgets/componentsmisc.h"

#include "guiharness.h"
#include "notebookframe.h"
#include "scripteddialogs.h"

#include "../../project/tests/projectfakes.h"

#include "wxcomponents/project/axessignal.h"
#include "wxcomponents/project/triggeredfftsignal.h"
#include "wxcomponents/project/views.h"

#include "rizazureva/processing/fftunit.h"
#include "rizazureva/processing/triggerunit.h"

#include <gtest/gtest.h>
#include <wx/aui/auibook.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/textctrl.h>

#include <memory>

namespace {

using shelltest::NotebookFrame;

// Each test gets a shown frame holding the bar and a project with one device and two pages,
// triggered FFT and time. show() selects a page and makes the bar refresh from it. The tests then
// either change the trigger unit and look at the controls, or send the controls' events to the bar
// and look at the unit.
class TriggerToolbarTest : public testing::Test {
 protected:
  void SetUp() override {
    mFrame = new NotebookFrame(wxSize(1150, 300));
    // The project needs the frame before createSignalViewDevice() below, which builds the pages in
    // its notebook.
    mProject->mFrame = mFrame;
    mBar = TriggerToolbar::create(mFrame);
    mFrame->getAuiManager().AddPane(mBar, wxAuiPaneInfo().Name("Trigger Commands").ToolbarPane().Top());
    mFrame->getAuiManager().Update();
    mFrame->Show();
    // A failed ASSERT in SetUp() skips the test body, but TearDown() still runs.
    ASSERT_TRUE(guitest::showAndWait(mFrame));
    mDevice = projecttest::usbDevice("KV-S-AAAAA1");
    ASSERT_TRUE(mProject->addSensorDeviceWrapper(mDevice));
    mWrapper = mProject->getSensorDeviceWrapper(*mDevice);
    const auto lSignal = boost::make_shared<TriggeredFFTSignal>();
    lSignal->setSignalType(kvo::SignalType::sTriggeredFFTAcc);
    mView = boost::make_shared<TriggeredFFTView>();
    mView->setId(L"Axes & FFT Acceleration 1");
    ASSERT_TRUE(mProject->createSignalViewDevice(lSignal, mView, mWrapper));
    mUnit = lSignal->getTriggerUnit();
    ASSERT_TRUE(mUnit);
    // A second line, which the level leaves alone.
    mView->getModel()->getLevelLines()->push_back(LevelLine());
    // back() is the page just created, so it has to be fetched before the next page is added.
    mTriggeredPage = mProject->getSensorDevices()->at(mWrapper).back();
    const auto lTimeView = boost::make_shared<TimeView>();
    lTimeView->setId(L"Axes 1");
    ASSERT_TRUE(mProject->createSignalViewDevice(boost::make_shared<AxesSignal>(), lTimeView, mWrapper));
    mTimePage = mProject->getSensorDevices()->at(mWrapper).back();
  }
  // The fixture's own references go first, then the project takes its wrappers down while the
  // frame still exists. The project's frame pointer is cleared before the frame goes. Destroy()
  // only schedules the deletion of a top-level window, so the final pump gives it the chance to
  // happen before the next test.
  void TearDown() override {
    mView.reset();
    mTriggeredPage.reset();
    mTimePage.reset();
    mProject->destroyAllSensorDeviceWrapper(false);
    mProject->mFrame = nullptr;
    mFrame->Destroy();
    guitest::pump(30);
  }
  // Puts the page into the project's selection, marks the selection as new, and runs the update-UI
  // handlers at once instead of waiting for idle time. The controls therefore show the state of
  // the unit as it is at this call.
  void show(const boost::shared_ptr<SignalViewDevice>& pPage) {
    const auto lSelection = mProject->getSelection();
    lSelection->mSignalViewDevice = pPage;
    mProject->markAsNew(lSelection.get(), true);
    mBar->UpdateWindowUI(wxUPDATE_UI_RECURSE);
  }
  // ChangeValue() sends no text event, so the Enter event made here is the only one the bar sees.
  // It carries the field as object and id, as one from the keyboard would.
  void enter(wxTextCtrl* pField, const wxString& pText) {
    pField->ChangeValue(pText);
    wxCommandEvent lEvent(wxEVT_TEXT_ENTER, pField->GetId());
    lEvent.SetEventObject(pField);
    lEvent.SetString(pText);
    mBar->GetEventHandler()->ProcessEvent(lEvent);
  }
  // True when all six controls listed have the wanted state. allEnabled(false) therefore means
  // that each of them is disabled, not merely that one is.
  bool allEnabled(bool pEnabled) {
    bool lAll = true;
    const wxWindow* lControls[] = {mBar->getModeCombo(),       mBar->getLevelField(), mBar->getSlopeChoice(),
                                   mBar->getStartTimeField(), mBar->getAxisBox(0),   mBar->getAxisBox(2)};
    for (const wxWindow* lControl : lControls)
      lAll = lAll && lControl->IsEnabled() == pEnabled;
    return lAll;
  }

  projecttest::FreshProject mProject;
  NotebookFrame* mFrame = nullptr;
  TriggerToolbar* mBar = nullptr;
  boost::shared_ptr<SensorDevice> mDevice;
  boost::shared_ptr<SensorDeviceWrapper> mWrapper;
  boost::shared_ptr<TriggerUnit> mUnit;
  boost::shared_ptr<TriggeredFFTView> mView;
  boost::shared_ptr<SignalViewDevice> mTriggeredPage, mTimePage;
};

TEST_F(TriggerToolbarTest, TriggeredPageEnablesAndShowsTheUnit) {
  // The unit is set before its page is shown, so these values can reach the controls only through
  // the refresh in show().
  mUnit->setMode(kvo::TriggerModeType::sSingle);
  mUnit->setLevel(2.5f);
  mUnit->setSlope(1);
  mUnit->setAxisEnabled(1, true);
  show(mTriggeredPage);
  EXPECT_TRUE(allEnabled(true));
  EXPECT_EQ(mBar->GetToolLabel(TriggerToolbar::sLabelId), "Trigger: Axes & FFT Acceleration 1");
  EXPECT_EQ(mBar->getModeCombo()->GetSelection(), 1);
  EXPECT_EQ(mBar->getModeCombo()->GetValue(), "SINGLE");
  EXPECT_EQ(mBar->getLevelField()->GetValue(), "2.5");
  EXPECT_EQ(mBar->getSlopeChoice()->GetStringSelection(), "POSITIVE");
  EXPECT_FALSE(mBar->getAxisBox(0)->IsChecked());
  EXPECT_TRUE(mBar->getAxisBox(1)->IsChecked());
  // The start time field shows the unit's stop time; the commit test below checks the same pairing
  // in the other direction.
  EXPECT_EQ(mBar->getStartTimeField()->GetValue(), kvo::floatToString(mUnit->getStopTime(), -1));
  guitest::pump(100);
  guitest::saveScreenshot(mBar, "enabled");

  // Leaving the triggered page must also take back what it had set: the controls go disabled and
  // the label loses the view's name.
  show(mTimePage);
  EXPECT_TRUE(allEnabled(false));
  EXPECT_EQ(mBar->GetToolLabel(TriggerToolbar::sLabelId), "Trigger: - ");
}

TEST_F(TriggerToolbarTest, CommittedValuesReachTheUnitAndTheLevelLine) {
  show(mTriggeredPage);
  enter(mBar->getLevelField(), "3");
  EXPECT_FLOAT_EQ(mUnit->getLevel(), 3.0f);
  EXPECT_DOUBLE_EQ(mView->getModel()->getLevelLines()->front().getValue(), 3.0);
  // back() is the line added in SetUp(); it keeps its 0 while the level moves the front line.
  EXPECT_DOUBLE_EQ(mView->getModel()->getLevelLines()->back().getValue(), 0.0);
  {
    // The answer is scripted before enter(), because the message box opens while the Enter event
    // is being processed.
    guitest::ScriptedDialogs lDialogs;  // no number: refused, nothing changes
    lDialogs.answerMessageBox(wxOK);
    enter(mBar->getLevelField(), "");
    ASSERT_EQ(lDialogs.calls().size(), 1u);
    // The limits come from the full scale times 9.81, as the ranges test checks: 5 * 9.81 = 49.05.
    // The squared sign is two UTF-8 bytes, hence FromUTF8().
    EXPECT_EQ(lDialogs.calls()[0].mText,
              wxString::FromUTF8("\"Level (m/s\xc2\xb2)\" must be a number from -49.05 to 49.05."));
  }
  EXPECT_FLOAT_EQ(mUnit->getLevel(), 3.0f);
  EXPECT_DOUBLE_EQ(mView->getModel()->getLevelLines()->front().getValue(), 3.0);

  // SetSelection() sends no event, so one is sent by hand. Its own selection stays 0, so the
  // expected slope of 1 can only have been read from the control.
  mBar->getSlopeChoice()->SetSelection(1);
  wxCommandEvent lSlope(wxEVT_CHOICE, TriggerToolbar::sSlopeId);
  mBar->GetEventHandler()->ProcessEvent(lSlope);
  EXPECT_EQ(mUnit->getSlope(), 1);
  mBar->getSlopeChoice()->SetSelection(0);
  mBar->GetEventHandler()->ProcessEvent(lSlope);
  EXPECT_EQ(mUnit->getSlope(), 0);

  mBar->getModeCombo()->SetSelection(1);
  wxCommandEvent lMode(wxEVT_COMBOBOX, TriggerToolbar::sModeId);
  mBar->GetEventHandler()->ProcessEvent(lMode);
  EXPECT_EQ(mUnit->getMode(), kvo::TriggerModeType::sSingle);

  for (int lAxis : {0, 1, 2}) mUnit->setAxisEnabled(lAxis, true);
  // Here the state travels in the event: SetInt(0) means unchecked. The Y box stands for axis 1,
  // so axes 0 and 2 must stay on.
  wxCommandEvent lAxisEvent(wxEVT_CHECKBOX, TriggerToolbar::sYAxisId);
  lAxisEvent.SetInt(0);
  mBar->GetEventHandler()->ProcessEvent(lAxisEvent);
  EXPECT_TRUE(mUnit->isAxisEnabled(0));
  EXPECT_FALSE(mUnit->isAxisEnabled(1));
  EXPECT_TRUE(mUnit->isAxisEnabled(2));

  enter(mBar->getStartTimeField(), "-100");
  EXPECT_FLOAT_EQ(mUnit->getStopTime(), -100.0f);

  // A field being edited keeps what the user typed.
  mBar->getLevelField()->ChangeValue("");
  guitest::typeInto(mBar->getLevelField(), "7");
  // The unit now differs from the field, where the typed 7 is not yet committed. The refresh has a
  // 9 to show and must hold it back.
  mUnit->setLevel(9.0f);
  mBar->UpdateWindowUI(wxUPDATE_UI_RECURSE);
  EXPECT_EQ(mBar->getLevelField()->GetValue(), "7");
}

TEST_F(TriggerToolbarTest, RangesFollowTheDevice) {
  show(mTriggeredPage);
  // The window owns its validator, so these pointers hold only until another validator is set.
  auto* lStart = dynamic_cast<NumberValidator*>(mBar->getStartTimeField()->GetValidator());
  auto* lLevel = dynamic_cast<NumberValidator*>(mBar->getLevelField()->GetValidator());
  ASSERT_NE(lStart, nullptr);
  ASSERT_NE(lLevel, nullptr);
  // The lower limit shrinks as the rate grows: at 10000 samples per second it is -262144 * 1000 /
  // 10000 = -26214.4, at 20000 half of that. The upper limit does not depend on the device.
  EXPECT_DOUBLE_EQ(lStart->getMinimum(), -262144.0 * 1000.0 / mDevice->getSampleRate());
  EXPECT_DOUBLE_EQ(lStart->getMaximum(), 3600000.0);
  EXPECT_DOUBLE_EQ(lLevel->getMinimum(), -mDevice->getFullScale() * 9.81);
  EXPECT_DOUBLE_EQ(lLevel->getMaximum(), mDevice->getFullScale() * 9.81);
  // The same device: the validators stay (not made anew at every idle pass).
  mBar->UpdateWindowUI(wxUPDATE_UI_RECURSE);
  // Pointers are compared, not ranges: SetValidator() deletes the old validator and stores a
  // clone, even when the limits are equal.
  EXPECT_EQ(mBar->getStartTimeField()->GetValidator(), lStart);
}

}  // namespace
