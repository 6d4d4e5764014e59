// Named RGBA colour with float channels (0..1, not clamped when stored), its
// hue-saturation-value conversions and derived colours, and the saved
// placement of a top-level window.
#pragma once

#include "rizazureva/foundation/box2.h"
#include "rizazureva/foundation/vector3.h"

#include <boost/serialization/nvp.hpp>
#include <boost/serialization/string.hpp>

#include <cstdint>
#include <string>

namespace kvo {

struct Color {
  std::wstring mName;
  float mRed;
  float mGreen;
  float mBlue;
  float mAlpha;

  // "unnamed", transparent black.
  Color();
  // "unnamed" with the four channels as given.
  Color(float pRed, float pGreen, float pBlue, float pAlpha);
  // Each channel = byte / 255.
  Color(const std::wstring& pName, std::uint8_t pRed, std::uint8_t pGreen, std::uint8_t pBlue, std::uint8_t pAlpha);

  // The four channels within the tolerance of Math<float>::isEqual; names are
  // not compared.
  bool operator==(const Color& pColor) const;

  // Channel x 255, truncated toward zero, low 8 bits.
  std::uint8_t getRedByte() const;
  std::uint8_t getGreenByte() const;
  std::uint8_t getBlueByte() const;

  // (hue in degrees, saturation, value) of the colour channels.
  Vector3<float> getHSV() const;
  // The colour of (hue, saturation, value), "unnamed", alpha 1.
  static Color fromHSV(const Vector3<float>& pHSV);

  // Opposite hue, or the inverted value for a grey; "unnamed", alpha 1.
  Color getContrastColor() const;

  // Replaces this colour by its own hue and saturation with value pNewV
  // ("unnamed", alpha 1).
  void setV(float pNewV);
  // Value v becomes v + v x pFactor, limited to 0..1.
  Color& scale(float pFactor);
  Color getScaled(float pFactor) const;

  // True when the name is "INVALID"; the channels are not looked at.
  bool isInvalid() const;
  static Color invalid();

  static Color PURPLE3();
  static Color LAWNGREEN();
  static Color AQUAMARINE();
  static Color BLACK();
  static Color RED();
  static Color GREEN();
  static Color ORANGE();
  static Color YELLOW();
  static Color LIGHTGREY();
  static Color DARKGREY();
  static Color GREY41();
  static Color CYAN();
  static Color MAGENT();
  static Color DEEPSKYBLUE3();
  static Color WHITE();

  template <class Archive>
  void serialize(Archive& ar, const unsigned int /*pVersion*/) {
    ar& boost::serialization::make_nvp("mName", mName);
    ar& boost::serialization::make_nvp("mRed", mRed);
    ar& boost::serialization::make_nvp("mGreen", mGreen);
    ar& boost::serialization::make_nvp("mBlue", mBlue);
    ar& boost::serialization::make_nvp("mAlpha", mAlpha);
  }
};

// Channel-wise sum; when a colour channel exceeds 1 the three are scaled
// down together so that the largest is 1. Alpha is the plain sum.
Color operator+(const Color& a, const Color& b);

struct WindowSizePosition {
  bool mMaximized;
  bool mMinimized;
  bool mFullscreen;
  // Screen rectangle: minimum corner = position, maximum = position + size;
  // Box2<int>::lowest() marks an unset rectangle.
  Box2<int> mSizePos;

  // No flag set, unset rectangle.
  WindowSizePosition();
  WindowSizePosition(bool pMaximized, bool pMinimized, bool pFullscreen, const Box2<int>& pSizePos);

  bool isMaximized() const { return mMaximized; }
  bool isMinimized() const { return mMinimized; }
  bool isFullscreen() const { return mFullscreen; }
  Box2<int> getSizePos() const { return mSizePos; }

  // The element order differs from the field order.
  template <class Archive>
  void serialize(Archive& ar, const unsigned int /*pVersion*/) {
    ar& boost::serialization::make_nvp("mMinimized", mMinimized);
    ar& boost::serialization::make_nvp("mMaximized", mMaximized);
    ar& boost::serialization::make_nvp("mFullscreen", mFullscreen);
    ar& boost::serialization::make_nvp("mSizePos", mSizePos);
  }
};

}  // namespace kvo
