// The tool bar "Tool Buttons" with the two mouse tools of the analysis
// views, "Pan" (8300) and "Selection/Export" (8299): exactly one is
// pressed, and a click installs a fresh tool of that kind in every
// oscilloscope and spectrum canvas of the project's views (also when the
// pressed one is clicked again). SoftAPObserver: the interface the main
// frame implements for the Wi-Fi soft access point, with its notice texts.
//
//   ToolToolbar* lTools = ToolToolbar::create(lFrame);      // "Selection/Export" pressed
//   ToolToolbar::applyTool(lView, lTools->getPressedToolId());   // for a new analysis
//   ToolToolbar::applyToAllPages(lTools->getPressedToolId());    // after a setup is loaded
//
// A view takes part through ToolCanvases (project/pagetools.h): a time view
// offers its oscilloscope, a frequency or vibrometer view its spectrum, a
// triggered-FFT view both canvases, a vibration-platform view its
// oscilloscope only. Tool events go on to the parent windows. GUI thread
// only.
#pragma once

#include "wxcomponents/widgets/toolbaroverflow.h"

#include <wx/aui/auibar.h>

#include <string>
#include <vector>

class ViewWrapper;

class ToolToolbar : public kvo::OverflowToolbar {
 public:
  static constexpr int sSelectionToolId = 8299;
  static constexpr int sPanToolId = 8300;

  static ToolToolbar* create(wxWindow* pParent);
  ToolToolbar(wxWindow* pParent, wxWindowID pId, const wxPoint& pPosition, const wxSize& pSize, long pStyle,
              const wxString& pName = wxEmptyString);

  int getPressedToolId() const;
  // Installs a new tool of kind pToolId in the view's canvases; a view that
  // is no ToolCanvases is left alone.
  static void applyTool(ViewWrapper* pView, int pToolId);
  // applyTool for every page of the project, in device-map and page order.
  static void applyToAllPages(int pToolId);

 private:
  void onToolClicked(wxCommandEvent& rEvent);

  wxAuiToolBarItem* mPanTool = nullptr;
  wxAuiToolBarItem* mSelectionTool = nullptr;

  wxDECLARE_CLASS(ToolToolbar);
  wxDECLARE_EVENT_TABLE();
};

class SoftAPObserver {
 public:
  SoftAPObserver();
  virtual void onSoftAPStateChanged(const std::wstring& pNotification) = 0;
  // pState is "on" or "off".
  virtual void onSoftAPSwitched(const std::string& pState, const bool& pUpdateSettingsDialog) = 0;
  virtual void showWarning(const std::string& pText) = 0;

 protected:
  ~SoftAPObserver() = default;
  std::vector<std::string> mMessages;  // 0: the Soft-AP went down
};
