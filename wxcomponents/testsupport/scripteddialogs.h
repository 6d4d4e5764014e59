// The test fake of the user-dialog seam (wxcomponents/widgets/userdialogs.h):
// records every call and answers from a script, one queue per kind. A call
// with no scripted answer fails the test at once and answers "cancelled",
// so a test never blocks on a dialog. Installed for the object's lifetime;
// answers left unused at its end fail the test too.
//
//   guitest::ScriptedDialogs lDialogs;
//   lDialogs.answerMessageBox(wxYES);
//   lDialogs.answerFileDialog(wxID_OK, L"/tmp/out.csv");
//   view.exportData();
//   ASSERT_EQ(lDialogs.calls().size(), 2u);
//   EXPECT_EQ(lDialogs.calls()[0].mKind, guitest::DialogKind::MessageBox);
#pragma once

#include "wxcomponents/widgets/userdialogs.h"

#include <wx/colour.h>

#include <deque>
#include <string>
#include <vector>

namespace guitest {

enum class DialogKind { MessageBox, FileDialog, ColourDialog, PageSetupDialog, Print, OpenFile, ProgressDialog };
const char* toString(DialogKind pKind);

// One recorded call: what was asked.
struct DialogCall {
  explicit DialogCall(DialogKind pKind, const wxString& pText = wxString(), const wxString& pCaption = wxString(),
                      long pStyle = 0)
      : mKind(pKind), mText(pText), mCaption(pCaption), mStyle(pStyle) {}
  DialogKind mKind;
  wxString mText;      // message; the file dialog's and colour dialog's title; the opened file
  wxString mCaption;   // message box caption; progress dialog title
  long mStyle = 0;     // message box, file dialog and progress dialog style
  kvo::FileDialogRequest mFileRequest;  // file dialog only
  bool mPrompt = false;                 // print only
  int mMaximum = 0;                     // progress dialog only: its range
  std::vector<int> mUpdates;            // progress dialog only: the values shown
};

class ScriptedDialogs : public kvo::IUserDialogs {
 public:
  ScriptedDialogs();
  ~ScriptedDialogs() override;
  ScriptedDialogs(const ScriptedDialogs&) = delete;
  ScriptedDialogs& operator=(const ScriptedDialogs&) = delete;

  void answerMessageBox(int pAnswer);
  void answerFileDialog(int pResult, const std::wstring& pPath);
  // Confirmed with a colour, or cancelled (invalid colour).
  void answerColourDialog(const wxColour& pChosen);
  void answerPageSetupDialog(bool pConfirmed);
  // Printing ends with pOk and the printer error pError; the printout's
  // pages are not run.
  void answerPrint(bool pOk, wxPrinterError pError = wxPRINTER_NO_ERROR);
  // Opening succeeds, or throws wruntime_error(pError) when it is not empty.
  void answerOpenFile(const std::wstring& pError = L"");
  // The progress dialog's Abort is pressed when a value of pAbortAt or more
  // is shown; -1 never.
  void answerProgressDialog(int pAbortAt = -1);

  const std::vector<DialogCall>& calls() const { return mCalls; }
  // The recorded calls of one kind.
  std::vector<DialogCall> callsOf(DialogKind pKind) const;

  int messageBox(const wxString& pMessage, const wxString& pCaption, long pStyle, wxWindow* pParent) override;
  int fileDialog(const kvo::FileDialogRequest& pRequest, std::wstring& rPath,
                 boost::shared_ptr<wxFileDialog>& rDialog) override;
  bool colourDialog(wxWindow* pParent, wxColourData& rData, const wxString& pTitle) override;
  bool pageSetupDialog(wxWindow* pParent, wxPageSetupDialogData& rData) override;
  bool print(wxWindow* pParent, wxPrintDialogData& rData, wxPrintout* pPrintout, bool pPrompt,
             wxPrinterError& rError) override;
  void openFile(const wxString& pFileName) override;
  std::unique_ptr<kvo::IProgressDialog> progressDialog(const wxString& pTitle, const wxString& pMessage,
                                                       int pMaximum, wxWindow* pParent, int pStyle) override;

 private:
  class Progress;
  struct Answer {
    explicit Answer(DialogKind pKind = DialogKind::MessageBox, int pCode = 0, const std::wstring& pText = L"")
        : mKind(pKind), mCode(pCode), mText(pText) {}
    DialogKind mKind;
    int mCode = 0;
    std::wstring mText;
    wxColour mColour;
    wxPrinterError mError = wxPRINTER_NO_ERROR;
  };
  // The next answer of that kind; false (and a test failure) when none.
  bool next(DialogKind pKind, const wxString& pWhat, Answer& rAnswer);

  std::deque<Answer> mAnswers;
  std::vector<DialogCall> mCalls;
  kvo::IUserDialogs* mBefore;
};

}  // namespace guitest
