// The window of one time view: the oscilloscope canvas with, stacked below
// it, the time scroll bar, the control bar and the settings panel. An
// OscilloscopePanelModel decides whether the control bar and the settings
// panel are shown; the control bar's Settings toggle flips the latter.
//
//   OscilloscopePanel* lPanel = new OscilloscopePanel(lParent, wxID_ANY);
//   lPanel->setOwner(lPage.get());                    // the page record
//   lPanel->getOscilloscope()->setModel(lModel);
//   lPanel->setModel(lPanelModel, OscilloscopePanelModel::sPanelSettingFlag);
//
// Dialogs create it from a resource node of class "OscilloscopePanel"
// through OscilloscopePanelXmlHandler. GUI thread only.
#pragma once

#include "wxcomponents/canvas/viewpanel.h"
#include "wxcomponents/oscilloscope/oscilloscopemodel.h"
#include "wxcomponents/oscilloscope/timepagesource.h"

#include "rizazureva/foundation/iobservable.h"

#include <wx/panel.h>
#include <wx/tglbtn.h>
#include <wx/xrc/xmlres.h>

class Oscilloscope;
class OscilloscopeControl;
class OscilloscopeControl2;
class OscilloscopeTimeScrollbar;
class wxBoxSizer;

class OscilloscopePanel : public wxPanel, public ObserverBase<OscilloscopePanelModel> {
 public:
  static const wxWindowID sControlId = 10000;
  static const wxWindowID sTimeScrollbarId = 10051;
  static const wxWindowID sControl2Id = 10063;

  OscilloscopePanel();
  OscilloscopePanel(wxWindow* pParent, wxWindowID pId = wxID_ANY, const wxPoint& pPosition = wxDefaultPosition,
                    const wxSize& pSize = wxDefaultSize, long pStyle = 0, const wxString& pName = wxPanelNameStr);

  // The panel window (tab traversal added) and its four children.
  bool Create(wxWindow* pParent, wxWindowID pId = wxID_ANY, const wxPoint& pPosition = wxDefaultPosition,
              const wxSize& pSize = wxDefaultSize, long pStyle = 0, const wxString& pName = wxPanelNameStr);

  Oscilloscope* getOscilloscope() const { return mOscilloscope; }
  OscilloscopeControl* getOscilloscopeControl() const { return mControl; }
  OscilloscopeControl2* getOscilloscopeControl2() const { return mControl2; }
  OscilloscopeTimeScrollbar* getTimeScrollbar() const { return mTimeScrollbar; }
  void setOwner(TimePageSource* pOwner) { mOwner = pOwner; }
  TimePageSource* getOwner() const { return mOwner; }

  // Applies a new panel setting: the toggle's state, the settings panel and
  // the control bar shown or hidden.
  bool observe(IObservable* pObservable, const ObserverFlags& pFlags) override;
  void onSettingButton(wxCommandEvent& rEvent);

 private:
  TimePageSource* mOwner;  // not owned
  Oscilloscope* mOscilloscope;
  OscilloscopeControl* mControl;
  OscilloscopeControl2* mControl2;
  OscilloscopeTimeScrollbar* mTimeScrollbar;
  wxBoxSizer* mSizer;

  wxDECLARE_DYNAMIC_CLASS(OscilloscopePanel);
  wxDECLARE_EVENT_TABLE();
};

class OscilloscopePanelXmlHandler : public ViewPanelXmlHandler<OscilloscopePanel> {
  wxDECLARE_DYNAMIC_CLASS(OscilloscopePanelXmlHandler);
};
