// Draws the PNG images of the data folder from the table data/images.txt:
//   drawimages <table> <output folder>
// Each line "name | width | height | background | foreground | shape" gives
// one image; blank lines and lines starting with '#' are skipped. Drawn
// pixel by pixel, so no display is needed.
#include <wx/image.h>
#include <wx/init.h>
#include <wx/textfile.h>
#include <wx/tokenzr.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

// Turns a text table into PNG files. main trims each table line and passes it to drawOne, which
// checks the fields, reads both colours with parseColour and asks inShape about each pixel. A line
// that cannot be drawn is reported and counted but does not stop the later ones; it only makes the
// exit status 1.
bool parseColour(const wxString& pText, unsigned char* pRgb, bool& rNone) {
  rNone = pText == "none";
  if (rNone) return true;
  unsigned long lValue = 0;
  // The length test rejects short forms such as "#fff". "#ff8000" reads as 0xff8000 and splits
  // into 255, 128, 0.
  if (pText.size() != 7 || pText[0] != '#' || !pText.Mid(1).ToULong(&lValue, 16)) return false;
  pRgb[0] = (lValue >> 16) & 0xff;
  pRgb[1] = (lValue >> 8) & 0xff;
  pRgb[2] = lValue & 0xff;
  return true;
}

// Whether pixel (x, y) of a w x h image belongs to the shape.
bool inShape(const wxString& pShape, int pX, int pY, int pW, int pH) {
  // Pixel indices run from 0 to size - 1, so a width of 32 has its centre at 15.5, between two
  // pixels, and shapes come out symmetric.
  const double lCx = (pW - 1) / 2.0, lCy = (pH - 1) / 2.0;
  const double lRx = pW * 0.35, lRy = pH * 0.35;
  // Offsets are scaled so that -1 and 1 are the edges of a box covering about 70% of the image;
  // most shapes below are tested in these units.
  const double lDx = (pX - lCx) / lRx, lDy = (pY - lCy) / lRy;
  // A 32 x 32 image gives 4; the lower bound of 1 keeps strokes visible when the shorter side is
  // under 8 pixels.
  const int lLine = std::max(1, std::min(pW, pH) / 8);
  if (pShape == "rect") return std::fabs(lDx) <= 1 && std::fabs(lDy) <= 1;
  if (pShape == "circle") return lDx * lDx + lDy * lDy <= 1;
  // y grows downwards, so the tip is at the top: half the width is 0 at lDy = -1, 0.5 at 0 and 1
  // at the base.
  if (pShape == "triangle") return lDy >= -1 && lDy <= 1 && std::fabs(lDx) <= (lDy + 1) / 2;
  if (pShape == "cross") {
    // Multiplying by lRx turns the scaled distance back into pixels, measured horizontally, to
    // compare with the stroke width.
    const bool lOnDiagonal = std::fabs(lDx - lDy) * lRx < lLine || std::fabs(lDx + lDy) * lRx < lLine;
    return std::fabs(lDx) <= 1 && std::fabs(lDy) <= 1 && lOnDiagonal;
  }
  if (pShape == "plus") {
    return (std::fabs(pX - lCx) < lLine && std::fabs(lDy) <= 1) || (std::fabs(pY - lCy) < lLine && std::fabs(lDx) <= 1);
  }
  if (pShape == "bar") return std::fabs(lDx) <= 1 && std::fabs(pY - lCy) < lLine;
  // Follows the image border rather than the inner box: at 32 x 32 it covers columns and rows 0 to
  // 3 and 28 to 31.
  if (pShape == "frame") return pX < lLine || pY < lLine || pX >= pW - lLine || pY >= pH - lLine;
  return false;
}

bool drawOne(const wxString& pLine, const wxString& pFolder) {
  // Empty fields are kept, so a blank one fails its own check instead of shifting the others.
  wxArrayString lFields = wxStringTokenize(pLine, "|", wxTOKEN_RET_EMPTY_ALL);
  if (lFields.size() != 6) return false;
  for (auto& rField : lFields) rField.Trim(true).Trim(false);
  long lW = 0, lH = 0;
  unsigned char lBack[3] = {0, 0, 0}, lFore[3] = {0, 0, 0};
  bool lBackNone = false, lForeNone = false;
  if (!lFields[1].ToLong(&lW) || !lFields[2].ToLong(&lH) || lW <= 0 || lH <= 0 || lW > 4096 || lH > 4096) return false;
  if (!parseColour(lFields[3], lBack, lBackNone) || !parseColour(lFields[4], lFore, lForeNone)) return false;
  wxImage lImage(lW, lH);
  lImage.InitAlpha();
  for (int lY = 0; lY < lH; ++lY) {
    for (int lX = 0; lX < lW; ++lX) {
      const bool lFg = !lForeNone && inShape(lFields[5], lX, lY, lW, lH);
      const unsigned char* lRgb = lFg ? lFore : lBack;
      lImage.SetRGB(lX, lY, lRgb[0], lRgb[1], lRgb[2]);
      // Only background pixels of a "none" background become transparent.
      lImage.SetAlpha(lX, lY, (lFg || !lBackNone) ? 255 : 0);
    }
  }
  return lImage.SaveFile(pFolder + "/" + lFields[0], wxBITMAP_TYPE_PNG);
}

}  // namespace

int main(int argc, char** argv) {
  wxInitializer lInit;
  if (argc != 3 || !lInit.IsOk()) {
    std::fprintf(stderr, "usage: drawimages <table> <output folder>\n");
    return 2;
  }
  // wxImage takes ownership of the handler. Without it SaveFile could not write PNG.
  wxImage::AddHandler(new wxPNGHandler);
  wxTextFile lTable;
  if (!lTable.Open(wxString::FromUTF8(argv[1]), wxConvUTF8)) return 1;
  int lErrors = 0;
  for (size_t i = 0; i < lTable.GetLineCount(); ++i) {
    wxString lLine = lTable[i];
    lLine.Trim(true).Trim(false);
    if (lLine.empty() || lLine[0] == '#') continue;
    if (!drawOne(lLine, wxString::FromUTF8(argv[2]))) {
      std::fprintf(stderr, "%s:%zu: cannot draw \"%s\"\n", argv[1], i + 1, static_cast<const char*>(lLine.utf8_str()));
      ++lErrors;
    }
  }
  return lErrors == 0 ? 0 : 1;
}
