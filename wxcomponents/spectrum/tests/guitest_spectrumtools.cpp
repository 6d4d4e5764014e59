// The frequency view's tools with synthetic events: the peak range snapped
// to the bins (Shift moves the maximum), the data cursor on the nearest bin
// while the reader is not running, the pan with axis snapping stopping at
// the device's range, no capture without a GL context; the zoom mode's
// steps about the anchor, its pointer warp and cross-hair.
#include "spectrumscene.h"

#include "wxcomponents/spectrum/spectrumviewtools.h"

#include "rizazureva/foundation/globalsetting.h"

#include <gtest/gtest.h>

#include <cmath>

using spectest::SpectrumScene;

namespace {

// The window point of a frequency at the middle of the value range.
wxPoint hz(SpectrumScene& rScene, float pHz, float pValue = 2.0f) { return rScene.at(pHz, pValue); }

}  // namespace

TEST(SpectrumViewSelectionTool, SnapTable) {
  const double lRows[][3] = {{120.3, 1.0, 120.0}, {120.5, 1.0, 121.0}, {-0.5, 1.0, -1.0}, {7.3, 0.25, 7.25},
                             {7.4, 0.25, 7.5},    {5.0, 0.0, 0.0}};
  for (const auto& r : lRows) EXPECT_DOUBLE_EQ(SpectrumViewSelectionTool::snap(r[0], r[1]), r[2]) << r[0];
}

TEST(SpectrumViewSelectionTool, PeakRangeSnapsToBinsAndShiftMovesTheMaximum) {
  SpectrumScene lScene;
  lScene.mSetting->RangeHz = kvo::Vector2<double>(100.0, 200.0);  // 0.13 Hz per pixel
  ASSERT_TRUE(lScene.show());
  lScene.shot();
  SpectrumView* v = lScene.mView;
  ASSERT_TRUE(dynamic_cast<SpectrumViewSelectionTool*>(v->getActiveTool()));
  const kvo::Range<float>& rRange = lScene.mSetting->getPeakRange();
  // A drag over the view without an active range changes nothing.
  guitest::sendMouse(v, wxEVT_MOTION, hz(lScene, 150.2f), guitest::sLeftButtonHeld);
  EXPECT_FALSE(lScene.mSetting->isPeakRangeActive());
  // The first press makes it active at the snapped frequency; the drag moves
  // its maximum.
  guitest::sendMouse(v, wxEVT_LEFT_DOWN, hz(lScene, 120.3f));
  ASSERT_TRUE(lScene.mSetting->isPeakRangeActive());
  EXPECT_FLOAT_EQ(rRange.mMin, 120.0f);
  EXPECT_FLOAT_EQ(rRange.mMax, 120.0f);
  guitest::sendMouse(v, wxEVT_MOTION, hz(lScene, 160.7f), guitest::sLeftButtonHeld);
  EXPECT_FLOAT_EQ(rRange.mMin, 120.0f);
  EXPECT_FLOAT_EQ(rRange.mMax, 161.0f);
  guitest::sendMouse(v, wxEVT_LEFT_UP, hz(lScene, 160.7f));
  // Then a plain press moves the minimum, Shift the maximum.
  guitest::sendMouse(v, wxEVT_LEFT_DOWN, hz(lScene, 100.4f));
  EXPECT_FLOAT_EQ(rRange.mMin, 100.0f);
  EXPECT_FLOAT_EQ(rRange.mMax, 161.0f);
  guitest::sendMouse(v, wxEVT_LEFT_UP, hz(lScene, 100.4f));
  guitest::sendMouse(v, wxEVT_LEFT_DOWN, hz(lScene, 180.6f), wxMOD_SHIFT);
  EXPECT_FLOAT_EQ(rRange.mMax, 181.0f);
  guitest::sendMouse(v, wxEVT_MOTION, hz(lScene, 190.2f), wxMOD_SHIFT | guitest::sLeftButtonHeld);
  EXPECT_FLOAT_EQ(rRange.mMax, 190.0f);
  guitest::sendMouse(v, wxEVT_LEFT_UP, hz(lScene, 190.2f));
  guitest::saveScreenshot(lScene.shot(), "peak_range");
  // Removing the range through the menu command switches it off.
  wxCommandEvent lRemove(wxEVT_COMMAND_MENU_SELECTED, SpectrumView::ID_REMOVE_PEAK_RANGE);
  v->GetEventHandler()->ProcessEvent(lRemove);
  EXPECT_FALSE(lScene.mSetting->isPeakRangeActive());
  EXPECT_TRUE(dynamic_cast<SpectrumViewSelectionTool*>(v->getActiveTool())->mSelecting);
}

TEST(SpectrumViewSelectionTool, DataCursorOnTheNearestBinWhileNotRunning) {
  SpectrumScene lScene;
  ASSERT_TRUE(lScene.show());
  lScene.shot();
  SpectrumView* v = lScene.mView;
  SpectrumViewSelectionTool* lTool = dynamic_cast<SpectrumViewSelectionTool*>(v->getActiveTool());
  ASSERT_TRUE(lTool);
  // Before the mouse entered the view nothing is drawn.
  guitest::sendMouse(v, wxEVT_MOTION, hz(lScene, 120.3f));
  lScene.shot();
  EXPECT_TRUE(lTool->mLastLabels.empty());
  guitest::sendMouse(v, wxEVT_ENTER_WINDOW, hz(lScene, 120.3f));
  guitest::sendMouse(v, wxEVT_MOTION, hz(lScene, 120.3f));
  const wxImage lImage = lScene.shot();
  guitest::saveScreenshot(lImage, "data_cursor");
  ASSERT_EQ(lTool->mLastLabels.size(), 3u);
  EXPECT_EQ(lTool->mLastLabels[1], L"Acceleration Y: 2.000 m/s² 120.000Hz");
  EXPECT_EQ(lTool->mLastLabels[0].substr(0, 22), L"Acceleration X: 0.000 ");
  // The white line stands on the bin, not on the mouse.
  const wxPoint lBin = lScene.at(120.0f, 3.8f);
  EXPECT_TRUE(SpectrumScene::near(lImage, lBin, *wxWHITE, 1, 10));
  // In RPM the frequency reads times 60, whole.
  lScene.mSetting->setXMeasurementUnit(kvo::SpectrumXMeasurementUnit::sRPM);
  lScene.shot();
  EXPECT_EQ(lTool->mLastLabels[1], L"Acceleration Y: 2.000 m/s² 7200.000RPM");
  // A running reader: no cursor.
  lScene.mDevice->mReader.mIsRunning = true;
  lScene.shot();
  EXPECT_TRUE(lTool->mLastLabels.empty());
  lScene.mDevice->mReader.mIsRunning = false;
  // A first spectrum without device counts as not running.
  lScene.mSpectrum[0]->setSensorDeviceWrapper(boost::shared_ptr<SensorDeviceWrapper>());
  EXPECT_TRUE(SpectrumViewSelectionTool::isHoverRepaintNeeded(*lScene.mModel));
}

TEST(SpectrumViewZoomingTool, PanSnapsToAnAxisAndStopsAtTheBounds) {
  SpectrumScene lScene;
  ASSERT_TRUE(lScene.show());
  lScene.shot();
  SpectrumView* v = lScene.mView;
  v->setActiveTool(new SpectrumViewZoomingTool(v));
  lScene.mSetting->RangeHz = kvo::Vector2<double>(100.0, 600.0);
  lScene.shot();
  const wxPoint lStart(400, 200);
  guitest::sendMouse(v, wxEVT_LEFT_DOWN, lStart);
  EXPECT_TRUE(v->HasCapture());
  // Mostly horizontal: only the frequency range moves (left drag: higher).
  guitest::sendMouse(v, wxEVT_MOTION, wxPoint(300, 205), guitest::sLeftButtonHeld);
  // Fractions of the client width move the box by as much of its own width.
  EXPECT_NEAR(lScene.mSetting->getRangeHzMin(), 100.0 + 100.0 / 800.0 * 500.0, 0.01);
  EXPECT_NEAR(lScene.mSetting->getRangeHzMax() - lScene.mSetting->getRangeHzMin(), 500.0, 0.01);
  EXPECT_FLOAT_EQ(lScene.mSetting->getYMin(), 0.0f);
  EXPECT_FLOAT_EQ(lScene.mSetting->getYMax(), 4.0f);
  // A long drag right stops at 0 Hz without shrinking.
  guitest::sendMouse(v, wxEVT_MOTION, wxPoint(1200, 205), guitest::sLeftButtonHeld);
  EXPECT_DOUBLE_EQ(lScene.mSetting->getRangeHzMin(), 0.0);
  EXPECT_NEAR(lScene.mSetting->getRangeHzMax(), 500.0, 0.01);
  // Vertical: the magnitude range only, stopping at 0 on the linear scale.
  guitest::sendMouse(v, wxEVT_MOTION, wxPoint(1200, 100), guitest::sLeftButtonHeld);
  EXPECT_DOUBLE_EQ(lScene.mSetting->getRangeHzMin(), 0.0);
  EXPECT_GE(lScene.mSetting->getYMin(), 0.0f);
  EXPECT_NEAR(lScene.mSetting->getYMax() - lScene.mSetting->getYMin(), 4.0f, 1e-4f);
  guitest::sendMouse(v, wxEVT_LEFT_UP, wxPoint(1200, 100));
  EXPECT_FALSE(v->HasCapture());
  // The wheel is consumed.
  wxMouseEvent lWheel(wxEVT_MOUSEWHEEL);
  EXPECT_TRUE(v->getActiveTool()->onMouseWheel(lWheel));
}

TEST(SpectrumViewZoomingTool, NoCaptureWithoutAGLContext) {
  SpectrumScene lScene;  // never shown: no context can be made current
  SpectrumViewZoomingTool lTool(lScene.mView);
  wxMouseEvent lDown(wxEVT_LEFT_DOWN);
  EXPECT_TRUE(lTool.onLeftDown(lDown));
  EXPECT_FALSE(lScene.mView->HasCapture());
  SpectrumViewSelectionTool lSelection(lScene.mView);
  lDown.m_x = 100;
  EXPECT_TRUE(lSelection.onLeftDown(lDown));
  EXPECT_FALSE(lScene.mSetting->isPeakRangeActive());
}

TEST(SpectrumViewZoomingTool, StepFactorTable) {
  struct Row {
    double mExtent;
    int mDirection;
    double mLower;
    float mExpected;
  };
  const Row lRows[] = {{500.0, -1, 1.0, 1.5f},   {500.0, 1, 1.0, 0.4f}, {1.5, 1, 1.0, 0.4f},
                       {1.0, 1, 1.0, 1.0f},      {0.5, 1, 1.0, 1.0f},   {0.5, -1, 1.0, 1.5f},
                       {4.0, 1, 0.000001, 0.4f}, {0.0, 0, 1.0, 1.0f}};
  for (const Row& r : lRows)
    EXPECT_FLOAT_EQ(SpectrumViewZoomingTool::stepFactor(r.mExtent, r.mDirection, r.mLower), r.mExpected)
        << r.mExtent << " " << r.mDirection;
}

namespace {

wxMouseEvent leftDrag(const wxPoint& pPoint) {
  wxMouseEvent lEvent(wxEVT_MOTION);
  lEvent.m_x = pPoint.x;
  lEvent.m_y = pPoint.y;
  lEvent.m_leftDown = true;
  return lEvent;
}

wxPoint windowPoint(SpectrumView* pView, const kvo::Vector2<int>& pPixel) {
  return wxPoint(pPixel.x, pView->GetClientSize().y - pPixel.y);
}

}  // namespace

TEST(SpectrumViewZoomingTool, ZoomDragScalesTheBoxAboutTheAnchor) {
  const int T = static_cast<int>(std::ceil(kvo::PanTool::zoomThreshold()));
  struct Row {
    const char* mName;
    wxPoint mStart;
    wxPoint mMove;  // window pixels from the anchor
    double mWidth, mHeight;  // of 500 Hz and 4
    bool mAtLowerBound;      // the box met 0 (Hz or magnitude) and the anchor moved
  };
  const Row lRows[] = {
      {"below the threshold", wxPoint(400, 200), wxPoint(T / 2, 0), 500.0, 4.0, false},
      {"right: frequencies in", wxPoint(400, 200), wxPoint(T + 1, 6), 200.0, 4.0, false},
      {"left: frequencies out at 0 Hz", wxPoint(200, 200), wxPoint(-(T + 1), 0), 750.0, 4.0, true},
      {"up: magnitudes in", wxPoint(400, 100), wxPoint(4, -(T + 1)), 500.0, 1.6, false},
      {"down: magnitudes out at 0", wxPoint(400, 300), wxPoint(0, T + 1), 500.0, 6.0, true},
  };
  for (const Row& r : lRows) {
    SCOPED_TRACE(r.mName);
    SpectrumScene lScene;
    ASSERT_TRUE(lScene.show());
    lScene.shot();
    SpectrumView* v = lScene.mView;
    SpectrumViewZoomingTool* lTool = new SpectrumViewZoomingTool(v);
    v->setActiveTool(lTool);
    lScene.shot();
    guitest::sendMouse(v, wxEVT_LEFT_DOWN, r.mStart);
    ASSERT_TRUE(v->HasCapture());
    const kvo::Vector2<float> lAnchor = lTool->mAnchor;
    const kvo::Box2<float> lBefore = lScene.mModel->getViewBox();
    lTool->mState = kvo::PanTool::sZoomState;  // no input selects it
    wxMouseEvent lMotion = leftDrag(r.mStart + r.mMove);
    EXPECT_TRUE(lTool->drag(lMotion));
    EXPECT_TRUE(lTool->mDragging);
    ASSERT_EQ(lTool->mWarpCount, 1);
    wxMouseEvent lEcho = leftDrag(windowPoint(v, lTool->mAnchorPixel));
    EXPECT_TRUE(lTool->drag(lEcho));
    EXPECT_EQ(lTool->mWarpCount, 0);
    const kvo::Box2<float> lBox = lScene.mModel->getViewBox();
    EXPECT_NEAR(lBox.getWidth(), r.mWidth, 1e-3);
    EXPECT_NEAR(lBox.getHeight(), r.mHeight, 1e-5);
    if (r.mAtLowerBound) {
      EXPECT_TRUE(lBox.mMin.x == 0.0f || lBox.mMin.y == 0.0f);
      EXPECT_NE(windowPoint(v, lTool->mAnchorPixel), r.mStart);
    } else {
      // The anchor divides the box as before.
      EXPECT_NEAR((lAnchor.x - lBox.mMin.x) / lBox.getWidth(), (lAnchor.x - lBefore.mMin.x) / lBefore.getWidth(), 1e-4);
      EXPECT_NEAR((lAnchor.y - lBox.mMin.y) / lBox.getHeight(), (lAnchor.y - lBefore.mMin.y) / lBefore.getHeight(),
                  1e-4);
      EXPECT_EQ(windowPoint(v, lTool->mAnchorPixel), r.mStart);
    }
    // The anchor's pixel under the new projection, and the pointer on it.
    const kvo::Box2<float>& rShown = v->computeViewBox();
    const wxSize lSize = v->GetClientSize();
    EXPECT_NEAR((lAnchor.x - rShown.mMin.x) / rShown.getWidth() * lSize.x, lTool->mAnchorPixel.x, 1.0);
    EXPECT_NEAR((lAnchor.y - rShown.mMin.y) / rShown.getHeight() * lSize.y, lTool->mAnchorPixel.y, 1.0);
    EXPECT_EQ(wxGetMousePosition(), v->ClientToScreen(windowPoint(v, lTool->mAnchorPixel)));
    // The cross-hair marks the anchor until the release.
    const wxColour lContrast = guitest::toWxColour(GlobalSetting::get()->getBackgroundColor().getContrastColor());
    const wxPoint lAt = windowPoint(v, lTool->mAnchorPixel);
    const wxRect lRow(0, lAt.y - 1, lSize.x, 3);
    const wxImage lShot = lScene.shot();
    if (r.mStart.x == 400 && r.mStart.y == 200 && r.mWidth == 200.0) guitest::saveScreenshot(lShot, "zoom_crosshair");
    const int lDragging = guitest::countColour(lShot, lRow, lContrast, 20);
    EXPECT_GT(lDragging, lSize.x * 3 / 4);
    guitest::sendMouse(v, wxEVT_LEFT_UP, lAt);
    EXPECT_FALSE(lTool->mDragging);
    EXPECT_LT(guitest::countColour(lScene.shot(), lRow, lContrast, 20), lDragging - lSize.x / 2);
    // A real motion returns to panning.
    lTool->mState = kvo::PanTool::sZoomState;
    guitest::sendMouse(v, wxEVT_MOTION, lAt);
    EXPECT_EQ(lTool->mState, 0);
  }
}
