// The event handler in front of an OpenGL view that hands seventeen kinds of
// mouse, key and mouse-capture events to the view's active tool (see
// itool.h). View provides getActiveTool(), returning kvo::ITool* or null.
//
//   MyView::MyView(...) : GLCanvas(...) {
//     PushEventHandler(new ToolContainer<MyView>(this));
//   }
//   MyView::~MyView() { PopEventHandler(true); }
//
// Without an active tool every one of the seventeen kinds is consumed: the
// view's own handlers never see it. With a tool, the tool's answer becomes
// the event's skipped flag. The tool is looked up anew for every event. Other
// events (paint, size, focus, commands) pass through untouched. GUI thread
// only; the container owns nothing.
#pragma once

#include "wxcomponents/canvas/itool.h"

#include <wx/event.h>

template <class View>
class ToolContainer : public wxEvtHandler {
 public:
  explicit ToolContainer(View* pView) : mView(pView) {
    Bind(wxEVT_MOTION, &ToolContainer::onMotion, this);
    Bind(wxEVT_LEFT_DOWN, &ToolContainer::onLeftDown, this);
    Bind(wxEVT_LEFT_UP, &ToolContainer::onLeftUp, this);
    Bind(wxEVT_LEFT_DCLICK, &ToolContainer::onLeftDClick, this);
    Bind(wxEVT_RIGHT_UP, &ToolContainer::onRightUp, this);
    Bind(wxEVT_RIGHT_DOWN, &ToolContainer::onRightDown, this);
    Bind(wxEVT_RIGHT_DCLICK, &ToolContainer::onRightDClick, this);
    Bind(wxEVT_MOUSEWHEEL, &ToolContainer::onMouseWheel, this);
    Bind(wxEVT_MIDDLE_UP, &ToolContainer::onMiddleUp, this);
    Bind(wxEVT_MIDDLE_DOWN, &ToolContainer::onMiddleDown, this);
    Bind(wxEVT_MIDDLE_DCLICK, &ToolContainer::onMiddleDClick, this);
    Bind(wxEVT_ENTER_WINDOW, &ToolContainer::onEnterWindow, this);
    Bind(wxEVT_LEAVE_WINDOW, &ToolContainer::onLeaveWindow, this);
    Bind(wxEVT_KEY_DOWN, &ToolContainer::onKeyDown, this);
    Bind(wxEVT_KEY_UP, &ToolContainer::onKeyUp, this);
    Bind(wxEVT_MOUSE_CAPTURE_LOST, &ToolContainer::onMouseCaptureLost, this);
    Bind(wxEVT_MOUSE_CAPTURE_CHANGED, &ToolContainer::onMouseCaptureChanged, this);
  }

 private:
  // wx clears the skipped flag before calling a handler, so returning
  // without a tool consumes the event.
  template <typename EventT>
  void forward(bool (kvo::ITool::*pSlot)(EventT&), EventT& rEvent) {
    kvo::ITool* lTool = mView->getActiveTool();
    if (!lTool) return;
    const bool lSkip = (lTool->*pSlot)(rEvent);
    rEvent.Skip(lSkip);
  }

  void onMotion(wxMouseEvent& rEvent) { forward(&kvo::ITool::onMotion, rEvent); }
  void onLeftDown(wxMouseEvent& rEvent) { forward(&kvo::ITool::onLeftDown, rEvent); }
  void onLeftUp(wxMouseEvent& rEvent) { forward(&kvo::ITool::onLeftUp, rEvent); }
  void onLeftDClick(wxMouseEvent& rEvent) { forward(&kvo::ITool::onLeftDClick, rEvent); }
  void onRightUp(wxMouseEvent& rEvent) { forward(&kvo::ITool::onRightUp, rEvent); }
  void onRightDown(wxMouseEvent& rEvent) { forward(&kvo::ITool::onRightDown, rEvent); }
  void onRightDClick(wxMouseEvent& rEvent) { forward(&kvo::ITool::onRightDClick, rEvent); }
  void onMouseWheel(wxMouseEvent& rEvent) { forward(&kvo::ITool::onMouseWheel, rEvent); }
  void onMiddleUp(wxMouseEvent& rEvent) { forward(&kvo::ITool::onMiddleUp, rEvent); }
  void onMiddleDown(wxMouseEvent& rEvent) { forward(&kvo::ITool::onMiddleDown, rEvent); }
  void onMiddleDClick(wxMouseEvent& rEvent) { forward(&kvo::ITool::onMiddleDClick, rEvent); }
  void onEnterWindow(wxMouseEvent& rEvent) { forward(&kvo::ITool::onEnterWindow, rEvent); }
  void onLeaveWindow(wxMouseEvent& rEvent) { forward(&kvo::ITool::onLeaveWindow, rEvent); }
  void onKeyDown(wxKeyEvent& rEvent) { forward(&kvo::ITool::onKeyDown, rEvent); }
  void onKeyUp(wxKeyEvent& rEvent) { forward(&kvo::ITool::onKeyUp, rEvent); }
  void onMouseCaptureLost(wxMouseCaptureLostEvent& rEvent) { forward(&kvo::ITool::onMouseCaptureLost, rEvent); }
  void onMouseCaptureChanged(wxMouseCaptureChangedEvent& rEvent) {
    forward(&kvo::ITool::onMouseCaptureChanged, rEvent);
  }

  View* mView;
};
