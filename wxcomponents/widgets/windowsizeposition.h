// The placement record of a top-level window (the counterpart of
// kvo::restoreWindowSizePosition): position and size as a box from (x, y)
// to (x + w, y + h), and the maximized, iconized and full-screen states.
//
//   lBag.set(L"MainWindowSizePosition", kvo::makeWindowSizePosition(*this));
//
// GUI thread only.
#pragma once

#include "rizazureva/foundation/colorkvo.h"

class wxTopLevelWindow;

namespace kvo {

WindowSizePosition makeWindowSizePosition(const wxTopLevelWindow& pWindow);

}  // namespace kvo
