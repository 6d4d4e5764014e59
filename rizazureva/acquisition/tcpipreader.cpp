/*
 * Connects to a networked sensor, pulls its byte stream into the base class's raw buffer and has
 * it decoded and handed to plug-ins on the reader thread. A device is bound first, since open()
 * takes the address from it; run() sends the start command before the base starts the thread, and
 * stop() joins that thread before it sends the stop command and drops the connection. Reads are
 * asynchronous underneath but block their caller, because ReadWithTimeOut runs the I/O context
 * itself.
 */
#include "rizazureva/acquisition/tcpipreader.h"

#include "rizazureva/acquisition/usbreader.h"
#include "rizazureva/devices/quillmetercommunicationhelper.h"
#include "rizazureva/devices/sensordevice.h"
#include "rizazureva/devices/tcpconnection.h"
#include "rizazureva/foundation/log.h"
#include "rizazureva/foundation/unicode.h"

#include <boost/asio/deadline_timer.hpp>
#include <boost/asio/read.hpp>
#include <boost/asio/socket_base.hpp>
#include <boost/date_time/posix_time/posix_time.hpp>

#include <cstdint>
#include <exception>

namespace {

std::uint16_t sTCPIPTestCounter = 0;
bool sTCPIPTestToggle = false;

// One read of the whole buffer bounded by a deadline, run to completion on
// the calling thread. The bytes that arrived before an error or the deadline
// are kept.
class ReadWithTimeOut {
 public:
  // The handlers capture this, which holds because the constructor returns only after both have
  // run. The size of rBuffer is the number of bytes waited for: with 333 asked and 200 received,
  // the read lasts until the deadline and reports 200 bytes together with an error.
  ReadWithTimeOut(boost::asio::ip::tcp::socket& rSocket, boost::asio::io_context& rIoService,
                  std::vector<unsigned char>& rBuffer, unsigned pDeadlineMs)
      : mBytesRead(0), mSocket(rSocket), mIoService(rIoService), mTimer(rIoService) {
    mTimer.expires_from_now(boost::posix_time::milliseconds(pDeadlineMs));
    mTimer.async_wait([this](const boost::system::error_code& pError) { onTimeout(pError); });
    boost::asio::async_read(mSocket, boost::asio::buffer(rBuffer),
                            [this](const boost::system::error_code& pError, std::size_t pBytes) {
                              onRead(pError, pBytes);
                            });
    // A context that ran out of work stays stopped, so without the restart a second read on it
    // would return at once with no handler called.
    mIoService.restart();
    mIoService.run();
  }

  std::uint32_t mBytesRead;
  boost::system::error_code mError;

 private:
  void onRead(const boost::system::error_code& pError, std::size_t pBytes) {
    mBytesRead = static_cast<std::uint32_t>(pBytes);
    // After a timeout the cancelled read arrives here with operation_aborted; keeping the first
    // error lets the caller see timed_out.
    if (pError && !mError) mError = pError;
    boost::system::error_code lIgnored;
    mTimer.cancel(lIgnored);
  }
  void onTimeout(const boost::system::error_code& pError) {
    // A timer cancelled by onRead() still calls its handler; without this return a completed read
    // would be marked as timed out.
    if (pError == boost::asio::error::operation_aborted) return;
    mError = boost::asio::error::timed_out;
    boost::system::error_code lIgnored;
    mSocket.cancel(lIgnored);
  }

  boost::asio::ip::tcp::socket& mSocket;
  boost::asio::io_context& mIoService;
  boost::asio::deadline_timer mTimer;
};

// Errors after which the connection carries no more data.
bool isConnectionLost(const boost::system::error_code& pError) {
  // The deadline's timed_out is not among these, so a quiet module keeps its connection until
  // mNoDataTimeOut has passed.
  return pError == boost::asio::error::eof || pError == boost::asio::error::connection_reset ||
         pError == boost::asio::error::connection_aborted || pError == boost::asio::error::broken_pipe ||
         pError == boost::asio::error::not_connected || pError == boost::asio::error::bad_descriptor;
}

}  // namespace

QuillmeterTCPIPReader::QuillmeterTCPIPReader()
    : mSensorDevice(nullptr), mLastDataTime(boost::posix_time::microsec_clock::local_time()) {
  mNoDataTimeOut = 10000;
}

QuillmeterTCPIPReader::~QuillmeterTCPIPReader() {
  // The thread runs this class's dataReaderThread() and uses mSocket, so it has to end here; these
  // members are gone when the base destructor runs.
  joinReaderThread();
  mSocket.reset();
}

SensorDevice* QuillmeterTCPIPReader::getSensorDevice() { return mSensorDevice; }

void* QuillmeterTCPIPReader::getDeviceHandle() {
  if (!mSocket) return nullptr;
  return reinterpret_cast<void*>(static_cast<std::intptr_t>(mSocket->native_handle()));
}

bool QuillmeterTCPIPReader::setSensorDevice(SensorDevice* pDevice) {
  QuillmeterTCPIP* lDevice = dynamic_cast<QuillmeterTCPIP*>(pDevice);
  if (!lDevice) return false;
  mSensorDevice = lDevice;
  kvo::applyDeviceCalibration(mExtractor, *lDevice);
  // Comes after the binding because the read chunk depends on the bound device's sample rate: 8192
  // Hz, 5 bytes a sample and 10 notifications a second give 4096 bytes.
  setPluginNotifyRate(10);
  return true;
}

bool QuillmeterTCPIPReader::open() {
  KVO_LOG(10, L"<< " << *this);
  if (isOpen()) {
    KVO_LOG(10, L"Warning: the device is already open! " << *this);
    return true;
  }
  if (!mSensorDevice) {
    KVO_LOG(10, L"Error: no device bound to the reader.");
    return false;
  }
  boost::system::error_code lError;
  const boost::asio::ip::address lAddress = boost::asio::ip::make_address(kvo::toANSI(mSensorDevice->getPath()), lError);
  if (lError) {
    KVO_LOG(10, L"Error: the device path is not a numeric IP address: '" << mSensorDevice->getPath() << L"' ("
                                                                        << kvo::toUnicode(lError.message()) << L")");
    KVO_LOG(10, L">> " << *this);
    return false;
  }
  const boost::asio::ip::tcp::endpoint lEndpoint(lAddress, kvo::getTCPIPLinkSettings().mPort);
  // After a failed connect mSocket still points to this new socket, so isOpen(), not mSocket,
  // tells whether there is a connection.
  mSocket.reset(new boost::asio::ip::tcp::socket(mIoService));
  bool lConnected = false;
  try {
    lConnected = kvo::connectWithTimeOut(*mSocket, lEndpoint, sConnectTimeOutMs);
  } catch (const std::exception& rError) {
    KVO_LOG(10, L"Error: connecting failed: " << rError.what());
  }
  setOpen(lConnected);
  KVO_LOG(10, L">> " << *this);
  return lConnected;
}

bool QuillmeterTCPIPReader::run() {
  if (!isOpen()) return false;
  KVO_LOG(10, L"<< " << *this);
  if (!QuillmeterCommunicationHelper::startAcquisitionTCPIP(mSocket)) return false;
  // Time spent before this start must not count as silence, or the first read without data could
  // end the new acquisition.
  mLastDataTime = boost::posix_time::microsec_clock::local_time();
  const bool lResult = DeviceReader::run();
  if (!lResult) QuillmeterCommunicationHelper::stopAcquisitionTCPIP(mSocket);
  KVO_LOG(10, L">>" << *this);
  return lResult;
}

void QuillmeterTCPIPReader::dataReaderThread() {
  KVO_LOG(10, L"<< " << *this);
  KVO_ASSERT(isOpen (), "Warning: the device is not open!");
  if (!isOpen() || !isRunning() || !mSocket) {
    setStopping(true);
    // run() waits at this barrier, so the thread has to meet it even when it gives up.
    waitStartBarrier();
    return;
  }
  const float lSampleRate = mSensorDevice ? mSensorDevice->getSampleRate() : 0.0f;
  const std::wstring lSerial = mSensorDevice ? mSensorDevice->getSerialNumber() : std::wstring();
  boost::system::error_code lError;
  mSocket->set_option(
      boost::asio::socket_base::receive_buffer_size(static_cast<int>(5.0 * getBytesPerSample() * lSampleRate)),
      lError);
  if (lError) KVO_LOG(10, L"Warning: set_option failed (" << kvo::toUnicode(lError.message()) << L")");
  waitStartBarrier();
  lError = kvo::purgeSocket(*mSocket);
  if (lError) KVO_LOG(10, L"Error: cannot purge (" << kvo::toUnicode(lError.message()) << L").");
  mSocket->cancel(lError);
  if (lError) KVO_LOG(10, L"Error: cannot cancel socket (" << kvo::toUnicode(lError.message()) << L").");

  // Ends the acquisition as a silent device does.
  auto endWithNoData = [&]() {
    KVO_LOG(10, L"No incoming data from sensor with SN = " << lSerial);
    // Set before the stop flag, so a thread that sees isStopping() also finds the reason. The
    // connection is left for the owner's stop() to close.
    setNoIncomingData(true);
    setStopping(true);
  };
  while (!isStopping()) {
    bool lConnectionLost = false;
    for (unsigned lReads = 0; lReads < sMaxReadsBeforeDecoding && !isStopping(); ++lReads) {
      std::size_t lAvailable = 0;
      std::uint32_t lByteCount = 0;
      const std::uint32_t lMode = getTestSignalMode();
      if (lMode == 0 || lMode == 3) {
        lAvailable = mSocket->available(lError);
        if (lError) {
          KVO_LOG(10, L"Warning: read failed (" << kvo::toUnicode(lError.message()) << L")");
          lConnectionLost = true;
          break;
        }
        // Sized to what is already waiting, the buffer fills without delay. With nothing waiting
        // it keeps its last size, and the read blocks until that many bytes have come or the
        // deadline passes.
        if (lAvailable != 0) mReadingBuffer.resize(lAvailable);
        // A zero-length read would complete at once with no bytes and turn the wait into a busy
        // loop.
        if (mReadingBuffer.empty()) mReadingBuffer.resize(std::max<std::uint32_t>(mReadChunkSize, 5));
        ReadWithTimeOut lRead(*mSocket, mIoService, mReadingBuffer, sReadDeadlineMs);
        lByteCount = lRead.mBytesRead;
        if (lRead.mError) {
          KVO_LOG(10, L"Warning: read failed (" << kvo::toUnicode(lRead.mError.message()) << L")");
          lConnectionLost = isConnectionLost(lRead.mError);
        }
        if (lByteCount == 0) {
          // Silence is judged when a read brings nothing, so the end falls on a read boundary:
          // with 4000 ms reads, a module silent from the start is given up after the third, near
          // 12000 ms.
          const boost::posix_time::time_duration lSilence =
              boost::posix_time::microsec_clock::local_time() - mLastDataTime;
          if (lConnectionLost || lSilence.total_milliseconds() >= static_cast<std::int64_t>(mNoDataTimeOut))
            endWithNoData();
          break;
        }
      } else if (lMode == 1 || lMode == 2) {
        lByteCount = kvo::generateTestPackets(mReadingBuffer, lMode, lSampleRate, sTCPIPTestCounter, sTCPIPTestToggle);
      } else {
        break;
      }
      mLastDataTime = boost::posix_time::microsec_clock::local_time();
      writeDataToRawBuffer(mReadingBuffer, lByteCount);
      // The bytes that came with the loss are already stored; leaving the inner loop here lets
      // them be decoded and delivered before the acquisition ends.
      if (lConnectionLost) break;
      const std::size_t lAgain = mSocket->available(lError);
      // Reading goes on without decoding while the backlog does not shrink: after a read of 2000
      // bytes, 2500 waiting mean another read and 500 mean decoding now. Generated blocks leave
      // lAvailable at 0, so they are decoded one at a time.
      if (lError || lAvailable == 0 || lAgain < lAvailable) break;
    }
    if (isStopping()) break;
    writeDataToDecodedBuffers();
    notifyPluginsStep();
    if (lConnectionLost) {
      KVO_LOG(10, L"Warning: the module closed the connection, " << *this);
      endWithNoData();
    }
  }
}

void QuillmeterTCPIPReader::writeDataToDecodedBuffers() {
  kvo::decodeLiveRawBuffer(*this, mExtractor, mSensorDevice, 1800, false);
}

bool QuillmeterTCPIPReader::stop() {
  if (isReaderThread()) return DeviceReader::stop();  // the owner's stop sends "x"
  KVO_LOG(10, L"<< " << *this);
  const std::wstring lSerial = mSensorDevice ? mSensorDevice->getSerialNumber() : std::wstring();
  if (!isRunning()) KVO_LOG(10, L"Warning: the device SN=" << lSerial << L" is not running!");
  // The join may last up to a read deadline, since the loop looks at the stop flag between reads.
  // Sending the stop command afterwards keeps the socket to one thread at a time.
  const bool lResult = DeviceReader::stop();
  if (!QuillmeterCommunicationHelper::stopAcquisitionTCPIP(mSocket))
    KVO_LOG(10, L"Warning: Stop Command not sent!! Device SN=" << lSerial);
  kvo::sleep(500);
  if (!isOpen()) {
    KVO_LOG(10, L"Warning: the device " << *this << L" is already closed!");
    return lResult;
  }
  if (mSocket) {
    boost::system::error_code lError;
    mSocket->shutdown(boost::asio::ip::tcp::socket::shutdown_both, lError);
    mSocket->close(lError);
    mIoService.restart();
    if (lError)
      KVO_LOG(10, L"Error: error while closing the device " << *this << L" (" << kvo::toUnicode(lError.message())
                                                            << L").");
  }
  // The connection is gone: the reader reports itself closed, so the next
  // acquisition connects again in open().
  setOpen(false);
  KVO_LOG(10, L">> " << *this);
  return lResult;
}

bool QuillmeterTCPIPReader::close() {
  KVO_LOG(10, L"<< " << *this);
  if (!isOpen()) {
    KVO_LOG(10, L"Warning: the device " << *this << L" is already closed!");
    return true;
  }
  if (isRunning() && !stop()) {
    KVO_LOG(10, L"Warning: cannot stop the device " << *this);
    return false;
  }
  setOpen(false);
  KVO_LOG(10, L">> " << *this);
  return true;
}

bool QuillmeterTCPIPReader::reset() {
  QuillmeterTCPIP* lDevice = dynamic_cast<QuillmeterTCPIP*>(getSensorDevice());
  if (!lDevice) return false;
  const bool lSuccess = QuillmeterCommunicationHelper::resetTCPIP(*lDevice, sResetTimeOutMs);
  if (!lSuccess) KVO_LOG(10, L"Warning: cannot reset " << static_cast<const void*>(lDevice));
  return lSuccess;
}
