/*
 * Builds the settings panel from its XRC layout and ties its widgets to a shared model and to two
 * signal units. Track data arrives through observe, which rebuilds the list, the swatch and the
 * pattern choice. Clicks go the other way: a handler turns the row text back into a track id,
 * changes the track and marks the tracks as new, so that observers redraw. The filter and band
 * fields are not observed; their update-UI handlers fetch the stored values again and again, and
 * the enter handlers write checked numbers back. CreateControls has to run before any of this, as
 * it fills the widget pointers and name tables.
 */
#include "wxcomponents/oscilloscope/oscctrl2.h"

#include "wxcomponents/widgets/xrcchild.h"
#include "wxcomponents/widgets/colourpair.h"
#include "wxcomponents/oscilloscope/oscilloscopepanel.h"
#include "wxcomponents/widgets/componentsmisc.h"
#include "wxcomponents/widgets/flatcolorwnd.h"
#include "wxcomponents/widgets/numberfield.h"
#include "wxcomponents/widgets/textctrleventhandler.h"
#include "wxcomponents/widgets/userdialogs.h"
#include "wxcomponents/widgets/barlayout.h"

#include "rizazureva/foundation/log.h"
#include "rizazureva/foundation/unicode.h"
#include "rizazureva/processing/axesunit.h"
#include "rizazureva/processing/iirunit.h"
#include "rizazureva/processing/rmsunit.h"

#include <wx/checkbox.h>
#include <wx/checklst.h>
#include <wx/colordlg.h>
#include <wx/combobox.h>
#include <wx/log.h>
#include <wx/notebook.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>
#include <wx/xrc/xmlres.h>

#include <algorithm>
#include <climits>

wxIMPLEMENT_DYNAMIC_CLASS(OscilloscopeControl2, wxPanel);

// The check list sends two kinds of event under one id: choosing a row selects a track, ticking a
// box shows or hides one. The two can concern different rows.
wxBEGIN_EVENT_TABLE(OscilloscopeControl2, wxPanel)
  EVT_LISTBOX(XRCID("ID_TRACKSCLB"), OscilloscopeControl2::onTracksSelected)
  EVT_CHECKLISTBOX(XRCID("ID_TRACKSCLB"), OscilloscopeControl2::onTracksToggled)
  EVT_BUTTON(XRCID("ID_CHOOSECOLORBT"), OscilloscopeControl2::onChooseColour)
  EVT_COMBOBOX(XRCID("ID_STIPPLETYPECB"), OscilloscopeControl2::onStippleSelected)
  EVT_CHECKBOX(XRCID("ID_LOWPASSC"), OscilloscopeControl2::onLowPassClick)
  EVT_UPDATE_UI(XRCID("ID_LOWPASSC"), OscilloscopeControl2::onLowPassUpdate)
  EVT_TEXT_ENTER(XRCID("ID_LOWPASSFREQTC"), OscilloscopeControl2::onLowPassFreqEnter)
  EVT_UPDATE_UI(XRCID("ID_LOWPASSFREQTC"), OscilloscopeControl2::onLowPassFreqUpdate)
  EVT_CHECKBOX(XRCID("ID_HIGHPASSC"), OscilloscopeControl2::onHighPassClick)
  EVT_UPDATE_UI(XRCID("ID_HIGHPASSC"), OscilloscopeControl2::onHighPassUpdate)
  EVT_TEXT_ENTER(XRCID("ID_HIGHPASSFREQTC"), OscilloscopeControl2::onHighPassFreqEnter)
  EVT_UPDATE_UI(XRCID("ID_HIGHPASSFREQTC"), OscilloscopeControl2::onHighPassFreqUpdate)
  EVT_TEXT_ENTER(XRCID("ID_BANDMINHZTC"), OscilloscopeControl2::onBandMinEnter)
  EVT_UPDATE_UI(XRCID("ID_BANDMINHZTC"), OscilloscopeControl2::onBandMinUpdate)
  EVT_TEXT_ENTER(XRCID("ID_BANDMAXHZTC"), OscilloscopeControl2::onBandMaxEnter)
  EVT_UPDATE_UI(XRCID("ID_BANDMAXHZTC"), OscilloscopeControl2::onBandMaxUpdate)
wxEND_EVENT_TABLE()

namespace {

using kvo::findControl;

// Runs parallel to sStippleNames, and the entry's position is also its index in the combo box. A
// new pattern needs an entry at the same place in both tables and a larger literal 4 in
// stippleText and onStippleSelected.
const kvo::StippleType* const sStipples[] = {&kvo::StippleType::sContinuous, &kvo::StippleType::sThick,
                                             &kvo::StippleType::sThin, &kvo::StippleType::sDotted};
// wxTRANSLATE only marks the words for the catalogue. The translation is looked up at run time by
// wxGetTranslation, since this table is filled before a locale is set.
const char* const sStippleNames[] = {wxTRANSLATE("CONTINUOUS"), wxTRANSLATE("THICK"), wxTRANSLATE("THIN"),
                                     wxTRANSLATE("DOTTED")};

wxString frequencyText(double pValue) { return kvo::scientificDisplay(pValue, 3, -3, INT_MAX); }

}  // namespace

// Creates no window; it only gives the pointers a defined null, which the handlers test before
// they touch a widget. wxWidgets' dynamic class creation uses this constructor, and the other one
// delegates to it.
OscilloscopeControl2::OscilloscopeControl2()
    : mToolbook(nullptr),
      mTracksCLB(nullptr),
      mTrackColorFCW(nullptr),
      mStippleTypeCB(nullptr),
      mFilterPage(nullptr),
      mLowPassC(nullptr),
      mLowPassFreqTC(nullptr),
      mHighPassC(nullptr),
      mHighPassFreqTC(nullptr),
      mBandPage(nullptr),
      mBandMinHzTC(nullptr),
      mBandMaxHzTC(nullptr),
      mFilterUnit(nullptr),
      mRMSUnit(nullptr),
      mDeviceWrapper(nullptr) {}

// Two-step creation: the parent must be set before CreateControls, because LoadPanel takes it from
// GetParent() when it creates the real window.
OscilloscopeControl2::OscilloscopeControl2(wxWindow* pParent, wxWindowID, const wxPoint&, const wxSize&, long)
    : OscilloscopeControl2() {
  SetExtraStyle(wxWS_EX_BLOCK_EVENTS);
  SetParent(pParent);
  CreateControls();
  // OR-ed in this time, so extra style bits set while the layout was loaded survive. The flag
  // stops command events of the child controls from travelling on to the parent window.
  SetExtraStyle(GetExtraStyle() | wxWS_EX_BLOCK_EVENTS);
  // Sized to its layout; its minimum follows the layout (its rows as they
  // wrap at the panel's width, a choice widened once drawn).
  if (GetSizer()) GetSizer()->Fit(this);
}

OscilloscopeControl2::~OscilloscopeControl2() {
  // The handlers pushed in CreateControls must come off before the fields are destroyed, which the
  // base class does after this body. A field whose top handler is itself has nothing pushed. The
  // argument true deletes the handler.
  for (wxTextCtrl* lField : {mLowPassFreqTC, mHighPassFreqTC, mBandMinHzTC, mBandMaxHzTC})
    if (lField && lField->GetEventHandler() != lField) lField->PopEventHandler(true);
}

void OscilloscopeControl2::CreateControls() {
  // Fills this existing object from the resource instead of creating a second panel. A failed load
  // is logged and the method goes on.
  if (!wxXmlResource::Get()->LoadPanel(this, GetParent(), wxT("ID_OSCILLOSCOPECONTROL2")))
    wxLogError(wxT("Missing wxXmlResource::Get()->Load() in OnInit()?"));
  mToolbook = findControl<wxNotebook>(*this, "ID_TOOLBOOK1");
  mTracksCLB = findControl<wxCheckListBox>(*this, "ID_TRACKSCLB");
  mTrackColorFCW = findControl<FlatColorWnd>(*this, "ID_TRACKCOLORFCW");
  mStippleTypeCB = findControl<wxComboBox>(*this, "ID_STIPPLETYPECB");
  mFilterPage = findControl<wxPanel>(*this, "ID_PANEL2");
  mLowPassC = findControl<wxCheckBox>(*this, "ID_LOWPASSC");
  mLowPassFreqTC = findControl<wxTextCtrl>(*this, "ID_LOWPASSFREQTC");
  mHighPassC = findControl<wxCheckBox>(*this, "ID_HIGHPASSC");
  mHighPassFreqTC = findControl<wxTextCtrl>(*this, "ID_HIGHPASSFREQTC");
  mBandPage = findControl<wxPanel>(*this, "ID_PANEL21");
  mBandMinHzTC = findControl<wxTextCtrl>(*this, "ID_BANDMINHZTC");
  mBandMaxHzTC = findControl<wxTextCtrl>(*this, "ID_BANDMAXHZTC");
  if (mStippleTypeCB) {
    // Entries from the layout are dropped, so that combo index i is exactly sStipples[i].
    mStippleTypeCB->Clear();
    for (const char* lName : sStippleNames) mStippleTypeCB->Append(wxGetTranslation(lName));
    kvo::fitChoiceToEntries(mStippleTypeCB);
  }
  // One handler for each field, allocated here and deleted by the destructor's
  // PopEventHandler(true).
  for (wxTextCtrl* lField : {mLowPassFreqTC, mHighPassFreqTC, mBandMinHzTC, mBandMaxHzTC})
    if (lField) lField->PushEventHandler(new TextCtrlEventHandler(lField, nullptr, 1));
  // Both tables are emptied and then filled in step: the same index gives a track's id and its
  // visible text. Without the clearing a second call would double the entries.
  mDisplayNames.clear();
  mTrackIds.clear();
  // Ids stay untranslated, as the model knows the tracks by them. The words are marked for the
  // catalogue in Oscilloscope::translateTrackName, which holds the same ten names; a new track
  // name belongs in both places.
  for (const wchar_t* lId : {L"Acceleration X", L"Acceleration Y", L"Acceleration Z", L"Module XY", L"Module XZ",
                             L"Module YZ", L"Module XYZ", L"RMS Velocity X", L"RMS Velocity Y", L"RMS Velocity Z"}) {
    mTrackIds.push_back(lId);
    mDisplayNames.push_back(wxGetTranslation(lId));
  }
}

// The list stores only the translated text, so this lookup is the way back to the model. The first
// match wins, which means that two ids must not share a translation.
std::wstring OscilloscopeControl2::idOfText(const wxString& pText) const {
  const auto lIt = std::find(mDisplayNames.begin(), mDisplayNames.end(), pText);
  return lIt == mDisplayNames.end() ? std::wstring() : mTrackIds[lIt - mDisplayNames.begin()];
}

wxString OscilloscopeControl2::textOfId(const std::wstring& pId) const {
  const auto lIt = std::find(mTrackIds.begin(), mTrackIds.end(), pId);
  return lIt == mTrackIds.end() ? wxString() : mDisplayNames[lIt - mTrackIds.begin()];
}

// Compares patterns by value, not by address, so a copy of a StippleType is found too. A pattern
// outside the four gives an empty text, which updateTrackList shows as an empty choice.
wxString OscilloscopeControl2::stippleText(const kvo::StippleType& pType) {
  for (std::size_t i = 0; i < 4; ++i)
    if (pType == *sStipples[i]) return wxGetTranslation(sStippleNames[i]);
  return wxString();
}

bool OscilloscopeControl2::observe(IObservable* pObservable, const ObserverFlags&) {
  OscilloscopeModel* lModel = dynamic_cast<OscilloscopeModel*>(pObservable);
  if (!lModel) return false;
  // Newness is asked for this observer. Nothing new still counts as handled, so the answer is
  // true.
  if (!lModel->isTracksNew(this)) return true;
  updateTrackList(lModel->getTracks(this));
  const OscilloscopeModel::TrackPtr lSelected = lModel->getSelectedTrack();
  const boost::shared_ptr<SensorDeviceWrapper> lWrapper = lSelected ? lSelected->getSensorDeviceWrapper() : nullptr;
  // The limits follow the device of the selected track. Without a device the fields keep the
  // validator they had. SetValidator clones its argument, so a temporary will do; readFrequency
  // later takes the limits from that clone.
  if (lWrapper && lWrapper->getSensorDevice()) {
    const kvo::Range<float>& rRange = lWrapper->getSensorDevice()->getFrequencyRange();
    for (wxTextCtrl* lField : {mLowPassFreqTC, mHighPassFreqTC})
      if (lField) lField->SetValidator(NumberValidator(rRange.mMin, rRange.mMax, false, wxString(), false));
  }
  Refresh(false);
  return true;
}

// Brings the list in line in two passes instead of refilling it, so rows that stay keep their
// state. With rows X, Y, Z and tracks X, Z, Module XY, the first pass deletes Y, then rows 0 and 1
// match and Module XY is inserted as row 2.
void OscilloscopeControl2::updateTrackList(const boost::shared_ptr<TracksT<float>>& pTracks) {
  if (!pTracks || !mTracksCLB) return;
  const OscilloscopeModel::TrackPtr lSelected = pTracks->getSelectedTrack();
  const std::vector<OscilloscopeModel::TrackPtr> lTracks = pTracks->getTracks();
  const auto lHasId = [&lTracks](const std::wstring& pId) {
    return std::any_of(lTracks.begin(), lTracks.end(), [&pId](const OscilloscopeModel::TrackPtr& rTrack) {
      return rTrack->getId() == pId;
    });
  };
  // The index moves on only when a row stays; after a deletion the next row has slid into position
  // i.
  for (unsigned int i = 0; i < mTracksCLB->GetCount();) {
    if (lHasId(idOfText(mTracksCLB->GetString(i))))
      ++i;
    else
      mTracksCLB->Delete(i);
  }
  if (lTracks.empty()) return;
  for (unsigned int i = 0; i < lTracks.size(); ++i) {
    if (i >= mTracksCLB->GetCount() || idOfText(mTracksCLB->GetString(i)) != lTracks[i]->getId())
      mTracksCLB->Insert(textOfId(lTracks[i]->getId()), i);
    // Check and SetSelection send no events when called from code, so this update does not come
    // back through onTracksToggled or onTracksSelected.
    mTracksCLB->Check(i, lTracks[i]->isVisible());
  }
  if (!lSelected) return;
  const unsigned int lLimit = std::min<unsigned int>(static_cast<unsigned int>(lTracks.size()), mTracksCLB->GetCount());
  for (unsigned int i = 0; i < lLimit; ++i) {
    if (idOfText(mTracksCLB->GetString(i)) != lSelected->getId()) continue;
    if (mTracksCLB->GetSelection() != static_cast<int>(i)) mTracksCLB->SetSelection(i);
    break;
  }
  if (mTrackColorFCW) {
    mTrackColorFCW->setColor(lSelected->getDrawColor());
    mTrackColorFCW->Refresh(false);
  }
  if (mStippleTypeCB) {
    const wxString lText = stippleText(lSelected->getStippleType());
    // An empty text is not searched for; it stands for a pattern outside the table and goes to
    // SetValue below.
    const int lIndex = lText.empty() ? wxNOT_FOUND : mStippleTypeCB->FindString(lText);
    if (lIndex != wxNOT_FOUND)
      mStippleTypeCB->SetSelection(lIndex);
    else
      mStippleTypeCB->SetValue(lText);
  }
}

void OscilloscopeControl2::onTracksSelected(wxCommandEvent&) {
  const boost::shared_ptr<OscilloscopeModel> lModel = getModel();
  if (!lModel || !mTracksCLB || mTracksCLB->GetSelection() == wxNOT_FOUND) return;
  const std::wstring lId = idOfText(mTracksCLB->GetString(mTracksCLB->GetSelection()));
  const boost::shared_ptr<TracksT<float>> lTracks = lModel->getTracks();
  if (!lTracks) return;
  // Looked up before selecting, so an id without a track ends the handler quietly and does not
  // reach the assertion.
  const OscilloscopeModel::TrackPtr lTrack = lTracks->findTrack(lId);
  if (!lTrack) return;
  const bool lSuccess = lTracks->selectTrack(lId);
  KVO_ASSERT(lSuccess, L"Error : cannot set '" << lId << L"' as the selected track!");
  // Must follow selectTrack, because the viewport is fitted to whatever track the model now
  // reports as selected.
  lModel->fitViewport(lModel->getSelectedTrack());
  if (const boost::shared_ptr<OscilloscopeSetting> lSetting = lModel->getSetting())
    lModel->markAsNew(lSetting.get(), true, this);
  if (mTrackColorFCW) {
    mTrackColorFCW->setColor(lTrack->getDrawColor());
    mTrackColorFCW->Refresh(false);
  }
  // The pattern choice is not set in this handler; updateTrackList sets it once observe finds the
  // tracks new.
  lModel->markAsNew(lTracks.get(), true);
}

void OscilloscopeControl2::onTracksToggled(wxCommandEvent& rEvent) {
  const boost::shared_ptr<OscilloscopeModel> lModel = getModel();
  // The event carries the toggled row, which need not be the selected one, so GetSelection would
  // be the wrong source here.
  const int lIndex = rEvent.GetInt();
  if (!lModel || !mTracksCLB || lIndex < 0 || static_cast<unsigned int>(lIndex) >= mTracksCLB->GetCount()) return;
  const bool lChecked = mTracksCLB->IsChecked(lIndex);
  const boost::shared_ptr<TracksT<float>> lTracks = lModel->getTracks();
  const OscilloscopeModel::TrackPtr lTrack = lTracks ? lTracks->findTrack(idOfText(mTracksCLB->GetString(lIndex)))
                                                     : OscilloscopeModel::TrackPtr();
  if (!lTrack) return;
  lTrack->setVisible(lChecked);
  lModel->markAsNew(lTracks.get(), true);
}

void OscilloscopeControl2::onChooseColour(wxCommandEvent&) {
  const boost::shared_ptr<OscilloscopeModel> lModel = getModel();
  const boost::shared_ptr<TracksT<float>> lTracks = lModel ? lModel->getTracks() : nullptr;
  const OscilloscopeModel::TrackPtr lTrack = lTracks ? lTracks->getSelectedTrack() : nullptr;
  if (!lTrack) return;
  wxColourData lData;
  // Offers sixteen greys from black upwards in steps of 16; the last is 240, not white.
  for (int i = 0; i < 16; ++i) lData.SetCustomColour(i, wxColour(16 * i, 16 * i, 16 * i, 255));
  lData.SetColour(ColourPair(lTrack->getDrawColor()).mWxColour);
  // lData goes in with the current colour and comes back with the chosen one. A cancelled dialog
  // leaves the track unchanged and notifies nobody.
  if (!kvo::userDialogs().colourDialog(this, lData, wxT("Choose the track colour"))) return;
  lTrack->setDrawColor(ColourPair(lData.GetColour()).mColor);
  lModel->markAsNew(lTracks.get(), true);
}

void OscilloscopeControl2::onStippleSelected(wxCommandEvent&) {
  const boost::shared_ptr<OscilloscopeModel> lModel = getModel();
  const boost::shared_ptr<TracksT<float>> lTracks = lModel ? lModel->getTracks() : nullptr;
  const OscilloscopeModel::TrackPtr lTrack = lTracks ? lTracks->getSelectedTrack() : nullptr;
  if (!lTrack || !mStippleTypeCB) return;
  const int lIndex = mStippleTypeCB->GetSelection();
  // The index is a position in sStipples, so 2 means sThin. It is negative when no entry is
  // selected.
  if (lIndex < 0 || lIndex >= 4) return;
  lTrack->setStippleType(*sStipples[lIndex]);
  lModel->markAsNew(lTracks.get(), true);
}

// ---------------------------------------------------------------- units

bool OscilloscopeControl2::ownerReady() {
  // The wrapper is kept from the first time the owner has one, but its network and the owner's
  // signal are tested anew on each call, so the answer can turn true later.
  OscilloscopePanel* lPanel = dynamic_cast<OscilloscopePanel*>(GetParent());
  TimePageSource* lOwner = lPanel ? lPanel->getOwner() : nullptr;
  if (!lOwner) return false;
  if (!mDeviceWrapper) mDeviceWrapper = lOwner->getPageDevice();
  return mDeviceWrapper && mDeviceWrapper->getNetwork() && lOwner->hasSignal();
}

IIRUnit* OscilloscopeControl2::findIIRUnit() {
  // Once found, the unit is returned without asking the owner again, so it must stay alive as long
  // as this panel uses it. A null result is not remembered and the search is repeated on the next
  // call.
  if (mFilterUnit) return mFilterUnit;
  if (!ownerReady()) return nullptr;
  // The cast and the owner need no test here, as ownerReady has just succeeded on the same chain.
  mFilterUnit = dynamic_cast<OscilloscopePanel*>(GetParent())->getOwner()->getFilterUnit();
  return mFilterUnit;
}

RMSUnit* OscilloscopeControl2::findRMSUnit() {
  if (mRMSUnit) return mRMSUnit;
  if (!ownerReady()) return nullptr;
  mRMSUnit = dynamic_cast<OscilloscopePanel*>(GetParent())->getOwner()->getRMSUnit();
  return mRMSUnit;
}

void OscilloscopeControl2::onLowPassUpdate(wxUpdateUIEvent& rEvent) {
  // wxWidgets sends update events repeatedly while idle, so the box comes alive by itself once the
  // unit exists. Its tick is read from the unit and also shows changes made elsewhere.
  IIRUnit* lUnit = findIIRUnit();
  rEvent.Enable(lUnit != nullptr);
  if (lUnit) rEvent.Check(lUnit->isLowPassFilterEnabled());
}

void OscilloscopeControl2::onHighPassUpdate(wxUpdateUIEvent& rEvent) {
  IIRUnit* lUnit = findIIRUnit();
  rEvent.Enable(lUnit != nullptr);
  if (lUnit) rEvent.Check(lUnit->isHighPassFilterEnabled());
}

void OscilloscopeControl2::onLowPassClick(wxCommandEvent& rEvent) {
  if (IIRUnit* lUnit = findIIRUnit()) lUnit->setLowPassFilterEnabled(rEvent.IsChecked());
}

void OscilloscopeControl2::onHighPassClick(wxCommandEvent& rEvent) {
  if (IIRUnit* lUnit = findIIRUnit()) lUnit->setHighPassFilterEnabled(rEvent.IsChecked());
}

void OscilloscopeControl2::frequencyUpdate(wxUpdateUIEvent& rEvent, wxTextCtrl* pField, bool pLowPass) {
  IIRUnit* lUnit = findIIRUnit();
  if (!lUnit) {
    rEvent.Enable(false);
    return;
  }
  // The field can be edited only while its filter is on, but the stored frequency is passed to
  // mKeeper in either state.
  rEvent.Enable(pLowPass ? lUnit->isLowPassFilterEnabled() : lUnit->isHighPassFilterEnabled());
  if (pField)
    mKeeper.setValue(frequencyText(pLowPass ? lUnit->getLowPassFrequency() : lUnit->getHighPassFrequency()), pField);
}

void OscilloscopeControl2::onLowPassFreqUpdate(wxUpdateUIEvent& rEvent) {
  frequencyUpdate(rEvent, mLowPassFreqTC, true);
}

void OscilloscopeControl2::onHighPassFreqUpdate(wxUpdateUIEvent& rEvent) {
  frequencyUpdate(rEvent, mHighPassFreqTC, false);
}

// A typed frequency within the device's range once the field's validator
// has it, not below 0; a filter's corner above 0 (a corner at 0 Hz filters
// nothing or everything). The field is named by the label pLabelName. A
// refusal shows the stored values again.
bool OscilloscopeControl2::readFrequency(wxTextCtrl* pField, const char* pLabelName, bool pCorner, double& rValue) {
  if (!pField) return false;
  wxWindow* lLabel = FindWindow(XRCID(pLabelName));
  kvo::NumberField lField(lLabel ? lLabel->GetLabel() : wxString());
  lField.from(0.0).within(pField->GetValidator());
  // The strict bound is added only if the lower limit so far is not positive: a limit of 2 Hz
  // already keeps 0 out, a limit of 0 does not.
  if (pCorner && !(lField.minimum() > 0.0)) lField.above(0.0);
  if (lField.takeFrom(pField, rValue, this)) return true;
  // Sends update events to the child windows at once, and their handlers put the units'
  // frequencies back into the fields.
  UpdateWindowUI(wxUPDATE_UI_RECURSE);
  return false;
}

void OscilloscopeControl2::onLowPassFreqEnter(wxCommandEvent&) {
  double lValue = 0.0;
  IIRUnit* lUnit = findIIRUnit();
  // The unit is tested first, so without one the field is not read and no message about its
  // content can appear. The filter's check box serves as the label that names the field.
  if (lUnit && readFrequency(mLowPassFreqTC, "ID_LOWPASSC", true, lValue)) lUnit->setLowPassFrequency(lValue);
}

void OscilloscopeControl2::onHighPassFreqEnter(wxCommandEvent&) {
  double lValue = 0.0;
  IIRUnit* lUnit = findIIRUnit();
  if (lUnit && readFrequency(mHighPassFreqTC, "ID_HIGHPASSC", true, lValue)) lUnit->setHighPassFrequency(lValue);
}

void OscilloscopeControl2::bandUpdate(wxUpdateUIEvent& rEvent, wxTextCtrl* pField, bool pLow) {
  RMSUnit* lUnit = findRMSUnit();
  if (!lUnit) {
    rEvent.Enable(false);
    return;
  }
  if (pField) mKeeper.setValue(frequencyText(pLow ? lUnit->getLowFrequency() : lUnit->getHighFrequency()), pField);
}

void OscilloscopeControl2::onBandMinUpdate(wxUpdateUIEvent& rEvent) { bandUpdate(rEvent, mBandMinHzTC, true); }

void OscilloscopeControl2::onBandMaxUpdate(wxUpdateUIEvent& rEvent) { bandUpdate(rEvent, mBandMaxHzTC, false); }

void OscilloscopeControl2::onBandMinEnter(wxCommandEvent&) {
  double lValue = 0.0;
  RMSUnit* lUnit = findRMSUnit();
  // pCorner is false for the band, so 0 Hz is accepted as a limit here, unlike for a filter. The
  // checked double is narrowed to the float the unit takes.
  if (lUnit && readFrequency(mBandMinHzTC, "ID_BANDMINHZST", false, lValue)) lUnit->setLowFrequency(static_cast<float>(lValue));
}

void OscilloscopeControl2::onBandMaxEnter(wxCommandEvent&) {
  double lValue = 0.0;
  RMSUnit* lUnit = findRMSUnit();
  if (lUnit && readFrequency(mBandMaxHzTC, "ID_BANDMAXHZST", false, lValue)) lUnit->setHighFrequency(static_cast<float>(lValue));
}
