// Step 4 of the inspection program's wizard: a running measure. A layout
// holder ("ID_MEASUREEXECUTIONVIEW"): the host panel of the live test view,
// the labels and colour boxes of the lower, upper and warning limits, the
// HTML test log and the report button. The layout's leave button is
// "ID_MEASUREEXECUTIONVIEW_BACKBT", which the application handles; the panel
// keeps no pointer to it, and mAbortBT stays null with the shipped layout.
// The colour boxes paint the colours their layout gives them.
// Without its layout the panel is empty and its pointers null. GUI thread only.
#pragma once

#include "wxcomponents/widgets/flatcolorwnd.h"

#include <wx/button.h>
#include <wx/html/htmlwin.h>
#include <wx/panel.h>
#include <wx/stattext.h>

class PointOfMeasurementTestView : public wxPanel {
 public:
  PointOfMeasurementTestView();
  // Only the parent is used: id, position, size and style come from the layout.
  explicit PointOfMeasurementTestView(wxWindow* pParent, wxWindowID pId = wxID_ANY,
                                      const wxPoint& pPosition = wxDefaultPosition,
                                      const wxSize& pSize = wxDefaultSize, long pStyle = wxTAB_TRAVERSAL);

  void CreateControls();

  wxPanel* mTestViewP = nullptr;               // "ID_MEASUREEXECUTIONVIEW_TESTVIEWP"
  wxStaticText* mLowerLimitST = nullptr;       // "ID_MEASUREEXECUTIONVIEW_LOWERLIMITST"
  FlatColorWnd* mLowerLimit = nullptr;         // "ID_MEASUREEXECUTIONVIEW_LOWERLIMIT"
  wxStaticText* mUpperLimitST = nullptr;       // "ID_MEASUREEXECUTIONVIEW_UPPERLIMITST"
  FlatColorWnd* mUpperLimit = nullptr;         // "ID_MEASUREEXECUTIONVIEW_UPPERLIMIT"
  wxStaticText* mWarningLimitST = nullptr;     // "ID_MEASUREEXECUTIONVIEW_WARNINGLIMITST"
  FlatColorWnd* mWarningLimit = nullptr;       // "ID_MEASUREEXECUTIONVIEW_WARNINGLIMIT"
  wxHtmlWindow* mTestLogHW = nullptr;          // "ID_MEASUREEXECUTIONVIEW_TESTLOGHW"
  wxButton* mAbortBT = nullptr;                // "ID_MEASUREEXECUTIONVIEW_ABORTBBT", not in the layout
  wxButton* mReportBT = nullptr;               // "ID_MEASUREEXECUTIONVIEW_REPORTBT"

 private:
  wxDECLARE_DYNAMIC_CLASS_NO_COPY(PointOfMeasurementTestView);
  wxDECLARE_EVENT_TABLE();
};
