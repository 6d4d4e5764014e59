#include "wxcomponents/canvas/glcanvasprintout.h"

#include "wxcomponents/canvas/glcanvas.h"
#include "wxcomponents/widgets/printsettings.h"
#include "wxcomponents/widgets/toolkitcalls.h"
#include "wxcomponents/widgets/userdialogs.h"

#include "rizazureva/foundation/exceptions.h"
#include "rizazureva/foundation/globalsetting.h"
#include "rizazureva/foundation/log.h"

#include <wx/bitmap.h>
#include <wx/cmndata.h>
#include <wx/dc.h>
#include <wx/dcprint.h>
#include <wx/image.h>
#include <wx/intl.h>
#include <wx/math.h>

#include <algorithm>
#include <cstdlib>
#include <exception>

namespace kvo {

GLCanvasPrintout::GLCanvasPrintout(const wxString& pTitle) : wxPrintout(pTitle), mCanvas(nullptr) {}

GLCanvasPrintout::~GLCanvasPrintout() {}

void GLCanvasPrintout::setGLCanvas(GLCanvas* pCanvas) { mCanvas = pCanvas; }

bool GLCanvasPrintout::OnBeginDocument(int pStartPage, int pEndPage) {
  return wxPrintout::OnBeginDocument(pStartPage, pEndPage);
}

bool GLCanvasPrintout::HasPage(int pPage) { return pPage == 1; }

void GLCanvasPrintout::GetPageInfo(int* pMinPage, int* pMaxPage, int* pPageFrom, int* pPageTo) {
  *pMinPage = 1;
  *pMaxPage = 1;
  *pPageFrom = 1;
  *pPageTo = 1;
}

void GLCanvasPrintout::printCanvas(wxDC& rDC) {
  if (!mCanvas || !mCanvas->enableGLContext())
    throw wruntime_error(_("Cannot get a screenshot of the oscilloscope.").ToStdWstring());
  unsigned char* lPixels = mCanvas->grabImage(GL_RGB);
  const wxSize lSize = mCanvas->GetClientSize();
  // A zero size is checked here: wxImage would refuse it without saying
  // whether it took the buffer.
  if (!lPixels || lSize.GetWidth() <= 0 || lSize.GetHeight() <= 0) {
    std::free(lPixels);
    throw wruntime_error(_("Cannot create the screenshot of the oscilloscope").ToStdWstring());
  }
  wxImage lImage(lSize.GetWidth(), lSize.GetHeight(), lPixels);  // owns the pixels from here
  if (!lImage.IsOk()) throw wruntime_error(_("Cannot create the screenshot of the oscilloscope").ToStdWstring());
  lImage = lImage.Mirror(false);
  const wxBitmap lBitmap(lImage);

  wxPageSetupDialogData lDefaults;
  const wxPageSetupDialogData* lSetup = PrintSettings::getInstance()->mPageSetupData;
  if (!lSetup) {
    lDefaults.SetMarginTopLeft(wxPoint(10, 10));
    lDefaults.SetMarginBottomRight(wxPoint(10, 10));
    lSetup = &lDefaults;
  }
  // Placed in the DC's pixels directly: the framework's logical helpers
  // round the margins to whole logical units, off by up to a scale step.
  const wxRect2DDouble lArea = marginsRect(rDC, *lSetup);
  const double lScale = std::min(lArea.m_width / lBitmap.GetWidth(), lArea.m_height / lBitmap.GetHeight());
  rDC.SetUserScale(lScale, lScale);
  rDC.SetLogicalOrigin(0, 0);
  rDC.SetDeviceOrigin(wxRound(lArea.m_x + (lArea.m_width - lBitmap.GetWidth() * lScale) / 2),
                      wxRound(lArea.m_y + (lArea.m_height - lBitmap.GetHeight() * lScale) / 2));
  rDC.DrawBitmap(lBitmap, 0, 0, false);
}

namespace {

// Where the toolkit's printer DC draws the paper's top-left corner, in the
// DC's pixels: its cairo context's device origin is the paper's corner. On a
// landscape page GTK's DC puts it beside the origin that the framework
// reports (by the difference of the paper's default margins) and so the
// picture beside the middle. Other DCs draw where they report.
bool paperCornerOf(const wxDC& pDC, wxPoint2DDouble& rCorner) {
  if (!dynamic_cast<const wxPrinterDC*>(&pDC) || !pDC.GetImpl()) return false;
  return kvo::toolkit::deviceOriginOf(pDC, rCorner);
}

}  // namespace

wxRect2DDouble GLCanvasPrintout::marginsRect(const wxDC& pDC, const wxPageSetupDialogData& pSetup) const {
  wxRect2DDouble lArea = reportedMarginsRect(pDC, pSetup);
  wxPoint2DDouble lCorner;
  if (paperCornerOf(pDC, lCorner)) {
    const wxRect lPaper = GetPaperRectPixels();
    int lPageWidth = 0, lPageHeight = 0, lDCWidth = 0, lDCHeight = 0;
    GetPageSizePixels(&lPageWidth, &lPageHeight);
    pDC.GetSize(&lDCWidth, &lDCHeight);
    const double lToDCX = lPageWidth > 0 ? static_cast<double>(lDCWidth) / lPageWidth : 1.0;
    const double lToDCY = lPageHeight > 0 ? static_cast<double>(lDCHeight) / lPageHeight : 1.0;
    lArea.m_x += lCorner.m_x - lPaper.x * lToDCX;
    lArea.m_y += lCorner.m_y - lPaper.y * lToDCY;
  }
  return lArea;
}

wxRect2DDouble GLCanvasPrintout::reportedMarginsRect(const wxDC& pDC, const wxPageSetupDialogData& pSetup) const {
  const wxRect lPaper = GetPaperRectPixels();
  int lPageWidth = 0, lPageHeight = 0, lWidthMM = 0, lHeightMM = 0, lDCWidth = 0, lDCHeight = 0;
  GetPageSizePixels(&lPageWidth, &lPageHeight);
  GetPageSizeMM(&lWidthMM, &lHeightMM);
  pDC.GetSize(&lDCWidth, &lDCHeight);
  if (lPageWidth <= 0 || lPageHeight <= 0 || lWidthMM <= 0 || lHeightMM <= 0)
    return wxRect2DDouble(0, 0, lDCWidth, lDCHeight);
  // A preview draws the page smaller than the printer's pixels.
  const double lToDCX = static_cast<double>(lDCWidth) / lPageWidth;
  const double lToDCY = static_cast<double>(lDCHeight) / lPageHeight;
  const double lPerMMX = static_cast<double>(lPageWidth) / lWidthMM;
  const double lPerMMY = static_cast<double>(lPageHeight) / lHeightMM;
  const wxPoint lTopLeft = pSetup.GetMarginTopLeft();
  const wxPoint lBottomRight = pSetup.GetMarginBottomRight();
  double lWidth = lPaper.width - (lTopLeft.x + lBottomRight.x) * lPerMMX;
  double lHeight = lPaper.height - (lTopLeft.y + lBottomRight.y) * lPerMMY;
  // Margins wider than the paper leave the whole paper.
  if (lWidth <= 0 || lHeight <= 0) return wxRect2DDouble(lPaper.x * lToDCX, lPaper.y * lToDCY, lPaper.width * lToDCX,
                                                         lPaper.height * lToDCY);
  return wxRect2DDouble((lPaper.x + lTopLeft.x * lPerMMX) * lToDCX, (lPaper.y + lTopLeft.y * lPerMMY) * lToDCY,
                        lWidth * lToDCX, lHeight * lToDCY);
}

bool GLCanvasPrintout::OnPrintPage(int) {
  wxDC* lDC = GetDC();
  if (!lDC) return false;
  const Color& lBackground = GlobalSetting::get()->getBackgroundColor();
  lDC->SetBackground(
      wxBrush(wxColour(lBackground.getRedByte(), lBackground.getGreenByte(), lBackground.getBlueByte(), 255)));
  lDC->Clear();
  // Nothing may escape into the toolkit's print loop.
  wxString lError;
  try {
    printCanvas(*lDC);
    return true;
  } catch (const wruntime_error& e) {
    lError = e.getMessage();
  } catch (const std::exception& e) {
    lError = wxString::FromUTF8(e.what());
  } catch (...) {
    lError = "unknown error";
  }
  KVO_LOG(10, L"printing failed: " << lError.ToStdWstring());
  userDialogs().messageBox(lError, "Printing", wxOK | wxICON_ERROR, nullptr);
  return false;
}

}  // namespace kvo
