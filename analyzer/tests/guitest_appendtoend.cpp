// The analyzer end to end, in the order a user works: a simulated USB sensor
// and a Wi-Fi module on loopback attached, an "Axes & Modules" page on each,
// ten seconds of streaming drawn, a recording of both, Stop, the setup saved
// and loaded back, a recording replayed to its end, both devices unplugged,
// and the program closed. The steps build on each other, in order.
#include "appcommands.h"
#include "recordings.h"

#include "scripteddialogs.h"
#include "viewscene.h"

#include "rizazureva/devices/ftdihelper.h"
#include "rizazureva/foundation/globalsetting.h"
#include "rizazureva/testsupport/support_network.h"
#include "wxcomponents/shell/newview.h"
#include "wxcomponents/oscilloscope/oscilloscope.h"
#include "wxcomponents/oscilloscope/oscilloscopepanel.h"
#include "wxcomponents/project/views.h"
#include "wxcomponents/strip/stripview.h"

#include <wx/aui/aui.h>
#include <wx/aui/auibook.h>
#include <wx/combobox.h>
#include <wx/menu.h>
#include <wx/xrc/xmlres.h>

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/filesystem.hpp>

#include <chrono>
#include <cstdlib>
#include <set>

namespace {

using namespace apptest;
using kvo::SignalType;

// Drives one running application through a chain of tests in which later ones start from the
// devices, pages and files that earlier ones left. Which simulated devices exist is decided by
// rewriting the devices file; user choices come as menu commands, a text-entry hook and scripted
// dialog answers prepared before the dialog opens. The two serials are the keys by which readers,
// wrappers and pages are found again. Streaming begins in the third test and goes on through the
// recording until the Stop test, and the recording's path reaches the replay test through an
// environment variable, so a test cannot be moved or run alone.
const std::wstring sUsb = L"KV-S-E2E001";
const std::wstring sWifi = L"KV-S-E2E002";
// The serial_number must stay equal to sUsb, because the tests look the sensor up by that serial;
// the same holds for sWifiSection and sWifi.
const std::string sUsbSection =
    "[e2e_usb]\nftdi_serial = QME2E001\nserial_number = KV-S-E2E001\nfirmware_part_number = 73864185\nversion = V3.3\n"
    "signal_x = 3 6 0\nsignal_y = 5 4 0\nsignal_z = 2 3 9.80665\n";
// The module's address and discovery port are free at this run.
const std::string& wifiAddress() {
  // Picked at the first call and then fixed, so the devices file, the probe in accepts and the
  // text given to the address prompt agree. Being made on first use, it is ready when the
  // initialiser of sWifiSection asks for it.
  static const std::string sAddress = nettest::freeModuleAddress();
  return sAddress;
}
// Built during static initialisation, so address and port are settled before the first test runs.
const std::string sWifiSection =
    "[e2e_wifi]\ntransport = tcp\naddress = " + wifiAddress() + "\ndiscovery_port = " +
    std::to_string(nettest::freeUdpPort()) + "\nserial_number = KV-S-E2E002\n"
    "firmware_part_number = 73864209\nsignal_x = 4 5 0\nsignal_y = 6 3 0\nsignal_z = 1 2 9.80665\n";

// Replaces the whole file, as an ofstream truncates on opening: a section left out of pText is a
// device taken away, and an empty text takes away both. The temporary stream closes at the end of
// the statement, so the text is written before the next command runs.
void writeFile(const std::string& pText) { std::ofstream(devicesFile()) << pText; }

// Made at first use and shared by the tests, so the path used to save the setup names the same
// file when it is loaded.
RecordingFolder& folder() {
  static RecordingFolder sFolder;
  return sFolder;
}

wxAuiNotebook* notebook() { return frame()->getNotebook(); }

// A multiset ignores the order of the tabs when two results are compared, yet still tells a
// missing page or a doubled one.
std::multiset<std::wstring> pageTitles() {
  std::multiset<std::wstring> lTitles;
  for (size_t i = 0; i < notebook()->GetPageCount(); ++i) lTitles.insert(notebook()->GetPageText(i).ToStdWstring());
  return lTitles;
}

// Gives the text that newModulePage looks for in the device combo and that page titles carry in
// brackets. It is read from the live device, so call it only once the device is attached.
std::wstring label(const std::wstring& pSerial) { return kvo::getSensorDeviceLabel(deviceOf(pSerial).get()); }

// Chooses the device by its combo text and "TIME" / "Axes & Modules", then OK.
void newModulePage(const std::wstring& pDeviceLabel) {
  // Queued before the command, because command(6200) does not return until the dialog's modal loop
  // ends; this code runs inside that loop and ends it.
  wxTheApp->CallAfter([=] {
    NewViewDialog* lDialog = app().getNewViewDialog();
    wxComboBox* lDevices = XRCCTRL(*lDialog, "ID_SENSORDEVICESCB", wxComboBox);
    wxComboBox* lSignals = XRCCTRL(*lDialog, "ID_SIGNALTYPECB", wxComboBox);
    lDevices->SetSelection(lDevices->FindString(wxString(pDeviceLabel), true));
    XRCCTRL(*lDialog, "ID_VIEWTYPECB", wxComboBox)->SetSelection(0);
    // SetSelection sends no event, so the dialog is told by hand to bring its signals in line with
    // the view type before the loop searches them.
    lDialog->syncSignalToView();
    for (unsigned i = 0; i < lSignals->GetCount(); ++i)
      if (*static_cast<const SignalType*>(lSignals->GetClientData(i)) == SignalType::sModule)
        lSignals->SetSelection(static_cast<int>(i));
    lDialog->EndModal(wxID_OK);
  });
  command(6200);
}

// Takes the device's newest page, the last in the project's list. The result is null when the
// device has no page or that page is not a time view.
TimeView* timeViewOf(const std::wstring& pSerial) {
  const auto lWrapper = wrapperOf(pSerial);
  const auto* lPages = project()->findSensorDeviceWrapper(*lWrapper->getSensorDevice());
  return lPages && !lPages->empty() ? dynamic_cast<TimeView*>(lPages->back()->mView.get()) : nullptr;
}

// Tries one blocking connect to port 10002. A refusal lands in lError instead of being thrown, so
// waitUntil can simply ask again, and the socket closes on return, leaving no connection behind.
bool accepts(const std::string& pAddress) {
  boost::asio::io_context lContext;
  boost::asio::ip::tcp::socket lSocket(lContext);
  boost::system::error_code lError;
  lSocket.connect({boost::asio::ip::make_address(pAddress), 10002}, lError);
  return !lError;
}

// Runs the device monitor's handler at once instead of waiting for its period. The event carries
// the monitor timer's id, by which the handler is found; the local timer is never started.
void monitorTick() {
  wxTimer lTimer(&app(), AnalyzerApp::sDeviceMonitorTimerId);
  wxTimerEvent lTick(lTimer);
  app().ProcessEvent(lTick);
}

// Checks the main window's refresh button, the dialog's refresh button and the load-setup menu
// entry together: they must be locked while streaming and free again afterwards.
void expectControlsEnabled(bool pEnabled) {
  EXPECT_EQ(pEnabled, frame()->FindWindow(AnalyzerFrame::sRefreshDevicesButtonId)->IsEnabled());
  EXPECT_EQ(pEnabled, app().getNewViewDialog()->FindWindow(XRCID("ID_NEWVIEW_REFRESHDEVICESBT"))->IsEnabled());
  EXPECT_EQ(pEnabled, frame()->getSetupMenu()->FindItem(AnalyzerFrame::sLoadSetupId)->IsEnabled());
}

// The program must leave "global.xml" behind when it ends (OnExit writes it
// after the tests).
void checkSettingsWritten() {
  if (!boost::filesystem::exists(userDataFolder() + "/global.xml")) {
    std::fprintf(stderr, "global.xml was not written at the end\n");
    // This runs as an exit handler, too late for a test failure to be reported. _Exit ends the
    // process with status 3 straight away, since calling exit again from such a handler is
    // undefined.
    std::_Exit(3);
  }
}

// The simulated driver reads a changed device file when the devices are listed.
void listUsbDevices() {
  DWORD lCount = 0;
  kvo::callD2XX(D2XX_DLL::FT_CreateDeviceInfoList, &lCount);
}

TEST(EndToEnd, AUsbSensorAndAWifiModuleAttach) {
  frame()->SetSize(wxRect(0, 0, 1200, 900));
  writeFile(sUsbSection + "\n" + sWifiSection);
  command(6700);  // the USB sensors: the new one comes, the fixture's go
  // The module may not be listening yet right after the file is written, so its port is polled for
  // up to five seconds before the connect command.
  ASSERT_TRUE(guitest::waitUntil([] { return accepts(wifiAddress()); }, 5000));
  // The hook answers the address prompt in place of a user. It is set back to null right after the
  // command, so later prompts do not get this address.
  AnalyzerApp::sTextEntry = [](const wxString&, const wxString&, const wxString&, wxWindow*) {
    return wxString(wifiAddress());
  };
  command(6703);
  AnalyzerApp::sTextEntry = nullptr;
  // Exactly two: a fixture device still attached would raise the count.
  ASSERT_EQ(2u, deviceCount());
  ASSERT_TRUE(deviceOf(sUsb) && deviceOf(sWifi));
  EXPECT_TRUE(dynamic_cast<QuillmeterTCPIP*>(deviceOf(sWifi).get()));
  DeviceTreeModel& rTree = *frame()->getDeviceTree()->getModel();
  EXPECT_EQ(2u, rTree.GetChildCount(rTree.mRootItem));
}

TEST(EndToEnd, AnAxesAndModulesPageOnEach) {
  for (const std::wstring& rSerial : {sUsb, sWifi}) newModulePage(label(rSerial));
  EXPECT_EQ((std::multiset<std::wstring>{L"Axes & Modules(" + label(sUsb) + L")",
                                         L"Axes & Modules(" + label(sWifi) + L")"}),
            pageTitles());
}

// Leaves both devices streaming for the recording test that follows.
TEST(EndToEnd, TenSecondsOfStreamFillTheTracksOfBothPages) {
  startStop(true);
  expectControlsEnabled(false);
  guitest::pump(10000);
  for (const std::wstring& rSerial : {sUsb, sWifi}) {
    EXPECT_TRUE(readerOf(rSerial)->isRunning());
    TimeView* lView = timeViewOf(rSerial);
    ASSERT_TRUE(lView);
    // A notebook page is only drawn while it is selected, so it is brought to the front and given
    // time to paint before its canvas is captured.
    notebook()->SetSelection(static_cast<size_t>(notebook()->GetPageIndex(lView->getPanel())));
    guitest::pump(400);
    Oscilloscope* lCanvas = lView->getOscilloscopePanel()->getOscilloscope();
    const wxImage lShot = guitest::viewShot(*lCanvas);
    ASSERT_TRUE(lShot.IsOk());
    guitest::saveScreenshot(lShot, "page_" + wxString(rSerial).ToStdString());
    const int lWidth = lShot.GetWidth(), lHeight = lShot.GetHeight();
    int lProbed = 0;
    for (const auto& rTrack : lView->getTracks()->getTracks()) {
      if (!rTrack->isVisible()) continue;
      ++lProbed;
      const wxColour lColour = guitest::toWxColour(rTrack->getDrawColor());
      // The track's colour in each sixth of the canvas, left to right.
      for (int lBand = 0; lBand < 6; ++lBand) {
        // Integer division places the bands: a shot 1000 pixels wide gives starts at 0, 166, 333,
        // 500, 666 and 833, each band 166 wide. A gap in the stream would leave a band without the
        // track's colour.
        const wxRect lArea(lWidth * lBand / 6, 0, lWidth / 6, lHeight);
        EXPECT_GT(guitest::countColour(lShot, lArea, lColour, 30), 3)
            << wxString(rSerial) << " track " << rTrack->getId() << " band " << lBand;
      }
    }
    // Keeps a page whose tracks are all hidden from passing with nothing probed.
    EXPECT_GE(lProbed, 3);
  }
}

TEST(EndToEnd, ARecordingOfBothDevicesHoldsTheStreamRate) {
  TimeToolbar* lBar = frame()->getTimeToolbar();
  guitest::ScriptedDialogs lDialogs;
  const std::wstring lBase = folder().path("e2e");
  lDialogs.answerFileDialog(wxID_OK, lBase);
  // ToggleTool changes only the button's state and sends no event, so the menu event of a click is
  // built by hand, with 1 for pressed here and 0 for released below.
  lBar->ToggleTool(TimeToolbar::sRecordingId, true);
  wxCommandEvent lOn(wxEVT_MENU, TimeToolbar::sRecordingId);
  lOn.SetInt(1);
  lBar->GetEventHandler()->ProcessEvent(lOn);
  const auto lStart = std::chrono::steady_clock::now();
  // Filled in the order sensor, module; the first entry is the file handed on for replay.
  std::vector<std::wstring> lFiles;
  for (const std::wstring& rSerial : {sUsb, sWifi}) {
    ASSERT_TRUE(readerOf(rSerial)->isRawDataLoggingActive()) << wxString(rSerial);
    lFiles.push_back(readerOf(rSerial)->getRawDataRecorder().getFileName());
  }
  guitest::pump(3000);
  lBar->ToggleTool(TimeToolbar::sRecordingId, false);
  wxCommandEvent lOff(wxEVT_MENU, TimeToolbar::sRecordingId);
  lOff.SetInt(0);
  lBar->GetEventHandler()->ProcessEvent(lOff);
  // The span is measured, not taken as three seconds, because the pump and the handlers may run
  // longer and the rate would then come out too high.
  const double lSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - lStart).count();
  ASSERT_NE(lFiles[0], lFiles[1]) << "one file per device";
  for (const std::wstring& rFile : lFiles) {
    const double lBytes = static_cast<double>(boost::filesystem::file_size(rFile)) - 328.0;
    // At 8192 packets a second for 3 seconds, lBytes is 3 * 8192 * 5 = 122880 and the division
    // gives 8192 again. The bounds accept 6553.6 to 9011.2.
    const double lRate = lBytes / 5.0 / lSeconds;  // packets of 5 bytes per second
    EXPECT_GT(lRate, 8192.0 * 0.8) << wxString(rFile);
    EXPECT_LT(lRate, 8192.0 * 1.1) << wxString(rFile);
    EXPECT_EQ(0.0, std::fmod(lBytes, 5.0)) << "whole packets";
  }
  static std::wstring sRecording;
  sRecording = lFiles[0];
  ::setenv("KVO_E2E_RECORDING", wxString(sRecording).utf8_str(), 1);
}

// Ends the stream begun two tests earlier. The readers must be closed, not merely stopped.
TEST(EndToEnd, StopEnablesTheControlsAgain) {
  startStop(false);
  expectControlsEnabled(true);
  EXPECT_FALSE(app().isDeviceMonitorRunning());
  for (const std::wstring& rSerial : {sUsb, sWifi}) EXPECT_FALSE(readerOf(rSerial)->isOpen());
}

TEST(EndToEnd, TheSetupComesBackAfterThePagesAreClosed) {
  const std::multiset<std::wstring> lSaved = pageTitles();
  const std::wstring lSetup = folder().path("e2e setup");
  {
    guitest::ScriptedDialogs lDialogs;
    lDialogs.answerFileDialog(wxID_OK, lSetup);
    lDialogs.answerMessageBox(wxOK);
    command(6204);
    EXPECT_EQ("Information", lDialogs.calls().back().mCaption);
  }
  // Page 0 is closed each time and the others move down, so the index stays valid until the
  // notebook is empty. Each close asks its question, hence one wxYES per round.
  while (notebook()->GetPageCount() > 0) {
    guitest::ScriptedDialogs lDialogs;
    lDialogs.answerMessageBox(wxYES);
    wxAuiNotebookEvent lClose(wxEVT_AUINOTEBOOK_PAGE_CLOSE, AnalyzerFrame::sNotebookId);
    lClose.SetEventObject(notebook());
    lClose.SetSelection(0);
    app().ProcessEvent(lClose);
    guitest::pump(20);
  }
  guitest::ScriptedDialogs lDialogs;
  lDialogs.answerFileDialog(wxID_OK, lSetup);
  command(6205);
  EXPECT_EQ(lSaved, pageTitles());
}

TEST(EndToEnd, ARecordingReplaysToItsEndSilently) {
  // The recording test must have stored this path before.
  const std::wstring lPath = wxString::FromUTF8(std::getenv("KVO_E2E_RECORDING")).ToStdWstring();
  guitest::ScriptedDialogs lDialogs;
  lDialogs.answerFileDialog(wxID_OK, lPath);
  command(6201);
  const auto lFile = fileDevice(lPath);
  ASSERT_TRUE(lFile);
  DeviceTreeModel& rTree = *frame()->getDeviceTree()->getModel();
  // The sensor, the module and the device made from the recording.
  EXPECT_EQ(3u, rTree.GetChildCount(rTree.mRootItem));
  ASSERT_EQ(1u, app().getStripViews().size());
  EXPECT_EQ(101, frame()->getAuiManager().GetPane(app().getStripViews()[0]).dock_row);
  EXPECT_TRUE(frame()->getViewMenu()->FindItem(AnalyzerFrame::sFirstStripViewId));
  newModulePage(kvo::getSensorDeviceLabel(lFile->getSensorDevice().get()));
  // The two pages that came back with the setup, and this one.
  EXPECT_EQ(3u, notebook()->GetPageCount());
  startStop(true);
  DeviceReader* lReader = lFile->getSensorDevice()->getDeviceReader();
  // The end of the file shows as no incoming data. The tick then closes the reader without a
  // notice, whereas an unplugged device gets one in the next test; the start tool stays pressed.
  ASSERT_TRUE(guitest::waitUntil([&] { return lReader->isNoIncomingData(); }, 8000));
  monitorTick();
  EXPECT_FALSE(lReader->isOpen());
  EXPECT_TRUE(notices().empty());
  EXPECT_TRUE(isStartStopChecked());
  startStop(false);
  // The right click comes first, so that command 6701 has a row to act on.
  ASSERT_TRUE(rightClickTreeRow(lFile));
  command(6701);
  EXPECT_TRUE(app().getStripViews().empty());
}

TEST(EndToEnd, UnpluggedDevicesAreToldAndTheLastOneReleasesTheTool) {
  startStop(true);
  writeFile(sUsbSection);  // the module goes
  DeviceReader* lWifi = readerOf(sWifi);
  // Wait first, tick second: the monitor can only tell of a loss that the reader has already
  // noticed.
  ASSERT_TRUE(guitest::waitUntil([&] { return lWifi->isNoIncomingData(); }, 12000));
  monitorTick();
  ASSERT_EQ(1u, notices().size());
  EXPECT_NE(wxNOT_FOUND, notices()[0]->getMessageText()->GetLabel().Find(wxString(sWifi)));
  EXPECT_TRUE(isStartStopChecked()) << "the sensor still runs";
  writeFile("");  // the sensor is unplugged too
  // For the module the rewritten file was enough; the simulated USB driver notices the change only
  // at a listing.
  listUsbDevices();
  DeviceReader* lUsb = readerOf(sUsb);
  ASSERT_TRUE(guitest::waitUntil([&] { return lUsb->isNoIncomingData(); }, 12000));
  monitorTick();
  // The first notice is still open, so the sensor's is the second and has index 1.
  ASSERT_EQ(2u, notices().size());
  EXPECT_NE(wxNOT_FOUND, notices()[1]->getMessageText()->GetLabel().Find(wxString(sUsb)));
  EXPECT_FALSE(isStartStopChecked());
  guitest::pump(100);
  expectControlsEnabled(true);
  closeNotices();
}

TEST(EndToEnd, ClosingAnsweredYesWritesTheSetupAndEndsWithTheSettings) {
  const std::string lSetup = userDataFolder() + "/lastusedperspective";
  // Removed beforehand, so that finding it at the end proves this closing wrote it.
  boost::filesystem::remove(lSetup);
  std::atexit(checkSettingsWritten);
  guitest::ScriptedDialogs lDialogs;
  lDialogs.answerMessageBox(wxYES);
  // false lets the close handler veto, which is the road that asks the question. wxWidgets deletes
  // a closed frame from its idle processing, so the loop is pumped before the checks.
  frame()->Close(false);
  guitest::pump(200);
  ASSERT_EQ(1u, lDialogs.calls().size());
  EXPECT_EQ("Do you really want to exit?", lDialogs.calls()[0].mText);
  EXPECT_EQ(nullptr, app().getFrame());
  EXPECT_EQ(0u, deviceCount());
  EXPECT_TRUE(boost::filesystem::is_regular_file(lSetup));
}

}  // namespace
