// Pages in a frame's notebook: the creation order and the selected,
// captioned page; every failing step rolled back; closing pages, destroying
// a device's pages and the last reference deleting its page; the frame
// base's notebook operations; the device combo.
#include "projectfakes.h"

#include "guiharness.h"
#include "wxcomponents/shell/mystatusbar.h"
#include "wxcomponents/devices/sensordevicescombo.h"

#include <gtest/gtest.h>
#include <wx/aui/auibook.h>
#include <wx/combobox.h>

#include <memory>

namespace {

using projecttest::CallLog;
using projecttest::FakeSignal;
using projecttest::FakeView;
using projecttest::Step;
using projecttest::usbDevice;

// Fixture that gives each test its own project tied to a real notebook frame, with one simulated
// device already registered. Pages are built from a fake signal and a fake view that both write
// their steps into mCalls, so a test checks the order of work by comparing one joined string such
// as "a.init a.createPanel".
class PagesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    mFrame = new projecttest::NotebookFrame(wxSize(480, 320));
    mProject->mFrame = mFrame;
    mDevice = usbDevice("KV-S-PAGES1");
    // A failed ASSERT in SetUp skips the test body but TearDown still runs, which is why the frame
    // is created and stored first.
    ASSERT_TRUE(mProject->addSensorDeviceWrapper(mDevice));
    mWrapper = mProject->getSensorDeviceWrapper(*mDevice);
    ASSERT_TRUE(guitest::showAndWait(mFrame));
  }
  void TearDown() override {
    // The pages go while their notebook still exists, and the project drops its frame pointer
    // before the frame is destroyed. Destroy only queues a top-level window for deletion at idle
    // time, so the event loop gets a turn at the end.
    mProject->destroyAllSensorDeviceWrapper(false);
    mProject->mFrame = nullptr;
    mFrame->Destroy();
    guitest::pump(20);
  }

  // Creates a page of fakes named pName; answers the creation's result.
  bool createPage(const std::string& pName, Step pSignalFails = Step::None, Step pViewFails = Step::None,
                  const wxColour& pColour = *wxLIGHT_GREY) {
    // Signal and view share pName as their prefix in the log; each is told separately which of its
    // own steps has to fail.
    auto lSignal = boost::make_shared<FakeSignal>(mCalls, pName, pSignalFails);
    auto lView = boost::make_shared<FakeView>(mCalls, pName, pViewFails);
    lView->mColour = pColour;
    // The id ends up as the page's caption: for page "b" it reads "FFT Velocity(", the device
    // label, then ")b". The suffix keeps captions of one device distinct. It is widened character
    // by character, so pName must be plain ASCII.
    lView->setId(ApplicationProject::computePageTitle(kvo::SignalType::sFFTVelocity) + L"(" +
                 kvo::getSensorDeviceLabel(mDevice.get()) + L")" + std::wstring(pName.begin(), pName.end()));
    return mProject->createSignalViewDevice(lSignal, lView, mWrapper);
  }
  // Refers to the project's live list, so indexes shift once a page is removed. at() throws if the
  // device is not registered.
  ApplicationProject::SignalViewDevices& pages() { return mProject->getSensorDevices()->at(mWrapper); }
  wxAuiNotebook* notebook() { return mFrame->getNotebook(); }

  CallLog mCalls;  // outlives the pages, which write to it
  projecttest::FreshProject mProject;
  // Not owned by the fixture: the window is freed through Destroy in TearDown.
  projecttest::NotebookFrame* mFrame = nullptr;
  boost::shared_ptr<SensorDevice> mDevice;
  boost::shared_ptr<SensorDeviceWrapper> mWrapper;
};

TEST_F(PagesTest, ANewPageIsInitialisedRecordedBuiltConnectedAttachedAndSelected) {
  ASSERT_TRUE(createPage("a"));
  ASSERT_TRUE(createPage("b"));
  EXPECT_EQ(mCalls.joined(), "a.init a.createPanel a.connect a.attach b.init b.createPanel b.connect b.attach");
  ASSERT_EQ(notebook()->GetPageCount(), 2u);
  // Two pages exist and the newer one, index 1, is selected. The notebook must also be thawed
  // again, or it would stop repainting.
  EXPECT_EQ(notebook()->GetSelection(), 1);
  EXPECT_FALSE(notebook()->IsFrozen());
  ASSERT_EQ(pages().size(), 2u);
  EXPECT_EQ(notebook()->GetPage(1), pages()[1]->mView->getPanel());
  EXPECT_EQ(notebook()->GetPageText(1), "FFT Velocity(" + kvo::getSensorDeviceLabel(mDevice.get()) + ")b");
  EXPECT_EQ(boost::static_pointer_cast<FakeView>(pages()[0]->mView)->getOwner(), pages()[0]);
  EXPECT_EQ(pages()[0]->mSignal->getSensorDeviceWrapper(), mWrapper);

  // The frame base's operations on the notebook.
  EXPECT_EQ(mFrame->getCurrentNotebookPage(), notebook()->GetPage(1));
  // Starts non-empty so that both outcomes show: a real page overwrites it, and a window that is
  // no page, here the frame itself, returns false and clears it.
  wxString lTitle = "old";
  EXPECT_TRUE(mFrame->getNotebookPageTitle(notebook()->GetPage(0), lTitle));
  EXPECT_EQ(lTitle, notebook()->GetPageText(0));
  EXPECT_FALSE(mFrame->getNotebookPageTitle(mFrame, lTitle));
  EXPECT_TRUE(lTitle.empty());

  // Called directly to bring the project's selection in line with the notebook's current page.
  mProject->onNotebookPageChanged();
  EXPECT_EQ(mProject->getSelection()->mSignalViewDevice.lock(), pages()[1]);
}

TEST_F(PagesTest, AFailedInitLeavesNoRecordAndNoPage) {
  EXPECT_FALSE(createPage("a", Step::Init));
  // Nothing was built when init fails, so neither detach nor destroyPanel runs; only the two
  // destructors are logged, the view's first.
  EXPECT_EQ(mCalls.joined(), "a.init a.~view a.~signal");
  EXPECT_EQ(notebook()->GetPageCount(), 0u);
  EXPECT_TRUE(pages().empty());
  EXPECT_FALSE(notebook()->IsFrozen());
}

TEST_F(PagesTest, EachFailingStepIsRolledBack) {
  // Panel steps fail in the view, connect and attach in the signal. Every row ends with the same
  // undo sequence, even when attach was never reached, so detach must cope with a signal that was
  // not connected or attached.
  const struct {
    Step mSignalFails;
    Step mViewFails;
    const char* mCalls;
  } lCases[] = {
      {Step::None, Step::CreatePanel, "a.init a.createPanel a.detach a.destroyPanel a.~view a.~signal"},
      {Step::None, Step::NoPanel, "a.init a.createPanel a.detach a.destroyPanel a.~view a.~signal"},
      {Step::Connect, Step::None, "a.init a.createPanel a.connect a.detach a.destroyPanel a.~view a.~signal"},
      {Step::Attach, Step::None, "a.init a.createPanel a.connect a.attach a.detach a.destroyPanel a.~view a.~signal"},
  };
  for (const auto& rCase : lCases) {
    SCOPED_TRACE(rCase.mCalls);
    mCalls.clear();
    // The notebook may have child windows of its own, so the count is compared with the one before
    // the attempt and not with zero.
    const std::size_t lChildren = notebook()->GetChildren().GetCount();
    EXPECT_FALSE(createPage("a", rCase.mSignalFails, rCase.mViewFails));
    EXPECT_EQ(mCalls.joined(), rCase.mCalls);
    EXPECT_EQ(notebook()->GetPageCount(), 0u);
    EXPECT_EQ(notebook()->GetChildren().GetCount(), lChildren);  // the panel made is gone
    EXPECT_TRUE(pages().empty());
    EXPECT_FALSE(notebook()->IsFrozen());
  }
}

TEST_F(PagesTest, ADeviceOutsideTheProjectGetsNoPanel) {
  // This wrapper is created but never added to the project.
  const boost::shared_ptr<SensorDeviceWrapper> lStranger =
      ApplicationProject::createSensorDeviceWrapper(usbDevice("KV-S-PAGES2"));
  auto lSignal = boost::make_shared<FakeSignal>(mCalls, "a");
  auto lView = boost::make_shared<FakeView>(mCalls, "a");
  EXPECT_FALSE(mProject->createSignalViewDevice(lSignal, lView, lStranger));
  // Both fakes are still alive here, so an empty log shows that not even init was called.
  EXPECT_TRUE(mCalls.mCalls.empty());
  EXPECT_EQ(notebook()->GetPageCount(), 0u);
  EXPECT_FALSE(notebook()->IsFrozen());
}

TEST_F(PagesTest, ClosingAPageDeletesItAndTheSelectionFollowsTheNotebook) {
  ASSERT_TRUE(createPage("a"));
  ASSERT_TRUE(createPage("b"));
  const boost::shared_ptr<SignalViewDevice> lFirst = pages()[0];
  // Used afterwards only as an address to look up, since the panel is gone by then.
  wxWindow* lSecondPanel = pages()[1]->mView->getPanel();
  mCalls.clear();
  // A raw pointer on purpose: a shared one would keep the page alive, and the destructor entries
  // would be missing from the log.
  SignalViewDevice* lRaw = pages()[1].get();
  ASSERT_TRUE(mProject->removeSignalViewDevice(lRaw));
  EXPECT_EQ(mCalls.joined(), "b.detach b.destroyPanel b.~view b.~signal");
  EXPECT_EQ(notebook()->GetPageCount(), 1u);
  EXPECT_EQ(notebook()->GetPageIndex(lSecondPanel), wxNOT_FOUND);
  mProject->onNotebookPageChanged();
  EXPECT_EQ(mProject->getSelection()->mSignalViewDevice.lock(), lFirst);
}

TEST_F(PagesTest, DestroyingTheDevicesPagesClearsTheSelectedPageUnnotified) {
  ASSERT_TRUE(createPage("a"));
  ASSERT_TRUE(createPage("b"));
  // The application follows the notebook's page changes.
  notebook()->Bind(wxEVT_AUINOTEBOOK_PAGE_CHANGED, [this](wxAuiNotebookEvent& rEvent) {
    mProject->onNotebookPageChanged();
    rEvent.Skip();
  });
  mProject->onNotebookPageChanged();
  ASSERT_TRUE(mProject->getSelection()->mSignalViewDevice.lock());
  projecttest::CountingObserver lObserver;
  mProject->addObserver(&lObserver, ObserverFlags(0xFFFFFFFFu));
  // Reset after registering, and the selection is then read as this observer, so the later checks
  // cover only what destroying the pages causes.
  lObserver.mCount = 0;
  mProject->getSelection(&lObserver);
  ASSERT_TRUE(mProject->destroyAllSignalViewDevice(mWrapper));
  EXPECT_EQ(notebook()->GetPageCount(), 0u);
  EXPECT_EQ(lObserver.mCount, 0);
  EXPECT_FALSE(mProject->isSelectionNew(&lObserver));
  // Only the page part of the selection is cleared; the device stays selected.
  EXPECT_EQ(mProject->getSelection()->mDeviceWrapper.lock(), mWrapper);
  EXPECT_FALSE(mProject->getSelection()->mSignalViewDevice.lock());
  EXPECT_TRUE(pages().empty());
  // The observer lives on the stack and the project outlives it, so it has to be unregistered
  // before the test returns.
  mProject->removeObserver(&lObserver);
}

TEST_F(PagesTest, TheLastReferenceDeletesExactlyItsPage) {
  ASSERT_TRUE(createPage("a", Step::None, Step::None, wxColour(200, 40, 40)));
  ASSERT_TRUE(createPage("b", Step::None, Step::None, wxColour(40, 40, 200)));
  ASSERT_TRUE(guitest::waitUntil([] { return true; }, 100));
  guitest::pump(100);
  guitest::saveScreenshot(mFrame, "two_pages");

  boost::shared_ptr<SignalViewDevice> lHeld = pages()[0];
  wxWindow* lOther = pages()[1]->mView->getPanel();
  ASSERT_TRUE(mProject->removeSignalViewDevice(lHeld.get()));
  // Removal succeeds, but the page stays in the notebook as long as lHeld refers to it. Resetting
  // lHeld takes the count from 2 to 1, with a single destroy call on the frame.
  EXPECT_EQ(notebook()->GetPageCount(), 2u);  // still held here
  lHeld.reset();
  ASSERT_EQ(notebook()->GetPageCount(), 1u);
  EXPECT_EQ(notebook()->GetPage(0), lOther);
  EXPECT_EQ(mFrame->mDestroyCalls, 1);
}

TEST(DeviceCombo, ListsIdentifiedDevicesSelectsTheSelectedAndForgetsRemovedOnes) {
  guitest::TestFrame lFrame(wxSize(300, 60));
  auto* lCombo = new wxComboBox(lFrame.client(), wxID_ANY);
  lFrame.client()->GetSizer()->Add(lCombo, 0, wxEXPAND);
  ASSERT_TRUE(lFrame.showAndWait());
  projecttest::FreshProject lProject;

  kvo::fillSensorDevicesCombo(lCombo);
  EXPECT_EQ(lCombo->GetCount(), 0u);
  EXPECT_EQ(lCombo->GetSelection(), wxNOT_FOUND);

  const boost::shared_ptr<SensorDevice> lDevices[] = {usbDevice("KV-S-COMBO1"), usbDevice("KV-S-COMBO2")};
  for (const auto& rDevice : lDevices) ASSERT_TRUE(lProject->addSensorDeviceWrapper(rDevice));
  const boost::shared_ptr<Quillmeter> lUnidentified = boost::make_shared<Quillmeter>();  // no records
  ASSERT_FALSE(lUnidentified->isValid());
  lUnidentified->setPath(L"unidentified");
  ASSERT_TRUE(lProject->addSensorDeviceWrapper(lUnidentified));

  // With no device selected, filling the combo falls back to item 0. Three devices were added, but
  // the unidentified one is left out, hence two items.
  lProject->getSelection()->mDeviceWrapper.reset();
  kvo::fillSensorDevicesCombo(lCombo);
  ASSERT_EQ(lCombo->GetCount(), 2u);
  EXPECT_EQ(lCombo->GetSelection(), 0);
  const boost::shared_ptr<SensorDeviceWrapper> lFirst = kvo::getSensorDeviceWrapperOfItem(lCombo, 0);
  boost::shared_ptr<SensorDeviceWrapper> lSecond = kvo::getSensorDeviceWrapperOfItem(lCombo, 1);
  ASSERT_TRUE(lFirst && lSecond);
  EXPECT_EQ(lCombo->GetString(0), kvo::getSensorDeviceLabel(lFirst->getSensorDevice().get()));
  // Index 2 is past the last item and gives an empty pointer.
  EXPECT_FALSE(kvo::getSensorDeviceWrapperOfItem(lCombo, 2));

  lProject->selectSensorDevice(lSecond, false);
  kvo::fillSensorDevicesCombo(lCombo);
  EXPECT_EQ(lCombo->GetSelection(), 1);

  // The item of a removed device reads as empty once no one else holds it.
  const boost::weak_ptr<SensorDeviceWrapper> lWeak = lSecond;
  // Keeps the device itself alive, so that only the wrapper's lifetime is tested below.
  const boost::shared_ptr<SensorDevice> lSecondDevice = lSecond->getSensorDevice();
  ASSERT_TRUE(lProject->removeSensorDeviceWrapper(*lSecondDevice));
  EXPECT_TRUE(kvo::getSensorDeviceWrapperOfItem(lCombo, 1));  // still held by the local pointer
  lSecond.reset();
  EXPECT_TRUE(lWeak.expired());
  // The combo was not refilled: item 1 is still listed but does not keep its wrapper alive, while
  // item 0 still resolves.
  EXPECT_FALSE(kvo::getSensorDeviceWrapperOfItem(lCombo, 1));
  EXPECT_EQ(kvo::getSensorDeviceWrapperOfItem(lCombo, 0), lFirst);
}

TEST(StatusBar, ShowsItsFourTextsAndIgnoresOtherNumbers) {
  guitest::TestFrame lFrame(wxSize(500, 100));
  auto* lBar = new MyStatusBar(lFrame.frame(), wxSTB_DEFAULT_STYLE);
  lFrame.frame()->SetStatusBar(lBar);
  lBar->setLedColor(0);
  ASSERT_TRUE(lFrame.showAndWait());
  EXPECT_EQ(lBar->GetName(), "MyStatusBar");
  EXPECT_EQ(lBar->GetFieldsCount(), 2);
  EXPECT_EQ(lBar->GetStatusText(0), "Ready");
  const char* lTexts[] = {"Ready", "Scanning for attached devices...", "Analysis aborted!", "Analysis in progress..."};
  // Counting down makes the first call change the initial "Ready" and leaves status 0 at the end,
  // so "Ready" is also the text expected after the out-of-range values -1 and 4.
  for (int i = 3; i >= 0; --i) {
    lBar->setStatus(i);
    EXPECT_EQ(lBar->GetStatusText(0), lTexts[i]);
  }
  lBar->setStatus(-1);
  lBar->setStatus(4);
  EXPECT_EQ(lBar->GetStatusText(0), "Ready");
  wxRect lField0, lField1;
  ASSERT_TRUE(lBar->GetFieldRect(0, lField0) && lBar->GetFieldRect(1, lField1));
  // The second field is five times as wide as the first: of 500 pixels, roughly 417 against 83.
  // The tolerance absorbs borders and rounding.
  EXPECT_NEAR(static_cast<double>(lField1.width) / lField0.width, 5.0, 0.3);
  lBar->setLedColor(1);
  EXPECT_EQ(lBar->getLedState(), 1);
  // An unknown colour number leaves the LED in its previous state, 1.
  lBar->setLedColor(7);
  EXPECT_EQ(lBar->getLedState(), 1);
  EXPECT_TRUE(dynamic_cast<MyStatusBar*>(lFrame.frame()->GetStatusBar()));
}

}  // namespace
