// The running analyzer's recorded files: the chooser and each refusal with
// its box, a recording opened as a device with its strip-view pane and View
// menu entry, removing it from the device tree (its reader closed once), and
// its replay ending.
#include "appcommands.h"
#include "recordings.h"

#include "scripteddialogs.h"

#include "rizazureva/acquisition/filequillmeterreader.h"
#include "rizazureva/foundation/globalsetting.h"
#include "wxcomponents/strip/stripview.h"

#include <wx/aui/aui.h>
#include <wx/bmpcbox.h>
#include <wx/menu.h>

namespace {

using namespace apptest;

std::wstring acquisitionFolder() {
  std::wstring lFolder;
  GlobalSetting::get()->getBag().tryGet(lFolder, GlobalSetting::sAcquisitionDirectory);
  return lFolder;
}

// The &View menu's items from the strip-view separator on: "-" for a
// separator, else "<id> <label> <checked>".
std::vector<std::string> stripEntries() {
  std::vector<std::string> lEntries;
  wxMenu* lMenu = frame()->getViewMenu();
  for (size_t i = 0; i < lMenu->GetMenuItemCount(); ++i) {
    const wxMenuItem* lItem = lMenu->FindItemByPosition(i);
    if (lItem->GetId() >= AnalyzerFrame::sFirstStripViewId)
      lEntries.push_back(std::to_string(lItem->GetId()) + " " + lItem->GetItemLabelText().ToStdString() + " " +
                         (lItem->IsChecked() ? "checked" : "unchecked"));
  }
  if (lMenu->GetMenuItemCount() > 0 && lMenu->FindItemByPosition(lMenu->GetMenuItemCount() - 1 - lEntries.size())
                                           ->IsSeparator() && !lEntries.empty())
    lEntries.insert(lEntries.begin(), "-");
  return lEntries;
}

class RecordingsTest : public testing::Test {
 protected:
  void TearDown() override {
    startStop(false);
    removeFileDevices();
    closeNotices();
  }
  // "Load Recorded File" answered with pPath (empty: cancelled).
  void load(guitest::ScriptedDialogs& rDialogs, const std::wstring& pPath, int pCommand = 6201) {
    rDialogs.answerFileDialog(pPath.empty() ? wxID_CANCEL : wxID_OK, pPath);
    command(pCommand);
  }
  RecordingFolder mFolder;
};

TEST_F(RecordingsTest, ACancelledChooserWarnsAndChangesNothing) {
  GlobalSetting::get()->getBag().set(GlobalSetting::sAcquisitionDirectory, mFolder.subfolder("start"));
  guitest::ScriptedDialogs lDialogs;
  lDialogs.answerMessageBox(wxOK);
  const std::size_t lDevices = deviceCount();
  load(lDialogs, L"", 6300);
  ASSERT_EQ(2u, lDialogs.calls().size());
  EXPECT_EQ("Select the acquisition file", lDialogs.calls()[0].mText);
  EXPECT_EQ(mFolder.subfolder("start") + L"/", lDialogs.calls()[0].mFileRequest.mDefaultDirectory);
  EXPECT_EQ(L"*.*", lDialogs.calls()[0].mFileRequest.mWildcard);
  EXPECT_EQ("No file has been selected!", lDialogs.calls()[1].mText);
  EXPECT_EQ("Warning", lDialogs.calls()[1].mCaption);
  EXPECT_EQ(wxOK | wxICON_WARNING, lDialogs.calls()[1].mStyle);
  EXPECT_EQ(mFolder.subfolder("start"), acquisitionFolder());
  EXPECT_EQ(lDevices, deviceCount());
}

TEST_F(RecordingsTest, EachRefusedFileShowsItsErrorAndLeavesTheFolder) {
  GlobalSetting::get()->getBag().set(GlobalSetting::sAcquisitionDirectory, std::wstring(L"/nowhere"));
  const std::wstring lMissing = mFolder.path("missing.qma");
  const std::wstring lForeign = mFolder.file("notes.txt", std::vector<unsigned char>(400, 'x'));
  const std::wstring lOld = mFolder.recording("old.qma", "73864097", "QM0000050", 100, "V3.1");
  const struct {
    std::wstring mPath;
    std::wstring mText;
  } lCases[] = {
      {lMissing, L"Cannot open the file '" + lMissing + L"'."},
      {lForeign, L"The file '" + lForeign + L"' has not a valid format."},
      {mFolder.legacy("legacy.qma"), L"The file has an invalid format!"},
      {mFolder.recording("trimwell.qma", "73864130"),
       L"The file has an invalid format, please assure that you acquired the file using a Quillmeter."},
      {mFolder.recording("hitemp.qma", "73864154"),
       L"The file has an invalid format, please assure that you acquired the file using a Quillmeter."},
      // Its records are refused before the serial number is taken.
      {lOld, L"The file recorded with the device '' with path '" + lOld + L"' has an unrecognized data."},
  };
  const std::size_t lDevices = deviceCount();
  for (const auto& rCase : lCases) {
    guitest::ScriptedDialogs lDialogs;
    lDialogs.answerMessageBox(wxOK);
    load(lDialogs, rCase.mPath);
    ASSERT_EQ(2u, lDialogs.calls().size());
    EXPECT_EQ(rCase.mText, lDialogs.calls()[1].mText.ToStdWstring());
    EXPECT_EQ("Error", lDialogs.calls()[1].mCaption);
    EXPECT_EQ(wxOK | wxICON_ERROR, lDialogs.calls()[1].mStyle);
    EXPECT_EQ(L"/nowhere", acquisitionFolder());
    EXPECT_EQ(lDevices, deviceCount());
  }
}

TEST_F(RecordingsTest, ARecordingBecomesADeviceWithAStripPaneAndAMenuEntry) {
  const std::wstring lPath = mFolder.recording("run1.qma", "73864185", "QM0000777");
  guitest::ScriptedDialogs lDialogs;
  load(lDialogs, lPath, 6699);
  const auto lWrapper = fileDevice(lPath);
  ASSERT_TRUE(lWrapper);
  EXPECT_EQ(mFolder.folder(), acquisitionFolder());
  EXPECT_EQ(lWrapper, project()->getSelection()->mDeviceWrapper.lock());
  ASSERT_EQ(1u, app().getStripViews().size());
  StripView* lView = app().getStripViews()[0];
  const wxAuiPaneInfo& rPane = frame()->getAuiManager().GetPane(lView);
  ASSERT_TRUE(rPane.IsOk());
  EXPECT_EQ("QM0000777 - run1.qma", rPane.name);
  // The strip view appends the recording's duration and size.
  EXPECT_EQ(0u, rPane.caption.ToStdWstring().find(L"Serial number: QM0000777   Path: " + lPath + L"   "));
  EXPECT_EQ(wxAUI_DOCK_BOTTOM, rPane.dock_direction);
  EXPECT_EQ(1, rPane.dock_layer);
  EXPECT_EQ(101, rPane.dock_row);
  EXPECT_FALSE(rPane.IsLeftDockable());
  EXPECT_FALSE(rPane.IsRightDockable());
  guitest::pump(100);
  EXPECT_EQ((std::vector<std::string>{"-", "6217 File: 'run1.qma'  S/N:QM0000777 checked"}), stripEntries());

  // The same file again is refused; a copy elsewhere is another device.
  lDialogs.answerMessageBox(wxOK);
  load(lDialogs, lPath);
  EXPECT_EQ(L"The file recorded with the device 'QM0000777' with path '" + lPath + L"' has already been loaded.",
            lDialogs.calls().back().mText.ToStdWstring());
  mFolder.subfolder("copy");
  const std::wstring lCopy = mFolder.recording("copy/run1.qma", "73864185", "QM0000777");
  load(lDialogs, lCopy);
  ASSERT_TRUE(fileDevice(lCopy));
  ASSERT_EQ(2u, app().getStripViews().size());
  EXPECT_EQ(102, frame()->getAuiManager().GetPane(app().getStripViews()[1]).dock_row);
  EXPECT_EQ((std::vector<std::string>{"-", "6217 File: 'run1.qma'  S/N:QM0000777 checked",
                                      "6218 File: 'run1.qma'  S/N:QM0000777 checked"}),
            stripEntries());

  // Removing the copy takes its own pane, although both share the label.
  ASSERT_TRUE(rightClickTreeRow(fileDevice(lCopy)));
  command(6701);
  EXPECT_FALSE(fileDevice(lCopy));
  ASSERT_EQ(1u, app().getStripViews().size());
  EXPECT_EQ(lView, app().getStripViews()[0]);
  EXPECT_TRUE(frame()->getAuiManager().GetPane(lView).IsOk());
  EXPECT_EQ((std::vector<std::string>{"-", "6217 File: 'run1.qma'  S/N:QM0000777 checked"}), stripEntries());

  // The menu entry hides and shows the pane.
  command(6217, 0);
  EXPECT_FALSE(frame()->getAuiManager().GetPane(lView).IsShown());
  command(6217, 1);
  EXPECT_TRUE(frame()->getAuiManager().GetPane(lView).IsShown());

  ASSERT_TRUE(rightClickTreeRow(fileDevice(lPath)));
  command(6701);
  EXPECT_FALSE(fileDevice(lPath));
  EXPECT_TRUE(app().getStripViews().empty());
  EXPECT_TRUE(stripEntries().empty()) << "no separator, no entry from 6217 on";
}

// The strip view's preview closes the recording's reader once it is built;
// removing the recording (as the exit does) closes no reader a second time.
TEST_F(RecordingsTest, ARecordingsReaderIsClosedOnceFromItsLoadToItsRemoval) {
  const std::wstring lPath = mFolder.recording("once.qma", "73864185", "QM0000778");
  guitest::ScriptedDialogs lDialogs;
  LogTail lLog;
  load(lDialogs, lPath);
  const auto lWrapper = fileDevice(lPath);
  ASSERT_TRUE(lWrapper);
  DeviceReader* lReader = lWrapper->getSensorDevice()->getDeviceReader();
  ASSERT_EQ(1u, app().getStripViews().size());
  ASSERT_TRUE(guitest::waitUntil([&] { return !lReader->isOpen(); }, 30000));
  removeFileDevices();
  EXPECT_FALSE(fileDevice(lPath));
  const std::string lText = lLog.newText();
  EXPECT_EQ(1u, logcapture::countOf(lText, "FilePennixReader::close' message: <<"));
  EXPECT_EQ(0u, logcapture::countOf(lText, "attempting to close a device not open")) << lText;
}

// Two strip panes at the frame's default size take at most about a third
// of its client height; the notebook keeps the most of it.
TEST_F(RecordingsTest, TwoStripPanesLeaveTheNotebookMostOfTheHeight) {
  const wxSize lOldSize = frame()->GetSize();
  frame()->SetSize(1024, 768);  // the size the frame is built with
  guitest::pump(100);
  guitest::ScriptedDialogs lDialogs;
  load(lDialogs, mFolder.recording("share1.qma", "73864185", "QM0000781"));
  load(lDialogs, mFolder.recording("share2.qma", "73864185", "QM0000782"));
  ASSERT_EQ(2u, app().getStripViews().size());
  guitest::pump(200);
  const int lClient = frame()->GetClientSize().y;
  int lStrips = 0;
  for (StripView* lView : app().getStripViews()) {
    const wxAuiPaneInfo& rPane = frame()->getAuiManager().GetPane(lView);
    ASSERT_TRUE(rPane.IsOk() && rPane.IsShown());
    EXPECT_GE(lView->GetClientSize().y, 60);
    lStrips += rPane.rect.height;
  }
  guitest::saveScreenshot(frame(), "two_strip_panes");
  EXPECT_LE(lStrips, lClient / 3 + 8) << "client height " << lClient;
  EXPECT_GE(frame()->getNotebook()->GetSize().y, lClient / 2) << "client height " << lClient;
  removeFileDevices();
  frame()->SetSize(lOldSize);
  guitest::pump(100);
}

// A recording with a long file name: its label in the device choice is
// shortened in the middle, so the frame can still narrow to a small screen's.
TEST_F(RecordingsTest, ALongRecordingNameLeavesTheFrameNarrow) {
  const int lBefore = frame()->GetMinSize().x;
  guitest::ScriptedDialogs lDialogs;
  load(lDialogs, mFolder.recording("pump-p100-bearing-cap-of-the-drive-end-taken-on-the-fifteenth-of-january.qma",
                                   "73864185", "QM0000790"));
  guitest::pump(200);
  wxBitmapComboBox* lCombo = frame()->getTimeToolbar()->getDeviceCombo();
  const int lItem = lCombo->FindString(
      "QM0000790 - pump-p100-bearing-cap-of-the-drive-end-taken-on-the-fifteenth-of-january.qma");
  ASSERT_NE(lItem, wxNOT_FOUND);
  EXPECT_GT(lCombo->GetTextExtent(lCombo->GetString(static_cast<unsigned>(lItem))).x, 500) << "the label is long";
  EXPECT_LE(lCombo->GetSize().x, 300);
  EXPECT_LE(frame()->GetMinSize().x, lBefore + 150);
  EXPECT_LE(frame()->GetMinSize().x, 700);
}

TEST_F(RecordingsTest, AReplayAtItsEndIsClosedWithoutANotice) {
  const std::wstring lPath = mFolder.recording("short.qma", "73864209", "QM0000888", 2048);
  guitest::ScriptedDialogs lDialogs;
  load(lDialogs, lPath);
  const auto lWrapper = fileDevice(lPath);
  ASSERT_TRUE(lWrapper);
  DeviceReader* lReader = lWrapper->getSensorDevice()->getDeviceReader();
  startStop(true);
  ASSERT_TRUE(guitest::waitUntil([&] { return lReader->isNoIncomingData(); }, 5000));
  wxTimer lTimer(&app(), AnalyzerApp::sDeviceMonitorTimerId);
  wxTimerEvent lTick(lTimer);
  app().ProcessEvent(lTick);
  EXPECT_FALSE(lReader->isOpen());
  EXPECT_FALSE(lWrapper->getSensorDevice()->isAcquiring());
  EXPECT_TRUE(notices().empty());
  EXPECT_TRUE(isStartStopChecked()) << "the sensors still run";
  EXPECT_TRUE(app().isDeviceMonitorRunning());
}

TEST_F(RecordingsTest, ARecordingLoadedWhileAcquiringReplaysToItsEndBesideItsPreview) {
  startStop(true);
  const std::wstring lPath = mFolder.recording("during.qma", "73864209", "QM0000889", 4096);
  guitest::ScriptedDialogs lDialogs;
  load(lDialogs, lPath);
  const auto lWrapper = fileDevice(lPath);
  ASSERT_TRUE(lWrapper);
  FilePennixReader* lReader = dynamic_cast<FilePennixReader*>(lWrapper->getSensorDevice()->getDeviceReader());
  ASSERT_NE(lReader, nullptr);
  EXPECT_TRUE(lReader->isRunning()) << "started with the running acquisition";
  EXPECT_TRUE(lWrapper->getSensorDevice()->isAcquiring());
  // The preview's end leaves the replay's reader open; the replay reaches
  // the end of the file.
  ASSERT_EQ(1u, app().getStripViews().size());
  ASSERT_TRUE(guitest::waitUntil([&] { return !app().getStripViews()[0]->getPreview().isRunning(); }, 30000));
  guitest::pump(50);
  ASSERT_TRUE(guitest::waitUntil([&] { return lReader->isNoIncomingData(); }, 10000));
  EXPECT_TRUE(lReader->isEndOfFile());
  EXPECT_TRUE(lReader->isOpen());
}

}  // namespace
