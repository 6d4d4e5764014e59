/*
 * Keeps the map from device wrappers to their notebook pages in step with the devices found, the
 * notebook and the current selection. A refresh stops and closes the readers, scans, drops
 * wrappers whose device has gone, adds new ones and may restart the readers that ran. Adding a
 * device prepares its reader and an axes unit; creating a page then links a signal and a view to
 * that device's entry. Removal goes the other way: pages first, then the reader, then the map
 * entry, then the selection. Changes are published with markAsNew(), whose flag the removal
 * methods take from their caller. The map and the selection can be null, so methods test them
 * before use.
 */
#include "wxcomponents/project/applicationproject.h"

#include "rizazureva/devices/devicedirectory.h"
#include "rizazureva/devices/devicetables.h"
#include "rizazureva/devices/quillmeterheader.h"
#include "rizazureva/devices/sensordevice.h"
#include "rizazureva/foundation/log.h"
#include "rizazureva/foundation/unicode.h"
#include "wxcomponents/project/firmwareuploadoffer.h"
#include "wxcomponents/project/projectframe.h"
#include "wxcomponents/widgets/busycursorpause.h"
#include "wxcomponents/widgets/userdialogs.h"

#include <wx/aui/auibook.h>
#include <wx/intl.h>
#include <wx/utils.h>

#include <boost/chrono.hpp>
#include <boost/make_shared.hpp>
#include <boost/thread/lock_types.hpp>

#include <algorithm>

std::wostream& operator<<(std::wostream& rStream, const SensorDeviceWrapper& pWrapper) {
  // The buffers belong to the reader, which replaces them when another
  // wrapper is made for its device: only the reader's current ones are read.
  const boost::shared_ptr<SensorDevice>& lDevice = pWrapper.getSensorDevice();
  // Without a device or reader no buffer can be confirmed as current, so each is printed as an
  // address.
  DeviceReader* lReader = lDevice ? lDevice->getDeviceReader() : nullptr;
  const DeviceReader::DecodedBuffers& lBuffers = pWrapper.getDecodedBuffers();
  rStream << L"[ mDecodedBuffers=[";
  for (std::size_t i = 0; i < lBuffers.size(); ++i) {
    if (i > 0) rStream << L", ";
    // The pointers are compared before the buffer is dereferenced; one that is no longer the
    // reader's is printed as a bare address and not read.
    if (lBuffers[i] && lReader && lReader->getDecodedBuffers()[i] == lBuffers[i])
      rStream << *lBuffers[i];
    else
      rStream << L" [" << static_cast<const void*>(lBuffers[i]) << L"]";
  }
  rStream << L"]" << L" mDR=" << static_cast<const void*>(lDevice.get()) << L" mProcessingUnitNetwork="
          << static_cast<const void*>(pWrapper.getNetwork().get()) << L" ]";
  return rStream;
}

namespace {

// Thaws a frozen window at the end of a scope.
class FreezeGuard {
 public:
  explicit FreezeGuard(wxWindow* pWindow) : mWindow(pWindow) {
    // wxWidgets counts freezes, so guards may nest as long as each Freeze() gets its Thaw(); the
    // destructor ensures that on early returns too.
    if (mWindow) mWindow->Freeze();
  }
  ~FreezeGuard() {
    if (mWindow) mWindow->Thaw();
  }
  // A copy would thaw the window a second time, so copying is ruled out.
  FreezeGuard(const FreezeGuard&) = delete;
  FreezeGuard& operator=(const FreezeGuard&) = delete;

 private:
  wxWindow* mWindow;
};

// A new page laid out at the size of the notebook's pages before it is added:
// laid out at its first small size, its controls would reach the toolkit a
// pixel high.
void layOutAtPageSize(wxWindow* pPage, wxAuiNotebook* pNotebook) {
  const wxSize lPage = pNotebook->GetClientSize();
  // A notebook that has no real size yet, 1 pixel or less either way, is no model for the page,
  // which then keeps its own size.
  if (lPage.x > 1 && lPage.y > 1 && pPage->GetSize() != lPage) {
    pPage->SetSize(lPage);
    pPage->Layout();
  }
}

// The 4-character firmware version text of the device header, empty when the
// device holds none.
std::string headerVersion(const SensorDevice& pDevice) {
  QuillmeterHeader lHeader;
  if (!pDevice.getPennixHeaderWrapper().getHeader(lHeader)) return std::string();
  return lHeader.getFWVersion();
}

// Compares the text of the device header exactly; a device without a header gives an empty text
// and so answers false.
bool isVersion20(const SensorDevice& pDevice) { return headerVersion(pDevice) == "V2.0"; }

}  // namespace

boost::shared_ptr<ApplicationProject> ApplicationProject::getInstance() {
  // The static pointer keeps a reference of its own, so the project outlives callers that drop
  // theirs.
  static boost::shared_ptr<ApplicationProject> sInstance;
  if (!sInstance) sInstance.reset(new ApplicationProject);
  return sInstance;
}

ApplicationProject::ApplicationProject()
    : mFrame(nullptr),
      mSelection(this, sSelectionFlag),
      mSensorDevices(this, sSensorDevicesFlag),
      mConnectedDevices(this, sConnectedDevicesFlag),
      mDestroying(false) {
  addPennix(&mSensorDevices);
  addPennix(&mSelection);
  addPennix(&mConnectedDevices);
  // Runs last because it sets the three fields, which have to be constructed and added by then.
  reset();
}

ApplicationProject::~ApplicationProject() = default;

void ApplicationProject::reset() {
  // The three changes are bracketed by one beginUpdate() and endUpdate() pair, which has to stay
  // balanced.
  beginUpdate();
  mSensorDevices.set(boost::shared_ptr<SensorDevices>());
  mSelection.set(boost::shared_ptr<Selection>());
  mConnectedDevices.set(boost::shared_ptr<ConnectedDevices>());
  endUpdate();
  mKeptPages.clear();
}

boost::shared_ptr<ApplicationProject::SensorDevices> ApplicationProject::getSensorDevices(IObserver* pObserver) {
  return mSensorDevices.get(pObserver);
}

void ApplicationProject::setSensorDevices(const boost::shared_ptr<SensorDevices>& pValue) {
  mSensorDevices.set(pValue);
}

bool ApplicationProject::isSensorDevicesNew(IObserver* pObserver) const { return mSensorDevices.isNewFor(pObserver); }

boost::shared_ptr<ApplicationProject::Selection> ApplicationProject::getSelection(IObserver* pObserver) {
  return mSelection.get(pObserver);
}

void ApplicationProject::setSelection(const boost::shared_ptr<Selection>& pValue) { mSelection.set(pValue); }

bool ApplicationProject::isSelectionNew(IObserver* pObserver) const { return mSelection.isNewFor(pObserver); }

bool ApplicationProject::isConnectedDevicesNew(IObserver* pObserver) const {
  return mConnectedDevices.isNewFor(pObserver);
}

bool ApplicationProject::isTooOldFirmware(const SensorDevice& pDevice) {
  // A version text that cannot be parsed counts as too old. The comparison is signed: 0x0301 is
  // below 0x0302 and too old, and values from 0x8000 up turn negative and count as too old as
  // well.
  std::uint16_t lVersion = 0;
  return !kvo::parseVersionString(pDevice.getFirmwareVersion(), lVersion) ||
         static_cast<std::int16_t>(lVersion) < static_cast<std::int16_t>(0x0302);
}

boost::shared_ptr<ApplicationProject::ConnectedDevices> ApplicationProject::getConnectedDevices(IObserver* pObserver) {
  return mConnectedDevices.get(pObserver);
}

void ApplicationProject::setConnectedDevices(const boost::shared_ptr<ConnectedDevices>& pValue) {
  mConnectedDevices.set(pValue);
}

// Takes effect for devices added later: addSensorDeviceWrapper() hands the callback to the reader,
// and readers already in the map keep the one they have.
void ApplicationProject::setNotifyCallback(const NotifyCallback& pCallback) { mNotifyCallback = pCallback; }

void ApplicationProject::setSupportedFirmwarePartNumbers(const std::vector<wxString>& pPartNumbers) {
  mSupportedFirmwarePartNumbers = pPartNumbers;
}

bool ApplicationProject::isSupportedDevice(boost::shared_ptr<SensorDevice> pDevice) {
  // An empty list switches the whole check off, including the firmware version and even for a null
  // device, so this test has to come before the null test.
  if (mSupportedFirmwarePartNumbers.empty()) return true;
  if (!pDevice) return false;
  bool lSupported = true;
  const wxString lPartNumber(pDevice->getFirmwarePartNumber());
  if (std::find(mSupportedFirmwarePartNumbers.begin(), mSupportedFirmwarePartNumbers.end(), lPartNumber) ==
      mSupportedFirmwarePartNumbers.end())
    lSupported = false;
  std::uint16_t lVersion = 0;
  // The same limit as in isTooOldFirmware(); the two must change together, or
  // refreshConnectedDevices() would sort devices inconsistently.
  if (!kvo::parseVersionString(pDevice->getFirmwareVersion(), lVersion) ||
      static_cast<std::int16_t>(lVersion) < static_cast<std::int16_t>(0x0302))
    lSupported = false;
  return lSupported;
}

// Devices are matched with SensorDevice's ==, not by pointer, so another object for the same
// device finds the entry. The result points into the map and is good only until that entry is
// erased.
ApplicationProject::SignalViewDevices* ApplicationProject::findSensorDeviceWrapper(const SensorDevice& pDevice) {
  const boost::shared_ptr<SensorDevices> lMap = getSensorDevices();
  if (!lMap) return nullptr;
  for (SensorDevices::value_type& rEntry : *lMap) {
    if (rEntry.first && rEntry.first->getSensorDevice() && *rEntry.first->getSensorDevice() == pDevice)
      return &rEntry.second;
  }
  return nullptr;
}

// Same match as in findSensorDeviceWrapper(), but the map's key is returned as a shared pointer,
// which stays usable after the entry is removed.
boost::shared_ptr<SensorDeviceWrapper> ApplicationProject::getSensorDeviceWrapper(const SensorDevice& pDevice) {
  const boost::shared_ptr<SensorDevices> lMap = getSensorDevices();
  if (!lMap) return boost::shared_ptr<SensorDeviceWrapper>();
  for (const SensorDevices::value_type& rEntry : *lMap) {
    if (rEntry.first && rEntry.first->getSensorDevice() && *rEntry.first->getSensorDevice() == pDevice)
      return rEntry.first;
  }
  return boost::shared_ptr<SensorDeviceWrapper>();
}

bool ApplicationProject::hasSensorDeviceWrapper(const SensorDevice& pDevice) {
  return static_cast<bool>(getSensorDeviceWrapper(pDevice));
}

// Walks the pages of each device and compares panel pointers. Null comes back for a null panel or
// for a notebook page that belongs to no device.
boost::shared_ptr<SensorDeviceWrapper> ApplicationProject::findSensorDeviceWrapperOfPanel(wxWindow* pPanel) {
  const boost::shared_ptr<SensorDevices> lMap = getSensorDevices();
  if (!lMap || !pPanel) return boost::shared_ptr<SensorDeviceWrapper>();
  for (const SensorDevices::value_type& rEntry : *lMap) {
    for (const boost::shared_ptr<SignalViewDevice>& rPage : rEntry.second) {
      if (rPage && rPage->mView && rPage->mView->getPanel() == pPanel) return rEntry.first;
    }
  }
  return boost::shared_ptr<SensorDeviceWrapper>();
}

boost::shared_ptr<SignalViewDevice> ApplicationProject::findSignalViewDeviceOfPanel(wxWindow* pPanel) {
  const boost::shared_ptr<SensorDevices> lMap = getSensorDevices();
  if (!lMap || !pPanel) return boost::shared_ptr<SignalViewDevice>();
  for (const SensorDevices::value_type& rEntry : *lMap)
    for (const boost::shared_ptr<SignalViewDevice>& rPage : rEntry.second)
      if (rPage && rPage->mView && rPage->mView->getPanel() == pPanel) return rPage;
  return boost::shared_ptr<SignalViewDevice>();
}

bool ApplicationProject::isSelectedWrapperAlive(const boost::shared_ptr<Selection>& pSelection) const {
  // The selection refers to its wrapper weakly, so a wrapper that has been destroyed shows up here
  // as a failed lock().
  return pSelection && static_cast<bool>(pSelection->mDeviceWrapper.lock());
}

void ApplicationProject::onNotebookPageChanged() {
  // Deleting pages in destroyAllSignalViewDevice() can raise page changes while the list is half
  // empty; they must not alter the selection.
  if (mDestroying) return;
  wxWindow* lPage = mFrame ? mFrame->getCurrentNotebookPage() : nullptr;
  const boost::shared_ptr<SensorDevices> lMap = getSensorDevices();
  boost::shared_ptr<SensorDeviceWrapper> lDevice = findSensorDeviceWrapperOfPanel(lPage);
  // A page that belongs to no device selects the first device of the map, and the selection then
  // has a device but no page.
  if (!lDevice && lMap && !lMap->empty()) lDevice = lMap->begin()->first;

  const boost::shared_ptr<Selection> lSelection = getSelection();
  if (!lSelection) {
    KVO_LOG(10, L"Error: the project has no selection object!");
    return;
  }
  lSelection->mDeviceWrapper = lDevice;
  // Cleared first, so the page of the previous selection does not remain when no panel matches
  // below.
  lSelection->mSignalViewDevice.reset();
  const boost::shared_ptr<SensorDeviceWrapper> lSelected = lSelection->mDeviceWrapper.lock();
  if (lSelected && lMap) {
    const SensorDevices::iterator lIt = lMap->find(lSelected);
    if (lIt != lMap->end()) {
      for (const boost::shared_ptr<SignalViewDevice>& rPage : lIt->second) {
        if (rPage && rPage->mView && lPage && rPage->mView->getPanel() == lPage) lSelection->mSignalViewDevice = rPage;
      }
    }
  }
  markAsNew(lSelection.get(), true);
}

void ApplicationProject::selectSensorDevice(boost::shared_ptr<SensorDeviceWrapper> pDevice, bool pNotify) {
  const boost::shared_ptr<SensorDevices> lMap = getSensorDevices();
  // A null argument means the first device of the map; with an empty map the selection is cleared.
  if (!pDevice && lMap && !lMap->empty()) pDevice = lMap->begin()->first;
  const boost::shared_ptr<Selection> lSelection = getSelection();
  if (!lSelection) {
    KVO_LOG(10, L"Error: the project has no selection object!");
    return;
  }
  lSelection->mDeviceWrapper = pDevice;
  lSelection->mSignalViewDevice.reset();
  const boost::shared_ptr<SensorDeviceWrapper> lSelected = lSelection->mDeviceWrapper.lock();
  if (lSelected && lMap) {
    // Only a device of the map has pages; looking one up adds no entry.
    const SensorDevices::const_iterator lIt = lMap->find(lSelected);
    // The device's oldest page is selected, since addSignalViewDevice() appends. A device outside
    // the map can still be selected, but then without a page.
    if (lIt != lMap->end() && !lIt->second.empty()) lSelection->mSignalViewDevice = lIt->second.front();
  }
  markAsNew(lSelection.get(), pNotify);
}

// ---------------------------------------------------------------------------
// Pages

bool ApplicationProject::createSignalViewDevice(const boost::shared_ptr<SignalWrapper>& pSignal,
                                                const boost::shared_ptr<ViewWrapper>& pView,
                                                const boost::shared_ptr<SensorDeviceWrapper>& pDevice) {
  // A page is built in a fixed order: signal set up, record entered in the map, panel created,
  // signal connected to the device and attached to the view, panel added to the notebook. What can
  // be checked without side effects is checked before the first of these steps.
  if (!pSignal) {
    KVO_LOG(10, L" #x is 0!");
    return false;
  }
  if (!pView) {
    KVO_LOG(10, L" #x is 0!");
    return false;
  }
  if (!pDevice) {
    KVO_LOG(10, L" #x is 0!");
    return false;
  }
  wxAuiNotebook* lNotebook = mFrame ? mFrame->getNotebook() : nullptr;
  if (!lNotebook) {
    KVO_LOG(10, L"Error: there is no notebook to add the page to!");
    return false;
  }
  const boost::shared_ptr<SensorDevices> lMap = getSensorDevices();
  if (!lMap || lMap->find(pDevice) == lMap->end()) {
    KVO_LOG(10, L"Error: the device " << *pDevice << L" is not in the project, no page is made!");
    return false;
  }
  // Holds back repainting until the method returns, on whichever path.
  const FreezeGuard lFrozen(lNotebook);

  if (!pSignal->init()) {
    KVO_LOG(10, L"Error: SignalWrapper::init() failed!");
    return false;
  }
  boost::shared_ptr<SignalViewDevice> lPage(new SignalViewDevice(pSignal, pView, pDevice));
  if (!addSignalViewDevice(lPage)) return false;  // the record goes with lPage

  // From here on the map holds the record: a failed step removes it, which
  // detaches the signal and deletes what the view made.
  const char* lFailed = nullptr;
  // The chain ends at the first step that fails, and lFailed keeps that step's name for the log.
  // Later steps rely on earlier ones, such as the panel that AddPage() needs.
  if (!pView->createPanel(mFrame, lNotebook, lPage))
    lFailed = "ViewWrapper::createPanel()";
  else if (!pView->getPanel())
    lFailed = "ViewWrapper::getPanel()";
  else if (!pSignal->connect(pDevice))
    lFailed = "SignalWrapper::connect()";
  else if (!pSignal->attach(pView.get()))
    lFailed = "SignalWrapper::attach()";
  else {
    layOutAtPageSize(pView->getPanel(), lNotebook);
    // The third argument selects the new page. Its record is in the map by now, so
    // onNotebookPageChanged() can find the device and page that belong to the panel.
    if (!lNotebook->AddPage(pView->getPanel(), pView->getId(), true, wxNullBitmap))
      lFailed = "wxAuiNotebook::AddPage()";
  }
  if (lFailed) {
    KVO_LOG(10, L"Error: " << lFailed << L" failed, the page " << pView->getId() << L" is dropped!");
    // lPage still holds the record after this call, so its destructor runs on return at the
    // earliest; lPage is destroyed before lFrozen, hence before the notebook thaws.
    removeSignalViewDevice(lPage.get());
    return false;
  }
  return true;
}

bool ApplicationProject::addSignalViewDevice(boost::shared_ptr<SignalViewDevice> pSignalViewDevice) {
  if (!pSignalViewDevice || !getSensorDevices()) {
    KVO_LOG(10, L"Error: no page or no device map!");
    return false;
  }
  const SensorDevices::iterator lIt = getSensorDevices()->find(pSignalViewDevice->mDevice);
  // clang-format off
  KVO_ASSERT(lIt != getSensorDevices ()->end (),
             "Bug: trying to add a view&signal to a non existant sensordevicewrapper!");
  // clang-format on
  if (lIt == getSensorDevices()->end()) return false;
  // Appending keeps the pages in order of creation, and selectSensorDevice() relies on the first
  // one.
  lIt->second.push_back(pSignalViewDevice);
  return true;
}

bool ApplicationProject::removeSignalViewDevice(SignalViewDevice* pSignalViewDevice) {
  const boost::shared_ptr<SensorDevices> lMap = getSensorDevices();
  // The default-made iterator is only a placeholder; the test below checks both pointers before it
  // compares the iterator.
  SensorDevices::iterator lIt =
      lMap && pSignalViewDevice ? lMap->find(pSignalViewDevice->mDevice) : SensorDevices::iterator();
  if (!lMap || !pSignalViewDevice || lIt == lMap->end()) {
    KVO_LOG(10, L"Error: non existant SignalViewDevice passed as the argument!");
    return false;
  }
  SignalViewDevices& rPages = lIt->second;
  for (SignalViewDevices::iterator lPage = rPages.begin(); lPage != rPages.end(); ++lPage) {
    if (lPage->get() != pSignalViewDevice) continue;
    // The record dies outside the vector's erase: its destructor deletes a
    // notebook page, whose events may read the map.
    boost::shared_ptr<SignalViewDevice> lRemoved = *lPage;
    // The erase invalidates the loop's iterator, so the method must return from here without
    // stepping on.
    rPages.erase(lPage);
    lRemoved.reset();
    return true;
  }
  return false;
}

bool ApplicationProject::destroyAllSignalViewDevice(const boost::shared_ptr<SensorDeviceWrapper>& pDevice) {
  if (pDevice && pDevice->getSensorDevice()) {
    // The reader is stopped before its pages go, so it does not run while their chains are taken
    // apart. This happens before the map is consulted, hence also for a device that is not in it.
    // The reader is not started again here.
    DeviceReader* lReader = pDevice->getSensorDevice()->getDeviceReader();
    if (lReader && lReader->isRunning()) lReader->stop();
  }
  const boost::shared_ptr<SensorDevices> lMap = getSensorDevices();
  const SensorDevices::iterator lIt = lMap && pDevice ? lMap->find(pDevice) : SensorDevices::iterator();
  if (!lMap || !pDevice || lIt == lMap->end()) {
    KVO_LOG(10, L"Bug: destroying an unexistent sensor device wrapper!");
    return false;
  }
  // Makes onNotebookPageChanged() return at once while pages are being deleted.
  mDestroying = true;
  while (!lIt->second.empty()) {
    // As in removeSignalViewDevice(), the record leaves the list before it dies, so events raised
    // by its destructor see a consistent map. The list is read afresh on each round.
    boost::shared_ptr<SignalViewDevice> lRemoved = lIt->second.front();
    lIt->second.erase(lIt->second.begin());
    lRemoved.reset();
  }
  mDestroying = false;
  const boost::shared_ptr<Selection> lSelection = getSelection();
  // The device stays selected and only its page is cleared; observers are not told here.
  if (lSelection && lSelection->mDeviceWrapper.lock() == pDevice) lSelection->mSignalViewDevice.reset();
  return true;
}

std::wstring ApplicationProject::computePageTitle(const kvo::SignalType& pSignalType) {
  using kvo::SignalType;
  // wxTRANSLATE only marks the texts for the message catalogue. The translation is looked up when
  // a row matches, so titles follow the language active at the call.
  const struct {
    const SignalType* mType;
    const char* mTitle;
  } sTitles[] = {{&SignalType::sAxes, wxTRANSLATE("Axes")},
                 {&SignalType::sModule, wxTRANSLATE("Axes & Modules")},
                 {&SignalType::sRMS, wxTRANSLATE("RMS")},
                 {&SignalType::sFFTAcceleration, wxTRANSLATE("FFT Acceleration")},
                 {&SignalType::sFFTVelocity, wxTRANSLATE("FFT Velocity")},
                 {&SignalType::sFFTDisplacement, wxTRANSLATE("FFT Displacement")},
                 {&SignalType::sTriggeredFFTAcc, wxTRANSLATE("Axes & FFT Acceleration")},
                 {&SignalType::sTriggeredFFTVel, wxTRANSLATE("Axes & FFT Velocity")},
                 {&SignalType::sTriggeredFFTDisp, wxTRANSLATE("Axes & FFT Displacement")},
                 {&SignalType::sVibrometer, wxTRANSLATE("Vibrometer")},
                 {&SignalType::sVibrationPlatform, wxTRANSLATE("Vibration Platform")},
                 {&SignalType::sInvalid, wxTRANSLATE("-")}};
  for (const auto& rRow : sTitles) {
    if (*rRow.mType == pSignalType) return wxGetTranslation(rRow.mTitle).ToStdWstring();
  }
  // Reached by a signal type that has no row in the table; the title is then empty. A new type
  // needs a row above.
  KVO_ASSERT(false, "Cannot compute the page title for a pSignalType=" << pSignalType);
  return std::wstring();
}

// ---------------------------------------------------------------------------
// Device wrappers

boost::shared_ptr<SensorDeviceWrapper> ApplicationProject::createSensorDeviceWrapper(
    boost::shared_ptr<SensorDevice> pDevice) {
  // Prepares the reader and builds the processing root, but does not enter the wrapper in the map;
  // addSensorDeviceWrapper() does that. A null result means that no wrapper could be made.
  if (!pDevice) return boost::shared_ptr<SensorDeviceWrapper>();
  const float lSampleRate = pDevice->getSampleRate();
  DeviceReader* lDR = pDevice->getDeviceReader();
  KVO_ASSERT(lDR,
             "Error: the SensorDevice" << static_cast<const void*>(pDevice.get()) << " returned a null DeviceReader!");
  if (!lDR) return boost::shared_ptr<SensorDeviceWrapper>();

  // A running reader serves its wrapper: its plug-ins and buffers stay.
  if (lDR->isRunning() || !lDR->unregisterAllPlugins() ||
      !lDR->allocateBuffers(static_cast<std::uint32_t>(lSampleRate * 60.0))) {
    KVO_LOG(10, L"Error: the reader of " << *pDevice << L" refused new buffers (running?), no wrapper is made!");
    return boost::shared_ptr<SensorDeviceWrapper>();
  }
  lDR->setPluginNotifyRate(15);

  const boost::shared_ptr<kvo::AxesUnit> lAxes(new kvo::AxesUnit);
  // The axes unit is the root of the device's processing: it is its own network and its own source
  // unit, and the wrapper receives it as the network.
  lAxes->setProcessingUnitNetwork(lAxes.get());
  // Sized from the sample rate: at 1000 Hz this asks for 120000, twice the 60000 asked of the
  // reader's buffers above.
  lAxes->setOutputBufferSize(static_cast<unsigned int>(lSampleRate * 120.0));
  lAxes->setId(L"axes");
  lAxes->registerPlugin(pDevice, 800);
  lAxes->setSourceUnit(lAxes.get());
  lAxes->setSensorDevice(pDevice.get());
  // The decoded buffers are fetched after allocateBuffers(), because the wrapper has to refer to
  // the reader's new ones.
  return boost::make_shared<SensorDeviceWrapper>(lDR->getDecodedBuffers(), pDevice,
                                                 boost::shared_ptr<kvo::ProcessingUnitNetwork>(lAxes));
}

bool ApplicationProject::addSensorDeviceWrapper(const boost::shared_ptr<SensorDevice>& pDevice) {
  const boost::shared_ptr<SensorDevices> lMap = getSensorDevices();
  if (!pDevice || !lMap) {
    KVO_LOG(10, L"Error: no device or no device map!");
    return false;
  }
  // Must come before the wrapper is created: that step unregisters the reader's plug-ins and
  // replaces its buffers, which would cut off a wrapper already in use. It is also what makes a
  // repeated refresh keep known devices and their pages.
  if (hasSensorDeviceWrapper(*pDevice)) {
    KVO_LOG(10, L"Warning: tried to add a SensorDeviceWrapper already existent.");
    return false;
  }
  const boost::shared_ptr<SensorDeviceWrapper> lWrapper = createSensorDeviceWrapper(pDevice);
  if (!lWrapper) return false;
  lMap->insert(SensorDevices::value_type(lWrapper, SignalViewDevices()));

  const boost::shared_ptr<Selection> lSelection = getSelection();
  // The new device is selected only when the earlier selection has none or its wrapper has died; a
  // live selection is left alone.
  if (lSelection && !isSelectedWrapperAlive(lSelection)) {
    lSelection->mDeviceWrapper = lWrapper;
    markAsNew(lSelection.get(), false);
  }
  markAsNew(lMap.get(), true);

  // Not null here, since createSensorDeviceWrapper() makes no wrapper for a device without a
  // reader.
  DeviceReader* lReader = pDevice->getDeviceReader();
  if (mNotifyCallback) {
    lReader->setNotifyCallback(mNotifyCallback);
  } else {
    // The reader would run the axes unit and every chain on its own thread.
    KVO_LOG(10, L"Error: no notify callback set, the reader of " << *pDevice << L" keeps the one it had!");
  }

  // A reader that cannot be opened is reported to the user, yet the wrapper stays in the map and
  // the answer is still true.
  if (mVariant.mOpenReaderOnAdd && !lReader->isOpen() && !lReader->open()) {
    BusyCursorPause lPause;
    kvo::userDialogs().messageBox(_("Cannot open the USB device ") + wxString(pDevice->getPath()), _("Error"),
                                  wxOK | wxICON_ERROR, mFrame ? mFrame->getFrameWindow() : nullptr);
  }
  return true;
}

bool ApplicationProject::removeSensorDeviceWrapper(const boost::shared_ptr<SensorDeviceWrapper>& pDevice,
                                                   bool pNotify) {
  KVO_LOG(10, L"Ingresso...");
  const boost::shared_ptr<SensorDevices> lMap = getSensorDevices();
  if (!lMap || !pDevice || lMap->find(pDevice) == lMap->end()) {
    if (pDevice)
      KVO_LOG(10, L"Error: the argument " << *pDevice << L" is not present in the connected device list!");
    else
      KVO_LOG(10, L"Error: the argument [ null ] is not present in the connected device list!");
    return false;
  }
  // Pages go while the wrapper and its reader still exist, because their signals are connected to
  // that device.
  destroyAllSignalViewDevice(pDevice);

  if (DeviceReader* lReader = pDevice->getSensorDevice() ? pDevice->getSensorDevice()->getDeviceReader() : nullptr) {
    // stop() joins the reader thread, which takes this mutex only in timed
    // attempts, so holding it meanwhile cannot deadlock.
    boost::unique_lock<boost::recursive_timed_mutex> lLock(lReader->getRawDataLoggingMutex(), boost::defer_lock);
    // A timeout is only logged. lLock then owns nothing, and the steps below run without the
    // mutex.
    if (!lLock.try_lock_for(boost::chrono::milliseconds(50)))
      KVO_LOG(10, L"Warning: the reader of " << *pDevice->getSensorDevice()
                                             << L" was not locked within 50 ms, it is stopped and closed anyway");
    if (lReader->isRunning()) lReader->stop();
    // A recording's reader is closed at the end of its preview already.
    if (lReader->isOpen()) lReader->close();
    // Notifications still queued for this reader find no plug-in.
    lReader->unregisterAllPlugins();
  }

  const boost::shared_ptr<Selection> lSelection = getSelection();
  boost::shared_ptr<SensorDeviceWrapper> lSelected;
  if (lSelection) lSelected = lSelection->mDeviceWrapper.lock();
  // Determined before the erase: the selection's weak pointer may expire once the map drops the
  // wrapper. lSelected keeps the wrapper alive until the method returns. The comparison is between
  // the wrappers' contents, not their addresses.
  const bool lWasSelected = lSelected && *lSelected == *pDevice;

  lMap->erase(pDevice);
  markAsNew(lMap.get(), pNotify);

  if (lWasSelected) {
    KVO_LOG(10, L"Selezione corrente cambiata");
    lSelection->mDeviceWrapper.reset();
    lSelection->mSignalViewDevice.reset();
    // The first remaining device takes over without a page; when none is left, the selection stays
    // empty.
    if (!lMap->empty()) lSelection->mDeviceWrapper = lMap->begin()->first;
    const boost::shared_ptr<SensorDeviceWrapper> lNew = lSelection->mDeviceWrapper.lock();
    if (lNew && lNew->getSensorDevice())
      KVO_LOG(10, L"Selezione corrente Sensore SN = " << lNew->getSensorDevice()->getSerialNumber());
    else
      KVO_LOG(10, L"Nessuna selezione!!");
    markAsNew(lSelection.get(), pNotify);
  }
  KVO_LOG(10, L"Uscita...");
  return true;
}

bool ApplicationProject::removeSensorDeviceWrapper(const SensorDevice& pDevice) {
  const boost::shared_ptr<SensorDeviceWrapper> lWrapper = getSensorDeviceWrapper(pDevice);
  if (!lWrapper) {
    KVO_LOG(10, L"Warning: " << L"[device sernum=" << pDevice.getSerialNumber() << L" path=" << pDevice.getPath()
                             << L"]" << L" has not been found for removal!");
    return false;
  }
  // lWrapper is a reference of its own, so the wrapper survives the erasing of its map entry
  // during the call. Observers are notified on this route.
  return removeSensorDeviceWrapper(lWrapper, true);
}

bool ApplicationProject::destroyAllSensorDeviceWrapper(bool pNotify) {
  KVO_LOG(10, L"Ingresso...");
  const boost::shared_ptr<SensorDevices> lMap = getSensorDevices();
  while (lMap && !lMap->empty()) {
    // A copy and not a reference to the map's key, because the entry is erased during the call.
    const boost::shared_ptr<SensorDeviceWrapper> lFirst = lMap->begin()->first;
    // Leaving the loop on failure matters: the same first entry would otherwise be tried again
    // without end.
    if (!removeSensorDeviceWrapper(lFirst, pNotify)) break;
  }
  KVO_LOG(10, L"Uscita...");
  return true;
}

// ---------------------------------------------------------------------------
// Refresh

void ApplicationProject::refreshConnectedDevices() {
  // Works in phases that depend on each other: release the readers, scan, sort out the results and
  // offer firmware uploads, remove wrappers whose device has gone, add new ones, restart readers,
  // and publish the unusable devices.
  KVO_LOG(10, L"<<");
  std::vector<boost::shared_ptr<SensorDevice>> lWereRunning;
  if (const boost::shared_ptr<SensorDevices> lMap = getSensorDevices()) {
    for (const SensorDevices::value_type& rEntry : *lMap) {
      const boost::shared_ptr<SensorDevice>& lDevice = rEntry.first->getSensorDevice();
      // A recording's reader is no part of the scan: its replay and its
      // strip view's preview go on.
      if (!lDevice || dynamic_cast<FilePennix*>(lDevice.get())) continue;
      DeviceReader* lReader = lDevice->getDeviceReader();
      if (!lReader) continue;
      if (lReader->isRunning()) {
        // Remembered for the restart near the end, as the scan needs the reader stopped and
        // closed.
        lWereRunning.push_back(lDevice);
        if (!lReader->stop()) KVO_LOG(10, L"Error: cannot stop the sensor device " << *lReader);
      }
      // The scan opens every USB device: one still held open here would not
      // identify itself and so lose its wrapper and pages.
      if (lReader->isOpen()) lReader->close();
    }
  }

  DeviceDirectory::DeviceVector lScanned, lUnusable;
  const bool lSuccess = DeviceDirectory::scanDevices(lScanned, lUnusable);
  KVO_ASSERT(lSuccess, "scanDevices failed!");

  for (std::size_t i = 0; i < lScanned.size(); ++i) {
    // A copy of the pointer, so the device outlives its removal from lScanned further down.
    const boost::shared_ptr<SensorDevice> lDevice = lScanned[i];
    // A "V2.0" device stays, to be listed as unusable below.
    if (!lDevice || (!isVersion20(*lDevice) && !isSupportedDevice(lDevice))) {
      // One of the program's models on too old a firmware is listed as unusable, not left out unseen.
      if (lDevice && lDevice->isValid() && isTooOldFirmware(*lDevice) &&
          (mSupportedFirmwarePartNumbers.empty() ||
           std::find(mSupportedFirmwarePartNumbers.begin(), mSupportedFirmwarePartNumbers.end(),
                     wxString(lDevice->getFirmwarePartNumber())) != mSupportedFirmwarePartNumbers.end()))
        lUnusable.push_back(lDevice);
      lScanned.erase(lScanned.begin() + static_cast<std::ptrdiff_t>(i));
      // Makes up for the loop's ++i after an erase. At index 0 the unsigned value wraps to its
      // maximum and the increment brings it back to 0, so the element that moved up is visited
      // next.
      --i;
      continue;
    }
    // Firmware is offered only to USB devices of this class with a readable device info and an
    // upgrade available; others stay in the list as they are.
    const boost::shared_ptr<FTDISensorDevice> lUSB = boost::dynamic_pointer_cast<FTDISensorDevice>(lDevice);
    DeviceInfo lInfo;
    if (!lUSB || !lUSB->getPennixHeaderWrapper().getDeviceInfo(lInfo) || !kvo::firmwareUploadOffer().isUpgradable(lUSB))
      continue;
    std::string lSerialNumber = lInfo.getField(DeviceInfo::eSerialNumber);
    // The field may be padded with zero characters. The text is cut at the first one, so "123"
    // followed by two zeros becomes "123".
    lSerialNumber.erase(std::find(lSerialNumber.begin(), lSerialNumber.end(), '\0'), lSerialNumber.end());
    const wxString lTitle = _("Device Serial Number: ") + wxString::FromUTF8(lSerialNumber) + " - " +
                            wxString(kvo::getModelName(lUSB->getFirmwarePartNumber())) + _(" - Firmware upload");
    bool lUploaded = false;
    {
      BusyCursorPause lPause;
      lUploaded = kvo::firmwareUploadOffer().offerUpload(mFrame ? mFrame->getFrameWindow() : nullptr, lUSB, lTitle);
    }
    // Without an upload the device keeps its place in the list and is treated like any other.
    if (!lUploaded) continue;
    lScanned.erase(lScanned.begin() + static_cast<std::ptrdiff_t>(i));
    --i;
    boost::shared_ptr<SensorDevice> lNew;
    // After an upload the device is identified anew by its FTDI serial number and description. It
    // is appended, so this loop still reaches it and applies the same checks to it. If it does not
    // answer, it is missing from lScanned and the next step removes its wrapper.
    if (DeviceDirectory::scanUSBDevice(lUSB->getFTDISerialNumber(), lUSB->getFTDIDescription(), lNew) && lNew)
      lScanned.push_back(lNew);
  }

  // Detach: the walk starts again after each removal.
  const boost::shared_ptr<SensorDevices> lMap = getSensorDevices();
  bool lRemoved = true;
  while (lMap && lRemoved) {
    lRemoved = false;
    for (const SensorDevices::value_type& rEntry : *lMap) {
      // Holds its own reference, since the removal erases the entry that rEntry refers to; for the
      // same reason the loop is left right after a removal.
      const boost::shared_ptr<SensorDeviceWrapper> lWrapper = rEntry.first;
      const boost::shared_ptr<SensorDevice>& lDevice = lWrapper->getSensorDevice();
      if (!lDevice || dynamic_cast<FilePennix*>(lDevice.get())) continue;
      const bool lPresent =
          std::any_of(lScanned.begin(), lScanned.end(), [&lDevice](const boost::shared_ptr<SensorDevice>& p) {
            // Presence is decided by serial number, because the scan's list may hold a different
            // object for the same device.
            return p && p->getSerialNumber() == lDevice->getSerialNumber();
          });
      if (lPresent) continue;
      KVO_LOG(10, L"Detached:" << *lDevice);
      const bool lRetVal = removeSensorDeviceWrapper(lWrapper, true);
      KVO_ASSERT(lRetVal, "Error: have not been able to remove " << *lDevice << "from the device list!");
      if (lRetVal) {
        lRemoved = true;
        break;
      }
    }
  }

  KVO_LOG(10, L" List of the identified connected devices: ");
  for (const boost::shared_ptr<SensorDevice>& rDevice : lScanned) KVO_LOG(10, *rDevice);
  KVO_LOG(10, L"");

  for (const boost::shared_ptr<SensorDevice>& rDevice : lScanned) {
    if (isVersion20(*rDevice)) {
      // Listed as unusable and given no wrapper, so no page can be made for it.
      lUnusable.push_back(rDevice);
      continue;
    }
    // False for a device that already has a wrapper, which keeps its pages and its own device
    // object; the scanned object is then not used.
    if (addSensorDeviceWrapper(rDevice)) KVO_LOG(10, L"Attached: " << static_cast<const void*>(rDevice.get()));
  }

  if (mVariant.mRestartReaders) {
    for (const boost::shared_ptr<SensorDevice>& rDevice : lWereRunning) {
      // Looked up again because the wrapper may have been removed during the refresh; such a
      // device is skipped.
      const boost::shared_ptr<SensorDeviceWrapper> lWrapper = getSensorDeviceWrapper(*rDevice);
      DeviceReader* lReader = lWrapper ? lWrapper->getSensorDevice()->getDeviceReader() : nullptr;
      if (!lReader || lReader->isRunning()) continue;
      // The reader was closed for the scan, so it is opened before it runs; one that is open
      // already goes straight to run().
      const bool lSuccess = (lReader->isOpen() || lReader->open()) && lReader->run();
      KVO_ASSERT(lSuccess, "Error: cannot run the device " << *lReader);
    }
  }

  // Despite its name, this list receives only the unusable devices; usable ones are in the wrapper
  // map. An existing list is overwritten in place, so holders of the pointer see the new content,
  // and is marked by hand.
  if (const boost::shared_ptr<ConnectedDevices> lConnected = getConnectedDevices()) {
    *lConnected = lUnusable;
    markAsNew(lConnected.get(), true);
  } else {
    setConnectedDevices(boost::make_shared<ConnectedDevices>(lUnusable));
  }
  KVO_LOG(10, L">> WITH SUCCESS");
}

void ApplicationProject::refreshConnectedDevicesWithBusyStatus() {
  wxFrame* lFrame = mFrame ? mFrame->getFrameWindow() : nullptr;
  // Without a main window there is nothing to show progress on, so the refresh runs plain.
  if (!lFrame) {
    refreshConnectedDevices();
    return;
  }
  wxBeginBusyCursor(wxHOURGLASS_CURSOR);
  mFrame->showDeviceScan(true);
  {
    // Disables the program's other top-level windows but not lFrame. The inner block re-enables
    // them before the cursor and the scan display are reset.
    const wxWindowDisabler lDisabler(lFrame);
    refreshConnectedDevices();
  }
  wxEndBusyCursor();
  mFrame->showDeviceScan(false);
}
