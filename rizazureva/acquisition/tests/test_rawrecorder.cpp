/*
 * Drives the raw byte recorder and the decoded text log against real files and reads the results
 * back from disk. A test starts a recording on the fixture's device, passes a known byte pattern
 * to write() in chosen block sizes, and compares the file behind its 328-byte header with the
 * stretch of the pattern that should be there. Packets are 5 bytes and the device runs at 8192
 * samples/s, so one second is 40960 bytes, and the expected budgets follow from that. Failure
 * cases also check the log text and that the device and the folder stay as they were.
 */
#include "rizazureva/acquisition/rawrecorder.h"

#include "rizazureva/acquisition/recordingfile.h"
#include "rizazureva/devices/sensordevice.h"
#include "rizazureva/foundation/unicode.h"
#include "rizazureva/processing/circularbuffer.h"
#include "rizazureva/testsupport/devicefixtures.h"
#include "rizazureva/testsupport/support_logcapture.h"

#include <boost/date_time/posix_time/posix_time.hpp>

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>

#include <algorithm>
#include <csignal>
#include <cstdint>
#include <dirent.h>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

typedef std::vector<unsigned char> Bytes;
namespace pt = boost::posix_time;

// The step of 7 is odd, so the values repeat only after 256 bytes. A byte lost, doubled or shifted
// by less than that makes the comparison with the file fail.
Bytes stream(std::size_t n) {
  Bytes b(n);
  for (std::size_t i = 0; i < n; ++i) b[i] = static_cast<unsigned char>(i * 7 + 3);
  return b;
}

// A file that cannot be opened gives an empty vector, not an error, so a missing file looks like
// an empty one to the caller.
Bytes readFile(const std::wstring& pPath) {
  std::ifstream lFile(kvo::toANSI(pPath), std::ios::binary);
  std::ostringstream lContent;
  lContent << lFile.rdbuf();
  const std::string s = lContent.str();
  return Bytes(s.begin(), s.end());
}

std::string readText(const std::wstring& pPath) {
  const Bytes b = readFile(pPath);
  return std::string(b.begin(), b.end());
}

// Cuts off the 328 header bytes. A file shorter than that gives an empty result, the same as a
// file holding just its header.
Bytes rawPart(const std::wstring& pPath) {
  const Bytes lAll = readFile(pPath);
  return lAll.size() >= 328 ? Bytes(lAll.begin() + 328, lAll.end()) : Bytes();
}

class RawRecorderTest : public LogCaptureTest {
 protected:
  void SetUp() override {
    LogCaptureTest::SetUp();
    kvo::sDebugLevel = 10;
    // Counts across the tests of the process, so each one gets a folder of its own and files()
    // sees nothing left by another.
    static int sCount = 0;
    mDir = mFolder + "/rec" + std::to_string(++sCount);
    ::mkdir(mDir.c_str(), 0777);
    mDevice.initFromPennixHeaderWrapper(fixtures::wrapper("73864209", "V3.2", "QM0000042"));
    ASSERT_TRUE(mDevice.isValid());
    // The byte budgets expected further down are worked out from this rate.
    ASSERT_EQ(mDevice.getSampleRate(), 8192.0f);
  }

  // A path prefix rather than a file name: the recorder appends the serial number and the start
  // time to it.
  std::wstring base() const { return kvo::toUTF16(mDir + "/run"); }

  // Names that begin with a dot are passed over, which also removes "." and "..". A folder that
  // cannot be opened gives an empty list.
  std::vector<std::string> files() const {
    std::vector<std::string> lNames;
    if (DIR* d = ::opendir(mDir.c_str())) {
      while (dirent* e = ::readdir(d))
        if (e->d_name[0] != '.') lNames.push_back(e->d_name);
      ::closedir(d);
    }
    return lNames;
  }

  // The default limit, not_a_date_time, records without a budget. The 5.0f is the packet size in
  // bytes.
  bool start(kvo::RawDataRecorder& r, pt::time_duration pLimit = pt::time_duration(pt::not_a_date_time)) {
    return r.start(base(), pLimit, &mDevice, 5.0f);
  }

  std::string mDir;
  Quillmeter mDevice;
};

}  // namespace

TEST(RawRecorderName, FollowsTheRuleAndKeepsTheSerialNumberInItsComponent) {
  const pt::ptime lTime(boost::gregorian::date(2012, 1, 5), pt::time_duration(14, 3, 7));
  EXPECT_EQ(kvo::RawDataRecorder::makeFileName(L"C:\\data\\run", L"AB12", lTime),
            L"C:\\data\\run_AB12__2012_Jan_05_140307");
  // Path separators, wildcards, blanks and non-ASCII characters become one underscore apiece, so
  // the length stays the same; dots and hyphens are kept. An empty serial number stays empty.
  struct Case {
    const wchar_t* mSerial;
    const wchar_t* mSafe;
  } const lCases[] = {
      {L"QM-0042.1", L"QM-0042.1"}, {L"../../etc/x", L".._.._etc_x"}, {L"A\\B:C*?", L"A_B_C__"},
      {L"x\u00e9\u4e2d", L"x__"},    {L"", L""},                       {L"S N\t", L"S_N_"},
  };
  for (const Case& c : lCases) EXPECT_EQ(kvo::RawDataRecorder::sanitizeSerialNumber(c.mSerial), c.mSafe) << c.mSafe;
  EXPECT_EQ(kvo::RawDataRecorder::makeFileName(L"/d/run", L"../x", lTime), L"/d/run_.._x__2012_Jan_05_140307");
}

TEST_F(RawRecorderTest, StartWritesTheHeaderAndSetsTheStartTimeOnceTheFileExists) {
  // With this mask a file created with mode 0666 ends up as 0666 & ~027 = 0640, which is checked
  // below. The mask belongs to the whole process, so it is put back once the file exists.
  const mode_t lOld = ::umask(027);
  kvo::RawDataRecorder r;
  // Cut to whole seconds, so a start within the same second still does not compare as earlier.
  const pt::ptime lBefore = pt::second_clock::local_time();
  ASSERT_TRUE(start(r));
  ::umask(lOld);
  EXPECT_TRUE(r.isActive());

  const pt::ptime lStart = mDevice.getStartTime();
  ASSERT_FALSE(lStart.is_not_a_date_time());
  EXPECT_GE(lStart, lBefore);
  // The name is rebuilt from the device's own start time, so the recorder has to use one instant
  // for both.
  EXPECT_EQ(r.getFileName(), kvo::RawDataRecorder::makeFileName(base(), L"QM0000042", lStart));

  struct stat lStat;
  ASSERT_EQ(::stat(kvo::toANSI(r.getFileName()).c_str(), &lStat), 0);
  EXPECT_EQ(lStat.st_mode & 0777, 0640u);

  PennixFileAcquisitionHeader lExpected;
  lExpected.setVersion(4);
  lExpected.setHeaderWrapper(mDevice.getPennixHeaderWrapper());
  lExpected.setStartRecordingTime(lStart);
  std::uint32_t lSize = 0;
  const std::uint8_t* lImage = lExpected.createHeader(lSize);
  // Read while the recording is still active and before any write: the complete header must be on
  // disk when start() returns, with nothing behind it.
  EXPECT_EQ(readFile(r.getFileName()), Bytes(lImage, lImage + lSize));

  const std::string lLog = logBytes();
  EXPECT_NE(lLog.find("Information: starting logging to file " + kvo::toANSI(r.getFileName())), std::string::npos);
  EXPECT_NE(lLog.find("Uscita..."), std::string::npos);
  EXPECT_TRUE(r.stop());
  EXPECT_FALSE(r.isActive());
}

TEST_F(RawRecorderTest, RefusedStartsChangeNothing) {
  kvo::RawDataRecorder r;
  EXPECT_FALSE(r.start(L"", pt::time_duration(pt::not_a_date_time), &mDevice, 5.0f));
  EXPECT_NE(logBytes().find("Bug: empty acquisition directory!"), std::string::npos);
  EXPECT_EQ(logBytes().find("Uscita..."), std::string::npos);
  EXPECT_FALSE(r.start(base(), pt::time_duration(pt::not_a_date_time), nullptr, 5.0f));
  EXPECT_NE(logBytes().find("Error: no valid Sensor Device!"), std::string::npos);
  // Zero and negative limits are refused, unlike not_a_date_time, which means no limit.
  EXPECT_FALSE(start(r, pt::seconds(0)));
  EXPECT_FALSE(start(r, pt::seconds(-3)));
  EXPECT_TRUE(files().empty());

  // A folder that does not exist: no file, and the device keeps its time.
  EXPECT_FALSE(r.start(kvo::toUTF16(mDir + "/missing/run"), pt::time_duration(pt::not_a_date_time), &mDevice, 5.0f));
  EXPECT_NE(logBytes().find("Error: cannot start log to file " + mDir + "/missing/run_QM0000042__"), std::string::npos);
  EXPECT_TRUE(mDevice.getStartTime().is_not_a_date_time());
  EXPECT_FALSE(r.isActive());
  EXPECT_FALSE(r.stop());
  EXPECT_NE(logBytes().find("Bug: attempting to call stopRawDataLogging() when the logging is not ongoing!"),
            std::string::npos);
}

TEST_F(RawRecorderTest, SecondStartDoesNotTruncateTheRunningFile) {
  kvo::RawDataRecorder r;
  ASSERT_TRUE(start(r));
  const Bytes lData = stream(50);
  ASSERT_TRUE(r.write(lData.data(), 50));
  EXPECT_FALSE(start(r));
  EXPECT_NE(logBytes().find("Warning: the raw data logging of the data has already beenstarted before!"),
            std::string::npos);
  EXPECT_TRUE(r.stop());
  // Had the second start reopened the file, these 50 bytes, ten packets, would be gone.
  EXPECT_EQ(rawPart(r.getFileName()), lData);
}

TEST_F(RawRecorderTest, OnlyWholePacketsReachTheFile) {
  kvo::RawDataRecorder r;
  ASSERT_TRUE(start(r));
  const Bytes lData = stream(64);
  std::size_t lAt = 0;
  // The running totals are 3, 6, 9, 20, 21, 61 and 64, so the bytes written must be 0, 5, 5, 20,
  // 20, 60 and 60. An incomplete packet waits for the next block, and stop() drops the last 4
  // bytes.
  for (std::size_t lBlock : {3u, 3u, 3u, 11u, 1u, 40u, 3u}) {
    ASSERT_TRUE(r.write(lData.data() + lAt, static_cast<std::uint32_t>(lBlock)));
    lAt += lBlock;
    EXPECT_EQ(r.getBytesWritten() % 5, 0u);
    EXPECT_EQ(r.getBytesWritten(), lAt - lAt % 5);
  }
  ASSERT_TRUE(r.stop());
  EXPECT_EQ(rawPart(r.getFileName()), Bytes(lData.begin(), lData.begin() + 60));
}

TEST_F(RawRecorderTest, RecordingStartedMidPacketBeginsAtTheNextPacket) {
  // The bytes to skip are (5 - held % 5) % 5. With 7 held, 2 bytes of a packet have gone by and 3
  // are skipped. With 1 held, 4 are skipped, which uses up the 2-byte block and 2 bytes of the
  // next.
  struct Case {
    std::size_t mHeld;  // stream bytes since the last boundary before the first block
    std::vector<std::uint32_t> mBlocks;
    std::size_t mFirst;  // stream index of the first recorded byte
  } const lCases[] = {
      {0, {12}, 0}, {5, {12}, 0}, {3, {12}, 2}, {7, {12}, 3}, {1, {2, 20}, 4}, {4, {1, 1, 20}, 1},
  };
  // File names carry whole seconds, so two cases can get the same name; the file is therefore
  // removed at the end of each pass.
  for (const Case& c : lCases) {
    kvo::RawDataRecorder r;
    ASSERT_TRUE(start(r));
    r.alignFirstBlock(c.mHeld);
    r.alignFirstBlock(0);  // only the first call counts
    const Bytes lData = stream(64);
    std::size_t lAt = 0;
    for (std::uint32_t lBlock : c.mBlocks) {
      ASSERT_TRUE(r.write(lData.data() + lAt, lBlock));
      lAt += lBlock;
    }
    ASSERT_TRUE(r.stop());
    // For 3 held and a block of 12 the file starts at byte 2, and (12 - 2) / 5 * 5 = 10 bytes
    // follow. For blocks 2 and 20 with 1 held it is (22 - 4) / 5 * 5 = 15.
    const std::size_t lWhole = (lAt - c.mFirst) / 5 * 5;
    EXPECT_EQ(rawPart(r.getFileName()), Bytes(lData.begin() + c.mFirst, lData.begin() + c.mFirst + lWhole))
        << c.mHeld;
    ::unlink(kvo::toANSI(r.getFileName()).c_str());
  }

  // After the first block the stream's phase is the recording's own.
  kvo::RawDataRecorder r;
  ASSERT_TRUE(start(r));
  const Bytes lData = stream(20);
  ASSERT_TRUE(r.write(lData.data(), 10));
  // If this call counted, 2 bytes would be skipped and the 20 bytes would not come out complete.
  r.alignFirstBlock(3);
  ASSERT_TRUE(r.write(lData.data() + 10, 10));
  ASSERT_TRUE(r.stop());
  EXPECT_EQ(rawPart(r.getFileName()), lData);
}

TEST_F(RawRecorderTest, ByteBudgetEndsTheRecording) {
  // 10 ms at 8192 samples/s of 5 bytes: 409.6, rounded to 410 bytes.
  struct Case {
    std::vector<std::uint32_t> mBlocks;
    // Reaching the budget exactly leaves the recording open; the first byte beyond it closes the
    // file. So 205 + 205 is still open and the next 5 end it, while an empty block after 410
    // changes nothing. With three blocks of 160 the last one is cut to 90 bytes.
    std::vector<bool> mOpenAfter;
    std::size_t mFileBytes;
  } const lCases[] = {
      {{160, 160, 160}, {true, true, false}, 410},
      {{205, 205, 5}, {true, true, false}, 410},
      {{410, 0, 1}, {true, true, false}, 410},
      {{600}, {false}, 410},
  };
  for (const Case& c : lCases) {
    kvo::RawDataRecorder r;
    ASSERT_TRUE(start(r, pt::milliseconds(10)));
    EXPECT_EQ(r.getMaxBytes(), 410u);
    const Bytes lData = stream(1000);
    std::size_t lAt = 0;
    for (std::size_t i = 0; i < c.mBlocks.size(); ++i) {
      // The write that crosses the budget still succeeds, since ending there is the normal end and
      // not an error.
      EXPECT_TRUE(r.write(lData.data() + lAt, c.mBlocks[i]));
      lAt += c.mBlocks[i];
      EXPECT_EQ(r.isActive(), c.mOpenAfter[i]) << i;
    }
    EXPECT_EQ(rawPart(r.getFileName()), Bytes(lData.begin(), lData.begin() + c.mFileBytes));
    if (r.isActive()) r.stop();
    ::unlink(kvo::toANSI(r.getFileName()).c_str());
  }
}

TEST_F(RawRecorderTest, BudgetIsSixtyFourBitAndWholePackets) {
  struct Case {
    pt::time_duration mLimit;
    std::uint64_t mBytes;
  } const lCases[] = {
      {pt::seconds(60), 2457600u},
      {pt::hours(48), 7077888000ull},  // beyond 32 bits
      {pt::milliseconds(1), 40u},      // 40.96 -> 41 -> whole packets
  };
  for (const Case& c : lCases) {
    kvo::RawDataRecorder r;
    ASSERT_TRUE(start(r, c.mLimit));
    EXPECT_EQ(r.getMaxBytes(), c.mBytes);
    EXPECT_EQ(r.getMaxDuration(), c.mLimit);
    r.stop();
    // stop() clears the limits but keeps the file name, which is still used below to remove the
    // file.
    EXPECT_EQ(r.getMaxBytes(), 0u);
    EXPECT_TRUE(r.getMaxDuration().is_not_a_date_time());
    ::unlink(kvo::toANSI(r.getFileName()).c_str());
  }
}

TEST_F(RawRecorderTest, WriteWithoutRecordingIsRefused) {
  kvo::RawDataRecorder r;
  const Bytes lData = stream(10);
  EXPECT_FALSE(r.write(lData.data(), 10));
  EXPECT_NE(logBytes().find("Warning: attempting to write to raw data log file when the loggingis not enabled!"),
            std::string::npos);
}

namespace {

// Files of this process cannot grow beyond pBytes while it lives.
class FileSizeLimit {
 public:
  // Changes just the soft limit, because an unprivileged process can raise that again up to the
  // hard one.
  explicit FileSizeLimit(rlim_t pBytes) {
    ::getrlimit(RLIMIT_FSIZE, &mSaved);
    // By default SIGXFSZ ends the process. Once it is ignored, a write past the limit fails with
    // EFBIG and the recorder sees an ordinary error.
    mHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit lLimit = mSaved;
    lLimit.rlim_cur = pBytes;
    ::setrlimit(RLIMIT_FSIZE, &lLimit);
  }
  // The limit is lifted before the old handler returns, so no write in between can raise the
  // signal with its default effect.
  ~FileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &mSaved);
    std::signal(SIGXFSZ, mHandler);
  }

 private:
  rlimit mSaved;
  void (*mHandler)(int);
};

}  // namespace

TEST_F(RawRecorderTest, WriteErrorStopsTheRecordingAndKeepsWholePackets) {
  logBytes();  // the log is flushed before files are limited
  kvo::RawDataRecorder r;
  ASSERT_TRUE(start(r));
  const Bytes lData = stream(200);
  // Declared outside the block so that the result is checked after the limit, which also applies
  // to the log file, is gone.
  bool lThird = true;
  {
    FileSizeLimit lLimit(328 + 103);
    EXPECT_TRUE(r.write(lData.data(), 40));
    EXPECT_TRUE(r.write(lData.data() + 40, 40));
    lThird = r.write(lData.data() + 80, 40);  // 23 bytes fit, then the disk is "full"
  }
  EXPECT_FALSE(lThird);
  EXPECT_FALSE(r.isActive());
  EXPECT_TRUE(r.hasFailed());
  EXPECT_NE(r.getErrorText().find(L"the recording is stopped"), std::wstring::npos);
  EXPECT_EQ(r.getFailureReason(), L"File too large");
  // The third block got 23 bytes onto the disk, four whole packets among them, yet the file is cut
  // back to 80, the end of the last write that succeeded in full.
  EXPECT_EQ(r.getBytesWritten(), 80u);
  EXPECT_EQ(rawPart(r.getFileName()), Bytes(lData.begin(), lData.begin() + 80));
  EXPECT_FALSE(r.write(lData.data() + 120, 40));

  // A new start clears the failure.
  ASSERT_TRUE(r.start(kvo::toUTF16(mDir + "/again"), pt::time_duration(pt::not_a_date_time), &mDevice, 5.0f));
  EXPECT_FALSE(r.hasFailed());
  EXPECT_TRUE(r.getFailureReason().empty());
  EXPECT_TRUE(r.stop());
  // A start that cannot create its file keeps the reason.
  EXPECT_FALSE(r.start(kvo::toUTF16(mDir + "/absent/run"), pt::time_duration(pt::not_a_date_time), &mDevice, 5.0f));
  EXPECT_EQ(r.getFailureReason(), L"No such file or directory");
}

TEST_F(RawRecorderTest, PartlyWrittenHeaderIsRemoved) {
  logBytes();
  kvo::RawDataRecorder r;
  bool lStarted = true;
  {
    // Less than the 328 header bytes, so the file is created but its header breaks off part way.
    FileSizeLimit lLimit(100);
    lStarted = start(r);
  }
  EXPECT_FALSE(lStarted);
  EXPECT_FALSE(r.isActive());
  EXPECT_TRUE(files().empty());
  EXPECT_TRUE(mDevice.getStartTime().is_not_a_date_time());
  EXPECT_NE(logBytes().find("Error: could not write the header of the file!"), std::string::npos);
  EXPECT_EQ(r.getFailureReason(), L"File too large");
}

// ------------------------------------------------------------- decoded log

namespace {

// Three ring buffers filled in step, as the decoded log expects them. buffers() hands out pointers
// into this object, so it must outlive the calls that use them.
struct Axes {
  CircularBuffer<float> x{1000}, y{1000}, z{1000};
  kvo::DecodedDataLog::Buffers buffers() { return {&x, &y, &z}; }
  // Samples numbered from pFirst on, of which the buffers keep the last
  // pKeep.
  void fill(std::uint32_t pFirst, std::size_t pCount, std::size_t pKeep) {
    // Set before the pushes, so that the first value pushed carries the number pFirst.
    x.setCollectedItemCounter(pFirst);
    y.setCollectedItemCounter(pFirst);
    z.setCollectedItemCounter(pFirst);
    for (std::size_t i = 0; i < pCount; ++i) {
      const float v = static_cast<float>(pFirst + i);
      // The values follow from the sample number, so a text line can be checked against its index:
      // sample 120 gives 0.012, -0.120 and 0.004.
      x.push_back(v / 10000.0f);
      y.push_back(-v / 1000.0f);
      z.push_back(0.004f);
    }
    x.popFront(pCount - pKeep);
    y.popFront(pCount - pKeep);
    z.popFront(pCount - pKeep);
  }
};

// A final newline adds no empty entry. A '\r' would stay in the line, which is why the bytes are
// searched for it separately.
std::vector<std::string> lines(const std::string& pText) {
  std::vector<std::string> lLines;
  std::istringstream lIn(pText);
  for (std::string l; std::getline(lIn, l);) lLines.push_back(l);
  return lLines;
}

}  // namespace

TEST_F(RawRecorderTest, DecodedLogWritesEachSampleOnce) {
  Axes a;
  a.fill(100, 50, 50);  // samples 100..149
  kvo::DecodedDataLog lLog;
  const std::wstring lName = kvo::toUTF16(mDir + "/decoded.txt");
  ASSERT_TRUE(lLog.start(lName));
  lLog.setNextSampleIndex(120);
  ASSERT_TRUE(lLog.write(a.buffers(), L"QM1"));
  EXPECT_EQ(lLog.getNextSampleIndex(), 150u);
  ASSERT_TRUE(lLog.write(a.buffers(), L"QM1"));  // nothing new

  // The log is still open here, so write() must have brought its lines to the file by itself.
  std::vector<std::string> l = lines(readText(lName));
  ASSERT_EQ(l.size(), 30u);
  EXPECT_EQ(l.front(), "120, 0.012000, -0.120000, 0.004000");
  EXPECT_EQ(l.back(), "149, 0.014900, -0.149000, 0.004000");
  const Bytes lBytes = readFile(lName);
  EXPECT_EQ(lBytes.back(), '\n');
  EXPECT_EQ(std::count(lBytes.begin(), lBytes.end(), '\r'), 0);

  EXPECT_TRUE(lLog.stop());
  EXPECT_FALSE(lLog.stop());
  EXPECT_NE(logBytes().find("Bug: attempting to stop decoded data logging already stopped!"), std::string::npos);
  EXPECT_FALSE(lLog.write(a.buffers(), L"QM1"));
}

TEST_F(RawRecorderTest, DecodedLogStartsWithTheHeldSamplesAndSkipsDroppedOnes) {
  Axes a;
  // 0xFFFFFFF0 is 4294967280: sixteen samples up to 4294967295, then 0 to 3, so the next index is
  // 4. A plain "greater than" on the numbers would lose the last four.
  a.fill(0xFFFFFFF0u, 20, 20);  // across the wrap of the numbers
  kvo::DecodedDataLog lLog;
  const std::wstring lName = kvo::toUTF16(mDir + "/wrap.txt");
  ASSERT_TRUE(lLog.start(lName));
  ASSERT_TRUE(lLog.write(a.buffers(), L"QM1"));
  EXPECT_EQ(lLog.getNextSampleIndex(), 4u);
  std::vector<std::string> l = lines(readText(lName));
  ASSERT_EQ(l.size(), 20u);
  EXPECT_EQ(l[0].substr(0, 12), "4294967280, ");
  EXPECT_EQ(l[19].substr(0, 3), "3, ");

  // Samples the log never saw are skipped: it goes on at the oldest held.
  Axes b;
  // The log expects sample 4 but the oldest held is 500, so it jumps there and adds 500 to 509.
  b.fill(500, 10, 10);
  ASSERT_TRUE(lLog.write(b.buffers(), L"QM1"));
  l = lines(readText(lName));
  ASSERT_EQ(l.size(), 30u);
  EXPECT_EQ(l[20].substr(0, 5), "500, ");
  EXPECT_EQ(lLog.getNextSampleIndex(), 510u);
}
