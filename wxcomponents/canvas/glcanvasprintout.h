// One printed page with a screenshot of an OpenGL view: the page is cleared
// with the global background colour, the view's grab is scaled uniformly to
// the largest size inside the page margins of kvo::PrintSettings (within the
// paper, in the DC's pixels, a preview's smaller DC too) and centred there
// to the pixel.
//
//   kvo::GLCanvasPrintout lPrintout(_("Oscilloscope"));
//   lPrintout.setGLCanvas(this);
//   kvo::userDialogs().print(this, lData, &lPrintout, true, lError);
//
// A canvas that cannot be made current or grabbed ends the job: the failure
// is shown in a message box (through kvo::userDialogs) and OnPrintPage
// answers false; no exception leaves it into the toolkit's print loop. GUI
// thread only.
#pragma once

#include <wx/geometry.h>
#include <wx/print.h>

class GLCanvas;

namespace kvo {

class GLCanvasPrintout : public wxPrintout {
 public:
  explicit GLCanvasPrintout(const wxString& pTitle);
  ~GLCanvasPrintout() override;

  // Not owned.
  void setGLCanvas(GLCanvas* pCanvas);

  bool OnBeginDocument(int pStartPage, int pEndPage) override;
  bool HasPage(int pPage) override;
  bool OnPrintPage(int pPage) override;
  void GetPageInfo(int* pMinPage, int* pMaxPage, int* pPageFrom, int* pPageTo) override;

 private:
  // Throws wruntime_error with the user's message.
  void printCanvas(wxDC& rDC);
  // The page setup's margins inside the paper, in pDC's pixels, where the
  // DC draws the paper.
  wxRect2DDouble marginsRect(const wxDC& pDC, const wxPageSetupDialogData& pSetup) const;
  // The same by the paper and page the framework reports.
  wxRect2DDouble reportedMarginsRect(const wxDC& pDC, const wxPageSetupDialogData& pSetup) const;

  GLCanvas* mCanvas;
};

}  // namespace kvo
