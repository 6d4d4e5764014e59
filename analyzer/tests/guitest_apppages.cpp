// The running analyzer's analysis pages: the new-analysis command driven
// through its dialog, the analysis table on real views with the tool bar's
// mouse tools, closing pages (the event's page, the editor page) and the
// event filter's wheel and keys over the canvases.
#include "appcommands.h"

#include "recordings.h"
#include "scripteddialogs.h"

#include "wxcomponents/shell/newview.h"
#include "wxcomponents/oscilloscope/oscilloscope.h"
#include "wxcomponents/oscilloscope/oscilloscopemodel.h"
#include "wxcomponents/oscilloscope/oscilloscopepanel.h"
#include "wxcomponents/oscilloscope/oscilloscopeselectiontool.h"
#include "wxcomponents/oscilloscope/oscilloscopezoomingtool.h"
#include "wxcomponents/project/fftsignal.h"
#include "wxcomponents/project/modulesignal.h"
#include "wxcomponents/project/triggeredfftsignal.h"
#include "wxcomponents/project/vibrometersignal.h"
#include "wxcomponents/project/views.h"
#include "wxcomponents/project/vibrationplatformpanel.h"
#include "wxcomponents/project/vpsignal.h"
#include "wxcomponents/shell/tooltoolbar.h"
#include "wxcomponents/spectrum/spectrumview.h"
#include "wxcomponents/spectrum/spectrumviewtools.h"

#include <boost/make_shared.hpp>
#include <wx/aui/auibook.h>
#include <wx/combobox.h>
#include <wx/dcclient.h>
#include <wx/uiaction.h>
#include <wx/xrc/xmlres.h>

#include <functional>
#include <typeinfo>
#include <vector>

namespace {

using namespace apptest;
using kvo::SignalType;
using kvo::ViewType;

// Opens analysis pages on simulated devices and checks what the notebook, the project and the
// canvases make of them. A page exists twice, as a notebook tab and as a record in the project's
// list for its device, and several tests compare the two. The tests share one running application,
// so the fixture stops the stream, destroys the pages of both devices and presses the selection
// tool again after each test. Input enters at three levels: events handed to a handler, direct
// calls of the application's event filter, and the real pointer.
wxAuiNotebook* notebook() { return frame()->getNotebook(); }

// Returns a copy of the device's list, newest page last, or an empty one when the device or its
// pages are not there. The copy does not follow later changes, so ask again after making or
// closing a page; while it lives, its shared pointers keep the records alive.
std::vector<boost::shared_ptr<SignalViewDevice>> pagesOf(const std::wstring& pSerial) {
  const auto lWrapper = wrapperOf(pSerial);
  const auto* lPages = lWrapper ? project()->findSensorDeviceWrapper(*lWrapper->getSensorDevice()) : nullptr;
  return lPages ? *lPages : std::vector<boost::shared_ptr<SignalViewDevice>>();
}

// ToggleTool sends no event, so this only sets the state that createAnalysis reads for the next
// page. Pages already open keep their tools; clickTool is the way to reach those.
void setTools(bool pPan, bool pSelection) {
  ToolToolbar* lTools = frame()->getToolToolbar();
  lTools->ToggleTool(ToolToolbar::sPanToolId, pPan);
  lTools->ToggleTool(ToolToolbar::sSelectionToolId, pSelection);
}

std::wstring label(const std::wstring& pSerial) { return kvo::getSensorDeviceLabel(deviceOf(pSerial).get()); }

class PagesTest : public testing::Test {
 protected:
  // Runs after a failed assertion too. The stream stops before the pages are destroyed, and the
  // bar returns to the selection tool, which the first test expects on a new page.
  void TearDown() override {
    startStop(false);
    for (const wchar_t* lSerial : {L"APPT0001", L"APPT0002"})
      if (const auto lWrapper = wrapperOf(lSerial)) project()->destroyAllSignalViewDevice(lWrapper);
    setTools(false, true);
    guitest::pump(20);
  }
};

TEST_F(PagesTest, TheDialogsChoiceMakesANamedPageWithTheSelectionTool) {
  const std::size_t lPages = notebook()->GetPageCount();
  answerNewView(L"APPT0002", 0, SignalType::sModule);
  command(6200);
  ASSERT_EQ(lPages + 1, notebook()->GetPageCount());
  const auto lAnalyses = pagesOf(L"APPT0002");
  ASSERT_EQ(1u, lAnalyses.size());
  EXPECT_TRUE(dynamic_cast<ModuleSignal*>(lAnalyses[0]->mSignal.get()));
  const wxString lTitle = L"Axes & Modules(" + label(L"APPT0002") + L")";
  // A new page becomes the current one, so the notebook's selection finds it. Tab text and view id
  // have to be the same string.
  EXPECT_EQ(lTitle, notebook()->GetPageText(notebook()->GetSelection()));
  EXPECT_EQ(lTitle, wxString(lAnalyses[0]->mView->getId()));
  auto* lView = dynamic_cast<TimeView*>(lAnalyses[0]->mView.get());
  ASSERT_TRUE(lView && lView->getOscilloscopePanel());
  Oscilloscope* lCanvas = lView->getOscilloscopePanel()->getOscilloscope();
  EXPECT_TRUE(dynamic_cast<OscilloscopeSelectionTool*>(lCanvas->getActiveTool()));
  // Cancel, and OK without a device, make nothing.
  answerNewView(L"APPT0002", 0, SignalType::sRMS, false);
  command(6299);
  EXPECT_EQ(lPages + 1, notebook()->GetPageCount());
}

// Covers both ways in which the started flag and a reader can disagree. Making a page must bring
// the reader to what the flag says: it runs again in the first half and stops in the second.
TEST_F(PagesTest, TheReaderFollowsTheStartedFlagBeforeThePageIsMade) {
  DeviceReader* lReader = readerOf(L"APPT0001");
  startStop(true);
  ASSERT_TRUE(lReader->stop());  // started, but its reader stopped meanwhile
  answerNewView(L"APPT0001", 1, SignalType::sFFTVelocity);
  command(6200);
  EXPECT_TRUE(lReader->isRunning());
  startStop(false);
  // Stopping closed the reader, so it has to be opened again before it can run.
  ASSERT_TRUE(lReader->open());
  ASSERT_TRUE(lReader->run());  // not started, but running
  answerNewView(L"APPT0001", 0, SignalType::sRMS);
  command(6200);
  EXPECT_FALSE(lReader->isRunning());
  EXPECT_EQ(2u, pagesOf(L"APPT0001").size());
  // Opened by hand above while the application counts as stopped, so it is closed by hand as well.
  lReader->close();
}

// One row of the table below: the page to make, the two bar buttons, and the tool each canvas
// should then have. A null type skips the check of that canvas. The type_info objects live as long
// as the program, so plain pointers to them are enough.
struct ToolCase {
  ViewType mView;
  SignalType mSignal;
  bool mPan, mSelection;
  const std::type_info* mOscilloscopeTool;  // null: no such canvas
  const std::type_info* mSpectrumTool;
};

// With both buttons pressed the zooming tool wins, as the sRMS row shows; with neither, the canvas
// keeps the selection tool it was made with. Pages pile up during the loop, so back() is what
// picks the one just made.
TEST_F(PagesTest, EachViewTypeGetsTheToolOfTheBarPanFirst) {
  const auto& lZoomO = typeid(OscilloscopeZoomingTool);
  const auto& lSelO = typeid(OscilloscopeSelectionTool);
  const auto& lZoomS = typeid(SpectrumViewZoomingTool);
  const auto& lSelS = typeid(SpectrumViewSelectionTool);
  const ToolCase lCases[] = {
      {ViewType::sTime, SignalType::sAxes, true, false, &lZoomO, nullptr},
      {ViewType::sTime, SignalType::sModule, false, true, &lSelO, nullptr},
      {ViewType::sTime, SignalType::sRMS, true, true, &lZoomO, nullptr},
      {ViewType::sTime, SignalType::sAxes, false, false, &lSelO, nullptr},  // the canvas's own
      {ViewType::sFrequency, SignalType::sFFTAcceleration, true, false, nullptr, &lZoomS},
      {ViewType::sFrequency, SignalType::sFFTDisplacement, false, true, nullptr, &lSelS},
      {ViewType::sTriggered, SignalType::sTriggeredFFTAcc, true, true, &lZoomO, &lZoomS},
      {ViewType::sTriggered, SignalType::sTriggeredFFTDisp, false, true, &lSelO, &lSelS},
      // The platform's oscilloscope takes the tool, its spectrum keeps its own.
      {ViewType::sApplication, SignalType::sVibrationPlatform, true, false, &lZoomO, &lSelS},
      {ViewType::sApplication, SignalType::sVibrometer, true, false, nullptr, &lZoomS},
  };
  const auto lWrapper = wrapperOf(L"APPT0001");
  for (const ToolCase& rCase : lCases) {
    setTools(rCase.mPan, rCase.mSelection);
    const std::wstring lName = L"page " + rCase.mSignal.getName();
    ASSERT_TRUE(app().createAnalysis(lWrapper, rCase.mView, rCase.mSignal, lName)) << lName;
    const auto lView = pagesOf(L"APPT0001").back()->mView;
    EXPECT_EQ(wxString(lName), notebook()->GetPageText(notebook()->GetSelection()));
    OscilloscopePanel* lTime = nullptr;
    SpectrumPanel* lSpectrum = nullptr;
    // The view's concrete type decides which canvases it has: an oscilloscope, a spectrum or both.
    // A pointer that stays null fails only if the row names a tool for it.
    if (auto* lT = dynamic_cast<TimeView*>(lView.get())) lTime = lT->getOscilloscopePanel();
    if (auto* lF = dynamic_cast<FrequencyView*>(lView.get())) lSpectrum = lF->getSpectrumPanel();
    if (auto* lTr = dynamic_cast<TriggeredFFTView*>(lView.get())) {
      lTime = lTr->getOscilloscopePanel();
      lSpectrum = lTr->getSpectrumPanel();
    }
    if (auto* lVp = dynamic_cast<VPView*>(lView.get())) {
      lTime = lVp->getOscilloscopePanel();
      lSpectrum = lVp->getSpectrumPanel();
    }
    if (auto* lVibrometer = dynamic_cast<VibrometerView*>(lView.get())) lSpectrum = lVibrometer->getSpectrumPanel();
    if (rCase.mOscilloscopeTool) {
      ASSERT_TRUE(lTime) << lName;
      // Bound to a reference because typeid gives the dynamic type only for an object of a
      // polymorphic class; applied to the pointer it would name the pointer's type.
      const kvo::ITool& rTool = *lTime->getOscilloscope()->getActiveTool();
      EXPECT_EQ(*rCase.mOscilloscopeTool, typeid(rTool)) << lName;
    }
    if (rCase.mSpectrumTool) {
      ASSERT_TRUE(lSpectrum) << lName;
      const kvo::ITool& rTool = *lSpectrum->getSpectrumView()->getActiveTool();
      EXPECT_EQ(*rCase.mSpectrumTool, typeid(rTool)) << lName;
    }
  }
}

// Clicks a tool of a bar of the frame with the real pointer.
void clickTool(wxAuiToolBar* pBar, int pId) {
  const wxRect lRect = pBar->GetToolRect(pId);
  // A failed assertion here leaves this helper only; the calling test goes on and fails at its
  // end.
  ASSERT_FALSE(lRect.IsEmpty()) << pId << " is not on the bar";
  wxUIActionSimulator lPointer;
  // The tool's rectangle is in the bar's coordinates, while the simulator wants screen
  // coordinates, here of the rectangle's centre.
  lPointer.MouseMove(pBar->ClientToScreen(lRect.GetPosition() + lRect.GetSize() / 2));
  guitest::pump(50);
  lPointer.MouseClick();
  ASSERT_TRUE(guitest::waitUntil([&] { return pBar->GetToolToggled(pId); }, 2000));
  guitest::pump(50);
}

// A left drag across the canvas by (pDx, pDy), fractions of its size,
// through its handlers, as the pointer makes it.
void drag(wxWindow* pCanvas, double pDx, double pDy) {
  // On a canvas of 800 x 600 the drag starts at (400, 200); the fractions -0.125 and 0.25 end it
  // at (300, 350). Four motions lead there, and the button counts as held until the final release.
  const wxSize lSize = pCanvas->GetClientSize();
  const wxPoint lFrom(lSize.x / 2, lSize.y / 3);
  const wxPoint lTo(lFrom.x + static_cast<int>(pDx * lSize.x), lFrom.y + static_cast<int>(pDy * lSize.y));
  guitest::sendMouse(pCanvas, wxEVT_LEFT_DOWN, lFrom, guitest::sLeftButtonHeld);
  for (int i = 1; i <= 4; ++i)
    guitest::sendMouse(pCanvas, wxEVT_MOTION, lFrom + (lTo - lFrom) * i / 4, guitest::sLeftButtonHeld);
  guitest::sendMouse(pCanvas, wxEVT_LEFT_UP, lTo);
  guitest::pump(20);
}

// What a drag changes on a canvas: its viewport (the time and value range of
// an oscilloscope, the frequency and value range of a spectrum) and its
// selection (the time range, the peak range), with the selection's width.
struct CanvasState {
  // An oscilloscope stores minimum x, minimum y, maximum x, maximum y; a spectrum stores both x
  // limits first, then both y limits. Compare only states of the same canvas.
  std::vector<double> mViewport;
  bool mSelection;
  // Filled in whether or not a selection is valid, so read it together with mSelection.
  double mSelectionWidth;
};

// Copies the numbers out of the model, so a state taken before a drag stays as it was when the
// model changes.
CanvasState stateOf(Oscilloscope* pCanvas) {
  OscilloscopeModel& rModel = *pCanvas->ObserverBase<OscilloscopeModel>::getModel();
  const kvo::Box2<float> lBox = rModel.getViewport();
  const OscilloscopeSelection& rSelection = *rModel.getSelection();
  return {{lBox.mMin.x, lBox.mMin.y, lBox.mMax.x, lBox.mMax.y},
          rSelection.isValid(),
          rSelection.getEndTime() - rSelection.getStartTime()};
}

CanvasState stateOf(SpectrumView* pCanvas) {
  const SpectrumViewSetting& rSetting = *pCanvas->getSetting();
  return {{rSetting.getRangeHzMin(), rSetting.getRangeHzMax(), rSetting.getYMin(), rSetting.getYMax()},
          rSetting.isPeakRangeActive(),
          rSetting.getPeakRange().mMax - rSetting.getPeakRange().mMin};
}

// The open pages of a streaming device take the tool pressed on the bar:
// after "Pan" a drag moves each canvas's viewport and selects nothing, after
// "Selection/Export" a drag selects.
TEST_F(PagesTest, TheToolBarsToolReachesEveryOpenPage) {
  frame()->SetSize(wxRect(0, 0, 1250, 900));
  const auto lWrapper = wrapperOf(L"APPT0001");
  // Started before the pages are made, so that they fill while the test waits further down.
  startStop(true);
  ASSERT_TRUE(app().createAnalysis(lWrapper, ViewType::sTime, SignalType::sAxes, L"time"));
  ASSERT_TRUE(app().createAnalysis(lWrapper, ViewType::sFrequency, SignalType::sFFTAcceleration, L"fft"));
  ASSERT_TRUE(app().createAnalysis(lWrapper, ViewType::sTriggered, SignalType::sTriggeredFFTAcc, L"triggered"));
  const auto lPages = pagesOf(L"APPT0001");
  ASSERT_EQ(3u, lPages.size());
  // mPage keeps the record alive and leads to the tab to show; mState hides which stateOf overload
  // fits the canvas, so the loops below treat both kinds alike.
  struct Canvas {
    const char* mName;
    boost::shared_ptr<SignalViewDevice> mPage;
    wxWindow* mWindow;
    std::function<CanvasState()> mState;
  };
  std::vector<Canvas> lCanvases;
  // An assertion inside this lambda returns from the lambda only: an absent panel adds no canvas
  // and fails the test, but the code after the call still runs.
  const auto lAddOscilloscope = [&](const char* pName, std::size_t pPage, OscilloscopePanel* pPanel) {
    ASSERT_TRUE(pPanel) << pName;
    Oscilloscope* lCanvas = pPanel->getOscilloscope();
    lCanvases.push_back({pName, lPages[pPage], lCanvas, [lCanvas] { return stateOf(lCanvas); }});
  };
  const auto lAddSpectrum = [&](const char* pName, std::size_t pPage, SpectrumPanel* pPanel) {
    ASSERT_TRUE(pPanel) << pName;
    SpectrumView* lCanvas = pPanel->getSpectrumView();
    lCanvases.push_back({pName, lPages[pPage], lCanvas, [lCanvas] { return stateOf(lCanvas); }});
  };
  lAddOscilloscope("time", 0, dynamic_cast<TimeView&>(*lPages[0]->mView).getOscilloscopePanel());
  lAddSpectrum("fft", 1, dynamic_cast<FrequencyView&>(*lPages[1]->mView).getSpectrumPanel());
  // The triggered page has two canvases, so three pages give four entries, the last two sharing a
  // record.
  auto& rTriggered = dynamic_cast<TriggeredFFTView&>(*lPages[2]->mView);
  lAddOscilloscope("triggered time", 2, rTriggered.getOscilloscopePanel());
  lAddSpectrum("triggered spectrum", 2, rTriggered.getSpectrumPanel());
  // Every canvas has something to show before it is dragged: a trace and a spectrum.
  const auto lSpectraOf = [](SpectrumView* pCanvas) { return pCanvas->getModelRef()->getSpectrums()->getSpectrums(); };
  // Polls until each track holds 4096 samples and each spectrum has a non-empty result, for at
  // most ten seconds. One unfilled track or spectrum is enough to keep waiting.
  ASSERT_TRUE(guitest::waitUntil([&] {
    for (const Canvas& rCanvas : lCanvases) {
      if (auto* lScope = dynamic_cast<Oscilloscope*>(rCanvas.mWindow))
        for (const auto& rTrack : lScope->ObserverBase<OscilloscopeModel>::getModel()->getTracks()->getTracks())
          if (!rTrack->getSamples() || rTrack->getSamples()->size() < 4096) return false;
      if (auto* lSpectrum = dynamic_cast<SpectrumView*>(rCanvas.mWindow))
        for (const auto& rSpectrum : lSpectraOf(lSpectrum))
          if (!rSpectrum->getResultSink() || rSpectrum->getResultSink()->size() == 0) return false;
    }
    return true;
  }, 10000));
  // Canvases on a page that is not selected are hidden, so the page is brought to the front before
  // its canvas is dragged.
  const auto lShow = [&](const Canvas& rCanvas) {
    notebook()->SetSelection(static_cast<size_t>(notebook()->GetPageIndex(rCanvas.mPage->mView->getPanel())));
    guitest::pump(100);
  };

  // A real click, unlike setTools, raises the bar's event, and that event is what has to reach
  // pages that are already open.
  clickTool(frame()->getToolToolbar(), ToolToolbar::sPanToolId);
  EXPECT_FALSE(frame()->getToolToolbar()->GetToolToggled(ToolToolbar::sSelectionToolId));
  for (const Canvas& rCanvas : lCanvases) {
    lShow(rCanvas);
    const CanvasState lBefore = rCanvas.mState();
    // Without this, a selection left from before could not be told from one the pan made.
    ASSERT_FALSE(lBefore.mSelection) << rCanvas.mName;
    drag(rCanvas.mWindow, -0.125, 0.25);
    const CanvasState lAfter = rCanvas.mState();
    EXPECT_NE(lBefore.mViewport, lAfter.mViewport) << rCanvas.mName << ": the pan moves the viewport";
    EXPECT_FALSE(lAfter.mSelection) << rCanvas.mName << ": the pan selects nothing";
  }
  guitest::saveScreenshot(frame(), "panned");

  clickTool(frame()->getToolToolbar(), ToolToolbar::sSelectionToolId);
  for (const Canvas& rCanvas : lCanvases) {
    lShow(rCanvas);
    // Taken after the pan, so the panned viewport is the one that the selecting drag has to leave
    // alone.
    const CanvasState lBefore = rCanvas.mState();
    drag(rCanvas.mWindow, 0.25, 0.0);
    const CanvasState lAfter = rCanvas.mState();
    EXPECT_TRUE(lAfter.mSelection) << rCanvas.mName << ": the drag selects";
    EXPECT_GT(lAfter.mSelectionWidth, 0.0) << rCanvas.mName << ": a range";
    EXPECT_EQ(lBefore.mViewport, lAfter.mViewport) << rCanvas.mName << ": the selection leaves the viewport";
  }
  guitest::saveScreenshot(frame(), "selected");
  startStop(false);
}

TEST_F(PagesTest, PairsOutsideTheTableAreLoggedAndMakeNoPage) {
  const std::size_t lPages = notebook()->GetPageCount();
  // Made ahead of the calls whose log text it is to catch.
  LogTail lLog;
  EXPECT_FALSE(app().createAnalysis(wrapperOf(L"APPT0001"), ViewType::sTime, SignalType::sFFTVelocity, L"x"));
  EXPECT_NE(std::string::npos, lLog.newText().find("Error: the SignalType does not match any existing one!"));
  // A default-constructed ViewType equals none of the known ones, so this call fails on the view
  // although the signal is valid.
  EXPECT_FALSE(app().createAnalysis(wrapperOf(L"APPT0001"), ViewType(), SignalType::sAxes, L"x"));
  EXPECT_NE(std::string::npos, lLog.newText().find("Error: the ViewType does not match any existing one!"));
  // Both types exist here and only the pair does not: a signal over time cannot go on a frequency
  // page.
  EXPECT_FALSE(app().createAnalysis(wrapperOf(L"APPT0001"), ViewType::sFrequency, SignalType::sRMS, L"x"));
  EXPECT_EQ(lPages, notebook()->GetPageCount());
  EXPECT_TRUE(pagesOf(L"APPT0001").empty());
}

// A pair whose signal cannot attach to its view (as a damaged setup could
// ask): the panel the view made never becomes a page and is destroyed with
// the record, so nothing is left to read the freed record at idle.
TEST_F(PagesTest, APanelThatNeverBecameAPageIsDestroyed) {
  const std::size_t lPages = notebook()->GetPageCount();
  // Children are counted as well as pages, because a panel may belong to the notebook without
  // being one of its tabs, and the page count alone would not show it.
  const std::size_t lChildren = notebook()->GetChildren().GetCount();
  const auto lView = boost::make_shared<TimeView>();
  lView->setId(L"x");
  // An FFT signal does not fit a time view, so the project refuses the pair after the view has
  // been given its id.
  EXPECT_FALSE(project()->createSignalViewDevice(boost::make_shared<FFTSignal>(), lView, wrapperOf(L"APPT0001")));
  guitest::pump(20);
  EXPECT_EQ(lPages, notebook()->GetPageCount());
  EXPECT_EQ(lChildren, notebook()->GetChildren().GetCount());
  EXPECT_TRUE(pagesOf(L"APPT0001").empty());
}

// Whatever asks the frame to remove a page the project still lists, the
// page goes through the project: no record is left whose panel is gone, and
// the notify timer's refresh of the device's views touches no freed panel.
TEST_F(PagesTest, APageTheFrameRemovesLeavesNoRecordBehind) {
  const auto lWrapper = wrapperOf(L"APPT0001");
  ASSERT_TRUE(app().createAnalysis(lWrapper, ViewType::sTime, SignalType::sAxes, L"kept"));
  ASSERT_TRUE(app().createAnalysis(lWrapper, ViewType::sTime, SignalType::sRMS, L"removed"));
  const std::size_t lPages = notebook()->GetPageCount();
  ASSERT_EQ(2u, pagesOf(L"APPT0001").size());
  // Goes to the frame directly with the second page's panel, by-passing the close event and its
  // question.
  EXPECT_TRUE(frame()->destroy(pagesOf(L"APPT0001")[1]->mView->getPanel()));
  guitest::pump(20);
  EXPECT_EQ(lPages - 1, notebook()->GetPageCount());
  const auto lLeft = pagesOf(L"APPT0001");
  ASSERT_EQ(1u, lLeft.size());
  EXPECT_EQ(L"kept", lLeft[0]->mView->getId());
  // The record that is left has to point at a panel that is still a tab.
  EXPECT_NE(wxNOT_FOUND, notebook()->GetPageIndex(lLeft[0]->mView->getPanel()));
  app().refreshDeviceViews(*readerOf(L"APPT0001"));
}

// Sends the event of a tab's close button. The page is named by the event and may differ from the
// current one, and the event object must be the notebook. The question comes up inside
// ProcessEvent, so scripted answers have to be in place before the call.
void closePage(size_t pPage) {
  wxAuiNotebookEvent lEvent(wxEVT_AUINOTEBOOK_PAGE_CLOSE, AnalyzerFrame::sNotebookId);
  lEvent.SetEventObject(notebook());
  lEvent.SetSelection(static_cast<int>(pPage));
  app().ProcessEvent(lEvent);
  guitest::pump(20);
}

TEST_F(PagesTest, ClosingAsksAndRemovesTheEventsPageNotTheCurrentOne) {
  const auto lWrapper = wrapperOf(L"APPT0001");
  ASSERT_TRUE(app().createAnalysis(lWrapper, ViewType::sTime, SignalType::sAxes, L"first"));
  ASSERT_TRUE(app().createAnalysis(lWrapper, ViewType::sTime, SignalType::sRMS, L"second"));
  // Looked up once and used for both attempts: answering No removes nothing, so the index still
  // names the same page the second time.
  const size_t lFirst = static_cast<size_t>(notebook()->GetPageIndex(pagesOf(L"APPT0001")[0]->mView->getPanel()));
  ASSERT_EQ(L"second", notebook()->GetPageText(notebook()->GetSelection()));
  {
    guitest::ScriptedDialogs lDialogs;
    lDialogs.answerMessageBox(wxNO);
    closePage(lFirst);
    ASSERT_EQ(1u, lDialogs.calls().size());
    EXPECT_EQ("Are you sure you want to close the view 'first' ?", lDialogs.calls()[0].mText);
    EXPECT_EQ("QMAnalyzer", lDialogs.calls()[0].mCaption);
    // The mask keeps only the button bits, so an icon flag in the style does not disturb the
    // comparison.
    EXPECT_EQ(wxYES_NO, lDialogs.calls()[0].mStyle & (wxYES_NO | wxOK));
    EXPECT_EQ(2u, pagesOf(L"APPT0001").size());
  }
  guitest::ScriptedDialogs lDialogs;
  lDialogs.answerMessageBox(wxYES);
  closePage(lFirst);  // a page of another tab group: not the notebook's current one
  const auto lLeft = pagesOf(L"APPT0001");
  ASSERT_EQ(1u, lLeft.size());
  EXPECT_EQ(L"second", lLeft[0]->mView->getId());
  for (size_t i = 0; i < notebook()->GetPageCount(); ++i) EXPECT_NE("first", notebook()->GetPageText(i));
}

TEST_F(PagesTest, TheEditorPageClosesWithoutAQuestionAndKeepsItsPanel) {
  if (!app().isEditorEnabled()) GTEST_SKIP() << "no models database";
  app().showEditorPage(true);
  ASSERT_TRUE(app().isEditorPageShown());
  const int lPage = notebook()->GetPageIndex(app().getEditorPanel());
  // Nothing is scripted, as closing this page is expected to open no box.
  guitest::ScriptedDialogs lNoQuestion;
  closePage(static_cast<size_t>(lPage));
  EXPECT_FALSE(app().isEditorPageShown());
  EXPECT_FALSE(app().getEditorPanel()->IsShown());
  app().showEditorPage(true);
  EXPECT_TRUE(app().isEditorPageShown()) << "the same panel comes back";
  // The fixture removes device pages only, so the editor page is put away here for the tests that
  // follow.
  app().showEditorPage(false);
}

TEST_F(PagesTest, ACloseEventOfAnotherObjectIsLogged) {
  LogTail lLog;
  wxAuiNotebookEvent lEvent(wxEVT_AUINOTEBOOK_PAGE_CLOSE, AnalyzerFrame::sNotebookId);
  // The frame stands in for the notebook, which makes the event one that the close handler cannot
  // take for a page of its own.
  lEvent.SetEventObject(frame());
  lEvent.SetSelection(0);
  app().ProcessEvent(lEvent);
  // The handler vetoes the event besides logging it, which tells the notebook not to close the
  // page.
  EXPECT_TRUE(!lEvent.IsAllowed());
  EXPECT_NE(std::string::npos, lLog.newText().find("Bug: the event object is not of the expected type!"));
}

// Moves the real pointer (XTest) to the middle of pWindow.
bool pointAt(wxWindow* pWindow) {
  // The target lies a third of the way across and down: for a window at (100, 100) of 300 x 240
  // pixels it is (200, 180).
  const wxPoint lTarget = pWindow->GetScreenRect().GetPosition() + pWindow->GetSize() / 3;
  wxUIActionSimulator().MouseMove(lTarget);
  // Waits until the window found under the pointer is pWindow itself. A window covered by another
  // or not yet laid out therefore fails here, with the positions printed, and not later in a wheel
  // check that would be harder to explain.
  const bool lThere =
      guitest::waitUntil([&] { return wxFindWindowAtPoint(wxGetMousePosition()) == pWindow; }, 2000);
  wxWindow* lFound = wxFindWindowAtPoint(wxGetMousePosition());
  EXPECT_TRUE(lThere) << "pointer " << wxGetMousePosition().x << "," << wxGetMousePosition().y << " target "
                      << lTarget.x << "," << lTarget.y << " found "
                      << (lFound ? lFound->GetClassInfo()->GetClassName() : L"none") << " shown "
                      << pWindow->IsShownOnScreen() << " frame " << frame()->GetScreenRect().x << ","
                      << frame()->GetScreenRect().width;
  return lThere;
}

// The event names pSource and a position inside it, so a canvas can only be found through the real
// pointer. In wxWidgets a filter result of 1 means the event was consumed and -1 that it goes on
// to normal processing.
int filterWheel(wxWindow* pSource) {
  wxMouseEvent lWheel(wxEVT_MOUSEWHEEL);
  lWheel.SetEventObject(pSource);
  lWheel.SetPosition(wxPoint(3, 4));
  lWheel.m_wheelRotation = 120;
  return app().FilterEvent(lWheel);
}

// No event object is set, so nothing in the event itself tells which canvas is meant; pointAt has
// to come first.
int filterKey(wxEventType pType, int pKey) {
  wxKeyEvent lKey(pType);
  lKey.m_keyCode = pKey;
  return app().FilterEvent(lKey);
}

TEST_F(PagesTest, TheWheelAndCtrlReachTheToolUnderThePointerWithTheFocusElsewhere) {
  const auto lWrapper = wrapperOf(L"APPT0001");
  frame()->SetSize(wxRect(0, 0, 1200, 900));
  // Set before the page is made, since a new page takes its tool from the bar.
  setTools(true, false);
  ASSERT_TRUE(app().createAnalysis(lWrapper, ViewType::sTime, SignalType::sAxes, L"zoom time"));
  Oscilloscope* lCanvas =
      dynamic_cast<TimeView&>(*pagesOf(L"APPT0001").back()->mView).getOscilloscopePanel()->getOscilloscope();
  guitest::pump(100);
  ASSERT_TRUE(pointAt(lCanvas));
  // A button outside the canvases plays the window with the focus: the wheel events name it while
  // the pointer rests on a canvas.
  wxWindow* lElsewhere = frame()->FindWindow(AnalyzerFrame::sRefreshDevicesButtonId);
  EXPECT_EQ(1, filterWheel(lElsewhere)) << "the zooming tool consumes the wheel";
  EXPECT_EQ(1, filterKey(wxEVT_KEY_DOWN, WXK_CONTROL));
  // Only the press of Ctrl is taken. Another key, or the release of Ctrl, goes on to its usual
  // window.
  EXPECT_EQ(-1, filterKey(wxEVT_KEY_DOWN, 'A'));
  EXPECT_EQ(-1, filterKey(wxEVT_KEY_UP, WXK_CONTROL));

  setTools(false, true);
  ASSERT_TRUE(app().createAnalysis(lWrapper, ViewType::sFrequency, SignalType::sFFTAcceleration, L"select fft"));
  SpectrumView* lSpectrum =
      dynamic_cast<FrequencyView&>(*pagesOf(L"APPT0001").back()->mView).getSpectrumPanel()->getSpectrumView();
  guitest::pump(100);
  ASSERT_TRUE(pointAt(lSpectrum));
  EXPECT_EQ(-1, filterWheel(lElsewhere)) << "the selection tool leaves it";
  EXPECT_EQ(-1, filterKey(wxEVT_KEY_DOWN, WXK_CONTROL));
  // The pointer stays where it is and only the tool changes, so the different result of the next
  // wheel is down to the tool.
  lSpectrum->setActiveTool(new SpectrumViewZoomingTool(lSpectrum));
  EXPECT_EQ(1, filterWheel(lElsewhere));

  // Not over a canvas, and events of other kinds: processed normally.
  ASSERT_TRUE(pointAt(lElsewhere));
  EXPECT_EQ(-1, filterWheel(lElsewhere));
  wxCommandEvent lOther(wxEVT_BUTTON, 1);
  EXPECT_EQ(-1, app().FilterEvent(lOther));
}

}  // namespace

namespace {

// Sets the main frame's size and waits until the page has it laid out.
void sizeFrame(const wxSize& pSize) {
  // The window manager may apply a new size later, so the frame is polled before the layout gets
  // time to settle. A size that is not granted is no failure here; the wait merely runs out after
  // three seconds.
  frame()->SetSize(pSize);
  guitest::waitUntil([&] { return frame()->GetSize() == pSize; }, 3000);
  guitest::pump(300);
}

}  // namespace

// A vibration-platform page first shown in a wide frame, then in one of 1100
// pixels and back: no part of the page is squeezed below its minimum (a page
// too small scrolls) and the right-hand panel lies whole inside the page.
TEST_F(PagesTest, TheVibrationPlatformPanelStaysWholeWhenTheFrameNarrows) {
  const bool lWasMaximized = frame()->IsMaximized();
  // A maximized frame need not follow SetSize. The earlier state is put back at the end, as later
  // tests use the same frame.
  frame()->Maximize(false);
  sizeFrame(wxSize(1600, 900));
  ASSERT_TRUE(app().createAnalysis(wrapperOf(L"APPT0001"), ViewType::sApplication, SignalType::sVibrationPlatform,
                                   L"vp page"));
  auto* lVp = dynamic_cast<VPView*>(pagesOf(L"APPT0001").back()->mView.get());
  ASSERT_NE(lVp, nullptr);
  // Going back to 1600 checks that the narrow layout leaves no part squeezed when there is room
  // again.
  for (const wxSize& rSize : {wxSize(1600, 900), wxSize(1100, 700), wxSize(1600, 900)}) {
    sizeFrame(rSize);
    guitest::saveScreenshot(frame(), "vp_page_" + std::to_string(rSize.x));
    const wxRect lPage = notebook()->GetScreenRect();
    const wxRect lPanel = lVp->getVibrationPlatformPanel()->GetScreenRect();
    wxWindow* lParts[] = {lVp->getOscilloscopePanel(), lVp->getSpectrumPanel(), lVp->getVibrationPlatformPanel()};
    for (wxWindow* lPart : lParts) {
      // Sizes are compared with each part's own effective minimum, so the check holds for any font
      // or theme.
      EXPECT_GE(lPart->GetSize().x, lPart->GetEffectiveMinSize().x) << rSize.x << " " << lPart->GetName();
      EXPECT_GE(lPart->GetSize().y, lPart->GetEffectiveMinSize().y) << rSize.x << " " << lPart->GetName();
    }
    // Whole inside the page, or the page scrolls to it.
    const wxSize lVirtual = lVp->getPanel()->GetVirtualSize();
    // With the page's right edge at 1090 and the panel's at 1180, this passes only if the virtual
    // width exceeds the client width, which means that the page can scroll to the rest.
    EXPECT_TRUE(lPanel.GetRight() <= lPage.GetRight() || lVirtual.x > lVp->getPanel()->GetClientSize().x) << rSize.x;
    // The scrollable height must cover what the page's sizer needs, otherwise the lowest part
    // could not be scrolled to.
    EXPECT_GE(lVirtual.y, lVp->getPanel()->GetSizer()->GetMinSize().y) << rSize.x;
  }
  frame()->Maximize(lWasMaximized);
  guitest::pump(200);
}

namespace {

// Whether the tab of the notebook's current page is in the tab strip's
// view once the strip is drawn (not scrolled out of it).
bool currentTabInView() {
  wxWindow* lPage = frame()->getCurrentNotebookPage();
  if (!lPage) return false;
  // A notebook split into tab groups has one strip for each, so the children are searched for the
  // strip that holds the current page. Without a current page, or a strip that knows it, the
  // answer is false.
  for (wxWindow* lChild : notebook()->GetChildren()) {
    wxAuiTabCtrl* lTabs = dynamic_cast<wxAuiTabCtrl*>(lChild);
    const int lIndex = lTabs ? lTabs->GetIdxFromWindow(lPage) : wxNOT_FOUND;
    if (lIndex == wxNOT_FOUND) continue;
    // Update carries out pending painting first, so the offset read below is that of the drawn
    // strip.
    lTabs->Update();
    wxClientDC lDC(lTabs);
    // The page must be its strip's active tab as well as visible. The device context is there to
    // measure the tab widths, which depend on the font.
    return lTabs->GetActivePage() == lIndex &&
           lTabs->IsTabVisible(lIndex, static_cast<int>(lTabs->GetTabOffset()), &lDC, lTabs);
  }
  return false;
}

}  // namespace

// With more pages than the tab strip shows, the page on screen is the tab in
// view after New Analysis, after loading a recording and after a setup's
// pages come back (as at a restart).
TEST_F(PagesTest, ThePageOnScreenIsTheTabInView) {
  RecordingFolder lRecordings;
  const bool lWasMaximized = frame()->IsMaximized();
  frame()->Maximize(false);
  sizeFrame(wxSize(1000, 700));
  // Seven long titles need more room than a frame 1000 pixels wide gives the strip, so some tabs
  // have to be scrolled out of view.
  for (int i = 0; i < 7; ++i)
    ASSERT_TRUE(app().createAnalysis(wrapperOf(L"APPT0001"), ViewType::sTime, SignalType::sAxes,
                                     L"page number " + std::to_wstring(i)));
  const std::wstring lSetup = lRecordings.path("seven pages");
  // The cases run in order on one notebook: the first adds to the seven pages, the second loads a
  // recording on top, and the third clears the notebook and fills it again.
  const struct {
    const char* mName;
    std::function<void()> mAction;
  } lCases[] = {
      {"New Analysis",
       [] {
         answerNewView(L"APPT0002", 0, SignalType::sModule);
         command(AnalyzerFrame::sNewAnalysisId);
       }},
      {"a recording loaded",
       [&] {
         guitest::ScriptedDialogs lDialogs;
         lDialogs.answerFileDialog(wxID_OK, lRecordings.recording("tab.qma", "73864185", "QM00TAB1"));
         command(AnalyzerFrame::sLoadRecordedFileId);
       }},
      {"a setup's pages back",
       [&] {
         // Empties the notebook of recordings and device pages, so that the setup saved below
         // holds just the seven pages made here.
         removeFileDevices();
         for (const wchar_t* lSerial : {L"APPT0001", L"APPT0002"})
           project()->destroyAllSignalViewDevice(wrapperOf(lSerial));
         const std::wstring lFile = lRecordings.recording("pages.qma", "73864185", "KV-S-AAA007");
         ASSERT_TRUE(app().newFileDevice(lFile));
         // A setup finds a page's device by the label in its title.
         const std::wstring lTitle = L"Axes(" + kvo::getSensorDeviceLabel(fileDevice(lFile)->getSensorDevice().get()) + L")";
         // All seven share one title, because the label inside it is what leads the setup back to
         // the device.
         for (int i = 0; i < 7; ++i)
           ASSERT_TRUE(app().createAnalysis(fileDevice(lFile), ViewType::sTime, SignalType::sAxes, lTitle));
         {
           guitest::ScriptedDialogs lDialogs;
           lDialogs.answerFileDialog(wxID_OK, lSetup);
           lDialogs.answerMessageBox(wxOK);
           command(AnalyzerFrame::sSaveSetupId);
         }
         // Only the pages go; the file's device stays attached, so the setup can find it by its
         // label when it is loaded.
         project()->destroyAllSignalViewDevice(fileDevice(lFile));
         guitest::pump(50);
         guitest::ScriptedDialogs lDialogs;
         lDialogs.answerFileDialog(wxID_OK, lSetup);
         command(AnalyzerFrame::sLoadSetupId);
       }},
  };
  for (const auto& rCase : lCases) {
    SCOPED_TRACE(rCase.mName);
    rCase.mAction();
    // Makes sure that enough tabs are open; with few of them each would be in view and the next
    // check would prove nothing.
    EXPECT_GT(notebook()->GetPageCount(), 4u);
    // Polled, as the strip may scroll to the new tab only when it is next laid out and painted.
    EXPECT_TRUE(guitest::waitUntil(currentTabInView, 3000)) << "page " << notebook()->GetSelection();
    guitest::saveScreenshot(frame(), std::string("tab_in_view_") + rCase.mName);
  }
  // The fixture clears pages of the two simulated devices only, so the devices made from
  // recordings, and any notices, are removed here.
  removeFileDevices();
  closeNotices();
  frame()->Maximize(lWasMaximized);
  guitest::pump(200);
}
