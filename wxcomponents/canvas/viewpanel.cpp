#include "wxcomponents/canvas/viewpanel.h"

#include <wx/scrolwin.h>

#include <algorithm>

namespace kvo {

namespace {

// The height an item of a column needs at pWidth: a window with a sizer
// (a bar that wraps its controls) is measured for that width, since the
// minimum a wrapping sizer last computed may be that of another width.
int neededHeight(wxSizerItem& rItem, int pWidth) {
  wxWindow* lWindow = rItem.GetWindow();
  wxSizer* lSizer = lWindow ? lWindow->GetSizer() : nullptr;
  if (!lSizer) {
    rItem.CalcMin();
    return rItem.GetMinSizeWithBorder().y;
  }
  lSizer->InformFirstDirection(wxHORIZONTAL, pWidth, -1);
  return std::max(lSizer->CalcMin().y, lWindow->GetMinSize().y);
}

// A column that never lays its items out below their minimum heights: a
// panel lower than that clips the bars at its bottom instead of squeezing
// their controls (GTK warns of controls measured below their minimum). The
// width is left alone: the bars wrap their lines in it.
class UnsqueezedColumn : public wxBoxSizer {
 public:
  UnsqueezedColumn() : wxBoxSizer(wxVERTICAL) {}

  // What its layout at the present width needs (the page around the panel
  // and the frame's minimum go by it). The width is the widest group of a
  // bar, not what a wrapping bar reports: that follows the width it was
  // last laid out at, so a panel once wide would never be narrower again.
  wxSize CalcMin() override {
    wxSize lMin = wxBoxSizer::CalcMin();
    if (wxWindow* lPanel = GetContainingWindow(); lPanel && lPanel->GetSizer() == this)
      lMin.x = viewPanelNeededWidth(lPanel);
    if (m_size.x > 0) lMin.y = std::max(lMin.y, neededAtWidth());
    return lMin;
  }

 protected:
  void RepositionChildren(const wxSize& pMinSize) override {
    m_size.y = std::max(m_size.y, neededAtWidth());
    wxBoxSizer::RepositionChildren(pMinSize);
  }

 private:
  int neededAtWidth() {
    int lNeeded = 0;
    for (wxSizerItem* lItem : m_children)
      if (lItem->IsShown()) lNeeded += neededHeight(*lItem, m_size.x);
    return lNeeded;
  }
};

}  // namespace

int heightAtWidth(wxWindow* pWindow, int pWidth) {
  wxSizer* lSizer = pWindow ? pWindow->GetSizer() : nullptr;
  if (!lSizer) return pWindow ? pWindow->GetEffectiveMinSize().y : 0;
  lSizer->InformFirstDirection(wxHORIZONTAL, pWidth, -1);
  return lSizer->CalcMin().y;
}

int viewPanelNeededHeight(wxWindow* pPanel, int pWidth) {
  wxSizer* lSizer = pPanel ? pPanel->GetSizer() : nullptr;
  if (!lSizer) return pPanel ? pPanel->GetEffectiveMinSize().y : 0;
  int lNeeded = 0;
  bool lView = true;  // the first item
  for (wxSizerItem* lItem : lSizer->GetChildren()) {
    if (lItem->IsShown())
      lNeeded += lView ? std::max(sSmallestPlot.y, lItem->CalcMin().y) : neededHeight(*lItem, pWidth);
    lView = false;
  }
  return lNeeded;
}

int viewPanelNeededWidth(wxWindow* pPanel) {
  int lNeeded = sSmallestPlot.x;
  wxSizer* lSizer = pPanel ? pPanel->GetSizer() : nullptr;
  if (!lSizer) return lNeeded;
  bool lView = true;  // the first item
  for (wxSizerItem* lItem : lSizer->GetChildren()) {
    wxWindow* lBar = lItem->GetWindow();
    if (lView || !lItem->IsShown() || !lBar) {
      lView = false;
      continue;
    }
    if (wxSizer* lRow = lBar->GetSizer()) {
      for (wxSizerItem* lPart : lRow->GetChildren()) {
        if (!lPart->IsShown()) continue;
        lPart->CalcMin();
        lNeeded = std::max(lNeeded, lPart->GetMinSizeWithBorder().x);
      }
    } else {
      lNeeded = std::max(lNeeded, lBar->GetEffectiveMinSize().x);
    }
  }
  return lNeeded;
}

int pageContentWidth(const wxWindow* pPage, int pWidth) {
  return pPage ? pWidth - (pPage->GetSize().x - pPage->GetClientSize().x) : pWidth;
}

wxBoxSizer* stackViewPanel(wxWindow* pPanel, wxWindow* pView, std::initializer_list<wxWindow*> pBars) {
  wxBoxSizer* lSizer = new UnsqueezedColumn;
  // The smallest plot is part of what the panel needs (the page around it,
  // the frame's minimum hold it).
  pView->SetMinSize(sSmallestPlot);
  // Expanded children: a centring flag would have no effect (and is refused).
  lSizer->Add(pView, 1, wxEXPAND | wxALL, 0);
  for (wxWindow* lBar : pBars) lSizer->Add(lBar, 0, wxEXPAND | wxALL, 0);
  // No fixed minimum on the panel (not even its size at creation): the bars
  // wrap, so the height it needs follows its width (its best size is the
  // sizer's present minimum).
  pPanel->SetMinSize(wxDefaultSize);
  pPanel->SetSizer(lSizer, true);
  lSizer->Layout();
  // Laid out in the size the event brings (the panels have no border): GTK
  // may still report the old client size while the docking manager shrinks
  // the page, and sends no second event.
  pPanel->Bind(wxEVT_SIZE, [pPanel, lSizer](wxSizeEvent& rEvent) {
    if (pPanel->GetSizer() == lSizer)
      lSizer->SetDimension(wxPoint(0, 0), rEvent.GetSize());
    else
      rEvent.Skip();
  });
  return lSizer;
}

void showViewPanelBars(wxSizer& rSizer, wxToggleButton* pSettingToggle, wxWindow* pControl, wxWindow* pSettings,
                       bool pSettingsVisible, bool pControlVisible) {
  if (pSettingToggle) pSettingToggle->SetValue(pSettingsVisible);
  rSizer.Show(pSettings, pSettingsVisible);
  rSizer.Show(pControl, pControlVisible);
  rSizer.Layout();
  // The page that scrolls around the panel takes its new need (its scrolled
  // area, the panels beside it).
  for (wxWindow* lUp = rSizer.GetContainingWindow(); lUp && !lUp->IsTopLevel(); lUp = lUp->GetParent()) {
    if (!dynamic_cast<wxScrollHelperBase*>(lUp)) continue;
    lUp->SendSizeEvent();
    break;
  }
}

}  // namespace kvo
