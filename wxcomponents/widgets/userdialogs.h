// The one seam for everything that waits on the user or starts another
// program: message boxes, file dialogs (FileChooser too), the colour,
// page-setup and print dialogs, and opening a file with the desktop's
// program for it. Code of the library calls kvo::userDialogs(); tests install a
// scripted fake (testsupport/scripteddialogs.h) with kvo::setUserDialogs.
//
//   int lAnswer = kvo::userDialogs().messageBox(_("Overwrite?"), _("Warning"), wxYES_NO | wxICON_WARNING, this);
//   kvo::userDialogs().openFile(lReportPath);   // throws wruntime_error when no program is known
//
// GUI thread only.
#pragma once

#include <wx/cmndata.h>
#include <wx/gdicmn.h>
#include <wx/print.h>
#include <wx/string.h>

#include <boost/shared_ptr.hpp>

#include <memory>
#include <string>
#include <vector>

class wxColourData;
class wxFileDialog;
class wxWindow;

namespace kvo {

// The parameters of one file dialog, in the framework's order.
struct FileDialogRequest {
  wxWindow* mParent = nullptr;
  std::wstring mMessage;
  std::wstring mDefaultDirectory;
  std::wstring mDefaultFile;
  std::wstring mWildcard;
  long mStyle = 0;
  wxPoint mPosition = wxDefaultPosition;
  wxSize mSize = wxDefaultSize;
  std::wstring mName;
};

// A shown progress dialog; it goes when the object goes.
class IProgressDialog {
 public:
  virtual ~IProgressDialog();
  // Shows pValue of the dialog's range (and the message when not empty);
  // false once the user pressed Abort.
  virtual bool update(int pValue, const wxString& pMessage = wxString()) = 0;
};

class IUserDialogs {
 public:
  virtual ~IUserDialogs();

  // As wxMessageBox: wxYES, wxNO, wxOK or wxCANCEL.
  virtual int messageBox(const wxString& pMessage, const wxString& pCaption, long pStyle, wxWindow* pParent) = 0;
  // Shows the file dialog; the path comes back whatever the result. The
  // dialog shown is put into rDialog (the old one released after the new
  // one exists). Answers wxID_OK or wxID_CANCEL.
  virtual int fileDialog(const FileDialogRequest& pRequest, std::wstring& rPath,
                         boost::shared_ptr<wxFileDialog>& rDialog) = 0;
  // True when the user confirmed; rData then holds the chosen colour.
  virtual bool colourDialog(wxWindow* pParent, wxColourData& rData, const wxString& pTitle) = 0;
  // True when the user confirmed; rData then holds the new page set-up.
  virtual bool pageSetupDialog(wxWindow* pParent, wxPageSetupDialogData& rData) = 0;
  // Prints pPrintout (showing the print dialog when pPrompt); rData gets the
  // printer's data back; rError the framework's last printer error.
  virtual bool print(wxWindow* pParent, wxPrintDialogData& rData, wxPrintout* pPrintout, bool pPrompt,
                     wxPrinterError& rError) = 0;
  // Opens the file through the desktop's opener (xdg-open on PATH, which
  // starts the program the user set for the type), detached: own session,
  // standard streams on /dev/null, the path its one argument. Throws
  // wruntime_error for a name without extension and, with the text "Cannot
  // find on this system a suitable application to open a file with
  // extension <ext>.", when there is no opener or it cannot be started.
  virtual void openFile(const wxString& pFileName) = 0;
  // Shows a progress dialog of the range 0..pMaximum (wxProgressDialog's
  // styles), handing the events on while it is updated. The framework's
  // dialog unless a seam overrides it.
  virtual std::unique_ptr<IProgressDialog> progressDialog(const wxString& pTitle, const wxString& pMessage,
                                                          int pMaximum, wxWindow* pParent, int pStyle);
};

// The base of the seams that answer in the user's place (the session's end,
// a scripted run): no colour, page-setup or print dialog is shown, each
// answers as cancelled.
class UnattendedDialogs : public IUserDialogs {
 public:
  bool colourDialog(wxWindow* pParent, wxColourData& rData, const wxString& pTitle) override;
  bool pageSetupDialog(wxWindow* pParent, wxPageSetupDialogData& rData) override;
  bool print(wxWindow* pParent, wxPrintDialogData& rData, wxPrintout* pPrintout, bool pPrompt,
             wxPrinterError& rError) override;
};

// The current seam: the installed one, else the framework's dialogs.
IUserDialogs& userDialogs();
// The framework's message box as the framework's dialogs show it: with its
// caption as the window's title also when that is "Message", which GTK's
// box of the framework leaves off.
int showMessageBox(const wxString& pMessage, const wxString& pCaption, long pStyle, wxWindow* pParent);
// Installs pDialogs (not owned); null restores the framework's dialogs.
// Answers the one installed before.
IUserDialogs* setUserDialogs(IUserDialogs* pDialogs);

}  // namespace kvo
