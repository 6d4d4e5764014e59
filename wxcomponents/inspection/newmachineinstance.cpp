/*
 * Runs a modal form whose text fields are tied to member strings by validators. Create loads the
 * layout, then fixes the size limits and the ids for Escape and confirmation. A click on the
 * create button passes through missingField, Validate and the data transfer before the dialog
 * ends, so a failure at one stage leaves it open.
 */
#include "wxcomponents/inspection/newmachineinstance.h"

#include "wxcomponents/modelsdb/qmeditorinspectiontuples.h"
#include "wxcomponents/widgets/userdialogs.h"
#include "wxcomponents/widgets/wizardpanels.h"

#include <wx/log.h>
#include <wx/sizer.h>
#include <wx/valtext.h>
#include <wx/xrc/xmlres.h>

wxIMPLEMENT_DYNAMIC_CLASS(NewMachineInstance, wxDialog);

wxBEGIN_EVENT_TABLE(NewMachineInstance, wxDialog)
  EVT_BUTTON(XRCID("ID_NEWMACHINEINSTANCE_CREATEBT"), NewMachineInstance::onCreate)
  EVT_BUTTON(XRCID("ID_NEWMACHINEINSTANCE_CANCELBT"), NewMachineInstance::onCancel)
wxEND_EVENT_TABLE()

NewMachineInstance::NewMachineInstance() = default;

bool NewMachineInstance::Create(wxWindow* pParent, wxWindowID, const wxPoint&, const wxSize&, long) {
  // Validation and data transfer reach the controls of nested windows by
  // themselves (wxWS_EX_VALIDATE_RECURSIVELY is 0).
  SetParent(pParent);
  // Needs the parent set above, which it reads back with GetParent.
  CreateControls();
  if (GetSizer()) GetSizer()->SetSizeHints(this);
  Centre(wxBOTH);
  // Read after SetSizeHints has fitted the dialog: a fitted height of 260 gives a maximum of (-1,
  // 260), where -1 leaves the width free.
  SetMaxSize(wxSize(-1, GetSize().GetHeight()));
  // Escape then acts as a click on this button and so reaches onCancel.
  SetEscapeId(XRCID("ID_NEWMACHINEINSTANCE_CANCELBT"));
  SetAffirmativeId(XRCID("ID_NEWMACHINEINSTANCE_CREATEBT"));
  return true;
}

void NewMachineInstance::CreateControls() {
  wxWindow* lParent = GetParent();
  if (!wxXmlResource::Get()->LoadDialog(this, lParent, "ID_NEWMACHINEINSTANCE")) {
    wxLogError("Missing wxXmlResource::Get()->Load() in OnInit()?");
    // Makes a bare window only if loading left none, because Create goes on to size and centre it.
    if (!GetHandle()) wxDialog::Create(lParent, wxID_ANY, wxString());
  }
  mSerialNumberST = kvo::findControl<wxStaticText>(this, "ID_SERIALNUMBER");
  mSerialNumberTC = kvo::findControl<wxTextCtrl>(this, "ID_NEWMACHINEINSTANCE_SERIALNUMBERTC");
  mIdentificationST = kvo::findControl<wxStaticText>(this, "ID_MACHINEIDENTIFICATION");
  mIdentificationTC = kvo::findControl<wxTextCtrl>(this, "ID_NEWMACHINEINSTANCE_IDENTIFICATIONTC");
  mLocationST = kvo::findControl<wxStaticText>(this, "ID_PRODUCTIONSITE");
  mLocationTC = kvo::findControl<wxTextCtrl>(this, "ID_NEWMACHINEINSTANCE_LOCATIONTC");
  mMachineModelsCB = kvo::findControl<wxChoice>(this, "ID_NEWMACHINEINSTANCE_MACHINEMODELSCB");
  // The validators hold pointers to the member strings: ShowModal copies these into the fields at
  // the start, and TransferDataFromWindow copies the fields back.
  if (mSerialNumberTC) mSerialNumberTC->SetValidator(wxTextValidator(wxFILTER_NONE, &mSerialNumber));
  if (mIdentificationTC) mIdentificationTC->SetValidator(wxTextValidator(wxFILTER_NONE, &mIdentification));
  if (mLocationTC) mLocationTC->SetValidator(wxTextValidator(wxFILTER_NONE, &mLocation));
  for (const kvo::TextField& rField : textFields()) kvo::limitTyping(rField);
}

// One list serves both the typing limits and the length check, so they cannot differ. It copies
// the control pointers as they are now, hence its use after the lookups.
std::vector<kvo::TextField> NewMachineInstance::textFields() const {
  return {{_("Serial number:"), textColumnLimit<MachineInstanceTuple>(L"SERIAL_NUMBER"), mSerialNumberTC},
          {_("Identification:"), textColumnLimit<MachineInstanceTuple>(L"NAME"), mIdentificationTC},
          {_("Location:"), textColumnLimit<MachineInstanceTuple>(L"LOCATION"), mLocationTC}};
}

// Tests the same conditions as missingField; change both together, or onCreate may refuse without
// a message. A serial number alone, such as "A7", is enough beside a chosen model.
bool NewMachineInstance::Validate() {
  if (!mMachineModelsCB || mMachineModelsCB->GetSelection() == wxNOT_FOUND) return false;
  const auto lEmpty = [](const wxTextCtrl* pField) { return !pField || pField->GetValue().empty(); };
  if (lEmpty(mSerialNumberTC) && lEmpty(mIdentificationTC) && lEmpty(mLocationTC)) return false;
  if (!kvo::overlongFieldMessage(textFields()).empty()) return false;
  return wxDialog::Validate();
}

// Reports only the first problem: with no model and no text, the operator is told about the model
// first.
wxString NewMachineInstance::missingField() const {
  if (!mMachineModelsCB || mMachineModelsCB->GetSelection() == wxNOT_FOUND)
    return _("Choose the machine model of the new instance.");
  const auto lEmpty = [](const wxTextCtrl* pField) { return !pField || pField->GetValue().empty(); };
  if (lEmpty(mSerialNumberTC) && lEmpty(mIdentificationTC) && lEmpty(mLocationTC))
    return _("Enter the serial number, the identification or the location of the new instance.");
  return kvo::overlongFieldMessage(textFields());
}

void NewMachineInstance::onCreate(wxCommandEvent&) {
  const wxString lMissing = missingField();
  if (!lMissing.empty()) {
    kvo::userDialogs().messageBox(lMissing, _("Warning"), wxOK | wxICON_WARNING, this);
    return;
  }
  if (!Validate()) return;
  // Fills the strings before the modal loop ends, so they are ready when ShowModal returns.
  if (!TransferDataFromWindow()) return;
  EndModal(wxID_OK);
}

void NewMachineInstance::onCancel(wxCommandEvent&) { EndModal(wxID_CANCEL); }
