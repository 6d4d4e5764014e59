// The about box, the disconnection notice and the diagnostic dialog, made
// from the resource file.
#include "wxcomponents/dialogs/aboutdialog.h"
#include "wxcomponents/dialogs/diagnosticdlg.h"
#include "wxcomponents/dialogs/disconnectiondialog.h"

#include "guiharness.h"

#include "rizazureva/foundation/iapplication.h"

#include <gtest/gtest.h>
#include <wx/dcclient.h>
#include <wx/timer.h>

namespace {

// Runs pAction once the modal loop of the dialog runs; answers its end code.
int runModal(wxDialog& rDialog, std::function<void()> pAction) {
  wxTimer lTimer;
  lTimer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
    if (!rDialog.IsModal()) return;
    lTimer.Stop();
    pAction();
  });
  lTimer.Start(50);
  return rDialog.ShowModal();
}

}  // namespace

TEST(DisconnectionDlg, SizeFollowsTheMessage) {
  EXPECT_EQ(DisconnectionDlg::baseSize(wxSize(300, 15)), wxSize(220, 165));
  // The maximum is 1.3 times the base in both directions with fractions cut: 220 × 1.3 = 286 and
  // 165 × 1.3 = 214.5, giving 214.
  EXPECT_EQ(DisconnectionDlg::maximumSize(wxSize(220, 165)), wxSize(286, 214));
  guitest::TestFrame lFrame(wxSize(300, 200));
  ASSERT_TRUE(lFrame.showAndWait());
  const wxString lMessage =
      "No incoming data from device with S/N: QM0000042\nThe connection on this device will be closed.\n"
      "To re-use the device, please refresh the device list.";
  // Allocated with new because the notice destroys itself when closed. The caption "Other" and the
  // size 10 × 10 are given to show that neither is taken over.
  DisconnectionDlg* lNotice = new DisconnectionDlg(lFrame.frame(), lMessage, 17, "Other", wxDefaultPosition,
                                                   wxSize(10, 10), wxDEFAULT_DIALOG_STYLE);
  EXPECT_EQ(lNotice->GetTitle(), "Warning");
  ASSERT_NE(lNotice->getMessageText(), nullptr);
  // The message, wrapped at blanks to the notice's width.
  wxString lShown = lNotice->getMessageText()->GetLabel();
  wxString lGiven = lMessage;
  // Wrapping turns blanks into line breaks, so both texts are flattened first. The comparison then
  // finds lost or altered words wherever the breaks fall.
  lShown.Replace("\n", " ");
  lGiven.Replace("\n", " ");
  EXPECT_EQ(lShown, lGiven);
  wxClientDC lDc(lNotice);
  // The text is measured in the notice's own font; another font would give another extent and so
  // another expected size.
  lDc.SetFont(lNotice->GetFont());
  wxCoord w = 0, h = 0;
  lDc.GetTextExtent(lMessage, &w, &h);
  const wxSize lBase = DisconnectionDlg::baseSize(wxSize(w, h));
  EXPECT_EQ(lNotice->GetMinSize(), lBase);
  EXPECT_EQ(lNotice->GetMaxSize(), DisconnectionDlg::maximumSize(lBase));
  EXPECT_EQ(lNotice->GetIcons().GetIconCount(), 1u);  // the warning icon
  lNotice->Show();
  ASSERT_TRUE(guitest::showAndWait(lNotice));
  guitest::pump(300);
  EXPECT_LE(lNotice->getMessageText()->GetRect().GetRight(), lNotice->GetClientSize().x);
  guitest::saveScreenshot(lNotice, "disconnection");
  // The close button destroys the notice.
  wxWindowID lId = lNotice->GetId();
  wxCommandEvent lClick(wxEVT_BUTTON, lNotice->getCloseButton()->GetId());
  lClick.SetEventObject(lNotice->getCloseButton());
  lNotice->getCloseButton()->GetEventHandler()->ProcessEvent(lClick);
  // wxWidgets deletes a destroyed top-level window only when events are processed again, so the
  // loop has to run before the window can be looked up as gone.
  guitest::pump(100);
  EXPECT_EQ(wxWindow::FindWindowById(lId, lFrame.frame()), nullptr);
}

TEST(AboutDialog, ShowsTheVersionLineAndTheResourceLayout) {
  guitest::TestFrame lFrame(wxSize(300, 200));
  ASSERT_TRUE(lFrame.showAndWait());
  // On the stack and declared after the frame, so it is destroyed before its parent, which would
  // otherwise delete it as a child. Caption, size and border style are given values that the
  // resource must override.
  AboutDialog lAbout(lFrame.frame(), 4711, "Other caption", wxPoint(500, 500), wxSize(10, 10), wxRESIZE_BORDER);
  EXPECT_EQ(lAbout.GetTitle(), "About");  // the resource's title, not the caption given
  EXPECT_FALSE(lAbout.HasFlag(wxRESIZE_BORDER));
  ASSERT_NE(lAbout.getVersionText(), nullptr);
  const IApplication* lApplication = IApplication::get();
  ASSERT_NE(lApplication, nullptr);
  EXPECT_EQ(lAbout.getVersionText()->GetLabel(), "Version " + wxString(lApplication->getApplicationName()) + " " +
                                                    wxString(lApplication->getVersionString()));
  // Only the about text carries the stock id of the static texts.
  int lStockIds = 0;
  for (wxWindow* lChild : lAbout.GetChildren())
    if (lChild->GetId() == wxID_STATIC) ++lStockIds;
  EXPECT_EQ(lStockIds, 1);
  ASSERT_NE(lAbout.getProductBitmap(), nullptr);
  EXPECT_TRUE(lAbout.getProductBitmap()->GetBitmap().IsOk());
  EXPECT_EQ(lAbout.getProductBitmap()->GetSize(), wxSize(160, 120));
  EXPECT_TRUE(lAbout.getLogoBitmap()->GetBitmap().IsOk());
  // OK is both the affirmative and the escape button, which the next test relies on.
  EXPECT_EQ(lAbout.GetAffirmativeId(), lAbout.getOkButton()->GetId());
  EXPECT_EQ(lAbout.GetEscapeId(), lAbout.getOkButton()->GetId());
  lAbout.Show();
  ASSERT_TRUE(guitest::showAndWait(&lAbout));
  guitest::pump(100);
  lAbout.Hide();
}

// One dialog is run three times, since ending a modal loop only hides it. wxWidgets turns a close
// request and the Escape key into a press of the escape id's button, so without that id set to OK
// these two ways would not end with wxID_OK.
TEST(AboutDialog, EveryWayOutEndsWithOK) {
  guitest::TestFrame lFrame(wxSize(300, 200));
  ASSERT_TRUE(lFrame.showAndWait());
  AboutDialog lAbout(lFrame.frame());
  EXPECT_EQ(runModal(lAbout, [&] { lAbout.Close(); }), wxID_OK);
  EXPECT_EQ(runModal(lAbout,
                     [&] {
                       wxCommandEvent lClick(wxEVT_BUTTON, lAbout.getOkButton()->GetId());
                       lClick.SetEventObject(lAbout.getOkButton());
                       lAbout.getOkButton()->GetEventHandler()->ProcessEvent(lClick);
                     }),
            wxID_OK);
  // Escape goes to the escape id, which is the OK button's.
  EXPECT_EQ(runModal(lAbout,
                     [&] {
                       wxKeyEvent lEscape(wxEVT_CHAR_HOOK);
                       lEscape.m_keyCode = WXK_ESCAPE;
                       lEscape.SetEventObject(&lAbout);
                       lAbout.GetEventHandler()->ProcessEvent(lEscape);
                     }),
            wxID_OK);
}

// Title and border come from the resource although "Other" and a style of 0 are passed. The dialog
// must stay hidden until Show is called, and its text must start empty.
TEST(DiagnosticDlg, TakesTheResourceTitleAndStaysHidden) {
  guitest::TestFrame lFrame(wxSize(300, 200));
  ASSERT_TRUE(lFrame.showAndWait());
  DiagnosticDlg lDialog(lFrame.frame(), wxID_ANY, "Other", wxDefaultPosition, wxSize(50, 50), 0);
  EXPECT_EQ(lDialog.GetTitle(), "Diagnostic Information");
  EXPECT_TRUE(lDialog.HasFlag(wxRESIZE_BORDER));
  EXPECT_FALSE(lDialog.IsShown());
  ASSERT_NE(lDialog.getDiagnosticText(), nullptr);
  EXPECT_TRUE(lDialog.getDiagnosticText()->IsEmpty());
  // This extra style stops command events of the dialog's controls from travelling up to the
  // parent window.
  EXPECT_TRUE(lDialog.HasExtraStyle(wxWS_EX_BLOCK_EVENTS));
  lDialog.getDiagnosticText()->SetValue("Reader of QM0000042: 8192 samples/s");
  lDialog.Show();
  ASSERT_TRUE(guitest::showAndWait(&lDialog));
  guitest::pump(100);
}
