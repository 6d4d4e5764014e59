// The document is written to disk and read back with poppler's pdftotext,
// pdfinfo and pdftoppm (4 pixels per millimetre, grey).
#include "platform/pdf/pdfdocument.h"
#include "wxcomponents/testsupport/pdfprobe.h"

#include <gtest/gtest.h>
#include <boost/regex.hpp>
#include <zlib.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace {

using guitest::pdfRender;
using guitest::PdfRaster;
using guitest::PdfWord;
using guitest::runProgram;

// Appends one PNG chunk: length, type, data, checksum. The length counts the data alone, while the
// checksum covers type and data. pType must have four characters.
void chunk(std::string& rPng, const char* pType, const std::string& pData) {
  auto lBe32 = [&](unsigned long pValue) {
    for (int lShift = 24; lShift >= 0; lShift -= 8) rPng.push_back(static_cast<char>((pValue >> lShift) & 0xFF));
  };
  lBe32(pData.size());
  std::string lBody = std::string(pType, 4) + pData;
  rPng += lBody;
  lBe32(crc32(0, reinterpret_cast<const Bytef*>(lBody.data()), lBody.size()));
}

// A black RGB PNG of the given size.
void writePng(const std::string& pPath, unsigned pWidth, unsigned pHeight) {
  std::string lRows;
  // Each row starts with a filter byte of 0 (no filter), followed by three bytes per pixel: 40 x
  // 20 pixels give 20 x 121 = 2420 bytes.
  for (unsigned lY = 0; lY < pHeight; ++lY) lRows += std::string(1, '\0') + std::string(pWidth * 3, '\0');
  std::vector<Bytef> lZipped(compressBound(lRows.size()));
  // Holds the buffer's capacity on entry to compress and the real compressed size afterwards; only
  // that many bytes go into IDAT.
  uLongf lSize = lZipped.size();
  compress(lZipped.data(), &lSize, reinterpret_cast<const Bytef*>(lRows.data()), lRows.size());
  std::string lPng = "\x89PNG\r\n\x1a\n";
  std::string lHeader;
  for (unsigned lValue : {pWidth, pHeight})
    for (int lShift = 24; lShift >= 0; lShift -= 8) lHeader.push_back(static_cast<char>((lValue >> lShift) & 0xFF));
  // The explicit length is needed because the literal contains zero bytes, at which a plain
  // conversion would stop.
  lHeader += std::string("\x08\x02\x00\x00\x00", 5);
  chunk(lPng, "IHDR", lHeader);
  chunk(lPng, "IDAT", std::string(reinterpret_cast<char*>(lZipped.data()), lSize));
  chunk(lPng, "IEND", "");
  // The temporary stream closes at the end of the statement, so the file is complete when the
  // caller loads it.
  std::ofstream(pPath, std::ios::binary) << lPng;
}

TEST(PdfDocument, WideTextPrintsThroughWindows1252) {
  // Covers the three ways through the conversion: same code (0xB2, 0xB5), table lookup (the euro
  // sign as 0x80) and no equivalent ('?').
  EXPECT_EQ(kvo::PdfDocument::toWindows1252(L"m/s\u00b2 \u00b5m \u20ac \u4e00"), "m/s\xb2 \xb5m \x80 ?");
  kvo::PdfDocument lPdf;
  lPdf.SetTitle(L"Analyzer 1.2 report.");
  lPdf.SetAuthor(L"Analyzer 1.2");
  lPdf.SetFont("Arial", "", 12);
  lPdf.AddPage();
  lPdf.Cell(0, 5, L"9.81m/s\u00b2 12\u00b5m", 0, 1);
  ASSERT_TRUE(lPdf.SaveAsFile("text.pdf"));
  EXPECT_NE(runProgram({"pdftotext", "text.pdf", "-"}).find("9.81m/s\u00b2 12\u00b5m"), std::string::npos);
  std::string lInfo = runProgram({"pdfinfo", "text.pdf"});
  EXPECT_TRUE(boost::regex_search(lInfo, boost::regex("Title: +Analyzer 1.2 report.")));
  EXPECT_TRUE(boost::regex_search(lInfo, boost::regex("Author: +Analyzer 1.2")));
  // 210 x 297 mm are 595.28 x 841.89 pt; the pattern leaves the further decimals open.
  EXPECT_TRUE(boost::regex_search(lInfo, boost::regex("Page size: +595.2[0-9]* x 841.8[0-9]* pts \\(A4\\)")));
}

// Needs no page, because the fonts are fetched when the document is constructed.
TEST(PdfDocument, FontMetricsOfTheCoreHelvetica) {
  kvo::PdfDocument lPdf;
  lPdf.SetFont("Arial", "I", 10);
  EXPECT_EQ(lPdf.GetFontStyle(), "I");
  // Size 0 keeps the 10 pt from before, but the empty style does switch italic off.
  lPdf.SetFont("Arial", "", 0);
  EXPECT_EQ(lPdf.GetFontSize(), 10);
  EXPECT_EQ(lPdf.GetFontStyle(), "");
  EXPECT_EQ(lPdf.GetFontFamily(), "Arial");
  EXPECT_EQ(lPdf.GetFontDescription().mAscent, 718);
  EXPECT_EQ(lPdf.GetFontDescription().mDescent, -207);
  // "A" is 667 thousandths wide: 6.67 pt.
  EXPECT_NEAR(lPdf.GetStringWidth(L"AA"), 2 * 6.67 * 25.4 / 72, 1e-6);
  EXPECT_EQ(lPdf.GetStringWidth(L""), 0);
}

TEST(PdfDocument, PositionFollowsCellsAndLineFeeds) {
  kvo::PdfDocument lPdf;
  lPdf.SetLeftMargin(15);
  lPdf.SetFont("Arial", "", 10);
  lPdf.AddPage();
  EXPECT_EQ(lPdf.GetX(), 15);
  EXPECT_EQ(lPdf.GetY(), 10);
  // Each case starts where the one before ended, so their order matters. From (15, 10): 40 wide
  // moves x to 55; mode 2 keeps x and adds 5 to y; width 0 runs to the right margin at 200; mode 1
  // returns to x 15 and y 20.
  struct Case {
    double mWidth;
    int mLn;
    double mX, mY;
  } lCases[] = {{40, 0, 55, 10}, {30, 2, 55, 15}, {0, 0, 200, 15}, {20, 1, 15, 20}};
  for (const Case& lCase : lCases) {
    lPdf.Cell(lCase.mWidth, 5, L"x", 0, lCase.mLn);
    EXPECT_DOUBLE_EQ(lPdf.GetX(), lCase.mX) << lCase.mWidth << " " << lCase.mLn;
    EXPECT_DOUBLE_EQ(lPdf.GetY(), lCase.mY) << lCase.mWidth << " " << lCase.mLn;
  }
  lPdf.SetX(70);
  // y goes from 20 to 27, and x returns from 70 to the margin.
  lPdf.Ln(7);
  EXPECT_EQ(lPdf.GetX(), 15);
  EXPECT_EQ(lPdf.GetY(), 27);
  // Uses the height of the last cell, 5, and not the 7 of the preceding Ln: 27 + 5 = 32.
  lPdf.Ln();
  EXPECT_EQ(lPdf.GetY(), 32);
  lPdf.SetXY(40, 100);
  EXPECT_EQ(lPdf.GetX(), 40);
  EXPECT_EQ(lPdf.GetY(), 100);
  lPdf.SetY(120);
  EXPECT_EQ(lPdf.GetX(), 15);
}

TEST(PdfDocument, CellTextIsAlignedOnTheBaseline) {
  kvo::PdfDocument lPdf;
  lPdf.SetFont("Arial", "", 10);
  lPdf.AddPage();
  lPdf.SetXY(20, 50);
  // Mode 2 stacks the three cells at x 20 to 80, with tops at y 50, 60 and 70.
  lPdf.Cell(60, 10, L"LEFT", 15, 2, 'L');
  lPdf.Cell(60, 10, L"CENTRE", 15, 2, 'C');
  lPdf.Cell(60, 10, L"RIGHT", 15, 2, 'R');
  ASSERT_TRUE(lPdf.SaveAsFile("cells.pdf"));
  const std::vector<PdfWord> lWords = guitest::pdfWords("cells.pdf");
  const std::vector<PdfWord> lLefts = guitest::pdfFind(lWords, "LEFT");
  const std::vector<PdfWord> lCentres = guitest::pdfFind(lWords, "CENTRE");
  const std::vector<PdfWord> lRights = guitest::pdfFind(lWords, "RIGHT");
  ASSERT_TRUE(!lLefts.empty() && !lCentres.empty() && !lRights.empty());
  const PdfWord* lLeft = &lLefts.front();
  const PdfWord* lCentre = &lCentres.front();
  const PdfWord* lRight = &lRights.front();
  // Left and right text keep 1 mm from the frame, hence 20 + 1 and 80 - 1; the centre is 20 + 30.
  EXPECT_NEAR(lLeft->mXMin, 21, 0.2);
  EXPECT_NEAR(0.5 * (lCentre->mXMin + lCentre->mXMax), 50, 0.2);
  EXPECT_NEAR(lRight->mXMax, 79, 0.2);
  // Baseline 50 + 5 + 0.3 x 10 pt; poppler's box reaches the descent below it.
  double lBaseline = 55 + 0.3 * 10 * 25.4 / 72;
  // The baseline is at 56.06 mm and the descent adds 0.73, so the box should end near 56.79.
  EXPECT_NEAR(lLeft->mYMax, lBaseline + 0.207 * 10 * 25.4 / 72, 0.3);
  // The same font in cells 10 mm high must give baselines exactly one cell apart.
  EXPECT_NEAR(lCentre->mYMax - lLeft->mYMax, 10, 0.05);
  const PdfRaster lPage = pdfRender("cells.pdf");
  ASSERT_GT(lPage.mWidth, 0);
  EXPECT_LT(lPage.darkest(20, 65), 128);  // left edge of the frames
  EXPECT_LT(lPage.darkest(80, 75), 128);  // right edge
  EXPECT_LT(lPage.darkest(30, 80), 128);  // bottom of the last
  // The last frame ends at y 80, so 5 mm below it the paper must be blank.
  EXPECT_GT(lPage.darkest(30, 85, 1), 200);
}

TEST(PdfDocument, LinesArrowsAndImages) {
  writePng("block.png", 40, 20);
  kvo::PdfDocument lPdf;
  lPdf.AddPage();
  lPdf.SetLineWidth(0.5);
  lPdf.Line(20, 40, 120, 40);
  lPdf.SetFillColour(0, 0, 0);
  lPdf.Arrow(20, 100, 120, 100, 0.2, 4, 4);
  // Arrow draws with its own width of 0.2 and must put the caller's 0.5 back.
  EXPECT_EQ(lPdf.GetLineWidth(), 0.5);
  EXPECT_TRUE(lPdf.Image("block.png", 30, 150, 60, 0));
  // A failed load must leave the document usable; the save below would show an error that was left
  // behind.
  EXPECT_FALSE(lPdf.Image("missing.png", 30, 150, 60, 0));
  ASSERT_TRUE(lPdf.SaveAsFile("shapes.pdf"));
  const PdfRaster lPage = pdfRender("shapes.pdf");
  ASSERT_GT(lPage.mWidth, 0);
  EXPECT_LT(lPage.darkest(70, 40), 100);
  EXPECT_GT(lPage.darkest(70, 43), 240);
  // The shaft is 0.2 mm, less than one pixel at 4 pixels per millimetre, so it renders as grey and
  // gets a looser limit than the 0.5 mm line.
  EXPECT_LT(lPage.darkest(60, 100), 160);
  // The head: 4 mm long and wide, filled.
  EXPECT_LT(lPage.at(118, 100.8), 60);
  EXPECT_GT(lPage.darkest(118, 103, 0.3), 240);
  // 60 x 30 mm image from (30, 150).
  EXPECT_LT(lPage.at(31, 151), 30);
  // The image ends at x 90 and y 180: this point lies just inside that corner, the next two just
  // outside.
  EXPECT_LT(lPage.at(89, 179), 30);
  EXPECT_GT(lPage.at(89, 181.5), 240);
  EXPECT_GT(lPage.at(91.5, 160), 240);
}

TEST(PdfDocument, LongTextContinuesOnANewPage) {
  kvo::PdfDocument lPdf;
  lPdf.SetFont("Arial", "", 10);
  lPdf.AddPage();
  for (int lLine = 0; lLine < 80; ++lLine) lPdf.Cell(0, 4, L"line" + std::to_wstring(lLine), 0, 1);
  ASSERT_TRUE(lPdf.SaveAsFile("pages.pdf"));
  EXPECT_TRUE(boost::regex_search(runProgram({"pdfinfo", "pages.pdf"}), boost::regex("Pages: +2")));
  std::string lText = runProgram({"pdftotext", "pages.pdf", "-"});
  EXPECT_NE(lText.find("line0\n"), std::string::npos);
  EXPECT_NE(lText.find("line79\n"), std::string::npos);
}

TEST(PdfDocument, SaveReportsItsStatus) {
  kvo::PdfDocument lPdf;
  lPdf.AddPage();
  // The failing save comes first on purpose: the second one succeeds only if the error of the
  // first was cleared. The folder must not exist.
  EXPECT_FALSE(lPdf.SaveAsFile("no-such-folder/report.pdf"));
  EXPECT_TRUE(lPdf.SaveAsFile("report.pdf"));
}

// The bytes a caller writes itself are the whole document, as the file holds it.
TEST(PdfDocument, TheBytesAreTheWholeDocument) {
  kvo::PdfDocument lPdf;
  lPdf.SetFont("Arial", "", 14);
  lPdf.AddPage();
  // Height 0 skips the page break check and sets the text around the current y.
  lPdf.Cell(0, 0, L"Report", 0, 1, 'C');
  std::string lBytes;
  ASSERT_TRUE(lPdf.SaveToBytes(lBytes));
  // Saving to a file after the bytes were taken also checks that the stream read leaves the
  // document fit to be saved again.
  ASSERT_TRUE(lPdf.SaveAsFile("bytes.pdf"));
  std::ifstream lFile("bytes.pdf", std::ios::binary);
  const std::string lSaved((std::istreambuf_iterator<char>(lFile)), std::istreambuf_iterator<char>());
  EXPECT_EQ(lBytes.compare(0, 5, "%PDF-"), 0);
  // The end marker must lie within the last 8 bytes, so a document cut short would fail here.
  EXPECT_NE(lBytes.find("%%EOF", lBytes.size() - 8), std::string::npos);
  EXPECT_EQ(lBytes.size(), lSaved.size());
}

}  // namespace
