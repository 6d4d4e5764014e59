/*
 * Ends one busy cursor level and begins one again only if it did so.
 */
#include "wxcomponents/widgets/busycursorpause.h"

#include <wx/cursor.h>
#include <wx/utils.h>

BusyCursorPause::BusyCursorPause() : mEnded(false) {
  if (wxIsBusy()) {
    wxEndBusyCursor();
    mEnded = true;
  }
}

BusyCursorPause::~BusyCursorPause() {
  if (mEnded) wxBeginBusyCursor(wxHOURGLASS_CURSOR);
}
