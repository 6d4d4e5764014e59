// The devices pane of the main frames: the device tree above a "Refresh
// Devices List" button, in a plain panel. The analyzer's button has the id
// 6209, the inspection program's 6203; the button's command goes up to the
// application.
//
//   DeviceTree* lTree = nullptr;
//   wxPanel* lPane = kvo::createDevicesPane(this, 6209, lTree);
//   mAuiManager.AddPane(lPane, wxAuiPaneInfo().Name("Quillmeters").Caption(_("Devices")).Left());
//
// GUI thread only.
#pragma once

#include <wx/defs.h>

class DeviceTree;
class wxAuiManager;
class wxPanel;
class wxWindow;

namespace kvo {

// The tree's window id.
inline constexpr int sDeviceTreeId = 10;

// Builds the pane as a child of pParent (window name "panel"): the tree (id
// 10, 200 wide, taking the free height, name "text") and below it the
// button (id pButtonId, 30 high, name "button"). rTree gets the tree.
wxPanel* createDevicesPane(wxWindow* pParent, wxWindowID pButtonId, DeviceTree*& rTree);

// The pane's width that shows a device row of the longest demo form,
// "Network Quillmeter 3 18g - KV-S-DEMO01" in bold, whole in the tree, in
// the font of pWindow.
int devicesPaneWidth(const wxWindow* pWindow);

// Lets side docks of the manager take up to half the frame's width (the
// framework's 30 % cut that width at the default frame sizes); the limit of
// top and bottom docks is kept.
void allowDevicesPaneWidth(wxAuiManager& rManager);

}  // namespace kvo
