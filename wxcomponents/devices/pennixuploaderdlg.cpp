#include "wxcomponents/devices/pennixuploaderdlg.h"

#include "wxcomponents/devices/pennixfirmware.h"
#include "wxcomponents/project/firmwareuploadoffer.h"
#include "wxcomponents/widgets/userdialogs.h"

#include "rizazureva/devices/devicetables.h"
#include "rizazureva/devices/sensordevice.h"
#include "rizazureva/foundation/exceptions.h"
#include "rizazureva/foundation/log.h"

#include <wx/app.h>
#include <wx/intl.h>
#include <wx/log.h>
#include <wx/sizer.h>
#include <wx/toplevel.h>
#include <wx/time.h>
#include <wx/utils.h>
#include <wx/xrc/xmlres.h>

#include <boost/make_shared.hpp>

#include <algorithm>
#include <set>

namespace {

bool sUploadRunning = false;

// The flag set for the span of one upload.
struct UploadRunning {
  UploadRunning() { sUploadRunning = true; }
  ~UploadRunning() { sUploadRunning = false; }
};

// A message line of the programmer (it ends in a line feed) in the user's
// language: the line's translation, else, for a line of the boot loader's
// information ("<field> : <value>"), its field's; else as written.
wxString translatedLine(const std::wstring& pLine) {
  // The programmer's lines and the boot loader's fields, for the catalogue.
  (void)wxTRANSLATE("Uploading file");
  (void)wxTRANSLATE("Firmware upload complete.");
  (void)wxTRANSLATE("Info version");
  (void)wxTRANSLATE("Downloader version");
  (void)wxTRANSLATE("Product ID");
  (void)wxTRANSLATE("Serial Number");
  (void)wxTRANSLATE("Birthday");
  (void)wxTRANSLATE("EUT HW Version");
  (void)wxTRANSLATE("Test Machine Firmware Version");
  (void)wxTRANSLATE("HW Part Number");
  wxString lLine(pLine);
  const bool lEnded = lLine.EndsWith("\n");
  if (lEnded) lLine.RemoveLast();
  wxString lText = wxGetTranslation(lLine);
  const size_t lSeparator = lLine.find(" : ");
  if (lText == lLine && lSeparator != wxString::npos)
    lText = wxGetTranslation(lLine.substr(0, lSeparator)) + lLine.substr(lSeparator);
  return lEnded ? lText + "\n" : lText;
}

// Shows pWindow and runs events until it is on screen (at most ten seconds).
// Under a window manager the toolkit maps a new window only once the manager
// has told its frame's extents; the window's show event comes then.
void showOnScreen(wxTopLevelWindow* pWindow) {
  bool lShown = false;
  const auto lOnShow = [&lShown](wxShowEvent& rEvent) {
    if (rEvent.IsShown()) lShown = true;
    rEvent.Skip();
  };
  pWindow->Bind(wxEVT_SHOW, lOnShow);
  pWindow->Show();
  const wxLongLong lGiveUp = wxGetUTCTimeMillis() + 10000;
  wxLongLong lSettled = lGiveUp;
  // A few events more after the show: the manager maps the window meanwhile.
  while (wxTheApp && wxGetUTCTimeMillis() < std::min(lGiveUp, lSettled)) {
    if (lShown && lSettled == lGiveUp) lSettled = wxGetUTCTimeMillis() + 100;
    wxTheApp->Yield(true);
    wxMilliSleep(10);
  }
  pWindow->Unbind(wxEVT_SHOW, lOnShow);
}

// Offers the built-in firmware to USB devices of the built-in list whose
// firmware is older than the image's, each converter at most once a run
// when the user skips it; a completed upload leaves the device at the new
// version, so its rescan offers nothing again.
class PennixUploadOffer : public kvo::IFirmwareUploadOffer {
 public:
  bool isUpgradable(const boost::shared_ptr<FTDISensorDevice>& pDevice) override {
    if (!pDevice || PennixUploaderDlg::isUploadRunning() || !pDevice->isValid()) return false;
    if (mSkipped.count(pDevice->getFTDISerialNumber()) != 0) return false;
    return kvo::isBuiltInFirmwarePartNumber(pDevice->getFirmwarePartNumber()) &&
           kvo::isOlderFirmware(pDevice->getFirmwareVersion(), kvo::getBuiltInFirmwareVersion());
  }

  bool offerUpload(wxWindow* pParent, const boost::shared_ptr<FTDISensorDevice>& pDevice,
                   const wxString& pTitle) override {
    if (!pDevice || PennixUploaderDlg::isUploadRunning()) return false;
    // The offer comes up over its window: one not shown yet (the start-up
    // scan) is shown first.
    wxTopLevelWindow* lTop = pParent ? dynamic_cast<wxTopLevelWindow*>(wxGetTopLevelParent(pParent)) : nullptr;
    if (lTop && !lTop->IsShown()) showOnScreen(lTop);
    PennixUploaderDlg lDialog(pParent, wxID_ANY, pTitle, wxDefaultPosition, wxSize(600, 300));
    lDialog.checkDevice(pDevice, std::vector<unsigned char>());
    lDialog.SetTitle(pTitle);
    lDialog.setIntroduction(wxString::Format(
        _("The %s with serial number %s has the firmware %s, older than the firmware %s of this program. It can be "
          "updated now: press \"Upload\", or \"Skip\" to use the device as it is."),
        wxString(kvo::getModelName(pDevice->getFirmwarePartNumber())), wxString(pDevice->getSerialNumber()),
        wxString(pDevice->getFirmwareVersion()), wxString(kvo::getBuiltInFirmwareVersion())));
    lDialog.CentreOnParent(wxBOTH);
    const bool lUploaded = lDialog.ShowModal() == wxID_OK;
    if (!lUploaded) mSkipped.insert(pDevice->getFTDISerialNumber());
    return lUploaded;
  }

 private:
  std::set<std::wstring> mSkipped;
};

}  // namespace

wxIMPLEMENT_DYNAMIC_CLASS(PennixUploaderDlg, wxDialog);

wxBEGIN_EVENT_TABLE(PennixUploaderDlg, wxDialog)
  EVT_CLOSE(PennixUploaderDlg::onClose)
  EVT_BUTTON(XRCID("ID_PENNIXUPLOADER_UPLOADBT"), PennixUploaderDlg::onUploadClicked)
  EVT_BUTTON(XRCID("ID_PENNIXUPLOADER_SKIPBT"), PennixUploaderDlg::onSkipClicked)
wxEND_EVENT_TABLE()

PennixUploaderDlg::PennixUploaderDlg()
    : mMainPanel(nullptr), mUploadButton(nullptr), mSkipButton(nullptr), mGauge(nullptr), mLogText(nullptr) {}

PennixUploaderDlg::PennixUploaderDlg(wxWindow* pParent, wxWindowID pId, const wxString& pCaption, const wxPoint& pPos,
                                     const wxSize& pSize, long pStyle)
    : PennixUploaderDlg() {
  Create(pParent, pId, pCaption, pPos, pSize, pStyle);
}

PennixUploaderDlg::~PennixUploaderDlg() {
  mProgrammer.removeObserver(this);
  if (GetParent() && mSavedCursor.IsOk()) GetParent()->SetCursor(mSavedCursor);
}

bool PennixUploaderDlg::Create(wxWindow* pParent, wxWindowID, const wxString&, const wxPoint&, const wxSize&, long) {
  if (pParent) mSavedCursor = pParent->GetCursor();
  SetParent(pParent);
  if (!wxXmlResource::Get()->LoadDialog(this, pParent, "ID_PENNIXUPLOADER")) {
    wxLogError("Missing wxXmlResource::Get()->Load() in OnInit()?");
  } else {
    mMainPanel = dynamic_cast<wxPanel*>(FindWindow(XRCID("ID_PENNIXUPLOADER_MAINPANEL")));
    mUploadButton = dynamic_cast<wxButton*>(FindWindow(XRCID("ID_PENNIXUPLOADER_UPLOADBT")));
    mSkipButton = dynamic_cast<wxButton*>(FindWindow(XRCID("ID_PENNIXUPLOADER_SKIPBT")));
    mGauge = dynamic_cast<wxGauge*>(FindWindow(XRCID("ID_PENNIXUPLOADER__PROGRESSG")));
    mLogText = dynamic_cast<wxTextCtrl*>(FindWindow(XRCID("ID_PENNIXUPLOADER_LOGTEXTTC")));
    mIntroText = dynamic_cast<wxStaticText*>(FindWindow(XRCID("ID_PENNIXUPLOADER_INTROST")));
    if (mIntroText) mIntroText->Hide();
  }
  // Escape is Skip (and does nothing while an upload has it disabled).
  if (mSkipButton) SetEscapeId(mSkipButton->GetId());
  Centre(wxBOTH);
  mProgrammer.addObserver(this, ObserverFlags(~0u));
  return true;
}

void PennixUploaderDlg::checkDevice(const boost::shared_ptr<SensorDevice>& pDevice,
                                    const std::vector<unsigned char>& pImage) {
  mDevice = pDevice;
  if (!pImage.empty()) {
    mProgrammer.setFirmwareImage(pImage);
    return;
  }
  if (pDevice && kvo::isBuiltInFirmwarePartNumber(pDevice->getFirmwarePartNumber())) {
    const std::string& lImage = kvo::getBuiltInFirmwareImage();
    mProgrammer.setFirmwareImage(std::vector<unsigned char>(lImage.begin(), lImage.end()));
  } else {
    mProgrammer.setFirmwareImage(std::vector<unsigned char>());
  }
}

void PennixUploaderDlg::setIntroduction(const wxString& pText) {
  if (!mIntroText) return;
  mIntroText->SetLabel(pText);
  mIntroText->Wrap(std::max(200, GetClientSize().GetWidth() - 16));
  mIntroText->Show(!pText.empty());
  Layout();
  // The dialog grows to hold the sentence and the log's least height.
  if (GetSizer()) {
    const wxSize lNeeded = GetSizer()->GetMinSize();
    const wxSize lClient = GetClientSize();
    if (lNeeded.GetHeight() > lClient.GetHeight())
      SetClientSize(wxSize(lClient.GetWidth(), lNeeded.GetHeight()));
  }
}

bool PennixUploaderDlg::observe(IObservable* pObservable, const ObserverFlags&) {
  if (pObservable != &mProgrammer) return false;
  const boost::shared_ptr<PennixProgrammer::ProgressStatus> lStatus = mProgrammer.mProgressStatus.get(this);
  if (!lStatus) return true;
  if (!lStatus->mMessage.empty()) {
    if (mLogText) mLogText->AppendText(translatedLine(lStatus->mMessage));
    lStatus->mMessage.clear();
  }
  if (mGauge) mGauge->SetValue(static_cast<int>(lStatus->mProgress * 100.0f));
  // The upload holds the GUI thread: the yield lets the new value be drawn
  // (nothing when a yield already runs).
  if (wxTheApp) wxTheApp->Yield(true);
  return true;
}

bool PennixUploaderDlg::isUploadRunning() { return sUploadRunning; }

void PennixUploaderDlg::installUploadOffer() {
  static PennixUploadOffer sOffer;
  kvo::setFirmwareUploadOffer(&sOffer);
}

void PennixUploaderDlg::endWith(int pCode) {
  if (IsModal())
    EndModal(pCode);
  else
    Hide();
}

void PennixUploaderDlg::onUploadClicked(wxCommandEvent&) {
  if (sUploadRunning) return;  // a yield of another upload reached this button
  UploadRunning lRunning;
  try {
    if (mUploadButton) mUploadButton->Disable();
    if (mSkipButton) mSkipButton->Disable();
    if (mLogText) mLogText->Clear();
    mProgrammer.mProgressStatus.set(boost::make_shared<PennixProgrammer::ProgressStatus>());
    mProgrammer.mSensorDevice = mDevice.get();
    mProgrammer.upload();
    try {
      if (mDevice) mDevice->initFromRetrievedPennixHeaderWrapper();
    } catch (const SensorDeviceError& e) {
      KVO_LOG(10, L"Error: the identification after the upload failed: " << e.getMessage());
    }
    if (!mDevice || !mDevice->isValid()) {
      // No identification after the upload: the device cannot be used as it
      // is, and the modal loop must end (both buttons are off).
      kvo::userDialogs().messageBox(_("Error: could not retrieve the Quillmeter information."), _("Error"),
                                    wxOK | wxICON_ERROR, nullptr);
      endWith(wxID_CANCEL);
      return;
    }
    kvo::userDialogs().messageBox(_("Firmware uploaded successfully."), _("Information"),
                                  wxOK | wxICON_INFORMATION, nullptr);
  } catch (const wruntime_error& e) {
    kvo::userDialogs().messageBox(wxString(e.getMessage()), _("Error!"), wxOK | wxICON_ERROR, nullptr);
    endWith(wxID_CANCEL);
    return;
  }
  endWith(wxID_OK);
}

void PennixUploaderDlg::onClose(wxCloseEvent& rEvent) {
  if (rEvent.CanVeto())
    rEvent.Veto();
  else
    rEvent.Skip();
}

void PennixUploaderDlg::onSkipClicked(wxCommandEvent&) {
  if (sUploadRunning) return;
  endWith(wxID_CANCEL);
}
