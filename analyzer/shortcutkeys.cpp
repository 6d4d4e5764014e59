/*
 * Turns the keys held at this moment into at most one action, by walking a table whose order
 * settles overlaps, and gives mode actions their numbers. Nothing is remembered between polls, so
 * a combination held through two polls reports its action twice.
 */
#include "analyzer/shortcutkeys.h"

#include <array>

namespace kvo {

namespace {

struct Combination {
  bool mShift;
  wxKeyCode mLetter;
  ShortcutAction mAction;
};

const std::array<Combination, 6> sCombinations{{
    {true, static_cast<wxKeyCode>('L'), ShortcutAction::eStartExtractorLog},
    {false, static_cast<wxKeyCode>('L'), ShortcutAction::eStopExtractorLog},
    {true, static_cast<wxKeyCode>('S'), ShortcutAction::eSimulationMode3},
    {true, static_cast<wxKeyCode>('R'), ShortcutAction::eSimulationMode2},
    {true, static_cast<wxKeyCode>('Q'), ShortcutAction::eSimulationMode1},
    {true, static_cast<wxKeyCode>('N'), ShortcutAction::eSimulationMode0},
}};

}  // namespace

ShortcutAction pollShortcutKeys(const KeyStateFunction& pIsDown) {
  // The empty function is tested first because calling it would throw std::bad_function_call.
  if (!pIsDown || !pIsDown(WXK_CONTROL) || !pIsDown(WXK_ALT)) return ShortcutAction::eNone;
  const bool lShift = pIsDown(WXK_SHIFT);
  for (const Combination& rCombination : sCombinations) {
    // A row without Shift also matches with Shift held; the row before it
    // with Shift takes that case.
    if (rCombination.mShift && !lShift) continue;
    if (pIsDown(rCombination.mLetter)) return rCombination.mAction;
  }
  return ShortcutAction::eNone;
}

int simulationModeOf(ShortcutAction pAction) {
  switch (pAction) {
    case ShortcutAction::eSimulationMode3: return 3;
    case ShortcutAction::eSimulationMode2: return 2;
    case ShortcutAction::eSimulationMode1: return 1;
    case ShortcutAction::eSimulationMode0: return 0;
    // Mode 0 is a real mode, so the actions without a mode need a value outside 0 to 3.
    default: return -1;
  }
}

}  // namespace kvo
