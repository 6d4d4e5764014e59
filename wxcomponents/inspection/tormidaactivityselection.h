// Step 0 of the inspection program's wizard: test a machine or view the
// stored reports. A layout holder: its layout "ID_TORMIDAACTIVITYSELECTION"
// comes from the dialog resource file; the buttons' commands travel up to the
// application, the panel handles none.
//
//   auto* lPanel = new TormidaActivitySelection(lFrame);
//   lPanel->mTestMachineBT->Enable(lHasDevice);
//
// Without its layout the panel is empty and its pointers null. GUI thread only.
#pragma once

#include <wx/button.h>
#include <wx/panel.h>

class TormidaActivitySelection : public wxPanel {
 public:
  TormidaActivitySelection();
  // Only the parent is used: id, position, size and style come from the layout.
  explicit TormidaActivitySelection(wxWindow* pParent, wxWindowID pId = wxID_ANY,
                                    const wxPoint& pPosition = wxDefaultPosition,
                                    const wxSize& pSize = wxDefaultSize, long pStyle = wxTAB_TRAVERSAL);

  // Loads the layout under the parent and looks up the controls.
  void CreateControls();

  wxButton* mTestMachineBT = nullptr;         // "ID_TORMIDAACTIVITY_TESTMACHINEBT"
  wxButton* mViewMachineReportsBT = nullptr;  // "ID_TORMIDAACTIVITY_VIEWMACHINEREPORTSBT"

 private:
  wxDECLARE_DYNAMIC_CLASS_NO_COPY(TormidaActivitySelection);
  wxDECLARE_EVENT_TABLE();
};
