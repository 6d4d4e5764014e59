/*
 * Turns mouse input on the strip view into a new selection start, and draws the selection line and
 * four text labels over the traces. The mouse handlers change only the view's state and request a
 * repaint; the next draw reads that state back, so handlers and drawing share no data of their
 * own. Within a draw the labels are written one after another through writeClear, each avoiding
 * the axis labels and those already written, so the order of the calls decides which label has to
 * move.
 */
#include "wxcomponents/strip/stripviewcursorstool.h"

#include "wxcomponents/canvas/textplacement.h"
#include "wxcomponents/strip/stripview.h"

#include "rizazureva/foundation/colorkvo.h"
#include "rizazureva/foundation/globalsetting.h"
#include "rizazureva/foundation/misc.h"
#include "rizazureva/foundation/unicode.h"

#include <GL/gl.h>

#include <cmath>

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
  // Movement without the left button held returns false and leaves the selection alone.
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
  // Two x, y pairs in preview units. glVertexPointer keeps only the address, so the array has to
  // outlive glDrawArrays; nothing here enables the vertex array, so it must already be on.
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
  // A copy, so the labels added below never enter the view's own list.
  std::vector<kvo::Box3<double>> lTaken = mView->getAxisLabelBoxes();
  // Must be emptied together with the fresh copy: writeClear takes the difference of the two sizes
  // as the number of axis labels.
  mLabelBoxes.clear();
  const kvo::TrackPreview& lPreview = mView->getPreview();
  const struct {
    kvo::Vector2<float> mPoint;
    const wchar_t* mName;
    bool mBelow;
  } lExtremes[] = {{lPreview.getLowestPoint(), L"min ", true}, {lPreview.getHighestPoint(), L"max ", false}};
  for (const auto& rExtreme : lExtremes) {
    const kvo::Vector2<int> lPixel = lConverter.unitsToPixels(rExtreme.mPoint);
    if (!PixelUnitConverter<int, float>::isPlaceable(lPixel)) continue;
    const std::wstring lLabel =
        rExtreme.mName + kvo::scientificDisplay(rExtreme.mPoint.y, 1, -2, kvo::Math<int>::highest()) + L"m/s\u00b2";
    // Under the lowest point, over the highest: never over the traces.
    const kvo::Box3<double> lText = rText.getTextBBox(lLabel);
    // Rounded outwards to keep the gap whole. With the point at y 50 and a text box from -2.3 to
    // 9.4, the lower label goes to 50 - 2 - 10 = 38 and the upper one to 50 + 1 + 3 = 54.
    const int lY = rExtreme.mBelow ? lPixel.y - 2 - static_cast<int>(std::ceil(lText.mMax.y))
                                   : lPixel.y + 1 - static_cast<int>(std::floor(lText.mMin.y));
    writeClear(lPixel.x - 5, lY, lLabel, GLTextDrawer::RIGHT,
               GLTextDrawer::FIT_HORIZONTALLY | GLTextDrawer::FIT_VERTICALLY, false, lTaken);
  }
  const int lDecimals = mView->getLabelDecimals();
  const unsigned lShown = lDecimals > 0 ? static_cast<unsigned>(lDecimals) : 1u;
  const struct {
    float mX;
    int mRow;
    kvo::Color mColor;
  } lTimes[] = {{mView->mSelectionStart, 22, kvo::Color::ORANGE()}, {mView->mCursorX, 12, kvo::Color::LAWNGREEN()}};
  for (const auto& rTime : lTimes) {
    // The view's time span serves as scratch here and is left holding the play position's time.
    mView->mDurationSpan.setMilliseconds(mView->previewXToSeconds(rTime.mX) * 1000.0);
    rText.setTextColor(rTime.mColor);
    rText.setShadowColor(kvo::Color::BLACK());
    writeClear(lConverter.unitToPixelX(rTime.mX), rTime.mRow, mView->mDurationSpan.toString(lShown),
               GLTextDrawer::RIGHT, GLTextDrawer::FIT_HORIZONTALLY, true, lTaken);
  }
  rText.endTextMode();
  return true;
}

void StripViewCursorsTool::writeClear(int pX, int pY, const std::wstring& pText, int pMode, int pFitFlags,
                                      bool pShadow, std::vector<kvo::Box3<double>>& rTaken) {
  // A skipped label adds no box, so the list can hold fewer than four.
  if (!PixelUnitConverter<int, float>::isPlaceable(kvo::Vector2<int>(pX, pY))) return;
  // The gap the view keeps between its axis labels, a smaller one between
  // the tool's own (the two times stand in rows 10 pixels apart).
  const std::size_t lAxisLabels = rTaken.size() - mLabelBoxes.size();
  // With five axis labels and two tool labels taken, indexes 0 to 4 get the wide gap, 5 and 6 the
  // small one.
  const auto lGap = [lAxisLabels](std::size_t pIndex) { return pIndex < lAxisLabels ? StripView::sLabelGap : 2.0; };
  const double lWidth = mView->GetClientSize().GetWidth();
  GLTextDrawer& rText = mView->mTextDrawer;
  // The box at anchor column pColumn, and the first taken box it comes too close to.
  const auto lPlace = [&](int pColumn, kvo::Box3<double>& rBox) -> const kvo::Box3<double>* {
    rText.setPosition(pColumn, pY, 0.0);
    if (!rText.computePlacement(pText.c_str(), pMode, pFitFlags, rBox)) return nullptr;
    for (std::size_t i = 0; i < rTaken.size(); ++i)
      if (kvo::TextPlacement::tooClose(rBox, rTaken[i], lGap(i))) return &rTaken[i];
    return nullptr;
  };
  kvo::Box3<double> lBox;
  int lX = pX;
  // The result points into rTaken, which therefore must not grow until the search is over.
  const kvo::Box3<double>* lClash = lPlace(lX, lBox);
  // Right past what it touches, or else left of it, while it stays in the view.
  for (const int lDirection : {1, -1}) {
    int lTry = pX;
    kvo::Box3<double> lTried = lBox;
    const kvo::Box3<double>* lOther = lClash;
    // Each step clears one box but may land on another; the step limit ends a search that keeps
    // colliding.
    for (std::size_t lSteps = 0; lOther && lSteps <= rTaken.size(); ++lSteps) {
      const std::size_t lIndex = static_cast<std::size_t>(lOther - rTaken.data());
      // Rounding up guarantees the full gap: a box ending at 120 with gap 6 and a text starting at
      // 100.5 gives a move of 26, to 126.5.
      lTry += lDirection > 0 ? static_cast<int>(std::ceil(lOther->mMax.x + lGap(lIndex) - lTried.mMin.x))
                             : -static_cast<int>(std::ceil(lTried.mMax.x + lGap(lIndex) - lOther->mMin.x));
      lOther = lPlace(lTry, lTried);
      if (lTried.mMin.x < 0.0 || lTried.mMax.x > lWidth) break;
    }
    if (!lOther && lTried.mMin.x >= 0.0 && lTried.mMax.x <= lWidth) {
      lX = lTry;
      lBox = lTried;
      lClash = nullptr;
      break;
    }
  }
  // No clear place: where it belongs (lX and lBox as first placed).
  // Whole in the view.
  const int lOut = lBox.mMin.x < 0.0 ? static_cast<int>(std::ceil(-lBox.mMin.x))
                   : lBox.mMax.x > lWidth ? -static_cast<int>(std::ceil(lBox.mMax.x - lWidth))
                                          : 0;
  // Staying in the view outranks staying clear, so a clash after this shift is ignored. In a view
  // 800 wide, a box ending at 812.3 moves left by 13.
  if (lOut != 0) {
    lX += lOut;
    lPlace(lX, lBox);
  }
  const auto lMode = static_cast<GLTextDrawer::AlignmentMode>(pMode);
  if (pShadow)
    rText.writeTextWithShadow(lX, pY, pText, lMode, pFitFlags);
  else
    rText.writeText(lX, pY, pText, lMode, pFitFlags);
  // Both lists grow together, which keeps the axis label count right for the next call.
  rTaken.push_back(lBox);
  mLabelBoxes.push_back(lBox);
}
