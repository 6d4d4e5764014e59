// The sample count of an oscilloscope's spreadsheet export: the user picks
// how many samples, counted from the selection start, go into the export;
// the dialog moves the selection end accordingly and enables the export
// button only for a power-of-two count. The export itself is the canvas's:
// the button's click travels on to it.
//
//   ExportToSpreadsheetDialog* lDialog = new ExportToSpreadsheetDialog(lCanvas, wxID_ANY);
//   lDialog->setModel(lModel, OscilloscopeModel::sSelectionFlag | OscilloscopeModel::sTracksFlag);
//
// Modeless and created hidden. GUI thread only.
#pragma once

#include "wxcomponents/oscilloscope/oscilloscopemodel.h"

#include "rizazureva/foundation/iobservable.h"

#include <wx/button.h>
#include <wx/combobox.h>
#include <wx/dialog.h>

class ExportToSpreadsheetDialog : public wxDialog, public ObserverBase<OscilloscopeModel> {
 public:
  ExportToSpreadsheetDialog();
  ExportToSpreadsheetDialog(wxWindow* pParent, wxWindowID pId, const wxPoint& pPosition = wxDefaultPosition,
                            const wxSize& pSize = wxSize(400, 300), long pStyle = wxDEFAULT_DIALOG_STYLE);
  ~ExportToSpreadsheetDialog() override;

  bool Create(wxWindow* pParent, wxWindowID pId, const wxPoint& pPosition, const wxSize& pSize, long pStyle);
  // The nine counts 128 .. 32768 until the first notification.
  void CreateControls();

  bool observe(IObservable* pObservable, const ObserverFlags& pFlags) override;
  // Showing offers the counts of the present selection first: the dialog
  // hears of changes, but the list it shows must not wait for the next one.
  bool Show(bool pShow = true) override;

  wxComboBox* mSamplesCB;
  wxButton* mExportBT;

 private:
  void init();
  // The counts 1024 .. 65536 that fit between the selection start and the
  // newest sample; none without a selected track or a selection start.
  void updateSampleChoices();
  void refresh();

  void OnSamplesSelected(wxCommandEvent& rEvent);
  void OnExportClicked(wxCommandEvent& rEvent);

  wxDECLARE_DYNAMIC_CLASS(ExportToSpreadsheetDialog);
  wxDECLARE_EVENT_TABLE();
};
