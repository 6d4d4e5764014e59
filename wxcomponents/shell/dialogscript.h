// A script in place of the user for runs of a program started by a test:
// when the environment variable QM_DIALOG_SCRIPT names a file, every message
// box and single choice is answered from it and written to the file's
// transcript "<file>.log" instead of being shown. A file dialog takes the
// path of a "file <path>" answer when that is the next one, is shown for
// real on a "show" answer, else it is cancelled; colour, page-set-up and
// print dialogs answer "cancelled"; opening a file fails.
//
// Script: one answer a line, taken in order: "yes", "no", "ok", "cancel",
// "choice <index>", "choice cancel", "file <path>" or "show" (the box,
// choice or file dialog is shown for real and written down with the
// answer "shown" before it). A box or choice without an answer left gets
// "no" / "cancel" / "ok" (by its buttons) or a cancelled choice.
// Transcript: one line a call, written at once, fields separated by '|'
// (a line break inside a text written as "\n"):
//   box|<caption>|<text>|<style, decimal>|<parent: "-" or the window's name>|<answer>
//   choice|<caption>|<message>|<entries joined by ';'>|<chosen index, -1 or "shown">|<preselected index>
//   file|<message>|<the path answered, "shown" (before it is shown) or "cancel">
//
//   kvo::installDialogScriptFromEnvironment();   // first thing in OnInit
//   int lIndex = kvo::singleChoiceIndex(_("Please choose language:"), _("Language"), lNames, nullptr, 0);
//
// GUI thread only.
#pragma once

#include <wx/arrstr.h>
#include <wx/string.h>

#include <functional>

class wxWindow;

namespace kvo {

// Installs the script's seams when QM_DIALOG_SCRIPT is set; answers whether.
bool installDialogScriptFromEnvironment();

// The framework's single-choice dialog (centred, its list at least 50
// dialog units tall), or the seam's answer; the chosen index or -1 for a
// cancel (and at once after SIGTERM).
int singleChoiceIndex(const wxString& pMessage, const wxString& pCaption, const wxArrayString& pChoices,
                      wxWindow* pParent, int pInitialSelection);

typedef std::function<int(const wxString& pMessage, const wxString& pCaption, const wxArrayString& pChoices)>
    SingleChoiceSeam;
// Replaces the single choice (an empty function restores the dialog);
// answers the one installed before.
SingleChoiceSeam setSingleChoiceSeam(SingleChoiceSeam pSeam);

}  // namespace kvo
