// A mouse tool of an OpenGL view (selection, zooming, cursors) and its
// do-nothing default. The view's ToolContainer hands each of seventeen mouse,
// key and capture events to the view's active tool; the answer becomes the
// event's skipped flag:
//   true  - the event goes on to the view's own handlers and wx's default
//           processing;
//   false - the tool consumed it.
// The container writes the answer after the call, so it replaces any Skip the
// tool made itself. draw paints the tool's overlay near the end of the view's
// render, with the view's GL context current; its result is ignored.
//
// A view holds its active tool by boost::shared_ptr<kvo::ITool>; a tool
// keeps a plain pointer to its view or panel.
#pragma once

#include <wx/event.h>

namespace kvo {

struct ITool {
  virtual ~ITool() {}
  virtual bool onLeftDown(wxMouseEvent& rEvent) = 0;
  virtual bool onLeftUp(wxMouseEvent& rEvent) = 0;
  virtual bool onMiddleDown(wxMouseEvent& rEvent) = 0;
  virtual bool onMiddleUp(wxMouseEvent& rEvent) = 0;
  virtual bool onRightDown(wxMouseEvent& rEvent) = 0;
  virtual bool onRightUp(wxMouseEvent& rEvent) = 0;
  virtual bool onMotion(wxMouseEvent& rEvent) = 0;
  virtual bool onLeftDClick(wxMouseEvent& rEvent) = 0;
  virtual bool onMiddleDClick(wxMouseEvent& rEvent) = 0;
  virtual bool onRightDClick(wxMouseEvent& rEvent) = 0;
  virtual bool onLeaveWindow(wxMouseEvent& rEvent) = 0;
  virtual bool onEnterWindow(wxMouseEvent& rEvent) = 0;
  virtual bool onMouseWheel(wxMouseEvent& rEvent) = 0;
  virtual bool onKeyUp(wxKeyEvent& rEvent) = 0;
  virtual bool onKeyDown(wxKeyEvent& rEvent) = 0;
  virtual bool onMouseCaptureLost(wxMouseCaptureLostEvent& rEvent) = 0;
  virtual bool onMouseCaptureChanged(wxMouseCaptureChangedEvent& rEvent) = 0;
  virtual bool draw() = 0;
};

// Consumes every event and draws nothing; concrete tools override what they
// handle.
struct ToolBase : public ITool {
  bool onLeftDown(wxMouseEvent&) override { return false; }
  bool onLeftUp(wxMouseEvent&) override { return false; }
  bool onMiddleDown(wxMouseEvent&) override { return false; }
  bool onMiddleUp(wxMouseEvent&) override { return false; }
  bool onRightDown(wxMouseEvent&) override { return false; }
  bool onRightUp(wxMouseEvent&) override { return false; }
  bool onMotion(wxMouseEvent&) override { return false; }
  bool onLeftDClick(wxMouseEvent&) override { return false; }
  bool onMiddleDClick(wxMouseEvent&) override { return false; }
  bool onRightDClick(wxMouseEvent&) override { return false; }
  bool onLeaveWindow(wxMouseEvent&) override { return false; }
  bool onEnterWindow(wxMouseEvent&) override { return false; }
  bool onMouseWheel(wxMouseEvent&) override { return false; }
  bool onKeyUp(wxKeyEvent&) override { return false; }
  bool onKeyDown(wxKeyEvent&) override { return false; }
  bool onMouseCaptureLost(wxMouseCaptureLostEvent&) override { return false; }
  bool onMouseCaptureChanged(wxMouseCaptureChangedEvent&) override { return false; }
  bool draw() override { return false; }
};

}  // namespace kvo
