/*
 * Shows the model's selection as editable numbers and writes typed values back. The model keeps
 * times in seconds, zero at the newest sample and negative before it, while the fields show
 * positive milliseconds. Notifications arrive in observe() and fill the fields through
 * updateControls(); Enter in a field goes through onTimeEnter() or onSamplesEnter(), which check
 * the number, move one end of the selection and mark it as new. The two buttons are not handled
 * here but passed on. A field missing from the layout stays null, and the methods that use the
 * fields test for that.
 */
#include "wxcomponents/oscilloscope/selectiondialog.h"

#include "wxcomponents/widgets/componentsmisc.h"
#include "wxcomponents/widgets/numberfield.h"
#include "wxcomponents/widgets/textctrleventhandler.h"
#include "wxcomponents/widgets/userdialogs.h"

#include "rizazureva/foundation/log.h"
#include "rizazureva/foundation/unicode.h"

#include <wx/button.h>
#include <wx/intl.h>
#include <wx/sizer.h>
#include <wx/xrc/xmlres.h>


namespace {

// Times in milliseconds before the newest sample, as their fields' validators
// clamp them; counts of samples are whole numbers from 1 up ("1.5" once read
// as 1, and 0 wrapped count - 1 to the newest sample).
const double sMaximum = 4294967295.0;

}  // namespace

wxIMPLEMENT_DYNAMIC_CLASS(SelectionDialog, wxDialog);

// wxWidgets sends EVT_TEXT_ENTER just for text controls with the wxTE_PROCESS_ENTER style, so the
// layout must set it on the four fields.
wxBEGIN_EVENT_TABLE(SelectionDialog, wxDialog)
  EVT_CLOSE(SelectionDialog::OnCloseWindow)
  EVT_TEXT_ENTER(XRCID("ID_STARTTIMETC"), SelectionDialog::OnStartTimeEnter)
  EVT_TEXT_ENTER(XRCID("ID_ENDTIMETC"), SelectionDialog::OnEndTimeEnter)
  EVT_TEXT_ENTER(XRCID("ID_SAMPLESFROMSTARTTC"), SelectionDialog::OnSamplesFromStartEnter)
  EVT_TEXT_ENTER(XRCID("ID_SAMPLESFROMENDTC"), SelectionDialog::OnSamplesFromEndEnter)
  EVT_BUTTON(XRCID("wxID_SETFROMEND"), SelectionDialog::OnSetFromEnd)
  EVT_BUTTON(XRCID("ID_SETFROMSTART"), SelectionDialog::OnSetFromStart)
wxEND_EVENT_TABLE()

SelectionDialog::SelectionDialog() { init(); }

SelectionDialog::SelectionDialog(wxWindow* pParent, wxWindowID pId, const wxString& pCaption,
                                 const wxPoint& pPosition, const wxSize& pSize, long pStyle) {
  init();
  Create(pParent, pId, pCaption, pPosition, pSize, pStyle);
}

// The handlers pushed in textField() must be off the fields before the base destructor destroys
// these child windows; true deletes them as well. The combo box got no handler and needs no such
// step.
SelectionDialog::~SelectionDialog() {
  for (wxTextCtrl* lField : {mStartTimeTC, mEndTimeTC, mSamplesFromStartTC, mSamplesFromEndTC})
    if (lField) lField->PopEventHandler(true);
}

// Runs before anything can fail or return, so the destructor and updateControls() meet null rather
// than stray pointers, even when Create() was not called.
void SelectionDialog::init() {
  mStartTimeTC = nullptr;
  mEndTimeTC = nullptr;
  mSamplesFromStartTC = nullptr;
  mSamplesFromEndTC = nullptr;
  mSubsampling2CB = nullptr;
}

bool SelectionDialog::Create(wxWindow* pParent, wxWindowID pId, const wxString& pCaption, const wxPoint& pPosition,
                             const wxSize& pSize, long pStyle) {
  SetParent(pParent);
  if (!wxXmlResource::Get()->LoadDialog(this, pParent, wxT("ID_SELECTIONDIALOG"))) {
    KVO_LOG(10, L"Missing wxXmlResource::Get()->Load() in OnInit()?");
    // If the layout cannot be loaded, an empty dialog is created in its place; its fields are then
    // null and the dialog shows no numbers.
    wxDialog::Create(pParent, pId, pCaption, pPosition, pSize, pStyle);
  }
  // Button clicks go on to the parent canvas.
  SetExtraStyle(GetExtraStyle() & ~wxWS_EX_BLOCK_EVENTS);
  SetTitle(pCaption);
  // Needs the loaded layout, since it looks the fields up by name among the dialog's children.
  CreateControls();
  if (GetSizer()) GetSizer()->SetSizeHints(this);
  Centre();
  return true;
}

wxTextCtrl* SelectionDialog::textField(const char* pName) {
  wxTextCtrl* lField = XRCCTRL(*this, pName, wxTextCtrl);
  if (!lField) return nullptr;
  // SetValidator() keeps a clone, so passing a temporary is fine.
  lField->SetValidator(NumberValidator(0.0, 4294967295.0, false, wxEmptyString, false));
  // Each field gets its own handler on the heap, which lives until the destructor pops it. Pushing
  // a second one here would need a second pop there.
  lField->PushEventHandler(new TextCtrlEventHandler(lField, nullptr, 1));
  return lField;
}

void SelectionDialog::CreateControls() {
  mStartTimeTC = textField("ID_STARTTIMETC");
  mEndTimeTC = textField("ID_ENDTIMETC");
  mSamplesFromStartTC = textField("ID_SAMPLESFROMSTARTTC");
  mSamplesFromEndTC = textField("ID_SAMPLESFROMENDTC");
  mSubsampling2CB = XRCCTRL(*this, "ID_SUBSAMPLING2CB", wxComboBox);
}

bool SelectionDialog::observe(IObservable*, const ObserverFlags& pFlags) {
  KVO_ASSERT((pFlags & OscilloscopeModel::sSelectionFlag) == OscilloscopeModel::sSelectionFlag,
             L"Bug : we are receiving a notification for what we are not interested in!");
  updateControls();
  Refresh(false);
  return true;
}

// Leaves everything as it is when the model, the selection or the selected track's sample rate is
// missing. An invalid selection disables the fields but keeps their last text.
void SelectionDialog::updateControls() {
  const boost::shared_ptr<OscilloscopeModel> lModel = getModel();
  if (!lModel) return;
  const boost::shared_ptr<OscilloscopeSelection> lSelection = lModel->getSelection();
  if (!lSelection) return;
  double lRate = 0.0;
  if (!lModel->getSelectedTrackDeviceSampleRate(lRate)) return;
  const bool lValid = lSelection->isValid();
  for (wxTextCtrl* lField : {mStartTimeTC, mEndTimeTC, mSamplesFromStartTC, mSamplesFromEndTC})
    if (lField) lField->Enable(lValid);
  if (!lValid) return;
  // Seconds before the newest sample become positive milliseconds: -0.25 is shown as 250.
  const std::wstring lStart = kvo::scientificDisplay(lSelection->getStartTime() * -1000.0, 3, -3, INT_MAX);
  const std::wstring lEnd = kvo::scientificDisplay(lSelection->getEndTime() * -1000.0, 3, -3, INT_MAX);
  const std::wstring lCount = kvo::scientificDisplay(lModel->getSelectionSampleCount(), 0, -3, INT_MAX);
  if (mStartTimeTC) mKeeper.setValue(lStart, mStartTimeTC);
  if (mEndTimeTC) mKeeper.setValue(lEnd, mEndTimeTC);
  // Both sample fields show the same count; they differ in which end stays fixed when a number is
  // entered.
  if (mSamplesFromStartTC) mKeeper.setValue(lCount, mSamplesFromStartTC);
  if (mSamplesFromEndTC) mKeeper.setValue(lCount, mSamplesFromEndTC);
}

// Reads and checks one field, with the text of the named label or button passed along as its
// caption. pField must not be null, which the callers check. rValue is to be used after a true
// result.
bool SelectionDialog::typedNumber(wxTextCtrl* pField, const char* pLabelName, kvo::NumberField::Kind pKind,
                                  double& rValue) {
  wxWindow* lLabel = FindWindow(XRCID(pLabelName));
  kvo::NumberField lField(lLabel ? lLabel->GetLabel() : wxString(), pKind);
  // A count starts at 1 because the selection includes the samples at both ends; a time may be 0,
  // the newest sample, and is also held to the field's own validator.
  if (pKind == kvo::NumberField::Kind::sWhole)
    lField.from(1.0).to(sMaximum);
  else
    lField.from(0.0).to(sMaximum).within(pField->GetValidator());
  if (lField.takeFrom(pField, rValue, this)) return true;
  // A refused entry is replaced by the model's current values, so the field does not go on showing
  // a number that was not applied.
  updateControls();
  return false;
}

void SelectionDialog::onTimeEnter(wxCommandEvent& rEvent, bool pStart) {
  // Enter ends here and is not passed on to further handlers.
  rEvent.Skip(false);
  const boost::shared_ptr<OscilloscopeModel> lModel = getModel();
  if (!lModel) return;
  const boost::shared_ptr<OscilloscopeSelection> lSelection = lModel->getSelection();
  if (!lSelection) return;
  wxTextCtrl* lField = pStart ? mStartTimeTC : mEndTimeTC;
  if (!lField) return;
  double lValue = 0.0;
  if (!typedNumber(lField, pStart ? "ID_STARTTIMEST" : "ID_ENDTIMEST", kvo::NumberField::Kind::sNumber, lValue))
    return;
  // The reverse of the conversion in updateControls(): 250 typed gives -0.25 s.
  const double lTime = lValue / -1000.0;
  if (pStart)
    lModel->setStartSelection(lTime);
  else
    lModel->setEndSelection(lTime);
  // Marked after the end has moved, so observers that react read the new selection.
  lModel->markAsNew(lSelection.get(), true);
}

void SelectionDialog::onSamplesEnter(wxCommandEvent& rEvent, bool pFromStart) {
  rEvent.Skip(false);
  const boost::shared_ptr<OscilloscopeModel> lModel = getModel();
  if (!lModel) return;
  const boost::shared_ptr<OscilloscopeSelection> lSelection = lModel->getSelection();
  if (!lSelection) return;
  double lRate = 0.0;
  // The rate turns a count into a time span, so without it the entry is dropped before the field
  // is read.
  if (!lModel->getSelectedTrackDeviceSampleRate(lRate)) return;
  wxTextCtrl* lField = pFromStart ? mSamplesFromStartTC : mSamplesFromEndTC;
  if (!lField) return;
  double lCount = 0.0;
  if (!typedNumber(lField, pFromStart ? "ID_SETFROMSTART" : "wxID_SETFROMEND", kvo::NumberField::Kind::sWhole,
                   lCount))
    return;
  // A count of samples spans one interval fewer: 5 samples at 1000 per second cover 0.004 s. From
  // a start of -0.010 the end becomes -0.006, and a count of 1 puts both ends at the same time.
  const double lSpan = (lCount - 1.0) * (1.0 / lRate);
  if (pFromStart)
    lModel->setEndSelection(lSelection->getStartTime() + lSpan);
  else
    lModel->setStartSelection(lSelection->getEndTime() - lSpan);
  lModel->markAsNew(lSelection.get(), true);
}

void SelectionDialog::OnStartTimeEnter(wxCommandEvent& rEvent) { onTimeEnter(rEvent, true); }
void SelectionDialog::OnEndTimeEnter(wxCommandEvent& rEvent) { onTimeEnter(rEvent, false); }
void SelectionDialog::OnSamplesFromStartEnter(wxCommandEvent& rEvent) { onSamplesEnter(rEvent, true); }
void SelectionDialog::OnSamplesFromEndEnter(wxCommandEvent& rEvent) { onSamplesEnter(rEvent, false); }
// Skip() lets the click travel on to the parent; that works because Create() removed the style
// which stops command events at a dialog.
void SelectionDialog::OnSetFromEnd(wxCommandEvent& rEvent) { rEvent.Skip(); }
void SelectionDialog::OnSetFromStart(wxCommandEvent& rEvent) { rEvent.Skip(); }

// Closing hides the dialog and vetoes the close, so the same window with its fields can be shown
// again. wxWidgets accepts a veto only when CanVeto() is true, hence the test.
void SelectionDialog::OnCloseWindow(wxCloseEvent& rEvent) {
  Show(false);
  if (rEvent.CanVeto()) rEvent.Veto();
}
