// The running analyzer at its minimum size, at 1000 x 700 and at 1600 x
// 1000, in the states a user has: the devices pane shown (at its default
// width) or hidden, no strip pane or two docked. Every kind of analysis page
// in every state at the minimum and at 1000 x 700, in two states at 1600 x
// 1000 (a time and a spectrum page also with their settings panels); the
// models editor with each of its forms at each size. Judged from
// the windows' geometry (guitest::layoutFaults: plots in the notebook of at
// least 200 x 120 pixels, strip plots of 40, no bar, text or choice cut, a
// label on the row of its field, nothing reachable only by a scroll bar the
// user cannot see), the notebook keeping room for a page, the plots of a
// page with a side panel taking the width it leaves, and no GTK diagnostics
// meanwhile; resizing with the editor or a triggered page open prints none
// either. The same file runs in English (guitest_appsizes) and in German
// (guitest_appsizes_german), each on a screen of its own large enough for
// the largest frame. A screenshot per case:
// <program>_<size>_<state>_<case>.png.
#include "appcommands.h"
#include "recordings.h"

#include "layoutprobe.h"
#include "scripteddialogs.h"

#include "wxcomponents/editor/qmeditorpanel.h"
#include "wxcomponents/project/vibrationplatformpanel.h"
#include "wxcomponents/strip/stripview.h"

#include <gmock/gmock.h>
#include <wx/aui/auibook.h>
#include <wx/display.h>
#include <wx/tglbtn.h>
#include <wx/xrc/xmlres.h>

#include <string>

namespace {

using namespace apptest;
using kvo::SignalType;
using kvo::ViewType;

// Tabs and a page with a plot of 120 pixels and two rows of bars.
constexpr int sNotebookRoom = 300;

struct FrameState {
  const char* mSize;
  wxSize mFrame;  // wxDefaultSize: the frame's minimum
  bool mDevices;  // the devices pane shown
  bool mStrips;   // two strip panes docked
};

std::string stateName(const FrameState& pState) {
  return std::string(pState.mSize) + (pState.mDevices ? "_devices" : "_nodevices") +
         (pState.mStrips ? "_strips" : "");
}

struct PageKind {
  const char* mName;
  ViewType mView;
  SignalType mSignal;
  // Judged once more with its settings panel shown (its toggle's name).
  const char* mSettingsToggle = nullptr;
};

const PageKind sPageKinds[] = {
    {"time", ViewType::sTime, SignalType::sAxes, "IDOC_SETTINGBT"},
    {"module", ViewType::sTime, SignalType::sModule},
    {"fft_acceleration", ViewType::sFrequency, SignalType::sFFTAcceleration, "IDSC_SETTINGBT"},
    {"fft_velocity", ViewType::sFrequency, SignalType::sFFTVelocity},
    {"fft_displacement", ViewType::sFrequency, SignalType::sFFTDisplacement},
    {"rms", ViewType::sTime, SignalType::sRMS},
    {"triggered", ViewType::sTriggered, SignalType::sTriggeredFFTAcc},
    {"vibration_platform", ViewType::sApplication, SignalType::sVibrationPlatform},
    {"vibrometer", ViewType::sApplication, SignalType::sVibrometer},
};

wxAuiNotebook* notebook() { return frame()->getNotebook(); }

// The frame at pSize (its minimum for wxDefaultSize), laid out; a frame
// whose minimum is larger stays at its minimum.
void sizeFrame(const wxSize& pSize) {
  frame()->Maximize(false);
  // The user's drag comes after the events pending now.
  guitest::pump(20);
  const wxSize lSize = pSize == wxDefaultSize ? frame()->GetMinSize() : pSize;
  const wxRect lScreen = wxDisplay(0u).GetGeometry();
  if (lScreen.width < lSize.x || lScreen.height < lSize.y)
    ADD_FAILURE() << "a screen of " << lScreen.width << "x" << lScreen.height << " cannot show a frame of " << lSize.x
                  << "x" << lSize.y;
  frame()->SetSize(wxRect(wxPoint(0, 0), lSize));
  // The frame's minimum may grow with what the page needs at its new width.
  guitest::waitUntil([&] { return frame()->GetSize() == (pSize == wxDefaultSize ? frame()->GetMinSize() : lSize); },
                     3000);
  guitest::pump(200);
}

void showDevicesPane(bool pShow) {
  command(AnalyzerFrame::sShowDevicesId, pShow ? 1 : 0);
  guitest::pump(20);
}

// The user presses a page's settings toggle.
void toggleSettings(wxWindow* pPage, const char* pToggle) {
  wxToggleButton* lToggle = dynamic_cast<wxToggleButton*>(pPage->FindWindow(XRCID(pToggle)));
  ASSERT_NE(lToggle, nullptr) << pToggle;
  lToggle->SetValue(!lToggle->GetValue());
  wxCommandEvent lEvent(wxEVT_TOGGLEBUTTON, lToggle->GetId());
  lEvent.SetEventObject(lToggle);
  lEvent.SetInt(lToggle->GetValue() ? 1 : 0);
  lToggle->GetEventHandler()->ProcessEvent(lEvent);
  guitest::pump(20);
}

void closeEveryPage() {
  for (const wchar_t* lSerial : {L"APPT0001", L"APPT0002"})
    if (const auto lWrapper = wrapperOf(lSerial)) project()->destroyAllSignalViewDevice(lWrapper);
  if (app().isEditorPageShown()) app().showEditorPage(false);
  guitest::pump(20);
}

// The plots of a page with a side panel (the vibration platform's) take the
// width the panel leaves: the panel is no wider than it needs.
void expectSidePanelAtItsWidth(wxWindow* pPage, const std::string& pCase) {
  for (wxWindow* lChild : pPage->GetChildren()) {
    if (VibrationPlatformPanel* lPanel = dynamic_cast<VibrationPlatformPanel*>(lChild)) {
      EXPECT_LE(lPanel->GetSize().x, lPanel->GetBestSize().x + 4) << pCase << ": the side panel takes the plots' width";
    }
  }
}

class AnalyzerSizes : public testing::TestWithParam<FrameState> {
 protected:
  void SetUp() override {
    ASSERT_TRUE(guitest::showAndWait(frame()));
    showDevicesPane(GetParam().mDevices);
    if (GetParam().mStrips) dockTwoStrips();
    sizeFrame(GetParam().mFrame);
  }
  void TearDown() override {
    closeEveryPage();
    removeFileDevices();
    closeNotices();
    showDevicesPane(true);
    EXPECT_THAT(mWatch.messages(), testing::IsEmpty());
  }

  // The frame as it is now: its geometry faults, the notebook's room, a screenshot.
  // (GTK may place a new page's windows some milliseconds after their sizes;
  // the frame and its side panes follow what a page needs in a few rounds.)
  void judge(const std::string& pCase) {
    // The smallest frame the user can drag to with this page open.
    if (GetParam().mFrame == wxDefaultSize) sizeFrame(wxDefaultSize);
    const std::string lName = stateName(GetParam()) + "_" + pCase;
    guitest::LayoutLimits lLimits;
    lLimits.mPlotArea = notebook();
    guitest::pump(50);
    guitest::waitUntil([&] { return guitest::layoutFaults(frame(), lLimits).empty(); }, 5000);
    guitest::saveScreenshot(frame(), lName);
    for (const std::string& rFault : guitest::layoutFaults(frame(), lLimits)) ADD_FAILURE() << lName << ": " << rFault;
    EXPECT_GE(notebook()->GetSize().y, sNotebookRoom) << lName << " in a frame of " << frame()->GetSize().x << "x"
                                                      << frame()->GetSize().y;
    if (wxWindow* lPage = frame()->getCurrentNotebookPage()) expectSidePanelAtItsWidth(lPage, lName);
  }

  void dockTwoStrips() {
    guitest::ScriptedDialogs lDialogs;
    for (const char* lName : {"first.qma", "second.qma"}) {
      lDialogs.answerFileDialog(wxID_OK, mRecordings.recording(lName, "73864185", std::string("QM00") + lName[0]));
      command(AnalyzerFrame::sLoadRecordedFileId);
    }
    ASSERT_EQ(2u, app().getStripViews().size());
  }

  RecordingFolder mRecordings;
  guitest::GtkMessageWatch mWatch;
};

using AnalyzerPageSizes = AnalyzerSizes;
using AnalyzerEditorSizes = AnalyzerSizes;

TEST_P(AnalyzerPageSizes, EveryPageKindIsWhole) {
  const auto lWrapper = wrapperOf(L"APPT0001");
  ASSERT_TRUE(lWrapper);
  for (const PageKind& rKind : sPageKinds) {
    ASSERT_TRUE(app().createAnalysis(lWrapper, rKind.mView, rKind.mSignal, L"size check")) << rKind.mName;
    judge(rKind.mName);
    if (rKind.mSettingsToggle) {
      wxWindow* lPage = frame()->getCurrentNotebookPage();
      ASSERT_NE(lPage, nullptr);
      ASSERT_NO_FATAL_FAILURE(toggleSettings(lPage, rKind.mSettingsToggle));
      judge(std::string(rKind.mName) + "_settings");
    }
    if (rKind.mView == ViewType::sTriggered) {
      // A refresh of the device list keeps both halves.
      command(6700);
      judge(std::string(rKind.mName) + "_refreshed");
    }
    project()->destroyAllSignalViewDevice(lWrapper);
    guitest::pump(20);
  }
}

TEST_P(AnalyzerEditorSizes, TheModelsEditorShowsEachFormWhole) {
  if (!app().isEditorEnabled()) GTEST_SKIP() << "no models database";
  app().showEditorPage(true);
  QMEditorPanel* lPanel = dynamic_cast<QMEditorPanel*>(app().getEditorPanel());
  ASSERT_NE(lPanel, nullptr);
  lPanel->hidePages();
  judge("editor");
  using Show = void (QMEditorPanel::*)();
  const std::pair<const char*, Show> lForms[] = {{"editor_model", &QMEditorPanel::showModelPage},
                                                 {"editor_test", &QMEditorPanel::showTestPage},
                                                 {"editor_measure", &QMEditorPanel::showMeasurePage}};
  for (const auto& rForm : lForms) {
    lPanel->hidePages();
    (lPanel->*rForm.second)();
    judge(rForm.first);
  }
  lPanel->hidePages();
}

// "MinimumDevices", "S1000x700NoDevicesStrips", ...
std::string testName(const testing::TestParamInfo<FrameState>& rInfo) {
  const FrameState& rState = rInfo.param;
  const std::string lSize = rState.mFrame == wxDefaultSize ? std::string("Minimum") : "S" + std::string(rState.mSize);
  return lSize + (rState.mDevices ? "Devices" : "NoDevices") + (rState.mStrips ? "Strips" : "");
}

const wxSize sMinimum = wxDefaultSize;
const wxSize sMedium(1000, 700);
const wxSize sLarge(1600, 1000);

INSTANTIATE_TEST_SUITE_P(Frame, AnalyzerPageSizes,
                         testing::Values(FrameState{"minimum", sMinimum, true, false},
                                         FrameState{"minimum", sMinimum, true, true},
                                         FrameState{"minimum", sMinimum, false, false},
                                         FrameState{"minimum", sMinimum, false, true},
                                         FrameState{"1000x700", sMedium, true, false},
                                         FrameState{"1000x700", sMedium, true, true},
                                         FrameState{"1000x700", sMedium, false, false},
                                         FrameState{"1000x700", sMedium, false, true},
                                         FrameState{"1600x1000", sLarge, true, false},
                                         FrameState{"1600x1000", sLarge, false, true}),
                         testName);

INSTANTIATE_TEST_SUITE_P(Frame, AnalyzerEditorSizes,
                         testing::Values(FrameState{"minimum", sMinimum, true, false},
                                         FrameState{"1000x700", sMedium, true, false},
                                         FrameState{"1600x1000", sLarge, true, false}),
                         testName);

// The user drags the frame from its minimum to a large size and back with
// the editor's measure form, then a triggered page, open.
TEST(AnalyzerResizing, TheEditorAndATriggeredPagePrintNoGtkDiagnostics) {
  ASSERT_TRUE(guitest::showAndWait(frame()));
  guitest::GtkMessageWatch lWatch;
  const wxSize lSteps[] = {wxDefaultSize, wxSize(1000, 700), wxSize(1600, 1000), wxSize(1200, 800), wxDefaultSize};
  if (app().isEditorEnabled()) {
    app().showEditorPage(true);
    QMEditorPanel* lPanel = dynamic_cast<QMEditorPanel*>(app().getEditorPanel());
    ASSERT_NE(lPanel, nullptr);
    lPanel->hidePages();
    lPanel->showMeasurePage();
    for (const wxSize& rSize : lSteps) sizeFrame(rSize);
    lPanel->hidePages();
    app().showEditorPage(false);
  }
  ASSERT_TRUE(app().createAnalysis(wrapperOf(L"APPT0001"), ViewType::sTriggered, SignalType::sTriggeredFFTVel,
                                   L"resized"));
  for (const wxSize& rSize : lSteps) sizeFrame(rSize);
  closeEveryPage();
  EXPECT_THAT(lWatch.messages(), testing::IsEmpty());
}

}  // namespace
