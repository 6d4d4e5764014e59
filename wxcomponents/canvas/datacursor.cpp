/*
 * Draws a data cursor in one pass over the GL state and keeps the mouse state its tools need. The
 * line and the dots are drawn in view units, then the text drawer switches to pixels for the
 * labels. Labels are placed twice when there is a box to avoid: a trial run measures them, then
 * the final run draws them and collects their boxes. The tool's handlers store positions and ask
 * for a repaint; they draw nothing themselves.
 */
#include "wxcomponents/canvas/datacursor.h"

#include "wxcomponents/canvas/glmisc.h"

#include "rizazureva/foundation/misc.h"
#include "rizazureva/foundation/unicode.h"

#include <wx/window.h>

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <iomanip>
#include <sstream>

namespace kvo {

std::wstring cursorValue(double pValue) {
  std::wostringstream lText;
  lText.imbue(getDefaultLocale());
  lText << std::fixed << std::setprecision(3) << pValue;
  return lText.str();
}

std::vector<kvo::Box3<double>> drawDataCursor(GLTextDrawer& rDrawer, const std::vector<DataCursorPoint>& pPoints,
                                              float pBottom, float pTop, const kvo::Vector2<int>& pMousePixel,
                                              int pHeight, const kvo::Box3<double>* pKeepClear) {
  std::vector<kvo::Box3<double>> lBoxes;
  if (pPoints.empty()) return lBoxes;
  glColor3f(1.0f, 1.0f, 1.0f);
  glBegin(GL_LINE_STRIP);
  glVertex2f(pPoints.front().mX, pTop);
  glVertex2f(pPoints.front().mX, pBottom);
  glEnd();
  if (pPoints.size() < 2) return lBoxes;

  std::vector<float> lVertices;  // x, y, red, green, blue
  for (const DataCursorPoint& rPoint : pPoints)
    lVertices.insert(lVertices.end(),
                     {rPoint.mX, rPoint.mY, rPoint.mColor.mRed, rPoint.mColor.mGreen, rPoint.mColor.mBlue});
  const GLsizei lCount = static_cast<GLsizei>(pPoints.size());
  // Both array pointers walk the same records of five floats: 20 bytes apart, position at byte 0,
  // colour at byte 8. GL keeps the addresses, so lVertices must stay unchanged until the last
  // glDrawArrays. GL_VERTEX_ARRAY is not enabled here; the caller must have it on.
  glVertexPointer(2, GL_FLOAT, 5 * sizeof(float), lVertices.data());
  glPointSize(8.0f);
  // White dots of 8 pixels go first and coloured ones of 5 on top, which leaves a ring 1.5 pixels
  // wide. The colour array must still be off here, or the white would not apply.
  glColor3f(1.0f, 1.0f, 1.0f);
  glDrawArrays(GL_POINTS, 0, lCount);
  glEnableClientState(GL_COLOR_ARRAY);
  glColorPointer(3, GL_FLOAT, 5 * sizeof(float), lVertices.data() + 2);
  glPointSize(5.0f);
  glDrawArrays(GL_POINTS, 0, lCount);
  glPointSize(1.0f);
  glDisableClientState(GL_COLOR_ARRAY);

  rDrawer.beginTextMode();
  const kvo::Vector3<double> lOffset = rDrawer.getOffset();
  rDrawer.setOffset(10.0, 0.0, 0.0);
  const int lFit = GLTextDrawer::FIT_HORIZONTALLY | GLTextDrawer::FIT_VERTICALLY;
  // Flips the mouse row to y up: in a view 600 pixels high, row 150 becomes 450.
  int lTopRow = pHeight - pMousePixel.y;
  // Below the box the labels would touch (4 pixels apart).
  const double lGap = 4.0;
  if (pKeepClear) {
    double lHighest = kvo::Math<double>::lowest();
    bool lTouches = false;
    for (std::size_t k = 0; k < pPoints.size(); ++k) {
      kvo::Box3<double> lBox;
      rDrawer.setPosition(pMousePixel.x, lTopRow - 14 * static_cast<int>(k), 0.0);
      if (!rDrawer.computePlacement(pPoints[k].mLabel.c_str(), GLTextDrawer::LEFT, lFit, lBox)) continue;
      lHighest = std::max(lHighest, lBox.mMax.y);
      lTouches = lTouches || kvo::TextPlacement::tooClose(lBox, *pKeepClear, lGap);
    }
    // The stack moves as a whole, which keeps the row spacing. With the highest label top at 430
    // and the box's lower edge at 400, it drops by ceil(430 - 396) = 34, so that top lands 4
    // pixels below the box.
    if (lTouches) lTopRow -= static_cast<int>(std::ceil(lHighest - (pKeepClear->mMin.y - lGap)));
  }
  for (std::size_t k = 0; k < pPoints.size(); ++k) {
    const int lRow = lTopRow - 14 * static_cast<int>(k);
    kvo::Box3<double> lBox;
    rDrawer.setPosition(pMousePixel.x, lRow, 0.0);
    if (rDrawer.computePlacement(pPoints[k].mLabel.c_str(), GLTextDrawer::LEFT, lFit, lBox)) lBoxes.push_back(lBox);
    rDrawer.setTextColor(pPoints[k].mColor);
    rDrawer.writeTextWithShadow(pMousePixel.x, lRow, pPoints[k].mLabel, GLTextDrawer::LEFT, lFit);
  }
  rDrawer.endTextMode();
  rDrawer.setOffset(lOffset);
  return lBoxes;
}

DataCursorTool::DataCursorTool(wxWindow* pView)
    : mMousePixel(kvo::Vector2<int>::lowest()),
      mMouseWorld(kvo::Vector3<double>::invalid()),
      mInside(false),
      mView(pView) {}

bool DataCursorTool::onLeaveWindow(wxMouseEvent&) {
  mInside = false;
  if (mView) mView->Refresh(false);
  return false;
}

bool DataCursorTool::onEnterWindow(wxMouseEvent&) {
  mInside = true;
  if (mView) mView->Refresh(false);
  return false;
}

bool DataCursorTool::trackMouse(wxMouseEvent& rEvent) {
  // Stored before the unprojection, so the pixel is current even when the answer is false.
  mMousePixel = kvo::Vector2<int>(rEvent.GetX(), rEvent.GetY());
  return unprojectGL(mMousePixel, mMouseWorld);
}

void DataCursorTool::refreshAndUpdate() {
  if (!mView) return;
  // Refresh only marks the window; Update then paints it before returning, so the tool's state
  // must be set before this call.
  mView->Refresh(false);
  mView->Update();
}

}  // namespace kvo
