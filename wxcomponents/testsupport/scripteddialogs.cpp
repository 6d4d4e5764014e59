/*
 * Stands in for the user's dialogs in a test. The answer methods append to one script, and the
 * overridden dialog methods consume it. Each dialog method first records its call, then asks
 * next() for the oldest answer of its kind, then turns that answer into its return value and out
 * parameters. Script answers before the code under test runs. The object installs itself on
 * construction and puts the former dialogs back on destruction, so nested instances must end in
 * reverse order.
 */
#include "scripteddialogs.h"

#include "rizazureva/foundation/exceptions.h"

#include <gtest/gtest.h>
#include <wx/cmndata.h>
#include <wx/colourdata.h>
#include <wx/filedlg.h>

namespace guitest {

const char* toString(DialogKind pKind) {
  switch (pKind) {
    case DialogKind::MessageBox: return "message box";
    case DialogKind::FileDialog: return "file dialog";
    case DialogKind::ColourDialog: return "colour dialog";
    case DialogKind::PageSetupDialog: return "page-setup dialog";
    case DialogKind::Print: return "print";
    case DialogKind::OpenFile: return "open file";
    case DialogKind::ProgressDialog: return "progress dialog";
  }
  // Reached only by a value that is none of the enumerators.
  return "?";
}

// setUserDialogs hands back the dialogs it replaces; they are kept for the destructor to
// reinstall.
ScriptedDialogs::ScriptedDialogs() : mBefore(kvo::setUserDialogs(this)) {}

// The former dialogs go back first; then every answer still queued is reported as its own failure.
ScriptedDialogs::~ScriptedDialogs() {
  kvo::setUserDialogs(mBefore);
  for (const Answer& rAnswer : mAnswers) ADD_FAILURE() << "scripted " << toString(rAnswer.mKind) << " never asked";
}

void ScriptedDialogs::answerMessageBox(int pAnswer) { mAnswers.push_back(Answer(DialogKind::MessageBox, pAnswer)); }

void ScriptedDialogs::answerFileDialog(int pResult, const std::wstring& pPath) {
  mAnswers.push_back(Answer(DialogKind::FileDialog, pResult, pPath));
}

// An invalid colour is queued like any other, so a scripted cancel still uses up one answer.
void ScriptedDialogs::answerColourDialog(const wxColour& pChosen) {
  Answer lAnswer(DialogKind::ColourDialog);
  lAnswer.mColour = pChosen;
  mAnswers.push_back(lAnswer);
}

void ScriptedDialogs::answerPageSetupDialog(bool pConfirmed) {
  mAnswers.push_back(Answer(DialogKind::PageSetupDialog, pConfirmed ? 1 : 0));
}

void ScriptedDialogs::answerPrint(bool pOk, wxPrinterError pError) {
  Answer lAnswer(DialogKind::Print, pOk ? 1 : 0);
  lAnswer.mError = pError;
  mAnswers.push_back(lAnswer);
}

// The error text travels in mText; the code stays 0 and openFile() does not read it.
void ScriptedDialogs::answerOpenFile(const std::wstring& pError) {
  mAnswers.push_back(Answer(DialogKind::OpenFile, 0, pError));
}

void ScriptedDialogs::answerProgressDialog(int pAbortAt) {
  mAnswers.push_back(Answer(DialogKind::ProgressDialog, pAbortAt));
}

// Records the values shown in its call; aborts from the scripted value on.
class ScriptedDialogs::Progress : public kvo::IProgressDialog {
 public:
  Progress(ScriptedDialogs& rOwner, std::size_t pCall, int pAbortAt)
      : mOwner(rOwner), mCall(pCall), mAbortAt(pAbortAt) {}
  // With pAbortAt 3, the values 0, 1 and 2 return true and 3 returns false; a negative pAbortAt
  // returns true for every value. The value is recorded before the decision, so the aborting one
  // is listed too.
  bool update(int pValue, const wxString&) override {
    mOwner.mCalls[mCall].mUpdates.push_back(pValue);
    return mAbortAt < 0 || pValue < mAbortAt;
  }

 private:
  // Updates are written into the owner, so it must outlive the progress object.
  ScriptedDialogs& mOwner;
  // An index, not a pointer: later calls append to mCalls, which may move its elements.
  std::size_t mCall;
  int mAbortAt;
};

std::unique_ptr<kvo::IProgressDialog> ScriptedDialogs::progressDialog(const wxString& pTitle, const wxString& pMessage,
                                                                      int pMaximum, wxWindow*, int pStyle) {
  DialogCall lCall(DialogKind::ProgressDialog, pMessage, pTitle, pStyle);
  lCall.mMaximum = pMaximum;
  mCalls.push_back(lCall);
  Answer lAnswer;
  // Unscripted: aborted at once.
  const int lAbortAt = next(DialogKind::ProgressDialog, pMessage, lAnswer) ? lAnswer.mCode : 0;
  return std::unique_ptr<kvo::IProgressDialog>(new Progress(*this, mCalls.size() - 1, lAbortAt));
}

std::vector<DialogCall> ScriptedDialogs::callsOf(DialogKind pKind) const {
  std::vector<DialogCall> lCalls;
  for (const DialogCall& rCall : mCalls) {
    if (rCall.mKind == pKind) lCalls.push_back(rCall);
  }
  return lCalls;
}

// Takes the first answer of the kind and skips the others, so order counts within a kind but not
// between kinds. With a file dialog and then a message box queued, a message box call takes the
// second and leaves the first.
bool ScriptedDialogs::next(DialogKind pKind, const wxString& pWhat, Answer& rAnswer) {
  for (auto lAt = mAnswers.begin(); lAt != mAnswers.end(); ++lAt) {
    if (lAt->mKind != pKind) continue;
    rAnswer = *lAt;
    mAnswers.erase(lAt);
    return true;
  }
  // ADD_FAILURE does not leave the function, so the caller goes on to return its cancelled result.
  ADD_FAILURE() << "unscripted " << toString(pKind) << ": \"" << pWhat.utf8_str() << "\"";
  return false;
}

int ScriptedDialogs::messageBox(const wxString& pMessage, const wxString& pCaption, long pStyle, wxWindow*) {
  DialogCall lCall(DialogKind::MessageBox, pMessage, pCaption, pStyle);
  mCalls.push_back(lCall);
  Answer lAnswer;
  if (!next(DialogKind::MessageBox, pMessage, lAnswer)) return wxCANCEL;
  return lAnswer.mCode;
}

// No wxFileDialog is created, and the caller's dialog pointer is left as it was. The scripted path
// is handed out whatever the result code, even with wxID_CANCEL.
int ScriptedDialogs::fileDialog(const kvo::FileDialogRequest& pRequest, std::wstring& rPath,
                                boost::shared_ptr<wxFileDialog>&) {
  DialogCall lCall(DialogKind::FileDialog, pRequest.mMessage, wxString(), pRequest.mStyle);
  lCall.mFileRequest = pRequest;
  mCalls.push_back(lCall);
  Answer lAnswer;
  if (!next(DialogKind::FileDialog, pRequest.mMessage, lAnswer)) {
    rPath.clear();
    return wxID_CANCEL;
  }
  rPath = lAnswer.mText;
  return lAnswer.mCode;
}

bool ScriptedDialogs::colourDialog(wxWindow*, wxColourData& rData, const wxString& pTitle) {
  mCalls.push_back(DialogCall(DialogKind::ColourDialog, pTitle));
  Answer lAnswer;
  // next() stands first so that the answer is consumed before its colour is tested; rData changes
  // only on confirmation.
  if (!next(DialogKind::ColourDialog, pTitle, lAnswer) || !lAnswer.mColour.IsOk()) return false;
  rData.SetColour(lAnswer.mColour);
  return true;
}

bool ScriptedDialogs::pageSetupDialog(wxWindow*, wxPageSetupDialogData&) {
  mCalls.push_back(DialogCall(DialogKind::PageSetupDialog));
  Answer lAnswer;
  return next(DialogKind::PageSetupDialog, wxString(), lAnswer) && lAnswer.mCode != 0;
}

bool ScriptedDialogs::print(wxWindow*, wxPrintDialogData&, wxPrintout* pPrintout, bool pPrompt,
                            wxPrinterError& rError) {
  // A null printout is recorded with an empty title.
  DialogCall lCall(DialogKind::Print, pPrintout ? pPrintout->GetTitle() : wxString());
  lCall.mPrompt = pPrompt;
  mCalls.push_back(lCall);
  Answer lAnswer;
  if (!next(DialogKind::Print, lCall.mText, lAnswer)) {
    rError = wxPRINTER_CANCELLED;
    return false;
  }
  rError = lAnswer.mError;
  return lAnswer.mCode != 0;
}

void ScriptedDialogs::openFile(const wxString& pFileName) {
  mCalls.push_back(DialogCall(DialogKind::OpenFile, pFileName));
  Answer lAnswer;
  if (!next(DialogKind::OpenFile, pFileName, lAnswer)) return;
  if (!lAnswer.mText.empty()) throw wruntime_error(lAnswer.mText);
}

}  // namespace guitest
