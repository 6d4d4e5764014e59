// What the views' panning tools share: positions in GL pixels (x, view
// height - y), the pan step from the last position snapped to an axis as
// fractions of the view's size, the hand cursor while panning, releasing
// the mouse on the left button's release, Control returning to panning and
// a wheel that does nothing. The tools add the press, the drag and what a
// pan moves.
//
// The zoom mode (mState sZoomState) is held but no input selects it: every
// motion and Control return to panning. A zoom drag (dragZoom) keeps the
// pointer on the anchor, sums the moves and, once they exceed 0.05 of the
// display's diagonal, steps the scale of the axis moved most (left or down:
// out, right or up: in) with the anchor kept on its pixel; a cross-hair
// marks the anchor meanwhile.
//
//   class MyPanTool : public kvo::PanTool {
//     MyPanTool(MyView* pView) : kvo::PanTool(pView, 0), mMyView(pView) {}
//     kvo::Vector2<int> viewPixelSize() const override { return mMyView->getPixelSize(); }
//     void zoomStep(int pAxis, int pDirection) override;  // scales the view about mAnchor
//     kvo::Box2<float> zoomProjection() override { return mMyView->getBox(); }
//   };
//
// GUI thread only; the tool keeps a plain pointer to its view.
#pragma once

#include "wxcomponents/canvas/itool.h"

#include "rizazureva/foundation/box2.h"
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

  static const int sZoomState = 1;

  // The hand cursor while panning; the tools add an assertion for a mode
  // neither panning nor zooming.
  virtual void updateCursor();
  // The hand while panning, the magnifier in the zoom mode (blank while a
  // zoom drag runs); false, the cursor unchanged, for any other mode.
  bool setModeCursor();

  // The pan step: d with axis snapping (a component is cleared when below
  // 0.4 of the move's integer length).
  static kvo::Vector2<int> snapToAxis(kvo::Vector2<int> pDelta);
  // The summed move that makes a zoom step: 0.05 of the display's diagonal.
  static double zoomThreshold();

  kvo::Vector2<int> mLastPixel;
  kvo::Vector2<int> mAnchorPixel;
  kvo::Vector2<float> mAnchor;
  int mState;
  bool mDragging;
  kvo::Vector2<int> mAccumulated;  // the zoom drag's moves since the last step
  int mWarpCount;                  // motions of the pointer's warps still to skip

 protected:
  // The zoom drag's step along pAxis (0 x, 1 y); pDirection < 0: out, > 0: in.
  virtual void zoomStep(int pAxis, int pDirection) = 0;
  // The box the view projects with after a zoom step.
  virtual kvo::Box2<float> zoomProjection() = 0;
  // The view's size in pixels as the view keeps it.
  virtual kvo::Vector2<int> viewPixelSize() const = 0;
  kvo::Vector2<int> glPixel(const wxMouseEvent& rEvent) const;
  // The snapped move from mLastPixel to pPixel in fractions of the view's
  // width and height.
  kvo::Vector2<float> panFractions(const kvo::Vector2<int>& pPixel) const;
  // One motion of a zoom drag to pPixel: the move from the anchor is summed,
  // a step follows past the threshold (the anchor's pixel then recomputed
  // through zoomProjection) and the pointer returns to the anchor. Needs the
  // view's GL context current.
  void zoomMotion(const kvo::Vector2<int>& pPixel);
  // The anchor's cross-hair in the contrast colour of the background while a
  // zoom drag runs, through the projection of pBox.
  void drawZoomCrossHair(const kvo::Box2<float>& pBox);

 private:
  wxWindow* mView;
  int mPanState;
};

}  // namespace kvo
