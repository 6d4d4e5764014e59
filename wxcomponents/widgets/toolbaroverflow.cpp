#include "wxcomponents/widgets/toolbaroverflow.h"

#include <wx/aui/framemanager.h>
#include <wx/intl.h>
#include <wx/menu.h>
#include <wx/textctrl.h>

#include <algorithm>

namespace kvo {

namespace {

bool offeredInMenu(const wxAuiToolBarItem& rItem) {
  return rItem.GetKind() == wxITEM_NORMAL || rItem.GetKind() == wxITEM_CHECK;
}

int overflowButtonWidth(const wxAuiToolBar& pBar) {
  wxAuiToolBarArt* lArt = pBar.GetArtProvider();
  return lArt ? lArt->GetElementSize(wxAUI_TBART_OVERFLOW_SIZE) : 0;
}

int gripperWidth(const wxAuiToolBar& pBar) {
  wxAuiToolBarArt* lArt = pBar.GetArtProvider();
  return lArt && (pBar.GetWindowStyleFlag() & wxAUI_TB_GRIPPER) ? lArt->GetElementSize(wxAUI_TBART_GRIPPER_SIZE) : 0;
}

// A control's own minimum (its layout entry, hidden, has none); the layout
// entry's for the other items.
int itemWidth(wxAuiToolBarItem& rItem) {
  if (wxWindow* lWindow = rItem.GetWindow())
    return std::max(rItem.GetMinSize().x, lWindow->GetEffectiveMinSize().x);
  return rItem.GetSizerItem() ? rItem.GetSizerItem()->GetMinSizeWithBorder().x : 0;
}

// Per item of pBar: whether it lies beyond pWidth, the items laid out at
// their minimum widths from the gripper on and the overflow button kept.
std::vector<bool> cutItems(const wxAuiToolBar& pBar, int pWidth) {
  std::vector<bool> lCut(pBar.GetToolCount(), false);
  const int lRoom = pWidth - gripperWidth(pBar) - overflowButtonWidth(pBar);
  int lUsed = 0;
  bool lCutting = false;
  for (std::size_t i = 0; i < lCut.size(); ++i) {
    const int lWidth = itemWidth(*pBar.FindToolByIndex(static_cast<int>(i)));
    lCutting = lCutting || lUsed + lWidth > lRoom;
    lCut[i] = lCutting;
    lUsed += lWidth + pBar.GetToolPacking();
  }
  return lCut;
}

}  // namespace

std::vector<int> overflowTools(const wxAuiToolBar& pBar) {
  std::vector<int> lTools;
  const std::vector<bool> lCut = cutItems(pBar, pBar.GetClientSize().x);
  for (std::size_t i = 0; i < lCut.size(); ++i) {
    const wxAuiToolBarItem* lItem = pBar.FindToolByIndex(static_cast<int>(i));
    if (lCut[i] && offeredInMenu(*lItem)) lTools.push_back(lItem->GetId());
  }
  return lTools;
}

bool hasCutControls(const wxAuiToolBar& pBar) {
  const std::vector<bool> lCut = cutItems(pBar, pBar.GetClientSize().x);
  for (std::size_t i = 0; i < lCut.size(); ++i)
    if (lCut[i] && pBar.FindToolByIndex(static_cast<int>(i))->GetWindow()) return true;
  return false;
}

std::unique_ptr<wxMenu> createOverflowMenu(const wxAuiToolBar& pBar) {
  std::unique_ptr<wxMenu> lMenu(new wxMenu);
  for (int lId : overflowTools(pBar)) {
    const wxAuiToolBarItem* lItem = pBar.FindTool(lId);
    wxMenuItem* lEntry = new wxMenuItem(lMenu.get(), lId, lItem->GetLabel(), lItem->GetShortHelp(),
                                        static_cast<wxItemKind>(lItem->GetKind()));
    lMenu->Append(lEntry);
    lEntry->Enable(pBar.GetToolEnabled(lId));
    if (lItem->GetKind() == wxITEM_CHECK) lEntry->Check(pBar.GetToolToggled(lId));
  }
  return lMenu;
}

void clickTool(wxAuiToolBar& rBar, int pId) {
  const wxAuiToolBarItem* lItem = rBar.FindTool(pId);
  if (!lItem || !rBar.GetToolEnabled(pId)) return;
  wxCommandEvent lEvent(wxEVT_TOOL, pId);
  lEvent.SetEventObject(&rBar);
  if (lItem->GetKind() == wxITEM_CHECK) {
    const bool lChecked = !rBar.GetToolToggled(pId);
    rBar.ToggleTool(pId, lChecked);
    rBar.Refresh(false);
    lEvent.SetInt(lChecked ? 1 : 0);
  }
  rBar.GetEventHandler()->ProcessEvent(lEvent);
}

OverflowToolbar::OverflowToolbar(wxWindow* pParent, wxWindowID pId, const wxPoint& pPosition, const wxSize& pSize,
                                 long pStyle)
    : wxAuiToolBar(pParent, pId, pPosition, pSize, pStyle) {
  // Before the framework's own size handler, which lays the items out.
  Bind(wxEVT_SIZE, [this](wxSizeEvent& rEvent) {
    if (!mRealizing) hideCutItems();
    rEvent.Skip();
  });
  // The framework may lay the bar out again while items are out (its
  // minimum and the docked pane's size then shrink): both keep the full size.
  Bind(wxEVT_IDLE, [this](wxIdleEvent& rEvent) {
    rEvent.Skip();
    if (mRealizing || !mFullSize.IsFullySpecified()) return;
    // A size change before the bar was on screen (its first show, floating) left items out.
    if (hideCutItems()) SendSizeEvent();
    if (GetMinSize() != mFullSize) SetMinSize(mFullSize);
    wxAuiManager* lManager = wxAuiManager::GetManager(this);
    wxAuiPaneInfo* lPane = lManager ? &lManager->GetPane(this) : nullptr;
    if (lPane && lPane->IsOk() && lPane->IsDocked() && lPane->best_size.x < mFullSize.x) {
      lPane->BestSize(mFullSize.x, lPane->best_size.y);
      lManager->Update();
    }
  });
  Bind(wxEVT_AUITOOLBAR_OVERFLOW_CLICK, &OverflowToolbar::onOverflowClick, this);
}

bool OverflowToolbar::Realize() {
  for (int i = 0; i < static_cast<int>(GetToolCount()); ++i) {
    wxAuiToolBarItem* lItem = FindToolByIndex(i);
    if (lItem->GetWindow()) lItem->GetWindow()->Show();
  }
  // The framework sizes the bar for both orientations in turn: no item
  // leaves while it measures.
  mRealizing = true;
  const bool lDone = wxAuiToolBar::Realize();
  mRealizing = false;
  mFullSize = GetMinSize();
  InvalidateBestSize();
  // The framework sizes the bar to all its items: a docked bar keeps the
  // narrower width its pane was laid out with (the rest overflows).
  if (wxAuiManager* lManager = wxAuiManager::GetManager(this)) {
    const wxAuiPaneInfo& rPane = lManager->GetPane(this);
    if (rPane.IsOk() && rPane.IsDocked() && rPane.dock_direction == wxAUI_DOCK_TOP && rPane.rect.width > 0 &&
        rPane.rect.width < GetSize().x)
      SetSize(rPane.rect.width, GetSize().y);
  }
  if (hideCutItems()) SendSizeEvent();
  return lDone;
}

wxSize OverflowToolbar::DoGetBestSize() const { return mFullSize; }

bool OverflowToolbar::hideCutItems() {
  // A multi-line field only once on screen: GTK aborts on a cursor change
  // over one hidden before it was ever shown. The others before the first
  // show too, or GTK allocates them narrower than their frames.
  const bool lOnScreen = IsShownOnScreen();
  const std::vector<bool> lCut = cutItems(*this, GetClientSize().x);
  bool lChanged = false;
  for (std::size_t i = 0; i < lCut.size(); ++i) {
    wxAuiToolBarItem* lItem = FindToolByIndex(static_cast<int>(i));
    wxSizerItem* lSizerItem = lItem->GetSizerItem();
    if (!lSizerItem || lSizerItem->IsShown() != lCut[i]) continue;
    const wxTextCtrl* lField = dynamic_cast<wxTextCtrl*>(lItem->GetWindow());
    if (!lOnScreen && lField && lField->IsMultiLine()) continue;
    lSizerItem->Show(!lCut[i]);
    lChanged = true;
  }
  return lChanged;
}

void OverflowToolbar::onOverflowClick(wxAuiToolBarEvent& rEvent) {
  std::unique_ptr<wxMenu> lMenu = createOverflowMenu(*this);
  wxAuiManager* lManager = wxAuiManager::GetManager(this);
  const int lFloatId = wxWindow::NewControlId();
  if (lManager && hasCutControls(*this)) {
    if (lMenu->GetMenuItemCount() > 0) lMenu->AppendSeparator();
    lMenu->Append(lFloatId, _("Show the Whole Tool Bar"));
  }
  if (lMenu->GetMenuItemCount() > 0) {
    const int lChosen = GetPopupMenuSelectionFromUser(*lMenu, wxPoint(rEvent.GetClickPoint().x, GetClientSize().y));
    if (lChosen == lFloatId) {
      wxAuiPaneInfo& rPane = lManager->GetPane(this);
      if (rPane.IsOk()) {
        rPane.Float().FloatingPosition(GetScreenPosition()).FloatingSize(wxDefaultSize);
        lManager->Update();
      }
    } else if (lChosen != wxID_NONE) {
      clickTool(*this, lChosen);
    }
  }
  wxWindow::UnreserveControlId(lFloatId);
}

int narrowestWidth(const wxAuiToolBar& pBar) {
  wxAuiToolBarItem* lFirst = pBar.GetToolCount() > 0 ? pBar.FindToolByIndex(0) : nullptr;
  return gripperWidth(pBar) + (lFirst ? itemWidth(*lFirst) : 0) + overflowButtonWidth(pBar);
}

}  // namespace kvo
