// The control bar of a time view: steps through the tracks (and the "ALL"
// group standing for every track), shows the chosen track's name and colour,
// sets its Y scale and offset, the view's X scale, and holds the Settings
// toggle, whose event rises to the oscilloscope panel.
//
//   auto* lBar = new OscilloscopeControl(lPanel, 10000);
//   lBar->setModel(lModel, OscilloscopeModel::sTracksFlag | OscilloscopeModel::sSettingsFlag);
//
// The bar works on the model only and marks what it changed as new, so the
// other observers redraw. GUI thread only.
#pragma once

#include "wxcomponents/oscilloscope/oscilloscopemodel.h"
#include "wxcomponents/widgets/numbervalidator.h"

#include "rizazureva/foundation/iobservable.h"

#include <wx/panel.h>
#include <wx/spinbutt.h>

#include <string>
#include <vector>

class FlatColorWnd;
class wxSpinButton;
class wxStaticText;
class wxTextCtrl;
class wxToggleButton;

class OscilloscopeControl : public wxPanel, public ObserverBase<OscilloscopeModel> {
 public:
  static const wchar_t* const sAllTracksId;  // "ALL"

  OscilloscopeControl();
  // Id, position, size and style come from the layout.
  OscilloscopeControl(wxWindow* pParent, wxWindowID pId = wxID_ANY, const wxPoint& pPosition = wxDefaultPosition,
                      const wxSize& pSize = wxDefaultSize, long pStyle = wxTAB_TRAVERSAL);
  ~OscilloscopeControl() override;

  bool Create(wxWindow* pParent, wxWindowID pId = wxID_ANY, const wxPoint& pPosition = wxDefaultPosition,
              const wxSize& pSize = wxDefaultSize, long pStyle = wxTAB_TRAVERSAL);
  void CreateControls();

  // Rebuilds the "ALL" group when the model's track list changed, then
  // refreshes the controls; false without a model or tracks.
  bool observe(IObservable* pObservable, const ObserverFlags& pFlags) override;
  void selectAllTracks();
  void moveSelection(bool pUp);
  void updateControls();
  // updateControls, then pChanged marked new for every observer but this bar.
  void refreshAndNotify(const boost::shared_ptr<OscilloscopeModel>& pModel, const void* pChanged);
  void stepYScale(bool pUp);
  void stepYOffset(int pDirection);
  void stepXScale(bool pUp);

  // The chosen track of the proxy (the "ALL" group or a track); null
  // without a proxy.
  OscilloscopeModel::TrackPtr getChosenTrack() const;

  wxStaticText* mTrackSelectedST;
  FlatColorWnd* mTrackColorFCW;
  wxSpinButton* mTrackSelector;
  wxStaticText* mYScaleST;
  wxTextCtrl* mYScaleTC;
  wxSpinButton* mYScaleSB;
  wxStaticText* mYOffsetST;
  wxTextCtrl* mYOffsetTC;
  wxSpinButton* mYOffsetSB;
  wxTextCtrl* mXScaleTC;
  wxSpinButton* mXScaleSB;
  wxToggleButton* mSettingBT;

 private:
  void onTrackSelectorUp(wxSpinEvent& rEvent);
  void onTrackSelectorDown(wxSpinEvent& rEvent);
  void onYScaleEnter(wxCommandEvent& rEvent);
  void onYScaleUp(wxSpinEvent& rEvent);
  void onYScaleDown(wxSpinEvent& rEvent);
  void onYOffsetEnter(wxCommandEvent& rEvent);
  void onYOffsetUp(wxSpinEvent& rEvent);
  void onYOffsetDown(wxSpinEvent& rEvent);
  void onXScaleEnter(wxCommandEvent& rEvent);
  void onXScaleUp(wxSpinEvent& rEvent);
  void onXScaleDown(wxSpinEvent& rEvent);
  // The model's viewport fitted to its selected track (no notification).
  static void fitToSelectedTrack(const boost::shared_ptr<OscilloscopeModel>& pModel);
  void rebuildGroup(const boost::shared_ptr<OscilloscopeModel>& pModel,
                    const std::vector<OscilloscopeModel::TrackPtr>& pTracks);

  boost::shared_ptr<TrackGroupT<float>> mTrackGroup;
  std::vector<OscilloscopeModel::TrackPtr> mKnownTracks;
  boost::shared_ptr<TracksProxyT<float>> mTracksProxy;
  TextCtrlValueKeeper mKeeper;
  LabelValueKeeper mLabels;
  std::vector<wxString> mDisplayNames;
  std::vector<std::wstring> mTrackIds;

  wxDECLARE_DYNAMIC_CLASS(OscilloscopeControl);
  wxDECLARE_EVENT_TABLE();
};
