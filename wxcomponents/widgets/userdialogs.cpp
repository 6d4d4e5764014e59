/*
 * Shows the user's dialogs and starts the desktop's opener behind the IUserDialogs seam. Callers
 * go through userDialogs(), which answers the object in sInstalled or, when that is null, one
 * shared FrameworkDialogs; setUserDialogs swaps the pointer. The modal dialogs block until
 * answered and hand results back through the caller's references. openFile instead looks for the
 * opener on PATH and launches it through a double fork, waiting only until the exec has worked or
 * failed.
 */
#include "wxcomponents/widgets/userdialogs.h"

#include "wxcomponents/widgets/toolkitcalls.h"

#include "rizazureva/foundation/exceptions.h"

#include <wx/app.h>
#include <wx/colordlg.h>
#include <wx/filedlg.h>
#include <wx/msgdlg.h>
#include <wx/printdlg.h>
#include <wx/progdlg.h>
#include <wx/utils.h>

#include <fcntl.h>
#include <linux/close_range.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <memory>
#include <string>

namespace kvo {
namespace {

// The framework's own dialogs and the MIME-types manager.
class FrameworkDialogs : public IUserDialogs {
 public:
  int messageBox(const wxString& pMessage, const wxString& pCaption, long pStyle, wxWindow* pParent) override {
    return showMessageBox(pMessage, pCaption, pStyle, pParent);
  }

  int fileDialog(const FileDialogRequest& pRequest, std::wstring& rPath,
                 boost::shared_ptr<wxFileDialog>& rDialog) override {
    boost::shared_ptr<wxFileDialog> lDialog(new wxFileDialog(pRequest.mParent, pRequest.mMessage,
        pRequest.mDefaultDirectory, pRequest.mDefaultFile, pRequest.mWildcard, pRequest.mStyle,
        pRequest.mPosition, pRequest.mSize, pRequest.mName));
    // Handed out before ShowModal, so the caller can reach the dialog while its modal loop runs.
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
    // Print answers false for a cancel as well as for a failure; the error code tells the two
    // apart.
    rError = wxPrinter::GetLastError();
    if (lOk) rData = lPrinter.GetPrintDialogData();
    return lOk;
  }

  void openFile(const wxString& pFileName) override {
    const size_t lDot = pFileName.rfind('.');
    if (lDot == wxString::npos) throw wruntime_error(L"Cannot find file extension");
    // Only the error text uses the extension: "/tmp/a.tar.gz" gives "gz". The opener gets the
    // whole name.
    const wxString lExtension = pFileName.substr(lDot + 1);
    const std::wstring lMissing = L"Cannot find on this system a suitable application to open a file with extension " +
                                  lExtension.ToStdWstring() + L".";
    // The desktop's opener picks the program the user set for the type.
    const std::string lOpener = findOnPath("xdg-open");
    if (lOpener.empty() || !launchDetached(lOpener, std::string(pFileName.fn_str())))
      throw wruntime_error(lMissing);
  }

 private:
  // The first executable file pName in the folders of PATH; empty when none.
  static std::string findOnPath(const char* pName) {
    const char* lVariable = std::getenv("PATH");
    const std::string lFolders = lVariable ? lVariable : "";
    // An empty entry stands for the current folder: "/a::/b" tries "/a", "." and "/b". The <= lets
    // an empty entry at the end count too, and makes an unset PATH try "." once.
    for (std::size_t lStart = 0; lStart <= lFolders.size();) {
      std::size_t lEnd = lFolders.find(':', lStart);
      if (lEnd == std::string::npos) lEnd = lFolders.size();
      const std::string lFolder = lEnd > lStart ? lFolders.substr(lStart, lEnd - lStart) : std::string(".");
      const std::string lCandidate = lFolder + "/" + pName;
      struct stat lStat;
      // A folder can pass the X_OK test as well, hence the check for a regular file.
      if (stat(lCandidate.c_str(), &lStat) == 0 && S_ISREG(lStat.st_mode) && access(lCandidate.c_str(), X_OK) == 0)
        return lCandidate;
      lStart = lEnd + 1;
    }
    return std::string();
  }

  // Starts pProgram with the one argument pArgument as desktop programs
  // start others: in a session of its own, not a child of this process
  // (nothing to reap, it outlives the program), its standard streams on
  // /dev/null and no other descriptor of this process. The argument goes
  // to the program as it is, no shell sees it. False when it could not be
  // started.
  static bool launchDetached(const std::string& pProgram, const std::string& pArgument) {
    // Everything the children use is made before the fork: after it only
    // async-signal-safe calls.
    std::string lProgram = pProgram;
    std::string lArgument = pArgument;
    char* lArgv[] = {&lProgram[0], &lArgument[0], nullptr};
    int lStatusPipe[2];
    // Close-on-exec makes the pipe report the exec: success closes the last write end and the
    // parent reads end of file, failure sends errno through it.
    if (pipe2(lStatusPipe, O_CLOEXEC) != 0) return false;
    const pid_t lChild = fork();
    if (lChild < 0) {
      close(lStatusPipe[0]);
      close(lStatusPipe[1]);
      return false;
    }
    if (lChild == 0) {
      close(lStatusPipe[0]);
      setsid();
      const pid_t lGrandchild = fork();
      // The middle process ends at once, which leaves the grandchild to be adopted and reaped
      // elsewhere. Its exit code tells the parent whether the second fork worked.
      if (lGrandchild != 0) _exit(lGrandchild < 0 ? 1 : 0);
      const int lNull = open("/dev/null", O_RDWR);
      if (lNull >= 0) {
        dup2(lNull, 0);
        dup2(lNull, 1);
        dup2(lNull, 2);
        // If this process had a standard stream closed, open may have returned 0, 1 or 2 itself,
        // and that one must stay open.
        if (lNull > 2) close(lNull);
      }
      // The descriptors are marked, not closed: the status pipe must stay writable until the exec,
      // which then closes them all.
      if (syscall(SYS_close_range, 3u, ~0u, CLOSE_RANGE_CLOEXEC) != 0) {
        // Where the call fails, each descriptor is marked singly, below a bound of 65536: a limit
        // of 1024 marks 3 to 1023, an unknown or larger one 3 to 65535.
        const long lMax = sysconf(_SC_OPEN_MAX);
        for (int lFd = 3; lFd < (lMax > 0 && lMax < 65536 ? lMax : 65536); ++lFd) fcntl(lFd, F_SETFD, FD_CLOEXEC);
      }
      execv(lArgv[0], lArgv);
      // Saved first, since write may change errno.
      const int lError = errno;
      if (write(lStatusPipe[1], &lError, sizeof(lError)) < 0) _exit(127);
      _exit(127);
    }
    // With its own write end open the parent would never read end of file and would hang below.
    close(lStatusPipe[1]);
    int lStatus = 0;
    // Reaps the middle process, which exits right after its fork; a signal only restarts the wait.
    while (waitpid(lChild, &lStatus, 0) < 0 && errno == EINTR) {
    }
    // The pipe closes on a successful exec; an error number comes otherwise.
    int lError = 0;
    ssize_t lRead = 0;
    while ((lRead = read(lStatusPipe[0], &lError, sizeof(lError))) < 0 && errno == EINTR) {
    }
    close(lStatusPipe[0]);
    // Both stages must succeed: the middle process exited with 0, and the read met end of file (0
    // bytes) rather than an error number.
    return WIFEXITED(lStatus) && WEXITSTATUS(lStatus) == 0 && lRead == 0;
  }
};

// Holds the framework's dialog as a member, so destroying this object takes the window down.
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

// Not pure, so a seam that does not override it still shows the framework's progress dialog.
std::unique_ptr<IProgressDialog> IUserDialogs::progressDialog(const wxString& pTitle, const wxString& pMessage,
                                                              int pMaximum, wxWindow* pParent, int pStyle) {
  return std::unique_ptr<IProgressDialog>(new FrameworkProgressDialog(pTitle, pMessage, pMaximum, pParent, pStyle));
}

IUserDialogs::~IUserDialogs() = default;

bool UnattendedDialogs::colourDialog(wxWindow*, wxColourData&, const wxString&) { return false; }

bool UnattendedDialogs::pageSetupDialog(wxWindow*, wxPageSetupDialogData&) { return false; }

bool UnattendedDialogs::print(wxWindow*, wxPrintDialogData&, wxPrintout*, bool, wxPrinterError& rError) {
  // Set along with the false answer, so that a caller looking at rError sees a cancel and not a
  // printer error.
  rError = wxPRINTER_CANCELLED;
  return false;
}

int showMessageBox(const wxString& pMessage, const wxString& pCaption, long pStyle, wxWindow* pParent) {
  if (pCaption != wxMessageBoxCaptionStr) return wxMessageBox(pMessage, pCaption, pStyle, pParent);
  // As wxMessageBox; the box's window exists once its modal loop runs:
  // titled then.
  if (!(pStyle & wxICON_NONE) && !(pStyle & wxICON_MASK))
    pStyle |= (pStyle & wxYES) ? wxICON_QUESTION : wxICON_INFORMATION;
  wxMessageDialog lDialog(pParent, pMessage, pCaption, pStyle);
  // The queued call holds lDialog by reference and may still be pending when the box has gone. The
  // shared flag, cleared after ShowModal, keeps it from touching a destroyed dialog.
  const auto lShown = std::make_shared<bool>(true);
  wxTheApp->CallAfter([lShown, &lDialog, pCaption]() {
    if (*lShown) toolkit::setTitle(&lDialog, pCaption);
  });
  const int lResult = lDialog.ShowModal();
  *lShown = false;
  // ShowModal answers window ids, while callers expect wxMessageBox's flags; an id not listed
  // counts as a cancel.
  switch (lResult) {
    case wxID_YES:
      return wxYES;
    case wxID_NO:
      return wxNO;
    case wxID_CANCEL:
      return wxCANCEL;
    case wxID_HELP:
      return wxHELP;
    case wxID_OK:
      return wxOK;
    default:
      return wxCANCEL;
  }
}

IUserDialogs& userDialogs() {
  if (sInstalled) return *sInstalled;
  return frameworkDialogs();
}

// The caller keeps pDialogs alive while it is installed, and can pass the returned pointer back
// later to restore the earlier state, null included.
IUserDialogs* setUserDialogs(IUserDialogs* pDialogs) {
  IUserDialogs* lBefore = sInstalled;
  sInstalled = pDialogs;
  return lBefore;
}

}  // namespace kvo
