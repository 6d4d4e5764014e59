// Wi-Fi discovery replies of any bytes: the input is up to 60 datagrams
// (each a length byte and its bytes) that a fake module on 127.0.0.1 sends
// in answer to the scan's query. The scan records only complete module
// replies, each MAC once, in MAC order, with the sender's address. A reply
// that comes after the scan's short time-out is lost, so the modules found
// are a subset of those sent.
#include "fuzz/fuzz_target.h"
#include "rizazureva/devices/wifidiscovery.h"
#include "rizazureva/foundation/log.h"
#include "rizazureva/testsupport/support_network.h"

#include <cstdlib>
#include <set>
#include <string>

namespace {

nettest::FakeModuleResponder* sResponder = nullptr;
// Long enough for the replies over the loopback, short enough for many scans.
const std::uint32_t sScanTimeOutMs = 4;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  kvo::sDebugLevel = 0;
  sResponder = new nettest::FakeModuleResponder();
  ::setenv("QM_DISCOVERY_TARGET", sResponder->target().c_str(), 1);
  ::unsetenv("QM_DISCOVERY_TIMEOUT_MS");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pData, std::size_t pSize) {
  std::vector<nettest::Reply> lReplies;
  std::set<std::string> lSent;
  for (const fuzz::Bytes& rDatagram : fuzz::splitFrames(pData, pSize, 1, 60)) {
    if (rDatagram.empty()) continue;  // nothing to send
    const std::string lBytes(rDatagram.begin(), rDatagram.end());
    lReplies.push_back({"127.0.0.1", lBytes});
    std::string lMac;
    if (nettest::moduleReplyMac(lBytes, lMac)) lSent.insert(lMac);
  }
  sResponder->setReplies(lReplies);
  std::uint32_t lCount = 99;
  KVO_FUZZ_CHECK(scanWiBoxModules(lCount, sScanTimeOutMs) == eWiBoxOk);
  KVO_FUZZ_CHECK(lCount <= lSent.size());
  std::string lPrevious;
  for (std::uint32_t i = 0; i < lCount; ++i) {
    std::string lMac, lIp, lPort;
    KVO_FUZZ_CHECK(getWiBoxModule(i, lMac, lIp, lPort) == eWiBoxOk);
    KVO_FUZZ_CHECK(lSent.count(lMac) == 1 && (i == 0 || lPrevious < lMac));
    KVO_FUZZ_CHECK(lIp == "127.0.0.1");
    lPrevious = lMac;
  }
  std::string lMac = "kept", lIp, lPort;
  KVO_FUZZ_CHECK(getWiBoxModule(lCount, lMac, lIp, lPort) == eWiBoxInvalidParameter && lMac == "kept");
  return 0;
}
