// The data cursor of the views' selection tools: a white vertical line
// through the first point and, from two points on, a white-ringed dot in
// each point's colour with the points' labels stacked down from the mouse
// (14 pixels apart, 10 to its right, kept inside the view and below a box
// they would touch, such as the selection's statistics). DataCursorTool,
// the tools' base, follows the mouse: its window pixel, its point in view
// units and whether it is inside the view, which is repainted when the
// mouse enters or leaves.
//
//   std::vector<kvo::DataCursorPoint> lPoints{{lTime, lValue, lColour, L"Acceleration X: 1.250 m/s2"}, ...};
//   kvo::drawDataCursor(lView->getTextDrawer(), lPoints, lBottom, lTop, lMousePixel, lViewHeight);
//
// Drawing happens while the view draws: GL context current, view units in
// the projection. GUI thread only; a tool keeps a plain pointer to its view.
#pragma once

#include "wxcomponents/canvas/gltextdrawer.h"
#include "wxcomponents/canvas/itool.h"

#include "rizazureva/foundation/box3.h"
#include "rizazureva/foundation/colorkvo.h"
#include "rizazureva/foundation/vector2.h"
#include "rizazureva/foundation/vector3.h"

#include <string>
#include <vector>

namespace kvo {

struct DataCursorPoint {
  float mX;  // view units
  float mY;
  kvo::Color mColor;
  std::wstring mLabel;
};

// A value of a label: fixed notation with three decimals in the language's
// number format (the library's default locale), as every number the user
// reads: "3,507" in German.
std::wstring cursorValue(double pValue);

// pBottom, pTop: the line's ends in view units; pMousePixel: the mouse in
// window pixels (y down); pHeight: the view's height in pixels; pKeepClear,
// when given: a box (pixels, y up) the labels move below when they would
// touch it.
// Answers the labels' boxes (pixels, y up).
std::vector<kvo::Box3<double>> drawDataCursor(GLTextDrawer& rDrawer, const std::vector<DataCursorPoint>& pPoints,
                                              float pBottom, float pTop, const kvo::Vector2<int>& pMousePixel,
                                              int pHeight, const kvo::Box3<double>* pKeepClear = nullptr);

class DataCursorTool : public ToolBase {
 public:
  explicit DataCursorTool(wxWindow* pView);

  bool onLeaveWindow(wxMouseEvent& rEvent) override;
  bool onEnterWindow(wxMouseEvent& rEvent) override;

  kvo::Vector2<int> mMousePixel;
  kvo::Vector3<double> mMouseWorld;
  bool mInside;

 protected:
  // Stores the event's position and its world point; false when it cannot
  // be unprojected.
  bool trackMouse(wxMouseEvent& rEvent);
  // Repaints the view at once.
  void refreshAndUpdate();

 private:
  wxWindow* mView;
};

}  // namespace kvo
