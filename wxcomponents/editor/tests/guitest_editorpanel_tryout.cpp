// Trying a measure on a simulated sensor from the measure page: the view in
// "ID_SIGNALVIEWPANEL", unchanged choices building no new view, TimeModule
// on one axis becoming "XY", the stored parameters applied to the view and
// captured back on save, the page's thresholds reaching the view, the
// missing-choice boxes, and the redraw loop stopped by save, cancel and
// clearing the page.
#include "support_editorpanel.h"

#include "wxcomponents/oscilloscope/oscctrl.h"
#include "wxcomponents/editor/qmeditorfrequencytestview.h"
#include "wxcomponents/editor/qmeditortimetestview.h"
#include "wxcomponents/oscilloscope/oscilloscopemodel.h"
#include "wxcomponents/oscilloscope/oscilloscopepanel.h"
#include "wxcomponents/project/tests/projectfakes.h"
#include "wxcomponents/shell/notifyprocessevent.h"
#include "wxcomponents/spectrum/spectrum.h"

#include "rizazureva/devices/devicedirectory.h"
#include "rizazureva/processing/moduleunit.h"
#include "rizazureva/testsupport/ftdisim_support.h"

#include <atomic>
#include <clocale>

#include <spawn.h>
#include <sys/wait.h>

using namespace editortest;

// First, before this program's editor opens a database: the child program
// uses the same user data folder.
TEST(EditorTryOutExit, AProgramEndingDuringATryOutEndsWithStatusZero) {
  // posix_spawn wants an array of non-const pointers closed by a null entry, hence the cast; it
  // does not write to the strings.
  char* const lArguments[] = {const_cast<char*>(KVO_TRYOUT_EXIT_CHILD), nullptr};
  pid_t lChild = -1;
  // Returns 0 or an error number directly and does not report through errno. Passing environ gives
  // the child this program's environment.
  ASSERT_EQ(::posix_spawn(&lChild, KVO_TRYOUT_EXIT_CHILD, nullptr, nullptr, lArguments, environ), 0);
  int lStatus = -1;
  ASSERT_EQ(::waitpid(lChild, &lStatus, 0), lChild);
  // A crash while the child shuts down ends it by a signal, not by an exit status. WEXITSTATUS has
  // a meaning only when WIFEXITED is true, so this check must come first.
  ASSERT_TRUE(WIFEXITED(lStatus)) << "signal " << (WIFSIGNALED(lStatus) ? WTERMSIG(lStatus) : 0);
  EXPECT_EQ(WEXITSTATUS(lStatus), 0);
}

// Puts one simulated sensor below the editor panel. The device found by the scan joins the
// project, its readers are posted to the frame as events, and the handler bound there runs them on
// the GUI side.
class EditorTryOut : public EditorPanelTest {
 protected:
  void SetUp() override {
    std::setlocale(LC_CTYPE, "C.UTF-8");
    // The simulated USB devices must be in place before the scan, which finds this one by its
    // serial "USB1".
    mSim.reset(new ftdisim::SimDevices(
        {"ftdi_serial = USB1\nserial_number = SER1\nsignal_x = 80 5 0\nsignal_y = 160 2 0\nsignal_z = 40 3 0\n"}));
    mProject.reset(new projecttest::FreshProject);
    {
      // The block limits the fake time to the scan; the try-outs that follow run after it is gone.
      ftdisim::FakeTime lTime;
      ASSERT_TRUE(DeviceDirectory::scanUSBDevice(L"USB1", L"Quillmeter", mDevice));
    }
    // The device takes the callback when it is added; the frame comes later
    // and goes after the reader stopped.
    (*mProject)->setNotifyCallback([this](boost::shared_ptr<DeviceReader> pReader) {
      // Without a frame nothing is posted and the callback returns false. That is the case until
      // SetUp ends and again from TearDown on.
      wxFrame* lTarget = mTarget.load();
      return lTarget && kvo::postNotifyProcessEvent(lTarget, nullptr, pReader);
    });
    ASSERT_TRUE((*mProject)->addSensorDeviceWrapper(mDevice));
    EditorPanelTest::SetUp();
    // The handler is bound before the frame becomes the target, so no posted event can arrive at a
    // frame that does not know it.
    mFrame->frame()->Bind(wxEVT_NOTIFY_PROCESS, [](NotifyProcessEvent& rEvent) { kvo::runNotifiedReader(rEvent); });
    mTarget.store(mFrame->frame());
  }
  void TearDown() override {
    // Each pointer is checked because TearDown also runs when SetUp stopped at a failed ASSERT,
    // with the device perhaps never found.
    if (mDevice && mDevice->getDeviceReader() && mDevice->getDeviceReader()->isRunning())
      mDevice->getDeviceReader()->stop();
    // Must precede the base TearDown: a callback still holding the frame as its target would post
    // to a window being destroyed. After that the project goes before the device, and the
    // simulation below both goes last.
    mTarget.store(nullptr);
    EditorPanelTest::TearDown();
    mProject.reset();
    mDevice.reset();
    mSim.reset();
  }

  NewMeasurement* page() { return mPanel->mMeasurePage; }
  void openMeasure() {
    selectText("Vibration");
    menu(QMEditorPanel::ID_MODIFY_MEASURE);
    ASSERT_EQ(ed().mGUIState, QMEditor::QMED_MEASURE_EDITING);
  }
  void tryOut(const char* pSignal, const char* pAxis) {
    page()->mSignalCombo->SetValue(pSignal);
    page()->mAxisCombo->SetValue(pAxis);
    click("ID_NEWMEASUREMENT_SIMULATEMEASUREMENTBT");
  }
  // Commits before the measure page is opened, since the page's edit runs in a transaction of its
  // own and has to find these values stored.
  void storeParameters(const ParameterTuple& pRow) {
    engine().pushTransaction();
    ASSERT_TRUE(engine().updateById(pRow));
    engine().popCommitTransaction();
  }
  bool timerRunning() { return ed().mRedrawTimer && ed().mRedrawTimer->IsRunning(); }

  // Atomic so that the notify callback may load it on another thread than the one that sets and
  // clears it.
  std::atomic<wxFrame*> mTarget{nullptr};
  std::unique_ptr<ftdisim::SimDevices> mSim;
  std::unique_ptr<projecttest::FreshProject> mProject;
  boost::shared_ptr<SensorDevice> mDevice;
};

TEST_F(EditorTryOut, TimeModuleOnOneAxisBecomesXYAndRunsInTheSignalPanel) {
  openMeasure();
  ASSERT_EQ(page()->mInputDeviceCombo->GetCount(), 1u);
  EXPECT_EQ(page()->mInputDeviceCombo->GetSelection(), 0);
  tryOut("TimeModule", "y");
  EXPECT_EQ(page()->mAxisCombo->GetValue(), "XY");
  auto lView = boost::dynamic_pointer_cast<TimeTestView>(ed().mTestView);
  ASSERT_TRUE(lView);
  EXPECT_EQ(lView->mSignalCode, 1);
  // The axes are a bit mask with x = 1, y = 2 and z = 4: "XY" gives 1 + 2 = 3, and the "XZ" of a
  // later test 1 + 4 = 5.
  EXPECT_EQ(lView->mAxes, 3u);
  ASSERT_TRUE(lView->mModuleUnit);
  EXPECT_EQ(lView->mContainer, page()->mSignalViewPanel);
  EXPECT_TRUE(timerRunning());
  const auto lTracks = lView->mModel->getTracks()->getTracks();
  // TimeModule draws one track for its two axes, whereas "XYZ" with TimeAcceleration gives three.
  // The check also guards the access to the first track below.
  ASSERT_EQ(lTracks.size(), 1u);
  EXPECT_TRUE(guitest::waitUntil([&] { return lTracks[0]->getSamples()->size() > 2000; }, 10000));
  guitest::pump(500);
  guitest::saveScreenshot(mPanel, "qmeditorpanel_tryout");
}

TEST_F(EditorTryOut, UnchangedChoicesKeepTheViewAndAnotherAxisBuildsANewOne) {
  openMeasure();
  tryOut("TimeAcceleration", "x");
  // Holding the first view keeps it alive, so a new view cannot be given the same address and the
  // comparisons of pointers below are reliable.
  const boost::shared_ptr<ITestView> lFirst = ed().mTestView;
  ASSERT_TRUE(lFirst);
  click("ID_NEWMEASUREMENT_SIMULATEMEASUREMENTBT");
  EXPECT_EQ(ed().mTestView, lFirst);
  tryOut("TimeAcceleration", "XYZ");
  auto lView = boost::dynamic_pointer_cast<TimeTestView>(ed().mTestView);
  ASSERT_TRUE(lView);
  EXPECT_NE(ed().mTestView, lFirst);
  EXPECT_EQ(lView->mModel->getTracks()->getTracks().size(), 3u);
}

TEST_F(EditorTryOut, TheStoredTimeScalesReachTheViewAndTheViewsComeBackOnSave) {
  ParameterTuple lRow = mF.mParameters;
  lRow.XSCALE = 20;
  lRow.YSCALE = 2;
  storeParameters(lRow);
  openMeasure();
  tryOut("TimeAcceleration", "XZ");
  auto lView = boost::dynamic_pointer_cast<TimeTestView>(ed().mTestView);
  ASSERT_TRUE(lView);
  EXPECT_EQ(lView->mAxes, 5u);
  EXPECT_DOUBLE_EQ(lView->mModel->getSetting()->getXScale(), 20.0);
  for (const auto& rTrack : lView->mModel->getTracks()->getTracks()) EXPECT_FLOAT_EQ(rTrack->getYScale(), 2.0f);
  lView->mModel->getSetting()->setXScale(100.0);
  // The row has one Y scale for all tracks, so they are set alike and the saved value does not
  // depend on which track is read.
  for (const auto& rTrack : lView->mModel->getTracks()->getTracks()) rTrack->setYScale(0.5f);
  click("ID_NEWMEASUREMENT_SAVEMEASUREMENTBT");
  ASSERT_EQ(ed().mGUIState, QMEditor::QMED_IDLE);
  EXPECT_FALSE(ed().mTestView);
  EXPECT_FALSE(timerRunning());
  ParameterTuple lSaved(mF.mParameters.ID_PK);
  ASSERT_TRUE(read(lSaved));
  EXPECT_FLOAT_EQ(lSaved.XSCALE, 100.0f);
  EXPECT_FLOAT_EQ(lSaved.YSCALE, 0.5f);
  // Saving with a time view writes 0 to both filters; without a view the stored -1 stays, and a
  // spectrum view leaves FILTERLP at -1 too.
  EXPECT_FLOAT_EQ(lSaved.FILTERLP, 0.0f);
  EXPECT_FLOAT_EQ(lSaved.FILTERHP, 0.0f);
  MeasureTuple lMeasure(mF.mVibration.ID_PK);
  ASSERT_TRUE(read(lMeasure));
  EXPECT_EQ(lMeasure.AXIS_FK, 4);  // "XZ"
}

TEST_F(EditorTryOut, TheStoredSpectrumSettingsReachTheViewAndComeBackOnSave) {
  ParameterTuple lRow = mF.mParameters;
  lRow.FREQXMEASUREUNIT_FK = 0;
  lRow.FFTPOINTS = 8192;
  lRow.LASTSPECTRUMWEIGHT = 4;
  lRow.FREQXMAX = 1000;
  storeParameters(lRow);
  openMeasure();
  tryOut("FrequencyVelocity", "z");
  auto lView = boost::dynamic_pointer_cast<FrequencyTestView>(ed().mTestView);
  ASSERT_TRUE(lView);
  EXPECT_EQ(lView->mSignalCode, 4);
  const boost::shared_ptr<SpectrumViewSetting> lSetting = lView->mModel->getSetting();
  EXPECT_EQ(lSetting->getXMeasurementUnit(), kvo::SpectrumXMeasurementUnit::sRPM);
  // Resolution and FFT points are inversely related: 8192 points give 60, and the 30 set below is
  // saved as 16384. The weight is stored as its reciprocal: 4 becomes 0.25 in the view, and 0.5
  // returns as 2.
  EXPECT_FLOAT_EQ(lSetting->getFFTSpectrumResolution(), 60.0f);
  EXPECT_FLOAT_EQ(lSetting->getLastSpectrumWeight(), 0.25f);
  EXPECT_DOUBLE_EQ(lSetting->getRangeHzMax(), 1000.0);
  lSetting->setFFTSpectrumResolution(30.0f);
  lSetting->setLastSpectrumWeight(0.5f);
  click("ID_NEWMEASUREMENT_SAVEMEASUREMENTBT");
  ASSERT_EQ(ed().mGUIState, QMEditor::QMED_IDLE);
  ParameterTuple lSaved(mF.mParameters.ID_PK);
  ASSERT_TRUE(read(lSaved));
  EXPECT_EQ(lSaved.FFTPOINTS, 16384);
  EXPECT_EQ(lSaved.LASTSPECTRUMWEIGHT, 2);
  EXPECT_EQ(lSaved.FREQXMEASUREUNIT_FK, 0);
  EXPECT_FLOAT_EQ(lSaved.FILTERLP, -1.0f);
}

TEST_F(EditorTryOut, ThePagesThresholdsReachTheRunningView) {
  openMeasure();
  tryOut("TimeAcceleration", "x");
  ASSERT_TRUE(ed().mTestView);
  auto lView = boost::dynamic_pointer_cast<TimeTestView>(ed().mTestView);
  EXPECT_EQ(lView->mThresholds.size(), 1u);
  click("ID_NEWMEASUREMENT_ADDTHRESHOLDBT");
  // The same view object sees the added row at once, without a second click on the simulate
  // button.
  EXPECT_EQ(lView->mThresholds.size(), 2u);
  click("ID_NEWMEASUREMENT_REMOVEALLTHRESHOLDSBT");
  EXPECT_TRUE(lView->mThresholds.empty());
}

TEST_F(EditorTryOut, MissingChoicesAreReportedAndBuildNothing) {
  guitest::ScriptedDialogs lDialogs;
  openMeasure();
  const struct {
    const char *mSignal, *mAxis;
    bool mNoDevice;
    const char* mText;
  } sCases[] = {{"", "x", false, "No signal selected!"},
                {"TimeAcceleration", "", false, "No axis selected!"},
                {"TimeAcceleration", "x", true, "No device selected!"}};
  for (const auto& rCase : sCases) {
    SCOPED_TRACE(rCase.mText);
    // Taking the selection away lasts beyond the loop's turn, so the case without a device has to
    // be the last one.
    if (rCase.mNoDevice) page()->mInputDeviceCombo->SetSelection(wxNOT_FOUND);
    lDialogs.answerMessageBox(wxOK);
    tryOut(rCase.mSignal, rCase.mAxis);
    ASSERT_FALSE(lDialogs.calls().empty());
    // The recorded calls add up over the cases, so the latest one is compared.
    EXPECT_EQ(lDialogs.calls().back().mText, rCase.mText);
    EXPECT_EQ(lDialogs.calls().back().mCaption, "Error");
    EXPECT_FALSE(ed().mTestView);
  }
  // An entry whose device left the project reads as no device.
  page()->mInputDeviceCombo->SetSelection(0);
  (*mProject)->destroyAllSensorDeviceWrapper(false);
  lDialogs.answerMessageBox(wxOK);
  tryOut("TimeAcceleration", "x");
  EXPECT_EQ(lDialogs.calls().back().mText, "No device selected!");
  EXPECT_FALSE(ed().mTestView);
}

TEST_F(EditorTryOut, CancelAndClearingThePageStopTheRedrawLoop) {
  openMeasure();
  tryOut("TimeAcceleration", "x");
  ASSERT_TRUE(timerRunning());
  click("ID_NEWMEASUREMENT_CANCELMEASUREMENTBT");
  EXPECT_FALSE(ed().mTestView);
  EXPECT_FALSE(timerRunning());
  // The view's window is gone from the panel too, leaving it empty for the next try-out.
  EXPECT_EQ(page()->mSignalViewPanel->GetChildren().size(), 0u);

  openMeasure();
  tryOut("TimeAcceleration", "x");
  ASSERT_TRUE(timerRunning());
  // Clears the form directly while the edit is still open, a way to end the view that passes
  // through neither save nor cancel.
  ed().clearMeasureForm();
  EXPECT_FALSE(ed().mTestView);
  EXPECT_FALSE(timerRunning());
  // The last selection is forgotten: the same choices build a view again.
  tryOut("TimeAcceleration", "x");
  EXPECT_TRUE(ed().mTestView);
  // Shutdown releases view, timer and device.
  ed().shutdown();
  EXPECT_FALSE(ed().mTestView);
  EXPECT_FALSE(ed().mRedrawTimer);
  EXPECT_FALSE(ed().mTestDevice);
  EXPECT_FALSE(ed().mLastTestDevice);
  EXPECT_EQ(ed().getPanel(), nullptr);
}

TEST_F(EditorTryOut, TimeRmsShowsVelocityLabelsAndAccelerationKeepsTheBarsOwn) {
  openMeasure();
  // Looks the view up on every call, because another signal builds a new one. If a part is
  // missing, the text "none" makes the comparison fail without following a null pointer.
  const auto lLabels = [this]() {
    auto lView = boost::dynamic_pointer_cast<TimeTestView>(ed().mTestView);
    OscilloscopeControl* lControl = lView && lView->mPanel ? lView->mPanel->getOscilloscopeControl() : nullptr;
    return lControl ? lControl->mYScaleST->GetLabel() + "|" + lControl->mYOffsetST->GetLabel() : wxString("none");
  };
  tryOut("TimeRMS", "x");
  EXPECT_EQ(lLabels(), "Y Scale (mm/s/div)|Y Offset (mm/s)");
  tryOut("TimeAcceleration", "x");
  EXPECT_EQ(lLabels(), wxString::FromUTF8("Y Scale (m/s\xc2\xb2/div)|Y Offset (m/s\xc2\xb2)"));
}
