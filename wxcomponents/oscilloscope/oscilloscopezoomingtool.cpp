#include "wxcomponents/oscilloscope/oscilloscopezoomingtool.h"

#include "wxcomponents/canvas/glmisc.h"
#include "wxcomponents/oscilloscope/oscilloscope.h"

#include "rizazureva/foundation/log.h"

#include <wx/cursor.h>

#include <cmath>
#include <cstdlib>

OscilloscopeZoomingTool::OscilloscopeZoomingTool(Oscilloscope* pOscilloscope)
    : mPanel(nullptr),
      mLastPixel(0, 0),
      mAnchorPixel(0, 0),
      mAnchor(0.0f, 0.0f),
      mAccumulated(0, 0),
      mState(2),
      mDragging(false),
      mOscilloscope(pOscilloscope),
      mWarpCount(0) {}

kvo::Vector2<int> OscilloscopeZoomingTool::glPixel(const wxMouseEvent& rEvent) const {
  return kvo::Vector2<int>(rEvent.GetX(), mOscilloscope->getPixelSize().y - rEvent.GetY());
}

void OscilloscopeZoomingTool::updateCursor() {
  if (!mOscilloscope) return;
  if (mState == 2) mOscilloscope->SetCursor(wxCursor(wxCURSOR_HAND));
}

kvo::Vector2<int> OscilloscopeZoomingTool::snapToAxis(kvo::Vector2<int> pDelta) {
  const auto lLength = [](const kvo::Vector2<int>& v) {
    return static_cast<int>(std::sqrt(static_cast<double>(v.x) * v.x + static_cast<double>(v.y) * v.y));
  };
  int lL = lLength(pDelta);
  if (static_cast<double>(std::abs(pDelta.x)) / lL < 0.4) pDelta.x = 0;
  lL = lLength(pDelta);
  if (static_cast<double>(std::abs(pDelta.y)) / lL < 0.4) pDelta.y = 0;
  return pDelta;
}

bool OscilloscopeZoomingTool::onLeftDown(wxMouseEvent& rEvent) {
  const kvo::Vector2<int> p = glPixel(rEvent);
  mLastPixel = p;
  mAnchorPixel = p;
  if (!mOscilloscope->HasCapture()) mOscilloscope->CaptureMouse();
  mOscilloscope->SetCursor(wxCursor(wxCURSOR_HAND));
  kvo::Vector3<double> lWorld;
  if (mOscilloscope->enableGLContext() && unprojectGL(mAnchorPixel, lWorld))
    mAnchor = kvo::Vector2<float>(static_cast<float>(lWorld.x), static_cast<float>(lWorld.y));
  else
    KVO_LOG(10, L"Warning: cannot calculate the zoom center point!");
  return true;
}

bool OscilloscopeZoomingTool::onMotion(wxMouseEvent& rEvent) {
  mState = 2;
  updateCursor();
  if (!mOscilloscope->HasCapture()) return false;
  const boost::shared_ptr<OscilloscopeModel> lModel = mOscilloscope->ObserverBase<OscilloscopeModel>::getModel();
  if (!lModel) return false;
  if (!rEvent.Dragging() || !rEvent.LeftIsDown()) return false;
  if (mWarpCount > 0) {
    --mWarpCount;
    return true;
  }
  mDragging = false;
  if (!mOscilloscope->enableGLContext()) return false;
  const kvo::Vector2<int> c = glPixel(rEvent);
  kvo::Vector2<int> d(c.x - mLastPixel.x, c.y - mLastPixel.y);
  mOscilloscope->SetCursor(wxCursor(wxCURSOR_HAND));
  d = snapToAxis(d);
  const kvo::Vector2<int> lSize = mOscilloscope->getPixelSize();
  const float lFx = static_cast<float>(d.x) / static_cast<float>(lSize.x > 0 ? lSize.x : 1);
  const float lFy = static_cast<float>(d.y) / static_cast<float>(lSize.y > 0 ? lSize.y : 1);
  lModel->panViewport(lFx, lFy);
  mOscilloscope->Refresh(false);
  mOscilloscope->Update();
  mLastPixel = c;
  return true;
}

bool OscilloscopeZoomingTool::onLeftUp(wxMouseEvent& rEvent) {
  mLastPixel = glPixel(rEvent);
  mDragging = false;
  if (mOscilloscope->HasCapture()) {
    mOscilloscope->ReleaseMouse();
    updateCursor();
  }
  mOscilloscope->Refresh(false);
  return true;
}

bool OscilloscopeZoomingTool::onMouseWheel(wxMouseEvent&) { return true; }

bool OscilloscopeZoomingTool::onKeyDown(wxKeyEvent& rEvent) {
  if (rEvent.GetKeyCode() != WXK_CONTROL) return false;
  mState = 2;
  updateCursor();
  return true;
}

bool OscilloscopeZoomingTool::onMouseCaptureLost(wxMouseCaptureLostEvent&) {
  mOscilloscope->SetCursor(*wxSTANDARD_CURSOR);
  return true;
}

bool OscilloscopeZoomingTool::draw() {
  updateCursor();
  return true;
}
