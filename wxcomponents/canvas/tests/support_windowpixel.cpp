// The X window read of canvastest::windowPixel, apart from the tests: Xlib's
// macros (None, Bool, Status, ...) would clash with GoogleTest.
#include "support_testcanvas.h"

#include <wx/utils.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <dlfcn.h>

namespace canvastest {

wxColour windowPixel(GLCanvas* pCanvas, int pX, int pY) {
  typedef int (*SyncFunction)(Display*, Bool);
  typedef XImage* (*GetImageFunction)(Display*, Drawable, int, int, unsigned int, unsigned int, unsigned long, int);
  static const auto sSync = reinterpret_cast<SyncFunction>(dlsym(RTLD_DEFAULT, "XSync"));
  static const auto sGetImage = reinterpret_cast<GetImageFunction>(dlsym(RTLD_DEFAULT, "XGetImage"));
  Display* lDisplay = static_cast<Display*>(wxGetDisplay());
  if (!sSync || !sGetImage || !lDisplay) return wxColour();
  sSync(lDisplay, False);
  XImage* lImage = sGetImage(lDisplay, pCanvas->GetXWindow(), pX, pY, 1, 1, AllPlanes, ZPixmap);
  if (!lImage) return wxColour();
  const unsigned long lPixel = XGetPixel(lImage, 0, 0);
  const wxColour lColour((lPixel >> 16) & 0xFF, (lPixel >> 8) & 0xFF, lPixel & 0xFF);
  XDestroyImage(lImage);
  return lColour;
}

}  // namespace canvastest
