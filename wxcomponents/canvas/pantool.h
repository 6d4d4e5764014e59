// What the views' panning tools share: positions in GL pixels (x, view
// height - y), the pan step from the last position snapped to an axis as
// fractions of the view's size, the hand cursor while panning, releasing
// the mouse on the left button's release, Control returning to panning and
// a wheel that does nothing. The tools add the press, the drag and what a
// pan moves.
//
//   class MyPanTool : public kvo::PanTool {
//     MyPanTool(MyView* pView) : kvo::PanTool(pView, 0), mMyView(pView) {}
//     kvo::Vector2<int> viewPixelSize() const override { return mMyView->getPixelSize(); }
//   };
//
// GUI thread only; the tool keeps a plain pointer to its view.
#pragma once

#include "wxcomponents/canvas/itool.h"

#include "rizazureva/foundation/vector2.h"

class wxWindow;

namespace kvo {

class PanTool : public ToolBase {
 public:
  // pPanState: the value of mState that means panning.
  PanTool(wxWindow* pView, int pPanState);

  bool onLeftUp(wxMouseEvent& rEvent) override;
  bool onMouseWheel(wxMouseEvent& rEvent) override;
  bool onKeyDown(wxKeyEvent& rEvent) override;
  bool onMouseCaptureLost(wxMouseCaptureLostEvent& rEvent) override;

  // The hand cursor while panning.
  void updateCursor();

  // The pan step: d with axis snapping (a component is cleared when below
  // 0.4 of the move's integer length).
  static kvo::Vector2<int> snapToAxis(kvo::Vector2<int> pDelta);

  kvo::Vector2<int> mLastPixel;
  kvo::Vector2<int> mAnchorPixel;
  kvo::Vector2<float> mAnchor;
  int mState;
  bool mDragging;

 protected:
  // The view's size in pixels as the view keeps it.
  virtual kvo::Vector2<int> viewPixelSize() const = 0;
  kvo::Vector2<int> glPixel(const wxMouseEvent& rEvent) const;
  // The snapped move from mLastPixel to pPixel in fractions of the view's
  // width and height.
  kvo::Vector2<float> panFractions(const kvo::Vector2<int>& pPixel) const;

 private:
  wxWindow* mView;
  int mPanState;
};

}  // namespace kvo
