// The diagnostic dialog made from the resource file.
#include "wxcomponents/devices/diagnosticdlg.h"

#include "guiharness.h"

#include <gtest/gtest.h>

#include <wx/button.h>

// Checks that the dialog takes its title and resizable border from the resource and not from the
// constructor's arguments, starts hidden with an empty text, and is only hidden by its close
// button or Escape, so one object can be shown repeatedly.
TEST(DiagnosticDlg, TakesTheResourceTitleAndStaysHidden) {
  guitest::TestFrame lFrame(wxSize(300, 200));
  ASSERT_TRUE(lFrame.showAndWait());
  DiagnosticDlg lDialog(lFrame.frame(), wxID_ANY, "Other", wxDefaultPosition, wxSize(50, 50), 0);
  EXPECT_EQ(lDialog.GetTitle(), "Diagnostic Information");
  EXPECT_TRUE(lDialog.HasFlag(wxRESIZE_BORDER));
  EXPECT_FALSE(lDialog.IsShown());
  ASSERT_NE(lDialog.getDiagnosticText(), nullptr);
  EXPECT_TRUE(lDialog.getDiagnosticText()->IsEmpty());
  // With this style, command events from the dialog's controls stop at the dialog and do not
  // travel on to its parent.
  EXPECT_TRUE(lDialog.HasExtraStyle(wxWS_EX_BLOCK_EVENTS));
  lDialog.getDiagnosticText()->SetValue("Reader of QM0000042: 8192 samples/s");
  lDialog.Show();
  ASSERT_TRUE(guitest::showAndWait(&lDialog));
  guitest::pump(100);
  guitest::saveScreenshot(&lDialog, "diagnostic");
}

TEST(DiagnosticDlg, ItsCloseButtonAndEscapeHideIt) {
  guitest::TestFrame lFrame(wxSize(300, 200));
  ASSERT_TRUE(lFrame.showAndWait());
  DiagnosticDlg lDialog(lFrame.frame(), wxID_ANY, "Diagnostic Information", wxDefaultPosition, wxSize(400, 300), 0);
  // The button carries wxID_CANCEL, the id wxWidgets also uses for Escape in a dialog.
  wxButton* lClose = dynamic_cast<wxButton*>(lDialog.FindWindow(wxID_CANCEL));
  ASSERT_NE(lClose, nullptr);
  EXPECT_EQ(lClose->GetLabel(), "Close");
  lDialog.Show();
  ASSERT_TRUE(guitest::showAndWait(&lDialog));
  // Typed into the text control, so the key has to get from the child to the dialog.
  guitest::typeOnKeyboard(lDialog.getDiagnosticText(), WXK_ESCAPE);
  EXPECT_FALSE(lDialog.IsShown()) << "Escape";
  lDialog.Show();
  ASSERT_TRUE(guitest::showAndWait(&lDialog));
  EXPECT_TRUE(guitest::sendClick(lClose));
  EXPECT_FALSE(lDialog.IsShown()) << "the close button";
}
