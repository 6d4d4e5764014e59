/*
 * Reads a sensor's 5-byte packets through the FTDI D2XX driver and turns them into decoded samples
 * for the plug-ins. A device is bound first, then open() sets up the link, run() sends the start
 * command and dataReaderThread() loops until stopping is set. Each pass moves bytes from the
 * reading buffer to the raw ring buffer, decodes them into the per-axis buffers and notifies the
 * plug-ins. Test modes replace part of that path: 1 and 2 invent the packets, 3 invents the
 * decoded samples. The two kvo functions work on what they are handed, so they do not depend on
 * the USB reader class.
 */
#include "rizazureva/acquisition/usbreader.h"

#include "rizazureva/devices/ftdihelper.h"
#include "rizazureva/devices/quillmetercommunicationhelper.h"
#include "rizazureva/devices/sensordevice.h"
#include "rizazureva/foundation/globalsetting.h"
#include "rizazureva/foundation/log.h"
#include "rizazureva/foundation/misc.h"
#include "rizazureva/foundation/unicode.h"

#include <boost/date_time/posix_time/posix_time.hpp>

#include <cmath>
#include <exception>

namespace kvo {

void decodeLiveRawBuffer(DeviceReader& rReader, QuillmeterExtractorBase& rExtractor, SensorDevice* pDevice,
                         unsigned pSineSamples, bool pSineInDouble) {
  // Looked up again on each call, so a changed setting takes effect while streaming; an empty
  // setting matches no device.
  const std::wstring lLogSerial = GlobalSetting::get()->getExtractorLogSerialNumber();
  rExtractor.setLogging(pDevice && !lLogSerial.empty() && lLogSerial == pDevice->getSerialNumber());

  // The raw lock is waited for but the decoded one is only tried, so a plug-in holding the decoded
  // data cannot stall the reading thread. Giving up here loses nothing, since no byte has been
  // popped yet.
  CircularBuffer<unsigned char>* lRaw = rReader.mRawBuffer.get();
  CircularBuffer<float>* lX = rReader.mDecodedBufferPointers[0];
  if (!lRaw || !lX) return;
  boost::unique_lock<boost::recursive_mutex> lRawLock(*lRaw->getMutex());
  boost::unique_lock<boost::recursive_mutex> lDecoded(*lX->getMutex(), boost::try_to_lock);
  if (!lDecoded.owns_lock()) return;  // the bytes wait for the next cycle

  const std::size_t lBefore = lX->size();
  std::size_t lSamples = 0, lProcessed = 0;
  // Mode 3 writes the same five sine periods, amplitude 10, to every axis. The real bytes are
  // still consumed, all but the last one: 100 waiting bytes pop 99. The test for zero keeps the
  // unsigned size from wrapping on an empty buffer.
  if (rReader.getTestSignalMode() == 3) {
    for (unsigned i = 0; i < pSineSamples; ++i) {
      float lValue;
      if (pSineInDouble) {
        lValue = static_cast<float>(std::sin(2.0 * 3.14159265358979323846 * i * 5.0 / pSineSamples) * 10.0);
      } else {
        lValue = std::sin(2.0f * 3.14159265f * static_cast<float>(i) * 5.0f / static_cast<float>(pSineSamples)) *
                 10.0f;
      }
      for (CircularBuffer<float>* lBuffer : rReader.mDecodedBufferPointers) lBuffer->push_back(lValue);
    }
    lSamples = pSineSamples;
    lProcessed = lRaw->size() == 0 ? 0 : lRaw->size() - 1;
  } else {
    std::size_t lInitial = 0, lLater = 0;
    lSamples = rExtractor.extractPOST30(*lRaw, rReader.mDecodedBufferPointers, lProcessed, &lInitial, &lLater);
  }
  // Compares the samples produced with the growth of the X buffer; the difference is what did not
  // fit. Both locks are still held, so no one else can change the size in between.
  rReader.countRefusedSamples(lSamples, lX->size() - lBefore);
  if (rReader.isDecodedDataLoggingActive()) rReader.writeDecodedDataLogging();
  // A full raw buffer that yields no sample would leave no room for new bytes and never recover,
  // so it is emptied. Otherwise only the processed bytes go, and an incomplete packet stays for
  // the next call.
  if (lSamples == 0 && lRaw->isFull()) {
    lRaw->clear();
  } else {
    const bool lSuccess = lRaw->popFront(lProcessed);
    KVO_ASSERT(lSuccess, "Bug : eat operation failed on the circular_buffer!");
  }
}

// Fills the buffer with a random number of whole packets and returns their size in bytes. Dividing
// the draw by 5 rounds down, so a draw of 4096 gives 819 packets, 4095 bytes, and no packet runs
// past the draw.
std::uint32_t generateTestPackets(std::vector<unsigned char>& rBuffer, std::uint32_t pMode, float pSampleRate,
                                  std::uint16_t& rCounter, bool& rToggle) {
  const unsigned lDraw = Math<unsigned int>::random(0, static_cast<unsigned>(rBuffer.size()), 0);
  const std::uint32_t lPackets = lDraw / 5;
  for (std::uint32_t p = 0; p < lPackets; ++p) {
    // Mode 1 holds one value for the whole call and the other for the next, a square wave; the
    // increment below is overwritten. In mode 2 the counter runs on as a ramp, of which the low 12
    // bits are used, so it repeats every 4096 packets.
    if (pMode == 1) rCounter = rToggle ? 0x0F01 : 0x00FF;
    const unsigned hi = (rCounter >> 8) & 0x0F, lo = rCounter & 0xFF;
    unsigned char* b = &rBuffer[5 * p];
    // All three axes carry the same 12-bit value, so the check nibble is three times the sum of
    // its two parts, modulo 16. For 0x00FF that is 765 % 16 = 13, and the packet becomes D0 FF 0F
    // F0 FF.
    b[0] = static_cast<unsigned char>(hi | (((3 * (hi + lo)) % 16) << 4));
    b[1] = static_cast<unsigned char>(lo);
    b[2] = static_cast<unsigned char>((rCounter >> 4) & 0xFF);
    b[3] = static_cast<unsigned char>(hi | ((lo & 0x0F) << 4));
    b[4] = static_cast<unsigned char>(lo);
    ++rCounter;
  }
  rToggle = !rToggle;
  const std::uint32_t lBytes = 5 * lPackets;
  // Waits as long as a real device would need for these packets: 819 at 8192 per second take 99
  // ms. A rate of zero skips the wait and the division.
  if (pSampleRate > 0.0f) sleep(static_cast<unsigned>(static_cast<double>(lPackets) / pSampleRate * 1000.0));
  return lBytes;
}

}  // namespace kvo

namespace {

// Kept at file scope rather than in a reader, so the test pattern carries on across runs instead
// of starting over.
std::uint16_t sUSBTestCounter = 0;
bool sUSBTestToggle = false;

}  // namespace

QuillmeterReader::QuillmeterReader()
    : mSensorDevice(nullptr),
      mDeviceHandle(nullptr),
      mBytesToRead(0),
      mLastDataTime(boost::posix_time::microsec_clock::local_time()) {
  // In milliseconds; dataReaderThread() compares the silence since mLastDataTime with it.
  mNoDataTimeOut = 4000;
}

// The thread uses members of this class, so it has to end before they are destroyed.
QuillmeterReader::~QuillmeterReader() { joinReaderThread(); }

SensorDevice* QuillmeterReader::getSensorDevice() { return mSensorDevice; }

// Accepts FTDI devices only; null or another kind returns false and leaves the earlier binding and
// calibration as they were.
bool QuillmeterReader::setSensorDevice(SensorDevice* pDevice) {
  FTDISensorDevice* lDevice = dynamic_cast<FTDISensorDevice*>(pDevice);
  if (!lDevice) return false;
  mSensorDevice = lDevice;
  kvo::applyDeviceCalibration(mExtractor, *lDevice);
  setPluginNotifyRate(10);
  return true;
}

// Returns true only for a newly opened link; a reader that is already open returns false and keeps
// its handle. The open flag is set last, after every setting has succeeded.
bool QuillmeterReader::open() {
  KVO_LOG(10, L"<< " << *this);
  if (isOpen()) {
    KVO_LOG(10, L" The device is already open! " << *this);
    KVO_LOG(10, L">> " << *this);
    return false;
  }
  if (!mSensorDevice) {
    KVO_LOG(10, L"Error: no device bound to the reader.");
    return false;
  }
  FT_HANDLE lHandle = kvo::openFTDIDevice(mSensorDevice->getFTDISerialNumber(), sOpenTimeOutMs);
  if (!lHandle) {
    KVO_LOG(10, L">> " << *this);
    return false;
  }
  mDeviceHandle = lHandle;
  // A link that cannot be set up would stream garbled or late data: refuse it.
  bool lLinkOk = true;
  // Later settings are tried even after one has failed, so the log shows each failing call;
  // lLinkOk collects the outcome.
  FT_STATUS lStatus = kvo::callD2XX(D2XX_DLL::FT_SetDataCharacteristics, lHandle, FT_BITS_8, FT_STOP_BITS_1,
                                    FT_PARITY_NONE);
  if (lStatus != FT_OK) {
    KVO_LOG(10, kvo::FTError2String(lStatus));
    lLinkOk = false;
  }
  lStatus = kvo::callD2XX(D2XX_DLL::FT_SetFlowControl, lHandle, FT_FLOW_NONE, static_cast<UCHAR>(0),
                          static_cast<UCHAR>(0));
  if (lStatus != FT_OK) {
    KVO_LOG(10, L"FT_SetFlowControl(): " << kvo::FTError2String(lStatus));
    lLinkOk = false;
  }
  lStatus = kvo::callD2XX(D2XX_DLL::FT_SetUSBParameters, lHandle, static_cast<ULONG>(65536), static_cast<ULONG>(65536));
  if (lStatus != FT_OK) {
    KVO_LOG(10, L"FT_SetUSBParameters(): " << kvo::FTError2String(lStatus));
    lLinkOk = false;
  }
  lStatus = kvo::callD2XX(D2XX_DLL::FT_SetLatencyTimer, lHandle, static_cast<UCHAR>(1));
  if (lStatus != FT_OK) {
    KVO_LOG(10, kvo::FTError2String(lStatus));
    lLinkOk = false;
  }
  // A new handle runs at the driver's default rate; the start command is
  // only understood at the rate the device answered its identification.
  lStatus = kvo::callD2XX(D2XX_DLL::FT_SetBaudRate, lHandle, static_cast<ULONG>(mSensorDevice->getLineBaudRate()));
  if (lStatus != FT_OK) {
    KVO_LOG(10, L"FT_SetBaudRate(): " << kvo::FTError2String(lStatus));
    lLinkOk = false;
  }
  if (!lLinkOk) {
    KVO_LOG(10, L"Error: the link to the device could not be set up; closing it again, " << *this);
    kvo::callD2XX(D2XX_DLL::FT_Close, lHandle);
    KVO_LOG(10, L">> " << *this);
    return false;
  }
  setOpen(true);
  KVO_LOG(10, L">> " << *this);
  return true;
}

bool QuillmeterReader::run() {
  if (!isOpen()) return false;
  bool lStarted = false;
  try {
    lStarted = QuillmeterCommunicationHelper::startAcquisition(mDeviceHandle);
  } catch (const std::exception& rError) {
    KVO_LOG(10, L"Error: the stream could not be started: " << rError.what());
  }
  if (!lStarted) {
    // "QT" may have gone out: stop the device and drop what it sent.
    QuillmeterCommunicationHelper::stopAcquisition(mDeviceHandle);
    kvo::purgeFTDIDevice(mDeviceHandle, FT_PURGE_RX | FT_PURGE_TX);
    return false;
  }
  KVO_LOG(10, L"<< " << *this);
  // Set before the thread can look at it; otherwise the idle time since construction or the last
  // run would count as silence and could end the acquisition at once.
  mLastDataTime = boost::posix_time::microsec_clock::local_time();
  const bool lResult = DeviceReader::run();
  // The device is already streaming at this point, so a failed start has to silence it again.
  if (!lResult) {
    QuillmeterCommunicationHelper::stopAcquisition(mDeviceHandle);
    kvo::purgeFTDIDevice(mDeviceHandle, FT_PURGE_RX | FT_PURGE_TX);
  }
  KVO_LOG(10, L">>" << *this);
  return lResult;
}

void QuillmeterReader::dataReaderThread() {
  // Even this early exit goes through the start barrier, as the normal path does, so that the
  // other side is not left waiting there.
  if (!isOpen() || !isRunning()) {
    setStopping(true);
    waitStartBarrier();
    return;
  }
  FT_STATUS lStatus = kvo::purgeFTDIDevice(mDeviceHandle, FT_PURGE_RX);
  if (lStatus != FT_OK) KVO_LOG(10, L"Error: cannot purge (" << kvo::FTError2String(lStatus) << L").");
  FT_STATUS lLastStatus = kvo::callD2XX(D2XX_DLL::FT_SetTimeouts, mDeviceHandle, static_cast<ULONG>(sReadTimeOutMs),
                                        static_cast<ULONG>(0));
  if (lLastStatus != FT_OK)
    KVO_LOG(10, L"Warning: FT_SetTimeouts failed with error " << kvo::FTError2String(lLastStatus));
  waitStartBarrier();
  const float lSampleRate = mSensorDevice ? mSensorDevice->getSampleRate() : 0.0f;
  while (!isStopping()) {
    std::uint32_t lByteCount = 0;
    bool lStatusFailed = false;
    const std::uint32_t lMode = getTestSignalMode();
    if (lMode == 0 || lMode == 3) {
      DWORD lRx = 0, lTx = 0, lEvent = 0;
      const FT_STATUS lGetStatus = kvo::callD2XX(D2XX_DLL::FT_GetStatus, mDeviceHandle, &lRx, &lTx, &lEvent);
      if (lGetStatus != FT_OK) {
        KVO_LOG(10, L"Warning: D2XX_DLL::FT_GetStatus returned:" << kvo::FTError2String(lGetStatus));
        lStatusFailed = true;
        lLastStatus = lGetStatus;
      } else {
        // Asks for at least one chunk, or for the whole backlog if that is larger. With a chunk of
        // 4096, 200 queued bytes still request 4096 and the read waits for more until its
        // time-out, while 10000 queued bytes are fetched at once and the buffer grows to hold
        // them.
        const std::uint32_t lRequest = std::max<std::uint32_t>(lRx, mReadChunkSize);
        mBytesToRead = lRequest;
        if (lRequest > mReadingBuffer.size()) mReadingBuffer.resize(lRequest);
        DWORD lReturned = 0;
        lLastStatus = kvo::callD2XX(D2XX_DLL::FT_Read, mDeviceHandle, static_cast<LPVOID>(mReadingBuffer.data()),
                                    static_cast<DWORD>(lRequest), &lReturned);
        lByteCount = std::min<std::uint32_t>(lReturned, lRequest);
      }
    } else if (lMode == 1 || lMode == 2) {
      lByteCount = kvo::generateTestPackets(mReadingBuffer, lMode, lSampleRate, sUSBTestCounter, sUSBTestToggle);
    }
    if (lLastStatus == FT_OK && lByteCount != 0) {
      mLastDataTime = boost::posix_time::microsec_clock::local_time();
    } else {
      const boost::posix_time::time_duration lSilence = boost::posix_time::microsec_clock::local_time() - mLastDataTime;
      // The limit itself is still allowed: at 4000, silence of 4000 ms goes on and 4001 ms ends
      // the loop. The no-data flag distinguishes this end from an ordinary stop.
      if (lSilence.total_milliseconds() > static_cast<std::int64_t>(mNoDataTimeOut)) {
        KVO_LOG(10, L"No incoming data from sensor with SN = " << (mSensorDevice ? mSensorDevice->getSerialNumber()
                                                                                : std::wstring()));
        setNoIncomingData(true);
        setStopping(true);
        continue;
      }
      // The pause keeps a persistent failure from spinning the loop. A successful read of zero
      // bytes does not stop here: it goes on, so bytes left over from a busy decoded buffer still
      // get decoded.
      if (lLastStatus != FT_OK) {
        if (!lStatusFailed) KVO_LOG(10, L"Warning: D2XX_DLL::FT_Read returned:" << kvo::FTError2String(lLastStatus));
        kvo::sleep(sFailurePauseMs);
        continue;
      }
    }
    writeDataToRawBuffer(mReadingBuffer, lByteCount);
    writeDataToDecodedBuffers();
    notifyPluginsStep();
  }
}

void QuillmeterReader::writeDataToDecodedBuffers() {
  kvo::decodeLiveRawBuffer(*this, mExtractor, mSensorDevice, 819, true);
}

bool QuillmeterReader::stop() {
  if (isReaderThread()) return DeviceReader::stop();  // the owner's stop sends "x"
  KVO_LOG(10, L"<< " << *this);
  if (!isRunning()) {
    KVO_LOG(10, L"Warning: the device SN=" << (mSensorDevice ? mSensorDevice->getSerialNumber() : std::wstring())
                                           << L" is not running!");
  }
  // The result is that of the base class alone; a stop command that fails is only logged. The
  // command also goes out when nothing was running, as long as the link is open, and the link
  // stays open afterwards.
  const bool lResult = DeviceReader::stop();
  if (isOpen()) {
    if (!QuillmeterCommunicationHelper::stopAcquisition(mDeviceHandle))
      KVO_LOG(10, L"Warning: Stop Command not sent!! Device SN="
                      << (mSensorDevice ? mSensorDevice->getSerialNumber() : std::wstring()));
  }
  KVO_LOG(10, L">> " << *this);
  return lResult;
}

bool QuillmeterReader::close() {
  KVO_LOG(10, L"<< " << *this);
  if (!isOpen()) {
    KVO_LOG(10, L"Warning: the device " << *this << L" is already closed!");
    KVO_LOG(10, L">>" << *this);
    return true;
  }
  // A reader that cannot be stopped stays open, so the handle is not closed while its thread may
  // still use it.
  if (isRunning() && !stop()) {
    KVO_LOG(10, L"Warning: cannot stop the device " << *this);
    return false;
  }
  // If the driver refuses, the open flag stays set and close() can be called again.
  const FT_STATUS lStatus = kvo::callD2XX(D2XX_DLL::FT_Close, mDeviceHandle);
  if (lStatus == FT_OK) {
    setOpen(false);
    KVO_LOG(10, L">>" << *this);
    return true;
  }
  KVO_LOG(10, L"Error: cannot close device " << *this << L" (" << kvo::FTError2String(lStatus) << L").");
  KVO_LOG(10, L">>" << *this);
  return false;
}

// Finds the device by its FTDI serial number rather than the open handle, so the reader need not
// be open. The cast is narrower than in setSensorDevice(): other FTDI devices can be bound but
// return false here, as does an unbound reader.
bool QuillmeterReader::reset() {
  Quillmeter* lDevice = dynamic_cast<Quillmeter*>(getSensorDevice());
  if (!lDevice) return false;
  const bool lSuccess = kvo::resetDeviceByCBUS(lDevice->getFTDISerialNumber());
  KVO_ASSERT(lSuccess, "Warning: cannot reset " << static_cast<const void*>(lDevice));
  return lSuccess;
}
