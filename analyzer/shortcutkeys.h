// The hidden key combinations that the analyzer's 900 ms timer polls. Each
// is Ctrl + Alt with one letter, most with Shift:
//
//   Ctrl+Alt+Shift+L  start the sample-extractor debug log for the selected device
//   Ctrl+Alt+L        stop that log
//   Ctrl+Alt+Shift+S  the selected reader's test signal: sine (mode 3)
//   Ctrl+Alt+Shift+R  ramp (mode 2)
//   Ctrl+Alt+Shift+Q  square (mode 1)
//   Ctrl+Alt+Shift+N  normal acquisition (mode 0)
//
// The first combination whose keys are all down wins, in this order.
//
//   kvo::ShortcutAction lAction = kvo::pollShortcutKeys(&wxGetKeyState);
#pragma once

#include <wx/defs.h>

#include <cstdint>
#include <functional>

namespace kvo {

enum class ShortcutAction {
  eNone,
  eStartExtractorLog,
  eStopExtractorLog,
  eSimulationMode3,
  eSimulationMode2,
  eSimulationMode1,
  eSimulationMode0,
};

// Whether a key is held down now (wxGetKeyState, or a test's key state).
typedef std::function<bool(wxKeyCode)> KeyStateFunction;

ShortcutAction pollShortcutKeys(const KeyStateFunction& pIsDown);

// The simulation mode of a mode action (0 to 3); -1 for the others.
int simulationModeOf(ShortcutAction pAction);

}  // namespace kvo
