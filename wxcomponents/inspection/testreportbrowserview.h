// Step 6 of the inspection program's wizard: the stored test reports in a
// list (name, an always empty machine name, date) and an HTML window for the
// selected one. The panel loads "ID_TESTREPORTBROWSERVIEW" and builds the
// list in the layout's host panel; the application fills the model and shows
// the selected report (kvo::setHtmlPage).
//
//   lBrowser->mReportsModel->clear();
//   for (const TestReportTuple& rReport : lReports) lBrowser->mReportsModel->addTestReport(rReport);
//   const int lRow = lBrowser->mReportsModel->GetRow(rEvent.GetItem());   // an item is there
//
// Without its layout the panel is empty, the model exists and the list is
// null. GUI thread only.
#pragma once

#include "wxcomponents/modelsdb/qmeditorinspectiontuples.h"

#include <wx/button.h>
#include <wx/dataview.h>
#include <wx/html/htmlwin.h>
#include <wx/panel.h>

#include <vector>

// The reports, read-only: NAME, an empty text, and REPORT_DATE as
// "2013-Mar-07 14:05:09" (microseconds only when not zero; the special
// values as "not-a-date-time", "+infinity", "-infinity").
class TestReportDVCModel : public wxDataViewIndexListModel {
 public:
  TestReportDVCModel() = default;
  ~TestReportDVCModel() override = default;

  unsigned int GetColumnCount() const override { return 3; }
  wxString GetColumnType(unsigned int) const override { return "string"; }
  // Another column leaves rValue as it was.
  void GetValueByRow(wxVariant& rValue, unsigned int pRow, unsigned int pColumn) const override;
  bool SetValueByRow(const wxVariant&, unsigned int, unsigned int) override { return false; }
  bool GetAttrByRow(unsigned int, unsigned int, wxDataViewItemAttr&) const override { return false; }
  unsigned int GetCount() const override { return static_cast<unsigned int>(mTestReports.size()); }

  void addTestReport(const TestReportTuple& pTuple);
  void clear();
  const std::vector<TestReportTuple>& getTestReports() const { return mTestReports; }

 private:
  std::vector<TestReportTuple> mTestReports;
};

class TestReportBrowserView : public wxPanel {
 public:
  TestReportBrowserView();
  // Only the parent is used: id, position, size and style come from the layout.
  explicit TestReportBrowserView(wxWindow* pParent, wxWindowID pId = wxID_ANY,
                                 const wxPoint& pPosition = wxDefaultPosition, const wxSize& pSize = wxDefaultSize,
                                 long pStyle = wxTAB_TRAVERSAL);
  ~TestReportBrowserView() override;

  void CreateControls();

  wxPanel* mTestReportsP = nullptr;   // "ID_TESTREPORTBROWSERVIEW_TESTREPORTSP"
  wxHtmlWindow* mReportHW = nullptr;  // "ID_TESTREPORTBROWSERVIEW_REPORTHW"
  wxButton* mBackBT = nullptr;        // "ID_TESTREPORTBROWSERVIEW_BACKBT"
  wxObjectDataPtr<TestReportDVCModel> mReportsModel;
  wxDataViewCtrl* mReportsList = nullptr;  // in mTestReportsP

 private:
  wxDECLARE_DYNAMIC_CLASS_NO_COPY(TestReportBrowserView);
  wxDECLARE_EVENT_TABLE();
};
