// The dialog resource file "dialogs/dialogs_unicode.xml" and the handlers
// that make its controls. Every program of the library registers the
// handlers and loads the file through these two calls, before any dialog or
// panel is built from it.
//
//   kvo::registerXmlResourceHandlers();        // the framework's and the library's custom handlers
//   kvo::loadDialogResources();                // "dialogs/dialogs_unicode.xml" below the working folder
//
// GUI thread only.
#pragma once

#include <wx/string.h>

namespace kvo {

// The dialog resource file, relative to the working folder.
extern const wxString sDialogResourceFile;

// The framework's handlers and one for each custom control of the library
// (FlatColorWnd, ...). Registers once; later calls do nothing.
void registerXmlResourceHandlers();

// Registers the handlers and loads the resource file; false (and the
// framework's error log) when it cannot be loaded.
bool loadDialogResources(const wxString& pFile = sDialogResourceFile);

}  // namespace kvo
