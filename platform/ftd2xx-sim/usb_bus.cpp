/*
 * Simulates FTDI serial converters inside the process and keeps the bus that lists, opens and
 * closes them. Listing and opening first bring the converters in line with the device file; an
 * open then yields a handle that leads back to its converter. No thread here moves bytes: calls
 * such as read and write first pump what the engine has sent by the current time into the receive
 * queue. Bus methods take a converter's mutex while holding the bus's own, so taking them in the
 * reverse order could deadlock.
 */
#include "usb_bus.h"

#include "sim_bootloader.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

namespace qmsim {

UsbConverter::UsbConverter(const DeviceConfig& pConfig, std::uint32_t pLocation)
    : mConfig(pConfig),
      mLocation(pLocation),
      mEngine(withBootLoader(createEngine(pConfig, Clock::now()), pConfig)),
      mOpen(false),
      mDetached(false),
      mHostRate(9600),
      mReadTimeoutMs(0),
      mWriteTimeoutMs(0),
      mResetHeld(false) {}

void UsbConverter::setOpen(bool pOpen) {
  std::lock_guard<std::mutex> lLock(mMutex);
  mOpen = pOpen;
  mChanged.notify_all();
  if (pOpen) {
    // A fresh handle starts with the driver's defaults and an empty queue.
    pump(Clock::now());
    // Pumping first takes out of the engine what it sent while the converter was closed; clearing
    // alone would leave those bytes to turn up in the first read.
    mQueue.clear();
    mHostRate = 9600;
    if (mEngine) mEngine->setHostLineRate(mHostRate);
    mReadTimeoutMs = 0;
    mWriteTimeoutMs = 0;
  }
}

void UsbConverter::setDetached() {
  std::lock_guard<std::mutex> lLock(mMutex);
  mDetached = true;
  mChanged.notify_all();
}

void UsbConverter::pump(Clock::time_point pNow) {
  if (!mEngine) return;
  mScratch.clear();
  mEngine->transmit(pNow, mScratch);
  // The engine has been drained by now, so bytes sent while the reset line is held are dropped,
  // not saved for later.
  if (mResetHeld || mScratch.empty()) return;
  const bool lGarbled = mEngine->getLineRate() != mHostRate;
  for (std::uint8_t lByte : mScratch) {
    if (mQueue.size() >= sMaxQueuedBytes) break;  // overrun: newer bytes are lost
    // Multiplying by an odd number, adding and XOR-ing maps the 256 byte values one to one, so
    // garbling is repeatable: 0x00 becomes 0x35 ^ 0xC3 = 0xF6, and 0x01 becomes 0x3C ^ 0xC3 =
    // 0xFF.
    mQueue.push_back(lGarbled ? static_cast<std::uint8_t>((lByte * 7u + 0x35u) ^ 0xC3u) : lByte);
  }
}

FT_STATUS UsbConverter::setBaudRate(ULONG pRate) {
  std::lock_guard<std::mutex> lLock(mMutex);
  if (mDetached) return FT_IO_ERROR;
  if (pRate == 0 || pRate > 3000000) return FT_INVALID_BAUD_RATE;
  // Bytes sent up to now must be judged at the old rate, so this comes before the change.
  pump(Clock::now());
  mHostRate = pRate;
  if (mEngine) mEngine->setHostLineRate(pRate);
  mChanged.notify_all();
  return FT_OK;
}

FT_STATUS UsbConverter::setTimeouts(ULONG pReadMs, ULONG pWriteMs) {
  std::lock_guard<std::mutex> lLock(mMutex);
  if (mDetached) return FT_IO_ERROR;
  mReadTimeoutMs = pReadMs;
  mWriteTimeoutMs = pWriteMs;
  return FT_OK;
}

FT_STATUS UsbConverter::setBitMode(UCHAR pMask, UCHAR pMode) {
  std::lock_guard<std::mutex> lLock(mMutex);
  if (mDetached) return FT_IO_ERROR;
  const Clock::time_point lNow = Clock::now();
  pump(lNow);
  // CBUS bit-bang: high nibble = output pins, low nibble = their levels.
  // The sensor's reset line is CBUS3: held while it is an output driven low.
  bool lHeld = false;
  // Only bits 7 and 3 count: mask 0x80 makes the pin a low output and holds the reset, 0x88 drives
  // it high and releases it, 0x00 leaves it an input. Any other mode releases it too.
  if (pMode == FT_BITMODE_CBUS_BITBANG) lHeld = (pMask & 0x80u) && !(pMask & 0x08u);
  // Both edges restart the engine, going into reset and coming out; repeating the same state does
  // not disturb it.
  if (lHeld != mResetHeld && mEngine) mEngine->restart(lNow);
  mResetHeld = lHeld;
  mChanged.notify_all();
  return FT_OK;
}

FT_STATUS UsbConverter::purge(ULONG pMask) {
  std::lock_guard<std::mutex> lLock(mMutex);
  if (mDetached) return FT_IO_ERROR;
  pump(Clock::now());
  // Bytes due by now were pumped just before, so they go as well and cannot show up in the next
  // read.
  if (pMask & FT_PURGE_RX) mQueue.clear();
  return FT_OK;
}

FT_STATUS UsbConverter::write(const std::uint8_t* pData, DWORD pSize, DWORD& rWritten) {
  std::lock_guard<std::mutex> lLock(mMutex);
  rWritten = 0;
  if (mDetached) return FT_IO_ERROR;
  const Clock::time_point lNow = Clock::now();
  pump(lNow);
  // Bytes at a rate the device does not run at are noise to it.
  if (mEngine && !mResetHeld && mEngine->getLineRate() == mHostRate) mEngine->receive(pData, pSize, lNow);
  rWritten = pSize;
  mChanged.notify_all();
  return FT_OK;
}

FT_STATUS UsbConverter::read(std::uint8_t* pData, DWORD pSize, DWORD& rRead) {
  rRead = 0;
  std::unique_lock<std::mutex> lLock(mMutex);
  const Clock::time_point lDeadline = Clock::now() + std::chrono::milliseconds(mReadTimeoutMs);
  for (;;) {
    if (mDetached) return FT_IO_ERROR;
    const Clock::time_point lNow = Clock::now();
    pump(lNow);
    while (rRead < pSize && !mQueue.empty()) {
      pData[rRead++] = mQueue.front();
      mQueue.pop_front();
    }
    // A short read is FT_OK too, so the caller has to look at rRead: asking for 10 bytes with 4
    // there at the deadline gives 4.
    if (rRead == pSize || lNow >= lDeadline) return FT_OK;
    Clock::time_point lWake = lDeadline;
    if (mEngine && !mResetHeld) lWake = std::min(lWake, mEngine->whenSent(pSize - rRead, lNow));
    // Releases the mutex while asleep, so other threads can write or change the line. Any wake-up,
    // even a spurious one, just runs the loop again against the same deadline.
    mChanged.wait_until(lLock, lWake);
  }
}

DWORD UsbConverter::queuedBytes() {
  std::lock_guard<std::mutex> lLock(mMutex);
  pump(Clock::now());
  return static_cast<DWORD>(mQueue.size());
}

UsbBus& UsbBus::instance() {
  // Never deleted, so no destructor runs at exit under threads that still use the bus.
  static UsbBus* sBus = new UsbBus();  // lives until the process ends
  return *sBus;
}

namespace {

std::string deviceFileFromEnvironment() {
  const char* lPath = std::getenv("QM_SIM_DEVICES");
  return lPath ? lPath : "";
}

}  // namespace

UsbBus::UsbBus() : mDeviceFile(deviceFileFromEnvironment()) {}

std::string UsbBus::getDeviceFile() {
  std::lock_guard<std::mutex> lLock(mMutex);
  return mDeviceFile;
}

void UsbBus::refresh() {
  const std::string lPath = deviceFileFromEnvironment();
  {
    std::lock_guard<std::mutex> lLock(mMutex);
    mDeviceFile = lPath;
  }
  std::string lSource = lPath;
  std::string lText;
  if (!lPath.empty()) {
    std::ifstream lFile(lPath, std::ios::binary);
    if (lFile) {
      std::ostringstream lContent;
      lContent << lFile.rdbuf();
      lText = lContent.str();
    } else {
      std::fprintf(stderr, "qmsim: cannot read the device file %s\n", lPath.c_str());
    }
  }
  lSource += '\n';
  lSource += lText;
  std::lock_guard<std::mutex> lLock(mMutex);
  if (mLoaded && lSource == mSource) return;
  mLoaded = true;
  mSource = lSource;
  std::vector<std::string> lErrors;
  const std::vector<DeviceConfig> lConfigs = parseDeviceConfigs(lText, lErrors);
  std::vector<std::shared_ptr<UsbConverter>> lConverters;
  for (const DeviceConfig& lConfig : lConfigs) {
    if (lConfig.mTransport != "usb") continue;  // Wi-Fi modules: sim_wifi.cpp
    auto lSame = std::find_if(mConverters.begin(), mConverters.end(), [&](const std::shared_ptr<UsbConverter>& c) {
      return c->getConfig().mCanonical == lConfig.mCanonical;
    });
    if (lSame != mConverters.end()) {
      lConverters.push_back(*lSame);
      // A matched converter leaves the old list, so two identical sections cannot claim the same
      // one, and what remains after the loop is what was unplugged.
      mConverters.erase(lSame);
      continue;
    }
    auto lConverter = std::make_shared<UsbConverter>(lConfig, mNextLocation++);
    if (!lConverter->hasEngine()) {
      lErrors.push_back("section [" + lConfig.mSection + "]: unknown model \"" + lConfig.mModel + "\"");
      continue;
    }
    lConverters.push_back(lConverter);
  }
  // An open handle still owns its converter through mHandles, so reads and writes on it answer
  // FT_IO_ERROR and do not touch freed memory.
  for (const auto& lGone : mConverters) lGone->setDetached();  // unplugged
  mConverters = lConverters;
  for (const std::string& lError : lErrors) std::fprintf(stderr, "qmsim: %s\n", lError.c_str());
}

DWORD UsbBus::createList() {
  // Must come before the lock: refresh() takes the same non-recursive mutex.
  refresh();
  std::lock_guard<std::mutex> lLock(mMutex);
  mListed = mConverters;
  return static_cast<DWORD>(mListed.size());
}

DWORD UsbBus::fillList(FT_DEVICE_LIST_INFO_NODE* pNodes, DWORD pCapacity) {
  std::lock_guard<std::mutex> lLock(mMutex);
  const DWORD lCount = std::min<DWORD>(pCapacity, static_cast<DWORD>(mListed.size()));
  for (DWORD i = 0; i < lCount; ++i) {
    const UsbConverter& lConverter = *mListed[i];
    FT_DEVICE_LIST_INFO_NODE& rNode = pNodes[i];
    // Zeroing supplies the null handle of a device that is not open, and the terminators that
    // strncpy leaves out when a text fills its limit.
    std::memset(&rNode, 0, sizeof(rNode));
    const bool lBusy = lConverter.getConfig().mFault == Fault::Busy;
    rNode.Flags = (lConverter.isOpen() || lBusy) ? FT_FLAGS_OPENED : 0u;
    rNode.Type = FT_DEVICE_232R;
    rNode.ID = 0x04036001u;
    rNode.LocId = lConverter.getLocation();
    std::strncpy(rNode.SerialNumber, lConverter.getConfig().mFtdiSerial.c_str(), sizeof(rNode.SerialNumber) - 1);
    std::strncpy(rNode.Description, lConverter.getConfig().mDescription.c_str(), sizeof(rNode.Description) - 1);
    for (const auto& lEntry : mHandles)
      if (lEntry.second == mListed[i]) rNode.ftHandle = lEntry.first;
  }
  return lCount;
}

FT_STATUS UsbBus::open(const std::string& pKey, DWORD pFlags, FT_HANDLE& rHandle) {
  rHandle = nullptr;
  if (pFlags != FT_OPEN_BY_SERIAL_NUMBER && pFlags != FT_OPEN_BY_DESCRIPTION) return FT_NOT_SUPPORTED;
  refresh();
  std::lock_guard<std::mutex> lLock(mMutex);
  for (const auto& lConverter : mConverters) {
    const DeviceConfig& lConfig = lConverter->getConfig();
    const std::string& lKey = pFlags == FT_OPEN_BY_SERIAL_NUMBER ? lConfig.mFtdiSerial : lConfig.mDescription;
    if (lKey != pKey) continue;
    if (lConverter->isOpen() || lConfig.mFault == Fault::Busy) return FT_DEVICE_NOT_OPENED;
    lConverter->setOpen(true);
    // Numbers count up and are not handed out again after a close: the first handle is 0x51000,
    // the next 0x51001.
    rHandle = reinterpret_cast<FT_HANDLE>(mNextHandle++);
    mHandles[rHandle] = lConverter;
    return FT_OK;
  }
  return FT_DEVICE_NOT_FOUND;
}

FT_STATUS UsbBus::close(FT_HANDLE pHandle) {
  std::lock_guard<std::mutex> lLock(mMutex);
  auto lFound = mHandles.find(pHandle);
  if (lFound == mHandles.end()) return FT_INVALID_HANDLE;
  lFound->second->setOpen(false);
  mHandles.erase(lFound);
  return FT_OK;
}

// The shared pointer keeps the converter alive for a call in progress, such as a waiting read(),
// even if another thread closes the handle; an unknown handle gives null.
std::shared_ptr<UsbConverter> UsbBus::find(FT_HANDLE pHandle) {
  std::lock_guard<std::mutex> lLock(mMutex);
  auto lFound = mHandles.find(pHandle);
  return lFound == mHandles.end() ? nullptr : lFound->second;
}

}  // namespace qmsim
