// The running analyzer's measurement-setup commands: the choosers, their
// boxes, the remembered folder, and a setup saved and loaded back.
#include "appcommands.h"
#include "recordings.h"

#include "scripteddialogs.h"

#include "rizazureva/foundation/globalsetting.h"

#include <wx/aui/auibook.h>
#include <wx/filedlg.h>

#include <boost/filesystem.hpp>

#include <set>

namespace {

using namespace apptest;
using kvo::SignalType;
using kvo::ViewType;

std::wstring setupFolder() {
  std::wstring lFolder;
  GlobalSetting::get()->getBag().tryGet(lFolder, GlobalSetting::sPerspectiveDirectory);
  return lFolder;
}

std::multiset<std::wstring> pageTitles() {
  std::multiset<std::wstring> lTitles;
  wxAuiNotebook* lNotebook = frame()->getNotebook();
  for (size_t i = 0; i < lNotebook->GetPageCount(); ++i) lTitles.insert(lNotebook->GetPageText(i).ToStdWstring());
  return lTitles;
}

void closeAllPages() {
  if (const auto lMap = project()->getSensorDevices()) {
    const ApplicationProject::SensorDevices lDevices = *lMap;
    for (const auto& rEntry : lDevices) project()->destroyAllSignalViewDevice(rEntry.first);
  }
  guitest::pump(20);
}

class SetupsTest : public testing::Test {
 protected:
  void SetUp() override { GlobalSetting::get()->getBag().set(GlobalSetting::sPerspectiveDirectory, mFolder.folder()); }
  void TearDown() override {
    closeAllPages();
    removeFileDevices();
  }
  RecordingFolder mFolder;
};

TEST_F(SetupsTest, CancelledChoosersWarnAndKeepTheFolder) {
  const struct {
    int mCommand;
    const char* mTitle;
    long mStyle;
    const char* mWarning;
  } lCases[] = {
      {6205, "Select the filename to load the measurement setup from", wxFD_OPEN,
       "You have not selected a file name. The measurement setup has not been loaded."},
      {6204, "Select the filename to save the measurement setup to", wxFD_SAVE | wxFD_OVERWRITE_PROMPT,
       "You have not selected a file name. The measurement setup has not been saved."},
  };
  for (const auto& rCase : lCases) {
    guitest::ScriptedDialogs lDialogs;
    lDialogs.answerFileDialog(wxID_CANCEL, L"");
    lDialogs.answerMessageBox(wxOK);
    command(rCase.mCommand);
    ASSERT_EQ(2u, lDialogs.calls().size());
    EXPECT_EQ(rCase.mTitle, lDialogs.calls()[0].mText);
    EXPECT_EQ(rCase.mStyle, lDialogs.calls()[0].mFileRequest.mStyle);
    EXPECT_EQ(L"*.*", lDialogs.calls()[0].mFileRequest.mWildcard);
    EXPECT_EQ(mFolder.folder() + L"/", lDialogs.calls()[0].mFileRequest.mDefaultDirectory);
    EXPECT_EQ(frame(), lDialogs.calls()[0].mFileRequest.mParent);
    EXPECT_EQ(rCase.mWarning, lDialogs.calls()[1].mText);
    EXPECT_EQ("Warning", lDialogs.calls()[1].mCaption);
    EXPECT_EQ(wxOK | wxICON_WARNING, lDialogs.calls()[1].mStyle);
    EXPECT_EQ(mFolder.folder(), setupFolder());
  }
}

TEST_F(SetupsTest, FailuresAreShownAndTheChosenFolderIsRememberedAllTheSame) {
  mFolder.subfolder("garbage");
  const std::wstring lGarbage = mFolder.file("garbage/setup", std::vector<unsigned char>(300, 'q'));
  const std::wstring lUnwritable = mFolder.folder() + L"/missing/setup";
  const struct {
    int mCommand;
    std::wstring mPath;
    std::wstring mText;
    std::wstring mFolder;
  } lCases[] = {
      {6205, lGarbage, L"Failed to load the measurement setup '" + lGarbage + L"'.", mFolder.folder() + L"/garbage"},
      {6204, lUnwritable, L"Failed to save the measurement setup '" + lUnwritable + L"'.",
       mFolder.folder() + L"/missing"},
  };
  for (const auto& rCase : lCases) {
    guitest::ScriptedDialogs lDialogs;
    lDialogs.answerFileDialog(wxID_OK, rCase.mPath);
    lDialogs.answerMessageBox(wxOK);
    command(rCase.mCommand);
    ASSERT_EQ(2u, lDialogs.calls().size());
    EXPECT_EQ(rCase.mText, lDialogs.calls()[1].mText.ToStdWstring());
    EXPECT_EQ("Error", lDialogs.calls()[1].mCaption);
    EXPECT_EQ(wxOK | wxICON_ERROR, lDialogs.calls()[1].mStyle);
    EXPECT_EQ(rCase.mFolder, setupFolder());
  }
}

// A setup finds its devices by the serial numbers ("KV-S-" and six
// characters) in the page captions: two recordings of such devices.
TEST_F(SetupsTest, ASavedSetupLoadsBackTheSamePages) {
  guitest::ScriptedDialogs lNoBox;
  ASSERT_TRUE(app().newFileDevice(mFolder.recording("first.qma", "73864185", "KV-S-AAA001")));
  ASSERT_TRUE(app().newFileDevice(mFolder.recording("second.qma", "73864209", "KV-S-AAA002")));
  const auto lFirst = fileDevice(mFolder.path("first.qma"));
  const auto lSecond = fileDevice(mFolder.path("second.qma"));
  ASSERT_TRUE(lFirst && lSecond);
  ASSERT_TRUE(app().createAnalysis(lFirst, ViewType::sTime, SignalType::sModule,
                                   L"Axes & Modules(" + kvo::getSensorDeviceLabel(lFirst->getSensorDevice().get()) +
                                       L")"));
  ASSERT_TRUE(app().createAnalysis(lSecond, ViewType::sFrequency, SignalType::sFFTVelocity,
                                   L"FFT Velocity(" + kvo::getSensorDeviceLabel(lSecond->getSensorDevice().get()) +
                                       L")"));
  const std::multiset<std::wstring> lSaved = pageTitles();
  const std::wstring lPath = mFolder.subfolder("saved") + L"/two pages";  // no extension is added
  {
    guitest::ScriptedDialogs lDialogs;
    lDialogs.answerFileDialog(wxID_OK, lPath);
    lDialogs.answerMessageBox(wxOK);
    command(6204);
    ASSERT_EQ(2u, lDialogs.calls().size());
    EXPECT_EQ(L"Successfully saved the current measurement setup to " + lPath + L" .",
              lDialogs.calls()[1].mText.ToStdWstring());
    EXPECT_EQ("Information", lDialogs.calls()[1].mCaption);
    EXPECT_EQ(wxOK | wxICON_INFORMATION, lDialogs.calls()[1].mStyle);
  }
  EXPECT_TRUE(boost::filesystem::is_regular_file(lPath));
  EXPECT_EQ(mFolder.folder() + L"/saved", setupFolder());
  closeAllPages();
  ASSERT_TRUE(pageTitles().size() < lSaved.size());
  guitest::ScriptedDialogs lDialogs;
  lDialogs.answerFileDialog(wxID_OK, lPath);
  command(6205);
  EXPECT_EQ(1u, lDialogs.calls().size()) << "no box after a good load";
  EXPECT_EQ(lSaved, pageTitles());
}

}  // namespace
