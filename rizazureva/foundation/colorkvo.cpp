/*
 * Converts colours between float RGB channels and hue, saturation and value, and derives new
 * colours through that form. getContrastColor, setV and, by way of setV, scale and getScaled all
 * read getHSV and build their result with fromHSV, so the result comes back unnamed and opaque.
 * The named colours and the invalid marker are function-local statics handed out by value. The
 * window placement constructors at the end only store their arguments.
 */
#include "rizazureva/foundation/colorkvo.h"

#include "rizazureva/foundation/log.h"
#include "rizazureva/foundation/misc.h"

#include <cmath>

namespace kvo {

namespace {

// Held in a function rather than a global, so that a Color built while another source file
// initialises its statics still finds the text constructed.
const std::wstring& unnamedName() {
  static const std::wstring sName = L"unnamed";
  return sName;
}

const std::wstring& invalidName() {
  static const std::wstring sName = L"INVALID";
  return sName;
}

std::uint8_t toByte(float pChannel) {
  // 0.5 gives 127.5 and so 127. A channel above 1 wraps instead of saturating: 2.0 gives 510,
  // whose low byte is 254.
  return static_cast<std::uint8_t>(
      static_cast<std::uint32_t>(detail::truncToInt32(static_cast<double>(pChannel * 255.0f))) & 0xFFu);
}

float limitToUnit(float pValue) {
  // NaN fails both tests and is returned unchanged.
  if (pValue < 0.0f) return 0.0f;
  if (pValue > 1.0f) return 1.0f;
  return pValue;
}

}  // namespace

Color::Color() : mName(unnamedName()), mRed(0.0f), mGreen(0.0f), mBlue(0.0f), mAlpha(0.0f) {}

Color::Color(float pRed, float pGreen, float pBlue, float pAlpha)
    : mName(unnamedName()), mRed(pRed), mGreen(pGreen), mBlue(pBlue), mAlpha(pAlpha) {}

Color::Color(const std::wstring& pName, std::uint8_t pRed, std::uint8_t pGreen, std::uint8_t pBlue,
             std::uint8_t pAlpha)
    : mName(pName),
      mRed(static_cast<float>(pRed) / 255.0f),
      mGreen(static_cast<float>(pGreen) / 255.0f),
      mBlue(static_cast<float>(pBlue) / 255.0f),
      mAlpha(static_cast<float>(pAlpha) / 255.0f) {}

bool Color::operator==(const Color& pColor) const {
  return Math<float>::isEqual(mRed, pColor.mRed) && Math<float>::isEqual(mGreen, pColor.mGreen) &&
         Math<float>::isEqual(mBlue, pColor.mBlue) && Math<float>::isEqual(mAlpha, pColor.mAlpha);
}

std::uint8_t Color::getRedByte() const { return toByte(mRed); }
std::uint8_t Color::getGreenByte() const { return toByte(mGreen); }
std::uint8_t Color::getBlueByte() const { return toByte(mBlue); }

Vector3<float> Color::getHSV() const {
  const float r = mRed, g = mGreen, b = mBlue;
  float lMax = r, lMin = r;
  if (g > lMax) lMax = g;
  if (b > lMax) lMax = b;
  if (g < lMin) lMin = g;
  if (b < lMin) lMin = b;
  const float d = lMax - lMin;
  const float v = lMax;
  float s = 0.0f;
  float h = 0.0f;
  // Black keeps hue and saturation 0, which avoids dividing by a zero maximum. A grey has d = 0
  // and skips the hue step, where 1 / d would be infinite.
  if (lMax != 0.0f) {
    s = d / lMax;
    if (s != 0.0f) {
      const float f = 1.0f / d;
      // Hue in sixths of the circle, counted from the largest channel: red at 0, green at 2, blue
      // at 4. On a tie the earlier branch wins with the same angle; yellow (1, 1, 0) gives 1, thus
      // 60 degrees.
      if (r == lMax)
        h = (g - b) * f;
      else if (g == lMax)
        h = (b - r) * f + 2.0f;
      else if (b == lMax)
        h = (r - g) * f + 4.0f;
    }
  }
  float lHue = h * 60.0f;
  // Reds leaning to blue come out negative: (1, 0, 0.5) gives h = -0.5, thus -30, stored as 330.
  if (lHue < 0.0f) lHue += 360.0f;
  if (lHue > 360.0f) lHue -= 360.0f;
  return Vector3<float>(lHue, s, v);
}

Color Color::fromHSV(const Vector3<float>& pHSV) {
  // Brought into 0..6 with fmod, so a huge or infinite hue cannot loop; a
  // hue that is not finite becomes NaN and gives black.
  float hh = pHSV.x / 60.0f;
  // Written as a negated range test so that NaN enters the branch too. Hue -30 gives hh = -0.5 and
  // then 5.5; a tiny negative remainder can round up to exactly 6 when 6 is added, hence the last
  // test.
  if (!(hh >= 0.0f && hh < 6.0f)) {
    hh = std::fmod(hh, 6.0f);
    if (hh < 0.0f) hh += 6.0f;
    if (hh >= 6.0f) hh = 0.0f;
  }
  const float s = limitToUnit(pHSV.y);
  const float v = limitToUnit(pHSV.z);
  float r = 0.0f, g = 0.0f, b = 0.0f;
  // Without saturation the hue plays no part and the result is a grey of level v.
  if (s == 0.0f) {
    r = g = b = v;
  } else {
    const float lFloor = std::floor(hh);
    const float f = hh - lFloor;
    // p is the lowest channel, q falls and t rises across the sector. For hue 90 with s = v = 1:
    // hh = 1.5, sector 1, f = 0.5, q = 0.5, giving (0.5, 1, 0).
    const float p = v * (1.0f - s);
    const float q = v * (1.0f - f * s);
    const float t = v * (1.0f - (1.0f - f) * s);
    // Converting NaN to int is undefined, so it is mapped to -1, which takes the default case and
    // leaves black.
    const int i = std::isnan(lFloor) ? -1 : static_cast<int>(lFloor);
    switch (i) {
      case 0: r = v; g = t; b = p; break;
      case 1: r = q; g = v; b = p; break;
      case 2: r = p; g = v; b = t; break;
      case 3: r = p; g = q; b = v; break;
      case 4: r = t; g = p; b = v; break;
      case 5: r = v; g = p; b = q; break;
      default: break;
    }
  }
  return Color(r, g, b, 1.0f);
}

Color Color::getContrastColor() const {
  const Vector3<float> lHSV = getHSV();
  const float h = lHSV.x, s = lHSV.y, v = lHSV.z;
  // A grey has no opposite hue, so its value is mirrored: 0.2 becomes 0.8.
  if (s == 0.0f) return fromHSV(Vector3<float>(h, 0.0f, 1.0f - v));
  const float lHue = h >= 180.0f ? h - 180.0f : h + 180.0f;
  // With s above 0 and v at most 1 the divisor stays above 0. Dark red (0, 1, 0.5) gives lS = 0.5
  // / 1 = 0.5 and lV = 1 + 0.5 x -0.5 = 0.75, at hue 180.
  const float lS = (v * s) / (v * (s - 1.0f) + 1.0f);
  const float lV = 1.0f + v * (lS - 1.0f);
  return fromHSV(Vector3<float>(lHue, lS, lV));
}

void Color::setV(float pNewV) {
  KVO_ASSERT(pNewV >= -1 && pNewV <= 1, "Error: V out of bounds!");
  // A negative pNewV is raised to 0 by fromHSV. Black has no hue or saturation left, so giving it
  // a new value yields a grey.
  const Vector3<float> lHSV = getHSV();
  *this = fromHSV(Vector3<float>(lHSV.x, lHSV.y, pNewV));
}

Color& Color::scale(float pFactor) {
  const float v = getHSV().z;
  float lNewV = v + v * pFactor;
  // Limited before setV, whose assertion accepts nothing above 1: v = 0.8 with factor 0.5 gives
  // 1.2, stored as 1.
  if (lNewV >= 1.0f) lNewV = 1.0f;
  if (lNewV <= 0.0f) lNewV = 0.0f;
  setV(lNewV);
  return *this;
}

Color Color::getScaled(float pFactor) const {
  Color lCopy(*this);
  lCopy.scale(pFactor);
  return lCopy;
}

// Comparing with operator== would not do: it ignores names, so a default Color equals invalid().
bool Color::isInvalid() const { return mName == invalidName(); }

Color Color::invalid() {
  static const Color sInvalid(invalidName(), 0, 0, 0, 0);
  return sInvalid;
}

#define KVO_WIDE_TEXT2(text) L##text
// The name is turned into a string here and gets its L prefix in the second macro: RED becomes
// "RED", then L"RED".
#define KVO_WIDE_TEXT(name) KVO_WIDE_TEXT2(#name)
#define KVO_NAMED_COLOR(name, r, g, b)                              \
  Color Color::name() {                                             \
    static const Color sColor(KVO_WIDE_TEXT(name), r, g, b, 255);   \
    return sColor;                                                  \
  }

KVO_NAMED_COLOR(PURPLE3, 108, 45, 199)
KVO_NAMED_COLOR(LAWNGREEN, 124, 252, 0)
KVO_NAMED_COLOR(AQUAMARINE, 127, 255, 212)
KVO_NAMED_COLOR(BLACK, 0, 0, 0)
KVO_NAMED_COLOR(RED, 255, 0, 0)
KVO_NAMED_COLOR(GREEN, 0, 255, 0)
KVO_NAMED_COLOR(ORANGE, 255, 170, 0)
KVO_NAMED_COLOR(YELLOW, 255, 255, 0)
KVO_NAMED_COLOR(LIGHTGREY, 200, 200, 200)
KVO_NAMED_COLOR(DARKGREY, 169, 169, 169)
KVO_NAMED_COLOR(GREY41, 92, 88, 88)
KVO_NAMED_COLOR(CYAN, 0, 255, 255)
KVO_NAMED_COLOR(MAGENT, 255, 0, 255)
KVO_NAMED_COLOR(DEEPSKYBLUE3, 48, 144, 199)
KVO_NAMED_COLOR(WHITE, 255, 255, 255)

#undef KVO_NAMED_COLOR
#undef KVO_WIDE_TEXT
#undef KVO_WIDE_TEXT2

Color operator+(const Color& a, const Color& b) {
  // (1, 0.5, 0) + (0.5, 0.5, 0) sums to (1.5, 1, 0) and is divided by 1.5, which keeps the hue.
  // Since m starts at 1, darker sums are not brightened.
  const float r = a.mRed + b.mRed;
  const float g = a.mGreen + b.mGreen;
  const float bl = a.mBlue + b.mBlue;
  const float lAlpha = a.mAlpha + b.mAlpha;
  float m = 1.0f;
  if (r > m) m = r;
  if (g > m) m = g;
  if (bl > m) m = bl;
  return Color(r / m, g / m, bl / m, lAlpha);
}

WindowSizePosition::WindowSizePosition()
    : mMaximized(false), mMinimized(false), mFullscreen(false), mSizePos(Box2<int>::lowest()) {}

WindowSizePosition::WindowSizePosition(bool pMaximized, bool pMinimized, bool pFullscreen, const Box2<int>& pSizePos)
    : mMaximized(pMaximized), mMinimized(pMinimized), mFullscreen(pFullscreen), mSizePos(pSizePos) {}

}  // namespace kvo
