/*
 * Pans the model's viewport while the left button is held, and supplies the scale steps for the
 * zoom mode. A press takes the mouse capture and records the pixel and world position under the
 * pointer; drag() works only while that capture lasts. Pan steps go to the model as fractions of
 * the view, whereas zoomStep() rebuilds the viewport about the recorded anchor. Both rely on
 * mLastPixel, mAnchorPixel and mAnchor from the press.
 */
#include "wxcomponents/oscilloscope/oscilloscopezoomingtool.h"

#include "wxcomponents/canvas/glmisc.h"
#include "wxcomponents/oscilloscope/oscilloscope.h"

#include "rizazureva/foundation/log.h"

#include <wx/cursor.h>

OscilloscopeZoomingTool::OscilloscopeZoomingTool(Oscilloscope* pOscilloscope)
    : kvo::PanTool(pOscilloscope, 2), mPanel(nullptr), mOscilloscope(pOscilloscope) {}

kvo::Vector2<int> OscilloscopeZoomingTool::viewPixelSize() const { return mOscilloscope->getPixelSize(); }

// The rounding makes both directions walk the series 1, 2, 5, 10: upward 2 gives 3 and then 5,
// downward 10 gives 4 and then 5, and 5 gives 2. The limit is compared with the scale before the
// step, not with the result.
double OscilloscopeZoomingTool::stepScale(double pScale, int pDirection, double pUpper, double pLower) {
  if (pDirection < 0 && pScale < pUpper) return roundUpToNiceNumber(1.5 * pScale);
  if (pDirection > 0 && pScale > pLower) return roundUpToNiceNumber(pScale / 2.5);
  return pScale;
}

void OscilloscopeZoomingTool::updateCursor() {
  if (!setModeCursor()) KVO_ASSERT(false, "invalid mState value");
}

bool OscilloscopeZoomingTool::onLeftDown(wxMouseEvent& rEvent) {
  const kvo::Vector2<int> p = glPixel(rEvent);
  mLastPixel = p;
  mAnchorPixel = p;
  // Capture keeps the motions coming when the pointer leaves the canvas. It is not taken twice, as
  // each capture needs its own release.
  if (!mOscilloscope->HasCapture()) mOscilloscope->CaptureMouse();
  mOscilloscope->SetCursor(wxCursor(wxCURSOR_HAND));
  kvo::Vector3<double> lWorld;
  // If the position cannot be computed, mAnchor keeps its former value; the press still succeeds
  // because panning starts from pixels.
  if (mOscilloscope->enableGLContext() && unprojectGL(mAnchorPixel, lWorld))
    mAnchor = kvo::Vector2<float>(static_cast<float>(lWorld.x), static_cast<float>(lWorld.y));
  else
    KVO_LOG(10, L"Warning: cannot calculate the zoom center point!");
  return true;
}

bool OscilloscopeZoomingTool::onMotion(wxMouseEvent& rEvent) {
  mState = 2;
  updateCursor();
  return drag(rEvent);
}

bool OscilloscopeZoomingTool::drag(wxMouseEvent& rEvent) {
  if (!mOscilloscope->HasCapture()) return false;
  const boost::shared_ptr<OscilloscopeModel> lModel = mOscilloscope->ObserverBase<OscilloscopeModel>::getModel();
  if (!lModel) return false;
  if (!rEvent.Dragging() || !rEvent.LeftIsDown()) return false;
  // A skipped motion leaves mLastPixel as it is.
  if (mWarpCount > 0) {
    --mWarpCount;
    return true;
  }
  mDragging = false;
  if (!mOscilloscope->enableGLContext()) return false;
  const kvo::Vector2<int> c = glPixel(rEvent);
  if (mState == sZoomState) {
    zoomMotion(c);
    mOscilloscope->Refresh(false);
    // Update() paints at once instead of waiting for the queue, so the curves keep up with the
    // pointer.
    mOscilloscope->Update();
  } else {
    mOscilloscope->SetCursor(wxCursor(wxCURSOR_HAND));
    const kvo::Vector2<float> lStep = panFractions(c);
    lModel->panViewport(lStep.x, lStep.y);
    mOscilloscope->Refresh(false);
    mOscilloscope->Update();
  }
  mLastPixel = c;
  return true;
}

void OscilloscopeZoomingTool::zoomStep(int pAxis, int pDirection) {
  const boost::shared_ptr<OscilloscopeModel> lModel = mOscilloscope->ObserverBase<OscilloscopeModel>::getModel();
  const boost::shared_ptr<OscilloscopeSetting> lSetting = lModel ? lModel->getSetting() : nullptr;
  if (!lSetting) return;
  const kvo::Vector2<unsigned int> lCanvas = lSetting->getCanvasSize();
  const kvo::Vector2<unsigned int> lCell = lSetting->getGridCellSize();
  // Canvas and cell sizes are divisors below.
  if (lCanvas.x == 0 || lCanvas.y == 0 || lCell.x == 0 || lCell.y == 0) return;
  kvo::Box2<float> lBox = lSetting->getViewport();
  if (pAxis == 0) {
    const double lScale = stepScale(lSetting->getXScale(), pDirection, 500000.0, 0.1);
    // The right edge that keeps the anchor on its column at the new scale;
    // the fit then spans the rest.
    lBox.mMax.x = static_cast<float>(mAnchor.x + (static_cast<double>(lCanvas.x) - mAnchorPixel.x) * lScale *
                                                      0.001 / static_cast<double>(lCell.x));
    lSetting->setViewport(lBox);
    lSetting->setXScale(lScale);
    // Comes last because the fit needs the new right edge and the new scale in place.
    lModel->fitViewport(lModel->getSelectedTrack());
  } else if (pAxis == 1) {
    const OscilloscopeModel::TrackPtr lSelected = lModel->getSelectedTrack();
    const boost::shared_ptr<OscilloscopeModel::Tracks> lTracks = lModel->getTracks();
    if (!lSelected || !lTracks) return;
    const double lScale = stepScale(lSelected->getYScale(), pDirection, 300.0, 0.1);
    lSelected->setYScale(static_cast<float>(lScale));
    // The selected track's stepped scale is given to all tracks, so they share one value range.
    for (const OscilloscopeModel::TrackPtr& rTrack : lTracks->getTracks())
      if (rTrack) rTrack->setYScale(static_cast<float>(lScale));
    // The anchor's value stays on its row.
    const double lSpan = lScale * static_cast<double>(lCanvas.y) / static_cast<double>(lCell.y);
    // Rows count from the bottom. With 400 rows, 50 pixel cells and scale 10 the span is 80; value
    // 5 on row 100 gives a lower edge of 5 - 20 = -15 and an upper one of 65.
    const double lMin = mAnchor.y - mAnchorPixel.y * lSpan / static_cast<double>(lCanvas.y);
    lBox.mMin.y = static_cast<float>(lMin);
    lBox.mMax.y = static_cast<float>(lMin + lSpan);
    lModel->setViewport(lBox);
    lModel->markAsNew(lTracks.get(), true);
  } else {
    KVO_ASSERT(false, "Invalid value, it should be 0 for X or 1 for Y");
    return;
  }
  lModel->markAsNew(lSetting.get(), true);
}

kvo::Box2<float> OscilloscopeZoomingTool::zoomProjection() {
  const boost::shared_ptr<OscilloscopeModel> lModel = mOscilloscope->ObserverBase<OscilloscopeModel>::getModel();
  // Without a model a unit box stands in, so the cross hair still gets a projection with non-zero
  // width and height.
  return lModel ? lModel->getViewport() : kvo::Box2<float>(0.0f, 0.0f, 1.0f, 1.0f);
}

bool OscilloscopeZoomingTool::draw() {
  updateCursor();
  drawZoomCrossHair(zoomProjection());
  return true;
}
