/*
 * Puts the main window back as a stored WindowSizePosition describes it, falling back to maximised
 * when the entry gives nothing usable. The checks go from the entry to its state flags and then
 * its rectangle; the first that applies ends the restore, so a set flag outranks the rectangle.
 * Neither method tests mWindow for null: setWindow comes first.
 */
#include "wxcomponents/widgets/toplevelwindowhelper.h"

#include "rizazureva/foundation/globalsetting.h"
#include "rizazureva/foundation/log.h"

#include <wx/display.h>
#include <wx/toplevel.h>

namespace {

const std::wstring sMainWindowSizePosition = L"MainWindowSizePosition";

// Whether some display shows part of the rectangle.
bool onSomeDisplay(const wxRect& pRect) {
  for (unsigned int i = 0; i < wxDisplay::GetCount(); ++i) {
    if (wxDisplay(i).GetGeometry().Intersects(pRect)) return true;
  }
  return false;
}

}  // namespace

void TopLevelWindowHelper::restoreWindowSizePosition() {
  kvo::GeneralBag& rBag = GlobalSetting::get()->getBag();
  if (!rBag.has(sMainWindowSizePosition)) {
    mWindow->Maximize(true);
    return;
  }
  kvo::WindowSizePosition lStored;
  try {
    lStored = rBag.get<kvo::WindowSizePosition>(sMainWindowSizePosition);
  } catch (const boost::bad_get&) {
    // An entry of another type must not end the start-up.
    KVO_ASSERT(false, "Error: the setting MainWindowSizePosition holds another type!");
    mWindow->Maximize(true);
    return;
  }
  if (lStored.mMaximized) {
    if (!mWindow->IsMaximized()) mWindow->Maximize(true);
    return;
  }
  if (lStored.mMinimized) {
    mWindow->Maximize(true);
    return;
  }
  if (lStored.mFullscreen) {
    // The toggle reaches full screen only from a window not yet in it, as at start-up.
    toggleFullScreen();
    return;
  }
  const kvo::Box2<int>& rBox = lStored.mSizePos;
  if (rBox == kvo::Box2<int>::lowest()) {
    mWindow->Maximize(true);
    return;
  }
  // Two corners become a position and a size: (100, 50) and (900, 650) give 800 x 600 at 100, 50.
  const wxRect lRect(rBox.mMin.x, rBox.mMin.y, rBox.mMax.x - rBox.mMin.x, rBox.mMax.y - rBox.mMin.y);
  // A position saved on a display that is gone would hide the window.
  if (!onSomeDisplay(lRect)) {
    mWindow->Maximize(true);
    return;
  }
  mWindow->SetSize(lRect.x, lRect.y, lRect.width, lRect.height, wxSIZE_AUTO);
}

void TopLevelWindowHelper::toggleFullScreen() {
  mWindow->ShowFullScreen(!mWindow->IsFullScreen(), wxFULLSCREEN_NOBORDER | wxFULLSCREEN_NOCAPTION);
}
