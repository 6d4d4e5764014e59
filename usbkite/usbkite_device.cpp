/*
 * Finds USBKite sensors on FTDI ports, opens them and turns their byte stream into filtered
 * three-axis samples that a client polls. A scan fills one static table of entries; the
 * constructor looks its device up there, so a scan has to come first, then sets up the port and
 * starts acquisition, and open() starts the reader thread. The reader passes bytes through a raw
 * ring, the extractor and the filters into three decoded rings. The client empties these under
 * mSamplesMutex, while status codes and counters are shared under mStatusMutex.
 */
#include "usbkite/usbkite_device.h"

#include "usbkite/usbkite_partnumbers.h"

#include "rizazureva/devices/devicedirectory.h"
#include "rizazureva/devices/ftdihelper.h"
#include "rizazureva/devices/sensordevice.h"
#include "rizazureva/foundation/concurrenttask.h"
#include "rizazureva/foundation/log.h"
#include "rizazureva/foundation/unicode.h"

#include <boost/exception/get_error_info.hpp>

#include <pthread.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <exception>
#include <future>
#include <memory>

namespace {

const char sIdentification[] = "USBKite";
// Only the first six characters are compared, so the seventh byte of a reply does not affect its
// acceptance.
const std::size_t sIdentificationChecked = 6;
const std::size_t sIdentificationOffset = 0;
const std::size_t sPartNumberOffset = 15;
const std::size_t sDeviceIdOffset = 23;
// The fields follow one another: the 16-byte id at 23 ends at 39, and nine 4-byte matrix floats
// from 39 end at 75, where the three offset floats begin.
const std::size_t sMatrixOffset = 39;
const std::size_t sOffsetOffset = 75;
const double sBytesPerMs = USBKiteDevice::sSampleRate * USBKiteDevice::sBytesPerSample / 1000.0;

// Builds the value from little-endian bytes whatever the host's order, and needs no alignment. The
// bytes 00 00 80 3F give 0x3F800000, which is 1.0f.
float floatAt(const std::uint8_t* pBytes) {
  const std::uint32_t lBits = static_cast<std::uint32_t>(pBytes[0]) | static_cast<std::uint32_t>(pBytes[1]) << 8 |
                              static_cast<std::uint32_t>(pBytes[2]) << 16 | static_cast<std::uint32_t>(pBytes[3]) << 24;
  float lValue;
  std::memcpy(&lValue, &lBits, sizeof(lValue));
  return lValue;
}

// Runs a layer operation; anything but the layer's own exception becomes
// -1000 "unknown error".
template <typename Body>
void guarded(Body pBody) {
  try {
    pBody();
  } catch (const USBKiteException&) {
    // Rethrown as it is, so the specific code survives nested guarded() calls.
    throw;
  } catch (...) {
    throwUSBKiteException(eUSBKiteUnknown, L"unknown error");
  }
}

void checkFT(FT_STATUS pStatus) {
  if (pStatus != FT_OK) throwUSBKiteException(eUSBKiteUnknown, kvo::FTError2String(pStatus));
}

FT_STATUS writeCommand(FT_HANDLE pHandle, const char* pCommand, DWORD pSize) {
  DWORD lWritten = 0;
  // The driver's write function takes a non-const pointer, hence the cast.
  return kvo::callD2XX(D2XX_DLL::FT_Write, pHandle, static_cast<LPVOID>(const_cast<char*>(pCommand)), pSize,
                       &lWritten);
}

}  // namespace


void throwUSBKiteException(int pCode, const std::wstring& pMessage) {
  throw USBKiteException() << USBKiteErrorInfo(USBKiteExceptionData{pCode, pMessage});
}

int getUSBKiteErrorCode(const USBKiteException& pException) {
  const USBKiteExceptionData* lData = boost::get_error_info<USBKiteErrorInfo>(pException);
  // The pointer is null when the exception carries no data, which then counts as an unknown error.
  return lData ? lData->code : eUSBKiteUnknown;
}

std::wstring getUSBKiteErrorMessage(const USBKiteException& pException) {
  const USBKiteExceptionData* lData = boost::get_error_info<USBKiteErrorInfo>(pException);
  return lData ? lData->message : std::wstring();
}

// Only the device id takes part, so two records with the same id but different part numbers count
// as the same device.
bool deviceInfoLess(const QMPA_DeviceInfo& pA, const QMPA_DeviceInfo& pB) {
  return std::memcmp(pA.deviceId, pB.deviceId, sizeof(pA.deviceId)) < 0;
}

// ---------------------------------------------------------------------------
// Device-information table

DeviceInfoTable& USBKiteDevice::getDeviceInfoTable() {
  static DeviceInfoTable sTable;
  return sTable;
}

// The reference is good until the next scan clears the table.
DeviceEntry& USBKiteDevice::findDeviceEntry(const QMPA_DeviceInfo& pInfo) {
  DeviceInfoTable& rTable = getDeviceInfoTable();
  const DeviceInfoTable::iterator lFound = rTable.lower_bound(pInfo);
  // lower_bound gives the first entry not less than pInfo; it is a match only if pInfo is not less
  // than it either.
  if (lFound == rTable.end() || deviceInfoLess(pInfo, lFound->first))
    throwUSBKiteException(eUSBKiteUnknownDeviceInfo, L"unknow device info");
  return lFound->second;
}

bool USBKiteDevice::isAcceptedReply(const std::uint8_t* pReply) {
  if (std::memcmp(pReply + sIdentificationOffset, sIdentification, sIdentificationChecked) != 0) return false;
  return usbkite::findFirmwarePartNumber(reinterpret_cast<const char*>(pReply + sPartNumberOffset)) != nullptr;
}

// Copies without checking, so callers test the reply with isAcceptedReply() first if that matters.
// The text fields are raw bytes with no terminator added.
QMPA_DeviceInfo USBKiteDevice::makeDeviceInfo(const std::uint8_t* pReply) {
  QMPA_DeviceInfo lInfo;
  std::memcpy(lInfo.firmwarePartNumber, pReply + sPartNumberOffset, sizeof(lInfo.firmwarePartNumber));
  std::memcpy(lInfo.identification, pReply + sIdentificationOffset, sizeof(lInfo.identification));
  lInfo.reserved = 0;
  std::memcpy(lInfo.deviceId, pReply + sDeviceIdOffset, sizeof(lInfo.deviceId));
  return lInfo;
}

// Takes the smallest of the bytes that arrive in the wanted time, those that arrive within the
// read timeout and one USB transfer, but at least sMinBytesPerRead. With 0 ms the first term is 0,
// so the result is that minimum.
unsigned int USBKiteDevice::bytesPerReadForTime(unsigned int pMilliseconds, const DeviceEntry& pEntry) {
  const double a = static_cast<double>(static_cast<std::uint64_t>(pMilliseconds * sBytesPerMs));
  const double b = static_cast<double>(static_cast<std::uint64_t>(pEntry.readTimeoutMs * sBytesPerMs));
  const double lBytes = std::max<double>(sMinBytesPerRead, std::min({a, b, double(pEntry.usbTransferSize)}));
  return static_cast<unsigned int>(lBytes);
}

void USBKiteDevice::retrieveDeviceInfo(FT_HANDLE pHandle, std::uint8_t* pReply) {
  // pReply gets the reply only after every check has passed; after a throw it holds zeros.
  std::fill(pReply, pReply + DeviceEntry::sReplySize, std::uint8_t(0));
  guarded([&] {
    checkFT(kvo::callD2XX(D2XX_DLL::FT_SetBaudRate, pHandle, ULONG(921600)));
    // Bounds each read below to one second, so a silent device cannot hold up the scan.
    checkFT(kvo::callD2XX(D2XX_DLL::FT_SetTimeouts, pHandle, ULONG(1000), ULONG(10)));
    // Bytes left from before would otherwise be taken for the echo.
    checkFT(kvo::callD2XX(D2XX_DLL::FT_Purge, pHandle, ULONG(FT_PURGE_RX | FT_PURGE_TX)));
    checkFT(writeCommand(pHandle, "AD", 2));

    // The device repeats the command before it answers. The echo is read on its own so that the
    // reply starts at offset 0.
    char lEcho[2] = {0, 0};
    DWORD lRead = 0;
    checkFT(kvo::callD2XX(D2XX_DLL::FT_Read, pHandle, static_cast<LPVOID>(lEcho), DWORD(2), &lRead));
    if (lRead != 2 || lEcho[0] != 'A' || lEcho[1] != 'D') throwUSBKiteException(eUSBKiteUnknown, L"wrong echo");

    std::array<std::uint8_t, DeviceEntry::sReplySize> lReply{};
    lRead = 0;
    checkFT(kvo::callD2XX(D2XX_DLL::FT_Read, pHandle, static_cast<LPVOID>(lReply.data()), DWORD(lReply.size()),
                          &lRead));
    // A reply cut short is refused like a wrong one.
    if (lRead != lReply.size() || !isAcceptedReply(lReply.data()))
      throwUSBKiteException(eUSBKiteUnknown, L"wrong identification");
    std::copy(lReply.begin(), lReply.end(), pReply);
  });
}

// The scan's USB devices are identified at the same time, each on a thread
// of its own with its own handle and waits; their entries are stored in scan
// order once all have ended.
void USBKiteDevice::enumerateAllDeviceInfo(unsigned int& rCount) {
  rCount = 0;
  DeviceInfoTable& rTable = getDeviceInfoTable();
  // Emptied before the scan, so records from an earlier scan are no longer found unless their
  // device is identified again.
  rTable.clear();
  try {
    guarded([&] {
      DeviceDirectory::DeviceVector lDevices, lUnidentified;
      DeviceDirectory::scanDevices(lDevices, lUnidentified);
      std::vector<std::future<std::unique_ptr<DeviceEntry>>> lIdentified;  // null: left out
      for (const boost::shared_ptr<SensorDevice>& rDevice : lDevices) {
        const FTDISensorDevice* lUSBDevice = dynamic_cast<const FTDISensorDevice*>(rDevice.get());
        if (!lUSBDevice) continue;  // network devices are not for this library
        // The serial number is captured by value, so the task does not depend on the scan's device
        // objects.
        lIdentified.push_back(kvo::startTask([lSerial = lUSBDevice->getFTDISerialNumber()] {
          std::unique_ptr<DeviceEntry> lEntry;
          kvo::FTAutoOpen lOpen(lSerial, sEnumerationOpenTimeOutMs);
          if (!lOpen.isOpen()) {
            KVO_LOG(10, L"Cannot open the device with S/N=" << lSerial);
            return lEntry;
          }
          kvo::purgeFTDIDevice(lOpen.getHandle(), FT_PURGE_RX | FT_PURGE_TX);
          kvo::resetDeviceByCBUS(lOpen.getHandle());
          // The device has just been reset and gets time to start before the first command is
          // sent.
          kvo::sleep(sStartUpWaitMs);
          lEntry.reset(new DeviceEntry);
          try {
            retrieveDeviceInfo(lOpen.getHandle(), lEntry->reply.data());
          } catch (const USBKiteException& rError) {
            KVO_LOG(10, L"Not a USBKite device: S/N=" << lSerial << L" (" << getUSBKiteErrorMessage(rError) << L")");
            // A device that gives the wrong answer is only left out; it does not make the scan
            // fail.
            lEntry.reset();
            return lEntry;
          }
          lEntry->ftdiSerial = lSerial;
          return lEntry;
        }));
      }
      for (std::future<std::unique_ptr<DeviceEntry>>& rIdentified : lIdentified) {
        // Waits for the task and rethrows an exception stored in it, which ends the whole scan.
        // Going through the futures in order also keeps thread timing from deciding which of two
        // equal ids wins.
        const std::unique_ptr<DeviceEntry> lEntry = rIdentified.get();
        if (!lEntry) continue;
        const QMPA_DeviceInfo lKey = makeDeviceInfo(lEntry->reply.data());
        // emplace() leaves an existing key alone, and the key itself holds fields outside the
        // comparison, so the old entry has to go first.
        rTable.erase(lKey);  // a later device with the same id replaces the earlier one
        rTable.emplace(lKey, *lEntry);
      }
    });
  } catch (const USBKiteException&) {
    // Entries stored before the failure are dropped too, so a failed scan leaves an empty table
    // and a count of 0.
    rTable.clear();
    throw;
  }
  rCount = static_cast<unsigned int>(rTable.size());
}

// The index is a position in the table's order, not in the order of the scan, and may mean another
// device after the next scan.
void USBKiteDevice::getDeviceInfo(unsigned int pIndex, QMPA_DeviceInfo& rInfo) {
  guarded([&] {
    const DeviceInfoTable& rTable = getDeviceInfoTable();
    if (pIndex >= rTable.size())
      throwUSBKiteException(eUSBKiteIndexOutOfBounds, L"index of deviceinfo out of bounds");
    DeviceInfoTable::const_iterator lEntry = rTable.begin();
    std::advance(lEntry, pIndex);
    rInfo = lEntry->first;
  });
}

void USBKiteDevice::getAllDeviceInfo(QMPA_DeviceInfo* pInfos, const unsigned int& rCapacity) {
  guarded([&] {
    const DeviceInfoTable& rTable = getDeviceInfoTable();
    // With a capacity of 4 and two devices, two records are written and the other two are left as
    // they were.
    const std::size_t n = std::min<std::size_t>(rCapacity, rTable.size());
    DeviceInfoTable::const_iterator lEntry = rTable.begin();
    for (std::size_t i = 0; i < n; ++i, ++lEntry) pInfos[i] = lEntry->first;
  });
}

void USBKiteDevice::setAcquisitionTimeToRead(const QMPA_DeviceInfo& pInfo, unsigned int pMilliseconds) {
  guarded([&] {
    DeviceEntry& rEntry = findDeviceEntry(pInfo);
    // Changes the table entry only: a device already constructed keeps its read size, and the next
    // scan starts again with a fresh entry.
    rEntry.bytesPerRead = bytesPerReadForTime(pMilliseconds, rEntry);
  });
}

// ---------------------------------------------------------------------------
// The device object

void USBKiteDevice::setUpPipeline() {
  mDeviceInfoReply.fill(0);
  // The reader asks for mBytesPerRead at a time, so the buffer has ample room for each read.
  mReadBuffer.assign(10 * static_cast<std::size_t>(mBytesPerRead), 0);
  for (CircularBufferInfinite<float>& rRing : mDecodedBuffers) rRing.setSize(sDecodedCapacity);
  mRawBuffer.setSize(sRawCapacity);
  for (IIR& rFilter : mFilters) {
    rFilter.setSampleRate(static_cast<float>(sSampleRate));
    rFilter.setLowPassFrequency(static_cast<float>(sLowPassCornerHz));
    rFilter.setLowPassFilterEnabled(true);
    rFilter.rebuild();
    rFilter.mFilteredSamples.resize(sDecodedCapacity);  // no allocation while streaming
  }
  mStatusValues.assign(2, 0);
  mIsFirstExtraction = true;
}

// Prepares the buffers and filters without a table entry or an FTDI handle, so bytes can be given
// straight to processReadBytes().
USBKiteDevice::USBKiteDevice(PipelineOnly, float pScale) {
  mBytesPerRead = 2048;
  setUpPipeline();
  mExtractorBase.mInverseSensitivity = pScale;
}

USBKiteDevice::USBKiteDevice(const QMPA_DeviceInfo& pInfo) {
  const DeviceEntry& rEntry = findDeviceEntry(pInfo);
  mBytesPerRead = rEntry.bytesPerRead;
  const std::wstring lSerial = rEntry.ftdiSerial;
  const unsigned int lTransferSize = rEntry.usbTransferSize;
  const unsigned int lReadTimeOut = rEntry.readTimeoutMs;
  try {
    setUpPipeline();
    mDeviceInfoReply = rEntry.reply;
  } catch (...) {
    throwUSBKiteException(eUSBKiteUnknown, L"unknown error");
  }

  mFtdiHandle = kvo::openFTDIDevice(lSerial, sOpenTimeOutMs);
  // Any failure to open the port within the time allowed is reported as already open.
  if (!mFtdiHandle) throwUSBKiteException(eUSBKiteAlreadyOpen, L"already open");
  try {
    kvo::callD2XX(D2XX_DLL::FT_SetDataCharacteristics, mFtdiHandle, FT_BITS_8, FT_STOP_BITS_1, FT_PARITY_NONE);
    kvo::callD2XX(D2XX_DLL::FT_SetFlowControl, mFtdiHandle, FT_FLOW_NONE, UCHAR(0), UCHAR(0));
    kvo::callD2XX(D2XX_DLL::FT_SetUSBParameters, mFtdiHandle, ULONG(lTransferSize), ULONG(65536));
    // This timeout also limits how long the reader can sit in one read before it looks at
    // mIsStopping again.
    kvo::callD2XX(D2XX_DLL::FT_SetTimeouts, mFtdiHandle, ULONG(lReadTimeOut), ULONG(10));
    // The chip then passes on a partly filled buffer after 1 ms, which keeps short reads from
    // waiting.
    kvo::callD2XX(D2XX_DLL::FT_SetLatencyTimer, mFtdiHandle, UCHAR(1));
    if (kvo::callD2XX(D2XX_DLL::FT_SetBaudRate, mFtdiHandle, ULONG(921600)) != FT_OK)
      throwUSBKiteException(eUSBKiteCommunication, L"communication error changing baudrate");
    kvo::purgeFTDIDevice(mFtdiHandle, FT_PURGE_TX);
    // The device streams from here on, before open() is called; the reader discards what has
    // arrived by the time it starts.
    if (writeCommand(mFtdiHandle, "AC", 2) != FT_OK)
      throwUSBKiteException(eUSBKiteCommunication, L"communication error starting acquisition");
    kvo::purgeFTDIDevice(mFtdiHandle, FT_PURGE_TX);

    // The part number of the record passed, not of the stored key.
    const usbkite::FirmwarePartNumber* lPart = usbkite::findFirmwarePartNumber(pInfo.firmwarePartNumber);
    if (!lPart) throwUSBKiteException(eUSBKiteUnknown, L"Unrecognized firmware part number");
    const float f = usbkite::countsPerMetrePerSecondSquared(lPart->mSensitivity);
    mExtractorBase.mSensitivity = f;
    mExtractorBase.mInverseSensitivity = 1.0f / f;

    kvo::Matrix3<float> lMatrix(true);
    // Reads nine consecutive floats: i = 0 is at offset 39 and i = 8 at 39 + 32 = 71.
    for (unsigned int i = 0; i < 9; ++i) lMatrix.m[i] = floatAt(mDeviceInfoReply.data() + sMatrixOffset + 4 * i);
    mExtractorBase.setCalibrationMatrix(lMatrix);
    mExtractorBase.setOffset(kvo::Vector3<float>(floatAt(mDeviceInfoReply.data() + sOffsetOffset),
                                                 floatAt(mDeviceInfoReply.data() + sOffsetOffset + 4),
                                                 floatAt(mDeviceInfoReply.data() + sOffsetOffset + 8)));
    mIsFirstExtraction = true;
  } catch (const USBKiteException&) {
    // The destructor does not run when a constructor throws, so the handle has to be closed here.
    closeHandleQuietly();
    throw;
  } catch (...) {
    closeHandleQuietly();
    throwUSBKiteException(eUSBKiteUnknown, L"unknown error");
  }
  KVO_LOG(15, L"USBKite S/N=" << lSerial << L" streaming, " << mBytesPerRead << L" bytes per read");
}

USBKiteDevice::~USBKiteDevice() {
  // A reader still running (the library unloaded without close) would use
  // the members after they are gone: end it first.
  if (mThread && mThread->joinable()) {
    mIsStopping = true;
    try {
      // A destructor must not throw, so a failed join is swallowed.
      mThread->join();
    } catch (...) {
    }
  }
  // Comes after the join, so the reader can no longer be using the handle.
  closeHandleQuietly();
}

void USBKiteDevice::closeHandleQuietly() {
  if (mFtdiHandle) kvo::callD2XX(D2XX_DLL::FT_Close, mFtdiHandle);
  // Setting the handle to null makes a second call do nothing, as when the destructor runs after
  // close().
  mFtdiHandle = nullptr;
}

void USBKiteDevice::open() {
  if (mIsOpen) throwUSBKiteException(eUSBKiteAlreadyOpen, L"device already open");
  guarded([&] {
    // Has to be cleared before the thread starts, or a stop left from before would end the new
    // reader at once.
    mIsStopping = false;
    if (mThread && mThread->joinable()) mThread->join();  // a reader that ended itself
    mThread = boost::make_shared<boost::thread>([this] { executeDataReaderThread(); });
    // The reader sets mIsOpen before it arrives at the barrier, so a close() right after open()
    // returns is not refused.
    mStartBarrier.wait();
  });
}

void USBKiteDevice::close() {
  if (!mIsOpen) throwUSBKiteException(eUSBKiteCommunication, L"");
  guarded([&] {
    mIsStopping = true;
    // The reader must be gone before the port is purged and closed, since it reads from the same
    // handle.
    if (mThread && mThread->joinable()) mThread->join();
    // Set before the device calls, so if one of them fails the device still counts as closed. The
    // handle then stays set and the destructor closes it.
    mIsOpen = false;
    if (kvo::purgeFTDIDevice(mFtdiHandle, FT_PURGE_RX | FT_PURGE_TX) != FT_OK)
      throwUSBKiteException(eUSBKiteCommunication, L"communication error purging tx e rx buffers!");
    if (writeCommand(mFtdiHandle, "S", 1) != FT_OK)
      throwUSBKiteException(eUSBKiteCommunication, L"communication error stopping acquisition");
    if (kvo::purgeFTDIDevice(mFtdiHandle, FT_PURGE_TX) != FT_OK)
      throwUSBKiteException(eUSBKiteCommunication, L"communication error purging tx buffers!");
    const FT_STATUS lStatus = kvo::callD2XX(D2XX_DLL::FT_Close, mFtdiHandle);
    // Cleared before the status is checked, so the destructor does not close the same handle again
    // after a failure.
    mFtdiHandle = nullptr;
    if (lStatus != FT_OK) throwUSBKiteException(eUSBKiteCommunication, L"communication error closing the device");
  });
}

// pSamples needs room for three floats per requested sample. While the lock is held the reader
// does not wait; it leaves its bytes in the raw ring.
void USBKiteDevice::getSamples(float* pSamples, unsigned int& rCount) {
  guarded([&] {
    boost::recursive_mutex::scoped_lock lLock(mSamplesMutex);
    const std::size_t n = std::min<std::size_t>(rCount, mDecodedBuffers[0].size());
    for (unsigned int lAxis = 0; lAxis < 3; ++lAxis) {
      const CircularBuffer<float>& rRing = mDecodedBuffers[lAxis];
      const float* lStorage = rRing.getStorage();
      std::size_t lSlot = rRing.getStart();
      for (std::size_t i = 0; i < n; ++i) {
        // The axes are interleaved: axis 1 of sample 2 goes to 3 * 2 + 1 = 7.
        pSamples[3 * i + lAxis] = lStorage[lSlot];
        // The samples may run over the end of the storage: with 8 slots and a start at 6, the
        // order is 6, 7, 0.
        if (++lSlot == rRing.getSize()) lSlot = 0;
      }
    }
    // All three rings drop the same number, which keeps their samples aligned.
    for (CircularBufferInfinite<float>& rRing : mDecodedBuffers) rRing.popFront(n);
    rCount = static_cast<unsigned int>(n);
  });
}

void USBKiteDevice::getSampleCount(unsigned int& rCount) {
  guarded([&] {
    boost::recursive_mutex::scoped_lock lLock(mSamplesMutex);
    rCount = static_cast<unsigned int>(mDecodedBuffers[0].size());
  });
}

// A code already waiting is not queued again, so the queue stays short even if the client never
// polls. Three sync losses between two polls give one code, while the counter goes up with each.
void USBKiteDevice::pushStatus(int pStatus) {
  boost::recursive_mutex::scoped_lock lLock(mStatusMutex);
  if (std::find(mStatusQueue.begin(), mStatusQueue.end(), pStatus) == mStatusQueue.end())
    mStatusQueue.push_back(pStatus);
}

// Hands out the oldest code and removes it; once removed, the same code can be queued again.
void USBKiteDevice::getStatus(int& rStatus) {
  boost::recursive_mutex::scoped_lock lLock(mStatusMutex);
  if (mStatusQueue.empty()) {
    rStatus = QMPA_STATUS_NONE;
    return;
  }
  rStatus = mStatusQueue.front();
  mStatusQueue.pop_front();
}

void USBKiteDevice::getStatusValue(int pIndex, int& rValue) {
  boost::recursive_mutex::scoped_lock lLock(mStatusMutex);
  // Two counters: another index is refused rather than read past them.
  if (pIndex < 0 || static_cast<std::size_t>(pIndex) >= mStatusValues.size())
    throwUSBKiteException(eUSBKiteIndexOutOfBounds, L"index of status value out of bounds");
  // Reading does not reset the counter, so a client finds new losses by comparing with its last
  // value.
  rValue = mStatusValues[static_cast<std::size_t>(pIndex)];
}

// ---------------------------------------------------------------------------
// Reader thread

void USBKiteDevice::executeDataReaderThread() {
  // The highest normal priority: a nicer value where the process may take
  // one; the result does not matter.
  (void)::setpriority(PRIO_PROCESS, static_cast<id_t>(::syscall(SYS_gettid)), -10);
  mIsOpen = true;
  mStartBarrier.wait();
  try {
    dataReaderThread();
  } catch (...) {
    // Nothing may leave the thread; the stream simply ends.
    KVO_LOG(10, L"Error: the USBKite reader thread failed");
  }
  // mIsOpen stays true even when the reader ended by itself, so close() is still accepted and
  // shuts the device down.
  mIsStopping = false;
}

void USBKiteDevice::dataReaderThread() {
  // Drops what piled up since the constructor started acquisition. The stream may therefore begin
  // in the middle of a packet.
  kvo::purgeFTDIDevice(mFtdiHandle, FT_PURGE_RX);
  while (!mIsStopping) {
    // The silence is timed from the reader's first pass, so a long wait between construction and
    // open() does not count as missing data.
    if (!mHasReceivedTime) {
      mLastTimeReceivedData = Clock::now();
      mHasReceivedTime = true;
    }
    DWORD lReceived = 0;
    const FT_STATUS lStatus = kvo::callD2XX(D2XX_DLL::FT_Read, mFtdiHandle, static_cast<LPVOID>(mReadBuffer.data()),
                                            DWORD(mBytesPerRead), &lReceived);
    // A read error is treated like an empty read: both are tolerated until the time without data
    // exceeds sNoDataTimeOut.
    if (lStatus != FT_OK || lReceived == 0) {
      if (Clock::now() - mLastTimeReceivedData > sNoDataTimeOut) {
        mIsStopping = true;
        pushStatus(QMPA_STATUS_NO_DATA);
        KVO_LOG(10, L"No data from the USBKite for more than 5 s: reader stopped");
      }
      continue;
    }
    mLastTimeReceivedData = Clock::now();
    processReadBytes(mReadBuffer.data(), std::min<std::size_t>(lReceived, mReadBuffer.size()));
  }
}

void USBKiteDevice::processReadBytes(const std::uint8_t* pBytes, std::size_t pCount) {
  // Written before the lock is tried, so the bytes are kept even if this pass cannot decode them;
  // a later pass takes them up.
  mRawBuffer.write(pBytes, pCount);
  boost::unique_lock<boost::recursive_mutex> lLock(mSamplesMutex, boost::try_to_lock);
  if (!lLock.owns_lock()) return;  // the client holds the rings: the bytes wait

  const QuillmeterExtractorBase::RingOutputs lOutputs = {&mDecodedBuffers[0], &mDecodedBuffers[1],
                                                         &mDecodedBuffers[2]};
  std::size_t lConsumed = 0, lDiscardedInitial = 0, lDiscarded = 0;
  std::size_t n = extractSamples(mRawBuffer, lOutputs, lConsumed, lDiscardedInitial, lDiscarded);
  // The extractor can report more samples than the rings hold. Only those still present can be
  // filtered, so the count is cut to the ring's size.
  n = std::min(n, mDecodedBuffers[0].size());
  if (n > 0)
    for (unsigned int lAxis = 0; lAxis < 3; ++lAxis) filterNewest(mFilters[lAxis], mDecodedBuffers[lAxis], n);
  if (mIsFilterSettling) {
    // Samples are dropped until the filter has seen as many as it has taps, and always by whole
    // passes. With 100 taps and passes of 60, the first two passes are cleared (60, then 120) and
    // the third is the first one kept.
    mSettlingSampleCount += static_cast<unsigned int>(n);
    for (CircularBufferInfinite<float>& rRing : mDecodedBuffers) rRing.clear();
    if (mSettlingSampleCount >= static_cast<unsigned int>(mFilters[0].getTapCount())) mIsFilterSettling = false;
  }
  // A full ring that yields nothing could stay stuck, so it is emptied. Otherwise only the
  // consumed bytes go, and an incomplete packet at the end waits for its remainder.
  if (n == 0 && mRawBuffer.isFull())
    mRawBuffer.clear();  // a whole ring without one packet: start afresh
  else
    mRawBuffer.popFront(std::min(lConsumed, mRawBuffer.size()));
}

std::size_t USBKiteDevice::extractSamples(CircularBuffer<unsigned char>& rRaw,
                                          const QuillmeterExtractorBase::RingOutputs& pOutputs, std::size_t& rConsumed,
                                          std::size_t& rDiscardedInitial, std::size_t& rDiscarded) {
  const std::size_t n = mExtractorBase.extractPOST30(rRaw, pOutputs, rConsumed, &rDiscardedInitial, &rDiscarded);
  // Bytes skipped in the first extraction are expected, because reading can start inside a packet;
  // only later ones count as a lost sync.
  if (rDiscardedInitial + rDiscarded > 0 && !mIsFirstExtraction) {
    // Held over both changes, so a client that receives the code also finds the counter raised.
    // pushStatus() locks the same mutex again, which works because it is recursive.
    boost::recursive_mutex::scoped_lock lLock(mStatusMutex);
    pushStatus(QMPA_STATUS_SYNC_LOST);
    // Counts extractions with a loss, not bytes: five bytes skipped in one pass add 1.
    ++mStatusValues[1];
  }
  mIsFirstExtraction = false;
  return n;
}

// pCount must lie between 1 and the ring's size, or the subtraction below gives a wrong range;
// processReadBytes() sees to both.
void USBKiteDevice::filterNewest(IIR& rFilter, CircularBuffer<float>& rRing, std::size_t pCount) {
  CircularBuffer<float>::ArrayRanges lRanges;
  // Both ends are inclusive: with 100 samples in the ring and 10 new ones, the range is 90 to 99.
  // Older samples are already filtered and must not go through again.
  if (!rRing.retrieveArrayRanges(rRing.size() - pCount, rRing.size() - 1, lRanges)) return;
  // The range may wrap round the storage's end and then comes in two pieces. The older one goes
  // first, so that the filter sees the samples in time order.
  rFilter.filterInplace(lRanges.mFirstStart, static_cast<unsigned int>(lRanges.mFirstCount));
  if (lRanges.mSecondCount > 0)
    rFilter.filterInplace(lRanges.mSecondStart, static_cast<unsigned int>(lRanges.mSecondCount));
}
