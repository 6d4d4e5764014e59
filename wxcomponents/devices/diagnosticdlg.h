// A resizable, modeless dialog with one text field for diagnostic text.
#pragma once

#include <wx/dialog.h>
#include <wx/textctrl.h>

class DiagnosticDlg : public wxDialog {
 public:
  DiagnosticDlg();
  // Only the parent is used; the rest comes from the resource "ID_DIAGNOSTICDLG".
  DiagnosticDlg(wxWindow* pParent, wxWindowID pId = wxID_ANY, const wxString& pCaption = "Diagnostic Information",
                const wxPoint& pPos = wxDefaultPosition, const wxSize& pSize = wxSize(400, 300),
                long pStyle = wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER);
  ~DiagnosticDlg() override;

  void CreateControls();
  wxTextCtrl* getDiagnosticText() const { return mDiagnosticTextTC; }

 private:
  wxTextCtrl* mDiagnosticTextTC;

  wxDECLARE_DYNAMIC_CLASS(DiagnosticDlg);
};
