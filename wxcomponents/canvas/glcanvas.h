// Base of the OpenGL views (oscilloscope, spectrum, strip view): owns the
// canvas's own GL context, makes it current on demand, reports the GL
// implementation to the debug log once, keeps the GL viewport in step with
// the window size and renders the view off screen for screenshots.
//
//   class MyView : public GLCanvas {
//     void render(wxDC&) override {
//       if (!enableGLContext()) return;
//       ... draw ...
//       SwapBuffers();
//     }
//   };
//   unsigned char* lPixels = lView->grabImage(GL_RGB);  // bottom row first
//   wxImage lImage(w, h, lPixels);                       // takes the buffer
//
// Contexts are created without sharing and never handed to another canvas.
// The window never erases its background (the view paints every pixel). GUI
// thread only.
#pragma once

#include "rizazureva/foundation/vector2.h"

#include <wx/glcanvas.h>

#include <boost/shared_ptr.hpp>

class GLCanvas : public wxGLCanvas {
 public:
  // wxFULL_REPAINT_ON_RESIZE is added to the style. A null attribute list
  // takes wx's default pixel format (double-buffered RGBA; the context is a
  // compatibility one).
  GLCanvas(wxWindow* pParent, wxWindowID pId, const int* pAttribList, const wxPoint& pPosition, const wxSize& pSize,
           long pStyle, const wxString& pName);
  ~GLCanvas() override;

  // Makes the context current, creating it first; false while the canvas or
  // its parent is not shown on screen, or the context cannot be made current.
  // The first success of a context logs GL_VENDOR, GL_RENDERER, GL_VERSION and
  // GL_EXTENSIONS lines at debug level 10, unless the context was created
  // while the canvas was hidden.
  bool enableGLContext();
  boost::shared_ptr<wxGLContext> getGLContext() const;
  void setGLContext(boost::shared_ptr<wxGLContext> pContext);

  void onSize(wxSizeEvent& rEvent);

  // A fresh rendering of the view read back from the back buffer: pFormat
  // GL_RGB or GL_RGBA (anything else is logged and read as GL_RGB), pSize
  // (0, 0) for the client size. Rows bottom first, without gaps; the caller
  // frees the buffer with free(). Null when the context cannot be made
  // current. While it renders, SwapBuffers does nothing, so the back buffer
  // still holds the rendering when it is read.
  unsigned char* grabImage(GLenum pFormat,
                           const kvo::Vector2<unsigned int>& pSize = kvo::Vector2<unsigned int>::lowest());

  // Views swap through this (unqualified SwapBuffers()).
  bool SwapBuffers() override;

  // Draws the whole view; called by the views' paint handlers with a
  // wxPaintDC and by grabImage with a wxClientDC.
  virtual void render(wxDC& rDC) = 0;

 private:
  bool isShownWithParent() const;
  void logImplementation();

  boost::shared_ptr<wxGLContext> mGLContext;
  bool mGrabbing;

  wxDECLARE_EVENT_TABLE();
};
