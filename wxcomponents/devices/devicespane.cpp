#include "wxcomponents/devices/devicespane.h"

#include "wxcomponents/devices/devicetree.h"

#include <wx/button.h>
#include <wx/intl.h>
#include <wx/panel.h>
#include <wx/sizer.h>

namespace kvo {

wxPanel* createDevicesPane(wxWindow* pParent, wxWindowID pButtonId, DeviceTree*& rTree) {
  wxBoxSizer* lColumn = new wxBoxSizer(wxVERTICAL);
  wxPanel* lPanel = new wxPanel(pParent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxNO_BORDER,
                                "panel");
  lPanel->SetSizer(lColumn);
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

}  // namespace kvo
