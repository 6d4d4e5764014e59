#include "wxcomponents/oscilloscope/oscilloscopezoomingtool.h"

#include "wxcomponents/canvas/glmisc.h"
#include "wxcomponents/oscilloscope/oscilloscope.h"

#include "rizazureva/foundation/log.h"

#include <wx/cursor.h>

OscilloscopeZoomingTool::OscilloscopeZoomingTool(Oscilloscope* pOscilloscope)
    : kvo::PanTool(pOscilloscope, 2),
      mPanel(nullptr),
      mAccumulated(0, 0),
      mOscilloscope(pOscilloscope),
      mWarpCount(0) {}

kvo::Vector2<int> OscilloscopeZoomingTool::viewPixelSize() const { return mOscilloscope->getPixelSize(); }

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
  mOscilloscope->SetCursor(wxCursor(wxCURSOR_HAND));
  const kvo::Vector2<float> lStep = panFractions(c);
  lModel->panViewport(lStep.x, lStep.y);
  mOscilloscope->Refresh(false);
  mOscilloscope->Update();
  mLastPixel = c;
  return true;
}

bool OscilloscopeZoomingTool::draw() {
  updateCursor();
  return true;
}
