#include "wxcomponents/canvas/viewsplitter.h"

#include "wxcomponents/canvas/viewpanel.h"

#include <wx/sizer.h>

#include <algorithm>
#include <cmath>

namespace kvo {

ViewSplitter::ViewSplitter(wxWindow* pParent, wxWindowID pId, long pStyle, const wxString& pName)
    : wxSplitterWindow(pParent, pId, wxDefaultPosition, wxDefaultSize, pStyle, pName) {}

int ViewSplitter::neededHeight(int pWidth) const {
  if (!IsSplit()) return 0;
  return viewPanelNeededHeight(GetWindow1(), pWidth) + viewPanelNeededHeight(GetWindow2(), pWidth) + GetSashSize() +
         2 * GetBorderSize();
}

int ViewSplitter::neededWidth() const {
  if (!IsSplit()) return sSmallestPlot.x;
  return std::max(viewPanelNeededWidth(GetWindow1()), viewPanelNeededWidth(GetWindow2())) + 2 * GetBorderSize();
}

void ViewSplitter::SizeWindows() {
  if (IsSplit()) {
    const int lWidth = GetClientSize().x;
    // The panels' own minimums hold the sash between their needs.
    for (wxWindow* lPanel : {GetWindow1(), GetWindow2()})
      lPanel->SetMinSize(wxSize(-1, viewPanelNeededHeight(lPanel, lWidth)));
    // The share is of the height the two panels get, the sash left out.
    const int lHeight = GetClientSize().y - GetSashSize() - 2 * GetBorderSize();
    if (lHeight != mLastHeight && lHeight > 0) {
      // A new height: the share the user gave stays (and replaces the
      // position the splitter would apply once it has its real size).
      placeSash(static_cast<int>(std::lround(mShare * lHeight)));
      mLastHeight = lHeight;
    } else {
      placeSash(GetSashPosition());
    }
  }
  wxSplitterWindow::SizeWindows();
}

void ViewSplitter::placeSash(int pPosition) {
  // The splitter keeps a position asked for until it can take it: asked
  // again for the one it took (within the panels' minimums), nothing stays
  // pending. 0 would ask for the middle.
  SetSashPosition(std::max(1, pPosition), false);
  SetSashPosition(std::max(1, GetSashPosition()), false);
}

bool ViewSplitter::OnSashPositionChange(int pPosition) {
  // The user dragged the sash: its share from now on.
  const int lHeight = GetClientSize().y - GetSashSize() - 2 * GetBorderSize();
  if (lHeight > 0) mShare = std::min(1.0, std::max(0.0, static_cast<double>(pPosition) / lHeight));
  return wxSplitterWindow::OnSashPositionChange(pPosition);
}

wxScrolledWindow* createViewSplitterPage(wxWindow* pParent, const wxString& pName, long pSplitterStyle,
                                         const wxString& pSplitterName) {
  wxScrolledWindow* lPage = new wxScrolledWindow(pParent, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                                 wxTAB_TRAVERSAL | wxNO_BORDER | wxHSCROLL | wxVSCROLL, pName);
  lPage->SetScrollRate(10, 10);
  ViewSplitter* lSplitter = new ViewSplitter(lPage, wxID_ANY, pSplitterStyle, pSplitterName);
  wxBoxSizer* lSizer = new wxBoxSizer(wxVERTICAL);
  lSizer->Add(lSplitter, 1, wxEXPAND);
  lPage->SetSizer(lSizer);
  // Before the page's own handler sizes its scrolled area from the sizer.
  lPage->Bind(wxEVT_SIZE, [lPage, lSplitter](wxSizeEvent& rEvent) {
    const int lNeededWidth = lSplitter->neededWidth();
    const int lWidth = std::max(pageContentWidth(lPage, rEvent.GetSize().x), lNeededWidth);
    lSplitter->SetMinSize(wxSize(lNeededWidth, lSplitter->neededHeight(lWidth)));
    rEvent.Skip();
  });
  return lPage;
}

ViewSplitter* viewSplitterOf(wxWindow* pPage) {
  for (wxWindow* lChild : pPage->GetChildren())
    if (ViewSplitter* lSplitter = dynamic_cast<ViewSplitter*>(lChild)) return lSplitter;
  return nullptr;
}

}  // namespace kvo
