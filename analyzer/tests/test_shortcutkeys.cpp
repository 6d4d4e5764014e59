/*
 * Checks the keyboard shortcuts without a keyboard: kvo::pollShortcutKeys asks a function for the
 * state of each key, and poll() supplies one that answers from a set of held keys.
 * kvo::simulationModeOf then turns the resulting action into a mode number.
 */
#include "analyzer/shortcutkeys.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

// "CAS" + letters: Ctrl, Alt, Shift held, then the letter keys.
kvo::ShortcutAction poll(const std::string& pKeys) {
  // Case matters: 's' holds Shift, 'S' the letter key. Upper-case letters go in as their character
  // codes, which wxWidgets uses as key codes.
  std::set<int> lDown;
  for (char c : pKeys) {
    if (c == 'c') lDown.insert(WXK_CONTROL);
    else if (c == 'a') lDown.insert(WXK_ALT);
    else if (c == 's') lDown.insert(WXK_SHIFT);
    else lDown.insert(c);
  }
  return kvo::pollShortcutKeys([&lDown](wxKeyCode pKey) { return lDown.count(pKey) > 0; });
}

TEST(ShortcutKeys, EachCombinationAndItsNearMisses) {
  using A = kvo::ShortcutAction;
  // L alone has a meaning without Shift: "casL" starts the log and "caL" stops it, while "caS"
  // does nothing.
  const struct {
    const char* mKeys;
    A mAction;
  } lCases[] = {
      {"casL", A::eStartExtractorLog}, {"caL", A::eStopExtractorLog}, {"casS", A::eSimulationMode3},
      {"casR", A::eSimulationMode2},   {"casQ", A::eSimulationMode1}, {"casN", A::eSimulationMode0},
      {"caS", A::eNone},               {"caR", A::eNone},             {"caQ", A::eNone},
      {"caN", A::eNone},               {"csL", A::eNone},             {"asL", A::eNone},
      {"cL", A::eNone},                {"cas", A::eNone},             {"", A::eNone},
      {"casX", A::eNone},
      // The first row in the table's order wins.
      {"casLS", A::eStartExtractorLog}, {"casSN", A::eSimulationMode3}, {"casRQ", A::eSimulationMode2},
  };
  for (const auto& rCase : lCases) EXPECT_EQ(rCase.mAction, poll(rCase.mKeys)) << rCase.mKeys;
}

TEST(ShortcutKeys, FiveDistinctLettersAndTheModes) {
  EXPECT_EQ(3, kvo::simulationModeOf(kvo::ShortcutAction::eSimulationMode3));
  EXPECT_EQ(2, kvo::simulationModeOf(kvo::ShortcutAction::eSimulationMode2));
  EXPECT_EQ(1, kvo::simulationModeOf(kvo::ShortcutAction::eSimulationMode1));
  EXPECT_EQ(0, kvo::simulationModeOf(kvo::ShortcutAction::eSimulationMode0));
  // Other actions give -1, because 0 is itself a mode.
  EXPECT_EQ(-1, kvo::simulationModeOf(kvo::ShortcutAction::eStartExtractorLog));
  EXPECT_EQ(-1, kvo::simulationModeOf(kvo::ShortcutAction::eNone));
  // An empty function must not be called; it counts as no shortcut.
  EXPECT_EQ(kvo::ShortcutAction::eNone, kvo::pollShortcutKeys(kvo::KeyStateFunction()));
}

}  // namespace
