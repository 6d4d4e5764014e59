#include "wxcomponents/widgets/windowsizeposition.h"

#include <wx/toplevel.h>

namespace kvo {

WindowSizePosition makeWindowSizePosition(const wxTopLevelWindow& pWindow) {
  WindowSizePosition lPlacement;
  const wxPoint lPosition = pWindow.GetPosition();
  const wxSize lSize = pWindow.GetSize();
  lPlacement.mSizePos = Box2<int>(lPosition.x, lPosition.y, lPosition.x + lSize.x, lPosition.y + lSize.y);
  lPlacement.mMaximized = pWindow.IsMaximized();
  lPlacement.mMinimized = pWindow.IsIconized();
  lPlacement.mFullscreen = pWindow.IsFullScreen();
  return lPlacement;
}

}  // namespace kvo
