// The running analyzer at its minimum size, at 1000 x 700 and at 1600 x
// 1000: every kind of analysis page, alone and with two strip panes docked,
// and the models editor with each of its forms. Judged from the windows'
// geometry (guitest::layoutFaults: plots in the notebook of at least
// 200 x 120 pixels, strip plots of 40, no bar cut or overlapping, every
// button reachable), the notebook keeping room for a page, and no GTK
// diagnostics meanwhile; resizing with the editor or a triggered page open
// prints none either. A screenshot per case: guitest_appsizes_<size>_<case>.png.
#include "appcommands.h"
#include "recordings.h"

#include "layoutprobe.h"
#include "scripteddialogs.h"

#include "wxcomponents/editor/qmeditorpanel.h"
#include "wxcomponents/strip/stripview.h"

#include <gmock/gmock.h>
#include <wx/aui/auibook.h>

#include <string>

namespace {

using namespace apptest;
using kvo::SignalType;
using kvo::ViewType;

// Tabs and a page with a plot of 120 pixels and two rows of bars.
constexpr int sNotebookRoom = 300;

struct FrameSize {
  const char* mName;
  wxSize mSize;  // wxDefaultSize: the frame's minimum
};

struct PageKind {
  const char* mName;
  ViewType mView;
  SignalType mSignal;
};

const PageKind sPageKinds[] = {
    {"time", ViewType::sTime, SignalType::sAxes},
    {"module", ViewType::sTime, SignalType::sModule},
    {"fft_acceleration", ViewType::sFrequency, SignalType::sFFTAcceleration},
    {"fft_velocity", ViewType::sFrequency, SignalType::sFFTVelocity},
    {"fft_displacement", ViewType::sFrequency, SignalType::sFFTDisplacement},
    {"rms", ViewType::sTime, SignalType::sRMS},
    {"triggered", ViewType::sTriggered, SignalType::sTriggeredFFTAcc},
    {"vibration_platform", ViewType::sApplication, SignalType::sVibrationPlatform},
    {"vibrometer", ViewType::sApplication, SignalType::sVibrometer},
};

wxAuiNotebook* notebook() { return frame()->getNotebook(); }

// The frame at pSize (its minimum for wxDefaultSize), laid out.
void sizeFrame(const wxSize& pSize) {
  frame()->Maximize(false);
  const wxSize lSize = pSize == wxDefaultSize ? frame()->GetMinSize() : pSize;
  frame()->SetSize(wxRect(wxPoint(0, 0), lSize));
  guitest::waitUntil([&] { return frame()->GetSize() == lSize; }, 3000);
  guitest::pump(200);
}

void closeEveryPage() {
  for (const wchar_t* lSerial : {L"APPT0001", L"APPT0002"})
    if (const auto lWrapper = wrapperOf(lSerial)) project()->destroyAllSignalViewDevice(lWrapper);
  if (app().isEditorPageShown()) app().showEditorPage(false);
  guitest::pump(20);
}

class AnalyzerSizes : public testing::TestWithParam<FrameSize> {
 protected:
  void SetUp() override {
    ASSERT_TRUE(guitest::showAndWait(frame()));
    sizeFrame(GetParam().mSize);
  }
  void TearDown() override {
    closeEveryPage();
    removeFileDevices();
    closeNotices();
    EXPECT_THAT(mWatch.messages(), testing::IsEmpty());
  }

  // The frame as it is now: its geometry faults, the notebook's room, a screenshot.
  // (GTK may place a new page's windows some milliseconds after their sizes.)
  void judge(const std::string& pCase) {
    const std::string lName = std::string(GetParam().mName) + "_" + pCase;
    guitest::LayoutLimits lLimits;
    lLimits.mPlotArea = notebook();
    guitest::pump(50);
    guitest::waitUntil([&] { return guitest::layoutFaults(frame(), lLimits).empty(); }, 1000);
    guitest::saveScreenshot(frame(), lName);
    for (const std::string& rFault : guitest::layoutFaults(frame(), lLimits)) ADD_FAILURE() << lName << ": " << rFault;
    EXPECT_GE(notebook()->GetSize().y, sNotebookRoom) << lName << " in a frame of " << frame()->GetSize().x << "x"
                                                      << frame()->GetSize().y;
  }

  void dockTwoStrips() {
    guitest::ScriptedDialogs lDialogs;
    for (const char* lName : {"first.qma", "second.qma"}) {
      lDialogs.answerFileDialog(wxID_OK, mRecordings.recording(lName, "73864185", std::string("QM00") + lName[0]));
      command(AnalyzerFrame::sLoadRecordedFileId);
    }
    ASSERT_EQ(2u, app().getStripViews().size());
  }

  void everyPageKind(const std::string& pPrefix) {
    const auto lWrapper = wrapperOf(L"APPT0001");
    ASSERT_TRUE(lWrapper);
    for (const PageKind& rKind : sPageKinds) {
      ASSERT_TRUE(app().createAnalysis(lWrapper, rKind.mView, rKind.mSignal, L"size check")) << rKind.mName;
      judge(pPrefix + rKind.mName);
      if (rKind.mView == ViewType::sTriggered) {
        // A refresh of the device list keeps both halves.
        command(6700);
        judge(pPrefix + rKind.mName + "_refreshed");
      }
      project()->destroyAllSignalViewDevice(lWrapper);
      guitest::pump(20);
    }
  }

  RecordingFolder mRecordings;
  guitest::GtkMessageWatch mWatch;
};

TEST_P(AnalyzerSizes, EveryPageKindIsWhole) { everyPageKind(""); }

TEST_P(AnalyzerSizes, EveryPageKindIsWholeWithTwoStripPanes) {
  dockTwoStrips();
  everyPageKind("strips_");
}

TEST_P(AnalyzerSizes, TheModelsEditorShowsEachFormWhole) {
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

INSTANTIATE_TEST_SUITE_P(Frame, AnalyzerSizes,
                         testing::Values(FrameSize{"minimum", wxDefaultSize}, FrameSize{"1000x700", wxSize(1000, 700)},
                                         FrameSize{"1600x1000", wxSize(1600, 1000)}),
                         [](const testing::TestParamInfo<FrameSize>& rInfo) {
                           return std::string(rInfo.param.mName) == "minimum" ? std::string("Minimum")
                                                                               : "S" + std::string(rInfo.param.mName);
                         });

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
