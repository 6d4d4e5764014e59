#include "wxcomponents/canvas/viewpanel.h"

#include <algorithm>

namespace kvo {

namespace {

// A column that never lays its items out below their minimum heights: a
// panel lower than that clips the bars at its bottom instead of squeezing
// their controls (GTK warns of controls measured below their minimum). The
// width is left alone: the bars wrap their lines in it.
class UnsqueezedColumn : public wxBoxSizer {
 public:
  UnsqueezedColumn() : wxBoxSizer(wxVERTICAL) {}

 protected:
  void RepositionChildren(const wxSize& pMinSize) override {
    m_size.y = std::max(m_size.y, pMinSize.y);
    wxBoxSizer::RepositionChildren(pMinSize);
  }
};

}  // namespace

wxBoxSizer* stackViewPanel(wxWindow* pPanel, wxWindow* pView, std::initializer_list<wxWindow*> pBars) {
  wxBoxSizer* lSizer = new UnsqueezedColumn;
  // Expanded children: a centring flag would have no effect (and is refused).
  lSizer->Add(pView, 1, wxEXPAND | wxALL, 0);
  for (wxWindow* lBar : pBars) lSizer->Add(lBar, 0, wxEXPAND | wxALL, 0);
  pPanel->SetSizer(lSizer, true);
  lSizer->SetSizeHints(pPanel);
  lSizer->Layout();
  return lSizer;
}

void showViewPanelBars(wxSizer& rSizer, wxToggleButton* pSettingToggle, wxWindow* pControl, wxWindow* pSettings,
                       bool pSettingsVisible, bool pControlVisible) {
  if (pSettingToggle) pSettingToggle->SetValue(pSettingsVisible);
  rSizer.Show(pSettings, pSettingsVisible);
  rSizer.Show(pControl, pControlVisible);
  rSizer.Layout();
}

}  // namespace kvo
