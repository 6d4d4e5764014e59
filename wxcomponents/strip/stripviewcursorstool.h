// The strip view's mouse tool: the left button (press, release, drag) puts
// the selection start and the play position at the pointer, the right
// button opens the view's popup menu; its overlay draws the selection line
// (orange), the labels of the preview's lowest and highest values and the
// times of the selection start (orange) and of the play position (green),
// each moved right of the view's axis labels and of the labels before it
// that it would touch. The view owns the tool; the tool keeps a plain
// pointer to it.
#pragma once

#include "wxcomponents/canvas/itool.h"

#include "rizazureva/foundation/box3.h"

#include <string>
#include <vector>

class StripView;

class StripViewCursorsTool : public kvo::ToolBase {
 public:
  explicit StripViewCursorsTool(StripView* pView);
  ~StripViewCursorsTool() override;

  bool onLeftDown(wxMouseEvent& rEvent) override;
  bool onLeftUp(wxMouseEvent& rEvent) override;
  bool onRightDown(wxMouseEvent& rEvent) override;
  bool onMotion(wxMouseEvent& rEvent) override;
  bool draw() override;

  // The boxes (pixels, origin at the lower left) of the labels of the last
  // draw: lowest, highest, selection start, play position.
  const std::vector<kvo::Box3<double>>& getLabelBoxes() const { return mLabelBoxes; }

 private:
  bool moveCursor(wxMouseEvent& rEvent);
  // Writes pText as the drawer does at (pX, pY), moved right until it keeps
  // clear of the boxes taken; its box is taken then.
  void writeClear(int pX, int pY, const std::wstring& pText, int pMode, int pFitFlags, bool pShadow,
                  std::vector<kvo::Box3<double>>& rTaken);

  StripView* mView;
  std::vector<kvo::Box3<double>> mLabelBoxes;
};
