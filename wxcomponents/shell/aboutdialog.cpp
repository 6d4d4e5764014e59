/*
 * Fills a dialog whose layout comes from an XRC resource with images from the data folder and the
 * application's version. Construction has two steps: the constructor clears the control pointers,
 * then Create loads the resource, looks the controls up and fills those it found. Sizes are
 * settled last, because the images decide how much room the dialog needs.
 */
#include "wxcomponents/shell/aboutdialog.h"

#include "wxcomponents/widgets/componentsmisc.h"

#include "rizazureva/foundation/iapplication.h"

#include <wx/intl.h>
#include <wx/log.h>
#include <wx/sizer.h>
#include <wx/xrc/xmlres.h>

// Run-time creation by class name uses the default constructor, so such an object has no window
// until Create is called.
wxIMPLEMENT_DYNAMIC_CLASS(AboutDialog, wxDialog);

wxBEGIN_EVENT_TABLE(AboutDialog, wxDialog)
  EVT_CLOSE(AboutDialog::onClose)
  EVT_BUTTON(XRCID("ID_OKBT"), AboutDialog::onOk)
wxEND_EVENT_TABLE()

namespace {

// Gives the sizer item of a bitmap the image's size; an invalid image has
// none, so its item keeps the size it has.
void setItemMinSize(wxSizer* pSizer, wxWindow* pWindow, const wxImage& pImage) {
  if (!pWindow || !pImage.IsOk()) return;
  // The call also searches nested sizers, so passing the dialog's top sizer is enough.
  pSizer->SetItemMinSize(pWindow, pImage.GetWidth(), pImage.GetHeight());
}

}  // namespace

// Null stands for a control that was not found, which Create tests before each use. The other
// constructor delegates here so that this holds before it calls Create.
AboutDialog::AboutDialog()
    : mAboutText(nullptr), mLogoBitmap(nullptr), mVersionText(nullptr), mOkButton(nullptr), mProductBitmap(nullptr) {}

AboutDialog::AboutDialog(wxWindow* pParent, wxWindowID pId, const wxString& pCaption, const wxPoint& pPos,
                         const wxSize& pSize, long pStyle)
    : AboutDialog() {
  Create(pParent, pId, pCaption, pPos, pSize, pStyle);
}

AboutDialog::~AboutDialog() = default;

bool AboutDialog::Create(wxWindow* pParent, wxWindowID, const wxString&, const wxPoint&, const wxSize&, long) {
  // Command events that nothing here handles stop at the dialog instead of travelling on to the
  // parent window.
  SetExtraStyle(wxWS_EX_BLOCK_EVENTS);
  // Has to precede CreateControls, which reads the parent back through GetParent to load the
  // resource.
  SetParent(pParent);
  CreateControls();
  if (GetSizer()) GetSizer()->SetSizeHints(this);
  Centre(wxBOTH);

  const wxImage lProduct = kvo::loadImageFromDataFolder(L"pennix.png");
  if (mProductBitmap && lProduct.IsOk()) mProductBitmap->SetBitmap(wxBitmap(lProduct));

  wxImage lLogo;
  const IApplication* lApplication = IApplication::get();
  // A working directory of /opt/app gives /opt/app/data/; without an application the path is
  // relative to the current directory.
  const wxString lDataFolder = lApplication ? wxString(lApplication->getWorkingDirectory()) + "/data/" : "data/";
  {
    // The enclosing braces end the silence right after the load, so later log messages appear
    // again.
    wxLogNull lQuiet;  // a missing logo leaves the resource's bitmap
    if (lLogo.LoadFile(lDataFolder + "logo_corvane_toolbar.png", wxBITMAP_TYPE_PNG) && lLogo.IsOk() && mLogoBitmap)
      mLogoBitmap->SetBitmap(wxBitmap(lLogo));
  }

  if (mVersionText && lApplication) {
    // Only the first word is translated: name Demo and version 2.1 give "Version Demo 2.1".
    mVersionText->SetLabel(wxGetTranslation("Version ") + wxString(lApplication->getApplicationName()) + " " +
                           wxString(lApplication->getVersionString()));
  }
  if (mOkButton) {
    SetAffirmativeId(mOkButton->GetId());
    // With this id set, Esc acts as a click on the button and so ends in onOk.
    SetEscapeId(mOkButton->GetId());
  }
  if (wxSizer* lSizer = GetSizer()) {
    // The minimum sizes must be in place before Layout and SetSizeHints, which fit the dialog
    // around them.
    setItemMinSize(lSizer, mProductBitmap, lProduct);
    setItemMinSize(lSizer, mLogoBitmap, lLogo);
    lSizer->Layout();
    lSizer->SetSizeHints(this);
  }
  return true;
}

void AboutDialog::CreateControls() {
  // Builds the window for this existing object. On failure the pointers stay null and Create skips
  // the controls.
  if (!wxXmlResource::Get()->LoadDialog(this, GetParent(), "ID_ABOUTANALYZER")) {
    wxLogError("Missing wxXmlResource::Get()->Load() in OnInit()?");
    return;
  }
  // The casts give null for a control that is absent or of another class.
  mAboutText = dynamic_cast<wxStaticText*>(FindWindow(XRCID("wxID_STATIC")));
  mLogoBitmap = dynamic_cast<wxStaticBitmap*>(FindWindow(XRCID("wxRealCorvaneLogo_ID")));
  mVersionText = dynamic_cast<wxStaticText*>(FindWindow(XRCID("ID_VERSIONST")));
  mOkButton = dynamic_cast<wxButton*>(FindWindow(XRCID("ID_OKBT")));
  mProductBitmap = dynamic_cast<wxStaticBitmap*>(FindWindow(XRCID("ID_STATIC")));
  if (mAboutText) {
    mAboutText->SetLabel(
        _("Corvane Instruments S.r.l.\nAll rights reserved. This program is protected by copyright law and\n"
          "international treaties; unauthorised copying or distribution is prohibited.\n"
          "Contact: support@corvane.example"));
  }
}

void AboutDialog::onOk(wxCommandEvent&) { EndModal(wxID_OK); }

// Ends the modal loop without destroying the dialog, which stays with its caller.
void AboutDialog::onClose(wxCloseEvent&) { EndModal(wxID_OK); }
