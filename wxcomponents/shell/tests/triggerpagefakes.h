// Fakes of the trigger tool bar's tests and benchmark: a main frame holding
// only the page notebook, and a triggered page's signal handing out its
// trigger unit (the project's fake signal otherwise).
//
//   shelltest::NotebookFrame* lFrame = new shelltest::NotebookFrame(wxSize(1150, 300));
//   lProject->createSignalViewDevice(boost::make_shared<shelltest::TriggeredSignal>(lLog, lUnit), lView, lWrapper);
#pragma once

#include "wxcomponents/shell/auiframe.h"
#include "wxcomponents/shell/triggertoolbar.h"

#include "../../project/tests/projectfakes.h"

#include "rizazureva/processing/triggerunit.h"

#include <wx/aui/auibook.h>

#include <boost/shared_ptr.hpp>

namespace shelltest {

// A frame at (0, 0) whose centre pane is the notebook of the pages.
class NotebookFrame : public kvo::AuiFrame {
 public:
  explicit NotebookFrame(const wxSize& pSize) : kvo::AuiFrame(nullptr, wxID_ANY, "frame", wxPoint(0, 0), pSize) {
    mNotebook = new wxAuiNotebook(this, wxID_ANY);
    getAuiManager().AddPane(mNotebook, wxAuiPaneInfo().Name("notebook").CenterPane());
  }
  wxWindow* getCurrentNotebookPage() override { return nullptr; }
  bool getNotebookPageTitle(wxWindow*, wxString&) override { return false; }
  wxAuiNotebook* getNotebook() override { return mNotebook; }
  bool destroy(wxWindow* pContainer) override {
    const int lPage = mNotebook->GetPageIndex(pContainer);
    return lPage != wxNOT_FOUND && mNotebook->DeletePage(static_cast<size_t>(lPage));
  }
  wxAuiNotebook* mNotebook;
};

class TriggeredSignal : public projecttest::FakeSignal, public TriggerSignal {
 public:
  TriggeredSignal(projecttest::CallLog& rLog, const boost::shared_ptr<TriggerUnit>& pUnit)
      : FakeSignal(rLog, "triggered"), mUnit(pUnit) {}
  boost::shared_ptr<TriggerUnit> getTriggerUnit() override { return mUnit; }
  boost::shared_ptr<TriggerUnit> mUnit;
};

}  // namespace shelltest
