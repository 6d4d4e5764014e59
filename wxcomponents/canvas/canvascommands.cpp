/*
 * Turns a canvas's picture commands into dialogs and acts on the answers. Saving runs from the
 * file dialog through name completion and encoding to the write, and stops at the first step that
 * is refused or fails. Page set-up and printing share the PrintSettings singleton: they work on a
 * copy of its data and store it back on success, so a paper size chosen in one is offered by the
 * other. The path helper stands apart and opens no dialog.
 */
#include "wxcomponents/canvas/canvascommands.h"

#include "wxcomponents/canvas/glcanvas.h"
#include "wxcomponents/canvas/glcanvasprintout.h"
#include "wxcomponents/widgets/filechooser.h"
#include "wxcomponents/widgets/filewritefailure.h"
#include "wxcomponents/widgets/printsettings.h"
#include "wxcomponents/widgets/userdialogs.h"

#include "rizazureva/foundation/iapplication.h"
#include "rizazureva/foundation/log.h"
#include "rizazureva/foundation/wholefile.h"

#include <wx/app.h>
#include <wx/cmndata.h>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/mstream.h>
#include <wx/toplevel.h>

#include <boost/shared_ptr.hpp>

namespace kvo {

void saveCanvasImage(const wxImage& pImage) {
  // The types, the extensions and the wildcard's filters keep one order, because the dialog's
  // filter index picks from both tables: index 2 is the JPG filter, wxBITMAP_TYPE_JPEG and "jpg".
  // A new format goes into all three at the same place.
  static const wxBitmapType sTypes[] = {wxBITMAP_TYPE_PNG, wxBITMAP_TYPE_BMP, wxBITMAP_TYPE_JPEG, wxBITMAP_TYPE_TIF,
                                        wxBITMAP_TYPE_PCX};
  static const char* const sExtensions[] = {"png", "bmp", "jpg", "tiff", "pcx"};
  const wxString lWildcard =
      _("PNG files (*.png)|*.png|BMP files (*.bmp)|*.bmp|JPG files (*.jpg)|*.jpg|TIFF files (*.tiff)|*.tiff|PCX "
        "files (*.pcx)|*.pcx");
  FileDialogRequest lRequest;
  lRequest.mParent = wxTheApp ? wxTheApp->GetTopWindow() : nullptr;
  lRequest.mMessage = _("Select the file name where to save the image").ToStdWstring();
  lRequest.mWildcard = lWildcard.ToStdWstring();
  lRequest.mStyle = wxFD_SAVE | wxFD_OVERWRITE_PROMPT;
  lRequest.mName = L"filedlg";
  std::wstring lPath;
  boost::shared_ptr<wxFileDialog> lDialog;
  // The dialog keeps a typed name after Cancel: only its answer counts.
  if (userDialogs().fileDialog(lRequest, lPath, lDialog) != wxID_OK || lPath.empty()) return;
  int lIndex = lDialog ? lDialog->GetFilterIndex() : 0;
  const int lTypeCount = static_cast<int>(sizeof(sTypes) / sizeof(sTypes[0]));
  KVO_ASSERT(lTypeCount > lIndex, L"Bug: cant be!");
  // A negative index passes the assertion above, so both ends are tested before the index reaches
  // the tables.
  if (lIndex < 0 || lIndex >= lTypeCount) lIndex = 0;  // PNG
  if (!FileChooser::completeSaveName(lPath, wxString(sExtensions[lIndex]).ToStdWstring(), lRequest.mParent)) return;
  // Taken after the completion, so the file written and the path in the message have the added
  // extension.
  const wxString lFile(lPath);
  // Encoded in memory, then written whole: a failed write keeps a file it replaces.
  wxMemoryOutputStream lImage;
  if (!pImage.SaveFile(lImage, sTypes[lIndex])) return;
  std::string lBytes(lImage.GetSize(), '\0');
  lImage.CopyTo(&lBytes[0], lBytes.size());
  FileWriteFailure lFailure;
  if (!writeWholeFile(lFile.utf8_string(), lBytes, &lFailure)) {
    userDialogs().messageBox(fileWriteFailureText(lFailure), _("Error"), wxOK | wxICON_ERROR, nullptr);
    return;
  }
  userDialogs().messageBox(_("Successfully saved the image to ") + lFile, _("Information"), wxOK, nullptr);
}

bool setUpCanvasPage(wxWindow* pParent) {
  PrintSettings& rSettings = *PrintSettings::getInstance();
  // The page set-up data holds its own print data. Refreshing it first makes the dialog start from
  // the paper and orientation that printing uses.
  rSettings.mPageSetupData->SetPrintData(*rSettings.mPrintData);
  wxPageSetupDialogData lData(*rSettings.mPageSetupData);
  // GTK's dialogs are transient for a window: the frame, never a child.
  if (!userDialogs().pageSetupDialog(pParent ? wxGetTopLevelParent(pParent) : nullptr, lData)) return false;
  *rSettings.mPrintData = lData.GetPrintData();
  *rSettings.mPageSetupData = lData;
  return true;
}

void printCanvas(GLCanvas* pCanvas, const wxString& pTitle) {
  PrintSettings& rSettings = *PrintSettings::getInstance();
  wxPrintDialogData lData(*rSettings.mPrintData);
  GLCanvasPrintout lPrintout(pTitle);
  lPrintout.setGLCanvas(pCanvas);
  // Tells a failure from a cancel: the message below appears for wxPRINTER_ERROR, while a
  // cancelled print ends silently.
  wxPrinterError lError = wxPRINTER_NO_ERROR;
  if (userDialogs().print(pCanvas ? wxGetTopLevelParent(pCanvas) : nullptr, lData, &lPrintout, true, lError)) {
    *rSettings.mPrintData = lData.GetPrintData();
  } else if (lError == wxPRINTER_ERROR) {
    userDialogs().messageBox(wxT("There was a problem printing.\nPerhaps your current printer is not set "
                                 "correctly?"),
                             wxT("Printing"), wxOK, nullptr);
  }
}

// A slash is added only where the path does not end in one, so "/opt/app" and "/opt/app/" both
// give "/opt/app/data/font.ttf" for "font.ttf".
std::wstring dataFilePath(const wchar_t* pName) {
  std::wstring lPath = IApplication::get() ? IApplication::get()->getWorkingDirectory() : std::wstring(L".");
  for (const wchar_t* lPart : {L"data", pName}) {
    if (lPath.empty() || lPath.back() != L'/') lPath += L'/';
    lPath += lPart;
  }
  return lPath;
}

}  // namespace kvo
