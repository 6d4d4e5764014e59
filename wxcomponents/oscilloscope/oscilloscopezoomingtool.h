// The panning tool of the time view: with the left button held the user
// drags the model's viewport (time and value range) so that the curves
// follow the pointer; drags near an axis move along that axis only. The
// cursor is a hand while the tool is active; the mouse wheel does nothing.
//
//   lCanvas->setActiveTool(boost::shared_ptr<kvo::ITool>(new OscilloscopeZoomingTool(lCanvas)));
//
// Positions are GL pixels: (x, canvas height - y). GUI thread only.
#pragma once

#include "wxcomponents/canvas/pantool.h"

#include "rizazureva/foundation/vector2.h"

class Oscilloscope;
class OscilloscopePanel;

// mState: 2 pan (the only mode any input selects).
class OscilloscopeZoomingTool : public kvo::PanTool {
 public:
  explicit OscilloscopeZoomingTool(Oscilloscope* pOscilloscope);

  bool onLeftDown(wxMouseEvent& rEvent) override;
  bool onMotion(wxMouseEvent& rEvent) override;
  bool draw() override;

  OscilloscopePanel* mPanel;
  kvo::Vector2<int> mAccumulated;
  Oscilloscope* mOscilloscope;
  int mWarpCount;

 protected:
  kvo::Vector2<int> viewPixelSize() const override;
};
