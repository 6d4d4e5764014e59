// Text in the OpenGL views, with an FTGL texture font: a two-dimensional
// pixel mode, placement of a string at an anchor with one of three
// alignments (moved, where the fit flags allow, to stay inside the window;
// see textplacement.h) and an optional one-pixel drop shadow.
//
//   GLTextDrawer lDrawer(lCanvas);
//   lDrawer.loadFont(lDataFolder + L"/LiberationSans-Regular.ttf");  // once, context current
//   lDrawer.setPointSize(12);
//   lDrawer.beginTextMode();
//   lDrawer.setTextColor(lWhite);
//   lDrawer.setShadowColor(lBackground);
//   lDrawer.writeTextWithShadow(10, 20, L"1.5 s", GLTextDrawer::LEFT, 0);
//   lDrawer.endTextMode();
//
// Pixel coordinates have their origin at the lower left, y up. The font's
// glyph textures belong to the GL context current when a glyph is first
// drawn: use one drawer per canvas, and destroy it (or load another font)
// with that context current. Without a font nothing is drawn. GUI thread
// only, with the canvas's context current (the font's boxes need it too).
#pragma once

#include "wxcomponents/canvas/textplacement.h"

#include "rizazureva/foundation/box3.h"
#include "rizazureva/foundation/colorkvo.h"
#include "rizazureva/foundation/vector2.h"
#include "rizazureva/foundation/vector3.h"

#include <boost/shared_ptr.hpp>

#include <cstddef>
#include <string>

class FTTextureFont;
class GLCanvas;

class GLTextDrawer : public kvo::TextPlacement {
 public:
  explicit GLTextDrawer(GLCanvas* pCanvas);
  virtual ~GLTextDrawer();

  // The path is UTF-8 encoded for FreeType. A failure drops any font loaded
  // before and is logged.
  void loadFont(const std::wstring& pPath);
  // At 72 dpi, so points are pixels. Nothing without a font.
  void setPointSize(std::size_t pPoints);
  boost::shared_ptr<FTTextureFont> getFont() const;

  // Pushes the GL state and sets up the pixel mode over the canvas's client
  // area; endTextMode restores it. Always true.
  bool beginTextMode();
  bool endTextMode();

  void setPosition(const kvo::Vector2<double>& pPosition);
  void setPosition(double pX, double pY, double pZ);
  const kvo::Vector3<double>& getPosition() const { return mPosition; }
  // The gap kept between anchor and text by LEFT and RIGHT (x sideways, y
  // downward).
  void setOffset(const kvo::Vector3<double>& pOffset);
  void setOffset(double pX, double pY, double pZ);
  const kvo::Vector3<double>& getOffset() const;

  void setTextColor(const kvo::Color& pColor);
  const kvo::Color& getTextColor() const;
  void setShadowColor(const kvo::Color& pColor);
  const kvo::Color& getShadowColor() const;

  // The font's box of the text relative to its origin; the unset box
  // kvo::Box3<double>::lowest() without a font.
  kvo::Box3<double> computeTextBBox(const wchar_t* pText) const;
  kvo::Box3<double> getTextBBox(const std::wstring& pText) const;
  // Where writeText at the current position would put the text's box: the
  // glyphs fill it. False for an invalid mode.
  bool computePlacement(const wchar_t* pText, int pMode, int pFitFlags, kvo::Box3<double>& rPlaced) const;
  // The client area recorded by the last beginTextMode.
  const kvo::Box3<double>& getViewport() const { return mViewport; }

  // Draws at the current position in the current GL colour; the position is
  // the anchor again afterwards. An invalid mode is logged, nothing drawn.
  void writeText(const wchar_t* pText, AlignmentMode pMode, int pFitFlags);
  void writeText(int pX, int pY, const std::wstring& pText, AlignmentMode pMode, int pFitFlags);
  void writeText(int pX, int pY, const wchar_t* pText, AlignmentMode pMode, int pFitFlags);
  // The shadow in the shadow colour one pixel right and down, then the text
  // in the text colour.
  void writeTextWithShadow(const wchar_t* pText, AlignmentMode pMode, int pFitFlags);
  void writeTextWithShadow(const std::wstring& pText, AlignmentMode pMode, int pFitFlags);
  void writeTextWithShadow(int pX, int pY, const std::wstring& pText, AlignmentMode pMode, int pFitFlags);
  void writeTextWithShadow(int pX, int pY, const wchar_t* pText, AlignmentMode pMode, int pFitFlags);

 private:
  void resetPosition();
  void renderText(const wchar_t* pText);

  GLCanvas* mCanvas;
  kvo::Vector3<double> mPosition;
  kvo::Vector3<double> mOffset;
  boost::shared_ptr<FTTextureFont> mFont;
  kvo::Box3<double> mViewport;
  kvo::Color mShadowColor;
  kvo::Color mTextColor;
};
