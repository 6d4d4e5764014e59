#pragma once
// PdfDocument: one A4 portrait PDF document written over libharu.
//
// Lengths are millimetres from the top left corner of the page; font sizes
// are points. The font families are the core Helvetica fonts ("Arial" and
// "Helvetica" both name them) in WinAnsiEncoding: wide text is converted to
// Windows-1252, characters outside it print as '?'. The current position
// (GetX/GetY) moves with Cell and Ln as in the common "cell" writers: a cell
// of width 0 reaches the right margin, Ln puts x back at the left margin.
//
// Usage:
//   kvo::PdfDocument lPdf;
//   lPdf.SetLeftMargin(15);
//   lPdf.SetFont("Arial", "", 14);
//   lPdf.AddPage();
//   lPdf.Cell(0, 0, L"Title", 0, 1, 'C');
//   bool lOk = lPdf.SaveAsFile("/tmp/report.pdf");
//
// Not thread-safe: one document per thread.

#include <memory>
#include <string>

namespace kvo {

class PdfDocument {
 public:
  struct FontDescription {
    int mAscent;   // thousandths of the font size, positive
    int mDescent;  // thousandths of the font size, negative
  };

  PdfDocument();
  ~PdfDocument();
  PdfDocument(const PdfDocument&) = delete;
  PdfDocument& operator=(const PdfDocument&) = delete;

  void SetLeftMargin(double pMargin);
  void SetTitle(const std::wstring& pTitle);
  void SetAuthor(const std::wstring& pAuthor);

  // A new page; the position goes to the top left margin corner.
  void AddPage();

  // pStyle "" (regular) or "I" (italic); a size of 0 keeps the current one.
  void SetFont(const std::string& pFamily, const std::string& pStyle, double pSize);
  const std::string& GetFontFamily() const { return mFamily; }
  const std::string& GetFontStyle() const { return mStyle; }
  double GetFontSize() const { return mFontSizePt; }
  FontDescription GetFontDescription() const;
  // Millimetres in the current font.
  double GetStringWidth(const std::wstring& pText) const;

  double GetX() const { return mX; }
  double GetY() const { return mY; }
  void SetX(double pX);
  void SetY(double pY);  // also puts x back at the left margin
  void SetXY(double pX, double pY);
  // x to the left margin, y down by pHeight (a negative height: that of the last cell).
  void Ln(double pHeight = -1);

  // pBorder 0 or any of 1 left, 2 top, 4 right, 8 bottom (15: frame);
  // pLn 0 to the right, 1 to the next line at the left margin, 2 below;
  // pAlign 'L', 'C' or 'R'. A cell that would cross the bottom margin starts a new page.
  void Cell(double pWidth, double pHeight, const std::wstring& pText, int pBorder = 0, int pLn = 0,
            char pAlign = 'L', bool pFill = false);
  void Line(double pX1, double pY1, double pX2, double pY2);
  // A line from (x1, y1) with a filled head of pHeadHeight x pHeadWidth at (x2, y2).
  void Arrow(double pX1, double pY1, double pX2, double pY2, double pLineWidth, double pHeadHeight,
             double pHeadWidth);
  double GetLineWidth() const { return mLineWidth; }
  void SetLineWidth(double pWidth);
  void SetDrawColour(unsigned char pRed, unsigned char pGreen, unsigned char pBlue);
  void SetFillColour(unsigned char pRed, unsigned char pGreen, unsigned char pBlue);

  // A PNG at (x, y) of width w and height h; a zero w or h follows the image's
  // proportions (both zero: 72 dots per inch). False when the file is no readable PNG.
  bool Image(const std::string& pFile, double pX, double pY, double pWidth, double pHeight);

  // False when the document could not be written (the file may be partly written).
  bool SaveAsFile(const std::string& pPath);
  // The document's bytes, for a caller that writes the file itself; false
  // when the document could not be made.
  bool SaveToBytes(std::string& rBytes);

  static double pageWidth() { return 210.0; }
  static double pageHeight() { return 297.0; }
  static double topMargin() { return 10.0; }
  static double rightMargin() { return 10.0; }
  static double bottomMargin() { return 20.0; }
  double leftMargin() const { return mLeftMargin; }

  // Windows-1252 bytes of a wide text ('?' for what it cannot hold).
  static std::string toWindows1252(const std::wstring& pText);

 private:
  struct Impl;
  void* currentFont() const;
  void applyStroke();

  std::unique_ptr<Impl> mImpl;
  std::string mFamily;
  std::string mStyle;
  double mFontSizePt;
  double mLeftMargin;
  double mX;
  double mY;
  double mLastHeight;
  double mLineWidth;
  unsigned char mDraw[3];
  unsigned char mFill[3];
};

}  // namespace kvo
