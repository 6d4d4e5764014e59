/*
 * Collects the settings of a file dialog and hands them over as one request when it is shown. The
 * dialog comes back through a shared pointer that the chooser holds on to. The static helpers
 * cover the one-call case and the completion of a typed save name.
 */
#include "wxcomponents/widgets/filechooser.h"

#include "wxcomponents/widgets/userdialogs.h"

#include <wx/filedlg.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/intl.h>

FileChooser::FileChooser()
    : mParent(nullptr), mStyle(wxFD_OPEN), mWildcard(L"*.*"), mPosition(wxDefaultPosition), mSize(wxDefaultSize),
      mName(L"filedlg"), mMessage(L"Choose a file") {}

FileChooser::~FileChooser() { mDialog.reset(); }

void FileChooser::setDefaultDirectory(const std::wstring& pDirectory) {
  // "/data" becomes "/data/", while an empty text and "/" stay as they are; an empty one must not
  // turn into the root folder.
  if (pDirectory.size() > 1 && pDirectory.back() != L'/')
    mDefaultDirectory = pDirectory + L"/";
  else
    mDefaultDirectory = pDirectory;
}

bool FileChooser::showModal(std::wstring& rPath) {
  kvo::FileDialogRequest lRequest;
  lRequest.mParent = mParent;
  lRequest.mMessage = mMessage;
  lRequest.mDefaultDirectory = mDefaultDirectory;
  lRequest.mDefaultFile = mDefaultFileName;
  lRequest.mWildcard = mWildcard;
  lRequest.mStyle = mStyle;
  lRequest.mPosition = mPosition;
  lRequest.mSize = mSize;
  lRequest.mName = mName;
  return kvo::userDialogs().fileDialog(lRequest, rPath, mDialog) == wxID_OK;
}

bool FileChooser::chooseFile(wxWindow* pParent, std::wstring& rPath, const std::wstring& pMessage,
                             const std::wstring& pDefaultDirectory, long pStyle) {
  FileChooser lChooser;
  lChooser.setMessage(pMessage);
  lChooser.setStyle(pStyle);
  lChooser.setParent(pParent);
  lChooser.setDefaultDirectory(pDefaultDirectory);
  return lChooser.showModal(rPath);
}

bool FileChooser::completeSaveName(std::wstring& rPath, const std::wstring& pExtension, wxWindow* pParent) {
  // Whatever follows the last dot counts as an extension, so "run.1" is left alone while "scan"
  // with "csv" becomes "scan.csv".
  if (wxFileName(rPath).HasExt()) return true;
  rPath += L"." + pExtension;
  // The question appears only when the completed name exists. On a No the path already carries the
  // extension, so the caller must go by the result and not by the path.
  return !wxFileExists(rPath) ||
         kvo::userDialogs().messageBox(
             wxString::Format(_("The file '%s' already exists. Do you want to replace it?"), wxString(rPath)),
             _("Warning"), wxYES_NO | wxICON_WARNING, pParent) == wxYES;
}
