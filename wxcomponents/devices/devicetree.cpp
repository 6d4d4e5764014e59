/*
 * Mirrors the project's device lists into a tree store and turns right clicks into menus. The
 * project calls observe, which adds and removes device branches, rebuilds the rows of unusable
 * devices and moves the bold mark, each step only when the project reports that part as new for
 * this observer. Rows and devices are matched by a text key kept in the row's data, not by
 * pointer, so a right click looks its device up again in the project's current list. The device
 * found is stored before the menu opens, for whoever handles the command.
 */
#include "wxcomponents/devices/devicetree.h"

#include "wxcomponents/project/applicationproject.h"
#include "wxcomponents/widgets/componentsmisc.h"

#include "rizazureva/acquisition/filequillmeterreader.h"
#include "rizazureva/devices/devicetables.h"
#include "rizazureva/devices/quillmeterheader.h"
#include "rizazureva/devices/sensordevice.h"
#include "rizazureva/foundation/iapplication.h"
#include "rizazureva/foundation/log.h"
#include "rizazureva/foundation/unicode.h"

#include <wx/intl.h>
#include <wx/menu.h>

#include <algorithm>
#include <cstdlib>

namespace {

const int sRemoveFileDeviceId = 6701;
const int sRemoveWirelessDeviceId = 6704;
const int sCalibrateDeviceId = 6702;
// The key suffix of an unusable device's row.
const wxString sUnusableKey = "UNUSABLE";

wxString wide(const std::string& pText) { return kvo::toUnicode(pText.data(), pText.size()); }

// "YYYYMMDD" as "2024-Mar-05", month names in English whatever the locale;
// any other text as it stands.
wxString birthDate(const std::string& pText) {
  static const char* sMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                  "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  // Only eight digits get past this test, so the substr and atoi calls below need no checks of
  // their own. "20240305" gives month 3 and so sMonths[2], "Mar"; "20241305" fails the month range
  // and is returned as it stands.
  if (pText.size() != 8 || !std::all_of(pText.begin(), pText.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return wide(pText);
  const int lMonth = std::atoi(pText.substr(4, 2).c_str());
  const int lDay = std::atoi(pText.substr(6, 2).c_str());
  if (lMonth < 1 || lMonth > 12 || lDay < 1 || lDay > 31) return wide(pText);
  return wxString::Format("%s-%s-%s", pText.substr(0, 4), sMonths[lMonth - 1], pText.substr(6, 2));
}

// A recording is recognised by its reader, which can also be controlled as a stream. A device
// without a reader gives a null cast and counts as no file.
bool isFileDevice(SensorDevice& rDevice) {
  return dynamic_cast<IDeviceStreamController*>(rDevice.getDeviceReader()) != nullptr;
}

}  // namespace

std::function<void(wxMenu*)> DeviceTree::sPopUp;

TreeCtrlDeviceEntry::~TreeCtrlDeviceEntry() = default;

DeviceTreeModel::~DeviceTreeModel() = default;

// The view asks this for the cells it draws; false means the default look. The column is ignored,
// so the whole row turns bold. While mBoldItem is invalid no row is bold.
bool DeviceTreeModel::GetAttr(const wxDataViewItem& pItem, unsigned int, wxDataViewItemAttr& rAttr) const {
  if (!mBoldItem.IsOk() || pItem != mBoldItem) return false;
  rAttr.SetBold(true);
  return true;
}

wxIMPLEMENT_DYNAMIC_CLASS(DeviceTree, wxDataViewTreeCtrl);

wxBEGIN_EVENT_TABLE(DeviceTree, wxDataViewTreeCtrl)
  EVT_DATAVIEW_ITEM_CONTEXT_MENU(wxID_ANY, DeviceTree::onItemContextMenu)
  EVT_DATAVIEW_SELECTION_CHANGED(wxID_ANY, DeviceTree::onSelectionChanged)
wxEND_EVENT_TABLE()

DeviceTree::DeviceTree() = default;

DeviceTree::DeviceTree(wxWindow* pParent, wxWindowID pId, const wxPoint& pPosition, const wxSize& pSize, long pStyle,
                       const wxValidator& pValidator, const wxString&)
    : wxDataViewTreeCtrl(pParent, pId, pPosition, pSize, pStyle | wxDV_NO_HEADER | wxDV_ROW_LINES, pValidator) {
  // The new model starts with one reference, which mModel takes over, and AssociateModel adds the
  // control's own. This must come before the first AppendContainer, because rows go into whichever
  // store is associated at that moment.
  mModel = new DeviceTreeModel;
  AssociateModel(mModel.get());
  // The three menus are built once and shown again for each click. They are attached to no menu
  // bar or window that would delete them, so the destructor does.
  mFileDeviceMenu = new wxMenu;
  mFileDeviceMenu->Append(sRemoveFileDeviceId, _("&Remove file device"), wxEmptyString, wxITEM_NORMAL);
  mWirelessDeviceMenu = new wxMenu;
  mWirelessDeviceMenu->Append(sRemoveWirelessDeviceId, _("&Remove Wireless Quillmeter"), wxEmptyString,
                              wxITEM_NORMAL);
  mUsbDeviceMenu = new wxMenu;
  mUsbDeviceMenu->Append(sCalibrateDeviceId, _("&Calibrate..."), wxEmptyString, wxITEM_NORMAL);
  mModel->mRootItem = AppendContainer(wxDataViewItem(nullptr), _("Devices"));
  // Without this the renderer would shorten a row wider than the column with an ellipsis.
  if (wxDataViewColumn* lColumn = GetColumn(0))
    if (wxDataViewRenderer* lRenderer = lColumn->GetRenderer()) lRenderer->DisableEllipsize();
  Bind(wxEVT_DATAVIEW_ITEM_START_EDITING, &DeviceTree::onStartEditing, this, GetId());
  // Registering comes last, so that a notification finds the model, the menus and the root row in
  // place.
  ApplicationProject::getInstance()->addObserver(
      this, ObserverFlags(ApplicationProject::sSensorDevicesFlag) | ObserverFlags(ApplicationProject::sSelectionFlag) |
                ObserverFlags(ApplicationProject::sConnectedDevicesFlag));
}

// The observer base leaves the project, unless the frame's close made it
// leave first.
DeviceTree::~DeviceTree() {
  delete mFileDeviceMenu;
  delete mWirelessDeviceMenu;
  delete mUsbDeviceMenu;
}

// The suffix tells apart devices that share a serial number. For "KV-S-DEMO01" the USB sensor
// gives "KV-S-DEMO01FTDI", while a recording gives "KV-S-DEMO01FILE" and its path, so two
// recordings of one sensor also get separate rows. A null device gives an empty key.
wxString DeviceTree::makeDeviceKey(SensorDevice* pDevice) {
  if (!pDevice) return wxString();
  wxString lKey = pDevice->getSerialNumber();
  if (dynamic_cast<FTDISensorDevice*>(pDevice)) lKey += "FTDI";
  if (dynamic_cast<FilePennix*>(pDevice)) lKey += "FILE" + wxString(pDevice->getPath());
  if (dynamic_cast<QuillmeterTCPIP*>(pDevice)) lKey += "TCPIP";
  return lKey;
}

// The cast of a null pointer is null, so isAcquiring is not reached without a device.
bool DeviceTree::isCalibratable(const SensorDevice* pDevice) {
  return dynamic_cast<const FTDISensorDevice*>(pDevice) && !pDevice->isAcquiring();
}

// Fails for rows appended without an entry, such as the sample rate or the path, and then leaves
// rKey untouched.
bool DeviceTree::keyOf(const wxDataViewItem& pItem, wxString& rKey) const {
  auto* lData = dynamic_cast<TreeCtrlDeviceEntry*>(mModel->GetItemData(pItem));
  if (!lData) return false;
  rKey = lData->mDeviceKey;
  return true;
}

bool DeviceTree::addSensorDeviceWrapper(const boost::shared_ptr<SensorDeviceWrapper>& pWrapper) {
  SensorDevice* lDevice = pWrapper ? pWrapper->getSensorDevice().get() : nullptr;
  QuillmeterHeader lHeader;
  // Without a header there is no model name to show, so no row is made. observe ignores the
  // result, but as the key is then missing from the tree, the device is tried again the next time
  // the device list is new.
  if (!lDevice || !lDevice->getPennixHeaderWrapper().getHeader(lHeader)) {
    KVO_LOG(10, L"Error: have not been able to retrieve the PennixHeader from " << lDevice << L" !");
    return false;
  }
  const bool lFile = isFileDevice(*lDevice);
  auto* lWireless = dynamic_cast<QuillmeterTCPIP*>(lDevice);
  const wxString lKey = makeDeviceKey(lDevice);
  const wxString lPrefix = lFile ? _("File ") : lWireless ? _("Network ") : _("USB ");
  // The store owns the data of its rows and deletes it with them. Each row therefore needs an
  // entry of its own, even though the key is the same; a shared one would be deleted more than
  // once.
  const wxDataViewItem lBranch =
      AppendContainer(mModel->mRootItem,
                      lPrefix + wxString(kvo::getModelName(wide(lHeader.getFWPartNumber()).ToStdWstring())) + " - " +
                          wxString(lDevice->getSerialNumber()),
                      -1, -1, new TreeCtrlDeviceEntry(lKey));
  AppendItem(lBranch, _("Sample Rate: ") + kvo::floatToString(lDevice->getSampleRate(), 0));
  AppendItem(lBranch, _("Full Scale: ") + kvo::toWString<double>(lDevice->getFullScale(), ~0u, false) + "g");
  // "Data" and its three rows carry the device's key, so a right click on them opens the same menu
  // as on the branch itself. The rows for sample rate, full scale, path, network and device info
  // carry none.
  const wxDataViewItem lData = AppendContainer(lBranch, _("Data"), -1, -1, new TreeCtrlDeviceEntry(lKey));
  AppendItem(lData, _("Id: ") + wide(lHeader.getIdentification()), -1, new TreeCtrlDeviceEntry(lKey));
  AppendItem(lData, _("PN: ") + wide(lHeader.getFWPartNumber()), -1, new TreeCtrlDeviceEntry(lKey));
  AppendItem(lData, _("Rev: ") + wide(lHeader.getFWVersion()), -1, new TreeCtrlDeviceEntry(lKey));
  Collapse(lData);
  if (lFile) {
    const wxDataViewItem lPath = AppendContainer(lBranch, _("Path (") + lDevice->getDisplayName() + ")");
    AppendItem(lPath, _("File path: ") + lDevice->getPath());
  } else if (lWireless) {
    const wxDataViewItem lNetwork = AppendContainer(lBranch, _("Network Path: "));
    AppendItem(lNetwork, _("IP Address: ") + lDevice->getPath());
    AppendItem(lNetwork, _("IP Port: ") + wxString::Format("%u", static_cast<unsigned>(lWireless->getPort())));
    AppendItem(lNetwork, _("MAC: ") + lWireless->getMACAddress());
  }
  DeviceInfo lInfo;
  // The device info is optional: without it the branch is complete but lacks this part.
  if (lDevice->getPennixHeaderWrapper().getDeviceInfo(lInfo)) {
    const wxDataViewItem lInfoRow = AppendContainer(lBranch, _("Device Info"));
    AppendItem(lInfoRow, _("Info Ver: ") + wide(lInfo.getField(DeviceInfo::eInfoVersion)));
    AppendItem(lInfoRow, _("Dwnl Ver: ") + wide(lInfo.getField(DeviceInfo::eDownloaderVersion)));
    AppendItem(lInfoRow, _("PID: ") + wide(lInfo.getField(DeviceInfo::eProductId)));
    AppendItem(lInfoRow, _("Serial Number: ") + wide(lInfo.getField(DeviceInfo::eSerialNumber)));
    AppendItem(lInfoRow, _("Birth Date: ") + birthDate(lInfo.getField(DeviceInfo::eBirthday)));
    AppendItem(lInfoRow, _("HW Ver: ") + wide(lInfo.getField(DeviceInfo::eEUTHWVersion)));
    AppendItem(lInfoRow, _("TM FW Ver: ") + wide(lInfo.getField(DeviceInfo::eTestMachineFWVersion)));
    AppendItem(lInfoRow, _("Part Number: ") + wide(lInfo.getField(DeviceInfo::eHWPartNumber)));
    Collapse(lInfoRow);
  }
  Expand(mModel->mRootItem);
  Expand(lBranch);
  return true;
}

bool DeviceTree::observe(IObservable* pObservable, const ObserverFlags&) {
  const boost::shared_ptr<ApplicationProject> lProject = ApplicationProject::getInstance();
  if (pObservable != lProject.get()) {
    KVO_LOG(10, L"Bug: the ApplicationProject is not the observed one!");
    return false;
  }
  // New devices are handled before the selection, because one notification can bring both a device
  // and its selection. The row must exist before the loop at the end can make it bold.
  if (lProject->isSensorDevicesNew(this)) {
    const boost::shared_ptr<ApplicationProject::SensorDevices> lDevices = lProject->getSensorDevices(this);
    std::vector<wxString> lKeys;
    if (lDevices) {
      for (const auto& rEntry : *lDevices) {
        const wxString lKey = makeDeviceKey(rEntry.first->getSensorDevice().get());
        lKeys.push_back(lKey);
        // A device whose key is already in the tree keeps its row, and with it what the user has
        // expanded or collapsed. Two devices with the same key share one row.
        bool lShown = false;
        for (int i = 0; i < GetChildCount(mModel->mRootItem) && !lShown; ++i) {
          wxString lChildKey;
          if (!keyOf(mModel->GetNthChild(mModel->mRootItem, static_cast<unsigned>(i)), lChildKey)) {
            KVO_ASSERT(false, L"Bug: the type of the data associated to the wxTreeCtrl item is not of the expected "
                              L"type (i.e. TreeCtrlDeviceEntry)");
            continue;
          }
          lShown = lChildKey == lKey;
        }
        if (!lShown) addSensorDeviceWrapper(rEntry.first);
      }
    }
    // lKeys now names every device of the project. If the project has no list it is empty, and all
    // rows but the unusable ones go.
    removeGoneDevices(lKeys);
  }
  if (lProject->isConnectedDevicesNew(this)) {
    const boost::shared_ptr<ApplicationProject::ConnectedDevices> lUnusable = lProject->getConnectedDevices(this);
    // A missing list is passed on as an empty one, so that the old unusable rows are still
    // cleared.
    showUnusableDevices(lUnusable ? *lUnusable : ApplicationProject::ConnectedDevices());
  }
  if (lProject->isSelectionNew(this)) {
    const boost::shared_ptr<ApplicationProject::Selection> lSelection = lProject->getSelection(this);
    const boost::shared_ptr<SensorDeviceWrapper> lWrapper =
        lSelection ? lSelection->mDeviceWrapper.lock() : boost::shared_ptr<SensorDeviceWrapper>();
    if (lWrapper) {
      const wxString lKey = makeDeviceKey(lWrapper->getSensorDevice().get());
      const int lCount = GetChildCount(mModel->mRootItem);
      for (int i = 0; i < lCount; ++i) {
        const wxDataViewItem lChild = mModel->GetNthChild(mModel->mRootItem, static_cast<unsigned>(i));
        wxString lChildKey;
        if (keyOf(lChild, lChildKey) && lChildKey == lKey) {
          mModel->mBoldItem = lChild;
          mModel->ItemChanged(lChild);
          // ItemChanged reports only the newly bold row; repainting the whole control also draws
          // the formerly bold one in its normal weight.
          Refresh(false);
          break;
        }
      }
    }
  }
  return true;
}

void DeviceTree::removeGoneDevices(const std::vector<wxString>& pKeys) {
  // The index advances only past rows that stay. With rows A, B and C and B gone, deleting at 1
  // moves C to 1, which the next pass reads; advancing there would skip C.
  for (int i = 0; i < GetChildCount(mModel->mRootItem);) {
    const wxDataViewItem lChild = mModel->GetNthChild(mModel->mRootItem, static_cast<unsigned>(i));
    wxString lKey;
    if (!keyOf(lChild, lKey)) {
      KVO_ASSERT(false, L"Error: the type of the data associated to the wxDataViewTreeCtrl item is not of the "
                        L"expected type (i.e. TreeCtrlDeviceEntry)");
      ++i;
      continue;
    }
    // Unusable rows have no counterpart in pKeys and would be deleted here; showUnusableDevices
    // alone manages them.
    if (lKey.EndsWith(sUnusableKey) || std::find(pKeys.begin(), pKeys.end(), lKey) != pKeys.end()) {
      ++i;
      continue;
    }
    // An item is just the identity of a node in the store. Once the node is deleted the mark would
    // refer to freed memory, and a later row at the same address could turn bold.
    if (mModel->mBoldItem == lChild) mModel->mBoldItem = wxDataViewItem();
    DeleteChildren(lChild);
    DeleteItem(lChild);
  }
}

// Rebuilds these rows from scratch: all rows with the suffix go first, then one is appended for
// each device that qualifies. As in removeGoneDevices, the index stands still after a deletion.
void DeviceTree::showUnusableDevices(const std::vector<boost::shared_ptr<SensorDevice>>& pDevices) {
  for (int i = 0; i < GetChildCount(mModel->mRootItem);) {
    const wxDataViewItem lChild = mModel->GetNthChild(mModel->mRootItem, static_cast<unsigned>(i));
    wxString lKey;
    if (keyOf(lChild, lKey) && lKey.EndsWith(sUnusableKey)) {
      DeleteChildren(lChild);
      DeleteItem(lChild);
    } else {
      ++i;
    }
  }
  for (const boost::shared_ptr<SensorDevice>& rDevice : pDevices) {
    QuillmeterHeader lHeader;
    // Devices that did not identify themselves have nothing to show.
    if (!rDevice || !rDevice->isValid() || !rDevice->getPennixHeaderWrapper().getHeader(lHeader) ||
        !ApplicationProject::isTooOldFirmware(*rDevice))
      continue;
    // The suffix keeps this key apart from that of a usable row of the same device:
    // "KV-S-DEMO01FTDI" becomes "KV-S-DEMO01FTDIUNUSABLE". It also makes the lookup in
    // onItemContextMenu find no device, so no menu opens.
    const wxDataViewItem lBranch = AppendContainer(
        mModel->mRootItem,
        _("Unusable: ") + _("USB ") + wxString(kvo::getModelName(wide(lHeader.getFWPartNumber()).ToStdWstring())) +
            " - " + wxString(rDevice->getSerialNumber()),
        -1, -1, new TreeCtrlDeviceEntry(makeDeviceKey(rDevice.get()) + sUnusableKey));
    AppendItem(lBranch, wxString::Format(_("Firmware %s is older than the oldest supported (V3.2)."),
                                         wxString(rDevice->getFirmwareVersion())));
    AppendItem(lBranch, _("The device cannot be used."));
    Expand(lBranch);
  }
  Expand(mModel->mRootItem);
}

void DeviceTree::onItemContextMenu(wxDataViewEvent& rEvent) {
  // GTK does not select on a right click: the row the event names is taken
  // and selected, not the one selected before.
  wxDataViewItem lItem = rEvent.GetItem();
  if (lItem.IsOk()) Select(lItem);
  else lItem = GetSelection();
  if (!lItem.IsOk()) return;
  wxString lKey;
  // A row without a key also clears the stored device, so a later command cannot act on the one
  // clicked before.
  if (!keyOf(lItem, lKey)) {
    mSelectedSensorDeviceWrapper.reset();
    return;
  }
  const boost::shared_ptr<ApplicationProject::SensorDevices> lDevices =
      ApplicationProject::getInstance()->getSensorDevices(this);
  if (!lDevices) return;
  for (const auto& rEntry : *lDevices) {
    SensorDevice* lDevice = rEntry.first->getSensorDevice().get();
    if (makeDeviceKey(lDevice) != lKey) continue;
    // Stored before the menu opens, because PopupMenu returns only after the menu is closed and
    // the chosen command is handled while it runs.
    mSelectedSensorDeviceWrapper = rEntry.first;
    if (dynamic_cast<QuillmeterTCPIP*>(lDevice)) {
      mWirelessDeviceMenu->Enable(sRemoveWirelessDeviceId, true);
      popUp(mWirelessDeviceMenu);
    } else if (dynamic_cast<FTDISensorDevice*>(lDevice)) {
      // Decided anew at each click, since the sensor may have started or stopped since the last
      // one.
      mUsbDeviceMenu->Enable(sCalibrateDeviceId, isCalibratable(lDevice));
      popUp(mUsbDeviceMenu);
    } else {
      IApplication* lApplication = IApplication::get();
      // In other applications, or when none is registered, a recording gets no menu, but it is
      // still stored as the clicked device.
      if (lApplication && lApplication->getApplicationName() == L"QMAnalyzer" && isFileDevice(*lDevice))
        popUp(mFileDeviceMenu);
    }
    return;
  }
  // A row of no device of the project (an unusable one): nothing to act on.
  mSelectedSensorDeviceWrapper.reset();
}

void DeviceTree::popUp(wxMenu* pMenu) {
  if (sPopUp) sPopUp(pMenu);
  else PopupMenu(pMenu);
}

void DeviceTree::onSelectionChanged(wxDataViewEvent&) {}

// Without the veto a row's label could be edited in place.
void DeviceTree::onStartEditing(wxDataViewEvent& rEvent) { rEvent.Veto(); }
