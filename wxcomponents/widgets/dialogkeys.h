// The keys of every dialog, handled at one place for all of them.
//
// kvo::DialogKeys is an event filter. Escape in a dialog presses its escape
// button: the button of its escape id, or its wxID_CANCEL button when it
// has set none; a disabled escape button takes the key and does nothing. A
// dialog without such a button is closed as its close box closes it (its
// close handler decides); one whose escape id is wxID_NONE keeps the key.
// The filter sees the key where it starts, so a control or panel that
// keeps its key events from its parents cannot swallow it.
//
// A dialog whose focused control was hidden before it came up has no focus
// at all, and no key reaches any of its windows: when a dialog becomes
// active with the focus outside it, its first control that takes the
// keyboard focus gets it.
//
//   kvo::DialogKeys::install();              // once, early in OnInit
//   SetEscapeId(XRCID("ID_SKIPBT"));         // in a dialog: Escape is Skip
//
// GUI thread only. The filter lives to the process's end.
#pragma once

#include <wx/eventfilter.h>

class wxDialog;
class wxWindow;

namespace kvo {

class DialogKeys : public wxEventFilter {
 public:
  // Adds the one filter to the framework's event processing (once).
  static void install();

  int FilterEvent(wxEvent& rEvent) override;

  // What Escape does in pDialog (above); false when the dialog keeps the key.
  static bool escape(wxDialog* pDialog);
  // The first window of pParent's tree, in tab order, that takes the
  // keyboard focus; null when none does.
  static wxWindow* firstFocusable(wxWindow* pParent);

 private:
  DialogKeys() = default;
};

}  // namespace kvo
