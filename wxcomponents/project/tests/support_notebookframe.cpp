/*
 * Builds a frame filled by one notebook: the sizer stretches the notebook, and the client size is
 * set last, from the size the test asks for.
 */
#include "projectfakes.h"

#include <wx/aui/auibook.h>
#include <wx/sizer.h>

namespace projecttest {

NotebookFrame::NotebookFrame(const wxSize& pSize)
    : kvo::AuiFrame(nullptr, wxID_ANY, "project", wxPoint(0, 0), wxDefaultSize) {
  mNotebook = new wxAuiNotebook(this, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                wxAUI_NB_DEFAULT_STYLE | wxAUI_NB_CLOSE_ON_ALL_TABS);
  auto* lSizer = new wxBoxSizer(wxVERTICAL);
  lSizer->Add(mNotebook, 1, wxEXPAND);
  SetSizer(lSizer);
  SetClientSize(pSize);
}

}  // namespace projecttest
