/*
 * Builds a wizard panel from its layout on construction and keeps pointers to the image and the
 * buttons for the code that uses the panel.
 */
#include "wxcomponents/inspection/machineinstanceview.h"

#include "wxcomponents/widgets/wizardpanels.h"

#include <wx/xrc/xmlres.h>

// Lets wxWidgets make the panel by class name through the default constructor, which loads
// nothing: the pointers stay null until CreateControls runs.
wxIMPLEMENT_DYNAMIC_CLASS(MachineInstanceView, wxPanel);

wxBEGIN_EVENT_TABLE(MachineInstanceView, wxPanel)
wxEND_EVENT_TABLE()

MachineInstanceView::MachineInstanceView() = default;

MachineInstanceView::MachineInstanceView(wxWindow* pParent, wxWindowID, const wxPoint&, const wxSize&, long) {
  SetParent(pParent);
  CreateControls();
  kvo::fitAndCentre(this);
}

void MachineInstanceView::CreateControls() {
  kvo::loadPanelLayout(this, "ID_MACHINEINSTANCEVIEW");
  mPrevBT = kvo::findControl<wxButton>(this, "ID_MACHINEINSTANCEVIEW_PREVBT");
  mMachineImageISP = kvo::findControl<ImageScrolledPanel>(this, "ID_MACHINEINSTANCEVIEW_MACHINEIMAGEISP");
  mNextBT = kvo::findControl<wxButton>(this, "ID_MACHINEINSTANCEVIEW_NEXTBT");
  mBackBT = kvo::findControl<wxButton>(this, "ID_MACHINEINSTANCEVIEW_BACKBT");
  mExecuteAllTestsBT = kvo::findControl<wxButton>(this, "ID_MACHINEINSTANCEVIEW_EXECUTEALLTESTSBT");
  // Follows the lookups because it takes the pointer found above.
  kvo::showRegionsFitted(mMachineImageISP);
}
