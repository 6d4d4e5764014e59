// The USB device layer of the device-access library: identification of the
// USBKite sensors among the FTDI devices, the process-wide device-information
// table, and USBKiteDevice, one opened sensor with its reader thread, axis
// filters, packet extractor and status queue.
//
// Every failing operation throws USBKiteException carrying a
// USBKiteExceptionData (internal code and message); the exported interface
// maps the code (usbkite.cpp).
#pragma once

#include "usbkite/quillmeterpa.h"

#include "platform/ftd2xx/ftd2xx_types.h"
#include "rizazureva/acquisition/samplepacket.h"
#include "rizazureva/processing/circularbuffer.h"
#include "rizazureva/processing/iir.h"

#include <boost/exception/exception.hpp>
#include <boost/exception/info.hpp>
#include <boost/shared_ptr.hpp>
#include <boost/thread/barrier.hpp>
#include <boost/thread/recursive_mutex.hpp>
#include <boost/thread/thread.hpp>

#include <array>
#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <vector>

// Internal codes of the device layer (the interface publishes its own).
enum USBKiteErrorCode {
  eUSBKiteOk = 0,
  eUSBKiteUnknownDeviceInfo = -994,
  eUSBKiteReserved = -995,
  eUSBKiteIndexOutOfBounds = -996,
  eUSBKiteInvalidHandle = -997,
  eUSBKiteAlreadyOpen = -998,
  eUSBKiteCommunication = -999,
  eUSBKiteUnknown = -1000,
};

struct USBKiteExceptionData {
  int code;
  std::wstring message;
};

struct tag_errdata;
typedef boost::error_info<tag_errdata, USBKiteExceptionData> USBKiteErrorInfo;

class USBKiteException : public virtual boost::exception {};

// Throws USBKiteException with that code and message.
[[noreturn]] void throwUSBKiteException(int pCode, const std::wstring& pMessage);
// The code of an exception (-1000 when it carries no record) and its message.
int getUSBKiteErrorCode(const USBKiteException& pException);
std::wstring getUSBKiteErrorMessage(const USBKiteException& pException);

// memcmp order of the 16 deviceId bytes; the other fields do not take part.
bool deviceInfoLess(const QMPA_DeviceInfo& pA, const QMPA_DeviceInfo& pB);
struct DeviceInfoLess {
  bool operator()(const QMPA_DeviceInfo& pA, const QMPA_DeviceInfo& pB) const { return deviceInfoLess(pA, pB); }
};

// What enumeration learnt of one device.
struct DeviceEntry {
  static constexpr std::size_t sReplySize = 87;

  std::wstring ftdiSerial;
  std::array<std::uint8_t, sReplySize> reply{};
  unsigned int usbTransferSize = 32768;
  unsigned int readTimeoutMs = 775;
  unsigned int bytesPerRead = 2048;
};

typedef std::map<QMPA_DeviceInfo, DeviceEntry, DeviceInfoLess> DeviceInfoTable;

class USBKiteDevice {
 public:
  static constexpr unsigned int sSampleRate = 8192;
  static constexpr unsigned int sBytesPerSample = 5;
  static constexpr std::size_t sDecodedCapacity = 40960;  // 5 s
  static constexpr std::size_t sRawCapacity = 2 * sBytesPerSample * sDecodedCapacity;  // 10 s
  static constexpr unsigned int sOpenTimeOutMs = 2000;
  static constexpr unsigned int sEnumerationOpenTimeOutMs = 3000;
  static constexpr unsigned int sStartUpWaitMs = 1250;
  static constexpr unsigned int sLowPassCornerHz = 2500;
  static constexpr unsigned int sMinBytesPerRead = 409;
  static constexpr std::chrono::microseconds sNoDataTimeOut{5000000};

  // Looks the record up by deviceId, opens and configures the converter and
  // starts the stream ("AC"); scale and calibration for the extractor.
  explicit USBKiteDevice(const QMPA_DeviceInfo& pInfo);
  virtual ~USBKiteDevice();

  USBKiteDevice(const USBKiteDevice&) = delete;
  USBKiteDevice& operator=(const USBKiteDevice&) = delete;

  // Starts the reader thread; returns once it runs.
  void open();
  // Stops the reader thread and the stream, then closes the converter.
  void close();
  bool isOpen() const { return mIsOpen; }

  // Moves up to rCount of the oldest samples (x, y, z each) to pSamples.
  void getSamples(float* pSamples, unsigned int& rCount);
  void getSampleCount(unsigned int& rCount);
  // Queues a status code unless it is already pending.
  void pushStatus(int pStatus);
  void getStatus(int& rStatus);
  void getStatusValue(int pIndex, int& rValue);

  float getScale() const { return mExtractorBase.mInverseSensitivity; }

  // The process-wide device-information table.
  static DeviceInfoTable& getDeviceInfoTable();
  // Rebuilds the table from the attached devices; rCount its size.
  static void enumerateAllDeviceInfo(unsigned int& rCount);
  // Configures an open channel, exchanges "AD" and checks the 87-byte reply
  // into pReply (zeros on failure).
  static void retrieveDeviceInfo(FT_HANDLE pHandle, std::uint8_t* pReply);
  static void getDeviceInfo(unsigned int pIndex, QMPA_DeviceInfo& rInfo);
  static void getAllDeviceInfo(QMPA_DeviceInfo* pInfos, const unsigned int& rCapacity);
  static void setAcquisitionTimeToRead(const QMPA_DeviceInfo& pInfo, unsigned int pMilliseconds);

  // The entry with the record's deviceId; -994 when there is none.
  static DeviceEntry& findDeviceEntry(const QMPA_DeviceInfo& pInfo);
  // Identification text and firmware part number of a reply are accepted.
  static bool isAcceptedReply(const std::uint8_t* pReply);
  // The table key of a reply (reserved byte 0).
  static QMPA_DeviceInfo makeDeviceInfo(const std::uint8_t* pReply);
  // Bytes per read for a time, bounded by the entry's time-out and transfer size.
  static unsigned int bytesPerReadForTime(unsigned int pMilliseconds, const DeviceEntry& pEntry);

 protected:
  typedef std::chrono::steady_clock Clock;

  void executeDataReaderThread();
  void dataReaderThread();
  std::size_t extractSamples(CircularBuffer<unsigned char>& rRaw, const QuillmeterExtractorBase::RingOutputs& pOutputs,
                             std::size_t& rConsumed, std::size_t& rDiscardedInitial, std::size_t& rDiscarded);
  // One pass of the loop on bytes already read: append, extract, filter,
  // settle. Tests drive it directly.
  void processReadBytes(const std::uint8_t* pBytes, std::size_t pCount);
  // Filters the n newest samples of one ring in place, in time order.
  static void filterNewest(IIR& rFilter, CircularBuffer<float>& rRing, std::size_t pCount);
  void closeHandleQuietly();

  std::array<std::uint8_t, DeviceEntry::sReplySize> mDeviceInfoReply{};
  IIR mFilters[3];
  std::atomic<bool> mIsOpen{false};
  std::atomic<bool> mIsStopping{false};
  boost::barrier mStartBarrier{2};
  boost::shared_ptr<boost::thread> mThread;
  FT_HANDLE mFtdiHandle = nullptr;
  bool mIsFilterSettling = true;
  unsigned int mSettlingSampleCount = 0;
  bool mHasReceivedTime = false;  // false: mLastTimeReceivedData is not yet a time
  Clock::time_point mLastTimeReceivedData;
  std::vector<std::uint8_t> mReadBuffer;
  CircularBufferInfinite<unsigned char> mRawBuffer;
  CircularBufferInfinite<float> mDecodedBuffers[3];
  boost::recursive_mutex mSamplesMutex;
  unsigned int mBytesPerRead = 0;
  std::vector<int> mStatusValues;
  boost::recursive_mutex mStatusMutex;
  std::deque<int> mStatusQueue;
  bool mIsFirstExtraction = true;
  QuillmeterExtractorBase mExtractorBase;

  // Builds the filters and buffers only; for tests of the pipeline.
  struct PipelineOnly {};
  USBKiteDevice(PipelineOnly, float pScale);
  void setUpPipeline();
};
