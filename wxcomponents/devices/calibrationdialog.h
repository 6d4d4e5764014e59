// The sensor calibration dialog: reads the bound USB sensor's raw stream
// through a driver handle of its own every 70 ms (plus the tick's run time),
// shows the three axes in an oscilloscope panel with the noise of each axis
// and the magnitude of the averaged acceleration, captures six still
// attitudes and then computes, stores and logs the calibration
// (CalibrationCore). The application closes the device's reader while the
// dialog is open and opens it again afterwards.
//
//   CalibrationDlg* lDialog = new CalibrationDlg(lFrame);
//   lDialog->setPennix(lWrapper);
//   lDialog->ShowModal();   // the close box destroys it
#pragma once

#include "wxcomponents/devices/calibrationcore.h"

#include "rizazureva/processing/circularbuffer.h"

#include <wx/dialog.h>
#include <wx/stattext.h>
#include <wx/tglbtn.h>
#include <wx/timer.h>

#include <boost/shared_ptr.hpp>

#include <array>
#include <string>
#include <vector>

struct OscilloscopeModel;
class OscilloscopePanel;
struct OscilloscopePanelModel;
struct OscilloscopeSetting;
template <typename T>
struct TracksT;

class CalibrationDlg : public wxDialog, public CalibrationCore {
 public:
  static const int sTimerId = 7599;
  static const int sTickMs = 70;
  static const std::size_t sSamplesPerRead = 2000;
  static const std::size_t sBlockSamples = 100;

  CalibrationDlg();
  // Only the parent is used; the rest comes from the resource "ID_CALIBRATIONDIALOG".
  CalibrationDlg(wxWindow* pParent, wxWindowID pId = wxID_ANY, const wxString& pCaption = "Calibration",
                 const wxPoint& pPos = wxDefaultPosition, const wxSize& pSize = wxDefaultSize,
                 long pStyle = wxDEFAULT_DIALOG_STYLE);
  ~CalibrationDlg() override;

  void CreateControls();
  // Binds the dialog to a device and, for a USB device whose converter
  // opens and takes its settings, starts the stream and the ticks.
  void setPennix(const boost::shared_ptr<SensorDeviceWrapper>& pWrapper);

  void onTimer(wxTimerEvent& rEvent);
  void onCalibrateToggled(wxCommandEvent& rEvent);
  void onClose(wxCloseEvent& rEvent);

  // The per-sample work of a tick on raw counts; true when a completion
  // sequence ran (the rest of the batch is then dropped).
  bool processSamples(const float* pX, const float* pY, const float* pZ, std::size_t pCount);
  // Noise and magnitude texts from the filtered values.
  void updateTexts();

  bool isTicking() const { return mTimer.IsRunning(); }
  bool hasDriverHandle() const { return mDriverHandle != nullptr; }
  const kvo::Vector3<float>& getFilteredMean() const { return mFilteredMean; }
  const kvo::Vector3<float>& getFilteredVariance() const { return mFilteredVariance; }
  float getVarianceThreshold() const { return mVarianceThreshold; }
  wxStaticText* getProgressText() const { return mProgressText; }
  wxStaticText* getNoiseText(int pAxis) const { return mNoiseTexts[static_cast<std::size_t>(pAxis)]; }
  wxStaticText* getModuleText() const { return mModuleText; }
  wxStaticText* getSerialNumberText() const { return mSerialNumberText; }
  wxToggleButton* getCalibrateButton() const { return mCalibrateButton; }
  OscilloscopePanel* getOscilloscopePanel() const { return mOscilloscopePanel; }

 private:
  void init();
  // The tick's state, emptied for every binding.
  void resetTickState();
  void block();
  void runCompletion();
  std::size_t extract(std::size_t& rConsumed);
  void reportDriverError(const wxString& pWhat, unsigned long pStatus);
  void closeDriverHandle();

  wxStaticText* mSerialNumberText;
  wxToggleButton* mCalibrateButton;
  wxStaticText* mProgressText;
  std::array<wxStaticText*, 3> mNoiseTexts;
  wxStaticText* mModuleText;
  OscilloscopePanel* mOscilloscopePanel;
  wxTimer mTimer;
  boost::shared_ptr<OscilloscopePanelModel> mPanelModel;
  boost::shared_ptr<OscilloscopeModel> mOscilloscopeModel;
  boost::shared_ptr<OscilloscopeSetting> mOscilloscopeSetting;
  boost::shared_ptr<TracksT<float>> mTracks;
  kvo::Vector3<float> mFilteredMean;
  kvo::Vector3<float> mFilteredVariance;
  float mVarianceThreshold;
  bool mClosing;

  // Tick state (per dialog).
  enum class Packets { PRE21, POST30 };
  Packets mPackets;
  CircularBuffer<unsigned char> mRawRing;
  std::array<CircularBuffer<float>, 3> mAxes;
  std::vector<unsigned char> mReadBuffer;
  kvo::Vector3<float> mBlockSum;
  unsigned mBlockCount;
  float mDisplayAverage[4];
  std::array<std::vector<float>, 3> mDisplayValues;
  std::size_t mDisplayCount;

  wxDECLARE_DYNAMIC_CLASS(CalibrationDlg);
  wxDECLARE_EVENT_TABLE();
};
