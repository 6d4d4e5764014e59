// The canvas base under Xvfb: the context life cycle and its log lines, the
// GL implementation, the viewport, grab sizes and formats, and an upright
// pattern grabbed from a render that swaps.
#include "support_testcanvas.h"

#include "guiharness.h"

#include "rizazureva/testsupport/support_logcapture.h"

#include <gtest/gtest.h>

#include <malloc.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>

using canvastest::TestCanvas;

namespace {

const wxColour sRed(255, 0, 0);
const wxColour sGreen(0, 255, 0);
const wxColour sBlue(0, 0, 255);
const wxColour sGrey(128, 128, 128);

// Top half red, bottom left quarter green, bottom right quarter blue.
void drawPattern(int w, int h) {
  // pixelRect takes the canvas size, then two corners with y counted from the bottom, so h / 2 to
  // h is the top half.
  glColor3f(1.0f, 0.0f, 0.0f);
  canvastest::pixelRect(w, h, 0, h / 2, w, h);
  glColor3f(0.0f, 1.0f, 0.0f);
  canvastest::pixelRect(w, h, 0, 0, w / 2, h / 2);
  glColor3f(0.0f, 0.0f, 1.0f);
  canvastest::pixelRect(w, h, w / 2, 0, w, h / 2);
}

// Replaces the canvas's draw callback. The client size is read at each draw, not captured here, so
// the pattern follows a resize.
void usePattern(TestCanvas* pCanvas) {
  pCanvas->mDraw = [pCanvas] {
    const wxSize lSize = pCanvas->GetClientSize();
    drawPattern(lSize.GetWidth(), lSize.GetHeight());
  };
}

// Counts the lines that begin with pStart. The first line has no newline before it and is tested
// apart: "A=1\nA=2" gives 1 + 1 = 2 for "A=".
std::size_t countLines(const std::string& pLog, const std::string& pStart) {
  return logcapture::countOf(pLog, "\n" + pStart) + (pLog.compare(0, pStart.size(), pStart) == 0 ? 1 : 0);
}

// The first enable creates the context but answers false, as the window is not on screen. Once
// shown, enabling succeeds with that same context and must still add no implementation lines. The
// count is compared with an earlier one because the log may already hold lines from other tests.
TEST(GLCanvas, ContextCreatedWhileHiddenNeverLogs) {
  const std::size_t lBefore = countLines(logcapture::readLog(), "GL_VENDOR=");
  guitest::TestFrame lFrame(wxSize(200, 100));
  auto* lCanvas = new TestCanvas(lFrame.client(), wxSize(200, 100));
  EXPECT_FALSE(lCanvas->getGLContext());
  EXPECT_FALSE(lCanvas->enableGLContext());
  ASSERT_TRUE(lCanvas->getGLContext());
  EXPECT_EQ(lCanvas->grabImage(GL_RGB), nullptr);

  ASSERT_TRUE(lFrame.showAndWait());
  EXPECT_TRUE(lCanvas->enableGLContext());
  EXPECT_EQ(countLines(logcapture::readLog(), "GL_VENDOR="), lBefore);
}

// The frame is shown before the canvas is added, so the context is first created on a visible
// window. The second enable must not repeat the lines.
TEST(GLCanvas, FirstShownContextLogsTheImplementationOnce) {
  guitest::TestFrame lFrame(wxSize(200, 100));
  ASSERT_TRUE(lFrame.showAndWait());
  const std::string lBefore = logcapture::readLog();
  auto* lCanvas = new TestCanvas(lFrame.client(), wxSize(200, 100));
  lFrame.client()->Layout();
  ASSERT_TRUE(guitest::waitUntil([&] { return lCanvas->IsShownOnScreen(); }));
  ASSERT_TRUE(lCanvas->enableGLContext());
  ASSERT_TRUE(lCanvas->enableGLContext());
  const std::string lLog = logcapture::readLog().substr(lBefore.size());
  // Plain lines, no entry header, each once.
  for (const char* lName : {"GL_VENDOR=", "GL_RENDERER=", "GL_VERSION=", "GL_EXTENSIONS="})
    EXPECT_EQ(countLines(lLog, lName), 1u) << lName << " in\n" << lLog;
  // Ties the test to Mesa's software renderer; a run on a hardware driver fails here.
  EXPECT_EQ(countLines(lLog, "GL_RENDERER=llvmpipe"), 1u) << lLog;
  EXPECT_EQ(lLog.find("unknown"), std::string::npos);

  // The context is a compatibility one: the fixed pipeline is there.
  const std::string lVersion = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  EXPECT_EQ(lVersion.find("Core"), std::string::npos) << lVersion;
  GLint lMask = 0;
  // Stays 0 if the query fails, which would pass the core check below; the glGetError check
  // catches that case.
  glGetIntegerv(0x9126 /* GL_CONTEXT_PROFILE_MASK */, &lMask);
  EXPECT_EQ(lMask & 0x1 /* core */, 0);
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST(GLCanvas, ContextIsOwnAndReplaceable) {
  guitest::TestFrame lFrame(wxSize(200, 100));
  auto* lFirst = new TestCanvas(lFrame.client(), wxSize(100, 100));
  auto* lSecond = new TestCanvas(lFrame.client(), wxSize(100, 100));
  ASSERT_TRUE(lFrame.showAndWait());
  ASSERT_TRUE(lFirst->enableGLContext());
  ASSERT_TRUE(lSecond->enableGLContext());
  EXPECT_NE(lFirst->getGLContext(), lSecond->getGLContext());
  // A context built for the first canvas takes the place of the one it made itself; enabling must
  // work with the replacement too.
  const boost::shared_ptr<wxGLContext> lContext(new wxGLContext(lFirst));
  lFirst->setGLContext(lContext);
  EXPECT_EQ(lFirst->getGLContext(), lContext);
  EXPECT_TRUE(lFirst->enableGLContext());
}

TEST(GLCanvas, SizeEventSetsTheViewport) {
  guitest::TestFrame lFrame(wxSize(300, 200));
  auto* lCanvas = new TestCanvas(lFrame.client(), wxSize(300, 200));
  ASSERT_TRUE(lFrame.showAndWait());
  lCanvas->SetSize(wxSize(120, 80));
  ASSERT_TRUE(guitest::waitUntil([&] { return lCanvas->GetClientSize() == wxSize(120, 80); }));
  // The size event is sent by hand, so the result does not hinge on when the toolkit delivers its
  // own.
  wxSizeEvent lEvent(wxSize(120, 80), lCanvas->GetId());
  lEvent.SetEventObject(lCanvas);
  lCanvas->GetEventHandler()->ProcessEvent(lEvent);
  // GL queries answer for the current context, so this canvas's context must be made current
  // before the viewport is read.
  ASSERT_TRUE(lCanvas->enableGLContext());
  GLint lViewport[4] = {-1, -1, -1, -1};
  glGetIntegerv(GL_VIEWPORT, lViewport);
  EXPECT_EQ(lViewport[0], 0);
  EXPECT_EQ(lViewport[1], 0);
  EXPECT_EQ(lViewport[2], 120);
  EXPECT_EQ(lViewport[3], 80);
}

// A 300 x 200 canvas showing the pattern. The tests use fixed pixel positions, so SetUp stops if
// the client area has any other size. The canvas is a child window that goes with its parent;
// mCanvas must not be deleted or used after the frame is reset.
class GLCanvasGrab : public ::testing::Test {
 protected:
  void SetUp() override {
    mFrame.reset(new guitest::TestFrame(wxSize(300, 200)));
    mCanvas = new TestCanvas(mFrame->client(), wxSize(300, 200));
    // Set before the frame is shown, so the first paint already draws the pattern.
    usePattern(mCanvas);
    ASSERT_TRUE(mFrame->showAndWait());
    ASSERT_EQ(mCanvas->GetClientSize(), wxSize(300, 200));
  }
  void TearDown() override { mFrame.reset(); }

  // Draws the canvas plain grey on screen.
  void showGrey() {
    // Without a draw callback only the clear colour remains. Update paints at once what Refresh
    // marked, and the pump gives the screen time to follow. A failed ASSERT leaves only this
    // helper, so callers wrap it in ASSERT_NO_FATAL_FAILURE.
    mCanvas->mDraw = nullptr;
    mCanvas->mClear[0] = mCanvas->mClear[1] = mCanvas->mClear[2] = 128.0f / 255.0f;
    mCanvas->Refresh();
    mCanvas->Update();
    guitest::pump(100);
    ASSERT_TRUE(guitest::isNear(canvastest::windowPixel(mCanvas, 150, 50), sGrey, 1));
  }

  std::unique_ptr<guitest::TestFrame> mFrame;
  TestCanvas* mCanvas = nullptr;
};

TEST_F(GLCanvasGrab, SizesAndFormats) {
  unsigned char* lRgba = mCanvas->grabImage(GL_RGBA);
  ASSERT_NE(lRgba, nullptr);
  // 300 * 200 * 4 = 240000 bytes. The usable size may exceed the size asked for, hence "at least";
  // the buffer comes from malloc, so the caller frees it.
  EXPECT_GE(malloc_usable_size(lRgba), 240000u);
  // Bottom row first: the first pixel is bottom left (green), the last top
  // right (red); alpha opaque.
  EXPECT_EQ(lRgba[0], 0);
  EXPECT_EQ(lRgba[1], 255);
  EXPECT_EQ(lRgba[3], 255);
  EXPECT_EQ(lRgba[239996], 255);
  EXPECT_EQ(lRgba[239997], 0);
  EXPECT_EQ(lRgba[239999], 255);
  std::free(lRgba);

  // A given size is read as is, whatever the client size.
  unsigned char* lSmall = mCanvas->grabImage(GL_RGB, kvo::Vector2<unsigned int>(10, 5));
  ASSERT_NE(lSmall, nullptr);
  EXPECT_GE(malloc_usable_size(lSmall), 150u);
  // The 10 x 5 area lies inside the green quarter. The index runs straight across row ends, so
  // rows must be packed: 30 bytes each, where GL's default pack alignment of 4 would pad them to
  // 32.
  for (int i = 0; i < 50; ++i) {
    EXPECT_EQ(lSmall[3 * i], 0) << i;
    EXPECT_EQ(lSmall[3 * i + 1], 255) << i;
    EXPECT_EQ(lSmall[3 * i + 2], 0) << i;
  }
  std::free(lSmall);
}

// The assertion is logged and the grab goes on. Two pixels as RGB take six bytes, so the second
// one starts at index 3.
TEST_F(GLCanvasGrab, UnknownFormatIsLoggedAndReadAsRgb) {
  const std::string lBefore = logcapture::readLog();
  unsigned char* lPixels = mCanvas->grabImage(GL_LUMINANCE, kvo::Vector2<unsigned int>(2, 1));
  ASSERT_NE(lPixels, nullptr);
  EXPECT_EQ(lPixels[3], 0);    // second pixel, RGB: green
  EXPECT_EQ(lPixels[4], 255);
  EXPECT_EQ(lPixels[5], 0);
  std::free(lPixels);
  const std::string lLog = logcapture::readLog().substr(lBefore.size());
  EXPECT_EQ(logcapture::countOf(lLog, "'GLCanvas::grabImage' assert: 'false' : "
                                      "'Warninig : unknown pixel format, GL_RGB assumed.'"),
            1u)
      << lLog;
}

TEST_F(GLCanvasGrab, PatternComesUprightFromARenderThatSwaps) {
  const int lRenders = mCanvas->mRenders;
  const wxImage lImage = canvastest::grabUpright(mCanvas);
  ASSERT_TRUE(lImage.IsOk());
  // One grab costs exactly one render.
  EXPECT_EQ(mCanvas->mRenders, lRenders + 1);
  EXPECT_TRUE(mCanvas->mLastSwap);
  // Image rows now run from the top, unlike the raw buffer, so red is at small y. The pixels are
  // neither scaled nor read from the screen, hence no tolerance.
  EXPECT_TRUE(guitest::isNear(guitest::pixel(lImage, 5, 5), sRed, 0));
  EXPECT_TRUE(guitest::isNear(guitest::pixel(lImage, 295, 95), sRed, 0));
  EXPECT_TRUE(guitest::isNear(guitest::pixel(lImage, 5, 195), sGreen, 0));
  EXPECT_TRUE(guitest::isNear(guitest::pixel(lImage, 295, 195), sBlue, 0));
  // The red half is 300 * 100 = 30000 pixels, the green quarter 150 * 100 = 15000.
  EXPECT_EQ(guitest::countColour(lImage, wxRect(0, 0, 300, 100), sRed, 0), 30000);
  EXPECT_EQ(guitest::countColour(lImage, wxRect(0, 100, 150, 100), sGreen, 0), 15000);
  guitest::saveScreenshot(lImage, "pattern");
}

TEST_F(GLCanvasGrab, GrabbingDoesNotSwap) {
  // On screen: grey. The grab renders the pattern; its swap must not reach
  // the screen, and the pattern must still be in the back buffer when read.
  ASSERT_NO_FATAL_FAILURE(showGrey());

  // No Refresh follows, so the screen should keep its grey and only the grab draws the pattern.
  usePattern(mCanvas);
  const wxImage lImage = canvastest::grabUpright(mCanvas);
  ASSERT_TRUE(lImage.IsOk());
  EXPECT_TRUE(mCanvas->mLastSwap);  // the view's swap answered true, without swapping
  EXPECT_TRUE(guitest::isNear(guitest::pixel(lImage, 150, 50), sRed, 0));
  EXPECT_TRUE(guitest::isNear(canvastest::windowPixel(mCanvas, 150, 50), sGrey, 1));
  EXPECT_TRUE(guitest::isNear(canvastest::windowPixel(mCanvas, 10, 190), sGrey, 1));

  // Outside a grab the swap works again.
  const int lRenders = mCanvas->mRenders;
  mCanvas->Refresh();
  mCanvas->Update();
  guitest::pump(100);
  const wxColour lAfter = canvastest::windowPixel(mCanvas, 150, 50);
  // The render count in the message tells a paint that never ran from a swap that did not reach
  // the screen.
  EXPECT_TRUE(guitest::isNear(lAfter, sRed, 1)) << lAfter.GetAsString(wxC2S_CSS_SYNTAX).utf8_str() << " renders "
                                                << mCanvas->mRenders - lRenders;
}

// An exception from the render must pass through grabImage and still end the holding back of
// swaps. The grey start means red can reach the window only through a later swap.
TEST_F(GLCanvasGrab, ThrowingRenderLeavesSwapsWorking) {
  ASSERT_NO_FATAL_FAILURE(showGrey());
  mCanvas->mDraw = [] { throw std::runtime_error("render failed"); };
  EXPECT_THROW(mCanvas->grabImage(GL_RGB), std::runtime_error);
  // The throwing callback has to go before the next paint, which would otherwise throw inside
  // event handling.
  usePattern(mCanvas);
  mCanvas->Refresh();
  mCanvas->Update();
  guitest::pump(100);
  EXPECT_TRUE(mCanvas->mLastSwap);
  // The deciding check: mLastSwap is also true for a swap that was held back, so only the window's
  // pixel proves that one took place.
  EXPECT_TRUE(guitest::isNear(canvastest::windowPixel(mCanvas, 150, 50), sRed, 1));
}

}  // namespace
