// The image table's drawing program: each line becomes a PNG of its size,
// background (or transparent) and shape; a bad line fails the build step.
#include <gtest/gtest.h>
#include <wx/colour.h>
#include <wx/ffile.h>
#include <wx/filename.h>
#include <wx/image.h>
#include <wx/init.h>
#include <wx/utils.h>

namespace {

// Waits for the program and returns its exit code, or -1 if it could not be started. The arguments
// go as a null-terminated array, so paths with spaces need no quoting here. No events are
// dispatched while waiting.
long runDrawImages(const wxString& pTable, const wxString& pFolder) {
  const wxString lProgram = KVO_DRAWIMAGES;
  const wchar_t* lArgv[] = {lProgram.wc_str(), pTable.wc_str(), pFolder.wc_str(), nullptr};
  return wxExecute(const_cast<wchar_t**>(lArgv), wxEXEC_SYNC | wxEXEC_NOEVENTS);
}

TEST(DrawImages, EachLineBecomesAnImage) {
  wxInitializer lInit;
  wxImage::AddHandler(new wxPNGHandler);
  const wxString lFolder = wxGetCwd() + "/images";
  // Images left by an earlier run could otherwise hide that nothing was drawn.
  wxFileName::Rmdir(lFolder, wxPATH_RMDIR_RECURSIVE);
  wxFileName::Mkdir(lFolder, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
  const wxString lTable = wxGetCwd() + "/images.txt";
  // The temporary file object closes at the end of the statement, so the table is complete on disk
  // before the program reads it.
  wxFFile(lTable, "w").Write(
      "# comment\n"
      "\n"
      "square.png | 16 | 12 | #102030 | #ff0000 | rect\n"
      "round disattivo.png | 24 | 24 | none | #808080 | circle\n");
  ASSERT_EQ(runDrawImages(lTable, lFolder), 0);
  wxImage lSquare(lFolder + "/square.png");
  ASSERT_TRUE(lSquare.IsOk());
  EXPECT_EQ(lSquare.GetSize(), wxSize(16, 12));
  // The corner lies outside the shape and shows the background; (8, 6) is the centre of 16 x 12
  // and shows the red rectangle.
  EXPECT_EQ(wxColour(lSquare.GetRed(0, 0), lSquare.GetGreen(0, 0), lSquare.GetBlue(0, 0)), wxColour(0x10, 0x20, 0x30));
  EXPECT_EQ(lSquare.GetRed(8, 6), 255);
  wxImage lRound(lFolder + "/round disattivo.png");
  ASSERT_TRUE(lRound.IsOk());
  ASSERT_TRUE(lRound.HasAlpha());
  // With "none" as background the corner outside the circle is fully transparent, the centre
  // opaque.
  EXPECT_EQ(lRound.GetAlpha(0, 0), 0);
  EXPECT_EQ(lRound.GetAlpha(12, 12), 255);
  EXPECT_EQ(lRound.GetGreen(12, 12), 0x80);

  // One line has a width of 0, the other too few fields; the exit code must be 1.
  wxFFile(lTable, "w").Write("bad | 0 | 4 | #000000 | #ffffff | rect\nshort | 4\n");
  EXPECT_EQ(runDrawImages(lTable, lFolder), 1);
}

}  // namespace
