// The canvas printout on a memory DC standing for the page, and through the
// toolkit's print dialog into a PDF file in both orientations: fitted into
// the margins, centred, upright, the page cleared with the background
// colour; failures end the job with a message instead of an exception.
#include "support_testcanvas.h"

#include "wxcomponents/canvas/canvascommands.h"
#include "wxcomponents/canvas/glcanvasprintout.h"
#include "wxcomponents/widgets/printsettings.h"

#include "guiharness.h"
#include "pdfprobe.h"
#include "scripteddialogs.h"

#include "rizazureva/foundation/globalsetting.h"

#include <gtest/gtest.h>

#include <wx/cmndata.h>
#include <wx/dcmemory.h>
#include <wx/filename.h>
#include <wx/timer.h>

#include <dlfcn.h>

#include <cstdio>
#include <memory>
#include <stdexcept>

using canvastest::TestCanvas;

namespace {

const wxColour sRed(255, 0, 0);
const wxColour sGreen(0, 255, 0);
const wxColour sBlue(0, 0, 255);
const wxColour sPage(51, 102, 153);  // the background colour below, in bytes

// Top half red, bottom left green, bottom right blue.
void drawPattern(TestCanvas* pCanvas) {
  const wxSize s = pCanvas->GetClientSize();
  glColor3f(1.0f, 0.0f, 0.0f);
  canvastest::pixelRect(s.x, s.y, 0, s.y / 2, s.x, s.y);
  glColor3f(0.0f, 1.0f, 0.0f);
  canvastest::pixelRect(s.x, s.y, 0, 0, s.x / 2, s.y / 2);
  glColor3f(0.0f, 0.0f, 1.0f);
  canvastest::pixelRect(s.x, s.y, s.x / 2, 0, s.x, s.y / 2);
}

// A printer's page: the DC's size (a preview's is smaller than the page's
// pixels), the page's pixels and millimetres, the paper in page pixels.
struct Page {
  wxSize mDC{1200, 700};
  wxSize mPixels{1200, 700};
  wxSize mMM{120, 70};
  wxRect mPaper{0, 0, 1200, 700};
};

// A page of 1200 x 700 pixels on 120 x 70 mm: with 10 mm margins the margin
// rectangle is (100, 100) 1000 x 500, twice as wide as high.
class PrintoutTest : public ::testing::Test {
 protected:
  void SetUp() override {
    kvo::PrintSettings::init();
    mBackground = GlobalSetting::get()->getBackgroundColor();
    GlobalSetting::get()->setBackgroundColor(kvo::Color(0.2f, 0.4f, 0.6f, 1.0f));
    mFrame.reset(new guitest::TestFrame(wxSize(600, 300)));
  }
  void TearDown() override {
    mFrame.reset();
    GlobalSetting::get()->setBackgroundColor(mBackground);
  }

  TestCanvas* addCanvas(const wxSize& pSize) {
    auto* lCanvas = new TestCanvas(mFrame->client(), pSize);
    lCanvas->mDraw = [lCanvas] { drawPattern(lCanvas); };
    return lCanvas;
  }

  // Prints page 1 of the canvas onto a white page; answers OnPrintPage's result.
  bool print(GLCanvas* pCanvas, wxImage& rPage, const Page& pPage = Page()) {
    wxBitmap lBitmap(pPage.mDC.x, pPage.mDC.y, 24);
    bool lResult = false;
    {
      wxMemoryDC lDC(lBitmap);
      lDC.SetBackground(*wxWHITE_BRUSH);
      lDC.Clear();
      kvo::GLCanvasPrintout lPrintout("Oscilloscope");
      lPrintout.setGLCanvas(pCanvas);
      lPrintout.SetDC(&lDC);
      lPrintout.SetPageSizePixels(pPage.mPixels.x, pPage.mPixels.y);
      lPrintout.SetPaperRectPixels(pPage.mPaper);
      lPrintout.SetPageSizeMM(pPage.mMM.x, pPage.mMM.y);
      lPrintout.SetPPIScreen(96, 96);
      lPrintout.SetPPIPrinter(254, 254);
      EXPECT_TRUE(lPrintout.OnBeginDocument(1, 1));
      lResult = lPrintout.OnPrintPage(1);
      lPrintout.OnEndDocument();
      lDC.SelectObject(wxNullBitmap);
    }
    rPage = lBitmap.ConvertToImage();
    return lResult;
  }

  kvo::Color mBackground;
  std::unique_ptr<guitest::TestFrame> mFrame;
};

TEST_F(PrintoutTest, OnePage) {
  kvo::GLCanvasPrintout lPrintout("Oscilloscope");
  EXPECT_EQ(lPrintout.GetTitle(), "Oscilloscope");
  EXPECT_TRUE(lPrintout.HasPage(1));
  EXPECT_FALSE(lPrintout.HasPage(2));
  EXPECT_FALSE(lPrintout.HasPage(0));
  int lMin = 0, lMax = 0, lFrom = 0, lTo = 0;
  lPrintout.GetPageInfo(&lMin, &lMax, &lFrom, &lTo);
  EXPECT_EQ(lMin, 1);
  EXPECT_EQ(lMax, 1);
  EXPECT_EQ(lFrom, 1);
  EXPECT_EQ(lTo, 1);
  // Without a device context the job ends quietly.
  EXPECT_FALSE(lPrintout.OnPrintPage(1));
}

TEST_F(PrintoutTest, SameRatioFillsTheMargins) {
  TestCanvas* lCanvas = addCanvas(wxSize(600, 300));
  ASSERT_TRUE(mFrame->showAndWait());
  wxImage lPage;
  ASSERT_TRUE(print(lCanvas, lPage));
  // Upright, scaled by 5/3 to the margin rectangle.
  EXPECT_TRUE(guitest::isNear(guitest::pixel(lPage, 105, 105), sRed, 2));
  EXPECT_TRUE(guitest::isNear(guitest::pixel(lPage, 1094, 105), sRed, 2));
  EXPECT_TRUE(guitest::isNear(guitest::pixel(lPage, 105, 594), sGreen, 2));
  EXPECT_TRUE(guitest::isNear(guitest::pixel(lPage, 1094, 594), sBlue, 2));
  const wxRect lImage = guitest::boundingBox(lPage, [](const wxColour& c) { return !guitest::isNear(c, sPage, 2); });
  EXPECT_NEAR(lImage.x, 100, 1);
  EXPECT_NEAR(lImage.y, 100, 1);
  EXPECT_NEAR(lImage.width, 1000, 2);
  EXPECT_NEAR(lImage.height, 500, 2);
  // Cleared with the background colour, not left white, outside the image.
  EXPECT_TRUE(guitest::isNear(guitest::pixel(lPage, 50, 50), sPage, 2));
  EXPECT_TRUE(guitest::isNear(guitest::pixel(lPage, 1150, 650), sPage, 2));
  EXPECT_EQ(guitest::countColour(lPage, wxRect(0, 0, 1200, 700), *wxWHITE, 2), 0);
  guitest::saveScreenshot(lPage, "page");
}

TEST_F(PrintoutTest, SquareIsCentredWithEqualStrips) {
  TestCanvas* lCanvas = addCanvas(wxSize(300, 300));
  ASSERT_TRUE(mFrame->showAndWait());
  wxImage lPage;
  ASSERT_TRUE(print(lCanvas, lPage));
  const wxRect lImage = guitest::boundingBox(lPage, [](const wxColour& c) { return !guitest::isNear(c, sPage, 2); });
  EXPECT_NEAR(lImage.height, 500, 2);
  EXPECT_NEAR(lImage.width, 500, 2);
  EXPECT_NEAR(lImage.y, 100, 1);
  const int lLeft = lImage.x;
  const int lRight = 1200 - (lImage.x + lImage.width);
  EXPECT_NEAR(lLeft, 350, 2);
  EXPECT_NEAR(lLeft, lRight, 1);
  EXPECT_TRUE(guitest::isNear(guitest::pixel(lPage, 600, 150), sRed, 2));
  EXPECT_TRUE(guitest::isNear(guitest::pixel(lPage, 400, 550), sGreen, 2));
  EXPECT_TRUE(guitest::isNear(guitest::pixel(lPage, 800, 550), sBlue, 2));
}

TEST_F(PrintoutTest, CentredToThePixelInsideTheMarginsOfEveryPage) {
  struct Case {
    const char* mName;
    wxSize mCanvas;
    Page mPage;
    wxRect mExpected;  // the picture on the DC
  };
  Page lPreview;  // half the printer's pixels, the paper reaching past the printable page
  lPreview.mDC = wxSize(600, 350);
  lPreview.mPaper = wxRect(-40, -20, 1280, 740);
  Page lTall;  // a portrait page of 15 pixels per millimetre
  lTall.mDC = lTall.mPixels = wxSize(900, 1500);
  lTall.mMM = wxSize(60, 100);
  lTall.mPaper = wxRect(0, 0, 900, 1500);
  const Case lCases[] = {
      // 29.4 times as large: the logical units of the framework's helpers
      // were 29 pixels wide.
      {"tiny canvas", wxSize(23, 17), Page(), wxRect(262, 100, 676, 500)},
      {"preview", wxSize(300, 300), lPreview, wxRect(165, 40, 270, 270)},
      {"portrait", wxSize(300, 200), lTall, wxRect(150, 550, 600, 400)},
  };
  for (const Case& rCase : lCases) {
    SCOPED_TRACE(rCase.mName);
    mFrame.reset(new guitest::TestFrame(wxSize(600, 300)));
    TestCanvas* lCanvas = addCanvas(rCase.mCanvas);
    ASSERT_TRUE(mFrame->showAndWait());
    ASSERT_EQ(lCanvas->GetClientSize(), rCase.mCanvas);
    wxImage lPage;
    ASSERT_TRUE(print(lCanvas, lPage, rCase.mPage));
    const wxRect lImage =
        guitest::boundingBox(lPage, [](const wxColour& c) { return !guitest::isNear(c, sPage, 2); });
    EXPECT_NEAR(lImage.x, rCase.mExpected.x, 1);
    EXPECT_NEAR(lImage.y, rCase.mExpected.y, 1);
    EXPECT_NEAR(lImage.width, rCase.mExpected.width, 2);
    EXPECT_NEAR(lImage.height, rCase.mExpected.height, 2);
    // Equal strips left and right, top and bottom of the margin rectangle.
    EXPECT_TRUE(guitest::isNear(guitest::pixel(lPage, lImage.x + 2, lImage.y + 2), sRed, 2));
    EXPECT_TRUE(guitest::isNear(guitest::pixel(lPage, lImage.GetRight() - 2, lImage.GetBottom() - 2), sBlue, 2));
  }
}

// A user in the toolkit's print dialog: picks the printer "Print to File"
// with a PDF file at pPath and presses Print, once the dialog lists that
// printer; cancels after ten seconds without it. The GTK functions are
// looked up in the toolkit the framework has loaded.
class PrintToFileUser : public wxTimer {
 public:
  explicit PrintToFileUser(const std::string& pPath) : mUri("file://" + pPath) { Start(100); }
  bool answered() const { return mAnswered; }

  void Notify() override {
    struct List {
      void* mData;
      List* mNext;
      List* mPrevious;
    };
    const auto lTopLevels = function<List* (*)()>("gtk_window_list_toplevels");
    const auto lFreeList = function<void (*)(List*)>("g_list_free");
    const auto lTypeFromName = function<unsigned long (*)(const char*)>("g_type_from_name");
    const auto lIsA = function<int (*)(void*, unsigned long)>("g_type_check_instance_is_a");
    const auto lGetSettings = function<void* (*)(void*)>("gtk_print_unix_dialog_get_settings");
    const auto lSetSettings = function<void (*)(void*, void*)>("gtk_print_unix_dialog_set_settings");
    const auto lSet = function<void (*)(void*, const char*, const char*)>("gtk_print_settings_set");
    const auto lSelected = function<void* (*)(void*)>("gtk_print_unix_dialog_get_selected_printer");
    const auto lPrinterName = function<const char* (*)(void*)>("gtk_printer_get_name");
    const auto lRespond = function<void (*)(void*, int)>("gtk_dialog_response");
    const auto lUnref = function<void (*)(void*)>("g_object_unref");
    if (!lTopLevels || !lFreeList || !lTypeFromName || !lIsA || !lGetSettings || !lSetSettings || !lSet ||
        !lSelected || !lPrinterName || !lRespond || !lUnref)
      return;
    const unsigned long lDialogType = lTypeFromName("GtkPrintUnixDialog");
    List* lList = lTopLevels();
    for (List* lEntry = lList; lEntry && lDialogType; lEntry = lEntry->mNext) {
      if (!lEntry->mData || !lIsA(lEntry->mData, lDialogType)) continue;
      void* lPrinter = lSelected(lEntry->mData);
      if (!mChosen) {
        void* lSettings = lGetSettings(lEntry->mData);
        lSet(lSettings, "printer", "Print to File");
        lSet(lSettings, "output-file-format", "pdf");
        lSet(lSettings, "output-uri", mUri.c_str());
        lSetSettings(lEntry->mData, lSettings);
        lUnref(lSettings);
        mChosen = true;
      } else if (lPrinter && std::string(lPrinterName(lPrinter)) == "Print to File") {
        Stop();
        mAnswered = true;
        lRespond(lEntry->mData, -5);  // GTK_RESPONSE_OK
      } else if (++mPolls > 100) {
        Stop();
        lRespond(lEntry->mData, -6);  // GTK_RESPONSE_CANCEL
      }
    }
    lFreeList(lList);
  }

 private:
  template <typename F>
  static F function(const char* pName) {
    return reinterpret_cast<F>(::dlsym(RTLD_DEFAULT, pName));
  }

  std::string mUri;
  bool mChosen = false;
  bool mAnswered = false;
  int mPolls = 0;
};

// Through the toolkit's printing into a PDF file on A4 with the 10 mm
// margins of the start-up: the picture of a 2:1 canvas fills the width
// between the margins, with equal strips left and right, above and below.
TEST_F(PrintoutTest, PrintedIntoAFileThePictureIsCentredInBothOrientations) {
  GlobalSetting::get()->setBackgroundColor(kvo::Color(1.0f, 1.0f, 1.0f, 1.0f));
  TestCanvas* lCanvas = addCanvas(wxSize(600, 300));
  ASSERT_TRUE(mFrame->showAndWait());
  const struct {
    const char* mName;
    wxPrintOrientation mOrientation;
    double mWidth, mHeight;  // the paper, mm
  } lCases[] = {{"portrait", wxPORTRAIT, 210, 297}, {"landscape", wxLANDSCAPE, 297, 210}};
  for (const auto& rCase : lCases) {
    SCOPED_TRACE(rCase.mName);
    const std::string lFile = (wxFileName::GetTempDir() + "/printout-" + rCase.mName + ".pdf").ToStdString();
    std::remove(lFile.c_str());
    // The print command of the views, in the user's orientation; fresh
    // print data, else the dialog offers the printer and file of the last job.
    wxPrintData& rData = *kvo::PrintSettings::getInstance()->mPrintData;
    rData = wxPrintData();
    rData.SetPaperId(wxPAPER_A4);
    rData.SetOrientation(rCase.mOrientation);
    PrintToFileUser lUser(lFile);
    kvo::printCanvas(lCanvas, "Oscilloscope");
    ASSERT_TRUE(lUser.answered());
    ASSERT_TRUE(guitest::waitUntil([&] { return wxFileExists(lFile); }, 5000));
    const std::string lShot = std::string(KVO_SCREENSHOT_DIR) + "/guitest_glcanvasprintout_" + rCase.mName + ".png";
    const guitest::PdfRaster lPage = guitest::pdfRender(lFile, 4, lShot);
    ASSERT_NEAR(lPage.mWidth / lPage.mPerMm, rCase.mWidth, 1.0);
    ASSERT_NEAR(lPage.mHeight / lPage.mPerMm, rCase.mHeight, 1.0);
    // The picture: every pixel that is not white.
    int lLeft = lPage.mWidth, lRight = -1, lTop = lPage.mHeight, lBottom = -1;
    for (int y = 0; y < lPage.mHeight; ++y)
      for (int x = 0; x < lPage.mWidth; ++x)
        if (lPage.mPixels[static_cast<size_t>(y) * lPage.mWidth + x] < 200) {
          lLeft = std::min(lLeft, x);
          lRight = std::max(lRight, x);
          lTop = std::min(lTop, y);
          lBottom = std::max(lBottom, y);
        }
    ASSERT_GE(lRight, lLeft) << "nothing printed";
    const double lLeftStrip = lLeft / lPage.mPerMm;
    const double lRightStrip = rCase.mWidth - (lRight + 1) / lPage.mPerMm;
    const double lTopStrip = lTop / lPage.mPerMm;
    const double lBottomStrip = rCase.mHeight - (lBottom + 1) / lPage.mPerMm;
    EXPECT_NEAR(lLeftStrip, 10.0, 0.6);
    EXPECT_NEAR(lRightStrip, 10.0, 0.6);
    EXPECT_NEAR(lTopStrip, lBottomStrip, 0.6);
    EXPECT_NEAR((lRight + 1 - lLeft) / lPage.mPerMm, rCase.mWidth - 20.0, 1.0);
    std::remove(lFile.c_str());
    std::remove((lFile + "-raster.pgm").c_str());
  }
}

TEST_F(PrintoutTest, HiddenCanvasEndsTheJobWithAMessage) {
  TestCanvas* lCanvas = addCanvas(wxSize(300, 300));  // the frame is never shown
  guitest::ScriptedDialogs lDialogs;
  lDialogs.answerMessageBox(wxOK);
  wxImage lPage;
  EXPECT_FALSE(print(lCanvas, lPage));
  ASSERT_EQ(lDialogs.calls().size(), 1u);
  EXPECT_EQ(lDialogs.calls()[0].mKind, guitest::DialogKind::MessageBox);
  EXPECT_EQ(lDialogs.calls()[0].mText, "Cannot get a screenshot of the oscilloscope.");
  EXPECT_EQ(lDialogs.calls()[0].mCaption, "Printing");
  // The page was cleared before.
  EXPECT_TRUE(guitest::isNear(guitest::pixel(lPage, 600, 350), sPage, 2));
}

TEST_F(PrintoutTest, NoCanvasEndsTheJobWithAMessage) {
  guitest::ScriptedDialogs lDialogs;
  lDialogs.answerMessageBox(wxOK);
  wxImage lPage;
  EXPECT_FALSE(print(nullptr, lPage));
  ASSERT_EQ(lDialogs.calls().size(), 1u);
  EXPECT_EQ(lDialogs.calls()[0].mText, "Cannot get a screenshot of the oscilloscope.");
}

TEST_F(PrintoutTest, EmptyCanvasEndsTheJobWithAMessage) {
  TestCanvas* lCanvas = addCanvas(wxSize(300, 300));
  ASSERT_TRUE(mFrame->showAndWait());
  lCanvas->SetSize(wxSize(0, 0));
  ASSERT_TRUE(guitest::waitUntil([&] { return lCanvas->GetClientSize() == wxSize(0, 0); }));
  guitest::ScriptedDialogs lDialogs;
  lDialogs.answerMessageBox(wxOK);
  wxImage lPage;
  EXPECT_FALSE(print(lCanvas, lPage));
  ASSERT_EQ(lDialogs.calls().size(), 1u);
  EXPECT_EQ(lDialogs.calls()[0].mText, "Cannot create the screenshot of the oscilloscope");
}

TEST_F(PrintoutTest, ThrowingRenderDoesNotEscape) {
  TestCanvas* lCanvas = addCanvas(wxSize(300, 300));
  ASSERT_TRUE(mFrame->showAndWait());
  lCanvas->mDraw = [] { throw std::runtime_error("render failed"); };
  guitest::ScriptedDialogs lDialogs;
  lDialogs.answerMessageBox(wxOK);
  wxImage lPage;
  EXPECT_FALSE(print(lCanvas, lPage));
  ASSERT_EQ(lDialogs.calls().size(), 1u);
  EXPECT_EQ(lDialogs.calls()[0].mText, "render failed");
}

}  // namespace
