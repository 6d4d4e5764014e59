/*
 * Fills the panel from its XRC layout and keeps pointers to its two buttons. The constructor sets
 * the parent, loads the layout, looks up the buttons and fits the panel last, when its content is
 * there to be measured.
 */
#include "wxcomponents/inspection/tormidaactivityselection.h"

#include "wxcomponents/widgets/wizardpanels.h"

#include <wx/xrc/xmlres.h>

wxIMPLEMENT_DYNAMIC_CLASS(TormidaActivitySelection, wxPanel);

wxBEGIN_EVENT_TABLE(TormidaActivitySelection, wxPanel)
wxEND_EVENT_TABLE()

TormidaActivitySelection::TormidaActivitySelection() = default;

// The wxPanel base is default-constructed, which creates no native window yet.
TormidaActivitySelection::TormidaActivitySelection(wxWindow* pParent, wxWindowID, const wxPoint&, const wxSize&,
                                                   long) {
  SetParent(pParent);
  CreateControls();
  kvo::fitAndCentre(this);
}

void TormidaActivitySelection::CreateControls() {
  kvo::loadPanelLayout(this, "ID_TORMIDAACTIVITYSELECTION");
  mTestMachineBT = kvo::findControl<wxButton>(this, "ID_TORMIDAACTIVITY_TESTMACHINEBT");
  mViewMachineReportsBT = kvo::findControl<wxButton>(this, "ID_TORMIDAACTIVITY_VIEWMACHINEREPORTSBT");
}
