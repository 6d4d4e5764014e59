// The modal dialog in which the operator enters a new machine instance: its
// model (a choice the application fills, each item's client data pointing to
// the model's row) and its serial number, identification and location. It
// only collects and checks: Create ends it with wxID_OK once a model is
// chosen, at least one of the three fields holds text and each fits its
// column (otherwise a "Warning" box says what is missing or too long and the
// dialog stays; the fields keep their limits as typed); Cancel and Escape
// end it with wxID_CANCEL and leave the three texts as they were.
//
//   NewMachineInstance lDialog;
//   lDialog.Create(lFrame);
//   lDialog.mMachineModelsCB->Append(kvo::toUnicode(rModel.NAME), static_cast<void*>(&rModel));
//   if (lDialog.ShowModal() == wxID_OK) lInstance.SERIAL_NUMBER = kvo::toANSI(lDialog.mSerialNumber.ToStdWstring());
//
// The dialog can be widened but not made taller than its laid-out height.
// Without its layout it is an empty dialog with null pointers that Validate
// refuses. GUI thread only.
#pragma once

#include "wxcomponents/widgets/textlimit.h"

#include <wx/choice.h>
#include <wx/dialog.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <vector>

class NewMachineInstance : public wxDialog {
 public:
  NewMachineInstance();
  // Only the parent is used: id, position, size, style and title come from
  // the layout. True.
  bool Create(wxWindow* pParent, wxWindowID pId = wxID_ANY, const wxPoint& pPosition = wxDefaultPosition,
              const wxSize& pSize = wxDefaultSize, long pStyle = wxDEFAULT_DIALOG_STYLE);
  void CreateControls();

  // False without a chosen model or when the three fields are all empty;
  // otherwise the controls' validation.
  bool Validate() override;
  // What Create still lacks or finds too long, as the operator is told;
  // empty when nothing.
  wxString missingField() const;
  // The three fields with the limits of the columns they are stored in.
  std::vector<kvo::TextField> textFields() const;

  wxStaticText* mSerialNumberST = nullptr;      // "ID_SERIALNUMBER"
  wxTextCtrl* mSerialNumberTC = nullptr;        // "ID_NEWMACHINEINSTANCE_SERIALNUMBERTC"
  wxStaticText* mIdentificationST = nullptr;    // "ID_MACHINEIDENTIFICATION"
  wxTextCtrl* mIdentificationTC = nullptr;      // "ID_NEWMACHINEINSTANCE_IDENTIFICATIONTC"
  wxStaticText* mLocationST = nullptr;          // "ID_PRODUCTIONSITE"
  wxTextCtrl* mLocationTC = nullptr;            // "ID_NEWMACHINEINSTANCE_LOCATIONTC"
  // A list to choose from, no text to edit: one Tab stop.
  wxChoice* mMachineModelsCB = nullptr;         // "ID_NEWMACHINEINSTANCE_MACHINEMODELSCB"
  // The fields' texts, moved in when the dialog is confirmed.
  wxString mSerialNumber;
  wxString mIdentification;
  wxString mLocation;

 private:
  void onCreate(wxCommandEvent& rEvent);
  void onCancel(wxCommandEvent& rEvent);

  wxDECLARE_DYNAMIC_CLASS_NO_COPY(NewMachineInstance);
  wxDECLARE_EVENT_TABLE();
};
