// The selected time range of an oscilloscope as numbers: start and end in
// milliseconds before the newest sample, and the length in samples counted
// from the start or back from the end. Observes the model's selection and
// writes the user's entries back through its selection operations; also
// carries the subsampling choice of the canvas's text export.
//
//   SelectionDialog* lDialog = new SelectionDialog(lCanvas, wxID_ANY, _("Selection dialog"));
//   lDialog->setModel(lModel, OscilloscopeModel::sSelectionFlag);
//   lDialog->Show(true);
//
// Modeless and created hidden; closing hides it. Its button events travel on
// to the parent canvas. GUI thread only.
#pragma once

#include "wxcomponents/oscilloscope/oscilloscopemodel.h"
#include "wxcomponents/widgets/numberfield.h"
#include "wxcomponents/widgets/numbervalidator.h"

#include "rizazureva/foundation/iobservable.h"

#include <wx/combobox.h>
#include <wx/dialog.h>
#include <wx/textctrl.h>

class SelectionDialog : public wxDialog, public ObserverBase<OscilloscopeModel> {
 public:
  SelectionDialog();
  SelectionDialog(wxWindow* pParent, wxWindowID pId, const wxString& pCaption,
                  const wxPoint& pPosition = wxDefaultPosition, const wxSize& pSize = wxSize(400, 300),
                  long pStyle = wxDEFAULT_DIALOG_STYLE);
  ~SelectionDialog() override;

  bool Create(wxWindow* pParent, wxWindowID pId, const wxString& pCaption, const wxPoint& pPosition,
              const wxSize& pSize, long pStyle);
  void CreateControls();

  bool observe(IObservable* pObservable, const ObserverFlags& pFlags) override;

  wxTextCtrl* mStartTimeTC;
  wxTextCtrl* mEndTimeTC;
  wxTextCtrl* mSamplesFromStartTC;
  wxTextCtrl* mSamplesFromEndTC;
  wxComboBox* mSubsampling2CB;  // filled, enabled and read by the canvas

 private:
  void init();
  void updateControls();
  // The field's typed number (a time or a count), named by the label or
  // button pLabelName; a refusal is told and the selection shown again.
  bool typedNumber(wxTextCtrl* pField, const char* pLabelName, kvo::NumberField::Kind pKind, double& rValue);
  wxTextCtrl* textField(const char* pName);

  void OnCloseWindow(wxCloseEvent& rEvent);
  void OnStartTimeEnter(wxCommandEvent& rEvent);
  void OnEndTimeEnter(wxCommandEvent& rEvent);
  void OnSamplesFromStartEnter(wxCommandEvent& rEvent);
  void OnSamplesFromEndEnter(wxCommandEvent& rEvent);
  void OnSetFromEnd(wxCommandEvent& rEvent);
  void OnSetFromStart(wxCommandEvent& rEvent);
  void onTimeEnter(wxCommandEvent& rEvent, bool pStart);
  void onSamplesEnter(wxCommandEvent& rEvent, bool pFromStart);

  TextCtrlValueKeeper mKeeper;

  wxDECLARE_DYNAMIC_CLASS(SelectionDialog);
  wxDECLARE_EVENT_TABLE();
};
