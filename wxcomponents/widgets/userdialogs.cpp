#include "wxcomponents/widgets/userdialogs.h"

#include "rizazureva/foundation/exceptions.h"

#include <wx/cmdline.h>
#include <wx/colordlg.h>
#include <wx/filedlg.h>
#include <wx/mimetype.h>
#include <wx/msgdlg.h>
#include <wx/printdlg.h>
#include <wx/progdlg.h>
#include <wx/utils.h>

#include <memory>

namespace kvo {
namespace {

// The framework's own dialogs and the MIME-types manager.
class FrameworkDialogs : public IUserDialogs {
 public:
  int messageBox(const wxString& pMessage, const wxString& pCaption, long pStyle, wxWindow* pParent) override {
    return wxMessageBox(pMessage, pCaption, pStyle, pParent);
  }

  int fileDialog(const FileDialogRequest& pRequest, std::wstring& rPath,
                 boost::shared_ptr<wxFileDialog>& rDialog) override {
    boost::shared_ptr<wxFileDialog> lDialog(new wxFileDialog(pRequest.mParent, pRequest.mMessage,
        pRequest.mDefaultDirectory, pRequest.mDefaultFile, pRequest.mWildcard, pRequest.mStyle,
        pRequest.mPosition, pRequest.mSize, pRequest.mName));
    rDialog = lDialog;
    const int lResult = lDialog->ShowModal();
    rPath = lDialog->GetPath().ToStdWstring();
    return lResult;
  }

  bool colourDialog(wxWindow* pParent, wxColourData& rData, const wxString& pTitle) override {
    wxColourDialog lDialog(pParent, &rData);
    lDialog.SetTitle(pTitle);
    if (lDialog.ShowModal() != wxID_OK) return false;
    rData = lDialog.GetColourData();
    return true;
  }

  bool pageSetupDialog(wxWindow* pParent, wxPageSetupDialogData& rData) override {
    wxPageSetupDialog lDialog(pParent, &rData);
    if (lDialog.ShowModal() != wxID_OK) return false;
    rData = lDialog.GetPageSetupDialogData();
    return true;
  }

  bool print(wxWindow* pParent, wxPrintDialogData& rData, wxPrintout* pPrintout, bool pPrompt,
             wxPrinterError& rError) override {
    wxPrinter lPrinter(&rData);
    const bool lOk = lPrinter.Print(pParent, pPrintout, pPrompt);
    rError = wxPrinter::GetLastError();
    if (lOk) rData = lPrinter.GetPrintDialogData();
    return lOk;
  }

  void openFile(const wxString& pFileName) override {
    const size_t lDot = pFileName.rfind('.');
    if (lDot == wxString::npos) throw wruntime_error(L"Cannot find file extension");
    const wxString lExtension = pFileName.substr(lDot + 1);
    std::unique_ptr<wxFileType> lType(wxTheMimeTypesManager->GetFileTypeFromExtension(lExtension));
    if (!lType) {
      throw wruntime_error(L"Cannot find on this system a suitable application to open a file with extension " +
                           lExtension.ToStdWstring() + L".");
    }
    // The command is made for a marker, never for the path itself, so the
    // path reaches the program as one argument, unparsed.
    const wxString lMarker = "KVO_OPEN_FILE_NAME";
    const std::vector<wxString> lArguments =
        openCommandArguments(lType->GetOpenCommand(lMarker), lMarker, pFileName);
    // An empty open command starts nothing: told like a missing program.
    if (lArguments.empty())
      throw wruntime_error(L"The open command for the extension " + lExtension.ToStdWstring() + L" is empty.");
    std::vector<const wchar_t*> lArgv;
    for (const wxString& rArgument : lArguments) lArgv.push_back(rArgument.wc_str());
    lArgv.push_back(nullptr);
    wxExecute(lArgv.data(), wxEXEC_ASYNC);
  }
};

class FrameworkProgressDialog : public IProgressDialog {
 public:
  FrameworkProgressDialog(const wxString& pTitle, const wxString& pMessage, int pMaximum, wxWindow* pParent,
                          int pStyle)
      : mDialog(pTitle, pMessage, pMaximum, pParent, pStyle) {}
  bool update(int pValue, const wxString& pMessage) override { return mDialog.Update(pValue, pMessage); }

 private:
  wxProgressDialog mDialog;
};

FrameworkDialogs& frameworkDialogs() {
  static FrameworkDialogs sDialogs;
  return sDialogs;
}

IUserDialogs* sInstalled = nullptr;

}  // namespace

IProgressDialog::~IProgressDialog() = default;

std::unique_ptr<IProgressDialog> IUserDialogs::progressDialog(const wxString& pTitle, const wxString& pMessage,
                                                              int pMaximum, wxWindow* pParent, int pStyle) {
  return std::unique_ptr<IProgressDialog>(new FrameworkProgressDialog(pTitle, pMessage, pMaximum, pParent, pStyle));
}

IUserDialogs::~IUserDialogs() = default;

IUserDialogs& userDialogs() {
  if (sInstalled) return *sInstalled;
  return frameworkDialogs();
}

IUserDialogs* setUserDialogs(IUserDialogs* pDialogs) {
  IUserDialogs* lBefore = sInstalled;
  sInstalled = pDialogs;
  return lBefore;
}

std::vector<wxString> openCommandArguments(const wxString& pCommand, const wxString& pMarker,
                                           const wxString& pFileName) {
  std::vector<wxString> lArguments;
  const wxArrayString lWords = wxCmdLineParser::ConvertStringToArgs(pCommand, wxCMD_LINE_SPLIT_UNIX);
  for (size_t i = 0; i < lWords.size(); ++i) {
    if (lWords[i] == "<" && i + 1 < lWords.size() && lWords[i + 1].Contains(pMarker)) continue;
    wxString lWord = lWords[i];
    lWord.Replace(pMarker, pFileName);
    lArguments.push_back(lWord);
  }
  return lArguments;
}

}  // namespace kvo
