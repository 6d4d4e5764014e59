/*
 * Exercises a device link over real loopback sockets: connecting with a timeout, purging,
 * identifying a device and resetting a connection. A test typically puts up a peer (a scripted
 * server, a silent listener or a closed port), aims a client call at its port, then checks the
 * result, the elapsed time and the log text caught by a LogTail. Identification is one
 * conversation: the client sends "DI", the device echoes it and sends header, device information
 * and calibration block. Debug level and link settings are shared by the whole process, so the
 * fixtures save them in SetUp and put them back in TearDown.
 */
#include "rizazureva/devices/communicationerror.h"
#include "rizazureva/devices/quillmetercommunicationhelper.h"
#include "rizazureva/devices/quillmeterheader.h"
#include "rizazureva/devices/sensordevice.h"
#include "rizazureva/devices/tcpconnection.h"
#include "rizazureva/foundation/log.h"

#include "rizazureva/testsupport/support_network.h"

#include <gtest/gtest.h>

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/write.hpp>
#include <boost/system/system_error.hpp>

#include <chrono>

using boost::asio::ip::tcp;

namespace {

using Clock = std::chrono::steady_clock;

// The cast truncates, so 299.9 ms reads as 299. The lower time bounds in the tests therefore sit
// 10 to 20 ms below the timeout they check.
long long elapsedMs(Clock::time_point pStart) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - pStart).count();
}

tcp::endpoint loopbackEndpoint(unsigned short pPort) {
  return tcp::endpoint(boost::asio::ip::make_address_v4("127.0.0.1"), pPort);
}

// Runs its tests at level 20, where the "starting to connect" entry is written. The level is
// global, so without the restore in TearDown a test would change the logging of those that follow.
class TcpConnectionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    mSavedLevel = kvo::sDebugLevel;
    kvo::sDebugLevel = 20;
  }
  void TearDown() override { kvo::sDebugLevel = mSavedLevel; }
  std::uint32_t mSavedLevel = 0;
};

// The message travels as Boost error info attached to the exception, not as a plain member, so it
// has to be looked up and the lookup can come back empty.
TEST(CommunicationException, CarriesItsMessageAndCopiesShareIt) {
  try {
    kvo::throwCommunicationException(L"Warning: timeout to DI.");
    FAIL() << "no exception";
  } catch (CommunicationException& rError) {
    const CommunicationException lCopy(rError);
    const CommunicationExceptionData* lData = boost::get_error_info<CommunicationExceptionInfo>(lCopy);
    ASSERT_NE(lData, nullptr);
    EXPECT_EQ(lData->mMessage, L"Warning: timeout to DI.");
    // Compares addresses, not contents: the copy refers to the same data object as the original.
    EXPECT_EQ(lData, boost::get_error_info<CommunicationExceptionInfo>(rError));
  }
  // An exception built directly has no info attached. Code that asks for its message must be ready
  // for a null pointer.
  const CommunicationException lBare;
  EXPECT_EQ(kvo::getCommunicationMessage(lBare), nullptr);
}

// The timeout of 3000 ms and the limit of 1000 ms are far apart on purpose of the check: a call
// that succeeded but still waited for its timer would return after about 3000 ms and fail here.
TEST_F(TcpConnectionTest, AcceptingPeerConnectsAtOnceAndCancelsTheTimeout) {
  nettest::TcpServer lServer([](int pConnection, const std::atomic<bool>& rStopping) {
    nettest::holdUntilClosed(pConnection, rStopping);
  });
  boost::asio::io_context lIo;
  tcp::socket lSocket(lIo);
  nettest::LogTail lLog;
  const auto lStart = Clock::now();
  EXPECT_TRUE(kvo::connectWithTimeOut(lSocket, loopbackEndpoint(lServer.port()), 3000));
  EXPECT_LT(elapsedMs(lStart), 1000);
  EXPECT_TRUE(lSocket.is_open());

  // The find results are offsets into one log text, so a smaller offset means an earlier entry.
  // The ASSERTs come first because npos is the largest value and would make the order comparisons
  // meaningless.
  const std::string lText = lLog.text();
  const std::string lPort = std::to_string(lServer.port());
  const std::size_t lStarting = lText.find("' message: Information: starting to connect with timeout 3000ms to 127.0.0.1'");
  const std::size_t lConnected =
      lText.find("' message: Information: connected successfully to 127.0.0.1:" + lPort + " Success'");
  const std::size_t lCancelled = lText.find("' message: Information: connection timeout canceled!'");
  ASSERT_NE(lStarting, std::string::npos) << lText;
  ASSERT_NE(lConnected, std::string::npos) << lText;
  ASSERT_NE(lCancelled, std::string::npos) << lText;
  EXPECT_LT(lStarting, lConnected);
  EXPECT_LT(lConnected, lCancelled);
  EXPECT_EQ(lText.find("connection aborted"), std::string::npos);
}

// A refusal does not shorten the call: the connect error is logged first, the abort follows when
// the timer ends, and only then does the caller get false. Callers have to allow for the full
// timeout even when the peer answers at once.
TEST_F(TcpConnectionTest, RefusedConnectFailsOnlyAfterTheWholeTimeout) {
  boost::asio::io_context lIo;
  tcp::socket lSocket(lIo);
  nettest::LogTail lLog;
  const auto lStart = Clock::now();
  EXPECT_FALSE(kvo::connectWithTimeOut(lSocket, loopbackEndpoint(nettest::closedPort()), 300));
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
  EXPECT_LT(lError, lAborted);
  // The search starts at the warning, so a "Connection refused" written earlier in the log would
  // not satisfy it.
  EXPECT_NE(lText.find("Connection refused'", lError), std::string::npos) << lText;
}

// The entries come in the opposite order to a refused connect. Here the connect is still pending
// when the timer ends, so the abort is logged first and the cancelled connect then reports its
// error as "Operation canceled".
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
  EXPECT_LT(lAborted, lError);
  EXPECT_NE(lText.find("Operation canceled'", lError), std::string::npos) << lText;
}

// At level 10 the entry that announces the attempt disappears, while the one that reports success
// stays.
TEST_F(TcpConnectionTest, StartingEntryOnlyFromLevel20) {
  nettest::TcpServer lServer([](int pConnection, const std::atomic<bool>& rStopping) {
    nettest::holdUntilClosed(pConnection, rStopping);
  });
  // Replaces the 20 set by SetUp. TearDown still restores the right value, since it uses the level
  // saved before either change.
  kvo::sDebugLevel = 10;
  boost::asio::io_context lIo;
  tcp::socket lSocket(lIo);
  nettest::LogTail lLog;
  EXPECT_TRUE(kvo::connectWithTimeOut(lSocket, loopbackEndpoint(lServer.port()), 1000));
  const std::string lText = lLog.text();
  EXPECT_EQ(lText.find("starting to connect"), std::string::npos);
  EXPECT_NE(lText.find("Information: connected successfully to "), std::string::npos);
}

// A stopped io_context returns from run() without calling a handler, so a connect that did not
// restart it could never complete. The second connect covers the state in which the first call
// leaves the context.
TEST_F(TcpConnectionTest, IoContextThatRanOutOfWorkIsUsableAgain) {
  nettest::TcpServer lServer([](int pConnection, const std::atomic<bool>& rStopping) {
    nettest::holdUntilClosed(pConnection, rStopping);
  });
  boost::asio::io_context lIo;
  lIo.run();  // out of work: stopped until restarted
  ASSERT_TRUE(lIo.stopped());
  tcp::socket lFirst(lIo);
  EXPECT_TRUE(kvo::connectWithTimeOut(lFirst, loopbackEndpoint(lServer.port()), 1000));
  lFirst.close();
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
  // "stale bytes" is 11 characters long, and TCP may deliver them in pieces. The purge has to wait
  // for all 11, otherwise late bytes could arrive after it and spoil the check for 0. The loop
  // gives up after 200 waits, and the ASSERT then reports what is missing.
  for (int i = 0; i < 200 && lSocket.available() < 11; ++i) kvo::sleep(5);
  ASSERT_EQ(lSocket.available(), 11u);
  // The result is an error_code, which converts to false when there is no error. EXPECT_FALSE
  // therefore means that the purge succeeded.
  EXPECT_FALSE(kvo::purgeSocket(lSocket));
  EXPECT_EQ(lSocket.available(), 0u);
  EXPECT_FALSE(kvo::purgeSocket(lSocket));  // nothing waiting
}

// The socket was never opened, so it has no descriptor. The purge hands the error back as its
// result, and a caller that ignores the result will not notice the failure.
TEST_F(TcpConnectionTest, PurgeOfAClosedSocketAnswersTheErrorWithoutThrowing) {
  boost::asio::io_context lIo;
  tcp::socket lSocket(lIo);
  boost::system::error_code lError;
  EXPECT_NO_THROW(lError = kvo::purgeSocket(lSocket));
  EXPECT_EQ(lError, boost::asio::error::bad_descriptor);
}

// ---------------------------------------------------------- identification

const std::string sHeader = std::string("Quillmeter") + "73864185" + "V3.2";

// A 256-byte record of zeros with text at offsets 0, 56 and 96 and a non-zero last byte, so a
// shifted record does not compare equal. The replace counts 3, 9 and 8 match the text lengths;
// with a count that differs from its text, the record would change size and the fields behind it
// would move.
std::string deviceInfoBytes() {
  std::string lInfo(256, '\0');
  lInfo.replace(0, 3, "1.0");
  lInfo.replace(56, 9, "NET000042");
  lInfo.replace(96, 8, "HWSIM001");
  lInfo[255] = '\x7E';
  return lInfo;
}

// Neighbouring bytes differ throughout, so a block read one byte too early or too late does not
// match.
std::string calibrationBytes() {
  std::string lBlock = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 1, 2, 3, 6};
  return lBlock;
}

// Adds up to 2 + 22 + 256 + 16 = 296 bytes, handed over in one go. TCP keeps no record boundaries,
// so the client must cut the stream by the record lengths alone.
std::string fullReply() { return "DI" + sHeader + deviceInfoBytes() + calibrationBytes(); }

// What a fake device does on one connection.
struct DeviceScript {
  // With the defaults, a single string describes a device that sends it and then stays silent. The
  // constructor is not explicit because the case table builds scripts from plain braces such as
  // {"DI"}, which an explicit one would reject.
  DeviceScript(std::string pFirst, int pPauseMs = 0, std::string pSecond = std::string(), bool pCloseAfter = false)
      : mFirst(std::move(pFirst)), mPauseMs(pPauseMs), mSecond(std::move(pSecond)), mCloseAfter(pCloseAfter) {}
  std::string mFirst;  // sent after "DI" arrives
  int mPauseMs;        // then this pause
  std::string mSecond; // then these bytes
  bool mCloseAfter;    // then close at once instead of staying silent
};

// Answers only after "DI" has come in; with another request it returns without sending and rGotDI
// stays false. The flag is atomic because the server's handler sets it while the test reads it.
void playScript(int pConnection, const std::atomic<bool>& rStopping, const DeviceScript& pScript,
                std::atomic<bool>& rGotDI) {
  if (nettest::readSome(pConnection, 2, 3000) != "DI") return;
  rGotDI = true;
  nettest::writeAll(pConnection, pScript.mFirst);
  if (pScript.mPauseMs) std::this_thread::sleep_for(std::chrono::milliseconds(pScript.mPauseMs));
  nettest::writeAll(pConnection, pScript.mSecond);
  // This choice decides which error the client sees. Holding the connection open lets a read run
  // into its timeout, while returning closes it and the read ends with "End of file".
  if (!pScript.mCloseAfter) nettest::holdUntilClosed(pConnection, rStopping);
}

// Shortens the connect timeout to 300 ms and the read timeout to 400 ms, so that the failure cases
// finish quickly. The time limits in the tests are derived from these two numbers and must change
// with them.
class TcpIdentificationTest : public TcpConnectionTest {
 protected:
  void SetUp() override {
    // Has to come before the next line: the base class saves the current level, and if 10 were
    // assigned first, that would be the value restored at the end.
    TcpConnectionTest::SetUp();
    kvo::sDebugLevel = 10;
    // Takes a copy, whereas rSettings below refers to the live settings. The copy must be made
    // before the timeouts are overwritten.
    mSaved = kvo::getTCPIPLinkSettings();
    kvo::TCPIPLinkSettings& rSettings = kvo::getTCPIPLinkSettings();
    rSettings.mIdentifyConnectTimeOut = 300;
    rSettings.mReadTimeOut = 400;
  }
  void TearDown() override {
    kvo::getTCPIPLinkSettings() = mSaved;
    TcpConnectionTest::TearDown();
  }

  // A wrapper that already holds records, to see that a failure empties it.
  static QuillmeterHeaderWrapper filledWrapper() {
    // The records only need to be present, so their contents hardly matter. Starting with an empty
    // wrapper would let a failed retrieval pass even if it cleared nothing.
    QuillmeterHeaderWrapper lWrapper;
    QuillmeterHeader lHeader;
    lHeader.setIdentification("Quillmeter");
    lWrapper.setHeader(lHeader);
    lWrapper.setDeviceInfo(DeviceInfo());
    lWrapper.setCalibrationMatrix(RawCalibrationMatrix());
    return lWrapper;
  }

  kvo::TCPIPLinkSettings mSaved;
};

// The records are compared byte for byte with what was sent, which also shows that the 22, 256 and
// 16 bytes were cut at the right places in the stream.
TEST_F(TcpIdentificationTest, SoundDeviceDeliversItsThreeRecords) {
  std::atomic<bool> lGotDI{false};
  const DeviceScript lScript{fullReply()};
  nettest::TcpServer lServer([&](int pConnection, const std::atomic<bool>& rStopping) {
    playScript(pConnection, rStopping, lScript, lGotDI);
  });
  nettest::LogTail lLog;
  QuillmeterHeaderWrapper lWrapper;
  ASSERT_TRUE(QuillmeterCommunicationHelper::retrieveHeaderWrapperTCPIP(loopbackEndpoint(lServer.port()), lWrapper));
  const std::string lText = lLog.text();
  QuillmeterHeader lHeader;
  DeviceInfo lInfo;
  RawCalibrationMatrix lBlock;
  ASSERT_TRUE(lWrapper.getHeader(lHeader));
  ASSERT_TRUE(lWrapper.getDeviceInfo(lInfo));
  ASSERT_TRUE(lWrapper.getCalibrationMatrix(lBlock));
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(lHeader.data()), 22), sHeader);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(lInfo.data()), 256), deviceInfoBytes());
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(lBlock.data()), 16), calibrationBytes());

  const char* const lSteps[] = {"Reading echo ...",   "Done.", "Reading PennixHeader ...",    "Done.",
                                "Reading DeviceInfo...", "Done.", "Reading CalibrationMatrix...", "Done."};
  // Each search begins behind the previous hit. This checks the order of the steps and requires
  // four separate "Done." entries instead of finding the same one four times.
  std::size_t lAt = 0;
  for (const char* lStep : lSteps) {
    lAt = lText.find(std::string("' message: ") + lStep + "'", lAt);
    ASSERT_NE(lAt, std::string::npos) << lStep << "\n" << lText;
    ++lAt;
  }
  EXPECT_EQ(lText.find("Error: shutdown failed:"), std::string::npos);
}

// Each case breaks the conversation at a different point and expects the message of that point.
// Whatever had been read up to then, the wrapper must end up without any of the three records.
TEST_F(TcpIdentificationTest, EachFaultFailsWithItsMessageAndAnEmptyWrapper) {
  const std::string lEchoAndHeader = "DI" + sHeader;
  const std::string lInfo = deviceInfoBytes();
  const struct Case {
    const char* mName;
    DeviceScript mScript;
    const char* mMessage;
    // Limits for the elapsed time. A fault that can be seen in the data must be reported within
    // 300 ms, before the 400 ms read timeout. For the partial device information, 100 of 256 bytes
    // arrive after 250 ms: a deadline fixed at the start of the read ends near 400 ms, but one
    // restarted by those bytes would end near 650 ms and exceed the limit of 600.
    long long mMinMs, mMaxMs;
  } lCases[] = {
      {"wrong echo", {"ID" + sHeader + lInfo + calibrationBytes()}, "Warning: wrong answer to DI request (ID).", 0, 300},
      {"other identification", {"DIQuillmetor" + sHeader.substr(10) + lInfo + calibrationBytes()},
       "Error: identification is not \"Quillmeter\" but \"Quillmetor\"", 0, 300},
      {"silent", {""}, "Warning: timeout to DI.", 380, 800},
      {"echo then silent", {"DI"}, "Warning: timeout to reading the pennix header.", 380, 800},
      // The deadline counts from the start of the read, not from the last byte.
      {"part of the device information", {lEchoAndHeader, 250, lInfo.substr(0, 100)},
       "Warning: timeout to reading the device info.", 380, 600},
      {"no calibration block", {lEchoAndHeader + lInfo}, "Warning: timeout to reading calibration matrix.", 380, 800},
      {"closed during a read", {lEchoAndHeader, 0, lInfo.substr(0, 100), true}, "End of file", 0, 300},
  };
  // Server, wrapper and log tail are created anew for each case, so nothing carries over from the
  // case before. The trace adds the case name to a failure message, as the line number is the same
  // for all of them.
  for (const Case& rCase : lCases) {
    SCOPED_TRACE(rCase.mName);
    std::atomic<bool> lGotDI{false};
    nettest::TcpServer lServer([&](int pConnection, const std::atomic<bool>& rStopping) {
      playScript(pConnection, rStopping, rCase.mScript, lGotDI);
    });
    QuillmeterHeaderWrapper lWrapper = filledWrapper();
    nettest::LogTail lLog;
    const auto lStart = Clock::now();
    EXPECT_FALSE(QuillmeterCommunicationHelper::retrieveHeaderWrapperTCPIP(loopbackEndpoint(lServer.port()), lWrapper));
    const long long lElapsed = elapsedMs(lStart);
    // Shows that the failure came after the request was received. Without this check, a connection
    // that never got that far could pass for some other fault.
    EXPECT_TRUE(lGotDI);
    EXPECT_GE(lElapsed, rCase.mMinMs);
    EXPECT_LE(lElapsed, rCase.mMaxMs);
    const std::string lText = lLog.text();
    EXPECT_NE(lText.find(std::string("' message: ") + rCase.mMessage + "'"), std::string::npos) << lText;
    QuillmeterHeader lHeader;
    DeviceInfo lDeviceInfo;
    RawCalibrationMatrix lBlock;
    EXPECT_FALSE(lWrapper.getHeader(lHeader));
    EXPECT_FALSE(lWrapper.getDeviceInfo(lDeviceInfo));
    EXPECT_FALSE(lWrapper.getCalibrationMatrix(lBlock));
  }
}

// The 300 ms waited here are mIdentifyConnectTimeOut from SetUp. The missing "Reading echo" entry
// shows that the reading steps were not entered.
TEST_F(TcpIdentificationTest, RefusedConnectionSendsNothingAndFailsAfterTheConnectTimeout) {
  QuillmeterHeaderWrapper lWrapper = filledWrapper();
  nettest::LogTail lLog;
  const auto lStart = Clock::now();
  EXPECT_FALSE(
      QuillmeterCommunicationHelper::retrieveHeaderWrapperTCPIP(loopbackEndpoint(nettest::closedPort()), lWrapper));
  EXPECT_GE(elapsedMs(lStart), 290);
  QuillmeterHeader lHeader;
  EXPECT_FALSE(lWrapper.getHeader(lHeader));
  EXPECT_EQ(lLog.text().find("Reading echo"), std::string::npos);
}

TEST_F(TcpIdentificationTest, TCPIPDeviceIdentifiesThroughItsModule) {
  std::atomic<bool> lGotDI{false};
  const DeviceScript lScript{fullReply()};
  nettest::TcpServer lServer([&](int pConnection, const std::atomic<bool>& rStopping) {
    playScript(pConnection, rStopping, lScript, lGotDI);
  });
  // The path holds just the address, and the port comes from the shared settings. It must be set
  // before the device is initialised, since the server's port differs from run to run.
  kvo::getTCPIPLinkSettings().mPort = lServer.port();
  QuillmeterTCPIP lDevice;
  lDevice.setPath(L"127.0.0.1");
  lDevice.initFromRetrievedPennixHeaderWrapper();
  EXPECT_TRUE(lDevice.isValid());
  // The serial number is the text at offset 56 of the device information. The firmware part number
  // below is taken from the header, characters 10 to 17, right behind the ten characters of
  // "Quillmeter".
  EXPECT_EQ(lDevice.getSerialNumber(), L"NET000042");
  EXPECT_EQ(lDevice.getFirmwarePartNumber(), L"73864185");
}

TEST_F(TcpIdentificationTest, TCPIPDeviceThatFailsToIdentifyRaisesADeviceError) {
  kvo::getTCPIPLinkSettings().mPort = nettest::closedPort();
  // Declared outside the try block so that the device still exists in the handler, where the
  // error's pointer is compared with its address.
  QuillmeterTCPIP lDevice;
  lDevice.setPath(L"127.0.0.1");
  nettest::LogTail lLog;
  try {
    lDevice.initFromRetrievedPennixHeaderWrapper();
    FAIL() << "no error";
  } catch (const SensorDeviceError& rError) {
    EXPECT_EQ(rError.mSensorDevice, &lDevice);
    // rfind with position 0 can match at index 0 only, which makes this a test for the start of
    // the message. The rest depends on the device and is left open.
    EXPECT_EQ(rError.getMessage().rfind(L"Error: Cannot retrieve PennixHeaderWrapper from [device sernum=", 0), 0u)
        << kvo::toANSI(rError.getMessage());
  }
  EXPECT_FALSE(lDevice.isValid());

  // A path that cannot be parsed as an address raises boost::system::system_error, not
  // SensorDeviceError. Callers that catch just the device error will let this one through.
  QuillmeterTCPIP lNoAddress;
  lNoAddress.setPath(L"not an address");
  EXPECT_THROW(lNoAddress.initFromRetrievedPennixHeaderWrapper(), boost::system::system_error);
}

// ------------------------------------------------------------ reachability

TEST_F(TcpIdentificationTest, SocketResetOfAnUnconnectedSocketFailsAtTheShutdown) {
  boost::asio::io_context lIo;
  tcp::socket lSocket(lIo);
  // Opening gives the socket a descriptor but no peer, so the shutdown is the step that fails. The
  // reset then stops: one log entry, no connect attempt, and the socket is left open for its
  // owner.
  lSocket.open(tcp::v4());
  // Raised from the fixture's 10, because at 10 the "starting to connect" entry is not written and
  // its absence would prove nothing.
  kvo::sDebugLevel = 20;
  nettest::LogTail lLog;
  EXPECT_FALSE(QuillmeterCommunicationHelper::resetTCPIP(lSocket, 300));
  const std::string lText = lLog.text();
  EXPECT_EQ(nettest::countOf(lText, "' message: "), 1u) << lText;
  EXPECT_NE(lText.find("shutdown"), std::string::npos) << lText;
  EXPECT_EQ(lText.find("starting to connect"), std::string::npos);
  EXPECT_TRUE(lSocket.is_open());
}

TEST_F(TcpIdentificationTest, SocketResetConnectsAgainToTheSamePeer) {
  nettest::TcpServer lServer([](int pConnection, const std::atomic<bool>& rStopping) {
    nettest::holdUntilClosed(pConnection, rStopping);
  });
  boost::asio::io_context lIo;
  tcp::socket lSocket(lIo);
  ASSERT_TRUE(kvo::connectWithTimeOut(lSocket, loopbackEndpoint(lServer.port()), 1000));
  EXPECT_TRUE(QuillmeterCommunicationHelper::resetTCPIP(lSocket, 1000));
  EXPECT_TRUE(lSocket.is_open());
  EXPECT_EQ(lSocket.remote_endpoint().port(), lServer.port());
}

// A module that has closed its side answers the shutdown's FIN at once; the
// reset must still know where to connect again.
TEST_F(TcpIdentificationTest, SocketResetConnectsAgainToAPeerThatClosedItsSide) {
  // The handler returns at once, which closes the server's side of each connection.
  nettest::TcpServer lServer([](int, const std::atomic<bool>&) {});
  boost::asio::io_context lIo;
  tcp::socket lSocket(lIo);
  ASSERT_TRUE(kvo::connectWithTimeOut(lSocket, loopbackEndpoint(lServer.port()), 1000));
  char lByte;
  boost::system::error_code lEnd;
  // Reading up to eof makes sure that the peer's close has arrived before the reset starts.
  lSocket.read_some(boost::asio::buffer(&lByte, 1), lEnd);
  ASSERT_EQ(lEnd, boost::asio::error::eof);
  for (int lRound = 0; lRound < 20; ++lRound) {
    ASSERT_TRUE(QuillmeterCommunicationHelper::resetTCPIP(lSocket, 1000)) << "round " << lRound;
    lSocket.read_some(boost::asio::buffer(&lByte, 1), lEnd);
    ASSERT_EQ(lEnd, boost::asio::error::eof);
  }
  // The first connect and 20 resets make 21 connections, so no reset was answered from the old
  // connection and none connected twice.
  EXPECT_EQ(lServer.accepted(), 21);
}

// The return value and lReconnected answer different questions: whether the first connection was
// accepted, and whether connecting again worked. The flag is preset to the opposite of the
// expected value, so it must really be written.
TEST_F(TcpIdentificationTest, ReachabilityAnswersWhetherTheModuleAcceptedAConnection) {
  // Accepts and reconnects.
  {
    nettest::TcpServer lServer([](int pConnection, const std::atomic<bool>& rStopping) {
      nettest::holdUntilClosed(pConnection, rStopping);
    });
    kvo::getTCPIPLinkSettings().mPort = lServer.port();
    QuillmeterTCPIP lDevice;
    lDevice.setPath(L"127.0.0.1");
    bool lReconnected = false;
    EXPECT_TRUE(QuillmeterCommunicationHelper::resetTCPIP(lDevice, 1000, &lReconnected));
    EXPECT_TRUE(lReconnected);
  }
  // Accepts the first connection only: reachable, but the reconnect failed.
  {
    // A bare listener is used because the kernel completes a queued connection without an accept
    // call. The first connect therefore succeeds, while the second finds the queue full and runs
    // into its 300 ms timeout.
    const int lListener = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in lAddress = nettest::loopback("127.0.0.1", 0);
    ::bind(lListener, reinterpret_cast<sockaddr*>(&lAddress), sizeof(lAddress));
    ::listen(lListener, 0);  // one connection fits in the queue; nobody accepts
    kvo::getTCPIPLinkSettings().mPort = nettest::localPort(lListener);
    QuillmeterTCPIP lDevice;
    lDevice.setPath(L"127.0.0.1");
    bool lReconnected = true;
    EXPECT_TRUE(QuillmeterCommunicationHelper::resetTCPIP(lDevice, 300, &lReconnected));
    EXPECT_FALSE(lReconnected);
    ::close(lListener);
  }
  // Refuses.
  {
    // Without a first connection the answer is false. The call also shows that the third argument
    // may be left out.
    kvo::getTCPIPLinkSettings().mPort = nettest::closedPort();
    QuillmeterTCPIP lDevice;
    lDevice.setPath(L"127.0.0.1");
    EXPECT_FALSE(QuillmeterCommunicationHelper::resetTCPIP(lDevice, 200));
  }
}

// The same kind of bad path makes the identification throw, but here it ends in false and a single
// log entry, before a connect is tried.
TEST_F(TcpIdentificationTest, ReachabilityOfAPathThatIsNoAddressLogsOnceAndFails) {
  QuillmeterTCPIP lDevice;
  lDevice.setPath(L"no.such/address");
  kvo::sDebugLevel = 20;
  nettest::LogTail lLog;
  EXPECT_FALSE(QuillmeterCommunicationHelper::resetTCPIP(lDevice, 200));
  const std::string lText = lLog.text();
  EXPECT_EQ(nettest::countOf(lText, "' message: "), 1u) << lText;
  EXPECT_EQ(lText.find("starting to connect"), std::string::npos);
}

}  // namespace
