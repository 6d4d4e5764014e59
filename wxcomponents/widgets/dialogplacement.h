// Every dialog centred on the window it belongs to, each time it is shown.
//
// kvo::DialogPlacement is an event filter: for a moment after a dialog's
// show event it centres the dialog on its parent's top-level window whenever
// the dialog's size or position changes. Under a window manager GTK may map
// a dialog at the screen's origin, and first with a size of a pixel,
// whatever position was set before the show: the placement waits for the
// real size. Later moves are the user's. Dialogs without a shown parent are
// left to the toolkit, which centres them on the screen; frames keep their
// own placement.
//
//   kvo::DialogPlacement::install();   // once, early in OnInit
//
// GUI thread only. The filter lives to the process's end.
#pragma once

#include <wx/event.h>
#include <wx/eventfilter.h>
#include <wx/longlong.h>

#include <map>

namespace kvo {

class DialogPlacement : public wxEventFilter {
 public:
  // Adds the one filter to the framework's event processing (once).
  static void install();

  int FilterEvent(wxEvent& rEvent) override;

 private:
  DialogPlacement() = default;
  // Dialogs shown lately, with the time (ms) their placement ends.
  std::map<wxObject*, wxLongLong> mPending;
};

}  // namespace kvo
