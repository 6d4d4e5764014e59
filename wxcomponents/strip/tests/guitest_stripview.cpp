// The strip view on screen: the load flow, the preview drawn while it is
// built and after, the pane caption, both cursors, the extraction band, the
// mouse buttons through the cursors tool, and closing during a preview.
#include "stripviewfixture.h"

#include "wxcomponents/strip/stripviewcursorstool.h"

#include "wxcomponents/strip/extractacquisitionsubsetdlg.h"

#include <wx/menu.h>

#include <boost/date_time/posix_time/posix_time.hpp>

#include <cstdio>

namespace {

using striptest::StripViewFixture;

const wxColour sYellow(255, 255, 0), sMagenta(255, 0, 255), sCyan(0, 255, 255);
const wxColour sGreen(124, 252, 0), sOrange(255, 170, 0);

int countIn(const wxImage& pImage, const wxColour& pColour) {
  return guitest::countColour(pImage, wxRect(0, 0, pImage.GetWidth(), pImage.GetHeight()), pColour, 10);
}

// The columns holding pColour in at least pRows rows.
std::vector<int> columnsOf(const wxImage& pImage, const wxColour& pColour, int pRows) {
  std::vector<int> lColumns;
  for (int x = 0; x < pImage.GetWidth(); ++x) {
    if (guitest::countColour(pImage, wxRect(x, 0, 1, pImage.GetHeight()), pColour, 10) >= pRows) lColumns.push_back(x);
  }
  return lColumns;
}

}  // namespace

TEST_F(StripViewFixture, LoadFlowDrawsThePreviewWhileBuiltAndAfterWithCaptionAndCursors) {
  // 8 MiB: blocks of 2048 bytes, two passes.
  load(4, 1677722);
  const wxImage lDuring = grab();
  guitest::saveScreenshot(lDuring, "during_preview");
  waitForPreview();
  EXPECT_FALSE(mReader->isOpen());  // the preview closed it
  const wxImage lAfter = grab();
  guitest::saveScreenshot(lAfter, "after_preview");
  ASSERT_TRUE(lAfter.IsOk());
  EXPECT_GE(lAfter.GetWidth(), 1000);
  EXPECT_GT(countIn(lAfter, sYellow), 1000);
  EXPECT_GT(countIn(lAfter, sMagenta), 1000);
  EXPECT_GT(countIn(lAfter, sCyan), 1000);
  // X has the largest swing: yellow reaches higher than cyan (Z).
  auto lTop = [&](const wxColour& pColour) {
    return guitest::boundingBox(lAfter, [&](const wxColour& c) { return guitest::isNear(c, pColour, 10); });
  };
  EXPECT_LT(lTop(sYellow).GetTop() + 20, lTop(sCyan).GetTop());
  EXPECT_GT(lTop(sCyan).width, 1000);
  // Closed reader: no play position.
  EXPECT_TRUE(columnsOf(lAfter, sGreen, 100).empty());

  const wxString lCaption = mManager->GetPane(mView).caption;
  EXPECT_TRUE(lCaption.StartsWith(mLabel));
  EXPECT_EQ(lCaption, mLabel + "Time duration: 0:3:24.8   Size: 8 MiB");  // 1677722 samples / 8192

  // A replay position shows the green cursor there.
  ASSERT_TRUE(mReader->open());
  std::uint64_t lSize = 0;
  ASSERT_TRUE(mReader->getSize(lSize));
  ASSERT_TRUE(mReader->setPosition(lSize / 2));
  const wxImage lCursor = grab();
  guitest::saveScreenshot(lCursor, "play_position");
  const std::vector<int> lGreen = columnsOf(lCursor, sGreen, 100);
  ASSERT_FALSE(lGreen.empty());
  EXPECT_NEAR(lGreen.front(), lCursor.GetWidth() / 2, 2);
}

// The labels of the lowest and highest values and the cursor times keep
// clear of the axis labels and of each other, the extremes' labels below
// and above the traces, with the cursor at the left edge and in the middle,
// on recordings whose extremes lie at several places, in a view of the
// default height and in one docked at its smallest (60 pixels).
TEST_F(StripViewFixture, CornerLabelsKeepClearOfTheAxisLabels) {
  const struct {
    std::uint64_t mPackets;
    int mHeight;
  } lCases[] = {{6144, 196}, {24576, 196}, {57344, 196}, {1677722, 196}, {6144, 60}, {1677722, 60}};
  for (const auto& rCase : lCases) {
    const std::uint64_t lPackets = rCase.mPackets;
    SCOPED_TRACE(std::to_string(lPackets) + " packets, " + std::to_string(rCase.mHeight) + " pixels high");
    close();
    load(4, lPackets, true, "QM0000042", rCase.mHeight);
    waitForPreview();
    auto* lTool = dynamic_cast<StripViewCursorsTool*>(mView->getActiveTool());
    ASSERT_NE(lTool, nullptr);
    for (const int lColumn : {0, 512}) {
      SCOPED_TRACE(lColumn);
      guitest::sendMouse(mView, wxEVT_LEFT_DOWN, wxPoint(lColumn, 100), guitest::sLeftButtonHeld);
      guitest::sendMouse(mView, wxEVT_LEFT_UP, wxPoint(lColumn, 100));
      const wxImage lShot = grab();
      guitest::saveScreenshot(lShot, "corner_labels_" + std::to_string(lPackets) + "_" + std::to_string(rCase.mHeight) +
                                         "_" + std::to_string(lColumn));
      const std::vector<kvo::Box3<double>> lAxis = mView->getAxisLabelBoxes();
      const std::vector<kvo::Box3<double>> lLabels = lTool->getLabelBoxes();
      ASSERT_EQ(lLabels.size(), 4u);
      ASSERT_GE(lAxis.size(), 2u);
      // The extremes' labels (pixels, y up): the lowest's under the lowest
      // point, the highest's over the highest.
      const kvo::Vector2<int> lLowest = mView->mConverter.unitsToPixels(mView->getPreview().getLowestPoint());
      const kvo::Vector2<int> lHighest = mView->mConverter.unitsToPixels(mView->getPreview().getHighestPoint());
      EXPECT_LE(lLabels[0].mMax.y, lLowest.y) << "the lowest value's label over the traces";
      EXPECT_GE(lLabels[1].mMin.y, lHighest.y - 1) << "the highest value's label over the traces";
      for (std::size_t i = 0; i < lLabels.size(); ++i) {
        EXPECT_GE(lLabels[i].mMin.x, 0.0) << i;
        EXPECT_LE(lLabels[i].mMax.x, lShot.GetWidth()) << i;
        for (std::size_t j = 0; j < lAxis.size(); ++j)
          EXPECT_FALSE(kvo::TextPlacement::tooClose(lLabels[i], lAxis[j], 2.0))
              << "label " << i << ", axis label " << j;
        for (std::size_t j = i + 1; j < lLabels.size(); ++j)
          EXPECT_FALSE(kvo::TextPlacement::tooClose(lLabels[i], lLabels[j], 2.0)) << "labels " << i << " " << j;
      }
    }
  }
}

// The axis labels: none overlaps another or leaves the view; the first time
// label holds the bottom left corner whole.
TEST_F(StripViewFixture, AxisLabelsStayWholeAndApart) {
  load(4, 1677722);
  waitForPreview();
  const wxImage lShot = grab();
  guitest::saveScreenshot(lShot, "axis_labels");
  ASSERT_TRUE(lShot.IsOk());
  const int w = lShot.GetWidth();
  const int h = lShot.GetHeight();
  const auto lWhite = [](const wxColour& c) { return c.Red() > 150 && c.Green() > 150 && c.Blue() > 150; };
  // "0:0:0" above the bottom row, not cut by it.
  EXPECT_GT(guitest::countPixels(lShot, wxRect(0, h - 16, 40, 14), lWhite), 10);
  EXPECT_EQ(guitest::countPixels(lShot, wxRect(0, h - 1, 40, 1), lWhite), 0);
  const std::vector<kvo::Box3<double>> lBoxes = mView->getAxisLabelBoxes();
  ASSERT_GE(lBoxes.size(), 4u);
  for (std::size_t i = 0; i < lBoxes.size(); ++i) {
    EXPECT_GE(lBoxes[i].mMin.x, 0.0) << i;
    EXPECT_GE(lBoxes[i].mMin.y, 0.0) << i;
    EXPECT_LE(lBoxes[i].mMax.x, w) << i;
    EXPECT_LE(lBoxes[i].mMax.y, h) << i;
    for (std::size_t j = i + 1; j < lBoxes.size(); ++j)
      EXPECT_FALSE(kvo::TextPlacement::tooClose(lBoxes[i], lBoxes[j], 2.0)) << i << " " << j;
  }
}

TEST_F(StripViewFixture, LeftButtonSetsSelectionReplayStartAndStartTimeOtherButtonsDoNothing) {
  for (std::uint16_t lVersion : {4, 3}) {
    SCOPED_TRACE(lVersion);
    load(lVersion, 409600, false);  // 2 MiB, 50 s
    const boost::posix_time::ptime lBefore = mDevice->getStartTime();
    guitest::sendMouse(mView, wxEVT_LEFT_DOWN, wxPoint(512, 50));
    EXPECT_NEAR(mView->mSelectionStart, 2048.0f, 8.0f);
    EXPECT_EQ(mView->mCursorX, mView->mSelectionStart);
    EXPECT_EQ(mReader->mStartPosition, mView->previewXToPosition(mView->mSelectionStart));
    const long lSeconds = static_cast<long>(std::floor(mView->previewXToSeconds(mView->mSelectionStart)));
    if (lVersion == 4)
      EXPECT_EQ(mDevice->getStartTime(), striptest::recordingStart() + boost::posix_time::seconds(lSeconds));
    else
      EXPECT_EQ(mDevice->getStartTime(), lBefore);
    // A drag with the left button follows; beyond the left side it stops at 0.
    guitest::sendMouse(mView, wxEVT_MOTION, wxPoint(-300, 50), guitest::sLeftButtonHeld);
    EXPECT_EQ(mView->mSelectionStart, 0.0f);
    guitest::sendMouse(mView, wxEVT_LEFT_UP, wxPoint(256, 50));
    const float lAt = mView->mSelectionStart;
    EXPECT_NEAR(lAt, 1024.0f, 8.0f);
    // Motion without a button, a right drag and the middle button change nothing.
    guitest::sendMouse(mView, wxEVT_MOTION, wxPoint(900, 50));
    guitest::sendMouse(mView, wxEVT_MOTION, wxPoint(900, 50), guitest::sRightButtonHeld);
    guitest::sendMouse(mView, wxEVT_MIDDLE_DOWN, wxPoint(900, 50));
    EXPECT_EQ(mView->mSelectionStart, lAt);
    const wxImage lShot = grab();
    const std::vector<int> lOrange = columnsOf(lShot, sOrange, 100);
    ASSERT_FALSE(lOrange.empty());
    EXPECT_NEAR(lOrange.front(), 256, 2);
    close();
  }
}

// Records the menu it is asked to pop up instead of showing it.
class MenuRecordingView : public StripView {
 public:
  using StripView::StripView;
  wxMenu* mShown = nullptr;

 protected:
  bool DoPopupMenu(wxMenu* pMenu, int, int) override {
    mShown = pMenu;
    return true;
  }
};

TEST(StripViewTool, RightButtonShowsThePopupMenuWithTheDataExtractionItem) {
  guitest::TestFrame lFrame(wxSize(400, 150));
  auto* lView = new MenuRecordingView(lFrame.client(), wxID_ANY, wxDefaultPosition, wxSize(400, 150), 0, "StripView");
  lFrame.client()->GetSizer()->Add(lView, 1, wxEXPAND);
  ASSERT_TRUE(lFrame.showAndWait());
  guitest::sendMouse(lView, wxEVT_RIGHT_DOWN, wxPoint(10, 10));
  ASSERT_EQ(lView->mShown, lView->mPopupMenu);
  ASSERT_EQ(lView->mPopupMenu->GetMenuItemCount(), 1u);
  const wxMenuItem* lItem = lView->mPopupMenu->FindItemByPosition(0);
  EXPECT_EQ(lItem->GetId(), StripView::sDataExtractionId);
  EXPECT_EQ(lItem->GetItemLabel(), "&Data extraction...");
}

TEST_F(StripViewFixture, UnreadableHeaderOnAClickKeepsTheStartTime) {
  load(4, 409600, false);
  const boost::posix_time::ptime lBefore = mDevice->getStartTime();
  const std::string lMoved = mPath + ".moved";
  ASSERT_EQ(std::rename(mPath.c_str(), lMoved.c_str()), 0);
  guitest::sendMouse(mView, wxEVT_LEFT_DOWN, wxPoint(512, 50));  // no exception leaves the handler
  EXPECT_GT(mView->mSelectionStart, 0.0f);
  EXPECT_EQ(mDevice->getStartTime(), lBefore);
  ASSERT_EQ(std::rename(lMoved.c_str(), mPath.c_str()), 0);
}

TEST_F(StripViewFixture, RightButtonWithoutContextShowsNoMenu) {
  load(4, 409600, false);
  mView->Hide();
  EXPECT_FALSE(mView->enableGLContext());
  wxMouseEvent lEvent(wxEVT_RIGHT_DOWN);
  EXPECT_FALSE(mView->getActiveTool()->onRightDown(lEvent));
}

TEST_F(StripViewFixture, ExtractionModeDrawsTheBandUpToTheEndOfTheRecording) {
  load(4, 409600);  // 50 s
  waitForPreview();
  wxCommandEvent lMenu(wxEVT_MENU, StripView::sDataExtractionId);
  mView->GetEventHandler()->ProcessEvent(lMenu);
  ASSERT_TRUE(mView->mExtractionMode);
  ASSERT_TRUE(mView->mExtractDialog->IsShown());
  wxComboBox* lRates = mView->mExtractDialog->getSubsamplingCombo();
  ASSERT_EQ(lRates->GetCount(), 7u);
  const char* lExpected[] = {"8192", "4096", "2048", "1024", "512", "256", "128"};
  for (unsigned i = 0; i < 7; ++i) EXPECT_EQ(lRates->GetString(i), lExpected[i]);
  EXPECT_EQ(lRates->GetSelection(), 0);
  // From 25 s on, one minute: the band stops at the recording's end.
  guitest::sendMouse(mView, wxEVT_LEFT_DOWN, wxPoint(512, 50));
  mView->mExtractDialog->getTimeLengthCombo()->SetValue("1");
  EXPECT_EQ(mView->getSelectionEndPosition(), 409600 * 5);
  const wxImage lShot = grab();
  guitest::saveScreenshot(lShot, "extraction_mode");
  // Grey blended over the background right of the selection line, not left
  // of it (the top rows above the tracks).
  const kvo::Color lBack = GlobalSetting::get()->getBackgroundColor();
  auto lBlend = [&](float c) { return static_cast<unsigned char>((c * 0.5f + 0.35f) * 255.0f); };
  const wxColour lBand(lBlend(lBack.mRed), lBlend(lBack.mGreen), lBlend(lBack.mBlue));
  EXPECT_GT(guitest::countColour(lShot, wxRect(530, 1, 480, 6), lBand, 12), 2000);
  EXPECT_LT(guitest::countColour(lShot, wxRect(20, 1, 480, 6), lBand, 12), 100);  // grid dots
  // Closing the dialog hides it and ends the band.
  mView->mExtractDialog->Close();
  EXPECT_FALSE(mView->mExtractDialog->IsShown());
  EXPECT_FALSE(mView->mExtractionMode);
  EXPECT_LT(guitest::countColour(grab(), wxRect(530, 1, 480, 6), lBand, 12), 100);
}

TEST_F(StripViewFixture, ClosingDuringThePreviewJoinsTheThreadAndASecondStartIsRefused) {
  load(3, 5734400);  // 28 MiB: several passes
  EXPECT_FALSE(mView->startIncrementalTrackPreviewConstruction());
  guitest::pump(30);
  close();  // the view's destructor stops and joins the thread
  EXPECT_FALSE(mReader->isOpen());
}

// With nothing new (preview complete, no device playing) the view repaints
// only when the system asks; a new play position repaints it.
TEST_F(StripViewFixture, AnIdleViewDoesNotRepaintAndANewPlayPositionDoes) {
  load(4, 409600);
  waitForPreview();
  int lPaints = 0;
  mView->Bind(wxEVT_PAINT, [&lPaints](wxPaintEvent& rEvent) {
    ++lPaints;
    rEvent.Skip();
  });
  guitest::pump(400);  // a paint still pending from the preview's end
  lPaints = 0;
  guitest::pump(1200);  // four periods of the refresh timer
  EXPECT_EQ(lPaints, 0);

  ASSERT_TRUE(mReader->open());
  std::uint64_t lSize = 0;
  ASSERT_TRUE(mReader->getSize(lSize));
  ASSERT_TRUE(mReader->setPosition(lSize / 3));
  EXPECT_TRUE(guitest::waitUntil([&lPaints] { return lPaints > 0; }, 5000));
  const int lAfterMove = lPaints;
  guitest::pump(1200);
  EXPECT_LE(lPaints, lAfterMove + 1);
}
