// The device tool bar (pane "Device Commands") and the view tool bar (pane
// "View Commands") of the analyzer's main frame.
//
// TimeToolbar: the combo of the project's identified devices (6403), which
// follows the project's device map and selection and selects the chosen
// device; Start/Stop (6399, handled by the application); the recording
// toggle (6400) starting or stopping the raw recording of every running
// device from one base name; the wrapped base name (6402) and "Select
// file..." (6401). ViewToolbar: "New Analysis" (6299) and "Load Recorded
// File" (6300), both handled by the application.
//
//   TimeToolbar* lDevices = TimeToolbar::create(lFrame);
//   mAuiManager.AddPane(lDevices, wxAuiPaneInfo().Name("Device Commands").ToolbarPane().Top());
//
// Tool clicks of 6399, 6299 and 6300 travel on to the application. The
// combo items refer to their device wrappers weakly; the tool bar leaves
// the project's observers when destroyed. GUI thread only.
#pragma once

#include "rizazureva/foundation/iobservable.h"

#include "wxcomponents/widgets/toolbaroverflow.h"

#include <wx/aui/auibar.h>
#include <wx/bitmap.h>

#include <boost/shared_ptr.hpp>
#include <boost/weak_ptr.hpp>

#include <map>
#include <string>
#include <vector>

class ApplicationProject;
class SensorDevice;
class SensorDeviceWrapper;
class wxBitmapComboBox;
class wxTextCtrl;

class TimeToolbar : public kvo::OverflowToolbar, public IObserver {
 public:
  static constexpr int sDeviceComboId = 6403;
  static constexpr int sStartStopId = 6399;
  static constexpr int sRecordingId = 6400;
  static constexpr int sFileNameId = 6402;
  static constexpr int sSelectFileId = 6401;

  static TimeToolbar* create(wxWindow* pParent);
  TimeToolbar(wxWindow* pParent, wxWindowID pId, const wxPoint& pPosition, const wxSize& pSize, long pStyle,
              const wxString& pName = wxEmptyString);
  ~TimeToolbar() override;

  bool observe(IObservable* pObservable, const ObserverFlags& pFlags) override;
  // Asks for the base name of the acquisition files; true when one was chosen.
  bool selectFile();

  const std::wstring& getAcquisitionFilePath() const { return mAcquisitionFilePath; }
  wxBitmapComboBox* getDeviceCombo() const { return mDeviceNameCB; }
  wxTextCtrl* getFileNameField() const { return mFileNameTC; }
  // pPath broken into lines about pWidth pixels wide in the tool bar's font.
  wxString wrapPath(const wxString& pPath, int pWidth) const;

 private:
  static boost::shared_ptr<ApplicationProject> getApplicationProject();
  void onAcquisitionClicked(wxCommandEvent& rEvent);
  void onSelectFile(wxCommandEvent& rEvent);
  void onUpdateTools(wxUpdateUIEvent& rEvent);
  void onDeviceSelected(wxCommandEvent& rEvent);
  // While the recording tool is on, each recording it started is looked at
  // until it is seen to end (a reader busy at the moment is looked at on a
  // later pass): one a write error ended is told once (file, bytes kept, the
  // system's reason); once every one has ended, the tool goes off.
  void followRecordings();
  void syncDeviceItems(ApplicationProject& rProject);
  // Sets a tool's bitmap or label only when it changes (each idle pass asks).
  void setToolBitmapOnce(int pId, const wxBitmap& pBitmap);
  void setToolLabelOnce(int pId, const wxString& pLabel);

  wxBitmapComboBox* mDeviceNameCB = nullptr;
  std::wstring mAcquisitionFilePath;
  // The recordings the tool started and not yet seen to end: the device (not
  // kept alive) and the file.
  struct StartedRecording {
    boost::weak_ptr<SensorDevice> mDevice;
    std::wstring mFileName;
  };
  std::vector<StartedRecording> mStartedRecordings;
  wxTextCtrl* mFileNameTC = nullptr;
  wxBitmap mDeviceImage;
  wxBitmap mFileDeviceImage;
  wxBitmap mRecordingOffImage;
  wxBitmap mRecordingOnImage;
  wxBitmap mStartImage;
  wxBitmap mStopImage;
  std::map<int, const wxBitmap*> mShownBitmaps;  // the cached image each tool shows
  bool mPaneResized = false;  // the device combo widened: the docked pane follows

  wxDECLARE_EVENT_TABLE();
};

class ViewToolbar : public kvo::OverflowToolbar {
 public:
  static constexpr int sNewViewId = 6299;
  static constexpr int sNewFileDeviceId = 6300;

  static ViewToolbar* create(wxWindow* pParent);
  ViewToolbar(wxWindow* pParent, wxWindowID pId, const wxPoint& pPosition, const wxSize& pSize, long pStyle,
              const wxString& pName = wxEmptyString);
};
