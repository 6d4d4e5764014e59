/*
 * Connects the panel's labels and choices to the shared models in both directions. Model
 * notifications arrive in observe, which refreshes the readouts and mirrors the model's axis,
 * amplitude mode and unit into the combo boxes; picks by the user travel back through the handlers
 * into the models, and the amplitude mode also goes through mPeakModeOut to the FFT units.
 * mSelecting keeps the two directions from feeding each other. Set the spectrum model before
 * adding units, because a unit takes its starting mode from that model's setting. The report
 * reuses the label texts, so it prints the figures on display.
 */
#include "wxcomponents/project/vibrationplatformpanel.h"

#include "wxcomponents/project/vibrationplatformreport.h"
#include "wxcomponents/widgets/barlayout.h"
#include "wxcomponents/widgets/componentsmisc.h"

#include "rizazureva/foundation/unicode.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/combobox.h>
#include <wx/intl.h>
#include <wx/log.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/xrc/xmlres.h>

#include <boost/math/constants/constants.hpp>

wxIMPLEMENT_DYNAMIC_CLASS(VibrationPlatformPanel, wxPanel);

wxBEGIN_EVENT_TABLE(VibrationPlatformPanel, wxPanel)
  EVT_COMBOBOX(XRCID("IDVP_AXISCB"), VibrationPlatformPanel::onAxisChanged)
  EVT_COMBOBOX(XRCID("IDVP_XMEASUREUNITCB"), VibrationPlatformPanel::onXUnitChanged)
  EVT_COMBOBOX(XRCID("IDVP_AMPLITUDEMODECB"), VibrationPlatformPanel::onAmplitudeModeChanged)
  EVT_BUTTON(XRCID("IDVP_CREATEREPORTBT"), VibrationPlatformPanel::onReport)
  EVT_UPDATE_UI(XRCID("IDVP_CREATEREPORTBT"), VibrationPlatformPanel::onUpdateReport)
wxEND_EVENT_TABLE()

namespace {

// A missing name and a control of another class both give null, so callers need one test before
// use.
template <class T>
T* findControl(wxWindow& rWindow, const char* pName) {
  return dynamic_cast<T*>(rWindow.FindWindow(wxXmlResource::GetXRCID(pName)));
}

// The table constant behind the selected item; pFallback without a selection.
template <class C>
const C& selectedConstant(const wxComboBox* pChoice, const C& pFallback) {
  if (!pChoice || pChoice->GetSelection() == wxNOT_FOUND) return pFallback;
  const void* lData = pChoice->GetClientData(static_cast<unsigned int>(pChoice->GetSelection()));
  return lData ? *static_cast<const C*>(lData) : pFallback;
}

// Stores the address of the table entry as client data, which selectedConstant casts back to the
// same type C. The entries are not copied, so the table must outlive the choice; pCount can hold
// back entries at the table's end.
template <class C, std::size_t N>
void fillChoice(wxComboBox* pChoice, const std::array<C, N>& pTable, std::size_t pCount) {
  if (!pChoice) return;
  pChoice->Clear();
  for (std::size_t lIndex = 0; lIndex < pCount && lIndex < N; ++lIndex)
    pChoice->Append(wxString(pTable[lIndex].getName()), const_cast<C*>(&pTable[lIndex]));
}

wxString readout(double pValue, const wchar_t* pUnit) {
  return wxString(kvo::scientificDisplay(pValue, 2, -2, 10)) + wxString(pUnit);
}

}  // namespace

VibrationPlatformPanel::VibrationPlatformPanel() : mPeakModeOut(L"unnamed typed in control", nullptr) { init(); }

VibrationPlatformPanel::VibrationPlatformPanel(wxWindow* pParent, wxWindowID /*pId*/, const wxPoint& /*pPos*/,
                                               const wxSize& /*pSize*/, long /*pStyle*/)
    : mPeakModeOut(L"unnamed typed in control", nullptr) {
  init();
  // The parent must be set before CreateControls, which passes GetParent() to the layout loader;
  // init comes earlier still, as it would wipe the control pointers.
  SetParent(pParent);
  CreateControls();
  // Sized to its layout; its minimum follows the layout (a choice widens
  // once it is drawn on screen).
  if (GetSizer()) GetSizer()->Fit(this);
}

void VibrationPlatformPanel::init() {
  mWorkingFrequencyST = mAccelerationMs2ST = mAccelerationGST = mDisplacementST = nullptr;
  mAxisCB = mXUnitCB = mAmplitudeModeCB = nullptr;
  mNotesTC = nullptr;
  mCreateReportBT = nullptr;
  mSelecting = false;
  mHasReadouts = false;
}

// The models and units are shared and can outlive the panel, so the observer registrations and
// peak-mode links are undone while the pointers needed to reach them are still held.
VibrationPlatformPanel::~VibrationPlatformPanel() {
  if (mSpectrumModel) mSpectrumModel->removeObserver(this);
  if (mOscilloscopeModel) mOscilloscopeModel->removeObserver(this);
  for (const boost::shared_ptr<FFTUnit>& rUnit : mFFTUnits)
    if (rUnit) mPeakModeOut.disconnect(rUnit->getInputControl(L"PeakMode"));
  mFFTUnits.clear();
  mSpectrumModel.reset();
  mOscilloscopeModel.reset();
}

void VibrationPlatformPanel::CreateControls() {
  // A failed load is logged and not fatal: the lookups below then yield null, which the later uses
  // test for.
  if (!wxXmlResource::Get()->LoadPanel(this, GetParent(), wxT("ID_VIBRATIONPLATFORMPANEL")))
    wxLogError(wxT("Missing wxXmlResource::Get()->Load() in OnInit()?"));
  mWorkingFrequencyST = findControl<wxStaticText>(*this, "IDVP_WORKINGFREQUENCYST");
  mAccelerationMs2ST = findControl<wxStaticText>(*this, "IDVP_PLATACCEMS2ST");
  mAccelerationGST = findControl<wxStaticText>(*this, "IDVP_PLATACCEGST");
  mDisplacementST = findControl<wxStaticText>(*this, "IDVP_PLATDISPST");
  mAxisCB = findControl<wxComboBox>(*this, "IDVP_AXISCB");
  mXUnitCB = findControl<wxComboBox>(*this, "IDVP_XMEASUREUNITCB");
  mAmplitudeModeCB = findControl<wxComboBox>(*this, "IDVP_AMPLITUDEMODECB");
  mNotesTC = findControl<wxTextCtrl>(*this, "IDVP_NOTESTC");
  mCreateReportBT = findControl<wxButton>(*this, "IDVP_CREATEREPORTBT");
  if (mXUnitCB) mXUnitCB->Clear();
  // The unit table's invalid entry follows its two units and is not offered.
  fillChoice(mXUnitCB, kvo::SpectrumXMeasurementUnit::sValues, 2);
  // Entries go in by table order and observe selects them by a constant's getValue(), so that
  // value has to match the constant's position in its table.
  fillChoice(mAmplitudeModeCB, kvo::PeakModeType::sValues, kvo::PeakModeType::sValues.size());
  fillChoice(mAxisCB, kvo::AxesType::sValues, kvo::AxesType::sValues.size());
  for (wxComboBox* lChoice : {mXUnitCB, mAmplitudeModeCB, mAxisCB}) kvo::fitChoiceToEntries(lChoice);
}

void VibrationPlatformPanel::setSpectrumModel(const boost::shared_ptr<SpectrumModel>& pModel,
                                              const ObserverFlags& pFlags) {
  // Detaching first keeps the panel registered with one spectrum model at a time; a null pModel
  // simply detaches.
  if (mSpectrumModel) mSpectrumModel->removeObserver(this);
  mSpectrumModel = pModel;
  if (mSpectrumModel) mSpectrumModel->addObserver(this, pFlags);
}

void VibrationPlatformPanel::setOscilloscopeModel(const boost::shared_ptr<OscilloscopeModel>& pModel,
                                                  const ObserverFlags& pFlags) {
  if (mOscilloscopeModel) mOscilloscopeModel->removeObserver(this);
  mOscilloscopeModel = pModel;
  if (mOscilloscopeModel) mOscilloscopeModel->addObserver(this, pFlags);
}

void VibrationPlatformPanel::addFFTUnit(const boost::shared_ptr<FFTUnit>& pUnit) {
  if (!pUnit) return;
  mPeakModeOut.connect(pUnit->getInputControl(L"PeakMode"));
  mFFTUnits.push_back(pUnit);
  // The unit computes in the mode the choice shows (a new page's pk-pk, a
  // restored page's stored mode) from its first result on.
  const boost::shared_ptr<SpectrumViewSetting> lSetting = mSpectrumModel ? mSpectrumModel->getSetting() : nullptr;
  if (lSetting && lSetting->getPeakMode() != kvo::PeakModeType::sInvalid) pUnit->setPeakMode(lSetting->getPeakMode());
}

// Reads the newest result of the selected spectrum, finds its strongest bin and derives the labels
// from it. An early return leaves the former texts and mHasReadouts as they were.
void VibrationPlatformPanel::updateReadouts() {
  if (!mSpectrumModel) return;
  const boost::shared_ptr<Spectrums> lSpectrums = mSpectrumModel->getSpectrums(this);
  if (!lSpectrums || !lSpectrums->getSelectedSpectrum()) return;
  const boost::shared_ptr<Spectrum::ResultBuffer> lSink = lSpectrums->getSelectedSpectrum()->getResultSink();
  if (!lSink) return;
  Spectrum::Result lResult;
  {
    // The result is copied under the buffer's mutex, so the search and the label updates run
    // without holding it. The size test belongs inside the lock too: size() - 1 on an empty buffer
    // would wrap around.
    boost::recursive_mutex::scoped_lock lLock(*lSink->getMutex());
    if (lSink->size() == 0) return;
    lResult = (*lSink)[lSink->size() - 1];
  }
  const auto& rBins = lResult.Frequencies;
  if (rBins.size() < 2) return;
  // Bin 0 is left out, and the strict comparison lets the lower bin win a tie: magnitudes 9, 2, 5,
  // 5 give lBest = 2.
  std::size_t lBest = 1;
  for (std::size_t lBin = 2; lBin < rBins.size(); ++lBin)
    if (rBins[lBin].Magnitude > rBins[lBest].Magnitude) lBest = lBin;
  const double lFrequency = rBins[lBest].Frequency;
  const double lAcceleration = rBins[lBest].Magnitude;
  if (mWorkingFrequencyST) mWorkingFrequencyST->SetLabel(readout(lFrequency, L"Hz"));
  if (mAccelerationMs2ST) mAccelerationMs2ST->SetLabel(readout(lAcceleration, L"m/s\u00b2"));
  // The divisor is the float 9.81 widened to double, about 9.8100004, so 9.81 m/s² comes out a
  // hair under 1 g before rounding.
  if (mAccelerationGST) mAccelerationGST->SetLabel(readout(lAcceleration / static_cast<double>(9.81f), L"g"));
  // Zero frequency would divide by zero, so the old text stays. At 50 Hz and 9.81 m/s² lOmega is
  // about 314.16 and the result about 0.0994 mm; the factor 1000 turns metres into millimetres.
  if (mDisplacementST && lFrequency > 0) {
    // A sinusoid's displacement amplitude a / (2 pi f)^2, in the amplitude mode of a.
    const double lOmega = 2 * boost::math::constants::pi<double>() * lFrequency;
    mDisplacementST->SetLabel(readout(lAcceleration / (lOmega * lOmega) * 1000.0, L"mm"));
  }
  mHasReadouts = true;
}

void VibrationPlatformPanel::selectQuietly(wxComboBox* pChoice, unsigned int pIndex) {
  if (!pChoice || pIndex >= pChoice->GetCount() || pChoice->GetSelection() == static_cast<int>(pIndex)) return;
  mSelecting = true;
  pChoice->SetSelection(static_cast<int>(pIndex));
  mSelecting = false;
}

bool VibrationPlatformPanel::observe(IObservable* pSource, const ObserverFlags& /*pFlags*/) {
  SpectrumModel* lModel = dynamic_cast<SpectrumModel*>(pSource);
  if (!lModel) return false;
  // The readouts are recomputed just for new spectra, while the choices are synchronised on each
  // notification from the spectrum model.
  if (lModel->isSpectrumsNew(this)) updateReadouts();
  const boost::shared_ptr<Spectrum> lSelected = lModel->getSelectedSpectrum();
  if (lSelected) {
    const kvo::AxesType& rAxis = kvo::AxesType::findByName(lSelected->getId());
    if (rAxis != kvo::AxesType::sInvalid) selectQuietly(mAxisCB, rAxis.getValue());
  }
  const boost::shared_ptr<SpectrumViewSetting> lSetting = lModel->getSetting(this);
  if (lSetting) {
    selectQuietly(mAmplitudeModeCB, lSetting->getPeakMode().getValue());
    selectQuietly(mXUnitCB, lSetting->getXMeasurementUnit().getValue());
  }
  return true;
}

const kvo::AxesType& VibrationPlatformPanel::getSelectedAxis() const {
  return selectedConstant(mAxisCB, kvo::AxesType::sX);
}

const kvo::PeakModeType& VibrationPlatformPanel::getSelectedPeakMode() const {
  return selectedConstant(mAmplitudeModeCB, kvo::PeakModeType::sPeak);
}

void VibrationPlatformPanel::onAxisChanged(wxCommandEvent& /*rEvent*/) {
  if (mSelecting || !mSpectrumModel || !mOscilloscopeModel) return;
  const boost::shared_ptr<OscilloscopeModel::Tracks> lTracks = mOscilloscopeModel->getTracks();
  const boost::shared_ptr<Spectrums> lSpectrums = mSpectrumModel->getSpectrums();
  if (!lTracks || !lSpectrums) return;
  // The fallback sInvalid tells an empty selection apart from a chosen X, which getSelectedAxis
  // would not.
  const kvo::AxesType& rAxis = selectedConstant(mAxisCB, kvo::AxesType::sInvalid);
  if (rAxis == kvo::AxesType::sInvalid) return;
  // By now the models, their contents and the axis have been checked, so an early return cannot
  // leave the tracks hidden.
  for (const auto& rTrack : lTracks->getTracks()) rTrack->setVisible(false);
  for (const auto& rSpectrum : lSpectrums->getSpectrums()) rSpectrum->Visible = false;
  const std::wstring lName = rAxis.getName();
  if (lTracks->findTrack(lName)) {
    lTracks->findTrack(lName)->setVisible(true);
    lTracks->selectTrack(lName);
  }
  if (lSpectrums->findSpectrum(lName)) {
    lSpectrums->findSpectrum(lName)->Visible = true;
    lSpectrums->selectSpectrum(lName);
  }
  // Marked once both models have been changed, so that an observer reacting to either finds them
  // in agreement.
  mOscilloscopeModel->markAsNew(lTracks.get());
  mSpectrumModel->markAsNew(lSpectrums.get());
}

void VibrationPlatformPanel::onXUnitChanged(wxCommandEvent& /*rEvent*/) {
  if (mSelecting || !mSpectrumModel || !mXUnitCB) return;
  const boost::shared_ptr<SpectrumViewSetting> lSetting = mSpectrumModel->getSetting();
  if (!lSetting) return;
  // The text can be looked up by name because fillChoice used getName() for the entries.
  const kvo::SpectrumXMeasurementUnit& rUnit =
      kvo::SpectrumXMeasurementUnit::findByName(mXUnitCB->GetStringSelection().ToStdWstring());
  if (rUnit == kvo::SpectrumXMeasurementUnit::sInvalid) return;
  lSetting->setXMeasurementUnit(rUnit);
  mSpectrumModel->markAsNew(lSetting.get());
}

void VibrationPlatformPanel::onAmplitudeModeChanged(wxCommandEvent& /*rEvent*/) {
  if (mSelecting || !mSpectrumModel) return;
  const kvo::PeakModeType& rMode = selectedConstant(mAmplitudeModeCB, kvo::PeakModeType::sInvalid);
  if (rMode == kvo::PeakModeType::sInvalid) return;
  const boost::shared_ptr<SpectrumViewSetting> lSetting = mSpectrumModel->getSetting();
  if (lSetting) {
    lSetting->setPeakMode(rMode);
    mSpectrumModel->markAsNew(lSetting.get(), true, this);
  }
  // Sent outside the test of lSetting, so the connected units follow the choice even when the
  // model has no setting.
  mPeakModeOut.send(rMode);
}

void VibrationPlatformPanel::onReport(wxCommandEvent& /*rEvent*/) { createReport(); }

// wxWidgets raises this event during idle time, so the button follows mHasReadouts without
// updateReadouts touching it.
void VibrationPlatformPanel::onUpdateReport(wxUpdateUIEvent& rEvent) { rEvent.Enable(mHasReadouts); }

namespace {

wxString labelOf(const wxStaticText* pText) { return pText ? pText->GetLabel() : wxString(); }

}  // namespace

wxString VibrationPlatformPanel::createReport() {
  const kvo::AxesType& rAxis = getSelectedAxis();
  VibrationPlatformReport lReport;
  lReport.mAxis = rAxis.getName();
  lReport.mPeakMode = extendedNameForPeakModeType(getSelectedPeakMode());
  if (mHasReadouts) {
    lReport.mFrequency = labelOf(mWorkingFrequencyST);
    lReport.mAcceleration = labelOf(mAccelerationMs2ST) + "      " + labelOf(mAccelerationGST);
    lReport.mDisplacement = labelOf(mDisplacementST);
  } else {
    lReport.mFrequency = lReport.mAcceleration = lReport.mDisplacement = _("not measured yet");
  }
  // The track of the chosen axis (the selected one when the axis has none).
  lReport.mTracks.reset(new TracksT<float>);
  if (mOscilloscopeModel && mOscilloscopeModel->getTracks()) {
    const boost::shared_ptr<OscilloscopeModel::Tracks> lTracks = mOscilloscopeModel->getTracks();
    TracksT<float>::TrackPtr lTrack = lTracks->findTrack(rAxis.getName());
    if (!lTrack) lTrack = lTracks->getSelectedTrack();
    // The track joins a fresh collection, so the model's own set of tracks is not altered for the
    // report.
    if (lTrack) lReport.mTracks->addTrack(lTrack);
  }
  if (mNotesTC) {
    const int lLines = mNotesTC->GetNumberOfLines();
    for (int lLine = 0; lLine < lLines; ++lLine) {
      const wxString lText = mNotesTC->GetLineText(lLine);
      // A closing line break yields one empty last line, which is dropped: "a\n\nb\n" has four
      // lines and gives the notes "a", "" and "b".
      if (lLine == lLines - 1 && lText.empty()) break;
      lReport.mNotes.push_back(lText);
    }
  }
  return writeVibrationPlatformReport(lReport, wxTheApp ? wxTheApp->GetTopWindow() : nullptr);
}
