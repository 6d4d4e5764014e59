/*
 * Answers dialogs from a script file so that a program can run unattended, and shows the real ones
 * when no script is in force. ScriptDialogs loads its answers once into a queue that message
 * boxes, choices and file dialogs share, so the script's order must be the order in which the
 * program asks. Message boxes and file dialogs reach it through setUserDialogs, single choices
 * through singleChoiceIndex, which also honours a replaceable function.
 */
#include "wxcomponents/shell/dialogscript.h"

#include "rizazureva/foundation/exceptions.h"
#include "wxcomponents/shell/terminatesignal.h"
#include "wxcomponents/widgets/userdialogs.h"

#include <wx/choicdlg.h>
#include <wx/filedlg.h>
#include <wx/listbox.h>
#include <wx/msgdlg.h>
#include <wx/sizer.h>
#include <wx/window.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <fstream>
#include <string>
#include <utility>

namespace kvo {
namespace {

// A static inside the function is built at its first use, so a seam can be set before this file's
// globals are initialised.
SingleChoiceSeam& choiceSeam() {
  static SingleChoiceSeam sSeam;
  return sSeam;
}

// The framework's single-choice box, its list tall enough for the toolkit's
// scroll bar beside two entries (shorter, GTK reports a negative size).
int showSingleChoice(const wxString& pMessage, const wxString& pCaption, const wxArrayString& pChoices,
                     wxWindow* pParent, int pInitialSelection) {
  wxSingleChoiceDialog lDialog(pParent, pMessage, pCaption, pChoices);
  // An index outside the list, such as -1, is passed over and the dialog keeps its own initial
  // selection.
  if (pInitialSelection >= 0 && pInitialSelection < static_cast<int>(pChoices.size()))
    lDialog.SetSelection(pInitialSelection);
  for (wxWindow* lChild : lDialog.GetChildren()) {
    wxListBox* lList = dynamic_cast<wxListBox*>(lChild);
    if (!lList) continue;
    const int lLeast = lDialog.ConvertDialogToPixels(wxSize(0, 50)).GetHeight();
    lList->SetMinSize(wxSize(-1, std::max(lList->GetBestSize().GetHeight(), lLeast)));
  }
  // The dialog was sized when it was constructed, before the list's smallest height grew; this
  // fits it again.
  if (wxSizer* lSizer = lDialog.GetSizer()) lSizer->SetSizeHints(&lDialog);
  lDialog.Centre(wxBOTH);
  return lDialog.ShowModal() == wxID_OK ? lDialog.GetSelection() : -1;
}

// Keeps a transcript entry on one line: "a\r\nb" loses its carriage return and gets a backslash
// and an n for the line break.
std::string oneLine(const wxString& pText) {
  std::string lText = pText.utf8_string();
  std::string lResult;
  for (char c : lText) {
    if (c == '\n') {
      lResult += "\\n";
    } else if (c != '\r') {
      lResult += c;
    }
  }
  return lResult;
}

class ScriptDialogs : public UnattendedDialogs {
 public:
  // A script that cannot be opened leaves the queue empty, so the dialogs get their default
  // answers. Blank lines are no answers and are dropped.
  explicit ScriptDialogs(const std::string& pScript) : mTranscript(pScript + ".log") {
    std::ifstream lIn(pScript);
    std::string lLine;
    while (std::getline(lIn, lLine)) {
      while (!lLine.empty() && (lLine.back() == '\r' || lLine.back() == ' ')) lLine.pop_back();
      if (!lLine.empty()) mAnswers.push_back(lLine);
    }
  }

  int messageBox(const wxString& pMessage, const wxString& pCaption, long pStyle, wxWindow* pParent) override {
    // The answer when the script has none: a box with yes, no and cancel buttons gets "no", since
    // that test comes first.
    int lAnswer = (pStyle & wxYES_NO) ? wxNO : (pStyle & wxCANCEL) ? wxCANCEL : wxOK;
    std::string lNext;
    if (takeAnswer(lNext) && lNext == "show") {
      write("box|" + oneLine(pCaption) + "|" + oneLine(pMessage) + "|" + std::to_string(pStyle) + "|" +
            (pParent ? oneLine(pParent->GetName()) : std::string("-")) + "|shown");
      return showMessageBox(pMessage, pCaption, pStyle, pParent);
    }
    // The line is used up even when it is none of the four words: "choice 2" met by a message box
    // leaves the default answer.
    if (!lNext.empty() && lNext.rfind("choice", 0) != 0) {
      if (lNext == "yes") lAnswer = wxYES;
      if (lNext == "no") lAnswer = wxNO;
      if (lNext == "ok") lAnswer = wxOK;
      if (lNext == "cancel") lAnswer = wxCANCEL;
    }
    const char* lAnswerText = lAnswer == wxYES ? "yes" : lAnswer == wxNO ? "no" : lAnswer == wxOK ? "ok" : "cancel";
    write("box|" + oneLine(pCaption) + "|" + oneLine(pMessage) + "|" + std::to_string(pStyle) + "|" +
          (pParent ? oneLine(pParent->GetName()) : std::string("-")) + "|" + lAnswerText);
    return lAnswer;
  }

  int choice(const wxString& pMessage, const wxString& pCaption, const wxArrayString& pChoices, wxWindow* pParent,
             int pInitial) {
    int lIndex = -1;
    std::string lNext;
    const bool lAnswered = takeAnswer(lNext);
    std::string lEntries;
    for (const wxString& rEntry : pChoices) lEntries += (lEntries.empty() ? "" : ";") + oneLine(rEntry);
    const std::string lLine = "choice|" + oneLine(pCaption) + "|" + oneLine(pMessage) + "|" + lEntries + "|";
    if (lAnswered && lNext == "show") {
      write(lLine + "shown|" + std::to_string(pInitial));
      return showSingleChoice(pMessage, pCaption, pChoices, pParent, pInitial);
    }
    if (lAnswered && lNext.rfind("choice ", 0) == 0 && lNext != "choice cancel") {
      // The number starts after the seven characters of "choice ": "choice 2" gives 2, which with
      // two entries is out of range and becomes a cancel.
      lIndex = std::atoi(lNext.c_str() + 7);
      if (lIndex < 0 || lIndex >= static_cast<int>(pChoices.size())) lIndex = -1;
    }
    write(lLine + std::to_string(lIndex) + "|" + std::to_string(pInitial));
    return lIndex;
  }

  int fileDialog(const FileDialogRequest& pRequest, std::wstring& rPath,
                 boost::shared_ptr<wxFileDialog>& rDialog) override {
    // Only a "file <path>" or "show" line answers a file dialog; any other
    // stays for the next box.
    if (!mAnswers.empty() && mAnswers.front() == "show") {
      mAnswers.pop_front();
      write("file|" + oneLine(pRequest.mMessage) + "|shown");
      // The dialog is handed to the caller, who can still query it after it closed; a scripted
      // path leaves rDialog untouched.
      rDialog.reset(new wxFileDialog(pRequest.mParent, pRequest.mMessage, pRequest.mDefaultDirectory,
                                     pRequest.mDefaultFile, pRequest.mWildcard, pRequest.mStyle, pRequest.mPosition,
                                     pRequest.mSize, pRequest.mName));
      const int lResult = rDialog->ShowModal();
      rPath = rDialog->GetPath().ToStdWstring();
      return lResult;
    }
    if (!mAnswers.empty() && mAnswers.front().rfind("file ", 0) == 0) {
      const std::string lPath = mAnswers.front().substr(5);
      mAnswers.pop_front();
      rPath = wxString::FromUTF8(lPath).ToStdWstring();
      write("file|" + oneLine(pRequest.mMessage) + "|" + lPath);
      return wxID_OK;
    }
    write("file|" + oneLine(pRequest.mMessage) + "|cancel");
    return wxID_CANCEL;
  }
  void openFile(const wxString& pFileName) override {
    // Written before the throw, so the transcript shows the attempt although the caller sees a
    // failure.
    write("open|" + oneLine(pFileName));
    throw wruntime_error(L"Opening files is off in scripted runs.");
  }

 private:
  // Leaves rAnswer untouched when the queue is empty; messageBox relies on its text then still
  // being empty.
  bool takeAnswer(std::string& rAnswer) {
    if (mAnswers.empty()) return false;
    rAnswer = mAnswers.front();
    mAnswers.pop_front();
    return true;
  }
  void write(const std::string& pLine) {
    // Opened and closed for each line, so what was written survives a crash of the program.
    // Appending keeps the lines of earlier runs.
    std::ofstream lOut(mTranscript, std::ios::app);
    lOut << pLine << '\n';
  }

  std::string mTranscript;
  std::deque<std::string> mAnswers;
};

ScriptDialogs* sScript = nullptr;  // lives to the process's end

}  // namespace

bool installDialogScriptFromEnvironment() {
  const char* lScript = std::getenv("QM_DIALOG_SCRIPT");
  if (!lScript || !*lScript) return false;
  // A second call keeps the first object, so the answers go on where they stood instead of
  // starting again.
  if (!sScript) sScript = new ScriptDialogs(lScript);
  setUserDialogs(sScript);
  return true;
}

int singleChoiceIndex(const wxString& pMessage, const wxString& pCaption, const wxArrayString& pChoices,
                      wxWindow* pParent, int pInitialSelection) {
  // At the session's end nobody chooses.
  if (terminateRequested()) return -1;
  // The seam goes before the script, so a test can replace single choices even in a scripted run.
  if (choiceSeam()) return choiceSeam()(pMessage, pCaption, pChoices);
  if (sScript) return sScript->choice(pMessage, pCaption, pChoices, pParent, pInitialSelection);
  return showSingleChoice(pMessage, pCaption, pChoices, pParent, pInitialSelection);
}

SingleChoiceSeam setSingleChoiceSeam(SingleChoiceSeam pSeam) {
  // The former function is moved out before the new one goes in, so the caller can put it back
  // later.
  SingleChoiceSeam lOld = std::move(choiceSeam());
  choiceSeam() = std::move(pSeam);
  return lOld;
}

}  // namespace kvo
