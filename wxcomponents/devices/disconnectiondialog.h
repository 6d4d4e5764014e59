// The modeless notice for a device that stopped sending: the message, a
// close button, a size that follows the length of the message.
#pragma once

#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/stattext.h>

class DisconnectionDlg : public wxDialog {
 public:
  DisconnectionDlg();
  // Only the parent and the message are used; the rest comes from the
  // resource "ID_DISCONNECTIONDIALOG".
  DisconnectionDlg(wxWindow* pParent, const wxString& pMessage, wxWindowID pId = wxID_ANY,
                   const wxString& pCaption = "Warning", const wxPoint& pPos = wxDefaultPosition,
                   const wxSize& pSize = wxDefaultSize, long pStyle = wxDEFAULT_DIALOG_STYLE);
  ~DisconnectionDlg() override;

  void CreateControls();
  // The base size of a message extent: (w / 3 + 120, 3 h + 120).
  static wxSize baseSize(const wxSize& pExtent);
  static wxSize maximumSize(const wxSize& pBaseSize);

  wxStaticText* getMessageText() const { return mMessageText; }
  wxButton* getCloseButton() const { return mCloseButton; }

 private:
  void onClose(wxCloseEvent& rEvent);
  void onClosePressed(wxCommandEvent& rEvent);

  wxStaticText* mMessageText;
  wxButton* mCloseButton;
  wxString mMessage;

  wxDECLARE_DYNAMIC_CLASS(DisconnectionDlg);
  wxDECLARE_EVENT_TABLE();
};
