// Reading written PDF files back in tests through poppler's programs:
// pdftotext (plain text, word boxes), pdfinfo and pdftoppm (grey raster).
#pragma once

#include <boost/regex.hpp>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <vector>

namespace guitest {

// Runs the program (no shell) and answers its standard output.
inline std::string runProgram(const std::vector<std::string>& pArgs) {
  int lPipe[2];
  if (pipe(lPipe) != 0) return "";
  pid_t lChild = fork();
  if (lChild == 0) {
    dup2(lPipe[1], 1);
    close(lPipe[0]);
    std::vector<char*> lArgv;
    for (const std::string& lArg : pArgs) lArgv.push_back(const_cast<char*>(lArg.c_str()));
    lArgv.push_back(nullptr);
    execvp(lArgv[0], lArgv.data());
    // Reached only when execvp fails. _exit skips the exit handlers and stream buffers inherited
    // from the test process; the caller then gets an empty string.
    _exit(127);
  }
  // The parent's copy of the write end must be closed, or read would never report the end of the
  // output.
  close(lPipe[1]);
  std::string lOut;
  char lBuffer[4096];
  ssize_t lRead;
  while ((lRead = read(lPipe[0], lBuffer, sizeof lBuffer)) > 0) lOut.append(lBuffer, static_cast<size_t>(lRead));
  close(lPipe[0]);
  int lStatus = 0;
  // Waiting comes after reading: a child blocked on a full pipe would never exit.
  waitpid(lChild, &lStatus, 0);
  return lOut;
}

// The final "-" sends the text to standard output, where runProgram collects it; -layout keeps the
// arrangement on the page.
inline std::string pdfText(const std::string& pPdf) { return runProgram({"pdftotext", "-layout", pPdf, "-"}); }

struct PdfWord {
  std::string mText;  // UTF-8
  double mXMin, mYMin, mXMax, mYMax;  // millimetres from the top left
  double centreX() const { return 0.5 * (mXMin + mXMax); }
  double centreY() const { return 0.5 * (mYMin + mYMax); }
};

// The words of all pages land in one list, in output order, without a page number.
inline std::vector<PdfWord> pdfWords(const std::string& pPdf) {
  std::string lHtml = runProgram({"pdftotext", "-bbox", pPdf, "-"});
  std::vector<PdfWord> lWords;
  boost::regex lWord(
      "<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\" yMax=\"([0-9.]+)\">([^<]*)</word>");
  // The boxes come in points of 1/72 inch: an xMin of 72 becomes 25.4 mm.
  const double lMm = 25.4 / 72;
  for (auto lIt = boost::sregex_iterator(lHtml.begin(), lHtml.end(), lWord); lIt != boost::sregex_iterator(); ++lIt)
    lWords.push_back(PdfWord{(*lIt)[5], std::stod((*lIt)[1]) * lMm, std::stod((*lIt)[2]) * lMm,
                             std::stod((*lIt)[3]) * lMm, std::stod((*lIt)[4]) * lMm});
  return lWords;
}

// Matches whole words exactly, case included, and keeps every occurrence in order; the result is
// empty when there is none.
inline std::vector<PdfWord> pdfFind(const std::vector<PdfWord>& pWords, const std::string& pText) {
  std::vector<PdfWord> lFound;
  for (const PdfWord& lWord : pWords)
    if (lWord.mText == pText) lFound.push_back(lWord);
  return lFound;
}

// The first page as grey pixels, pPerMm pixels per millimetre.
struct PdfRaster {
  int mWidth = 0, mHeight = 0;
  double mPerMm = 4;
  std::vector<unsigned char> mPixels;
  // Answers 0 (black) to 255 (white), or -1 off the page. With 4 pixels per millimetre, the point
  // (10.3, 20) reads column 41 of row 80.
  int at(double pXmm, double pYmm) const {
    int lX = static_cast<int>(pXmm * mPerMm), lY = static_cast<int>(pYmm * mPerMm);
    if (lX < 0 || lY < 0 || lX >= mWidth || lY >= mHeight) return -1;
    return mPixels[static_cast<size_t>(lY) * mWidth + lX];
  }
  // The darkest pixel within pRadius millimetres (in steps of 0.25 mm); 255
  // when none lies on the page.
  int darkest(double pXmm, double pYmm, double pRadius = 0.5) const {
    // The samples form a square, not a circle: the default radius gives 5 by 5 points.
    int lBest = 255;
    for (double lDy = -pRadius; lDy <= pRadius; lDy += 0.25)
      for (double lDx = -pRadius; lDx <= pRadius; lDx += 0.25) {
        const int lValue = at(pXmm + lDx, pYmm + lDy);
        // The -1 of a point off the page must be left out, or it would win as the darkest.
        if (lValue >= 0 && lValue < lBest) lBest = lValue;
      }
    return lBest;
  }
  // Pixels darker than pLimit inside the rectangle (millimetres).
  int countDark(double pX1, double pY1, double pX2, double pY2, int pLimit = 128) const {
    // The right and bottom edges are exclusive, so adjoining rectangles share no pixel: 10 to 12
    // mm at 4 pixels per millimetre covers columns 40 to 47. Parts off the page count nothing.
    int lCount = 0;
    for (int lY = static_cast<int>(pY1 * mPerMm); lY < static_cast<int>(pY2 * mPerMm); ++lY)
      for (int lX = static_cast<int>(pX1 * mPerMm); lX < static_cast<int>(pX2 * mPerMm); ++lX)
        if (lX >= 0 && lY >= 0 && lX < mWidth && lY < mHeight && mPixels[static_cast<size_t>(lY) * mWidth + lX] < pLimit)
          ++lCount;
    return lCount;
  }
};

// pPngOut, when given, receives a colour PNG of the page (for screenshots).
inline PdfRaster pdfRender(const std::string& pPdf, double pPerMm = 4, const std::string& pPngOut = "") {
  // The raster is written beside the PDF and stays there; the next rendering of the same PDF
  // overwrites it.
  std::string lBase = pPdf + "-raster";
  // Pixels per millimetre to dots per inch: 4 becomes 101.6.
  std::string lDpi = std::to_string(pPerMm * 25.4);
  runProgram({"pdftoppm", "-r", lDpi, "-gray", "-singlefile", pPdf, lBase});
  if (!pPngOut.empty()) {
    // pdftoppm appends the extension itself, so "page.png" is passed as "page".
    std::string lPng = pPngOut.size() > 4 ? pPngOut.substr(0, pPngOut.size() - 4) : pPngOut;
    runProgram({"pdftoppm", "-r", lDpi, "-png", "-singlefile", pPdf, lPng});
  }
  PdfRaster lRaster;
  lRaster.mPerMm = pPerMm;
  std::ifstream lIn(lBase + ".pgm", std::ios::binary);
  std::string lMagic;
  int lMax = 0;
  lIn >> lMagic >> lRaster.mWidth >> lRaster.mHeight >> lMax;
  // One whitespace byte separates the header from the pixels, and the extraction leaves it unread;
  // without this step every pixel would shift by one.
  lIn.get();
  lRaster.mPixels.resize(static_cast<size_t>(lRaster.mWidth) * lRaster.mHeight);
  lIn.read(reinterpret_cast<char*>(lRaster.mPixels.data()), static_cast<std::streamsize>(lRaster.mPixels.size()));
  // A missing, short or foreign file ends as a raster of size 0, for which at answers -1, darkest
  // 255 and countDark 0; mWidth tells it from a blank page.
  if (lMagic != "P5" || !lIn) lRaster.mWidth = lRaster.mHeight = 0;
  return lRaster;
}

}  // namespace guitest
