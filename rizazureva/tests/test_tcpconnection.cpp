/*
 * Runs the connect-with-timeout and purge functions against peers on the loopback interface, and
 * checks what a communication exception carries. A typical connect test sets up a peer, an
 * io_context, a socket and a log tail, makes one call, then compares the result, the elapsed time,
 * the socket state and the order of the log entries. The log level is global state that the
 * fixture raises for each of its tests and puts back afterwards.
 */
#include "rizazureva/communicationerror.h"
#include "rizazureva/log.h"
#include "rizazureva/tcpconnection.h"

#include "support_network.h"

#include <gtest/gtest.h>

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/write.hpp>
#include <boost/system/system_error.hpp>

#include <chrono>

using boost::asio::ip::tcp;

namespace {

using Clock = std::chrono::steady_clock;

// The steady clock is immune to wall clock changes. The cast truncates, so 299.9 ms counts as 299.
long long elapsedMs(Clock::time_point pStart) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - pStart).count();
}

// The log texts searched for below contain this address literally, so the two must change
// together.
tcp::endpoint loopbackEndpoint(unsigned short pPort) {
  return tcp::endpoint(boost::asio::ip::make_address_v4("127.0.0.1"), pPort);
}

class TcpConnectionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    mSavedLevel = kvo::sDebugLevel;
    kvo::sDebugLevel = 20;
  }
  // Runs even after a failed ASSERT, so a level changed inside a test does not leak into the next
  // one.
  void TearDown() override { kvo::sDebugLevel = mSavedLevel; }
  std::uint32_t mSavedLevel = 0;
};

TEST(CommunicationException, CarriesItsMessageAndCopiesShareIt) {
  try {
    kvo::throwCommunicationException(L"Warning: timeout to DI.");
    FAIL() << "no exception";
  } catch (CommunicationException& rError) {
    const CommunicationException lCopy(rError);
    const CommunicationExceptionData* lData = boost::get_error_info<CommunicationExceptionInfo>(lCopy);
    ASSERT_NE(lData, nullptr);
    EXPECT_EQ(lData->mMessage, L"Warning: timeout to DI.");
    // Copies of a boost::exception share one reference-counted store of error info, hence the same
    // address and not just an equal message.
    EXPECT_EQ(lData, boost::get_error_info<CommunicationExceptionInfo>(rError));
  }
  const CommunicationException lBare;
  EXPECT_EQ(kvo::getCommunicationMessage(lBare), nullptr);
}

TEST_F(TcpConnectionTest, AcceptingPeerConnectsAtOnceAndCancelsTheTimeout) {
  nettest::TcpServer lServer([](int pConnection, const std::atomic<bool>& rStopping) {
    nettest::holdUntilClosed(pConnection, rStopping);
  });
  boost::asio::io_context lIo;
  tcp::socket lSocket(lIo);
  nettest::LogTail lLog;
  const auto lStart = Clock::now();
  EXPECT_TRUE(kvo::connectWithTimeOut(lSocket, loopbackEndpoint(lServer.port()), 3000));
  // Far below the 3000 ms timeout, so a call that waited for the timer would fail here.
  EXPECT_LT(elapsedMs(lStart), 1000);
  EXPECT_TRUE(lSocket.is_open());

  const std::string lText = lLog.text();
  const std::string lPort = std::to_string(lServer.port());
  const std::size_t lStarting = lText.find("' message: Information: starting to connect with timeout 3000ms to 127.0.0.1'");
  const std::size_t lConnected =
      lText.find("' message: Information: connected successfully to 127.0.0.1:" + lPort + " Success'");
  const std::size_t lCancelled = lText.find("' message: Information: connection timeout canceled!'");
  // Presence is asserted before order: npos is the largest size_t, so a missing later entry would
  // pass the comparisons below.
  ASSERT_NE(lStarting, std::string::npos) << lText;
  ASSERT_NE(lConnected, std::string::npos) << lText;
  ASSERT_NE(lCancelled, std::string::npos) << lText;
  EXPECT_LT(lStarting, lConnected);
  EXPECT_LT(lConnected, lCancelled);
  EXPECT_EQ(lText.find("connection aborted"), std::string::npos);
}

TEST_F(TcpConnectionTest, RefusedConnectFailsOnlyAfterTheWholeTimeout) {
  boost::asio::io_context lIo;
  tcp::socket lSocket(lIo);
  nettest::LogTail lLog;
  const auto lStart = Clock::now();
  EXPECT_FALSE(kvo::connectWithTimeOut(lSocket, loopbackEndpoint(nettest::closedPort()), 300));
  // The refusal arrives almost at once, yet the call is expected to last the full 300 ms; 10 ms
  // are left as tolerance.
  EXPECT_GE(elapsedMs(lStart), 290);
  EXPECT_FALSE(lSocket.is_open());

  const std::string lText = lLog.text();
  const std::size_t lStarting = lText.find("Information: starting to connect with timeout 300ms to 127.0.0.1'");
  const std::size_t lError = lText.find("' message: Warning: connection error to 127.0.0.1:");
  const std::size_t lAborted = lText.find("' message: Information: connection aborted!'");
  ASSERT_NE(lStarting, std::string::npos) << lText;
  ASSERT_NE(lError, std::string::npos) << lText;
  ASSERT_NE(lAborted, std::string::npos) << lText;
  EXPECT_LT(lStarting, lError);
  // The refusal is logged first and the abort follows when the time is up. With a silent peer the
  // order is reversed.
  EXPECT_LT(lError, lAborted);
  EXPECT_NE(lText.find("Connection refused'", lError), std::string::npos) << lText;
}

TEST_F(TcpConnectionTest, SilentPeerIsAbortedAtTheTimeout) {
  nettest::SilentListener lSilent;
  boost::asio::io_context lIo;
  tcp::socket lSocket(lIo);
  nettest::LogTail lLog;
  const auto lStart = Clock::now();
  EXPECT_FALSE(kvo::connectWithTimeOut(lSocket, loopbackEndpoint(lSilent.port()), 300));
  EXPECT_GE(elapsedMs(lStart), 290);
  EXPECT_FALSE(lSocket.is_open());

  const std::string lText = lLog.text();
  const std::size_t lStarting = lText.find("Information: starting to connect with timeout 300ms");
  const std::size_t lAborted = lText.find("' message: Information: connection aborted!'");
  const std::size_t lError = lText.find("' message: Warning: connection error to 127.0.0.1:");
  ASSERT_NE(lStarting, std::string::npos) << lText;
  ASSERT_NE(lAborted, std::string::npos) << lText;
  ASSERT_NE(lError, std::string::npos) << lText;
  EXPECT_LT(lStarting, lAborted);
  // Here the connect is still pending at the timeout: the abort cancels it, and only then does it
  // end with "Operation canceled".
  EXPECT_LT(lAborted, lError);
  EXPECT_NE(lText.find("Operation canceled'", lError), std::string::npos) << lText;
}

TEST_F(TcpConnectionTest, StartingEntryOnlyFromLevel20) {
  nettest::TcpServer lServer([](int pConnection, const std::atomic<bool>& rStopping) {
    nettest::holdUntilClosed(pConnection, rStopping);
  });
  // Overrides the 20 set by the fixture. The starting entry must vanish while the connected entry
  // stays.
  kvo::sDebugLevel = 10;
  boost::asio::io_context lIo;
  tcp::socket lSocket(lIo);
  nettest::LogTail lLog;
  EXPECT_TRUE(kvo::connectWithTimeOut(lSocket, loopbackEndpoint(lServer.port()), 1000));
  const std::string lText = lLog.text();
  EXPECT_EQ(lText.find("starting to connect"), std::string::npos);
  EXPECT_NE(lText.find("Information: connected successfully to "), std::string::npos);
}

TEST_F(TcpConnectionTest, IoContextThatRanOutOfWorkIsUsableAgain) {
  nettest::TcpServer lServer([](int pConnection, const std::atomic<bool>& rStopping) {
    nettest::holdUntilClosed(pConnection, rStopping);
  });
  boost::asio::io_context lIo;
  // A later run() on a stopped context returns at once without running handlers, so the connect
  // can only succeed if the context is restarted first.
  lIo.run();  // out of work: stopped until restarted
  ASSERT_TRUE(lIo.stopped());
  tcp::socket lFirst(lIo);
  EXPECT_TRUE(kvo::connectWithTimeOut(lFirst, loopbackEndpoint(lServer.port()), 1000));
  lFirst.close();
  // A second socket on the same context shows that a finished connect leaves it usable too.
  tcp::socket lSecond(lIo);
  EXPECT_TRUE(kvo::connectWithTimeOut(lSecond, loopbackEndpoint(lServer.port()), 1000));
}

TEST_F(TcpConnectionTest, PurgeDiscardsWaitingBytesOnce) {
  nettest::TcpServer lServer([](int pConnection, const std::atomic<bool>& rStopping) {
    nettest::writeAll(pConnection, "stale bytes");
    nettest::holdUntilClosed(pConnection, rStopping);
  });
  boost::asio::io_context lIo;
  tcp::socket lSocket(lIo);
  ASSERT_TRUE(kvo::connectWithTimeOut(lSocket, loopbackEndpoint(lServer.port()), 1000));
  // Waits up to 200 times 5 ms for all 11 bytes of "stale bytes"; purging earlier could miss bytes
  // still on their way.
  for (int i = 0; i < 200 && lSocket.available() < 11; ++i) kvo::sleep(5);
  ASSERT_EQ(lSocket.available(), 11u);
  // An error_code tests false when there is no error, so this expects success.
  EXPECT_FALSE(kvo::purgeSocket(lSocket));
  EXPECT_EQ(lSocket.available(), 0u);
  // The peer sends nothing more, so a purge that waited for data would hang here.
  EXPECT_FALSE(kvo::purgeSocket(lSocket));  // nothing waiting
}

TEST_F(TcpConnectionTest, PurgeOfAClosedSocketAnswersTheErrorWithoutThrowing) {
  boost::asio::io_context lIo;
  tcp::socket lSocket(lIo);
  boost::system::error_code lError;
  // The socket was never opened. If the call threw, lError would keep its success value and the
  // next check would fail as well.
  EXPECT_NO_THROW(lError = kvo::purgeSocket(lSocket));
  EXPECT_EQ(lError, boost::asio::error::bad_descriptor);
}

}  // namespace
