// VibrationPlatformPanel: the right-hand panel of the vibration-platform
// page. It shows the newest spectrum's strongest line (bin 0 skipped) of the
// selected axis as working frequency, acceleration in m/s² and g and
// displacement, lets the user choose axis, amplitude mode and frequency
// unit, and writes the one-page PDF report; its button is enabled once the
// readouts have values.
//
//   VibrationPlatformPanel* lPanel = new VibrationPlatformPanel(lParent);
//   lPanel->setSpectrumModel(lSpectrumModel, lAllFlags);
//   lPanel->setOscilloscopeModel(lOscilloscopeModel, lAllFlags);
//   lPanel->addFFTUnit(lUnitX);   // set to the setting's mode; its "PeakMode" input follows the amplitude choice
//
// Observes both models; every registration and the peak-mode links end in
// the destructor. GUI thread only.
#pragma once

#include "wxcomponents/oscilloscope/oscilloscopemodel.h"
#include "wxcomponents/spectrum/spectrum.h"

#include "rizazureva/foundation/constant.h"
#include "rizazureva/foundation/iobservable.h"
#include "rizazureva/processing/controls.h"
#include "rizazureva/processing/fftunit.h"

#include <boost/shared_ptr.hpp>
#include <wx/panel.h>

#include <vector>

class wxButton;
class wxComboBox;
class wxStaticText;
class wxTextCtrl;

class VibrationPlatformPanel : public wxPanel, public IObserver {
  wxDECLARE_DYNAMIC_CLASS(VibrationPlatformPanel);
  wxDECLARE_EVENT_TABLE();

 public:
  VibrationPlatformPanel();
  VibrationPlatformPanel(wxWindow* pParent, wxWindowID pId = wxID_ANY, const wxPoint& pPos = wxDefaultPosition,
                         const wxSize& pSize = wxDefaultSize, long pStyle = wxTAB_TRAVERSAL);
  ~VibrationPlatformPanel() override;

  void CreateControls();

  void setSpectrumModel(const boost::shared_ptr<SpectrumModel>& pModel, const ObserverFlags& pFlags);
  void setOscilloscopeModel(const boost::shared_ptr<OscilloscopeModel>& pModel, const ObserverFlags& pFlags);
  void addFFTUnit(const boost::shared_ptr<FFTUnit>& pUnit);

  void updateReadouts();
  // Answers false for every source but the spectrum model.
  bool observe(IObservable* pSource, const ObserverFlags& pFlags) override;

  // Whether the readouts have had values from a spectrum.
  bool hasReadouts() const { return mHasReadouts; }
  // Writes the report into a new file of the temporary folder and opens it;
  // the path written, empty when nothing was written. Before the readouts
  // have values its rows say they are not measured yet.
  wxString createReport();

  // The axis whose track the report draws: the selected one of the choice,
  // else the first axis.
  const kvo::AxesType& getSelectedAxis() const;
  const kvo::PeakModeType& getSelectedPeakMode() const;

  wxStaticText* mWorkingFrequencyST;
  wxStaticText* mAccelerationMs2ST;
  wxStaticText* mAccelerationGST;
  wxStaticText* mDisplacementST;
  wxComboBox* mAxisCB;
  wxComboBox* mXUnitCB;
  wxComboBox* mAmplitudeModeCB;
  wxTextCtrl* mNotesTC;
  wxButton* mCreateReportBT;
  boost::shared_ptr<SpectrumModel> mSpectrumModel;
  boost::shared_ptr<OscilloscopeModel> mOscilloscopeModel;
  std::vector<boost::shared_ptr<FFTUnit>> mFFTUnits;
  kvo::OutCo<kvo::PeakModeType> mPeakModeOut;
  bool mSelecting;

 private:
  bool mHasReadouts;

  void init();
  // Selects without handling: GTK may report a programmatic selection.
  void selectQuietly(wxComboBox* pChoice, unsigned int pIndex);
  void onAxisChanged(wxCommandEvent& rEvent);
  void onXUnitChanged(wxCommandEvent& rEvent);
  void onAmplitudeModeChanged(wxCommandEvent& rEvent);
  void onReport(wxCommandEvent& rEvent);
  void onUpdateReport(wxUpdateUIEvent& rEvent);
};
