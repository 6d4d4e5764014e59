// Linked into every test and benchmark program: unless QM_DISCOVERY_TARGET
// names a target already, the device scans of the program (and of the
// programs it starts) send their query to a loopback UDP port that this
// program holds, unread, for its whole run: never to the network, and never
// to a simulated module of another program. Tests that run modules of their
// own give them ports of their own and point QM_DISCOVERY_TARGET there.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

struct DiscoveryTarget {
  DiscoveryTarget() {
    const char* lGiven = std::getenv("QM_DISCOVERY_TARGET");
    if (lGiven && *lGiven) return;
    // No SO_REUSEADDR: nobody else can bind the port while it is held.
    mSocket = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_in lAddress{};
    lAddress.sin_family = AF_INET;
    lAddress.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t lLength = sizeof(lAddress);
    if (mSocket < 0 || ::bind(mSocket, reinterpret_cast<sockaddr*>(&lAddress), sizeof(lAddress)) != 0 ||
        ::getsockname(mSocket, reinterpret_cast<sockaddr*>(&lAddress), &lLength) != 0) {
      std::perror("test program: no loopback port for the device scans");
      std::abort();
    }
    ::setenv("QM_DISCOVERY_TARGET", ("127.0.0.1:" + std::to_string(ntohs(lAddress.sin_port))).c_str(), 1);
  }
  ~DiscoveryTarget() {
    if (mSocket >= 0) ::close(mSocket);
  }
  int mSocket = -1;
};

const DiscoveryTarget sDiscoveryTarget;

}  // namespace
