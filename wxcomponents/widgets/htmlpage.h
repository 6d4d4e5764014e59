// Pages of HTML windows whose source text can be read back: wxHtmlWindow
// parses what it is given and keeps no source.
//
//   kvo::setHtmlPage(lLogWindow, lLog);
//   lLog = kvo::getHtmlPage(lLogWindow) + lNextLine;   // the text last set
//
// The text is kept with the window (its client object). GUI thread only.
#pragma once

#include <wx/html/htmlwin.h>
#include <wx/string.h>

namespace kvo {

// Shows pText as the window's page (no file is opened) and keeps it; the
// result is wxHtmlWindow::SetPage's. A null window is ignored (false).
bool setHtmlPage(wxHtmlWindow* pWindow, const wxString& pText);
// The text last set by setHtmlPage; empty for a window never set or null.
wxString getHtmlPage(const wxHtmlWindow* pWindow);

}  // namespace kvo
