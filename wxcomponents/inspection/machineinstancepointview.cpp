/*
 * Fills a wizard panel from a named layout: the constructor records the parent, then
 * CreateControls loads the layout and keeps a pointer to each control it looks up by id.
 */
#include "wxcomponents/inspection/machineinstancepointview.h"

#include "wxcomponents/widgets/wizardpanels.h"

#include <wx/xrc/xmlres.h>

wxIMPLEMENT_DYNAMIC_CLASS(MachineInstancePointView, wxPanel);

wxBEGIN_EVENT_TABLE(MachineInstancePointView, wxPanel)
wxEND_EVENT_TABLE()

MachineInstancePointView::MachineInstancePointView() = default;

MachineInstancePointView::MachineInstancePointView(wxWindow* pParent, wxWindowID, const wxPoint&, const wxSize&,
                                                   long) {
  // The wxPanel base is default constructed, so there is no window yet; loadPanelLayout is given
  // only the panel, which must know its parent by then.
  SetParent(pParent);
  CreateControls();
  kvo::fitAndCentre(this);
}

void MachineInstancePointView::CreateControls() {
  kvo::loadPanelLayout(this, "ID_MACHINEPOINTVIEW");
  // These ids carry a different prefix from the panel's own.
  mDetailImageISP = kvo::findControl<ImageScrolledPanel>(this, "ID_MACHINETESTDETAILVIEW_DETAILIMAGEISP");
  mPreparationInstructionsHW =
      kvo::findControl<wxHtmlWindow>(this, "ID_MACHINETESTDETAILVIEW_PREPARATIONINSTRUCTIONSHW");
  mBackBT = kvo::findControl<wxButton>(this, "ID_MACHINETESTDETAILVIEW_BACKBT");
  mNextBT = kvo::findControl<wxButton>(this, "ID_MACHINETESTDETAILVIEW_NEXTBT");
  kvo::showRegionsFitted(mDetailImageISP);
}
