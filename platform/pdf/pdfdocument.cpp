/*
 * Draws text cells, lines, arrows and PNG images on A4 pages through libharu and writes the
 * document to a file or a byte string. Positions come in as millimetres from the top left; the
 * drawing code flips y and scales to points just before it calls the library. Setters for font,
 * colours and line width only store values, which reach the page when something is drawn. libharu
 * reports errors through a callback into mError, which image loading and saving clear again so
 * that one failure does not spoil later calls. Drawing needs AddPage first and does nothing
 * without a page.
 */
#include "platform/pdf/pdfdocument.h"

#include <hpdf.h>

#include <cmath>

namespace kvo {

namespace {

// A PDF point is 1/72 inch, so the page width of 210 mm becomes 595.28 pt.
const double sPtPerMm = 72.0 / 25.4;
const double sCellMargin = 1.0;

// Windows-1252 characters 0x80 to 0x9F (0 where the code page has none).
const wchar_t sCp1252High[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// Returns normally, so libharu carries on and the failing call hands back its own error value; a
// later error overwrites an earlier one.
void HPDF_STDCALL onHpdfError(HPDF_STATUS pError, HPDF_STATUS /*pDetail*/, void* pUserData) {
  *static_cast<HPDF_STATUS*>(pUserData) = pError;
}

}  // namespace

// libharu keeps the address of mError from the constructor on, so this struct must stay in place
// until HPDF_Free. The page and the fonts belong to mDoc and are freed with it.
struct PdfDocument::Impl {
  HPDF_Doc mDoc = nullptr;
  HPDF_Page mPage = nullptr;
  HPDF_Font mRegular = nullptr;
  HPDF_Font mItalic = nullptr;
  HPDF_STATUS mError = HPDF_OK;
};

PdfDocument::PdfDocument()
    : mImpl(new Impl),
      mFamily("Arial"),
      mStyle(""),
      mFontSizePt(12),
      mLeftMargin(10),
      mX(10),
      mY(topMargin()),
      mLastHeight(0),
      mLineWidth(0.2),
      mDraw{0, 0, 0},
      mFill{0, 0, 0} {
  mImpl->mDoc = HPDF_New(onHpdfError, &mImpl->mError);
  if (mImpl->mDoc) {
    HPDF_SetCompressionMode(mImpl->mDoc, HPDF_COMP_ALL);
    mImpl->mRegular = HPDF_GetFont(mImpl->mDoc, "Helvetica", "WinAnsiEncoding");
    mImpl->mItalic = HPDF_GetFont(mImpl->mDoc, "Helvetica-Oblique", "WinAnsiEncoding");
  }
}

// The body runs before mImpl is destroyed, so mError still exists if libharu reports an error
// while freeing.
PdfDocument::~PdfDocument() {
  if (mImpl->mDoc) HPDF_Free(mImpl->mDoc);
}

std::string PdfDocument::toWindows1252(const std::wstring& pText) {
  std::string lOut;
  lOut.reserve(pText.size());
  for (wchar_t lChar : pText) {
    unsigned long lCode = static_cast<unsigned long>(lChar);
    // Unicode and Windows-1252 agree on these codes, so a superscript two (0xB2) passes unchanged.
    if (lCode < 0x80 || (lCode >= 0xA0 && lCode <= 0xFF)) {
      lOut.push_back(static_cast<char>(lCode));
      continue;
    }
    // Stays '?' when the table has no match, as for 0x4E00. The euro sign 0x20AC matches at index
    // 0 and becomes 0x80.
    char lByte = '?';
    for (int lIndex = 0; lIndex < 32; ++lIndex) {
      if (sCp1252High[lIndex] != 0 && static_cast<unsigned long>(sCp1252High[lIndex]) == lCode) {
        lByte = static_cast<char>(0x80 + lIndex);
        break;
      }
    }
    lOut.push_back(lByte);
  }
  return lOut;
}

void PdfDocument::SetLeftMargin(double pMargin) {
  mLeftMargin = pMargin;
  // Moves x only to the right: with x at 10, a margin of 15 gives 15, while a margin of 5 leaves
  // 10.
  if (mX < mLeftMargin) mX = mLeftMargin;
}

void PdfDocument::SetTitle(const std::wstring& pTitle) {
  if (mImpl->mDoc) HPDF_SetInfoAttr(mImpl->mDoc, HPDF_INFO_TITLE, toWindows1252(pTitle).c_str());
}

void PdfDocument::SetAuthor(const std::wstring& pAuthor) {
  if (mImpl->mDoc) HPDF_SetInfoAttr(mImpl->mDoc, HPDF_INFO_AUTHOR, toWindows1252(pAuthor).c_str());
}

void PdfDocument::AddPage() {
  if (!mImpl->mDoc) return;
  mImpl->mPage = HPDF_AddPage(mImpl->mDoc);
  if (mImpl->mPage) HPDF_Page_SetSize(mImpl->mPage, HPDF_PAGE_SIZE_A4, HPDF_PAGE_PORTRAIT);
  mX = mLeftMargin;
  mY = topMargin();
}

void PdfDocument::SetFont(const std::string& pFamily, const std::string& pStyle, double pSize) {
  mFamily = pFamily;
  // Any style but italic, such as "B", falls back to regular. The family is kept for its getter
  // and does not affect which font is drawn.
  mStyle = (pStyle == "I" || pStyle == "i") ? "I" : "";
  if (pSize > 0) mFontSizePt = pSize;
}

void* PdfDocument::currentFont() const { return mStyle == "I" ? mImpl->mItalic : mImpl->mRegular; }

PdfDocument::FontDescription PdfDocument::GetFontDescription() const {
  HPDF_Font lFont = static_cast<HPDF_Font>(currentFont());
  // Without a font, the standard Helvetica metrics stand in, so callers get usable values.
  if (!lFont) return FontDescription{718, -207};
  return FontDescription{HPDF_Font_GetAscent(lFont), HPDF_Font_GetDescent(lFont)};
}

double PdfDocument::GetStringWidth(const std::wstring& pText) const {
  HPDF_Font lFont = static_cast<HPDF_Font>(currentFont());
  if (!lFont || pText.empty()) return 0;
  std::string lBytes = toWindows1252(pText);
  HPDF_TextWidth lWidth =
      HPDF_Font_TextWidth(lFont, reinterpret_cast<const HPDF_BYTE*>(lBytes.data()), lBytes.size());
  // Widths are thousandths of the font size: "AA" is 1334, at 10 pt 13.34 pt, or 4.71 mm.
  return lWidth.width * mFontSizePt / 1000.0 / sPtPerMm;
}

// A negative x counts from the right page edge: -30 gives 180.
void PdfDocument::SetX(double pX) { mX = pX >= 0 ? pX : pageWidth() + pX; }

void PdfDocument::SetY(double pY) {
  mX = mLeftMargin;
  mY = pY >= 0 ? pY : pageHeight() + pY;
}

void PdfDocument::SetXY(double pX, double pY) {
  // SetY must come first, because it resets x to the left margin.
  SetY(pY);
  SetX(pX);
}

void PdfDocument::Ln(double pHeight) {
  mX = mLeftMargin;
  // A height of 0 only resets x; before the first cell a negative height also moves by 0.
  mY += pHeight < 0 ? mLastHeight : pHeight;
}

// Callers must have checked that a page exists and must call this before they begin a path, since
// PDF does not allow state changes inside one.
void PdfDocument::applyStroke() {
  HPDF_Page lPage = mImpl->mPage;
  HPDF_Page_SetLineWidth(lPage, mLineWidth * sPtPerMm);
  HPDF_Page_SetRGBStroke(lPage, mDraw[0] / 255.0f, mDraw[1] / 255.0f, mDraw[2] / 255.0f);
  HPDF_Page_SetRGBFill(lPage, mFill[0] / 255.0f, mFill[1] / 255.0f, mFill[2] / 255.0f);
}

void PdfDocument::Cell(double pWidth, double pHeight, const std::wstring& pText, int pBorder, int pLn,
                       char pAlign, bool pFill) {
  if (!mImpl->mPage) return;
  // The limit is 297 - 20 = 277 mm. A cell already at the top margin is drawn there even if it is
  // too tall, as a new page would not help.
  if (pHeight > 0 && mY + pHeight > pageHeight() - bottomMargin() && mY > topMargin()) {
    // AddPage resets x, so it is kept here for a row that continues in the same column.
    double lX = mX;
    AddPage();
    mX = lX;
  }
  HPDF_Page lPage = mImpl->mPage;
  // At x = 55 a width of 0 gives 210 - 10 - 55 = 145 mm.
  double lWidth = pWidth > 0 ? pWidth : pageWidth() - rightMargin() - mX;
  double lK = sPtPerMm;
  // PDF measures y upwards from the bottom edge. Fill, border and text follow in this order so
  // that each lies on top of the one before.
  double lTop = pageHeight() - mY;
  if (pFill || pBorder != 0) applyStroke();
  if (pFill) {
    HPDF_Page_Rectangle(lPage, mX * lK, (lTop - pHeight) * lK, lWidth * lK, pHeight * lK);
    HPDF_Page_Fill(lPage);
  }
  if (pBorder != 0) {
    double lLeft = mX * lK, lRight = (mX + lWidth) * lK;
    double lUpper = lTop * lK, lLower = (lTop - pHeight) * lK;
    // A full frame is one closed rectangle with joined corners; other combinations are separate
    // segments stroked together.
    if ((pBorder & 15) == 15) {
      HPDF_Page_Rectangle(lPage, lLeft, lLower, lRight - lLeft, lUpper - lLower);
    } else {
      if (pBorder & 1) { HPDF_Page_MoveTo(lPage, lLeft, lUpper); HPDF_Page_LineTo(lPage, lLeft, lLower); }
      if (pBorder & 2) { HPDF_Page_MoveTo(lPage, lLeft, lUpper); HPDF_Page_LineTo(lPage, lRight, lUpper); }
      if (pBorder & 4) { HPDF_Page_MoveTo(lPage, lRight, lUpper); HPDF_Page_LineTo(lPage, lRight, lLower); }
      if (pBorder & 8) { HPDF_Page_MoveTo(lPage, lLeft, lLower); HPDF_Page_LineTo(lPage, lRight, lLower); }
    }
    HPDF_Page_Stroke(lPage);
  }
  HPDF_Font lFont = static_cast<HPDF_Font>(currentFont());
  if (!pText.empty() && lFont) {
    double lTextWidth = GetStringWidth(pText);
    double lTextX = mX + sCellMargin;
    if (pAlign == 'R') lTextX = mX + lWidth - sCellMargin - lTextWidth;
    if (pAlign == 'C') lTextX = mX + (lWidth - lTextWidth) / 2;
    // Half the height plus 0.3 of the font size puts the text about mid-cell: y 50, height 10 and
    // 10 pt give 55 + 1.06 = 56.06 mm.
    double lBaseline = mY + 0.5 * pHeight + 0.3 * mFontSizePt / lK;
    std::string lBytes = toWindows1252(pText);
    HPDF_Page_BeginText(lPage);
    // Text is painted in the fill colour, so the background colour set by applyStroke must be
    // replaced by black here. mFill keeps its value for the next filled cell.
    HPDF_Page_SetRGBFill(lPage, 0, 0, 0);
    HPDF_Page_SetFontAndSize(lPage, lFont, static_cast<HPDF_REAL>(mFontSizePt));
    HPDF_Page_TextOut(lPage, lTextX * lK, (pageHeight() - lBaseline) * lK, lBytes.c_str());
    HPDF_Page_EndText(lPage);
  }
  mLastHeight = pHeight;
  if (pLn == 1) {
    mX = mLeftMargin;
    mY += pHeight;
  } else if (pLn == 2) {
    // x stays at this cell's left edge, so the next cell lands directly below it.
    mY += pHeight;
  } else {
    mX += lWidth;
  }
}

void PdfDocument::Line(double pX1, double pY1, double pX2, double pY2) {
  if (!mImpl->mPage) return;
  applyStroke();
  HPDF_Page lPage = mImpl->mPage;
  HPDF_Page_MoveTo(lPage, pX1 * sPtPerMm, (pageHeight() - pY1) * sPtPerMm);
  HPDF_Page_LineTo(lPage, pX2 * sPtPerMm, (pageHeight() - pY2) * sPtPerMm);
  HPDF_Page_Stroke(lPage);
}

void PdfDocument::Arrow(double pX1, double pY1, double pX2, double pY2, double pLineWidth, double pHeadHeight,
                        double pHeadWidth) {
  if (!mImpl->mPage) return;
  double lDx = pX2 - pX1, lDy = pY2 - pY1;
  double lLength = std::sqrt(lDx * lDx + lDy * lDy);
  // Start and end coincide, so there is no direction and the division below would be by zero.
  if (lLength <= 0) return;
  double lUx = lDx / lLength, lUy = lDy / lLength;
  // A head longer than the arrow is shortened to its length, which leaves a shaft of length 0.
  double lHead = pHeadHeight < lLength ? pHeadHeight : lLength;
  double lBaseX = pX2 - lUx * lHead, lBaseY = pY2 - lUy * lHead;
  double lSaved = mLineWidth;
  // Line takes its width from mLineWidth, so the arrow's width is swapped in and the caller's put
  // back.
  mLineWidth = pLineWidth;
  Line(pX1, pY1, lBaseX, lBaseY);
  mLineWidth = lSaved;
  HPDF_Page lPage = mImpl->mPage;
  double lHalf = 0.5 * pHeadWidth;
  auto lPoint = [&](double pX, double pY, bool pMove) {
    if (pMove) HPDF_Page_MoveTo(lPage, pX * sPtPerMm, (pageHeight() - pY) * sPtPerMm);
    else HPDF_Page_LineTo(lPage, pX * sPtPerMm, (pageHeight() - pY) * sPtPerMm);
  };
  applyStroke();
  // applyStroke has just set the restored mLineWidth, so the head outline needs the arrow's width
  // again.
  HPDF_Page_SetLineWidth(lPage, pLineWidth * sPtPerMm);
  lPoint(pX2, pY2, true);
  // The base corners lie at right angles to the shaft: for an arrow to (120, 100) with a 4 x 4
  // head they are (116, 102) and (116, 98).
  lPoint(lBaseX - lUy * lHalf, lBaseY + lUx * lHalf, false);
  lPoint(lBaseX + lUy * lHalf, lBaseY - lUx * lHalf, false);
  HPDF_Page_ClosePath(lPage);
  HPDF_Page_FillStroke(lPage);
}

void PdfDocument::SetLineWidth(double pWidth) { mLineWidth = pWidth; }

void PdfDocument::SetDrawColour(unsigned char pRed, unsigned char pGreen, unsigned char pBlue) {
  mDraw[0] = pRed;
  mDraw[1] = pGreen;
  mDraw[2] = pBlue;
}

void PdfDocument::SetFillColour(unsigned char pRed, unsigned char pGreen, unsigned char pBlue) {
  mFill[0] = pRed;
  mFill[1] = pGreen;
  mFill[2] = pBlue;
}

bool PdfDocument::Image(const std::string& pFile, double pX, double pY, double pWidth, double pHeight) {
  if (!mImpl->mPage) return false;
  HPDF_Image lImage = HPDF_LoadPngImageFromFile(mImpl->mDoc, pFile.c_str());
  if (!lImage) {
    // libharu holds on to an error, so a missing picture would otherwise make later calls on the
    // document fail.
    HPDF_ResetError(mImpl->mDoc);
    mImpl->mError = HPDF_OK;
    return false;
  }
  double lPixelsW = HPDF_Image_GetWidth(lImage), lPixelsH = HPDF_Image_GetHeight(lImage);
  if (lPixelsW <= 0 || lPixelsH <= 0) return false;
  if (pWidth <= 0 && pHeight <= 0) {
    pWidth = lPixelsW / sPtPerMm;
    pHeight = lPixelsH / sPtPerMm;
  } else if (pWidth <= 0) {
    pWidth = pHeight * lPixelsW / lPixelsH;
  } else if (pHeight <= 0) {
    // A 40 x 20 pixel image at width 60 gets height 30.
    pHeight = pWidth * lPixelsH / lPixelsW;
  }
  // libharu wants the bottom left corner, so the height is subtracted as well: 297 - 150 - 30 =
  // 117 mm.
  HPDF_Page_DrawImage(mImpl->mPage, lImage, pX * sPtPerMm, (pageHeight() - pY - pHeight) * sPtPerMm,
                      pWidth * sPtPerMm, pHeight * sPtPerMm);
  return true;
}

bool PdfDocument::SaveAsFile(const std::string& pPath) {
  if (!mImpl->mDoc) return false;
  mImpl->mError = HPDF_OK;
  HPDF_STATUS lStatus = HPDF_SaveToFile(mImpl->mDoc, pPath.c_str());
  bool lOk = lStatus == HPDF_OK && mImpl->mError == HPDF_OK;
  // Clearing the error lets the same document be saved again, for instance to another path.
  HPDF_ResetError(mImpl->mDoc);
  mImpl->mError = HPDF_OK;
  return lOk;
}

bool PdfDocument::SaveToBytes(std::string& rBytes) {
  rBytes.clear();
  if (!mImpl->mDoc) return false;
  mImpl->mError = HPDF_OK;
  bool lOk = HPDF_SaveToStream(mImpl->mDoc) == HPDF_OK && mImpl->mError == HPDF_OK;
  if (lOk) {
    rBytes.resize(HPDF_GetStreamSize(mImpl->mDoc));
    // Goes in as the buffer size and comes back as the number of bytes read, which the check below
    // compares.
    HPDF_UINT32 lSize = static_cast<HPDF_UINT32>(rBytes.size());
    // The stream ends with an "end of stream" status once it is read whole.
    const HPDF_STATUS lRead = HPDF_ReadFromStream(mImpl->mDoc, reinterpret_cast<HPDF_BYTE*>(&rBytes[0]), &lSize);
    lOk = (lRead == HPDF_OK || lRead == HPDF_STREAM_EOF) && lSize == rBytes.size();
  }
  // Rewinds the stream before the error is reset, so that an error from the rewind is cleared too.
  HPDF_ResetStream(mImpl->mDoc);
  HPDF_ResetError(mImpl->mDoc);
  mImpl->mError = HPDF_OK;
  if (!lOk) rBytes.clear();
  return lOk;
}

}  // namespace kvo
