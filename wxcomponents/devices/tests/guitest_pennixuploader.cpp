// The firmware uploader against the simulated boot loader: the image per
// part number, gauge and log, skip and the refused close box, each failure
// under "Error!" with cancel, success with OK, and the offer of the device
// refresh that never repeats an upload.
#include "wxcomponents/devices/pennixfirmware.h"
#include "wxcomponents/devices/pennixuploaderdlg.h"
#include "wxcomponents/project/firmwareuploadoffer.h"

#include "guiharness.h"
#include "scripteddialogs.h"

#include "rizazureva/devices/devicedirectory.h"
#include "rizazureva/devices/devicetables.h"
#include "rizazureva/devices/sensordevice.h"
#include "rizazureva/testsupport/devicefixtures.h"
#include "rizazureva/testsupport/ftdisim_support.h"

#include <boost/make_shared.hpp>
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/frame.h>
#include <wx/intl.h>
#include <wx/stattext.h>
#include <wx/timer.h>

#include <functional>

namespace {

// Runs the uploader dialog and its programmer against simulated USB devices, each described by a
// few "key = value" lines. A scan yields the device, checkDevice hands it to the dialog along with
// an image, or an empty one to have it chosen by part number, and pressing the upload button does
// the rest. A modal dialog blocks its caller, so the buttons are pressed from a callback of
// runModal or from a timer. ScriptedDialogs answers the message boxes and records their texts. The
// offer tests install a global offer and have to remove it at the end.
std::string imageOf(PennixUploaderDlg& rDialog) {
  const std::vector<unsigned char>& lImage = rDialog.getProgrammer().getFirmwareImage();
  return std::string(lImage.begin(), lImage.end());
}

// Watches the gauge and screenshots the dialog once halfway through.
struct HalfwayShot : IObserver {
  explicit HalfwayShot(PennixUploaderDlg& rDialog) : mDialog(rDialog) {
    // All flag bits are set, so no kind of notification is missed.
    rDialog.getProgrammer().addObserver(this, ObserverFlags(~0u));
  }
  // The programmer belongs to the dialog and outlives this observer, so it must not keep the
  // address.
  ~HalfwayShot() { mDialog.getProgrammer().removeObserver(this); }
  // Notes the gauge's value at each notification, so a test can check where it began and ended.
  // The picture is taken at the first value of 70 or more.
  bool observe(IObservable*, const ObserverFlags&) override {
    const int lValue = mDialog.getGauge()->GetValue();
    mGaugeValues.push_back(lValue);
    if (!mTaken && lValue >= 70) {  // the screen shows the gauge of a yield or two before
      // Set before the yield below, so that a notification arriving during it takes no second
      // picture.
      mTaken = true;
      // The dialog sets its gauge after its yield: let it show the value first.
      mDialog.getGauge()->Refresh();
      mDialog.getGauge()->Update();
      // The argument makes a yield inside another yield return quietly, and the upload itself
      // yields.
      if (wxTheApp) wxTheApp->Yield(true);
      guitest::saveScreenshot(&mDialog, "midupload");
    }
    return true;
  }
  PennixUploaderDlg& mDialog;
  std::vector<int> mGaugeValues;
  bool mTaken = false;
};

}  // namespace

TEST(PennixUploader, FirmwareHelpers) {
  EXPECT_EQ(kvo::getBuiltInFirmwarePartNumbers().size(), 10u);
  EXPECT_TRUE(kvo::isBuiltInFirmwarePartNumber(L"73864185"));
  // One digit short, so the beginning of a known part number is not enough.
  EXPECT_FALSE(kvo::isBuiltInFirmwarePartNumber(L"7386418"));
  EXPECT_FALSE(kvo::isBuiltInFirmwarePartNumber(L"62795171"));  // recordings only
  const std::string& lImage = kvo::getBuiltInFirmwareImage();
  EXPECT_EQ(lImage.front(), ':');
  // The file is in Intel HEX form and must close with the end-of-file record: eleven characters
  // and the line break make twelve. In the first record the colon, two digits of length, four of
  // address and two of type come to nine characters, so the data begins at index 9.
  EXPECT_EQ(lImage.substr(lImage.size() - 12), ":00000001FF\n");
  // The marker and the version are the first bytes of the first record.
  EXPECT_EQ(lImage.substr(9, 16), "514D465756332E33");  // "QMFWV3.3"
  // Major and minor are compared as numbers: V3.10 is not older than V3.3, though it would sort
  // before it as text. A version that cannot be read, without the V, without a minor number or
  // empty, does not count as older.
  struct Case {
    const wchar_t* mVersion;
    const wchar_t* mNewer;
    bool mOlder;
  } const lCases[] = {{L"V3.2", L"V3.3", true},  {L"V3.3", L"V3.3", false}, {L"V4.0", L"V3.3", false},
                      {L"V2.9", L"V3.3", true},  {L"V3.10", L"V3.3", false}, {L"3.2", L"V3.3", false},
                      {L"V3.", L"V3.3", false}, {L"", L"V3.3", false}};
  for (const Case& c : lCases) EXPECT_EQ(kvo::isOlderFirmware(c.mVersion, c.mNewer), c.mOlder) << c.mVersion;
}

TEST(PennixUploader, ImagePerPartNumberAndGivenImage) {
  guitest::TestFrame lFrame(wxSize(200, 100));
  PennixUploaderDlg lDialog(lFrame.frame());
  EXPECT_EQ(lDialog.GetTitle(), "Firmware upload");
  ASSERT_NE(lDialog.getGauge(), nullptr);
  EXPECT_EQ(lDialog.getGauge()->GetRange(), 100);
  // mBuiltIn tells whether the part number gets the program's own image; otherwise the image has
  // to be empty.
  struct Case {
    const char* mPartNumber;
    bool mBuiltIn;
  } const lCases[] = {{"73864185", true}, {"73864209", true}, {"73864154", true}, {"73864130", false},
                      {"62795171", false}};
  for (const Case& c : lCases) {
    SCOPED_TRACE(c.mPartNumber);
    auto lDevice = boost::make_shared<Quillmeter>();
    lDevice->initFromPennixHeaderWrapper(fixtures::wrapper(c.mPartNumber));
    lDialog.checkDevice(lDevice, {});
    // One dialog serves all the cases, so a part number without an image must also clear what was
    // there: before 73864130 is checked, the programmer still holds ":00" from the round before.
    EXPECT_EQ(imageOf(lDialog), c.mBuiltIn ? kvo::getBuiltInFirmwareImage() : std::string());
    lDialog.checkDevice(lDevice, {':', '0', '0'});
    EXPECT_EQ(imageOf(lDialog), ":00");  // a given image whatever the part number
  }
}

TEST(PennixUploader, GaugeAndLogFollowTheProgrammer) {
  guitest::TestFrame lFrame(wxSize(200, 100));
  PennixUploaderDlg lDialog(lFrame.frame());
  PennixProgrammer& rProgrammer = lDialog.getProgrammer();
  auto lStatus = boost::make_shared<PennixProgrammer::ProgressStatus>();
  lStatus->mMessage = L"Uploading file\n";
  // 99.9 percent shows as 99: the fraction is dropped, so the gauge reaches 100 only at the full
  // value.
  lStatus->mProgress = 0.999f;
  // Setting the status notifies the dialog at once, so gauge and log can be read right after it.
  rProgrammer.mProgressStatus.set(lStatus);
  EXPECT_EQ(lDialog.getGauge()->GetValue(), 99);
  EXPECT_TRUE(lStatus->mMessage.empty());  // taken once
  lStatus->mProgress = 1.0f;
  // Set twice with the message already taken, so the log must still hold the line a single time.
  rProgrammer.mProgressStatus.set(lStatus);
  rProgrammer.mProgressStatus.set(lStatus);
  EXPECT_EQ(lDialog.getGauge()->GetValue(), 100);
  EXPECT_EQ(lDialog.getLogText()->GetValue(), "Uploading file\n");
  // Another observable is not the dialog's.
  PennixProgrammer lOther;
  EXPECT_FALSE(lDialog.observe(&lOther, ObserverFlags(1)));
}

// In German the programmer's lines read in German: a line as a whole, a
// line of the boot loader's information by its field; other text as written.
TEST(PennixUploader, TheLogReadsInTheLanguage) {
  // Declared first, so that it is in force while the dialog lives; its destructor puts the
  // previous locale back for the tests that follow.
  wxLocale lLocale;
  ASSERT_TRUE(lLocale.Init(wxLANGUAGE_GERMAN, wxLOCALE_DONT_LOAD_DEFAULT));
  // Makes the catalog search look in the directory "de" as well, relative to the working
  // directory.
  wxLocale::AddCatalogLookupPathPrefix("de");
  ASSERT_TRUE(lLocale.AddCatalog("qmanalyzer_de"));
  guitest::TestFrame lFrame(wxSize(200, 100));
  PennixUploaderDlg lDialog(lFrame.frame());
  PennixProgrammer& rProgrammer = lDialog.getProgrammer();
  auto lStatus = boost::make_shared<PennixProgrammer::ProgressStatus>();
  for (const wchar_t* lLine :
       {L"Serial Number : SIM00042\n", L"Uploading file\n", L"Firmware upload complete.\n", L"V3.3 ready\n"}) {
    // One status object serves all four lines, since the dialog empties the message each time it
    // takes it. In the first line only the field's name changes and the serial number stays; the
    // last has no translation and passes through.
    lStatus->mMessage = lLine;
    rProgrammer.mProgressStatus.set(lStatus);
  }
  EXPECT_EQ(lDialog.getLogText()->GetValue(),
            "Seriennummer : SIM00042\nDatei wird hochgeladen\nFirmware-Upload abgeschlossen.\nV3.3 ready\n");
}

TEST(PennixUploader, CloseBoxIsRefusedAndSkipCancels) {
  guitest::TestFrame lFrame(wxSize(200, 100));
  ASSERT_TRUE(lFrame.showAndWait());
  PennixUploaderDlg lDialog(lFrame.frame());
  EXPECT_EQ(guitest::runModal(lDialog,
                              [&] {
                                // Close returns false when the close event was vetoed. The dialog
                                // being still modal shows that the loop was not ended either, so
                                // the result below comes from the skip button alone.
                                EXPECT_FALSE(lDialog.Close());  // vetoed
                                EXPECT_TRUE(lDialog.IsModal());
                                guitest::sendClick(lDialog.getSkipButton());
                              }),
            wxID_CANCEL);
}

TEST(PennixUploader, UploadsTheBuiltInImageAndTheDeviceReportsItsVersion) {
  ftdisim::SimDevices lDevices({"ftdi_serial = QMUP0001\nserial_number = SIMUP001\nversion = V3.2\n"});
  guitest::ScriptedDialogs lDialogs;
  // Arranged before the upload starts, because the success box comes up from inside the modal run.
  lDialogs.answerMessageBox(wxOK);
  guitest::TestFrame lFrame(wxSize(200, 100));
  ASSERT_TRUE(lFrame.showAndWait());
  const boost::shared_ptr<SensorDevice> lDevice = ftdisim::scanned(L"QMUP0001");
  ASSERT_TRUE(lDevice);
  // The starting point: without it, V3.3 at the end would not prove that the upload changed
  // anything.
  ASSERT_EQ(lDevice->getFirmwareVersion(), L"V3.2");
  PennixUploaderDlg lDialog(lFrame.frame(), wxID_ANY, "ignored", wxDefaultPosition, wxSize(600, 300));
  lDialog.checkDevice(lDevice, {});
  // Declared after the dialog, so it is destroyed first and can still unregister from the
  // programmer.
  HalfwayShot lShot(lDialog);
  const int lEnd = guitest::runModal(lDialog, [&] {
    // Written once the dialog is running, just before the press, so that its absence later is the
    // work of the press.
    lDialog.getLogText()->SetValue("old text");
    guitest::sendClick(lDialog.getUploadButton());
  });
  EXPECT_EQ(lEnd, wxID_OK);
  EXPECT_TRUE(lShot.mTaken);
  ASSERT_FALSE(lShot.mGaugeValues.empty());
  EXPECT_EQ(lShot.mGaugeValues.front(), 0);  // the fresh status first
  EXPECT_EQ(lShot.mGaugeValues.back(), 100);
  // Both buttons stay disabled after the end, so neither can start or cancel anything once the
  // upload is done.
  EXPECT_FALSE(lDialog.getUploadButton()->IsEnabled());
  EXPECT_FALSE(lDialog.getSkipButton()->IsEnabled());
  const wxString lLog = lDialog.getLogText()->GetValue();
  EXPECT_EQ(lLog.Find("old text"), wxNOT_FOUND);  // emptied by the press
  EXPECT_NE(lLog.Find("Uploading file\n"), wxNOT_FOUND);
  // The first and the last occurrence are at the same place, so there is only one.
  EXPECT_EQ(lLog.find("Uploading file"), lLog.rfind("Uploading file"));  // each message once
  EXPECT_NE(lLog.Find("Firmware upload complete."), wxNOT_FOUND);
  ASSERT_EQ(lDialogs.calls().size(), 1u);
  EXPECT_EQ(lDialogs.calls()[0].mText, "Firmware uploaded successfully.");
  EXPECT_EQ(lDialogs.calls()[0].mCaption, "Information");
  // The identification read again shows the image's version.
  EXPECT_EQ(lDevice->getFirmwareVersion(), L"V3.3");
  EXPECT_TRUE(lDevice->isValid());
}

// The scripted dialogs that grab the uploader's gauge while the success box is up.
struct GaugeAtTheBox : guitest::ScriptedDialogs {
  explicit GaugeAtTheBox(PennixUploaderDlg& rDialog) : mDialog(rDialog) {}
  // Stands in for the success box. It waits for the bar to fill before it passes the call on for
  // the scripted answer, and a bar that never fills only costs the waiting time.
  int messageBox(const wxString& pMessage, const wxString& pCaption, long pStyle, wxWindow* pParent) override {
    // A real box runs the event loop: the gauge draws meanwhile.
    guitest::waitUntil(
        [this] {
          // Grabbed afresh at each attempt. After a timeout the last picture remains, so the test
          // can save it and fail on its pixels.
          mGauge = guitest::grabWindow(mDialog.getGauge());
          // Half way down and just inside the right edge, where the colour turns only when the bar
          // is full.
          return mGauge.IsOk() && isFilled(guitest::pixel(mGauge, mGauge.GetWidth() - 7, mGauge.GetHeight() / 2));
        },
        1500);
    return guitest::ScriptedDialogs::messageBox(pMessage, pCaption, pStyle, pParent);
  }
  // The bar's fill, the theme's blue.
  static bool isFilled(const wxColour& c) { return c.Blue() > c.Red() + 60; }
  PennixUploaderDlg& mDialog;
  wxImage mGauge;
};

TEST(PennixUploader, TheGaugeShowsItsEndWhenTheUploadEnds) {
  ftdisim::SimDevices lDevices({"ftdi_serial = QMUPEND1\nserial_number = SIMEND01\nversion = V3.2\n"});
  guitest::TestFrame lFrame(wxSize(200, 100));
  ASSERT_TRUE(lFrame.showAndWait());
  const boost::shared_ptr<SensorDevice> lDevice = ftdisim::scanned(L"QMUPEND1");
  ASSERT_TRUE(lDevice);
  PennixUploaderDlg lDialog(lFrame.frame(), wxID_ANY, "ignored", wxDefaultPosition, wxSize(600, 300));
  lDialog.checkDevice(lDevice, {});
  // Made after the dialog because it keeps a reference to it.
  GaugeAtTheBox lDialogs(lDialog);
  lDialogs.answerMessageBox(wxOK);
  EXPECT_EQ(guitest::runModal(lDialog, [&] { guitest::sendClick(lDialog.getUploadButton()); }), wxID_OK);
  // The picture is invalid if no message box ever came up.
  ASSERT_TRUE(lDialogs.mGauge.IsOk());
  guitest::saveScreenshot(lDialogs.mGauge, "gauge_at_end");
  const wxImage& rShot = lDialogs.mGauge;
  const int lY = rShot.GetHeight() / 2;
  // Filled near the left edge here and near the right edge below, so the bar covers the width of
  // the gauge.
  EXPECT_TRUE(GaugeAtTheBox::isFilled(guitest::pixel(rShot, 6, lY)));
  EXPECT_TRUE(GaugeAtTheBox::isFilled(guitest::pixel(rShot, rShot.GetWidth() - 7, lY))) << "the fill reaches the end";
}

TEST(PennixUploader, FailuresEndWithCancelUnderError) {
  struct Case {
    const char* mName;
    const char* mSection;
    bool mEmptyImage;
    const char* mText;
    // Kept per case because the last one, where the upload is over but the device cannot be
    // identified, has the caption "Error" without the exclamation mark.
    const char* mCaption;
  } const lCases[] = {
      {"no image for the part number", "firmware_part_number = 73864130\n", true,
       "Not set a firmware hex memory block!", "Error!"},
      {"refused record", "bootloader = nak_record=3\n", false, "Data transfer error!", "Error!"},
      {"no boot loader", "bootloader = none\n", false, "Cannot enter in download mode!", "Error!"},
      {"firmware does not start", "bootloader = silent_start\n", false, "Error : Cannot start the firmware!",
       "Error!"},
      {"no identification after the start", "bootloader = silent_after_start\n", false,
       "Error: could not retrieve the Quillmeter information.", "Error"},
  };
  int lIndex = 0;
  for (const Case& c : lCases) {
    SCOPED_TRACE(c.mName);
    // A serial number of its own for each case, QMFAIL01 to QMFAIL05.
    const std::wstring lSerial = L"QMFAIL0" + std::to_wstring(++lIndex);
    // Copying wide characters one by one into a narrow string works here because the serial number
    // is plain ASCII.
    ftdisim::SimDevices lDevices({"ftdi_serial = " + std::string(lSerial.begin(), lSerial.end()) + "\n" + c.mSection});
    // New in each round, so the single call counted below belongs to this case.
    guitest::ScriptedDialogs lDialogs;
    lDialogs.answerMessageBox(wxOK);
    guitest::TestFrame lFrame(wxSize(200, 100));
    ASSERT_TRUE(lFrame.showAndWait());
    const boost::shared_ptr<SensorDevice> lDevice = ftdisim::scanned(lSerial);
    ASSERT_TRUE(lDevice);
    PennixUploaderDlg lDialog(lFrame.frame());
    lDialog.checkDevice(lDevice, {});
    // The only case without an image is the foreign part number; the others start with a good
    // image and fail later, at the device.
    EXPECT_EQ(imageOf(lDialog).empty(), c.mEmptyImage);
    EXPECT_EQ(guitest::runModal(lDialog, [&] { guitest::sendClick(lDialog.getUploadButton()); }), wxID_CANCEL);
    ASSERT_EQ(lDialogs.calls().size(), 1u);
    EXPECT_EQ(lDialogs.calls()[0].mText, c.mText);
    EXPECT_EQ(lDialogs.calls()[0].mCaption, c.mCaption);
    // The style is a set of bits, so only the error icon's bit is tested.
    EXPECT_NE(lDialogs.calls()[0].mStyle & wxICON_ERROR, 0);
  }
}

TEST(PennixUploader, OfferIsMadeOnceAndNeverAfterTheUpload) {
  // One device for each answer: an old version, the image's own version, and an old version with a
  // part number that has no image.
  ftdisim::SimDevices lDevices({"ftdi_serial = QMOFFER1\nversion = V3.2\n",
                                "ftdi_serial = QMOFFER2\nversion = V3.3\n",
                                "ftdi_serial = QMOFFER3\nversion = V3.2\nfirmware_part_number = 73864130\n"});
  PennixUploaderDlg::installUploadOffer();
  kvo::IFirmwareUploadOffer& rOffer = kvo::firmwareUploadOffer();
  // The offer takes USB devices only. The cast gives null for another kind, which the assertion
  // below would catch.
  auto usb = [](const boost::shared_ptr<SensorDevice>& p) { return boost::dynamic_pointer_cast<FTDISensorDevice>(p); };
  const auto lOld = usb(ftdisim::scanned(L"QMOFFER1"));
  const auto lCurrent = usb(ftdisim::scanned(L"QMOFFER2"));
  const auto lOther = usb(ftdisim::scanned(L"QMOFFER3"));
  ASSERT_TRUE(lOld && lCurrent && lOther);
  EXPECT_TRUE(rOffer.isUpgradable(lOld));
  EXPECT_FALSE(rOffer.isUpgradable(lCurrent));  // already at the image's version
  EXPECT_FALSE(rOffer.isUpgradable(lOther));    // no image for its part number

  guitest::TestFrame lFrame(wxSize(200, 100));
  ASSERT_TRUE(lFrame.showAndWait());
  guitest::ScriptedDialogs lDialogs;
  lDialogs.answerMessageBox(wxOK);
  // The offer's dialog is modal: press upload in it once it runs.
  wxTimer lTimer;
  // offerUpload returns only when its dialog has closed, so the press must come from a timer
  // running in the dialog's own loop. Ticks that find no modal uploader yet do nothing and wait
  // for the next.
  lTimer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
    for (wxWindow* lWindow : wxTopLevelWindows) {
      auto* lUploader = dynamic_cast<PennixUploaderDlg*>(lWindow);
      if (!lUploader || !lUploader->IsModal()) continue;
      // Stopped before the press: the upload yields, and another tick during it would press again.
      lTimer.Stop();
      EXPECT_EQ(lUploader->GetTitle(), "Device Serial Number: SIM00001 - x");
      guitest::sendClick(lUploader->getUploadButton());
      return;
    }
  });
  lTimer.Start(30);
  EXPECT_TRUE(rOffer.offerUpload(lFrame.frame(), lOld, "Device Serial Number: SIM00001 - x"));
  // The rescan of the refresh sees the new version: no second offer.
  EXPECT_FALSE(rOffer.isUpgradable(usb(ftdisim::scanned(L"QMOFFER1"))));

  // A skipped device is not offered again in this run.
  ftdisim::SimDevices lMore({"ftdi_serial = QMOFFER4\nversion = V3.1\n"});
  const auto lSkipped = usb(ftdisim::scanned(L"QMOFFER4"));
  ASSERT_TRUE(lSkipped);
  // The control for the check after the skip: this device is upgradable until the user declines.
  ASSERT_TRUE(rOffer.isUpgradable(lSkipped));
  wxTimer lSkipTimer;
  lSkipTimer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
    for (wxWindow* lWindow : wxTopLevelWindows) {
      auto* lUploader = dynamic_cast<PennixUploaderDlg*>(lWindow);
      if (!lUploader || !lUploader->IsModal()) continue;
      lSkipTimer.Stop();
      guitest::sendClick(lUploader->getSkipButton());
      return;
    }
  });
  lSkipTimer.Start(30);
  EXPECT_FALSE(rOffer.offerUpload(lFrame.frame(), lSkipped, "t"));
  // The firmware is still V3.1, so this answer comes from the remembered skip and not from the
  // version.
  EXPECT_FALSE(rOffer.isUpgradable(lSkipped));
  // The offer is global, so it is removed before another test runs.
  kvo::setFirmwareUploadOffer(nullptr);
}

TEST(PennixUploader, TheStartUpOfferComesUpOverItsWindowAndSaysWhatItIsFor) {
  ftdisim::SimDevices lDevices({"ftdi_serial = QMOFFER5\nserial_number = OLD00001\nversion = V3.2\n"});
  PennixUploaderDlg::installUploadOffer();
  const auto lOld = boost::dynamic_pointer_cast<FTDISensorDevice>(ftdisim::scanned(L"QMOFFER5"));
  ASSERT_TRUE(lOld);
  // The main window of the start-up scan: built, placed, not shown yet.
  wxFrame* lMain = new wxFrame(nullptr, wxID_ANY, "main", wxPoint(300, 200), wxSize(800, 600));
  // The checks sit in the timer's handler. If the dialog never came up they would not run at all,
  // and only this flag makes the test notice.
  bool lSeen = false;
  wxTimer lTimer;
  lTimer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
    for (wxWindow* lWindow : wxTopLevelWindows) {
      auto* lUploader = dynamic_cast<PennixUploaderDlg*>(lWindow);
      if (!lUploader || !lUploader->IsModal()) continue;
      lTimer.Stop();
      lSeen = true;
      // The frame was never shown by the test, so offerUpload itself must have brought it up
      // before the dialog.
      EXPECT_TRUE(lMain->IsShown()) << "the main window is up first";
      const wxRect lOver = lMain->GetScreenRect(), lDialog = lUploader->GetScreenRect();
      // The centres are compared, not the corners, and a tolerance of 2 absorbs the rounding of
      // the halved sizes.
      EXPECT_NEAR(lOver.x + lOver.width / 2, lDialog.x + lDialog.width / 2, 2) << "centred over it";
      EXPECT_NEAR(lOver.y + lOver.height / 2, lDialog.y + lDialog.height / 2, 2);
      wxStaticText* lIntro = lUploader->getIntroductionText();
      ASSERT_TRUE(lIntro && lIntro->IsShown());
      wxString lText = lIntro->GetLabel();
      // The sentence is wrapped to the dialog's width; with the breaks made blanks it can be
      // compared as one line.
      lText.Replace("\n", " ");
      EXPECT_EQ("The " + wxString(kvo::getModelName(L"73864185")) +
                    " with serial number OLD00001 has the firmware V3.2, older than the firmware " +
                    wxString(kvo::getBuiltInFirmwareVersion()) +
                    " of this program. It can be updated now: press \"Upload\", or \"Skip\" to use the device as it is.",
                lText);
      // The sentence and the log fit: nothing below the buttons is cut.
      const wxRect lSkip = lUploader->getSkipButton()->GetRect();
      EXPECT_LE(lSkip.GetBottom(), lUploader->GetClientSize().GetHeight());
      // The sentence must end above the log, so its wrapped lines do not run into it.
      EXPECT_LE(lIntro->GetRect().GetBottom(), lUploader->getLogText()->GetRect().GetTop());
      // Lets the dialog paint before the picture is taken.
      guitest::pump(150);
      guitest::saveScreenshot(lUploader, "startup_offer");
      // Ends the modal loop, so that offerUpload returns, with false because nothing was uploaded.
      guitest::sendClick(lUploader->getSkipButton());
      return;
    }
  });
  lTimer.Start(30);
  EXPECT_FALSE(kvo::firmwareUploadOffer().offerUpload(lMain, lOld, "Device Serial Number: OLD00001 - x"));
  EXPECT_TRUE(lSeen);
  kvo::setFirmwareUploadOffer(nullptr);
  lMain->Destroy();
  // Destroy only schedules the frame's deletion; pumping events carries it out before the test
  // ends.
  guitest::pump(20);
}
