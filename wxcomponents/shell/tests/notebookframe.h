// The main frame of the tool bars' tests and benchmark: a frame holding only
// the notebook of the pages, as the project builds its pages in.
//
//   shelltest::NotebookFrame* lFrame = new shelltest::NotebookFrame(wxSize(1150, 300));
//   lProject->mFrame = lFrame;
#pragma once

#include "wxcomponents/shell/auiframe.h"

#include <wx/aui/auibook.h>

namespace shelltest {

// A frame at (0, 0) whose centre pane is the notebook of the pages.
class NotebookFrame : public kvo::AuiFrame {
 public:
  explicit NotebookFrame(const wxSize& pSize) : kvo::AuiFrame(nullptr, wxID_ANY, "frame", wxPoint(0, 0), pSize) {
    mNotebook = new wxAuiNotebook(this, wxID_ANY);
    getAuiManager().AddPane(mNotebook, wxAuiPaneInfo().Name("notebook").CenterPane());
    getAuiManager().Update();
  }
  wxWindow* getCurrentNotebookPage() override {
    return mNotebook->GetSelection() < 0 ? nullptr : mNotebook->GetPage(static_cast<size_t>(mNotebook->GetSelection()));
  }
  bool getNotebookPageTitle(wxWindow*, wxString&) override { return false; }
  wxAuiNotebook* getNotebook() override { return mNotebook; }
  bool destroy(wxWindow* pContainer) override {
    const int lPage = mNotebook->GetPageIndex(pContainer);
    return lPage != wxNOT_FOUND && mNotebook->DeletePage(static_cast<size_t>(lPage));
  }
  wxAuiNotebook* mNotebook;
};

}  // namespace shelltest
