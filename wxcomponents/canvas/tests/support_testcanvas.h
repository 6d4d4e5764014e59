// A GLCanvas for the tests: renders on paint through a replaceable drawing
// function (default: clear to the clear colour), counts its renders and
// swaps like the views do.
#pragma once

#include "wxcomponents/canvas/glcanvas.h"

#include <wx/dcclient.h>
#include <wx/image.h>
#include <wx/utils.h>

#include <dlfcn.h>

#include <cstdlib>
#include <functional>

namespace canvastest {

class TestCanvas : public GLCanvas {
 public:
  TestCanvas(wxWindow* pParent, const wxSize& pSize)
      : GLCanvas(pParent, wxID_ANY, nullptr, wxDefaultPosition, pSize, 0, "TestCanvas") {
    Bind(wxEVT_PAINT, &TestCanvas::onPaint, this);
  }

  // Called with the context current, before the swap.
  std::function<void()> mDraw;
  float mClear[3] = {0.0f, 0.0f, 0.0f};
  int mRenders = 0;
  bool mLastSwap = false;

  void render(wxDC&) override {
    if (!enableGLContext()) return;
    ++mRenders;
    glClearColor(mClear[0], mClear[1], mClear[2], 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    if (mDraw) mDraw();
    glFlush();
    mLastSwap = SwapBuffers();
  }

 private:
  void onPaint(wxPaintEvent&) {
    wxPaintDC lDC(this);
    render(lDC);
  }
};

// The canvas's client area from grabImage (GL_RGB), upright; invalid when
// the grab fails.
inline wxImage grabUpright(GLCanvas* pCanvas) {
  unsigned char* lPixels = pCanvas->grabImage(GL_RGB);
  const wxSize lSize = pCanvas->GetClientSize();
  if (!lPixels) return wxImage();
  wxImage lImage(lSize.GetWidth(), lSize.GetHeight(), lPixels);
  if (!lImage.IsOk()) {
    std::free(lPixels);
    return wxImage();
  }
  return lImage.Mirror(false);
}

// What the X server shows of the canvas's own window at (pX, pY) (row 0 the
// top), read with XGetImage from the libX11 that GTK has loaded (no Xlib
// header: its macros clash with GoogleTest); invalid when it cannot be read.
// Reading the screen through a screen DC misses later swaps of a GL window,
// this does not.
inline wxColour windowPixel(GLCanvas* pCanvas, int pX, int pY) {
  typedef int (*SyncFunction)(void*, int);
  typedef void* (*GetImageFunction)(void*, unsigned long, int, int, unsigned int, unsigned int, unsigned long, int);
  typedef unsigned long (*GetPixelFunction)(void*, int, int);
  typedef int (*DestroyImageFunction)(void*);
  static const auto sSync = reinterpret_cast<SyncFunction>(dlsym(RTLD_DEFAULT, "XSync"));
  static const auto sGetImage = reinterpret_cast<GetImageFunction>(dlsym(RTLD_DEFAULT, "XGetImage"));
  static const auto sGetPixel = reinterpret_cast<GetPixelFunction>(dlsym(RTLD_DEFAULT, "XGetPixel"));
  static const auto sDestroyImage = reinterpret_cast<DestroyImageFunction>(dlsym(RTLD_DEFAULT, "XDestroyImage"));
  const unsigned long lAllPlanes = ~0ul;
  const int lZPixmap = 2;
  void* lDisplay = wxGetDisplay();
  if (!sSync || !sGetImage || !sGetPixel || !sDestroyImage || !lDisplay) return wxColour();
  sSync(lDisplay, 0);
  void* lImage = sGetImage(lDisplay, pCanvas->GetXWindow(), pX, pY, 1, 1, lAllPlanes, lZPixmap);
  if (!lImage) return wxColour();
  const unsigned long lPixel = sGetPixel(lImage, 0, 0);
  sDestroyImage(lImage);
  return wxColour((lPixel >> 16) & 0xFF, (lPixel >> 8) & 0xFF, lPixel & 0xFF);
}

// A flat rectangle in window pixels (origin lower left) in the current colour.
inline void pixelRect(int pWidth, int pHeight, int pX0, int pY0, int pX1, int pY1) {
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glOrtho(0, pWidth, 0, pHeight, -1, 1);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glBegin(GL_QUADS);
  glVertex2i(pX0, pY0);
  glVertex2i(pX1, pY0);
  glVertex2i(pX1, pY1);
  glVertex2i(pX0, pY1);
  glEnd();
}

}  // namespace canvastest
