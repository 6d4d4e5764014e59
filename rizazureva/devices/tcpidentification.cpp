/*
 * Fetches a wireless device's identification records over TCP and checks whether such a device can
 * be reached and reconnected. Constructing a handler performs one whole read: the base arms a
 * deadline, the derived constructor queues the read, and running the io_context lets the two
 * compete. A good read cancels the timer; a failed read, a failed check or an expired deadline
 * throws out of run() and so out of the constructor. After such a throw the io_context must not be
 * run again, because completions still point to the destroyed handler.
 */
#include "rizazureva/devices/tcpidentification.h"

#include "rizazureva/devices/quillmetercommunicationhelper.h"
#include "rizazureva/devices/sensordevice.h"
#include "rizazureva/devices/tcpconnection.h"
#include "rizazureva/foundation/log.h"
#include "rizazureva/foundation/unicode.h"

#include <boost/asio/read.hpp>
#include <boost/bind/bind.hpp>
#include <boost/date_time/posix_time/posix_time_types.hpp>

#include <cstring>
#include <string>

namespace kvo {
namespace {

using boost::placeholders::_1;
using boost::placeholders::_2;

// An expired timer reports success, so here the success code means the read was too slow;
// mTimer.cancel() makes the wait complete with operation_aborted, which counts as no time-out.
bool deadlinePassed(const boost::system::error_code& pError) {
  return pError != boost::asio::error::operation_aborted;
}

[[noreturn]] void throwReadError(const boost::system::error_code& pError) {
  throwCommunicationException(toUnicode(pError.message()));
}

}  // namespace

// The wait is bound to the virtual onTimeout but cannot complete here: completions run inside
// run(), which the derived constructor calls from its body, when its members exist and the call
// reaches its own override.
BaseHandler::BaseHandler(boost::asio::io_context& rIoService, unsigned int pTimeOut) : mTimer(rIoService) {
  mTimer.expires_from_now(boost::posix_time::milliseconds(pTimeOut));
  mTimer.async_wait(boost::bind(&BaseHandler::onTimeout, this, _1));
}

// An io_context that ran out of work stays stopped, as the connect and each earlier read leave it;
// without restart(), run() would return at once and no read would happen.
void BaseHandler::runToCompletion(boost::asio::io_context& rIoService) {
  rIoService.restart();
  rIoService.run();
}

// ---------------------------------------------------------------- echo

ReadEchoHandler::ReadEchoHandler(boost::asio::ip::tcp::socket& rSocket, unsigned int pTimeOut)
    : BaseHandler(getIoContext(rSocket), pTimeOut), mError(), mBuffer(2, 0), mSocket(rSocket) {
  // async_read completes without error only when the whole buffer is filled; a connection closed
  // after one byte gives an error instead, so the handlers can ignore the byte count.
  boost::asio::async_read(mSocket, boost::asio::buffer(mBuffer), boost::bind(&ReadEchoHandler::onEchoRead, this, _1, _2));
  runToCompletion(getIoContext(mSocket));
}

void ReadEchoHandler::onTimeout(const boost::system::error_code& pError) {
  if (deadlinePassed(pError)) throwCommunicationException(L"Warning: timeout to DI.");
}

void ReadEchoHandler::onEchoRead(const boost::system::error_code& pError, std::size_t) {
  mError = pError;
  if (pError) throwReadError(pError);
  if (mBuffer[0] != 'D' || mBuffer[1] != 'I')
    throwCommunicationException(L"Warning: wrong answer to DI request (" + toUnicode(mBuffer.data(), 2) + L").");
  // The cancel comes last, after the checks have passed; it lets run() finish without waiting for
  // the rest of the deadline, 5000 ms by default.
  mTimer.cancel();
}

// -------------------------------------------------------------- header

ReadPennixHeaderHandler::ReadPennixHeaderHandler(boost::asio::ip::tcp::socket& rSocket, unsigned int pTimeOut)
    : BaseHandler(getIoContext(rSocket), pTimeOut), mHeader(), mError(), mSocket(rSocket) {
  boost::asio::async_read(mSocket, boost::asio::buffer(mHeader.data(), mHeader.size()),
                          boost::bind(&ReadPennixHeaderHandler::onHeaderRead, this, _1, _2));
  runToCompletion(getIoContext(mSocket));
}

void ReadPennixHeaderHandler::onTimeout(const boost::system::error_code& pError) {
  if (deadlinePassed(pError)) throwCommunicationException(L"Warning: timeout to reading the pennix header.");
}

void ReadPennixHeaderHandler::onHeaderRead(const boost::system::error_code& pError, std::size_t) {
  mError = pError;
  if (pError) throwReadError(pError);
  if (std::memcmp(mHeader.data(), "Quillmeter", 10) != 0) {
    const std::wstring lReceived = toUnicode(reinterpret_cast<const char*>(mHeader.data()), 10);
    throwCommunicationException(L"Error: identification is not \"Quillmeter\" but \"" + lReceived + L"\"");
  }
  mTimer.cancel();
}

// --------------------------------------------------------- device info

ReadDeviceInfoHandler::ReadDeviceInfoHandler(boost::asio::ip::tcp::socket& rSocket, unsigned int pTimeOut)
    : BaseHandler(getIoContext(rSocket), pTimeOut), mDeviceInfo(), mError(), mSocket(rSocket) {
  boost::asio::async_read(mSocket, boost::asio::buffer(mDeviceInfo.data(), mDeviceInfo.size()),
                          boost::bind(&ReadDeviceInfoHandler::onDeviceInfoRead, this, _1, _2));
  runToCompletion(getIoContext(mSocket));
}

void ReadDeviceInfoHandler::onTimeout(const boost::system::error_code& pError) {
  if (deadlinePassed(pError)) throwCommunicationException(L"Warning: timeout to reading the device info.");
}

void ReadDeviceInfoHandler::onDeviceInfoRead(const boost::system::error_code& pError, std::size_t) {
  mError = pError;
  if (pError) throwReadError(pError);
  mTimer.cancel();
}

// --------------------------------------------------- calibration block

ReadRawCalibrationMatrixHandler::ReadRawCalibrationMatrixHandler(boost::asio::ip::tcp::socket& rSocket,
                                                                 unsigned int pTimeOut)
    : BaseHandler(getIoContext(rSocket), pTimeOut), mRawCalibrationMatrix(), mError(), mSocket(rSocket) {
  boost::asio::async_read(mSocket, boost::asio::buffer(mRawCalibrationMatrix.data(), mRawCalibrationMatrix.size()),
                          boost::bind(&ReadRawCalibrationMatrixHandler::onCalibrationMatrixRead, this, _1, _2));
  runToCompletion(getIoContext(mSocket));
}

void ReadRawCalibrationMatrixHandler::onTimeout(const boost::system::error_code& pError) {
  if (deadlinePassed(pError)) throwCommunicationException(L"Warning: timeout to reading calibration matrix.");
}

// The check byte is not examined here; it is judged when the device decodes the block, so a bad
// block still lets the identification succeed.
void ReadRawCalibrationMatrixHandler::onCalibrationMatrixRead(const boost::system::error_code& pError, std::size_t) {
  mError = pError;
  if (pError) throwReadError(pError);
  mTimer.cancel();
}

}  // namespace kvo

// ------------------------------------------------------ the exchanges

using boost::asio::ip::tcp;

// Answers false when the connect fails or a step throws CommunicationException; other exceptions
// pass to the caller. The wrapper is emptied first and filled only after the last read, so a
// failed exchange leaves no partial records.
bool QuillmeterCommunicationHelper::retrieveHeaderWrapperTCPIP(const tcp::endpoint& pEndpoint,
                                                               QuillmeterHeaderWrapper& rWrapper) {
  const kvo::TCPIPLinkSettings& lSettings = kvo::getTCPIPLinkSettings();
  boost::asio::io_context lIoService;
  tcp::socket lSocket(lIoService);
  rWrapper = QuillmeterHeaderWrapper();
  if (!kvo::connectWithTimeOut(lSocket, pEndpoint, lSettings.mIdentifyConnectTimeOut)) return false;

  bool lResult = false;
  try {
    // Bytes left from earlier traffic would be taken for the echo, so they are dropped before the
    // request; a failing purge is only logged and the exchange goes on.
    const boost::system::error_code lPurge = kvo::purgeSocket(lSocket);
    if (lPurge) KVO_LOG(10, L"Error: cannot purge (" << kvo::toUnicode(lPurge.message()) << L").");

    const std::size_t lBytesWritten = lSocket.write_some(boost::asio::buffer("DI", 2));
    KVO_ASSERT(lBytesWritten == 2, "Bug: sent byte number unexpected!");

    // One request brings four answers, and nothing more is sent between them. Each read takes
    // exactly its record's size, so the order of echo, header, device information and calibration
    // block must stay as it is.
    KVO_LOG(10, L"Reading echo ...");
    { kvo::ReadEchoHandler lEcho(lSocket, lSettings.mReadTimeOut); }
    KVO_LOG(10, L"Done.");

    KVO_LOG(10, L"Reading PennixHeader ...");
    kvo::ReadPennixHeaderHandler lHeader(lSocket, lSettings.mReadTimeOut);
    KVO_LOG(10, L"Done.");

    KVO_LOG(10, L"Reading DeviceInfo...");
    kvo::ReadDeviceInfoHandler lDeviceInfo(lSocket, lSettings.mReadTimeOut);
    KVO_LOG(10, L"Done.");

    KVO_LOG(10, L"Reading CalibrationMatrix...");
    kvo::ReadRawCalibrationMatrixHandler lCalibration(lSocket, lSettings.mReadTimeOut);
    KVO_LOG(10, L"Done.");

    rWrapper.setHeader(lHeader.mHeader);
    rWrapper.setDeviceInfo(lDeviceInfo.mDeviceInfo);
    rWrapper.setCalibrationMatrix(lCalibration.mRawCalibrationMatrix);
    lResult = true;
  } catch (CommunicationException& rError) {
    if (const std::wstring* lMessage = kvo::getCommunicationMessage(rError)) KVO_LOG(10, *lMessage);
  } catch (...) {
    // The library's own failures pass on; a pending read must not outlive
    // the records it reads into.
    boost::system::error_code lIgnored;
    lSocket.close(lIgnored);
    throw;
  }

  boost::system::error_code lError;
  // The overloads with an error code do not throw, so trouble in closing is logged and cannot undo
  // a completed exchange.
  lSocket.shutdown(tcp::socket::shutdown_both, lError);
  if (lError) KVO_LOG(10, L"Error: shutdown failed:" << kvo::toUnicode(lError.message()));
  lError.clear();
  lSocket.close(lError);
  if (lError) KVO_LOG(10, L"Error: close failed:" << kvo::toUnicode(lError.message()));
  return lResult;
}

bool QuillmeterCommunicationHelper::resetTCPIP(tcp::socket& rSocket, unsigned int pTimeOut) {
  try {
    // The peer is read before the shutdown: a peer that answers our FIN at
    // once leaves the socket without a peer address. A socket that is not
    // connected still fails at the shutdown.
    boost::system::error_code lNoPeer;
    tcp::endpoint lPeer = rSocket.remote_endpoint(lNoPeer);
    rSocket.shutdown(tcp::socket::shutdown_both);
    if (lNoPeer) lPeer = rSocket.remote_endpoint();
    rSocket.close();
    return kvo::connectWithTimeOut(rSocket, lPeer, pTimeOut);
  } catch (const boost::system::system_error& rError) {
    KVO_LOG(10, rError.what());
    return false;
  }
}

// The result tells whether the first connect succeeded; the outcome of the reconnect goes only to
// pReconnected, which is cleared first so that early exits report false. Each connect may use the
// whole time-out, so 2000 ms can become about 4000 ms.
bool QuillmeterCommunicationHelper::resetTCPIP(QuillmeterTCPIP& rDevice, unsigned int pTimeOut, bool* pReconnected) {
  if (pReconnected) *pReconnected = false;
  try {
    // Inside the try block because a path that is not an IP address makes make_address throw,
    // which then counts as not reachable.
    const tcp::endpoint lEndpoint(boost::asio::ip::make_address(kvo::toANSI(rDevice.getPath())),
                                  kvo::getTCPIPLinkSettings().mPort);
    boost::asio::io_context lIoService;
    tcp::socket lSocket(lIoService);
    if (!kvo::connectWithTimeOut(lSocket, lEndpoint, pTimeOut)) return false;
    const bool lReachable = true;
    const bool lReconnected = resetTCPIP(lSocket, pTimeOut);
    if (pReconnected) *pReconnected = lReconnected;
    boost::system::error_code lIgnored;
    lSocket.shutdown(tcp::socket::shutdown_both, lIgnored);
    lSocket.close(lIgnored);
    return lReachable;
  } catch (const boost::system::system_error& rError) {
    KVO_LOG(10, rError.what());
    return false;
  }
}

