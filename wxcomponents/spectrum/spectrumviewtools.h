// The mouse tools of the frequency view.
//
// SpectrumViewSelectionTool (the view's default): a left press and drag
// marks the setting's peak range, snapped to the bins (Shift moves its
// maximum once it is active); a right press shows the view's context menu
// with "Remove peak range" enabled while a range is active; while the data
// do not stream, a data cursor shows the bin nearest to the mouse on every
// visible spectrum.
// SpectrumViewZoomingTool: a left drag pans the model's view box, snapped to
// an axis, stopping at the allowed ranges. Its zoom mode (see kvo::PanTool;
// no input selects it) scales the box about the anchor.
//
//   lView->setActiveTool(new SpectrumViewZoomingTool(lView));
//
// GUI thread only; the tools keep a plain pointer to their view.
#pragma once

#include "wxcomponents/canvas/datacursor.h"
#include "wxcomponents/canvas/itool.h"
#include "wxcomponents/canvas/pantool.h"

#include "rizazureva/foundation/vector2.h"
#include "rizazureva/foundation/vector3.h"

#include <boost/shared_ptr.hpp>

#include <string>
#include <vector>

class SpectrumView;
struct SpectrumModel;

class SpectrumViewSelectionTool : public kvo::DataCursorTool {
 public:
  explicit SpectrumViewSelectionTool(SpectrumView* pView);

  bool onLeftDown(wxMouseEvent& rEvent) override;
  bool onLeftUp(wxMouseEvent& rEvent) override;
  bool onRightDown(wxMouseEvent& rEvent) override;
  bool onMotion(wxMouseEvent& rEvent) override;
  bool draw() override;

  // The nearest multiple of pResolution, halves away from zero; 0 for a
  // resolution of 0.
  static double snap(double pHz, double pResolution);
  // Whether hovering repaints: the first spectrum's reader is not running
  // (a missing wrapper, device or reader counts as not running).
  static bool isHoverRepaintNeeded(SpectrumModel& rModel);

  SpectrumView* mSpectrumView;
  bool mSelecting;
  std::vector<std::wstring> mLastLabels;  // the data cursor's labels, in order, since the last clear

 private:
  boost::shared_ptr<SpectrumModel> getModel();
  // Sets the peak range's end from the snapped mouse frequency; pMax: the
  // maximum, else the minimum.
  void moveRangeEnd(bool pMax);
};

// mState: 0 pan (the only mode any input selects), 1 zoom.
class SpectrumViewZoomingTool : public kvo::PanTool {
 public:
  explicit SpectrumViewZoomingTool(SpectrumView* pView);

  bool onLeftDown(wxMouseEvent& rEvent) override;
  bool onRightDown(wxMouseEvent& rEvent) override;
  // Pan mode, then drag.
  bool onMotion(wxMouseEvent& rEvent) override;
  bool onLeaveWindow(wxMouseEvent& rEvent) override;
  bool onEnterWindow(wxMouseEvent& rEvent) override;
  bool draw() override;
  void updateCursor() override;

  // A motion in the current mode: false only without the capture; a warp's
  // own motion is skipped.
  bool drag(wxMouseEvent& rEvent);

  // The factor of one zoom step of an extent: pDirection < 0 1.5, > 0 1 / 2.5
  // while the extent is above pLower, else 1.
  static float stepFactor(double pExtent, int pDirection, double pLower);

  SpectrumView* mSpectrumView;

 protected:
  kvo::Vector2<int> viewPixelSize() const override;
  // The box's width (x, down to 1 Hz) or height (y) about the anchor.
  void zoomStep(int pAxis, int pDirection) override;
  kvo::Box2<float> zoomProjection() override;
};
