/*
 * Turns a string and an anchor into glyphs on the canvas. beginTextMode saves the GL state and
 * records the client area; writeText then measures the string, lets placeText choose a box from
 * the anchor, offset, fit flags and that area, and moves the modelview origin to make the glyphs
 * land there. The position lives in mPosition and in the modelview matrix together, which
 * setPosition keeps in step, so positions are set and text is written between beginTextMode and
 * endTextMode, called in pairs.
 */
#include "wxcomponents/canvas/gltextdrawer.h"

#include "wxcomponents/canvas/glcanvas.h"
#include "wxcomponents/canvas/glmisc.h"
#include "wxcomponents/canvas/pixelunitconverter.h"

#include "rizazureva/foundation/log.h"
#include "rizazureva/foundation/unicode.h"

#include <FTGL/ftgl.h>
#include <GL/gl.h>

namespace {

// Modelview = identity followed by a translation to the point.
void translateModelview(const kvo::Vector3<double>& pPoint) {
  // Replaces the modelview that was there and leaves GL_MODELVIEW as the matrix mode.
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glTranslated(pPoint.x, pPoint.y, pPoint.z);
}

void setColor(const kvo::Color& pColor) { glColor4f(pColor.mRed, pColor.mGreen, pColor.mBlue, pColor.mAlpha); }

}  // namespace

GLTextDrawer::GLTextDrawer(GLCanvas* pCanvas) : mCanvas(pCanvas) { resetPosition(); }

GLTextDrawer::~GLTextDrawer() {}

// No GL here: the drawer may be made while another view's context is current.
void GLTextDrawer::resetPosition() {
  mPosition = kvo::Vector3<double>(0.0, 0.0, 0.0);
  mOffset = kvo::Vector3<double>(0.0, 0.0, 0.0);
}

void GLTextDrawer::loadFont(const std::wstring& pPath) {
  const std::string lPath = kvo::toANSI(pPath);
  // The size belongs to the font object, so setPointSize has to follow every load, not just the
  // first.
  mFont.reset(new FTTextureFont(lPath.c_str()));
  const FT_Error lError = mFont->Error();
  if (lError == 0) {
    mFont->CharMap(ft_encoding_unicode);
    return;
  }
  mFont.reset();
  KVO_LOG(10, L" (VLDCHAR const* " << pPath << L") failed! Error code is" << lError);
}

void GLTextDrawer::setPointSize(std::size_t pPoints) {
  if (!mFont) return;
  const bool lDone = mFont->FaceSize(static_cast<unsigned int>(pPoints), 72);
  if (!lDone || mFont->Error() != 0)
    KVO_LOG(10, L" (size_t " << pPoints << L") failed! Error code is " << mFont->Error());
}

boost::shared_ptr<FTTextureFont> GLTextDrawer::getFont() const { return mFont; }

bool GLTextDrawer::beginTextMode() {
  // The attribute stack holds colour, viewport, matrix mode and the switches changed below, but no
  // matrices; these are pushed separately.
  glPushAttrib(GL_CURRENT_BIT | GL_LIGHTING_BIT | GL_VIEWPORT_BIT | GL_TRANSFORM_BIT | GL_ENABLE_BIT);
  const wxSize lSize = mCanvas->GetClientSize();
  const double w = lSize.GetWidth();
  const double h = lSize.GetHeight();
  // Placement reads this record, not the live window, so a resize counts only from the next
  // beginTextMode.
  mViewport = kvo::Box3<double>(0.0, 0.0, 0.0, w, h, 0.0);
  glViewport(0, 0, lSize.GetWidth(), lSize.GetHeight());
  glMatrixMode(GL_PROJECTION);
  glPushMatrix();
  glLoadIdentity();
  // One unit is one pixel: in an 800 by 600 client area, (400, 300) is the centre. A width of 0
  // becomes the range 0 to 1.
  kvo::safeGLOrtho(0.0, w, 0.0, h, -1.0, 1.0);
  glMatrixMode(GL_MODELVIEW);
  glPushMatrix();
  glLoadIdentity();
  glNormal3f(0.0f, 0.0f, 1.0f);
  glEnable(GL_TEXTURE_2D);
  glDisable(GL_LIGHTING);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  return true;
}

bool GLTextDrawer::endTextMode() {
  glMatrixMode(GL_PROJECTION);
  glPopMatrix();
  glMatrixMode(GL_MODELVIEW);
  glPopMatrix();
  // Comes last, so that the saved matrix mode replaces the one set for the pops.
  glPopAttrib();
  return true;
}

void GLTextDrawer::setPosition(const kvo::Vector2<double>& pPosition) { setPosition(pPosition.x, pPosition.y, 0.0); }

void GLTextDrawer::setPosition(double pX, double pY, double pZ) {
  mPosition = kvo::Vector3<double>(pX, pY, pZ);
  translateModelview(mPosition);
}

void GLTextDrawer::setOffset(const kvo::Vector3<double>& pOffset) { mOffset = pOffset; }
void GLTextDrawer::setOffset(double pX, double pY, double pZ) { mOffset = kvo::Vector3<double>(pX, pY, pZ); }
const kvo::Vector3<double>& GLTextDrawer::getOffset() const { return mOffset; }

// Only stored: writeTextWithShadow loads it into GL, while a plain writeText uses whatever GL
// colour is current.
void GLTextDrawer::setTextColor(const kvo::Color& pColor) { mTextColor = pColor; }
const kvo::Color& GLTextDrawer::getTextColor() const { return mTextColor; }
void GLTextDrawer::setShadowColor(const kvo::Color& pColor) { mShadowColor = pColor; }
const kvo::Color& GLTextDrawer::getShadowColor() const { return mShadowColor; }

kvo::Box3<double> GLTextDrawer::computeTextBBox(const wchar_t* pText) const {
  if (!mFont || !pText) return kvo::Box3<double>::lowest();
  // Measured from a zero origin, so mPosition does not enter the box; -1 means up to the
  // terminating null.
  const FTBBox lBox = mFont->BBox(pText, -1, FTPoint(0.0, 0.0, 0.0), FTPoint(0.0, 0.0, 0.0));
  return kvo::Box3<double>(lBox.Lower().X(), lBox.Lower().Y(), lBox.Lower().Z(), lBox.Upper().X(), lBox.Upper().Y(),
                           lBox.Upper().Z());
}

kvo::Box3<double> GLTextDrawer::getTextBBox(const std::wstring& pText) const { return computeTextBBox(pText.c_str()); }

bool GLTextDrawer::computePlacement(const wchar_t* pText, int pMode, int pFitFlags, kvo::Box3<double>& rPlaced) const {
  // Takes the same inputs as writeText, so both agree while position, offset and recorded area
  // stay unchanged.
  return placeText(computeTextBBox(pText), mPosition, pMode, pFitFlags, mViewport, mOffset, rPlaced);
}

void GLTextDrawer::renderText(const wchar_t* pText) {
  // Two passes on purpose: blended, then added, for crisper glyphs.
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  mFont->Render(pText, -1, FTPoint(0.0, 0.0, 0.0), FTPoint(0.0, 0.0, 0.0), FTGL::RENDER_ALL);
  // Puts the origin back for the second pass, whatever the first Render did to the modelview.
  translateModelview(mPosition);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE);
  mFont->Render(pText, -1, FTPoint(0.0, 0.0, 0.0), FTPoint(0.0, 0.0, 0.0), FTGL::RENDER_ALL);
  glDisable(GL_BLEND);
}

void GLTextDrawer::writeText(const wchar_t* pText, AlignmentMode pMode, int pFitFlags) {
  if (pMode != LEFT && pMode != RIGHT && pMode != CENTER) {
    KVO_ASSERT(false, "Error : AlignmentMode is invalid!");
    return;
  }
  if (!mFont || !pText) return;
  const kvo::Vector3<double> lAnchor = mPosition;
  const kvo::Box3<double> lTextBox = computeTextBBox(pText);
  kvo::Box3<double> lBox;
  placeText(lTextBox, lAnchor, pMode, pFitFlags, mViewport, mOffset, lBox);
  // The origin goes where the font's box lands on the placed box, so the
  // glyphs (descenders and side bearings included) fill the placed box.
  const kvo::Vector3<double> lOrigin = lBox.mMin - lTextBox.mMin;
  // With a font box starting at (1, -3) and a placed box at (100, 50), the origin is (99, 53): the
  // glyphs then start at 99 + 1 = 100 and 53 - 3 = 50.
  setPosition(lOrigin.x, lOrigin.y, lOrigin.z);
  renderText(pText);
  setPosition(lAnchor.x, lAnchor.y, lAnchor.z);
}

void GLTextDrawer::writeText(int pX, int pY, const std::wstring& pText, AlignmentMode pMode, int pFitFlags) {
  writeText(pX, pY, pText.c_str(), pMode, pFitFlags);
}

void GLTextDrawer::writeText(int pX, int pY, const wchar_t* pText, AlignmentMode pMode, int pFitFlags) {
  // Checked before anything changes, so a refused pixel leaves mPosition and the modelview as they
  // were.
  if (!PixelUnitConverter<int, float>::isPlaceable(kvo::Vector2<int>(pX, pY))) return;
  setPosition(pX, pY, 0.0);
  writeText(pText, pMode, pFitFlags);
}

void GLTextDrawer::writeTextWithShadow(const wchar_t* pText, AlignmentMode pMode, int pFitFlags) {
  const kvo::Vector3<double> lSaved = mPosition;
  // y points up, so an anchor at (10, 20) puts the shadow at (11, 19). It is drawn first, for the
  // text to cover it.
  setPosition(lSaved.x + 1.0, lSaved.y - 1.0, lSaved.z);
  setColor(mShadowColor);
  writeText(pText, pMode, pFitFlags);
  setPosition(lSaved.x, lSaved.y, lSaved.z);
  setColor(mTextColor);
  writeText(pText, pMode, pFitFlags);
}

void GLTextDrawer::writeTextWithShadow(const std::wstring& pText, AlignmentMode pMode, int pFitFlags) {
  writeTextWithShadow(pText.c_str(), pMode, pFitFlags);
}

void GLTextDrawer::writeTextWithShadow(int pX, int pY, const std::wstring& pText, AlignmentMode pMode, int pFitFlags) {
  writeTextWithShadow(pX, pY, pText.c_str(), pMode, pFitFlags);
}

void GLTextDrawer::writeTextWithShadow(int pX, int pY, const wchar_t* pText, AlignmentMode pMode, int pFitFlags) {
  if (!PixelUnitConverter<int, float>::isPlaceable(kvo::Vector2<int>(pX, pY))) return;
  setPosition(pX + 1.0, pY - 1.0, 0.0);
  setColor(mShadowColor);
  writeText(pText, pMode, pFitFlags);
  setPosition(pX, pY, 0.0);
  setColor(mTextColor);
  writeText(pText, pMode, pFitFlags);
}
