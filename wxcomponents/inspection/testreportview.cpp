#include "wxcomponents/inspection/testreportview.h"

#include "wxcomponents/widgets/wizardpanels.h"

#include <wx/xrc/xmlres.h>

wxIMPLEMENT_DYNAMIC_CLASS(TestReportView, wxPanel);

wxBEGIN_EVENT_TABLE(TestReportView, wxPanel)
wxEND_EVENT_TABLE()

TestReportView::TestReportView() = default;

TestReportView::TestReportView(wxWindow* pParent, wxWindowID, const wxPoint&, const wxSize&, long) {
  SetParent(pParent);
  CreateControls();
  kvo::fitAndCentre(this);
}

void TestReportView::CreateControls() {
  kvo::loadPanelLayout(this, "ID_TESTREPORTVIEW");
  mReportHW = kvo::findControl<wxHtmlWindow>(this, "ID_TESTREPORTVIEW_REPORTHW");
  mOperatorNotesTC = kvo::findControl<wxTextCtrl>(this, "ID_TESTREPORTVIEW_OPERATORNOTESTC");
  mDontSaveBT = kvo::findControl<wxButton>(this, "ID_TESTREPORTVIEW_DONTSAVEBT");
  mSaveBT = kvo::findControl<wxButton>(this, "ID_TESTREPORTVIEW_SAVEBT");
  // The layout's sizes are where the report and the notes start: a lower
  // frame shrinks them (the report scrolls), never below a few lines.
  if (mReportHW) mReportHW->SetMinSize(wxSize(300, 120));
  if (mOperatorNotesTC) mOperatorNotesTC->SetMinSize(wxSize(300, 60));
}
