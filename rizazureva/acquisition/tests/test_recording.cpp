/*
 * Writes recordings of synthetic packets, replays them through FilePennixReader and compares the
 * samples with values computed from the packet number. The usual order is bind (path, header,
 * device, buffers, notify rate), register a Collector, open, run, waitForEnd and stop, after which
 * the collected vectors are read. Positions count stream bytes behind the 328-byte header, 5 to a
 * packet. Some tests replace the global sleep function to replay without waiting, while others
 * measure real time or record from a simulated device. The rest check which files, devices,
 * settings and states the reader refuses.
 */
#include "rizazureva/acquisition/filequillmeterreader.h"

#include "rizazureva/acquisition/recordingfile.h"
#include "rizazureva/devices/ftdihelper.h"
#include "rizazureva/devices/sensordevice.h"
#include "rizazureva/foundation/exceptions.h"
#include "rizazureva/foundation/unicode.h"
#include "rizazureva/testsupport/devicefixtures.h"
#include "rizazureva/testsupport/ftdisim_support.h"
#include "rizazureva/testsupport/support_logcapture.h"

#include <boost/date_time/posix_time/posix_time.hpp>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

typedef std::vector<unsigned char> Bytes;
namespace pt = boost::posix_time;

// Samples per second. At 5 bytes a packet this is 40960 bytes per second, the factor between
// positions and time in the tests.
constexpr float kRate = 8192.0f;

// The raw axis values of packet i of the synthetic stream.
void rawValues(std::size_t i, unsigned& x, unsigned& y, unsigned& z) {
  // Packet 0 holds 0, 2048 and 4095. The factors 13 and 7 are odd, so each axis runs through all
  // 4096 values before the stream repeats, and a sample identifies its packet within any stretch
  // of 4096.
  x = static_cast<unsigned>((i * 13) % 4096);
  y = static_cast<unsigned>((2048 + i * 7) % 4096);
  z = static_cast<unsigned>(4095 - i % 4096);
}

void appendPacket(Bytes& rBytes, unsigned x, unsigned y, unsigned z) {
  const Bytes lPacket = fixtures::packet(x, y, z);
  rBytes.insert(rBytes.end(), lPacket.begin(), lPacket.end());
}

// The packet at p carries its checksum.
bool goodPacket(const unsigned char* p) {
  // Three 12-bit values share 5 bytes with a 4-bit checksum: x is the low half of byte 0 and byte
  // 1, y is byte 2 and the high half of byte 3, z is the rest. The high half of byte 0 is the
  // checksum.
  const unsigned x = (p[0] & 0x0Fu) << 8 | p[1];
  const unsigned y = static_cast<unsigned>(p[2]) << 4 | p[3] >> 4;
  const unsigned z = (p[3] & 0x0Fu) << 8 | p[4];
  // The high and low parts of the three values are added and the low 4 bits kept. For 0, 2048 and
  // 4095 the sum is 8 + 15 + 255 = 278, which leaves 6.
  const unsigned lChk = ((x >> 8) + (x & 0xFF) + (y >> 8) + (y & 0xFF) + (z >> 8) + (z & 0xFF)) & 0x0F;
  return (p[0] >> 4) == lChk;
}

// As with an empty file, a missing one gives an empty vector.
Bytes readFile(const std::wstring& pPath) {
  std::ifstream lFile(kvo::toANSI(pPath), std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(lFile), std::istreambuf_iterator<char>());
}

// Packet i starts at byte 5 * i of the result, which the tests use to turn positions into packet
// numbers.
Bytes packets(std::size_t pCount) {
  Bytes b;
  for (std::size_t i = 0; i < pCount; ++i) {
    unsigned x, y, z;
    rawValues(i, x, y, z);
    appendPacket(b, x, y, z);
  }
  return b;
}

// The start time is fixed, so the same wrapper gives the same bytes on each run. The image is
// copied, so the result does not depend on the local header object.
Bytes headerImage(const QuillmeterHeaderWrapper& pWrapper) {
  PennixFileAcquisitionHeader lHeader;
  lHeader.setVersion(4);
  lHeader.setHeaderWrapper(pWrapper);
  lHeader.setStartRecordingTime(pt::ptime(boost::gregorian::date(2012, 1, 5), pt::time_duration(14, 3, 7)));
  std::uint32_t lSize = 0;
  const std::uint8_t* lImage = lHeader.createHeader(lSize);
  return Bytes(lImage, lImage + lSize);
}

// Collects every chunk a reader hands over, with the time of the call.
struct Collector {
  // Called during the replay, off the test's own thread, hence the lock. The samples are copied
  // out here, and the tests read the vectors after stop(), when no further call comes.
  bool take(const PluginNotificationData& pData) {
    const DeviceReader::DecodedBuffers& b = pData.getDeviceReader()->getDecodedBuffers();
    std::lock_guard<std::mutex> lLock(mMutex);
    // ~0u marks that no chunk has come yet, so just the first chunk sets the number.
    if (mFirst == ~0u) mFirst = pData.mFirstAbsoluteIndex;
    for (std::uint32_t i = 0; i < pData.getSampleCount(); ++i) {
      // The relative index is a place in the decoded buffers, unlike the absolute index kept
      // above.
      const std::size_t j = pData.getFirstRelativeIndex() + i;
      mX.push_back((*b[0])[j]);
      mY.push_back((*b[1])[j]);
      mZ.push_back((*b[2])[j]);
    }
    mTimes.push_back(std::chrono::steady_clock::now());
    return true;
  }
  std::mutex mMutex;
  std::uint32_t mFirst = ~0u;
  std::vector<float> mX, mY, mZ;
  std::vector<std::chrono::steady_clock::time_point> mTimes;
};

class RecordingTest : public LogCaptureTest {
 protected:
  void SetUp() override {
    LogCaptureTest::SetUp();
    kvo::sDebugLevel = 10;
    static int sCount = 0;
    mDir = mFolder + "/replay" + std::to_string(++sCount);
    ::mkdir(mDir.c_str(), 0777);
  }
  void TearDown() override {
    // An empty function takes out any replacement, so that a later test cannot call into a
    // FakeSleep that no longer exists.
    kvo::setSleepFunction(kvo::SleepFunction());
    LogCaptureTest::TearDown();
  }

  // A version 4 recording of pPackets synthetic packets.
  std::wstring writeRecording(std::size_t pPackets, const std::string& pVersion = "V3.2",
                              const std::string& pName = "rec") {
    Bytes lBytes = headerImage(fixtures::wrapper("73864209", pVersion, "QM0000042"));
    const Bytes lStream = packets(pPackets);
    lBytes.insert(lBytes.end(), lStream.begin(), lStream.end());
    const std::string lPath = mDir + "/" + pName;
    std::ofstream lFile(lPath, std::ios::binary | std::ios::trunc);
    lFile.write(reinterpret_cast<const char*>(lBytes.data()), static_cast<std::streamsize>(lBytes.size()));
    return kvo::toUTF16(lPath);
  }

  // A recording device on pPath with a bound reader (buffers of 60 s, 15
  // notifications per second).
  void bind(FilePennix& rDevice, FilePennixReader& rReader, const std::wstring& pPath) {
    // The path must be set first, because the header is read from it, and the reader takes its
    // offset and packet format from that header when the device is bound.
    rDevice.setPath(pPath);
    rDevice.initFromRetrievedPennixHeaderWrapper();
    ASSERT_TRUE(rDevice.isValid());
    ASSERT_TRUE(rReader.setSensorDevice(&rDevice));
    // 60 s make 491520 samples, more than any recording written here, so a replay does not
    // overwrite samples that are checked afterwards.
    ASSERT_TRUE(rReader.allocateBuffers(static_cast<std::uint32_t>(kRate * 60)));
    rReader.setPluginNotifyRate(15);
  }

  // The simulated Quillmeter behind converter pFTDISerial, identified, and
  // its live reader in rLive (buffers of 60 s, 15 notifications per second).
  void bindLive(Quillmeter& rDevice, const wchar_t* pFTDISerial, DeviceReader*& rLive) {
    rDevice.setFTDISerialNumber(pFTDISerial);
    rDevice.initFromRetrievedPennixHeaderWrapper();
    ASSERT_TRUE(rDevice.isValid());
    rLive = rDevice.getDeviceReader();
    ASSERT_NE(rLive, nullptr);
    rLive->allocateBuffers(static_cast<std::uint32_t>(kRate * 60));
    rLive->setPluginNotifyRate(15);
  }

  // The calibrated sample of packet i (identity calibration, zero offset).
  static void expected(const FilePennix& pDevice, std::size_t i, float& x, float& y, float& z) {
    unsigned rx, ry, rz;
    rawValues(i, rx, ry, rz);
    // Kept as double, with the product narrowed to float at the end. The tests compare with exact
    // equality, so the order of these roundings must match the reader's.
    const double f = pDevice.getInverseSensitivity();
    // 2048 is the middle of the 12-bit range: packet 0 gives -2048 * f, 0 and 2047 * f.
    x = static_cast<float>(static_cast<float>(static_cast<float>(rx - 2048.0)) * f);
    y = static_cast<float>(static_cast<float>(static_cast<float>(ry - 2048.0)) * f);
    z = static_cast<float>(static_cast<float>(static_cast<float>(rz - 2048.0)) * f);
  }

  // Gives up after pSeconds without failing the test, so callers check for themselves how the
  // replay ended.
  static void waitForEnd(FilePennixReader& rReader, int pSeconds) {
    const auto lEnd = std::chrono::steady_clock::now() + std::chrono::seconds(pSeconds);
    while (!rReader.isNoIncomingData() && std::chrono::steady_clock::now() < lEnd)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }

  std::string mDir;
};

// Sleeps recorded, not waited.
struct FakeSleep {
  FakeSleep() {
    // The function holds a pointer to this object. The tests declare it before the reader, so the
    // reader is destroyed first and cannot call it afterwards. The lock is there because the
    // replay does the calling.
    kvo::setSleepFunction([this](unsigned pMs) {
      std::lock_guard<std::mutex> l(mMutex);
      mSleeps.push_back(pMs);
    });
  }
  ~FakeSleep() { kvo::setSleepFunction(kvo::SleepFunction()); }
  std::mutex mMutex;
  std::vector<unsigned> mSleeps;
};

}  // namespace

TEST_F(RecordingTest, ReplayDeliversTheRecordedSamplesAndEndsAtTheEndOfTheFile) {
  FakeSleep lSleep;
  const std::size_t lPackets = 3 * 8192;
  FilePennix lDevice;
  FilePennixReader lReader;
  bind(lDevice, lReader, writeRecording(lPackets));
  EXPECT_EQ(lReader.getOffset(), 328u);
  EXPECT_EQ(lReader.getProtocolVersion(), FilePennixReader::POST30);
  Collector lCollector;
  lReader.registerPlugin(&lCollector, &Collector::take, 800);

  ASSERT_TRUE(lReader.open());
  ASSERT_TRUE(lReader.run());
  waitForEnd(lReader, 20);
  ASSERT_TRUE(lReader.isNoIncomingData());
  EXPECT_TRUE(lReader.isEndOfFile());
  EXPECT_TRUE(lReader.isStopping());
  EXPECT_TRUE(lReader.stop());
  EXPECT_NE(logBytes().find("Information: end of file reached."), std::string::npos);

  // 2730 bytes a cycle; the cycle that reads nothing ends the replay.
  const std::size_t lCycles = (lPackets * 5 + 2729) / 2730 + 1;
  // 122880 bytes are 45 reads of 2730 and one of 30. With the empty read that finds the end this
  // makes 47 cycles, each with one sleep.
  ASSERT_EQ(lSleep.mSleeps.size(), lCycles);
  // 1000 ms / 15 notifications, rounded down.
  for (unsigned lMs : lSleep.mSleeps) EXPECT_LE(lMs, 66u);

  // The first two cycles (540 + 550 samples) are dropped; then every
  // sample in order, in whole chunks.
  ASSERT_FALSE(lCollector.mX.empty());
  EXPECT_EQ(lCollector.mX.size() % 800, 0u);
  // A cycle brings 546 packets, which are decoded in blocks of ten: 540, with 6 carried over. The
  // next one has 552, decodes 550 and carries 2. Dropping stops once at least 1024 samples are
  // gone, here after 1090.
  const std::size_t lFirst = 1090;
  // 23486 samples remain after the dropped ones. An incomplete chunk at the end is not delivered,
  // and the bound leaves room for two.
  EXPECT_GE(lCollector.mX.size(), lPackets - lFirst - 2 * 800);
  for (std::size_t i = 0; i < lCollector.mX.size(); ++i) {
    float x, y, z;
    expected(lDevice, lFirst + i, x, y, z);
    ASSERT_EQ(lCollector.mX[i], x) << i;
    ASSERT_EQ(lCollector.mY[i], y) << i;
    ASSERT_EQ(lCollector.mZ[i], z) << i;
  }

  // Random reads give the same samples, wherever they start in a packet.
  std::vector<float> vx, vy, vz;
  const IDeviceStreamController::SampleVectors lVectors = {&vx, &vy, &vz};
  std::uint64_t lBefore = 0;
  ASSERT_TRUE(lReader.getPosition(lBefore));
  EXPECT_EQ(lBefore, lPackets * 5);
  // The first position is where the collected samples begin, the second lies on a packet boundary,
  // and the third is 3 bytes into packet 5000.
  for (std::uint64_t lPosition : {std::uint64_t(lFirst * 5), std::uint64_t(5 * 5000), std::uint64_t(5 * 5000 + 3)}) {
    const std::uint32_t n = lReader.getSamples(lVectors, 800, lPosition);
    ASSERT_GE(n, 790u);
    ASSERT_EQ(vx.size(), n);
    // Off a packet boundary the extractor first finds the boundary again.
    std::size_t lStart = (lPosition + 4) / 5;
    // For 25003 the search starts at packet (25003 + 4) / 5 = 5001, the first whole one. It covers
    // about 100 packets, far below the 4096 after which samples repeat, so a match is unambiguous.
    for (float x, y, z; lStart < lPosition / 5 + 100; ++lStart) {
      expected(lDevice, lStart, x, y, z);
      if (x == vx[0] && y == vy[0] && z == vz[0]) break;
    }
    if (lPosition % 5 == 0) {
      EXPECT_EQ(lStart, lPosition / 5);
    }
    for (std::size_t i = 0; i < n; ++i) {
      float x, y, z;
      expected(lDevice, lStart + i, x, y, z);
      ASSERT_EQ(vx[i], x) << lPosition << " " << i;
      ASSERT_EQ(vy[i], y);
      ASSERT_EQ(vz[i], z);
      // Where the random read overlaps the replay, both paths must give identical floats.
      if (lStart + i >= lFirst && lStart + i - lFirst < lCollector.mX.size()) {
        ASSERT_EQ(vx[i], lCollector.mX[lStart + i - lFirst]);
      }
    }
  }
  std::uint64_t lAfter = 0;
  ASSERT_TRUE(lReader.getPosition(lAfter));
  // getSamples() reads elsewhere in the file but has to leave the replay position alone.
  EXPECT_EQ(lAfter, lBefore);
  EXPECT_TRUE(lReader.close());
}

// Whatever the packet count leaves after the last block of ten, the replay
// decodes every recorded packet (the first ones are dropped, but counted),
// and a random read up to the end of the stream gives the last packets.
TEST_F(RecordingTest, EveryPacketOfARecordingIsReadUpToTheLast) {
  FakeSleep lSleep;
  // Around and between multiples of ten, since packets are decoded in blocks of ten: 11 and 21
  // leave one over, 8191 and 9001 do so after many cycles.
  for (const std::size_t n : {1u, 10u, 11u, 21u, 101u, 8191u, 9001u}) {
    SCOPED_TRACE(testing::Message() << "N=" << n);
    FilePennix lDevice;
    FilePennixReader lReader;
    bind(lDevice, lReader, writeRecording(n, "V3.2", "rec" + std::to_string(n)));
    ASSERT_TRUE(lReader.open());
    ASSERT_TRUE(lReader.run());
    waitForEnd(lReader, 20);
    ASSERT_TRUE(lReader.isEndOfFile());
    lReader.stop();
    const CircularBuffer<float>& rX = *lReader.getDecodedBuffers()[0];
    // The counter includes the dropped samples, so it must equal the packet count even when the
    // buffer itself is empty.
    EXPECT_EQ(rX.getCollectedItemCounter(), n);
    // The short recordings are dropped completely and leave no sample to compare.
    if (rX.size() > 0) {
      float x, y, z;
      expected(lDevice, n - 1, x, y, z);
      EXPECT_EQ(rX[rX.size() - 1], x);
    }

    std::vector<float> vx, vy, vz;
    // Eleven packets are one block of ten and one left over. The request for 100 reaches past the
    // end, so the count returned is what is really there.
    const std::size_t lFrom = n > 11 ? n - 11 : 0;
    EXPECT_EQ(lReader.getSamples({&vx, &vy, &vz}, 100, lFrom * 5), n - lFrom);
    lReader.close();
    EXPECT_EQ(vx.size(), n - lFrom);
    if (vx.empty()) continue;
    float x, y, z;
    expected(lDevice, n - 1, x, y, z);
    EXPECT_EQ(vx.back(), x);
    EXPECT_EQ(vz.back(), z);
  }
}

TEST_F(RecordingTest, ReplayKeepsTheRecordedRate) {
  const std::size_t lPackets = 2 * 8192;
  FilePennix lDevice;
  FilePennixReader lReader;
  bind(lDevice, lReader, writeRecording(lPackets));
  Collector lCollector;
  lReader.registerPlugin(&lCollector, &Collector::take, 800);
  ASSERT_TRUE(lReader.open());
  const auto lStart = std::chrono::steady_clock::now();
  ASSERT_TRUE(lReader.run());
  waitForEnd(lReader, 20);
  const double lSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - lStart).count();
  lReader.stop();
  // 2 s of data at 66 ms per 2730 bytes, plus the cycle at the end.
  EXPECT_GT(lSeconds, 1.85);
  // 81920 bytes take 31 reads and one empty one, 32 cycles of 66 ms or about 2.1 s. The upper
  // bound leaves time for a busy machine.
  EXPECT_LT(lSeconds, 3.5);
  // Chunks of 800 samples (about 98 ms of data) arrive spread over the
  // replay, not in one burst.
  ASSERT_GE(lCollector.mTimes.size(), 10u);
  const double lSpread =
      std::chrono::duration<double>(lCollector.mTimes.back() - lCollector.mTimes.front()).count();
  EXPECT_GT(lSpread, 1.2);
}

TEST_F(RecordingTest, StreamControllerPositionsSizesAndRanges) {
  FilePennix lDevice;
  FilePennixReader lReader;
  const std::size_t lPackets = 20000;
  bind(lDevice, lReader, writeRecording(lPackets));

  // Starts at 7 to show that a failed getSize() sets the value to 0.
  std::uint64_t lValue = 7;
  EXPECT_FALSE(lReader.getSize(lValue));
  EXPECT_EQ(lValue, 0u);
  // On a closed reader the vector keeps its 3 old bytes. On an open one a range past the end
  // shrinks it to the bytes that exist, down to none.
  std::vector<unsigned char> lRange(3, 9);
  EXPECT_FALSE(lReader.readRange(lRange, 0, 10));
  EXPECT_EQ(lRange.size(), 3u);

  // One second into the stream: 8192 packets of 5 bytes, not counting the header.
  lReader.mStartPosition = 40960;
  ASSERT_TRUE(lReader.open());
  EXPECT_FALSE(lReader.open());  // a second open is refused
  EXPECT_NE(logBytes().find("Error: the recording is already open"), std::string::npos);
  EXPECT_TRUE(lReader.isOpen());
  ASSERT_TRUE(lReader.getPosition(lValue));
  EXPECT_EQ(lValue, 40960u);
  EXPECT_FLOAT_EQ(lReader.positionToSeconds(40960), 1.0f);
  ASSERT_TRUE(lReader.getSize(lValue));
  EXPECT_EQ(lValue, lPackets * 5);

  const Bytes lStream = packets(lPackets);
  ASSERT_TRUE(lReader.readRange(lRange, 1000, 555));
  EXPECT_EQ(lRange, Bytes(lStream.begin() + 1000, lStream.begin() + 1555));
  // A range past the end: false, with only the bytes that exist.
  EXPECT_FALSE(lReader.readRange(lRange, lPackets * 5 - 10, 100));
  EXPECT_EQ(lRange, Bytes(lStream.end() - 10, lStream.end()));
  EXPECT_FALSE(lReader.readRange(lRange, lPackets * 5 + 100, 100));
  EXPECT_TRUE(lRange.empty());

  std::vector<float> vx, vy, vz;
  EXPECT_EQ(lReader.getSamples({&vx, &vy, &vz}, 100, lPackets * 5), 0u);
  EXPECT_EQ(lReader.getSamples({&vx, &vy, &vz}, 100, 0), 110u);  // 555 bytes, whole blocks of 10
  // 50 bytes before the end there are just ten packets, one whole block.
  EXPECT_EQ(lReader.getSamples({&vx, &vy, &vz}, 100, lPackets * 5 - 50), 10u);
  ASSERT_TRUE(lReader.getPosition(lValue));
  // None of the range and sample reads above moved the stream.
  EXPECT_EQ(lValue, 40960u);

  // Goes back to the start of the stream, not to mStartPosition.
  EXPECT_TRUE(lReader.reset());
  ASSERT_TRUE(lReader.getPosition(lValue));
  EXPECT_EQ(lValue, 0u);
  EXPECT_TRUE(lReader.close());
  EXPECT_FALSE(lReader.isOpen());
  // A second close logs an error but still returns true.
  EXPECT_TRUE(lReader.close());
  EXPECT_NE(logBytes().find("Error: attempting to close a device not open"), std::string::npos);

  lReader.mStartPosition = FilePennixReader::sNoPosition;
  ASSERT_TRUE(lReader.open());
  ASSERT_TRUE(lReader.getPosition(lValue));
  EXPECT_EQ(lValue, 0u);
  lReader.close();
}

TEST_F(RecordingTest, StartPositionPastTheEndEndsTheReplayAtOnce) {
  FakeSleep lSleep;
  FilePennix lDevice;
  FilePennixReader lReader;
  bind(lDevice, lReader, writeRecording(2000));
  // The stream has 10000 bytes. open() accepts the position anyway, and the first cycle reads
  // nothing and ends the replay, hence the single sleep.
  lReader.mStartPosition = 1000000;
  ASSERT_TRUE(lReader.open());
  ASSERT_TRUE(lReader.run());
  waitForEnd(lReader, 10);
  EXPECT_TRUE(lReader.isEndOfFile());
  EXPECT_EQ(lSleep.mSleeps.size(), 1u);
  lReader.stop();
  // A new run after the end reads nothing and ends again.
  ASSERT_TRUE(lReader.run());
  waitForEnd(lReader, 10);
  EXPECT_TRUE(lReader.isEndOfFile());
  lReader.stop();
  lReader.close();
}

TEST_F(RecordingTest, FirmwareVersionChoosesThePacketFormat) {
  struct Case {
    const char* mVersion;
    std::uint32_t mProtocol;
    bool mLogged;
  } const lCases[] = {
      {"V2.0", FilePennixReader::PRE21, false}, {"V3.2", FilePennixReader::POST30, false},
      {"V4.1", FilePennixReader::POST30, false}, {"V5.0", FilePennixReader::POST30, false},
      {"V1.9", FilePennixReader::POST30, true},  {"", FilePennixReader::POST30, true},
  };
  for (const Case& c : lCases) {
    // The result is thrown away, so that the search further down looks at the text of this case.
    newLogBytes();
    FilePennix lDevice;
    lDevice.setPath(writeRecording(10, c.mVersion, std::string("fw") + c.mVersion));
    lDevice.initFromRetrievedPennixHeaderWrapper();
    FilePennixReader lReader;
    ASSERT_TRUE(lReader.setSensorDevice(&lDevice)) << c.mVersion;
    EXPECT_EQ(lReader.getProtocolVersion(), c.mProtocol) << c.mVersion;
    EXPECT_EQ(newLogBytes().find("Cannot determine the protocol version!") != std::string::npos, c.mLogged)
        << c.mVersion;
  }
}

TEST_F(RecordingTest, OtherDevicesAreNotBound) {
  FilePennixReader lReader;
  Quillmeter lUsb;
  QuillmeterTCPIP lTcp;
  EXPECT_FALSE(lReader.setSensorDevice(&lUsb));
  EXPECT_FALSE(lReader.setSensorDevice(&lTcp));
  EXPECT_FALSE(lReader.setSensorDevice(nullptr));
  // A device of another kind is not kept at all, so open() and run() have nothing to work on.
  EXPECT_EQ(lReader.getSensorDevice(), nullptr);
  EXPECT_FALSE(lReader.open());
  EXPECT_FALSE(lReader.run());
}

TEST_F(RecordingTest, ReaderWithoutValidHeaderRefusesOpenAndRun) {
  const std::string lPath = mDir + "/foreign";
  // The temporary stream is destroyed at the end of the statement, which closes the file before
  // the device reads it.
  std::ofstream(lPath) << "this is no recording at all, just some text";
  FilePennix lDevice;
  lDevice.setPath(kvo::toUTF16(lPath));
  FilePennixReader lReader;
  EXPECT_FALSE(lReader.setSensorDevice(&lDevice));
  EXPECT_NE(logBytes().find("The file '" + lPath + "' has not a valid format."), std::string::npos);
  // Binding failed, yet the reader keeps this device, because its kind is right and just its file
  // is not. open() and run() must therefore check the header themselves.
  EXPECT_EQ(lReader.getSensorDevice(), &lDevice);
  EXPECT_FALSE(lReader.isHeaderValid());
  EXPECT_EQ(lReader.getOffset(), 0u);
  lReader.allocateBuffers(8192);
  EXPECT_FALSE(lReader.open());
  EXPECT_NE(logBytes().find("has no valid header!>> exiting with failure!"), std::string::npos);
  EXPECT_FALSE(lReader.isOpen());
  EXPECT_FALSE(lReader.run());
  EXPECT_FALSE(lReader.isRunning());
}

TEST_F(RecordingTest, OpenReportsAMissingFileAndAFolder) {
  FilePennix lDevice;
  FilePennixReader lReader;
  const std::wstring lPath = writeRecording(100);
  bind(lDevice, lReader, lPath);
  // Binding has already read the header, so the refusal shows that open() looks at the file again.
  ASSERT_EQ(::unlink(kvo::toANSI(lPath).c_str()), 0);
  EXPECT_FALSE(lReader.open());
  EXPECT_FALSE(lReader.isOpen());
  EXPECT_NE(logBytes().find("Error: the file " + kvo::toANSI(lPath) + " does not exist!>> exiting with failure!"),
            std::string::npos);
  // A folder now stands at the same path, and it gets its own message instead of passing as an
  // existing file.
  ASSERT_EQ(::mkdir(kvo::toANSI(lPath).c_str(), 0777), 0);
  EXPECT_FALSE(lReader.open());
  EXPECT_NE(logBytes().find("Error: the file " + kvo::toANSI(lPath) + " is a directory!>> exiting with failure!"),
            std::string::npos);
}

TEST_F(RecordingTest, RunNeedsARateAndBuffers) {
  FilePennix lDevice;
  lDevice.setPath(writeRecording(100));
  lDevice.initFromRetrievedPennixHeaderWrapper();
  FilePennixReader lReader;
  ASSERT_TRUE(lReader.setSensorDevice(&lDevice));
  ASSERT_TRUE(lReader.open());
  lReader.setPluginNotifyRate(15);
  EXPECT_FALSE(lReader.run());  // no buffers
  lReader.allocateBuffers(8192);
  // The cycle time is derived from this rate, so zero cannot be run.
  lReader.setPluginNotifyRate(0);
  EXPECT_FALSE(lReader.run());
  EXPECT_FALSE(lReader.isRunning());
  lReader.setPluginNotifyRate(15);
  ASSERT_TRUE(lReader.run());
  EXPECT_TRUE(lReader.close());  // stops first
  EXPECT_FALSE(lReader.isRunning());
  EXPECT_FALSE(lReader.isOpen());
}

TEST_F(RecordingTest, SineTestSignalFillsTheAxesEveryCycle) {
  FakeSleep lSleep;
  FilePennix lDevice;
  FilePennixReader lReader;
  bind(lDevice, lReader, writeRecording(100));
  lReader.setTestSignalMode(3);
  ASSERT_TRUE(lReader.open());
  ASSERT_TRUE(lReader.run());
  waitForEnd(lReader, 10);
  lReader.stop();
  // Two cycles (one with data, one at the end), 1800 samples each: the first
  // is dropped (fewer than 1024 dropped before it), the second kept.
  const CircularBuffer<float>& x = *lReader.getDecodedBuffers()[0];
  ASSERT_EQ(x.size(), 1800u);
  // With 90 samples to a quarter a period is 360, and 1800 samples are five whole periods, so the
  // kept block begins at a zero crossing again.
  EXPECT_FLOAT_EQ(x[90], 10.0f);  // a quarter period
  EXPECT_NEAR(x[0], 0.0f, 1e-6);
  lReader.close();
}

namespace {

// Exact comparison works because live and replayed samples come from the same raw values through
// the same calibration.
bool sameSample(const Collector& a, std::size_t i, const Collector& b, std::size_t j) {
  return a.mX[i] == b.mX[j] && a.mY[i] == b.mY[j] && a.mZ[i] == b.mZ[j];
}

}  // namespace

TEST_F(RecordingTest, SimulatedDeviceRecordsAndItsRecordingReplaysTheSameSamples) {
  ASSERT_TRUE(D2XX_DLL::getInstance().isLoaded());
  // The serial number contains path separators and dots, to see what becomes of them in the file
  // name and in the header.
  ftdisim::SimDevices lSim({"ftdi_serial = REC1\nserial_number = REC/../SN1\nfirmware_part_number = 73864209\n"
                            "signal_x = 77.7 5 0\nsignal_y = 31.3 2 1\nsignal_z = 3.1 1 9.80665\n"});
  Quillmeter lDevice;
  DeviceReader* lLive = nullptr;
  // A failed ASSERT leaves just the helper it stands in. This wrapper ends the test as well,
  // before the null lLive is used.
  ASSERT_NO_FATAL_FAILURE(bindLive(lDevice, L"REC1", lLive));
  Collector lLiveSamples;
  lLive->registerPlugin(&lLiveSamples, &Collector::take, 800);
  ASSERT_TRUE(lLive->open());
  ASSERT_TRUE(lLive->run());
  // Lets the stream run first, so the recording starts somewhere inside it and must find a packet
  // boundary.
  std::this_thread::sleep_for(std::chrono::milliseconds(400));

  const std::wstring lBase = kvo::toUTF16(mDir + "/run");
  ASSERT_TRUE(lLive->startRawDataLogging(lBase, pt::time_duration(pt::not_a_date_time)));
  ASSERT_TRUE(lLive->isRawDataLoggingActive());
  const std::wstring lFileName = lLive->getRawDataRecorder().getFileName();
  std::this_thread::sleep_for(std::chrono::seconds(3));
  ASSERT_TRUE(lLive->stopRawDataLogging());
  // The live samples have to reach beyond the recorded stretch for the comparison below, so the
  // stream goes on a little longer.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  lLive->stop();
  lLive->close();

  // The device's serial number cannot lead the file out of its folder.
  EXPECT_EQ(lFileName, kvo::RawDataRecorder::makeFileName(lBase, L"REC_.._SN1", lDevice.getStartTime()));
  struct stat lStat;
  ASSERT_EQ(::stat(kvo::toANSI(lFileName).c_str(), &lStat), 0);
  const std::uint64_t lRawBytes = static_cast<std::uint64_t>(lStat.st_size) - 328;
  EXPECT_EQ(lRawBytes % 5, 0u);
  // Three seconds would be 122880 bytes. The bounds allow 2.5 to 4 seconds, as sleeping and block
  // sizes are not exact.
  EXPECT_GT(lRawBytes, 2.5 * 40960);
  EXPECT_LT(lRawBytes, 4.0 * 40960);

  // Whole packets from the first byte to the last, though the recording
  // began and ended while the stream ran.
  const Bytes lFile = readFile(lFileName);
  ASSERT_EQ(lFile.size(), 328 + lRawBytes);
  // Random data passes a 4-bit checksum once in 16 times, so a row of 20 packets at both ends is
  // checked, not a single one.
  for (std::size_t i = 0; i < 20; ++i) {
    EXPECT_TRUE(goodPacket(&lFile[328 + 5 * i])) << "packet " << i;
    EXPECT_TRUE(goodPacket(&lFile[lFile.size() - 5 * (i + 1)])) << "packet " << i << " from the end";
  }

  PennixFileAcquisitionHeader lHeader(lFileName);
  EXPECT_EQ(lHeader.getVersion(), 4);
  // The header and the device must name the same start, which is also the one in the file name.
  EXPECT_EQ(lHeader.getStartRecordingPTime(), lDevice.getStartTime());
  QuillmeterHeaderWrapper lWrapper;
  ASSERT_TRUE(lHeader.getHeaderWrapper(lWrapper));
  EXPECT_EQ(lWrapper, lDevice.getPennixHeaderWrapper());

  // Replayed as a device of its own, at the recorded rate.
  FilePennix lRecording;
  lRecording.setPath(lFileName);
  lRecording.initFromRetrievedPennixHeaderWrapper();
  ASSERT_TRUE(lRecording.isValid());
  // The header keeps the serial number as the device gave it; just the file name has its
  // separators replaced.
  EXPECT_EQ(lRecording.getSerialNumber(), L"REC/../SN1");
  // The device returns its reader as the base type, and isEndOfFile() and waitForEnd() need the
  // file reader.
  FilePennixReader* lReplay = dynamic_cast<FilePennixReader*>(lRecording.getDeviceReader());
  ASSERT_NE(lReplay, nullptr);
  lReplay->allocateBuffers(static_cast<std::uint32_t>(kRate * 60));
  lReplay->setPluginNotifyRate(15);
  Collector lReplayed;
  lReplay->registerPlugin(&lReplayed, &Collector::take, 800);
  ASSERT_TRUE(lReplay->open());
  const auto lStart = std::chrono::steady_clock::now();
  ASSERT_TRUE(lReplay->run());
  waitForEnd(*lReplay, 20);
  const double lSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - lStart).count();
  EXPECT_TRUE(lReplay->isEndOfFile());
  lReplay->stop();
  // Seconds of data in the file, the measure for how long the replay may take.
  const double lRecorded = static_cast<double>(lRawBytes) / 40960.0;
  EXPECT_GT(lSeconds, lRecorded * 0.9);
  EXPECT_LT(lSeconds, lRecorded + 1.0);

  // The replayed samples are a stretch of the live ones.
  ASSERT_GT(lReplayed.mX.size(), 2u * 8192u);
  // Looks for the live sample at which the replay begins. Twenty equal samples in a row are
  // required, because single values of a slow signal can repeat.
  std::size_t k = 0;
  while (k + 20 < lLiveSamples.mX.size()) {
    std::size_t n = 0;
    while (n < 20 && sameSample(lLiveSamples, k + n, lReplayed, n)) ++n;
    if (n == 20) break;
    ++k;
  }
  ASSERT_LT(k + 20, lLiveSamples.mX.size()) << "replay not found in the live samples";
  // The live samples may end before the replayed ones, so the shorter of the two sets the length.
  const std::size_t lOverlap = std::min(lReplayed.mX.size(), lLiveSamples.mX.size() - k);
  EXPECT_GT(lOverlap, 2u * 8192u);
  for (std::size_t i = 0; i < lOverlap; ++i) ASSERT_TRUE(sameSample(lLiveSamples, k + i, lReplayed, i)) << i;

  // Random reads of the recording give the replayed samples too.
  std::vector<float> vx, vy, vz;
  std::uint64_t lPosition = 0;
  ASSERT_TRUE(lReplay->getPosition(lPosition));
  // After a complete replay the position is the size of the stream without its header.
  EXPECT_EQ(lPosition, lRawBytes);
  // Byte 20000 is packet 4000, well behind the ones dropped at the start of the replay, so the
  // samples must occur among the replayed ones.
  const std::uint32_t n = lReplay->getSamples({&vx, &vy, &vz}, 1000, 20000);
  ASSERT_GT(n, 900u);
  std::size_t j = 0;
  while (j < lReplayed.mX.size() && !(lReplayed.mX[j] == vx[0] && lReplayed.mY[j] == vy[0] && lReplayed.mZ[j] == vz[0]))
    ++j;
  ASSERT_LT(j + n, lReplayed.mX.size());
  for (std::size_t i = 0; i < n; ++i) ASSERT_EQ(vx[i], lReplayed.mX[j + i]) << i;
  lReplay->close();
}

TEST_F(RecordingTest, RecordingStartedInsideAPacketBeginsWithTheNextOne) {
  FilePennix lDevice;
  FilePennixReader lReader;
  bind(lDevice, lReader, writeRecording(10));
  Bytes lStream = packets(10);
  // The reader holds the first 3 bytes of packet 0, not yet decoded.
  Bytes lBlock(lStream.begin(), lStream.begin() + 3);
  // Fed straight into the raw buffer, without open() or run(), so the block borders are exactly
  // known.
  lReader.writeDataToRawBuffer(lBlock, 3);
  ASSERT_TRUE(lReader.startRawDataLogging(kvo::toUTF16(mDir + "/mid"), pt::time_duration(pt::not_a_date_time)));
  const std::wstring lFileName = lReader.getRawDataRecorder().getFileName();
  lBlock.assign(lStream.begin() + 3, lStream.begin() + 26);  // the rest of packet 0, packets 1 to 4, 1 byte of 5
  lReader.writeDataToRawBuffer(lBlock, static_cast<std::uint32_t>(lBlock.size()));
  ASSERT_TRUE(lReader.stopRawDataLogging());
  const Bytes lFile = readFile(lFileName);
  ASSERT_GE(lFile.size(), 328u);
  // With 3 bytes held, 2 more complete packet 0 and are skipped. Bytes 5 to 24 are packets 1 to 4,
  // and byte 25, the start of packet 5, is dropped by stopRawDataLogging().
  EXPECT_EQ(Bytes(lFile.begin() + 328, lFile.end()), Bytes(lStream.begin() + 5, lStream.begin() + 25));
}

TEST_F(RecordingTest, RecordingWithADurationStopsItselfAfterItsBytes) {
  ASSERT_TRUE(D2XX_DLL::getInstance().isLoaded());
  ftdisim::SimDevices lSim({"ftdi_serial = REC2\nserial_number = RECSN2\nfirmware_part_number = 73864209\n"});
  Quillmeter lDevice;
  DeviceReader* lLive = nullptr;
  ASSERT_NO_FATAL_FAILURE(bindLive(lDevice, L"REC2", lLive));
  ASSERT_TRUE(lLive->open());
  ASSERT_TRUE(lLive->run());
  ASSERT_TRUE(lLive->startRawDataLogging(kvo::toUTF16(mDir + "/short"), pt::milliseconds(500)));
  const std::wstring lFileName = lLive->getRawDataRecorder().getFileName();
  // A deadline, so that a recording that does not end by itself fails the test instead of hanging
  // it.
  const auto lEnd = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (lLive->isRawDataLoggingActive() && std::chrono::steady_clock::now() < lEnd)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_FALSE(lLive->isRawDataLoggingActive());
  lLive->stop();
  lLive->close();
  struct stat lStat;
  ASSERT_EQ(::stat(kvo::toANSI(lFileName).c_str(), &lStat), 0);
  // 0.5 s * 40960 = 20480 bytes, or 4096 packets. The size is exact whatever blocks the device
  // delivers, because the last one is cut at the budget.
  EXPECT_EQ(lStat.st_size, 328 + 20480);
  // The recording has already ended by itself, so there is nothing left to stop.
  EXPECT_FALSE(lLive->stopRawDataLogging());
}

TEST_F(RecordingTest, ReadErrorsEndTheReplayWithoutEndOfFile) {
  FakeSleep lSleep;
  FilePennix lDevice;
  FilePennixReader lReader;
  bind(lDevice, lReader, writeRecording(100));
  // A file whose reads fail: the process's memory at an unmapped address.
  lDevice.setPath(L"/proc/self/mem");
  // The header read at binding stays in force, so open() succeeds on the new path and the reads
  // are what fails.
  ASSERT_TRUE(lReader.open());
  ASSERT_TRUE(lReader.run());
  waitForEnd(lReader, 10);
  EXPECT_TRUE(lReader.isNoIncomingData());
  EXPECT_FALSE(lReader.isEndOfFile());
  // Each failed read still waits one cycle, so the number of sleeps is the number of attempts
  // before the replay gives up.
  EXPECT_EQ(lSleep.mSleeps.size(), FilePennixReader::sMaxReadFailures);
  lReader.stop();
  lReader.close();
  const std::string lLog = logBytes();
  EXPECT_NE(lLog.find("assert: 'lReadOk' : 'Error: error reading from file"), std::string::npos);
  EXPECT_NE(lLog.find("Error: reading the recording failed 10 times in a row; the replay stops"), std::string::npos);
  // A replay that ends on errors must not look like a complete one, in the log or through
  // isEndOfFile().
  EXPECT_EQ(lLog.find("Information: end of file reached."), std::string::npos);
}
