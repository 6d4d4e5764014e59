// Step 5 of the inspection program's wizard: the report of the finished
// measure with the operator's notes. A layout holder ("ID_TESTREPORTVIEW");
// the save and don't-save buttons travel up to the application. Without its
// layout the panel is empty and its pointers null. GUI thread only.
#pragma once

#include <wx/button.h>
#include <wx/html/htmlwin.h>
#include <wx/panel.h>
#include <wx/textctrl.h>

class TestReportView : public wxPanel {
 public:
  TestReportView();
  // Only the parent is used: id, position, size and style come from the layout.
  explicit TestReportView(wxWindow* pParent, wxWindowID pId = wxID_ANY, const wxPoint& pPosition = wxDefaultPosition,
                          const wxSize& pSize = wxDefaultSize, long pStyle = wxTAB_TRAVERSAL);

  void CreateControls();

  wxHtmlWindow* mReportHW = nullptr;        // "ID_TESTREPORTVIEW_REPORTHW"
  wxTextCtrl* mOperatorNotesTC = nullptr;   // "ID_TESTREPORTVIEW_OPERATORNOTESTC"
  wxButton* mDontSaveBT = nullptr;          // "ID_TESTREPORTVIEW_DONTSAVEBT"
  wxButton* mSaveBT = nullptr;              // "ID_TESTREPORTVIEW_SAVEBT"

 private:
  wxDECLARE_DYNAMIC_CLASS_NO_COPY(TestReportView);
  wxDECLARE_EVENT_TABLE();
};
