// GL text under Xvfb: labels land inside their computed boxes, the shadow
// one pixel right and down, the two render passes, font failures logged,
// UTF-8 font paths, and the pixel-mode helpers; a screenshot of labelled
// axes.
#include "support_testcanvas.h"

#include "wxcomponents/canvas/glmisc.h"
#include "wxcomponents/canvas/gltextdrawer.h"
#include "wxcomponents/canvas/rulerhelper.h"

#include "guiharness.h"

#include "rizazureva/foundation/iapplication.h"
#include "rizazureva/testsupport/support_logcapture.h"

#include <FTGL/ftgl.h>
#include <gtest/gtest.h>

#include <wx/filefn.h>
#include <wx/filename.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <memory>
#include <string>

using canvastest::TestCanvas;

namespace {

const wxColour sBlack(0, 0, 0);

// The font is looked up under the application's working directory, so every test in this fixture
// depends on the data folder being present there when SetUp runs.
std::wstring dataFont() {
  return IApplication::get()->getWorkingDirectory() + L"/data/LiberationSans-Regular.ttf";
}

// One channel above 40 is enough: (41, 0, 0) counts, (40, 40, 40) does not. Faint antialiasing is
// therefore ignored, and the tests that expect zero lit pixels need a background at or below this
// level.
bool lit(const wxColour& c) { return c.Red() > 40 || c.Green() > 40 || c.Blue() > 40; }

// The placed box (GL pixels, origin lower left) as an upright image rectangle.
wxRect toImageRect(const kvo::Box3<double>& pBox, int pHeight) {
  // Edges are rounded outwards so that partly covered pixels stay inside. With a height of 160, a
  // box of x 5.2..9.1 and y 10.3..20.6 gives left 5, right 10, top 160 - 21 = 139 and bottom 160 -
  // 10 = 150.
  const int lLeft = static_cast<int>(std::floor(pBox.mMin.x));
  const int lRight = static_cast<int>(std::ceil(pBox.mMax.x));
  // The flip swaps the roles of the edges: the largest GL y becomes the top image row, so it is
  // mMax that takes the ceiling here and mMin that takes the floor below.
  const int lTop = pHeight - static_cast<int>(std::ceil(pBox.mMax.y));
  const int lBottom = pHeight - static_cast<int>(std::floor(pBox.mMin.y));
  // This wxRect constructor takes both corners as inclusive, hence the - 1. In the example above
  // the columns are 5..9 and the rows 139..149, a rectangle of 5 by 11.
  return wxRect(wxPoint(lLeft, lTop), wxPoint(lRight - 1, lBottom - 1));
}

// Owns one shown frame with a canvas of 320 by 160 and a drawer with a loaded font. Tests put
// their drawing code into the canvas's mDraw, grab a frame and then judge the pixels, so the
// literals 320 and 160 in them must match the sizes given in SetUp.
class TextCanvasTest : public ::testing::Test {
 protected:
  void SetUp() override {
    kvo::sDebugLevel = 10;
    mFrame.reset(new guitest::TestFrame(wxSize(320, 160)));
    mCanvas = new TestCanvas(mFrame->client(), wxSize(320, 160));
    mDrawer.reset(new GLTextDrawer(mCanvas));
    // A GL canvas needs a shown window before its context can be made current, and the font is
    // loaded only after that because FTGL fonts can create GL objects. The order of these steps
    // matters.
    ASSERT_TRUE(mFrame->showAndWait());
    ASSERT_TRUE(mCanvas->enableGLContext());
    mDrawer->loadFont(dataFont());
    ASSERT_TRUE(mDrawer->getFont());
    // The size is set on the loaded font, so it has to follow loadFont.
    mDrawer->setPointSize(12);
  }
  void TearDown() override {
    // The drawer goes first, with the context current, because releasing its font can delete GL
    // objects and because it was built on the canvas. GoogleTest also calls TearDown after a fatal
    // failure in SetUp; mCanvas is assigned before the first ASSERT there, so it can be used here.
    if (mCanvas->enableGLContext()) mDrawer.reset();
    mFrame.reset();
  }

  // Grabs a frame in which pText is drawn by pWrite at (pX, pY); rPlaced
  // gets the box computed for it just before.
  wxImage drawOne(const std::wstring& pText, int pMode, int pFlags, int pX, int pY, kvo::Box3<double>& rPlaced,
                  const std::function<void()>& pWrite) {
    mCanvas->mDraw = [&, pX, pY] {
      mDrawer->beginTextMode();
      mDrawer->setPosition(pX, pY, 0.0);
      // The box is computed in text mode at the same anchor, and with the same mode and flags, as
      // the write that follows. A pWrite that uses other values would make rPlaced meaningless for
      // its image.
      EXPECT_TRUE(mDrawer->computePlacement(pText.c_str(), pMode, pFlags, rPlaced));
      pWrite();
      mDrawer->endTextMode();
    };
    return canvastest::grabUpright(mCanvas);
  }

  std::unique_ptr<guitest::TestFrame> mFrame;
  // A child window of the frame, which wx deletes with its parent, so no owning pointer is kept.
  TestCanvas* mCanvas = nullptr;
  std::unique_ptr<GLTextDrawer> mDrawer;
};

// One label with its alignment, fit flags and anchor; the anchor is in GL pixels, so a small mY
// lies near the bottom edge.
struct LabelCase {
  const wchar_t* mText;
  GLTextDrawer::AlignmentMode mMode;
  int mFlags;
  int mX;
  int mY;
};

TEST_F(TextCanvasTest, LabelsLandInsideTheirComputedBoxes) {
  const int H = GLTextDrawer::FIT_HORIZONTALLY;
  const int V = GLTextDrawer::FIT_VERTICALLY;
  // The anchors are chosen against the edges at 320 and 160: x = 310 leaves 10 pixels to the
  // right, x = 4 only 4 to the left, and y = 156 only 4 above. None of these is enough for the
  // text, so the fit flag has to act.
  const LabelCase lCases[] = {
      {L"12.5 Hz", GLTextDrawer::LEFT, H | V, 310, 70},     // flipped left of the anchor
      {L"Amplitude", GLTextDrawer::CENTER, H, 4, 80},        // moved right
      {L"-40 dB", GLTextDrawer::RIGHT, H, 6, 30},            // flipped right
      {L"peak (g)", GLTextDrawer::LEFT, V, 120, 156},        // moved down; descenders
      {L"1000", GLTextDrawer::CENTER, 0, 160, 80},           // stays
      {L"Ty", GLTextDrawer::CENTER, V, 200, 2},              // descender at the bottom edge
  };
  // The offset stays set for all six cases. If the computed box and the drawn text treated it
  // differently, the ink would be 4 or 3 pixels out, more than the one pixel allowed below.
  mDrawer->setOffset(4.0, 3.0, 0.0);
  for (const LabelCase& c : lCases) {
    SCOPED_TRACE(std::string(wxString(c.mText).utf8_str()));
    kvo::Box3<double> lPlaced;
    glColor3f(1.0f, 1.0f, 1.0f);
    const wxImage lImage = drawOne(c.mText, c.mMode, c.mFlags, c.mX, c.mY, lPlaced, [&] {
      glColor3f(1.0f, 1.0f, 1.0f);
      mDrawer->writeText(c.mText, c.mMode, c.mFlags);
    });
    ASSERT_TRUE(lImage.IsOk());
    const wxRect lBox = toImageRect(lPlaced, 160);
    const wxRect lInk = guitest::boundingBox(lImage, lit);
    // Without ink, the comparisons below would say nothing about the placement.
    ASSERT_FALSE(lInk.IsEmpty());
    // Every lit pixel inside the box (one pixel of antialiasing allowed), and
    // the ink fills it.
    wxRect lLoose(lBox);
    lLoose.Inflate(1);
    EXPECT_TRUE(lLoose.Contains(lInk)) << "box " << lBox.x << "," << lBox.y << " " << lBox.width << "x" << lBox.height
                                       << " ink " << lInk.x << "," << lInk.y << " " << lInk.width << "x"
                                       << lInk.height;
    // Rounding outwards can add almost a pixel on either side, so the ink may be up to two pixels
    // smaller than the box in each direction.
    EXPECT_GE(lInk.width, lBox.width - 2);
    EXPECT_GE(lInk.height, lBox.height - 2);
    // Both axes are checked even where only one flag is set; those rows keep the other axis well
    // away from its edges. With no flag, staying inside the view is not required.
    if (c.mFlags != 0) {
      EXPECT_GE(lPlaced.mMin.x, 0.0);
      EXPECT_LE(lPlaced.mMax.x, 320.0);
      EXPECT_GE(lPlaced.mMin.y, 0.0);
      EXPECT_LE(lPlaced.mMax.y, 160.0);
    }
    // After drawing the position is the anchor again.
    EXPECT_EQ(mDrawer->getPosition().x, c.mX);
    EXPECT_EQ(mDrawer->getPosition().y, c.mY);
  }
}

TEST_F(TextCanvasTest, ShadowIsOnePixelRightAndDown) {
  const std::wstring lText = L"Shadow 42";
  kvo::Box3<double> lPlaced;
  // Plain white text without a shadow is the reference that the shadow pass is compared with.
  const wxImage lText1 = drawOne(lText, GLTextDrawer::LEFT, 0, 60, 70, lPlaced, [&] {
    glColor3f(1.0f, 1.0f, 1.0f);
    mDrawer->writeText(lText.c_str(), GLTextDrawer::LEFT, 0);
  });
  // The text pass in a transparent colour leaves the shadow alone on screen.
  mDrawer->setShadowColor(kvo::Color(1.0f, 1.0f, 1.0f, 1.0f));
  mDrawer->setTextColor(kvo::Color(1.0f, 1.0f, 1.0f, 0.0f));
  const wxImage lShadow = drawOne(lText, GLTextDrawer::LEFT, 0, 60, 70, lPlaced,
                                  [&] { mDrawer->writeTextWithShadow(lText, GLTextDrawer::LEFT, 0); });
  ASSERT_TRUE(lText1.IsOk());
  ASSERT_TRUE(lShadow.IsOk());
  // Two blank images would also compare as equal, so the reference must have ink.
  ASSERT_GT(guitest::countPixels(lText1, wxRect(0, 0, 320, 160), lit), 50);
  int lDifferent = 0;
  // Image y grows downwards, so (x + 1, y + 1) is one pixel right and down. The last row and
  // column are left out because they have no such neighbour.
  for (int y = 0; y + 1 < 160; ++y)
    for (int x = 0; x + 1 < 320; ++x)
      if (guitest::pixel(lShadow, x + 1, y + 1) != guitest::pixel(lText1, x, y)) ++lDifferent;
  EXPECT_EQ(lDifferent, 0);

  // With both colours: red shows right of and below the white text.
  mDrawer->setShadowColor(kvo::Color(1.0f, 0.0f, 0.0f, 1.0f));
  mDrawer->setTextColor(kvo::Color(1.0f, 1.0f, 1.0f, 1.0f));
  const wxImage lBoth = drawOne(lText, GLTextDrawer::LEFT, 0, 60, 70, lPlaced, [&] {
    mDrawer->writeTextWithShadow(60, 70, lText, GLTextDrawer::LEFT, 0);
  });
  // Only nearly pure red counts: pixels where the shadow is mixed with white text have raised
  // green and blue and drop out.
  const auto lRed = [](const wxColour& c) { return c.Red() > 150 && c.Green() < 60 && c.Blue() < 60; };
  const auto lWhite = [](const wxColour& c) { return c.Red() > 200 && c.Green() > 200 && c.Blue() > 200; };
  const wxRect lRedBox = guitest::boundingBox(lBoth, lRed);
  const wxRect lWhiteBox = guitest::boundingBox(lBoth, lWhite);
  ASSERT_FALSE(lRedBox.IsEmpty());
  ASSERT_FALSE(lWhiteBox.IsEmpty());
  // The white text covers part of the shadow, but the outermost shadow pixels on the right and at
  // the bottom remain visible. GetRight and GetBottom are inclusive, so a shift of one pixel is
  // exactly + 1.
  EXPECT_EQ(lRedBox.GetRight(), lWhiteBox.GetRight() + 1);
  EXPECT_EQ(lRedBox.GetBottom(), lWhiteBox.GetBottom() + 1);
  guitest::saveScreenshot(lBoth, "shadow");
}

TEST_F(TextCanvasTest, GlyphsAreRenderedTwice) {
  // Against one plain FTGL pass at the same origin: covered pixels stay,
  // partly covered edge pixels get brighter from the second pass, and
  // nothing lights up outside the glyphs.
  const std::wstring lText = L"Wave 0.25";
  kvo::Box3<double> lPlaced;
  const wxImage lTwice = drawOne(lText, GLTextDrawer::LEFT, 0, 40, 60, lPlaced, [&] {
    glColor3f(1.0f, 1.0f, 1.0f);
    mDrawer->writeText(lText.c_str(), GLTextDrawer::LEFT, 0);
  });
  // A separate box, because drawOne writes to the one it is given, and the second drawing still
  // needs lPlaced from the first.
  kvo::Box3<double> lUnused;
  const wxImage lOnce = drawOne(lText, GLTextDrawer::LEFT, 0, 40, 60, lUnused, [&] {
    const kvo::Box3<double> lTextBox = mDrawer->getTextBBox(lText);
    // Subtracting the text's own minimum from the placed minimum gives the pen origin. If the
    // placed box starts at x = 40 and the text box at x = 1, the origin is 39. Otherwise the two
    // images would be shifted against each other.
    mDrawer->setPosition(lPlaced.mMin.x - lTextBox.mMin.x, lPlaced.mMin.y - lTextBox.mMin.y, 0.0);
    glColor3f(1.0f, 1.0f, 1.0f);
    mDrawer->getFont()->Render(lText.c_str());
  });
  int lBrighter = 0;
  int lDarker = 0;
  int lNew = 0;
  for (int y = 0; y < 160; ++y) {
    for (int x = 0; x < 320; ++x) {
      const int a = guitest::pixel(lOnce, x, y).Green();
      const int b = guitest::pixel(lTwice, x, y).Green();
      // With ordinary alpha blending of white on black, a half covered pixel goes from about 128
      // to about 191 in the second pass, while a full one stays at 255. The margin of 8 leaves out
      // rounding noise, and the next check forgives a loss of one step.
      if (b > a + 8) ++lBrighter;
      if (b + 1 < a) ++lDarker;
      if (a == 0 && b != 0) ++lNew;
    }
  }
  EXPECT_GT(lBrighter, 20);
  EXPECT_EQ(lDarker, 0);
  EXPECT_EQ(lNew, 0);
}

TEST_F(TextCanvasTest, InvalidModeIsLoggedAndDrawsNothing) {
  // The log is shared by the whole run, so its length is noted first and only the text appended
  // after it is searched.
  const std::string lBefore = logcapture::readLog();
  mCanvas->mDraw = [&] {
    mDrawer->beginTextMode();
    mDrawer->setPosition(50, 50, 0);
    glColor3f(1.0f, 1.0f, 1.0f);
    // The cast forces in a value that the drawer reports as an invalid mode.
    mDrawer->writeText(L"nothing", static_cast<GLTextDrawer::AlignmentMode>(3), 0);
    // The rejected call must leave the position at the anchor, just as a successful one does.
    EXPECT_EQ(mDrawer->getPosition().x, 50.0);
    EXPECT_EQ(mDrawer->getPosition().y, 50.0);
    mDrawer->endTextMode();
  };
  const wxImage lImage = canvastest::grabUpright(mCanvas);
  EXPECT_EQ(guitest::countPixels(lImage, wxRect(0, 0, 320, 160), lit), 0);
  EXPECT_EQ(logcapture::countOf(logcapture::readLog().substr(lBefore.size()),
                                "'GLTextDrawer::writeText' assert: 'false' : 'Error : AlignmentMode is invalid!'"),
            1u);
}

// A position a view could not place (the converter's INT_MIN, or one far
// out) draws nothing, whatever the fit flags would move into the view.
TEST_F(TextCanvasTest, UnplaceablePositionsDrawNothing) {
  const int lFit = GLTextDrawer::FIT_HORIZONTALLY | GLTextDrawer::FIT_VERTICALLY;
  // A row has at least one coordinate out of reach, on either axis and with either sign, while the
  // other may be a harmless 50. One bad axis must therefore be enough to suppress the text. 1 <<
  // 24 is 16777216.
  const struct {
    int mX;
    int mY;
  } lCases[] = {{INT_MIN, 50}, {50, INT_MIN}, {INT_MIN, INT_MIN}, {50, 1 << 24}, {-(1 << 24), 50}};
  for (const auto& c : lCases) {
    SCOPED_TRACE(std::to_string(c.mX) + "," + std::to_string(c.mY));
    mCanvas->mDraw = [&] {
      mDrawer->beginTextMode();
      // Text and shadow are both white, so a stray pixel from either pass would count as lit.
      mDrawer->setTextColor(kvo::Color::WHITE());
      mDrawer->setShadowColor(kvo::Color::WHITE());
      mDrawer->writeText(c.mX, c.mY, L"out of reach", GLTextDrawer::LEFT, lFit);
      mDrawer->writeTextWithShadow(c.mX, c.mY, L"out of reach", GLTextDrawer::LEFT, lFit);
      mDrawer->endTextMode();
    };
    EXPECT_EQ(guitest::countPixels(canvastest::grabUpright(mCanvas), wxRect(0, 0, 320, 160), lit), 0);
  }
  // The same text at a placeable position is drawn.
  mCanvas->mDraw = [&] {
    mDrawer->beginTextMode();
    mDrawer->setTextColor(kvo::Color::WHITE());
    mDrawer->writeText(50, 50, L"out of reach", GLTextDrawer::LEFT, lFit);
    mDrawer->endTextMode();
  };
  // This is the control: it shows that the zero counts above come from the positions and not from
  // a missing font or colour.
  EXPECT_GT(guitest::countPixels(canvastest::grabUpright(mCanvas), wxRect(0, 0, 320, 160), lit), 50);
}

TEST_F(TextCanvasTest, MissingFontIsLoggedAndDropsTheFont) {
  const std::string lBefore = logcapture::readLog();
  mDrawer->loadFont(L"data/missing.ttf");
  // SetUp had loaded a working font, so this shows that a failed load discards the old font and
  // does not keep it.
  EXPECT_FALSE(mDrawer->getFont());
  const std::string lLog = logcapture::readLog().substr(lBefore.size());
  EXPECT_EQ(logcapture::countOf(lLog, "'GLTextDrawer::loadFont' message:  (VLDCHAR const* data/missing.ttf) "
                                      "failed! Error code is1'"),
            1u)
      << lLog;
  // Without a font: no box, nothing drawn, no failure.
  mDrawer->setPointSize(12);
  kvo::Box3<double> lPlaced;
  // drawOne also expects computePlacement to answer true here, so a missing font counts as success
  // and not as an error.
  const wxImage lImage = drawOne(L"gone", GLTextDrawer::LEFT, 3, 10, 10, lPlaced, [&] {
    // The box must not be inverted; one of zero width passes.
    EXPECT_FALSE(mDrawer->getTextBBox(L"gone").mMin.x > mDrawer->getTextBBox(L"gone").mMax.x);
    mDrawer->writeTextWithShadow(L"gone", GLTextDrawer::LEFT, 3);
  });
  EXPECT_EQ(guitest::countPixels(lImage, wxRect(0, 0, 320, 160), lit), 0);
}

TEST_F(TextCanvasTest, FontPathsAreUtf8) {
  // The names contain two-byte UTF-8 sequences. The drawer takes a wide string while FTGL opens a
  // narrow path, so a wrong conversion between the two would name a file that does not exist.
  const wxString lFolder = wxString::FromUTF8("fonts-\xc3\xa4\xc3\xb6");
  const wxString lFile = lFolder + wxString::FromUTF8("/Liberation \xc3\x9f.ttf");
  // The full flag accepts a folder left by an earlier run, and wxCopyFile overwrites by default,
  // so the test can be repeated in the same directory.
  wxFileName::Mkdir(lFolder, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
  ASSERT_TRUE(wxCopyFile(wxString(dataFont()), lFile));
  mDrawer->loadFont(lFile.ToStdWstring());
  // This is meaningful although SetUp already loaded a font, because a failed load would have
  // dropped it.
  EXPECT_TRUE(mDrawer->getFont());
}

TEST_F(TextCanvasTest, SafeOrthoWidensEmptyRanges) {
  ASSERT_TRUE(mCanvas->enableGLContext());
  glMatrixMode(GL_PROJECTION);
  glPushMatrix();
  glLoadIdentity();
  // glOrtho rejects equal bounds and leaves the matrix as it was. Here the upper x and y bounds
  // grow by one, but in depth it is near that moves, from 5 to 6, which makes far - near equal to
  // -1.
  kvo::safeGLOrtho(2.0, 2.0, -1.0, -1.0, 5.0, 5.0);
  GLdouble m[16];
  glGetDoublev(GL_PROJECTION_MATRIX, m);
  glPopMatrix();
  // right 3, top 0, near 6, far 5
  EXPECT_DOUBLE_EQ(m[0], 2.0);
  EXPECT_DOUBLE_EQ(m[12], -5.0);
  EXPECT_DOUBLE_EQ(m[5], 2.0);
  EXPECT_DOUBLE_EQ(m[13], 1.0);
  EXPECT_DOUBLE_EQ(m[10], 2.0);   // -2 / (far - near)
  EXPECT_DOUBLE_EQ(m[14], 11.0);  // -(far + near) / (far - near)
}

TEST_F(TextCanvasTest, UnprojectThroughThePixelMode) {
  ASSERT_TRUE(mCanvas->enableGLContext());
  mDrawer->beginTextMode();
  kvo::Vector3<double> lPoint;
  EXPECT_TRUE(unprojectGL(kvo::Vector2<int>(100, 40), lPoint));
  // GL keeps its matrices in single precision.
  EXPECT_NEAR(lPoint.x, 100.0, 1e-4);
  EXPECT_NEAR(lPoint.y, 40.0, 1e-4);  // y is not flipped
  EXPECT_NEAR(lPoint.z, 1.0, 1e-4);   // window z 0 is the near plane

  const std::string lBefore = logcapture::readLog();
  // An all-zero modelview matrix has no inverse, so the unprojection must fail.
  const GLdouble lZero[16] = {0};
  glMatrixMode(GL_MODELVIEW);
  glLoadMatrixd(lZero);
  EXPECT_FALSE(unprojectGL(kvo::Vector2<int>(1, 1), lPoint));
  // lPoint still held the result of the first call, so this proves that a failure overwrites it.
  EXPECT_EQ(lPoint, kvo::Vector3<double>::invalid());
  mDrawer->endTextMode();
  EXPECT_EQ(logcapture::countOf(logcapture::readLog().substr(lBefore.size()),
                                "'unprojectGL' assert: 'lRet == GL_TRUE' : 'Error : wx2ogl failed!'"),
            1u);
}

TEST_F(TextCanvasTest, ScreenshotOfLabelledAxes) {
  // x: -2..0 s over 280 pixels from x = 30; y: -50..50 over 100 pixels from y = 32.
  RulerHelper lX;
  lX.setRange(kvo::Vector2<float>(-2.0f, 0.0f));
  lX.setLength(280);
  lX.setMinimumTickSpacing(60);
  lX.update();
  RulerHelper lY;
  lY.setRange(kvo::Vector2<float>(-50.0f, 50.0f));
  lY.setLength(100);
  lY.setMinimumTickSpacing(25);
  lY.update();
  // The label check at the end looks for exactly three y labels, at -50, 0 and 50.
  ASSERT_EQ(lY.getTicks().size(), 3u);
  mCanvas->mClear[0] = 0.1f;
  mCanvas->mClear[1] = 0.1f;
  mCanvas->mClear[2] = 0.25f;
  mDrawer->setShadowColor(kvo::Color(0.0f, 0.0f, 0.0f, 1.0f));
  mDrawer->setTextColor(kvo::Color(1.0f, 1.0f, 0.6f, 1.0f));
  mCanvas->mDraw = [&] {
    glColor3f(0.5f, 0.5f, 0.6f);
    // The x axis is one pixel high and runs from x = 30 to 310; the y axis below is one pixel wide
    // and runs from y = 32 to 132.
    canvastest::pixelRect(320, 160, 30, 32, 310, 33);
    canvastest::pixelRect(320, 160, 30, 32, 31, 132);
    mDrawer->beginTextMode();
    for (const RulerHelper::Tick& t : lX.getTicks()) {
      // Maps the range onto the axis: -2 gives x = 30, -1 gives 30 + 0.5 * 280 = 170 and 0 gives
      // 310.
      const int x = 30 + static_cast<int>((t.mValue + 2.0f) / 2.0f * 280.0f);
      mDrawer->writeTextWithShadow(x, 14, t.mLabel, GLTextDrawer::CENTER, GLTextDrawer::FIT_HORIZONTALLY);
    }
    for (const RulerHelper::Tick& t : lY.getTicks()) {
      // Value 0 gives y = 32 + 50 = 82, which is row 160 - 82 = 78 in the upright image.
      const int y = 32 + static_cast<int>((t.mValue + 50.0f) / 100.0f * 100.0f);
      mDrawer->writeTextWithShadow(26, y, t.mLabel, GLTextDrawer::RIGHT, 0);
    }
    mDrawer->writeTextWithShadow(316, 150, L"Acceleration X (m/s\u00b2)", GLTextDrawer::RIGHT,
                                 GLTextDrawer::FIT_HORIZONTALLY | GLTextDrawer::FIT_VERTICALLY);
    mDrawer->endTextMode();
  };
  const wxImage lImage = canvastest::grabUpright(mCanvas);
  ASSERT_TRUE(lImage.IsOk());
  // Text of (1, 1, 0.6) is about (255, 255, 153) and passes. The axis lines at about (128, 128,
  // 153) and the dark blue background fail on red and green, so neither is counted as a label.
  const auto lLabel = [](const wxColour& c) { return c.Red() > 200 && c.Green() > 200 && c.Blue() > 100; };
  EXPECT_GT(guitest::countPixels(lImage, wxRect(150, 0, 170, 30), lLabel), 60);  // title, moved down
  EXPECT_GT(guitest::countPixels(lImage, wxRect(0, 128, 320, 32), lLabel), 60);  // x labels
  // The rows are 160 minus the GL positions 32, 82 and 132. The search area is 30 pixels wide,
  // which ends where the y axis begins, and reaches from 14 rows above the anchor to one below it.
  for (int y : {128, 78, 28})                                                     // y labels -50, 0, 50
    EXPECT_GT(guitest::countPixels(lImage, wxRect(0, y - 14, 30, 16), lLabel), 5) << y;
  EXPECT_TRUE(guitest::saveScreenshot(lImage, "labels"));
}

}  // namespace
