// The device commands over USB ("DI" identification, "QT" start, "x" stop,
// "KW" calibration write, blocks acknowledged by 0xAC) and the start and
// stop of acquisition over TCP. No state: every function works on the
// handle or socket its caller owns.
#pragma once

#include "platform/ftd2xx/ftd2xx_types.h"

#include <boost/asio/ip/tcp.hpp>
#include <boost/shared_ptr.hpp>

#include <cstddef>
#include <cstdint>

class QuillmeterHeaderWrapper;
class QuillmeterTCPIP;
namespace kvo {
class GeneralBag;
}
struct RawCalibrationMatrix;

class QuillmeterCommunicationHelper {
 public:
  typedef boost::shared_ptr<boost::asio::ip::tcp::socket> SocketPtr;

  static constexpr std::uint8_t sAcknowledge = 0xAC;
  static constexpr unsigned long sStreamingBaudRate = 921600;

  // "DI" at the given rate (read time-out 1000 ms, write time-out 10 ms,
  // left set). True when the echo and all three records came whole; the
  // wrapper is empty after any failure.
  static bool retrieveHeaderWrapper(FT_HANDLE pHandle, unsigned long pBaudRate, QuillmeterHeaderWrapper& rWrapper);
  // "QT", then the host side to 921600 baud and the transmit queue purged.
  // Throws wruntime_error("Cannot set the baudrate!") when the rate fails.
  static bool startAcquisition(FT_HANDLE pHandle);
  // "x"; the baud rate stays.
  static bool stopAcquisition(FT_HANDLE pHandle);
  // "KW", 20 ms, then the 16-byte block; no answer is read.
  static bool writeCalibration(FT_HANDLE pHandle, const RawCalibrationMatrix* pMatrix);
  // Sends the bytes and answers whether the device acknowledged with 0xAC
  // within the read time-out.
  static bool sendData(FT_HANDLE pHandle, const std::uint8_t* pData, unsigned long pSize, unsigned int pReadTimeoutMs);
  // Restarts the device into its boot loader (CBUS pulse, 115200 baud, the
  // guard command until acknowledged, for at most one second) and reads the
  // boot loader's information block into rInfo (eight text fields). False
  // when the boot loader did not take over. The number of block bytes that
  // arrived (108 when whole) goes to *pInfoBytesRead when given.
  // Defined with the firmware upload (pennixprogrammer.cpp).
  static bool setDownloadMode(FT_HANDLE pHandle, kvo::GeneralBag& rInfo, std::size_t* pInfoBytesRead = nullptr);

  // "QT" / "x" on the connected socket of a network device; stopping with an
  // empty holder does nothing and answers true.
  static bool startAcquisitionTCPIP(SocketPtr& rSocket);
  static bool stopAcquisitionTCPIP(SocketPtr& rSocket);

  // The TCP/IP link (tcpidentification.cpp).
  // "DI" over a new connection to the module: true when the echo and all
  // three records came and passed their checks; the wrapper is empty after
  // any failure. The I/O library's own failures throw system_error.
  static bool retrieveHeaderWrapperTCPIP(const boost::asio::ip::tcp::endpoint& pEndpoint,
                                         QuillmeterHeaderWrapper& rWrapper);
  // Shuts the connected socket down, closes it and connects it again to the
  // same peer within pTimeOut ms; true when connected again. Never throws a
  // library error (logged, false).
  static bool resetTCPIP(boost::asio::ip::tcp::socket& rSocket, unsigned int pTimeOut);
  // The reachability check of a TCP/IP device: answers whether its module
  // accepted a connection within pTimeOut ms. That connection is then closed,
  // one more is made and closed; whether that reconnect succeeded goes to
  // *pReconnected when given. Never throws a library error (logged, false).
  static bool resetTCPIP(QuillmeterTCPIP& rDevice, unsigned int pTimeOut, bool* pReconnected = nullptr);
};
