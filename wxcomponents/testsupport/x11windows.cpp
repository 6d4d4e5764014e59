/*
 * Finds a program's window by searching the X window tree depth first. Each window is tested
 * before its children, and the search ends at the first match. A match needs the process id, the
 * exact title and a viewable state.
 */
#include "wxcomponents/testsupport/x11windows.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>

namespace guitest {
namespace {

// True when pWindow carries pPid in _NET_WM_PID, pTitle as its name and is
// mapped.
bool isProgramWindow(Display* pDisplay, Window pWindow, pid_t pPid, const std::string& pTitle) {
  // With True the atom is only looked up, not created; if it does not exist, no window can carry
  // the property.
  const Atom lPidAtom = XInternAtom(pDisplay, "_NET_WM_PID", True);
  if (lPidAtom == None) return false;
  Atom lType;
  int lFormat;
  unsigned long lCount, lAfter;
  unsigned char* lData = nullptr;
  if (XGetWindowProperty(pDisplay, pWindow, lPidAtom, 0, 1, False, XA_CARDINAL, &lType, &lFormat, &lCount, &lAfter,
                         &lData) != Success ||
      !lData)
    return false;
  // Xlib returns 32-bit items as unsigned long, even where long has 64 bits.
  const bool lOurs = lCount == 1 && static_cast<pid_t>(*reinterpret_cast<unsigned long*>(lData)) == pPid;
  XFree(lData);
  char* lName = nullptr;
  if (!lOurs || !XFetchName(pDisplay, pWindow, &lName) || !lName) return false;
  const bool lMatch = pTitle == lName;
  XFree(lName);
  XWindowAttributes lAttributes;
  return lMatch && XGetWindowAttributes(pDisplay, pWindow, &lAttributes) && lAttributes.map_state == IsViewable;
}

}  // namespace

Window findProgramWindow(Display* pDisplay, pid_t pPid, const std::string& pTitle, Window pWindow) {
  if (!pWindow) pWindow = DefaultRootWindow(pDisplay);
  if (isProgramWindow(pDisplay, pWindow, pPid, pTitle)) return pWindow;
  Window lRoot, lParent;
  Window* lChildren = nullptr;
  unsigned int lCount = 0;
  Window lFound = 0;
  if (XQueryTree(pDisplay, pWindow, &lRoot, &lParent, &lChildren, &lCount)) {
    for (unsigned int i = 0; i < lCount && !lFound; ++i)
      lFound = findProgramWindow(pDisplay, pPid, pTitle, lChildren[i]);
    // Xlib allocated the child list, so it is freed at each level.
    if (lChildren) XFree(lChildren);
  }
  return lFound;
}

}  // namespace guitest
