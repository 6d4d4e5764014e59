/*
 * Shows the program's global settings in a dialog laid out by XRC and writes them back on Apply or
 * OK. Values travel from GlobalSetting into member variables as display texts, from there through
 * validators into the controls, and back the same way; the time view buffer and the maximum
 * frequency skip the members and use their controls directly. Before anything is stored, the
 * entries are checked against one table of number fields, so a refused entry leaves the settings
 * as they were. The buttons and the close box hide the dialog rather than destroy it, so its
 * members live on between showings.
 */
#include "wxcomponents/shell/globalsettingsdialog.h"

#include "wxcomponents/widgets/colourpair.h"
#include "wxcomponents/widgets/componentsmisc.h"
#include "wxcomponents/widgets/flatcolorwnd.h"
#include "wxcomponents/widgets/numberfield.h"
#include "wxcomponents/widgets/textctrleventhandler.h"
#include "wxcomponents/widgets/userdialogs.h"
#include "wxcomponents/shell/valuevalidators.h"
#include "wxcomponents/project/fftsignal.h"
#include "wxcomponents/spectrum/spectrumlabels.h"

#include "rizazureva/foundation/globalsetting.h"
#include "rizazureva/foundation/log.h"
#include "rizazureva/foundation/misc.h"
#include "rizazureva/foundation/unicode.h"

#include <wx/checkbox.h>
#include <wx/colordlg.h>
#include <wx/combobox.h>
#include <wx/intl.h>
#include <wx/log.h>
#include <wx/msgdlg.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/valgen.h>
#include <wx/valtext.h>
#include <wx/xrc/xmlres.h>

#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace {

wxString numberDisplay(double pValue, unsigned pPrecision) {
  return kvo::scientificDisplay(pValue, pPrecision, -3, kvo::Math<int>::highest());
}

// Ten items cover the weights from 1 down to 1/10; updateFromGlobalSettings selects nothing for a
// smaller stored weight.
constexpr unsigned int sAveragingItems = 10;

// The pointer carries the number itself and points at nothing, so it must not be dereferenced or
// freed. clientValueOfItem turns it back.
void* valueAsClientData(std::uint32_t pValue) { return reinterpret_cast<void*>(static_cast<std::uintptr_t>(pValue)); }

// The client value of the item showing pText; false when no item does.
bool clientValueOfItem(wxComboBox* pCombo, const wxString& pText, std::uint32_t& rValue) {
  if (!pCombo) return false;
  // The true asks for a case-sensitive match, so the text has to be the item's exact display text.
  const int lIndex = pCombo->FindString(pText, true);
  if (lIndex == wxNOT_FOUND) return false;
  rValue = static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(pCombo->GetClientData(lIndex)));
  return true;
}

// The number fields Apply and OK check, with their labels' texts (the
// layout's, translated the same way) and bounds. The oscilloscope's scales
// and offset take what a time view's control bar takes (scales above 0);
// the decibel reference what a spectrum's settings bar takes, above 0; a
// frequency is not below 0; the zeroed rows reach at most half the FFT
// length (pHalfLength) of the chosen resolution.
struct NumberEntry {
  const char* mName;
  // Kept untranslated: wxTRANSLATE only marks the text for the catalogue, because this static
  // table exists before a language is chosen. fieldName translates it when a message is built.
  const char* mLabel;
  // Builds the field on demand, since an upper bound can depend on pHalfLength, which changes with
  // the entries of the dialog. Lambdas without captures convert to this plain function pointer.
  kvo::NumberField (*mField)(const wxString& pName, double pHalfLength);
};

using Kind = kvo::NumberField::Kind;

// entryProblem walks this table from the top and reports the first entry it refuses, so the order
// decides which message the user sees. The layout's names say little about the content:
// ID_TREECTRL1 is the text entry of the X scale, ID_TEXTCTRL2 that of the Y scale and ID_TEXTCTRL1
// that of the offset.
const NumberEntry sNumberEntries[] = {
    {"ID_MAXHZTC", wxTRANSLATE("Maximum frequency [Hz]:"),
     [](const wxString& n, double) { return kvo::NumberField(n).from(0.0).to(2500.0); }},
    {"ID_DBREFLEVELTC", wxTRANSLATE("Decibel Reference Level:"),
     [](const wxString& n, double) { return kvo::NumberField(n).above(0.0).to(1000.0); }},
    {"ID_FFTSPECTRUMRESCB", wxTRANSLATE("FFT Spectrum Resolution:"),
     [](const wxString& n, double) { return kvo::NumberField(n).above(0.0); }},
    {"ID_FFTLOWFREQROWSZEROEDTC", wxTRANSLATE("Zeroed low-frequency rows:"),
     [](const wxString& n, double h) { return kvo::NumberField(n, Kind::sWhole).from(0.0).to(h); }},
    {"ID_TIMEVIEWBUFFERLENGTHTC", wxTRANSLATE("Time view buffer [s]:"),
     [](const wxString& n, double) { return kvo::NumberField(n, Kind::sWhole).from(1.0).to(300.0); }},
    {"ID_TREECTRL1", wxTRANSLATE("Oscilloscope X scale:"),
     [](const wxString& n, double) { return kvo::NumberField(n).above(0.0).to(500000.0); }},
    {"ID_TEXTCTRL2", wxTRANSLATE("Oscilloscope Y scale:"),
     [](const wxString& n, double) { return kvo::NumberField(n).above(0.0).to(1000.0); }},
    {"ID_TEXTCTRL1", wxTRANSLATE("Oscilloscope Y offset:"),
     [](const wxString& n, double) { return kvo::NumberField(n).from(-10000.0).to(10000.0); }},
    {"ID_TEXTCTRL6", wxTRANSLATE("Spectrum minimum frequency [Hz]:"),
     [](const wxString& n, double) { return kvo::NumberField(n).from(0.0); }},
    {"ID_TEXTCTRL8", wxTRANSLATE("Spectrum minimum magnitude:"),
     [](const wxString& n, double) { return kvo::NumberField(n); }},
    {"ID_TEXTCTRL9", wxTRANSLATE("Spectrum maximum magnitude:"),
     [](const wxString& n, double) { return kvo::NumberField(n); }},
};

// A label's translated text without its closing colon, for messages.
wxString fieldName(const char* pLabel) { return kvo::fieldNameOfLabel(wxGetTranslation(pLabel)); }

// The text of a text field or combo box of the layout; false when there is none.
bool entryText(wxWindow* pDialog, const char* pName, wxString& rText) {
  // wxTextEntry is the base that text fields and combo boxes share, so one cast serves both. A
  // missing window gives a null pointer and thus false.
  wxTextEntry* lEntry = dynamic_cast<wxTextEntry*>(pDialog->FindWindow(XRCID(pName)));
  if (!lEntry) return false;
  rText = lEntry->GetValue();
  return true;
}

}  // namespace

wxString yScaleTypeDisplayText(const kvo::YScaleType& pType) {
  if (pType == kvo::YScaleType::sLinear) return _("LINEAR");
  if (pType == kvo::YScaleType::sLogarithmic) return _("LOGARITHMIC");
  return wxEmptyString;
}

wxString peakModeTypeDisplayText(const kvo::PeakModeType& pType) {
  if (pType == kvo::PeakModeType::sPeak) return _("peak");
  if (pType == kvo::PeakModeType::sPkPk) return _("pk-pk");
  if (pType == kvo::PeakModeType::sRms) return _("rms");
  return wxEmptyString;
}

// fillLists uses this text for the list items and updateFromGlobalSettings for the bound member.
// Both must come from here, because the generic validator finds the item to select by comparing
// texts.
wxString winMagCorrectionTypeDisplayText(const kvo::WinMagCorrectionType& pType) {
  if (pType == kvo::WinMagCorrectionType::sNone) return _("None");
  if (pType == kvo::WinMagCorrectionType::sAmplitude) return _("Amplitude");
  if (pType == kvo::WinMagCorrectionType::sEnergy) return _("Energy");
  return wxEmptyString;
}

// The dynamic class needs the default constructor, which creates no window and no controls.
wxIMPLEMENT_DYNAMIC_CLASS(GlobalSettingsDialog, wxDialog);

// The buttons carry identifiers of the layout and not wxID_OK, wxID_APPLY or wxID_CANCEL, so the
// framework's standard handling of those does not step in and the handlers below decide about
// checking, storing and hiding.
wxBEGIN_EVENT_TABLE(GlobalSettingsDialog, wxDialog)
  EVT_CLOSE(GlobalSettingsDialog::onClose)
  EVT_CHECKBOX(XRCID("ID_ENABLESOFTAPCB"), GlobalSettingsDialog::onSkip)
  EVT_UPDATE_UI(XRCID("ID_ENABLESOFTAPCB"), GlobalSettingsDialog::onSkipUpdate)
  EVT_BUTTON(XRCID("ID_SELECTFORECOLORBT"), GlobalSettingsDialog::onSelectForegroundColour)
  EVT_BUTTON(XRCID("ID_SELECTBACKCOLORBT"), GlobalSettingsDialog::onSelectBackgroundColour)
  EVT_BUTTON(XRCID("ID_CANCELBT"), GlobalSettingsDialog::onCancel)
  EVT_BUTTON(XRCID("ID_APPLYBT"), GlobalSettingsDialog::onApply)
  EVT_BUTTON(XRCID("ID_OKBT"), GlobalSettingsDialog::onOk)
  EVT_COMBOBOX(XRCID("ID_SPECTRUMXMEASUREMENTUNITCB"), GlobalSettingsDialog::onXMeasurementUnitSelected)
wxEND_EVENT_TABLE()

GlobalSettingsDialog::GlobalSettingsDialog() = default;

// The identifier, title, position, size and style are ignored, since the XRC layout supplies them.
GlobalSettingsDialog::GlobalSettingsDialog(wxWindow* pParent, wxWindowID, const wxString&, const wxPoint&,
                                           const wxSize&, long) {
  SetExtraStyle(wxWS_EX_VALIDATE_RECURSIVELY);
  // CreateControls hands GetParent() to LoadDialog, so the parent has to be set before it.
  SetParent(pParent);
  CreateControls();
  if (GetSizer()) GetSizer()->SetSizeHints(this);
  Centre(wxBOTH);
}

// The handlers pushed in CreateControls must come off while the fields still exist, because the
// framework requires a window to have no pushed handlers when it is destroyed. The children go
// later, in the base class's destructor; the true deletes the handler as well.
GlobalSettingsDialog::~GlobalSettingsDialog() {
  for (wxTextCtrl* lField : {mTimeViewBufferTC, mMaxHzTC})
    if (lField) lField->PopEventHandler(true);
}

void GlobalSettingsDialog::CreateControls() {
  if (!wxXmlResource::Get()->LoadDialog(this, GetParent(), wxT("ID_GLOBALSETTINGS"))) {
    wxLogError(wxT("Missing wxXmlResource::Get()->Load() in OnInit()?"));
    KVO_LOG(10, L"Missing wxXmlResource::Get()->Load() in OnInit()?");
  }
  // LoadDialog creates the window anew: the recursive validation is set again.
  SetExtraStyle(GetExtraStyle() | wxWS_EX_VALIDATE_RECURSIVELY);
  mDefaultSettingsPanel = XRCCTRL(*this, "ID_DEFAULTSETTINGP", wxPanel);
  mYScaleTypeCB = XRCCTRL(*this, "ID_SPECTRUMYSCALETYPE2CB", wxComboBox);
  mMaxHzTC = XRCCTRL(*this, "ID_MAXHZTC", wxTextCtrl);
  mXUnitCB = XRCCTRL(*this, "ID_SPECTRUMXMEASUREMENTUNITCB", wxComboBox);
  mDbRefLevelTC = XRCCTRL(*this, "ID_DBREFLEVELTC", wxTextCtrl);
  mLastSpectrumWeightCB = XRCCTRL(*this, "ID_LASTSPECTRUMWEIGHTCB", wxComboBox);
  mFFTResolutionST = XRCCTRL(*this, "ID_FFTSPECTRUMRES_ST", wxStaticText);
  mFFTResolutionCB = XRCCTRL(*this, "ID_FFTSPECTRUMRESCB", wxComboBox);
  mPeakModeCB = XRCCTRL(*this, "ID_FFTSPECTRUMPEAKMODECB", wxComboBox);
  mWinMagCorrectionCB = XRCCTRL(*this, "ID_WINMAGCORRTYPECB", wxComboBox);
  mLowFreqRowsTC = XRCCTRL(*this, "ID_FFTLOWFREQROWSZEROEDTC", wxTextCtrl);
  mTimeViewBufferTC = XRCCTRL(*this, "ID_TIMEVIEWBUFFERLENGTHTC", wxTextCtrl);
  mEnableSoftAPST = XRCCTRL(*this, "wxENABLESOFTAP_ST", wxStaticText);
  mEnableSoftAPCB = XRCCTRL(*this, "ID_ENABLESOFTAPCB", wxCheckBox);
  mForegroundFCW = XRCCTRL(*this, "ID_FORECOLORFCW", FlatColorWnd);
  mBackgroundFCW = XRCCTRL(*this, "ID_BACKCOLORFCW", FlatColorWnd);

  attachValidators();
  // Has to come before updateFromGlobalSettings, which compares the stored weight with the number
  // of list items and looks up the peak mode's text in the map filled here.
  fillLists();
  // The Escape key then acts as the Cancel button and hides the dialog.
  SetEscapeId(XRCID("ID_CANCELBT"));
  for (wxTextCtrl* lField : {mTimeViewBufferTC, mMaxHzTC})
    if (lField) lField->PushEventHandler(new TextCtrlEventHandler(lField, nullptr, 0));
  // This field and the next have no member bound to them: they are filled through mValueKeeper and
  // read from the control itself. The limits repeat those of sNumberEntries, 1 to 300 and 0 to
  // 2500, so a change belongs in both places.
  if (mTimeViewBufferTC) mTimeViewBufferTC->SetValidator(NumberValidator(1, 300, true, wxEmptyString, false));
  if (mMaxHzTC) mMaxHzTC->SetValidator(NumberValidator(0, 2500, true, wxEmptyString, false));
  // The visible label names the unit, while messages about this field use the shorter label of
  // sNumberEntries.
  if (wxStaticText* lLabel = XRCCTRL(*this, "ID_DB_REF_LEV_ST", wxStaticText))
    lLabel->SetLabel(_(L"Decibel Reference Level [m/s\u00b2]:"));
  if (mEnableSoftAPCB) {
    // Hidden and disabled, yet still filled from the settings and written back by
    // writeToGlobalSettings, so applying the dialog keeps the stored value.
    mEnableSoftAPCB->Enable(false);
    mEnableSoftAPCB->Hide();
  }
  if (mEnableSoftAPST) mEnableSoftAPST->Hide();
  // Fills the members; the framework's TransferDataToWindow carries them into the bound controls
  // when the dialog is initialised for showing.
  updateFromGlobalSettings();
}

// Ties controls to members. SetValidator stores a copy of the validator, but that copy keeps the
// member's address, so the members must live as long as the controls. A control the layout lacks
// is passed over.
void GlobalSettingsDialog::attachValidators() {
  const auto lAttach = [this](const char* pName, const wxValidator& pValidator) {
    if (wxWindow* lWindow = FindWindow(XRCID(pName))) lWindow->SetValidator(pValidator);
  };
  lAttach("ID_SPECTRUMXMEASUREMENTUNITCB", SpectrumXMeasurementUnitValidator(&mXUnit));
  lAttach("ID_DBREFLEVELTC", wxTextValidator(wxFILTER_NUMERIC, &mDecibelReferenceLevel));
  lAttach("ID_LASTSPECTRUMWEIGHTCB", kvo::ComboBoxValidator(&mAveraging));
  // Bound by text: the member receives the visible entry, which readField later turns into a
  // number. The peak mode and the window correction below are bound by text too and are mapped
  // back to their values when stored.
  lAttach("ID_FFTSPECTRUMRESCB", wxGenericValidator(&mFFTResolution));
  lAttach("ID_FFTSPECTRUMPEAKMODECB", wxGenericValidator(&mPeakMode));
  lAttach("ID_WINMAGCORRTYPECB", wxGenericValidator(&mWinMagCorrection));
  // The numeric filter: a sign, a point or an exponent reaches the reading,
  // which refuses it naming the field (dropped keys would make "1e999" 1999).
  lAttach("ID_FFTLOWFREQROWSZEROEDTC", wxTextValidator(wxFILTER_NUMERIC, &mLowFreqRows));
  lAttach("ID_TREECTRL1", wxTextValidator(wxFILTER_NUMERIC, &mOscilloscopeXScale));
  lAttach("ID_TEXTCTRL1", wxTextValidator(wxFILTER_NUMERIC, &mOscilloscopeYOffset));
  lAttach("ID_TEXTCTRL2", wxTextValidator(wxFILTER_NUMERIC, &mOscilloscopeYScale));
  lAttach("ID_SPECTRUMYSCALETYPE2CB", YScaleTypeValidator(&mYScaleType));
  lAttach("ID_TEXTCTRL6", wxTextValidator(wxFILTER_NUMERIC, &mSpectrumMinHz));
  lAttach("ID_TEXTCTRL8", wxTextValidator(wxFILTER_NUMERIC, &mSpectrumMinMag));
  lAttach("ID_TEXTCTRL9", wxTextValidator(wxFILTER_NUMERIC, &mSpectrumMaxMag));
  lAttach("ID_FORECOLORFCW", ColorValidator(&mForegroundColor));
  lAttach("ID_BACKCOLORFCW", ColorValidator(&mBackgroundColor));
}

void GlobalSettingsDialog::fillLists() {
  // Item i averages i + 1 spectra (weight 1 / (i + 1)).
  if (mLastSpectrumWeightCB && mLastSpectrumWeightCB->IsListEmpty())
    for (unsigned int i = 1; i <= sAveragingItems; ++i) mLastSpectrumWeightCB->Append(kvo::toWString(i));
  // Items the layout brings along are kept; the list is filled here only when it is empty.
  if (mFFTResolutionCB && mFFTResolutionCB->IsListEmpty())
    for (const wchar_t* lText : {L"0.125", L"0.25", L"0.5", L"1", L"2", L"5"}) mFFTResolutionCB->Append(lText);
  if (mYScaleTypeCB) {
    // Cleared first, so that the items are exactly the known types, each with a pointer to its
    // entry in sValues. The combo box does not own that untyped pointer, and the const_cast is
    // there only because client data is not const.
    mYScaleTypeCB->Clear();
    for (const kvo::YScaleType& rType : kvo::YScaleType::sValues)
      mYScaleTypeCB->Append(yScaleTypeDisplayText(rType), const_cast<kvo::YScaleType*>(&rType));
  }
  for (const kvo::SpectrumXMeasurementUnit& rUnit : kvo::SpectrumXMeasurementUnit::sValues)
    mXUnitTexts[rUnit.getValue()] = spectrumXMeasurementUnitLabel(rUnit);
  // Serves in both directions: updateFromGlobalSettings finds the text of a stored mode,
  // writeToGlobalSettings the mode of a chosen text.
  for (const kvo::PeakModeType& rMode : kvo::PeakModeType::sValues)
    mPeakModeTexts[rMode.getValue()] = peakModeTypeDisplayText(rMode);
  if (mXUnitCB) {
    mXUnitCB->Clear();
    for (const kvo::SpectrumXMeasurementUnit& rUnit : kvo::SpectrumXMeasurementUnit::sValues) {
      auto lText = mXUnitTexts.find(rUnit.getValue());
      mXUnitCB->Append(lText == mXUnitTexts.end() ? wxString() : lText->second,
                       const_cast<kvo::SpectrumXMeasurementUnit*>(&rUnit));
    }
  }
  if (mPeakModeCB) {
    mPeakModeCB->Clear();
    for (const kvo::PeakModeType& rMode : kvo::PeakModeType::sValues)
      mPeakModeCB->Append(mPeakModeTexts[rMode.getValue()], valueAsClientData(rMode.getValue()));
  }
  if (mWinMagCorrectionCB) {
    mWinMagCorrectionCB->Clear();
    for (const kvo::WinMagCorrectionType& rType : kvo::WinMagCorrectionType::sValues)
      mWinMagCorrectionCB->Append(winMagCorrectionTypeDisplayText(rType), valueAsClientData(rType.getValue()));
  }
}

// Loads the stored values into the members and, for the controls without a bound member, straight
// into the controls. Numbers become display texts, which may carry fewer digits than the stored
// value.
void GlobalSettingsDialog::updateFromGlobalSettings() {
  const boost::shared_ptr<GlobalSetting> lSettings = GlobalSetting::get();
  const kvo::GeneralBag& rBag = lSettings->getBag();
  mOscilloscopeXScale = numberDisplay(lSettings->getOscilloscopeXScale(), 3);
  mOscilloscopeYScale = numberDisplay(lSettings->getOscilloscopeYScale(), 3);
  mOscilloscopeYOffset = numberDisplay(lSettings->getOscilloscopeYOffset(), 3);
  mYScaleType = lSettings->getSpectrumYScaleType();
  mSpectrumMinHz = numberDisplay(lSettings->getSpectrumMinHz(), 3);
  mSpectrumMinMag = numberDisplay(lSettings->getSpectrumMinMag(), 3);
  mSpectrumMaxMag = numberDisplay(lSettings->getSpectrumMaxMag(), 3);
  // Remembers the texts as first shown, so that an untouched field does not overwrite its stored
  // value with the rounded display. The key is the member's address: readOptional and entryProblem
  // must be given the member itself, as a copy would not be found and would count as changed.
  mShownOptionalTexts = {{&mOscilloscopeXScale, mOscilloscopeXScale}, {&mOscilloscopeYScale, mOscilloscopeYScale},
                         {&mOscilloscopeYOffset, mOscilloscopeYOffset}, {&mSpectrumMinHz, mSpectrumMinHz},
                         {&mSpectrumMinMag, mSpectrumMinMag},         {&mSpectrumMaxMag, mSpectrumMaxMag}};
  mBackgroundColor = lSettings->getBackgroundColor();
  mForegroundColor = lSettings->getForegroundColor();
  mXUnit = lSettings->getSpectrumXMeasurementUnit();
  // The list shows display texts; the text is bound to the item of the stored correction.
  mWinMagCorrection = winMagCorrectionTypeDisplayText(lSettings->getWinMagCorrectionType());
  mDecibelReferenceLevel = numberDisplay(rBag.get<float>(GlobalSetting::sDecibelReferenceLevel, 0.001f), 5);

  // A weight outside (0, 1] (or one averaging more spectra than the list
  // offers) selects no item rather than an undefined index.
  const float lWeight = rBag.get<float>(GlobalSetting::sLastSpectrumWeight, 0.0f);
  mAveraging.mIndex = -1;
  if (lWeight > 0.0f && lWeight <= 1.0f) {
    // A weight of 0.25 gives 1 / 0.25 = 4 spectra and selects index 3. A weight of 0.05 gives 20,
    // more than a list of ten offers, so the index stays -1 and the user has to choose before
    // anything can be applied.
    const unsigned int lCount = kvo::Math<float>::roundToUnsigned(1.0f / lWeight);
    if (lCount >= 1 && (!mLastSpectrumWeightCB || lCount <= mLastSpectrumWeightCB->GetCount()))
      mAveraging.mIndex = static_cast<std::int32_t>(lCount - 1);
  }
  updateFFTSpectrumResolution();
  const kvo::PeakModeType lPeakMode = rBag.get<kvo::PeakModeType>(GlobalSetting::sFFTSpectrumPeakMode,
                                                                  kvo::PeakModeType::sRms);
  // A mode without a text in the map leaves the member empty instead of adding an entry, as
  // operator[] would.
  auto lPeakText = mPeakModeTexts.find(lPeakMode.getValue());
  mPeakMode = lPeakText == mPeakModeTexts.end() ? wxString() : lPeakText->second;
  mLowFreqRows = kvo::toWString(rBag.get<unsigned int>(GlobalSetting::sFFTLowFrequenciesRowsZeroed, 25u));
  if (mTimeViewBufferTC)
    mValueKeeper.setValue(kvo::toWString(rBag.get<unsigned int>(GlobalSetting::sTimeViewBufferLength, 60u)),
                          mTimeViewBufferTC);
  if (mMaxHzTC) mValueKeeper.setValue(numberDisplay(lSettings->getSpectrumMaxHz(), 3), mMaxHzTC);
  if (mEnableSoftAPCB) mEnableSoftAPCB->SetValue(lSettings->isSoftAPEnabled());
}

void GlobalSettingsDialog::updateFFTSpectrumResolution() {
  if (!mFFTResolutionCB || !mFFTResolutionST) return;
  // A selected entry is left alone, so a further call does not replace the user's choice with the
  // stored value.
  if (mFFTResolutionCB->GetSelection() != wxNOT_FOUND) return;
  const float lResolution = GlobalSetting::get()->getBag().get<float>(GlobalSetting::sFFTSpectrumResolution, 0.5f);
  const wxString lText = kvo::toWString(lResolution);
  // A read-only list shows only its items: a stored value it lacks becomes one.
  if (mFFTResolutionCB->HasFlag(wxCB_READONLY) && mFFTResolutionCB->FindString(lText, true) == wxNOT_FOUND)
    mFFTResolutionCB->Append(lText);
  mFFTResolutionCB->SetValue(lText);
  // The validator later writes this member into the box, so it must hold the same text as the box
  // does now.
  mFFTResolution = lText;

  const wxPoint lLabelPosition = mFFTResolutionST->GetPosition();
  // Keeps the space between label and box when the text changes, letting the label grow to the
  // left. With the label at 50, 100 wide, and the box at 160 the gap is 10; a new width of 130
  // puts the label at 160 - 10 - 130 = 20.
  const int lGap = mFFTResolutionCB->GetPosition().x - lLabelPosition.x - mFFTResolutionST->GetSize().x;
  mFFTResolutionST->SetLabel(_("FFT Spectrum Resolution") + _(" [Hz]:"));
  const wxSize lBest = mFFTResolutionST->GetBestSize();
  mFFTResolutionST->SetSize(mFFTResolutionCB->GetPosition().x - lGap - lBest.x, lLabelPosition.y, lBest.x,
                            mFFTResolutionST->GetSize().y);
}

// Built anew at each call, because the limit for the zeroed rows follows the unit and resolution
// chosen at that moment.
kvo::NumberField GlobalSettingsDialog::numberField(const char* pName) const {
  for (const NumberEntry& rEntry : sNumberEntries)
    if (std::strcmp(rEntry.mName, pName) == 0) return rEntry.mField(fieldName(rEntry.mLabel), halfFFTLength());
  KVO_ASSERT(false, "Bug: no such number field!");
  return kvo::NumberField(pName);
}

// Starts from the stored unit and resolution and lets the controls' current entries replace them.
// The zeroed rows are thus measured against the resolution that would be stored together with
// them, not against the old one.
double GlobalSettingsDialog::halfFFTLength() const {
  const boost::shared_ptr<GlobalSetting> lSettings = GlobalSetting::get();
  kvo::SpectrumXMeasurementUnit lUnit = lSettings->getSpectrumXMeasurementUnit();
  if (mXUnitCB) spectrumXMeasurementUnitFromLabel(mXUnitCB->GetValue(), lUnit);
  double lResolution = lSettings->getBag().get<float>(GlobalSetting::sFFTSpectrumResolution, 0.5f);
  if (mFFTResolutionCB) kvo::readNumber(mFFTResolutionCB->GetValue(), lResolution);
  return FFTSignal::fftLength(lUnit, static_cast<float>(lResolution)) / 2;
}

bool GlobalSettingsDialog::readField(const char* pName, const wxString& pText, double& rValue) const {
  return numberField(pName).read(pText, rValue);
}

// Two results in one: rUse tells whether there is a new value to store, the return value whether
// the caller may go on. A missing control or a text equal to the one first shown gives true with
// rUse false and leaves rValue alone; false means that a changed text could not be read.
bool GlobalSettingsDialog::readOptional(const char* pName, const wxString& pText, double& rValue, bool& rUse) const {
  const auto lShown = mShownOptionalTexts.find(&pText);
  rUse = FindWindow(XRCID(pName)) != nullptr && (lShown == mShownOptionalTexts.end() || lShown->second != pText);
  return !rUse || readField(pName, pText, rValue);
}

// Expects the members to hold the controls' entries, so TransferDataFromWindow has to run before
// it. Reading and storing are two separate phases, and false is returned only from the first.
bool GlobalSettingsDialog::writeToGlobalSettings() {
  // Every number is read first: one that is no number of its field writes nothing.
  double lMinMag = 0, lMaxMag = 0, lMinHz = 0, lYOffset = 0, lXScale = 0, lYScale = 0;
  bool lUseMinMag = false, lUseMaxMag = false, lUseMinHz = false, lUseYOffset = false, lUseXScale = false,
       lUseYScale = false;
  bool lReadable = readOptional("ID_TEXTCTRL8", mSpectrumMinMag, lMinMag, lUseMinMag) &&
                   readOptional("ID_TEXTCTRL9", mSpectrumMaxMag, lMaxMag, lUseMaxMag) &&
                   readOptional("ID_TEXTCTRL6", mSpectrumMinHz, lMinHz, lUseMinHz) &&
                   readOptional("ID_TEXTCTRL1", mOscilloscopeYOffset, lYOffset, lUseYOffset) &&
                   readOptional("ID_TREECTRL1", mOscilloscopeXScale, lXScale, lUseXScale) &&
                   readOptional("ID_TEXTCTRL2", mOscilloscopeYScale, lYScale, lUseYScale);
  double lDecibel = 0, lResolution = 0, lLowRows = 0, lBuffer = 0, lMaxHz = 0;
  // The && chain stops at the first failure, so the null tests for the two controls stand before
  // the calls that read them.
  lReadable = lReadable && readField("ID_DBREFLEVELTC", mDecibelReferenceLevel, lDecibel) &&
              readField("ID_FFTSPECTRUMRESCB", mFFTResolution, lResolution) &&
              readField("ID_FFTLOWFREQROWSZEROEDTC", mLowFreqRows, lLowRows) && mTimeViewBufferTC &&
              readField("ID_TIMEVIEWBUFFERLENGTHTC", mTimeViewBufferTC->GetValue(), lBuffer) && mMaxHzTC &&
              readField("ID_MAXHZTC", mMaxHzTC->GetValue(), lMaxHz);
  // An index of -1 must not get past here: converted to unsigned and increased by 1 it wraps to 0,
  // and the weight below would be 1 / 0.
  if (!lReadable || mAveraging.mIndex < 0) {
    KVO_LOG(10, L"a settings text is no number of its field: nothing written");
    return false;
  }

  const boost::shared_ptr<GlobalSetting> lSettings = GlobalSetting::get();
  kvo::GeneralBag& rBag = lSettings->getBag();
  if (lUseMinMag) lSettings->setSpectrumMinMag(lMinMag);
  if (lUseMaxMag) lSettings->setSpectrumMaxMag(lMaxMag);
  if (lUseMinHz) lSettings->setSpectrumMinHz(lMinHz);
  if (lUseYOffset) lSettings->setOscilloscopeYOffset(lYOffset);
  if (lUseXScale) lSettings->setOscilloscopeXScale(lXScale);
  if (lUseYScale) lSettings->setOscilloscopeYScale(lYScale);
  lSettings->setSpectrumYScaleType(mYScaleType);
  lSettings->setBackgroundColor(mBackgroundColor);
  lSettings->setForegroundColor(mForegroundColor);
  lSettings->setSpectrumXMeasurementUnit(mXUnit);
  // The member holds a translated text, while the setter wants the type's own name. The way leads
  // from the text to its list item, from the item's client value to the type and from there to the
  // name.
  std::uint32_t lCorrection = 0;
  if (clientValueOfItem(mWinMagCorrectionCB, mWinMagCorrection, lCorrection))
    lSettings->setWinMagCorrectionType(kvo::WinMagCorrectionType::findByValue(lCorrection).getName());
  else
    lSettings->setWinMagCorrectionType(mWinMagCorrection.ToStdWstring());
  rBag.set(GlobalSetting::sDecibelReferenceLevel, static_cast<float>(lDecibel));
  rBag.set(GlobalSetting::sFFTSpectrumResolution, static_cast<float>(lResolution));
  // The reverse of the calculation in updateFromGlobalSettings: index 3 stands for four spectra
  // and is stored as 1 / 4 = 0.25.
  rBag.set(GlobalSetting::sLastSpectrumWeight, 1.0f / static_cast<float>(static_cast<unsigned>(mAveraging.mIndex) + 1));
  // Looks for the mode whose display text was chosen; when none matches, the stored mode stays.
  for (const auto& rEntry : mPeakModeTexts) {
    if (rEntry.second == mPeakMode) {
      rBag.set(GlobalSetting::sFFTSpectrumPeakMode, kvo::PeakModeType::findByValue(rEntry.first));
      break;
    }
  }
  // The fields' lower bounds, 0 here and 1 for the buffer, have already kept negative values out,
  // which matters because converting a negative double to unsigned is undefined.
  rBag.set(GlobalSetting::sFFTLowFrequenciesRowsZeroed, static_cast<unsigned int>(lLowRows));
  rBag.set(GlobalSetting::sTimeViewBufferLength, static_cast<unsigned int>(lBuffer));
  lSettings->setSpectrumMaxHz(static_cast<float>(lMaxHz));
  if (mEnableSoftAPCB) lSettings->setEnableSoftAP(mEnableSoftAPCB->GetValue());
  return true;
}

// Answers the invalid colour when the user cancels, so callers have to test for it before using
// the result.
kvo::Color GlobalSettingsDialog::chooseColour(const kvo::Color& pInitial) {
  wxColourData lData;
  lData.SetChooseFull(true);
  // Fills the sixteen custom slots with greys in steps of 16, from black at slot 0 to 240 at slot
  // 15.
  for (int i = 0; i < 16; ++i) lData.SetCustomColour(i, wxColour(16 * i, 16 * i, 16 * i, 255));
  lData.SetColour(ColourPair(pInitial).mWxColour);
  if (!kvo::userDialogs().colourDialog(this, lData, wxT("Choose the colour"))) return kvo::Color::invalid();
  return ColourPair(lData.GetColour()).mColor;
}

// Reads the controls and not the members, since it runs before the transfer. It returns the
// message for the first entry found wrong, or an empty string, and changes neither members nor
// settings.
wxString GlobalSettingsDialog::entryProblem() {
  for (const NumberEntry& rEntry : sNumberEntries) {
    wxString lText;
    if (!entryText(this, rEntry.mName, lText)) continue;
    const kvo::NumberField lField = numberField(rEntry.mName);
    double lValue = 0.0;
    if (!lField.read(lText, lValue)) return lField.refusal();
  }
  if (mLastSpectrumWeightCB && mLastSpectrumWeightCB->GetSelection() == wxNOT_FOUND)
    return wxString::Format(_("\"%s\": choose one of the entries."), fieldName(wxTRANSLATE("Spectra averaged:")));
  // The magnitude range as Apply would leave it.
  const boost::shared_ptr<GlobalSetting> lSettings = GlobalSetting::get();
  double lMinimum = lSettings->getSpectrumMinMag(), lMaximum = lSettings->getSpectrumMaxMag();
  wxString lText;
  // Takes the member for its address and the control's text for the comparison, because the member
  // may still hold an older text than the control. For an unchanged text the stored value counts,
  // with its full digits.
  const auto lChanged = [this](const wxString& pMember, const wxString& pText) {
    auto lShown = mShownOptionalTexts.find(&pMember);
    return lShown == mShownOptionalTexts.end() || lShown->second != pText;
  };
  if (entryText(this, "ID_TEXTCTRL8", lText) && lChanged(mSpectrumMinMag, lText)) kvo::readNumber(lText, lMinimum);
  if (entryText(this, "ID_TEXTCTRL9", lText) && lChanged(mSpectrumMaxMag, lText)) kvo::readNumber(lText, lMaximum);
  // With a stored minimum of 0.5 left untouched and a maximum of 0.2 typed in, 0.5 > 0.2 refuses
  // the entries. Equal values pass.
  if (lMinimum > lMaximum)
    return wxString::Format(_("\"%s\" must not be greater than \"%s\"."),
                            fieldName(wxTRANSLATE("Spectrum minimum magnitude:")),
                            fieldName(wxTRANSLATE("Spectrum maximum magnitude:")));
  return wxString();
}

bool GlobalSettingsDialog::applyEntries() {
  wxString lProblem = entryProblem();
  // The order matters: the check comes first because it can name the field at fault, the transfer
  // then fills the members, and the writing reads them. The first step that fails keeps the later
  // ones from running.
  if (lProblem.empty() && Validate() && TransferDataFromWindow() && writeToGlobalSettings()) {
    // The fields read directly show what was stored (a clamped value too).
    const boost::shared_ptr<GlobalSetting> lSettings = GlobalSetting::get();
    // ChangeValue sets the text without sending a text event, which SetValue would send as if the
    // user had typed.
    if (mMaxHzTC) mMaxHzTC->ChangeValue(numberDisplay(lSettings->getSpectrumMaxHz(), 3));
    if (mTimeViewBufferTC)
      mTimeViewBufferTC->ChangeValue(
          kvo::toWString(lSettings->getBag().get<unsigned int>(GlobalSetting::sTimeViewBufferLength, 60u)));
    return true;
  }
  // Empty here means that the entry check passed and one of the later steps failed, for which
  // there is no message naming a field.
  if (lProblem.empty()) lProblem = _("Some settings are not valid!");
  kvo::userDialogs().messageBox(lProblem, _("Error"), wxOK | wxICON_ERROR, this);
  return false;
}

void GlobalSettingsDialog::onApply(wxCommandEvent&) { applyEntries(); }

void GlobalSettingsDialog::onOk(wxCommandEvent&) {
  // After a refused entry the dialog stays open, so the user can correct it.
  if (applyEntries()) Hide();
}

void GlobalSettingsDialog::onCancel(wxCommandEvent&) { Hide(); }

// Without Skip the framework's own close handling does not run, so closing hides the dialog and
// the object remains for the next showing.
void GlobalSettingsDialog::onClose(wxCloseEvent&) { Hide(); }

void GlobalSettingsDialog::onSelectForegroundColour(wxCommandEvent&) {
  // The picker starts from the stored colour. The picked one goes into the colour field only and
  // reaches the settings through that field's validator with Apply or OK, so Cancel leaves the
  // stored colour unchanged.
  const kvo::Color lColor = chooseColour(GlobalSetting::get()->getForegroundColor());
  if (lColor.isInvalid() || !mForegroundFCW) return;
  mForegroundFCW->setColor(lColor);
  mForegroundFCW->Refresh(false);
}

void GlobalSettingsDialog::onSelectBackgroundColour(wxCommandEvent&) {
  const kvo::Color lColor = chooseColour(GlobalSetting::get()->getBackgroundColor());
  // An invalid colour means that the picker was cancelled; the field then keeps what it shows.
  if (lColor.isInvalid() || !mBackgroundFCW) return;
  mBackgroundFCW->setColor(lColor);
  mBackgroundFCW->Refresh(false);
}

void GlobalSettingsDialog::onXMeasurementUnitSelected(wxCommandEvent&) {}

// Skip passes the event on to the next handler, so this table entry takes nothing away from the
// framework's own processing.
void GlobalSettingsDialog::onSkip(wxCommandEvent& rEvent) { rEvent.Skip(); }

void GlobalSettingsDialog::onSkipUpdate(wxUpdateUIEvent& rEvent) { rEvent.Skip(); }
