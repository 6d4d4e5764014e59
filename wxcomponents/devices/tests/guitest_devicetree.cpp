// The device tree fed by a project with USB, wireless and recorded-file
// devices: rows per kind, keys (a USB device and its recording are two
// branches), the bold row following the selection and cleared with its
// device, removals, the pop-up menu per kind and application name through
// synthetic right clicks (the clicked row is taken), no in-place editing,
// the longest demo row whole in a pane of the default width.
#include "wxcomponents/devices/devicetree.h"
#include "wxcomponents/devices/devicespane.h"
#include "wxcomponents/project/applicationproject.h"

#include "../../project/tests/projectfakes.h"
#include "guiharness.h"

#include "rizazureva/devices/devicetables.h"
#include "rizazureva/devices/sensordevice.h"
#include "rizazureva/foundation/iapplication.h"

#include <gtest/gtest.h>
#include <wx/menu.h>
#include <wx/panel.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Drives a real DeviceTree in a test frame through the project it watches, and reads the result
// back from the tree's model. A test makes devices from a header wrapper of given part number and
// serial, adds them to the project and expects the rows to have followed, with no direct call on
// the tree. A selection is written into the project's selection object and announced with
// markAsNew. Right clicks and edit attempts are events handed to the tree's handler, and menus
// arrive in a list through the static sPopUp hook, which has to be taken off after each test.
template <typename T>
boost::shared_ptr<SensorDevice> device(const std::string& pSerial, const std::wstring& pPath = L"",
                                       const std::string& pPartNumber = "73864185") {
  const boost::shared_ptr<T> lDevice = boost::make_shared<T>();
  lDevice->initFromPennixHeaderWrapper(fixtures::wrapper(pPartNumber, "V3.2", pSerial));
  if (!pPath.empty()) lDevice->setPath(pPath);
  return lDevice;
}

// A fatal failure in SetUp skips the test body but TearDown still runs, so the static hook and the
// project are cleared in that case too.
class DeviceTreeTest : public testing::Test {
 protected:
  void SetUp() override {
    mFrame.reset(new guitest::TestFrame(wxSize(360, 700)));
    mTree = new DeviceTree(mFrame->client(), 10, wxDefaultPosition, wxSize(200, -1), wxNO_BORDER);
    mFrame->client()->GetSizer()->Add(mTree, 1, wxEXPAND);
    ASSERT_TRUE(mFrame->showAndWait());
    // The menu is recorded by address and the call returns at once, so a test can go on to inspect
    // it.
    DeviceTree::sPopUp = [this](wxMenu* pMenu) { mShownMenus.push_back(pMenu); };
  }
  void TearDown() override {
    // The hook holds this fixture's address and is static, so left in place it would outlive the
    // fixture it points to.
    DeviceTree::sPopUp = nullptr;
    // The tree is still alive here, because mFrame goes only with the fixture; the removals
    // therefore reach a living tree.
    mProject->destroyAllSensorDeviceWrapper(false);
  }
  DeviceTreeModel& model() { return *mTree->getModel(); }
  wxDataViewItem child(const wxDataViewItem& pParent, unsigned pIndex) { return model().GetNthChild(pParent, pIndex); }
  unsigned deviceRows() { return static_cast<unsigned>(model().GetChildCount(model().mRootItem)); }
  std::string text(const wxDataViewItem& pItem) { return model().GetItemText(pItem).ToStdString(); }
  // The texts of a branch's children.
  std::vector<std::string> texts(const wxDataViewItem& pParent) {
    std::vector<std::string> lTexts;
    for (unsigned i = 0; i < static_cast<unsigned>(model().GetChildCount(pParent)); ++i)
      lTexts.push_back(text(child(pParent, i)));
    return lTexts;
  }
  // ProcessEvent runs the handler before it returns, so the selection and the recorded menu can be
  // checked on the next line. The item travels in the event, and no mouse position is involved.
  void rightClick(const wxDataViewItem& pItem) {
    wxDataViewEvent lEvent(wxEVT_DATAVIEW_ITEM_CONTEXT_MENU, mTree, pItem);
    mTree->GetEventHandler()->ProcessEvent(lEvent);
  }
  // A null device stores an empty wrapper in the selection. The field is written directly, so
  // markAsNew has to follow for observers to hear of the change.
  void select(const boost::shared_ptr<SensorDevice>& pDevice) {
    const auto lSelection = mProject->getSelection();
    lSelection->mDeviceWrapper = pDevice ? mProject->getSensorDeviceWrapper(*pDevice)
                                         : boost::shared_ptr<SensorDeviceWrapper>();
    mProject->markAsNew(lSelection.get(), true);
  }

  // Declared first and so destroyed last: the frame and its tree go while the project they follow
  // still exists.
  projecttest::FreshProject mProject;
  std::unique_ptr<guitest::TestFrame> mFrame;
  // Owned by its parent window in mFrame, so it is not deleted here.
  DeviceTree* mTree = nullptr;
  // In the order of the clicks and not owned; tests compare the addresses with the menus the
  // tree's getters return.
  std::vector<wxMenu*> mShownMenus;
};

TEST_F(DeviceTreeTest, ShowsEveryKindWithItsRowsAndKeys) {
  EXPECT_EQ(text(model().mRootItem), "Devices");
  EXPECT_EQ(deviceRows(), 0u);
  // The USB device and the recording share their serial number on purpose, so only the rest of the
  // key can tell them apart.
  const auto lUsb = device<Quillmeter>("KV-S-AAAAA1");
  const auto lFile = device<FilePennix>("KV-S-AAAAA1", L"/tmp/rec/KV-S-AAAAA1.qmr");
  const auto lWireless = device<QuillmeterTCPIP>("KV-S-AAAAA3", L"127.0.0.1");
  // The helper returns the base type, so the setters of the wireless kind need a cast. Port and
  // address are set before the device is added, since its rows are expected to show them.
  static_cast<QuillmeterTCPIP&>(*lWireless).setPort(2101);
  static_cast<QuillmeterTCPIP&>(*lWireless).setMACAddress(L"00:11:22:33:44:55");
  for (const auto& rDevice : {lUsb, lFile, lWireless}) ASSERT_TRUE(mProject->addSensorDeviceWrapper(rDevice));
  ASSERT_EQ(deviceRows(), 3u);
  // A key is the serial number followed by the kind, so KV-S-AAAAA1 gives KV-S-AAAAA1FTDI over
  // USB. A recording appends its path as well, while the wireless key carries neither address nor
  // port.
  EXPECT_EQ(DeviceTree::makeDeviceKey(lUsb.get()), "KV-S-AAAAA1FTDI");
  EXPECT_EQ(DeviceTree::makeDeviceKey(lFile.get()), "KV-S-AAAAA1FILE/tmp/rec/KV-S-AAAAA1.qmr");
  EXPECT_EQ(DeviceTree::makeDeviceKey(lWireless.get()), "KV-S-AAAAA3TCPIP");
  // Rows of each kind, whatever order the project's map has.
  std::vector<std::string> lPrefixes;
  // Each row tells its own kind by its first word, and the checks for a path branch are chosen
  // from that.
  for (unsigned i = 0; i < 3; ++i) {
    const wxDataViewItem lRow = child(model().mRootItem, i);
    const std::vector<std::string> lRows = texts(lRow);
    SCOPED_TRACE(text(lRow));
    // The text up to the first blank: a row "Network Quillmeter ..." gives "Network".
    lPrefixes.push_back(text(lRow).substr(0, text(lRow).find(' ')));
    // Sample rate, full scale, data and device info make four rows in each kind. A recording and a
    // wireless device have their path branch at index 3, which is why the device info is looked up
    // from the end.
    ASSERT_GE(lRows.size(), 4u);
    // With start position 0, rfind can match only at the beginning, so this tests a prefix and
    // leaves the value after it open.
    EXPECT_EQ(lRows[0].rfind("Sample Rate: ", 0), 0u);
    EXPECT_EQ(lRows[1].rfind("Full Scale: ", 0), 0u);
    EXPECT_EQ(lRows[1].back(), 'g');
    EXPECT_EQ(lRows[2], "Data");
    EXPECT_EQ(texts(child(lRow, 2)), (std::vector<std::string>{"Id: Quillmeter", "PN: 73864185", "Rev: V3.2"}));
    EXPECT_EQ(lRows.back(), "Device Info");
    const std::vector<std::string> lInfo = texts(child(lRow, static_cast<unsigned>(lRows.size() - 1)));
    ASSERT_EQ(lInfo.size(), 8u);
    EXPECT_EQ(lInfo[4].rfind("Birth Date: ", 0), 0u);
    if (lPrefixes.back() == "File") {
      EXPECT_EQ(lRows[3], "Path (KV-S-AAAAA1.qmr)");
      EXPECT_EQ(texts(child(lRow, 3)), (std::vector<std::string>{"File path: /tmp/rec/KV-S-AAAAA1.qmr"}));
    } else if (lPrefixes.back() == "Network") {
      EXPECT_EQ(lRows[3], "Network Path: ");
      EXPECT_EQ(texts(child(lRow, 3)), (std::vector<std::string>{"IP Address: 127.0.0.1", "IP Port: 2101",
                                                                  "MAC: 00:11:22:33:44:55"}));
    }
  }
  // Sorting removes the map's order. The comparison also shows that both path branches above were
  // really taken, since a row with an unknown first word would have passed through the loop
  // without them.
  std::sort(lPrefixes.begin(), lPrefixes.end());
  EXPECT_EQ(lPrefixes, (std::vector<std::string>{"File", "Network", "USB"}));
  // A second notification with the same map, and a device of a shown key, add nothing.
  mProject->markAsNew(mProject->getSensorDevices().get(), true);
  EXPECT_EQ(deviceRows(), 3u);
  // A new object, but with the serial number and kind of the first device and so the same key; the
  // project refuses it and reports false.
  EXPECT_FALSE(mProject->addSensorDeviceWrapper(device<Quillmeter>("KV-S-AAAAA1")));
  EXPECT_EQ(deviceRows(), 3u);
  guitest::pump(100);
  guitest::saveScreenshot(mFrame->frame(), "expanded");
}

TEST_F(DeviceTreeTest, BoldRowFollowsTheSelectionAndGoesWithItsDevice) {
  const auto lFirst = device<Quillmeter>("KV-S-AAAAA1");
  const auto lSecond = device<Quillmeter>("KV-S-AAAAA2");
  ASSERT_TRUE(mProject->addSensorDeviceWrapper(lFirst));
  ASSERT_TRUE(mProject->addSensorDeviceWrapper(lSecond));
  select(lSecond);
  ASSERT_TRUE(model().mBoldItem.IsOk());
  wxDataViewItemAttr lAttr;
  // GetAttr answers true when the item has a look of its own. The root row below answers false, so
  // bold is not simply given to each row.
  EXPECT_TRUE(model().GetAttr(model().mBoldItem, 0, lAttr));
  EXPECT_TRUE(lAttr.GetBold());
  EXPECT_NE(text(model().mBoldItem).find("KV-S-AAAAA2"), std::string::npos);
  EXPECT_FALSE(model().GetAttr(model().mRootItem, 0, lAttr));
  select(nullptr);  // no living device: the bold row stays
  EXPECT_NE(text(model().mBoldItem).find("KV-S-AAAAA2"), std::string::npos);
  // The removed device is the bold one, so mBoldItem has to be reset with it or it would name a
  // row that is gone.
  ASSERT_TRUE(mProject->removeSensorDeviceWrapper(*lSecond));
  EXPECT_EQ(deviceRows(), 1u);
  EXPECT_FALSE(model().mBoldItem.IsOk());
  EXPECT_NE(text(child(model().mRootItem, 0)).find("KV-S-AAAAA1"), std::string::npos);
}

TEST_F(DeviceTreeTest, RightClickTakesTheClickedRowAndOffersTheMenuOfItsKind) {
  const auto lUsb = device<Quillmeter>("KV-S-AAAAA1");
  const auto lWireless = device<QuillmeterTCPIP>("KV-S-AAAAA3", L"127.0.0.1");
  ASSERT_TRUE(mProject->addSensorDeviceWrapper(lUsb));
  ASSERT_TRUE(mProject->addSensorDeviceWrapper(lWireless));
  wxDataViewItem lUsbRow, lWirelessRow;
  // The conditional yields one of the two variables itself, which is then assigned. This relies on
  // there being just two rows: whatever does not begin with "USB" is taken for the wireless one.
  for (unsigned i = 0; i < deviceRows(); ++i)
    (text(child(model().mRootItem, i)).rfind("USB", 0) == 0 ? lUsbRow : lWirelessRow) = child(model().mRootItem, i);
  mTree->Select(lUsbRow);  // selected before: the click on another row still counts for that row
  rightClick(child(child(lWirelessRow, 2), 1));  // "PN: " below "Data"
  EXPECT_EQ(mTree->GetSelection(), child(child(lWirelessRow, 2), 1));
  // The clicked row lies two levels below the device row, yet it leads to the wireless device.
  ASSERT_TRUE(mTree->getSelectedSensorDevice());
  EXPECT_EQ(mTree->getSelectedSensorDevice()->getSensorDevice(), lWireless);
  ASSERT_EQ(mShownMenus.size(), 1u);
  EXPECT_EQ(mShownMenus[0], mTree->getWirelessDeviceMenu());
  EXPECT_EQ(mShownMenus[0]->FindItem(6704)->GetItemLabelText(), "Remove Wireless Quillmeter");
  rightClick(lUsbRow);  // USB: the calibration, while the sensor is stopped
  EXPECT_EQ(mTree->getSelectedSensorDevice()->getSensorDevice(), lUsb);
  ASSERT_EQ(mShownMenus.size(), 2u);
  EXPECT_EQ(mShownMenus[1], mTree->getUsbDeviceMenu());
  ASSERT_NE(mShownMenus[1]->FindItem(6702), nullptr);
  EXPECT_EQ(mShownMenus[1]->FindItem(6702)->GetItemLabelText(), "Calibrate...");
  EXPECT_TRUE(mShownMenus[1]->IsEnabled(6702));
  // The state is looked at when the menu is asked for, so a second click on the same row now finds
  // the command disabled.
  lUsb->setAcquiring(true);
  rightClick(lUsbRow);
  ASSERT_EQ(mShownMenus.size(), 3u);
  EXPECT_FALSE(mShownMenus[2]->IsEnabled(6702)) << "not while it acquires";
  lUsb->setAcquiring(false);
  // Not every row below a device stands for it: "PN: " under "Data" did, this one does not. The
  // selected device becomes empty instead of staying at the USB sensor of the click before.
  rightClick(child(lUsbRow, 0));  // "Sample Rate: " has no device
  EXPECT_FALSE(mTree->getSelectedSensorDevice());
  rightClick(model().mRootItem);
  EXPECT_FALSE(mTree->getSelectedSensorDevice());
  // Still the three menus from before: a row without a device brings up none.
  EXPECT_EQ(mShownMenus.size(), 3u);
  // A recording offers its own command (the harness's application is QMAnalyzer).
  const auto lFile = device<FilePennix>("KV-S-AAAAA1", L"/tmp/rec/KV-S-AAAAA1.qmr");
  ASSERT_TRUE(mProject->addSensorDeviceWrapper(lFile));
  // Checked before the click, so a harness running under another name fails here and not at the
  // menu checks.
  ASSERT_EQ(IApplication::get()->getApplicationName(), L"QMAnalyzer");
  // Only the recording's row is clicked; the count of four below also shows that exactly one row
  // matched.
  for (unsigned i = 0; i < deviceRows(); ++i)
    if (text(child(model().mRootItem, i)).rfind("File", 0) == 0) rightClick(child(model().mRootItem, i));
  ASSERT_EQ(mShownMenus.size(), 4u);
  EXPECT_EQ(mShownMenus[3], mTree->getFileDeviceMenu());
  EXPECT_NE(mShownMenus[3]->FindItem(6701), nullptr);
  EXPECT_EQ(mTree->getSelectedSensorDevice()->getSensorDevice(), lFile);
}

TEST_F(DeviceTreeTest, AnUnusableDeviceOfOldFirmwareHasARowSayingSo) {
  ASSERT_TRUE(mProject->addSensorDeviceWrapper(device<Quillmeter>("KV-S-AAAAA1")));
  const boost::shared_ptr<Quillmeter> lOld = boost::make_shared<Quillmeter>();
  lOld->initFromPennixHeaderWrapper(fixtures::wrapper("73864185", "V3.0", "KV-S-OLD001"));
  // Never given a header, so it has no identification.
  const boost::shared_ptr<Quillmeter> lUnidentified = boost::make_shared<Quillmeter>();
  mProject->setConnectedDevices(boost::make_shared<ApplicationProject::ConnectedDevices>(
      ApplicationProject::ConnectedDevices{lUnidentified, lOld}));
  // The USB sensor added first and the old device. The unidentified one was handed over as well,
  // ahead of the old device, and gets no row.
  ASSERT_EQ(deviceRows(), 2u);
  // Index 1, since the unusable device stands after the usable one.
  const wxDataViewItem lRow = child(model().mRootItem, 1);
  EXPECT_EQ("Unusable: USB " + std::string(wxString(kvo::getModelName(L"73864185")).utf8_string()) +
                " - KV-S-OLD001",
            text(lRow));
  EXPECT_EQ((std::vector<std::string>{"Firmware V3.0 is older than the oldest supported (V3.2).",
                                      "The device cannot be used."}),
            texts(lRow));
  // Another device joining keeps it; a refresh without it removes it.
  ASSERT_TRUE(mProject->addSensorDeviceWrapper(device<Quillmeter>("KV-S-AAAAA2")));
  EXPECT_EQ(deviceRows(), 3u);
  // A click on a usable sensor first, so the empty result after the next click shows that the old
  // device's row clears the selected device.
  rightClick(child(model().mRootItem, 0));
  ASSERT_TRUE(mTree->getSelectedSensorDevice());
  rightClick(lRow);
  EXPECT_FALSE(mTree->getSelectedSensorDevice()) << "no device to act on";
  ASSERT_EQ(1u, mShownMenus.size()) << "only the USB sensor's menu";
  // An empty set of connected devices takes away the unusable row only. The two sensors added
  // through the project are not in the set either and keep their rows, so three rows become two.
  mProject->setConnectedDevices(boost::make_shared<ApplicationProject::ConnectedDevices>());
  EXPECT_EQ(deviceRows(), 2u);
  // The prefix must stand at position 0, so a row left over as "Unusable: USB ..." would fail
  // here.
  for (unsigned i = 0; i < deviceRows(); ++i) EXPECT_EQ(0u, text(child(model().mRootItem, i)).rfind("USB ", 0));
}

// The longest demo row, selected (bold): whole in a pane of the default width;
// a narrower tree's column keeps the whole name and scrolls sideways.
TEST_F(DeviceTreeTest, LongNamesFitThePaneOrScrollSideways) {
  const auto lDevice = device<QuillmeterTCPIP>("KV-S-DEMO01", L"127.0.0.1", "73864192");
  ASSERT_TRUE(mProject->addSensorDeviceWrapper(lDevice));
  select(lDevice);
  const wxString lName = model().GetItemText(child(model().mRootItem, 0));
  // Pinned before anything is measured, as the widths below are all compared with the extent of
  // this one text.
  ASSERT_EQ(lName, "Network Quillmeter 3 18g - KV-S-DEMO01");
  int lText = 0;
  // The selected row is drawn bold, so the plain font would give the wrong width.
  const wxFont lBold = mTree->GetFont().Bold();
  mTree->GetTextExtent(lName, &lText, nullptr, nullptr, nullptr, &lBold);

  mFrame->frame()->SetSize(wxSize(220, 700));
  mFrame->client()->Layout();
  mTree->Expand(model().mRootItem);
  guitest::pump(100);
  guitest::saveScreenshot(mFrame->frame(), "narrow");
  // The premise of the next check: the visible area really is narrower than the text, so a column
  // that merely fills the tree would not pass.
  EXPECT_LT(mTree->GetClientSize().x, lText);
  // More than the bare text, because the row's indentation and expander take width in the same
  // column.
  EXPECT_GE(mTree->GetColumn(0)->GetWidth(), lText + 30);
  mFrame->frame()->Hide();

  guitest::TestFrame lFrame(wxSize(kvo::devicesPaneWidth(mFrame->frame()), 400));
  DeviceTree* lTree = nullptr;
  // The pane hands its tree back through the last argument; the tree belongs to the pane's
  // windows.
  wxPanel* lPane = kvo::createDevicesPane(lFrame.client(), 6209, lTree);
  lFrame.client()->GetSizer()->Add(lPane, 1, wxEXPAND);
  ASSERT_TRUE(lFrame.showAndWait());
  // This tree was made after the device joined the project, so the map is announced once more to
  // fill it, and the selection after it to make the row bold.
  mProject->markAsNew(mProject->getSensorDevices().get(), true);
  select(lDevice);
  ASSERT_EQ(lTree->getModel()->GetItemText(lTree->getModel()->GetNthChild(lTree->getModel()->mRootItem, 0)), lName);
  lTree->Expand(lTree->getModel()->mRootItem);
  guitest::pump(100);
  guitest::saveScreenshot(lFrame.frame(), "default_width");
  EXPECT_GE(lTree->GetColumn(0)->GetWidth(), lText + 30);
  // Together with the check above: the column holds the whole bold name and still fits the visible
  // width, so nothing has to be scrolled.
  EXPECT_LE(lTree->GetColumn(0)->GetWidth(), lTree->GetClientSize().x);
}

TEST_F(DeviceTreeTest, RowsCannotBeEditedAndTextsAreNotShortened) {
  ASSERT_TRUE(mProject->addSensorDeviceWrapper(device<Quillmeter>("KV-S-AAAAA1")));
  wxDataViewEvent lEvent(wxEVT_DATAVIEW_ITEM_START_EDITING, mTree, child(model().mRootItem, 0));
  mTree->GetEventHandler()->ProcessEvent(lEvent);
  // Such an event starts out allowed, so false means that the tree's handler vetoed it.
  EXPECT_FALSE(lEvent.IsAllowed());
  // The library's renderers shorten by default. Without this mode a long name would lose its
  // middle and not widen the column.
  EXPECT_EQ(mTree->GetColumn(0)->GetRenderer()->GetEllipsizeMode(), wxELLIPSIZE_NONE);
}

}  // namespace
