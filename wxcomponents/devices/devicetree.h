// The "Devices" pane's tree: one branch per device of the project (USB,
// wireless, recorded file) with its identification and device information,
// the device of the current selection in bold. A right click on a wireless
// device offers "&Remove Wireless Quillmeter" (6704), on a recorded file
// (in QMAnalyzer) "&Remove file device" (6701), on a USB sensor
// "&Calibrate..." (6702, enabled while it is stopped); the application
// handles the commands and reads the clicked device with getSelectedSensorDevice.
//
//   DeviceTree* lTree = new DeviceTree(lPanel, 10, wxDefaultPosition, wxSize(200, -1), wxNO_BORDER);
//
// Rows are keyed by DeviceTree::makeDeviceKey (serial number and kind), so a
// USB device and its recording are two branches. A device the project lists
// as unusable for its old firmware gets a row saying so (no menu). Rows cannot be edited. The
// right-clicked row becomes the selected one. The tree leaves the project's
// observers when destroyed. GUI thread only.
#pragma once

#include "rizazureva/foundation/iobservable.h"

#include <wx/dataview.h>
#include <wx/treebase.h>

#include <boost/shared_ptr.hpp>

#include <functional>
#include <vector>

class SensorDevice;
class SensorDeviceWrapper;
class wxMenu;

class TreeCtrlDeviceEntry : public wxTreeItemData {
 public:
  explicit TreeCtrlDeviceEntry(const wxString& pKey) : mDeviceKey(pKey) {}
  ~TreeCtrlDeviceEntry() override;
  wxString mDeviceKey;
};

class DeviceTreeModel : public wxDataViewTreeStore {
 public:
  ~DeviceTreeModel() override;
  bool GetAttr(const wxDataViewItem& pItem, unsigned int pColumn, wxDataViewItemAttr& rAttr) const override;

  wxDataViewItem mBoldItem;
  wxDataViewItem mRootItem;
};

class DeviceTree : public wxDataViewTreeCtrl, public IObserver {
 public:
  DeviceTree();
  DeviceTree(wxWindow* pParent, wxWindowID pId, const wxPoint& pPosition = wxDefaultPosition,
             const wxSize& pSize = wxDefaultSize, long pStyle = 0, const wxValidator& pValidator = wxDefaultValidator,
             const wxString& pName = wxEmptyString);
  ~DeviceTree() override;

  // The device last right-clicked; empty after a click on a row without one.
  boost::shared_ptr<SensorDeviceWrapper> getSelectedSensorDevice() const { return mSelectedSensorDeviceWrapper; }
  bool addSensorDeviceWrapper(const boost::shared_ptr<SensorDeviceWrapper>& pWrapper);
  bool observe(IObservable* pObservable, const ObserverFlags& pFlags) override;
  static wxString makeDeviceKey(SensorDevice* pDevice);
  // A USB sensor that is not acquiring: the one kind the calibration takes.
  static bool isCalibratable(const SensorDevice* pDevice);

  DeviceTreeModel* getModel() const { return mModel.get(); }
  wxMenu* getFileDeviceMenu() const { return mFileDeviceMenu; }
  wxMenu* getWirelessDeviceMenu() const { return mWirelessDeviceMenu; }
  wxMenu* getUsbDeviceMenu() const { return mUsbDeviceMenu; }

 private:
  void onItemContextMenu(wxDataViewEvent& rEvent);
  void onSelectionChanged(wxDataViewEvent& rEvent);
  void onStartEditing(wxDataViewEvent& rEvent);
  // The key of a row's entry; false for a row without one.
  bool keyOf(const wxDataViewItem& pItem, wxString& rKey) const;
  void removeGoneDevices(const std::vector<wxString>& pKeys);
  // The project's unusable devices of too old a firmware, each a row of its own.
  void showUnusableDevices(const std::vector<boost::shared_ptr<SensorDevice>>& pDevices);
  // Shows pMenu at the pointer (overridable in tests through sPopUp).
  void popUp(wxMenu* pMenu);

  wxMenu* mFileDeviceMenu = nullptr;
  wxMenu* mWirelessDeviceMenu = nullptr;
  wxMenu* mUsbDeviceMenu = nullptr;
  boost::shared_ptr<SensorDeviceWrapper> mSelectedSensorDeviceWrapper;
  wxObjectDataPtr<DeviceTreeModel> mModel;

 public:
  // Test seam: when set, called instead of showing a pop-up menu.
  static std::function<void(wxMenu*)> sPopUp;

 private:
  wxDECLARE_DYNAMIC_CLASS(DeviceTree);
  wxDECLARE_EVENT_TABLE();
};
