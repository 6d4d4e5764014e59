/*
 * Converts mouse input into pan fractions and zoom steps for a derived tool. Events are flipped to
 * GL pixels by glPixel; panFractions measures from mLastPixel, zoomMotion from mAnchorPixel. A
 * zoom drag sums its moves, calls zoomStep, then reads zoomProjection to find where the anchor now
 * lies and warps the pointer there, so zoomProjection must already reflect the step. Releasing the
 * left button clears the drag state.
 */
#include "wxcomponents/canvas/pantool.h"

#include "wxcomponents/canvas/glmisc.h"

#include "rizazureva/foundation/globalsetting.h"
#include "rizazureva/foundation/log.h"

#include <wx/cursor.h>
#include <wx/gdicmn.h>
#include <wx/window.h>

#include <GL/gl.h>
#include <GL/glu.h>

#include <cmath>
#include <cstdlib>

namespace kvo {

PanTool::PanTool(wxWindow* pView, int pPanState)
    : mLastPixel(0, 0),
      mAnchorPixel(0, 0),
      mAnchor(0.0f, 0.0f),
      mState(pPanState),
      mDragging(false),
      mAccumulated(0, 0),
      mWarpCount(0),
      mView(pView),
      mPanState(pPanState) {}

kvo::Vector2<int> PanTool::glPixel(const wxMouseEvent& rEvent) const {
  // In a view 600 pixels high, an event at y 100 becomes 500; WarpPointer needs the reverse flip.
  return kvo::Vector2<int>(rEvent.GetX(), viewPixelSize().y - rEvent.GetY());
}

void PanTool::updateCursor() { setModeCursor(); }

bool PanTool::setModeCursor() {
  if (mState == mPanState) {
    if (mView) mView->SetCursor(wxCursor(wxCURSOR_HAND));
    return true;
  }
  if (mState == sZoomState) {
    if (mView) mView->SetCursor(wxCursor(mDragging ? wxCURSOR_BLANK : wxCURSOR_MAGNIFIER));
    return true;
  }
  return false;
}

kvo::Vector2<int> PanTool::snapToAxis(kvo::Vector2<int> pDelta) {
  const auto lLength = [](const kvo::Vector2<int>& v) {
    return static_cast<int>(std::sqrt(static_cast<double>(v.x) * v.x + static_cast<double>(v.y) * v.y));
  };
  int lL = lLength(pDelta);
  // A move of (40, 10) has integer length 41: 40 / 41 stays, 10 / 41 is about 0.24 and y becomes
  // 0. A zero move gives NaN, which fails the comparison, and stays zero.
  if (static_cast<double>(std::abs(pDelta.x)) / lL < 0.4) pDelta.x = 0;
  lL = lLength(pDelta);
  if (static_cast<double>(std::abs(pDelta.y)) / lL < 0.4) pDelta.y = 0;
  return pDelta;
}

kvo::Vector2<float> PanTool::panFractions(const kvo::Vector2<int>& pPixel) const {
  // mLastPixel is not advanced here; the caller does that once the step is used.
  const kvo::Vector2<int> d = snapToAxis(kvo::Vector2<int>(pPixel.x - mLastPixel.x, pPixel.y - mLastPixel.y));
  const kvo::Vector2<int> lSize = viewPixelSize();
  return kvo::Vector2<float>(static_cast<float>(d.x) / static_cast<float>(lSize.x > 0 ? lSize.x : 1),
                             static_cast<float>(d.y) / static_cast<float>(lSize.y > 0 ? lSize.y : 1));
}

double PanTool::zoomThreshold() {
  const wxSize lDisplay = wxGetDisplaySize();
  return 0.05 * std::sqrt(static_cast<double>(lDisplay.x) * lDisplay.x + static_cast<double>(lDisplay.y) * lDisplay.y);
}

void PanTool::zoomMotion(const kvo::Vector2<int>& pPixel) {
  mDragging = true;
  updateCursor();
  // The pointer is brought back after each motion, so the distance from the anchor is this
  // motion's move alone.
  mAccumulated += kvo::Vector2<int>(pPixel.x - mAnchorPixel.x, pPixel.y - mAnchorPixel.y);
  const double ax = mAccumulated.x;
  const double ay = mAccumulated.y;
  if (std::sqrt(ax * ax + ay * ay) > zoomThreshold()) {
    // On a 1920 by 1080 display the threshold is about 110. A sum of (-90, 70) is about 114 long,
    // so it gives zoomStep(0, -1). A tie goes to x.
    const int lAxis = std::abs(mAccumulated.x) >= std::abs(mAccumulated.y) ? 0 : 1;
    const int lMove = lAxis == 0 ? mAccumulated.x : mAccumulated.y;
    mAccumulated = kvo::Vector2<int>(0, 0);
    zoomStep(lAxis, lMove < 0 ? -1 : 1);
    // The anchor's pixel under the new box (moved when the box met a bound).
    const kvo::Box2<float> lBox = zoomProjection();
    GLdouble lProjection[16];
    GLdouble lModelview[16];
    GLint lViewport[4];
    // The GL stack serves only to compute the matrices; the pops give the view its own back.
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    kvo::safeGLOrtho(lBox.mMin.x, lBox.mMax.x, lBox.mMin.y, lBox.mMax.y, -1.0, 1.0);
    glGetDoublev(GL_PROJECTION_MATRIX, lProjection);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    glGetDoublev(GL_MODELVIEW_MATRIX, lModelview);
    glPopMatrix();
    glGetIntegerv(GL_VIEWPORT, lViewport);
    GLdouble x = 0.0, y = 0.0, z = 0.0;
    const GLint lRet = gluProject(mAnchor.x, mAnchor.y, 0.0, lModelview, lProjection, lViewport, &x, &y, &z);
    KVO_ASSERT(lRet == GL_TRUE, "Error: failed!");
    // If the projection fails, the old pixel stays and the pointer returns there.
    if (lRet == GL_TRUE)
      mAnchorPixel = kvo::Vector2<int>(static_cast<int>(std::lround(x)), static_cast<int>(std::lround(y)));
  }
  // Back to the anchor; the warp's own motion is skipped.
  if (pPixel.x != mAnchorPixel.x || pPixel.y != mAnchorPixel.y) {
    ++mWarpCount;
    mView->WarpPointer(mAnchorPixel.x, viewPixelSize().y - mAnchorPixel.y);
  }
}

void PanTool::drawZoomCrossHair(const kvo::Box2<float>& pBox) {
  if (!mDragging) return;
  const kvo::Color lColor = GlobalSetting::get()->getBackgroundColor().getContrastColor();
  glMatrixMode(GL_PROJECTION);
  glPushMatrix();
  glLoadIdentity();
  kvo::safeGLOrtho(pBox.mMin.x, pBox.mMax.x, pBox.mMin.y, pBox.mMax.y, -1.0, 1.0);
  glMatrixMode(GL_MODELVIEW);
  glPushMatrix();
  glLoadIdentity();
  glDisable(GL_LINE_STIPPLE);
  glLineWidth(1.0f);
  glColor4f(lColor.mRed, lColor.mGreen, lColor.mBlue, lColor.mAlpha);
  glBegin(GL_LINES);
  glVertex2f(mAnchor.x - 100000.0f, mAnchor.y);
  glVertex2f(mAnchor.x + 100000.0f, mAnchor.y);
  glVertex2f(mAnchor.x, mAnchor.y - 100000.0f);
  glVertex2f(mAnchor.x, mAnchor.y + 100000.0f);
  glEnd();
  glPopMatrix();
  glMatrixMode(GL_PROJECTION);
  glPopMatrix();
  glMatrixMode(GL_MODELVIEW);
}

bool PanTool::onLeftUp(wxMouseEvent& rEvent) {
  mLastPixel = glPixel(rEvent);
  // A zoom drag ends here: its remainder and pending warps do not carry over.
  mDragging = false;
  mAccumulated = kvo::Vector2<int>(0, 0);
  mWarpCount = 0;
  // ReleaseMouse may only be called while the capture is held. mDragging is already false, so the
  // zoom cursor is no longer blank.
  if (mView->HasCapture()) {
    mView->ReleaseMouse();
    updateCursor();
  }
  mView->Refresh(false);
  return true;
}

// Overrides the consuming default, so the wheel still reaches the view's own handlers.
bool PanTool::onMouseWheel(wxMouseEvent&) { return true; }

bool PanTool::onKeyDown(wxKeyEvent& rEvent) {
  if (rEvent.GetKeyCode() != WXK_CONTROL) return false;
  mState = mPanState;
  updateCursor();
  return true;
}

bool PanTool::onMouseCaptureLost(wxMouseCaptureLostEvent&) {
  // The capture is already gone here, so there is nothing to release.
  mView->SetCursor(*wxSTANDARD_CURSOR);
  return true;
}

}  // namespace kvo
