// Test helpers for the network code: reading what the log gained, and
// peers on the loopback address (listeners, a silent peer, a fake device
// behind a Wi-Fi module).
#pragma once

#include "rizazureva/foundation/log.h"

#include "rizazureva/testsupport/support_logcapture.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <functional>
#include <mutex>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace nettest {

using logcapture::countOf;
using logcapture::readLog;

// What the log gains from construction on.
class LogTail {
 public:
  LogTail() : mStart(readLog().size()) {}
  std::string text() const { return readLog().substr(mStart); }

 private:
  std::size_t mStart;
};

// Position of pNeedle in pText at or after pFrom, npos when absent.
inline std::size_t find(const std::string& pText, const std::string& pNeedle, std::size_t pFrom = 0) {
  return pText.find(pNeedle, pFrom);
}

inline sockaddr_in loopback(const char* pAddress, std::uint16_t pPort) {
  sockaddr_in lAddress{};
  lAddress.sin_family = AF_INET;
  lAddress.sin_port = htons(pPort);
  ::inet_pton(AF_INET, pAddress, &lAddress.sin_addr);
  return lAddress;
}

inline std::uint16_t localPort(int pSocket) {
  sockaddr_in lAddress{};
  socklen_t lLength = sizeof(lAddress);
  ::getsockname(pSocket, reinterpret_cast<sockaddr*>(&lAddress), &lLength);
  return ntohs(lAddress.sin_port);
}

// A port on 127.0.0.1 that the system just handed out for a socket of
// pType (SOCK_STREAM, SOCK_DGRAM) and that is free again.
inline std::uint16_t unusedPort(int pType) {
  const int lSocket = ::socket(AF_INET, pType, 0);
  sockaddr_in lAddress = loopback("127.0.0.1", 0);
  ::bind(lSocket, reinterpret_cast<sockaddr*>(&lAddress), sizeof(lAddress));
  const std::uint16_t lPort = localPort(lSocket);
  ::close(lSocket);
  return lPort;
}

// A TCP port on 127.0.0.1 with nothing listening (connects are refused).
inline std::uint16_t closedPort() { return unusedPort(SOCK_STREAM); }

// A UDP port on 127.0.0.1 that nobody has bound.
inline std::uint16_t freeUdpPort() { return unusedPort(SOCK_DGRAM); }

// An address of the loopback network (127.x.y.z, chosen at random) on which
// nobody listens on TCP port pPort right now: the address for a simulated
// Wi-Fi module that the product reaches on its own port (10002).
inline std::string freeModuleAddress(std::uint16_t pPort = 10002) {
  static std::mt19937 sRandom(std::random_device{}());
  for (int lAttempt = 0; lAttempt < 1000; ++lAttempt) {
    const std::string lAddress = "127." + std::to_string(1 + sRandom() % 254) + "." +
                                 std::to_string(sRandom() % 256) + "." + std::to_string(1 + sRandom() % 254);
    const int lSocket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in lBind = loopback(lAddress.c_str(), pPort);
    const bool lFree = lSocket >= 0 && ::bind(lSocket, reinterpret_cast<sockaddr*>(&lBind), sizeof(lBind)) == 0;
    if (lSocket >= 0) ::close(lSocket);
    if (lFree) return lAddress;
  }
  return std::string();
}

// A listener whose accept queue is full: further connects get no answer.
class SilentListener {
 public:
  SilentListener() {
    mListener = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in lAddress = loopback("127.0.0.1", 0);
    ::bind(mListener, reinterpret_cast<sockaddr*>(&lAddress), sizeof(lAddress));
    ::listen(mListener, 0);
    mPort = localPort(mListener);
    // Fill the queue until a connect stays pending.
    for (int i = 0; i < 16; ++i) {
      const int lClient = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
      sockaddr_in lTarget = loopback("127.0.0.1", mPort);
      ::connect(lClient, reinterpret_cast<sockaddr*>(&lTarget), sizeof(lTarget));
      mClients.push_back(lClient);
      pollfd lPoll{lClient, POLLOUT, 0};
      if (::poll(&lPoll, 1, 200) == 0) break;
    }
  }
  ~SilentListener() {
    for (int lClient : mClients) ::close(lClient);
    ::close(mListener);
  }
  std::uint16_t port() const { return mPort; }

 private:
  int mListener = -1;
  std::uint16_t mPort = 0;
  std::vector<int> mClients;
};

// Writes all bytes; false when the peer went away.
inline bool writeAll(int pSocket, const std::string& pBytes) {
  std::size_t lDone = 0;
  while (lDone < pBytes.size()) {
    const ssize_t lSent = ::send(pSocket, pBytes.data() + lDone, pBytes.size() - lDone, MSG_NOSIGNAL);
    if (lSent <= 0) return false;
    lDone += static_cast<std::size_t>(lSent);
  }
  return true;
}

// A TCP server on 127.0.0.1 that runs pSession for each accepted connection,
// one after the other, on its own thread. pSession gets the connection and a
// flag that turns true when the server stops; the server closes the
// connection when pSession returns.
class TcpServer {
 public:
  using Session = std::function<void(int pConnection, const std::atomic<bool>& rStopping)>;

  explicit TcpServer(Session pSession, int pMaxConnections = 1000, const char* pAddress = "127.0.0.1",
                     std::uint16_t pPort = 0)
      : mSession(std::move(pSession)), mMaxConnections(pMaxConnections) {
    mListener = ::socket(AF_INET, SOCK_STREAM, 0);
    const int lOn = 1;
    ::setsockopt(mListener, SOL_SOCKET, SO_REUSEADDR, &lOn, sizeof(lOn));
    sockaddr_in lAddress = loopback(pAddress, pPort);
    ::bind(mListener, reinterpret_cast<sockaddr*>(&lAddress), sizeof(lAddress));
    ::listen(mListener, 8);
    mPort = localPort(mListener);
    mThread = std::thread([this] { run(); });
  }
  ~TcpServer() {
    mStopping = true;
    mThread.join();
    if (mListener >= 0) ::close(mListener);
  }
  std::uint16_t port() const { return mPort; }
  int accepted() const { return mAccepted; }

 private:
  void run() {
    while (!mStopping) {
      pollfd lPoll{mListener, POLLIN, 0};
      if (::poll(&lPoll, 1, 20) <= 0) continue;
      const int lConnection = ::accept(mListener, nullptr, nullptr);
      if (lConnection < 0) continue;
      ++mAccepted;
      mSession(lConnection, mStopping);
      ::close(lConnection);
      if (mAccepted >= mMaxConnections) {
        ::close(mListener);  // later connects are refused
        mListener = -1;
        return;
      }
    }
  }

  Session mSession;
  int mMaxConnections;
  int mListener = -1;
  std::uint16_t mPort = 0;
  std::atomic<bool> mStopping{false};
  std::atomic<int> mAccepted{0};
  std::thread mThread;
};

// Reads exactly pCount bytes within pTimeOutMs; what came, possibly fewer.
inline std::string readSome(int pSocket, std::size_t pCount, int pTimeOutMs) {
  std::string lBytes;
  const auto lEnd = std::chrono::steady_clock::now() + std::chrono::milliseconds(pTimeOutMs);
  while (lBytes.size() < pCount) {
    const auto lLeft =
        std::chrono::duration_cast<std::chrono::milliseconds>(lEnd - std::chrono::steady_clock::now()).count();
    if (lLeft <= 0) break;
    pollfd lPoll{pSocket, POLLIN, 0};
    if (::poll(&lPoll, 1, static_cast<int>(lLeft)) <= 0) break;
    char lBuffer[512];
    const ssize_t lRead = ::recv(pSocket, lBuffer, std::min(sizeof(lBuffer), pCount - lBytes.size()), 0);
    if (lRead <= 0) break;
    lBytes.append(lBuffer, static_cast<std::size_t>(lRead));
  }
  return lBytes;
}

// Waits until the peer closes or the server stops.
inline void holdUntilClosed(int pSocket, const std::atomic<bool>& rStopping) {
  while (!rStopping) {
    pollfd lPoll{pSocket, POLLIN, 0};
    if (::poll(&lPoll, 1, 20) > 0) {
      char lByte;
      if (::recv(pSocket, &lByte, 1, 0) <= 0) return;
    }
  }
}

// One datagram a fake module sends in answer to a query: its bytes and the
// loopback address it is sent from.
struct Reply {
  std::string mFrom;
  std::string mBytes;
};

// The reply of a module with the given MAC (6 bytes): 00 00 00 F7, 20 bytes,
// the MAC, then pTail further bytes.
inline std::string moduleReply(const std::string& pMac, std::size_t pTail = 0, unsigned char pType = 0xF7) {
  std::string lBytes(4, '\0');
  lBytes[3] = static_cast<char>(pType);
  lBytes += std::string(20, '\x11');
  lBytes += pMac;
  lBytes += std::string(pTail, '\x22');
  return lBytes;
}

// Whether a scan must record a module for the datagram (00 00 00 F7 and at
// least 30 bytes), and then its MAC text ("00:20:4A:01:02:03") in rMac.
inline bool moduleReplyMac(const std::string& pDatagram, std::string& rMac) {
  if (pDatagram.size() < 30 || pDatagram.compare(0, 4, std::string("\x00\x00\x00\xF7", 4)) != 0) return false;
  char lText[18];
  const unsigned char* m = reinterpret_cast<const unsigned char*>(pDatagram.data() + 24);
  std::snprintf(lText, sizeof(lText), "%02X:%02X:%02X:%02X:%02X:%02X", m[0], m[1], m[2], m[3], m[4], m[5]);
  rMac = lText;
  return true;
}

// A UDP peer on pBindAddress that answers every discovery query with its
// replies, each from a socket bound to the reply's address, and records the
// source address of every query.
class FakeModuleResponder {
 public:
  explicit FakeModuleResponder(const char* pBindAddress = "127.0.0.1", std::uint16_t pPort = 0) {
    mSocket = ::socket(AF_INET, SOCK_DGRAM, 0);
    const int lOn = 1;
    ::setsockopt(mSocket, SOL_SOCKET, SO_REUSEADDR, &lOn, sizeof(lOn));
    sockaddr_in lAddress = loopback(pBindAddress, pPort);
    ::bind(mSocket, reinterpret_cast<sockaddr*>(&lAddress), sizeof(lAddress));
    mPort = localPort(mSocket);
    mThread = std::thread([this] { run(); });
  }
  ~FakeModuleResponder() {
    mStopping = true;
    mThread.join();
    ::close(mSocket);
    for (auto& rSender : mSenders) ::close(rSender.second);
  }
  std::uint16_t port() const { return mPort; }
  std::string target() const { return "127.0.0.1:" + std::to_string(mPort); }

  void setReplies(std::vector<Reply> pReplies) {
    std::lock_guard<std::mutex> lLock(mMutex);
    mReplies = std::move(pReplies);
  }
  std::vector<std::string> querySources() const {
    std::lock_guard<std::mutex> lLock(mMutex);
    return mQuerySources;
  }

 private:
  int senderFor(const std::string& pAddress) {
    for (auto& rSender : mSenders)
      if (rSender.first == pAddress) return rSender.second;
    const int lSocket = ::socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in lAddress = loopback(pAddress.c_str(), 0);
    ::bind(lSocket, reinterpret_cast<sockaddr*>(&lAddress), sizeof(lAddress));
    mSenders.emplace_back(pAddress, lSocket);
    return lSocket;
  }

  void run() {
    while (!mStopping) {
      pollfd lPoll{mSocket, POLLIN, 0};
      if (::poll(&lPoll, 1, 20) <= 0) continue;
      char lBuffer[2048];
      sockaddr_in lFrom{};
      socklen_t lLength = sizeof(lFrom);
      const ssize_t lSize = ::recvfrom(mSocket, lBuffer, sizeof(lBuffer), 0, reinterpret_cast<sockaddr*>(&lFrom), &lLength);
      if (lSize != 4 || std::string(lBuffer, 4) != std::string("\x00\x01\x00\xF6", 4)) continue;
      char lSource[INET_ADDRSTRLEN] = {};
      ::inet_ntop(AF_INET, &lFrom.sin_addr, lSource, sizeof(lSource));
      std::vector<Reply> lReplies;
      {
        std::lock_guard<std::mutex> lLock(mMutex);
        mQuerySources.push_back(lSource);
        lReplies = mReplies;
      }
      for (const Reply& rReply : lReplies) {
        ::sendto(senderFor(rReply.mFrom), rReply.mBytes.data(), rReply.mBytes.size(), 0,
                 reinterpret_cast<sockaddr*>(&lFrom), lLength);
      }
    }
  }

  int mSocket = -1;
  std::uint16_t mPort = 0;
  mutable std::mutex mMutex;
  std::vector<Reply> mReplies;
  std::vector<std::string> mQuerySources;
  std::vector<std::pair<std::string, int>> mSenders;
  std::atomic<bool> mStopping{false};
  std::thread mThread;
};

}  // namespace nettest
