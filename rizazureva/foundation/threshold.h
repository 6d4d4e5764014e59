// One limit a measured signal must respect: a level over a frequency range,
// its kind, the message reporting a violation and the proposed correction.
// Held by value in lists (std::vector<kvo::Threshold>); not serialized by
// itself.
//
//   kvo::Threshold lLimit;
//   lLimit.mType = kvo::ThresholdType::sWarning;
//   lLimit.mLimit = 4.5f;
#pragma once

#include "rizazureva/foundation/colorkvo.h"
#include "rizazureva/foundation/constant.h"
#include "rizazureva/foundation/identification.h"
#include "rizazureva/foundation/vector2.h"

#include <string>

namespace kvo {

struct Threshold : public Identification {
  Threshold()
      : mMessage(L"<no message>"),
        mCorrectingAction(L"<no action>"),
        mFrequencyRange(0.0f, 0.0f),
        mLimit(0.0f),
        mType(ThresholdType::sMaximum) {}
  Threshold(const Threshold&) = default;
  Threshold& operator=(const Threshold&) = default;
  ~Threshold() override = default;

  std::wstring mMessage;
  std::wstring mCorrectingAction;
  Vector2<float> mFrequencyRange;  // Hz, lowest and highest
  float mLimit;
  ThresholdType mType;
};

// The colour the views draw a threshold of the kind in: minimum purple,
// maximum red, warning orange, white for a kind without a colour of its own.
inline Color thresholdColor(const ThresholdType& pType) {
  switch (pType.getValue()) {
    case 0:
      return Color::PURPLE3();
    case 1:
      return Color::RED();
    case 2:
      return Color::ORANGE();
    default:
      return Color::WHITE();
  }
}

}  // namespace kvo
