// The panning tool of the time view: with the left button held the user
// drags the model's viewport (time and value range) so that the curves
// follow the pointer; drags near an axis move along that axis only. The
// cursor is a hand while the tool is active; the mouse wheel does nothing.
// Its zoom mode (see kvo::PanTool; no input selects it) steps the time
// scale or the tracks' Y scale about the anchor.
//
//   lCanvas->setActiveTool(boost::shared_ptr<kvo::ITool>(new OscilloscopeZoomingTool(lCanvas)));
//
// Positions are GL pixels: (x, canvas height - y). GUI thread only.
#pragma once

#include "wxcomponents/canvas/pantool.h"

#include "rizazureva/foundation/vector2.h"

class Oscilloscope;
class OscilloscopePanel;

// mState: 2 pan (the only mode any input selects), 1 zoom.
class OscilloscopeZoomingTool : public kvo::PanTool {
 public:
  explicit OscilloscopeZoomingTool(Oscilloscope* pOscilloscope);

  bool onLeftDown(wxMouseEvent& rEvent) override;
  // Pan mode, then drag.
  bool onMotion(wxMouseEvent& rEvent) override;
  bool draw() override;
  void updateCursor() override;

  // A motion in the current mode: false without the capture, a model, a
  // left drag or a GL context; a warp's own motion is skipped.
  bool drag(wxMouseEvent& rEvent);

  // One zoom step of a scale: pDirection < 0 times 1.5 while below pUpper,
  // > 0 divided by 2.5 while above pLower, the result taken up to 1, 2 or 5
  // times a power of ten; unchanged at a limit.
  static double stepScale(double pScale, int pDirection, double pUpper, double pLower);

  OscilloscopePanel* mPanel;
  Oscilloscope* mOscilloscope;

 protected:
  kvo::Vector2<int> viewPixelSize() const override;
  // x: the time scale, the anchor kept on its column; y: every track's Y
  // scale, the value range rebuilt about the anchor.
  void zoomStep(int pAxis, int pDirection) override;
  kvo::Box2<float> zoomProjection() override;
};
