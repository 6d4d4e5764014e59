#include "wxcomponents/widgets/barlayout.h"

#include "wxcomponents/widgets/componentsmisc.h"
#include "wxcomponents/widgets/toolbaroverflow.h"

#include <wx/anybutton.h>
#include <wx/aui/auibar.h>
#include <wx/aui/framemanager.h>
#include <wx/combobox.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/wrapsizer.h>

#include <algorithm>
#include <set>

namespace kvo {

wxWrapSizer* wrapBar(wxWindow* pBar) {
  wxSizer* lRow = pBar ? pBar->GetSizer() : nullptr;
  if (!lRow) return nullptr;
  wxWrapSizer* lBar = new wxWrapSizer(wxHORIZONTAL);
  wxBoxSizer* lGroup = nullptr;
  while (lRow->GetItemCount() > 0) {
    wxWindow* lWindow = lRow->GetItem(static_cast<std::size_t>(0))->GetWindow();
    if (lWindow && dynamic_cast<wxStaticText*>(lWindow)) {
      lGroup = new wxBoxSizer(wxHORIZONTAL);
      lBar->Add(lGroup, 0, wxALIGN_CENTER_VERTICAL);
    } else if (dynamic_cast<wxAnyButton*>(lWindow)) {
      lGroup = nullptr;
    }
    moveFirstSizerItem(lRow, lGroup ? static_cast<wxSizer*>(lGroup) : lBar);
  }
  pBar->SetSizer(lBar, true);
  return lBar;
}

namespace {

bool widenToEntries(wxComboBox* pChoice) {
  int lWidest = 0;
  for (unsigned int i = 0; i < pChoice->GetCount(); ++i)
    lWidest = std::max(lWidest, pChoice->GetTextExtent(pChoice->GetString(i)).x);
  if (lWidest == 0) return false;
  const int lNeeded = pChoice->GetSizeFromTextSize(lWidest).x;
  if (lNeeded <= pChoice->GetMinSize().x) return false;
  pChoice->SetMinSize(wxSize(lNeeded, pChoice->GetMinSize().y));
  // The panels around it measure it anew.
  pChoice->InvalidateBestSize();
  return true;
}

// The bar of the choice and what holds it lay out again: a tool bar sizes
// the choice's item anew; a panel (and the panels and page around it)
// once the events queued now are handled.
void layOutAround(wxComboBox* pChoice) {
  wxWindow* lParent = pChoice->GetParent();
  if (wxAuiToolBar* lBar = dynamic_cast<wxAuiToolBar*>(lParent)) {
    // Not yet an item: the bar takes the new width when the item is added.
    wxAuiToolBarItem* lItem = lBar->FindControl(pChoice->GetId()) ? lBar->FindTool(pChoice->GetId()) : nullptr;
    if (!lItem) return;
    const wxSize lSize(pChoice->GetMinSize().x, pChoice->GetSize().y);
    lBar->Freeze();
    pChoice->SetSize(lSize);
    lItem->SetMinSize(lSize);
    // (Not virtual: the overflowing bar's own lays its cut items out.)
    if (OverflowToolbar* lOverflowing = dynamic_cast<OverflowToolbar*>(lBar))
      lOverflowing->Realize();
    else
      lBar->Realize();
    // Its docked pane takes the bar's new width.
    if (wxAuiManager* lManager = wxAuiManager::GetManager(lBar)) {
      wxAuiPaneInfo& rPane = lManager->GetPane(lBar);
      if (rPane.IsOk()) {
        rPane.BestSize(lBar->GetMinSize().x, rPane.best_size.y);
        lManager->Update();
      }
    }
    lBar->Thaw();
    return;
  }
  // At the sizes they have then (a size event posted now would carry the
  // size of a panel not yet laid out).
  pChoice->CallAfter([pChoice]() {
    for (wxWindow* lUp = pChoice->GetParent(); lUp && !lUp->IsTopLevel(); lUp = lUp->GetParent())
      lUp->SendSizeEvent();
  });
}

}  // namespace

bool fitChoiceToEntries(wxComboBox* pChoice) {
  if (!pChoice) return false;
  const bool lWider = widenToEntries(pChoice);
  if (lWider && pChoice->IsShownOnScreen()) layOutAround(pChoice);
  // GTK measures a choice that was not yet laid out and drawn on screen
  // narrower: measured again after each new size it gets.
  static std::set<const wxWindow*> sWatched;
  if (!sWatched.insert(pChoice).second) return lWider;
  pChoice->Bind(wxEVT_DESTROY, [pChoice](wxWindowDestroyEvent& rEvent) {
    rEvent.Skip();
    if (rEvent.GetEventObject() == pChoice) sWatched.erase(pChoice);
  });
  pChoice->Bind(wxEVT_SIZE, [pChoice](wxSizeEvent& rEvent) {
    rEvent.Skip();
    pChoice->CallAfter([pChoice]() {
      if (pChoice->IsShownOnScreen() && widenToEntries(pChoice)) layOutAround(pChoice);
    });
  });
  return lWider;
}

}  // namespace kvo
