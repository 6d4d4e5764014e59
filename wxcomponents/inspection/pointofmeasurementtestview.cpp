#include "wxcomponents/inspection/pointofmeasurementtestview.h"

#include "wxcomponents/widgets/wizardpanels.h"

#include <wx/xrc/xmlres.h>

wxIMPLEMENT_DYNAMIC_CLASS(PointOfMeasurementTestView, wxPanel);

namespace {

// A colour box paints its colour: the background colour its layout gives.
void takeLayoutColour(FlatColorWnd* pBox) {
  if (pBox && pBox->UseBgCol()) pBox->setColour(pBox->GetBackgroundColour());
}

}  // namespace

wxBEGIN_EVENT_TABLE(PointOfMeasurementTestView, wxPanel)
wxEND_EVENT_TABLE()

PointOfMeasurementTestView::PointOfMeasurementTestView() = default;

PointOfMeasurementTestView::PointOfMeasurementTestView(wxWindow* pParent, wxWindowID, const wxPoint&, const wxSize&,
                                                       long) {
  SetParent(pParent);
  CreateControls();
  kvo::fitAndCentre(this);
}

void PointOfMeasurementTestView::CreateControls() {
  kvo::loadPanelLayout(this, "ID_MEASUREEXECUTIONVIEW");
  mTestViewP = kvo::findControl<wxPanel>(this, "ID_MEASUREEXECUTIONVIEW_TESTVIEWP");
  mLowerLimitST = kvo::findControl<wxStaticText>(this, "ID_MEASUREEXECUTIONVIEW_LOWERLIMITST");
  mLowerLimit = kvo::findControl<FlatColorWnd>(this, "ID_MEASUREEXECUTIONVIEW_LOWERLIMIT");
  mUpperLimitST = kvo::findControl<wxStaticText>(this, "ID_MEASUREEXECUTIONVIEW_UPPERLIMITST");
  mUpperLimit = kvo::findControl<FlatColorWnd>(this, "ID_MEASUREEXECUTIONVIEW_UPPERLIMIT");
  mWarningLimitST = kvo::findControl<wxStaticText>(this, "ID_MEASUREEXECUTIONVIEW_WARNINGLIMITST");
  mWarningLimit = kvo::findControl<FlatColorWnd>(this, "ID_MEASUREEXECUTIONVIEW_WARNINGLIMIT");
  mTestLogHW = kvo::findControl<wxHtmlWindow>(this, "ID_MEASUREEXECUTIONVIEW_TESTLOGHW");
  mAbortBT = kvo::findControl<wxButton>(this, "ID_MEASUREEXECUTIONVIEW_ABORTBBT");  // not in the layout
  mReportBT = kvo::findControl<wxButton>(this, "ID_MEASUREEXECUTIONVIEW_REPORTBT");
  // The layout's sizes are where the live view and the log start: a lower
  // frame shrinks them, the view never below its plot and bars, the log
  // (it scrolls) never below its verdict.
  if (mTestViewP) mTestViewP->SetMinSize(wxSize(300, 270));
  if (mTestLogHW) mTestLogHW->SetMinSize(wxSize(300, 100));
  takeLayoutColour(mLowerLimit);
  takeLayoutColour(mUpperLimit);
  takeLayoutColour(mWarningLimit);
}
