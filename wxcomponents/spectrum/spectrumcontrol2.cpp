/*
 * Shows a model's spectra as a checkable list and lets the user change the selected spectrum's
 * colour and draw mode, the Y and X units, the Y scale, the dB reference level and the display of
 * the overall value. Control runs in a loop: observe copies the model's state into the widgets,
 * while the event handlers write a user's choice into the model and then announce it. The bar
 * keeps little state of its own; the most delicate part is the list of ids that runs parallel to
 * the rows of the check list. CreateControls has to run before the widgets can be used, since the
 * widget pointers start out null.
 */
#include "wxcomponents/spectrum/spectrumcontrol2.h"

#include "wxcomponents/widgets/componentsmisc.h"
#include "wxcomponents/widgets/flatcolorwnd.h"
#include "wxcomponents/widgets/numberfield.h"
#include "wxcomponents/widgets/textctrleventhandler.h"
#include "wxcomponents/widgets/userdialogs.h"
#include "wxcomponents/widgets/xrcchild.h"
#include "wxcomponents/spectrum/spectrumlabels.h"
#include "wxcomponents/widgets/barlayout.h"

#include "rizazureva/foundation/log.h"
#include "rizazureva/foundation/unicode.h"

#include <wx/checklst.h>
#include <wx/colordlg.h>
#include <wx/combobox.h>
#include <wx/log.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>
#include <wx/xrc/xmlres.h>

#include <algorithm>
#include <climits>

// Creation by class name goes through the default constructor, which makes no widgets;
// CreateControls is called by the constructor that takes a parent.
wxIMPLEMENT_DYNAMIC_CLASS(SpectrumControl2, wxPanel);

// The check list sends two separate events: picking a row changes the selected spectrum, ticking
// its box changes that row's visibility. The names must match those in the resource and those
// looked up in CreateControls.
wxBEGIN_EVENT_TABLE(SpectrumControl2, wxPanel)
  EVT_LISTBOX(XRCID("ID_SPECTRUMSCLB"), SpectrumControl2::OnSpectrumsclbSelected)
  EVT_CHECKLISTBOX(XRCID("ID_SPECTRUMSCLB"), SpectrumControl2::OnSpectrumsclbToggled)
  EVT_BUTTON(XRCID("ID_CHOOSECOLORBT"), SpectrumControl2::OnChoosecolorbtClick)
  EVT_COMBOBOX(XRCID("ID_COMBOBOX1"), SpectrumControl2::OnCombobox1Selected)
  EVT_COMBOBOX(XRCID("ID_YSCALECB"), SpectrumControl2::OnYscalecbSelected)
  EVT_COMBOBOX(XRCID("ID_YMEASUREMENTUNITCB"), SpectrumControl2::OnYmeasurementunitcbSelected)
  EVT_COMBOBOX(XRCID("ID_XMEASUREMENTUNITCB"), SpectrumControl2::OnXmeasurementunitcbSelected)
  EVT_TEXT_ENTER(XRCID("ID_DBREFLEVELTC"), SpectrumControl2::OnDbrefleveltcEnter)
  EVT_COMBOBOX(XRCID("IDSC2_SHOWOVERALL"), SpectrumControl2::OnShowoverallSelected)
wxEND_EVENT_TABLE()

namespace {

using kvo::findControl;

// The order is a contract: CreateControls appends the entries in this order and
// OnCombobox1Selected uses the picked position as an index here. SpectrumDrawModeType::indexOf
// must yield the same positions, as updateSpectrums selects by it.
const kvo::SpectrumDrawModeType sDrawModes[] = {kvo::SpectrumDrawModeType::sLine, kvo::SpectrumDrawModeType::sBar};
// Position 0 is linear and 1 logarithmic; observe repeats these two numbers by hand, so a change
// of order or a new scale must be made there and in OnYscalecbSelected too.
const kvo::YScaleType sYScales[] = {kvo::YScaleType::sLinear, kvo::YScaleType::sLogarithmic};

// The unit families of the Y-unit choice.
const std::vector<std::vector<wxString>>& unitFamilies() {
  // Each row holds units of one quantity: acceleration, velocity, displacement. No unit stands in
  // two rows, so a spectrum's unit picks at most one. The text is compared exactly with the
  // spectrum's target unit, so spelling and the superscript character matter.
  static const std::vector<std::vector<wxString>> sFamilies{
      {wxString::FromUTF8("m/s\xc2\xb2"), wxT("g"), wxString::FromUTF8("in/s\xc2\xb2")},
      {wxT("mm/s"), wxT("in/s")},
      {wxString::FromUTF8("\xc2\xb5m"), wxT("mm"), wxT("in")}};
  return sFamilies;
}

wxString yScaleLabel(const kvo::YScaleType& pType) {
  if (pType == kvo::YScaleType::sLinear) return _("LINEAR");
  if (pType == kvo::YScaleType::sLogarithmic) return _("LOGARITHMIC");
  return wxString();
}

}  // namespace

wxString spectrumDrawModeLabel(const kvo::SpectrumDrawModeType& pMode) {
  if (pMode == kvo::SpectrumDrawModeType::sLine) return _("LINE");
  if (pMode == kvo::SpectrumDrawModeType::sBar) return _("BAR");
  return wxString();
}

// Selects an entry only when the text differs from the one last given for this choice, and returns
// whether it did so. The comparison is with the remembered text, not with what the widget shows.
// An index past the end, such as ~0u, leaves the selection alone, but the text is still remembered
// and true returned.
bool ChoiceEntries::selectByText(const wxString& pText, unsigned int pIndex, wxControlWithItems* pChoice) {
  if (!pChoice) return false;
  wxString& rLast = mTexts[pChoice];
  if (rLast == pText) return false;
  if (pIndex < pChoice->GetCount()) pChoice->SetSelection(static_cast<int>(pIndex));
  rLast = pText;
  return true;
}

SpectrumControl2::SpectrumControl2()
    : mSpectrumsCLB(nullptr),
      mSpectrumColorFCW(nullptr),
      mDrawModeCB(nullptr),
      mYScaleCB(nullptr),
      mYUnitCB(nullptr),
      mXUnitCB(nullptr),
      mDbRefLevelTC(nullptr),
      mShowOverallCB(nullptr) {}

// Only the parent is used; id, position, size and style are ignored, as the layout comes from the
// resource. The delegated constructor nulls the pointers first.
SpectrumControl2::SpectrumControl2(wxWindow* pParent, wxWindowID, const wxPoint&, const wxSize&, long)
    : SpectrumControl2() {
  // Keeps command events of the child widgets from propagating past this panel to its parent.
  SetExtraStyle(wxWS_EX_BLOCK_EVENTS);
  // Must come before CreateControls, which passes GetParent() to the resource loader.
  SetParent(pParent);
  CreateControls();
  // Sized to its layout; its minimum follows the layout (its rows as they
  // wrap at the panel's width, a choice widened once drawn).
  if (GetSizer()) GetSizer()->Fit(this);
}

SpectrumControl2::~SpectrumControl2() {
  // Removes and deletes the handler pushed in CreateControls. This has to happen here, while the
  // text field still exists: child windows are destroyed later, by the base class, and wxWidgets
  // requires pushed handlers to be gone by then. The comparison skips a field that has no pushed
  // handler.
  if (mDbRefLevelTC && mDbRefLevelTC->GetEventHandler() != mDbRefLevelTC) mDbRefLevelTC->PopEventHandler(true);
}

void SpectrumControl2::CreateControls() {
  // Loads the layout into this existing object, so the lookups below find its children only after
  // this call. A failure is logged and the method goes on, which is why the widgets are tested for
  // null before use.
  if (!wxXmlResource::Get()->LoadPanel(this, GetParent(), wxT("ID_SPECTRUMCONTROL2")))
    wxLogError(wxT("Missing wxXmlResource::Get()->Load() in OnInit()?"));
  mSpectrumsCLB = findControl<wxCheckListBox>(*this, "ID_SPECTRUMSCLB");
  mSpectrumColorFCW = findControl<FlatColorWnd>(*this, "ID_SPECTRUMCOLORFCW");
  mDrawModeCB = findControl<wxComboBox>(*this, "ID_COMBOBOX1");
  mYScaleCB = findControl<wxComboBox>(*this, "ID_YSCALECB");
  mYUnitCB = findControl<wxComboBox>(*this, "ID_YMEASUREMENTUNITCB");
  mXUnitCB = findControl<wxComboBox>(*this, "ID_XMEASUREMENTUNITCB");
  mDbRefLevelTC = findControl<wxTextCtrl>(*this, "ID_DBREFLEVELTC");
  mShowOverallCB = findControl<wxComboBox>(*this, "IDSC2_SHOWOVERALL");
  // The entries of this choice come from the resource and are not refilled here, unlike those of
  // the next three. OnShowoverallSelected and observe compare them with the translated "Show" and
  // "Hide", so the texts must agree.
  kvo::fitChoiceToEntries(mShowOverallCB);
  if (mYScaleCB) {
    mYScaleCB->Clear();
    for (const kvo::YScaleType& rType : sYScales) mYScaleCB->Append(yScaleLabel(rType));
    kvo::fitChoiceToEntries(mYScaleCB);
  }
  // The labels are stored before the X-unit choice is filled, because getXMeasurementUnitLabel
  // reads this map and returns an empty text for a missing unit.
  mXUnitLabels[kvo::SpectrumXMeasurementUnit::sRPM.getValue()] =
      spectrumXMeasurementUnitLabel(kvo::SpectrumXMeasurementUnit::sRPM);
  mXUnitLabels[kvo::SpectrumXMeasurementUnit::sHz.getValue()] =
      spectrumXMeasurementUnitLabel(kvo::SpectrumXMeasurementUnit::sHz);
  if (mXUnitCB) {
    mXUnitCB->Clear();
    mXUnitCB->Append(getXMeasurementUnitLabel(kvo::SpectrumXMeasurementUnit::sRPM));
    mXUnitCB->Append(getXMeasurementUnitLabel(kvo::SpectrumXMeasurementUnit::sHz));
    kvo::fitChoiceToEntries(mXUnitCB);
  }
  if (mDrawModeCB) {
    mDrawModeCB->Clear();
    for (const kvo::SpectrumDrawModeType& rMode : sDrawModes) mDrawModeCB->Append(spectrumDrawModeLabel(rMode));
    kvo::fitChoiceToEntries(mDrawModeCB);
  }
  if (mDbRefLevelTC) {
    // The handler is allocated here and stays on the field until the destructor pops and deletes
    // it.
    mDbRefLevelTC->PushEventHandler(new TextCtrlEventHandler(mDbRefLevelTC, nullptr, 1));
    // These limits serve twice: OnDbrefleveltcEnter takes its bounds from this validator and
    // additionally excludes 0.
    mDbRefLevelTC->SetValidator(NumberValidator(0.0, 1000.0, false, wxString(), false));
  }
  // Fills two parallel lists: the label at a position belongs to the name at the same position,
  // and the lookups below index one by the other.
  spectrumNamesAndLabels(mSpectrumNames, mSpectrumLabels);
}

wxString SpectrumControl2::getSpectrumLabel(const std::wstring& pName) const {
  for (std::size_t i = 0; i < mSpectrumNames.size(); ++i)
    if (mSpectrumNames[i] == pName) return mSpectrumLabels[i];
  // Other spectra (a platform page's "X", "Y", "Z", a vibrometer's): their
  // translation, else the name itself.
  return wxGetTranslation(wxString(pName));
}

// Reverses getSpectrumLabel: first the known labels, then the ids now in the list, whose labels
// are worked out again for the comparison. The first match wins if two labels are equal; no match
// gives an empty name.
std::wstring SpectrumControl2::getSpectrumName(const wxString& pLabel) const {
  for (std::size_t i = 0; i < mSpectrumLabels.size(); ++i)
    if (mSpectrumLabels[i] == pLabel) return mSpectrumNames[i];
  for (const std::wstring& rId : mItemIds)
    if (getSpectrumLabel(rId) == pLabel) return rId;
  return std::wstring();
}

wxString SpectrumControl2::getXMeasurementUnitLabel(const kvo::SpectrumXMeasurementUnit& pUnit) const {
  const auto lIt = mXUnitLabels.find(pUnit.getValue());
  return lIt == mXUnitLabels.end() ? wxString() : lIt->second;
}

// Finds the unit by comparing displayed labels, so it depends on the map filled in CreateControls.
// A text that matches neither label gives sNone.
kvo::SpectrumXMeasurementUnit SpectrumControl2::getXMeasurementUnit(const wxString& pLabel) const {
  for (const kvo::SpectrumXMeasurementUnit& rUnit :
       {kvo::SpectrumXMeasurementUnit::sRPM, kvo::SpectrumXMeasurementUnit::sHz})
    if (getXMeasurementUnitLabel(rUnit) == pLabel) return rUnit;
  return kvo::SpectrumXMeasurementUnit::sNone;
}

// Translates a row number to the spectrum's id. Rows show translated labels, so the id cannot be
// read back from the widget. A negative or too large row gives an empty id.
std::wstring SpectrumControl2::getItemId(int pItem) const {
  return pItem >= 0 && static_cast<std::size_t>(pItem) < mItemIds.size() ? mItemIds[pItem] : std::wstring();
}

// The handlers change the shared spectrum objects in place, so this call is what announces the
// change; it belongs after the last write.
void SpectrumControl2::notifySpectrums(SpectrumModel& rModel) {
  const boost::shared_ptr<Spectrums> lSpectrums = rModel.getSpectrums();
  if (lSpectrums) rModel.markAsNew(lSpectrums.get(), true, nullptr);
}

void SpectrumControl2::notifySetting(SpectrumModel& rModel) {
  const boost::shared_ptr<SpectrumViewSetting> lSetting = rModel.getSetting();
  if (lSetting) rModel.markAsNew(lSetting.get(), true, nullptr);
}

// Spectra and setting are checked separately, so a change of one does not rewrite the widgets of
// the other. Returns false only when there is no model.
bool SpectrumControl2::observe(IObservable*, const ObserverFlags&) {
  const boost::shared_ptr<SpectrumModel> lModel = getModel();
  if (!lModel) return false;
  if (lModel->isSpectrumsNew(this)) {
    const boost::shared_ptr<Spectrums> lSpectrums = lModel->getSpectrums(this);
    if (lSpectrums) updateSpectrums(*lSpectrums);
    Refresh(false);
  }
  if (lModel->isSettingNew(this)) {
    const boost::shared_ptr<SpectrumViewSetting> lSetting = lModel->getSetting(this);
    if (lSetting) {
      showDbReference(*lSetting);
      // Read-only boxes: select by item text.
      if (mXUnitCB) mXUnitCB->SetStringSelection(getXMeasurementUnitLabel(lSetting->getXMeasurementUnit()));
      const kvo::YScaleType& rType = lSetting->getYScaleType();
      // Any scale other than the two known ones gives ~0u, which lies beyond the entries, so
      // selectByText leaves the shown selection as it is.
      const unsigned int lIndex =
          rType == kvo::YScaleType::sLogarithmic ? 1u : (rType == kvo::YScaleType::sLinear ? 0u : ~0u);
      mChoiceKeeper.selectByText(yScaleLabel(rType), lIndex, mYScaleCB);
      if (mShowOverallCB) mShowOverallCB->SetStringSelection(lSetting->isShowOverall() ? _("Show") : _("Hide"));
    }
  }
  return true;
}

// Brings the rows in line with the model by removing and inserting single rows instead of
// refilling the list. The widget and mItemIds must change together, at the same position, or later
// clicks would reach the wrong spectrum. Setting ticks and selections from code raises no command
// event in wxWidgets, so this does not run the handlers.
void SpectrumControl2::updateSpectrums(Spectrums& rSpectrums) {
  if (!mSpectrumsCLB) return;
  const boost::shared_ptr<Spectrum> lSelected = rSpectrums.getSelectedSpectrum();
  const std::vector<boost::shared_ptr<Spectrum>> lList = rSpectrums.getSpectrums();
  auto lHasId = [&lList](const std::wstring& pId) {
    return std::any_of(lList.begin(), lList.end(),
                       [&pId](const boost::shared_ptr<Spectrum>& p) { return p->getId() == pId; });
  };
  // Drops rows whose spectrum is gone. The index advances only when a row is kept, because a
  // deletion moves the next row into the same position.
  for (unsigned int i = 0; i < mSpectrumsCLB->GetCount();) {
    if (!lHasId(getItemId(static_cast<int>(i)))) {
      mSpectrumsCLB->Delete(i);
      mItemIds.erase(mItemIds.begin() + i);
    } else {
      ++i;
    }
  }
  // Adds missing rows at the model's position. With rows A, B, C and a model of A, C, D, the loop
  // above leaves A, C; here positions 0 and 1 match, and position 2 is past the end, so D is
  // inserted there. The tick is rewritten for every spectrum, new or not, so the model's
  // visibility wins.
  for (unsigned int j = 0; j < lList.size(); ++j) {
    const std::wstring& rId = lList[j]->getId();
    if (j >= mSpectrumsCLB->GetCount() || getItemId(static_cast<int>(j)) != rId) {
      mSpectrumsCLB->Insert(getSpectrumLabel(rId), j);
      mItemIds.insert(mItemIds.begin() + j, rId);
    }
    mSpectrumsCLB->Check(j, lList[j]->Visible);
  }
  // Without a selected spectrum the colour, draw mode and Y unit keep showing their former values.
  if (!lSelected) return;
  for (unsigned int i = 0; i < mItemIds.size(); ++i) {
    if (mItemIds[i] != lSelected->getId()) continue;
    if (mSpectrumsCLB->GetSelection() != static_cast<int>(i)) mSpectrumsCLB->SetSelection(static_cast<int>(i));
    break;
  }
  if (mSpectrumColorFCW) {
    mSpectrumColorFCW->setColor(lSelected->DrawColor);
    mSpectrumColorFCW->Refresh();
  }
  mChoiceKeeper.selectByText(spectrumDrawModeLabel(lSelected->DrawMode),
                             kvo::SpectrumDrawModeType::indexOf(lSelected->DrawMode), mDrawModeCB);
  if (!mYUnitCB) return;
  // The choice offers only the family of the selected spectrum's target unit: for "g" these are
  // the three acceleration units, for "mm/s" the two velocity units. It is refilled each time
  // because another spectrum may belong to another family. A unit in no family leaves it empty and
  // trips the assertion.
  mYUnitCB->Clear();
  const wxString lUnit(lSelected->getTargetMeasureUnit());
  bool lFound = false;
  for (const std::vector<wxString>& rFamily : unitFamilies()) {
    if (std::find(rFamily.begin(), rFamily.end(), lUnit) == rFamily.end()) continue;
    for (const wxString& rEntry : rFamily) mYUnitCB->Append(rEntry);
    lFound = true;
  }
  KVO_ASSERT(lFound, "");
  kvo::fitChoiceToEntries(mYUnitCB);
  mYUnitCB->SetStringSelection(lUnit);
}

// Finds the spectrum by the row's id before selecting it, so a row without a matching spectrum
// changes nothing. The colour field is updated at once, ahead of the notification.
void SpectrumControl2::OnSpectrumsclbSelected(wxCommandEvent& rEvent) {
  const boost::shared_ptr<SpectrumModel> lModel = getModel();
  const boost::shared_ptr<Spectrums> lSpectrums = lModel ? lModel->getSpectrums() : nullptr;
  if (!lSpectrums || rEvent.GetInt() < 0) return;
  const std::wstring lName = getItemId(rEvent.GetInt());
  const boost::shared_ptr<Spectrum> lSpectrum = lSpectrums->findSpectrum(lName);
  if (!lSpectrum) return;
  const bool lSuccess = lSpectrums->selectSpectrum(lName);
  KVO_ASSERT(lSuccess, L"Error : cannot set '" << lName << L"' as the selected spectrum!");
  if (mSpectrumColorFCW) mSpectrumColorFCW->setColor(lSpectrum->DrawColor);
  notifySpectrums(*lModel);
}

void SpectrumControl2::OnSpectrumsclbToggled(wxCommandEvent& rEvent) {
  // Lets the event go on to further handlers after this one.
  rEvent.Skip();
  const boost::shared_ptr<SpectrumModel> lModel = getModel();
  const boost::shared_ptr<Spectrums> lSpectrums = lModel ? lModel->getSpectrums() : nullptr;
  if (!lSpectrums || !mSpectrumsCLB || rEvent.GetInt() < 0) return;
  const boost::shared_ptr<Spectrum> lSpectrum = lSpectrums->findSpectrum(getItemId(rEvent.GetInt()));
  if (!lSpectrum) return;
  // The box has already changed when the event arrives, so its state is the new visibility. The
  // toggled row need not be the selected one, and the selection is left alone.
  lSpectrum->Visible = mSpectrumsCLB->IsChecked(static_cast<unsigned int>(rEvent.GetInt()));
  notifySpectrums(*lModel);
}

void SpectrumControl2::OnChoosecolorbtClick(wxCommandEvent&) {
  const boost::shared_ptr<SpectrumModel> lModel = getModel();
  const boost::shared_ptr<Spectrum> lSpectrum = lModel ? lModel->getSelectedSpectrum() : nullptr;
  if (!lSpectrum) return;
  wxColourData lData;
  lData.SetChooseFull(true);
  // Presets sixteen greys in steps of 16, from black at 0 to 240 for the last.
  for (int i = 0; i < 16; ++i) lData.SetCustomColour(i, wxColour(16 * i, 16 * i, 16 * i, 255));
  const kvo::Color& rColor = lSpectrum->DrawColor;
  lData.SetColour(wxColour(rColor.getRedByte(), rColor.getGreenByte(), rColor.getBlueByte()));
  // A cancelled dialog returns here, before the spectrum is touched.
  if (!kvo::userDialogs().colourDialog(this, lData, _("Choose the spectrum colour"))) return;
  const wxColour lChosen = lData.GetColour();
  // Converts bytes to fractions: 255 becomes 1.0 and 51 becomes 0.2. The float divisor matters, as
  // an integer division would turn everything below 255 into 0.
  lSpectrum->DrawColor = kvo::Color(lChosen.Red() / 255.0f, lChosen.Green() / 255.0f, lChosen.Blue() / 255.0f,
                                    lChosen.Alpha() / 255.0f);
  notifySpectrums(*lModel);
}

void SpectrumControl2::OnCombobox1Selected(wxCommandEvent& rEvent) {
  const boost::shared_ptr<SpectrumModel> lModel = getModel();
  const boost::shared_ptr<Spectrum> lSpectrum = lModel ? lModel->getSelectedSpectrum() : nullptr;
  // The range test protects the index into the two draw modes; a selection of -1 means that no
  // entry is chosen.
  if (!lSpectrum || rEvent.GetSelection() < 0 || rEvent.GetSelection() > 1) return;
  lSpectrum->DrawMode = sDrawModes[rEvent.GetSelection()];
  notifySpectrums(*lModel);
}

void SpectrumControl2::OnYscalecbSelected(wxCommandEvent& rEvent) {
  const boost::shared_ptr<SpectrumModel> lModel = getModel();
  const boost::shared_ptr<SpectrumViewSetting> lSetting = lModel ? lModel->getSetting() : nullptr;
  if (!lSetting) return;
  const int i = rEvent.GetSelection();
  // Picking entry 1 stores logarithmic; a position outside the two entries, such as -1, stores
  // sInvalid instead of reading past the array.
  lSetting->setYScaleType(i == 0 || i == 1 ? sYScales[i] : kvo::YScaleType::sInvalid);
  notifySetting(*lModel);
}

void SpectrumControl2::OnYmeasurementunitcbSelected(wxCommandEvent& rEvent) {
  const boost::shared_ptr<SpectrumModel> lModel = getModel();
  const boost::shared_ptr<Spectrums> lSpectrums = lModel ? lModel->getSpectrums() : nullptr;
  if (!lSpectrums || lSpectrums->getSpectrums().empty()) return;
  const wxString lUnit = rEvent.GetString();
  // The unit is applied to all the spectra, not just the selected one. A spectrum with no
  // conversion from its own MeasureUnit keeps its former target. The test starts from MeasureUnit,
  // which stays unchanged here, so earlier picks do not affect it.
  for (const boost::shared_ptr<Spectrum>& rSpectrum : lSpectrums->getSpectrums())
    if (kvo::findUnitConversion(wxString(rSpectrum->MeasureUnit), lUnit) != kvo::invalidUnitConversion())
      rSpectrum->setTargetMeasureUnit(lUnit.ToStdWstring());
  notifySpectrums(*lModel);
}

void SpectrumControl2::OnXmeasurementunitcbSelected(wxCommandEvent& rEvent) {
  const boost::shared_ptr<SpectrumModel> lModel = getModel();
  const boost::shared_ptr<SpectrumViewSetting> lSetting = lModel ? lModel->getSetting() : nullptr;
  if (!lSetting) return;
  lSetting->setXMeasurementUnit(getXMeasurementUnit(rEvent.GetString()));
  notifySetting(*lModel);
}

// Called by observe for a new setting and by OnDbrefleveltcEnter after a refused entry, to show
// the stored level.
void SpectrumControl2::showDbReference(const SpectrumViewSetting& pSetting) {
  // Five significant digits: a reference of 1e-6 shows as such, not as 0.
  if (mDbRefLevelTC)
    mTextKeeper.setValue(kvo::scientificDisplay(pSetting.getDbReferenceLevel(), 5, -3, INT_MAX), mDbRefLevelTC);
}

void SpectrumControl2::OnDbrefleveltcEnter(wxCommandEvent& rEvent) {
  const boost::shared_ptr<SpectrumModel> lModel = getModel();
  const boost::shared_ptr<SpectrumViewSetting> lSetting = lModel ? lModel->getSetting() : nullptr;
  if (!lSetting || !mDbRefLevelTC) return;
  // A reference of 0 or less makes every level infinite.
  wxWindow* lLabel = FindWindow(XRCID("ID_DBREFLEVELST"));
  // The label's text names the field, or an empty text if the label is not found. The validator's
  // range of 0 to 1000 is narrowed by the strict lower bound: 0 is refused, 0.001 passes.
  const kvo::NumberField lField = kvo::NumberField(lLabel ? lLabel->GetLabel() : wxString())
                                      .within(mDbRefLevelTC->GetValidator())
                                      .above(0.0);
  double lValue = 0.0;
  // The model is changed only if the number is accepted. It is set through the model's own method,
  // so no notifySetting call follows here as in the other setting handlers.
  if (lField.takeFrom(mDbRefLevelTC, rEvent.GetString(), lValue, this))
    lModel->setDbReferenceLevel(static_cast<float>(lValue));
  else
    showDbReference(*lSetting);
}

void SpectrumControl2::OnShowoverallSelected(wxCommandEvent& rEvent) {
  const boost::shared_ptr<SpectrumModel> lModel = getModel();
  const boost::shared_ptr<SpectrumViewSetting> lSetting = lModel ? lModel->getSetting() : nullptr;
  if (!lSetting) return;
  // Compares translated text, not a position: anything but the translated "Show" counts as hidden.
  lSetting->setShowOverall(rEvent.GetString() == _("Show"));
  lModel->markAsNew(lSetting.get(), true, this);
}
