// The strip view's modeless dialog "Extract acquisition to file": the time
// length of the stretch to extract (minutes, editable), the output rate of
// the text export (filled by the view) and three buttons whose clicks go on
// to the parent strip view, which runs the extraction. Closing only hides
// it and ends the view's extraction band.
//
//   ExtractAcquisitionSubsetDlg* lDialog = new ExtractAcquisitionSubsetDlg(lStripView, wxID_ANY,
//       _("Extract acquisition to file"), wxDefaultPosition, wxDefaultSize,
//       wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxTAB_TRAVERSAL);
//   float lMinutes = lDialog->getTimeLength();
//
// GUI thread only.
#pragma once

#include <wx/button.h>
#include <wx/combobox.h>
#include <wx/dialog.h>

class StripView;

class ExtractAcquisitionSubsetDlg : public wxDialog {
 public:
  ExtractAcquisitionSubsetDlg();
  ExtractAcquisitionSubsetDlg(wxWindow* pParent, wxWindowID pId, const wxString& pCaption, const wxPoint& pPosition,
                              const wxSize& pSize, long pStyle);

  // Always true.
  bool Create(wxWindow* pParent, wxWindowID pId, const wxString& pCaption, const wxPoint& pPosition,
              const wxSize& pSize, long pStyle);

  // Minutes; 0.1 when the text is no number.
  float getTimeLength() const;
  wxComboBox* getTimeLengthCombo() const { return mTimeLengthCB; }
  wxComboBox* getSubsamplingCombo() const { return mSubsamplingCB; }

  void OnClose(wxCloseEvent& rEvent);

 private:
  void init();

  wxComboBox* mTimeLengthCB;
  wxComboBox* mSubsamplingCB;
  wxButton* mExportToTextBT;
  StripView* mParentStripView;

  wxDECLARE_DYNAMIC_CLASS(ExtractAcquisitionSubsetDlg);
  wxDECLARE_EVENT_TABLE();
};
