/*
 * Shows a message in a dialog loaded from the XRC resources and sized from the measured text. The
 * constructor stores the message first, as CreateControls measures it, fixes the size limits and
 * then fills in the label.
 */
#include "wxcomponents/devices/disconnectiondialog.h"

#include <wx/dcclient.h>
#include <wx/icon.h>
#include <wx/image.h>
#include <wx/log.h>
#include <wx/xrc/xmlres.h>

wxIMPLEMENT_DYNAMIC_CLASS(DisconnectionDlg, wxDialog);

wxBEGIN_EVENT_TABLE(DisconnectionDlg, wxDialog)
  EVT_CLOSE(DisconnectionDlg::onClose)
  EVT_BUTTON(XRCID("ID_CLOSEPB"), DisconnectionDlg::onClosePressed)
wxEND_EVENT_TABLE()

DisconnectionDlg::DisconnectionDlg() : mMessageText(nullptr), mCloseButton(nullptr) {}

DisconnectionDlg::DisconnectionDlg(wxWindow* pParent, const wxString& pMessage, wxWindowID, const wxString&,
                                   const wxPoint&, const wxSize&, long)
    : mMessageText(nullptr), mCloseButton(nullptr), mMessage(pMessage) {
  SetExtraStyle(wxWS_EX_BLOCK_EVENTS);
  SetParent(pParent);
  CreateControls();
  Centre(wxBOTH);
}

DisconnectionDlg::~DisconnectionDlg() = default;

// A message of 600 by 16 pixels gives a base of 320 by 168, and maximumSize then allows 416 by
// 218, the fractions being cut off.
wxSize DisconnectionDlg::baseSize(const wxSize& pExtent) { return wxSize(pExtent.x / 3 + 120, 3 * pExtent.y + 120); }

wxSize DisconnectionDlg::maximumSize(const wxSize& pBaseSize) {
  return wxSize(static_cast<int>(pBaseSize.x * 1.3), static_cast<int>(pBaseSize.y * 1.3));
}

void DisconnectionDlg::CreateControls() {
  if (!wxXmlResource::Get()->LoadDialog(this, GetParent(), "ID_DISCONNECTIONDIALOG")) {
    wxLogError("Missing wxXmlResource::Get()->Load() in OnInit()?");
    return;
  }
  // Both pointers stay null if the resource fails to load or lacks the control, so users of the
  // getters must check them.
  mMessageText = dynamic_cast<wxStaticText*>(FindWindow(XRCID("wxID_MESSAGE_ST")));
  mCloseButton = dynamic_cast<wxButton*>(FindWindow(XRCID("ID_CLOSEPB")));

  wxClientDC lDc(this);
  lDc.SetFont(GetFont());
  wxCoord w = 0;
  wxCoord h = 0;
  lDc.GetTextExtent(mMessage, &w, &h);
  const wxSize lBase = baseSize(wxSize(w, h));
  SetInitialSize(lBase);
  SetMinSize(lBase);
  SetSize(lBase);
  SetMaxSize(maximumSize(lBase));
  // SetLabel comes before Wrap, which breaks the current label. In the 600 pixel example lines are
  // at most 290 wide, so the text needs about three, which the height of three lines plus 120
  // holds.
  if (mMessageText) {
    mMessageText->SetLabel(mMessage);
    // The base width is a third of the one-line extent: wrap so no line is cut.
    mMessageText->Wrap(lBase.x - 30);
  }

  wxLogNull lQuiet;  // a missing icon leaves the default one
  wxImage lIcon;
  if (lIcon.LoadFile("data/warning_16x16.png", wxBITMAP_TYPE_PNG) && lIcon.IsOk()) {
    wxIcon lWarning;
    lWarning.CopyFromBitmap(wxBitmap(lIcon));
    SetIcon(lWarning);
  }
}

// Skip hands the event on to wxDialog's own close handling.
void DisconnectionDlg::onClose(wxCloseEvent& rEvent) { rEvent.Skip(); }

// Destroy defers the deletion of a top-level window, so this handler can still return normally.
void DisconnectionDlg::onClosePressed(wxCommandEvent&) { Destroy(); }
