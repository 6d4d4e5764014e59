// The live measure of step 4: its set-up, the bridge of reader notifications
// to the GUI thread, the threshold evaluation with the HTML test log, and
// the report of the measure that ended.
#include "galdrun/tormidaapp.h"

#include "galdrun/tormidaframe.h"
#include "galdrun/tormidaparameters.h"
#include "galdrun/tormidatext.h"

#include "rizazureva/foundation/counter.h"
#include "rizazureva/foundation/log.h"
#include "wxcomponents/widgets/htmlpage.h"
#include "wxcomponents/shell/newview.h"
#include "wxcomponents/inspection/pointofmeasurementtestview.h"
#include "wxcomponents/editor/qmeditorfrequencytestview.h"
#include "wxcomponents/modelsdb/qmeditorqueryengine.h"
#include "wxcomponents/modelsdb/qmeditorrows.h"
#include "wxcomponents/editor/qmeditortimetestview.h"
#include "wxcomponents/oscilloscope/oscilloscopemodel.h"
#include "wxcomponents/project/applicationproject.h"
#include "wxcomponents/shell/notifyprocessevent.h"
#include "wxcomponents/widgets/userdialogs.h"
#include "wxcomponents/spectrum/spectrum.h"
#include "wxcomponents/spectrum/spectrumpanelmodel.h"

#include "rizazureva/devices/sensordevice.h"

#include <boost/date_time/posix_time/posix_time.hpp>
#include <boost/make_shared.hpp>

namespace {

// Local wall-clock time in the form kvo::timeText gives, taken afresh on each call, so a log block
// carries the moment it was written.
std::wstring nowText() { return kvo::timeText(boost::posix_time::second_clock::local_time()); }

// How often a running measure's reader is checked for the end of its data.
const int sNoDataCheckMs = 250;

// The device as the device dialog lists it.
wxString testDeviceText(const boost::shared_ptr<SensorDeviceWrapper>& pDevice) {
  // A null device or an empty wrapper gives empty text, so the error messages of checkTestStarted
  // and onNoDataTimer can be built when no sensor was chosen.
  if (!pDevice || !pDevice->getSensorDevice()) return wxString();
  return wxString(kvo::getSensorDeviceLabel(pDevice->getSensorDevice().get()));
}

}  // namespace

// Builds the view of the current measure on the device chosen in the dialog. It reads the
// container from the frame and sets mTestDevice on the way, so setupTestView has to clear the old
// view and device before calling it.
boost::shared_ptr<ITestView> TormidaApp::createTestView() {
  const boost::shared_ptr<SensorDevice> lChosen =
      mDeviceDialog ? mDeviceDialog->getSelectedSensorDevice() : boost::shared_ptr<SensorDevice>();
  // No dialog or no choice passes an empty wrapper on. The device used below is the one the
  // project's selection then holds, not lChosen itself; the selection's weak pointer is locked
  // here and the result may be empty.
  mProject->selectSensorDevice(lChosen ? mProject->getSensorDeviceWrapper(*lChosen)
                                       : boost::shared_ptr<SensorDeviceWrapper>(),
                               true);
  const boost::shared_ptr<ApplicationProject::Selection> lSelection = mProject->getSelection();
  boost::shared_ptr<SensorDeviceWrapper> lDevice =
      lSelection ? lSelection->mDeviceWrapper.lock() : boost::shared_ptr<SensorDeviceWrapper>();

  // A tuple is built with just its key, and retrieveById looks up the row by it.
  SignalTuple lSignal(mCurrentMeasure.SIGNAL_FK);
  mQueryEngine->retrieveById(lSignal);
  AxisTuple lAxes(mCurrentMeasure.AXIS_FK);
  mQueryEngine->retrieveById(lAxes);
  unsigned int lMask = kvo::axesMask(lAxes.NAME);

  const int lSignalCode = mCurrentMeasure.SIGNAL_FK;
  boost::shared_ptr<ITestView> lView;
  // Signal codes from 3 up are measured as a spectrum and lower ones over time: 2 gives a
  // TimeTestView, 3 a FrequencyTestView. setupTestView later tells the two apart by dynamic_cast.
  if (lSignalCode >= 3)
    lView = boost::make_shared<FrequencyTestView>();
  else
    lView = boost::make_shared<TimeTestView>();
  TormidaFrame* lFrame = getFrame();
  wxWindow* lContainer = lFrame ? lFrame->getPointOfMeasurementTestView()->mTestViewP : nullptr;
  // Held by the application because getTestReader finds the running reader through it; the timer
  // and the notifications depend on that reader.
  mTestDevice = lDevice;
  lView->buildNetwork(lSignalCode, lMask, lDevice, lContainer);
  return lView;
}

// Resets what the last measure left, builds the new view, then gives it thresholds and display
// parameters. Without a frame nothing is touched. mCurrentTest and mCurrentMeasure must be set
// beforehand, as the log header and all the row lookups come from them.
void TormidaApp::setupTestView() {
  TormidaFrame* lFrame = getFrame();
  if (!lFrame) return;
  // Lives to the end of the method, so the lookups in createTestView fall into its scope as well.
  AutoTransaction lTransaction;
  // Two clocks are taken: the wall clock for the time shown in the log, the steady clock for the
  // elapsed time, which a change of the system time must not shorten or stretch.
  mTestStartTime = boost::posix_time::second_clock::local_time();
  mTestStartTicks = std::chrono::steady_clock::now();
  mTestDecided = false;
  PointOfMeasurementTestView* lPane = lFrame->getPointOfMeasurementTestView();
  wxWindow* lContainer = lPane->mTestViewP;
  kvo::setHtmlPage(lPane->mTestLogHW, wxString());
  kvo::setHtmlPage(lPane->mTestLogHW, kvo::testLogHeader(kvo::timeText(mTestStartTime), mCurrentTest.NAME));
  // buildTestReport reads these two lists, so hits left from the previous measure would appear in
  // the next report and turn its verdict.
  mExceededWarnings.clear();
  mExceededThresholds.clear();
  // The old view first: its chain leaves the device before the new one joins.
  mTestView.reset();
  mTestDevice.reset();
  if (lContainer) lContainer->DestroyChildren();
  mTestDuration = mCurrentMeasure.DURATION;
  mTestView = createTestView();

  // The measure refers to a list of thresholds, and the rows sharing that list's key are its
  // limits. The view gets them for testing and mThresholds keeps a copy.
  std::vector<ThresholdTuple> lRows;
  mQueryEngine->retrieveAllByCondition(lRows, L"THRESHOLD_LIST_FK", mCurrentMeasure.THRESHOLD_LIST_FK);
  std::vector<kvo::Threshold> lThresholds;
  for (const ThresholdTuple& rRow : lRows) lThresholds.push_back(ThresholdItem(rRow).mThreshold);
  mTestView->setThresholds(lThresholds);
  mThresholds = lThresholds;

  ParameterTuple lParameters(mCurrentMeasure.PARAMETER_FK);
  mQueryEngine->retrieveById(lParameters);
  // The view's concrete type decides which part of the PARAMETERS row applies: the X and Y scales
  // for a time view, the range, unit and resolution settings for a spectrum.
  if (TimeTestView* lTime = dynamic_cast<TimeTestView*>(mTestView.get())) {
    kvo::applyTimeParameters(*lTime, lParameters);
    if (lTime->mPanelModel) {
      lTime->mPanelModel->setPanelSetting(boost::make_shared<OscilloscopePanelSetting>(false));
    }
  } else if (FrequencyTestView* lFrequency = dynamic_cast<FrequencyTestView*>(mTestView.get())) {
    if (lFrequency->mModel && lFrequency->mModel->getSetting()) {
      kvo::applySpectrumParameters(*lFrequency->mModel->getSetting(), lParameters);
      lFrequency->mModel->markAsNew(lFrequency->mModel->getSetting().get(), true);
    }
    if (lFrequency->mPanelModel) {
      lFrequency->mPanelModel->setSetting(boost::make_shared<SpectrumPanelSetting>(false));
    }
  } else {
    KVO_ASSERT(false, "bug");
  }
  if (lContainer) lContainer->Layout();
  // Started last, when device and view are in place. It ticks every 250 ms until checkTestStarted
  // or onNoDataTimer stops it.
  mNoDataTimer.Start(sNoDataCheckMs);
}

// A borrowed pointer, null when there is no device. Callers fetch it anew each time, since
// setupTestView replaces the device.
DeviceReader* TormidaApp::getTestReader() const {
  return mTestDevice && mTestDevice->getSensorDevice() ? mTestDevice->getSensorDevice()->getDeviceReader() : nullptr;
}

// True when the test reader runs. Otherwise the measure is closed, the reason goes to the log and
// a message box, and the application returns to step 3.
bool TormidaApp::checkTestStarted() {
  DeviceReader* lReader = getTestReader();
  if (lReader && lReader->isRunning()) return true;
  // Timer and flag are settled before the message box opens, so an event handled meanwhile finds
  // the measure already decided and adds no second verdict.
  mNoDataTimer.Stop();
  mTestDecided = true;
  const wxString lText = wxString::Format(_("The sensor %s could not be started. Check that it is switched on, "
                                            "connected and in range, refresh the devices and run the test again."),
                                          testDeviceText(mTestDevice));
  prependToTestLog(kvo::errorBlock(nowText(), lText.ToStdWstring()));
  KVO_LOG(10, L"The measure did not start: " << lText.ToStdWstring());
  kvo::userDialogs().messageBox(lText, _("Error"), wxOK | wxICON_ERROR | wxCENTRE, nullptr);
  goToStep(3);
  return false;
}

void TormidaApp::onNoDataTimer(wxTimerEvent&) {
  DeviceReader* lReader = getTestReader();
  // A measure that was decided, lost its reader or lost its frame needs no more watching; the
  // timer ends itself here instead of being stopped by notifyProcessExecutor.
  if (mTestDecided || !lReader || !getFrame()) {
    mNoDataTimer.Stop();
    return;
  }
  if (!lReader->isNoIncomingData()) return;
  mNoDataTimer.Stop();
  // Set before the reader stops, so that a notification still queued can't log a success or an
  // alarm after this error.
  mTestDecided = true;
  lReader->stop();
  const wxString lText = wxString::Format(_("No data from the sensor %s: check that it is switched on, connected "
                                            "and in range, then run the test again."),
                                          testDeviceText(mTestDevice));
  prependToTestLog(kvo::errorBlock(nowText(), lText.ToStdWstring()));
  KVO_LOG(10, L"The measure ended without data: " << lText.ToStdWstring());
  // Shown only to an operator at the measure; elsewhere the log keeps it.
  if (mCurrentStep == 4) kvo::userDialogs().messageBox(lText, _("Error"), wxOK | wxICON_ERROR | wxCENTRE, nullptr);
}

// Hands a reader's notification over as an event that notifyProcessExecutor handles later. The
// event carries a shared pointer to the reader. False means that nothing was posted, as when the
// frame is gone.
bool TormidaApp::postProcessExecutorEvent(boost::shared_ptr<DeviceReader> pReader) {
  kvo::Counter::start(L"pluginCallback");
  if (!mFrame.load()) return false;
  // To the application, which outlives the frame; the handler checks the frame.
  return kvo::postNotifyProcessEvent(this, this, pReader);
}

// Puts the newest block on top by rewriting the whole page: a log of B over A becomes C, B, A. The
// block is taken as finished HTML, so its texts must be escaped already.
void TormidaApp::prependToTestLog(const std::wstring& pBlock) {
  TormidaFrame* lFrame = getFrame();
  if (!lFrame) return;
  wxHtmlWindow* lLog = lFrame->getPointOfMeasurementTestView()->mTestLogHW;
  kvo::setHtmlPage(lLog, wxString(pBlock) + kvo::getHtmlPage(lLog));
}

// Runs the reader's notify plugins, then tests the thresholds and ends the measure on an alarm or
// when its time is over. Warnings are logged but don't end it.
void TormidaApp::notifyProcessExecutor(NotifyProcessEvent& rEvent) {
  kvo::Counter::start(L"notifyProcessExecutor");
  rEvent.Skip(false);
  TormidaFrame* lFrame = getFrame();
  if (!lFrame) return;
  const boost::shared_ptr<DeviceReader> lReader = kvo::acceptNotifyProcessEvent(rEvent);
  if (!lReader) return;
  const bool lSuccess = lReader->executeStandardNotifyPlugins();
  KVO_ASSERT(lSuccess, "BUG BUG BUG!");
  // Notifications may still be queued when a reader stops; their plugins have run, but they must
  // not decide a measure.
  if (!lReader->isRunning()) return;
  // Only the reader of the view's own device decides the running measure.
  DeviceReader* lTestReader = getTestReader();
  if (!mTestView || mTestDecided || lReader.get() != lTestReader) return;

  mTestView->refresh();
  mTestView->testThresholds(mExceededThresholds, mExceededWarnings);
  for (ExceededThreshold& rHit : mExceededWarnings) {
    // mReported marks a hit that is already in the log, so an entry kept in the list over several
    // notifications is written once.
    if (rHit.mReported) continue;
    prependToTestLog(kvo::warningBlock(rHit, nowText()));
    rHit.mReported = true;
  }
  wxWindow* lReportButton = lFrame->getPointOfMeasurementTestView()->mReportBT;
  if (!mExceededThresholds.empty()) {
    for (ExceededThreshold& rHit : mExceededThresholds) {
      if (rHit.mReported) continue;
      rHit.mReported = true;
      prependToTestLog(kvo::alarmBlock(rHit, nowText()));
    }
    // Prepended after the alarms, so the verdict stands above them in the log.
    prependToTestLog(kvo::failureBlock(mCurrentTest.NAME, mCurrentMeasure.NAME));
    mTestDecided = true;
    if (lReportButton) lReportButton->Enable(true);
    lReader->stop();
  } else {
    const auto lElapsed = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() -
                                                                               mTestStartTicks);
    const long long lSeconds = lElapsed.count() / 1000000;
    // Whole seconds are compared strictly. With a DURATION of 10, an elapsed 10.9 s counts as 10
    // and the measure goes on; from 11 s it succeeds. This is checked when a notification arrives,
    // so a silent sensor can't succeed by waiting and is left to onNoDataTimer.
    if (mCurrentMeasure.DURATION < static_cast<float>(lSeconds)) {
      prependToTestLog(kvo::successBlock(nowText(), mCurrentTest.NAME, mCurrentMeasure.NAME));
      mTestDecided = true;
      if (lReportButton) lReportButton->Enable(true);
      lReader->stop();
    }
  }
  kvo::Counter::stop(L"notifyProcessExecutor");
  kvo::Counter::dump(L"notifyProcessExecutor", 50);
}

// The verdict comes from mExceededThresholds alone, so call this after the measure was decided and
// before setupTestView clears the lists. The time in the report is that of this call, not the
// start of the test.
std::wstring TormidaApp::buildTestReport() const {
  kvo::TestReportInputs lInputs;
  lInputs.mSerialNumber = mCurrentMachineInstance.SERIAL_NUMBER;
  lInputs.mIdentification = mCurrentMachineInstance.NAME;
  lInputs.mLocation = mCurrentMachineInstance.LOCATION;
  lInputs.mTestName = mCurrentTest.NAME;
  lInputs.mMeasureName = mCurrentMeasure.NAME;
  lInputs.mExceeded = mExceededThresholds;
  lInputs.mWarnings = mExceededWarnings;
  return kvo::testReport(lInputs, nowText());
}
