// The calls below the framework into its toolkit (GTK 3), each for a thing
// wxWidgets has no way to do; the rest of the library stays with the
// framework's API. Type-checked through the toolkit's own headers, which
// only toolkitcalls.cpp includes; a widget or window is reached only while
// a reference on it is held (the framework's, for a window's own widget).
// Where a window has no toolkit widget the calls do nothing (or answer as
// the framework would).
//
//   if (kvo::toolkit::isMapped(pFrame)) runTheAction();
//   kvo::toolkit::frameRect(pOwner)   // with the window manager's frame
//
// GUI thread only.
#pragma once

#include <wx/defs.h>
#include <wx/gdicmn.h>
#include <wx/geometry.h>

#include <vector>

class wxDC;
class wxString;
class wxTopLevelWindow;
class wxWindow;

namespace kvo {
namespace toolkit {

// Gives a top-level window that the toolkit never allocated (its 1 x 1
// placeholder) the size pSize before its first show, so that its children
// are not laid out into a pixel at the show.
void allocateBeforeFirstShow(wxWindow* pWindow, const wxSize& pSize);

// The text cells of a combo box lose the middle of a label wider than the
// combo, not its end.
void ellipsizeInTheMiddle(wxWindow* pCombo);

// The window's rectangle on the screen with the window manager's frame;
// the framework's own when the toolkit knows none yet.
wxRect frameRect(wxWindow* pWindow);

// True once the X server has mapped the top-level window; true as well for
// a window without a toolkit widget.
bool isMapped(wxWindow* pWindow);

// True once the toolkit has allocated the top-level window the size the
// framework last asked for it: no resize of it is on its way to the screen.
bool hasItsSize(wxTopLevelWindow* pWindow);

// The title of a top-level window, whatever the framework left off.
void setTitle(wxWindow* pWindow, const wxString& pTitle);

// Where pDC draws the origin of its device (for a printer DC, the paper's
// top-left corner), in the DC's own coordinates. False when pDC draws
// through no cairo context.
bool deviceOriginOf(const wxDC& pDC, wxPoint2DDouble& rOrigin);

// Ends every modal toolkit dialog that is up (shown), except the widgets of
// pSkip, as its close box would; answers how many.
int endModalDialogs(const std::vector<WXWidget>& pSkip);

}  // namespace toolkit
}  // namespace kvo
