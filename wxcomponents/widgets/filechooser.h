// The parameters of one file dialog, with defaults for everything, shown
// through the user-dialog seam (userdialogs.h). A block keeps the dialog it
// showed last until it shows another or goes.
//
//   FileChooser lChooser;
//   lChooser.setParent(this);
//   lChooser.setStyle(wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
//   lChooser.setWildcard(L"CSV files (*.csv)|*.csv");
//   std::wstring lPath;
//   if (lChooser.showModal(lPath)) ...
//   if (FileChooser::chooseFile(this, lPath, L"Select the acquisition file", lFolder, wxFD_OPEN)) ...
//
// GUI thread only.
#pragma once

#include <wx/gdicmn.h>

#include <boost/shared_ptr.hpp>

#include <string>

class wxFileDialog;
class wxWindow;

class FileChooser {
 public:
  FileChooser();
  ~FileChooser();

  void setParent(wxWindow* pParent) { mParent = pParent; }
  void setStyle(long pStyle) { mStyle = pStyle; }
  void setWildcard(const std::wstring& pWildcard) { mWildcard = pWildcard; }
  void setMessage(const std::wstring& pMessage) { mMessage = pMessage; }
  // A text of two or more characters not ending in '/' gets a '/' appended
  // (a final backslash is no separator).
  void setDefaultDirectory(const std::wstring& pDirectory);
  const std::wstring& getDefaultDirectory() const { return mDefaultDirectory; }

  // Shows a new dialog; rPath gets its path whatever the result. True when
  // the user confirmed.
  bool showModal(std::wstring& rPath);

  static bool chooseFile(wxWindow* pParent, std::wstring& rPath, const std::wstring& pMessage,
                         const std::wstring& pDefaultDirectory, long pStyle);

  // A name typed into a save dialog without extension gets ".<pExtension>".
  // The dialog asked about replacing the name as typed only: a file of the
  // completed name is asked about here. False when the user keeps it.
  static bool completeSaveName(std::wstring& rPath, const std::wstring& pExtension, wxWindow* pParent);

 private:
  std::wstring mDefaultFileName;
  std::wstring mDefaultDirectory;
  wxWindow* mParent;
  long mStyle;
  std::wstring mWildcard;
  wxPoint mPosition;
  wxSize mSize;
  std::wstring mName;
  std::wstring mMessage;
  boost::shared_ptr<wxFileDialog> mDialog;
};
