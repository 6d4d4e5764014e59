// Ends the framework's busy cursor for the length of a scope (one nesting
// level) and starts it again at the end, when it was on.
//
//   wxBusyCursor lBusy;
//   ...
//   { BusyCursorPause lPause; kvo::userDialogs().messageBox(...); }
//
// GUI thread only.
#pragma once

class BusyCursorPause {
 public:
  BusyCursorPause();
  ~BusyCursorPause();
  BusyCursorPause(const BusyCursorPause&) = delete;
  BusyCursorPause& operator=(const BusyCursorPause&) = delete;

 private:
  bool mEnded;
};
