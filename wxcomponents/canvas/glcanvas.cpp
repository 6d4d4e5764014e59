/*
 * Gives a canvas its own GL context and routes GL work through enableGLContext, which creates the
 * context on first use and refuses while the canvas is hidden. Resizing and screenshots both start
 * there and give up when it fails. A screenshot reuses the view's own render: a flag shared with
 * SwapBuffers holds the picture in the back buffer until it has been read.
 */
#include "wxcomponents/canvas/glcanvas.h"

#include "rizazureva/foundation/log.h"
#include "rizazureva/foundation/unicode.h"

#include <wx/dcclient.h>

#include <cstdlib>
#include <memory>

wxBEGIN_EVENT_TABLE(GLCanvas, wxGLCanvas)
  EVT_SIZE(GLCanvas::onSize)
wxEND_EVENT_TABLE()

namespace {

// glGetString answers null when it fails, for example without a current context; the log then
// shows "unknown".
std::wstring glText(GLenum pName) {
  const GLubyte* lText = glGetString(pName);
  if (!lText) return L"unknown";
  return kvo::toUnicode(reinterpret_cast<const char*>(lText));
}

// Holds SwapBuffers back while grabImage renders, also when render throws.
class GrabbingScope {
 public:
  // Scopes must not nest: the inner destructor would clear the flag while the outer one still
  // needs it.
  explicit GrabbingScope(bool& rFlag) : mFlag(rFlag) { mFlag = true; }
  ~GrabbingScope() { mFlag = false; }
  GrabbingScope(const GrabbingScope&) = delete;
  GrabbingScope& operator=(const GrabbingScope&) = delete;

 private:
  bool& mFlag;
};

}  // namespace

GLCanvas::GLCanvas(wxWindow* pParent, wxWindowID pId, const int* pAttribList, const wxPoint& pPosition,
                   const wxSize& pSize, long pStyle, const wxString& pName)
    : wxGLCanvas(pParent, pId, pAttribList, pPosition, pSize, pStyle | wxFULL_REPAINT_ON_RESIZE, pName,
                 wxNullPalette),
      mGrabbing(false) {
  SetBackgroundStyle(wxBG_STYLE_PAINT);
}

// Drops this canvas's reference; a pointer obtained from getGLContext() keeps the context alive
// beyond it.
GLCanvas::~GLCanvas() { mGLContext.reset(); }

bool GLCanvas::isShownWithParent() const {
  return GetParent() && GetParent()->IsShownOnScreen() && IsShownOnScreen();
}

void GLCanvas::logImplementation() {
  const std::wstring lVendor = glText(GL_VENDOR);
  const std::wstring lRenderer = glText(GL_RENDERER);
  const std::wstring lVersion = glText(GL_VERSION);
  const std::wstring lExtensions = glText(GL_EXTENSIONS);
  KVO_LOG_LINE(10, L"GL_VENDOR=" << lVendor);
  KVO_LOG_LINE(10, L"GL_RENDERER=" << lRenderer);
  KVO_LOG_LINE(10, L"GL_VERSION=" << lVersion);
  KVO_LOG_LINE(10, L"GL_EXTENSIONS=" << lExtensions);
}

bool GLCanvas::enableGLContext() {
  if (!mGLContext) {
    setGLContext(boost::shared_ptr<wxGLContext>(new wxGLContext(this)));
    if (!isShownWithParent()) return false;
    // A context that cannot be made current is reported as such, so no GL
    // call runs on whatever context happens to be current.
    const bool lCurrent = SetCurrent(*mGLContext);
    if (lCurrent) logImplementation();
    return lCurrent;
  }
  if (!isShownWithParent()) return false;
  // Repeated on each call, because another canvas may have made its own context current since the
  // last one.
  return SetCurrent(*mGLContext);
}

boost::shared_ptr<wxGLContext> GLCanvas::getGLContext() const { return mGLContext; }

// After a null pointer is set, the next enableGLContext creates a new context.
void GLCanvas::setGLContext(boost::shared_ptr<wxGLContext> pContext) { mGLContext = pContext; }

void GLCanvas::onSize(wxSizeEvent&) {
  // Only this canvas's own context gets the viewport.
  if (!enableGLContext()) return;
  const wxSize lSize = GetClientSize();
  glViewport(0, 0, lSize.GetWidth(), lSize.GetHeight());
}

bool GLCanvas::SwapBuffers() {
  // Answers true so that a render which checks the result carries on as after a real swap.
  if (mGrabbing) return true;
  return wxGLCanvas::SwapBuffers();
}

unsigned char* GLCanvas::grabImage(GLenum pFormat, const kvo::Vector2<unsigned int>& pSize) {
  if (!enableGLContext()) return nullptr;
  unsigned int lWidth = pSize.x;
  unsigned int lHeight = pSize.y;
  // Only (0, 0) stands for the client size; a single zero is taken as given and yields no pixels.
  if (lWidth == 0 && lHeight == 0) {
    const wxSize lClient = GetClientSize();
    lWidth = static_cast<unsigned int>(lClient.GetWidth() > 0 ? lClient.GetWidth() : 0);
    lHeight = static_cast<unsigned int>(lClient.GetHeight() > 0 ? lClient.GetHeight() : 0);
  }
  std::size_t lBytesPerPixel = 3;
  if (pFormat == GL_RGBA) {
    lBytesPerPixel = 4;
  } else if (pFormat != GL_RGB) {
    KVO_ASSERT(false, "Warninig : unknown pixel format, GL_RGB assumed.");
    pFormat = GL_RGB;
  }
  // Widened before multiplying, so a large picture does not overflow 32 bits. 800 x 600 in GL_RGB
  // takes 1,440,000 bytes.
  const std::size_t lBytes = static_cast<std::size_t>(lWidth) * lHeight * lBytesPerPixel;
  // Allocated with malloc because the caller frees it with free(). At least one byte is requested,
  // so null means failure and not an empty picture. Until the release at the end, the pointer
  // frees the buffer on an early return or when render throws.
  std::unique_ptr<unsigned char, void (*)(void*)> lPixels(
      static_cast<unsigned char*>(std::malloc(lBytes > 0 ? lBytes : 1)), &std::free);
  if (!lPixels) return nullptr;

  glDrawBuffer(GL_BACK);
  {
    wxClientDC lDC(this);
    GrabbingScope lScope(mGrabbing);
    render(lDC);
  }
  // render may have left another canvas's context current.
  if (!enableGLContext()) return nullptr;
  glFlush();
  // The default alignment of 4 would pad rows: 5 GL_RGB pixels take 15 bytes but would be stored
  // as 16, running past a buffer sized without gaps.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadBuffer(GL_BACK);
  glReadPixels(0, 0, static_cast<GLsizei>(lWidth), static_cast<GLsizei>(lHeight), pFormat, GL_UNSIGNED_BYTE,
               lPixels.get());
  return lPixels.release();
}
