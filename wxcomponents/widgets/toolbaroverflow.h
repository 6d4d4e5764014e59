// kvo::OverflowToolbar, the base of the main frames' tool bars, and its
// overflow button. The framework's own drop-down sends a chosen tool's
// command to the bar's parent only and leaves a check tool as it was, so
// the bar's handlers never see it; this one lists the tools that do not fit
// and acts as a click on the bar. Items that do not fit leave the layout
// instead of being squeezed (GTK warns of controls given negative widths);
// the bar's sizes stay those of all its items.
//
//   class MyBar : public kvo::OverflowToolbar { ... };
//   MyBar::MyBar(wxWindow* pParent)
//       : kvo::OverflowToolbar(pParent, wxID_ANY, wxDefaultPosition, wxDefaultSize, kvo::sToolbarStyle) {
//     AddTool(...);
//     Realize();
//   }
//
// GUI thread only.
#pragma once

#include <wx/aui/auibar.h>

#include <memory>
#include <vector>

class wxMenu;

namespace kvo {

// Text beside the icons, gripper, overflow button.
constexpr long sToolbarStyle = wxAUI_TB_TEXT | wxAUI_TB_GRIPPER | wxAUI_TB_HORZ_LAYOUT | wxAUI_TB_OVERFLOW;

// The buttons and check tools of pBar cut off by its width, in their order
// (controls, labels and separators are not offered).
std::vector<int> overflowTools(const wxAuiToolBar& pBar);
// Whether a control of pBar (a combo, a field) is cut off.
bool hasCutControls(const wxAuiToolBar& pBar);
// A menu of those tools with their labels, images, enabled and check states.
std::unique_ptr<wxMenu> createOverflowMenu(const wxAuiToolBar& pBar);
// What a click on the tool pId does: a check tool toggles, the command goes
// through the bar's handlers (and on to its parents).
void clickTool(wxAuiToolBar& rBar, int pId);
// The narrowest width at which pBar still shows its first item and its
// overflow button.
int narrowestWidth(const wxAuiToolBar& pBar);

class OverflowToolbar : public wxAuiToolBar {
 public:
  // The overflow button shows createOverflowMenu's menu; when controls are
  // cut off too, its last entry floats the bar at its full width.
  OverflowToolbar(wxWindow* pParent, wxWindowID pId, const wxPoint& pPosition, const wxSize& pSize, long pStyle);
  // The framework's layout, measured with every item in; the items beyond
  // the width leave it again. Hides the framework's (not virtual) function.
  bool Realize();

 protected:
  // The size of all items (the framework's minimum after Realize), not the
  // extent of the controls shown at the present width.
  wxSize DoGetBestSize() const override;

 private:
  // True when an item came in or went out of the layout.
  bool hideCutItems();
  void onOverflowClick(wxAuiToolBarEvent& rEvent);

  wxSize mFullSize;  // the framework's minimum with every item in
  bool mRealizing = false;
};

}  // namespace kvo
