// The running analyzer's device commands: reader notifications and the view
// refresh, Start and Stop over the device map, the device monitor, the
// hidden key combinations and the wireless devices.
#include "appcommands.h"

#include "scripteddialogs.h"

#include "rizazureva/foundation/globalsetting.h"
#include "rizazureva/foundation/log.h"
#include "rizazureva/testsupport/support_network.h"
#include "wxcomponents/devices/calibrationdialog.h"
#include "wxcomponents/devices/diagnosticdlg.h"
#include "wxcomponents/shell/newview.h"
#include "wxcomponents/shell/notifyprocessevent.h"

#include <wx/dialog.h>
#include <wx/menu.h>
#include <wx/timer.h>
#include <wx/xrc/xmlres.h>

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/filesystem.hpp>
#include <boost/make_shared.hpp>

#include <dirent.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include <set>
#include <stdexcept>

namespace {

using namespace apptest;

// A page whose view counts its repaints (and throws on the first when told).
class CountingView : public ViewWrapper {
 public:
  // The view has no window: getPanel answers null, and createPanel and destroyPanel merely report
  // success. What a test learns from it comes from refresh.
  wxWindow* getPanel() override { return nullptr; }
  bool createPanel(WindowDestroyer*, wxWindow*, boost::shared_ptr<SignalViewDevice>) override { return true; }
  bool destroyPanel() override { return true; }
  bool refresh() override {
    // The count goes up before the throw, so a refresh that fails is counted as well. The flag is
    // cleared before throwing, so the next refresh succeeds.
    ++mRefreshes;
    if (mThrowOnce) {
      mThrowOnce = false;
      throw std::runtime_error("refresh failed");
    }
    return true;
  }
  int mRefreshes = 0;
  bool mThrowOnce = false;
};

// A signal that agrees to everything and does nothing but count its resets, which is how the Start
// test sees whether a start emptied the pages.
class IdleSignal : public SignalWrapper {
 public:
  bool connect(boost::shared_ptr<SensorDeviceWrapper>) override { return true; }
  bool attach(ViewWrapper*) override { return true; }
  bool detach() override { return true; }
  bool reset() override {
    ++mResets;
    return true;
  }
  bool isVibrometer() override { return false; }
  bool init() override { return true; }
  int mResets = 0;
};

// A counting page on each of the two sensors, removed again at the end.
class CountingPages {
 public:
  // Index 0 of all three vectors belongs to APPT0001 and index 1 to APPT0002; the tests address
  // views and signals by these positions, so the order of the serials here must stay. The pages go
  // straight into the project's device map, without a window being made for them.
  CountingPages() {
    for (const wchar_t* lSerial : {L"APPT0001", L"APPT0002"}) {
      const auto lWrapper = wrapperOf(lSerial);
      EXPECT_TRUE(lWrapper);
      mViews.push_back(boost::make_shared<CountingView>());
      mSignals.push_back(boost::make_shared<IdleSignal>());
      mPages.push_back(boost::make_shared<SignalViewDevice>(mSignals.back(), mViews.back(), lWrapper));
      (*project()->getSensorDevices())[lWrapper].push_back(mPages.back());
    }
  }
  ~CountingPages() {
    // The vectors still share ownership here, so a page outlives its removal from the project. The
    // calibration test has already lost its pages from the device map when this runs, so removing
    // a page the project no longer holds has to be harmless.
    for (const auto& rPage : mPages) project()->removeSignalViewDevice(rPage.get());
  }
  std::vector<boost::shared_ptr<CountingView>> mViews;
  std::vector<boost::shared_ptr<IdleSignal>> mSignals;
  std::vector<boost::shared_ptr<SignalViewDevice>> mPages;
};

// Hands the application the event a reader would send. ProcessEvent runs the handler before it
// returns, so a caller may check the counters on the next line without pumping events.
void notify(DeviceReader* pReader) {
  NotifyProcessEvent lEvent(wxEVT_NOTIFY_PROCESS, wxID_ANY);
  // The event carries the reader's notify pointer rather than the reader itself; the test with the
  // vanished reader depends on that.
  lEvent.setDeviceReader(pReader->getNotifyPointer());
  app().ProcessEvent(lEvent);
}

// A tick of the application's timer pId, as the timer would send it.
void timerEvent(int pId) {
  // The timer is never started. It only lends the event its owner and id, so a test makes a tick
  // happen exactly when it wants one instead of waiting for the interval.
  wxTimer lTimer(&app(), pId);
  wxTimerEvent lEvent(lTimer);
  app().ProcessEvent(lEvent);
}

void notifyTimer() { timerEvent(app().getNotifyTimerId()); }
void monitor() { timerEvent(AnalyzerApp::sDeviceMonitorTimerId); }
void shortcutTimer() { timerEvent(AnalyzerApp::sShortcutTimerId); }

std::uint32_t latestOf(const std::wstring& pSerial) {
  // A device without a counter answers 0xFFFFFFFF, which keeps "never notified" apart from a
  // counter that stands at 0, the value the first notification leaves.
  const auto& rCounters = app().getNotifyCounters().getCounters();
  const auto lFound = rCounters.find(deviceOf(pSerial).get());
  return lFound == rCounters.end() ? 0xFFFFFFFFu : lFound->second.mLatest;
}

// Declared first: no reader has notified before these tests.
TEST(Notifications, TheFirstCountsNothingThenEachTickRefreshesOnlyDevicesWithNews) {
  CountingPages lPages;
  DeviceReader* lFirst = readerOf(L"APPT0001");
  DeviceReader* lSecond = readerOf(L"APPT0002");
  ASSERT_TRUE(lFirst && lSecond);
  notify(lFirst);
  notify(lSecond);
  EXPECT_EQ(0u, latestOf(L"APPT0001"));
  notifyTimer();
  EXPECT_EQ(0, lPages.mViews[0]->mRefreshes) << "the first notification refreshes nothing";
  EXPECT_EQ(0, lPages.mViews[1]->mRefreshes);
  // The counter goes from 0 to 5 here, yet the following tick refreshes once: refreshes follow
  // ticks that find news, not the number of notifications. The tick after that finds the counter
  // still at 5 and refreshes nothing.
  for (int i = 0; i < 5; ++i) notify(lFirst);
  EXPECT_EQ(5u, latestOf(L"APPT0001"));
  notifyTimer();
  EXPECT_EQ(1, lPages.mViews[0]->mRefreshes) << "five notifications, one refresh";
  EXPECT_EQ(0, lPages.mViews[1]->mRefreshes) << "no news, no refresh";
  notifyTimer();
  EXPECT_EQ(1, lPages.mViews[0]->mRefreshes);
  // The second device's first notification only set its counter to 0. This one is its first news,
  // so the next tick refreshes its view and leaves the first view at 1.
  notify(lSecond);
  notifyTimer();
  EXPECT_EQ(1, lPages.mViews[0]->mRefreshes);
  EXPECT_EQ(1, lPages.mViews[1]->mRefreshes);
  EXPECT_TRUE(app().isNotifyTimerRunning());
}

TEST(Notifications, EventsOfGoneReadersOrForeignDevicesAreDropped) {
  const std::size_t lEntries = app().getNotifyCounters().getCounters().size();
  auto lForeign = boost::make_shared<FilePennix>();
  DeviceReader* lReader = lForeign->getDeviceReader();
  ASSERT_TRUE(lReader);
  // The event has to be built while the reader exists, because it takes the notify pointer from
  // it. After the reset below lReader dangles, and only lQueued may still be used.
  NotifyProcessEvent lQueued(wxEVT_NOTIFY_PROCESS, wxID_ANY);
  lQueued.setDeviceReader(lReader->getNotifyPointer());
  notify(lReader);  // a device the project does not have
  EXPECT_EQ(lEntries, app().getNotifyCounters().getCounters().size());
  lForeign.reset();  // the reader goes while its event waits
  app().ProcessEvent(lQueued);
  EXPECT_EQ(lEntries, app().getNotifyCounters().getCounters().size());
}

TEST(Notifications, ARefreshThatThrowsStillRearmsTheTimer) {
  CountingPages lPages;
  guitest::ScriptedDialogs lDialogs;
  lDialogs.answerMessageBox(wxOK);
  // Two notifications are needed when this test runs alone: the first would only create the
  // counter, the tick would then refresh nothing, and the view would never get to throw.
  notify(readerOf(L"APPT0001"));
  notify(readerOf(L"APPT0001"));
  lPages.mViews[0]->mThrowOnce = true;
  notifyTimer();
  ASSERT_EQ(1u, lDialogs.callsOf(guitest::DialogKind::MessageBox).size());
  EXPECT_EQ("refresh failed", lDialogs.calls()[0].mText);
  EXPECT_TRUE(app().isNotifyTimerRunning()) << "the views must not freeze";
}

// Returns the state of the pane's refresh button and reports through rConsistent whether the
// new-view dialog's button and the load-setup menu item agree with it. When a control is missing,
// rConsistent is left as the caller set it.
bool controlsEnabled(bool& rConsistent) {
  wxWindow* lPane = frame()->FindWindow(AnalyzerFrame::sRefreshDevicesButtonId);
  wxWindow* lDialog = app().getNewViewDialog()->FindWindow(XRCID("ID_NEWVIEW_REFRESHDEVICESBT"));
  wxMenuItem* lMenu = frame()->getSetupMenu()->FindItem(AnalyzerFrame::sLoadSetupId);
  EXPECT_TRUE(lPane && lDialog && lMenu);
  if (!lPane || !lDialog || !lMenu) return false;
  rConsistent = lPane->IsEnabled() == lDialog->IsEnabled() && lPane->IsEnabled() == lMenu->IsEnabled();
  return lPane->IsEnabled();
}

void expectControls(bool pEnabled) {
  // Starting from false matters: with a missing control controlsEnabled returns false, which would
  // satisfy an expected "disabled", and only this untouched value then fails the check.
  bool lConsistent = false;
  EXPECT_EQ(pEnabled, controlsEnabled(lConsistent));
  EXPECT_TRUE(lConsistent);
}

class StartStopTest : public testing::Test {
 protected:
  void TearDown() override {
    // The devices are stopped before their definitions are written anew without a test's fault.
    // The refresh comes last, so that it looks for the devices under the restored definitions and
    // a disconnection mark does not leak into the next test.
    startStop(false);
    writeDevices();
    closeNotices();
    // As the notice advises: a device found disconnected waits for the refresh.
    if (app().isMarkedDisconnected(deviceOf(L"APPT0001")) || app().isMarkedDisconnected(deviceOf(L"APPT0002")))
      command(6700);
  }
};

TEST_F(StartStopTest, StartRunsEveryDeviceAndStopClosesThemAgain) {
  CountingPages lPages;
  startStop(true);
  for (const wchar_t* lSerial : {L"APPT0001", L"APPT0002"}) {
    EXPECT_TRUE(deviceOf(lSerial)->isAcquiring());
    EXPECT_TRUE(readerOf(lSerial)->isOpen());
    EXPECT_TRUE(readerOf(lSerial)->isRunning());
  }
  // The reset count is compared again after the second Start below: it must still be 1, since
  // another reset would throw away data of a running acquisition.
  EXPECT_EQ(1, lPages.mSignals[0]->mResets) << "the pages start from empty buffers";
  EXPECT_TRUE(app().isDeviceMonitorRunning());
  expectControls(false);
  // Start again while running: nothing is reset or restarted.
  command(TimeToolbar::sStartStopId, 1);
  EXPECT_EQ(1, lPages.mSignals[0]->mResets);
  startStop(false);
  for (const wchar_t* lSerial : {L"APPT0001", L"APPT0002"}) {
    EXPECT_FALSE(deviceOf(lSerial)->isAcquiring());
    EXPECT_FALSE(readerOf(lSerial)->isOpen());
  }
  EXPECT_FALSE(app().isDeviceMonitorRunning());
  expectControls(true);
}

// How often the program's debug log (wherever it went) says that the sweep
// of modal dialogs after SIGTERM ended.
std::size_t sweepEnds() {
  {
    // The flush is done under the log's own mutex, as other threads may be writing. Without it the
    // newest lines could still sit in the stream's buffer and be missing from the count. The inner
    // block gives the lock back before the file is read.
    boost::recursive_mutex::scoped_lock lLock(kvo::getLogMutex());
    kvo::getLogStream().flush();
  }
  std::ifstream lFile(kvo::getLogFilePath(), std::ios::binary);
  const std::string lText((std::istreambuf_iterator<char>(lFile)), std::istreambuf_iterator<char>());
  return logcapture::countOf(lText, "SIGTERM: no modal dialog is left");
}

// True when a modal dialog shown now is left up until it is answered: the
// dialogs' sweep after SIGTERM no longer ends it (it sweeps every 100 ms).
bool aDialogShownNowIsLeftUp() {
  // ShowModal blocks until someone ends the dialog. The timer does so with wxID_OK after 400 ms; a
  // sweep running every 100 ms would have come about four times by then, so any other return value
  // is taken to mean that the dialog was swept away.
  wxDialog lDialog(nullptr, wxID_ANY, "after the close");
  wxTimer lAnswer;
  lAnswer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) { lDialog.EndModal(wxID_OK); });
  lAnswer.StartOnce(400);
  return lDialog.ShowModal() == wxID_OK;
}

// Starts both devices, sends SIGTERM and answers 0 when the frame went, the
// readers stopped and were closed, the setup file pSetup was written and,
// the close done, the dialogs' sweep ended.
int closeBySigtermWhileRunning(const std::string& pSetup) {
  // The count is taken before the signal, because the log may already hold such a line. The wait
  // further down is for a count above this one, not merely above zero.
  const std::size_t lSweepEnds = sweepEnds();
  startStop(true);
  std::vector<boost::shared_ptr<SensorDevice>> lDevices;
  bool lRan = true;
  for (const wchar_t* lSerial : {L"APPT0001", L"APPT0002"}) {
    // Holding shared pointers keeps the devices alive after the frame and the project's hold on
    // them are gone, so that their readers can still be asked below whether they stopped.
    lDevices.push_back(deviceOf(lSerial));
    lRan = lRan && lDevices.back()->getDeviceReader()->isRunning();
  }
  ::raise(SIGTERM);
  const bool lClosed = guitest::waitUntil([] { return wxTheApp->GetTopWindow() == nullptr; }, 10000);
  bool lStopped = true;
  for (const auto& rDevice : lDevices) {
    const DeviceReader* lReader = rDevice->getDeviceReader();
    // A device that no longer has a reader counts as stopped; a reader that exists must be neither
    // running nor open.
    lStopped = lStopped && !(lReader && (lReader->isRunning() || lReader->isOpen()));
  }
  const bool lSaved = boost::filesystem::exists(pSetup);
  // The order of the two conditions matters: the trial dialog is shown only once the log reports
  // the sweep's end. Shown earlier, it would be ended by a sweep still at work and the check would
  // fail.
  const bool lSweepEnded =
      guitest::waitUntil([&] { return sweepEnds() > lSweepEnds; }) && aDialogShownNowIsLeftUp();
  // The death test matches the start of this line, "ran 1, closed 1", in the child's error output,
  // so its wording and the test's pattern have to change together. The remaining values tell which
  // condition failed.
  std::fprintf(stderr, "ran %d, closed %d, stopped %d, saved %d, sweep ended %d\n", lRan, lClosed, lStopped, lSaved,
               lSweepEnded);
  return lRan && lClosed && lStopped && lSaved && lSweepEnded ? 0 : 1;
}

// The session's end while the devices run: the frame closes as its forced
// close does, the readers stop and the setup is saved; with the close done
// the sweep of modal dialogs ends (in a child process: the frame goes).
TEST_F(StartStopTest, SigtermWhileTheDevicesRunClosesTheFrameAndStopsThem) {
  // In this style the child starts the test program afresh and runs this test up to the
  // EXPECT_EXIT statement, instead of going on from a bare fork, which would carry over only the
  // calling thread. The fixture and the lines before that statement therefore run in the child
  // too.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const std::string lSetup = apptest::userDataFolder() + "/lastusedperspective";
  // A file left from an earlier run would make the "saved" check pass without the close having
  // written anything.
  boost::filesystem::remove(lSetup);
  // _Exit ends the child with the result at once, without running static destructors or exit
  // handlers, which could change the exit code when the frame is already gone.
  EXPECT_EXIT(std::_Exit(closeBySigtermWhileRunning(lSetup)), testing::ExitedWithCode(0), "ran 1, closed 1");
}

TEST_F(StartStopTest, ADeviceThatCannotOpenIsLoggedTheOtherStartsAndTheMonitorClosesIt) {
  writeDevices("fault = busy\n");
  // The tail is created before the start, so that newText covers the failed open.
  LogTail lLog;
  startStop(true);
  const std::string lText = lLog.newText();
  EXPECT_NE(std::string::npos, lText.find("risultato_open")) << lText;
  EXPECT_NE(std::string::npos, lText.find("Error: cannot open the device [DeviceReader [device sernum=APPT0001"));
  // The started flag and the open reader are separate states. After the failed open the device
  // counts as acquiring while its reader is closed, and the monitor's tick below resolves exactly
  // this mismatch: it clears the flag and shows one notice.
  EXPECT_TRUE(deviceOf(L"APPT0001")->isAcquiring()) << "a failed start keeps the started flag";
  EXPECT_FALSE(readerOf(L"APPT0001")->isOpen());
  EXPECT_TRUE(readerOf(L"APPT0002")->isRunning());
  EXPECT_TRUE(app().isDeviceMonitorRunning());
  expectControls(false);

  monitor();
  EXPECT_FALSE(deviceOf(L"APPT0001")->isAcquiring());
  ASSERT_EQ(1u, notices().size());
  EXPECT_NE(wxNOT_FOUND, notices()[0]->getMessageText()->GetLabel().Find("S/N: APPT0001"));
  EXPECT_TRUE(readerOf(L"APPT0002")->isRunning());
  EXPECT_TRUE(app().isDeviceMonitorRunning()) << "one device runs: the monitor watches on";
  EXPECT_TRUE(isStartStopChecked());
}

TEST_F(StartStopTest, WithoutDevicesOnlyTheControlsChangeAndRefreshBringsThemBack) {
  for (const wchar_t* lSerial : {L"APPT0001", L"APPT0002"})
    project()->removeSensorDeviceWrapper(wrapperOf(lSerial), true);
  ASSERT_EQ(0u, deviceCount());
  startStop(true);
  expectControls(false);
  EXPECT_FALSE(app().isDeviceMonitorRunning()) << "no device, no monitor";
  EXPECT_TRUE(isStartStopChecked());
  startStop(false);
  expectControls(true);
  // The refresh is issued after Stop. It finds both devices again under their serials, although
  // their wrappers were removed from the project above.
  command(6700);
  EXPECT_EQ(2u, deviceCount());
  EXPECT_TRUE(wrapperOf(L"APPT0001") && wrapperOf(L"APPT0002"));
}

TEST_F(StartStopTest, StopEndsARecordingBeforeClosingTheReader) {
  startStop(true);
  DeviceReader* lReader = readerOf(L"APPT0002");
  const boost::filesystem::path lBase = boost::filesystem::current_path() / "stoprec";
  ASSERT_TRUE(lReader->startRawDataLogging(lBase.wstring(), boost::posix_time::not_a_date_time));
  guitest::pump(300);
  // The file name is read while the recording is active, since Stop ends the recording before the
  // name is needed for the size check.
  const std::wstring lFile = lReader->getRawDataRecorder().getFileName();
  startStop(false);
  EXPECT_FALSE(lReader->isRawDataLoggingActive());
  EXPECT_FALSE(lReader->isOpen());
  // The file must hold more than 328 + 5000 = 5328 bytes, so the 300 ms of pumping above must
  // really have brought data into it.
  EXPECT_GT(boost::filesystem::file_size(lFile), 328u + 5000u);
  boost::filesystem::remove(lFile);
}

// The descriptor of the open file pPath, -1 when none.
int descriptorOf(const std::wstring& pPath) {
  // Each entry of /proc/self/fd is a link to the path of an open file, so the search compares link
  // targets with pPath as text. The path must therefore be absolute and without symbolic links; a
  // relative one would match nothing.
  const std::string lTarget = boost::filesystem::path(pPath).string();
  DIR* lDir = ::opendir("/proc/self/fd");
  int lFound = -1;
  while (dirent* lEntry = lDir ? ::readdir(lDir) : nullptr) {
    char lLink[4096];
    const std::string lName = std::string("/proc/self/fd/") + lEntry->d_name;
    // readlink does not terminate the text it writes, so the string is built from the returned
    // length. For "." and ".." it fails with -1, and the length test skips them.
    const ssize_t lLength = ::readlink(lName.c_str(), lLink, sizeof(lLink) - 1);
    if (lLength > 0 && std::string(lLink, static_cast<std::size_t>(lLength)) == lTarget)
      lFound = std::atoi(lEntry->d_name);
  }
  if (lDir) ::closedir(lDir);
  return lFound;
}

TEST_F(StartStopTest, ARecordingThatCannotBeEndedStillClosesTheReader) {
  DeviceReader* lReader = readerOf(L"APPT0001");
  // The reader is opened directly and not by Start, so this test covers a Stop that meets an open,
  // recording reader that Start did not launch.
  ASSERT_TRUE(lReader->open());
  const boost::filesystem::path lBase = boost::filesystem::current_path() / "lostrec";
  ASSERT_TRUE(lReader->startRawDataLogging(lBase.wstring(), boost::posix_time::not_a_date_time));
  const std::wstring lFile = lReader->getRawDataRecorder().getFileName();
  const int lDescriptor = descriptorOf(lFile);
  ASSERT_GE(lDescriptor, 0);
  LogTail lLog;
  // The descriptor is closed behind the recorder's back, so its own close later meets a number
  // that is no longer open. No file should be opened between here and the stop: it could be given
  // the freed number, and the recorder's close would then succeed.
  ASSERT_EQ(0, ::close(lDescriptor));  // the recording's close now fails
  startStop(false);
  EXPECT_NE(std::string::npos, lLog.newText().find("stopRawDataLogging () failed!"));
  EXPECT_FALSE(lReader->isOpen()) << "the reader is closed all the same";
  boost::filesystem::remove(lFile);
}

TEST_F(StartStopTest, MonitorClosesASilentDeviceAndEndsWhenNoneRuns) {
  startStop(true);
  // Setting the flag by hand spares the wait for a real silence; the tick that follows reads it
  // and closes this device alone.
  readerOf(L"APPT0001")->setNoIncomingData(true);
  monitor();
  EXPECT_FALSE(readerOf(L"APPT0001")->isOpen());
  EXPECT_FALSE(deviceOf(L"APPT0001")->isAcquiring());
  ASSERT_EQ(1u, notices().size());
  EXPECT_EQ("Warning", notices()[0]->GetTitle());
  // The notice wraps its lines.
  wxString lShown = notices()[0]->getMessageText()->GetLabel();
  lShown.Replace("\n", " ");
  EXPECT_EQ(
      "No incoming data from device with S/N: APPT0001 The connection on this device will be closed. To re-use the "
      "device, please refresh the device list.",
      lShown.ToStdString());
  EXPECT_TRUE(readerOf(L"APPT0002")->isRunning());
  EXPECT_TRUE(app().isDeviceMonitorRunning());
  EXPECT_TRUE(isStartStopChecked());
  EXPECT_FALSE(frame()->getSetupMenu()->FindItem(AnalyzerFrame::sLoadSetupId)->IsEnabled());

  readerOf(L"APPT0002")->setNoIncomingData(true);
  monitor();
  EXPECT_EQ(2u, notices().size());
  EXPECT_FALSE(isStartStopChecked()) << "the last device gone releases the tool";
  EXPECT_FALSE(app().isDeviceMonitorRunning());
  // The tick releases the tool and stops the monitor at once, but the controls are freed by a stop
  // command that is only queued. Until the pump below runs it, the menu item is still disabled.
  EXPECT_FALSE(frame()->getSetupMenu()->FindItem(AnalyzerFrame::sLoadSetupId)->IsEnabled());
  guitest::pump(50);  // the queued stop command
  expectControls(true);
  EXPECT_FALSE(readerOf(L"APPT0002")->isOpen());
}

TEST_F(StartStopTest, ASilentDeviceIsToldOnceStaysStoppedAndTheRefreshRunsForItWhileTheOtherRuns) {
  startStop(true);
  readerOf(L"APPT0001")->setNoIncomingData(true);
  monitor();
  ASSERT_EQ(1u, notices().size());
  guitest::pump(50);
  const wxRect lFrame = frame()->GetScreenRect();
  const wxRect lNotice = notices()[0]->GetScreenRect();
  // The tolerance of 2 pixels allows for integer halving: a width of 801 gives 400, not 400.5, and
  // the same can happen to the other window.
  EXPECT_NEAR(lFrame.x + lFrame.width / 2, lNotice.x + lNotice.width / 2, 2) << "centred on the main window";
  EXPECT_NEAR(lFrame.y + lFrame.height / 2, lNotice.y + lNotice.height / 2, 2);
  EXPECT_TRUE(isStartStopChecked()) << "the other device runs on";
  wxWindow* lRefresh = frame()->FindWindow(AnalyzerFrame::sRefreshDevicesButtonId);
  ASSERT_TRUE(lRefresh);
  EXPECT_TRUE(lRefresh->IsEnabled()) << "the refresh the notice advises is offered";
  // The device is closed and already known as disconnected, so a further tick adds no second
  // notice.
  monitor();
  EXPECT_EQ(1u, notices().size()) << "one notice per disconnection";

  // Stopped and started again: the silent device stays stopped, untold.
  startStop(false);
  closeNotices();
  // A start passes over a device marked as disconnected: neither its reader nor its acquiring flag
  // is touched, so the monitor has nothing to report about it and the list of notices stays empty.
  startStop(true);
  EXPECT_FALSE(readerOf(L"APPT0001")->isOpen());
  EXPECT_FALSE(deviceOf(L"APPT0001")->isAcquiring());
  EXPECT_TRUE(readerOf(L"APPT0002")->isRunning());
  monitor();
  EXPECT_TRUE(notices().empty());

  // The refresh during acquisition runs the other device on and frees the silent one.
  command(6700);
  EXPECT_TRUE(readerOf(L"APPT0002")->isRunning());
  EXPECT_TRUE(isStartStopChecked());
  EXPECT_FALSE(lRefresh->IsEnabled()) << "offered again only after a disconnection";
  // The refresh lifts the mark but does not start the device. It takes this stop and the next
  // start to bring it back into the acquisition.
  startStop(false);
  startStop(true);
  EXPECT_TRUE(readerOf(L"APPT0001")->isRunning()) << "refreshed, it starts again";
  monitor();
  EXPECT_TRUE(notices().empty());
}

TEST_F(StartStopTest, MonitorDoesNothingOnceTheToolIsReleased) {
  startStop(true);
  // ToggleTool changes the button's state without sending a command, so both devices run on
  // although the tool looks released. The silent device must then stay open, which shows that the
  // monitor looks at the tool before it looks at the devices.
  frame()->getTimeToolbar()->ToggleTool(TimeToolbar::sStartStopId, false);
  readerOf(L"APPT0001")->setNoIncomingData(true);
  monitor();
  EXPECT_TRUE(readerOf(L"APPT0001")->isOpen());
  EXPECT_TRUE(readerOf(L"APPT0002")->isRunning());
  EXPECT_TRUE(notices().empty());
  EXPECT_FALSE(app().isDeviceMonitorRunning()) << "the monitor stays stopped";
}

class ShortcutTest : public testing::Test {
 protected:
  void SetUp() override {
    // The application asks this function for key states in place of the real keyboard. It captures
    // the fixture, so TearDown has to take it out before the fixture is destroyed.
    AnalyzerApp::sKeyState = [this](wxKeyCode pKey) { return mDown.count(pKey) > 0; };
  }
  void TearDown() override {
    AnalyzerApp::sKeyState = kvo::KeyStateFunction();
    // The logged serial and the readers' modes outlive a single test, so they are put back here,
    // or a later test would start from the last key combination.
    GlobalSetting::get()->setExtractorLogSerialNumber(L"");
    for (const wchar_t* lSerial : {L"APPT0001", L"APPT0002"}) readerOf(lSerial)->setTestSignalMode(0);
  }
  // The keys are held for exactly one tick and released afterwards, so one call stands for one
  // press. The timer must be running again after each tick, or later combinations would go
  // unnoticed.
  void press(std::set<int> pKeys) {
    mDown = pKeys;
    shortcutTimer();
    mDown.clear();
    EXPECT_TRUE(app().isShortcutTimerRunning());
  }
  void select(const std::wstring& pSerial) {
    project()->selectSensorDevice(pSerial.empty() ? nullptr : wrapperOf(pSerial), true);
    // The selection is also cleared directly, so that no device is selected whatever the call
    // above does with a null wrapper.
    if (pSerial.empty()) project()->getSelection()->mDeviceWrapper.reset();
  }
  std::set<int> mDown;
};

TEST_F(ShortcutTest, TheDebugLogKeysSetTheSelectedSerialOnceAndClearIt) {
  select(L"APPT0002");
  press({WXK_CONTROL, WXK_ALT, WXK_SHIFT, 'L'});
  EXPECT_EQ(L"APPT0002", GlobalSetting::get()->getExtractorLogSerialNumber());
  select(L"APPT0001");
  // The setting already holds APPT0002, so the same keys with another device selected leave it
  // alone. The combination without Shift then empties it, after which a serial could be set again.
  press({WXK_CONTROL, WXK_ALT, WXK_SHIFT, 'L'});
  EXPECT_EQ(L"APPT0002", GlobalSetting::get()->getExtractorLogSerialNumber()) << "set only when empty";
  press({WXK_CONTROL, WXK_ALT, 'L'});
  EXPECT_EQ(L"", GlobalSetting::get()->getExtractorLogSerialNumber());
}

TEST_F(ShortcutTest, TheModeKeysSwitchTheSelectedReaderOnly) {
  select(L"APPT0001");
  const struct {
    int mLetter;
    std::uint32_t mMode;
  } lCases[] = {{'S', 3}, {'R', 2}, {'Q', 1}, {'N', 0}};
  // The case with mode 0 comes last, so the selected reader is back at 0 when the loop ends. The
  // presses below, without Shift and without a selection, can then be checked against 0; a wrongly
  // accepted 'S' would show as 3.
  for (const auto& rCase : lCases) {
    press({WXK_CONTROL, WXK_ALT, WXK_SHIFT, rCase.mLetter});
    EXPECT_EQ(rCase.mMode, readerOf(L"APPT0001")->getTestSignalMode());
    EXPECT_EQ(0u, readerOf(L"APPT0002")->getTestSignalMode());
  }
  press({WXK_CONTROL, WXK_ALT, 'S'});
  EXPECT_EQ(0u, readerOf(L"APPT0001")->getTestSignalMode()) << "Shift is part of the combination";
  select(L"");
  press({WXK_CONTROL, WXK_ALT, WXK_SHIFT, 'S'});
  EXPECT_EQ(0u, readerOf(L"APPT0001")->getTestSignalMode());
  EXPECT_EQ(0u, readerOf(L"APPT0002")->getTestSignalMode());
}

// Ends the calibration dialog once it is shown; counts the dialogs ended.
void endCalibrationDialog(int& rEnded) {
  // This must be called before the command that opens the dialog: ShowModal blocks the test inside
  // that command, and the queued call is run by the dialog's own event loop. The counter is
  // captured by reference and has to outlive the queued call.
  wxTheApp->CallAfter([&rEnded] {
    for (wxWindow* lWindow : wxTopLevelWindows)
      if (CalibrationDlg* lDialog = dynamic_cast<CalibrationDlg*>(lWindow))
        if (lDialog->IsModal()) {
          ++rEnded;
          lDialog->EndModal(wxID_CANCEL);
        }
  });
}

TEST(Calibration, EachCommandCalibratesItsOwnDeviceAndNoneWithoutOne) {
  CountingPages lPages;
  int lEnded = 0;
  project()->getSelection()->mDeviceWrapper.reset();
  command(6404);  // no selected device: no dialog
  guitest::pump(20);
  // Each device has one page, so a sum of 2 shows that the command without a selection removed
  // none.
  EXPECT_EQ(2u, project()->findSensorDeviceWrapper(*deviceOf(L"APPT0002"))->size() +
                    project()->findSensorDeviceWrapper(*deviceOf(L"APPT0001"))->size());

  // The two commands find their device in different ways: 6404 takes the project's selection, 6702
  // the row last right-clicked in the tree. Using a different device for each shows that neither
  // acts on the other's target.
  project()->selectSensorDevice(wrapperOf(L"APPT0002"), true);
  endCalibrationDialog(lEnded);
  command(6404);
  EXPECT_EQ(1, lEnded);
  EXPECT_TRUE(project()->findSensorDeviceWrapper(*deviceOf(L"APPT0002"))->empty()) << "its pages go first";
  EXPECT_EQ(1u, project()->findSensorDeviceWrapper(*deviceOf(L"APPT0001"))->size());

  ASSERT_TRUE(rightClickTreeRow(wrapperOf(L"APPT0001")));
  endCalibrationDialog(lEnded);
  command(6702);
  EXPECT_EQ(2, lEnded);
  EXPECT_TRUE(project()->findSensorDeviceWrapper(*deviceOf(L"APPT0001"))->empty());
}

// The serial numbers the calibration dialogs showed when they were ended.
void endCalibrationDialogNoting(std::vector<std::string>& rSerials) {
  // Works like endCalibrationDialog but keeps the label shown, so a test can tell which device the
  // dialog was opened for. An empty vector means that no dialog appeared.
  wxTheApp->CallAfter([&rSerials] {
    for (wxWindow* lWindow : wxTopLevelWindows)
      if (CalibrationDlg* lDialog = dynamic_cast<CalibrationDlg*>(lWindow))
        if (lDialog->IsModal()) {
          rSerials.push_back(lDialog->getSerialNumberText()->GetLabel().ToStdString());
          lDialog->EndModal(wxID_CANCEL);
        }
  });
}

// The enabled state the frame's update event gives the menu item pId.
bool menuEnabled(int pId) {
  wxUpdateUIEvent lEvent(pId);
  // The event starts out enabled, so a false answer means that a handler has switched the item
  // off. An event nobody handles would answer true.
  lEvent.Enable(true);
  app().ProcessEvent(lEvent);
  return lEvent.GetEnabled();
}

TEST(Calibration, TheTreeMenuOfAStoppedUsbSensorOffersCalibrateAndOpensTheDialogOnIt) {
  DeviceTree* lTree = frame()->getDeviceTree();
  wxMenu* lShown = nullptr;
  // The hook catches the menu in place of a real pop-up, which would wait for a user. It captures
  // a local variable by reference and is therefore taken out again before the checks, which could
  // end the test early.
  DeviceTree::sPopUp = [&lShown](wxMenu* pMenu) { lShown = pMenu; };
  DeviceTreeModel& rModel = *lTree->getModel();
  // The order of the rows is not assumed: each row is right-clicked in turn until the tree reports
  // APPT0002 as its device. Breaking off there leaves lShown at the menu of that row.
  for (unsigned i = 0; i < static_cast<unsigned>(rModel.GetChildCount(rModel.mRootItem)); ++i) {
    wxDataViewEvent lClick(wxEVT_DATAVIEW_ITEM_CONTEXT_MENU, lTree, rModel.GetNthChild(rModel.mRootItem, i));
    lTree->GetEventHandler()->ProcessEvent(lClick);
    if (lTree->getSelectedSensorDevice() == wrapperOf(L"APPT0002")) break;
  }
  DeviceTree::sPopUp = nullptr;
  ASSERT_EQ(wrapperOf(L"APPT0002"), lTree->getSelectedSensorDevice());
  ASSERT_TRUE(lShown);
  wxMenuItem* lItem = lShown->FindItem(6702);
  ASSERT_TRUE(lItem);
  EXPECT_EQ("Calibrate...", lItem->GetItemLabelText());
  EXPECT_TRUE(lItem->IsEnabled());
  // Chosen: the pop-up's command travels from the tree to the application.
  std::vector<std::string> lSerials;
  endCalibrationDialogNoting(lSerials);
  wxCommandEvent lChoice(wxEVT_MENU, 6702);
  lChoice.SetEventObject(lShown);
  lTree->GetEventHandler()->ProcessEvent(lChoice);
  EXPECT_EQ((std::vector<std::string>{"Sensor S/N: APPT0002"}), lSerials);
}

TEST(Calibration, TheMenuItemCalibratesTheSelectedUsbSensorOnlyWhileItIsStopped) {
  wxMenuItem* lItem = frame()->GetMenuBar()->FindItem(AnalyzerFrame::sCalibrateId);
  ASSERT_TRUE(lItem);
  EXPECT_EQ("Calibrate...", lItem->GetItemLabelText());
  project()->getSelection()->mDeviceWrapper.reset();
  EXPECT_FALSE(menuEnabled(AnalyzerFrame::sCalibrateId)) << "no selected device";
  project()->selectSensorDevice(wrapperOf(L"APPT0001"), true);
  EXPECT_TRUE(menuEnabled(AnalyzerFrame::sCalibrateId));
  startStop(true);
  EXPECT_FALSE(menuEnabled(AnalyzerFrame::sCalibrateId)) << "not while it acquires";
  std::vector<std::string> lSerials;
  endCalibrationDialogNoting(lSerials);
  command(AnalyzerFrame::sCalibrateId);
  // No dialog opens for the running sensor, so the queued call is still waiting. This pump uses it
  // up, and the check after the stop queues its own.
  guitest::pump(20);
  EXPECT_TRUE(lSerials.empty()) << "a running sensor is not calibrated";
  startStop(false);
  EXPECT_TRUE(menuEnabled(AnalyzerFrame::sCalibrateId));
  endCalibrationDialogNoting(lSerials);
  command(AnalyzerFrame::sCalibrateId);
  EXPECT_EQ((std::vector<std::string>{"Sensor S/N: APPT0001"}), lSerials);
}

TEST(Diagnostics, TheHelpMenuShowsTheDiagnosticDialogWithTheDevices) {
  wxMenuBar* lBar = frame()->GetMenuBar();
  const int lHelp = lBar->FindMenu("Help");
  ASSERT_NE(wxNOT_FOUND, lHelp);
  // The item is looked up in the Help menu itself, so moving it to another menu fails here.
  wxMenuItem* lItem = lBar->GetMenu(static_cast<size_t>(lHelp))->FindItem(AnalyzerFrame::sDiagnosticsId);
  ASSERT_TRUE(lItem);
  EXPECT_EQ("Diagnostic Information...", lItem->GetItemLabelText());
  DiagnosticDlg* lDialog = app().getDiagnosticDialog();
  ASSERT_TRUE(lDialog);
  EXPECT_FALSE(lDialog->IsShown());
  command(AnalyzerFrame::sDiagnosticsId);
  guitest::pump(50);
  EXPECT_TRUE(lDialog->IsShown());
  const std::string lText = lDialog->getDiagnosticText()->GetValue().ToStdString();
  EXPECT_NE(std::string::npos, lText.find("QMAnalyzer 1.5.6923.0")) << lText;
  EXPECT_NE(std::string::npos, lText.find("APPT0001")) << lText;
  EXPECT_NE(std::string::npos, lText.find("APPT0002")) << lText;
  guitest::saveScreenshot(lDialog, "app_diagnostics");
  // The dialog belongs to the application and is shown without blocking; it is hidden again so
  // that it does not stay up over the following tests.
  lDialog->Hide();
}

bool accepts(const std::string& pAddress) {
  boost::asio::io_context lContext;
  boost::asio::ip::tcp::socket lSocket(lContext);
  boost::system::error_code lError;
  // With the error code passed in, a refused connection gives false instead of an exception. The
  // connection is dropped on return, so this merely probes whether a simulated module is listening
  // yet.
  lSocket.connect({boost::asio::ip::make_address(pAddress), 10002}, lError);
  return !lError;
}

class WirelessTest : public testing::Test {
 protected:
  void TearDown() override {
    AnalyzerApp::sTextEntry = nullptr;
    if (const auto lMap = project()->getSensorDevices()) {
      // The wireless wrappers are collected first and removed in a second loop, because removing
      // one changes the map and would upset an iteration over it. The collected shared pointers
      // keep them valid meanwhile.
      std::vector<boost::shared_ptr<SensorDeviceWrapper>> lWireless;
      for (const auto& rEntry : *lMap)
        if (dynamic_cast<QuillmeterTCPIP*>(rEntry.first->getSensorDevice().get())) lWireless.push_back(rEntry.first);
      for (const auto& rWrapper : lWireless) project()->removeSensorDeviceWrapper(rWrapper, true);
    }
    writeDevices();
  }
  void enter(const std::string& pText) {
    // The function answers in place of the text entry dialog and checks what the user would have
    // been shown. The text is captured by value because the function stays installed after enter
    // has returned, until TearDown.
    AnalyzerApp::sTextEntry = [pText](const wxString& pMessage, const wxString& pCaption, const wxString& pDefault,
                                      wxWindow* pParent) {
      EXPECT_EQ("Enter the IP Address of the Wireless Quillmeter device you want to add", pMessage);
      EXPECT_EQ("Wireless Quillmeter", pCaption);
      EXPECT_EQ("192.168.1.100", pDefault);
      EXPECT_EQ(frame(), pParent);
      return wxString(pText);
    };
    command(6703);
  }
};

TEST_F(WirelessTest, AnAddressThatDoesNotParseAddsNothing) {
  const std::size_t lDevices = deviceCount();
  for (const char* lText : {"192.168.1", "quillmeter.local", ""}) {
    // A fresh script for each text makes the first recorded call the one this text caused.
    guitest::ScriptedDialogs lDialogs;
    lDialogs.answerMessageBox(wxOK);
    enter(lText);
    ASSERT_EQ(1u, lDialogs.calls().size()) << lText;
    EXPECT_TRUE(lDialogs.calls()[0].mText.StartsWith("The device is not added due to an error: "));
    // The message must go on after the fixed beginning, so some reason is given; its wording is
    // left open.
    EXPECT_GT(lDialogs.calls()[0].mText.size(), std::string("The device is not added due to an error: ").size());
    EXPECT_EQ("Error", lDialogs.calls()[0].mCaption);
    EXPECT_EQ(wxOK | wxCENTRE | wxICON_ERROR, lDialogs.calls()[0].mStyle);
    EXPECT_EQ(lDevices, deviceCount());
  }
}

TEST_F(WirelessTest, AModuleIsAddedOnceRemovedFromTheTreeAndASilentOneIsRefused) {
  // Addresses and a discovery port free at this run.
  const std::string lOk = nettest::freeModuleAddress(), lSilent = nettest::freeModuleAddress();
  const std::string lDiscovery = "discovery_port = " + std::to_string(nettest::freeUdpPort()) + "\n";
  writeDevices("", "[wifi_ok]\ntransport = tcp\naddress = " + lOk + "\n" + lDiscovery + "serial_number = APPW0001\n\n" +
                   "[wifi_silent]\ntransport = tcp\naddress = " + lSilent + "\n" + lDiscovery +
                   "serial_number = APPW0002\nfault = silent\n");
  // The module needs a moment before it listens. Entering its address earlier could fail just
  // because nobody answers yet.
  ASSERT_TRUE(guitest::waitUntil([&] { return accepts(lOk); }, 5000));
  const std::size_t lDevices = deviceCount();
  enter(lOk);
  ASSERT_EQ(lDevices + 1, deviceCount());
  const auto lWrapper = wrapperOf(L"APPW0001");
  ASSERT_TRUE(lWrapper);
  EXPECT_TRUE(dynamic_cast<QuillmeterTCPIP*>(lWrapper->getSensorDevice().get()));
  EXPECT_EQ(wxString(lOk), wxString(lWrapper->getSensorDevice()->getPath()));
  // The address is entered again while its device is in the project; the count must stay at one
  // more than at the start.
  enter(lOk);
  EXPECT_EQ(lDevices + 1, deviceCount()) << "the same module twice";
  {
    guitest::ScriptedDialogs lDialogs;
    lDialogs.answerMessageBox(wxOK);
    LogTail lLog;
    enter(lSilent);
    ASSERT_EQ(1u, lDialogs.calls().size());
    EXPECT_TRUE(lDialogs.calls()[0].mText.StartsWith("The Quillmeter '' with path '" + lSilent + "' cannot be used ("))
        << lDialogs.calls()[0].mText;
    EXPECT_TRUE(lDialogs.calls()[0].mText.EndsWith(")."));
    EXPECT_EQ("Error", lDialogs.calls()[0].mCaption);
    EXPECT_EQ(wxOK | wxICON_ERROR, lDialogs.calls()[0].mStyle);
    EXPECT_NE(std::string::npos, lLog.newText().find("Error: "));
    EXPECT_EQ(lDevices + 1, deviceCount());
  }
  // The remove command acts on the row that was right-clicked, so the click has to come first.
  ASSERT_TRUE(rightClickTreeRow(lWrapper));
  command(6704);
  EXPECT_EQ(lDevices, deviceCount());
  EXPECT_FALSE(wrapperOf(L"APPW0001"));
}

}  // namespace
