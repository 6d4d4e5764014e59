/*
 * Acts on events before the windows they belong to see them, for dialogs only. An activation
 * queues a later check that gives the focus to the first usable control when none inside the
 * dialog holds it. An unmodified Escape is traced from its source window to the enclosing dialog
 * and turned into a button click or a close. Other events pass on untouched, and so does Escape
 * when the dialog opts out of it.
 */
#include "wxcomponents/widgets/dialogkeys.h"

#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/toplevel.h>

namespace kvo {
namespace {

// After the activation's own focus events: the window that had the focus
// inside the dialog has it again by then.
void focusInsideLater(wxDialog* pDialog) {
  // Calls pending for a dialog that goes are dropped with it.
  pDialog->CallAfter([pDialog]() {
    // Tested when the queued call runs, not when it is queued: the dialog may have been hidden, or
    // have lost the activation, in between, and taking the focus then would pull it from another
    // window.
    if (!pDialog->IsShown() || pDialog->IsBeingDeleted() || !pDialog->IsActive()) return;
    wxWindow* lFocus = wxWindow::FindFocus();
    // A focus the framework still names may lie in a window hidden since.
    if (lFocus && wxGetTopLevelParent(lFocus) == pDialog && lFocus->IsShownOnScreen()) return;
    if (wxWindow* lFirst = DialogKeys::firstFocusable(pDialog)) lFirst->SetFocus();
  });
}

}  // namespace

void DialogKeys::install() {
  static DialogKeys* sFilter = nullptr;
  if (sFilter) return;
  sFilter = new DialogKeys;
  wxEvtHandler::AddFilter(sFilter);
}

int DialogKeys::FilterEvent(wxEvent& rEvent) {
  const wxEventType lType = rEvent.GetEventType();
  if (lType == wxEVT_ACTIVATE) {
    wxDialog* lDialog = dynamic_cast<wxDialog*>(rEvent.GetEventObject());
    if (lDialog && static_cast<wxActivateEvent&>(rEvent).GetActive()) focusInsideLater(lDialog);
    // Skipped even after queuing the check, so the dialog's own activation handling still runs.
    return Event_Skip;
  }
  if (lType != wxEVT_CHAR_HOOK) return Event_Skip;
  const wxKeyEvent& rKey = static_cast<const wxKeyEvent&>(rEvent);
  if (rKey.GetKeyCode() != WXK_ESCAPE || rKey.HasAnyModifiers()) return Event_Skip;
  wxWindow* lSource = dynamic_cast<wxWindow*>(rEvent.GetEventObject());
  wxDialog* lDialog = lSource ? dynamic_cast<wxDialog*>(wxGetTopLevelParent(lSource)) : nullptr;
  if (!lDialog || !lDialog->IsShown() || lDialog->IsBeingDeleted()) return Event_Skip;
  return escape(lDialog) ? Event_Processed : Event_Skip;
}

bool DialogKeys::escape(wxDialog* pDialog) {
  const int lEscapeId = pDialog->GetEscapeId();
  if (lEscapeId == wxID_NONE) return false;
  // An escape id of wxID_ANY means none was chosen, so the Cancel button is looked for instead.
  wxButton* lButton = dynamic_cast<wxButton*>(pDialog->FindWindow(lEscapeId == wxID_ANY ? wxID_CANCEL : lEscapeId));
  if (!lButton) {
    pDialog->Close();
    return true;
  }
  // True here means the key is used up: a disabled or hidden button must not let Escape fall
  // through to the toolkit's own handling.
  if (!lButton->IsEnabled() || !lButton->IsShown()) return true;
  wxCommandEvent lClick(wxEVT_BUTTON, lButton->GetId());
  lClick.SetEventObject(lButton);
  lButton->GetEventHandler()->ProcessEvent(lClick);
  return true;
}

wxWindow* DialogKeys::firstFocusable(wxWindow* pParent) {
  for (wxWindow* lChild : pParent->GetChildren()) {
    // Skipping a hidden or disabled child skips its whole subtree; a child dialog is in this list
    // too, but its controls belong to another window.
    if (lChild->IsTopLevel() || !lChild->IsShown() || !lChild->IsEnabled()) continue;
    // Depth first: a panel is returned itself only when nothing inside it takes the focus.
    if (wxWindow* lInner = firstFocusable(lChild)) return lInner;
    if (lChild->CanAcceptFocusFromKeyboard()) return lChild;
  }
  return nullptr;
}

}  // namespace kvo
