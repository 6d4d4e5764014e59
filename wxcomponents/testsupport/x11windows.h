// The top-level windows of a program run by a test, found through the X
// server (for tests that start a program of ours in a process of its own).
// Include after the test framework: X11's None and Bool clash with its
// names.
//
//   Display* lDisplay = XOpenDisplay(nullptr);
//   const Window lFrame = guitest::findProgramWindow(lDisplay, lPid, "Vantrel 3D - Inspection");
#pragma once

#include <X11/Xlib.h>

#include <string>
#include <sys/types.h>

namespace guitest {

// The mapped window of pPid titled pTitle (its WM_NAME) below pWindow, the
// root window when 0; 0 when there is none.
Window findProgramWindow(Display* pDisplay, pid_t pPid, const std::string& pTitle, Window pWindow = 0);

}  // namespace guitest
