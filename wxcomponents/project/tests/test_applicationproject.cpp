// The project without a frame: containers and reset, the Selection after
// page changes and device selection, adding and removing device wrappers
// with their log texts, notifications and reader set-up, page records, page
// titles and the supported-device test.
#include "projectfakes.h"

#include "rizazureva/testsupport/ftdisim_support.h"
#include "rizazureva/testsupport/parser_inputs.h"
#include "wxcomponents/project/measurementsetup.h"

#include <gtest/gtest.h>
#include <wx/init.h>
#include <wx/intl.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <unistd.h>

namespace {

using projecttest::CallLog;
using projecttest::CountingObserver;
using projecttest::FakeSignal;
using projecttest::FakeView;
using projecttest::usbDevice;

// The observer registers for every flag, so mCount counts every notification whatever its subject;
// a test sets mCount back to zero just before the step it measures. Members are destroyed in
// reverse order of declaration, so the observer goes first, then the project, and the log last.
class ProjectTest : public ::testing::Test {
 protected:
  void SetUp() override { mProject->addObserver(&mObserver, ObserverFlags(0xFFFFFFFFu)); }
  // gtest calls this before the fixture's members are destroyed, so the project lets go of the
  // observer's address while both still exist.
  void TearDown() override { mProject->removeObserver(&mObserver); }

  // A page record of fakes for pDevice, added to the map.
  boost::shared_ptr<SignalViewDevice> addPage(const boost::shared_ptr<SensorDeviceWrapper>& pDevice,
                                              const std::string& pName) {
    // Both fakes write to mCalls under pName, which shows the order of calls across several pages.
    // The map and the returned pointer each hold a reference: a test that expects a removal to
    // destroy the page must drop the returned one first.
    boost::shared_ptr<SignalViewDevice> lPage(new SignalViewDevice(
        boost::make_shared<FakeSignal>(mCalls, pName), boost::make_shared<FakeView>(mCalls, pName), pDevice));
    // EXPECT and not ASSERT, because ASSERT leaves through a return without a value, which does
    // not compile in a function that has a result.
    EXPECT_TRUE(mProject->addSignalViewDevice(lPage));
    return lPage;
  }
  boost::shared_ptr<SensorDeviceWrapper> wrapperOf(const boost::shared_ptr<SensorDevice>& pDevice) {
    return mProject->getSensorDeviceWrapper(*pDevice);
  }
  // The Selection holds weak references, so an empty result means either that nothing is selected
  // or that the selected object no longer exists.
  boost::shared_ptr<SensorDeviceWrapper> selectedDevice() { return mProject->getSelection()->mDeviceWrapper.lock(); }
  boost::shared_ptr<SignalViewDevice> selectedPage() { return mProject->getSelection()->mSignalViewDevice.lock(); }

  ftdisim::LogTail mLog;  // debug level 20
  CallLog mCalls;  // outlives the pages, which write to it
  projecttest::FreshProject mProject;
  CountingObserver mObserver;
};

TEST(ApplicationProject, OneInstanceWhoseResetEmptiesTheValuesWithOneNotification) {
  const boost::shared_ptr<ApplicationProject> lProject = ApplicationProject::getInstance();
  EXPECT_EQ(lProject, ApplicationProject::getInstance());
  lProject->setSensorDevices(boost::make_shared<ApplicationProject::SensorDevices>());
  lProject->setSelection(boost::make_shared<ApplicationProject::Selection>());
  CountingObserver lObserver;
  lProject->addObserver(&lObserver, ObserverFlags(ApplicationProject::sSelectionFlag));
  // Counting starts here, so anything that registering might report stays out of the single
  // notification expected of reset().
  lObserver.mCount = 0;
  lProject->reset();
  EXPECT_EQ(lObserver.mCount, 1);
  // After a reset the getters give null pointers, not empty containers, so code that runs next
  // must set new containers before it uses them.
  EXPECT_FALSE(lProject->getSensorDevices());
  EXPECT_FALSE(lProject->getSelection());
  EXPECT_FALSE(lProject->getConnectedDevices());
  lProject->removeObserver(&lObserver);
}

TEST_F(ProjectTest, AddingSetsTheReaderUpFromTheDeviceRateAndSelectsTheFirstDevice) {
  const boost::shared_ptr<SensorDevice> lDevice = usbDevice("KV-S-AAAAA1");
  // The figures below all follow from this rate; with another one they would fail without a fault
  // in the set-up, hence the check first.
  ASSERT_FLOAT_EQ(lDevice->getSampleRate(), 8192.0f);
  ASSERT_TRUE(mProject->addSensorDeviceWrapper(lDevice));
  EXPECT_EQ(mObserver.mCount, 1);  // the Selection is marked, the map notifies
  EXPECT_TRUE(mProject->isSelectionNew(&mObserver));

  const boost::shared_ptr<SensorDeviceWrapper> lWrapper = wrapperOf(lDevice);
  ASSERT_TRUE(lWrapper);
  EXPECT_EQ(selectedDevice(), lWrapper);
  DeviceReader* lReader = lDevice->getDeviceReader();
  for (std::size_t i = 0; i < 3; ++i) {
    // Compares pointers, not contents: wrapper and reader share the same three buffers, so samples
    // decoded by the reader are seen through the wrapper without a copy.
    ASSERT_EQ(lWrapper->getDecodedBuffers()[i], lReader->getDecodedBuffers()[i]);
    // 491520 is 60 x 8192, so each decoded buffer holds one minute at the device's rate. The raw
    // buffer has room for the same minute at 5 bytes a sample, 2457600 in all.
    EXPECT_EQ(lReader->getDecodedBuffers()[i]->getSize(), 491520u);
  }
  EXPECT_EQ(lReader->mRawBuffer->getSize(), 5u * 491520u);
  EXPECT_EQ(lReader->mReadChunkSize, 2731u);  // 5 bytes x 8192 / 15, rounded
  ASSERT_EQ(lReader->mPlugins.size(), 1u);
  EXPECT_EQ(lReader->mPlugins[0].mNotifyChunk, 800u);
  EXPECT_TRUE(static_cast<bool>(lReader->mNotifyCallback));

  // The cast gives null if the network is of another kind; the ASSERT then ends the test before
  // the pointer is used.
  auto* lAxes = dynamic_cast<kvo::AxesUnit*>(lWrapper->getNetwork().get());
  ASSERT_NE(lAxes, nullptr);
  EXPECT_EQ(lAxes->getId(), L"axes");
  // The network is a single unit, which is therefore its own source. Its outputs hold 2 x 491520 =
  // 983040 values, twice as many as the reader's buffers.
  EXPECT_EQ(lAxes->getSourceUnit(), lAxes);
  EXPECT_EQ(lAxes->getSensorDevice(), lDevice.get());
  for (kvo::AxesUnit::OutputType* lOutput : lAxes->getOutputChannelsFloat())
    EXPECT_EQ(lOutput->getBuffer().getSize(), 2u * 491520u);
}

TEST_F(ProjectTest, AnEqualDeviceIsNotAddedTwice) {
  ASSERT_TRUE(mProject->addSensorDeviceWrapper(usbDevice("KV-S-AAAAA1")));
  mObserver.mCount = 0;
  // newText() gives what was logged since its last call. Dropping the result here keeps the lines
  // of the first adding out of the count below.
  mLog.newText();
  // Asks for the device again by serial number, not through the pointer used before: the project
  // recognises the sensor by equality, refuses it, keeps one entry and notifies nobody.
  EXPECT_FALSE(mProject->addSensorDeviceWrapper(usbDevice("KV-S-AAAAA1")));
  EXPECT_EQ(mProject->getSensorDevices()->size(), 1u);
  EXPECT_EQ(mObserver.mCount, 0);
  EXPECT_EQ(ftdisim::countOf(mLog.newText(), "Warning: tried to add a SensorDeviceWrapper already existent."), 1u);
}

TEST_F(ProjectTest, WithoutNotifyCallbackTheReaderKeepsItsOwnAndTheGapIsLogged) {
  const boost::shared_ptr<SensorDevice> lDevice = usbDevice("KV-S-AAAAA1");
  bool lCalled = false;
  // The reader gets its own callback before the adding, so the test can tell whether the project
  // overwrites it.
  lDevice->getDeviceReader()->setNotifyCallback([&lCalled](boost::shared_ptr<DeviceReader>) { return lCalled = true; });
  // An empty callback in the project is logged as an error, but the adding still succeeds and the
  // empty function is not handed on to the reader.
  mProject->setNotifyCallback(ApplicationProject::NotifyCallback());
  ASSERT_TRUE(mProject->addSensorDeviceWrapper(lDevice));
  EXPECT_NE(mLog.newText().find("Error: no notify callback set"), std::string::npos);
  ASSERT_TRUE(static_cast<bool>(lDevice->getDeviceReader()->mNotifyCallback));
  // Calls whatever the reader now holds. A null reader will do as the argument, since the lambda
  // ignores it and only sets lCalled.
  lDevice->getDeviceReader()->mNotifyCallback(boost::shared_ptr<DeviceReader>());
  EXPECT_TRUE(lCalled);
}

TEST_F(ProjectTest, RemovingTheSelectedDeviceMovesTheSelectionToTheFirstOfTheMap) {
  const boost::shared_ptr<SensorDevice> lDevices[] = {usbDevice("KV-S-AAAAA1"), usbDevice("KV-S-AAAAA2"),
                                                      usbDevice("KV-S-AAAAA3")};
  for (const auto& rDevice : lDevices) ASSERT_TRUE(mProject->addSensorDeviceWrapper(rDevice));
  // This reference keeps the wrapper alive after its removal from the map, so it can still be
  // compared and asked for its device.
  const boost::shared_ptr<SensorDeviceWrapper> lSelected = selectedDevice();
  EXPECT_EQ(lSelected, wrapperOf(lDevices[0]));  // the first added, as the Selection was empty

  // A device that is not selected: the Selection is neither changed nor marked.
  boost::shared_ptr<SensorDeviceWrapper> lOther = mProject->getSensorDevices()->begin()->first;
  // Map order need not be the order of adding, so begin() may well be the selected wrapper; in
  // that case the next entry serves as the one not selected.
  if (lOther == lSelected) lOther = std::next(mProject->getSensorDevices()->begin())->first;
  // Reading the Selection with the observer as argument clears its new mark for that observer.
  // Without this the mark left by the addings would still be set, and the check after the removal
  // would show nothing.
  mProject->getSelection(&mObserver);
  mObserver.mCount = 0;
  mLog.newText();
  ASSERT_TRUE(mProject->removeSensorDeviceWrapper(lOther, true));
  // Only the map has changed, so there is one notification; removing the selected device below
  // gives two, one for the map and one for the Selection.
  EXPECT_EQ(mObserver.mCount, 1);
  EXPECT_FALSE(mProject->isSelectionNew(&mObserver));
  EXPECT_EQ(selectedDevice(), lSelected);
  std::string lText = mLog.newText();
  // The removal logs its entry before its exit. If the entry were missing, find() would give npos,
  // the largest value, and the comparison would fail as well.
  EXPECT_LT(lText.find("message: Ingresso..."), lText.find("message: Uscita..."));
  EXPECT_EQ(ftdisim::countOf(lText, "Selezione corrente cambiata"), 0u);

  // The selected one: the first remaining wrapper in map order is selected.
  mObserver.mCount = 0;
  // This overload takes the device instead of the wrapper, and notifies although no flag is
  // passed.
  ASSERT_TRUE(mProject->removeSensorDeviceWrapper(*lSelected->getSensorDevice()));
  EXPECT_EQ(mObserver.mCount, 2);
  // Has to be read after the removal, since the removed wrapper may have been the first entry
  // until then.
  const boost::shared_ptr<SensorDeviceWrapper> lFirst = mProject->getSensorDevices()->begin()->first;
  EXPECT_EQ(selectedDevice(), lFirst);
  lText = mLog.newText();
  EXPECT_EQ(ftdisim::countOf(lText, "Selezione corrente cambiata"), 1u);
  const std::string lSerial = wxString(lFirst->getSensorDevice()->getSerialNumber()).utf8_string();
  EXPECT_EQ(ftdisim::countOf(lText, "Selezione corrente Sensore SN = " + lSerial), 1u);

  // The last one leaves no selection; unnotified removal only marks.
  mObserver.mCount = 0;
  // With false no notification goes out, yet the device map is still marked as new, so an observer
  // that asks isSensorDevicesNew() later does learn of the change.
  ASSERT_TRUE(mProject->removeSensorDeviceWrapper(lFirst, false));
  EXPECT_EQ(mObserver.mCount, 0);
  EXPECT_TRUE(mProject->isSensorDevicesNew(&mObserver));
  EXPECT_FALSE(selectedDevice());
  EXPECT_EQ(ftdisim::countOf(mLog.newText(), "Nessuna selezione!!"), 1u);
}

TEST_F(ProjectTest, RemovalStopsClosesAndUnhooksTheReaderAfterDroppingThePages) {
  const boost::shared_ptr<SensorDevice> lDevice = usbDevice("KV-S-AAAAA1");
  ASSERT_TRUE(mProject->addSensorDeviceWrapper(lDevice));
  const boost::shared_ptr<SensorDeviceWrapper> lWrapper = wrapperOf(lDevice);
  // The returned pointers are dropped at once, which leaves the map with the last references; that
  // is why the destructors appear in the log of the removal.
  addPage(lWrapper, "a");
  addPage(lWrapper, "b");
  ASSERT_TRUE(mProject->removeSensorDeviceWrapper(lWrapper, true));
  // Each page is taken down completely before the next one begins, in the order of adding: detach,
  // then the panel, then the view and the signal are freed.
  EXPECT_EQ(mCalls.joined(), "a.detach a.destroyPanel a.~view a.~signal b.detach b.destroyPanel b.~view b.~signal");
  EXPECT_TRUE(mProject->getSensorDevices()->empty());
  // lDevice still holds the device, so its reader can be inspected after the project has let go of
  // the wrapper.
  EXPECT_FALSE(lDevice->getDeviceReader()->isOpen());
  EXPECT_FALSE(lDevice->getDeviceReader()->isRunning());
  EXPECT_TRUE(lDevice->getDeviceReader()->mPlugins.empty());  // a queued notification runs nothing
}

// Every reader is closed once: the removal (also at the exit) closes only a
// reader still open, so a recording that its preview closed is not closed
// again.
TEST_F(ProjectTest, RemovalClosesEachReaderOnceWhateverItsState) {
  // mkdtemp() writes the name it has chosen over the X characters, so the template must be a
  // writable array and not a pointer to a literal.
  char lTemplate[] = "/tmp/kvo-projectclose-XXXXXX";
  ASSERT_NE(::mkdtemp(lTemplate), nullptr);
  const std::string lPath = std::string(lTemplate) + "/run.qma";
  fuzz::Bytes lStream;
  // Makes 2048 packets whose first value runs from 2048 to 2111 and starts again, so i = 65 gives
  // 2049; the other two values stay at 2048.
  for (unsigned i = 0; i < 2048; ++i) fuzz::appendPacket(lStream, 2048 + i % 64, 2048, 2048);
  const fuzz::Bytes lFile = fuzz::recording(4, lStream);
  std::ofstream(lPath, std::ios::binary).write(reinterpret_cast<const char*>(lFile.data()),
                                               static_cast<std::streamsize>(lFile.size()));
  // Makes a new device with its own reader at each call, so the two recording cases read the same
  // file without sharing an open or closed state.
  const auto lRecording = [&]() {
    const boost::shared_ptr<FilePennix> lDevice = boost::make_shared<FilePennix>();
    lDevice->setPath(kvo::toUTF16(lPath));
    lDevice->initFromRetrievedPennixHeaderWrapper();
    EXPECT_TRUE(lDevice->isValid());
    return boost::shared_ptr<SensorDevice>(lDevice);
  };
  const struct {
    const char* mName;
    boost::shared_ptr<SensorDevice> mDevice;
    bool mOpen;   // opened after the adding, as a load does
    bool mClose;  // and closed again, as the end of its preview does
    // The name under which this kind of reader logs its close(); counting it in the log tells how
    // often the removal called it.
    const char* mCloseEntry;
  } lCases[] = {
      {"a recording whose preview closed its reader", lRecording(), true, true, "FilePennixReader::close"},
      {"a recording still open", lRecording(), true, false, "FilePennixReader::close"},
      {"a USB device never opened", usbDevice("KV-S-AAAAA1"), false, false, "QuillmeterReader::close"},
  };
  for (const auto& c : lCases) {
    SCOPED_TRACE(c.mName);
    ASSERT_TRUE(mProject->addSensorDeviceWrapper(c.mDevice));
    DeviceReader* lReader = c.mDevice->getDeviceReader();
    if (c.mOpen) {
      ASSERT_TRUE(lReader->open());
    }
    if (c.mClose) {
      ASSERT_TRUE(lReader->close());
    }
    // Read before the removal, because it decides the expected number of calls: one for the
    // recording still open, none for the recording already closed and for the USB device.
    const bool lWasOpen = lReader->isOpen();
    // Discards the log so far, so that the close() made by the test itself in the first case is
    // not counted as one by the removal.
    mLog.newText();
    // Also empties the project, so the next case starts without a device.
    ASSERT_TRUE(mProject->destroyAllSensorDeviceWrapper(true));
    const std::string lText = mLog.newText();
    EXPECT_FALSE(lReader->isOpen());
    EXPECT_EQ(ftdisim::countOf(lText, "attempting to close a device not open"), 0u) << lText;
    EXPECT_EQ(ftdisim::countOf(lText, "is already closed!"), 0u) << lText;
    EXPECT_EQ(ftdisim::countOf(lText, std::string(c.mCloseEntry) + "' message: <<"), lWasOpen ? 1u : 0u) << lText;
  }
  // The file has to go first, since rmdir() removes only an empty directory.
  std::remove(lPath.c_str());
  ::rmdir(lTemplate);
}

TEST_F(ProjectTest, FailedLookupsChangeNothingAndAreLogged) {
  const boost::shared_ptr<SensorDevice> lDevice = usbDevice("KV-S-AAAAA1");
  ASSERT_TRUE(mProject->addSensorDeviceWrapper(lDevice));
  // Made by the factory but never added, so every lookup of this wrapper in the map must fail.
  const boost::shared_ptr<SensorDeviceWrapper> lStranger =
      ApplicationProject::createSensorDeviceWrapper(usbDevice("KV-S-BBBBB1"));
  ASSERT_TRUE(lStranger);
  mObserver.mCount = 0;
  mLog.newText();

  EXPECT_FALSE(mProject->removeSensorDeviceWrapper(lStranger, true));
  EXPECT_FALSE(mProject->removeSensorDeviceWrapper(*usbDevice("KV-S-BBBBB2")));
  EXPECT_FALSE(mProject->destroyAllSignalViewDevice(lStranger));
  // Built by hand, because addPage() expects the adding to succeed and would report a failure
  // here.
  boost::shared_ptr<SignalViewDevice> lPage(new SignalViewDevice(boost::make_shared<FakeSignal>(mCalls, "x"),
                                                                 boost::make_shared<FakeView>(mCalls, "x"), lStranger));
  EXPECT_FALSE(mProject->addSignalViewDevice(lPage));
  EXPECT_FALSE(mProject->removeSignalViewDevice(lPage.get()));
  // Here the signal is null while the view is valid; the result is a null pointer and a logged
  // message, not a half-filled record.
  EXPECT_FALSE(mProject->createSignalViewDevice(boost::shared_ptr<SignalWrapper>(), lPage->mView, lStranger));

  const std::string lText = mLog.newText();
  // The text form of a wrapper contains addresses that differ from run to run, so the expected
  // message is built from the wrapper itself.
  std::wostringstream lForm;
  lForm << *lStranger;
  EXPECT_EQ(ftdisim::countOf(lText, "Error: the argument " + wxString(lForm.str()).utf8_string() +
                                        " is not present in the connected device list!"),
            1u);
  EXPECT_EQ(ftdisim::countOf(lText, "Warning: [device sernum=KV-S-BBBBB2 path=] has not been found for removal!"), 1u);
  EXPECT_EQ(ftdisim::countOf(lText, "Bug: destroying an unexistent sensor device wrapper!"), 1u);
  EXPECT_EQ(ftdisim::countOf(lText,
                             "'lIt != getSensorDevices ()->end ()' : 'Bug: trying to add a view&signal to a "
                             "non existant sensordevicewrapper!'"),
            1u);
  EXPECT_EQ(ftdisim::countOf(lText, "Error: non existant SignalViewDevice passed as the argument!"), 1u);
  EXPECT_EQ(ftdisim::countOf(lText, "message:  #x is 0!'"), 1u);
  EXPECT_EQ(mObserver.mCount, 0);
  // The sizes catch a lookup that would insert the missing wrapper as a new entry, as operator[]
  // of a map does, or that would hang the page on the wrong device.
  EXPECT_EQ(mProject->getSensorDevices()->size(), 1u);
  EXPECT_EQ(mProject->getSensorDevices()->begin()->second.size(), 0u);
}

TEST_F(ProjectTest, DestroyingAllWrappersOfAnEmptyProjectNotifiesNobody) {
  // With nothing to remove the call still counts as a success, but the observer hears nothing, as
  // no container changed.
  EXPECT_TRUE(mProject->destroyAllSensorDeviceWrapper(true));
  EXPECT_EQ(mObserver.mCount, 0);
  for (const char* lSerial : {"KV-S-AAAAA1", "KV-S-AAAAA2"})
    ASSERT_TRUE(mProject->addSensorDeviceWrapper(usbDevice(lSerial)));
  // With the first entry selected, each removal in map order takes the selected device, so the
  // Selection changes both times: 2 removals x 2 notifications = 4. Had the second been selected,
  // the first removal would notify only once and the sum would be 3.
  mProject->selectSensorDevice(mProject->getSensorDevices()->begin()->first, false);
  mObserver.mCount = 0;
  mLog.newText();
  EXPECT_TRUE(mProject->destroyAllSensorDeviceWrapper(true));
  EXPECT_TRUE(mProject->getSensorDevices()->empty());
  EXPECT_FALSE(selectedDevice());
  EXPECT_EQ(mObserver.mCount, 4);  // each removal notifies the map and the Selection
  // One entry line comes from the call for all wrappers and one from each of the two removals.
  EXPECT_EQ(ftdisim::countOf(mLog.newText(), "message: Ingresso..."), 3u);
}

TEST_F(ProjectTest, SelectingADeviceTakesItsFirstPageAndNotifiesOnlyWhenAsked) {
  // A null wrapper asks for the default choice, the first device of the map. The map is empty
  // here, so the Selection stays empty, but it is marked as new even without a notification.
  mProject->selectSensorDevice(boost::shared_ptr<SensorDeviceWrapper>(), false);
  EXPECT_FALSE(selectedDevice());
  EXPECT_EQ(mObserver.mCount, 0);
  EXPECT_TRUE(mProject->isSelectionNew(&mObserver));

  for (const char* lSerial : {"KV-S-AAAAA1", "KV-S-AAAAA2"})
    ASSERT_TRUE(mProject->addSensorDeviceWrapper(usbDevice(lSerial)));
  const boost::shared_ptr<SensorDeviceWrapper> lFirst = mProject->getSensorDevices()->begin()->first;
  const boost::shared_ptr<SensorDeviceWrapper> lSecond = std::next(mProject->getSensorDevices()->begin())->first;
  const boost::shared_ptr<SignalViewDevice> lPage = addPage(lFirst, "a");
  addPage(lFirst, "b");
  // The second device has no pages, so selecting it must clear the page and must not leave one
  // that belongs to another device.
  mProject->selectSensorDevice(lSecond, true);
  EXPECT_EQ(selectedDevice(), lSecond);
  EXPECT_FALSE(selectedPage());

  mObserver.mCount = 0;
  // Null again, now with a filled map: the first device is taken together with the first page
  // added to it, \"a\" and not \"b\".
  mProject->selectSensorDevice(boost::shared_ptr<SensorDeviceWrapper>(), true);
  EXPECT_EQ(mObserver.mCount, 1);
  EXPECT_EQ(selectedDevice(), lFirst);
  EXPECT_EQ(selectedPage(), lPage);

  // A wrapper outside the map is selected with no page and gets no entry.
  const boost::shared_ptr<SensorDeviceWrapper> lStranger =
      ApplicationProject::createSensorDeviceWrapper(usbDevice("KV-S-CCCCC1"));
  // The stranger's pages have to be looked up without operator[], which would add an entry; the
  // size of 2 below shows that none was made.
  mProject->selectSensorDevice(lStranger, false);
  EXPECT_EQ(selectedDevice(), lStranger);
  EXPECT_FALSE(selectedPage());
  EXPECT_EQ(mProject->getSensorDevices()->size(), 2u);
}

TEST_F(ProjectTest, PageChangesWithoutAKnownPageSelectTheFirstDeviceAndNotify) {
  mProject->onNotebookPageChanged();  // empty map
  EXPECT_FALSE(selectedDevice());
  // The observer is notified even though the Selection was empty before and is empty after.
  EXPECT_EQ(mObserver.mCount, 1);

  for (const char* lSerial : {"KV-S-AAAAA1", "KV-S-AAAAA2"})
    ASSERT_TRUE(mProject->addSensorDeviceWrapper(usbDevice(lSerial)));
  const boost::shared_ptr<SensorDeviceWrapper> lFirst = mProject->getSensorDevices()->begin()->first;
  const boost::shared_ptr<SensorDeviceWrapper> lSecond = std::next(mProject->getSensorDevices()->begin())->first;
  addPage(lFirst, "a");
  // Moves the Selection off the first device without a notification, so that finding it there
  // again below can only be the work of the page change.
  mProject->selectSensorDevice(lSecond, false);
  mObserver.mCount = 0;
  mProject->onNotebookPageChanged();  // no frame: no current page
  EXPECT_EQ(mObserver.mCount, 1);
  EXPECT_EQ(selectedDevice(), lFirst);
  // The first device does have page \"a\", but with no current page none is selected.
  // selectSensorDevice() with a null wrapper differs here: it takes the first page as well.
  EXPECT_FALSE(selectedPage());
}

TEST_F(ProjectTest, DestroyingTheSelectedDevicesPagesKeepsPageChangesOffTheSelection) {
  for (const char* lSerial : {"KV-S-AAAAA1", "KV-S-AAAAA2"})
    ASSERT_TRUE(mProject->addSensorDeviceWrapper(usbDevice(lSerial)));
  const boost::shared_ptr<SensorDeviceWrapper> lFirst = mProject->getSensorDevices()->begin()->first;
  const boost::shared_ptr<SensorDeviceWrapper> lSecond = std::next(mProject->getSensorDevices()->begin())->first;
  boost::shared_ptr<SignalViewDevice> lPage = addPage(lSecond, "a");
  // Deleting a page changes the notebook's page: the application then calls
  // onNotebookPageChanged.
  int lSeen = 0;
  // The hook runs while the page is being destroyed, in the middle of
  // destroyAllSignalViewDevice(). It takes lSeen by reference, which works because the page goes
  // before this test returns.
  boost::static_pointer_cast<FakeView>(lPage->mView)->mOnDestroy = [this, &lSeen, lSecond] {
    mProject->onNotebookPageChanged();
    // Counts only if the second device is still selected after the page change. The previous test
    // shows that such a change normally moves the Selection to the first device, so lSeen = 1
    // proves both that the hook ran and that the Selection held.
    lSeen += selectedDevice() == lSecond ? 1 : 0;
  };
  mProject->selectSensorDevice(lSecond, false);
  ASSERT_EQ(selectedPage(), lPage);
  lPage.reset();  // the map holds the only reference
  // Clears the new mark for this observer, so that the check below sees only what the destruction
  // of the pages does.
  mProject->getSelection(&mObserver);
  mObserver.mCount = 0;
  ASSERT_TRUE(mProject->destroyAllSignalViewDevice(lSecond));
  EXPECT_EQ(lSeen, 1);
  EXPECT_EQ(mObserver.mCount, 0);
  EXPECT_FALSE(mProject->isSelectionNew(&mObserver));
  EXPECT_EQ(selectedDevice(), lSecond);
  // The device stays selected but its page is gone, and this without a mark or a notification: an
  // observer has to expect the page to be empty.
  EXPECT_FALSE(selectedPage());
  EXPECT_TRUE(mProject->getSensorDevices()->at(lSecond).empty());
  EXPECT_TRUE(static_cast<bool>(lFirst));
}

TEST_F(ProjectTest, ThePageGoesWithTheLastReferenceToItsRecord) {
  ASSERT_TRUE(mProject->addSensorDeviceWrapper(usbDevice("KV-S-AAAAA1")));
  const boost::shared_ptr<SensorDeviceWrapper> lWrapper = mProject->getSensorDevices()->begin()->first;
  boost::shared_ptr<SignalViewDevice> lPage = addPage(lWrapper, "a");
  // Keeps the view beyond the life of its record, in order to ask for its owner afterwards; for
  // the same reason the expected calls contain no a.~view.
  const boost::shared_ptr<ViewWrapper> lView = lPage->mView;
  const boost::weak_ptr<SignalViewDevice> lWeak = lPage;
  boost::static_pointer_cast<FakeView>(lView)->createPanel(nullptr, nullptr, lPage);
  // Taken while lPage is still set. The pointer stays valid after the reset, because the map holds
  // the record until removeSignalViewDevice() finds it by this address.
  SignalViewDevice* lRaw = lPage.get();
  lPage.reset();
  EXPECT_EQ(mCalls.joined(), "a.createPanel");  // the map still holds it
  EXPECT_TRUE(mProject->removeSignalViewDevice(lRaw));
  EXPECT_EQ(mCalls.joined(), "a.createPanel a.detach a.destroyPanel a.~signal");
  // No reference to the record is left, not even in the view, although createPanel() was given the
  // record as its owner.
  EXPECT_TRUE(lWeak.expired());
  EXPECT_FALSE(boost::static_pointer_cast<FakeView>(lView)->getOwner());  // the view lives on
  EXPECT_TRUE(lWrapper && mProject->getSensorDevices()->at(lWrapper).empty());
}

TEST(PageTitle, TableOfSignalTypes) {
  using kvo::SignalType;
  const struct {
    const SignalType* mType;
    const wchar_t* mTitle;
  } lCases[] = {{&SignalType::sAxes, L"Axes"},
                {&SignalType::sModule, L"Axes & Modules"},
                {&SignalType::sRMS, L"RMS"},
                {&SignalType::sFFTAcceleration, L"FFT Acceleration"},
                {&SignalType::sFFTVelocity, L"FFT Velocity"},
                {&SignalType::sFFTDisplacement, L"FFT Displacement"},
                {&SignalType::sTriggeredFFTAcc, L"Axes & FFT Acceleration"},
                {&SignalType::sTriggeredFFTVel, L"Axes & FFT Velocity"},
                {&SignalType::sTriggeredFFTDisp, L"Axes & FFT Displacement"},
                {&SignalType::sVibrometer, L"Vibrometer"},
                {&SignalType::sVibrationPlatform, L"Vibration Platform"},
                {&SignalType::sInvalid, L"-"}};
  for (const auto& rCase : lCases) EXPECT_EQ(ApplicationProject::computePageTitle(*rCase.mType), rCase.mTitle);
  // Same value, other name: no row.
  ftdisim::LogTail lLog;
  // A type without a row gives an empty title and a logged failed check, so a caller has to be
  // ready for the empty text.
  EXPECT_EQ(ApplicationProject::computePageTitle(SignalType(L"Axes", 0)), L"");
  EXPECT_EQ(ftdisim::countOf(lLog.newText(), "'false' : 'Cannot compute the page title for a pSignalType=[Axes,0]'"),
            1u);
}

TEST(PageTitle, TranslatedIntoGerman) {
  // Starts wxWidgets for the length of this test. Declared before lLocale, it is destroyed after
  // it.
  wxInitializer lInit;
  ASSERT_TRUE(lInit.IsOk());
  wxLocale lLocale;
  // The flag keeps the catalog of wxWidgets itself out, so the translation below comes from the
  // catalog added here.
  ASSERT_TRUE(lLocale.Init(wxLANGUAGE_GERMAN, wxLOCALE_DONT_LOAD_DEFAULT));
  // The prefix has to be known before AddCatalog() searches. Being relative, it is resolved from
  // the working directory the test is run in.
  wxLocale::AddCatalogLookupPathPrefix("de");
  ASSERT_TRUE(lLocale.AddCatalog("qmanalyzer_de"));
  EXPECT_EQ(ApplicationProject::computePageTitle(kvo::SignalType::sFFTVelocity), L"FFT Geschwindigkeit");
}

TEST_F(ProjectTest, SupportedDevicesAsATable) {
  // With an empty list of part numbers the version is not looked at either: V0.1 is accepted here,
  // while V3.1 fails once a list is set.
  EXPECT_TRUE(mProject->isSupportedDevice(usbDevice("KV-S-AAAAA1", "V0.1", "99999999")));  // empty list: all
  mProject->setSupportedFirmwarePartNumbers({"73864185", "73864209"});
  // Both conditions must hold: a listed part number and a version from V3.2 on. V4.0 passes
  // although its minor number is lower, so the major number decides first. Versions that do not
  // have the form of two numbers with a point, such as V200 or an empty text, are refused.
  const struct {
    const char* mPartNumber;
    const char* mVersion;
    bool mSupported;
  } lCases[] = {{"73864185", "V3.2", true},  {"73864209", "V4.0", true},  {"73864185", "V3.1", false},
                {"73864192", "V3.2", false}, {"73864185", "V2.0", false}, {"73864185", "Vx.y", false},
                {"73864185", "", false},     {"73864185", "V200", false}};
  for (const auto& rCase : lCases) {
    SCOPED_TRACE(std::string(rCase.mPartNumber) + " " + rCase.mVersion);
    // usbDevice() takes the version before the part number, the reverse of the table's columns;
    // swapped arguments would still compile.
    EXPECT_EQ(mProject->isSupportedDevice(usbDevice("KV-S-AAAAA1", rCase.mVersion, rCase.mPartNumber)),
              rCase.mSupported);
  }
}

TEST_F(ProjectTest, WrapperTextForm) {
  const boost::shared_ptr<SensorDevice> lDevice = usbDevice("KV-S-AAAAA1");
  const boost::shared_ptr<SensorDeviceWrapper> lWrapper = ApplicationProject::createSensorDeviceWrapper(lDevice);
  ASSERT_TRUE(lWrapper);
  std::wostringstream lText;
  lText << *lWrapper;
  std::wostringstream lBuffer;
  lBuffer << *lWrapper->getDecodedBuffers()[0];
  const std::wstring lForm = lText.str();
  // rfind() with position 0 looks only at the start of the text, so this tests the prefix without
  // searching the rest.
  EXPECT_EQ(lForm.rfind(L"[ mDecodedBuffers=[" + lBuffer.str() + L", ", 0), 0u) << lForm;
  std::wostringstream lTail;
  // Device and network appear as addresses, so the end of the text is put together at run time.
  // The buffers between the first one and this end are not compared.
  lTail << L"] mDR=" << static_cast<const void*>(lDevice.get()) << L" mProcessingUnitNetwork="
        << static_cast<const void*>(lWrapper->getNetwork().get()) << L" ]";
  EXPECT_NE(lForm.find(lTail.str()), std::wstring::npos) << lForm;
}

// Setups that cannot be loaded, without a frame (also run under the
// sanitizers): the load refuses them without a page made, and frees
// whatever the archive had read before it failed.
class SetupLoadTest : public ProjectTest {
 protected:
  void SetUp() override {
    ProjectTest::SetUp();
    char lTemplate[] = "/tmp/qmsetupload-XXXXXX";
    // mkstemp() creates the file and leaves it open; only the name is needed, so the descriptor is
    // closed at once.
    const int lFd = ::mkstemp(lTemplate);
    ASSERT_GE(lFd, 0);
    ::close(lFd);
    mPath = lTemplate;
    mDevice = usbDevice("KV-S-AAAAA1");
    ASSERT_TRUE(mProject->addSensorDeviceWrapper(mDevice));
    mWrapper = wrapperOf(mDevice);
  }
  void TearDown() override {
    std::remove(mPath.c_str());
    ProjectTest::TearDown();
  }
  // The setup text of one page record of pSignal and pView (no panel made).
  std::string setupOf(const boost::shared_ptr<SignalWrapper>& pSignal, const boost::shared_ptr<ViewWrapper>& pView) {
    // The caption ends up in the saved text, where the damage cases below search for its part in
    // brackets; a change here must be made there too.
    pView->setId(L"Axes(KV-S-AAAAA1)");
    EXPECT_TRUE(mProject->addSignalViewDevice(boost::make_shared<SignalViewDevice>(pSignal, pView, mWrapper)));
    EXPECT_TRUE(mProject->save(kvo::toUnicode(mPath)));
    // The page was needed only for save() to write it. It is removed again, so that a page found
    // after a load can only come from that load.
    mProject->destroyAllSignalViewDevice(mWrapper);
    std::ifstream lFile(mPath, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(lFile)), std::istreambuf_iterator<char>());
  }
  bool load(const std::string& pText) {
    // The stream is a temporary, closed and flushed at the end of this statement, so load() reads
    // the whole text. Each call overwrites the same file.
    std::ofstream(mPath, std::ios::binary | std::ios::trunc) << pText;
    return mProject->load(kvo::toUnicode(mPath));
  }
  static std::string replaced(std::string pText, const std::string& pFrom, const std::string& pTo) {
    const std::size_t lAt = pText.find(pFrom);
    // A text that is not found fails the test. Otherwise the setup would come back undamaged and
    // the case would test nothing. Only the first occurrence is replaced.
    EXPECT_NE(std::string::npos, lAt) << pFrom;
    if (lAt != std::string::npos) pText.replace(lAt, pFrom.size(), pTo);
    return pText;
  }
  std::string mPath;
  boost::shared_ptr<SensorDevice> mDevice;
  boost::shared_ptr<SensorDeviceWrapper> mWrapper;
};

TEST_F(SetupLoadTest, DamagedSetupsAreRefusedAndWhatWasReadIsFreed) {
  const boost::shared_ptr<AxesSignal> lSignal = boost::make_shared<AxesSignal>();
  // Gives the signal a trigger unit, so that the saved text contains the elements which the cases
  // below damage.
  lSignal->mTriggerUnit = boost::make_shared<TriggerUnit>();
  const std::string lGood = setupOf(lSignal, boost::make_shared<TimeView>());
  load(lGood);  // no frame: the page is not made, but the file reads
  // Shows that the undamaged text passes; without this the refusals below could have a cause
  // common to every case.
  ASSERT_EQ(mLog.newText().find("the pages stay as they were"), std::string::npos);
  // Each row damages the good text in one way. The NUL case passes the length 14, because a plain
  // literal would end at the NUL. The literal with \\x01 is split in two, because the A after it
  // would be read as a further hex digit.
  const struct {
    const char* mWhat;
    std::string mText;
  } sCases[] = {
      {"negative class number", replaced(lGood, "class_id=\"-1\"", "class_id=\"-9\"")},
      {"NUL byte in the caption", replaced(lGood, "(KV-S-AAAAA1)", std::string("(KV-S-\0AAAAA1)", 14))},
      {"control character in the caption", replaced(lGood, "(KV-S-AAAAA1)", "(KV-S-\x01" "AAAAA1)")},
      {"mismatched end tag", replaced(lGood, "</Level>", "</Levex>")},
      // The archive fails after it has made the 12 MB trigger unit and the
      // signal holding it.
      {"a value that is no number after the trigger unit", replaced(lGood, "<Slope>", "<Slope>x")},
      // ... after the signal, inside the view.
      {"an element of the view renamed",
       replaced(replaced(lGood, "<OscilloscopeSetting ", "<OscilloscopeSettinx "), "</OscilloscopeSetting>",
                "</OscilloscopeSettinx>")},
      // A longer name than the reader expects, which the archive's own
      // check would read past.
      {"an element of the view given a longer name",
       replaced(replaced(lGood, "<OscilloscopeSetting ", "<OscilloscopeSettingOfTheTimeView "), "</OscilloscopeSetting>",
                "</OscilloscopeSettingOfTheTimeView>")},
  };
  for (const auto& rCase : sCases) {
    SCOPED_TRACE(rCase.mWhat);
    EXPECT_FALSE(load(rCase.mText));
    EXPECT_NE(mLog.newText().find("the pages stay as they were"), std::string::npos);
    // operator[] adds nothing here, as mWrapper has been in the map since SetUp(); the list is
    // empty because a refused load adds no page.
    EXPECT_TRUE((*mProject->getSensorDevices())[mWrapper].empty());
  }
}

TEST_F(SetupLoadTest, APairANewAnalysisNeverMakesIsRefused) {
  // An FFT signal with a time view: it could never attach to its view.
  const std::string lText = setupOf(boost::make_shared<FFTSignal>(), boost::make_shared<TimeView>());
  mProject->mFrame = nullptr;
  // The text is well formed, as save() wrote it: this refusal comes from comparing the kinds of
  // signal and view, and logs its own reason.
  EXPECT_FALSE(load(lText));
  EXPECT_NE(mLog.newText().find("pairs a signal with a view of another kind"), std::string::npos);
  EXPECT_TRUE((*mProject->getSensorDevices())[mWrapper].empty());
}

}  // namespace
