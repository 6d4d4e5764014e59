/*
 * Connects a row of spin buttons and number fields to the oscilloscope model. CreateControls()
 * loads the layout and sets the fields' ranges; observe() then builds a proxy joining the model's
 * tracks with one group that stands for all of them, and the Y controls act on the entry chosen
 * there. Spin and Enter handlers change that entry or the setting, then call refreshAndNotify(),
 * which updates the bar and marks the change for the other observers. Until a non-empty track list
 * has been observed there is no proxy, and the Y handlers change nothing.
 */
#include "wxcomponents/oscilloscope/oscctrl.h"

#include "wxcomponents/widgets/xrcchild.h"
#include "wxcomponents/oscilloscope/oscilloscope.h"
#include "wxcomponents/widgets/componentsmisc.h"
#include "wxcomponents/widgets/flatcolorwnd.h"
#include "wxcomponents/widgets/numberfield.h"
#include "wxcomponents/widgets/textctrleventhandler.h"
#include "wxcomponents/widgets/barlayout.h"

#include "rizazureva/foundation/globalsetting.h"
#include "rizazureva/foundation/log.h"
#include "rizazureva/foundation/unicode.h"

#include <wx/log.h>
#include <wx/spinbutt.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/tglbtn.h>
#include <wx/xrc/xmlres.h>

#include <algorithm>
#include <climits>

// Serves as the group's id, as the last entry of mTrackIds and as the key of its translated name,
// so all of these must stay the same text.
const wchar_t* const OscilloscopeControl::sAllTracksId = L"ALL";

wxIMPLEMENT_DYNAMIC_CLASS(OscilloscopeControl, wxPanel);

wxBEGIN_EVENT_TABLE(OscilloscopeControl, wxPanel)
  EVT_SPIN_UP(XRCID("IDOC_TRACKSELECTOR"), OscilloscopeControl::onTrackSelectorUp)
  EVT_SPIN_DOWN(XRCID("IDOC_TRACKSELECTOR"), OscilloscopeControl::onTrackSelectorDown)
  EVT_TEXT_ENTER(XRCID("IDOC_YSCALETC"), OscilloscopeControl::onYScaleEnter)
  EVT_SPIN_UP(XRCID("IDOC_YSCALESB"), OscilloscopeControl::onYScaleUp)
  EVT_SPIN_DOWN(XRCID("IDOC_YSCALESB"), OscilloscopeControl::onYScaleDown)
  EVT_TEXT_ENTER(XRCID("IDOC_YOFFSETTC"), OscilloscopeControl::onYOffsetEnter)
  EVT_SPIN_UP(XRCID("IDOC_YOFFSETSB"), OscilloscopeControl::onYOffsetUp)
  EVT_SPIN_DOWN(XRCID("IDOC_YOFFSETSB"), OscilloscopeControl::onYOffsetDown)
  EVT_TEXT_ENTER(XRCID("IDOC_XSCALETC"), OscilloscopeControl::onXScaleEnter)
  EVT_SPIN_UP(XRCID("IDOC_XSCALESB"), OscilloscopeControl::onXScaleUp)
  EVT_SPIN_DOWN(XRCID("IDOC_XSCALESB"), OscilloscopeControl::onXScaleDown)
wxEND_EVENT_TABLE()

namespace {

using kvo::findControl;

wxString scaleText(double pValue) { return kvo::scientificDisplay(pValue, 3, -3, INT_MAX); }

// A typed value: the field named by its label, bounded as its validator
// clamps. A refusal shows the stored values again.
kvo::NumberField numberField(wxWindow* pLabel, wxTextCtrl* pField) {
  // pField must not be null, which each Enter handler tests before it calls. A missing label only
  // leaves the field's name empty.
  return kvo::NumberField(pLabel ? pLabel->GetLabel() : wxString()).within(pField->GetValidator());
}

}  // namespace

OscilloscopeControl::OscilloscopeControl()
    : mTrackSelectedST(nullptr),
      mTrackColorFCW(nullptr),
      mTrackSelector(nullptr),
      mYScaleST(nullptr),
      mYScaleTC(nullptr),
      mYScaleSB(nullptr),
      mYOffsetST(nullptr),
      mYOffsetTC(nullptr),
      mYOffsetSB(nullptr),
      mXScaleTC(nullptr),
      mXScaleSB(nullptr),
      mSettingBT(nullptr) {}

OscilloscopeControl::OscilloscopeControl(wxWindow* pParent, wxWindowID pId, const wxPoint& pPosition,
                                         const wxSize& pSize, long pStyle)
    : OscilloscopeControl() {
  Create(pParent, pId, pPosition, pSize, pStyle);
}

// CreateControls() pushes a handler on each field, and wxWidgets needs it popped before the window
// is destroyed. The child fields still exist here, since the base class destroys them later;
// passing true deletes the handler as well. A field that is its own event handler has nothing
// pushed and is passed over.
OscilloscopeControl::~OscilloscopeControl() {
  for (wxTextCtrl* lField : {mYOffsetTC, mYScaleTC, mXScaleTC})
    if (lField && lField->GetEventHandler() != lField) lField->PopEventHandler(true);
}

bool OscilloscopeControl::Create(wxWindow* pParent, wxWindowID, const wxPoint&, const wxSize&, long) {
  // The Settings toggle's event must reach the oscilloscope panel.
  SetExtraStyle(GetExtraStyle() & ~wxWS_EX_BLOCK_EVENTS);
  SetParent(pParent);
  CreateControls();
  // Repeated after loading, since a layout resource can add extra style bits of its own.
  SetExtraStyle(GetExtraStyle() & ~wxWS_EX_BLOCK_EVENTS);
  return true;
}

void OscilloscopeControl::CreateControls() {
  if (!wxXmlResource::Get()->LoadPanel(this, GetParent(), wxT("ID_OSCILLOSCOPECONTROLPANEL")))
    wxLogError(wxT("Missing wxXmlResource::Get()->Load() in OnInit()?"));
  mTrackSelectedST = findControl<wxStaticText>(*this, "IDOC_TRACKSELECTEDST");
  mTrackColorFCW = findControl<FlatColorWnd>(*this, "IDOC_TRACKCOLORFCW");
  mTrackSelector = findControl<wxSpinButton>(*this, "IDOC_TRACKSELECTOR");
  mYScaleST = findControl<wxStaticText>(*this, "IDOC_YSCALEST");
  mYScaleTC = findControl<wxTextCtrl>(*this, "IDOC_YSCALETC");
  mYScaleSB = findControl<wxSpinButton>(*this, "IDOC_YSCALESB");
  mYOffsetST = findControl<wxStaticText>(*this, "IDOC_YOFFSETST");
  mYOffsetTC = findControl<wxTextCtrl>(*this, "IDOC_YOFFSETTC");
  mYOffsetSB = findControl<wxSpinButton>(*this, "IDOC_YOFFSETSB");
  mXScaleTC = findControl<wxTextCtrl>(*this, "IDOC_XSCALETC");
  mXScaleSB = findControl<wxSpinButton>(*this, "IDOC_XSCALESB");
  mSettingBT = findControl<wxToggleButton>(*this, "IDOC_SETTINGBT");

  // Each handler takes the spin button that belongs to its field, so these lines must follow the
  // lookups above. The handlers live until the destructor pops them.
  if (mYOffsetTC) mYOffsetTC->PushEventHandler(new TextCtrlEventHandler(mYOffsetTC, mYOffsetSB, 1));
  if (mYScaleTC) mYScaleTC->PushEventHandler(new TextCtrlEventHandler(mYScaleTC, mYScaleSB, 1));
  if (mXScaleTC) mXScaleTC->PushEventHandler(new TextCtrlEventHandler(mXScaleTC, mXScaleSB, 1));
  // These ranges also bound typed values, because numberField() reads them back from the
  // validator. Both scales admit 0, which their Enter handlers replace with the configured
  // default; the offset may be negative.
  if (mYOffsetTC) mYOffsetTC->SetValidator(NumberValidator(-10000.0, 10000.0, false, wxString(), false));
  if (mYScaleTC) mYScaleTC->SetValidator(NumberValidator(0.0, 1000.0, false, wxString(), false));
  if (mXScaleTC) mXScaleTC->SetValidator(NumberValidator(0.0, 500000.0, false, wxString(), false));

  if (mSettingBT) {
    mSettingBT->SetLabel(_("Settings"));
    mSettingBT->SetToolTip(_("Show/Hide the settings panel."));
  }
  // The labels carry U+00B2, so their keys are made from UTF-8.
  (void)wxTRANSLATE("Y Scale (m/s²/div)");
  (void)wxTRANSLATE("Y Offset (m/s²)");
  if (mYScaleST) mYScaleST->SetLabel(wxGetTranslation(wxString::FromUTF8("Y Scale (m/s\xc2\xb2/div)")));
  if (mYOffsetST) mYOffsetST->SetLabel(wxGetTranslation(wxString::FromUTF8("Y Offset (m/s\xc2\xb2)")));

  // The two lists run in parallel: updateControls() finds a track's id in one and takes the name
  // at the same index of the other. Clearing them first keeps a second call from doubling the
  // entries.
  mDisplayNames.clear();
  mTrackIds.clear();
  (void)wxTRANSLATE("ALL");
  for (const wchar_t* lId : {L"Acceleration X", L"Acceleration Y", L"Acceleration Z", L"Module XY", L"Module XZ",
                             L"Module YZ", L"Module XYZ", L"RMS Velocity X", L"RMS Velocity Y", L"RMS Velocity Z",
                             sAllTracksId}) {
    mTrackIds.push_back(lId);
    mDisplayNames.push_back(wxGetTranslation(lId));
  }
  kvo::wrapBar(this);
}

bool OscilloscopeControl::observe(IObservable*, const ObserverFlags& pFlags) {
  const boost::shared_ptr<OscilloscopeModel> lModel = getModel();
  if (!lModel) return false;
  const boost::shared_ptr<TracksT<float>> lTracks = lModel->getTracks();
  if (!lTracks) return false;
  const std::vector<OscilloscopeModel::TrackPtr> lList = lTracks->getTracks();
  // New values in the same track objects keep the group and the user's choice. A track added,
  // removed, replaced or moved within the list rebuilds the group, and the choice goes back to
  // "ALL".
  if (lList != mKnownTracks) {  // by object identity
    lModel->getTracks(this);
    mKnownTracks = lList;
    rebuildGroup(lModel, lList);
  }
  // Runs when the notification names the tracks and the model still reports them as new to this
  // bar, whether or not the list itself changed.
  if (lModel->isTracksNew(this) && (pFlags & OscilloscopeModel::sTracksFlag)) lModel->getTracks(this);
  updateControls();
  return true;
}

// Gathers the tracks in a fresh group that starts with the first track's display values, then puts
// it beside the model's own tracks in a new proxy, so that stepping can reach both. The test for
// an empty list also guards front().
void OscilloscopeControl::rebuildGroup(const boost::shared_ptr<OscilloscopeModel>& pModel,
                                       const std::vector<OscilloscopeModel::TrackPtr>& pTracks) {
  mTrackGroup.reset(new TrackGroupT<float>);
  mTrackGroup->setId(sAllTracksId);
  if (!pTracks.empty()) {
    for (const OscilloscopeModel::TrackPtr& rTrack : pTracks) mTrackGroup->addTrack(rTrack);
    mTrackGroup->copyDisplayFrom(pTracks.front());
    mTracksProxy.reset(new TracksProxyT<float>);
    mTracksProxy->setTracks(pModel->getTracks());
    mTracksProxy->addTrack(mTrackGroup);
  }
  if (mTracksProxy) mTracksProxy->selectTrackInBoth(sAllTracksId);
}

// Changes the selection only: the caller has to refresh the bar and notify the others. Nothing
// happens before a proxy exists.
void OscilloscopeControl::selectAllTracks() {
  if (mTracksProxy) mTracksProxy->selectTrackInBoth(sAllTracksId);
}

OscilloscopeModel::TrackPtr OscilloscopeControl::getChosenTrack() const {
  return mTracksProxy ? mTracksProxy->getSelectedTrack() : OscilloscopeModel::TrackPtr();
}

// Shows one of three states: a dash without a proxy; name, colour, Y scale and offset of a chosen
// track; or a dash with the Y fields left as they were when the proxy has no choice. The X scale
// belongs to the setting, so it is shown in each of them.
void OscilloscopeControl::updateControls() {
  const boost::shared_ptr<OscilloscopeModel> lModel = getModel();
  if (!lModel) return;
  const boost::shared_ptr<OscilloscopeSetting> lSetting = lModel->getSetting(this);
  bool lRelayout = false;
  if (!mTracksProxy) {
    if (mTrackSelectedST) mTrackSelectedST->SetLabel(wxT("-"));
    lRelayout = true;
  } else if (const OscilloscopeModel::TrackPtr lChosen = mTracksProxy->getSelectedTrack()) {
    const auto lIt = std::find(mTrackIds.begin(), mTrackIds.end(), lChosen->getId());
    // An id outside the fixed list yields an empty name. "ALL" is the last of eleven entries, so
    // its name is mDisplayNames[10].
    const wxString lName = lIt == mTrackIds.end() ? wxString() : mDisplayNames[lIt - mTrackIds.begin()];
    if (mTrackSelectedST) lRelayout = mLabels.setLabel(lName, mTrackSelectedST);
    if (mTrackColorFCW) {
      const kvo::Color lColor = lChosen->getDrawColor();
      mTrackColorFCW->setColour(wxColour(lColor.getRedByte(), lColor.getGreenByte(), lColor.getBlueByte(), 255));
      mTrackColorFCW->Refresh(false);
    }
    if (mYScaleTC) mKeeper.setValue(scaleText(lChosen->getYScale()), mYScaleTC);
    if (mYOffsetTC) mKeeper.setValue(scaleText(lChosen->getYOffset()), mYOffsetTC);
  } else if (mTrackSelectedST) {
    mLabels.setLabel(_("-"), mTrackSelectedST);
  }
  if (lSetting && mXScaleTC) mKeeper.setValue(scaleText(lSetting->getXScale()), mXScaleTC);
  // Another name can need another width, so the parent is laid out again; new numbers in the
  // fields alone do not cause this.
  if (lRelayout && GetParent()) {
    GetParent()->Layout();
    GetParent()->Refresh();
  }
}

// The bar is left out of the notification it causes, so it must refresh itself here. A null
// pChanged refreshes the bar and marks nothing.
void OscilloscopeControl::refreshAndNotify(const boost::shared_ptr<OscilloscopeModel>& pModel, const void* pChanged) {
  updateControls();
  if (pModel && pChanged) pModel->markAsNew(pChanged, true, this);
}

// Fits to the track selected in the model, not to the one returned by getChosenTrack(). pModel
// must not be null.
void OscilloscopeControl::fitToSelectedTrack(const boost::shared_ptr<OscilloscopeModel>& pModel) {
  pModel->fitViewport(pModel->getSelectedTrack());
}

void OscilloscopeControl::moveSelection(bool pUp) {
  const boost::shared_ptr<OscilloscopeModel> lModel = getModel();
  if (!lModel) return;
  const boost::shared_ptr<TracksT<float>> lTracks = lModel->getTracks();
  if (!lTracks || !mTracksProxy) return;
  const std::vector<OscilloscopeModel::TrackPtr> lList = mTracksProxy->getTracks();
  if (lList.empty()) return;
  const auto lIt = std::find(lList.begin(), lList.end(), mTracksProxy->getSelectedTrack());
  KVO_ASSERT(lIt != lList.end (), L"Error : the selected track has not been found!");
  // Stepping wraps at both ends. Three tracks and the group make n = 4: up from index 3 gives (3 +
  // 1) % 4 = 0, and down from index 0 gives 3. The first entry is handled apart because the index
  // is unsigned, and 0 - 1 would become a huge number.
  const std::size_t n = lList.size();
  std::size_t lNext;
  if (lIt == lList.end())
    lNext = pUp ? 0 : n - 1;  // a chosen track missing from the list: wrap to either end
  else if (pUp)
    lNext = (static_cast<std::size_t>(lIt - lList.begin()) + 1) % n;
  else
    lNext = lIt == lList.begin() ? n - 1 : static_cast<std::size_t>(lIt - lList.begin()) - 1;
  const std::wstring lId = lList[lNext]->getId();
  mTracksProxy->selectTrackInBoth(lId);
  // The viewport is fitted for a single track; choosing the group leaves it alone. After a fit the
  // setting is marked as new too, in addition to the tracks marked below.
  if (lId != sAllTracksId) {
    fitToSelectedTrack(lModel);
    if (const boost::shared_ptr<OscilloscopeSetting> lSetting = lModel->getSetting())
      lModel->markAsNew(lSetting.get(), true, this);
  }
  refreshAndNotify(lModel, lTracks.get());
}

// A step starts from the stored scale, not from text still in the field. A scale of 10 becomes
// roundUpToNiceNumber(15) on the way up and roundUpToNiceNumber(4) on the way down. At a limit the
// scale is kept, yet the fit and the notification still run.
void OscilloscopeControl::stepYScale(bool pUp) {
  const boost::shared_ptr<OscilloscopeModel> lModel = getModel();
  const OscilloscopeModel::TrackPtr lChosen = getChosenTrack();
  if (!lModel || !lChosen) return;
  const float lScale = lChosen->getYScale();
  if (pUp && lScale < 5000.0f)
    lChosen->setYScale(static_cast<float>(roundUpToNiceNumber(1.5 * lScale)));
  else if (!pUp && lScale > 0.1f)
    lChosen->setYScale(static_cast<float>(roundUpToNiceNumber(lScale / 2.5)));
  fitToSelectedTrack(lModel);
  refreshAndNotify(lModel, lModel->getTracks().get());
}

void OscilloscopeControl::stepYOffset(int pDirection) {
  const boost::shared_ptr<OscilloscopeModel> lModel = getModel();
  const OscilloscopeModel::TrackPtr lChosen = getChosenTrack();
  if (!lModel || !lChosen || pDirection == 0) return;
  // Moves by half the Y scale: at scale 10, direction 1 adds 10 / 2 = 5 and direction -1 adds 10 /
  // -2 = -5. The direction is a divisor, so 0 has to be refused above, and a larger value would
  // give a smaller step. The viewport is not refitted here.
  lChosen->setYOffset(static_cast<float>(lChosen->getYOffset() + lChosen->getYScale() / (2.0 * pDirection)));
  refreshAndNotify(lModel, lModel->getTracks().get());
}

// The X scale lives in the setting and not in a track, so this works without a chosen track and
// marks the setting as changed. The factors are those of stepYScale(): 100 goes to 150 or 40
// before rounding.
void OscilloscopeControl::stepXScale(bool pUp) {
  const boost::shared_ptr<OscilloscopeModel> lModel = getModel();
  if (!lModel) return;
  const boost::shared_ptr<OscilloscopeSetting> lSetting = lModel->getSetting();
  if (!lSetting) return;
  const double lScale = lSetting->getXScale();
  if (pUp && lScale < 500000.0)
    lSetting->setXScale(roundUpToNiceNumber(1.5 * lScale));
  else if (!pUp && lScale > 0.1)
    lSetting->setXScale(roundUpToNiceNumber(lScale / 2.5));
  fitToSelectedTrack(lModel);
  refreshAndNotify(lModel, lSetting.get());
}

void OscilloscopeControl::onTrackSelectorUp(wxSpinEvent& rEvent) {
  moveSelection(true);
  // The veto keeps the spin button at its old position. The button only reports a direction, so it
  // must not run into the end of its own range, where further clicks that way would stop arriving.
  // The other spin handlers veto for the same reason.
  rEvent.Veto();
}

void OscilloscopeControl::onTrackSelectorDown(wxSpinEvent& rEvent) {
  moveSelection(false);
  rEvent.Veto();
}

void OscilloscopeControl::onYScaleUp(wxSpinEvent& rEvent) {
  stepYScale(true);
  rEvent.Veto();
}

void OscilloscopeControl::onYScaleDown(wxSpinEvent& rEvent) {
  stepYScale(false);
  rEvent.Veto();
}

void OscilloscopeControl::onYOffsetUp(wxSpinEvent& rEvent) {
  // Passes a signed direction where the scale handlers pass a bool, because stepYOffset() divides
  // by it.
  stepYOffset(1);
  rEvent.Veto();
}

void OscilloscopeControl::onYOffsetDown(wxSpinEvent& rEvent) {
  stepYOffset(-1);
  rEvent.Veto();
}

void OscilloscopeControl::onXScaleUp(wxSpinEvent& rEvent) {
  stepXScale(true);
  rEvent.Veto();
}

void OscilloscopeControl::onXScaleDown(wxSpinEvent& rEvent) {
  stepXScale(false);
  rEvent.Veto();
}

void OscilloscopeControl::onXScaleEnter(wxCommandEvent&) {
  const boost::shared_ptr<OscilloscopeModel> lModel = getModel();
  const boost::shared_ptr<OscilloscopeSetting> lSetting = lModel ? lModel->getSetting() : nullptr;
  if (!mXScaleTC || !lSetting) return;
  double lValue = 0.0;
  // The label is looked up by id because the class holds no pointer to it; it only gives the field
  // its name.
  if (!numberField(FindWindow(XRCID("IDOC_XSCALEST")), mXScaleTC).takeFrom(mXScaleTC, lValue, this)) {
    updateControls();
    return;
  }
  // Zero asks for the configured default, so a scale of 0 typed by the user is not stored as such.
  if (lValue == 0.0) lValue = GlobalSetting::get()->getOscilloscopeXScale();
  lModel->setXScale(static_cast<float>(lValue));
  refreshAndNotify(lModel, lSetting.get());
}

void OscilloscopeControl::onYOffsetEnter(wxCommandEvent&) {
  const boost::shared_ptr<OscilloscopeModel> lModel = getModel();
  const OscilloscopeModel::TrackPtr lChosen = getChosenTrack();
  if (!mYOffsetTC || !lModel || !lModel->getTracks() || !lChosen) return;
  double lValue = 0.0;
  if (!numberField(mYOffsetST, mYOffsetTC).takeFrom(mYOffsetTC, lValue, this)) {
    updateControls();
    return;
  }
  // Zero is an ordinary offset, so unlike the two scales it is stored as typed.
  lChosen->setYOffset(static_cast<float>(lValue));
  fitToSelectedTrack(lModel);
  refreshAndNotify(lModel, lModel->getTracks().get());
}

void OscilloscopeControl::onYScaleEnter(wxCommandEvent&) {
  const boost::shared_ptr<OscilloscopeModel> lModel = getModel();
  const OscilloscopeModel::TrackPtr lChosen = getChosenTrack();
  // Null without a model, so the test of lSetting below covers lModel too.
  const boost::shared_ptr<OscilloscopeSetting> lSetting = lModel ? lModel->getSetting() : nullptr;
  if (!mYScaleTC || !lChosen || !lSetting) return;
  double lValue = 0.0;
  if (!numberField(mYScaleST, mYScaleTC).takeFrom(mYScaleTC, lValue, this)) {
    updateControls();
    return;
  }
  // Must come before the value is stored: the validator lets 0 through, and here it stands for the
  // configured Y scale.
  if (lValue == 0.0) lValue = GlobalSetting::get()->getOscilloscopeYScale();
  lChosen->setYScale(static_cast<float>(lValue));
  fitToSelectedTrack(lModel);
  refreshAndNotify(lModel, lSetting.get());
}
