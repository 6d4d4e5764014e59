// Scripted dialogs whose file dialog also reports a chosen filter index, for
// the tests of commands that pick a file format by the file chooser's filter
// (the views' image saving). The last file request is kept.
//
//   guitest::FilterDialogs lDialogs;
//   lDialogs.answerFileDialog(wxID_OK, L"/tmp/view.bmp");
//   lDialogs.mFilterIndex = 1;  // BMP
#pragma once

#include "scripteddialogs.h"

#include <wx/filedlg.h>

#include <boost/shared_ptr.hpp>

#include <string>

namespace guitest {

// A file dialog that reports the filter index it is given.
class IndexedFileDialog : public wxFileDialog {
 public:
  explicit IndexedFileDialog(int pIndex) : wxFileDialog(nullptr), mIndex(pIndex) {}
  int GetFilterIndex() const override { return mIndex; }
  int mIndex;
};

class FilterDialogs : public ScriptedDialogs {
 public:
  int fileDialog(const kvo::FileDialogRequest& pRequest, std::wstring& rPath,
                 boost::shared_ptr<wxFileDialog>& rDialog) override {
    mRequest = pRequest;
    const int lResult = ScriptedDialogs::fileDialog(pRequest, rPath, rDialog);
    rDialog.reset(new IndexedFileDialog(mFilterIndex));
    return lResult;
  }
  int mFilterIndex = 0;
  kvo::FileDialogRequest mRequest;
};

}  // namespace guitest
