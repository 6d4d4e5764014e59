// The TCP/IP reader against a fake Wi-Fi module on 127.0.0.1 that streams
// the sample packets of a known sine after "QT": seconds of stream reach the
// plug-ins without loss or repetition, a module that falls silent or drops
// the connection ends the acquisition with the no-data flag, and the edges
// of open, run, stop, close and reset.
#include "rizazureva/acquisition/tcpipreader.h"
#include "rizazureva/devices/sensordevice.h"
#include "rizazureva/devices/tcpconnection.h"

#include "rizazureva/devices/devicedirectory.h"
#include "rizazureva/devices/ftdihelper.h"

#include "rizazureva/testsupport/devicefixtures.h"
#include "rizazureva/testsupport/ftdisim_support.h"
#include "rizazureva/testsupport/support_network.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

const double kPi = 3.14159265358979323846;

std::array<double, 3> signalAt(std::uint64_t k) {
  const double t = static_cast<double>(k) / 8192.0;
  return {5.0 * std::sin(2 * kPi * 80 * t), 2.0 * std::sin(2 * kPi * 160 * t), 9.80665};
}

std::string packetOf(const std::array<double, 3>& a, double pSensitivity) {
  unsigned v[3];
  for (int i = 0; i < 3; ++i) v[i] = static_cast<unsigned>(std::lround(2048.0 + a[i] * pSensitivity)) & 0xFFF;
  const unsigned x = v[0], y = v[1], z = v[2];
  const unsigned lChk = ((x >> 8) + (x & 0xFF) + (y >> 8) + (y & 0xFF) + (z >> 8) + (z & 0xFF)) & 0xF;
  std::string b(5, '\0');
  b[0] = static_cast<char>((lChk << 4) | (x >> 8));
  b[1] = static_cast<char>(x & 0xFF);
  b[2] = static_cast<char>(y >> 4);
  b[3] = static_cast<char>(((y & 0xF) << 4) | (z >> 8));
  b[4] = static_cast<char>(z & 0xFF);
  return b;
}

// The module: after "QT", packets in real time at 8192 per second; it falls
// silent after pSilentAfterMs or drops the connection after pDropAfterMs.
nettest::TcpServer::Session module(double pSensitivity, int pSilentAfterMs = 1 << 30, int pDropAfterMs = 1 << 30) {
  return [=](int pConnection, const std::atomic<bool>& rStopping) {
    if (nettest::readSome(pConnection, 2, 3000) != "QT") return;
    const auto lStart = std::chrono::steady_clock::now();
    std::uint64_t lSent = 0;
    while (!rStopping) {
      const auto lElapsed =
          std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - lStart).count();
      if (lElapsed >= pDropAfterMs) return;
      const std::uint64_t lDue = static_cast<std::uint64_t>(std::min<long long>(lElapsed, pSilentAfterMs)) * 8192 / 1000;
      std::string lBytes;
      for (; lSent < lDue; ++lSent) lBytes += packetOf(signalAt(lSent), pSensitivity);
      if (!lBytes.empty() && !nettest::writeAll(pConnection, lBytes)) return;
      pollfd lPoll{pConnection, POLLIN, 0};
      if (::poll(&lPoll, 1, 5) > 0) {
        char lByte;
        if (::recv(pConnection, &lByte, 1, 0) <= 0 || lByte == 'x') {
          nettest::holdUntilClosed(pConnection, rStopping);
          return;
        }
      }
    }
  };
}

struct Collector {
  bool take(const PluginNotificationData& pData) {
    const DeviceReader::DecodedBuffers& b = pData.getDeviceReader()->getDecodedBuffers();
    for (std::uint32_t i = 0; i < pData.getSampleCount(); ++i) {
      const std::size_t r = pData.getFirstRelativeIndex() + i;
      mSamples.push_back({(*b[0])[r], (*b[1])[r], (*b[2])[r]});
    }
    if (!mSamples.empty() && mCalls > 0 && pData.mFirstAbsoluteIndex != mNext) ++mGaps;
    mNext = pData.mFirstAbsoluteIndex + pData.getSampleCount();
    ++mCalls;
    return true;
  }
  std::vector<std::array<float, 3>> mSamples;
  std::uint32_t mNext = 0;
  int mCalls = 0, mGaps = 0;
};

// Every sample follows signalAt from the phase found on the first ones
// (the signals repeat every 512 samples), numbered without gaps.
void expectTheSine(const Collector& rCollector, std::size_t pAtLeast) {
  const auto& s = rCollector.mSamples;
  ASSERT_GE(s.size(), pAtLeast);
  EXPECT_EQ(rCollector.mGaps, 0);
  int lBest = 0;
  double lBestError = 1e9;
  for (int d = 0; d < 512; ++d) {
    double lError = 0;
    for (int k = 0; k < 64; ++k) lError += std::fabs(s[k][0] - signalAt(d + k)[0]) + std::fabs(s[k][1] - signalAt(d + k)[1]);
    if (lError < lBestError) {
      lBestError = lError;
      lBest = d;
    }
  }
  std::size_t lOff = 0;
  for (std::size_t k = 0; k < s.size(); ++k)
    for (int a = 0; a < 3; ++a)
      if (std::fabs(s[k][a] - signalAt(lBest + k)[a]) > 0.06) ++lOff;
  EXPECT_EQ(lOff, 0u);
}

using nettest::freeUdpPort;

class TCPIPReaderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    kvo::sDebugLevel = 10;
    mSavedPort = kvo::getTCPIPLinkSettings().mPort;
    mDevice.initFromPennixHeaderWrapper(fixtures::wrapper("73864115", "V3.2", "SNTCP001"));
    ASSERT_TRUE(mDevice.isValid());
    mDevice.setPath(L"127.0.0.1");
    mReader = dynamic_cast<QuillmeterTCPIPReader*>(mDevice.getDeviceReader());
    ASSERT_NE(mReader, nullptr);
    mReader->allocateBuffers(static_cast<std::uint32_t>(mDevice.getSampleRate() * 60));
    mReader->setPluginNotifyRate(15);
  }
  void TearDown() override {
    if (mReader) mReader->close();
    kvo::getTCPIPLinkSettings().mPort = mSavedPort;
  }
  void useServer(nettest::TcpServer& rServer) { kvo::getTCPIPLinkSettings().mPort = rServer.port(); }

  template <class Predicate>
  static bool waitFor(Predicate pDone, int pMs) {
    for (int i = 0; i < pMs / 10 && !pDone(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return pDone();
  }

  // Opens the reader with pOpen, streams for 3 s and checks that a plug-in
  // received the sine, nothing lost and the stream alive to the end.
  template <class Open>
  void expectTheSineStreamed(Open pOpen) {
    Collector lCollector;
    mReader->registerPlugin(&lCollector, &Collector::take, 800);
    ASSERT_TRUE(pOpen());
    ASSERT_TRUE(mReader->run());
    std::this_thread::sleep_for(std::chrono::milliseconds(3000));
    EXPECT_TRUE(mReader->close());
    EXPECT_FALSE(mReader->isNoIncomingData());
    EXPECT_EQ(mReader->getLostSampleCount(), 0u);
    expectTheSine(lCollector, 2 * 8192);
  }

  unsigned short mSavedPort = 10002;
  QuillmeterTCPIP mDevice;
  QuillmeterTCPIPReader* mReader = nullptr;
};

}  // namespace

TEST_F(TCPIPReaderTest, StreamsTheSineWithoutLossOrRepetition) {
  nettest::TcpServer lServer(module(mDevice.getSensitivity()));
  useServer(lServer);
  expectTheSineStreamed([&] { return mReader->open(); });
}

// The simulator's Wi-Fi module streams the configured sine (its defaults are
// those of signalAt) through the same reader.
TEST_F(TCPIPReaderTest, SimulatedModuleStreamsTheConfiguredSine) {
  ASSERT_TRUE(D2XX_DLL::getInstance().isLoaded());
  const std::uint16_t lTcpPort = nettest::closedPort();
  ftdisim::SimDevices lSim({"transport = tcp\naddress = 127.0.0.21\ntcp_port = " + std::to_string(lTcpPort) +
                            "\ndiscovery_port = " + std::to_string(freeUdpPort()) +
                            "\nserial_number = SNTCP001\nfirmware_part_number = 73864115\n"});
  // The simulated modules follow the driver's last listing of the file.
  std::vector<FT_DEVICE_LIST_INFO_NODE> lListed;
  kvo::enumerateFTDIDevices(lListed, DeviceDirectory::getAcceptedDescriptions());
  kvo::getTCPIPLinkSettings().mPort = lTcpPort;
  mDevice.setPath(L"127.0.0.21");
  expectTheSineStreamed([&] { return waitFor([&] { return mReader->open(); }, 3000); });
}

// A simulated module that restarts (its section changed) drops the reader's
// connection and listens on its port again: the module's reset reaches it,
// and the reader connects anew and gets a new stream.
TEST_F(TCPIPReaderTest, RestartedSimulatedModuleTakesAResetAndANewStream) {
  ASSERT_TRUE(D2XX_DLL::getInstance().isLoaded());
  const std::uint16_t lTcpPort = nettest::closedPort();
  const std::string lSection = "transport = tcp\naddress = 127.0.0.22\ntcp_port = " + std::to_string(lTcpPort) +
                               "\ndiscovery_port = " + std::to_string(freeUdpPort()) +
                               "\nserial_number = SNTCP001\nfirmware_part_number = 73864115\n";
  // The simulated modules follow the driver's last listing of the file.
  auto lList = [] {
    std::vector<FT_DEVICE_LIST_INFO_NODE> lListed;
    kvo::enumerateFTDIDevices(lListed, DeviceDirectory::getAcceptedDescriptions());
  };
  std::unique_ptr<ftdisim::SimDevices> lSim(new ftdisim::SimDevices({lSection}));
  lList();
  kvo::getTCPIPLinkSettings().mPort = lTcpPort;
  mDevice.setPath(L"127.0.0.22");
  Collector lFirst;
  const std::wstring lFirstId = mReader->registerPlugin(&lFirst, &Collector::take, 800);
  ASSERT_TRUE(waitFor([&] { return mReader->open(); }, 3000));
  ASSERT_TRUE(mReader->run());
  std::this_thread::sleep_for(std::chrono::milliseconds(500));

  // The same module in a new device file restarts and drops the connection.
  lSim.reset();
  lSim.reset(new ftdisim::SimDevices({lSection}));
  lList();
  ASSERT_TRUE(waitFor([&] { return mReader->isNoIncomingData(); }, 5000));
  EXPECT_TRUE(mReader->close());
  EXPECT_TRUE(mReader->unregisterPlugin(lFirstId));
  expectTheSine(lFirst, 1024);

  // A refused reset takes its whole time-out: a few attempts.
  bool lReset = false;
  for (int i = 0; i < 3 && !lReset; ++i) lReset = mReader->reset();
  EXPECT_TRUE(lReset);
  expectTheSineStreamed([&] { return mReader->open(); });
}

// A simulated module streams again after every stop and after a close and
// open: a stopped reader is closed (open() connects again, as the programs
// do before a start), so no start runs on a dead socket.
TEST_F(TCPIPReaderTest, SimulatedModuleStreamsAgainAfterStopAndAfterCloseAndOpen) {
  ASSERT_TRUE(D2XX_DLL::getInstance().isLoaded());
  const std::uint16_t lTcpPort = nettest::closedPort();
  ftdisim::SimDevices lSim({"transport = tcp\naddress = 127.0.0.23\ntcp_port = " + std::to_string(lTcpPort) +
                            "\ndiscovery_port = " + std::to_string(freeUdpPort()) +
                            "\nserial_number = SNTCP001\nfirmware_part_number = 73864115\n"});
  std::vector<FT_DEVICE_LIST_INFO_NODE> lListed;
  kvo::enumerateFTDIDevices(lListed, DeviceDirectory::getAcceptedDescriptions());
  kvo::getTCPIPLinkSettings().mPort = lTcpPort;
  mDevice.setPath(L"127.0.0.23");
  ASSERT_TRUE(waitFor([&] { return mReader->open(); }, 3000));
  const nettest::LogTail lLog;
  // Rounds 0 and 2 end with stop, 1 and 3 with close and open.
  for (int lRound = 0; lRound < 4; ++lRound) {
    Collector lCollector;
    const std::wstring lId = mReader->registerPlugin(&lCollector, &Collector::take, 800);
    if (!mReader->isOpen()) {
      ASSERT_TRUE(mReader->open()) << lRound;
    }
    ASSERT_TRUE(mReader->run()) << lRound;
    std::this_thread::sleep_for(std::chrono::milliseconds(1000));
    if (lRound % 2 == 0) {
      EXPECT_TRUE(mReader->stop());
      EXPECT_FALSE(mReader->isOpen());
    } else {
      EXPECT_TRUE(mReader->close());
      ASSERT_TRUE(mReader->open()) << lRound;
    }
    EXPECT_FALSE(mReader->isNoIncomingData()) << lRound;
    EXPECT_TRUE(mReader->unregisterPlugin(lId));
    SCOPED_TRACE(lRound);
    expectTheSine(lCollector, 4096);
  }
  EXPECT_EQ(lLog.text().find("Bad file descriptor"), std::string::npos) << lLog.text();
}

TEST_F(TCPIPReaderTest, SilentModuleSetsTheNoDataFlagAfterItsTimeOut) {
  nettest::TcpServer lServer(module(mDevice.getSensitivity(), 300));
  useServer(lServer);
  mReader->mNoDataTimeOut = 2000;  // the rule, on a shorter time
  const nettest::LogTail lLog;
  ASSERT_TRUE(mReader->open());
  ASSERT_TRUE(mReader->run());
  const auto lStart = std::chrono::steady_clock::now();
  ASSERT_TRUE(waitFor([&] { return mReader->isNoIncomingData(); }, 10000));
  EXPECT_GT(std::chrono::duration<double>(std::chrono::steady_clock::now() - lStart).count(), 2.0);
  EXPECT_TRUE(mReader->isStopping());
  EXPECT_NE(lLog.text().find("No incoming data from sensor with SN = SNTCP001"), std::string::npos);
}

TEST_F(TCPIPReaderTest, DroppedConnectionEndsTheAcquisitionAtOnce) {
  nettest::TcpServer lServer(module(mDevice.getSensitivity(), 1 << 30, 300));
  useServer(lServer);
  const nettest::LogTail lLog;
  ASSERT_TRUE(mReader->open());
  ASSERT_TRUE(mReader->run());
  const auto lStart = std::chrono::steady_clock::now();
  ASSERT_TRUE(waitFor([&] { return mReader->isNoIncomingData(); }, 5000));
  EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - lStart).count(), 2.0);
  const std::string lText = lLog.text();
  EXPECT_LE(nettest::countOf(lText, "Warning: read failed"), 2u) << lText;
  EXPECT_NE(lText.find("No incoming data from sensor with SN = SNTCP001"), std::string::npos);
}

// The module sends 20 packets, and 300 ms later 3 more, and drops the
// connection while the reader waits for a full read buffer: every byte that
// came before the end of the stream reaches the raw ring buffer (the last
// packets wait there for the block that would follow them).
TEST_F(TCPIPReaderTest, TimedReadKeepsTheBytesBeforeAnError) {
  const double lSensitivity = mDevice.getSensitivity();
  std::string lStream;
  for (std::uint64_t k = 0; k < 23; ++k) lStream += packetOf(signalAt(k), lSensitivity);
  nettest::TcpServer lServer([=](int pConnection, const std::atomic<bool>&) {
    if (nettest::readSome(pConnection, 2, 3000) != "QT") return;
    std::this_thread::sleep_for(std::chrono::milliseconds(300));  // after the reader's purge
    nettest::writeAll(pConnection, lStream.substr(0, 100));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    nettest::writeAll(pConnection, lStream.substr(100));
  });
  useServer(lServer);
  const nettest::LogTail lLog;
  ASSERT_TRUE(mReader->open());
  ASSERT_TRUE(mReader->run());
  ASSERT_TRUE(waitFor([&] { return mReader->isNoIncomingData(); }, 5000));
  EXPECT_TRUE(mReader->stop());
  const DeviceReader::DecodedBuffers& b = mReader->getDecodedBuffers();
  const std::size_t lDecoded = b[0]->size();
  ASSERT_GE(lDecoded, 20u);
  for (std::size_t k = 0; k < lDecoded; ++k)
    for (int a = 0; a < 3; ++a) EXPECT_NEAR((*b[a])[k], signalAt(k)[a], 0.06) << k << " " << a;
  const CircularBuffer<unsigned char>& lRaw = *mReader->mRawBuffer;
  ASSERT_EQ(5 * lDecoded + lRaw.size(), lStream.size());
  for (std::size_t i = 0; i < lRaw.size(); ++i)
    EXPECT_EQ(lRaw[i], static_cast<unsigned char>(lStream[5 * lDecoded + i])) << i;
  EXPECT_NE(lLog.text().find("Warning: read failed ("), std::string::npos);
}

TEST_F(TCPIPReaderTest, OpenRunStopCloseAtTheirEdges) {
  nettest::TcpServer lServer(module(mDevice.getSensitivity()));
  useServer(lServer);
  EXPECT_FALSE(mReader->run());  // closed: nothing sent
  ASSERT_TRUE(mReader->open());
  void* lHandle = mReader->getDeviceHandle();
  EXPECT_TRUE(mReader->open());  // already open: kept
  EXPECT_EQ(mReader->getDeviceHandle(), lHandle);
  const nettest::LogTail lLog;
  EXPECT_TRUE(mReader->stop());  // not running: reported, "x" sent, socket closed
  EXPECT_NE(lLog.text().find("Warning: the device SN=SNTCP001 is not running!"), std::string::npos);
  EXPECT_TRUE(mReader->close());
  EXPECT_TRUE(mReader->close());
  EXPECT_NE(lLog.text().find(" is already closed!"), std::string::npos);
}

TEST_F(TCPIPReaderTest, PathsThatAreNoNumericAddressAndSilentPeersFailCleanly) {
  mDevice.setPath(L"localhost");
  EXPECT_FALSE(mReader->open());  // no name lookup, no exception
  EXPECT_FALSE(mReader->isOpen());
  mDevice.setPath(L"127.0.0.1");
  nettest::SilentListener lSilent;
  kvo::getTCPIPLinkSettings().mPort = lSilent.port();
  const auto lStart = std::chrono::steady_clock::now();
  EXPECT_FALSE(mReader->open());
  const double lSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - lStart).count();
  EXPECT_GT(lSeconds, 1.3);
  EXPECT_LT(lSeconds, 3.0);
  EXPECT_FALSE(mReader->isOpen());
}

TEST_F(TCPIPReaderTest, BindsOnlyNetworkDevicesAndResetReportsTheModule) {
  QuillmeterTCPIPReader lReader;
  Quillmeter lUSB;
  FilePennix lFile;
  EXPECT_FALSE(lReader.setSensorDevice(&lUSB));
  EXPECT_FALSE(lReader.setSensorDevice(&lFile));
  EXPECT_EQ(lReader.getSensorDevice(), nullptr);
  EXPECT_EQ(lReader.getDeviceHandle(), nullptr);
  EXPECT_FALSE(lReader.reset());
  ASSERT_TRUE(lReader.setSensorDevice(&mDevice));
  EXPECT_EQ(lReader.mReadChunkSize, 4096u);
  kvo::getTCPIPLinkSettings().mPort = nettest::closedPort();
  EXPECT_FALSE(lReader.reset());  // the module does not answer
  nettest::TcpServer lServer([](int, const std::atomic<bool>&) {});
  useServer(lServer);
  EXPECT_TRUE(lReader.reset());
}
