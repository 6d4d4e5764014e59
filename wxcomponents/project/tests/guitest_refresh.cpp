// Refreshing the connected devices against simulated USB sensors: new
// devices attach, gone ones detach with their pages, recordings stay;
// other models are neither attached nor listed, "V2.0", too old firmware
// and unidentified ones are listed as unusable; the firmware uploader seam;
// the inspection program's variant; the busy variant's status texts.
#include "projectfakes.h"

#include "guiharness.h"
#include "scripteddialogs.h"
#include "rizazureva/devices/devicetables.h"
#include "rizazureva/testsupport/ftdisim_support.h"
#include "wxcomponents/project/firmwareuploadoffer.h"
#include "wxcomponents/shell/mystatusbar.h"

#include <gtest/gtest.h>
#include <wx/dcmemory.h>
#include <wx/dcscreen.h>
#include <wx/utils.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <set>

namespace {

// What the screen shows of a frame, status bar included.
wxImage grabFrame(wxFrame* pFrame) {
  // Copies the pixels from the screen instead of asking the frame to paint, so child windows, and
  // any window lying over the frame, appear as they are displayed. The frame must be shown first.
  // GetScreenRect gives screen coordinates, which is what the screen DC's Blit needs as its
  // source.
  const wxRect lRect = pFrame->GetScreenRect();
  wxBitmap lBitmap(lRect.width, lRect.height, 24);
  {
    // The inner block ends both DCs before the conversion: a bitmap still selected into a
    // wxMemoryDC must not be used for anything else.
    wxScreenDC lScreen;
    wxMemoryDC lMemory(lBitmap);
    lMemory.Blit(0, 0, lRect.width, lRect.height, &lScreen, lRect.x, lRect.y);
  }
  return lBitmap.ConvertToImage();
}

using projecttest::CallLog;
using projecttest::FakeSignal;
using projecttest::FakeView;
using projecttest::usbDevice;

// Answers the refresh's upload offers as scripted, once per USB serial number.
class ScriptedOffer : public kvo::IFirmwareUploadOffer {
 public:
  // Installs this object as the current offer and keeps the one it replaces, which the destructor
  // puts back. Instances must therefore end in the reverse order of their creation, as local
  // variables do.
  ScriptedOffer() { mPrevious = kvo::setFirmwareUploadOffer(this); }
  ~ScriptedOffer() override { kvo::setFirmwareUploadOffer(mPrevious); }

  // Says yes for a USB serial number that has a scripted answer and has not been offered yet. With
  // an entry for USB1 alone, USB1 gives true until offerUpload has run for it and false from then
  // on, and USB2 gives false throughout. The refresh asks again about a rescanned device, so
  // without mOffered the same upload would be offered twice.
  bool isUpgradable(const boost::shared_ptr<FTDISensorDevice>& pDevice) override {
    ++mQueries;
    if (mDuringQuery) mDuringQuery();
    const std::wstring lSerial = pDevice->getFTDISerialNumber();
    return mAnswers.count(lSerial) > 0 && mOffered.count(lSerial) == 0;
  }
  // Records everything about the call before running mDuringOffer, so the hook may unplug the
  // devices without disturbing what the test checks later. The return value stands for how the
  // dialog ended: true for OK, false for cancelled.
  bool offerUpload(wxWindow* pParent, const boost::shared_ptr<FTDISensorDevice>& pDevice,
                   const wxString& pTitle) override {
    mOffered.insert(pDevice->getFTDISerialNumber());
    mOfferedDevices.push_back(pDevice.get());
    mTitles.push_back(pTitle);
    mParents.push_back(pParent);
    // Sampled inside the call, because the cursor state during the dialog can't be read once the
    // refresh has returned.
    mBusyDuringOffer = wxIsBusy();
    if (mDuringOffer) mDuringOffer();
    return mAnswers[pDevice->getFTDISerialNumber()];
  }

  std::map<std::wstring, bool> mAnswers;  // USB serial number -> ends with OK
  std::set<std::wstring> mOffered;
  // Non-owning pointers, kept to compare identities with the attached devices. The refresh may
  // have released the objects, so they must not be dereferenced.
  std::vector<const SensorDevice*> mOfferedDevices;
  std::vector<wxString> mTitles;
  std::vector<wxWindow*> mParents;
  std::function<void()> mDuringOffer;
  std::function<void()> mDuringQuery;
  // Starts as true so that a test expecting false also proves that the offer was made.
  bool mBusyDuringOffer = true;
  int mQueries = 0;

 private:
  kvo::IFirmwareUploadOffer* mPrevious;
};

// Each test gets its own project and its own simulated devices, and reads the outcome from the
// project's device map, its list of connected devices and the log text.
class RefreshTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ::setenv("QM_DISCOVERY_TIMEOUT_MS", "200", 1);
    const char* lTarget = std::getenv("QM_DISCOVERY_TARGET");
    ASSERT_TRUE(lTarget && std::string(lTarget).rfind("127.0.0.1:", 0) == 0) << "the scan stays on loopback";
  }
  void TearDown() override { ::unsetenv("QM_DISCOVERY_TIMEOUT_MS"); }

  // Replaces the simulated devices (one INI section per entry).
  void plug(const std::vector<std::string>& pSections) {
    // The old simulation is destroyed before the new one is built. Assigning the new object
    // directly would construct it while the old one still existed, so two simulations would
    // overlap.
    mSim.reset();
    mSim = std::make_unique<ftdisim::SimDevices>(pSections);
  }
  // Looks a wrapper up by the sensor's serial number (SER1), not by the USB one (USB1). Returns a
  // null pointer when no device matches, so tests assert the result before using it.
  boost::shared_ptr<SensorDeviceWrapper> wrapperOf(const std::wstring& pSerialNumber) {
    for (const auto& rEntry : *mProject->getSensorDevices())
      if (rEntry.first->getSensorDevice()->getSerialNumber() == pSerialNumber) return rEntry.first;
    return boost::shared_ptr<SensorDeviceWrapper>();
  }
  // Returned as a set so that the comparison doesn't depend on the order of the project's map. Two
  // wrappers with the same serial number would count as one here.
  std::set<std::wstring> serialsInMap() {
    std::set<std::wstring> lSerials;
    for (const auto& rEntry : *mProject->getSensorDevices())
      lSerials.insert(rEntry.first->getSensorDevice()->getSerialNumber());
    return lSerials;
  }

  ftdisim::LogTail mLog;
  ftdisim::FakeTime mTime;  // the identification's waits pass at once
  CallLog mCalls;           // outlives the pages, which write to it
  projecttest::FreshProject mProject;
  // Null until a test calls plug. As the last member it is destroyed first, so the simulated
  // devices are gone by the time the project is torn down.
  std::unique_ptr<ftdisim::SimDevices> mSim;
};

// Follows one project through four refreshes, each starting from the state the one before left.
// The order of the steps matters: later counts and pointers refer to what was attached earlier.
TEST_F(RefreshTest, NewDevicesAttachGoneOnesDetachWithTheirPagesRecordingsStay) {
  const boost::shared_ptr<FilePennix> lRecording = boost::make_shared<FilePennix>();
  lRecording->setPath(L"/tmp/no-such-recording.qmr");
  ASSERT_TRUE(mProject->addSensorDeviceWrapper(lRecording));

  plug({"ftdi_serial = USB1\nserial_number = SER1\n", "ftdi_serial = USB2\nserial_number = SER2\n"});
  // Reads away what was logged so far, so that the counts below cover a single refresh.
  mLog.newText();
  mProject->refreshConnectedDevices();
  std::string lText = mLog.newText();
  EXPECT_EQ(serialsInMap(), (std::set<std::wstring>{L"SER1", L"SER2", lRecording->getSerialNumber()}));
  EXPECT_EQ(ftdisim::countOf(lText, "message: Attached: "), 2u);
  const std::string lSite = "'ApplicationProject::refreshConnectedDevices' message: ";
  EXPECT_EQ(ftdisim::countOf(lText, lSite + "<<'"), 1u);
  EXPECT_EQ(ftdisim::countOf(lText, lSite + ">> WITH SUCCESS'"), 1u);
  EXPECT_EQ(ftdisim::countOf(lText, lSite + " List of the identified connected devices: '"), 1u);
  // The list exists but is empty: both devices were usable and went into the map, and only
  // unusable ones are kept here.
  ASSERT_TRUE(mProject->getConnectedDevices());
  EXPECT_TRUE(mProject->getConnectedDevices()->empty());

  // SER1 streams, SER2 has a page; then SER2 goes and SER3 comes.
  const boost::shared_ptr<SensorDeviceWrapper> lKept = wrapperOf(L"SER1");
  // Leaves SER1 streaming when the next refresh begins, which has to cope with a busy reader to
  // identify the device.
  DeviceReader* lReader = lKept->getSensorDevice()->getDeviceReader();
  ASSERT_TRUE(lReader->open());
  ASSERT_TRUE(lReader->run());
  const boost::shared_ptr<SensorDeviceWrapper> lGone = wrapperOf(L"SER2");
  // Ties the fake page "p" to SER2. The fakes write their calls to mCalls, which makes the
  // teardown order visible once SER2 is gone.
  ASSERT_TRUE(mProject->addSignalViewDevice(boost::make_shared<SignalViewDevice>(
      boost::make_shared<FakeSignal>(mCalls, "p"), boost::make_shared<FakeView>(mCalls, "p"), lGone)));
  plug({"ftdi_serial = USB1\nserial_number = SER1\n", "ftdi_serial = USB3\nserial_number = SER3\n"});
  mProject->refreshConnectedDevices();
  lText = mLog.newText();

  EXPECT_EQ(serialsInMap(), (std::set<std::wstring>{L"SER1", L"SER3", lRecording->getSerialNumber()}));
  // The pointer itself is compared: a device that stays must keep its wrapper, since an equal but
  // new one would cut off whatever holds the old.
  EXPECT_EQ(wrapperOf(L"SER1"), lKept);
  EXPECT_FALSE(lReader->isRunning());  // readers end stopped
  // The page is detached while its panel still exists, then the panel is destroyed, then the view
  // is released and last the signal.
  EXPECT_EQ(mCalls.joined(), "p.detach p.destroyPanel p.~view p.~signal");
  EXPECT_EQ(ftdisim::countOf(lText, "message: Detached:[device sernum=SER2 path="), 1u);
  EXPECT_EQ(ftdisim::countOf(lText, "message: Attached: "), 1u);
  // One warning, from SER1: it was scanned again and refused as a duplicate. SER3 was new, and the
  // recording doesn't take part in the scan.
  EXPECT_EQ(ftdisim::countOf(lText, "Warning: tried to add a SensorDeviceWrapper already existent."), 1u);

  // A device whose reader is open (not streaming) is identified again and kept.
  ASSERT_TRUE(lReader->open());
  mProject->refreshConnectedDevices();
  EXPECT_EQ(wrapperOf(L"SER1"), lKept);
  EXPECT_FALSE(lReader->isOpen());

  // Nothing attached: every USB wrapper goes, the recording stays.
  plug({});
  mProject->refreshConnectedDevices();
  EXPECT_EQ(serialsInMap(), (std::set<std::wstring>{lRecording->getSerialNumber()}));
  EXPECT_TRUE(mProject->getConnectedDevices()->empty());
}

TEST_F(RefreshTest, UnsupportedDevicesAreDroppedWhileOldFirmwareAndUnidentifiedOnesAreListed) {
  // One part number is supported. SER1's section names none and is accepted, whereas SER2 states
  // 73864192 and must end up in neither the map nor the list.
  mProject->setSupportedFirmwarePartNumbers({"73864185"});
  ASSERT_TRUE(mProject->addSensorDeviceWrapper(usbDevice("OLD31", "V3.1")));  // detached: now unsupported
  ASSERT_TRUE(mProject->addSensorDeviceWrapper(usbDevice("OLD20", "V2.0")));  // stays: still scanned
  const boost::shared_ptr<SensorDeviceWrapper> lOld20 = wrapperOf(L"OLD20");
  // Five devices for four outcomes: SER1 is attached, SER2 is ignored as another model, OLD31 and
  // OLD20 have too old a firmware, and USB5 doesn't answer.
  plug({"ftdi_serial = USB1\nserial_number = SER1\n",
        "ftdi_serial = USB2\nserial_number = SER2\nfirmware_part_number = 73864192\n",
        "ftdi_serial = USB3\nserial_number = OLD31\nversion = V3.1\n",
        "ftdi_serial = USB4\nserial_number = OLD20\nversion = V2.0\n", "ftdi_serial = USB5\nfault = silent\n"});
  mProject->refreshConnectedDevices();

  EXPECT_EQ(serialsInMap(), (std::set<std::wstring>{L"SER1", L"OLD20"}));
  EXPECT_EQ(wrapperOf(L"OLD20"), lOld20);
  const boost::shared_ptr<ApplicationProject::ConnectedDevices> lUnusable = mProject->getConnectedDevices();
  // The three are USB5, OLD31 and OLD20, in that order: the unidentified device comes first
  // although it was plugged last.
  ASSERT_EQ(lUnusable->size(), 3u);
  // A device that never answered has no sensor serial number to go by, so it is recognised by its
  // USB serial number, which takes the concrete type.
  const auto* lSilent = dynamic_cast<const FTDISensorDevice*>((*lUnusable)[0].get());
  ASSERT_NE(lSilent, nullptr);
  EXPECT_EQ(lSilent->getFTDISerialNumber(), L"USB5");
  EXPECT_FALSE(lSilent->isValid());
  // A supported model on too old a firmware is listed, one of another model is not.
  EXPECT_EQ((*lUnusable)[1]->getSerialNumber(), L"OLD31");
  EXPECT_EQ((*lUnusable)[2]->getSerialNumber(), L"OLD20");
  EXPECT_NE((*lUnusable)[2], lOld20->getSensorDevice());  // the scanned object
}

TEST_F(RefreshTest, AnUploadEndingWithOKAttachesTheRescannedObject) {
  ScriptedOffer lOffer;
  // USB2 gets no entry, so it is queried but not offered, and it attaches in the ordinary way.
  lOffer.mAnswers[L"USB1"] = true;
  plug({"ftdi_serial = USB1\nserial_number = SER1\n", "ftdi_serial = USB2\nserial_number = SER2\n"});
  mProject->refreshConnectedDevices();

  ASSERT_EQ(lOffer.mTitles.size(), 1u);
  EXPECT_EQ(lOffer.mTitles[0],
            "Device Serial Number: SER1 - " + wxString(kvo::getModelName(L"73864185")) + " - Firmware upload");
  EXPECT_EQ(lOffer.mParents[0], nullptr);  // the project has no frame here
  EXPECT_EQ(serialsInMap(), (std::set<std::wstring>{L"SER1", L"SER2"}));
  // After an upload the object made before it is out of date, so the map must hold the one from
  // the rescan.
  EXPECT_NE(wrapperOf(L"SER1")->getSensorDevice().get(), lOffer.mOfferedDevices[0]);
  // USB1 says yes once, its rescanned object says no, and USB2 says no: 1 + 1 + 1 = 3.
  EXPECT_EQ(lOffer.mQueries, 3);  // the rescanned object is met again
}

TEST_F(RefreshTest, ACancelledUploadAttachesTheDeviceWithItsOldFirmware) {
  ScriptedOffer lOffer;
  // The entry's presence makes the device upgradable and its value is the dialog's result, so
  // false still leads to an offer, one that is cancelled.
  lOffer.mAnswers[L"USB1"] = false;
  plug({"ftdi_serial = USB1\nserial_number = SER1\n"});
  mProject->refreshConnectedDevices();
  ASSERT_EQ(lOffer.mOfferedDevices.size(), 1u);
  ASSERT_TRUE(wrapperOf(L"SER1"));
  // Nothing was uploaded, so the very object that was offered is attached and no rescanned one
  // takes its place.
  EXPECT_EQ(wrapperOf(L"SER1")->getSensorDevice().get(), lOffer.mOfferedDevices[0]);
}

TEST_F(RefreshTest, AnUploadWhoseRescanFailsDetachesTheDevice) {
  // The first refresh runs before the scripted offer is installed, so that SER1 is already
  // attached when the upload goes wrong.
  plug({"ftdi_serial = USB1\nserial_number = SER1\n"});
  mProject->refreshConnectedDevices();
  ASSERT_TRUE(wrapperOf(L"SER1"));

  ScriptedOffer lOffer;
  lOffer.mAnswers[L"USB1"] = true;
  // Unplugs everything while the offer is open. The offer still ends with OK, so the refresh
  // rescans and finds nothing.
  lOffer.mDuringOffer = [this] { plug({}); };  // the device does not come back
  mProject->refreshConnectedDevices();
  EXPECT_EQ(lOffer.mOfferedDevices.size(), 1u);
  EXPECT_TRUE(mProject->getSensorDevices()->empty());
  // The lost device isn't listed as unusable either: it is simply gone.
  EXPECT_TRUE(mProject->getConnectedDevices()->empty());
}

TEST_F(RefreshTest, TheInspectionVariantOpensOnAddAndRestartsTheReadersThatRan) {
  // Both switches must be set before the first refresh, because the reader is opened at the moment
  // the device is added.
  ApplicationProject::Variant lVariant;
  lVariant.mOpenReaderOnAdd = true;
  lVariant.mRestartReaders = true;
  mProject->setVariant(lVariant);
  plug({"ftdi_serial = USB1\nserial_number = SER1\n"});
  mProject->refreshConnectedDevices();
  const boost::shared_ptr<SensorDeviceWrapper> lWrapper = wrapperOf(L"SER1");
  ASSERT_TRUE(lWrapper);
  DeviceReader* lReader = lWrapper->getSensorDevice()->getDeviceReader();
  // Adding the device opened its reader but did not start it, hence the run that follows.
  EXPECT_TRUE(lReader->isOpen());
  ASSERT_TRUE(lReader->run());
  mProject->refreshConnectedDevices();
  EXPECT_EQ(wrapperOf(L"SER1"), lWrapper);  // the device was closed for the scan, and kept
  // With the default variant a reader that ran ends stopped after a refresh; here it is started
  // again because it was running before.
  EXPECT_TRUE(lReader->isRunning());
  EXPECT_TRUE(lReader->stop());

  // A device that cannot be opened is reported and still added.
  guitest::ScriptedDialogs lDialogs;
  // The answer is queued first, as the box appears inside addSensorDeviceWrapper and the call
  // returns only after it is answered.
  lDialogs.answerMessageBox(wxOK);
  const boost::shared_ptr<SensorDevice> lAbsent = usbDevice("KV-S-ABSENT");
  lAbsent->setPath(L"Quillmeter absent");
  EXPECT_TRUE(mProject->addSensorDeviceWrapper(lAbsent));
  const auto lBoxes = lDialogs.callsOf(guitest::DialogKind::MessageBox);
  ASSERT_EQ(lBoxes.size(), 1u);
  EXPECT_EQ(lBoxes[0].mText, "Cannot open the USB device Quillmeter absent");
  EXPECT_EQ(lBoxes[0].mCaption, "Error");
  EXPECT_EQ(lBoxes[0].mStyle, wxOK | wxICON_ERROR);
}

TEST_F(RefreshTest, TheBusyVariantShowsTheScanningTextThenReady) {
  // The status text has a sixth of the bar.
  auto* lFrame = new projecttest::NotebookFrame(wxSize(1260, 60));
  auto* lBar = new MyStatusBar(lFrame, wxSTB_DEFAULT_STYLE);
  lFrame->SetStatusBar(lBar);
  lBar->setLedColor(0);
  ASSERT_TRUE(guitest::showAndWait(lFrame));
  // Gives the project the frame whose status bar shows the texts and which becomes the parent of
  // the upload offer. It has to be reset before the frame is destroyed.
  mProject->mFrame = lFrame;

  ScriptedOffer lOffer;
  lOffer.mAnswers[L"USB1"] = false;
  wxString lDuring;
  bool lBusy = false;
  // The query happens in the middle of the refresh, so this hook can catch the scanning text and
  // the busy cursor. Both are replaced before the call returns.
  lOffer.mDuringQuery = [&] {
    lDuring = lBar->GetStatusText(0);
    lBusy = wxIsBusy();
  };
  plug({"ftdi_serial = USB1\nserial_number = SER1\n"});
  guitest::pump(200);
  // Taken after events were processed, so the picture shows the painted frame and can serve as the
  // reference for the end state.
  const wxImage lBefore = grabFrame(lFrame);
  mProject->refreshConnectedDevicesWithBusyStatus();
  EXPECT_EQ(lDuring, "Scanning for attached devices...");
  EXPECT_TRUE(lBusy);
  EXPECT_FALSE(lOffer.mBusyDuringOffer);  // the dialog gets the normal cursor
  EXPECT_EQ(lOffer.mParents.at(0), lFrame);
  EXPECT_EQ(lBar->GetStatusText(0), "Ready");
  EXPECT_FALSE(wxIsBusy());
  EXPECT_TRUE(wrapperOf(L"SER1"));
  // The screen shows "Ready" again, as before the refresh.
  wxImage lReadyShot;
  EXPECT_TRUE(guitest::waitUntil(
      [&] {
        // Repainting may lag behind the status text, so the grab is repeated for up to 3000 ms.
        // The sizes are compared first because std::equal reads as many bytes from lBefore as
        // lReadyShot has: three per pixel, for example 1260 * 60 * 3 = 226800.
        lReadyShot = grabFrame(lFrame);
        return lReadyShot.IsOk() && lReadyShot.GetSize() == lBefore.GetSize() &&
               std::equal(lReadyShot.GetData(),
                          lReadyShot.GetData() + lReadyShot.GetWidth() * lReadyShot.GetHeight() * 3, lBefore.GetData());
      },
      3000));
  guitest::saveScreenshot(lReadyShot, "ready");

  // The order matters: the devices go first, then the project lets go of the frame pointer, then
  // the frame is destroyed. Destroy on a top-level window is deferred, so events are pumped
  // afterwards to complete it.
  mProject->destroyAllSensorDeviceWrapper(false);
  mProject->mFrame = nullptr;
  lFrame->Destroy();
  guitest::pump(20);
}

}  // namespace
