// What the panels around a time or frequency view share: the view stacked
// above its bars, showing or hiding their control bar and settings panel for
// a new panel setting, and the resource handler that creates a panel from a
// node of its class (or fills the instance handed to the loader).
//
//   mSizer = kvo::stackViewPanel(this, mView, {mControl, mControl2});
//   kvo::showViewPanelBars(*mSizer, mControl ? mControl->mSettingBT : nullptr, mControl, mControl2,
//                          lSetting->isSettingsPanelVisible(), lSetting->isControlVisible());
//
//   class MyPanelXmlHandler : public ViewPanelXmlHandler<MyPanel> {
//     wxDECLARE_DYNAMIC_CLASS(MyPanelXmlHandler);
//   };
//
// The handler's class is the panel's wx class name (wxDECLARE_DYNAMIC_CLASS),
// and the panel offers Create(parent, id, position, size, style, name).
// GUI thread only.
#pragma once

#include <wx/sizer.h>
#include <wx/tglbtn.h>
#include <wx/xrc/xmlres.h>

#include <initializer_list>

namespace kvo {

// The smallest plot a page gives a view panel (viewPanelNeededHeight).
const wxSize sSmallestPlot(200, 120);

// A vertical box sizer set on pPanel holding pView (growing, never below
// sSmallestPlot) above pBars (in their order), all expanded, without
// borders; the panel's best size follows it. A panel lower than its plot
// and bars need clips the bars at its bottom, never squeezing a control.
wxBoxSizer* stackViewPanel(wxWindow* pPanel, wxWindow* pView, std::initializer_list<wxWindow*> pBars);

// The height a panel of stackViewPanel needs at pWidth: sSmallestPlot's
// height for its view and its shown bars as they wrap at that width.
int viewPanelNeededHeight(wxWindow* pPanel, int pWidth);

// The width a panel of stackViewPanel needs: sSmallestPlot's width for its
// view, and for each shown bar its widest item (a wrapping bar's widest
// group) with its borders.
int viewPanelNeededWidth(wxWindow* pPanel);

// The width a scrolling page that is pWidth wide leaves its content: less
// its shown scroll bar and border.
int pageContentWidth(const wxWindow* pPage, int pWidth);

// The height a window's sizer needs at pWidth (a wrapping sizer measured
// for that width); a window without a sizer: its minimum height.
int heightAtWidth(wxWindow* pWindow, int pWidth);

// Shows pSettings and pControl in pSizer as asked and lays it out, and the
// scrolling page around it anew; the control bar's settings toggle (when
// there is one) shows pSettingsVisible.
void showViewPanelBars(wxSizer& rSizer, wxToggleButton* pSettingToggle, wxWindow* pControl, wxWindow* pSettings,
                       bool pSettingsVisible, bool pControlVisible);

}  // namespace kvo

template <class TPanel>
class ViewPanelXmlHandler : public wxXmlResourceHandler {
 public:
  ViewPanelXmlHandler() { AddWindowStyles(); }

  bool CanHandle(wxXmlNode* pNode) override { return IsOfClass(pNode, panelClassName()); }

  wxObject* DoCreateResource() override {
    TPanel* lPanel = nullptr;
    if (m_instance) {
      lPanel = dynamic_cast<TPanel*>(m_instance);
      if (!lPanel) {
        ReportError(wxT("the instance to fill is no ") + panelClassName());
        return nullptr;
      }
    } else {
      lPanel = new TPanel;
    }
    lPanel->Create(m_parentAsWindow, GetID(), GetPosition(), GetSize(), GetStyle(wxT("style"), 0), wxEmptyString);
    SetupWindow(lPanel);
    return lPanel;
  }

 private:
  static wxString panelClassName() { return wxCLASSINFO(TPanel)->GetClassName(); }
};
