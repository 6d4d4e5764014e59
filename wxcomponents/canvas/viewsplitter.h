// Two view panels (kvo::stackViewPanel) one above the other in a page that
// scrolls when it is lower than both need: the splitter keeps the share of
// the height the user gave the upper one (half at first) as the page is
// resized, never gives a panel less than its plot and bars need at the
// page's width, and asks that much of the page.
//
//   wxScrolledWindow* lPage = kvo::createViewSplitterPage(pParent, "page", wxSP_3D, "splitter");
//   kvo::ViewSplitter* lSplitter = kvo::viewSplitterOf(lPage);   // parent of the panels
//   lSplitter->SplitHorizontally(new OscilloscopePanel(lSplitter, ...), new SpectrumPanel(lSplitter, ...), 0);
//
// GUI thread only.
#pragma once

#include <wx/scrolwin.h>
#include <wx/splitter.h>

namespace kvo {

class ViewSplitter : public wxSplitterWindow {
 public:
  ViewSplitter(wxWindow* pParent, wxWindowID pId, long pStyle, const wxString& pName);

  // The upper panel's share of the height (half at first).
  double getShare() const { return mShare; }
  // The height both panels need at pWidth, the sash included.
  int neededHeight(int pWidth) const;
  // The width the wider of them needs.
  int neededWidth() const;

 protected:
  void SizeWindows() override;
  bool OnSashPositionChange(int pPosition) override;

 private:
  // The sash at pPosition, or as near as the panels' minimums allow.
  void placeSash(int pPosition);

  double mShare = 0.5;
  int mLastHeight = -1;
};

// A scrolled page holding one ViewSplitter that fills it (its minimum
// follows the panels' needs at the page's width).
wxScrolledWindow* createViewSplitterPage(wxWindow* pParent, const wxString& pName, long pSplitterStyle,
                                         const wxString& pSplitterName);
ViewSplitter* viewSplitterOf(wxWindow* pPage);

}  // namespace kvo
