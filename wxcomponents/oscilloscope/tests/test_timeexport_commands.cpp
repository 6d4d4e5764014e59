// Both export commands through the user-dialog seam: nothing to export,
// cancel, an unwritable file, a failing write, a missing program (or empty
// open command), no report workbook (the written file is opened), success.
#include "wxcomponents/oscilloscope/tests/support_timeexport.h"

#include "wxcomponents/oscilloscope/timeexport.h"
#include "wxcomponents/widgets/userdialogs.h"

#include "rizazureva/foundation/exceptions.h"
#include "rizazureva/foundation/wholefile.h"

#include <gtest/gtest.h>

#include <boost/filesystem.hpp>
#include <boost/make_shared.hpp>

#include <wx/filedlg.h>
#include <wx/msgdlg.h>

#include <cerrno>
#include <cstdio>
#include <fstream>
#include <deque>

namespace {

// Answers file dialogs with a path (empty: cancelled) and opening with an
// error text (empty: success); records messages and opened files.
class FakeDialogs : public kvo::IUserDialogs {
 public:
  // The fake puts itself in place of the dialogs in use and keeps the pointer that the call
  // returns, which the destructor hands back. Fakes therefore have to go out of scope in the
  // reverse order of their making, as local variables do.
  FakeDialogs() { mBefore = kvo::setUserDialogs(this); }
  ~FakeDialogs() override { kvo::setUserDialogs(mBefore); }
  int messageBox(const wxString& pMessage, const wxString& pCaption, long pStyle, wxWindow*) override {
    mMessages.push_back(pMessage.ToStdWstring());
    mCaptions.push_back(pCaption.ToStdWstring());
    mStyles.push_back(pStyle);
    return wxOK;
  }
  // The request is recorded before the answer is chosen, so a cancelled dialog still counts in
  // mRequests. A test that leaves mPath alone gets the cancel answer.
  int fileDialog(const kvo::FileDialogRequest& pRequest, std::wstring& rPath,
                 boost::shared_ptr<wxFileDialog>&) override {
    mRequests.push_back(pRequest);
    rPath = mPath;
    return mPath.empty() ? wxID_CANCEL : wxID_OK;
  }
  bool colourDialog(wxWindow*, wxColourData&, const wxString&) override { return false; }
  bool pageSetupDialog(wxWindow*, wxPageSetupDialogData&) override { return false; }
  bool print(wxWindow*, wxPrintDialogData&, wxPrintout*, bool, wxPrinterError&) override { return false; }
  // The name is recorded before the throw, so a test can check which file a command tried to open
  // even when opening it fails.
  void openFile(const wxString& pFileName) override {
    mOpened.push_back(pFileName.ToStdWstring());
    if (!mOpenError.empty()) throw wruntime_error(mOpenError);
  }

  std::wstring mPath;
  std::wstring mOpenError;
  std::vector<kvo::FileDialogRequest> mRequests;
  std::vector<std::wstring> mMessages, mCaptions, mOpened;
  std::vector<long> mStyles;

 private:
  kvo::IUserDialogs* mBefore;
};

typedef boost::shared_ptr<TrackT<float>> TrackPtr;

// Each acceleration name gets a 256-sample ramp on one shared device, and the selection runs from
// -127/1024, about -0.124, to sample 191. Without a selection both commands stop with an error
// before they ask for a file, so every other test here relies on these two calls.
struct Views {
  Views() : mDevice(boost::make_shared<exporttest::LiveDevice>(1024.0f, 300.0f)) {
    std::vector<TrackPtr> lTracks;
    for (const wchar_t* lName : kvo::sAccelerationTrackNames)
      lTracks.push_back(osctest::makeTrack(lName, mDevice, 256, osctest::ramp(256)));
    mModel = osctest::makeModel(lTracks);
    mModel->setStartSelection(-127.0 / 1024.0);
    mModel->setEndSelectionFromSample(191);
    // The spreadsheet command opens ./qm_report.xls instead of the written file when that workbook
    // is there. A workbook left in the working folder by another test would change the outcome, so
    // each Views starts by deleting it. A test that wants one has to write it after its Views is
    // made.
    std::remove("qm_report.xls");
  }
  boost::shared_ptr<exporttest::LiveDevice> mDevice;
  boost::shared_ptr<OscilloscopeModel> mModel;
};

// Both commands, run alike.
enum class Command { Text, Sheet };
// The spreadsheet command takes neither the device nor the number 8, so pDevice matters only for
// Command::Text.
void run(Command pCommand, OscilloscopeModel* pModel, SensorDevice* pDevice) {
  if (pCommand == Command::Text)
    kvo::runTimeTextExportCommand(nullptr, pModel, pDevice, 8.0f);
  else
    kvo::runSpreadsheetExportCommand(nullptr, pModel);
}

// The extension is in quotes here but not in the texts the fake throws, so a match shows that the
// command words its own message and does not pass on the one it caught.
const std::wstring sTxtProgram =
    L"Cannot find on this system a suitable application to open a file with extension 'txt'.";

class ExportCommand : public ::testing::TestWithParam<Command> {};

}  // namespace

TEST_P(ExportCommand, NothingToExportShowsAnErrorAndAsksNoFile) {
  FakeDialogs d;
  Views v;
  v.mModel->removeSelection();
  run(GetParam(), v.mModel.get(), v.mDevice.get());
  // The second run has no model at all. It must give a message just as the missing selection does,
  // which makes two messages from two runs.
  run(GetParam(), nullptr, v.mDevice.get());
  EXPECT_TRUE(d.mRequests.empty());
  EXPECT_TRUE(d.mOpened.empty());
  ASSERT_EQ(d.mMessages.size(), 2u);
  EXPECT_EQ(d.mCaptions[0], L"Error");
  EXPECT_EQ(d.mStyles[0], wxOK | wxICON_ERROR);
}

TEST_P(ExportCommand, CancelWritesAndOpensNothing) {
  FakeDialogs d;
  Views v;
  run(GetParam(), v.mModel.get(), v.mDevice.get());
  ASSERT_EQ(d.mRequests.size(), 1u);
  EXPECT_EQ(d.mRequests[0].mMessage, L"Select the file name to export to.");
  // The spreadsheet export asks for the same *.txt pattern as the text export, since this check
  // runs for both commands.
  EXPECT_EQ(d.mRequests[0].mWildcard, L"*.txt");
  EXPECT_EQ(d.mRequests[0].mStyle, wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
  EXPECT_TRUE(d.mMessages.empty());
  EXPECT_TRUE(d.mOpened.empty());
}

TEST_P(ExportCommand, AnUnwritableFileIsToldAndNothingOpened) {
  FakeDialogs d;
  Views v;
  // The folder does not exist, so the file cannot even be opened. The expected message joins a
  // headline, a blank line and the detailed reason with the system's error text.
  d.mPath = L"/nonexistent-folder/out.txt";
  run(GetParam(), v.mModel.get(), v.mDevice.get());
  ASSERT_EQ(d.mMessages.size(), 1u);
  EXPECT_EQ(d.mMessages[0], L"Cannot open the file '/nonexistent-folder/out.txt' for writing!\n\nThe file "
                            L"'/nonexistent-folder/out.txt' could not be written: No such file or directory.");
  EXPECT_EQ(d.mCaptions[0], L"Error");
  EXPECT_TRUE(d.mOpened.empty());
}

TEST_P(ExportCommand, AFailingWriteIsToldKeepsTheOldFileAndOpensNothing) {
  FakeDialogs d;
  Views v;
  // The unnamed stream is closed at the end of the statement, so the old content is on disk before
  // the export starts.
  std::ofstream("full.txt") << "old export";
  d.mPath = boost::filesystem::absolute("full.txt").wstring();
  // With a workbook present the spreadsheet command would have something to open, so the empty
  // mOpened below shows that a failed write stops that step too.
  std::ofstream("qm_report.xls") << "workbook";
  kvo::setFileWriteFault(kvo::FileWriteStep::sWrite, ENOSPC);
  run(GetParam(), v.mModel.get(), v.mDevice.get());
  // The fault is cleared before the first check because a failing ASSERT leaves the function at
  // once, and the fault would then stay set for later tests.
  kvo::clearFileWriteFault();
  ASSERT_EQ(d.mMessages.size(), 1u);
  EXPECT_EQ(d.mMessages[0], L"The file '" + d.mPath +
                                L"' could not be written: No space left on device. The file as it was is unchanged.");
  EXPECT_TRUE(d.mOpened.empty());
  EXPECT_EQ(exporttest::readBytes("full.txt"), "old export");
}

INSTANTIATE_TEST_SUITE_P(TextAndSheet, ExportCommand, ::testing::Values(Command::Text, Command::Sheet));

// The fake's mOpenError is left empty, so opening succeeds and no message may appear.
TEST(TextExportCommand, SuccessOpensTheWrittenFile) {
  FakeDialogs d;
  Views v;
  d.mPath = L"command.txt";
  run(Command::Text, v.mModel.get(), v.mDevice.get());
  EXPECT_TRUE(d.mMessages.empty());
  ASSERT_EQ(d.mOpened.size(), 1u);
  EXPECT_EQ(d.mOpened[0], L"command.txt");
  // The prefix is ten characters long. On a shorter file substr returns what there is, so the
  // comparison fails without an exception.
  EXPECT_EQ(exporttest::readBytes("command.txt").substr(0, 10), "Quillmeter");
}

// Two different causes, no program and an empty open command, must lead to the same warning.
TEST(TextExportCommand, AMissingProgramOrEmptyOpenCommandWarns) {
  for (const wchar_t* lError : {L"Cannot find on this system a suitable application to open a file with extension txt.",
                                L"The open command for the extension txt is empty."}) {
    FakeDialogs d;
    Views v;
    d.mPath = L"command.txt";
    d.mOpenError = lError;
    run(Command::Text, v.mModel.get(), v.mDevice.get());
    ASSERT_EQ(d.mMessages.size(), 1u);
    EXPECT_EQ(d.mMessages[0], sTxtProgram);
    EXPECT_EQ(d.mCaptions[0], L"Warning");
    EXPECT_EQ(d.mStyles[0], wxOK | wxICON_WARNING);
  }
}

// The system never writes the workbook: without one the written file is
// opened, as the text export's is, and a missing program only warns.
TEST(SheetExportCommand, WithoutAWorkbookTheWrittenFileIsOpened) {
  // Each pass makes its own fake and Views, so the records start empty and the workbook is deleted
  // again.
  for (const bool lProgram : {true, false}) {
    FakeDialogs d;
    Views v;
    d.mPath = L"sheet_command.txt";
    if (!lProgram)
      d.mOpenError = L"Cannot find on this system a suitable application to open a file with extension txt.";
    run(Command::Sheet, v.mModel.get(), v.mDevice.get());
    ASSERT_EQ(d.mOpened.size(), 1u);
    EXPECT_EQ(d.mOpened[0], L"sheet_command.txt");
    if (lProgram) {
      EXPECT_TRUE(d.mMessages.empty());
    } else {
      ASSERT_EQ(d.mMessages.size(), 1u);
      EXPECT_EQ(d.mMessages[0], sTxtProgram);
      EXPECT_EQ(d.mCaptions[0], L"Warning");
    }
    // This is checked in both passes: the export stays on disk even when no program can open it.
    EXPECT_NE(exporttest::readBytes("sheet_command.txt").find(",S/N QM0000042"), std::string::npos);
  }
}

// A file the user named ".xls": the warning names that extension, not "txt".
TEST(SheetExportCommand, AMissingProgramIsToldForTheExtensionOfTheWrittenFile) {
  FakeDialogs d;
  Views v;
  d.mPath = L"sheet_command.xls";
  d.mOpenError = L"Cannot find on this system a suitable application to open a file with extension xls.";
  run(Command::Sheet, v.mModel.get(), v.mDevice.get());
  ASSERT_EQ(d.mOpened.size(), 1u);
  EXPECT_EQ(d.mOpened[0], L"sheet_command.xls");
  ASSERT_EQ(d.mMessages.size(), 1u);
  // Unlike the txt warning, this one has a second sentence naming the file. The caption is still a
  // warning, whereas a workbook that cannot be opened is captioned as an error.
  EXPECT_EQ(d.mMessages[0],
            L"Cannot find on this system a suitable application to open a file with extension 'xls'. The file "
            L"sheet_command.xls will not be open automatically.");
  EXPECT_EQ(d.mCaptions[0], L"Warning");
}

TEST(SheetExportCommand, TheWorkbookIsOpenedOrItsMissingProgramTold) {
  for (const bool lProgram : {true, false}) {
    FakeDialogs d;
    Views v;
    // The order matters: written before Views, the workbook would be deleted by its constructor.
    std::ofstream("qm_report.xls") << "workbook";
    d.mPath = L"sheet_command.txt";
    if (!lProgram) d.mOpenError = L"The open command for the extension xls is empty.";
    run(Command::Sheet, v.mModel.get(), v.mDevice.get());
    // One opened file means that the workbook takes the place of the written text file and is not
    // opened in addition to it.
    ASSERT_EQ(d.mOpened.size(), 1u);
    EXPECT_EQ(d.mOpened[0], L"./qm_report.xls");
    if (lProgram) {
      EXPECT_TRUE(d.mMessages.empty());
    } else {
      ASSERT_EQ(d.mMessages.size(), 1u);
      EXPECT_EQ(d.mMessages[0],
                L"Cannot find on this system a suitable application to open a file with extension 'xls'. The file "
                L"'./qm_report.xls' will not be opened.");
      EXPECT_EQ(d.mCaptions[0], L"Error");
    }
  }
}
