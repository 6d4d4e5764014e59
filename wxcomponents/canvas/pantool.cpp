#include "wxcomponents/canvas/pantool.h"

#include <wx/cursor.h>
#include <wx/window.h>

#include <cmath>
#include <cstdlib>

namespace kvo {

PanTool::PanTool(wxWindow* pView, int pPanState)
    : mLastPixel(0, 0),
      mAnchorPixel(0, 0),
      mAnchor(0.0f, 0.0f),
      mState(pPanState),
      mDragging(false),
      mView(pView),
      mPanState(pPanState) {}

kvo::Vector2<int> PanTool::glPixel(const wxMouseEvent& rEvent) const {
  return kvo::Vector2<int>(rEvent.GetX(), viewPixelSize().y - rEvent.GetY());
}

void PanTool::updateCursor() {
  if (mView && mState == mPanState) mView->SetCursor(wxCursor(wxCURSOR_HAND));
}

kvo::Vector2<int> PanTool::snapToAxis(kvo::Vector2<int> pDelta) {
  const auto lLength = [](const kvo::Vector2<int>& v) {
    return static_cast<int>(std::sqrt(static_cast<double>(v.x) * v.x + static_cast<double>(v.y) * v.y));
  };
  int lL = lLength(pDelta);
  if (static_cast<double>(std::abs(pDelta.x)) / lL < 0.4) pDelta.x = 0;
  lL = lLength(pDelta);
  if (static_cast<double>(std::abs(pDelta.y)) / lL < 0.4) pDelta.y = 0;
  return pDelta;
}

kvo::Vector2<float> PanTool::panFractions(const kvo::Vector2<int>& pPixel) const {
  const kvo::Vector2<int> d = snapToAxis(kvo::Vector2<int>(pPixel.x - mLastPixel.x, pPixel.y - mLastPixel.y));
  const kvo::Vector2<int> lSize = viewPixelSize();
  return kvo::Vector2<float>(static_cast<float>(d.x) / static_cast<float>(lSize.x > 0 ? lSize.x : 1),
                             static_cast<float>(d.y) / static_cast<float>(lSize.y > 0 ? lSize.y : 1));
}

bool PanTool::onLeftUp(wxMouseEvent& rEvent) {
  mLastPixel = glPixel(rEvent);
  mDragging = false;
  if (mView->HasCapture()) {
    mView->ReleaseMouse();
    updateCursor();
  }
  mView->Refresh(false);
  return true;
}

bool PanTool::onMouseWheel(wxMouseEvent&) { return true; }

bool PanTool::onKeyDown(wxKeyEvent& rEvent) {
  if (rEvent.GetKeyCode() != WXK_CONTROL) return false;
  mState = mPanState;
  updateCursor();
  return true;
}

bool PanTool::onMouseCaptureLost(wxMouseCaptureLostEvent&) {
  mView->SetCursor(*wxSTANDARD_CURSOR);
  return true;
}

}  // namespace kvo
