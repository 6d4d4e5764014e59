// The analyzer on the demo devices of scripts/run: the frame as a newcomer
// first sees it (logo centred in the empty notebook, the tool bars, every
// demo device listed, "Ready"), with no dialog at start-up.
#include "analyzer/analyzerframe.h"
#include "analyzer/app.h"
#include "guiharness.h"
#include "wxcomponents/project/applicationproject.h"
#include "wxcomponents/devices/devicespane.h"
#include "wxcomponents/devices/devicetree.h"
#include "wxcomponents/project/axessignal.h"
#include "wxcomponents/project/measurementsetup.h"
#include "wxcomponents/project/triggeredfftsignal.h"
#include "wxcomponents/shell/timetoolbar.h"
#include "wxcomponents/shell/triggertoolbar.h"
#include "scripteddialogs.h"

#include "rizazureva/processing/triggerunit.h"

#include <gtest/gtest.h>
#include <wx/aui/auibook.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/statusbr.h>
#include <wx/textctrl.h>

#include <boost/filesystem.hpp>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

namespace {

// Drives the running analyzer through its real main frame and checks what the device tree,
// notebook and tool bars show. The tests share that one frame and the ApplicationProject singleton
// with its map from device wrappers to open pages, so a page opened by one test stays visible to
// the next until closeDemoPages() runs. User actions are imitated by sending wx events straight to
// their handlers, and guitest::pump() lets pending layout, paint and update work happen before a
// result is read. Modal dialogs need their answers scripted before the event that opens them is
// sent.
AnalyzerFrame* frame() { return wxGetApp().getFrame(); }

// Collects the label of each item in the device tree, parents before their children, one per line,
// so that a test can search the whole tree with a single Find().
wxString treeText() {
  DeviceTreeModel* lModel = frame()->getDeviceTree()->getModel();
  wxString lAll;
  // A std::function rather than an auto lambda, because the body calls itself through this name
  // and captures it by reference.
  std::function<void(const wxDataViewItem&)> lWalk = [&](const wxDataViewItem& rItem) {
    wxDataViewItemArray lChildren;
    lModel->GetChildren(rItem, lChildren);
    for (const wxDataViewItem& rChild : lChildren) {
      lAll += lModel->GetItemText(rChild) + "\n";
      lWalk(rChild);
    }
  };
  // An invalid item stands for the invisible root of a wxDataViewModel, so the walk begins at the
  // top-level rows.
  lWalk(wxDataViewItem(nullptr));
  return lAll;
}

TEST(DemoStart, EveryDemoDeviceListedAndNewAnalysisEnabled) {
  ASSERT_NE(frame(), nullptr);
  const auto lDevices = ApplicationProject::getInstance()->getSensorDevices();
  // Fatal, since the size check dereferences the map.
  ASSERT_TRUE(lDevices);
  EXPECT_EQ(lDevices->size(), 3u);
  const wxString lTree = treeText();
  for (const char* lSerial : {"KV-S-DEMO01", "KV-S-DEMO02", "KV-S-DEMO03"}) {
    EXPECT_NE(lTree.Find(lSerial), wxNOT_FOUND) << lSerial << " in\n" << lTree;
  }
  wxUpdateUIEvent lEvent(6200);
  frame()->GetEventHandler()->ProcessEvent(lEvent);
  // GetSetEnabled() is true only if a handler called Enable(), so an event that nobody handled
  // fails here too.
  EXPECT_TRUE(lEvent.GetSetEnabled() && lEvent.GetEnabled());
  EXPECT_EQ(frame()->GetStatusBar()->GetStatusText(0), "Ready");
}

// The longest demo row (the network device's, bold when selected) whole in
// the devices pane at the frame's first size.
TEST(DemoStart, TheDevicesPaneFitsTheDemoDevicesNames) {
  ASSERT_TRUE(guitest::showAndWait(frame()));
  guitest::pump(200);
  DeviceTree* lTree = frame()->getDeviceTree();
  lTree->Expand(lTree->getModel()->mRootItem);
  guitest::pump(100);
  EXPECT_GE(lTree->GetParent()->GetSize().x, kvo::devicesPaneWidth(frame()) - 4);
  // A column no wider than the client area means the names can be read without scrolling sideways.
  EXPECT_LE(lTree->GetColumn(0)->GetWidth(), lTree->GetClientSize().x);
  ASSERT_TRUE(guitest::saveScreenshot(frame(), "devices_pane"));
}

TEST(DemoStart, LogoCentredInTheEmptyNotebook) {
  frame()->SetSize(wxRect(0, 0, 1100, 750));
  ASSERT_TRUE(guitest::showAndWait(frame()));
  guitest::pump(300);
  // Refresh() only marks the window dirty and Update() paints it at once; the pump then handles
  // what is still queued, so the grab sees the finished picture.
  frame()->Refresh();
  frame()->Update();
  guitest::pump(300);
  ASSERT_TRUE(guitest::saveScreenshot(frame(), "demo_frame"));
  wxAuiNotebook* lNotebook = frame()->getNotebook();
  const wxImage lImage = guitest::grabWindow(lNotebook);
  ASSERT_TRUE(lImage.IsOk());
  // The logo's bar is drawn in #a02020 on white.
  const wxRect lLogo = guitest::boundingBox(lImage, [](const wxColour& rColour) {
    return guitest::isNear(rColour, wxColour(0xa0, 0x20, 0x20), 30);
  });
  // Without a matching pixel the box is empty and its centre would mean nothing, so the test stops
  // here.
  ASSERT_FALSE(lLogo.IsEmpty());
  const wxPoint lCentre(lLogo.x + lLogo.width / 2, lLogo.y + lLogo.height / 2);
  // Halving in integers can lose a pixel on either side of the comparison, which the margin of 3
  // absorbs.
  EXPECT_NEAR(lCentre.x, lImage.GetWidth() / 2, 3);
  EXPECT_NEAR(lCentre.y, lImage.GetHeight() / 2, 3);
  // Still centred after a resize.
  frame()->SetSize(wxRect(0, 0, 900, 650));
  guitest::pump(400);
  frame()->Refresh();
  frame()->Update();
  guitest::pump(300);
  const wxImage lSmaller = guitest::grabWindow(lNotebook);
  const wxRect lMoved = guitest::boundingBox(lSmaller, [](const wxColour& rColour) {
    return guitest::isNear(rColour, wxColour(0xa0, 0x20, 0x20), 30);
  });
  ASSERT_FALSE(lMoved.IsEmpty());
  EXPECT_NEAR(lMoved.x + lMoved.width / 2, lSmaller.GetWidth() / 2, 3);
  EXPECT_NEAR(lMoved.y + lMoved.height / 2, lSmaller.GetHeight() / 2, 3);
}

TEST(DemoStart, LogoPositionRoundsTowardZeroAndOverhangsEvenly) {
  // The spare space is halved and added to the corner: (101 - 20) / 2 = 40 plus 10 gives 50, and
  // (51 - 10) / 2 = 20 plus 20 gives 40. A logo larger than its area gets a negative offset, as in
  // (100 - 120) / 2 = -10 and (20 - 36) / 2 = -8 below.
  EXPECT_EQ(AnalyzerAuiDockArt::logoPosition(wxRect(10, 20, 101, 51), wxSize(20, 10)), wxPoint(50, 40));
  EXPECT_EQ(AnalyzerAuiDockArt::logoPosition(wxRect(0, 0, 100, 20), wxSize(120, 36)), wxPoint(-10, -8));
}

// Scans the map entry by entry, because it is keyed by wrapper and not by serial number. Returns
// null when there is no map or no match, so callers have to check before using the result.
boost::shared_ptr<SensorDeviceWrapper> demoWrapper(const std::wstring& pSerial) {
  if (const auto lMap = ApplicationProject::getInstance()->getSensorDevices())
    for (const auto& rEntry : *lMap)
      if (rEntry.first->getSensorDevice()->getSerialNumber() == pSerial) return rEntry.first;
  return nullptr;
}

// Returns a copy of the device's page list, empty when the map or the device is missing. Tests
// that take at(0) from it thus get an exception, not undefined behaviour, if no page is open.
ApplicationProject::SignalViewDevices demoPages(const boost::shared_ptr<SensorDeviceWrapper>& pWrapper) {
  const auto lMap = ApplicationProject::getInstance()->getSensorDevices();
  const auto lEntry = lMap ? lMap->find(pWrapper) : ApplicationProject::SensorDevices::iterator();
  // lMap is tested first: without a map, lEntry is a default-constructed iterator that must not be
  // compared or dereferenced.
  return lMap && lEntry != lMap->end() ? lEntry->second : ApplicationProject::SignalViewDevices();
}

void closeDemoPages() {
  const auto lProject = ApplicationProject::getInstance();
  if (const auto lMap = lProject->getSensorDevices()) {
    // Loops over a copy, so that changes to the project's map while pages are destroyed can't
    // invalidate the iteration.
    const ApplicationProject::SensorDevices lDevices = *lMap;
    for (const auto& rEntry : lDevices) lProject->destroyAllSignalViewDevice(rEntry.first);
  }
  guitest::pump(20);
}

// ProcessEvent() runs the handler before it returns, so the file dialog and any message box come
// up inside this call.
void loadSetupAsTheUser() {
  wxCommandEvent lLoad(wxEVT_MENU, AnalyzerFrame::sLoadSetupId);
  wxGetApp().ProcessEvent(lLoad);
}

struct DemoPage {
  const wchar_t* mSerial;
  kvo::ViewType mView;
  kvo::SignalType mSignal;
};

// Each device has a different signal type, so a page restored on the wrong device is noticed. The
// second DemoSetup test also relies on the order, matching its saved pages to these rows by index.
const DemoPage sDemoPages[] = {{L"KV-S-DEMO01", kvo::ViewType::sTime, kvo::SignalType::sAxes},
                               {L"KV-S-DEMO02", kvo::ViewType::sFrequency, kvo::SignalType::sFFTVelocity},
                               {L"KV-S-DEMO03", kvo::ViewType::sTime, kvo::SignalType::sModule}};

// Opens one page per row of sDemoPages, gives the first a known trigger level and saves the setup
// to a temporary file. The pages are still open when a test body starts; each test decides whether
// to close them before loading.
class DemoSetup : public testing::Test {
 protected:
  void SetUp() override {
    // Set before any assertion, because TearDown() also runs after a failed SetUp() and removes
    // this path; removing a file that was never written is no error. Each % becomes a random hex
    // digit, which keeps parallel runs apart.
    mPath = (boost::filesystem::temp_directory_path() / boost::filesystem::unique_path("qmdemo-%%%%%%.xml")).wstring();
    for (const DemoPage& rPage : sDemoPages) {
      const auto lWrapper = demoWrapper(rPage.mSerial);
      ASSERT_TRUE(lWrapper) << rPage.mSerial;
      ASSERT_TRUE(wxGetApp().createAnalysis(
          lWrapper, rPage.mView, rPage.mSignal,
          ApplicationProject::computePageTitle(rPage.mSignal) + L"(" +
              kvo::getSensorDeviceLabel(lWrapper->getSensorDevice().get()) + L")"));
    }
    AxesSignal* lAxes = dynamic_cast<AxesSignal*>(demoPages(demoWrapper(L"KV-S-DEMO01")).at(0)->mSignal.get());
    ASSERT_TRUE(lAxes && lAxes->mTriggerUnit);
    // Has to happen before save(), as the reload test looks for this level in the restored page.
    // 1.25 is exact in binary.
    lAxes->mTriggerUnit->setLevel(1.25f);
    ASSERT_TRUE(ApplicationProject::getInstance()->save(mPath));
  }
  void TearDown() override {
    closeDemoPages();
    boost::filesystem::remove(mPath);
  }
  std::wstring mPath;
};

// The demo devices carry serial numbers of the sensors' form, which the
// setups find their devices by.
TEST_F(DemoSetup, APageOnEachDemoDeviceComesBackWithItsSettings) {
  // With the old pages gone, whatever is found after the load must have come from the file.
  closeDemoPages();
  guitest::ScriptedDialogs lDialogs;
  lDialogs.answerFileDialog(wxID_OK, mPath);
  loadSetupAsTheUser();
  // The one recorded call is the file dialog itself.
  EXPECT_EQ(1u, lDialogs.calls().size()) << "no box after a good load";
  for (const DemoPage& rPage : sDemoPages) {
    const auto lPages = demoPages(demoWrapper(rPage.mSerial));
    ASSERT_EQ(1u, lPages.size()) << rPage.mSerial;
    EXPECT_EQ(rPage.mSignal, signalwrapper2signaltype(lPages[0]->mSignal.get()));
  }
  AxesSignal* lAxes = dynamic_cast<AxesSignal*>(demoPages(demoWrapper(L"KV-S-DEMO01")).at(0)->mSignal.get());
  ASSERT_TRUE(lAxes && lAxes->mTriggerUnit);
  EXPECT_FLOAT_EQ(1.25f, lAxes->mTriggerUnit->getLevel());
  EXPECT_EQ(3u, frame()->getNotebook()->GetPageCount());
}

// Pages of sensors that are not connected: the open pages stay and the
// user is told which pages were not restored.
TEST_F(DemoSetup, PagesOfAbsentDevicesLeaveTheOpenPagesAndAreNamed) {
  std::string lText;
  {
    // The inner scope closes the input stream before the same file is written again.
    std::ifstream lIn(boost::filesystem::path(mPath).string(), std::ios::binary);
    lText.assign(std::istreambuf_iterator<char>(lIn), std::istreambuf_iterator<char>());
  }
  for (const char* lSerial : {"KV-S-DEMO01", "KV-S-DEMO02", "KV-S-DEMO03"}) {
    // Both serials are 11 characters long, so the rest of the file keeps its offsets. The
    // replacement doesn't contain the searched text, so searching on from the same position ends.
    for (std::string::size_type lAt = lText.find(lSerial); lAt != std::string::npos; lAt = lText.find(lSerial, lAt))
      lText.replace(lAt, 11, "KV-S-GONE99");
  }
  // The temporary stream is flushed and closed at the end of this statement, before the load reads
  // the file.
  std::ofstream(boost::filesystem::path(mPath).string(), std::ios::binary) << lText;
  // Holding the pointers keeps the page objects alive, so a rebuilt page can't reuse an old
  // address and pass the identity check at the end.
  std::vector<boost::shared_ptr<SignalViewDevice>> lOpen;
  for (const DemoPage& rPage : sDemoPages) lOpen.push_back(demoPages(demoWrapper(rPage.mSerial)).at(0));

  guitest::ScriptedDialogs lDialogs;
  lDialogs.answerFileDialog(wxID_OK, mPath);
  lDialogs.answerMessageBox(wxOK);
  loadSetupAsTheUser();
  // The first call is the file dialog, the second the message box whose text is read next.
  ASSERT_EQ(2u, lDialogs.calls().size());
  const wxString lBox = lDialogs.calls()[1].mText;
  EXPECT_TRUE(lBox.StartsWith("Failed to load the measurement setup '")) << lBox;
  EXPECT_NE(wxNOT_FOUND, lBox.Find("These pages of the measurement setup could not be restored")) << lBox;
  EXPECT_EQ(5, lBox.Freq('\n')) << lBox;  // the gap between the texts, then one line a page
  EXPECT_NE(wxNOT_FOUND, lBox.Find("(KV-S-GONE99 - ")) << lBox;
  for (std::size_t i = 0; i < lOpen.size(); ++i) {
    const auto lPages = demoPages(demoWrapper(sDemoPages[i].mSerial));
    ASSERT_EQ(1u, lPages.size());
    EXPECT_EQ(lOpen[i], lPages[0]);
  }
  EXPECT_EQ(3u, frame()->getNotebook()->GetPageCount());
}

// Brings the page holding pPanel to the front and refreshes the trigger bar at once, instead of
// waiting for idle time; the recursion reaches the controls inside the bar. A failed assertion
// leaves only this helper, not the calling test.
void selectNotebookPage(wxWindow* pPanel) {
  wxAuiNotebook* lNotebook = frame()->getNotebook();
  const int lIndex = lNotebook->GetPageIndex(pPanel);
  ASSERT_NE(wxNOT_FOUND, lIndex);
  lNotebook->SetSelection(static_cast<size_t>(lIndex));
  guitest::pump(50);
  frame()->getTriggerToolbar()->UpdateWindowUI(wxUPDATE_UI_RECURSE);
}

// A triggered page in front: the trigger bar edits its trigger, and a
// SINGLE trigger set there captures one window of the demo sensor's sines.
TEST(DemoTrigger, TheBarFollowsTheTriggeredPageAndASingleTriggerGivesOneSpectrum) {
  const auto lFirst = demoWrapper(L"KV-S-DEMO01");
  const auto lSecond = demoWrapper(L"KV-S-DEMO02");
  ASSERT_TRUE(lFirst && lSecond);
  const std::wstring lTitle = ApplicationProject::computePageTitle(kvo::SignalType::sTriggeredFFTAcc) + L"(" +
                              kvo::getSensorDeviceLabel(lFirst->getSensorDevice().get()) + L")";
  ASSERT_TRUE(wxGetApp().createAnalysis(lFirst, kvo::ViewType::sTriggered, kvo::SignalType::sTriggeredFFTAcc, lTitle));
  ASSERT_TRUE(wxGetApp().createAnalysis(
      lSecond, kvo::ViewType::sTime, kvo::SignalType::sAxes,
      L"Axes(" + kvo::getSensorDeviceLabel(lSecond->getSensorDevice().get()) + L")"));
  const auto lTriggered = demoPages(lFirst).at(0);
  TriggeredFFTSignal* lSignal = dynamic_cast<TriggeredFFTSignal*>(lTriggered->mSignal.get());
  ASSERT_TRUE(lSignal && lSignal->getTriggerUnit());
  // A reference to the page's own unit, so edits made through the bar show up here later.
  TriggerUnit& rUnit = *lSignal->getTriggerUnit();
  // Set behind the bar's back and different from the values entered later, so both directions are
  // tested: unit to bar now, bar to unit afterwards.
  rUnit.setLevel(0.5f);
  rUnit.setSlope(0);
  TriggerToolbar* lBar = frame()->getTriggerToolbar();

  // The other page: nothing to edit.
  selectNotebookPage(demoPages(lSecond).at(0)->mView->getPanel());
  EXPECT_FALSE(lBar->getModeCombo()->IsEnabled());
  EXPECT_EQ("Trigger: - ", lBar->GetToolLabel(TriggerToolbar::sLabelId));

  selectNotebookPage(lTriggered->mView->getPanel());
  EXPECT_TRUE(lBar->getModeCombo()->IsEnabled());
  EXPECT_TRUE(lBar->getLevelField()->IsEnabled());
  EXPECT_TRUE(lBar->getSlopeChoice()->IsEnabled());
  EXPECT_TRUE(lBar->getStartTimeField()->IsEnabled());
  EXPECT_EQ("Trigger: " + wxString(lTitle), lBar->GetToolLabel(TriggerToolbar::sLabelId));
  EXPECT_EQ("NONE", lBar->getModeCombo()->GetValue());
  EXPECT_EQ("0.5", lBar->getLevelField()->GetValue());
  EXPECT_EQ("NEGATIVE", lBar->getSlopeChoice()->GetStringSelection());

  // SINGLE, 1 m/s² rising on X, set from the bar.
  lBar->getModeCombo()->SetSelection(1);
  wxCommandEvent lMode(wxEVT_COMBOBOX, TriggerToolbar::sModeId);
  lMode.SetEventObject(lBar->getModeCombo());
  lBar->getModeCombo()->GetEventHandler()->ProcessEvent(lMode);
  lBar->getLevelField()->ChangeValue("1");
  wxCommandEvent lLevel(wxEVT_TEXT_ENTER, TriggerToolbar::sLevelId);
  lLevel.SetEventObject(lBar->getLevelField());
  lBar->getLevelField()->GetEventHandler()->ProcessEvent(lLevel);
  lBar->getSlopeChoice()->SetSelection(1);
  wxCommandEvent lSlope(wxEVT_CHOICE, TriggerToolbar::sSlopeId);
  lSlope.SetEventObject(lBar->getSlopeChoice());
  lBar->getSlopeChoice()->GetEventHandler()->ProcessEvent(lSlope);
  wxCheckBox* lX = lBar->getAxisBox(0);
  lX->SetValue(true);
  wxCommandEvent lAxis(wxEVT_CHECKBOX, TriggerToolbar::sXAxisId);
  lAxis.SetEventObject(lX);
  // For a check box event the int carries the checked state.
  lAxis.SetInt(1);
  lX->GetEventHandler()->ProcessEvent(lAxis);
  EXPECT_EQ(kvo::TriggerModeType::sSingle, rUnit.getMode());
  EXPECT_FLOAT_EQ(1.0f, rUnit.getLevel());
  EXPECT_EQ(1, rUnit.getSlope());
  EXPECT_TRUE(rUnit.isAxisEnabled(0));
  // The page's level line follows the level.
  const auto lLines = dynamic_cast<TriggeredFFTView&>(*lTriggered->mView).getModel()->getLevelLines();
  ASSERT_TRUE(lLines && !lLines->empty());
  EXPECT_DOUBLE_EQ(1.0, lLines->front().getValue());

  // The demo sensor streams: one window is captured, and no second one.
  frame()->getTimeToolbar()->ToggleTool(TimeToolbar::sStartStopId, true);
  wxCommandEvent lStart(wxEVT_MENU, TimeToolbar::sStartStopId);
  lStart.SetInt(1);
  wxGetApp().ProcessEvent(lStart);
  EXPECT_TRUE(guitest::waitUntil([&] { return lSignal->mFFTSinkX->getBuffer()->size() >= 1u; }, 8000));
  // Leaves time for an unwanted second window to arrive, which the size checks below would then
  // show as 2.
  guitest::pump(500);
  frame()->getTimeToolbar()->ToggleTool(TimeToolbar::sStartStopId, false);
  wxCommandEvent lStop(wxEVT_MENU, TimeToolbar::sStartStopId);
  lStop.SetInt(0);
  wxGetApp().ProcessEvent(lStop);
  guitest::pump(100);
  // Only X was enabled as trigger axis, yet the capture is expected to deliver one spectrum on Y
  // and Z as well.
  for (auto* lSink : {lSignal->mFFTSinkX.get(), lSignal->mFFTSinkY.get(), lSignal->mFFTSinkZ.get()})
    EXPECT_EQ(1u, lSink->getBuffer()->size());
  frame()->SetSize(wxRect(0, 0, 1260, 900));
  guitest::pump(400);
  ASSERT_TRUE(guitest::saveScreenshot(frame(), "demo_triggered_page"));
  // This test has no fixture to tidy up, and the DemoSetup tests count exactly three notebook
  // pages.
  closeDemoPages();
}

}  // namespace
