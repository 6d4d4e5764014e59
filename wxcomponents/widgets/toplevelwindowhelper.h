// Restores the main window's size, position and state from the setting
// "MainWindowSizePosition" (a kvo::WindowSizePosition in the global
// settings' bag) at start-up.
//
//   TopLevelWindowHelper lHelper;
//   lHelper.setWindow(lFrame);
//   lHelper.restoreWindowSizePosition();
//
// GUI thread only.
#pragma once

class wxTopLevelWindow;

class TopLevelWindowHelper {
 public:
  void setWindow(wxTopLevelWindow* pWindow) { mWindow = pWindow; }
  // In this order: no entry -> maximised; maximised -> maximised; minimised
  // -> maximised; full screen -> full screen; an unset rectangle, one
  // outside every display or an entry of another type -> maximised; else
  // that position and size.
  void restoreWindowSizePosition();
  void toggleFullScreen();

 private:
  wxTopLevelWindow* mWindow = nullptr;
};
