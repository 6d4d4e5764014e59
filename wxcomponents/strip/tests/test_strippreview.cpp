// The strip view's preview construction without a window: pass layout,
// reads, ranges against values decoded independently, the thread's end,
// stop and the mended endless pass; blocks on packet boundaries for
// recordings of any length; stray bytes in a recorded stream; a replay or a
// device refresh during the preview.
#include "wxcomponents/strip/trackpreview.h"

#include "striprecordings.h"

#include "rizazureva/acquisition/packetphase.h"
#include "rizazureva/devices/ftdihelper.h"
#include "rizazureva/testsupport/ftdisim_support.h"
#include "rizazureva/testsupport/support_logcapture.h"
#include "wxcomponents/project/applicationproject.h"

#include <boost/make_shared.hpp>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace {

using kvo::PreviewPoint;
using kvo::TrackPreview;

// One getSamples call seen by the counting controller.
struct Read {
  std::uint64_t mPosition;
  std::uint32_t mAsked;
  std::uint32_t mReturned;
  float mFirst[3];  // the first sample handed over
};

// Forwards to the file reader and records every sample read; optionally
// holds read number mHoldAt until the preview was asked to stop, or answers
// nothing at all.
class CountingController : public IDeviceStreamController {
 public:
  explicit CountingController(FilePennixReader& rReader) : mReader(rReader) {}
  bool setPosition(const std::uint64_t& p) override { return mReader.setPosition(p); }
  bool getPosition(std::uint64_t& r) override { return mReader.getPosition(r); }
  bool getSize(std::uint64_t& r) override { return mReader.getSize(r); }
  std::uint32_t getSamples(const SampleVectors& pSamples, std::uint32_t pCount, const std::uint64_t& pPos) override {
    const std::uint32_t n = mEmpty ? 0 : mReader.getSamples(pSamples, pCount, pPos);
    Read lRead{pPos, pCount, n, {0.0f, 0.0f, 0.0f}};
    if (n > 0) {
      for (unsigned a = 0; a < 3; ++a) lRead.mFirst[a] = (*pSamples[a])[0];
    }
    mReads.push_back(lRead);
    if (mWaitAt > 0 && mReads.size() == mWaitAt) {
      mWaiting = true;
      // The wait holds the reader's mutex: a user that takes it goes on after
      // the safety limit, so a fault shows as a failure, not as a hang.
      const auto lLimit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
      while (!mRelease && std::chrono::steady_clock::now() < lLimit)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    if (mPreview && mReads.size() == mHoldAt) {
      mHeld = true;
      while (!mPreview->isStopRequested()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return n;
  }
  void setOffset(std::uint32_t p) override { mReader.setOffset(p); }
  bool readRange(std::vector<unsigned char>& r, const std::uint64_t& p, std::uint32_t s) override {
    return mReader.readRange(r, p, s);
  }

  FilePennixReader& mReader;
  std::vector<Read> mReads;
  bool mEmpty = false;
  TrackPreview* mPreview = nullptr;
  std::size_t mHoldAt = 0;
  std::atomic<bool> mHeld{false};
  // Read number mWaitAt waits for mRelease (at most 10 s).
  std::size_t mWaitAt = 0;
  std::atomic<bool> mWaiting{false};
  std::atomic<bool> mRelease{false};
};

// Polls pDone for up to 30 s.
template <typename Done>
bool waitFor(Done pDone) {
  const auto lEnd = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (!pDone() && std::chrono::steady_clock::now() < lEnd) std::this_thread::sleep_for(std::chrono::milliseconds(2));
  return pDone();
}

class StripPreviewTest : public LogCaptureTest {
 protected:
  void SetUp() override {
    LogCaptureTest::SetUp();
    kvo::sDebugLevel = 10;
  }

  std::string recording(std::uint16_t pVersion, std::uint64_t pPackets) {
    static int sCount = 0;
    const std::string lPath = mFolder + "/preview" + std::to_string(++sCount) + ".qma";
    EXPECT_TRUE(striptest::writeRecording(lPath, pVersion, pPackets));
    return lPath;
  }

  // Opens the device's reader on pPath.
  FilePennixReader* open(FilePennix& rDevice, const std::string& pPath) {
    EXPECT_TRUE(striptest::bindDevice(rDevice, pPath));
    FilePennixReader* lReader = dynamic_cast<FilePennixReader*>(rDevice.getDeviceReader());
    EXPECT_NE(lReader, nullptr);
    if (lReader) {
      EXPECT_TRUE(lReader->open());
    }
    return lReader;
  }
};

// The extremes of the samples a read handed over (at most the count asked),
// decoded here from the packet index. The decoder starts at the first whole
// packet at or after p, or a few packets later while it synchronises: the
// first packet is found by the first sample's values.
void mergeExpected(const FilePennix& pDevice, const Read& pRead, PreviewPoint& rPoint) {
  const std::uint32_t n = std::min(pRead.mReturned, pRead.mAsked);
  if (n == 0) return;
  std::uint64_t lFirst = (pRead.mPosition + 4) / 5;
  const std::uint64_t lLimit = lFirst + 32;
  for (; lFirst < lLimit; ++lFirst) {
    float v[3];
    striptest::decoded(pDevice, lFirst, v[0], v[1], v[2]);
    if (v[0] == pRead.mFirst[0] && v[1] == pRead.mFirst[1] && v[2] == pRead.mFirst[2]) break;
  }
  ASSERT_LT(lFirst, lLimit) << "no packet decodes to the first sample read at " << pRead.mPosition;
  for (std::uint64_t k = lFirst; k < lFirst + n; ++k) {
    float v[3];
    striptest::decoded(pDevice, k, v[0], v[1], v[2]);
    for (unsigned a = 0; a < 3; ++a) {
      float& rMin = PreviewPoint::axis(rPoint.mMin, a);
      float& rMax = PreviewPoint::axis(rPoint.mMax, a);
      rMin = std::min(rMin, v[a]);
      rMax = std::max(rMax, v[a]);
    }
  }
}

}  // namespace

TEST_F(StripPreviewTest, PassesReadEveryBlockAsLaidOutAndKeepItsExtremes) {
  struct Case {
    std::uint16_t mVersion;
    std::uint64_t mPackets;
    // Bytes scanned after each pass; the last pass ends at the block and
    // adds what the last point's read handed over (-1 here).
    std::vector<std::int64_t> mScannedAfterPass;
  };
  // Streams of 2500 bytes (no block), 40960 bytes (block 10), 4 MiB (block
  // 1024) and 28 MiB (block 7000 bytes, a middle pass and a short last one).
  const Case lCases[] = {
      {4, 500, {-1}},
      {3, 8192, {-1}},
      {4, 838861, {500, -1}},
      {3, 5734400, {500, 6900, -1}},
  };
  for (const Case& c : lCases) {
    SCOPED_TRACE(testing::Message() << "version " << c.mVersion << ", " << c.mPackets << " packets");
    FilePennix lDevice;
    FilePennixReader* lReader = open(lDevice, recording(c.mVersion, c.mPackets));
    ASSERT_NE(lReader, nullptr);
    CountingController lController(*lReader);
    TrackPreview lPreview;
    lPreview.setSource(lReader, &lController);
    lPreview.init();
    const std::int64_t lSize = static_cast<std::int64_t>(c.mPackets * 5);
    ASSERT_EQ(lPreview.getStreamSize(), lSize);
    const std::int64_t lBlock = lSize / 4096;
    EXPECT_EQ(lPreview.getBytesPerPoint(), lBlock);
    EXPECT_FLOAT_EQ(lPreview.getDuration(), static_cast<float>(lSize / 8192.0 / 5.0));
    EXPECT_FLOAT_EQ(lPreview.getSizeMiB(), static_cast<float>(lSize / 1048576.0));

    std::vector<PreviewPoint> lExpected(4096, PreviewPoint::empty());
    lPreview.setChunkSamples(TrackPreview::sFirstPassSamples);
    std::int64_t lOffset = 0;
    for (std::size_t lPass = 0; lPass < c.mScannedAfterPass.size(); ++lPass) {
      SCOPED_TRACE(testing::Message() << "pass " << lPass);
      lController.mReads.clear();
      const bool lLast = lPass + 1 == c.mScannedAfterPass.size();
      EXPECT_EQ(lPreview.step(), !lLast);
      lPreview.setChunkSamples(TrackPreview::sPassSamples);
      // One read per point, at the point's block plus what earlier passes read.
      ASSERT_EQ(lController.mReads.size(), 4096u);
      const Read& lFinal = lController.mReads.back();
      const std::int64_t lScanned =
          lLast ? lBlock + 5 * static_cast<std::int64_t>(std::min(lFinal.mReturned, lFinal.mAsked))
                : c.mScannedAfterPass[lPass];
      EXPECT_EQ(lPreview.getScannedBytes(), lScanned);
      const std::uint32_t lAsked = lPass == 0 ? 100u : 1280u;
      // Blocks begin at the packet at or before i * P; the last pass reads
      // what is left of each.
      auto lBlockStart = [&](std::uint64_t i) {
        const std::uint64_t p = lBlock == 0 ? static_cast<std::uint64_t>(std::trunc(i * (lSize / 4096.0f)))
                                            : static_cast<std::uint64_t>(i * lBlock);
        return p - p % 5;
      };
      for (std::uint32_t i = 0; i < 4096; ++i) {
        const Read& r = lController.mReads[i];
        ASSERT_EQ(lPreview.blockStart(i), lBlockStart(i));
        const std::uint64_t lWhere = lBlockStart(i) + static_cast<std::uint64_t>(lOffset);
        ASSERT_EQ(r.mPosition, lWhere) << "point " << i;
        const std::uint32_t lLastCount =
            static_cast<std::uint32_t>((lBlockStart(i + 1) - lBlockStart(i) - static_cast<std::uint64_t>(lOffset)) / 5);
        ASSERT_EQ(r.mAsked, lLast ? std::max(lLastCount, 1u) : lAsked) << "point " << i;
        if (r.mReturned == 0 && i > 0)
          lExpected[i] = lExpected[i - 1];
        else
          mergeExpected(lDevice, r, lExpected[i]);
      }
      lOffset = lPreview.getScannedBytes();
    }
    // Each point's range is its block's extremes; the strips follow the points.
    const std::vector<PreviewPoint>& lPoints = lPreview.getPoints();
    float lLow = 0.0f, lHigh = 0.0f;
    std::lock_guard<std::recursive_mutex> lLock(lPreview.getMutex());
    for (unsigned i = 0; i < 4096; ++i) {
      for (unsigned a = 0; a < 3; ++a) {
        ASSERT_EQ(PreviewPoint::axis(lPoints[i].mMin, a), PreviewPoint::axis(lExpected[i].mMin, a)) << i << "/" << a;
        ASSERT_EQ(PreviewPoint::axis(lPoints[i].mMax, a), PreviewPoint::axis(lExpected[i].mMax, a)) << i << "/" << a;
        ASSERT_EQ(lPreview.getVertices(a)[2 * i].y, PreviewPoint::axis(lExpected[i].mMax, a));
        ASSERT_EQ(lPreview.getVertices(a)[2 * i + 1].y, PreviewPoint::axis(lExpected[i].mMin, a));
        ASSERT_EQ(lPreview.getVertices(a)[2 * i].x, static_cast<float>(i));
        lLow = std::min(lLow, PreviewPoint::axis(lExpected[i].mMin, a));
        lHigh = std::max(lHigh, PreviewPoint::axis(lExpected[i].mMax, a));
      }
    }
    EXPECT_EQ(lPreview.getLowestPoint().y, lLow);
    EXPECT_EQ(lPreview.getHighestPoint().y, lHigh);
    EXPECT_TRUE(lPreview.takeRulersDirty());
    EXPECT_FALSE(lPreview.takeRulersDirty());
  }
}

TEST_F(StripPreviewTest, ThreadBuildsThePreviewClosesTheReaderAndRefusesASecondStart) {
  FilePennix lDevice;
  FilePennixReader* lReader = open(lDevice, recording(4, 838861));
  ASSERT_NE(lReader, nullptr);
  TrackPreview lPreview;
  lPreview.setSource(lReader, lReader);
  // Started before any init: it initialises first.
  std::atomic<int> lPasses{0};
  ASSERT_TRUE(lPreview.start([&] { ++lPasses; }));
  EXPECT_TRUE(lPreview.isInitialized());
  EXPECT_FALSE(lPreview.start([] {}));
  const auto lEnd = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (lPreview.isRunning() && std::chrono::steady_clock::now() < lEnd)
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  ASSERT_FALSE(lPreview.isRunning());
  lPreview.stop();
  EXPECT_EQ(lPasses, 1);  // the callback follows every pass that asks for another
  EXPECT_EQ(lPreview.getPassCount(), 2u);
  EXPECT_GE(lPreview.getScannedBytes(), 1024);  // at or above 100 %
  EXPECT_FALSE(lReader->isOpen());
  const std::string lLog = logBytes();
  EXPECT_NE(lLog.find("<<"), std::string::npos);
  EXPECT_NE(lLog.find(">>"), std::string::npos);
  EXPECT_NE(lLog.find("SetThreadPriority"), std::string::npos);
  EXPECT_NE(lLog.find("already been started"), std::string::npos);
}

TEST_F(StripPreviewTest, StopDuringAPassJoinsAfterTheBlockInReadAndKeepsTheReaderUsersClose) {
  FilePennix lDevice;
  FilePennixReader* lReader = open(lDevice, recording(3, 838861));
  ASSERT_NE(lReader, nullptr);
  CountingController lController(*lReader);
  TrackPreview lPreview;
  lController.mPreview = &lPreview;
  lController.mHoldAt = 4096 + 100;  // the 101st read of the second pass
  lPreview.setSource(lReader, &lController);
  lPreview.init();
  // An export reading the reader at the same time: the close is left to it.
  lPreview.beginReaderUse();
  ASSERT_TRUE(lPreview.start(TrackPreview::PassCallback()));
  const auto lEnd = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (!lController.mHeld && std::chrono::steady_clock::now() < lEnd)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  ASSERT_TRUE(lController.mHeld);
  lPreview.stop();
  EXPECT_FALSE(lPreview.isRunning());
  EXPECT_EQ(lController.mReads.size(), 4096u + 100u);  // no read after the stop
  EXPECT_EQ(lPreview.getPassCount(), 1u);              // the stopped pass built nothing
  EXPECT_TRUE(lReader->isOpen());
  EXPECT_TRUE(lPreview.endReaderUse());  // that user now closes it
  EXPECT_FALSE(lPreview.endReaderUse());
  lReader->close();
}

TEST_F(StripPreviewTest, PassWithoutProgressEndsTheConstructionAndEmptyPointsLieOnTheZeroLine) {
  FilePennix lDevice;
  FilePennixReader* lReader = open(lDevice, recording(4, 838861));
  ASSERT_NE(lReader, nullptr);
  CountingController lController(*lReader);
  lController.mEmpty = true;
  TrackPreview lPreview;
  lPreview.setSource(lReader, &lController);
  lPreview.init();
  lPreview.run();
  EXPECT_EQ(lPreview.getPassCount(), 1u);
  EXPECT_EQ(lController.mReads.size(), 4096u);
  EXPECT_NE(logBytes().find("made no progress"), std::string::npos);
  std::lock_guard<std::recursive_mutex> lLock(lPreview.getMutex());
  for (unsigned a = 0; a < 3; ++a)
    for (unsigned v = 0; v < TrackPreview::sVertexCount; ++v) ASSERT_EQ(lPreview.getVertices(a)[v].y, 0.0f);
  EXPECT_EQ(lPreview.getMaxValue(), 0.0f);
  EXPECT_FALSE(lReader->isOpen());
}

TEST_F(StripPreviewTest, ClosedReaderIsLoggedAndLeavesAnEmptyPreview) {
  FilePennix lDevice;
  ASSERT_TRUE(striptest::bindDevice(lDevice, recording(4, 1000)));
  DeviceReader* lReader = lDevice.getDeviceReader();
  TrackPreview lPreview;
  lPreview.setSource(lReader, dynamic_cast<IDeviceStreamController*>(lReader));
  lPreview.init();
  EXPECT_NE(logBytes().find("The device reader is not open!"), std::string::npos);
  EXPECT_EQ(lPreview.getBytesPerPoint(), 0);
  EXPECT_EQ(lPreview.getStreamSize(), 0);
  EXPECT_EQ(lPreview.getLabelDecimals(), 0);
  lPreview.setChunkSamples(TrackPreview::sFirstPassSamples);
  EXPECT_FALSE(lPreview.step());
  for (const PreviewPoint& lPoint : lPreview.getPoints()) ASSERT_TRUE(lPoint.isEmpty(0));
}

TEST_F(StripPreviewTest, EmptyStreamHasNoDurationAndNoLabelDecimalsOthersFollowThePointLength) {
  FilePennix lDevice;
  FilePennixReader* lReader = open(lDevice, recording(4, 0));
  ASSERT_NE(lReader, nullptr);
  TrackPreview lPreview;
  lPreview.setSource(lReader, lReader);
  lPreview.init();
  EXPECT_EQ(lPreview.getStreamSize(), 0);
  EXPECT_EQ(lPreview.getDuration(), 0.0f);  // not infinite decimals from log10(0)
  EXPECT_EQ(lPreview.getLabelDecimals(), 0);
  lPreview.setChunkSamples(TrackPreview::sFirstPassSamples);
  EXPECT_FALSE(lPreview.step());
  FilePennix lLong;
  FilePennixReader* lLongReader = open(lLong, recording(3, 8192 * 12));
  TrackPreview lOther;
  lOther.setSource(lLongReader, lLongReader);
  lOther.init();
  EXPECT_EQ(lOther.getLabelDecimals(), 2);  // 12 s / 4096 points: -trunc(log10(0.0029))
  lReader->close();
  lLongReader->close();
}

TEST_F(StripPreviewTest, RecordingOfASimulatedSensorIsPreviewedWithinItsDecodedRange) {
  ASSERT_TRUE(D2XX_DLL::getInstance().isLoaded());
  ftdisim::SimDevices lSim({"ftdi_serial = STRIP1\nserial_number = STRIPSN1\nfirmware_part_number = 73864209\n"
                            "signal_x = 37.5 5 0\nsignal_y = 11.0 2 1\nsignal_z = 3.1 1 9.80665\n"});
  Quillmeter lLive;
  lLive.setFTDISerialNumber(L"STRIP1");
  lLive.initFromRetrievedPennixHeaderWrapper();
  ASSERT_TRUE(lLive.isValid());
  DeviceReader* lLiveReader = lLive.getDeviceReader();
  ASSERT_TRUE(lLiveReader->allocateBuffers(8192 * 10));
  lLiveReader->setPluginNotifyRate(15);
  ASSERT_TRUE(lLiveReader->open());
  ASSERT_TRUE(lLiveReader->run());
  ASSERT_TRUE(lLiveReader->startRawDataLogging(kvo::toUTF16(mFolder + "/sim"), boost::posix_time::seconds(2)));
  const std::wstring lFileName = lLiveReader->getRawDataRecorder().getFileName();
  const auto lEnd = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (lLiveReader->isRawDataLoggingActive() && std::chrono::steady_clock::now() < lEnd)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  lLiveReader->stop();
  lLiveReader->close();

  FilePennix lDevice;
  FilePennixReader* lReader = open(lDevice, kvo::toANSI(lFileName));
  ASSERT_NE(lReader, nullptr);
  std::uint64_t lSize = 0;
  ASSERT_TRUE(lReader->getSize(lSize));
  EXPECT_EQ(lSize, 2u * 8192 * 5);
  // The whole stream decoded at once gives the range every point must lie in.
  std::vector<float> v[3];
  const std::uint32_t lAll = lReader->getSamples({&v[0], &v[1], &v[2]}, 2 * 8192, 0);
  ASSERT_GT(lAll, 16000u);
  TrackPreview lPreview;
  lPreview.setSource(lReader, lReader);
  ASSERT_TRUE(lPreview.start(TrackPreview::PassCallback()));
  const auto lDone = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (lPreview.isRunning() && std::chrono::steady_clock::now() < lDone)
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  lPreview.stop();
  EXPECT_FALSE(lReader->isOpen());
  EXPECT_EQ(lPreview.getBytesPerPoint(), 20);
  for (unsigned a = 0; a < 3; ++a) {
    const float lLow = *std::min_element(v[a].begin(), v[a].end());
    const float lHigh = *std::max_element(v[a].begin(), v[a].end());
    unsigned lFilled = 0;
    for (const PreviewPoint& lPoint : lPreview.getPoints()) {
      if (lPoint.isEmpty(a)) continue;
      ++lFilled;
      ASSERT_GE(PreviewPoint::axis(lPoint.mMin, a), lLow);
      ASSERT_LE(PreviewPoint::axis(lPoint.mMax, a), lHigh);
    }
    EXPECT_GT(lFilled, 3000u) << "axis " << a;
  }
  // The simulated signals: X swings by 5 m/s2, Z by 1 m/s2 around gravity.
  EXPECT_LT(lPreview.getLowestPoint().y, -4.5f);
  EXPECT_GT(lPreview.getHighestPoint().y, 10.0f);
}

namespace {

// Records pSeconds of the simulated first demo sensor (slow sines of 4, 2.5
// and 1.5 m/s2, no noise) once for each text of pFaults (INI lines added to
// its section), all at the same time; answers the files' paths.
std::vector<std::wstring> recordDemoSensors(const std::string& pFolder, unsigned pSeconds,
                                            const std::vector<std::string>& pFaults) {
  std::vector<std::string> lSections;
  for (std::size_t i = 0; i < pFaults.size(); ++i)
    lSections.push_back("ftdi_serial = STRIPD" + std::to_string(i + 1) + "\nserial_number = KV-S-STRPD" +
                        std::to_string(i + 1) +
                        "\nfirmware_part_number = 73864185\nversion = V3.3\nsignal_x = 12 4 0\n"
                        "signal_y = 30 2.5 0\nsignal_z = 5 1.5 9.80665\n" +
                        pFaults[i]);
  ftdisim::SimDevices lSim(lSections);
  std::vector<std::unique_ptr<Quillmeter>> lDevices;
  std::vector<std::wstring> lFileNames;
  for (std::size_t i = 0; i < pFaults.size(); ++i) {
    lDevices.emplace_back(new Quillmeter);
    Quillmeter& rLive = *lDevices.back();
    rLive.setFTDISerialNumber(L"STRIPD" + std::to_wstring(i + 1));
    rLive.initFromRetrievedPennixHeaderWrapper();
    EXPECT_TRUE(rLive.isValid());
    DeviceReader* lReader = rLive.getDeviceReader();
    EXPECT_TRUE(lReader->allocateBuffers(8192 * 10));
    lReader->setPluginNotifyRate(15);
    EXPECT_TRUE(lReader->open());
    EXPECT_TRUE(lReader->run());
    EXPECT_TRUE(lReader->startRawDataLogging(kvo::toUTF16(pFolder + "/demo"), boost::posix_time::seconds(pSeconds)));
    lFileNames.push_back(lReader->getRawDataRecorder().getFileName());
  }
  const auto lEnd = std::chrono::steady_clock::now() + std::chrono::seconds(10 + pSeconds);
  for (const std::unique_ptr<Quillmeter>& rLive : lDevices) {
    DeviceReader* lReader = rLive->getDeviceReader();
    while (lReader->isRawDataLoggingActive() && std::chrono::steady_clock::now() < lEnd)
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    lReader->stop();
    lReader->close();
  }
  return lFileNames;
}

std::wstring recordDemoSensor(const std::string& pFolder, unsigned pSeconds) {
  return recordDemoSensors(pFolder, pSeconds, {""}).front();
}

std::vector<unsigned char> wholeFile(const std::string& pPath) {
  std::FILE* lFile = std::fopen(pPath.c_str(), "rb");
  std::vector<unsigned char> lBytes;
  if (!lFile) return lBytes;
  unsigned char lChunk[65536];
  for (std::size_t n; (n = std::fread(lChunk, 1, sizeof lChunk, lFile)) > 0;) lBytes.insert(lBytes.end(), lChunk, lChunk + n);
  std::fclose(lFile);
  return lBytes;
}

bool writeBytes(const std::string& pPath, const unsigned char* pData, std::size_t pSize) {
  std::FILE* lFile = std::fopen(pPath.c_str(), "wb");
  if (!lFile) return false;
  const bool lOk = std::fwrite(pData, 1, pSize, lFile) == pSize;
  return std::fclose(lFile) == 0 && lOk;
}

}  // namespace

TEST_F(StripPreviewTest, CutRecordingsOfTheDemoSensorArePreviewedWithoutFalsePointsAtEveryPass) {
  ASSERT_TRUE(D2XX_DLL::getInstance().isLoaded());
  const std::string lWhole = kvo::toANSI(recordDemoSensor(mFolder, 2));
  std::uint32_t lHeader = 0;
  {
    FilePennix lDevice;
    FilePennixReader* lReader = open(lDevice, lWhole);
    ASSERT_NE(lReader, nullptr);
    lHeader = static_cast<std::uint32_t>(lReader->getOffset());
    lReader->close();
  }
  const std::vector<unsigned char> lFile = wholeFile(lWhole);
  ASSERT_EQ(lFile.size(), lHeader + 2u * 8192 * 5);
  const std::vector<unsigned char> lStream(lFile.begin() + lHeader, lFile.end());

  // Stream lengths whose bytes per point are no whole number of packets
  // (and one of fewer than five bytes per point), some ending inside a packet.
  // Some copies also begin inside a packet, as a stretch copied from the
  // strip view may.
  const struct {
    std::uint64_t mLength;
    std::uint64_t mSkip;  // stream bytes left out at the start
  } lCuts[] = {{4096 * 17 + 1234, 0}, {4096 * 18, 0},    {4096 * 19 + 4095, 0}, {4096 * 16 + 1, 0},
               {4096 * 13 + 4, 0},    {4096 * 11 + 2, 0}, {4096 * 12 + 3, 0},   {4096 * 3 + 2, 0},
               {4096 * 17 + 9, 3},    {4096 * 14 + 1, 1}, {4096 * 19, 4}};
  // Samples per block of the passes after the first: the preview's own
  // (100, then 1280) and single samples, which give a pass per packet.
  const int lChunks[] = {TrackPreview::sPassSamples, 1};
  for (const auto& rCut : lCuts) {
    const std::uint64_t lLength = rCut.mLength;
    SCOPED_TRACE(testing::Message() << lLength << " bytes from " << rCut.mSkip << ", " << lLength / 4096
                                    << " per point");
    const std::string lPath = mFolder + "/cut" + std::to_string(lLength) + ".qma";
    std::vector<unsigned char> lCopy(lFile.begin(), lFile.begin() + lHeader);
    lCopy.insert(lCopy.end(), lStream.begin() + static_cast<std::ptrdiff_t>(rCut.mSkip),
                 lStream.begin() + static_cast<std::ptrdiff_t>(rCut.mSkip + lLength));
    ASSERT_TRUE(writeBytes(lPath, lCopy.data(), lCopy.size()));
    FilePennix lDevice;
    FilePennixReader* lReader = open(lDevice, lPath);
    ASSERT_NE(lReader, nullptr);

    // The cut stream decoded here, packet by packet from its first whole
    // one: all checksums hold and no step exceeds what the sines allow
    // (their slope per sample and a few counts).
    const std::uint64_t lPhase = (5 - rCut.mSkip % 5) % 5;
    EXPECT_EQ(lReader->getPacketPhase(), lPhase);
    QuillmeterExtractorBase lDecoder;
    kvo::applyDeviceCalibration(lDecoder, lDevice);
    const std::uint64_t lPackets = (lLength - lPhase) / 5;
    std::vector<kvo::Vector3<float>> lDecoded(lPackets);
    const std::vector<unsigned char> lCut(lCopy.begin() + lHeader + static_cast<std::ptrdiff_t>(lPhase), lCopy.end());
    const float lSlope[3] = {6.2832f * 12 * 4 / 8192, 6.2832f * 30 * 2.5f / 8192, 6.2832f * 5 * 1.5f / 8192};
    const float lCounts = 4.0f * lDevice.getInverseSensitivity();
    for (std::uint64_t k = 0; k < lPackets; ++k) {
      ASSERT_TRUE(kvo::packetChecksumOk(lCut, 5 * k)) << "packet " << k;
      AccelerationDecoder::decode(lCut, 5 * k, lDecoded[k], lDecoder);
      if (k == 0) continue;
      for (unsigned a = 0; a < 3; ++a)
        ASSERT_LE(std::fabs(PreviewPoint::axis(lDecoded[k], a) - PreviewPoint::axis(lDecoded[k - 1], a)),
                  lSlope[a] + lCounts)
            << "packet " << k << " axis " << a;
    }
    // A read from inside a packet starts at the next one.
    for (const std::uint64_t lAt : {std::uint64_t(17), std::uint64_t(5 * 1001 + 2), std::uint64_t(5 * 3000 + 4)}) {
      if (lAt + 100 > lLength) continue;
      std::vector<float> v[3];
      ASSERT_GT(lReader->getSamples({&v[0], &v[1], &v[2]}, 10, lAt), 0u);
      const std::uint64_t k = (lAt - lPhase + 4) / 5;
      for (unsigned a = 0; a < 3; ++a) ASSERT_EQ(v[a][0], PreviewPoint::axis(lDecoded[k], a)) << lAt;
    }

    // Every point, after every pass, lies within the decoded range of the
    // packets its share of the stream touches (a point on the stream's last
    // packet alone, too short to decode, takes over its predecessor's).
    const std::int64_t P = static_cast<std::int64_t>(lLength / 4096);
    std::vector<PreviewPoint> lRanges(4096, PreviewPoint::empty());
    for (unsigned i = 0; i < 4096; ++i) {
      const std::int64_t lFrom = static_cast<std::int64_t>(i) * P - static_cast<std::int64_t>(lPhase);
      const std::uint64_t lFirst = lFrom > 0 ? static_cast<std::uint64_t>(lFrom / 5) : 0u;
      const std::uint64_t lEnd = std::min<std::uint64_t>((lFrom + P + 4) / 5, lPackets);
      if (i > 0 && lFirst + 1 >= lPackets) lRanges[i] = lRanges[i - 1];
      for (std::uint64_t k = lFirst; k < std::max(lEnd, lFirst + 1); ++k)
        for (unsigned a = 0; a < 3; ++a) {
          PreviewPoint::axis(lRanges[i].mMin, a) =
              std::min(PreviewPoint::axis(lRanges[i].mMin, a), PreviewPoint::axis(lDecoded[k], a));
          PreviewPoint::axis(lRanges[i].mMax, a) =
              std::max(PreviewPoint::axis(lRanges[i].mMax, a), PreviewPoint::axis(lDecoded[k], a));
        }
    }
    for (const int lChunk : lChunks) {
      SCOPED_TRACE(testing::Message() << "passes of " << lChunk << " samples");
      TrackPreview lPreview;
      lPreview.setSource(lReader, lReader);
      lPreview.init();
      ASSERT_EQ(lPreview.getBytesPerPoint(), P);
      lPreview.setChunkSamples(lChunk == 1 ? 1 : TrackPreview::sFirstPassSamples);
      bool lMore = true;
      for (unsigned lPass = 0; lMore; ++lPass) {
        ASSERT_LT(lPass, 400u);
        lMore = lPreview.step();
        lPreview.setChunkSamples(lChunk);
        const std::vector<PreviewPoint>& lPoints = lPreview.getPoints();
        for (unsigned i = 0; i < 4096; ++i)
          for (unsigned a = 0; a < 3; ++a) {
            ASSERT_FALSE(lPoints[i].isEmpty(a)) << "pass " << lPass << " point " << i;
            ASSERT_GE(PreviewPoint::axis(lPoints[i].mMin, a), PreviewPoint::axis(lRanges[i].mMin, a))
                << "pass " << lPass << " point " << i << " axis " << a;
            ASSERT_LE(PreviewPoint::axis(lPoints[i].mMax, a), PreviewPoint::axis(lRanges[i].mMax, a))
                << "pass " << lPass << " point " << i << " axis " << a;
          }
      }
      EXPECT_GE(lPreview.getScannedBytes(), P);
    }
    lReader->close();
  }
}

// Stray bytes in a recorded stream (one byte put into a clean recording, and
// the simulator's three every 20 ms, recorded): a stretch read from any byte
// and every preview point after every pass stay within the signal's range.
// Stretches decoded on the packet grid of the stream's start took a grid
// that passed the packet checks behind a stray byte for the stream's own,
// and the preview showed spikes of about 75 m/s2.
TEST_F(StripPreviewTest, StrayBytesInTheStreamLeaveEveryStretchAndPointWithinTheSignal) {
  ASSERT_TRUE(D2XX_DLL::getInstance().isLoaded());
  const std::vector<std::wstring> lRecorded =
      recordDemoSensors(mFolder, 2, {"", "fault = garbage_every_ms\nfault_ms = 20\n"});
  const std::string lClean = kvo::toANSI(lRecorded[0]);
  // The signals' range: the clean stream decoded whole (the sines repeat
  // every second), widened by one count.
  float lLow[3], lHigh[3];
  std::uint32_t lHeader = 0;
  {
    FilePennix lDevice;
    FilePennixReader* lReader = open(lDevice, lClean);
    ASSERT_NE(lReader, nullptr);
    lHeader = static_cast<std::uint32_t>(lReader->getOffset());
    std::vector<float> v[3];
    ASSERT_EQ(lReader->getSamples({&v[0], &v[1], &v[2]}, 2 * 8192, 0), 2u * 8192);
    for (unsigned a = 0; a < 3; ++a) {
      lLow[a] = *std::min_element(v[a].begin(), v[a].end()) - lDevice.getInverseSensitivity();
      lHigh[a] = *std::max_element(v[a].begin(), v[a].end()) + lDevice.getInverseSensitivity();
    }
    EXPECT_LT(lHigh[0], 4.1f);
    lReader->close();
  }
  std::vector<unsigned char> lStray = wholeFile(lClean);
  lStray.insert(lStray.begin() + lHeader + 5 * 4096 + 2, 0x5A);
  const std::string lStrayPath = mFolder + "/stray.qma";
  ASSERT_TRUE(writeBytes(lStrayPath, lStray.data(), lStray.size()));

  for (const std::string& lPath : {lStrayPath, kvo::toANSI(lRecorded[1])}) {
    SCOPED_TRACE(lPath);
    FilePennix lDevice;
    FilePennixReader* lReader = open(lDevice, lPath);
    ASSERT_NE(lReader, nullptr);
    std::uint64_t lSize = 0;
    ASSERT_TRUE(lReader->getSize(lSize));
    // The first sample outside the signal's range ("" when none).
    const auto lOutside = [&](const std::vector<float>* v, std::size_t n) {
      for (std::size_t k = 0; k < n; ++k)
        for (unsigned a = 0; a < 3; ++a)
          if (v[a][k] < lLow[a] || v[a][k] > lHigh[a])
            return "sample " + std::to_string(k) + " axis " + std::to_string(a) + ": " + std::to_string(v[a][k]);
      return std::string();
    };
    // Where the stray bytes are; a stretch that reads near them may lose
    // samples, the others keep all of theirs.
    std::vector<unsigned char> lStream;
    ASSERT_TRUE(lReader->readRange(lStream, 0, static_cast<std::uint32_t>(lSize)));
    std::vector<std::uint64_t> lStray;
    if (lPath == lStrayPath) lStray.push_back(5 * 4096 + 2);
    for (std::uint64_t q = 0; lPath != lStrayPath && q + 3 <= lSize; ++q)
      if (lStream[q] == 0x5A && lStream[q + 1] == 0xA5 && lStream[q + 2] == 0x3C) lStray.push_back(q);
    EXPECT_GE(lStray.size(), lPath == lStrayPath ? 1u : 90u);
    const std::uint64_t lReach = 5 * (64 + 11 + kvo::sStretchLeadPackets + kvo::sStretchRunPackets + 1);
    std::size_t lNext = 0;
    std::uint64_t lFalse = 0, lShort = 0;
    std::string lFirstFalse, lFirstShort;
    for (std::uint64_t p = 0; p + 5 * 80 < lSize; ++p) {
      std::vector<float> v[3];
      const std::uint32_t n = std::min(lReader->getSamples({&v[0], &v[1], &v[2]}, 64, p), 64u);
      const std::string lFault = lOutside(v, n);
      if (!lFault.empty() && lFalse++ == 0) lFirstFalse = "stretch at " + std::to_string(p) + ", " + lFault;
      while (lNext < lStray.size() && lStray[lNext] + 5 * (kvo::sStretchLeadPackets + 1) < p) ++lNext;
      const bool lAway = lNext == lStray.size() || lStray[lNext] > p + lReach;
      if (lAway && n < 64 && lShort++ == 0) lFirstShort = "stretch at " + std::to_string(p) + ": " + std::to_string(n);
    }
    EXPECT_EQ(lFalse, 0u) << lFirstFalse;
    EXPECT_EQ(lShort, 0u) << lFirstShort;
    TrackPreview lPreview;
    lPreview.setSource(lReader, lReader);
    lPreview.init();
    lPreview.setChunkSamples(TrackPreview::sFirstPassSamples);
    for (bool lMore = true; lMore;) {
      lMore = lPreview.step();
      lPreview.setChunkSamples(TrackPreview::sPassSamples);
      const std::vector<PreviewPoint>& lPoints = lPreview.getPoints();
      for (unsigned i = 0; i < lPoints.size(); ++i)
        for (unsigned a = 0; a < 3; ++a) {
          ASSERT_FALSE(lPoints[i].isEmpty(a)) << "point " << i;
          ASSERT_GE(PreviewPoint::axis(lPoints[i].mMin, a), lLow[a]) << "point " << i << " axis " << a;
          ASSERT_LE(PreviewPoint::axis(lPoints[i].mMax, a), lHigh[a]) << "point " << i << " axis " << a;
        }
    }
    lReader->close();
  }
}

TEST_F(StripPreviewTest, AReplayStartedBeforeThePreviewEndsRunsToTheEndOfTheFile) {
  for (const bool lHandOver : {true, false}) {
    SCOPED_TRACE(lHandOver ? "close handed to the owner" : "close on the preview thread");
    FilePennix lDevice;
    FilePennixReader* lReader = open(lDevice, recording(4, 8192));  // a replay of 1 s
    ASSERT_NE(lReader, nullptr);
    ASSERT_TRUE(lReader->allocateBuffers(8192 * 4));
    lReader->setPluginNotifyRate(15);
    CountingController lController(*lReader);
    lController.mWaitAt = 2000;
    TrackPreview lPreview;
    lPreview.setSource(lReader, &lController);
    std::atomic<int> lEnds{0};
    TrackPreview::EndCallback lOnEnd;
    if (lHandOver) lOnEnd = [&] { ++lEnds; };
    ASSERT_TRUE(lPreview.start(TrackPreview::PassCallback(), lOnEnd));
    ASSERT_TRUE(waitFor([&] { return lController.mWaiting.load(); }));
    // Start pressed while the preview is still being built.
    ASSERT_TRUE(lReader->run());
    lController.mRelease = true;
    ASSERT_TRUE(waitFor([&] { return !lPreview.isRunning(); }));
    lPreview.stop();
    EXPECT_EQ(lEnds, lHandOver ? 1 : 0);
    EXPECT_TRUE(lReader->isOpen());
    EXPECT_TRUE(lReader->isRunning());
    // The owner's close leaves the replay alone.
    EXPECT_FALSE(lPreview.closeReaderIfIdle());
    ASSERT_TRUE(waitFor([&] { return lReader->isNoIncomingData(); }));
    EXPECT_TRUE(lReader->isEndOfFile());
    EXPECT_TRUE(lReader->isOpen());
    ASSERT_TRUE(lReader->stop());
    EXPECT_TRUE(lPreview.closeReaderIfIdle());
    EXPECT_FALSE(lReader->isOpen());
  }
}

TEST_F(StripPreviewTest, ARefreshDuringThePreviewLeavesTheRecordingOpenAndThePreviewComplete) {
  ASSERT_TRUE(D2XX_DLL::getInstance().isLoaded());
  ::setenv("QM_DISCOVERY_TIMEOUT_MS", "200", 1);
  ftdisim::SimDevices lNoDevices({});
  ftdisim::FakeTime lTime;
  const boost::shared_ptr<ApplicationProject> lProject = ApplicationProject::getInstance();
  lProject->mFrame = nullptr;
  lProject->setSupportedFirmwarePartNumbers({});
  lProject->setSensorDevices(boost::make_shared<ApplicationProject::SensorDevices>());
  lProject->setSelection(boost::make_shared<ApplicationProject::Selection>());
  lProject->setConnectedDevices(boost::make_shared<ApplicationProject::ConnectedDevices>());
  lProject->setNotifyCallback([](boost::shared_ptr<DeviceReader>) { return true; });
  lProject->setVariant(ApplicationProject::Variant());
  {
    const boost::shared_ptr<FilePennix> lDevice = boost::make_shared<FilePennix>();
    ASSERT_TRUE(striptest::bindDevice(*lDevice, recording(3, 838861)));  // blocks of 1024 bytes: two passes
    ASSERT_TRUE(lProject->addSensorDeviceWrapper(lDevice));
    FilePennixReader* lReader = dynamic_cast<FilePennixReader*>(lDevice->getDeviceReader());
    ASSERT_NE(lReader, nullptr);
    ASSERT_TRUE(lReader->open());
    CountingController lController(*lReader);
    lController.mWaitAt = 100;
    TrackPreview lPreview;
    lPreview.setSource(lReader, &lController);
    ASSERT_TRUE(lPreview.start(TrackPreview::PassCallback(), [] {}));
    ASSERT_TRUE(waitFor([&] { return lController.mWaiting.load(); }));
    lProject->refreshConnectedDevices();
    EXPECT_TRUE(lReader->isOpen());  // the scan needs no recording closed
    lController.mRelease = true;
    ASSERT_TRUE(waitFor([&] { return !lPreview.isRunning(); }));
    lPreview.stop();
    EXPECT_EQ(lPreview.getPassCount(), 2u);
    EXPECT_GE(lPreview.getScannedBytes(), 1024);
    EXPECT_EQ(logBytes().find("made no progress"), std::string::npos);
    for (const Read& r : lController.mReads) ASSERT_GT(r.mReturned, 0u) << r.mPosition;
    EXPECT_TRUE(lPreview.closeReaderIfIdle());
    ASSERT_EQ(lProject->getSensorDevices()->size(), 1u);  // the recording stays
    lProject->destroyAllSensorDeviceWrapper(false);
  }
  lProject->setNotifyCallback(ApplicationProject::NotifyCallback());
  lProject->reset();
  ::unsetenv("QM_DISCOVERY_TIMEOUT_MS");
}

