#include "wxcomponents/strip/stripviewcursorstool.h"

#include "wxcomponents/strip/stripview.h"

#include "rizazureva/foundation/colorkvo.h"
#include "rizazureva/foundation/globalsetting.h"
#include "rizazureva/foundation/misc.h"
#include "rizazureva/foundation/unicode.h"

#include <GL/gl.h>

StripViewCursorsTool::StripViewCursorsTool(StripView* pView) : mView(pView) {}

StripViewCursorsTool::~StripViewCursorsTool() = default;

bool StripViewCursorsTool::moveCursor(wxMouseEvent& rEvent) {
  mView->setSelectionStartFromPixel(kvo::Vector2<int>(rEvent.GetX(), rEvent.GetY()));
  mView->Refresh(false);
  return true;
}

bool StripViewCursorsTool::onLeftDown(wxMouseEvent& rEvent) { return moveCursor(rEvent); }

bool StripViewCursorsTool::onLeftUp(wxMouseEvent& rEvent) { return moveCursor(rEvent); }

bool StripViewCursorsTool::onMotion(wxMouseEvent& rEvent) {
  if (!rEvent.Dragging() || !rEvent.LeftIsDown()) return false;
  return moveCursor(rEvent);
}

bool StripViewCursorsTool::onRightDown(wxMouseEvent&) {
  if (!mView->enableGLContext()) return false;
  mView->PopupMenu(mView->mPopupMenu);
  return true;
}

bool StripViewCursorsTool::draw() {
  const kvo::Box2<float>& lBox = mView->mViewport;
  const GLfloat lLine[] = {mView->mSelectionStart, lBox.mMin.y, mView->mSelectionStart, lBox.mMax.y};
  const kvo::Color lOrange = kvo::Color::ORANGE();
  glColor4f(lOrange.mRed, lOrange.mGreen, lOrange.mBlue, lOrange.mAlpha);
  glVertexPointer(2, GL_FLOAT, 0, lLine);
  glDrawArrays(GL_LINES, 0, 2);

  GLTextDrawer& rText = mView->mTextDrawer;
  const PixelUnitConverter<int, float>& lConverter = mView->mConverter;
  rText.beginTextMode();
  rText.setTextColor(GlobalSetting::get()->getBackgroundColor().getContrastColor());
  rText.setShadowColor(kvo::Color::BLACK());
  rText.setOffset(3.0, 0.0, 0.0);
  const kvo::Color lText = rText.getTextColor();
  glColor4f(lText.mRed, lText.mGreen, lText.mBlue, lText.mAlpha);
  const kvo::TrackPreview& lPreview = mView->getPreview();
  const struct {
    kvo::Vector2<float> mPoint;
    const wchar_t* mName;
  } lExtremes[] = {{lPreview.getLowestPoint(), L"min "}, {lPreview.getHighestPoint(), L"max "}};
  for (const auto& rExtreme : lExtremes) {
    const kvo::Vector2<int> lPixel = lConverter.unitsToPixels(rExtreme.mPoint);
    rText.writeText(lPixel.x - 5, lPixel.y,
                    rExtreme.mName + kvo::scientificDisplay(rExtreme.mPoint.y, 1, -2, kvo::Math<int>::highest()) +
                        L"m/s\u00b2",
                    GLTextDrawer::RIGHT, GLTextDrawer::FIT_HORIZONTALLY | GLTextDrawer::FIT_VERTICALLY);
  }
  const int lDecimals = mView->getLabelDecimals();
  const unsigned lShown = lDecimals > 0 ? static_cast<unsigned>(lDecimals) : 1u;
  const struct {
    float mX;
    int mRow;
    kvo::Color mColor;
  } lTimes[] = {{mView->mSelectionStart, 22, kvo::Color::ORANGE()}, {mView->mCursorX, 12, kvo::Color::LAWNGREEN()}};
  for (const auto& rTime : lTimes) {
    mView->mDurationSpan.setMilliseconds(mView->previewXToSeconds(rTime.mX) * 1000.0);
    const int lColumn = lConverter.unitToPixelX(rTime.mX);
    rText.setPosition(lColumn, rTime.mRow, 0.0);
    rText.setTextColor(rTime.mColor);
    rText.setShadowColor(kvo::Color::BLACK());
    rText.writeTextWithShadow(lColumn, rTime.mRow, mView->mDurationSpan.toString(lShown), GLTextDrawer::RIGHT,
                              GLTextDrawer::FIT_HORIZONTALLY);
  }
  rText.endTextMode();
  return true;
}
