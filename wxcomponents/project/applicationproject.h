// The analyzer's process-wide project: the devices in use (one wrapper per
// device, with its reader set up for live use and its axes unit), the pages
// of each device, the selected device and page, and the attached devices
// that cannot be used. Observers register with the flags sSensorDevicesFlag
// (device map), sSelectionFlag and sConnectedDevicesFlag (unusable devices).
//
//   boost::shared_ptr<ApplicationProject> lProject = ApplicationProject::getInstance();
//   lProject->beginUpdate();
//   lProject->mFrame = lFrame;
//   lProject->setSupportedFirmwarePartNumbers(lPartNumbers);
//   lProject->setSensorDevices(boost::make_shared<ApplicationProject::SensorDevices>());
//   lProject->setSelection(boost::make_shared<ApplicationProject::Selection>());
//   lProject->setConnectedDevices(boost::make_shared<ApplicationProject::ConnectedDevices>());
//   lProject->setNotifyCallback(lPostToGuiThread);
//   lProject->refreshConnectedDevices();
//   lProject->endUpdate();
//
// The device map is ordered by wrapper address (its first wrapper is not the
// first added); lookups by device compare devices. GUI thread only.
#pragma once

#include "rizazureva/acquisition/devicereader.h"
#include "rizazureva/foundation/constant.h"
#include "rizazureva/foundation/pennix.h"
#include "rizazureva/foundation/wholefile.h"
#include "rizazureva/processing/axesunit.h"
#include "wxcomponents/project/signalviewdevice.h"

#include <wx/string.h>

#include <boost/shared_ptr.hpp>
#include <boost/weak_ptr.hpp>

#include <cstdint>
#include <map>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

class SensorDevice;
class wxWindow;

class ProjectFrame;

// "[ mDecodedBuffers=[<x>, <y>, <z>] mDR=<address> mProcessingUnitNetwork=<address> ]".
std::wostream& operator<<(std::wostream& rStream, const SensorDeviceWrapper& pWrapper);

class ApplicationProject : public IObservable {
 public:
  typedef std::vector<boost::shared_ptr<SignalViewDevice>> SignalViewDevices;
  typedef std::map<boost::shared_ptr<SensorDeviceWrapper>, SignalViewDevices> SensorDevices;
  typedef std::vector<boost::shared_ptr<SensorDevice>> ConnectedDevices;
  typedef DeviceReader::NotifyCallback NotifyCallback;

  struct Selection {
    boost::weak_ptr<SensorDeviceWrapper> mDeviceWrapper;
    boost::weak_ptr<SignalViewDevice> mSignalViewDevice;
  };

  // Behaviour of the inspection program, which shares this class.
  struct Variant {
    // Adding a device opens its reader; a failure is shown ("Cannot open
    // the USB device ") and the add still succeeds.
    bool mOpenReaderOnAdd = false;
    // The refresh opens and starts again the readers that were running before it.
    bool mRestartReaders = false;
  };

  static const std::uint32_t sSensorDevicesFlag = 1;
  static const std::uint32_t sSelectionFlag = 2;
  static const std::uint32_t sConnectedDevicesFlag = 4;

  // The project, created on the first call.
  static boost::shared_ptr<ApplicationProject> getInstance();

  ApplicationProject();
  ~ApplicationProject() override;

  // Empties the three values (null pointers), notifying once, and drops the
  // kept pages.
  void reset() override;

  boost::shared_ptr<SensorDevices> getSensorDevices(IObserver* pObserver = nullptr);
  void setSensorDevices(const boost::shared_ptr<SensorDevices>& pValue);
  bool isSensorDevicesNew(IObserver* pObserver) const;
  boost::shared_ptr<Selection> getSelection(IObserver* pObserver = nullptr);
  void setSelection(const boost::shared_ptr<Selection>& pValue);
  bool isSelectionNew(IObserver* pObserver) const;
  boost::shared_ptr<ConnectedDevices> getConnectedDevices(IObserver* pObserver = nullptr);
  void setConnectedDevices(const boost::shared_ptr<ConnectedDevices>& pValue);
  bool isConnectedDevicesNew(IObserver* pObserver) const;
  // Firmware older than the oldest the program serves (V3.2), or no readable version.
  static bool isTooOldFirmware(const SensorDevice& pDevice);

  // The callback handed to the readers of added devices; it brings their
  // notifications to the GUI thread.
  void setNotifyCallback(const NotifyCallback& pCallback);
  void setSupportedFirmwarePartNumbers(const std::vector<wxString>& pPartNumbers);
  const std::vector<wxString>& getSupportedFirmwarePartNumbers() const { return mSupportedFirmwarePartNumbers; }
  void setVariant(const Variant& pVariant) { mVariant = pVariant; }
  const Variant& getVariant() const { return mVariant; }

  // Every device with an empty part-number list; else its part number must
  // be listed and its firmware version at least 3.2 (an unreadable version
  // is not supported).
  bool isSupportedDevice(boost::shared_ptr<SensorDevice> pDevice);

  // Lookups by device equality, in map order.
  SignalViewDevices* findSensorDeviceWrapper(const SensorDevice& pDevice);
  boost::shared_ptr<SensorDeviceWrapper> getSensorDeviceWrapper(const SensorDevice& pDevice);
  bool hasSensorDeviceWrapper(const SensorDevice& pDevice);
  // The wrapper one of whose pages shows pPanel.
  boost::shared_ptr<SensorDeviceWrapper> findSensorDeviceWrapperOfPanel(wxWindow* pPanel);
  // The page that shows pPanel; null when none does.
  boost::shared_ptr<SignalViewDevice> findSignalViewDeviceOfPanel(wxWindow* pPanel);

  // Brings the Selection in line with the notebook's current page (nothing
  // while all pages of a device are being destroyed); notifies.
  void onNotebookPageChanged();
  // Selects the device (the first of the map when empty) and its first page.
  void selectSensorDevice(boost::shared_ptr<SensorDeviceWrapper> pDevice, bool pNotify);

  // Pages. createSignalViewDevice initialises the signal, records the page,
  // creates the view's panel, connects and attaches the signal and adds the
  // panel as the selected page captioned with the view's identifier. Every
  // step is checked: on a failure nothing stays (the record is dropped, its
  // panel deleted) and the result is false.
  bool createSignalViewDevice(const boost::shared_ptr<SignalWrapper>& pSignal,
                              const boost::shared_ptr<ViewWrapper>& pView,
                              const boost::shared_ptr<SensorDeviceWrapper>& pDevice);
  // Appends the record to its device's pages; false when the device is not
  // in the map. Marks nothing.
  bool addSignalViewDevice(boost::shared_ptr<SignalViewDevice> pSignalViewDevice);
  // Drops the record (its page goes with the last reference).
  bool removeSignalViewDevice(SignalViewDevice* pSignalViewDevice);
  // Stops the device's reader and drops all its pages, first to last.
  bool destroyAllSignalViewDevice(const boost::shared_ptr<SensorDeviceWrapper>& pDevice);
  // The translated page title of a signal type ("-" for none).
  static std::wstring computePageTitle(const kvo::SignalType& pSignalType);

  // Device wrappers. The created wrapper's reader holds 60 s of samples and
  // notifies 15 times a second; its axes unit keeps 120 s and is a plug-in
  // of 800 samples. Empty when the device has no reader or its reader
  // refuses new buffers (running).
  static boost::shared_ptr<SensorDeviceWrapper> createSensorDeviceWrapper(boost::shared_ptr<SensorDevice> pDevice);
  // False when an equal device has a wrapper or none can be made.
  bool addSensorDeviceWrapper(const boost::shared_ptr<SensorDevice>& pDevice);
  bool removeSensorDeviceWrapper(const boost::shared_ptr<SensorDeviceWrapper>& pDevice, bool pNotify);
  bool removeSensorDeviceWrapper(const SensorDevice& pDevice);
  bool destroyAllSensorDeviceWrapper(bool pNotify);

  // Stops and closes every reader, scans, offers upgradable USB devices to the firmware
  // uploader, detaches the gone devices (recordings stay), attaches the new
  // ones and lists the unusable ones. Readers stay stopped.
  void refreshConnectedDevices();
  // The same with a busy cursor and the scanning status on the main frame.
  void refreshConnectedDevicesWithBusyStatus();

  // What a load of a measurement setup met.
  struct SetupLoad {
    // The first reason for a false load.
    enum class Problem { None, Unreadable, Damaged, UnnamedPage, PageNotMade, NoDevice };
    Problem mProblem = Problem::None;
    // Captions of the stored pages that were not made, in file order.
    std::vector<std::wstring> mUnrestored;
    // Those of them kept for their device, which is not attached.
    std::vector<std::wstring> mKept;
  };

  // Measurement setups (measurementsetup.cpp). save writes every page of the
  // device map, then the kept pages, whole or not at all (kvo::writeWholeFile:
  // a failed save leaves the file as it was); false, with pFailure (when
  // given) naming the file and the reason, when the file cannot be written.
  // load reads the whole file first: one that cannot be opened or read
  // (corrupt, truncated, foreign) gives false and leaves the pages as they
  // were. Each stored page belongs on the attached, valid device whose serial
  // number its caption names. When none of them has such a device and pages
  // are open (or none could be kept), false and the pages stay as they were.
  // Otherwise every page goes, then the stored pages that have their device
  // are made, captioned anew, and those whose device is not attached (or not
  // valid) are kept as read, in place of the kept ones before, so that a
  // save writes them back. False also when a page names no serial number or
  // cannot be made (the others are loaded). Never throws.
  bool save(const std::wstring& pPath, kvo::FileWriteFailure* pFailure = nullptr);
  bool load(const std::wstring& pPath, SetupLoad* pReport = nullptr);
  // Captions of the kept pages, in the order a save writes them.
  std::vector<std::wstring> getKeptPageCaptions() const;

  // The main frame; set once by the application. Not owning.
  ProjectFrame* mFrame;

 private:
  bool isSelectedWrapperAlive(const boost::shared_ptr<Selection>& pSelection) const;
  bool loadSetup(const std::wstring& pPath, SetupLoad& rReport);

  NotifyCallback mNotifyCallback;
  Pennix<Selection> mSelection;
  Pennix<SensorDevices> mSensorDevices;
  Pennix<ConnectedDevices> mConnectedDevices;
  std::vector<wxString> mSupportedFirmwarePartNumbers;
  bool mDestroying;
  Variant mVariant;
  // Stored pages of the loaded setup whose device is not attached; never made.
  std::vector<std::pair<boost::shared_ptr<SignalWrapper>, boost::shared_ptr<ViewWrapper>>> mKeptPages;
};
