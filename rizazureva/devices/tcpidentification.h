// The reads of the identification over TCP/IP: each handler performs one
// asynchronous read of a fixed number of bytes, raced against its own
// deadline, on the calling thread. A failed read, a failed check or the
// deadline throws CommunicationException with the step's message. The
// exchange itself is QuillmeterCommunicationHelper::retrieveHeaderWrapperTCPIP.
#pragma once

#include "rizazureva/devices/communicationerror.h"
#include "rizazureva/devices/quillmeterheader.h"

#include <boost/asio/deadline_timer.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/system/error_code.hpp>

#include <cstddef>
#include <vector>

namespace kvo {

class BaseHandler {
 public:
  // Arms the deadline: pTimeOut ms from now.
  BaseHandler(boost::asio::io_context& rIoService, unsigned int pTimeOut);

  BaseHandler(const BaseHandler&) = delete;
  BaseHandler& operator=(const BaseHandler&) = delete;

  // Completion of the deadline; "operation aborted" means the read won.
  virtual void onTimeout(const boost::system::error_code& pError) = 0;

 protected:
  ~BaseHandler() = default;

  // Resets and runs the io_context until no work is left.
  static void runToCompletion(boost::asio::io_context& rIoService);

  boost::asio::deadline_timer mTimer;
};

class ReadEchoHandler : public BaseHandler {
 public:
  ReadEchoHandler(boost::asio::ip::tcp::socket& rSocket, unsigned int pTimeOut);
  void onTimeout(const boost::system::error_code& pError) override;
  void onEchoRead(const boost::system::error_code& pError, std::size_t pBytesTransferred);

  boost::system::error_code mError;
  std::vector<char> mBuffer;
  boost::asio::ip::tcp::socket& mSocket;
};

class ReadPennixHeaderHandler : public BaseHandler {
 public:
  ReadPennixHeaderHandler(boost::asio::ip::tcp::socket& rSocket, unsigned int pTimeOut);
  void onTimeout(const boost::system::error_code& pError) override;
  void onHeaderRead(const boost::system::error_code& pError, std::size_t pBytesTransferred);

  QuillmeterHeader mHeader;
  boost::system::error_code mError;
  boost::asio::ip::tcp::socket& mSocket;
};

class ReadDeviceInfoHandler : public BaseHandler {
 public:
  ReadDeviceInfoHandler(boost::asio::ip::tcp::socket& rSocket, unsigned int pTimeOut);
  void onTimeout(const boost::system::error_code& pError) override;
  void onDeviceInfoRead(const boost::system::error_code& pError, std::size_t pBytesTransferred);

  DeviceInfo mDeviceInfo;
  boost::system::error_code mError;
  boost::asio::ip::tcp::socket& mSocket;
};

class ReadRawCalibrationMatrixHandler : public BaseHandler {
 public:
  ReadRawCalibrationMatrixHandler(boost::asio::ip::tcp::socket& rSocket, unsigned int pTimeOut);
  void onTimeout(const boost::system::error_code& pError) override;
  void onCalibrationMatrixRead(const boost::system::error_code& pError, std::size_t pBytesTransferred);

  RawCalibrationMatrix mRawCalibrationMatrix;
  boost::system::error_code mError;
  boost::asio::ip::tcp::socket& mSocket;
};

}  // namespace kvo
