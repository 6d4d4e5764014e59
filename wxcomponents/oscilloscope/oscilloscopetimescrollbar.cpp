/*
 * Keeps a scroll bar and the model's viewport in step, in both directions. From the model,
 * observe() leads to updateScrollbar(), which converts seconds before the newest sample into whole
 * scroll units counted from the track's beginning. From the user, onScroll() does the reverse,
 * stores the moved viewport and marks the setting as new. CreateControls() has to find the scroll
 * bar first, because without it no scroll event is bound and updateScrollbar() returns at once.
 */
#include "wxcomponents/oscilloscope/oscilloscopetimescrollbar.h"

#include "wxcomponents/widgets/textctrleventhandler.h"

#include "rizazureva/foundation/log.h"

#include <wx/log.h>
#include <wx/sizer.h>
#include <wx/xrc/xmlres.h>

#include <cfloat>
#include <climits>
#include <cmath>

wxIMPLEMENT_DYNAMIC_CLASS(NoFocusEventHandler, wxEvtHandler);

wxBEGIN_EVENT_TABLE(NoFocusEventHandler, wxEvtHandler)
  EVT_KILL_FOCUS(NoFocusEventHandler::onFocus)
  EVT_SET_FOCUS(NoFocusEventHandler::onFocus)
wxEND_EVENT_TABLE()

void NoFocusEventHandler::onFocus(wxFocusEvent& rEvent) {
  // For a set-focus event GetWindow() is the window that lost the focus, and it may be null. The
  // event is not skipped, so handlers further down the chain do not see it.
  if (rEvent.GetEventType() == wxEVT_SET_FOCUS && rEvent.GetWindow()) rEvent.GetWindow()->SetFocus();
}

wxIMPLEMENT_DYNAMIC_CLASS(OscilloscopeTimeScrollbar, wxPanel);

wxBEGIN_EVENT_TABLE(OscilloscopeTimeScrollbar, wxPanel)
wxEND_EVENT_TABLE()

namespace {

// The named child of the layout, null when it is missing or of another kind.
template <class T>
T* findControl(wxWindow& rWindow, const char* pName) {
  return dynamic_cast<T*>(rWindow.FindWindow(wxXmlResource::GetXRCID(pName)));
}

// Truncated toward zero, kept within int.
int toUnits(double pValue) {
  // Written as a negated comparison so that NaN lands here too and becomes 0. Casting a double
  // outside int's range is undefined, hence the limits on both sides: 3e9 gives INT_MAX, 12345.9
  // gives 12345.
  if (!(pValue > -2147483648.0)) return pValue != pValue ? 0 : INT_MIN;
  if (pValue >= 2147483647.0) return INT_MAX;
  return static_cast<int>(std::trunc(pValue));
}

}  // namespace

OscilloscopeTimeScrollbar::OscilloscopeTimeScrollbar()
    : mScrollbar(nullptr), mRange(0), mThumbSize(0), mPosition(0) {}

OscilloscopeTimeScrollbar::OscilloscopeTimeScrollbar(wxWindow* pParent, wxWindowID, const wxPoint&, const wxSize&,
                                                     long)
    : OscilloscopeTimeScrollbar() {
  // The parent must be set before CreateControls(), which reads it back through GetParent() to
  // load the layout.
  SetParent(pParent);
  CreateControls();
  if (GetSizer()) GetSizer()->SetSizeHints(this);
  Centre();
}

void OscilloscopeTimeScrollbar::CreateControls() {
  if (!wxXmlResource::Get()->LoadPanel(this, GetParent(), wxT("ID_OSCILLOSCOPETIMESCROLLBAR")))
    wxLogError(wxT("Missing wxXmlResource::Get()->Load() in OnInit()?"));
  mScrollbar = findControl<kvoScrollbar>(*this, "ID_OSCILLOSCOPETIMESCROLLBAR_TIMESB");
  if (!mScrollbar) {
    KVO_LOG(1, L"Error : the layout has no scroll bar \"ID_OSCILLOSCOPETIMESCROLLBAR_TIMESB\", the time scroll bar "
               L"stays inert");
    return;
  }
  // All nine scroll types go to one handler, bound to this control's id; onScroll() picks out the
  // types it acts on and returns on the others.
  const int lId = mScrollbar->GetId();
  for (const wxEventType lType :
       {wxEVT_SCROLL_TOP, wxEVT_SCROLL_BOTTOM, wxEVT_SCROLL_LINEUP, wxEVT_SCROLL_LINEDOWN, wxEVT_SCROLL_PAGEUP,
        wxEVT_SCROLL_PAGEDOWN, wxEVT_SCROLL_THUMBTRACK, wxEVT_SCROLL_THUMBRELEASE, wxEVT_SCROLL_CHANGED})
    Bind(wxEventTypeTag<wxScrollEvent>(lType), &OscilloscopeTimeScrollbar::onScroll, this, lId);
}

bool OscilloscopeTimeScrollbar::observe(IObservable*, const ObserverFlags& pFlags) {
  KVO_ASSERT((pFlags & OscilloscopeModel::sSettingsFlag) == OscilloscopeModel::sSettingsFlag,
             L"Bug: I want to be notified of  OscilloscopeModel::sSettingsFlag only!");
  const boost::shared_ptr<OscilloscopeModel> lModel = getModel();
  if (!lModel) return false;
  // A notification alone does not move the bar; the setting must also be new for this observer.
  if (lModel->isSettingNew(this)) updateScrollbar();
  return true;
}

void OscilloscopeTimeScrollbar::updateScrollbar() {
  const boost::shared_ptr<OscilloscopeModel> lModel = getModel();
  if (!lModel || !mScrollbar) return;
  const boost::shared_ptr<OscilloscopeSetting> lSetting = lModel->getSetting(this);
  if (!lSetting) return;
  const kvo::Box2<float> lViewport = lSetting->getViewport();
  const float lDuration = lModel->getSelectedTrackDuration();
  // FLT_MAX stands for a duration that is not known, so the bar keeps its last state.
  if (lDuration == FLT_MAX) return;
  mRange = toUnits(static_cast<double>(lDuration) * sUnitsPerSecond);
  mThumbSize = toUnits(static_cast<double>(lViewport.getWidth()) * sUnitsPerSecond);
  // The viewport's left edge is negative, and adding the duration counts it from the track's
  // start. A 10 s track viewed from -4 to -2 gives range 100000, thumb 20000 and position 60000.
  mPosition = toUnits((static_cast<double>(lViewport.mMin.x) + lDuration) * sUnitsPerSecond);
  mScrollbar->SetScrollbar(mPosition, mThumbSize, mRange, mThumbSize, true);
}

void OscilloscopeTimeScrollbar::onScroll(wxScrollEvent& rEvent) {
  const int lPosition = rEvent.GetPosition();
  const boost::shared_ptr<OscilloscopeModel> lModel = getModel();
  if (!lModel) return;
  const boost::shared_ptr<OscilloscopeSetting> lSetting = lModel->getSetting(this);
  if (!lSetting) return;
  kvo::Box2<float> lViewport = lSetting->getViewport();
  const wxEventType lType = rEvent.GetEventType();
  // A line step shifts view and position by the same half width: from position 60000 with thumb
  // 20000, a step up gives 50000 and the view -4 to -2 becomes -5 to -3.
  if (lType == wxEVT_SCROLL_LINEUP) {
    lViewport.offset(kvo::Vector2<float>(-lViewport.getWidth() / 2.0f, 0.0f));
    mPosition = toUnits(lPosition - mThumbSize / 2.0);
  } else if (lType == wxEVT_SCROLL_LINEDOWN) {
    lViewport.offset(kvo::Vector2<float>(lViewport.getWidth() / 2.0f, 0.0f));
    mPosition = toUnits(lPosition + mThumbSize / 2.0);
  } else if (lType == wxEVT_SCROLL_THUMBTRACK || lType == wxEVT_SCROLL_CHANGED) {
    const float lDuration = lModel->getSelectedTrackDuration();
    if (lDuration == FLT_MAX) return;
    // The range is taken afresh from the current duration, as the position is divided by it next;
    // a range of 0 would have no share to compute.
    mRange = toUnits(static_cast<double>(lDuration) * sUnitsPerSecond);
    if (mRange <= 0) return;  // nothing to scroll
    // In floating point: the position's share of the range.
    const double lLeft = static_cast<double>(lPosition) / mRange * lDuration - lDuration;
    // offset() takes a distance, so the current left edge is subtracted. Position 30000 of 100000
    // on a 10 s track means left edge -7, and a view starting at -4 moves by -3 with its width
    // kept.
    lViewport.offset(kvo::Vector2<float>(static_cast<float>(lLeft - lViewport.mMin.x), 0.0f));
  } else {
    return;
  }
  // The viewport is stored before the setting is marked, so whoever reacts to the mark finds the
  // new one.
  lModel->setViewport(lViewport);
  lModel->markAsNew(lModel->getSetting().get(), true);
}
