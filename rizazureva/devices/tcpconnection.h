// Connection-level operations on a Boost.Asio TCP socket, all run on the
// calling thread: connecting within a time-out, draining a socket, and the
// settings of the TCP link to a Wi-Fi module.
#pragma once

#include "rizazureva/foundation/log.h"
#include "rizazureva/foundation/unicode.h"

#include <boost/asio/deadline_timer.hpp>
#include <boost/asio/error.hpp>
#include <boost/asio/execution/context.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/query.hpp>
#include <boost/bind/bind.hpp>
#include <boost/date_time/posix_time/posix_time_types.hpp>
#include <boost/system/error_code.hpp>

namespace kvo {

// The TCP link to the serial-to-network module of a wireless device.
// Production values by default; tests shorten the time-outs and move the port.
struct TCPIPLinkSettings {
  unsigned short mPort = 10002;           // the module's TCP port
  unsigned int mIdentifyConnectTimeOut = 4000;  // ms, connect of the identification
  unsigned int mReadTimeOut = 5000;       // ms, each read of the identification
  unsigned int mCheckTimeOut = 2000;      // ms, the reachability check of the discovery
};

// The process-wide settings; change them only while no TCP exchange runs.
TCPIPLinkSettings& getTCPIPLinkSettings();

// The io_context a socket (or timer) was created on.
template <typename IoObject>
boost::asio::io_context& getIoContext(IoObject& rObject) {
  return static_cast<boost::asio::io_context&>(
      boost::asio::query(rObject.get_executor(), boost::asio::execution::context));
}

// One connect attempt bounded by a time-out; the constructor performs it.
// A refused or failed connect does not end the attempt early: it ends when
// the time-out expires, and the socket is then closed.
template <typename Socket, typename Endpoint>
class ConnectWithTimeOut {
 public:
  ConnectWithTimeOut(Socket& rSocket, const Endpoint& pEndpoint, unsigned int pTimeOut)
      : mIoService(getIoContext(rSocket)),
        mSocket(rSocket),
        mEndpoint(pEndpoint),
        mConnected(false),
        mError(),
        mTimer(mIoService) {
    using boost::placeholders::_1;
    mSocket.async_connect(mEndpoint, boost::bind(&ConnectWithTimeOut::handleConnect, this, _1));
    mTimer.expires_from_now(boost::posix_time::microseconds(static_cast<std::int64_t>(pTimeOut) * 1000));
    mTimer.async_wait(boost::bind(&ConnectWithTimeOut::timeOut, this, _1));
    mIoService.restart();
    KVO_LOG(20, L"Information: starting to connect with timeout " << pTimeOut << L"ms to "
                                                                   << mEndpoint.address().to_string());
    mIoService.run();
  }

  ConnectWithTimeOut(const ConnectWithTimeOut&) = delete;
  ConnectWithTimeOut& operator=(const ConnectWithTimeOut&) = delete;

  void handleConnect(const boost::system::error_code& pError) {
    mError = pError;
    if (!pError) {
      mTimer.cancel();
      mConnected = true;
      KVO_LOG(10, L"Information: connected successfully to " << mEndpoint << L" " << toUnicode(pError.message()));
    } else {
      KVO_LOG(10, L"Warning: connection error to " << mEndpoint << L" " << toUnicode(pError.message()));
    }
  }

  void timeOut(const boost::system::error_code& pError) {
    if (pError == boost::asio::error::operation_aborted) {
      KVO_LOG(10, L"Information: connection timeout canceled!");
      return;
    }
    KVO_LOG(10, L"Information: connection aborted!");
    mSocket.close();
    mConnected = false;
  }

  bool isConnected() const { return mConnected; }
  const boost::system::error_code& getError() const { return mError; }

 private:
  boost::asio::io_context& mIoService;
  Socket& mSocket;
  Endpoint mEndpoint;
  bool mConnected;
  boost::system::error_code mError;
  boost::asio::deadline_timer mTimer;
};

extern template class ConnectWithTimeOut<boost::asio::ip::tcp::socket, boost::asio::ip::tcp::endpoint>;

// Connects rSocket to pEndpoint within pTimeOut ms; true when connected.
// Library failures (timer, run, close) throw boost::system::system_error.
bool connectWithTimeOut(boost::asio::ip::tcp::socket& rSocket, const boost::asio::ip::tcp::endpoint& pEndpoint,
                        unsigned int pTimeOut);

// Reads and discards the bytes waiting on the socket at the time of the
// call; never throws: answers 0 or the error met.
boost::system::error_code purgeSocket(boost::asio::ip::tcp::socket& rSocket);

}  // namespace kvo
