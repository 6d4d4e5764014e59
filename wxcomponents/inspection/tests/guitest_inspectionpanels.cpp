// The inspection program's wizard panels and new-machine dialog, made from
// the shipped resource file: their controls, the lists and their models,
// the image panels' regions and fitting, the HTML page helper, the dialog's
// checks, ways out and maximum size. A screenshot of each.
#include "wxcomponents/widgets/htmlpage.h"
#include "wxcomponents/inspection/machineinstancepointview.h"
#include "wxcomponents/inspection/machineinstanceview.h"
#include "wxcomponents/inspection/machineselection.h"
#include "wxcomponents/inspection/newmachineinstance.h"
#include "wxcomponents/inspection/pointofmeasurementtestview.h"
#include "wxcomponents/inspection/testreportbrowserview.h"
#include "wxcomponents/inspection/testreportview.h"
#include "wxcomponents/inspection/tormidaactivityselection.h"

#include "guiharness.h"
#include "scripteddialogs.h"

#include <boost/date_time/posix_time/posix_time.hpp>
#include <gtest/gtest.h>
#include <wx/dcmemory.h>
#include <wx/timer.h>
#include <wx/xrc/xmlres.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// The window's client area once pending paints have run.
wxImage grabFromServer(wxWindow* pWindow) {
  guitest::pump(100);
  return guitest::grabWindow(pWindow);
}

void saveShot(wxWindow* pWindow, const std::string& pName) { guitest::saveScreenshot(grabFromServer(pWindow), pName); }

// The panel shown alone in a frame of the given client size.
template <typename Panel>
Panel* showPanel(guitest::TestFrame& rFrame) {
  // The parent window owns the panel and deletes it with the frame, so callers keep a plain
  // pointer that is valid as long as rFrame lives.
  auto* lPanel = new Panel(rFrame.client());
  rFrame.client()->GetSizer()->Add(lPanel, 1, wxEXPAND);
  // Not a fatal check, because ASSERT needs a void function and this one returns the panel.
  EXPECT_TRUE(rFrame.showAndWait());
  // Lets the layout and the first paints finish before a caller reads sizes or pixels.
  guitest::pump(200);
  return lPanel;
}

// Every button's click reaches the frame: the panels handle none.
void expectButtonsTravelUp(guitest::TestFrame& rFrame, const std::vector<wxButton*>& pButtons) {
  std::vector<int> lSeen;
  // Command events climb from the button through its parents until a handler takes them. A panel
  // that handled a click without skipping it would keep the id out of lSeen.
  rFrame.frame()->Bind(wxEVT_BUTTON, [&lSeen](wxCommandEvent& rEvent) { lSeen.push_back(rEvent.GetId()); });
  for (wxButton* lButton : pButtons) {
    // A fatal failure leaves only this helper; the calling test goes on after the call.
    ASSERT_NE(lButton, nullptr);
    guitest::sendClick(lButton);
  }
  // Compared first because the loop below indexes lSeen. A click that is lost, or one that arrives
  // twice, already fails here.
  ASSERT_EQ(lSeen.size(), pButtons.size());
  // The ids must come in click order: for a list of two buttons, exactly the first id and then the
  // second.
  for (std::size_t i = 0; i < pButtons.size(); ++i) EXPECT_EQ(lSeen[i], pButtons[i]->GetId());
}

TEST(InspectionPanels, ActivitySelection) {
  guitest::TestFrame lFrame(wxSize(800, 560));
  auto* lPanel = showPanel<TormidaActivitySelection>(lFrame);
  EXPECT_TRUE(guitest::holdsControls(lPanel, {{"ID_TORMIDAACTIVITY_TESTMACHINEBT", CLASSINFO(wxButton)},
                                              {"ID_TORMIDAACTIVITY_VIEWMACHINEREPORTSBT", CLASSINFO(wxButton)}}));
  // Compared with a lookup by name, so that two pointers filled from each other's controls would
  // be noticed; a test against null would pass.
  EXPECT_EQ(lPanel->mTestMachineBT, lPanel->FindWindow("ID_TORMIDAACTIVITY_TESTMACHINEBT"));
  EXPECT_EQ(lPanel->mViewMachineReportsBT, lPanel->FindWindow("ID_TORMIDAACTIVITY_VIEWMACHINEREPORTSBT"));
  saveShot(lPanel, "activityselection");
  expectButtonsTravelUp(lFrame, {lPanel->mTestMachineBT, lPanel->mViewMachineReportsBT});
}

TEST(InspectionPanels, ExecutionViewWithFixedLimitColours) {
  guitest::TestFrame lFrame(wxSize(800, 560));
  auto* lPanel = showPanel<PointOfMeasurementTestView>(lFrame);
  EXPECT_TRUE(guitest::holdsControls(lPanel, {{"ID_MEASUREEXECUTIONVIEW_TESTVIEWP", CLASSINFO(wxPanel)},
                                              {"ID_MEASUREEXECUTIONVIEW_LOWERLIMITST", CLASSINFO(wxStaticText)},
                                              {"ID_MEASUREEXECUTIONVIEW_LOWERLIMIT", CLASSINFO(FlatColorWnd)},
                                              {"ID_MEASUREEXECUTIONVIEW_UPPERLIMITST", CLASSINFO(wxStaticText)},
                                              {"ID_MEASUREEXECUTIONVIEW_UPPERLIMIT", CLASSINFO(FlatColorWnd)},
                                              {"ID_MEASUREEXECUTIONVIEW_WARNINGLIMITST", CLASSINFO(wxStaticText)},
                                              {"ID_MEASUREEXECUTIONVIEW_WARNINGLIMIT", CLASSINFO(FlatColorWnd)},
                                              {"ID_MEASUREEXECUTIONVIEW_TESTLOGHW", CLASSINFO(wxHtmlWindow)},
                                              {"ID_MEASUREEXECUTIONVIEW_REPORTBT", CLASSINFO(wxButton)},
                                              {"ID_MEASUREEXECUTIONVIEW_BACKBT", CLASSINFO(wxButton)}}));
  // The element type is spelled out because the members point to different classes, from which no
  // common type could be deduced.
  for (wxWindow* lControl : std::initializer_list<wxWindow*>{
           lPanel->mTestViewP, lPanel->mLowerLimitST, lPanel->mLowerLimit, lPanel->mUpperLimitST, lPanel->mUpperLimit,
           lPanel->mWarningLimitST, lPanel->mWarningLimit, lPanel->mTestLogHW, lPanel->mReportBT}) {
    EXPECT_NE(lControl, nullptr);
  }
  EXPECT_EQ(lPanel->mAbortBT, nullptr);  // the leave button is ..._BACKBT
  // The test sets no colour itself, so these values must have arrived through the layout.
  EXPECT_EQ(lPanel->mLowerLimit->getColour(), wxColour("#1E78FF"));
  EXPECT_EQ(lPanel->mUpperLimit->getColour(), wxColour("#E00000"));
  EXPECT_EQ(lPanel->mWarningLimit->getColour(), wxColour("#FFA000"));
  kvo::setHtmlPage(lPanel->mTestLogHW, "<html><body><h3>Test log</h3><p>Measure started.</p></body></html>");
  guitest::pump(200);
  const wxImage lShot = grabFromServer(lPanel);
  guitest::saveScreenshot(lShot, "executionview");
  // Screen coordinates are the common ground between the nested box and the panel. With the
  // panel's client area at (100, 100) and a 40 by 20 box at (510, 320), the box lies at (410, 220)
  // in the panel and its centre at (430, 230), which is also the pixel position in the shot.
  const wxRect lBox = lPanel->mUpperLimit->GetScreenRect();
  const wxPoint lCentre = lPanel->ScreenToClient(lBox.GetPosition()) + wxPoint(lBox.width / 2, lBox.height / 2);
  // The getter only tells the stored colour; this pixel shows that the box really paints it.
  EXPECT_TRUE(guitest::isNear(guitest::pixel(lShot, lCentre.x, lCentre.y), wxColour("#E00000")));
  // The panel has no member for the leave button, so it is fetched by its resource name.
  expectButtonsTravelUp(lFrame, {lPanel->mReportBT, XRCCTRL(*lPanel, "ID_MEASUREEXECUTIONVIEW_BACKBT", wxButton)});
}

TEST(InspectionPanels, ReportViewAndTheHtmlPageKept) {
  guitest::TestFrame lFrame(wxSize(800, 560));
  auto* lPanel = showPanel<TestReportView>(lFrame);
  EXPECT_TRUE(guitest::holdsControls(lPanel, {{"ID_TESTREPORTVIEW_REPORTHW", CLASSINFO(wxHtmlWindow)},
                                              {"ID_TESTREPORTVIEW_OPERATORNOTESTC", CLASSINFO(wxTextCtrl)},
                                              {"ID_TESTREPORTVIEW_DONTSAVEBT", CLASSINFO(wxButton)},
                                              {"ID_TESTREPORTVIEW_SAVEBT", CLASSINFO(wxButton)}}));
  // Fatal, because the lines below use both pointers.
  ASSERT_NE(lPanel->mReportHW, nullptr);
  ASSERT_NE(lPanel->mOperatorNotesTC, nullptr);
  EXPECT_TRUE(lPanel->mOperatorNotesTC->IsMultiLine());
  // A window that was never given a page answers with an empty text.
  EXPECT_EQ(kvo::getHtmlPage(lPanel->mReportHW), "");
  // The two umlauts are written as escapes and must come back unchanged, which shows that text
  // outside ASCII survives setting and reading.
  const wxString lPage = L"<html><body bgcolor=\"#00C000\"><h2>Bericht \u00fcber die Pr\u00fcfung</h2></body></html>";
  EXPECT_TRUE(kvo::setHtmlPage(lPanel->mReportHW, lPage));
  EXPECT_EQ(kvo::getHtmlPage(lPanel->mReportHW), lPage);
  // Both helpers accept a null window: reading gives an empty text and setting gives false. That
  // lets callers pass a control pointer that is null for lack of a layout.
  EXPECT_EQ(kvo::getHtmlPage(nullptr), "");
  EXPECT_FALSE(kvo::setHtmlPage(nullptr, lPage));
  guitest::pump(200);
  // Only the HTML window is grabbed, so that the green share is measured on its own area. In a
  // window of 400 by 300 pixels more than 60000 of the 120000 must be green; the rest is left to
  // the heading and borders.
  const wxImage lShot = grabFromServer(lPanel->mReportHW);
  saveShot(lPanel, "reportview");
  // The page is shown, not a file: its background fills the window.
  EXPECT_GT(guitest::countColour(lShot, wxRect(wxPoint(0, 0), lShot.GetSize()), wxColour("#00C000"), 24),
            lShot.GetWidth() * lShot.GetHeight() / 2);
  // A new page replaces the old one instead of being added to it, and plain text without tags is
  // kept just as it was given.
  kvo::setHtmlPage(lPanel->mReportHW, "second");
  EXPECT_EQ(kvo::getHtmlPage(lPanel->mReportHW), "second");
  expectButtonsTravelUp(lFrame, {lPanel->mDontSaveBT, lPanel->mSaveBT});
}

// A picture of the given size: blue with a white frame.
wxBitmap picture(int pWidth, int pHeight) {
  wxBitmap lBitmap(pWidth, pHeight, 24);
  wxMemoryDC lDc(lBitmap);
  // Clear fills the whole bitmap with this brush. Blue is far from the red by which the region
  // marks are searched later.
  lDc.SetBackground(*wxBLUE_BRUSH);
  lDc.Clear();
  return lBitmap;
}

// The picture panel drawn off screen at its client size.
wxImage renderPicture(PicturePanelHotSpot* pPicture) {
  // Drawing into a bitmap makes the pixels independent of what is visible on the screen. The tests
  // also call this before each getImageRect, so that the rectangle they read follows a drawing of
  // the current bitmap at the current client size.
  const wxSize lSize = pPicture->GetClientSize();
  wxBitmap lTarget(lSize, 24);
  wxMemoryDC lDc(lTarget);
  pPicture->render(lDc, lSize);
  // The bitmap is taken out of the device context before it is read, as its pixels are not
  // reliably available while it is still selected.
  lDc.SelectObject(wxNullBitmap);
  return lTarget.ConvertToImage();
}

// The picture of an image panel shrinks a large image to fit and marks every
// region in red; a small image keeps its size.
void expectRegionsFitted(ImageScrolledPanel* pImagePanel, const std::string& pName) {
  ASSERT_NE(pImagePanel, nullptr);
  PicturePanelHotSpot* lPicture = pImagePanel->getPicturePanel();
  ASSERT_NE(lPicture, nullptr);
  // Nothing in the test has set these two modes, so they show the state in which the wizard panel
  // delivers its picture.
  EXPECT_EQ(lPicture->getInteractionMode(), PicturePanelHotSpot::eRegionMode);
  EXPECT_EQ(lPicture->getDisplayMode(), PicturePanelHotSpot::eShrunkToFit);
  // Larger than the 800 by 560 frame in both directions, so it has to be shrunk; its ratio of 1.5
  // is checked below.
  pImagePanel->setBitmap(picture(3000, 2000));
  // The boxes are in pixels of the unscaled image, as left, top, right and bottom. They keep well
  // apart, so that a search around one mark can't pick up the red of another.
  const std::vector<kvo::Box2<float>> lRegions = {kvo::Box2<float>(300, 300, 900, 700),
                                                  kvo::Box2<float>(1800, 1000, 2400, 1600),
                                                  kvo::Box2<float>(2000, 200, 2800, 500)};
  lPicture->setRegions(lRegions);
  guitest::pump(200);
  const wxSize lClient = lPicture->GetClientSize();
  // In a tiny client area the scaled regions would be only a few pixels wide and the tolerances
  // below would mean nothing: at 100 pixels of width a region of 600 shrinks to 20.
  ASSERT_GT(lClient.x, 100);
  ASSERT_GT(lClient.y, 100);
  const wxImage lImage = renderPicture(lPicture);
  const wxRect lRect = lPicture->getImageRect();
  EXPECT_TRUE(wxRect(wxPoint(0, 0), lClient).Contains(lRect)) << lRect.x << "," << lRect.y << " " << lRect.width
                                                              << "x" << lRect.height;
  // Shrinking takes the smaller of the two side ratios. A client area of 750 by 450 gives 0.25 and
  // 0.225, so the image becomes 675 by 450 and fills the height.
  EXPECT_TRUE(lRect.width == lClient.x || lRect.height == lClient.y);  // fills one side
  // The sides are whole pixels, so the ratio can be slightly off: 751 by 500 gives 1.502.
  EXPECT_NEAR(static_cast<double>(lRect.width) / lRect.height, 1.5, 0.02);
  const auto lIsRed = [](const wxColour& pColour) { return guitest::isNear(pColour, *wxRED, 40); };
  // The same factor holds for both axes, since the ratio has just been checked. An image drawn 750
  // pixels wide gives 0.25.
  const double lScale = static_cast<double>(lRect.width) / 3000.0;
  for (const kvo::Box2<float>& rRegion : lRegions) {
    // The expected place of the mark with a margin of about two pixels on each side, for rounding
    // and the pen's width. With scale 0.25 and the image at (0, 10), the first region starts at
    // (73, 83) and is 155 wide and 105 high, around a scaled region of 150 by 100.
    const wxRect lMark(lRect.x + static_cast<int>(rRegion.mMin.x * lScale) - 2,
                       lRect.y + static_cast<int>(rRegion.mMin.y * lScale) - 2,
                       static_cast<int>((rRegion.mMax.x - rRegion.mMin.x) * lScale) + 5,
                       static_cast<int>((rRegion.mMax.y - rRegion.mMin.y) * lScale) + 5);
    // GetSubImage needs a rectangle that lies inside the image, and the margin could reach over
    // its edge.
    const wxRect lInside = lMark.Intersect(wxRect(wxPoint(0, 0), lClient));
    // The red must span nearly the whole search area. In the example above it has to be wider than
    // 147 and higher than 97 pixels, so a mark that is unscaled, shifted or missing one side falls
    // short.
    const wxRect lBox = guitest::boundingBox(lImage.GetSubImage(lInside), lIsRed);
    EXPECT_GT(lBox.width, lMark.width - 8) << pName;
    EXPECT_GT(lBox.height, lMark.height - 8) << pName;
  }
  guitest::saveScreenshot(lImage, pName + "_picture");
  // A small image is drawn at its own size, centred.
  pImagePanel->setBitmap(picture(60, 40));
  renderPicture(lPicture);
  EXPECT_EQ(lPicture->getImageRect(), wxRect((lClient.x - 60) / 2, (lClient.y - 40) / 2, 60, 40));
}

TEST(InspectionPanels, MachineInstanceViewMarksEveryPointOnAFittedImage) {
  guitest::TestFrame lFrame(wxSize(800, 560));
  auto* lPanel = showPanel<MachineInstanceView>(lFrame);
  EXPECT_TRUE(guitest::holdsControls(
      lPanel, {{"ID_MACHINEINSTANCEVIEW_PREVBT", CLASSINFO(wxButton)},
               {"ID_MACHINEINSTANCEVIEW_MACHINEIMAGEISP", CLASSINFO(ImageScrolledPanel)},
               {"ID_MACHINEINSTANCEVIEW_NEXTBT", CLASSINFO(wxButton)},
               {"ID_MACHINEINSTANCEVIEW_BACKBT", CLASSINFO(wxButton)},
               {"ID_MACHINEINSTANCEVIEW_EXECUTEALLTESTSBT", CLASSINFO(wxButton)}}));
  EXPECT_EQ(lPanel->mMachineImageISP, lPanel->FindWindow(XRCID("ID_MACHINEINSTANCEVIEW_MACHINEIMAGEISP")));
  expectRegionsFitted(lPanel->mMachineImageISP, "machineinstanceview");
  // The helper ends with the 60 by 40 picture, so the large one is put back for the screenshot and
  // the click. The regions are not set again: those of the helper must outlast the change of
  // bitmap, as the click below depends on them.
  lPanel->mMachineImageISP->setBitmap(picture(3000, 2000));
  guitest::pump(300);
  saveShot(lPanel, "machineinstanceview");
  // A region click travels up like the buttons.
  std::vector<int> lPicked;
  lFrame.frame()->Bind(wxEVT_PICTURE_REGION_CLICKED, [&lPicked](wxCommandEvent& rEvent) {
    lPicked.push_back(rEvent.GetInt());
  });
  PicturePanelHotSpot* lPicture = lPanel->mMachineImageISP->getPicturePanel();
  // Drawn once more so that the rectangle read next belongs to the large picture.
  renderPicture(lPicture);
  const wxRect lRect = lPicture->getImageRect();
  const double lScale = static_cast<double>(lRect.width) / 3000.0;
  // The middle of the second region, which spans 1800 to 2400 by 1000 to 1600 in image pixels.
  // With scale 0.25 the point lies 525 to the right of and 325 below the image's corner.
  const wxPoint lInside(lRect.x + static_cast<int>(2100 * lScale), lRect.y + static_cast<int>(1300 * lScale));
  // The release alone is sent, without a press before it, and has to be enough to pick a region.
  guitest::sendMouse(lPicture, wxEVT_LEFT_UP, lInside);
  // Exactly one event, carrying the region's index counted from 0 in the order given to
  // setRegions.
  EXPECT_EQ(lPicked, std::vector<int>({1}));
  expectButtonsTravelUp(lFrame, {lPanel->mPrevBT, lPanel->mNextBT, lPanel->mBackBT, lPanel->mExecuteAllTestsBT});
}

TEST(InspectionPanels, MachinePointViewWithDetailImageAndInstructions) {
  guitest::TestFrame lFrame(wxSize(800, 560));
  auto* lPanel = showPanel<MachineInstancePointView>(lFrame);
  EXPECT_TRUE(guitest::holdsControls(
      lPanel, {{"ID_MACHINETESTDETAILVIEW_DETAILIMAGEISP", CLASSINFO(ImageScrolledPanel)},
               {"ID_MACHINETESTDETAILVIEW_PREPARATIONINSTRUCTIONSHW", CLASSINFO(wxHtmlWindow)},
               {"ID_MACHINETESTDETAILVIEW_BACKBT", CLASSINFO(wxButton)},
               {"ID_MACHINETESTDETAILVIEW_NEXTBT", CLASSINFO(wxButton)}}));
  ASSERT_NE(lPanel->mPreparationInstructionsHW, nullptr);
  expectRegionsFitted(lPanel->mDetailImageISP, "machinepointview");
  // Replaces the small picture left by the helper, this time with a ratio of 4 to 3.
  lPanel->mDetailImageISP->setBitmap(picture(1200, 900));
  kvo::setHtmlPage(lPanel->mPreparationInstructionsHW,
                   "<html><body><h3>Preparation</h3><ul><li>Stop the machine.</li><li>Fix the sensor on the "
                   "bearing housing.</li></ul></body></html>");
  guitest::pump(300);
  saveShot(lPanel, "machinepointview");
  expectButtonsTravelUp(lFrame, {lPanel->mBackBT, lPanel->mNextBT});
}

// Column i of the list: its title, model column, width and minimum width.
void expectColumns(wxDataViewCtrl* pList, const std::vector<wxString>& pTitles, int pWidth) {
  ASSERT_NE(pList, nullptr);
  // Fatal, since the loop would otherwise ask for columns that don't exist.
  ASSERT_EQ(pList->GetColumnCount(), pTitles.size());
  for (unsigned i = 0; i < pTitles.size(); ++i) {
    const wxDataViewColumn* lColumn = pList->GetColumn(i);
    EXPECT_EQ(lColumn->GetTitle(), pTitles[i]);
    // The model column has to equal the position, or a title would stand above the values of
    // another column.
    EXPECT_EQ(lColumn->GetModelColumn(), i);
    // Written as i + 1 so that nothing is subtracted from an unsigned size. With three titles,
    // columns 0 and 1 must have the exact width and only column 2 may be wider.
    if (i + 1 < pTitles.size())
      EXPECT_EQ(lColumn->GetWidth(), pWidth);
    else
      EXPECT_GE(lColumn->GetWidth(), pWidth);  // the last column takes the free width
    EXPECT_EQ(lColumn->GetMinWidth(), 50);
    EXPECT_TRUE(lColumn->IsResizeable());
    // Inert cells can be neither edited nor activated, which suits lists that are only for
    // choosing a row.
    EXPECT_EQ(lColumn->GetRenderer()->GetMode(), wxDATAVIEW_CELL_INERT);
  }
}

TEST(InspectionPanels, MachineSelectionListsModelsAndInstances) {
  guitest::TestFrame lFrame(wxSize(800, 560));
  auto* lPanel = showPanel<MachineSelection>(lFrame);
  EXPECT_TRUE(guitest::holdsControls(lPanel, {{"ID_MACHINESELECTION_MODELP", CLASSINFO(wxPanel)},
                                              {"ID_MACHINESELECTION_MODELINSTANCEP", CLASSINFO(wxPanel)},
                                              {"ID_MACHINESELECTION_CREATEBT", CLASSINFO(wxButton)},
                                              {"ID_MACHINESELECTION_TESTSELECTEDMACHINEBT", CLASSINFO(wxButton)},
                                              {"ID_MACHINESELECTION_BACKBT", CLASSINFO(wxButton)},
                                              {"ID_MACHINESELECTION_SELECTBT", CLASSINFO(wxButton)}}));
  ASSERT_NE(lPanel->mModelsList, nullptr);
  ASSERT_NE(lPanel->mInstancesList, nullptr);
  // The lists are made in code and not by the layout, so their place in the right host panel is
  // checked separately.
  EXPECT_EQ(lPanel->mModelsList->GetParent(), lPanel->mModelP);
  EXPECT_EQ(lPanel->mInstancesList->GetParent(), lPanel->mModelInstanceP);
  EXPECT_EQ(lPanel->mModelsList->GetName(), "dataviewCtrl");
  // List and panel must share one model object; rows added through the member would otherwise
  // never show up.
  EXPECT_EQ(lPanel->mModelsList->GetModel(), lPanel->mModelsModel.get());
  EXPECT_EQ(lPanel->mInstancesList->GetModel(), lPanel->mInstancesModel.get());
  expectColumns(lPanel->mModelsList, {"Model Name", "Manufacturer", "Family"}, 220);
  expectColumns(lPanel->mInstancesList, {"Serial Number", "Location", "Identification"}, 220);
  // The texts stand in the order of the columns: model name, manufacturer, family.
  const char* const sModels[][3] = {{"Pump P-200", "Acme", "Pumps"}, {"Fan F-9", "Windy", "Fans"}};
  for (int i = 0; i < 2; ++i) {
    wxVector<wxVariant> lValues;
    for (const char* lText : sModels[i]) lValues.push_back(wxVariant(wxString(lText)));
    // Each row carries a pointer to its item, packed into an integer as the list store requires.
    // The keys are 10 for row 0 and 11 for row 1.
    lPanel->mModelsModel->AppendItem(lValues, reinterpret_cast<wxUIntPtr>(new MetadataTreeItem(2, 10 + i)));
  }
  for (const char* lSerial : {"SN-0001", "SN-0002"}) {
    MachineInstanceTuple lInstance;
    lInstance.SERIAL_NUMBER = lSerial;
    lInstance.LOCATION = "Hall 3";
    lInstance.NAME = std::string("Line ") + lSerial;
    lPanel->mInstancesModel->addMachineInstance(lInstance);
  }
  // GetItem turns the row number into the item that the control selects by. Row 1 must lead back
  // to key 11, which shows that the selection reaches the data stored with the row.
  lPanel->mModelsList->Select(lPanel->mModelsModel->GetItem(1));
  EXPECT_EQ(lPanel->mModelsModel->getMetadataItem(lPanel->mModelsList->GetSelection())->getKey(), 11);
  guitest::pump(300);
  saveShot(lPanel, "machineselection");
  // Cleared only after the screenshot, which is meant to show the filled lists.
  lPanel->mInstancesModel->clear();
  EXPECT_EQ(lPanel->mInstancesModel->GetCount(), 0u);
  expectButtonsTravelUp(lFrame, {lPanel->mCreateBT, lPanel->mTestSelectedMachineBT});
}

TEST(InspectionPanels, ReportBrowserListsReports) {
  guitest::TestFrame lFrame(wxSize(800, 560));
  auto* lPanel = showPanel<TestReportBrowserView>(lFrame);
  EXPECT_TRUE(guitest::holdsControls(lPanel, {{"ID_TESTREPORTBROWSERVIEW_TESTREPORTSP", CLASSINFO(wxPanel)},
                                              {"ID_TESTREPORTBROWSERVIEW_REPORTHW", CLASSINFO(wxHtmlWindow)},
                                              {"ID_TESTREPORTBROWSERVIEW_BACKBT", CLASSINFO(wxButton)}}));
  ASSERT_NE(lPanel->mReportsList, nullptr);
  EXPECT_EQ(lPanel->mReportsList->GetParent(), lPanel->mTestReportsP);
  EXPECT_EQ(lPanel->mReportsList->GetModel(), lPanel->mReportsModel.get());
  expectColumns(lPanel->mReportsList, {"Name", "Machine Name", "Date"}, 120);
  for (int i = 0; i < 3; ++i) {
    TestReportTuple lReport(i + 1);
    lReport.NAME = "Bearing test " + std::to_string(i + 1);
    // The day is built from a fixed zero and one digit, so this loop can't go beyond nine reports.
    lReport.REPORT_DATE = boost::posix_time::time_from_string("2024-05-0" + std::to_string(i + 1) + " 09:30:00");
    lReport.REPORT_STRING = "<html><body><h3>Report " + std::to_string(i + 1) + "</h3></body></html>";
    lPanel->mReportsModel->addTestReport(lReport);
  }
  EXPECT_EQ(lPanel->mReportsModel->GetCount(), 3u);
  // Rows count from 0 while the names count from 1, so row 1 is the second report.
  lPanel->mReportsList->Select(lPanel->mReportsModel->GetItem(1));
  // The way back from the selection to the data: selected item, row number, then the element of
  // the vector at that index. It relies on a row being selected, as the line above makes sure.
  const unsigned lRow = lPanel->mReportsModel->GetRow(lPanel->mReportsList->GetSelection());
  // The report's text is a byte string and is read as UTF-8 on its way to the window.
  kvo::setHtmlPage(lPanel->mReportHW, wxString::FromUTF8(lPanel->mReportsModel->getTestReports()[lRow].REPORT_STRING));
  guitest::pump(300);
  saveShot(lPanel, "reportbrowser");
  EXPECT_EQ(kvo::getHtmlPage(lPanel->mReportHW), "<html><body><h3>Report 2</h3></body></html>");
  expectButtonsTravelUp(lFrame, {lPanel->mBackBT});
}

// Gives each test a fresh dialog on a visible parent frame, with two machine models to choose from
// and no model chosen by the fixture.
class NewMachineInstanceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    mFrame = std::make_unique<guitest::TestFrame>(wxSize(500, 400));
    ASSERT_TRUE(mFrame->showAndWait());
    ASSERT_TRUE(mDialog.Create(mFrame->frame()));
    ASSERT_NE(mDialog.mMachineModelsCB, nullptr);
    // The cast to void* picks the overload for untyped client data, which the control stores but
    // doesn't delete. The numbers stay in mModels and must outlive the dialog's use of them.
    mDialog.mMachineModelsCB->Append("Pump P-200", static_cast<void*>(&mModels[0]));
    mDialog.mMachineModelsCB->Append("Fan F-9", static_cast<void*>(&mModels[1]));
  }
  // Sets all four inputs, so nothing is left over from an earlier call. ChangeValue sends no text
  // event, unlike SetValue, and a model of wxNOT_FOUND clears the choice.
  void fill(int pModel, const wxString& pSerial, const wxString& pIdentification, const wxString& pLocation) {
    mDialog.mMachineModelsCB->SetSelection(pModel);
    mDialog.mSerialNumberTC->ChangeValue(pSerial);
    mDialog.mIdentificationTC->ChangeValue(pIdentification);
    mDialog.mLocationTC->ChangeValue(pLocation);
  }

  // The order of the members matters: they are destroyed from the last to the first, so the dialog
  // goes while the numbers it points to and its parent frame still exist.
  std::unique_ptr<guitest::TestFrame> mFrame;
  int mModels[2] = {10, 11};
  NewMachineInstance mDialog;
};

TEST_F(NewMachineInstanceTest, BuiltFromTheResourceFile) {
  EXPECT_TRUE(guitest::holdsControls(&mDialog, {{"ID_SERIALNUMBER", CLASSINFO(wxStaticText)},
                                                {"ID_NEWMACHINEINSTANCE_SERIALNUMBERTC", CLASSINFO(wxTextCtrl)},
                                                {"ID_MACHINEIDENTIFICATION", CLASSINFO(wxStaticText)},
                                                {"ID_NEWMACHINEINSTANCE_IDENTIFICATIONTC", CLASSINFO(wxTextCtrl)},
                                                {"ID_PRODUCTIONSITE", CLASSINFO(wxStaticText)},
                                                {"ID_NEWMACHINEINSTANCE_LOCATIONTC", CLASSINFO(wxTextCtrl)},
                                                {"ID_NEWMACHINEINSTANCE_MACHINEMODELSCB", CLASSINFO(wxChoice)},
                                                {"ID_NEWMACHINEINSTANCE_CREATEBT", CLASSINFO(wxButton)},
                                                {"ID_NEWMACHINEINSTANCE_CANCELBT", CLASSINFO(wxButton)}}));
  for (wxWindow* lControl : std::initializer_list<wxWindow*>{
           mDialog.mSerialNumberST, mDialog.mSerialNumberTC, mDialog.mIdentificationST, mDialog.mIdentificationTC,
           mDialog.mLocationST, mDialog.mLocationTC, mDialog.mMachineModelsCB}) {
    EXPECT_NE(lControl, nullptr);
  }
  // These ids tie the Escape key and the confirming action to the layout's own buttons, which
  // don't use the standard ids for OK and Cancel.
  EXPECT_EQ(mDialog.GetEscapeId(), XRCID("ID_NEWMACHINEINSTANCE_CANCELBT"));
  EXPECT_EQ(mDialog.GetAffirmativeId(), XRCID("ID_NEWMACHINEINSTANCE_CREATEBT"));
  // As tall as laid out, as wide as the user wants.
  const wxSize lSize = mDialog.GetSize();
  // A value of -1 sets no limit, so only the height is bounded.
  EXPECT_EQ(mDialog.GetMaxSize(), wxSize(-1, lSize.y));
  // At least the best size, or some controls would be cut off at the start.
  EXPECT_GE(lSize.x, mDialog.GetBestSize().x);
  mDialog.mMachineModelsCB->SetSelection(0);
  mDialog.mSerialNumber = "SN-4711";
  mDialog.mIdentification = "Line 4";
  mDialog.mLocation = "Hall 2";
  guitest::runModal(mDialog, [this] {
    guitest::pump(300);
    saveShot(&mDialog, "newmachineinstance");
    // This click ends the modal run that the screenshot was taken in.
    guitest::sendClick(mDialog.FindWindow("ID_NEWMACHINEINSTANCE_CANCELBT"));
  });
}

TEST_F(NewMachineInstanceTest, ValidationNeedsAModelAndOneText) {
  struct Case {
    int mModel;
    const char* mSerial;
    const char* mIdentification;
    const char* mLocation;
    bool mValid;
  };
  // A model is required in every case, and one of the three texts is enough. The first row fails
  // with all texts filled in because no model is chosen; the third has a model but no text. The
  // last row passes with a single blank, so texts are not trimmed before the check.
  const Case sCases[] = {
      {wxNOT_FOUND, "SN", "Line", "Hall", false}, {wxNOT_FOUND, "", "", "", false}, {0, "", "", "", false},
      {1, "", "", "Hall", true},                  {0, "SN", "", "", true},          {0, "", "Line", "", true},
      {1, "SN", "Line", "Hall", true},            {0, " ", "", "", true},
  };
  for (const Case& rCase : sCases) {
    fill(rCase.mModel, rCase.mSerial, rCase.mIdentification, rCase.mLocation);
    EXPECT_EQ(mDialog.Validate(), rCase.mValid)
        << rCase.mModel << " '" << rCase.mSerial << "' '" << rCase.mIdentification << "' '" << rCase.mLocation << "'";
  }
}

TEST_F(NewMachineInstanceTest, CreateClosesOnlyWhenValid) {
  guitest::ScriptedDialogs lDialogs;
  // The answer is prepared before the dialog runs, because the message box appears in the middle
  // of the click handling below.
  lDialogs.answerMessageBox(wxOK);
  const int lResult = guitest::runModal(mDialog, [this] {
    mDialog.mLocationTC->ChangeValue("Hall 7");
    guitest::sendClick(mDialog.FindWindow("ID_NEWMACHINEINSTANCE_CREATEBT"));  // no model: refused, and said
    // The refused click must leave the dialog open, so the user can correct the input.
    EXPECT_TRUE(mDialog.IsModal());
    mDialog.mMachineModelsCB->SetSelection(1);
    guitest::sendClick(mDialog.FindWindow("ID_NEWMACHINEINSTANCE_CREATEBT"));
  });
  // The caller gets the standard id, although the button that was clicked has an id of its own
  // from the layout.
  EXPECT_EQ(lResult, wxID_OK);
  // One box in total: the first click caused it, and the second, valid click must not show
  // another. Fatal, as the next line reads entry 0.
  ASSERT_EQ(lDialogs.calls().size(), 1u);
  EXPECT_EQ(lDialogs.calls()[0].mText, "Choose the machine model of the new instance.");
  // Confirming copies the field into the member; the two fields left blank give empty texts.
  EXPECT_EQ(mDialog.mLocation, "Hall 7");
  EXPECT_EQ(mDialog.mSerialNumber, "");
  EXPECT_EQ(mDialog.mIdentification, "");
  const int lSelected = mDialog.mMachineModelsCB->GetSelection();
  ASSERT_EQ(lSelected, 1);
  // The choice can still be read after the dialog has closed, which is how a caller gets at the
  // chosen model: entry 1 points to the number 11.
  EXPECT_EQ(*static_cast<int*>(mDialog.mMachineModelsCB->GetClientData(lSelected)), 11);
}

TEST_F(NewMachineInstanceTest, EscapeAndCancelLeaveTheTexts) {
  // Both ways out run on the same dialog object, which also shows that it can be opened again
  // after it was cancelled.
  for (const bool lEscape : {true, false}) {
    // One of the three stays empty, so that filling an empty member is noticed as well as
    // overwriting a filled one.
    mDialog.mSerialNumber = "serial before";
    mDialog.mIdentification = "";
    mDialog.mLocation = "location before";
    const int lResult = guitest::runModal(mDialog, [this, lEscape] {
      // Typed while the dialog is open, so these texts are in the fields when it is left and would
      // reach the members if cancelling copied them.
      fill(0, "typed", "typed", "typed");
      if (lEscape) {
        // The framework offers a key as this event before the normal key events, and dialogs take
        // Escape from it. Sent to a text field, it has to climb to the dialog first, as it does
        // when the user is typing there.
        wxKeyEvent lKey(wxEVT_CHAR_HOOK);
        lKey.m_keyCode = WXK_ESCAPE;
        lKey.SetEventObject(mDialog.mSerialNumberTC);
        mDialog.mSerialNumberTC->GetEventHandler()->ProcessEvent(lKey);
      } else {
        guitest::sendClick(mDialog.FindWindow("ID_NEWMACHINEINSTANCE_CANCELBT"));
      }
    });
    // The value added to the message tells the two runs apart: 1 for Escape, 0 for the cancel
    // button.
    EXPECT_EQ(lResult, wxID_CANCEL) << lEscape;
    EXPECT_EQ(mDialog.mSerialNumber, "serial before") << lEscape;
    EXPECT_EQ(mDialog.mIdentification, "") << lEscape;
    EXPECT_EQ(mDialog.mLocation, "location before") << lEscape;
  }
}

}  // namespace
