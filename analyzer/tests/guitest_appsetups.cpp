// The running analyzer's measurement-setup commands: the choosers, their
// boxes, the remembered folder, a setup saved and loaded back, and the
// loaded pages taking the tool bar's mouse tool.
#include "appcommands.h"
#include "recordings.h"

#include "scripteddialogs.h"

#include "rizazureva/foundation/globalsetting.h"
#include "wxcomponents/oscilloscope/oscilloscope.h"
#include "wxcomponents/oscilloscope/oscilloscopepanel.h"
#include "wxcomponents/oscilloscope/oscilloscopezoomingtool.h"
#include "wxcomponents/project/triggeredfftsignal.h"
#include "wxcomponents/project/views.h"
#include "wxcomponents/widgets/toolbaroverflow.h"
#include "wxcomponents/shell/tooltoolbar.h"
#include "wxcomponents/spectrum/spectrumview.h"
#include "wxcomponents/spectrum/spectrumviewtools.h"

#include <wx/aui/auibook.h>
#include <wx/filedlg.h>

#include <boost/filesystem.hpp>

#include <set>

namespace {

using namespace apptest;
using kvo::SignalType;
using kvo::ViewType;

// Drives the load and save commands through a running frame, with scripted dialogs answering the
// choosers and boxes. Each test gets its own folder, which SetUp stores as the remembered one; the
// commands then read and change that setting, and setupFolder reads it back. pageTitles captures
// what is open, so a round trip can be compared before and after. The frame, project and settings
// are shared by the tests, so pages and devices opened by one must be gone before the next.
std::wstring setupFolder() {
  std::wstring lFolder;
  GlobalSetting::get()->getBag().tryGet(lFolder, GlobalSetting::sPerspectiveDirectory);
  return lFolder;
}

// A multiset ignores the order of the tabs but still counts duplicates: two pages with the same
// caption must come back as two.
std::multiset<std::wstring> pageTitles() {
  std::multiset<std::wstring> lTitles;
  wxAuiNotebook* lNotebook = frame()->getNotebook();
  for (size_t i = 0; i < lNotebook->GetPageCount(); ++i) lTitles.insert(lNotebook->GetPageText(i).ToStdWstring());
  return lTitles;
}

void closeAllPages() {
  if (const auto lMap = project()->getSensorDevices()) {
    // The loop runs over a copy of the map, so destroying pages cannot disturb the iteration,
    // whatever it does to the project's own map.
    const ApplicationProject::SensorDevices lDevices = *lMap;
    for (const auto& rEntry : lDevices) project()->destroyAllSignalViewDevice(rEntry.first);
  }
  guitest::pump(20);
}

// GoogleTest builds a new fixture for each test, so mFolder and the stored setting start afresh
// even after a test that left the setting on a subfolder.
class SetupsTest : public testing::Test {
 protected:
  void SetUp() override { GlobalSetting::get()->getBag().set(GlobalSetting::sPerspectiveDirectory, mFolder.folder()); }
  void TearDown() override {
    // Pages go first, while the devices they show are still there.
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
    // A new script per case makes calls() start at zero again: index 0 is the chooser, index 1 the
    // box that follows it.
    guitest::ScriptedDialogs lDialogs;
    lDialogs.answerFileDialog(wxID_CANCEL, L"");
    lDialogs.answerMessageBox(wxOK);
    command(rCase.mCommand);
    // Fatal on purpose: the checks below index both entries.
    ASSERT_EQ(2u, lDialogs.calls().size());
    EXPECT_EQ(rCase.mTitle, lDialogs.calls()[0].mText);
    EXPECT_EQ(rCase.mStyle, lDialogs.calls()[0].mFileRequest.mStyle);
    EXPECT_EQ(L"*.*", lDialogs.calls()[0].mFileRequest.mWildcard);
    // The chooser is given the folder with a trailing slash, while the setting itself is stored
    // without one.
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
  // The parent folder is never created, so opening the file for writing fails with the "No such
  // file or directory" expected below.
  const std::wstring lUnwritable = mFolder.folder() + L"/missing/setup";
  const struct {
    int mCommand;
    std::wstring mPath;
    std::wstring mText;
    // The setting expected after the command: the parent of mPath. For ".../missing/setup" that is
    // ".../missing", although no such folder exists.
    std::wstring mFolder;
  } lCases[] = {
      {6205, lGarbage, L"Failed to load the measurement setup '" + lGarbage + L"'.", mFolder.folder() + L"/garbage"},
      {6204, lUnwritable,
       L"Failed to save the measurement setup '" + lUnwritable + L"'.\n\nThe file '" + lUnwritable +
           L"' could not be written: No such file or directory.",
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
  // The second page differs from the first in device, view and signal, so a setup that mixed them
  // up would give other captions.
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
  // Checks the exact path, space included; a file saved under a name with an added extension would
  // fail here.
  EXPECT_TRUE(boost::filesystem::is_regular_file(lPath));
  EXPECT_EQ(mFolder.folder() + L"/saved", setupFolder());
  closeAllPages();
  // Without this check the final comparison could pass on pages that had never been closed. It
  // asks for fewer titles, not for none.
  ASSERT_TRUE(pageTitles().size() < lSaved.size());
  guitest::ScriptedDialogs lDialogs;
  lDialogs.answerFileDialog(wxID_OK, lPath);
  command(6205);
  EXPECT_EQ(1u, lDialogs.calls().size()) << "no box after a good load";
  EXPECT_EQ(lSaved, pageTitles());
}

// The pages a setup brings take the tool the bar has pressed, as new ones do.
TEST_F(SetupsTest, LoadedPagesTakeThePressedTool) {
  guitest::ScriptedDialogs lNoBox;
  ASSERT_TRUE(app().newFileDevice(mFolder.recording("tools.qma", "73864185", "KV-S-AAA003")));
  const auto lDevice = fileDevice(mFolder.path("tools.qma"));
  ASSERT_TRUE(lDevice);
  const std::wstring lLabel = kvo::getSensorDeviceLabel(lDevice->getSensorDevice().get());
  ASSERT_TRUE(app().createAnalysis(lDevice, ViewType::sTime, SignalType::sAxes, L"Axes(" + lLabel + L")"));
  ASSERT_TRUE(app().createAnalysis(lDevice, ViewType::sTriggered, SignalType::sTriggeredFFTVel,
                                   L"Axes & FFT Velocity(" + lLabel + L")"));
  const std::wstring lPath = mFolder.folder() + L"/tools";
  // Saved before the tool is pressed and straight through the project, so no chooser or box needs
  // an answer here.
  ASSERT_TRUE(project()->save(lPath));
  ToolToolbar* lTools = frame()->getToolToolbar();
  kvo::clickTool(*lTools, ToolToolbar::sPanToolId);
  ASSERT_TRUE(lTools->GetToolToggled(ToolToolbar::sPanToolId));
  {
    guitest::ScriptedDialogs lDialogs;
    lDialogs.answerFileDialog(wxID_OK, lPath);
    command(6205);
  }
  // Plain pointers to tools of the open pages, so they must be used before TearDown closes those
  // pages.
  std::vector<const kvo::ITool*> lScopeTools, lSpectrumTools;
  if (const auto* lPages = project()->findSensorDeviceWrapper(*lDevice->getSensorDevice()))
    for (const auto& rPage : *lPages) {
      if (auto* lTime = dynamic_cast<TimeView*>(rPage->mView.get()))
        lScopeTools.push_back(lTime->getOscilloscopePanel()->getOscilloscope()->getActiveTool());
      if (auto* lTriggered = dynamic_cast<TriggeredFFTView*>(rPage->mView.get())) {
        lScopeTools.push_back(lTriggered->getOscilloscopePanel()->getOscilloscope()->getActiveTool());
        lSpectrumTools.push_back(lTriggered->getSpectrumPanel()->getSpectrumView()->getActiveTool());
      }
    }
  // The time page gives one oscilloscope and the triggered page one oscilloscope and one spectrum:
  // 2 and 1. The old pages were still open at the load, so pages added instead of replaced would
  // give 4 and 2. The counts also keep the loops below from passing on empty lists.
  EXPECT_EQ(2u, lScopeTools.size());
  EXPECT_EQ(1u, lSpectrumTools.size());
  // The pan button is expected to activate the zooming tool classes; a tool of another class casts
  // to null and fails.
  for (const kvo::ITool* lTool : lScopeTools) EXPECT_TRUE(dynamic_cast<const OscilloscopeZoomingTool*>(lTool));
  for (const kvo::ITool* lTool : lSpectrumTools) EXPECT_TRUE(dynamic_cast<const SpectrumViewZoomingTool*>(lTool));
  // The tool bar belongs to the shared frame, so the selection tool is pressed again for the tests
  // that follow. The EXPECT checks above do not return early, so a failure there still reaches
  // this line.
  kvo::clickTool(*lTools, ToolToolbar::sSelectionToolId);
}

}  // namespace
