/*
 * Lists the stored test reports and offers an HTML window for one of them. The constructor loads
 * the layout, looks up its controls and hands a fresh model to a new list control. From then on
 * the model's vector is the single source: a change goes through the model, which notifies its
 * views, and they ask back for cells by row and column.
 */
#include "wxcomponents/inspection/testreportbrowserview.h"

#include "wxcomponents/widgets/wizardpanels.h"

#include "rizazureva/foundation/unicode.h"

#include <boost/date_time/posix_time/posix_time.hpp>
#include <wx/sizer.h>
#include <wx/xrc/xmlres.h>

#include <array>

// --- TestReportDVCModel

void TestReportDVCModel::GetValueByRow(wxVariant& rValue, unsigned int pRow, unsigned int pColumn) const {
  if (pRow >= mTestReports.size()) return;
  const TestReportTuple& rTuple = mTestReports[pRow];
  switch (pColumn) {
    case 0:
      rValue = wxString(kvo::toUnicode(rTuple.NAME));
      break;
    case 1:
      rValue = wxString();
      break;
    case 2:
      rValue = wxString(kvo::toUnicode(boost::posix_time::to_simple_string(rTuple.REPORT_DATE)));
      break;
    default:
      break;
  }
}

void TestReportDVCModel::addTestReport(const TestReportTuple& pTuple) {
  // Stored before RowAppended, since a notified view may read the new row at once.
  mTestReports.push_back(pTuple);
  RowAppended();
}

void TestReportDVCModel::clear() {
  mTestReports.clear();
  Reset(0);
}

// --- TestReportBrowserView

wxIMPLEMENT_DYNAMIC_CLASS(TestReportBrowserView, wxPanel);

wxBEGIN_EVENT_TABLE(TestReportBrowserView, wxPanel)
wxEND_EVENT_TABLE()

TestReportBrowserView::TestReportBrowserView() = default;

TestReportBrowserView::TestReportBrowserView(wxWindow* pParent, wxWindowID, const wxPoint&, const wxSize&, long) {
  SetParent(pParent);
  CreateControls();
  kvo::fitAndCentre(this);
}

// Drops only the panel's reference; the list holds its own until the child windows are destroyed.
TestReportBrowserView::~TestReportBrowserView() { mReportsModel.reset(nullptr); }

void TestReportBrowserView::CreateControls() {
  kvo::loadPanelLayout(this, "ID_TESTREPORTBROWSERVIEW");
  mTestReportsP = kvo::findControl<wxPanel>(this, "ID_TESTREPORTBROWSERVIEW_TESTREPORTSP");
  mReportHW = kvo::findControl<wxHtmlWindow>(this, "ID_TESTREPORTBROWSERVIEW_REPORTHW");
  mBackBT = kvo::findControl<wxButton>(this, "ID_TESTREPORTBROWSERVIEW_BACKBT");

  // The smart pointer takes over the model's initial reference count of 1, so no DecRef is needed
  // here.
  mReportsModel = wxObjectDataPtr<TestReportDVCModel>(new TestReportDVCModel);
  if (!mTestReportsP) return;
  const wxArrayString lTitles(3, std::array<wxString, 3>{"Name", "Machine Name", "Date"}.data());
  mReportsList = kvo::makeColumnList(mTestReportsP, mReportsModel.get(), lTitles, 120);
}
