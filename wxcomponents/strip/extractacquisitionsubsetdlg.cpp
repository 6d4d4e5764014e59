/*
 * Builds the extraction dialog from its XRC resource and turns the chosen time length into a
 * number. Without the resource a bare dialog is created, the control pointers stay null and the
 * methods that use them check for that. The dialog does no extraction itself: it reads input and
 * switches off the parent view's extraction mode when closed.
 */
#include "wxcomponents/strip/extractacquisitionsubsetdlg.h"

#include "wxcomponents/widgets/componentsmisc.h"
#include "wxcomponents/strip/stripview.h"

#include "rizazureva/foundation/log.h"

#include <wx/sizer.h>
#include <wx/xrc/xmlres.h>

wxIMPLEMENT_DYNAMIC_CLASS(ExtractAcquisitionSubsetDlg, wxDialog);

wxBEGIN_EVENT_TABLE(ExtractAcquisitionSubsetDlg, wxDialog)
  EVT_CLOSE(ExtractAcquisitionSubsetDlg::OnClose)
wxEND_EVENT_TABLE()

ExtractAcquisitionSubsetDlg::ExtractAcquisitionSubsetDlg() { init(); }

ExtractAcquisitionSubsetDlg::ExtractAcquisitionSubsetDlg(wxWindow* pParent, wxWindowID pId, const wxString& pCaption,
                                                         const wxPoint& pPosition, const wxSize& pSize, long pStyle) {
  init();
  Create(pParent, pId, pCaption, pPosition, pSize, pStyle);
}

void ExtractAcquisitionSubsetDlg::init() {
  mTimeLengthCB = nullptr;
  mSubsamplingCB = nullptr;
  mExportToTextBT = nullptr;
  mParentStripView = nullptr;
}

bool ExtractAcquisitionSubsetDlg::Create(wxWindow* pParent, wxWindowID pId, const wxString& pCaption,
                                         const wxPoint& pPosition, const wxSize& pSize, long pStyle) {
  SetParent(pParent);
  if (!wxXmlResource::Get()->LoadDialog(this, pParent, wxT("ID_EXTRACTACQUISITIONSUBSETDLG"))) {
    KVO_LOG(10, L"Missing wxXmlResource::Get()->Load() in OnInit()?");
    wxDialog::Create(pParent, pId, pCaption, pPosition, pSize, pStyle);
  } else {
    SetTitle(pCaption);
  }
  mTimeLengthCB = dynamic_cast<wxComboBox*>(FindWindow(XRCID("ID_EXPORTACQSUBSET_TIMELENGTHCB")));
  mSubsamplingCB = dynamic_cast<wxComboBox*>(FindWindow(XRCID("ID_SUBSAMPLING1TC")));
  mExportToTextBT = dynamic_cast<wxButton*>(FindWindow(XRCID("ID_EXPORTACQSUBSET_EXPORTTOTEXTBT")));
  if (mTimeLengthCB) {
    mTimeLengthCB->Clear();
    for (float lMinutes : {0.1f, 0.2f, 0.5f, 1.0f, 2.0f, 5.0f, 10.0f, 20.0f, 30.0f, 60.0f, 120.0f, 240.0f, 360.0f,
                           480.0f})
      mTimeLengthCB->Append(kvo::floatToString(lMinutes, -1));
    // Selects 0.1, the same value getTimeLength() falls back to.
    mTimeLengthCB->SetSelection(0);
  }
  if (GetSizer()) GetSizer()->SetSizeHints(this);
  Centre(wxBOTH);
  // The buttons' clicks go on to the strip view.
  SetExtraStyle(GetExtraStyle() & ~wxWS_EX_BLOCK_EVENTS);
  mParentStripView = dynamic_cast<StripView*>(pParent);
  KVO_ASSERT(mParentStripView != 0, L"Bug : the parent must be a StripView!");
  return true;
}

// The text is parsed at each call, so a typed length such as 2.5 counts as well as a listed one. A
// failed parse returns the constant, not whatever the variable holds by then.
float ExtractAcquisitionSubsetDlg::getTimeLength() const {
  float lMinutes = 0.1f;
  if (!mTimeLengthCB || !kvo::fromString<float>(mTimeLengthCB->GetValue().ToStdWstring(), lMinutes, true))
    return 0.1f;
  return lMinutes;
}

// The event is neither skipped nor answered with Destroy(), so the window survives with its
// entries and the view can show the same object again.
void ExtractAcquisitionSubsetDlg::OnClose(wxCloseEvent&) {
  Show(false);
  if (mParentStripView) mParentStripView->mExtractionMode = false;
}
