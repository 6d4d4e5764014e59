// TCP/IP identification replies of any bytes: a fake module on 127.0.0.1
// answers "DI" with the input and closes. The identification succeeds
// exactly for a complete reply and then keeps the reply's three records.
#include "fuzz/fuzz_target.h"
#include "rizazureva/devices/quillmetercommunicationhelper.h"
#include "rizazureva/devices/tcpconnection.h"
#include "rizazureva/foundation/log.h"
#include "rizazureva/testsupport/parser_inputs.h"
#include "rizazureva/testsupport/support_network.h"

#include <boost/asio/ip/tcp.hpp>

#include <cstring>
#include <mutex>
#include <string>

namespace {

std::mutex sMutex;
std::string sReply;
nettest::TcpServer* sServer = nullptr;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  kvo::sDebugLevel = 0;
  kvo::getTCPIPLinkSettings().mIdentifyConnectTimeOut = 2000;
  kvo::getTCPIPLinkSettings().mReadTimeOut = 2000;
  // Each connection: "DI" in, the input out, then closed.
  sServer = new nettest::TcpServer(
      [](int pConnection, const std::atomic<bool>&) {
        if (nettest::readSome(pConnection, 2, 2000) != "DI") return;
        std::lock_guard<std::mutex> lLock(sMutex);
        nettest::writeAll(pConnection, sReply);
      },
      1 << 30);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pData, std::size_t pSize) {
  const fuzz::Bytes lBytes(pData, pData + pSize);
  {
    std::lock_guard<std::mutex> lLock(sMutex);
    sReply.assign(lBytes.begin(), lBytes.end());
  }
  const boost::asio::ip::tcp::endpoint lEndpoint(boost::asio::ip::make_address_v4("127.0.0.1"), sServer->port());
  QuillmeterHeaderWrapper lWrapper;
  lWrapper.setHeader(QuillmeterHeader());
  const bool lResult = QuillmeterCommunicationHelper::retrieveHeaderWrapperTCPIP(lEndpoint, lWrapper);
  const bool lSound = fuzz::isSoundIdentificationReply(lBytes);
  KVO_FUZZ_CHECK(lResult == lSound);
  QuillmeterHeader lHeader;
  DeviceInfo lInfo;
  RawCalibrationMatrix lBlock;
  KVO_FUZZ_CHECK(lWrapper.getHeader(lHeader) == lSound);
  KVO_FUZZ_CHECK(lWrapper.getDeviceInfo(lInfo) == lSound);
  KVO_FUZZ_CHECK(lWrapper.getCalibrationMatrix(lBlock) == lSound);
  if (!lSound) return 0;
  KVO_FUZZ_CHECK(std::memcmp(lHeader.data(), &lBytes[2], 22) == 0);
  KVO_FUZZ_CHECK(std::memcmp(lInfo.data(), &lBytes[24], 256) == 0);
  KVO_FUZZ_CHECK(std::memcmp(lBlock.data(), &lBytes[280], 16) == 0);
  return 0;
}
