/*
 * Offers sample counts for a spreadsheet export and turns the chosen one into the end of the
 * model's selection. A model notification or showing the dialog runs refresh(), which rebuilds the
 * list, marks the entry equal to the present selection length and sets the export button. A choice
 * in the list goes the other way: it is checked against the track's length and written to the
 * model. The dialog keeps no count of its own, so the model's selection is the state both
 * directions share.
 */
#include "wxcomponents/oscilloscope/exporttospreadsheetdialog.h"

#include "wxcomponents/widgets/userdialogs.h"

#include "rizazureva/foundation/log.h"

#include <wx/intl.h>
#include <wx/sizer.h>
#include <wx/xrc/xmlres.h>

#include <climits>
#include <cstdint>

wxIMPLEMENT_DYNAMIC_CLASS(ExportToSpreadsheetDialog, wxDialog);

wxBEGIN_EVENT_TABLE(ExportToSpreadsheetDialog, wxDialog)
  EVT_COMBOBOX(XRCID("ID_SAMPLESCB"), ExportToSpreadsheetDialog::OnSamplesSelected)
  EVT_BUTTON(XRCID("ID_SPREADSHEETEXPORTBT"), ExportToSpreadsheetDialog::OnExportClicked)
wxEND_EVENT_TABLE()

namespace {

// The count itself travels in the entry's client data pointer, so countOf() reads it back without
// parsing the label. It is a number and not an address: nothing is allocated, and nothing may
// dereference or free it.
void appendCount(wxComboBox* pBox, unsigned int pCount) {
  pBox->Append(wxString::Format(wxT("%u"), pCount), reinterpret_cast<void*>(static_cast<std::uintptr_t>(pCount)));
}

unsigned int countOf(wxComboBox* pBox, int pIndex) {
  return static_cast<unsigned int>(reinterpret_cast<std::uintptr_t>(pBox->GetClientData(pIndex)));
}

}  // namespace

ExportToSpreadsheetDialog::ExportToSpreadsheetDialog() { init(); }

ExportToSpreadsheetDialog::ExportToSpreadsheetDialog(wxWindow* pParent, wxWindowID pId, const wxPoint& pPosition,
                                                     const wxSize& pSize, long pStyle) {
  init();
  Create(pParent, pId, pPosition, pSize, pStyle);
}

ExportToSpreadsheetDialog::~ExportToSpreadsheetDialog() = default;

void ExportToSpreadsheetDialog::init() {
  mSamplesCB = nullptr;
  mExportBT = nullptr;
}

bool ExportToSpreadsheetDialog::Create(wxWindow* pParent, wxWindowID pId, const wxPoint& pPosition,
                                       const wxSize& pSize, long pStyle) {
  SetParent(pParent);
  if (!wxXmlResource::Get()->LoadDialog(this, pParent, wxT("ID_EXPORTTOWORKSHEET"))) {
    KVO_LOG(10, L"Missing wxXmlResource::Get()->Load() in OnInit()?");
    wxDialog::Create(pParent, pId, wxEmptyString, pPosition, pSize, pStyle);
  }
  // The export button's click goes on to the parent canvas.
  SetExtraStyle(GetExtraStyle() & ~wxWS_EX_BLOCK_EVENTS);
  CreateControls();
  if (GetSizer()) GetSizer()->SetSizeHints(this);
  Centre();
  return true;
}

void ExportToSpreadsheetDialog::CreateControls() {
  mSamplesCB = XRCCTRL(*this, "ID_SAMPLESCB", wxComboBox);
  mExportBT = XRCCTRL(*this, "ID_SPREADSHEETEXPORTBT", wxButton);
  if (!mSamplesCB) return;
  mSamplesCB->Clear();
  for (unsigned int lCount = 128; lCount <= 32768; lCount *= 2) appendCount(mSamplesCB, lCount);
}

bool ExportToSpreadsheetDialog::observe(IObservable*, const ObserverFlags& pFlags) {
  KVO_ASSERT(pFlags & (OscilloscopeModel::sSelectionFlag | OscilloscopeModel::sTracksFlag),
             L"Bug : we are receiving a notification for what we are not interested in!");
  refresh();
  Refresh(false);
  return true;
}

bool ExportToSpreadsheetDialog::Show(bool pShow) {
  if (pShow) refresh();
  return wxDialog::Show(pShow);
}

// Without a model or a selection the old list stays; once past Clear(), an unset count or start
// leaves it empty.
void ExportToSpreadsheetDialog::updateSampleChoices() {
  const boost::shared_ptr<OscilloscopeModel> lModel = getModel();
  if (!lModel || !lModel->getSelection() || !mSamplesCB) return;
  mSamplesCB->Clear();
  const unsigned int lCount = lModel->getSelectedTrackSampleCount();
  if (lCount == UINT_MAX) return;
  const unsigned int lStart = lModel->getStartSelection();
  // An unset start would wrap the difference below.
  if (lStart == UINT_MAX) return;
  unsigned int lValue = 1024;
  for (int i = 0; i < 7; ++i) {
    // With 10000 samples and a start at 3000, 7000 remain: 1024, 2048 and 4096 are offered, and
    // 8192 ends the loop.
    if (lCount - lStart < lValue) break;
    appendCount(mSamplesCB, lValue);
    lValue *= 2;
  }
}

void ExportToSpreadsheetDialog::refresh() {
  const boost::shared_ptr<OscilloscopeModel> lModel = getModel();
  if (!lModel || !lModel->getSelection() || !mSamplesCB) return;
  updateSampleChoices();
  const unsigned int lSelected = lModel->getSelectionSampleCount();
  int lFound = wxNOT_FOUND;
  for (unsigned int i = 0; i < mSamplesCB->GetCount(); ++i)
    if (countOf(mSamplesCB, static_cast<int>(i)) == lSelected) lFound = static_cast<int>(i);
  mSamplesCB->SetSelection(lFound);
  // A power of two has a single bit set, so 2048 & 2047 is 0, while 3000 & 2999 is not. The test
  // looks at the selection and not at the list: 512 samples enable the button although no entry
  // matches.
  const bool lPowerOfTwo = lSelected >= 2 && lSelected != UINT_MAX && (lSelected & (lSelected - 1)) == 0;
  if (mExportBT) mExportBT->Enable(lPowerOfTwo);
}

void ExportToSpreadsheetDialog::OnSamplesSelected(wxCommandEvent& rEvent) {
  rEvent.Skip(false);
  const boost::shared_ptr<OscilloscopeModel> lModel = getModel();
  if (!lModel || !lModel->getSelection() || !mSamplesCB) return;
  const int lIndex = mSamplesCB->GetSelection();
  if (lIndex == wxNOT_FOUND) return;
  const unsigned int lChosen = countOf(mSamplesCB, lIndex);
  const unsigned int lStart = lModel->getStartSelection();
  if (lStart == UINT_MAX) return;
  // The end is inclusive: 1024 samples from start 1000 end at 2023. If the track has 2000 samples,
  // its last index is 1999 and the choice is refused; lEnd < lStart catches a sum that wrapped.
  const unsigned int lEnd = lStart + lChosen - 1;
  const unsigned int lCount = lModel->getSelectedTrackSampleCount();
  if (lEnd >= lCount || lEnd < lStart) {
    kvo::userDialogs().messageBox(
        wxString::Format(_("There are not %u samples available from the start of the selection. Please move "
                           "backward the start of the selection."),
                         lChosen),
        _("Error"), wxOK | wxICON_ERROR, this);
    return;
  }
  lModel->setEndSelectionFromSample(lEnd);
}

// Hiding does not refresh, so the list stays as it was. Skip() lets the click rise to the parent,
// which works because Create() cleared the flag that stops events at a dialog.
void ExportToSpreadsheetDialog::OnExportClicked(wxCommandEvent& rEvent) {
  Show(false);
  rEvent.Skip();
}
