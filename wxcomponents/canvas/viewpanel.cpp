#include "wxcomponents/canvas/viewpanel.h"

namespace kvo {

void showViewPanelBars(wxSizer& rSizer, wxToggleButton* pSettingToggle, wxWindow* pControl, wxWindow* pSettings,
                       bool pSettingsVisible, bool pControlVisible) {
  if (pSettingToggle) pSettingToggle->SetValue(pSettingsVisible);
  rSizer.Show(pSettings, pSettingsVisible);
  rSizer.Show(pControl, pControlVisible);
  rSizer.Layout();
}

}  // namespace kvo
