// The calibration dialog against simulated sensors: six captures from an
// attitude script with known sensor errors, the store and the record; the
// noise colours; a busy converter; closing mid-way; a device that is not USB.
#include "wxcomponents/devices/calibrationdialog.h"

#include "guiharness.h"
#include "scripteddialogs.h"

#include "rizazureva/devices/devicedirectory.h"
#include "rizazureva/devices/ftdihelper.h"
#include "rizazureva/devices/sensordevice.h"
#include "rizazureva/foundation/misc.h"
#include "rizazureva/foundation/unicode.h"
#include "rizazureva/processing/axesunit.h"
#include "rizazureva/testsupport/devicefixtures.h"
#include "rizazureva/testsupport/ftdisim_support.h"

#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

#include <wx/weakref.h>

#include <cstdio>
#include <fstream>
#include <set>
#include <sstream>
#include <unistd.h>

namespace {

// Gives a device the wrapper that setPennix takes, with empty decoded buffers and no processing
// network.
boost::shared_ptr<SensorDeviceWrapper> wrap(const boost::shared_ptr<SensorDevice>& pDevice) {
  return boost::make_shared<SensorDeviceWrapper>(DeviceReader::DecodedBuffers(), pDevice,
                                                 boost::shared_ptr<kvo::ProcessingUnitNetwork>());
}

// Returns a name under which no file exists: mkstemp creates the file to find a free name, then it
// is removed. The closing test depends on this, because it takes a file at that path as a sign
// that a record was written.
std::string tempPath() {
  char lTemplate[] = "/tmp/calibdlg-XXXXXX";
  const int lFd = ::mkstemp(lTemplate);
  if (lFd >= 0) ::close(lFd);
  std::remove(lTemplate);
  return lTemplate;
}

// Acts as a click on the calibrate button. SetValue changes the state without sending an event, so
// the event is built by hand and handled before this returns. The state is set first, so that a
// handler finds the same value in the button and in the event.
void toggle(CalibrationDlg* pDialog, bool pPressed) {
  wxToggleButton* lButton = pDialog->getCalibrateButton();
  lButton->SetValue(pPressed);
  wxCommandEvent lEvent(wxEVT_TOGGLEBUTTON, lButton->GetId());
  lEvent.SetInt(pPressed ? 1 : 0);
  lEvent.SetEventObject(lButton);
  lButton->GetEventHandler()->ProcessEvent(lEvent);
}

bool isRed(const wxColour& c) { return c == wxColour(255, 0, 0); }

}  // namespace

// Runs a whole calibration against a simulated sensor with a known matrix and offset, then checks
// the labels shown, the closing message, the stored correction and the record file.
TEST(CalibrationDialog, SixCapturesOfAnImperfectSensorAreStoredAndLogged) {
  // +z twice: the first attitude lasts until the averages have settled.
  ftdisim::SimDevices lDevices({"ftdi_serial = QMCALDLG\nserial_number = SIMCALDG\nline_rate = 460800\n"
                                "sample_rate = 20000\nattitudes = +z +z -z +x -x +y -y\n"
                                "attitude_hold_ms = 6000\nattitude_move_ms = 600\nnoise = 0.03\n"
                                "sensor_matrix = 1.04 0.02 0  0.01 0.97 0.03  -0.02 0 1.02\n"
                                "sensor_offset = 14 -9 5\n"});
  guitest::ScriptedDialogs lDialogs;
  // Answers the message box at the end of the run, which nobody is there to press.
  lDialogs.answerMessageBox(wxOK);
  guitest::TestFrame lFrame(wxSize(200, 100));
  ASSERT_TRUE(lFrame.showAndWait());
  const boost::shared_ptr<SensorDevice> lDevice = ftdisim::scanned(L"QMCALDLG");
  ASSERT_TRUE(lDevice);
  // Created on the heap as a child of the frame, as wxWidgets windows are; the test never deletes
  // it itself.
  auto* lDialog = new CalibrationDlg(lFrame.frame());
  const std::string lRecord = tempPath();
  lDialog->setRecordFile(lRecord);
  lDialog->setStoreWaits(300, 100);
  // Read before setPennix, because the serial number is expected to be appended to this text.
  const wxString lSerialLabel = lDialog->getSerialNumberText()->GetLabel();
  lDialog->setPennix(wrap(lDevice));
  lDialog->SetSize(wxSize(760, 550));  // as the application shows it
  EXPECT_EQ(lDialog->getSerialNumberText()->GetLabel(), lSerialLabel + " SIMCALDG");
  EXPECT_TRUE(lDialog->isTicking());
  ASSERT_TRUE(guitest::showAndWait(lDialog));
  toggle(lDialog, true);
  EXPECT_EQ(lDialog->getCalibrateButton()->GetLabel(), "Cancel");
  EXPECT_TRUE(lDialog->getProgressText()->IsShown());

  std::vector<wxString> lLabels;
  bool lShot = false;
  // The condition also does the observing: each poll notes the label when it has changed, and the
  // wait ends when the calibrate button is no longer pressed. One pass through the seven scripted
  // attitudes takes 7 * (6000 + 600) = 46200 ms, well within the limit of 90000.
  const bool lDone = guitest::waitUntil(
      [&] {
        const wxString lLabel = lDialog->getProgressText()->GetLabel();
        if (lLabels.empty() || lLabels.back() != lLabel) lLabels.push_back(lLabel);
        if (!lShot && lLabel == "Wait... 3/6") {
          bool lRed = false;
          for (int k = 0; k < 3; ++k) lRed = lRed || isRed(lDialog->getNoiseText(k)->GetForegroundColour());
          if (lRed) {
            // Set before the pump, so the picture is taken once even though the label stays the
            // same for many polls.
            lShot = true;
            guitest::pump(100);
            guitest::saveScreenshot(lDialog, "third_attitude");
          }
        }
        return !lDialog->getCalibrateButton()->GetValue();
      },
      90000);
  // On a timeout the number of captures tells how far the sequence came.
  ASSERT_TRUE(lDone) << "captured " << lDialog->getOrientations().size();
  EXPECT_TRUE(lShot);
  // The sequence: waiting for each attitude, then "Move on..." after each capture.
  const std::vector<wxString> lExpected = {"Wait... 1/6", "Move on...", "Wait... 2/6", "Move on...", "Wait... 2/6",
                                           "Move on...", "Wait... 3/6", "Move on...", "Wait... 4/6", "Move on...",
                                           "Wait... 5/6", "Move on...", "Wait... 6/6"};
  // The second +z is refused: "Move on..." comes again without counting.
  std::vector<wxString> lSeen;
  // Equal neighbours are dropped a second time because leaving out an empty label can bring two
  // equal ones together.
  for (const wxString& l : lLabels)
    if (!l.empty() && (lSeen.empty() || lSeen.back() != l)) lSeen.push_back(l);
  EXPECT_EQ(lSeen, lExpected);

  // The count is asserted first, since the next lines index the first call.
  ASSERT_EQ(lDialogs.calls().size(), 1u);
  EXPECT_EQ(lDialogs.calls()[0].mText, "Calibration stored into the device S/N SIMCALDG\nResult logged");
  EXPECT_EQ(lDialogs.calls()[0].mCaption, "Information");
  EXPECT_EQ(lDialog->getCalibrateButton()->GetLabel(), "Calibrate");
  EXPECT_EQ(lDialog->getOrientations().size(), 6u);

  // The stored block undoes the scripted errors within its quantisation:
  // decoding the counts of +z, -x and +y gives gravity on that axis.
  const double s = lDevice->getSensitivity();
  const double g = 9.80665;
  const double M[3][3] = {{1.04, 0.02, 0}, {0.01, 0.97, 0.03}, {-0.02, 0, 1.02}};
  const double o[3] = {14, -9, 5};
  const kvo::Matrix3<float>& C = lDevice->getCalibrationMatrix();
  const kvo::Vector3<float>& d = lDevice->getCalibrationOffset();
  const int lAttitudes[3][3] = {{0, 0, 1}, {-1, 0, 0}, {0, 1, 0}};
  // For +z the simulated counts are x = 2062, y = 2039 + 0.294 * s and z = 2053 + 10.003 * s.
  // Adding the stored offset, taking off 2048 and applying the stored matrix must bring this back
  // to 0, 0 and 9.80665 m/s², each within 0.1. The three attitudes use each column of the matrix
  // once, one of them with a negative sign.
  for (const auto& a : lAttitudes) {
    double lCounts[3];
    for (int i = 0; i < 3; ++i) {
      lCounts[i] = 2048 + o[i];
      for (int j = 0; j < 3; ++j) lCounts[i] += M[i][j] * a[j] * g * s;
    }
    for (int i = 0; i < 3; ++i) {
      double lDecoded = 0;
      for (int j = 0; j < 3; ++j) lDecoded += C.get(i, j) * (lCounts[j] + d[j] - 2048);
      EXPECT_NEAR(lDecoded / s, a[i] * g, 0.1) << "axis " << i;
    }
  }
  std::ifstream lFile(lRecord);
  std::stringstream lText;
  lText << lFile.rdbuf();
  const std::string lContent = lText.str();
  // Seven line ends, one of them closing the device text looked for next.
  EXPECT_EQ(std::count(lContent.begin(), lContent.end(), '\n'), 7);
  EXPECT_NE(lContent.find("device SN=SIMCALDG\n"), std::string::npos);
  std::remove(lRecord.c_str());
  lDialog->Close();
  // Lets the events that follow the close run while the frame and the simulated device still
  // exist.
  guitest::pump(100);
}

// Feeds samples straight into processSamples, so the result depends on the number of blocks and
// not on timing or a driver.
TEST(CalibrationDialog, NoiseTextsTurnRedAtTheThreshold) {
  guitest::TestFrame lFrame(wxSize(200, 100));
  auto lDevice = boost::make_shared<FilePennix>();
  lDevice->initFromPennixHeaderWrapper(fixtures::wrapper("73864185"));
  auto* lDialog = new CalibrationDlg(lFrame.frame());
  lDialog->setPennix(wrap(lDevice));
  // Only a USB binding loads the device's correction; here the identity.
  lDialog->setCalibration(kvo::Vector3<float>(0, 0, 0), kvo::Matrix3<float>(false));
  const float s = lDevice->getSensitivity();
  // Blocks of constant counts: the mean converges and the variance decays.
  std::vector<float> x(2000, 2048.0f), y(2000, 2048.0f), z(2000, 2048.0f + 9.80665f * s);
  // Ten blocks are 20000 samples, too few for z to settle; the 400 blocks further down add 800000
  // more.
  for (int i = 0; i < 10; ++i) lDialog->processSamples(x.data(), y.data(), z.data(), x.size());
  lDialog->updateTexts();
  EXPECT_TRUE(isRed(lDialog->getNoiseText(2)->GetForegroundColour()));  // z still settling
  for (int i = 0; i < 400; ++i) lDialog->processSamples(x.data(), y.data(), z.data(), x.size());
  lDialog->updateTexts();
  for (int k = 0; k < 3; ++k) EXPECT_EQ(lDialog->getNoiseText(k)->GetForegroundColour(), wxColour(0, 0, 0)) << k;
  EXPECT_EQ(lDialog->getNoiseText(0)->GetLabel(), wxString(L"x = 0m/s²"));
  EXPECT_TRUE(lDialog->getModuleText()->GetLabel().StartsWith("9.80")) << lDialog->getModuleText()->GetLabel();
  EXPECT_TRUE(lDialog->getModuleText()->GetLabel().EndsWith(wxString(L" m/s²")));
  lDialog->Close();
  guitest::pump(50);
}

// The noise of each axis and the magnitude beside it are written with the
// language's decimal point, "." or ",".
TEST(CalibrationDialog, NoiseAndMagnitudeInTheLanguagesNumberFormat) {
  for (const wchar_t lPoint : {L'.', L','}) {
    SCOPED_TRACE(static_cast<char>(lPoint));
    // The locale is process-wide, so it is set before the dialog writes any number and put back
    // after the loop. The checks in the loop are EXPECTs, which do not leave the test, so a failed
    // one still reaches that reset.
    kvo::setDefaultLocale(kvo::makeNumberLocale(lPoint));
    guitest::TestFrame lFrame(wxSize(200, 100));
    auto lDevice = boost::make_shared<FilePennix>();
    lDevice->initFromPennixHeaderWrapper(fixtures::wrapper("73864185"));
    auto* lDialog = new CalibrationDlg(lFrame.frame());
    lDialog->setPennix(wrap(lDevice));
    lDialog->setCalibration(kvo::Vector3<float>(0, 0, 0), kvo::Matrix3<float>(false));
    const float s = lDevice->getSensitivity();
    // x jumps between blocks: its noise is far from a whole number.
    std::vector<float> x(2000), y(2000, 2048.0f), z(2000, 2048.0f + 9.80665f * s);
    // Runs of 100 samples alternate between 2008 and 2088. The 20 runs of a block average 2048, so
    // the mean stays at zero while the spread remains, however many blocks follow.
    for (std::size_t i = 0; i < x.size(); ++i) x[i] = 2048.0f + ((i / 100) % 2 ? 40.0f : -40.0f);
    for (int i = 0; i < 50; ++i) lDialog->processSamples(x.data(), y.data(), z.data(), x.size());
    lDialog->updateTexts();
    const wxString lNoise = lDialog->getNoiseText(0)->GetLabel();
    const wxString lModule = lDialog->getModuleText()->GetLabel();
    EXPECT_NE(lNoise.Find(lPoint), wxNOT_FOUND) << lNoise;
    EXPECT_NE(lModule.Find(lPoint), wxNOT_FOUND) << lModule;
    EXPECT_TRUE(lNoise.StartsWith("x = ") && lNoise.EndsWith(wxString(L"m/s²"))) << lNoise;
    lDialog->Close();
    guitest::pump(50);
  }
  kvo::setDefaultLocale(std::locale::classic());
}

TEST(CalibrationDialog, ADeviceThatIsNotUSBGetsNoTicksAndNoDriverCall) {
  guitest::TestFrame lFrame(wxSize(200, 100));
  auto lDevice = boost::make_shared<FilePennix>();
  lDevice->initFromPennixHeaderWrapper(fixtures::wrapper("73864185"));
  auto* lDialog = new CalibrationDlg(lFrame.frame());
  // Any driver call would fail the test.
  const auto lOpen = D2XX_DLL::FT_OpenEx.load();
  // Replaces the driver's open function for the setPennix call alone. The lambda captures nothing,
  // which lets it convert to a plain function pointer.
  D2XX_DLL::FT_OpenEx = [](PVOID, DWORD, FT_HANDLE*) -> FT_STATUS {
    ADD_FAILURE() << "driver called";
    return FT_OTHER_ERROR;
  };
  lDialog->setPennix(wrap(lDevice));
  // Put back before the checks, because the pointer is shared by the whole process and other tests
  // open devices through it.
  D2XX_DLL::FT_OpenEx = lOpen;
  EXPECT_FALSE(lDialog->isTicking());
  EXPECT_FALSE(lDialog->hasDriverHandle());
  lDialog->Close();
  guitest::pump(50);
}

TEST(CalibrationDialog, ABusyConverterIsAnErrorWithoutTicks) {
  ftdisim::SimDevices lDevices({"ftdi_serial = QMCALBSY\n"});
  const boost::shared_ptr<SensorDevice> lDevice = ftdisim::scanned(L"QMCALBSY");
  ASSERT_TRUE(lDevice);
  // Set up only after the scan: the device first has to identify itself, and then the same serial
  // number answers as busy when the dialog opens it.
  ftdisim::SimDevices lBusy({"ftdi_serial = QMCALBSY\nfault = busy\n"});
  guitest::ScriptedDialogs lDialogs;
  lDialogs.answerMessageBox(wxOK);
  guitest::TestFrame lFrame(wxSize(200, 100));
  auto* lDialog = new CalibrationDlg(lFrame.frame());
  lDialog->setPennix(wrap(lDevice));
  EXPECT_FALSE(lDialog->isTicking());
  EXPECT_FALSE(lDialog->hasDriverHandle());
  ASSERT_EQ(lDialogs.calls().size(), 1u);
  EXPECT_EQ(lDialogs.calls()[0].mCaption, "Error");
  // Only the beginning is compared, which leaves the rest of the message free.
  EXPECT_TRUE(lDialogs.calls()[0].mText.StartsWith("Error: cannot open the device"));
  lDialog->Close();
  guitest::pump(50);
}

// Closes the dialog during a running calibration and then opens the converter itself, to see from
// outside that the handle was released and the data stream stopped.
TEST(CalibrationDialog, ClosingMidwayStopsTheTicksResetsAndClosesTheHandle) {
  ftdisim::SimDevices lDevices({"ftdi_serial = QMCALCLS\nattitudes = +z\n"});
  const boost::shared_ptr<SensorDevice> lDevice = ftdisim::scanned(L"QMCALCLS");
  ASSERT_TRUE(lDevice);
  guitest::TestFrame lFrame(wxSize(200, 100));
  auto* lDialog = new CalibrationDlg(lFrame.frame());
  const std::string lRecord = tempPath();
  lDialog->setRecordFile(lRecord);
  lDialog->setPennix(wrap(lDevice));
  ASSERT_TRUE(lDialog->isTicking());
  toggle(lDialog, true);
  guitest::pump(500);
  // Without this the later checks could pass on a dialog that never received any data.
  EXPECT_NE(lDialog->getModuleText()->GetLabel(), "");  // ticks ran
  lDialog->Close();
  guitest::pump(100);
  // The converter is free again and the device no longer streams.
  FT_HANDLE lHandle = kvo::openFTDIDevice(L"QMCALCLS", 500);
  ASSERT_NE(lHandle, nullptr);
  // Read and write timeouts in milliseconds. The read below asks for 100 bytes and gives up after
  // 200 ms, so a silent device yields 0 bytes instead of blocking the test.
  kvo::callD2XX(D2XX_DLL::FT_SetTimeouts, lHandle, 200ul, 10ul);
  unsigned char lBytes[100];
  DWORD lRead = 0;
  kvo::callD2XX(D2XX_DLL::FT_Read, lHandle, lBytes, static_cast<DWORD>(sizeof(lBytes)), &lRead);
  EXPECT_EQ(lRead, 0u);
  kvo::callD2XX(D2XX_DLL::FT_Close, lHandle);
  // Opening for reading does not create the file, so a stream that is not good means no record was
  // written.
  std::ifstream lFile(lRecord);
  EXPECT_FALSE(lFile.good());  // no record
}

TEST(CalibrationDialog, EscapeClosesItAsItsCloseBoxDoes) {
  ftdisim::SimDevices lDevices({"ftdi_serial = QMCALESC\nattitudes = +z\n"});
  const boost::shared_ptr<SensorDevice> lDevice = ftdisim::scanned(L"QMCALESC");
  ASSERT_TRUE(lDevice);
  guitest::TestFrame lFrame(wxSize(200, 100));
  ASSERT_TRUE(lFrame.showAndWait());
  // The weak reference becomes null when the window is destroyed, so the test can ask whether the
  // dialog still exists; a plain pointer would dangle.
  wxWeakRef<CalibrationDlg> lDialog(new CalibrationDlg(lFrame.frame()));
  lDialog->setRecordFile(tempPath());
  lDialog->setPennix(wrap(lDevice));
  // The dialog has to be on screen before a key is typed into it.
  ASSERT_TRUE(guitest::showAndWait(lDialog.get()));
  ASSERT_TRUE(lDialog->isTicking());
  guitest::typeOnKeyboard(lDialog->getCalibrateButton(), WXK_ESCAPE);
  // Waits instead of checking at once, because wxWidgets destroys a closed top-level window later,
  // from the event loop.
  EXPECT_TRUE(guitest::waitUntil([&] { return !lDialog; }, 2000)) << "the dialog is gone";
  // The converter is free again.
  FT_HANDLE lHandle = kvo::openFTDIDevice(L"QMCALESC", 500);
  EXPECT_NE(lHandle, nullptr);
  // The check above does not end the test, so a null handle can arrive here and must not be passed
  // to the close call.
  if (lHandle) kvo::callD2XX(D2XX_DLL::FT_Close, lHandle);
}
