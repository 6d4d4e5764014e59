// The settings panel of a time view, three notebook pages in this order:
// tracks (check = visible, selection = the model's selected track, colour
// and line pattern of the selected track), filters (low- and high-pass of
// the page's signal) and band (the RMS band of an RMS-velocity signal).
//
//   auto* lSettings = new OscilloscopeControl2(lPanel, 10063);
//   lSettings->setModel(lModel, OscilloscopeModel::sTracksFlag);
//
// The tracks page works on the model; the filter and band pages work on the
// signal's IIRUnit and RMSUnit, found through the oscilloscope panel's owner
// record once its device wrapper has a network, then kept. GUI thread only.
#pragma once

#include "wxcomponents/oscilloscope/oscilloscopemodel.h"
#include "wxcomponents/widgets/numbervalidator.h"

#include "rizazureva/foundation/constant.h"
#include "rizazureva/foundation/iobservable.h"

#include <wx/panel.h>

#include <string>
#include <vector>

class FlatColorWnd;
class IIRUnit;
class RMSUnit;
class SensorDeviceWrapper;
class wxCheckBox;
class wxCheckListBox;
class wxComboBox;
class wxNotebook;
class wxTextCtrl;
class wxUpdateUIEvent;

class OscilloscopeControl2 : public wxPanel, public ObserverBase<OscilloscopeModel> {
 public:
  OscilloscopeControl2();
  // Id, position, size and style come from the layout.
  OscilloscopeControl2(wxWindow* pParent, wxWindowID pId = wxID_ANY, const wxPoint& pPosition = wxDefaultPosition,
                       const wxSize& pSize = wxDefaultSize, long pStyle = wxTAB_TRAVERSAL);
  ~OscilloscopeControl2() override;

  void CreateControls();
  // False when the source is no OscilloscopeModel; synchronises the track
  // list when the tracks are new for this panel.
  bool observe(IObservable* pObservable, const ObserverFlags& pFlags) override;
  void updateTrackList(const boost::shared_ptr<TracksT<float>>& pTracks);

  // The units of the page's signal (null when it has none or the device
  // wrapper has no network yet).
  IIRUnit* findIIRUnit();
  RMSUnit* findRMSUnit();

  // The track id of a list text and the list text of a track id (empty when
  // not in the name tables).
  std::wstring idOfText(const wxString& pText) const;
  wxString textOfId(const std::wstring& pId) const;
  static wxString stippleText(const kvo::StippleType& pType);

  wxNotebook* mToolbook;
  wxCheckListBox* mTracksCLB;
  FlatColorWnd* mTrackColorFCW;
  wxComboBox* mStippleTypeCB;
  wxPanel* mFilterPage;
  wxCheckBox* mLowPassC;
  wxTextCtrl* mLowPassFreqTC;
  wxCheckBox* mHighPassC;
  wxTextCtrl* mHighPassFreqTC;
  wxPanel* mBandPage;
  wxTextCtrl* mBandMinHzTC;
  wxTextCtrl* mBandMaxHzTC;

 private:
  void onTracksSelected(wxCommandEvent& rEvent);
  void onTracksToggled(wxCommandEvent& rEvent);
  void onChooseColour(wxCommandEvent& rEvent);
  void onStippleSelected(wxCommandEvent& rEvent);
  void onLowPassClick(wxCommandEvent& rEvent);
  void onLowPassUpdate(wxUpdateUIEvent& rEvent);
  void onLowPassFreqEnter(wxCommandEvent& rEvent);
  void onLowPassFreqUpdate(wxUpdateUIEvent& rEvent);
  void onHighPassClick(wxCommandEvent& rEvent);
  void onHighPassUpdate(wxUpdateUIEvent& rEvent);
  void onHighPassFreqEnter(wxCommandEvent& rEvent);
  void onHighPassFreqUpdate(wxUpdateUIEvent& rEvent);
  void onBandMinEnter(wxCommandEvent& rEvent);
  void onBandMinUpdate(wxUpdateUIEvent& rEvent);
  void onBandMaxEnter(wxCommandEvent& rEvent);
  void onBandMaxUpdate(wxUpdateUIEvent& rEvent);
  // The owner's device wrapper (kept); null without owner, wrapper or network.
  bool ownerReady();
  void frequencyUpdate(wxUpdateUIEvent& rEvent, wxTextCtrl* pField, bool pLowPass);
  void bandUpdate(wxUpdateUIEvent& rEvent, wxTextCtrl* pField, bool pLow);
  bool readFrequency(wxTextCtrl* pField, const char* pLabelName, bool pCorner, double& rValue);

  IIRUnit* mFilterUnit;                  // not owned
  RMSUnit* mRMSUnit;                     // not owned
  SensorDeviceWrapper* mDeviceWrapper;   // not owned
  TextCtrlValueKeeper mKeeper;
  std::vector<wxString> mDisplayNames;
  std::vector<std::wstring> mTrackIds;

  wxDECLARE_DYNAMIC_CLASS(OscilloscopeControl2);
  wxDECLARE_EVENT_TABLE();
};
