#include "wxcomponents/canvas/viewpanel.h"

namespace kvo {

wxBoxSizer* stackViewPanel(wxWindow* pPanel, wxWindow* pView, std::initializer_list<wxWindow*> pBars) {
  wxBoxSizer* lSizer = new wxBoxSizer(wxVERTICAL);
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
