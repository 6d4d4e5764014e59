// The disconnection notice made from the resource file: its size from the
// message, the message wrapped, the icon, the close button.
#include "wxcomponents/devices/disconnectiondialog.h"

#include "guiharness.h"

#include <gtest/gtest.h>
#include <wx/dcclient.h>

// Checks the size rules first on plain numbers, then on a notice built with a real message, whose
// minimum and maximum size must come from the same two functions. The title and the size passed to
// the constructor do not count. The notice is closed last, since its close button destroys it.
TEST(DisconnectionDlg, SizeFollowsTheMessage) {
  EXPECT_EQ(DisconnectionDlg::baseSize(wxSize(300, 15)), wxSize(220, 165));
  // The maximum is 1.3 times the base: 220 gives 286, and 165 gives 214.5, of which 214 is kept.
  EXPECT_EQ(DisconnectionDlg::maximumSize(wxSize(220, 165)), wxSize(286, 214));
  guitest::TestFrame lFrame(wxSize(300, 200));
  ASSERT_TRUE(lFrame.showAndWait());
  const wxString lMessage =
      "No incoming data from device with S/N: QM0000042\nThe connection on this device will be closed.\n"
      "To re-use the device, please refresh the device list.";
  // Made with new because the notice destroys itself when closed.
  DisconnectionDlg* lNotice = new DisconnectionDlg(lFrame.frame(), lMessage, 17, "Other", wxDefaultPosition,
                                                   wxSize(10, 10), wxDEFAULT_DIALOG_STYLE);
  EXPECT_EQ(lNotice->GetTitle(), "Warning");
  ASSERT_NE(lNotice->getMessageText(), nullptr);
  // The message, wrapped at blanks to the notice's width.
  wxString lShown = lNotice->getMessageText()->GetLabel();
  wxString lGiven = lMessage;
  // Wrapping turns blanks into line breaks, so with the breaks made blanks on both sides the texts
  // match wherever the lines were broken.
  lShown.Replace("\n", " ");
  lGiven.Replace("\n", " ");
  EXPECT_EQ(lShown, lGiven);
  wxClientDC lDc(lNotice);
  // The extent depends on the font, so the notice's own is needed to arrive at its size.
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
  // A top-level window is deleted only when the event loop gets to it, so events are pumped before
  // looking. The search goes by the id saved earlier, as the pointer can no longer be used.
  guitest::pump(100);
  EXPECT_EQ(wxWindow::FindWindowById(lId, lFrame.frame()), nullptr);
}

