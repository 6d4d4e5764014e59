// Escape typed on the keyboard (through the X server, the focus left where
// the toolkit put it) in each kind of dialog: it presses the escape button,
// else the cancel button, else closes the dialog as its close box does; a
// disabled escape button and the escape id wxID_NONE keep the dialog as it
// is. The key also counts when the focus is in a panel that keeps its events
// from its parents, and when the focused control was hidden before the
// dialog came up.
#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include <functional>
#include <string>

#include "guiharness.h"
#include "wxcomponents/widgets/dialogkeys.h"

namespace {

enum class Outcome { ePressed, eClosed, eNothing };

const int sSkipId = wxID_HIGHEST + 41;

// A dialog with a text field, inside a panel that blocks its events when
// pBlocking, and the buttons that pButtons adds; what happens is recorded.
struct KeyDialog {
  wxDialog* mDialog = nullptr;
  wxPanel* mPanel = nullptr;
  wxTextCtrl* mField = nullptr;
  bool mPressed = false;
  bool mClosed = false;
};

std::string outcomeText(Outcome pOutcome) {
  return pOutcome == Outcome::ePressed ? "pressed" : pOutcome == Outcome::eClosed ? "closed" : "nothing";
}

TEST(DialogKeys, EscapeInEveryKindOfDialog) {
  kvo::DialogKeys::install();
  guitest::TestFrame lFrame(wxSize(400, 300));
  ASSERT_TRUE(lFrame.showAndWait());
  const struct {
    const char* mWhat;
    std::function<void(KeyDialog&)> mSetUp;
    Outcome mOutcome;
  } lCases[] = {
      {"its escape button",
       [](KeyDialog& r) {
         new wxButton(r.mDialog, sSkipId, "Skip");
         r.mDialog->SetEscapeId(sSkipId);
       },
       Outcome::ePressed},
      {"its cancel button", [](KeyDialog& r) { new wxButton(r.mDialog, wxID_CANCEL, "Cancel"); }, Outcome::ePressed},
      {"no such button: closed as by its close box", [](KeyDialog&) {}, Outcome::eClosed},
      {"its escape button disabled",
       [](KeyDialog& r) {
         (new wxButton(r.mDialog, sSkipId, "Skip"))->Disable();
         r.mDialog->SetEscapeId(sSkipId);
       },
       Outcome::eNothing},
      {"the escape id wxID_NONE", [](KeyDialog& r) { r.mDialog->SetEscapeId(wxID_NONE); }, Outcome::eNothing},
      {"the focus in a panel that blocks its events",
       [](KeyDialog& r) { r.mPanel->SetExtraStyle(wxWS_EX_BLOCK_EVENTS); }, Outcome::eClosed},
      {"the focused control hidden before the dialog came up",
       [](KeyDialog& r) {
         wxPanel* lHidden = new wxPanel(r.mDialog);
         wxTextCtrl* lGone = new wxTextCtrl(lHidden, wxID_ANY);
         r.mDialog->GetSizer()->Prepend(lHidden);
         r.mDialog->Show();
         lGone->SetFocus();
         lHidden->Hide();
       },
       Outcome::eClosed},
  };
  for (const auto& rCase : lCases) {
    SCOPED_TRACE(rCase.mWhat);
    KeyDialog lKeys;
    lKeys.mDialog = new wxDialog(lFrame.frame(), wxID_ANY, "keys", wxDefaultPosition, wxSize(300, 200));
    lKeys.mDialog->SetSizer(new wxBoxSizer(wxVERTICAL));
    lKeys.mPanel = new wxPanel(lKeys.mDialog);
    lKeys.mField = new wxTextCtrl(lKeys.mPanel, wxID_ANY, "", wxPoint(10, 10), wxSize(200, -1));
    lKeys.mDialog->GetSizer()->Add(lKeys.mPanel, 1, wxEXPAND);
    lKeys.mDialog->Bind(wxEVT_BUTTON, [&lKeys](wxCommandEvent&) { lKeys.mPressed = true; });
    lKeys.mDialog->Bind(wxEVT_CLOSE_WINDOW, [&lKeys](wxCloseEvent&) { lKeys.mClosed = true; });
    rCase.mSetUp(lKeys);
    lKeys.mDialog->Layout();
    lKeys.mDialog->Show();
    ASSERT_TRUE(guitest::showAndWait(lKeys.mDialog));
    // The pointer over the dialog: without a window manager the focus follows it.
    wxUIActionSimulator lKeyboard;
    lKeyboard.MouseMove(lKeys.mDialog->GetScreenRect().GetPosition() + lKeys.mDialog->GetSize() / 2);
    guitest::pump(300);
    lKeyboard.Char(WXK_ESCAPE);
    guitest::pump(300);
    const Outcome lOutcome =
        lKeys.mPressed ? Outcome::ePressed : lKeys.mClosed ? Outcome::eClosed : Outcome::eNothing;
    EXPECT_EQ(outcomeText(lOutcome), outcomeText(rCase.mOutcome));
    EXPECT_FALSE(lKeys.mPressed && lKeys.mClosed) << "pressed and closed";
    lKeys.mDialog->Destroy();
    guitest::pump(100);
  }
}

}  // namespace
