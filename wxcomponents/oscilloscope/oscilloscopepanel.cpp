/*
 * Builds the canvas window with its bars and shows or hides those bars as the panel model says.
 * The Settings toggle does not touch the windows itself: its handler writes the flag into the
 * shared setting and marks it new, and observe then applies the setting to the sizer. Create must
 * have run before there is anything to show or hide.
 */
#include "wxcomponents/oscilloscope/oscilloscopepanel.h"

#include "wxcomponents/canvas/viewpanel.h"
#include "wxcomponents/oscilloscope/oscctrl.h"
#include "wxcomponents/oscilloscope/oscctrl2.h"
#include "wxcomponents/oscilloscope/oscilloscopetimescrollbar.h"
#include "wxcomponents/oscilloscope/oscilloscope.h"

#include <wx/sizer.h>

wxIMPLEMENT_DYNAMIC_CLASS(OscilloscopePanel, wxPanel);

// The toggle sits in a child window; its command event propagates up to this panel, which handles
// it here.
wxBEGIN_EVENT_TABLE(OscilloscopePanel, wxPanel)
  EVT_TOGGLEBUTTON(XRCID("IDOC_SETTINGBT"), OscilloscopePanel::onSettingButton)
wxEND_EVENT_TABLE()

OscilloscopePanel::OscilloscopePanel()
    : mOwner(nullptr),
      mOscilloscope(nullptr),
      mControl(nullptr),
      mControl2(nullptr),
      mTimeScrollbar(nullptr),
      mSizer(nullptr) {}

// Delegating first sets all pointers to null. The result of Create is not kept, so after a failure
// the child pointers are still null.
OscilloscopePanel::OscilloscopePanel(wxWindow* pParent, wxWindowID pId, const wxPoint& pPosition,
                                     const wxSize& pSize, long pStyle, const wxString& pName)
    : OscilloscopePanel() {
  Create(pParent, pId, pPosition, pSize, pStyle, pName);
}

bool OscilloscopePanel::Create(wxWindow* pParent, wxWindowID pId, const wxPoint& pPosition, const wxSize& pSize,
                               long pStyle, const wxString& pName) {
  // Clears the owner, so setOwner has to be called after Create.
  mOwner = nullptr;
  // The children need an existing parent window, so they are made only once this succeeds; the
  // parent then destroys them.
  if (!wxPanel::Create(pParent, pId, pPosition, pSize, pStyle | wxTAB_TRAVERSAL, pName)) return false;
  mOscilloscope = new Oscilloscope(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, 0, wxT("wxOsc"));
  mControl = new OscilloscopeControl(this, sControlId, wxDefaultPosition, wxSize(500, -1), wxFULL_REPAINT_ON_RESIZE);
  mControl2 = new OscilloscopeControl2(this, sControl2Id, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL);
  mTimeScrollbar = new OscilloscopeTimeScrollbar(this, sTimeScrollbarId, wxDefaultPosition, wxDefaultSize,
                                                 wxTAB_TRAVERSAL);
  mSizer = kvo::stackViewPanel(this, mOscilloscope, {mTimeScrollbar, mControl, mControl2});
  return true;
}

// Returns false only when there is no model; an unchanged or missing setting counts as handled.
bool OscilloscopePanel::observe(IObservable*, const ObserverFlags&) {
  const boost::shared_ptr<OscilloscopePanelModel> lModel = getModel();
  if (!lModel) return false;
  if (!lModel->isPanelSettingNew(this)) return true;
  const boost::shared_ptr<OscilloscopePanelSetting> lSetting = lModel->getPanelSetting(this);
  if (!lSetting || !mSizer) return true;
  kvo::showViewPanelBars(*mSizer, mControl ? mControl->mSettingBT : nullptr, mControl, mControl2,
                         lSetting->isSettingsPanelVisible(), lSetting->isControlVisible());
  return true;
}

void OscilloscopePanel::onSettingButton(wxCommandEvent& rEvent) {
  const boost::shared_ptr<OscilloscopePanelModel> lModel = getModel();
  if (!lModel) return;
  const boost::shared_ptr<OscilloscopePanelSetting> lSetting = lModel->getPanelSetting();
  if (!lSetting) return;
  // The event's integer is nonzero when the button is pressed. The object is edited in place, so
  // the model learns of the change only through markAsNew.
  lSetting->mSettingsPanelVisible = rEvent.GetInt() != 0;
  lModel->markAsNew(lSetting.get(), true);
}

wxIMPLEMENT_DYNAMIC_CLASS(OscilloscopePanelXmlHandler, wxXmlResourceHandler);
