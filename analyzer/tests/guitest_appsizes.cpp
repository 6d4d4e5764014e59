// The running analyzer at its minimum size, at 1000 x 700 and at 1600 x
// 1000: every kind of analysis page, alone and with two strip panes docked,
// and the models editor with each of its forms. Judged from the windows'
// geometry (guitest::layoutFaults: plots of at least 200 x 120 pixels, no
// bar cut or overlapping, every button reachable) with the notebook keeping
// room for a page, and no GTK diagnostics while it runs. A screenshot per
// case: guitest_appsizes_<size>_<case>.png.
#include "appcommands.h"
#include "recordings.h"

#include "layoutprobe.h"
#include "scripteddialogs.h"

#include "wxcomponents/editor/qmeditorpanel.h"
#include "wxcomponents/project/views.h"
#include "wxcomponents/strip/stripview.h"
#include "wxcomponents/shell/triggertoolbar.h"

#include <gmock/gmock.h>
#include <wx/aui/auibook.h>
#include <wx/gbsizer.h>

#include <functional>
#include <string>

namespace {

using namespace apptest;
using kvo::SignalType;
using kvo::ViewType;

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

void sizeFrame(const wxSize& pSize) {
  frame()->Maximize(false);
  frame()->SetSize(wxRect(wxPoint(0, 0), pSize));
  guitest::waitUntil([&] { return frame()->GetSize() == pSize; }, 3000);
  guitest::pump(300);
}

class AnalyzerSizes : public testing::TestWithParam<FrameSize> {
 protected:
  void SetUp() override {
    ASSERT_TRUE(guitest::showAndWait(frame()));
    mSize = GetParam().mSize == wxDefaultSize ? frame()->GetMinSize() : GetParam().mSize;
    sizeFrame(mSize);
  }
  void TearDown() override {
    for (const wchar_t* lSerial : {L"APPT0001", L"APPT0002"})
      if (const auto lWrapper = wrapperOf(lSerial)) project()->destroyAllSignalViewDevice(lWrapper);
    removeFileDevices();
    closeNotices();
    EXPECT_THAT(mWatch.messages(), testing::IsEmpty());
  }

  // The frame as it is now: the geometry faults, the notebook's room, a screenshot.
  void judge(const std::string& pCase) {
    guitest::pump(std::getenv("PUMP") ? atoi(std::getenv("PUMP")) : 150);
    if (std::getenv("RELAYOUT")) { frame()->getCurrentNotebookPage()->Layout(); guitest::pump(100); }
    const std::string lName = std::string(GetParam().mName) + "_" + pCase;
    guitest::saveScreenshot(frame(), lName);
    guitest::LayoutLimits lLimits;
    lLimits.mPlotArea = notebook();
    for (const std::string& rFault : guitest::layoutFaults(frame(), lLimits)) ADD_FAILURE() << lName << ": " << rFault;
    if (wxWindow* lPage = frame()->getCurrentNotebookPage()) {
      std::function<void(wxWindow*, int)> lDump = [&](wxWindow* w, int d) {
        if (!w->IsShown() || d > 3) return;
        if (auto* g = dynamic_cast<wxFlexGridSizer*>(w->GetSizer())) { for (int c : g->GetColWidths()) std::printf("DUMPC col %d\n", c); for (auto* it : g->GetChildren()) std::printf("DUMPC item min %dx%d shown %d\n", it->GetMinSizeWithBorder().x, it->GetMinSizeWithBorder().y, it->IsShown()); }
        if (w->GetSizer()) std::printf("DUMPS virtual %dx%d sizermin %dx%d\n", w->GetVirtualSize().x, w->GetVirtualSize().y, w->GetSizer()->CalcMin().x, w->GetSizer()->CalcMin().y);
        std::printf("DUMP %*s%s size %dx%d min %dx%d best %dx%d eff %dx%d sizer %d\n", d * 2, "", (const char*)wxString(w->GetClassInfo()->GetClassName()).utf8_str(), w->GetSize().x, w->GetSize().y, w->GetMinSize().x, w->GetMinSize().y, w->GetBestSize().x, w->GetBestSize().y, w->GetEffectiveMinSize().x, w->GetEffectiveMinSize().y, w->GetSizer() ? w->GetSizer()->CalcMin().y : -1);
        if (!dynamic_cast<wxControl*>(w) || dynamic_cast<wxPanel*>(w)) for (wxWindow* c : w->GetChildren()) if (!dynamic_cast<wxControl*>(c) || !c->GetChildren().empty()) lDump(c, d + 1);
      };
      lDump(lPage, 0);
    }
    std::printf("%s: frame %dx%d notebook %dx%d\n", lName.c_str(), frame()->GetSize().x, frame()->GetSize().y,
                notebook()->GetSize().x, notebook()->GetSize().y);
  }

  void dockTwoStrips() {
    guitest::ScriptedDialogs lDialogs;
    for (const char* lName : {"first.qma", "second.qma"}) {
      lDialogs.answerFileDialog(wxID_OK, mRecordings.recording(lName, "73864185", std::string("QM00") + lName[0]));
      command(6201);
    }
    ASSERT_EQ(2u, app().getStripViews().size());
  }

  void everyPageKind(const std::string& pPrefix) {
    const auto lWrapper = wrapperOf(L"APPT0001");
    ASSERT_TRUE(lWrapper);
    for (const PageKind& rKind : sPageKinds) {
      ASSERT_TRUE(app().createAnalysis(lWrapper, rKind.mView, rKind.mSignal, L"size check")) << rKind.mName;
      judge(pPrefix + rKind.mName);
      command(6700);  // a device refresh keeps the page whole
      judge(pPrefix + rKind.mName + "_refreshed");
      project()->destroyAllSignalViewDevice(lWrapper);
      guitest::pump(50);
    }
  }

  wxSize mSize;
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
  judge("editor");
  lPanel->showModelPage();
  judge("editor_model");
  lPanel->showTestPage();
  judge("editor_test");
  lPanel->showMeasurePage();
  judge("editor_measure");
  app().showEditorPage(false);
}

INSTANTIATE_TEST_SUITE_P(Frame, AnalyzerSizes,
                         testing::Values(FrameSize{"minimum", wxDefaultSize}, FrameSize{"1000x700", wxSize(1000, 700)},
                                         FrameSize{"1600x1000", wxSize(1600, 1000)}),
                         [](const testing::TestParamInfo<FrameSize>& rInfo) {
                           return std::string(rInfo.param.mName) == "minimum" ? std::string("Minimum")
                                                                               : "S" + std::string(rInfo.param.mName);
                         });

}  // namespace
