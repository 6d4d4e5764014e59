// Runs an action once a top-level window just shown is on the screen: mapped
// by the X server, so placed by the window manager, laid out and painted. A
// box asked for then comes centred on the window (not beside a window that
// is not placed yet) in front of its drawn content. Gives up waiting after pMilliseconds and runs the action
// anyway; nothing runs when the window is destroyed first.
//
//   lFrame->Show();
//   kvo::whenOnScreen(lFrame, [this]() { askForTheDatabase(); });
//
// GUI thread only.
#pragma once

#include <functional>

class wxTopLevelWindow;

namespace kvo {

void whenOnScreen(wxTopLevelWindow* pWindow, std::function<void()> pAction, int pMilliseconds = 5000);

}  // namespace kvo
