/*
 * Builds the pane from nested sizers and works out how much room it needs in the dock. The three
 * functions share no state; a caller creates the pane, measures the width and lifts the manager's
 * dock limit so that this width can take effect.
 */
#include "wxcomponents/devices/devicespane.h"

#include "wxcomponents/devices/devicetree.h"

#include <wx/aui/framemanager.h>
#include <wx/button.h>
#include <wx/font.h>
#include <wx/intl.h>
#include <wx/panel.h>
#include <wx/settings.h>
#include <wx/sizer.h>

#include <algorithm>

namespace kvo {

wxPanel* createDevicesPane(wxWindow* pParent, wxWindowID pButtonId, DeviceTree*& rTree) {
  wxBoxSizer* lColumn = new wxBoxSizer(wxVERTICAL);
  wxPanel* lPanel = new wxPanel(pParent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxNO_BORDER,
                                "panel");
  lPanel->SetSizer(lColumn);
  // The panel owns the tree as its child window, so rTree is a borrowed pointer that dies with the
  // panel.
  rTree = new DeviceTree(lPanel, sDeviceTreeId, wxDefaultPosition, wxSize(200, -1), wxNO_BORDER, wxDefaultValidator,
                         "text");
  wxBoxSizer* lRow = new wxBoxSizer(wxHORIZONTAL);
  wxButton* lButton = new wxButton(lPanel, pButtonId, _("Refresh Devices List"), wxDefaultPosition, wxSize(-1, 30), 0,
                                   wxDefaultValidator, "button");
  lRow->Add(lButton, 1, wxEXPAND);
  lColumn->Add(rTree, 1, wxEXPAND | wxALL, 2);
  lColumn->Add(lRow, 0, wxEXPAND | wxALL, 2);
  lColumn->Layout();
  return lPanel;
}

int devicesPaneWidth(const wxWindow* pWindow) {
  const wxFont lBold = pWindow->GetFont().Bold();
  int lText = 0;
  pWindow->GetTextExtent("Network Quillmeter 3 18g - KV-S-DEMO01", &lText, nullptr, nullptr, nullptr, &lBold);
  // A device row starts two expanders in; the vertical scroll bar, the
  // cell's padding and the pane's borders come on top.
  const int lExpander = pWindow->FromDIP(20);
  // GetMetric gives -1 where the platform does not know the value; the 16 DIP floor covers that.
  // At 100 % scaling a text of 250 pixels gives 250 + 40 + 16 + 16 = 322.
  const int lScrollBar = std::max(pWindow->FromDIP(16), wxSystemSettings::GetMetric(wxSYS_VSCROLL_X, pWindow));
  return lText + 2 * lExpander + lScrollBar + pWindow->FromDIP(16);
}

void allowDevicesPaneWidth(wxAuiManager& rManager) {
  double lWidth = 0, lHeight = 0;
  rManager.GetDockSizeConstraint(&lWidth, &lHeight);
  // A wider limit set earlier is kept: 0.3 becomes 0.5, but 0.6 stays 0.6.
  rManager.SetDockSizeConstraint(std::max(lWidth, 0.5), lHeight);
}

}  // namespace kvo
