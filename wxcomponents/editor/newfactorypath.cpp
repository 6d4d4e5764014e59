/*
 * Builds the page by setting its parent, loading the named layout and then fitting and centring
 * the result; the id, position, size and style passed in are ignored.
 */
#include "wxcomponents/editor/newfactorypath.h"

#include "wxcomponents/widgets/wizardpanels.h"

#include <wx/xrc/xmlres.h>

wxIMPLEMENT_DYNAMIC_CLASS(NewFactoryPath, wxPanel);

wxBEGIN_EVENT_TABLE(NewFactoryPath, wxPanel)
wxEND_EVENT_TABLE()

NewFactoryPath::NewFactoryPath() = default;

NewFactoryPath::NewFactoryPath(wxWindow* pParent, wxWindowID, const wxPoint&, const wxSize&, long) {
  SetParent(pParent);
  CreateControls();
  kvo::fitAndCentre(this);
}

NewFactoryPath::~NewFactoryPath() = default;

void NewFactoryPath::CreateControls() { kvo::loadPanelLayout(this, "ID_NEWFACTORYPATHPANEL"); }
