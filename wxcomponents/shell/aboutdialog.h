// The about box: product image, the maker's logo, the legal notice and the
// version line; every way out ends the modal loop with wxID_OK.
#pragma once

#include <wx/bmpbuttn.h>
#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/image.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>

class AboutDialog : public wxDialog {
 public:
  AboutDialog();
  AboutDialog(wxWindow* pParent, wxWindowID pId = wxID_ANY, const wxString& pCaption = "About",
              const wxPoint& pPos = wxDefaultPosition, const wxSize& pSize = wxDefaultSize,
              long pStyle = wxDEFAULT_DIALOG_STYLE);
  ~AboutDialog() override;

  // Only the parent is used: id, title, position, size and style come from
  // the resource "ID_ABOUTANALYZER".
  bool Create(wxWindow* pParent, wxWindowID pId = wxID_ANY, const wxString& pCaption = "About",
              const wxPoint& pPos = wxDefaultPosition, const wxSize& pSize = wxDefaultSize,
              long pStyle = wxDEFAULT_DIALOG_STYLE);
  void CreateControls();

  wxStaticText* getVersionText() const { return mVersionText; }
  wxStaticBitmap* getProductBitmap() const { return mProductBitmap; }
  wxStaticBitmap* getLogoBitmap() const { return mLogoBitmap; }
  wxButton* getOkButton() const { return mOkButton; }

 private:
  void onOk(wxCommandEvent& rEvent);
  void onClose(wxCloseEvent& rEvent);

  wxStaticText* mAboutText;
  wxStaticBitmap* mLogoBitmap;
  wxStaticText* mVersionText;
  wxButton* mOkButton;
  wxStaticBitmap* mProductBitmap;

  wxDECLARE_DYNAMIC_CLASS(AboutDialog);
  wxDECLARE_EVENT_TABLE();
};
