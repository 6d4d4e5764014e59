// The strip view's mouse tool: the left button (press, release, drag) puts
// the selection start and the play position at the pointer, the right
// button opens the view's popup menu; its overlay draws the selection line
// (orange), the labels of the preview's lowest and highest values and the
// times of the selection start (orange) and of the play position (green).
// The view owns the tool; the tool keeps a plain pointer to it.
#pragma once

#include "wxcomponents/canvas/itool.h"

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

 private:
  bool moveCursor(wxMouseEvent& rEvent);

  StripView* mView;
};
