// The panning tool of the time view: with the left button held the user
// drags the model's viewport (time and value range) so that the curves
// follow the pointer; drags near an axis move along that axis only. The
// cursor is a hand while the tool is active; the mouse wheel does nothing.
//
//   lCanvas->setActiveTool(boost::shared_ptr<kvo::ITool>(new OscilloscopeZoomingTool(lCanvas)));
//
// Positions are GL pixels: (x, canvas height - y). GUI thread only.
#pragma once

#include "wxcomponents/canvas/itool.h"

#include "rizazureva/foundation/vector2.h"

class Oscilloscope;
class OscilloscopePanel;

class OscilloscopeZoomingTool : public kvo::ToolBase {
 public:
  explicit OscilloscopeZoomingTool(Oscilloscope* pOscilloscope);

  bool onLeftDown(wxMouseEvent& rEvent) override;
  bool onLeftUp(wxMouseEvent& rEvent) override;
  bool onMotion(wxMouseEvent& rEvent) override;
  bool onMouseWheel(wxMouseEvent& rEvent) override;
  bool onKeyDown(wxKeyEvent& rEvent) override;
  bool onMouseCaptureLost(wxMouseCaptureLostEvent& rEvent) override;
  bool draw() override;

  void updateCursor();

  // The pan step: d with axis snapping (a component is cleared when below
  // 0.4 of the move's integer length).
  static kvo::Vector2<int> snapToAxis(kvo::Vector2<int> pDelta);

  OscilloscopePanel* mPanel;
  kvo::Vector2<int> mLastPixel;
  kvo::Vector2<int> mAnchorPixel;
  kvo::Vector2<float> mAnchor;
  kvo::Vector2<int> mAccumulated;
  int mState;  // 2 pan (the only mode any input selects)
  bool mDragging;
  Oscilloscope* mOscilloscope;
  int mWarpCount;

 private:
  kvo::Vector2<int> glPixel(const wxMouseEvent& rEvent) const;
};
