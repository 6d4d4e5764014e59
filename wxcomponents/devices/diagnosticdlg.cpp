/*
 * Loads a dialog from the XRC resources and looks up its text field, which stays null if the
 * resource or the field is missing.
 */
#include "wxcomponents/devices/diagnosticdlg.h"

#include <wx/log.h>
#include <wx/sizer.h>
#include <wx/xrc/xmlres.h>

wxIMPLEMENT_DYNAMIC_CLASS(DiagnosticDlg, wxDialog);

DiagnosticDlg::DiagnosticDlg() : mDiagnosticTextTC(nullptr) {}

DiagnosticDlg::DiagnosticDlg(wxWindow* pParent, wxWindowID, const wxString&, const wxPoint&, const wxSize&, long)
    : mDiagnosticTextTC(nullptr) {
  // The extra style and the parent must be set before CreateControls, because LoadDialog creates
  // the window with them.
  SetExtraStyle(wxWS_EX_BLOCK_EVENTS);
  SetParent(pParent);
  CreateControls();
  if (GetSizer()) GetSizer()->SetSizeHints(this);
  Centre(wxBOTH);
}

DiagnosticDlg::~DiagnosticDlg() = default;

void DiagnosticDlg::CreateControls() {
  if (!wxXmlResource::Get()->LoadDialog(this, GetParent(), "ID_DIAGNOSTICDLG")) {
    wxLogError("Missing wxXmlResource::Get()->Load() in OnInit()?");
    return;
  }
  mDiagnosticTextTC = dynamic_cast<wxTextCtrl*>(FindWindow(XRCID("ID_DIAGNOSTICTEXTTC")));
}
