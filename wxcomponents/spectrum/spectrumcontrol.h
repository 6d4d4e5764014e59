// The control bar beside a frequency view: steps through the spectra, shows
// the selected one's name and colour, takes the visible X (Hz or RPM) and Y
// (amplitude or dB) ranges, and chooses the FFT resolution, the mean count,
// the peak mode and the windowing function. The last four reach every bound
// FFT unit through the bar's output controls.
//
//   SpectrumControl* lBar = new SpectrumControl(lPanel, wxID_ANY);
//   lBar->setModel(lModel, ObserverFlags(~0u));
//   for (auto& rUnit : lFFTUnits) lBar->setFFTUnit(rUnit);   // enables the choices
//
// The layout is "ID_SPECTRUMCONTROLPANEL" of the resource file; the toggle
// "IDSC_SETTINGBT" is handled by the parent panel (its events propagate).
// GUI thread only.
#pragma once

#include "wxcomponents/widgets/componentsmisc.h"
#include "wxcomponents/widgets/numbervalidator.h"
#include "wxcomponents/spectrum/spectrum.h"

#include "rizazureva/processing/controls.h"
#include "rizazureva/processing/fftunit.h"

#include <boost/shared_ptr.hpp>

#include <string>
#include <vector>

#include <wx/arrstr.h>
#include <wx/panel.h>

class FlatColorWnd;
class wxComboBox;
class wxSpinButton;
class wxSpinEvent;
class wxStaticText;
class wxTextCtrl;
class wxToggleButton;

// The translated "peak", "pk-pk" or "rms"; empty for any other constant.
wxString translatePeakModeType(const kvo::PeakModeType& pType);
// The translated "Hamming", "Hanning" or "Rectangular"; empty otherwise.
wxString translateWindowingFunction(const kvo::WindowingFunction& pFunction);

class SpectrumControl : public wxPanel, public ObserverBase<SpectrumModel> {
 public:
  SpectrumControl();
  SpectrumControl(wxWindow* pParent, wxWindowID pId = wxID_ANY, const wxPoint& pPosition = wxDefaultPosition,
                  const wxSize& pSize = wxDefaultSize, long pStyle = wxTAB_TRAVERSAL);
  ~SpectrumControl() override;

  bool Create(wxWindow* pParent, wxWindowID pId = wxID_ANY, const wxPoint& pPosition = wxDefaultPosition,
              const wxSize& pSize = wxDefaultSize, long pStyle = wxTAB_TRAVERSAL);
  void CreateControls();

  // Connects the four output controls to the unit's input controls.
  void setFFTUnit(const boost::shared_ptr<FFTUnit>& pUnit);
  bool observe(IObservable* pObservable, const ObserverFlags& pFlags) override;

  // A typed bound in the unit the model stores (Hz, amplitude); the text is
  // read as kvo::readNumber does.
  bool stringToHz(const wxString& pText, float& rHz);
  bool stringToAmplitude(const wxString& pText, float& rAmplitude);
  bool numberToHz(double pValue, float& rHz);
  bool numberToAmplitude(double pValue, float& rAmplitude);
  void moveSelection(bool pForward);
  void updateFFTResolution();
  void updateXValidators(const SpectrumViewSetting& pSetting, const boost::shared_ptr<Spectrum>& pSelected);
  wxString translateSpectrumName(const std::wstring& pName) const;

  void OnFftrescbSelected(wxCommandEvent& rEvent);
  void OnFftrescbUpdate(wxUpdateUIEvent& rEvent);
  void OnMeancountcbSelected(wxCommandEvent& rEvent);
  void OnMeancountcbUpdate(wxUpdateUIEvent& rEvent);
  void OnPeakmodecbSelected(wxCommandEvent& rEvent);
  void OnPeakmodecbUpdate(wxUpdateUIEvent& rEvent);
  void OnWindcbSelected(wxCommandEvent& rEvent);
  void OnWindcbUpdate(wxUpdateUIEvent& rEvent);
  void OnSpectrumselectorUp(wxSpinEvent& rEvent);
  void OnSpectrumselectorDown(wxSpinEvent& rEvent);
  void OnMinxtcEnter(wxCommandEvent& rEvent);
  void OnMaxxtcEnter(wxCommandEvent& rEvent);
  void OnMinytcEnter(wxCommandEvent& rEvent);
  void OnMaxytcEnter(wxCommandEvent& rEvent);

  wxStaticText* mSpectrumSelected;
  FlatColorWnd* mSpectrumColor;
  wxSpinButton* mSpectrumSelector;
  wxStaticText* mMinXST;
  wxStaticText* mMaxXST;
  wxTextCtrl* mMinXTC;
  wxTextCtrl* mMaxXTC;
  wxStaticText* mMinYST;
  wxStaticText* mMaxYST;
  wxTextCtrl* mMinYTC;
  wxTextCtrl* mMaxYTC;
  wxStaticText* mFFTResST;
  wxComboBox* mFFTResCB;
  wxStaticText* mMeanCountST;
  wxComboBox* mMeanCountCB;
  wxComboBox* mPeakModeCB;
  wxStaticText* mWindST;
  wxComboBox* mWindCB;
  wxToggleButton* mSettingBT;

  TextCtrlValueKeeper mTextKeeper;
  LabelValueKeeper mLabelKeeper;
  std::vector<boost::shared_ptr<FFTUnit>> mFFTUnits;
  kvo::OutCo<unsigned int> mSampleNumberControl;
  kvo::OutCo<float> mLastSpectrumWeightControl;
  kvo::OutCo<kvo::PeakModeType> mPeakModeControl;
  kvo::OutCo<kvo::WindowingFunction> mWindowingFunctionControl;
  // The resolutions offered: the source's rate over 2^19 .. 2^8 points.
  wxArrayString mHzResolutions;
  wxArrayString mRpmResolutions;
  kvo::SpectrumXMeasurementUnit mResolutionUnit;
  float mResolution;
  // Samples per second of the spectra's device (8192 until one is known).
  float mSourceRate;
  std::vector<wxString> mSpectrumLabels;
  std::vector<std::wstring> mSpectrumNames;

 private:
  // The model's setting written by this bar: everybody else is told.
  void notifyOthers(SpectrumModel& rModel, const boost::shared_ptr<SpectrumViewSetting>& pSetting);
  // Clears the choice and fills it with the list; label and tooltip by unit.
  void fillResolutions(const kvo::SpectrumXMeasurementUnit& pUnit);
  // The lists for mSourceRate.
  void buildResolutions();
  // The rate of the selected (else the first) spectrum's device; 8192 when
  // none is known.
  float sourceRate() const;
  // A new source rate: new lists, the setting's resolution moved to the
  // entry of the nearest length; false when the rate is unchanged.
  bool followSourceRate(SpectrumViewSetting& rSetting);
  // The four range fields from the setting (through the keeper).
  void showRanges(const SpectrumViewSetting& pSetting);
  // The field's typed number, named by its label and bounded as its
  // validator clamps; a refusal is told and the stored ranges shown again.
  bool typedNumber(wxTextCtrl* pField, wxStaticText* pLabel, const wxString& pText, double& rValue);

  wxDECLARE_DYNAMIC_CLASS(SpectrumControl);
  wxDECLARE_EVENT_TABLE();
};
