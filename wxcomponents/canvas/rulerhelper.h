// The ticks of one axis: from the value range shown and the axis length in
// pixels, a major and a minor step are chosen from the value span of the
// minimum tick spacing, and the major and minor tick values are listed with
// their labels. Draws nothing.
//
//   RulerHelper lRuler;
//   lRuler.setRange(kvo::Vector2<float>(0.0f, 10.0f));
//   lRuler.setLength(250);
//   lRuler.setMinimumTickSpacing(25);
//   lRuler.update();
//   for (const RulerHelper::Tick& lTick : lRuler.getTicks()) ...  // 0, 2, ..., 10
//
// Scale type 0 takes steps of 1, 2 and 5 times a power of ten; type 1 a
// fixed table (0.1/0.5, 1/6, 3/12, 10/20, then 20/100, 100/200, ...).
#pragma once

#include "rizazureva/foundation/vector2.h"

#include <string>
#include <vector>

class RulerHelper {
 public:
  struct Tick {
    int mKind;
    float mValue;
    std::wstring mLabel;
  };

  RulerHelper();

  // Each marks the ruler dirty when the value changes (the range compared
  // bit for bit).
  void setScaleType(unsigned int pType);
  void setRange(const kvo::Vector2<float>& pRange);
  void setLength(unsigned int pLength);
  // Used by the next update that finds the ruler dirty; does not mark it.
  void setMinimumTickSpacing(unsigned int pSpacing);

  // Rebuilds the steps and both lists when dirty. A length of 0 leaves both
  // lists empty and the ruler dirty. A range whose span is not finite
  // gives no ticks. Always true.
  bool update();

  // In increasing value order; minor ticks skip the values of major ones.
  const std::vector<Tick>& getTicks() const { return mMajorTicks; }
  const std::vector<Tick>& getMinorTicks() const { return mMinorTicks; }
  float getMajorStep() const { return mMajorStep; }
  float getMinorStep() const { return mMinorStep; }
  bool isDirty() const { return mDirty; }

 private:
  void chooseDecimalSteps(float pSpan);
  void chooseTableSteps(float pSpan);
  void fillTicks(std::vector<Tick>& rTicks, float pFirst, float pStep, bool pSkipMajor) const;

  unsigned int mScaleType;
  kvo::Vector2<float> mRange;
  unsigned int mLength;
  unsigned int mMinimumTickSpacing;
  bool mDirty;
  float mMinorStep;
  float mMajorStep;
  std::vector<Tick> mMajorTicks;
  std::vector<Tick> mMinorTicks;
};
