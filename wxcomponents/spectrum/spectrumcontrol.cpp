/*
 * Shows a spectrum model's view setting and selected spectrum in a panel of labels, number fields
 * and combo boxes, and turns user input back into model changes. Changes arrive through observe,
 * which refreshes the controls and sends averaging weight, peak mode, window and FFT length to the
 * connected FFT units. Combo handlers write the setting in place and then have to notify, while
 * the range fields go through the model's clamping setters. The setting stores ranges in Hz and
 * plain amplitudes, so RPM and dB exist just in the fields and are converted both ways here. The
 * resolution lists depend on the sample rate of the spectrum's device and are rebuilt when it
 * changes.
 */
#include "wxcomponents/spectrum/spectrumcontrol.h"

#include "wxcomponents/widgets/flatcolorwnd.h"
#include "wxcomponents/widgets/numberfield.h"
#include "wxcomponents/widgets/textctrleventhandler.h"
#include "wxcomponents/widgets/xrcchild.h"
#include "wxcomponents/spectrum/spectrumlabels.h"
#include "wxcomponents/widgets/barlayout.h"

#include "rizazureva/devices/sensordevice.h"
#include "rizazureva/foundation/log.h"
#include "rizazureva/foundation/unicode.h"

#include <wx/combobox.h>
#include <wx/log.h>
#include <wx/spinbutt.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/tglbtn.h>
#include <wx/xrc/xmlres.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <sstream>

// Run-time creation by class name needs the default constructor, which leaves the control pointers
// null until Create has loaded the panel.
wxIMPLEMENT_DYNAMIC_CLASS(SpectrumControl, wxPanel);

// The ids are resolved by name, so they have to match the names in the XRC resource that
// CreateControls loads.
wxBEGIN_EVENT_TABLE(SpectrumControl, wxPanel)
  EVT_COMBOBOX(XRCID("ID_FFTRESCB"), SpectrumControl::OnFftrescbSelected)
  EVT_UPDATE_UI(XRCID("ID_FFTRESCB"), SpectrumControl::OnFftrescbUpdate)
  EVT_COMBOBOX(XRCID("ID_MEANCOUNTCB"), SpectrumControl::OnMeancountcbSelected)
  EVT_UPDATE_UI(XRCID("ID_MEANCOUNTCB"), SpectrumControl::OnMeancountcbUpdate)
  EVT_COMBOBOX(XRCID("ID_PEAKMODECB"), SpectrumControl::OnPeakmodecbSelected)
  EVT_UPDATE_UI(XRCID("ID_PEAKMODECB"), SpectrumControl::OnPeakmodecbUpdate)
  EVT_COMBOBOX(XRCID("ID_WINDCB"), SpectrumControl::OnWindcbSelected)
  EVT_UPDATE_UI(XRCID("ID_WINDCB"), SpectrumControl::OnWindcbUpdate)
  EVT_SPIN_UP(XRCID("IDSC_SPECTRUMSELECTOR"), SpectrumControl::OnSpectrumselectorUp)
  EVT_SPIN_DOWN(XRCID("IDSC_SPECTRUMSELECTOR"), SpectrumControl::OnSpectrumselectorDown)
  EVT_TEXT_ENTER(XRCID("ID_MINXTC"), SpectrumControl::OnMinxtcEnter)
  EVT_TEXT_ENTER(XRCID("ID_MAXXTC"), SpectrumControl::OnMaxxtcEnter)
  EVT_TEXT_ENTER(XRCID("ID_MINYTC"), SpectrumControl::OnMinytcEnter)
  EVT_TEXT_ENTER(XRCID("ID_MAXYTC"), SpectrumControl::OnMaxytcEnter)
wxEND_EVENT_TABLE()

namespace {

using kvo::findControl;

// The default formatting of a wide stream: six significant digits.
wxString streamText(float pValue) {
  // The text is a lookup key as well as a display: updateFFTResolution finds a list entry by
  // formatting the resolution again and comparing strings. The classic locale keeps the decimal
  // point fixed, and six significant digits survive the trip through float, so 44100 / 16384
  // becomes "2.69165", is read as a float and prints as "2.69165" again.
  std::wostringstream lText;
  lText.imbue(std::locale::classic());
  lText << pValue;
  return wxString(lText.str());
}

wxString rangeText(double pValue) { return kvo::scientificDisplay(pValue, 3, -3, INT_MAX); }

// floor(pNumerator / r) as float, truncated to unsigned.
unsigned int fftLength(double pNumerator, float pResolution) {
  // At 8192 Hz a resolution of 0.5 gives 16384 points. A rounded text can fall just short: 48000 /
  // 16384 is listed as "2.92969", and 48000 / 2.92969 is about 16383.99, which floors to 16383.
  // updateFFTResolution therefore uses this result just for resolutions that have no list entry.
  return static_cast<unsigned int>(std::floor(static_cast<float>(pNumerator / pResolution)));
}

}  // namespace

// Serves both to fill the combo box and to find the entry to select in observe, so the two texts
// agree in any language. A mode outside the three gives an empty text.
wxString translatePeakModeType(const kvo::PeakModeType& pType) {
  if (pType == kvo::PeakModeType::sPeak) return _("peak");
  if (pType == kvo::PeakModeType::sPkPk) return _("pk-pk");
  if (pType == kvo::PeakModeType::sRms) return _("rms");
  return wxString();
}

// OnWindcbSelected recognises the chosen function by comparing the entry with these same
// translations. A changed message text here has to be changed there too, or the selection is
// rejected.
wxString translateWindowingFunction(const kvo::WindowingFunction& pFunction) {
  if (pFunction == kvo::WindowingFunction::sHamming) return _("Hamming");
  if (pFunction == kvo::WindowingFunction::sHanning) return _("Hanning");
  if (pFunction == kvo::WindowingFunction::sRectangular) return _("Rectangular");
  return wxString();
}

// The pointers stay null until CreateControls looks the controls up, and later code tests them
// before use. The rate of 8192 Hz is what the first resolution lists are built from, and it stays
// in force until a spectrum's device reports a usable rate.
SpectrumControl::SpectrumControl()
    : mSpectrumSelected(nullptr),
      mSpectrumColor(nullptr),
      mSpectrumSelector(nullptr),
      mMinXST(nullptr),
      mMaxXST(nullptr),
      mMinXTC(nullptr),
      mMaxXTC(nullptr),
      mMinYST(nullptr),
      mMaxYST(nullptr),
      mMinYTC(nullptr),
      mMaxYTC(nullptr),
      mFFTResST(nullptr),
      mFFTResCB(nullptr),
      mMeanCountST(nullptr),
      mMeanCountCB(nullptr),
      mPeakModeCB(nullptr),
      mWindST(nullptr),
      mWindCB(nullptr),
      mSettingBT(nullptr),
      mSampleNumberControl(L"unnamed typed in control", nullptr),
      mLastSpectrumWeightControl(L"unnamed typed in control", nullptr),
      mPeakModeControl(L"unnamed typed in control", nullptr),
      mWindowingFunctionControl(L"unnamed typed in control", nullptr),
      mResolution(0.0f),
      mSourceRate(8192.0f) {}

SpectrumControl::SpectrumControl(wxWindow* pParent, wxWindowID pId, const wxPoint& pPosition, const wxSize& pSize,
                                 long pStyle)
    : SpectrumControl() {
  Create(pParent, pId, pPosition, pSize, pStyle);
}

// Undoes the one PushEventHandler per field made in CreateControls. The pop has to happen while
// the fields still exist, since the base class destroys the children afterwards and wxWidgets
// expects no pushed handler to be left then. A window without a pushed handler is its own event
// handler, which is what the comparison tests. Passing true deletes the popped handler.
SpectrumControl::~SpectrumControl() {
  for (wxTextCtrl* lField : {mMaxYTC, mMinYTC, mMaxXTC, mMinXTC})
    if (lField && lField->GetEventHandler() != lField) lField->PopEventHandler(true);
}

// Uses the parent alone; id, position, size and style are ignored because the panel is described
// by the XRC resource. SetParent comes before CreateControls, which passes GetParent() to the
// loader. The extra style is cleared a second time because loading the resource may set extra
// styles of its own. The result is true even if the load failed, which is just logged.
bool SpectrumControl::Create(wxWindow* pParent, wxWindowID, const wxPoint&, const wxSize&, long) {
  SetExtraStyle(GetExtraStyle() & ~wxWS_EX_BLOCK_EVENTS);
  SetParent(pParent);
  CreateControls();
  // The settings toggle's click must reach the spectrum panel.
  SetExtraStyle(GetExtraStyle() & ~wxWS_EX_BLOCK_EVENTS);
  return true;
}

// The order matters: the panel is loaded into this object first, then its children are looked up,
// then they are given handlers and entries.
void SpectrumControl::CreateControls() {
  if (!wxXmlResource::Get()->LoadPanel(this, GetParent(), wxT("ID_SPECTRUMCONTROLPANEL")))
    wxLogError(wxT("Missing wxXmlResource::Get()->Load() in OnInit()?"));
  mSpectrumSelected = findControl<wxStaticText>(*this, "wxID_SPECTRUMSELECTED");
  mSpectrumColor = findControl<FlatColorWnd>(*this, "ID_SPECTRUMCOLORFCW");
  mSpectrumSelector = findControl<wxSpinButton>(*this, "IDSC_SPECTRUMSELECTOR");
  mMinXST = findControl<wxStaticText>(*this, "ID_MINXST");
  mMaxXST = findControl<wxStaticText>(*this, "ID_MAXXST");
  mMinXTC = findControl<wxTextCtrl>(*this, "ID_MINXTC");
  mMaxXTC = findControl<wxTextCtrl>(*this, "ID_MAXXTC");
  mMinYST = findControl<wxStaticText>(*this, "ID_MINYST");
  mMaxYST = findControl<wxStaticText>(*this, "ID_MAXYST");
  mMinYTC = findControl<wxTextCtrl>(*this, "ID_MINYTC");
  mMaxYTC = findControl<wxTextCtrl>(*this, "ID_MAXYTC");
  mFFTResST = findControl<wxStaticText>(*this, "IDSC_FFTRESST");
  mFFTResCB = findControl<wxComboBox>(*this, "ID_FFTRESCB");
  mMeanCountST = findControl<wxStaticText>(*this, "ID_MEANCOUNTST");
  mMeanCountCB = findControl<wxComboBox>(*this, "ID_MEANCOUNTCB");
  mPeakModeCB = findControl<wxComboBox>(*this, "ID_PEAKMODECB");
  mWindST = findControl<wxStaticText>(*this, "ID_WINDST");
  mWindCB = findControl<wxComboBox>(*this, "ID_WINDCB");
  mSettingBT = findControl<wxToggleButton>(*this, "IDSC_SETTINGBT");

  // A pushed handler sees the field's events before the field does. It is allocated here and
  // deleted by the pop in the destructor.
  for (wxTextCtrl* lField : {mMaxYTC, mMinYTC, mMaxXTC, mMinXTC})
    if (lField) lField->PushEventHandler(new TextCtrlEventHandler(lField, nullptr, 1));
  // The client data carries the mode's number, not an address. OnPeakmodecbSelected casts it back
  // and looks the mode up by that number, so neither the order nor the translation of the entries
  // matters there.
  if (mPeakModeCB) {
    mPeakModeCB->Clear();
    for (const kvo::PeakModeType& rMode : kvo::PeakModeType::sValues)
      mPeakModeCB->Append(translatePeakModeType(rMode),
                          reinterpret_cast<void*>(static_cast<wxUIntPtr>(rMode.getValue())));
    kvo::fitChoiceToEntries(mPeakModeCB);
  }
  if (mWindCB) {
    mWindCB->Clear();
    for (const kvo::WindowingFunction& rFunction :
         {kvo::WindowingFunction::sRectangular, kvo::WindowingFunction::sHamming, kvo::WindowingFunction::sHanning})
      mWindCB->Append(translateWindowingFunction(rFunction),
                      reinterpret_cast<void*>(static_cast<wxUIntPtr>(rFunction.getValue())));
    kvo::fitChoiceToEntries(mWindCB);
  }
  // Entry i stands for averaging over i spectra, so index k means a weight of 1 / (k + 1). observe
  // and OnMeancountcbSelected both rely on the list starting at 1 without gaps.
  if (mMeanCountCB) {
    mMeanCountCB->Clear();
    for (int i = 1; i <= 20; ++i) mMeanCountCB->Append(wxString::Format(wxT("%d"), i));
    kvo::fitChoiceToEntries(mMeanCountCB);
  }
  // The lists are prepared but the combo box stays empty, because the unit that picks the list
  // comes from a setting. updateFFTResolution fills the box once there is one.
  if (mHzResolutions.IsEmpty()) {
    buildResolutions();
    mResolutionUnit = kvo::SpectrumXMeasurementUnit::sNone;
    mResolution = 0.0f;
  }
  if (mSettingBT) {
    mSettingBT->SetLabel(_("Settings"));
    mSettingBT->SetToolTip(_("Show/Hide the settings panel."));
  }
  // Two parallel lists: translateSpectrumName takes the label at the index where it found the
  // name.
  spectrumNamesAndLabels(mSpectrumNames, mSpectrumLabels);
  kvo::wrapBar(this);
}

// May be called for several units; each is connected to the same four senders and appended to
// mFFTUnits, and a null unit is ignored. No value is sent here. Values go out from observe,
// updateFFTResolution and the combo handlers, whose boxes are enabled while their sender is
// connected.
void SpectrumControl::setFFTUnit(const boost::shared_ptr<FFTUnit>& pUnit) {
  if (!pUnit) return;
  mSampleNumberControl.connect(pUnit->getInputControl(L"SampleNumber"));
  mLastSpectrumWeightControl.connect(pUnit->getInputControl(L"LastSpectrumWeight"));
  mPeakModeControl.connect(pUnit->getInputControl(L"PeakMode"));
  mWindowingFunctionControl.connect(pUnit->getInputControl(L"WindowingFunction"));
  mFFTUnits.push_back(pUnit);
}

// The loop stops at the shorter of the two lists, so a name without a label falls through to the
// general translation.
wxString SpectrumControl::translateSpectrumName(const std::wstring& pName) const {
  for (std::size_t i = 0; i < mSpectrumNames.size() && i < mSpectrumLabels.size(); ++i)
    if (mSpectrumNames[i] == pName) return mSpectrumLabels[i];
  // Other spectra: their translation, else the name itself.
  return wxGetTranslation(wxString(pName));
}

// The handlers alter the setting object in place, which notifies nobody, so they must call this
// after the change for other views to follow.
void SpectrumControl::notifyOthers(SpectrumModel& rModel, const boost::shared_ptr<SpectrumViewSetting>& pSetting) {
  rModel.markAsNew(pSetting.get(), true, this);
}

// Handles new spectra first, then a new setting, then what depends on both. The getters receive
// this as reader where a new value is taken up, whereas the plain calls elsewhere just look at the
// current value. Returns false without a model.
bool SpectrumControl::observe(IObservable*, const ObserverFlags&) {
  const boost::shared_ptr<SpectrumModel> lModel = getModel();
  if (!lModel) return false;
  bool lLayout = false;
  if (lModel->isSpectrumsNew(this)) {
    const boost::shared_ptr<Spectrums> lSpectrums = lModel->getSpectrums(this);
    if (lSpectrums) {
      const boost::shared_ptr<Spectrum> lSelected = lSpectrums->getSelectedSpectrum();
      // Without a selection the name becomes "-" and the colour field keeps its last colour.
      if (!lSelected) {
        if (mSpectrumSelected) mLabelKeeper.setLabel(wxT("-"), mSpectrumSelected);
      } else {
        if (mSpectrumSelected) mLabelKeeper.setLabel(translateSpectrumName(lSelected->getId()), mSpectrumSelected);
        if (mSpectrumColor) {
          const kvo::Color& rColor = lSelected->DrawColor;
          mSpectrumColor->setColour(wxColour(rColor.getRedByte(), rColor.getGreenByte(), rColor.getBlueByte(), 255));
          mSpectrumColor->Refresh();
        }
      }
      lLayout = true;
    }
    // Spectra of a device at another rate: the resolutions follow it.
    if (lModel->getSetting() && sourceRate() != mSourceRate) updateFFTResolution();
  }
  // A new setting waits until the model has a spectra container. Until then getSetting(this) is
  // not called, so this control has not yet read the setting as a reader and can still take it up
  // on a later notification.
  if (lModel->isSettingNew(this) && lModel->getSpectrums()) {
    const boost::shared_ptr<SpectrumViewSetting> lSetting = lModel->getSetting(this);
    if (lSetting) {
      showRanges(*lSetting);
      const wxString lUnitLabel = spectrumXMeasurementUnitLabel(lSetting->getXMeasurementUnit());
      if (mMinXST) mLabelKeeper.setLabel(wxT("MinX[") + lUnitLabel + wxT("]:"), mMinXST);
      if (mMaxXST) mLabelKeeper.setLabel(wxT("MaxX[") + lUnitLabel + wxT("]:"), mMaxXST);
      const bool lLinear = lSetting->getYScaleType() == kvo::YScaleType::sLinear;
      const float w = lSetting->getLastSpectrumWeight();
      mLastSpectrumWeightControl.send(w);
      // Reverses weight = 1 / count. Rounding is needed because the weight is a float: one third
      // comes back as about 2.9999999, which truncation would turn into 2 instead of 3. A weight
      // of 0.25 gives 4 and thus index 3. A weight such as 0.04 means 25, beyond the list, and
      // leaves the selection alone, though it has already been sent to the units.
      if (mMeanCountCB && w > 0.0f) {
        const long lIndex = std::lround(1.0 / w) - 1;
        if (lIndex >= 0 && lIndex < static_cast<long>(mMeanCountCB->GetCount()))
          mMeanCountCB->SetSelection(static_cast<int>(lIndex));
      }
      // Can change the setting's resolution and notify from inside this call, if the device's
      // sample rate has moved.
      updateFFTResolution();
      // The bounds are in the unit the user types: amplitudes for a linear scale, dB for a
      // logarithmic one. typedNumber reads them back from the field's validator, so they have to
      // follow the scale type. SetValidator stores a clone, which is why a temporary will do.
      if (lLinear) {
        for (wxTextCtrl* lField : {mMaxYTC, mMinYTC})
          if (lField) lField->SetValidator(NumberValidator(0.0, 50000.0, false, wxString(), false));
      } else if (lSetting->getYScaleType() == kvo::YScaleType::sLogarithmic) {
        for (wxTextCtrl* lField : {mMaxYTC, mMinYTC})
          if (lField) lField->SetValidator(NumberValidator(-10000.0, 10000.0, false, wxString(), false));
      }
      // A read-only combo box ignores SetValue with a text that is no item.
      if (mPeakModeCB) mPeakModeCB->SetStringSelection(translatePeakModeType(lSetting->getPeakMode()));
      mPeakModeControl.send(lSetting->getPeakMode());
      if (mWindCB) mWindCB->SetStringSelection(translateWindowingFunction(lSetting->getWindowingFunction()));
      mWindowingFunctionControl.send(lSetting->getWindowingFunction());
      lLayout = true;
    }
  }
  // Runs on each notification, whichever part was new, because the Y label needs the scale type
  // from the setting and the unit from the selected spectrum, and the X bounds need the unit and
  // that spectrum's device.
  const boost::shared_ptr<SpectrumViewSetting> lSetting = lModel->getSetting();
  const boost::shared_ptr<Spectrum> lSelected = lModel->getSelectedSpectrum();
  if (lSetting && lSelected) {
    const wxString lUnit = lSetting->getYScaleType() == kvo::YScaleType::sLogarithmic
                               ? wxString(wxT("dB"))
                               : wxString(lSelected->getTargetMeasureUnit());
    if (mMinYST) mLabelKeeper.setLabel(wxT("MinY[") + lUnit + wxT("]:"), mMinYST);
    if (mMaxYST) mLabelKeeper.setLabel(wxT("MaxY[") + lUnit + wxT("]:"), mMaxYST);
    updateXValidators(*lSetting, lSelected);
  }
  // Changed texts can need other widths, so the parent lays out its children again, not just this
  // panel.
  if (lLayout) {
    if (GetParent()) GetParent()->Layout();
    Refresh(false);
  }
  return true;
}

// Converts the stored values for display: 50 Hz shows as 3000 in RPM, and the X fields go blank
// for a unit that is neither Hz nor RPM. On a scale other than linear the Y values become dB. An
// amplitude of 0 still gives a finite level, since amplitudeToDb puts FLT_EPSILON in its place:
// about -138.5 dB at reference 1. typedNumber also calls this to bring back the stored range after
// a rejected entry.
void SpectrumControl::showRanges(const SpectrumViewSetting& pSetting) {
  const kvo::SpectrumXMeasurementUnit lUnit = pSetting.getXMeasurementUnit();
  const double lFactor = lUnit == kvo::SpectrumXMeasurementUnit::sRPM ? 60.0 : 1.0;
  const bool lKnownUnit = lUnit == kvo::SpectrumXMeasurementUnit::sRPM || lUnit == kvo::SpectrumXMeasurementUnit::sHz;
  const wxString lMinX = lKnownUnit ? rangeText(pSetting.getRangeHzMin() * lFactor) : wxString();
  const wxString lMaxX = lKnownUnit ? rangeText(pSetting.getRangeHzMax() * lFactor) : wxString();
  if (mMinXTC) mTextKeeper.setValue(lMinX, mMinXTC);
  if (mMaxXTC) mTextKeeper.setValue(lMaxX, mMaxXTC);
  const bool lLinear = pSetting.getYScaleType() == kvo::YScaleType::sLinear;
  const float lRef = pSetting.getDbReferenceLevel();
  const wxString lMinY = lLinear ? rangeText(pSetting.getYMin()) : rangeText(amplitudeToDb(pSetting.getYMin(), lRef));
  const wxString lMaxY = lLinear ? rangeText(pSetting.getYMax())
                                 : kvo::scientificDisplay(amplitudeToDb(pSetting.getYMax(), lRef), 0, INT_MIN, INT_MAX);
  if (mMinYTC) mTextKeeper.setValue(lMinY, mMinYTC);
  if (mMaxYTC) mTextKeeper.setValue(lMaxY, mMaxYTC);
}

// Index i stands for 2^(19 - i) points in both lists, from 524288 down to 256. At 8192 Hz the Hz
// list runs from 0.015625 to 32, and index 5 is 16384 points, 0.5 Hz or 30 RPM. Other methods
// compute an index from a length and back, so the range, the order and the equal indices of the
// two lists must be kept together.
void SpectrumControl::buildResolutions() {
  mHzResolutions.Clear();
  mRpmResolutions.Clear();
  for (int n = 19; n >= 8; --n) {
    const float lHz = mSourceRate / static_cast<float>(1u << n);
    mHzResolutions.Add(streamText(lHz));
    mRpmResolutions.Add(streamText(lHz * 60.0f));
  }
}

// Takes the selected spectrum, or the first by id if none is selected. A missing container,
// spectrum or device, and a rate that is zero, negative or not finite, give the current
// mSourceRate, so a caller comparing the two sees no change and keeps its lists.
float SpectrumControl::sourceRate() const {
  const boost::shared_ptr<SpectrumModel> lModel = getModel();
  const boost::shared_ptr<Spectrums> lSpectrums = lModel ? lModel->getSpectrums() : nullptr;
  if (!lSpectrums) return mSourceRate;
  boost::shared_ptr<Spectrum> lSource = lSpectrums->getSelectedSpectrum();
  if (!lSource) {
    const std::vector<boost::shared_ptr<Spectrum>> lAll = lSpectrums->getSpectrums();
    if (!lAll.empty()) lSource = lAll.front();
  }
  const boost::shared_ptr<SensorDeviceWrapper> lWrapper = lSource ? lSource->getSensorDeviceWrapper() : nullptr;
  const float lRate = lWrapper && lWrapper->getSensorDevice() ? lWrapper->getSensorDevice()->getSampleRate() : 0.0f;
  return lRate > 0.0f && std::isfinite(lRate) ? lRate : mSourceRate;
}

// Returns true if the rate changed, in which case the lists are new and the setting may hold
// another resolution. It does not notify; updateFFTResolution does that at its end. mSourceRate
// has to be set before buildResolutions, which divides it.
bool SpectrumControl::followSourceRate(SpectrumViewSetting& rSetting) {
  const float lRate = sourceRate();
  if (lRate == mSourceRate) return false;
  mSourceRate = lRate;
  buildResolutions();
  // The resolution kept so far, as the entry of the nearest length.
  const kvo::SpectrumXMeasurementUnit lUnit = rSetting.getXMeasurementUnit();
  const bool lRpm = lUnit == kvo::SpectrumXMeasurementUnit::sRPM;
  if (lRpm || lUnit == kvo::SpectrumXMeasurementUnit::sHz) {
    // Keeps the frequency resolution, not the length. If the rate goes from 8192 to 16384 Hz at
    // 0.5 Hz, log2(16384 / 0.5) is 15, so index 4 is taken and the spacing stays 0.5 Hz. At 44100
    // Hz the logarithm is about 16.43 and rounds to 16, index 3, which reads "0.672913". Clamping
    // the exponent to 8..19 keeps the index within 0..11.
    const float lHz = rSetting.getFFTSpectrumResolution() / (lRpm ? 60.0f : 1.0f);
    int lIndex = 5;  // 16384 points
    if (lHz > 0.0f && std::isfinite(lHz)) {
      const double lPoints = std::log2(static_cast<double>(mSourceRate) / lHz);
      lIndex = 19 - static_cast<int>(std::lround(std::min(19.0, std::max(8.0, lPoints))));
    }
    // The value is read back from the entry's text rather than calculated, so that formatting it
    // again finds that very entry.
    float lValue = 0.0f;
    const wxArrayString& rList = lRpm ? mRpmResolutions : mHzResolutions;
    if (kvo::fromString<float>(rList[static_cast<size_t>(lIndex)].ToStdWstring(), lValue, false))
      rSetting.setFFTSpectrumResolution(lValue);
  }
  // Emptying the box drops its selection, which sends updateFFTResolution into its first branch:
  // the box is refilled and the new length goes to the FFT units.
  mResolutionUnit = kvo::SpectrumXMeasurementUnit::sNone;
  if (mFFTResCB) mFFTResCB->Clear();
  return true;
}

// Clearing the box loses the selection, so callers set it afterwards. A unit other than Hz or RPM
// leaves an empty list with an empty label and tooltip.
void SpectrumControl::fillResolutions(const kvo::SpectrumXMeasurementUnit& pUnit) {
  if (!mFFTResCB) return;
  wxArrayString lList;
  wxString lLabel, lTip;
  if (pUnit == kvo::SpectrumXMeasurementUnit::sHz) {
    lList = mHzResolutions;
    lLabel = _("FFT Res. [Hz]:");
    lTip = _("Resolution in Hz of FFT");
  } else if (pUnit == kvo::SpectrumXMeasurementUnit::sRPM) {
    lList = mRpmResolutions;
    lLabel = _("FFT Res. [RPM]:");
    lTip = _("Resolution in RPM of FFT");
  }
  mFFTResCB->Clear();
  mFFTResCB->Append(lList);
  kvo::fitChoiceToEntries(mFFTResCB);
  if (mFFTResST) {
    mLabelKeeper.setLabel(lLabel, mFFTResST);
    mFFTResST->SetToolTip(lTip);
  }
}

// Brings the resolution box and the FFT length in line with the setting. mResolutionUnit and
// mResolution remember what was last shown, and comparing with them tells a unit change from a
// resolution change. The resolution is read after followSourceRate, which may have replaced it.
void SpectrumControl::updateFFTResolution() {
  const boost::shared_ptr<SpectrumModel> lModel = getModel();
  const boost::shared_ptr<SpectrumViewSetting> lSetting = lModel ? lModel->getSetting() : nullptr;
  if (!lSetting || !mFFTResCB) return;
  const kvo::SpectrumXMeasurementUnit lUnit = lSetting->getXMeasurementUnit();
  const bool lHz = lUnit == kvo::SpectrumXMeasurementUnit::sHz;
  const bool lRpm = lUnit == kvo::SpectrumXMeasurementUnit::sRPM;
  const bool lMoved = followSourceRate(*lSetting);
  float r = lSetting->getFFTSpectrumResolution();
  // Looks the resolution up by its text in the current unit's list. A value that is not listed
  // gives wxNOT_FOUND and a length calculated from the rate; the factor 60 on the rate cancels the
  // RPM of the resolution. Other units keep index 0 and 16384 points.
  auto lIndexAndLength = [&](int& rIndex, unsigned int& rLength) {
    rIndex = 0;
    rLength = 16384;
    if (lHz) {
      rIndex = mHzResolutions.Index(streamText(r));
      rLength = fftLength(mSourceRate, r);
    } else if (lRpm) {
      rIndex = mRpmResolutions.Index(streamText(r));
      rLength = fftLength(60.0 * mSourceRate, r);
    }
    // An entry of the list stands for its own length: the rate over the
    // entry's rounded text would miss it by one.
    if ((lHz || lRpm) && rIndex != wxNOT_FOUND) rLength = 1u << (19 - rIndex);
  };
  const int lCurrent = mFFTResCB->GetSelection();
  // Taken on first use, after followSourceRate has emptied the box, and while the resolution has
  // no list entry, since the selection then stays wxNOT_FOUND. The list must be filled before
  // SetSelection.
  if (lCurrent == wxNOT_FOUND) {
    int lIndex = 0;
    unsigned int n = 16384;
    lIndexAndLength(lIndex, n);
    if (!lHz && !lRpm) lIndex = wxNOT_FOUND;
    fillResolutions(lUnit);
    mResolutionUnit = lUnit;
    mResolution = r;
    mFFTResCB->SetSelection(lIndex);
    mSampleNumberControl.send(n);
  } else if (lUnit != mResolutionUnit) {
    // The same index stands for the same length in both lists: no length.
    if (lHz) r = r / 60.0f;
    // The setting stores the resolution in the X unit, and here it is taken to be still in the
    // previous one. Switching Hz to RPM turns 0.5 into 30 at the same index 5.
    if (lRpm) r = r * 60.0f;
    if (lHz || lRpm) lSetting->setFFTSpectrumResolution(r);
    fillResolutions(lUnit);
    // Remembering the converted value stops the next call from taking the conversion for a new
    // resolution and sending a length.
    mResolution = r;
    if (lCurrent < static_cast<int>(mFFTResCB->GetCount())) mFFTResCB->SetSelection(lCurrent);
    mResolutionUnit = lUnit;
  } else if (r != mResolution) {
    int lIndex = 0;
    unsigned int n = 16384;
    lIndexAndLength(lIndex, n);
    mFFTResCB->SetSelection(lIndex < static_cast<int>(mFFTResCB->GetCount()) ? lIndex : wxNOT_FOUND);
    mSampleNumberControl.send(n);
    mResolution = r;
  }
  // Comes last, so observers find the box, the remembered values and the setting already in
  // agreement.
  if (lMoved && lModel) notifyOthers(*lModel, lSetting);
}

// Limits the X fields to the device's frequency range in the unit being typed: an upper limit of
// 1000 Hz becomes 60000 in RPM. Without a device, or with another unit, the fields keep their
// previous validators. pSelected must not be null.
void SpectrumControl::updateXValidators(const SpectrumViewSetting& pSetting,
                                        const boost::shared_ptr<Spectrum>& pSelected) {
  const boost::shared_ptr<SensorDeviceWrapper> lWrapper = pSelected->getSensorDeviceWrapper();
  if (!lWrapper || !lWrapper->getSensorDevice()) return;
  const kvo::Range<float>& rRange = lWrapper->getSensorDevice()->getFrequencyRange();
  double lLow = rRange.mMin, lHigh = rRange.mMax;
  if (pSetting.getXMeasurementUnit() == kvo::SpectrumXMeasurementUnit::sRPM) {
    lLow *= 60.0;
    lHigh *= 60.0;
  } else if (pSetting.getXMeasurementUnit() != kvo::SpectrumXMeasurementUnit::sHz) {
    return;
  }
  for (wxTextCtrl* lField : {mMaxXTC, mMinXTC})
    if (lField) lField->SetValidator(NumberValidator(lLow, lHigh, false, wxString(), false));
}

// A text that is not a number returns false and leaves rHz untouched.
bool SpectrumControl::stringToHz(const wxString& pText, float& rHz) {
  double lValue = 0.0;
  return kvo::readNumber(pText, lValue) && numberToHz(lValue, rHz);
}

// The reverse of the X conversion in showRanges: 3000 typed in RPM is 50 Hz. False means there is
// no setting to tell the unit.
bool SpectrumControl::numberToHz(double pValue, float& rHz) {
  const boost::shared_ptr<SpectrumModel> lModel = getModel();
  const boost::shared_ptr<SpectrumViewSetting> lSetting = lModel ? lModel->getSetting() : nullptr;
  if (!lSetting) return false;
  if (lSetting->getXMeasurementUnit() == kvo::SpectrumXMeasurementUnit::sRPM)
    pValue /= 60.0;
  else
    KVO_ASSERT(lSetting->getXMeasurementUnit() == kvo::SpectrumXMeasurementUnit::sHz,
               "Error : invalid XMeasurementUnit!");
  rHz = static_cast<float>(pValue);
  return true;
}

bool SpectrumControl::stringToAmplitude(const wxString& pText, float& rAmplitude) {
  double lValue = 0.0;
  return kvo::readNumber(pText, lValue) && numberToAmplitude(lValue, rAmplitude);
}

// Levels are capped before the power is taken. The dB validator admits values up to 10000, for
// which 10^(level / 20) is far beyond a float. With reference 1 the cap lies at 80 dB: 20 gives an
// amplitude of 10, while 100 gives 10000 and not 100000. Linear values pass unchanged.
bool SpectrumControl::numberToAmplitude(double pValue, float& rAmplitude) {
  const boost::shared_ptr<SpectrumModel> lModel = getModel();
  const boost::shared_ptr<SpectrumViewSetting> lSetting = lModel ? lModel->getSetting() : nullptr;
  if (!lSetting) return false;
  float lValue = static_cast<float>(pValue);
  if (lSetting->getYScaleType() == kvo::YScaleType::sLogarithmic) {
    const float lRef = lSetting->getDbReferenceLevel();
    lValue = lValue > amplitudeToDb(10000.0f, lRef) ? 10000.0f : dbToAmplitude(lValue, lRef);
  } else {
    KVO_ASSERT(lSetting->getYScaleType() == kvo::YScaleType::sLinear, "Error : invalid getYScaleType!");
  }
  rAmplitude = lValue;
  return true;
}

// Checks the text against the bounds of the field's current validator, with the field's label
// passed along as its name. True implies that a model and a setting exist, which the Enter
// handlers rely on when they use getModel() without testing it. On rejection the stored range is
// shown again.
bool SpectrumControl::typedNumber(wxTextCtrl* pField, wxStaticText* pLabel, const wxString& pText, double& rValue) {
  const boost::shared_ptr<SpectrumModel> lModel = getModel();
  const boost::shared_ptr<SpectrumViewSetting> lSetting = lModel ? lModel->getSetting() : nullptr;
  if (!pField || !lSetting) return false;
  const kvo::NumberField lField =
      kvo::NumberField(pLabel ? pLabel->GetLabel() : wxString()).within(pField->GetValidator());
  if (lField.takeFrom(pField, pText, rValue, this)) return true;
  showRanges(*lSetting);
  return false;
}

// Steps through the spectra in id order and wraps at both ends. Adding n before subtracting 1
// keeps the unsigned index from going below zero: with three spectra, index 0 goes back to (0 + 3
// - 1) % 3 = 2. Nothing happens without a selection.
void SpectrumControl::moveSelection(bool pForward) {
  const boost::shared_ptr<SpectrumModel> lModel = getModel();
  const boost::shared_ptr<Spectrums> lSpectrums = lModel ? lModel->getSpectrums() : nullptr;
  const boost::shared_ptr<Spectrum> lSelected = lSpectrums ? lSpectrums->getSelectedSpectrum() : nullptr;
  if (!lSelected) return;
  const std::vector<boost::shared_ptr<Spectrum>> lList = lSpectrums->getSpectrums();
  if (lList.empty()) return;
  const auto lIt = std::find(lList.begin(), lList.end(), lSelected);
  KVO_ASSERT(lIt != lList.end (), "Bug!");
  if (lIt == lList.end()) return;
  const std::size_t i = static_cast<std::size_t>(lIt - lList.begin());
  const std::size_t n = lList.size();
  const std::size_t j = pForward ? (i + 1) % n : (i + n - 1) % n;
  lSpectrums->selectSpectrum(lList[j]->getId());
  // selectSpectrum itself notifies nobody. The name and colour shown here are redrawn in observe,
  // so this call names no reader, where notifyOthers passes this control.
  lModel->markAsNew(lSpectrums.get(), true, nullptr);
}

// The entry is already in the X unit, as the setting expects. The setting is written first because
// updateFFTResolution reads the new value from it to send the length; the other observers are told
// after that.
void SpectrumControl::OnFftrescbSelected(wxCommandEvent&) {
  const boost::shared_ptr<SpectrumModel> lModel = getModel();
  const boost::shared_ptr<SpectrumViewSetting> lSetting = lModel ? lModel->getSetting() : nullptr;
  if (!lSetting || !mFFTResCB) return;
  float lValue = 0.0f;
  if (!kvo::fromString<float>(mFFTResCB->GetStringSelection().ToStdWstring(), lValue, false)) {
    KVO_ASSERT(false, "Bug: the string of resolution must be float convertible!");
    return;
  }
  lSetting->setFFTSpectrumResolution(lValue);
  updateFFTResolution();
  notifyOthers(*lModel, lSetting);
}

void SpectrumControl::OnFftrescbUpdate(wxUpdateUIEvent& rEvent) { rEvent.Enable(mSampleNumberControl.isConnected()); }

// The fourth entry, index 3, gives a weight of 0.25, and the first gives 1, which means no
// averaging. A negative index, meaning no selection, is ignored.
void SpectrumControl::OnMeancountcbSelected(wxCommandEvent& rEvent) {
  const boost::shared_ptr<SpectrumModel> lModel = getModel();
  const boost::shared_ptr<SpectrumViewSetting> lSetting = lModel ? lModel->getSetting() : nullptr;
  if (!lSetting || rEvent.GetSelection() < 0) return;
  const float w = 1.0f / static_cast<float>(rEvent.GetSelection() + 1);
  lSetting->setLastSpectrumWeight(w);
  notifyOthers(*lModel, lSetting);
  mLastSpectrumWeightControl.send(w);
}

void SpectrumControl::OnMeancountcbUpdate(wxUpdateUIEvent& rEvent) {
  rEvent.Enable(mLastSpectrumWeightControl.isConnected());
}

void SpectrumControl::OnPeakmodecbSelected(wxCommandEvent& rEvent) {
  const boost::shared_ptr<SpectrumModel> lModel = getModel();
  const boost::shared_ptr<SpectrumViewSetting> lSetting = lModel ? lModel->getSetting() : nullptr;
  if (!lSetting || !mPeakModeCB || rEvent.GetSelection() < 0) return;
  const unsigned int lValue =
      static_cast<unsigned int>(reinterpret_cast<wxUIntPtr>(mPeakModeCB->GetClientData(rEvent.GetSelection())));
  // A number that belongs to no mode comes back as sInvalid and leaves the setting as it was.
  const kvo::PeakModeType& rMode = kvo::PeakModeType::findByValue(lValue);
  if (rMode == kvo::PeakModeType::sInvalid) return;
  lSetting->setPeakMode(rMode);
  notifyOthers(*lModel, lSetting);
  mPeakModeControl.send(rMode);
}

void SpectrumControl::OnPeakmodecbUpdate(wxUpdateUIEvent& rEvent) { rEvent.Enable(mPeakModeControl.isConnected()); }

// An unrecognised text returns before anything is stored or sent, so setting and FFT units keep
// the same function.
void SpectrumControl::OnWindcbSelected(wxCommandEvent&) {
  const boost::shared_ptr<SpectrumModel> lModel = getModel();
  const boost::shared_ptr<SpectrumViewSetting> lSetting = lModel ? lModel->getSetting() : nullptr;
  if (!lSetting || !mWindCB) return;
  const wxString lText = mWindCB->GetStringSelection();
  kvo::WindowingFunction lFunction;
  if (lText == _("Rectangular"))
    lFunction = kvo::WindowingFunction::sRectangular;
  else if (lText == _("Hamming"))
    lFunction = kvo::WindowingFunction::sHamming;
  else if (lText == _("Hanning"))
    lFunction = kvo::WindowingFunction::sHanning;
  else {
    KVO_ASSERT(false, "Selected windowing function not valid!");
    return;
  }
  lSetting->setWindowingFunction(lFunction);
  notifyOthers(*lModel, lSetting);
  mWindowingFunctionControl.send(lFunction);
}

void SpectrumControl::OnWindcbUpdate(wxUpdateUIEvent& rEvent) {
  rEvent.Enable(mWindowingFunctionControl.isConnected());
}

// Up moves to the next id and down to the previous one.
void SpectrumControl::OnSpectrumselectorUp(wxSpinEvent&) { moveSelection(true); }

void SpectrumControl::OnSpectrumselectorDown(wxSpinEvent&) { moveSelection(false); }

// The typed number is checked in the displayed unit and converted to Hz before it reaches the
// model. The model clamps it to the device's range and notifies, and observe then writes the value
// actually stored into the field.
void SpectrumControl::OnMinxtcEnter(wxCommandEvent& rEvent) {
  double lValue = 0.0;
  float lHz = 0.0f;
  if (typedNumber(mMinXTC, mMinXST, rEvent.GetString(), lValue) && numberToHz(lValue, lHz)) getModel()->setRangeHzMin(lHz);
}

void SpectrumControl::OnMaxxtcEnter(wxCommandEvent& rEvent) {
  double lValue = 0.0;
  float lHz = 0.0f;
  if (typedNumber(mMaxXTC, mMaxXST, rEvent.GetString(), lValue) && numberToHz(lValue, lHz)) getModel()->setRangeHzMax(lHz);
}

// Works like the X fields, but a typed dB level is turned into an amplitude first, because the
// model keeps YMin and YMax as amplitudes on either scale.
void SpectrumControl::OnMinytcEnter(wxCommandEvent& rEvent) {
  double lValue = 0.0;
  float lAmplitude = 0.0f;
  if (typedNumber(mMinYTC, mMinYST, rEvent.GetString(), lValue) && numberToAmplitude(lValue, lAmplitude)) getModel()->setYMin(lAmplitude);
}

void SpectrumControl::OnMaxytcEnter(wxCommandEvent& rEvent) {
  double lValue = 0.0;
  float lAmplitude = 0.0f;
  if (typedNumber(mMaxYTC, mMaxYST, rEvent.GetString(), lValue) && numberToAmplitude(lValue, lAmplitude)) getModel()->setYMax(lAmplitude);
}
