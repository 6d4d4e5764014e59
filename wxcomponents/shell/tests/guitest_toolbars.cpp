// The device, view and tool tool bars beside a project: the UI-update table
// in each state, the device choice bringing its first page to the front and
// becoming the selection, the recording toggle unchecked when nothing
// records, the wrapped base name, the tools reaching the application, and
// the tool bar re-tooling every page kind (a vibration-platform page its
// oscilloscope only). Screenshots idle, selected, running, recording.
#include "wxcomponents/devices/sensordevicescombo.h"
#include "wxcomponents/shell/timetoolbar.h"
#include "wxcomponents/widgets/toolbaroverflow.h"
#include "wxcomponents/shell/tooltoolbar.h"
#include "wxcomponents/widgets/windowsizeposition.h"

#include "wxcomponents/oscilloscope/oscilloscope.h"
#include "wxcomponents/oscilloscope/oscilloscopepanel.h"
#include "wxcomponents/oscilloscope/oscilloscopeselectiontool.h"
#include "wxcomponents/oscilloscope/oscilloscopezoomingtool.h"
#include "wxcomponents/project/fftsignal.h"
#include "wxcomponents/project/modulesignal.h"
#include "wxcomponents/project/triggeredfftsignal.h"
#include "wxcomponents/project/vibrometersignal.h"
#include "wxcomponents/project/views.h"
#include "wxcomponents/project/vpsignal.h"
#include "wxcomponents/spectrum/spectrumview.h"
#include "wxcomponents/spectrum/spectrumviewtools.h"

#include "rizazureva/acquisition/devicereader.h"
#include "rizazureva/acquisition/rawrecorder.h"
#include "rizazureva/acquisition/recordingfile.h"
#include "rizazureva/devices/devicedirectory.h"
#include "rizazureva/foundation/globalsetting.h"
#include "rizazureva/foundation/unicode.h"
#include "rizazureva/testsupport/ftdisim_support.h"

#include "../../project/tests/projectfakes.h"
#include "guiharness.h"
#include "notebookframe.h"
#include "scripteddialogs.h"

#include <boost/thread/lock_types.hpp>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/aui/auibook.h>
#include <wx/bmpcbox.h>
#include <wx/menu.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include <dirent.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

using shelltest::NotebookFrame;

// Puts three tool bars and a notebook around a fresh project and drives them with synthetic
// events, simulated devices and scripted dialogs. A click or choice passes through a bar's event
// handler to the project, the application or a DeviceReader. The tools' enabled state and labels
// follow in a UI-update pass, which updateUI forces, so checks of these come after one. Readers
// write recordings on threads of their own, so helpers further down take the recording lock before
// they look at shared state, or hold it to imitate a busy reader.
class Toolbars : public testing::Test {
 protected:
  void SetUp() override {
    mFrame = new NotebookFrame(wxSize(900, 500));
    // The project is given the frame before any device or page is added, and TearDown takes it
    // away again.
    mProject->mFrame = mFrame;
    mTime = TimeToolbar::create(mFrame);
    mView = ViewToolbar::create(mFrame);
    mTools = ToolToolbar::create(mFrame);
    // AddPane only registers a bar; the single Update below lays all three out. The device bar has
    // row 0 to itself, and the other two share row 1.
    mFrame->getAuiManager().AddPane(mTime, wxAuiPaneInfo().Name("Device Commands").ToolbarPane().Top().Row(0));
    mFrame->getAuiManager().AddPane(mView, wxAuiPaneInfo().Name("View Commands").ToolbarPane().Top().Row(1));
    mFrame->getAuiManager().AddPane(mTools, wxAuiPaneInfo().Name("Tool Buttons").ToolbarPane().Top().Row(1));
    mFrame->getAuiManager().Update();
    mFrame->Show();
    ASSERT_TRUE(guitest::showAndWait(mFrame));
  }
  void TearDown() override {
    // Order matters: the wrappers go while the frame still exists, then the project drops its
    // pointer, and only then is the frame destroyed. The pump carries out the deferred deletion.
    mProject->destroyAllSensorDeviceWrapper(false);
    mProject->mFrame = nullptr;
    mFrame->Destroy();
    guitest::pump(30);
  }
  // Waits until the tool bars have painted their present state.
  void shot(const char* pName) {
    // The counters are made before the Refresh calls, so a count above zero means a paint that
    // happened after the latest change of state.
    guitest::PaintCounter lTime(mTime), lView(mView);
    mTime->Refresh();
    mView->Refresh();
    EXPECT_TRUE(guitest::waitUntil([&] { return lTime.count() > 0 && lView.count() > 0; }, 2000));
    guitest::pump(50);
    guitest::saveScreenshot(mFrame, pName);
  }
  // One idle pass of the tool bar's UI updates.
  void updateUI() { mTime->UpdateWindowUI(wxUPDATE_UI_FROMIDLE); guitest::pump(10); }
  void toggle(wxAuiToolBar* pBar, int pId, bool pChecked) {
    // ToggleTool changes the pressed state but sends no event. A real click does both, so the
    // event is built by hand and carries the new state in its integer, for handlers that read it
    // there.
    pBar->ToggleTool(pId, pChecked);
    wxCommandEvent lEvent(wxEVT_TOOL, pId);
    lEvent.SetEventObject(pBar);
    lEvent.SetInt(pChecked ? 1 : 0);
    pBar->GetEventHandler()->ProcessEvent(lEvent);
  }
  boost::shared_ptr<SensorDeviceWrapper> addDevice(const std::string& pSerial) {
    const boost::shared_ptr<SensorDevice> lDevice = projecttest::usbDevice(pSerial);
    // EXPECT and not ASSERT, because ASSERT returns without a value and this method has to return
    // the wrapper.
    EXPECT_TRUE(mProject->addSensorDeviceWrapper(lDevice));
    return mProject->getSensorDeviceWrapper(*lDevice);
  }
  void select(const boost::shared_ptr<SensorDeviceWrapper>& pWrapper) {
    const auto lSelection = mProject->getSelection();
    // The shared selection object is changed in place, so observers hear of it only through
    // markAsNew. An empty pointer clears the selection. The selection holds the wrapper weakly,
    // and the project keeps it alive.
    lSelection->mDeviceWrapper = pWrapper;
    mProject->markAsNew(lSelection.get(), true);
  }
  // Expected enabled states in bar order: start, recording, select file. Rows are written by
  // position, so {true, false, true} means that only recording is disabled.
  struct Row {
    bool mStartEnabled, mRecordingEnabled, mSelectFileEnabled;
  };
  void expectRow(const Row& pRow) {
    updateUI();
    EXPECT_EQ(mTime->GetToolEnabled(TimeToolbar::sStartStopId), pRow.mStartEnabled);
    EXPECT_EQ(mTime->GetToolEnabled(TimeToolbar::sRecordingId), pRow.mRecordingEnabled);
    EXPECT_EQ(mTime->GetToolEnabled(TimeToolbar::sSelectFileId), pRow.mSelectFileEnabled);
  }

  projecttest::FreshProject mProject;
  projecttest::CallLog mLog;  // outlives the pages
  NotebookFrame* mFrame = nullptr;
  TimeToolbar* mTime = nullptr;
  ViewToolbar* mView = nullptr;
  ToolToolbar* mTools = nullptr;
};

TEST_F(Toolbars, UpdateTableFollowsTheStateWithScreenshots) {
  expectRow({false, false, false});
  EXPECT_EQ(mTime->getDeviceCombo()->GetCount(), 0u);
  EXPECT_EQ(mTime->getDeviceCombo()->GetSelection(), wxNOT_FOUND);
  EXPECT_TRUE(mTime->getDeviceCombo()->GetValue().Trim().empty());
  shot("idle");

  const auto lWrapper = addDevice("KV-S-AAAAA1");
  ASSERT_EQ(mTime->getDeviceCombo()->GetCount(), 1u);
  select(lWrapper);
  EXPECT_EQ(mTime->getDeviceCombo()->GetValue(), mTime->getDeviceCombo()->GetString(0));
  // A device is selected but Start/Stop is not pressed, so a file can be chosen already while
  // recording is still refused.
  expectRow({true, false, true});
  shot("selected");

  // Only the pressed state changes and no event is sent, so no acquisition begins. The table is
  // tested on the state of the tools alone.
  mTime->ToggleTool(TimeToolbar::sStartStopId, true);  // the user starts it
  expectRow({true, true, true});
  EXPECT_TRUE(mTime->GetToolToggled(TimeToolbar::sStartStopId));
  EXPECT_EQ(mTime->GetToolLabel(TimeToolbar::sRecordingId), "Recording Off");
  shot("running");

  mTime->ToggleTool(TimeToolbar::sRecordingId, true);
  expectRow({true, true, true});
  EXPECT_EQ(mTime->GetToolLabel(TimeToolbar::sRecordingId), "Recording On");
  shot("recording");

  // The recording tool is still pressed at this point. The next update pass has to release it as
  // well as disable it, or it would come back pressed at the next start.
  mTime->ToggleTool(TimeToolbar::sStartStopId, false);  // stopped: recording off and disabled
  expectRow({true, false, true});
  EXPECT_FALSE(mTime->GetToolToggled(TimeToolbar::sRecordingId));
  EXPECT_EQ(mTime->GetToolLabel(TimeToolbar::sRecordingId), "Recording Off");

  select(boost::shared_ptr<SensorDeviceWrapper>());
  expectRow({false, false, false});
  EXPECT_FALSE(mTime->GetToolToggled(TimeToolbar::sStartStopId));
  EXPECT_EQ(mTime->getDeviceCombo()->GetSelection(), wxNOT_FOUND);
  EXPECT_TRUE(mTime->getDeviceCombo()->GetValue().Trim().empty());
}

TEST_F(Toolbars, DeviceItemsFollowTheMapAndTheChoiceBecomesTheSelection) {
  const auto lFirst = addDevice("KV-S-AAAAA1");
  const auto lSecond = addDevice("KV-S-AAAAA2");
  ASSERT_EQ(mTime->getDeviceCombo()->GetCount(), 2u);
  // The second device gets a page; choosing it brings the page to the front.
  wxPanel* lOther = new wxPanel(mFrame->mNotebook);
  mFrame->mNotebook->AddPage(lOther, "other", true);
  ASSERT_TRUE(mProject->createSignalViewDevice(boost::make_shared<projecttest::FakeSignal>(mLog, "signal"),
                                               boost::make_shared<projecttest::FakeView>(mLog, "view"), lSecond));
  // The new page lies at index 1. Going back to page 0 gives the choice something to change, so
  // the later check for index 1 cannot pass by itself.
  mFrame->mNotebook->SetSelection(0);
  // The item is looked up by its label, so the test does not depend on the order in which the
  // devices are listed.
  const int lItem = mTime->getDeviceCombo()->FindString(kvo::getSensorDeviceLabel(lSecond->getSensorDevice().get()));
  ASSERT_NE(lItem, wxNOT_FOUND);
  mTime->getDeviceCombo()->SetSelection(lItem);
  wxCommandEvent lEvent(wxEVT_COMBOBOX, TimeToolbar::sDeviceComboId);
  lEvent.SetEventObject(mTime->getDeviceCombo());
  mTime->getDeviceCombo()->GetEventHandler()->ProcessEvent(lEvent);
  EXPECT_EQ(mProject->getSelection()->mDeviceWrapper.lock(), lSecond);
  EXPECT_EQ(mFrame->mNotebook->GetSelection(), 1);
  // The choice changes the project's selection, which in turn updates the combo box; after that
  // round the box still has to show the chosen item.
  EXPECT_EQ(mTime->getDeviceCombo()->GetValue(), mTime->getDeviceCombo()->GetString(static_cast<unsigned>(lItem)));
  // A device leaving takes its item; the other stays.
  ASSERT_TRUE(mProject->removeSensorDeviceWrapper(*lFirst->getSensorDevice()));
  ASSERT_EQ(mTime->getDeviceCombo()->GetCount(), 1u);
  // The one item left is now at index 0 and has to lead to the second device, so the link between
  // item and wrapper has to survive the removal.
  EXPECT_EQ(kvo::getSensorDeviceWrapperOfItem(mTime->getDeviceCombo(), 0), lSecond);
}

TEST_F(Toolbars, DeviceComboWidensForALongLabelAndTheLastToolStaysOnTheBar) {
  const int lBefore = mTime->getDeviceCombo()->GetSize().x;
  addDevice("KV-S-AAAAA1-WITH-A-RATHER-LONG-NAME");
  ASSERT_EQ(mTime->getDeviceCombo()->GetCount(), 1u);
  guitest::pump(50);
  const int lText = mTime->getDeviceCombo()->GetTextExtent(mTime->getDeviceCombo()->GetString(0)).x;
  EXPECT_GT(mTime->getDeviceCombo()->GetSize().x, lBefore);
  EXPECT_GE(mTime->getDeviceCombo()->GetSize().x, lText + 40);
  const wxRect lLast = mTime->GetToolRect(TimeToolbar::sSelectFileId);
  // An empty rectangle would also pass the check of the right edge, so the tool is first shown to
  // have a width.
  EXPECT_GT(lLast.width, 0);
  EXPECT_LE(lLast.GetRight(), mTime->GetClientSize().x);
  shot("long_device");
}

// The device choice opened and closed with the mouse and the keyboard as a
// user does, then typed at: no complaint of the toolkit.
TEST_F(Toolbars, TheDeviceChoiceTakesKeysAfterItsListWasOpened) {
  addDevice("KV-S-AAAAA1");
  addDevice("KV-S-AAAAA2");
  wxBitmapComboBox* lCombo = mTime->getDeviceCombo();
  guitest::pump(50);
  // The capture starts after the window is up, so only messages caused by the mouse and the keys
  // below are judged.
  guitest::CapturedStandardError lErrors;
  wxUIActionSimulator lUser;
  // The top-left corner on the screen plus half the size is the centre of the box.
  lUser.MouseMove(lCombo->GetScreenRect().GetPosition() + lCombo->GetSize() / 2);
  guitest::pump(100);
  lUser.MouseClick();
  guitest::pump(400);
  lUser.Char(WXK_ESCAPE);
  guitest::pump(200);
  // Without a window manager the click leaves the focus where it was.
  lCombo->SetFocus();
  guitest::pump(100);
  ASSERT_TRUE(lCombo->HasFocus());
  // Letters and arrow keys are mixed because they take different paths: letters are typed at the
  // box, and arrows move through its items.
  for (int lKey : {int('a'), int(WXK_DOWN), int(WXK_UP), int('b')}) {
    lUser.Char(lKey);
    guitest::pump(50);
  }
  EXPECT_THAT(guitest::toolkitComplaints(lErrors.text()), testing::IsEmpty());
}

TEST_F(Toolbars, RecordingToggleIsUncheckedWhenNothingRecords) {
  const auto lWrapper = addDevice("KV-S-AAAAA1");
  select(lWrapper);
  mTime->ToggleTool(TimeToolbar::sStartStopId, true);
  // The flag alone marks the device as running. No reader is started, so this case tests only the
  // path on which no file name is given.
  lWrapper->getSensorDevice()->setAcquiring(true);
  {
    guitest::ScriptedDialogs lDialogs;
    // The user leaves the chooser without a name, so one warning follows. The inner scope ends the
    // script there, which also checks that both answers were used.
    lDialogs.answerFileDialog(wxID_CANCEL, L"");
    lDialogs.answerMessageBox(wxOK);
    toggle(mTime, TimeToolbar::sRecordingId, true);
    ASSERT_EQ(lDialogs.callsOf(guitest::DialogKind::MessageBox).size(), 1u);
    EXPECT_EQ(lDialogs.callsOf(guitest::DialogKind::MessageBox)[0].mText, "You must provide a file name!");
    EXPECT_EQ(lDialogs.callsOf(guitest::DialogKind::MessageBox)[0].mStyle, wxOK | wxICON_WARNING);
    EXPECT_EQ(lDialogs.callsOf(guitest::DialogKind::FileDialog).size(), 1u);
  }
  EXPECT_FALSE(mTime->GetToolToggled(TimeToolbar::sRecordingId));
  EXPECT_FALSE(lWrapper->getSensorDevice()->getDeviceReader()->isRawDataLoggingActive());
  // No running device: nothing asked, nothing records, the toggle goes off.
  lWrapper->getSensorDevice()->setAcquiring(false);
  // The tool is pressed once more, now with no device acquiring, so its release here comes from
  // the second refusal and not from the first.
  toggle(mTime, TimeToolbar::sRecordingId, true);
  EXPECT_FALSE(mTime->GetToolToggled(TimeToolbar::sRecordingId));
}

// The names of the files in a folder.
std::set<std::string> filesIn(const std::string& pFolder) {
  // A set, because readdir gives names in no fixed order. The folder is put before each name so
  // that the result compares directly with full recording paths.
  std::set<std::string> lNames;
  // A folder that cannot be opened yields an empty set. Names that begin with a dot are skipped,
  // which covers the entries "." and "..".
  if (DIR* lDir = ::opendir(pFolder.c_str())) {
    while (const dirent* lEntry = ::readdir(lDir))
      if (lEntry->d_name[0] != '.') lNames.insert(pFolder + "/" + lEntry->d_name);
    ::closedir(lDir);
  }
  return lNames;
}

// Answers the file chooser as scripted and notes whether, while the chooser
// is up, another thread (a reader's) can take pReader's recording lock.
class LockProbingDialogs : public guitest::ScriptedDialogs {
 public:
  explicit LockProbingDialogs(DeviceReader* pReader) : mReader(pReader) {}
  int fileDialog(const kvo::FileDialogRequest& pRequest, std::wstring& rPath,
                 boost::shared_ptr<wxFileDialog>& rDialog) override {
    // The mutex is recursive, so a try from this thread would succeed even if the caller held the
    // lock. Only another thread can tell whether it is free.
    std::thread lReaderThread([this] {
      // The lock is built unlocked and then tried for at most 200 ms, so a held lock gives false
      // and does not hang the test.
      boost::unique_lock<boost::recursive_timed_mutex> lLock(mReader->getRawDataLoggingMutex(), boost::defer_lock);
      mLockFree = lLock.try_lock_for(boost::chrono::milliseconds(200));
    });
    // Joining before the answer makes mLockFree final when the dialog returns, so the test can
    // read it without a lock.
    lReaderThread.join();
    return ScriptedDialogs::fileDialog(pRequest, rPath, rDialog);
  }
  DeviceReader* mReader;
  bool mLockFree = false;
};

TEST_F(Toolbars, RecordingToggleRecordsEveryRunningDeviceFromOneBaseNameAndStopsThem) {
  ftdisim::SimDevices lSim({"ftdi_serial = TBREC1\nserial_number = TB-SN1\n",
                            "ftdi_serial = TBREC2\nserial_number = TB-SN2\n"});
  std::vector<boost::shared_ptr<SensorDeviceWrapper>> lWrappers;
  for (const wchar_t* lFtdiSerial : {L"TBREC1", L"TBREC2"}) {
    boost::shared_ptr<SensorDevice> lDevice;
    {
      ftdisim::FakeTime lTime;  // identification only; streaming runs in real time
      ASSERT_TRUE(DeviceDirectory::scanUSBDevice(lFtdiSerial, L"Quillmeter", lDevice));
    }
    ASSERT_TRUE(mProject->addSensorDeviceWrapper(lDevice));
    lWrappers.push_back(mProject->getSensorDeviceWrapper(*lDevice));
    ASSERT_TRUE(lWrappers.back());
    // Started as the application's Start/Stop does.
    DeviceReader* lReader = lDevice->getDeviceReader();
    ASSERT_TRUE(lReader->open());
    ASSERT_TRUE(lReader->run());
    lDevice->setAcquiring(true);
  }
  ASSERT_EQ(mTime->getDeviceCombo()->GetCount(), 2u);
  select(lWrappers[0]);
  // The readers were started above by the test, so the tool is only set to match them and no event
  // is sent.
  mTime->ToggleTool(TimeToolbar::sStartStopId, true);
  expectRow({true, true, true});

  // mkdtemp writes the final name over the X characters, so this has to be a writable array and
  // not a pointer to a literal.
  char lFolder[] = "/tmp/kvo-toolbar-rec-XXXXXX";
  ASSERT_NE(::mkdtemp(lFolder), nullptr);
  // This is a base and not a file: makeFileName derives a name for each device from it, the serial
  // number and the start time.
  const std::wstring lBase = kvo::toUTF16(std::string(lFolder) + "/run");
  {
    LockProbingDialogs lDialogs(lWrappers[0]->getSensorDevice()->getDeviceReader());
    lDialogs.answerFileDialog(wxID_OK, lBase);
    toggle(mTime, TimeToolbar::sRecordingId, true);
    EXPECT_EQ(lDialogs.callsOf(guitest::DialogKind::FileDialog).size(), 1u);  // once for both devices
    // The readers go on streaming while the user chooses.
    EXPECT_TRUE(lDialogs.mLockFree);
    EXPECT_TRUE(lDialogs.callsOf(guitest::DialogKind::MessageBox).empty());
  }
  EXPECT_EQ(mTime->getAcquisitionFilePath(), lBase);
  EXPECT_TRUE(mTime->GetToolToggled(TimeToolbar::sRecordingId));
  expectRow({true, true, false});  // no new base name while recording
  EXPECT_EQ(mTime->GetToolLabel(TimeToolbar::sRecordingId), "Recording On");

  std::set<std::string> lExpected;
  for (const auto& rWrapper : lWrappers) {
    SensorDevice& rDevice = *rWrapper->getSensorDevice();
    const DeviceReader& rReader = *rDevice.getDeviceReader();
    ASSERT_TRUE(rReader.isRawDataLoggingActive()) << kvo::toANSI(rDevice.getSerialNumber());
    const std::wstring lName = rReader.getRawDataRecorder().getFileName();
    // The expected name is built from the same three inputs that the recording should have used,
    // so a wrong base, serial number or start time shows here.
    EXPECT_EQ(lName, kvo::RawDataRecorder::makeFileName(lBase, rDevice.getSerialNumber(), rDevice.getStartTime()));
    lExpected.insert(kvo::toANSI(lName));
  }
  // Equal names would merge in the set, so a size of two also proves that the devices do not share
  // a file.
  ASSERT_EQ(lExpected.size(), 2u);  // one file per device
  // Both recordings need at least 4096 bytes before the stop. The size check at the end relies on
  // this minimum.
  const auto lBothWrote = [&] {
    for (const auto& rWrapper : lWrappers)
      if (rWrapper->getSensorDevice()->getDeviceReader()->getRawDataRecorder().getBytesWritten() < 4096) return false;
    return true;
  };
  EXPECT_TRUE(guitest::waitUntil(lBothWrote, 5000));

  toggle(mTime, TimeToolbar::sRecordingId, false);
  for (const auto& rWrapper : lWrappers)
    EXPECT_FALSE(rWrapper->getSensorDevice()->getDeviceReader()->isRawDataLoggingActive());
  // File selection is enabled again: only the recording had blocked it, and the devices are still
  // acquiring.
  expectRow({true, true, true});
  EXPECT_EQ(mTime->GetToolLabel(TimeToolbar::sRecordingId), "Recording Off");
  for (const auto& rWrapper : lWrappers) {
    DeviceReader* lReader = rWrapper->getSensorDevice()->getDeviceReader();
    // Recording has already ended here. The acquiring flag goes off before the reader is stopped,
    // and the port is closed last.
    rWrapper->getSensorDevice()->setAcquiring(false);
    lReader->stop();
    lReader->close();
  }

  // The folder holds the two recordings and nothing else, each a valid one.
  EXPECT_EQ(filesIn(lFolder), lExpected);
  for (std::size_t i = 0; i < lWrappers.size(); ++i) {
    SensorDevice& rDevice = *lWrappers[i]->getSensorDevice();
    const std::wstring lName = rDevice.getDeviceReader()->getRawDataRecorder().getFileName();
    PennixFileAcquisitionHeader lHeader(lName);
    EXPECT_EQ(lHeader.getVersion(), PennixFileAcquisitionHeader::sCurrentVersion);
    EXPECT_EQ(lHeader.getStartRecordingPTime(), rDevice.getStartTime());
    QuillmeterHeaderWrapper lRecorded;
    ASSERT_TRUE(lHeader.getHeaderWrapper(lRecorded));
    EXPECT_EQ(lRecorded, rDevice.getPennixHeaderWrapper()) << i;
    struct stat lStat;
    ASSERT_EQ(::stat(kvo::toANSI(lName).c_str(), &lStat), 0);
    // The file is a fixed header followed by the stream, and getBytesWritten counts the stream
    // only. A file of header plus 5000 bytes has to go with a count of 5000.
    const std::uint64_t lStream =
        static_cast<std::uint64_t>(lStat.st_size) - PennixFileAcquisitionHeader::sVersion4HeaderSize;
    EXPECT_GE(lStream, 4096u) << i;
    EXPECT_EQ(lStream, rDevice.getDeviceReader()->getRawDataRecorder().getBytesWritten()) << i;
  }
  // The files go first, because rmdir removes only an empty folder.
  for (const std::string& rName : filesIn(lFolder)) std::remove(rName.c_str());
  ::rmdir(lFolder);
}

// Lets the file of the reader's recording grow no further (the process's
// file size limit at its present size) until its next write has failed;
// false when it does not fail in time.
bool failTheNextWrite(DeviceReader& rReader) {
  const kvo::RawDataRecorder& rRecorder = rReader.getRawDataRecorder();
  struct stat lStat;
  // Returns before the signal handler or the limit is touched, so there is nothing to restore on
  // this path.
  if (::stat(kvo::toANSI(rRecorder.getFileName()).c_str(), &lStat) != 0) return false;
  // By default this signal ends the process when a write passes the limit. When it is ignored, the
  // write returns an error, which the recorder can report.
  void (*lHandler)(int) = std::signal(SIGXFSZ, SIG_IGN);
  rlimit lSaved;
  ::getrlimit(RLIMIT_FSIZE, &lSaved);
  rlimit lLimit = lSaved;
  // Only the soft limit is lowered, so it can be raised again without privileges. With a file of
  // 5000 bytes the limit is 5000, and a write that starts at its end fails. The limit holds for
  // the whole process, so it stays in force only for this wait.
  lLimit.rlim_cur = static_cast<rlim_t>(lStat.st_size);
  ::setrlimit(RLIMIT_FSIZE, &lLimit);
  const bool lFailed = guitest::waitUntil([&] {
    // The reader's thread records the failure, so the flag is read under the recording lock. The
    // lock is released between polls to let that thread write.
    boost::unique_lock<boost::recursive_timed_mutex> lLock(rReader.getRawDataLoggingMutex());
    return rRecorder.hasFailed();
  }, 5000);
  ::setrlimit(RLIMIT_FSIZE, &lSaved);
  // The handler comes back after the limit. The other way round, a write in between could still
  // raise the signal and end the process.
  std::signal(SIGXFSZ, lHandler);
  return lFailed;
}

// A full disk while recording (the process's file size limit in its place):
// the recording stops with its whole packets, the user is told once which
// file, how much it keeps and why, and the tool goes off; a new recording
// that cannot open its file names the reason.
TEST_F(Toolbars, AFailedWriteStopsTheRecordingTellsOnceAndTheToolGoesOff) {
  ftdisim::SimDevices lSim({"ftdi_serial = TBFULL\nserial_number = TB-FULL\n"});
  boost::shared_ptr<SensorDevice> lDevice;
  {
    ftdisim::FakeTime lTime;
    ASSERT_TRUE(DeviceDirectory::scanUSBDevice(L"TBFULL", L"Quillmeter", lDevice));
  }
  ASSERT_TRUE(mProject->addSensorDeviceWrapper(lDevice));
  const auto lWrapper = mProject->getSensorDeviceWrapper(*lDevice);
  DeviceReader* lReader = lDevice->getDeviceReader();
  ASSERT_TRUE(lReader->open());
  ASSERT_TRUE(lReader->run());
  lDevice->setAcquiring(true);
  select(lWrapper);
  mTime->ToggleTool(TimeToolbar::sStartStopId, true);

  char lFolder[] = "/tmp/kvo-toolbar-full-XXXXXX";
  ASSERT_NE(::mkdtemp(lFolder), nullptr);
  const kvo::RawDataRecorder& rRecorder = lReader->getRawDataRecorder();
  {
    guitest::ScriptedDialogs lDialogs;
    lDialogs.answerFileDialog(wxID_OK, kvo::toUTF16(std::string(lFolder) + "/full"));
    lDialogs.answerMessageBox(wxOK);
    toggle(mTime, TimeToolbar::sRecordingId, true);
    ASSERT_TRUE(lReader->isRawDataLoggingActive());
    // Some data has to be on file first, so that the message has a real byte count to name and
    // there are packets to keep.
    EXPECT_TRUE(guitest::waitUntil([&] { return rRecorder.getBytesWritten() >= 1024; }, 5000));
    // The file may grow no further: the reader's next write fails.
    ASSERT_TRUE(failTheNextWrite(*lReader));
    // The reader's thread only notes the failure; the box appears in an update pass, so each poll
    // runs one.
    EXPECT_TRUE(guitest::waitUntil([&] {
      updateUI();
      return !lDialogs.callsOf(guitest::DialogKind::MessageBox).empty();
    }, 3000));
    // Further passes see the same failed recorder, and none of them may open a second box.
    for (int i = 0; i < 5; ++i) updateUI();
    const auto lBoxes = lDialogs.callsOf(guitest::DialogKind::MessageBox);
    ASSERT_EQ(lBoxes.size(), 1u);
    const std::string lText = kvo::toANSI(lBoxes[0].mText.ToStdWstring());
    // The message is searched for its parts, so its other wording can change without breaking this
    // test.
    EXPECT_NE(lText.find(kvo::toANSI(rRecorder.getFileName())), std::string::npos) << lText;
    EXPECT_NE(lText.find("File too large"), std::string::npos) << lText;
    // The leading space makes the number match as a whole: " 2048 bytes" is not found in "12048
    // bytes".
    EXPECT_NE(lText.find(" " + std::to_string(rRecorder.getBytesWritten()) + " bytes"), std::string::npos) << lText;
    EXPECT_EQ(lBoxes[0].mStyle, wxOK | wxICON_ERROR);
    EXPECT_FALSE(mTime->GetToolToggled(TimeToolbar::sRecordingId));
    EXPECT_EQ(mTime->GetToolLabel(TimeToolbar::sRecordingId), "Recording Off");
    struct stat lStat;
    ASSERT_EQ(::stat(kvo::toANSI(rRecorder.getFileName()).c_str(), &lStat), 0);
    // Header plus counted bytes has to be the exact size, so a packet cut off by the failed write
    // may not stay at the end of the file.
    EXPECT_EQ(static_cast<std::uint64_t>(lStat.st_size),
              PennixFileAcquisitionHeader::sVersion4HeaderSize + rRecorder.getBytesWritten());
  }
  {
    // The folder is gone: the open error names the reason.
    for (const std::string& rName : filesIn(lFolder)) std::remove(rName.c_str());
    ::rmdir(lFolder);
    // No chooser is scripted: the base name from the first recording is still set, so the toggle
    // goes straight to opening the file and fails there.
    guitest::ScriptedDialogs lDialogs;
    lDialogs.answerMessageBox(wxOK);
    toggle(mTime, TimeToolbar::sRecordingId, true);
    const auto lBoxes = lDialogs.callsOf(guitest::DialogKind::MessageBox);
    ASSERT_EQ(lBoxes.size(), 1u);
    // The second line is the system's text for a path whose folder does not exist, here because it
    // was removed just above.
    EXPECT_EQ(lBoxes[0].mText, "Error : have not been able to open the acquisition file of the sensor: TB-FULL!\n"
                               "No such file or directory");
    EXPECT_FALSE(mTime->GetToolToggled(TimeToolbar::sRecordingId));
  }
  lDevice->setAcquiring(false);
  lReader->stop();
  lReader->close();
}

// Holds a reader's recording lock on a thread of its own from the
// construction (once held) until release() or the end, so a failed
// assertion in between releases and joins it as well.
class HeldRecordingLock {
 public:
  explicit HeldRecordingLock(DeviceReader& rReader)
      : mThread([this, &rReader] {
          // This thread takes the recording lock first and mGate second. Both are held when mHeld
          // is set, so the flag cannot be seen before the lock is taken.
          boost::unique_lock<boost::recursive_timed_mutex> lLock(rReader.getRawDataLoggingMutex());
          std::unique_lock<std::mutex> lWait(mGate);
          mHeld = true;
          mChanged.notify_all();
          // Waiting gives up mGate but keeps the recording lock. The predicate covers spurious
          // wake-ups and a release that came before the wait began.
          mChanged.wait(lWait, [this] { return mRelease; });
        }) {
    std::unique_lock<std::mutex> lWait(mGate);
    // The constructor returns only once the lock is held, so the code after it can count on a busy
    // reader.
    mChanged.wait(lWait, [this] { return mHeld; });
  }
  ~HeldRecordingLock() { release(); }
  // The thread keeps a pointer to this object, so a copy would have flags that no thread watches.
  HeldRecordingLock(const HeldRecordingLock&) = delete;
  HeldRecordingLock& operator=(const HeldRecordingLock&) = delete;

  void release() {
    // After the first join the thread is no longer joinable, so the destructor's call does nothing
    // when the test has released the lock itself.
    if (!mThread.joinable()) return;
    {
      std::lock_guard<std::mutex> lWait(mGate);
      // Set under mGate, so the change cannot fall between the waiter's check of the flag and its
      // going to sleep, where the notification would be lost.
      mRelease = true;
    }
    mChanged.notify_all();
    // When join returns, the thread has left its scope, so the recording lock is free by the time
    // release() ends.
    mThread.join();
  }

 private:
  std::mutex mGate;
  std::condition_variable mChanged;
  bool mHeld = false;
  bool mRelease = false;
  std::thread mThread;  // last: it starts once the members above exist
};

// The tool follows the recordings it started, not the readers' state at one
// pass: a device that records nothing, its reader busy in the very pass that
// sees the other's write failure, keeps the tool on no longer than that pass.
TEST_F(Toolbars, ABusyReaderThatRecordsNothingDoesNotHoldTheToolOnAfterAFailure) {
  ftdisim::SimDevices lSim({"ftdi_serial = TBBUSY1\nserial_number = TB-BUSY1\n",
                            "ftdi_serial = TBBUSY2\nserial_number = TB-BUSY2\n"});
  std::vector<boost::shared_ptr<SensorDevice>> lDevices;
  for (const wchar_t* lFtdiSerial : {L"TBBUSY1", L"TBBUSY2"}) {
    boost::shared_ptr<SensorDevice> lDevice;
    {
      ftdisim::FakeTime lTime;
      ASSERT_TRUE(DeviceDirectory::scanUSBDevice(lFtdiSerial, L"Quillmeter", lDevice));
    }
    ASSERT_TRUE(mProject->addSensorDeviceWrapper(lDevice));
    ASSERT_TRUE(lDevice->getDeviceReader()->open());
    ASSERT_TRUE(lDevice->getDeviceReader()->run());
    lDevices.push_back(lDevice);
  }
  // Only the first one acquires, so only it records.
  lDevices[0]->setAcquiring(true);
  select(mProject->getSensorDeviceWrapper(*lDevices[0]));
  mTime->ToggleTool(TimeToolbar::sStartStopId, true);
  DeviceReader* lRecording = lDevices[0]->getDeviceReader();
  DeviceReader* lIdle = lDevices[1]->getDeviceReader();

  char lFolder[] = "/tmp/kvo-toolbar-busy-XXXXXX";
  ASSERT_NE(::mkdtemp(lFolder), nullptr);
  const kvo::RawDataRecorder& rRecorder = lRecording->getRawDataRecorder();
  // The script lives to the end of the test and holds one message box answer, so a second box at
  // any later step would fail as unscripted.
  guitest::ScriptedDialogs lDialogs;
  lDialogs.answerFileDialog(wxID_OK, kvo::toUTF16(std::string(lFolder) + "/busy"));
  lDialogs.answerMessageBox(wxOK);
  toggle(mTime, TimeToolbar::sRecordingId, true);
  ASSERT_TRUE(lRecording->isRawDataLoggingActive());
  ASSERT_FALSE(lIdle->isRawDataLoggingActive());
  EXPECT_TRUE(guitest::waitUntil([&] { return rRecorder.getBytesWritten() >= 1024; }, 5000));
  // A pass with both locks free comes first: a second reader that does not record is no reason by
  // itself for the tool to go off.
  updateUI();
  EXPECT_TRUE(mTime->GetToolToggled(TimeToolbar::sRecordingId));

  // The idle reader's recording lock is held elsewhere meanwhile.
  HeldRecordingLock lHolder(*lIdle);
  ASSERT_TRUE(failTheNextWrite(*lRecording));
  // The box has to appear while the idle reader's lock is still held, so a pass that waited for
  // that lock without limit would hang here.
  EXPECT_TRUE(guitest::waitUntil([&] {
    updateUI();
    return !lDialogs.callsOf(guitest::DialogKind::MessageBox).empty();
  }, 3000));
  lHolder.release();
  // These passes can read both readers again. The tool has to be off after them, and the count of
  // boxes has to stay at one.
  for (int i = 0; i < 5; ++i) updateUI();

  ASSERT_EQ(lDialogs.callsOf(guitest::DialogKind::MessageBox).size(), 1u);
  EXPECT_FALSE(mTime->GetToolToggled(TimeToolbar::sRecordingId));
  EXPECT_EQ(mTime->GetToolLabel(TimeToolbar::sRecordingId), "Recording Off");
  for (const auto& rDevice : lDevices) {
    rDevice->setAcquiring(false);
    rDevice->getDeviceReader()->stop();
    rDevice->getDeviceReader()->close();
  }
  for (const std::string& rName : filesIn(lFolder)) std::remove(rName.c_str());
  ::rmdir(lFolder);
}

TEST_F(Toolbars, ChosenBaseNameIsKeptWrappedAndItsFolderRemembered) {
  const std::wstring lPath = L"/tmp/kvo-toolbar-test/a/rather/long/folder/name/for/the/recordings/base";
  guitest::ScriptedDialogs lDialogs;
  lDialogs.answerFileDialog(wxID_OK, lPath);
  // The method is called directly and not through its tool, so no device needs to be selected to
  // enable it.
  ASSERT_TRUE(mTime->selectFile());
  EXPECT_EQ(mTime->getAcquisitionFilePath(), lPath);
  EXPECT_EQ(GlobalSetting::get()->getBag().get<std::wstring>(GlobalSetting::sAcquisitionDirectory),
            L"/tmp/kvo-toolbar-test/a/rather/long/folder/name/for/the/recordings");
  const wxString lShown = mTime->getFileNameField()->GetValue();
  // Wrapping may only insert line breaks: with them taken out, the text has to be the path again,
  // character for character.
  wxString lJoined = lShown;
  lJoined.Replace("\n", "");
  EXPECT_EQ(lJoined, wxString(lPath));
  const int lWidth = mTime->getFileNameField()->GetClientSize().x - 15;
  const wxArrayString lLines = wxSplit(lShown, '\n');
  // At least three lines, so that the loop below, which leaves out the last one, has two full
  // lines to measure.
  ASSERT_GT(lLines.size(), 2u);
  // Each full line reaches the width, and without its last character falls short of it, so the
  // break comes right after the first character that reaches it. The last line holds the rest and
  // may be of any length.
  for (size_t i = 0; i + 1 < lLines.size(); ++i) {
    EXPECT_GE(mTime->GetTextExtent(lLines[i]).x, lWidth) << i;
    EXPECT_LT(mTime->GetTextExtent(lLines[i].Left(lLines[i].length() - 1)).x, lWidth) << i;
  }
  // Text narrower than the given width comes back without a break.
  EXPECT_EQ(mTime->wrapPath("abc", 1000), "abc");
}

TEST_F(Toolbars, ApplicationToolsTravelToTheApplication) {
  int lClicks = 0;
  // The handler is a named object, so that the same one can be given to Unbind afterwards.
  const auto lCount = [&](wxCommandEvent&) { ++lClicks; };
  for (int lId : {TimeToolbar::sStartStopId, ViewToolbar::sNewViewId, ViewToolbar::sNewFileDeviceId})
    wxTheApp->Bind(wxEVT_TOOL, lCount, lId);
  toggle(mTime, TimeToolbar::sStartStopId, true);
  toggle(mView, ViewToolbar::sNewViewId, false);
  toggle(mView, ViewToolbar::sNewFileDeviceId, false);
  // The application outlives this test, and the handler refers to the local lClicks, so every
  // binding is removed before the function ends.
  for (int lId : {TimeToolbar::sStartStopId, ViewToolbar::sNewViewId, ViewToolbar::sNewFileDeviceId})
    wxTheApp->Unbind(wxEVT_TOOL, lCount, lId);
  EXPECT_EQ(lClicks, 3);
}

// A narrow frame puts the device bar's last tools into its overflow menu,
// with their labels and states; choosing one acts as its click on the bar.
TEST_F(Toolbars, CutToolsAreOfferedInTheOverflowMenuAndActAsAClick) {
  select(addDevice("KV-S-AAAAA1"));
  updateUI();
  mFrame->SetSize(wxSize(260, 500));
  // The window system applies a new size some time after SetSize, so the layout is judged only
  // once the bar has really become narrow.
  ASSERT_TRUE(guitest::waitUntil([&] { return mTime->GetClientSize().x <= 260; }, 3000));
  guitest::pump(200);
  // The menu takes its enabled and checked states from the bar, so these are brought up to date
  // before it is built.
  updateUI();
  shot("narrow");
  const std::vector<int> lCut = kvo::overflowTools(*mTime);
  // The ids are compared in bar order, which is also the order to expect for tools that are cut
  // off at the right end.
  ASSERT_EQ(lCut, (std::vector<int>{TimeToolbar::sStartStopId, TimeToolbar::sRecordingId, TimeToolbar::sSelectFileId}));
  // The file name field left the layout; the device choice stays.
  EXPECT_FALSE(mTime->getFileNameField()->IsShown());
  EXPECT_TRUE(mTime->getDeviceCombo()->IsShown());
  const std::unique_ptr<wxMenu> lMenu = kvo::createOverflowMenu(*mTime);
  ASSERT_EQ(lMenu->GetMenuItemCount(), 3u);
  EXPECT_EQ(lMenu->FindItem(TimeToolbar::sStartStopId)->GetItemLabelText(), "Start/Stop");
  EXPECT_TRUE(lMenu->FindItem(TimeToolbar::sStartStopId)->IsCheckable());
  EXPECT_TRUE(lMenu->IsEnabled(TimeToolbar::sStartStopId));
  EXPECT_FALSE(lMenu->IsEnabled(TimeToolbar::sRecordingId));  // not running
  std::vector<int> lChecked;
  // The integer of each event is the state after the click, so two clicks on a released tool are
  // recorded as 1 and then 0.
  const auto lRecord = [&](wxCommandEvent& rEvent) { lChecked.push_back(rEvent.GetInt()); };
  wxTheApp->Bind(wxEVT_TOOL, lRecord, TimeToolbar::sStartStopId);
  kvo::clickTool(*mTime, TimeToolbar::sStartStopId);
  EXPECT_TRUE(mTime->GetToolToggled(TimeToolbar::sStartStopId));
  kvo::clickTool(*mTime, TimeToolbar::sRecordingId);  // disabled: nothing happens
  EXPECT_FALSE(mTime->GetToolToggled(TimeToolbar::sRecordingId));
  kvo::clickTool(*mTime, TimeToolbar::sStartStopId);
  wxTheApp->Unbind(wxEVT_TOOL, lRecord, TimeToolbar::sStartStopId);
  EXPECT_EQ(lChecked, (std::vector<int>{1, 0}));
  EXPECT_TRUE(kvo::createOverflowMenu(*mTime)->FindItem(TimeToolbar::sStartStopId)->IsCheckable());
  // Wide again: nothing left over, the field back.
  mFrame->SetSize(wxSize(1400, 500));
  EXPECT_TRUE(guitest::waitUntil([&] { return kvo::overflowTools(*mTime).empty(); }, 3000));
  guitest::pump(100);
  EXPECT_TRUE(mTime->getFileNameField()->IsShown());
}

// The pages of each kind with their canvases: a click gives every
// oscilloscope and spectrum canvas a fresh tool of its kind, except the
// vibration platform's spectrum, which keeps its own.
TEST_F(Toolbars, ToolBarReToolsEveryPageKind) {
  // Before any click the selection tool is the pressed one, so the first change to the pan tool is
  // a real change.
  EXPECT_TRUE(mTools->GetToolToggled(ToolToolbar::sSelectionToolId));
  EXPECT_FALSE(mTools->GetToolToggled(ToolToolbar::sPanToolId));
  ftdisim::SimDevices lSim({"ftdi_serial = TBTOOL\nserial_number = TB-TOOL\n"});
  boost::shared_ptr<SensorDevice> lDevice;
  {
    ftdisim::FakeTime lTime;
    ASSERT_TRUE(DeviceDirectory::scanUSBDevice(L"TBTOOL", L"Quillmeter", lDevice));
  }
  ASSERT_TRUE(mProject->addSensorDeviceWrapper(lDevice));
  const auto lWrapper = mProject->getSensorDeviceWrapper(*lDevice);
  // Takes over both raw pointers: they go into shared pointers for the project. The caller's own
  // pointers stay usable as long as the project keeps the page.
  const auto lMake = [&](SignalWrapper* pSignal, ViewWrapper* pView, const kvo::SignalType& pType) {
    pSignal->setSignalType(pType);
    // The id comes from the signal type, which differs for each of the five pages, so no two of
    // them share one.
    pView->setId(pType.getName());
    return mProject->createSignalViewDevice(boost::shared_ptr<SignalWrapper>(pSignal),
                                            boost::shared_ptr<ViewWrapper>(pView), lWrapper);
  };
  auto* lTime = new TimeView;
  auto* lFrequency = new FrequencyView;
  auto* lTriggered = new TriggeredFFTView;
  auto* lPlatform = new VPView;
  auto* lVibrometer = new VibrometerView;
  ASSERT_TRUE(lMake(new ModuleSignal, lTime, kvo::SignalType::sModule));
  ASSERT_TRUE(lMake(new FFTSignal, lFrequency, kvo::SignalType::sFFTVelocity));
  ASSERT_TRUE(lMake(new TriggeredFFTSignal, lTriggered, kvo::SignalType::sTriggeredFFTAcc));
  ASSERT_TRUE(lMake(new VPSignal, lPlatform, kvo::SignalType::sVibrationPlatform));
  ASSERT_TRUE(lMake(new VibrometerSignal, lVibrometer, kvo::SignalType::sVibrometer));
  // The frequency and vibrometer pages are asked for a spectrum only, so three oscilloscopes stand
  // against five pages.
  const std::vector<Oscilloscope*> lScopes = {lTime->getOscilloscopePanel()->getOscilloscope(),
                                              lTriggered->getOscilloscopePanel()->getOscilloscope(),
                                              lPlatform->getOscilloscopePanel()->getOscilloscope()};
  const std::vector<SpectrumView*> lSpectra = {lFrequency->getSpectrumPanel()->getSpectrumView(),
                                               lTriggered->getSpectrumPanel()->getSpectrumView(),
                                               lVibrometer->getSpectrumPanel()->getSpectrumView()};
  SpectrumView* lPlatformSpectrum = lPlatform->getSpectrumPanel()->getSpectrumView();
  // Taken before the first click and compared by address at the end, so a replacement would show
  // even if it were of the same kind.
  const kvo::ITool* lPlatformOwn = lPlatformSpectrum->getActiveTool();
  for (int lRound = 0; lRound < 2; ++lRound) {  // a click on the pressed tool installs fresh tools too
    std::vector<const kvo::ITool*> lBefore;
    // In the second round these are the pan tools from the first, so a click that left them in
    // place would fail the comparison below.
    for (Oscilloscope* lCanvas : lScopes) lBefore.push_back(lCanvas->getActiveTool());
    toggle(mTools, ToolToolbar::sPanToolId, true);
    EXPECT_TRUE(mTools->GetToolToggled(ToolToolbar::sPanToolId));
    EXPECT_FALSE(mTools->GetToolToggled(ToolToolbar::sSelectionToolId));
    EXPECT_EQ(mTools->getPressedToolId(), ToolToolbar::sPanToolId);
    for (std::size_t i = 0; i < lScopes.size(); ++i) {
      EXPECT_NE(lScopes[i]->getActiveTool(), lBefore[i]) << i;
      EXPECT_NE(dynamic_cast<OscilloscopeZoomingTool*>(lScopes[i]->getActiveTool()), nullptr) << i;
    }
    for (std::size_t i = 0; i < lSpectra.size(); ++i)
      EXPECT_NE(dynamic_cast<SpectrumViewZoomingTool*>(lSpectra[i]->getActiveTool()), nullptr) << i;
  }
  // A click on a tool of this group presses it whatever state the event carries, and releases the
  // other one.
  toggle(mTools, ToolToolbar::sSelectionToolId, false);  // the event's state does not matter
  EXPECT_TRUE(mTools->GetToolToggled(ToolToolbar::sSelectionToolId));
  EXPECT_FALSE(mTools->GetToolToggled(ToolToolbar::sPanToolId));
  for (std::size_t i = 0; i < lScopes.size(); ++i)
    EXPECT_NE(dynamic_cast<OscilloscopeSelectionTool*>(lScopes[i]->getActiveTool()), nullptr) << i;
  for (std::size_t i = 0; i < lSpectra.size(); ++i)
    EXPECT_NE(dynamic_cast<SpectrumViewSelectionTool*>(lSpectra[i]->getActiveTool()), nullptr) << i;
  // Two pan clicks and one selection click have passed, and the platform's spectrum still has the
  // tool it began with.
  EXPECT_EQ(lPlatformSpectrum->getActiveTool(), lPlatformOwn);
}

TEST_F(Toolbars, PlacementOfAWindow) {
  mFrame->SetSize(10, 20, 640, 400);
  guitest::pump(50);
  const kvo::WindowSizePosition lPlacement = kvo::makeWindowSizePosition(*mFrame);
  // The placement is compared with what the frame reports and not with 640 by 400, because the
  // window system may adjust the requested size or position.
  EXPECT_EQ(lPlacement.mSizePos.getWidth(), mFrame->GetSize().x);
  EXPECT_EQ(lPlacement.mSizePos.getHeight(), mFrame->GetSize().y);
  EXPECT_EQ(lPlacement.mSizePos.mMin.x, mFrame->GetPosition().x);
  EXPECT_FALSE(lPlacement.mMaximized);
  EXPECT_FALSE(lPlacement.mMinimized);
  EXPECT_FALSE(lPlacement.mFullscreen);
}

}  // namespace
