// The firmware uploader: prepares the image for a device (checkDevice), runs
// the programmer on the upload button with its messages in a log field and
// its progress in a gauge, reads the device's identification again and ends
// with wxID_OK; a failure or the skip button ends it with wxID_CANCEL. The
// window's close box never closes it.
//
//   PennixUploaderDlg lDialog(lFrame, wxID_ANY, lTitle);
//   lDialog.checkDevice(lDevice, {});        // the built-in image for its part number
//   if (lDialog.ShowModal() == wxID_OK) ...  // uploaded
//
// PennixUploaderDlg::installUploadOffer() puts the dialog behind the device
// refresh's offer of upgradable devices.
#pragma once

#include "rizazureva/devices/pennixprogrammer.h"
#include "rizazureva/foundation/iobservable.h"

#include <wx/button.h>
#include <wx/cursor.h>
#include <wx/dialog.h>
#include <wx/gauge.h>
#include <wx/panel.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <boost/shared_ptr.hpp>

#include <vector>

class SensorDevice;

class PennixUploaderDlg : public wxDialog, public IObserver {
 public:
  PennixUploaderDlg();
  PennixUploaderDlg(wxWindow* pParent, wxWindowID pId = wxID_ANY, const wxString& pCaption = "Firmware upload",
                    const wxPoint& pPos = wxDefaultPosition, const wxSize& pSize = wxSize(600, 300),
                    long pStyle = wxDEFAULT_DIALOG_STYLE);
  ~PennixUploaderDlg() override;

  // Only the parent is used; the rest comes from the resource "ID_PENNIXUPLOADER".
  bool Create(wxWindow* pParent, wxWindowID pId = wxID_ANY, const wxString& pCaption = "Firmware upload",
              const wxPoint& pPos = wxDefaultPosition, const wxSize& pSize = wxSize(600, 300),
              long pStyle = wxDEFAULT_DIALOG_STYLE);

  // Remembers the device and gives the programmer pImage, or, when it is
  // empty, the built-in image for a part number of the built-in list (an
  // empty image for any other).
  void checkDevice(const boost::shared_ptr<SensorDevice>& pDevice, const std::vector<unsigned char>& pImage);
  // The sentence above the log that says what the upload is for (empty: none).
  void setIntroduction(const wxString& pText);
  // The programmer's progress: each new message appended once, the gauge
  // set, pending events processed. False for another source.
  bool observe(IObservable* pObservable, const ObserverFlags& pFlags) override;
  void onUploadClicked(wxCommandEvent& rEvent);

  // True while an upload runs in any uploader (the yields of the upload run
  // timers and other handlers).
  static bool isUploadRunning();
  // Installs the process-wide offer through which the device refresh shows
  // this dialog for upgradable devices.
  static void installUploadOffer();

  PennixProgrammer& getProgrammer() { return mProgrammer; }
  wxButton* getUploadButton() const { return mUploadButton; }
  wxButton* getSkipButton() const { return mSkipButton; }
  wxGauge* getGauge() const { return mGauge; }
  wxTextCtrl* getLogText() const { return mLogText; }
  wxStaticText* getIntroductionText() const { return mIntroText; }

 private:
  void onClose(wxCloseEvent& rEvent);
  void onSkipClicked(wxCommandEvent& rEvent);
  void endWith(int pCode);

  wxPanel* mMainPanel;
  wxButton* mUploadButton;
  wxButton* mSkipButton;
  wxGauge* mGauge;
  wxTextCtrl* mLogText;
  wxStaticText* mIntroText = nullptr;
  PennixProgrammer mProgrammer;
  boost::shared_ptr<SensorDevice> mDevice;
  wxCursor mSavedCursor;

  wxDECLARE_DYNAMIC_CLASS(PennixUploaderDlg);
  wxDECLARE_EVENT_TABLE();
};
