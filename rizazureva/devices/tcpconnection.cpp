/*
 * Provides the shared TCP link settings, the one compiled instance of the timed connect, and a
 * drain that turns socket failures into a returned code.
 */
#include "rizazureva/devices/tcpconnection.h"

#include <boost/asio/read.hpp>
#include <boost/system/system_error.hpp>

#include <vector>

namespace kvo {

template class ConnectWithTimeOut<boost::asio::ip::tcp::socket, boost::asio::ip::tcp::endpoint>;

TCPIPLinkSettings& getTCPIPLinkSettings() {
  static TCPIPLinkSettings sSettings;
  return sSettings;
}

bool connectWithTimeOut(boost::asio::ip::tcp::socket& rSocket, const boost::asio::ip::tcp::endpoint& pEndpoint,
                        unsigned int pTimeOut) {
  ConnectWithTimeOut<boost::asio::ip::tcp::socket, boost::asio::ip::tcp::endpoint> lAttempt(rSocket, pEndpoint,
                                                                                           pTimeOut);
  return lAttempt.isConnected();
}

boost::system::error_code purgeSocket(boost::asio::ip::tcp::socket& rSocket) {
  try {
    const std::size_t lWaiting = rSocket.available();
    if (lWaiting > 0) {
      std::vector<char> lDiscarded(lWaiting);
      // The read asks for exactly the count that available() reported, so it takes bytes already
      // received and does not wait; bytes arriving later stay in the socket.
      boost::asio::read(rSocket, boost::asio::buffer(lDiscarded));
    }
  } catch (const boost::system::system_error& rError) {
    return rError.code();
  }
  return boost::system::error_code();
}

}  // namespace kvo
