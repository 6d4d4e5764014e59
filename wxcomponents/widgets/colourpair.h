// A wxColour and the kvo::Color it mirrors: the bridge between the models'
// colours (float channels 0..1) and the GUI's (8-bit channels).
//
//   wxColour lShown = ColourPair(lTrackColour).mWxColour;      // alpha 255
//   kvo::Color lStored = ColourPair(lChosen).mColor;           // "unnamed", alpha 1
#pragma once

#include "rizazureva/foundation/colorkvo.h"

#include <wx/colour.h>

struct ColourPair {
  // The colour's red, green and blue bytes, fully opaque whatever its alpha.
  explicit ColourPair(const kvo::Color& pColor)
      : mWxColour(pColor.getRedByte(), pColor.getGreenByte(), pColor.getBlueByte(), 255), mColor(pColor) {}
  // Each 8-bit channel divided by 255, alpha 1, named "unnamed".
  explicit ColourPair(const wxColour& pColour)
      : mWxColour(pColour),
        mColor(pColour.Red() / 255.0f, pColour.Green() / 255.0f, pColour.Blue() / 255.0f, 1.0f) {}

  wxColour mWxColour;
  kvo::Color mColor;
};
