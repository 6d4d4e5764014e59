// The picture commands of a view canvas's context menu: saving its
// screenshot to an image file, the page set-up and printing it on one page,
// all through the dialog seam (kvo::userDialogs()) and the shared print
// settings; and where a canvas finds its font.
//
//   void MyView::onSaveImage(wxCommandEvent&) { kvo::saveCanvasImage(lScreenshot); }
//   void MyView::onPrint(wxCommandEvent&) {
//     if (kvo::setUpCanvasPage(this)) kvo::printCanvas(this, wxT("My view"));
//   }
//
// GUI thread only.
#pragma once

#include <wx/image.h>
#include <wx/string.h>

#include <string>

class GLCanvas;
class wxWindow;

namespace kvo {

// Asks for the file (PNG, BMP, JPG, TIFF or PCX, by the chosen filter; PNG
// for an unknown one) and saves pImage there; a name without extension gets
// the filter's (replacing a file of that name is asked first). A saved file
// is told in a message box. Nothing happens when the user cancels, whatever
// path the dialog holds. The page set-up and print dialogs below are
// parented to the window's frame.
void saveCanvasImage(const wxImage& pImage);

// The page set-up dialog over the shared print settings; false when it was
// cancelled (the settings unchanged).
bool setUpCanvasPage(wxWindow* pParent);

// Prints pCanvas's picture as the document pTitle with the shared print
// settings, which take the printer's data back; a printer error is reported
// in a message box.
void printCanvas(GLCanvas* pCanvas, const wxString& pTitle);

// <working directory>/data/<pName>; "." stands for a missing application.
std::wstring dataFilePath(const wchar_t* pName);

}  // namespace kvo
