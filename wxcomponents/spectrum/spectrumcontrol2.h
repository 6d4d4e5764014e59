// The settings panel below a frequency view: the list of spectra (check =
// visible, selection = selected), the selected spectrum's colour and draw
// mode, the Y unit of its family, the Y scale, the X unit, the dB reference
// and whether overall values are shown. Every change goes into the model's
// Spectrums or setting and is announced with markAsNew.
//
//   SpectrumControl2* lSettings = new SpectrumControl2(lPanel, wxID_ANY);
//   lSettings->setModel(lModel, ObserverFlags(~0u));
//
// Each list item keeps the id of its spectrum, so spectra outside the nine
// known names (shown with an empty label) are listed and selectable too.
// The layout is "ID_SPECTRUMCONTROL2" of the resource file. GUI thread only.
#pragma once

#include "wxcomponents/widgets/numbervalidator.h"
#include "wxcomponents/spectrum/spectrum.h"

#include <map>
#include <string>
#include <vector>

#include <wx/panel.h>

class FlatColorWnd;
class wxCheckListBox;
class wxComboBox;
class wxControlWithItems;
class wxTextCtrl;

// The translated "LINE" or "BAR", else empty.
wxString spectrumDrawModeLabel(const kvo::SpectrumDrawModeType& pMode);

// Remembers the text last selected per choice control.
class ChoiceEntries {
 public:
  // Selects item pIndex when pText differs from the text remembered for the
  // control (empty at first); true when it selected.
  bool selectByText(const wxString& pText, unsigned int pIndex, wxControlWithItems* pChoice);

 private:
  std::map<wxControlWithItems*, wxString> mTexts;
};

class SpectrumControl2 : public wxPanel, public ObserverBase<SpectrumModel> {
 public:
  SpectrumControl2();
  SpectrumControl2(wxWindow* pParent, wxWindowID pId = wxID_ANY, const wxPoint& pPosition = wxDefaultPosition,
                   const wxSize& pSize = wxDefaultSize, long pStyle = wxTAB_TRAVERSAL);
  ~SpectrumControl2() override;

  void CreateControls();
  bool observe(IObservable* pObservable, const ObserverFlags& pFlags) override;
  void updateSpectrums(Spectrums& rSpectrums);

  wxString getSpectrumLabel(const std::wstring& pName) const;
  std::wstring getSpectrumName(const wxString& pLabel) const;
  wxString getXMeasurementUnitLabel(const kvo::SpectrumXMeasurementUnit& pUnit) const;
  kvo::SpectrumXMeasurementUnit getXMeasurementUnit(const wxString& pLabel) const;
  // The spectrum id of a list item, empty for none.
  std::wstring getItemId(int pItem) const;

  void OnSpectrumsclbSelected(wxCommandEvent& rEvent);
  void OnSpectrumsclbToggled(wxCommandEvent& rEvent);
  void OnChoosecolorbtClick(wxCommandEvent& rEvent);
  void OnCombobox1Selected(wxCommandEvent& rEvent);
  void OnYscalecbSelected(wxCommandEvent& rEvent);
  void OnYmeasurementunitcbSelected(wxCommandEvent& rEvent);
  void OnXmeasurementunitcbSelected(wxCommandEvent& rEvent);
  void OnDbrefleveltcEnter(wxCommandEvent& rEvent);
  void OnShowoverallSelected(wxCommandEvent& rEvent);

  wxCheckListBox* mSpectrumsCLB;
  FlatColorWnd* mSpectrumColorFCW;
  wxComboBox* mDrawModeCB;
  wxComboBox* mYScaleCB;
  wxComboBox* mYUnitCB;
  wxComboBox* mXUnitCB;
  wxTextCtrl* mDbRefLevelTC;
  wxComboBox* mShowOverallCB;
  TextCtrlValueKeeper mTextKeeper;
  ChoiceEntries mChoiceKeeper;
  std::vector<wxString> mSpectrumLabels;
  std::vector<std::wstring> mSpectrumNames;
  std::map<unsigned int, wxString> mXUnitLabels;
  std::vector<std::wstring> mItemIds;  // per list item

 private:
  void notifySpectrums(SpectrumModel& rModel);
  void notifySetting(SpectrumModel& rModel);
  // The dB reference field from the setting (through the keeper).
  void showDbReference(const SpectrumViewSetting& pSetting);

  wxDECLARE_DYNAMIC_CLASS(SpectrumControl2);
  wxDECLARE_EVENT_TABLE();
};
