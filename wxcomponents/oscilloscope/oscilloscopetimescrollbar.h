// The time scroll bar under an oscilloscope canvas: shows which part of the
// selected track's span [-d, 0] the viewport covers and moves the viewport
// when scrolled. Scroll units are 0.1 ms (1 s = 10000 units); a line step
// moves the view by half its width, dragging the thumb puts the view's left
// edge at the time the position stands for.
//
//   auto* lBar = new OscilloscopeTimeScrollbar(lPanel, 10051);
//   lBar->setModel(lModel, OscilloscopeModel::sSettingsFlag);
//   lBar->updateScrollbar();
//
// NoFocusEventHandler, pushed on a window, gives the focus back to the
// window that had it. GUI thread only.
#pragma once

#include "wxcomponents/oscilloscope/oscilloscopemodel.h"

#include "rizazureva/foundation/iobservable.h"

#include <wx/event.h>
#include <wx/panel.h>

class kvoScrollbar;

class NoFocusEventHandler : public wxEvtHandler {
 public:
  void onFocus(wxFocusEvent& rEvent);

 private:
  wxDECLARE_DYNAMIC_CLASS(NoFocusEventHandler);
  wxDECLARE_EVENT_TABLE();
};

class OscilloscopeTimeScrollbar : public wxPanel, public ObserverBase<OscilloscopeModel> {
 public:
  static const int sUnitsPerSecond = 10000;

  OscilloscopeTimeScrollbar();
  // Id, position, size and style come from the layout.
  OscilloscopeTimeScrollbar(wxWindow* pParent, wxWindowID pId = wxID_ANY, const wxPoint& pPosition = wxDefaultPosition,
                            const wxSize& pSize = wxDefaultSize, long pStyle = wxTAB_TRAVERSAL);

  // Loads "ID_OSCILLOSCOPETIMESCROLLBAR"; without its scroll bar (logged)
  // the panel stays inert.
  void CreateControls();
  // Range, thumb and position from the model; unchanged without a model or
  // a selected track with data.
  void updateScrollbar();
  bool observe(IObservable* pObservable, const ObserverFlags& pFlags) override;
  void onScroll(wxScrollEvent& rEvent);

  kvoScrollbar* getScrollbar() const { return mScrollbar; }
  int getRange() const { return mRange; }
  int getThumbSize() const { return mThumbSize; }
  int getPosition() const { return mPosition; }

 private:
  kvoScrollbar* mScrollbar;  // child window
  int mRange;
  int mThumbSize;  // also the page size
  int mPosition;

  wxDECLARE_DYNAMIC_CLASS(OscilloscopeTimeScrollbar);
  wxDECLARE_EVENT_TABLE();
};
