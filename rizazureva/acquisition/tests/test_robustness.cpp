// Robustness of the code that reads bytes from outside: random and mutated
// valid inputs (fixed seeds) for the packet extractors, the device records,
// recording files and their reader, Intel HEX images, the TCP/IP
// identification, the Wi-Fi discovery replies and the settings file. Each
// input must give the documented result or refusal, never a crash, a
// sanitizer report or a hang.
#include <gtest/gtest.h>

#include <algorithm>
#include <boost/asio/ip/tcp.hpp>
#include <boost/date_time/posix_time/posix_time.hpp>
#include <boost/filesystem.hpp>
#include <boost/make_shared.hpp>
#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "rizazureva/acquisition/filequillmeterreader.h"
#include "rizazureva/acquisition/packetextractor.h"
#include "rizazureva/acquisition/recordingfile.h"
#include "rizazureva/devices/pennixprogrammer.h"
#include "rizazureva/devices/quillmetercommunicationhelper.h"
#include "rizazureva/devices/sensordevice.h"
#include "rizazureva/devices/tcpconnection.h"
#include "rizazureva/devices/wifidiscovery.h"
#include "rizazureva/foundation/exceptions.h"
#include "rizazureva/foundation/globalsetting.h"
#include "rizazureva/foundation/unicode.h"
#include "rizazureva/processing/fft.h"
#include "rizazureva/testsupport/devicefixtures.h"
#include "rizazureva/testsupport/ftdisim_support.h"
#include "rizazureva/testsupport/fuzz_support.h"
#include "rizazureva/testsupport/parser_inputs.h"
#include "rizazureva/testsupport/support_logcapture.h"
#include "rizazureva/testsupport/support_network.h"

namespace {

using fuzz::Bytes;
using fuzz::Extraction;
using fuzz::Kind;
using fuzz::expectedHeaderMessage;
using fuzz::expectedHexResult;
using fuzz::extract;
using fuzz::hexRecord;
using fuzz::recording;
using fuzz::stream;
namespace fs = boost::filesystem;

// The fixture gives a test a scratch directory of its own and a way to place raw bytes there as a
// file. The base class is set up first, since mDir lies inside its folder, and torn down last.
class Robustness : public LogCaptureTest {
 protected:
  void SetUp() override {
    LogCaptureTest::SetUp();
    // The failures are many; their log entries are not what is tested.
    kvo::sDebugLevel = 0;
    // The counter lives as long as the process, so the first test works in robust1 and the second
    // in robust2, and neither meets the files of the other.
    static int sCount = 0;
    mDir = mFolder + "/robust" + std::to_string(++sCount);
    fs::create_directories(mDir);
  }
  void TearDown() override {
    // Passing an error code selects the overload of remove_all that reports a failure instead of
    // throwing, so the base class is torn down even when the directory cannot be removed.
    boost::system::error_code lError;
    fs::remove_all(mDir, lError);
    LogCaptureTest::TearDown();
  }

  // The stream closes when the function returns, so the bytes are written out before the caller
  // opens the path. A name used before is truncated, so a shorter input leaves no tail of the
  // older one.
  std::string write(const std::string& pName, const Bytes& pBytes) {
    const std::string lPath = mDir + "/" + pName;
    std::ofstream lFile(lPath, std::ios::binary | std::ios::trunc);
    lFile.write(reinterpret_cast<const char*>(pBytes.data()), static_cast<std::streamsize>(pBytes.size()));
    return lPath;
  }

  std::string mDir;
};

// ---- packet extractors ----------------------------------------------------------

TEST_F(Robustness, ExtractorsAccountForEveryByteAndDecodeOnlyFiniteSamples) {
  // The cases follow from the seed and from the order of the draws. A draw added or dropped in the
  // loop changes the inputs of the cases after it.
  fuzz::Mutator lRandom(0x5EED0001u);
  QuillmeterExtractorBase lBase;
  lBase.mInverseSensitivity = 0.25f;
  lBase.setOffset(kvo::Vector3<float>(-3.0f, 2.0f, 0.5f));
  const Kind lKinds[] = {Kind::PRE21, Kind::POST30, Kind::POST40, Kind::Packets};
  // The kind repeats after 4 cases and logging after 97. As 97 leaves a remainder of 1 by 4, cases
  // 0, 97, 194 and 291 log the four kinds in turn instead of the same one.
  for (int lCase = 0; lCase < 3000; ++lCase) {
    const Kind lKind = lKinds[lCase % 4];
    const bool lMarked = lKind == Kind::PRE21;
    Bytes lInput =
        lRandom.chance(25) ? lRandom.garbage(400) : lRandom.mutate(stream(lRandom.below(80), lMarked, lRandom));
    // The count can come out as 0, which has its own rules in the checks below: the limit on the
    // rest at the end is dropped, and the processed bytes must be accounted for exactly.
    lBase.mCorrectPacketCheckCount = static_cast<std::uint32_t>(lRandom.chance(10) ? lRandom.below(40) : 10);
    // The extractor log writes every failure and sample line: now and then.
    lBase.setLogging(lCase % 97 == 0);
    const bool lRing = lKind == Kind::Packets || lRandom.chance(50);
    // A capacity of 0 to 19 lets the ring fill up during the extraction or refuse the first sample
    // already.
    const std::size_t lCapacity = lRandom.chance(10) ? lRandom.below(20) : 4096;
    // The last bytes of a stream are extracted as its end.
    const bool lEnd = lKind != Kind::Packets && lRandom.chance(30);
    SCOPED_TRACE("case " + std::to_string(lCase) + ", " + std::to_string(lInput.size()) + " bytes" +
                 (lEnd ? ", end of stream" : ""));
    const Extraction r = extract(lBase, lKind, lInput, lRing, lRandom.below(lInput.size() + 3), lCapacity, lEnd);

    // This bound comes first because the next check subtracts the processed count from the size in
    // unsigned arithmetic, where too large a count would wrap to a huge remainder.
    ASSERT_LE(r.mProcessed, lInput.size());
    // At the end nothing is left that could still be a packet.
    if (lEnd && lBase.mCorrectPacketCheckCount > 0) {
      // A packet takes 5 bytes, so a rest of 5 or more could still have held one.
      ASSERT_LT(lInput.size() - r.mProcessed, 5u);
    }
    // Decoded packets and skipped bytes both lie in the consumed part.
    const std::size_t lAccounted = 5 * r.mSamples + r.mInitial + r.mLater;
    // Three samples with mInitial 2 and mLater 1 account for 15 + 2 + 1 = 18 bytes, which must
    // equal the processed count here. In the other branch 18 is just a lower limit for it.
    if (lKind == Kind::PRE21 || lKind == Kind::POST40 || lBase.mCorrectPacketCheckCount == 0) {
      ASSERT_EQ(lAccounted, r.mProcessed);
    } else {
      ASSERT_LE(lAccounted, r.mProcessed);  // POST30 also steps over the first block after a loss
    }
    // mSamples also counts packets whose values found no room: 12 samples into a ring of capacity
    // 7 leave 7 values per axis, while the plain output holds all 12.
    for (int a = 0; a < 3; ++a) {
      // A full ring output refuses the rest.
      ASSERT_EQ(r.mOut[a].size(), lRing ? std::min(r.mSamples, lCapacity) : r.mSamples);
      for (float v : r.mOut[a]) {
        ASSERT_TRUE(std::isfinite(v));
        if (lKind == Kind::Packets) {
          // The factor and offset set above must not show in this kind: it yields raw 12-bit
          // counts, whole numbers from 0 to 4095.
          ASSERT_TRUE(v >= 0.0f && v <= 4095.0f && v == std::floor(v));
        }
      }
    }
  }
  lBase.setLogging(false);
}

TEST_F(Robustness, ExtractorsJoiningAStreamAnywhereDecodeARunOfItsPackets) {
  fuzz::Mutator lRandom(0x5EED0002u);
  // The extractor keeps its defaults here: factor 1, identity matrix and no offset. A decoded x is
  // then the raw count minus 2048, so the packet number can be read back without rounding.
  QuillmeterExtractorBase lBase;
  for (int lCase = 0; lCase < 1500; ++lCase) {
    const Kind lKind = lCase % 3 == 0 ? Kind::PRE21 : lCase % 3 == 1 ? Kind::POST30 : Kind::POST40;
    const Bytes lStream = stream(20 + lRandom.below(100), lKind == Kind::PRE21, lRandom);
    const std::size_t lFrom = lRandom.below(lStream.size());
    // lTo lies between lFrom and the stream size, so a window can begin or end inside a packet and
    // can also be empty.
    const std::size_t lTo = lFrom + lRandom.below(lStream.size() - lFrom + 1);
    const Bytes lWindow(lStream.begin() + static_cast<std::ptrdiff_t>(lFrom),
                        lStream.begin() + static_cast<std::ptrdiff_t>(lTo));
    SCOPED_TRACE("case " + std::to_string(lCase));
    const Extraction r = extract(lBase, lKind, lWindow, lRandom.chance(50), lRandom.below(7), 4096);
    // Shorter windows check fewer packets: a misaligned one may pass by chance.
    if (r.mSamples == 0 || lWindow.size() < 55) continue;
    // x - 2048 is the packet's number: consecutive packets of the stream.
    const float lFirst = r.mOut[0][0] + 2048.0f;
    // Packet n takes bytes 5n to 5n + 4 of the stream. With lFrom at 12 the first whole packet is
    // number 3, at byte 15; number 2 would need bytes from before the window.
    ASSERT_GE(lFirst * 5, static_cast<float>(lFrom));
    for (std::size_t i = 0; i < r.mSamples; ++i) {
      // Sample i must be packet lFirst + i, so a packet dropped or decoded twice inside the window
      // fails here.
      ASSERT_EQ(r.mOut[0][i] + 2048.0f, lFirst + static_cast<float>(i));
    }
    // The same limit at the other end: 10 samples starting with packet 3 end at byte (3 + 10) * 5
    // = 65, which must not lie past lTo.
    ASSERT_LE((lFirst + static_cast<float>(r.mSamples)) * 5, static_cast<float>(lTo));
  }
}

// ---- device records -------------------------------------------------------------

// A device of each class that decodes records from outside.
template <typename Device>
void checkRecords(fuzz::Mutator& rRandom, const QuillmeterHeaderWrapper& pValid, int pCases) {
  QuillmeterHeader lHeader;
  DeviceInfo lInfo;
  RawCalibrationMatrix lBlock;
  // These three records are the valid originals for the cases below. A failed ASSERT leaves this
  // function but not the calling test, which goes on with the next device class.
  ASSERT_TRUE(pValid.getHeader(lHeader) && pValid.getDeviceInfo(lInfo) && pValid.getCalibrationMatrix(lBlock));
  for (int lCase = 0; lCase < pCases; ++lCase) {
    SCOPED_TRACE("case " + std::to_string(lCase));
    QuillmeterHeaderWrapper lWrapper;
    // Mutates a copy, so the original stays valid for the next case. A mutation may change the
    // length, and fromBytes gets no size, so the bytes are first cut or padded to the record's own
    // size.
    const auto mutated = [&](auto& rRecord) {
      Bytes lBytes = rRandom.mutate(Bytes(rRecord.data(), rRecord.data() + rRecord.size()));
      lBytes.resize(rRecord.size(), rRandom.byte());
      // decltype gives a reference type for the parameter; decay strips it, so that a new record
      // of the same class can be declared.
      typename std::decay<decltype(rRecord)>::type lRecord;
      lRecord.fromBytes(lBytes.data());
      return lRecord;
    };
    // A record can be left out, mutated or passed unchanged, independently of the other two, so
    // the device also meets wrappers with gaps.
    if (!rRandom.chance(10)) lWrapper.setHeader(rRandom.chance(60) ? mutated(lHeader) : lHeader);
    if (!rRandom.chance(10)) lWrapper.setDeviceInfo(rRandom.chance(60) ? mutated(lInfo) : lInfo);
    RawCalibrationMatrix lUsed = rRandom.chance(70) ? mutated(lBlock) : lBlock;
    // Byte 15 is the check byte. Recomputing it for some blocks lets mutated values get past the
    // check, so that the bounds below are tried on damaged calibrations too.
    if (rRandom.chance(50)) lUsed[15] = lUsed.computeCheckByte();
    const bool lHasBlock = !rRandom.chance(10);
    if (lHasBlock) lWrapper.setCalibrationMatrix(lUsed);

    Device lDevice;
    lDevice.initFromPennixHeaderWrapper(lWrapper);
    const kvo::Matrix3<float>& m = lDevice.getCalibrationMatrix();
    const kvo::Vector3<float>& o = lDevice.getCalibrationOffset();
    if (lDevice.isCalibrated()) {
      // The rule runs one way: a calibrated device needs a block with a matching check byte. A
      // block that matches may still be turned down, and then the else branch applies.
      ASSERT_TRUE(lHasBlock && lUsed.isCheckByteValid());
      for (unsigned i = 0; i < 3; ++i) {
        for (unsigned j = 0; j < 3; ++j) {
          // The limits are -128/1024 and 127/1024 around the identity, so a diagonal element may
          // reach 1.1240234375 and one off the diagonal 0.1240234375.
          const float v = m.get(i, j) - (i == j ? 1.0f : 0.0f);
          ASSERT_TRUE(v >= -0.125f && v <= 0.1240234375f) << i << j << " " << v;
        }
        ASSERT_TRUE(std::isfinite(o[i]) && std::fabs(o[i]) <= 256.0f);
      }
    } else {
      for (unsigned i = 0; i < 3; ++i) {
        for (unsigned j = 0; j < 3; ++j) {
          // The comparison is exact: a device that is not calibrated must not keep part of a
          // refused matrix or offset.
          ASSERT_EQ(m.get(i, j), i == j ? 1.0f : 0.0f);
        }
        ASSERT_EQ(o[i], 0.0f);
      }
    }
    if (lDevice.isValid()) {
      // Validity is separate from calibration, hence the check outside both branches. NaN fails
      // here as well, since a comparison with it is false.
      ASSERT_TRUE(std::isfinite(lDevice.getInverseSensitivity()) && lDevice.getSensitivity() > 0.0f);
      ASSERT_GT(lDevice.getSampleRate(), 0.0f);
    }
  }
}

TEST_F(Robustness, DeviceRecordsGiveABoundedCalibrationOrTheIdentity) {
  // One generator feeds the three calls and the loops after them, so changing the number of cases
  // in the first call also changes what the later ones see.
  fuzz::Mutator lRandom(0x5EED0003u);
  const std::vector<std::uint8_t> lCalibration = {0x80, 5, 0xF0, 0x12, 3,    0x7F, 9,    0x34,
                                                  0xFF, 1, 0x81, 0x56, 0x01, 0xFE, 0x80, 0x7F};
  checkRecords<Quillmeter>(lRandom, fixtures::wrapper("73864209", "V3.2", "QM0000042", lCalibration), 700);
  checkRecords<QuillmeterTCPIP>(lRandom, fixtures::wrapper("73864209", "V4.1", "QM0000043", lCalibration), 700);
  checkRecords<FilePennix>(lRandom, fixtures::wrapper("73864115", "V3.2", "QM0000044", lCalibration), 700);

  // Version texts of recordings: any text parses or is refused.
  for (int i = 0; i < 2000; ++i) {
    const Bytes lBytes = lRandom.mutate(Bytes{'V', '3', '.', '2'});
    std::uint16_t lVersion = 0;
    // The result is not looked at, because a mutated text may be good or bad; the call just has to
    // come back. Bytes are widened one by one, which gives characters from 0 to 255.
    kvo::parseVersionString(std::wstring(lBytes.begin(), lBytes.end()), lVersion);
  }
  // Text fields at any offset and size stay inside their record.
  DeviceInfo lInfo;
  for (int i = 0; i < 2000; ++i) {
    // The largest size makes offset + size wrap: 10 plus the maximum is 9, which would pass a
    // bound check done by plain addition.
    const std::size_t lOffset = lRandom.below(300), lSize = lRandom.chance(10) ? ~std::size_t(0) : lRandom.below(300);
    lInfo.setText(lOffset, lSize, std::string(lRandom.below(300), 'x'));
    // The record has 256 bytes: from offset 250 at most 6 characters can be read, from 256 on
    // none. lInfo is kept between the rounds, so a read can also meet text left by earlier writes.
    ASSERT_LE(lInfo.getText(lOffset, lSize).size(), lOffset < 256 ? 256 - lOffset : 0);
  }
}

// ---- recording files and their reader --------------------------------------------

TEST_F(Robustness, RecordingHeadersAreReadOrRefusedWithTheirMessage) {
  fuzz::Mutator lRandom(0x5EED0004u);
  const std::vector<std::size_t> lFields = {8, 10};
  for (int lCase = 0; lCase < 2500; ++lCase) {
    SCOPED_TRACE("case " + std::to_string(lCase));
    // Even cases start from a version 3 recording and odd ones from version 4.
    Bytes lBytes = lRandom.chance(10) ? lRandom.garbage(400)
                                      : lRandom.mutate(recording(lCase % 2 ? 4 : 3, lRandom.garbage(60)), lFields);
    // Four bytes are copied, so the terminating zero of the text is written as well.
    if (lRandom.chance(5) && lBytes.size() >= 4) std::memcpy(lBytes.data(), "0.2", 4);
    // Start times of the full length with digits, months and separators out
    // of range.
    if (lCase % 2 && lRandom.chance(30) && lBytes.size() >= 328) {
      // Bytes 308 to 327 directly follow the 16 calibration bytes at 292. Replacing single
      // characters keeps the length, so the time text is not turned down for its size alone.
      static const char sChars[] = "0123456789-: JanFebXyz";
      for (std::size_t i = 308; i < 328; ++i)
        if (lRandom.chance(25)) lBytes[i] = static_cast<std::uint8_t>(sChars[lRandom.below(sizeof(sChars) - 1)]);
    }
    const std::string lPath = write("header" + std::to_string(lCase % 8), lBytes);
    const std::wstring lWidePath = kvo::toUTF16(lPath);
    int lVersion = -1;
    // The expected message is worked out from the bytes, apart from the class under test. An empty
    // message means the header must be accepted, and lVersion then holds the version to be
    // reported.
    const std::wstring lExpected = expectedHeaderMessage(lBytes, lWidePath, lVersion);
    try {
      PennixFileAcquisitionHeader lHeader(lWidePath);
      // Reaching this line means the constructor did not throw, so a header that should have been
      // refused fails here. The opposite mistake fails in the handler, where the message is
      // compared.
      ASSERT_EQ(lExpected, L"");
      ASSERT_EQ(lHeader.getVersion(), lVersion);
      QuillmeterHeaderWrapper lWrapper;
      if (lVersion >= 3) {
        ASSERT_TRUE(lHeader.getHeaderWrapper(lWrapper));
        QuillmeterHeader lRecord;
        RawCalibrationMatrix lBlock;
        ASSERT_TRUE(lWrapper.getHeader(lRecord) && lWrapper.getCalibrationMatrix(lBlock));
        // The header record takes 22 bytes from offset 14 and ends at 36. The 256 bytes of device
        // info follow up to 292, where the calibration block begins.
        ASSERT_EQ(std::memcmp(lRecord.data(), &lBytes[14], 22), 0);
        ASSERT_EQ(std::memcmp(lBlock.data(), &lBytes[292], 16), 0);
        // The start time is requested for version 4 as well, though its value is left unchecked: a
        // mutated text may or may not parse, but the call has to return.
        const boost::posix_time::ptime lStart = lHeader.getStartRecordingPTime();
        if (lVersion == 3) {
          ASSERT_TRUE(lStart.is_not_a_date_time());
        }
      }
    } catch (const wruntime_error& e) {
      ASSERT_EQ(e.getMessage(), lExpected);
    }
  }
}

TEST_F(Robustness, RecordingReaderDecodesFiniteSamplesFromAnyStream) {
  fuzz::Mutator lRandom(0x5EED0005u);
  for (int lCase = 0; lCase < 150; ++lCase) {
    SCOPED_TRACE("case " + std::to_string(lCase));
    Bytes lStream = stream(lRandom.below(3000), false, lRandom);
    lStream = lRandom.chance(20) ? lRandom.garbage(4000) : lRandom.mutate(lStream);
    Bytes lBytes = recording(4, lStream);
    // Mutating the finished file can also hit the header, so from here on the device or the reader
    // may refuse it, and the case is then skipped.
    if (lRandom.chance(30)) lBytes = lRandom.mutate(lBytes, {8, 10});
    const std::wstring lPath = kvo::toUTF16(write("stream" + std::to_string(lCase % 4), lBytes));
    FilePennix lDevice;
    lDevice.setPath(lPath);
    try {
      lDevice.initFromRetrievedPennixHeaderWrapper();
    } catch (const SensorDeviceError&) {
      continue;  // the header is refused: tested above
    }
    FilePennixReader lReader;
    if (!lReader.setSensorDevice(&lDevice) || !lReader.open()) continue;
    std::uint64_t lSize = 0;
    ASSERT_TRUE(lReader.getSize(lSize));
    // The size counts the bytes after the header, and positions passed to getSamples and readRange
    // count from there too, not from the start of the file.
    ASSERT_EQ(lSize, lBytes.size() - lReader.getOffset());
    std::vector<float> x, y, z;
    for (int i = 0; i < 20; ++i) {
      // Positions go up to 19 bytes past the end, or lie among the last four 64-bit values, where
      // adding a header offset or a length would wrap to a small number.
      const std::uint64_t lAt = lRandom.chance(10) ? ~std::uint64_t(0) - lRandom.below(4) : lRandom.below(lSize + 20);
      const std::uint32_t lCount = static_cast<std::uint32_t>(lRandom.chance(5) ? 0xFFFFFFFFu : lRandom.below(2000));
      const std::uint32_t lSamples = lReader.getSamples({&x, &y, &z}, lCount, lAt);
      // The vectors are reused from round to round, so this also shows that samples of the
      // previous call do not remain in them.
      ASSERT_EQ(x.size(), lSamples);
      ASSERT_EQ(z.size(), lSamples);
      if (lAt >= lSize) {
        ASSERT_EQ(lSamples, 0u);
      }
      // min keeps the unsigned difference from wrapping for positions past the end. With 100 bytes
      // and position 90, 10 bytes remain, so at most 2 samples may come back.
      ASSERT_LE(static_cast<std::uint64_t>(lSamples) * 5, lSize - std::min(lAt, lSize));
      for (std::size_t k = 0; k < lSamples; ++k) {
        ASSERT_TRUE(std::isfinite(x[k]) && std::isfinite(y[k]) && std::isfinite(z[k]));
      }

      std::vector<unsigned char> lRange;
      const std::uint32_t lWant = static_cast<std::uint32_t>(lRandom.below(5000));
      const bool lWhole = lReader.readRange(lRange, lAt, lWant);
      const std::uint64_t lLeft = lAt < lSize ? lSize - lAt : 0;
      // A short read still delivers what is there: with 100 bytes, 20 wanted at 90 give false and
      // 10 bytes. Nothing wanted past the end counts as a whole read.
      ASSERT_EQ(lWhole, lLeft >= lWant);
      ASSERT_EQ(lRange.size(), std::min<std::uint64_t>(lLeft, lWant));
      if (!lRange.empty()) {
        ASSERT_EQ(
            std::memcmp(lRange.data(), &lBytes[static_cast<std::size_t>(lReader.getOffset() + lAt)], lRange.size()), 0);
      }
      // The calls above name their position themselves, so moving the reader's own position, even
      // past the end, must not alter what the next round gets.
      if (lRandom.chance(30)) lReader.setPosition(lAt);
    }
    ASSERT_TRUE(lReader.close());
  }
}

TEST_F(Robustness, RecordingReplaysOfAnyStreamEndAtTheEndOfTheFileWithFiniteSamples) {
  fuzz::Mutator lRandom(0x5EED000Bu);
  // Pauses made through this function return at once, so the replays need not run at recording
  // speed. It is set back after the loop for the tests that follow.
  kvo::setSleepFunction([](unsigned) {});
  for (int lCase = 0; lCase < 40; ++lCase) {
    SCOPED_TRACE("case " + std::to_string(lCase));
    Bytes lStream = stream(500 + lRandom.below(3000), false, lRandom);
    for (int i = 0; i < 4; ++i) lStream = lRandom.mutate(lStream);
    if (lCase % 4 == 0) lStream = lRandom.garbage(10000);
    FilePennix lDevice;
    lDevice.setPath(kvo::toUTF16(write("replay", recording(4, lStream))));
    // The header is left intact here and just the stream is damaged, so the device must load and
    // be valid; no case is skipped.
    lDevice.initFromRetrievedPennixHeaderWrapper();
    ASSERT_TRUE(lDevice.isValid());
    FilePennixReader lReader;
    ASSERT_TRUE(lReader.setSensorDevice(&lDevice));
    ASSERT_TRUE(lReader.allocateBuffers(2 * 8192));
    lReader.setPluginNotifyRate(15);
    ASSERT_TRUE(lReader.open());
    ASSERT_TRUE(lReader.run());
    // The wait ends after 2000 rounds of 1 ms at the latest, so a replay that stalls fails the
    // next check instead of hanging the test.
    for (int lWait = 0; lWait < 2000 && !lReader.isNoIncomingData(); ++lWait)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_TRUE(lReader.isEndOfFile());
    // The replay is stopped before the decoded buffers are read, so that the loop below does not
    // run alongside it.
    ASSERT_TRUE(lReader.stop());
    for (CircularBuffer<float>* lBuffer : lReader.getDecodedBuffers()) {
      for (std::size_t i = 0; i < lBuffer->size(); ++i) ASSERT_TRUE(std::isfinite((*lBuffer)[i]));
    }
    ASSERT_TRUE(lReader.close());
  }
  kvo::setSleepFunction(kvo::SleepFunction());
}

TEST_F(Robustness, RecordingReaderAnswersLargeSampleCountsWithTheWholeRest) {
  // A count whose byte size passed 2^32 was cut to its low 32 bits: a
  // request for 858993450 samples read 9 bytes and decoded 1 sample.
  fuzz::Mutator lRandom(0x5EED000Cu);
  FilePennix lDevice;
  lDevice.setPath(kvo::toUTF16(write("long", recording(4, stream(2000, false, lRandom)))));
  lDevice.initFromRetrievedPennixHeaderWrapper();
  FilePennixReader lReader;
  ASSERT_TRUE(lReader.setSensorDevice(&lDevice));
  ASSERT_TRUE(lReader.open());
  std::vector<float> x, y, z;
  // 858993459 samples of 5 bytes make 4294967295, the largest 32-bit number, and 0xFFFFFFFF
  // samples make 21474836475. The stream is undamaged and holds exactly 2000 packets, so the four
  // counts must give the same answer.
  for (std::uint32_t lCount : {2000u, 858993450u, 858993459u, 0xFFFFFFFFu}) {
    ASSERT_EQ(lReader.getSamples({&x, &y, &z}, lCount, 0), 2000u) << lCount;
  }
  ASSERT_TRUE(lReader.close());
}

// ---- Intel HEX images --------------------------------------------------------------

TEST_F(Robustness, HexLinesParseWithinTheirLength) {
  fuzz::Mutator lRandom(0x5EED0006u);
  for (int lCase = 0; lCase < 5000; ++lCase) {
    const std::string lValid = hexRecord(lRandom);
    Bytes lBytes = lRandom.chance(20) ? lRandom.garbage(60) : lRandom.mutate(Bytes(lValid.begin(), lValid.end()));
    const std::string lLine(lBytes.begin(), lBytes.end());
    SCOPED_TRACE("line \"" + lLine + "\"");
    // An exact heap copy: a read past the length is a sanitizer report.
    std::unique_ptr<unsigned char[]> lCopy(new unsigned char[lBytes.size() + (lBytes.empty() ? 1 : 0)]);
    std::copy(lBytes.begin(), lBytes.end(), lCopy.get());
    kvo::HexRecord lRecord;
    const kvo::HexLineResult lResult = kvo::parseHexLine(lCopy.get(), lBytes.size(), lRecord);
    // The parser has to agree with a separate judgement of the same line on the exact result, not
    // just on good or bad.
    ASSERT_EQ(static_cast<int>(lResult), static_cast<int>(expectedHexResult(lLine)));
    if (lResult != kvo::HexLineResult::Ok) continue;
    // The data holds one entry more than the byte count says: a count of 16 gives 17 entries.
    ASSERT_EQ(lRecord.mData.size(), lRecord.mByteCount + 1u);
    // Ok does not vouch for the checksum, which a mutated line may well get wrong, so it is
    // checked just for lines that came through unchanged.
    if (lLine == lValid) {
      ASSERT_TRUE(kvo::isHexChecksumValid(lRecord));
    }
  }
}

TEST_F(Robustness, FirmwareImagesUploadOrStopWithTheirMessage) {
  ASSERT_TRUE(D2XX_DLL::getInstance().isLoaded());
  fuzz::Mutator lRandom(0x5EED0007u);
  ftdisim::FakeTime lTime;
  for (int lCase = 0; lCase < 60; ++lCase) {
    std::string lImage;
    for (std::size_t i = 1 + lRandom.below(6); i > 0; --i)
      lImage += hexRecord(lRandom) + (lRandom.chance(50) ? "\r\n" : "\n");
    Bytes lBytes(lImage.begin(), lImage.end());
    // Cases 0, 4, 8 and so on keep their image unmutated, so the upload is also tried with
    // well-formed records.
    if (lCase % 4 != 0) lBytes = lRandom.mutate(lBytes);
    SCOPED_TRACE("image \"" + std::string(lBytes.begin(), lBytes.end()) + "\"");
    // Declared before the device and the programmer, the simulated devices are destroyed after
    // both.
    ftdisim::SimDevices lDevices({fuzz::UploadDevice::sSimSection});
    fuzz::UploadDevice lDevice;
    PennixProgrammer lProgrammer;
    const std::wstring lMessage = fuzz::uploadImage(lProgrammer, lDevice, lBytes);
    // The helper returns an empty text when the message suits the image, and otherwise the reason
    // why not. An empty upload message means success, and then the progress must have reached 1.
    ASSERT_EQ(fuzz::uploadMessageFault(lMessage, lBytes), "") << kvo::toANSI(lMessage);
    if (lMessage.empty()) {
      ASSERT_EQ(lProgrammer.mProgressStatus.get()->mProgress, 1.0f);
    }
  }
}

// ---- TCP/IP identification ---------------------------------------------------------

TEST_F(Robustness, TCPIPIdentificationKeepsExactlyTheRecordsItReceived) {
  fuzz::Mutator lRandom(0x5EED0008u);
  // The link settings are changed in place for this test, so a copy is kept and written back at
  // the end.
  const kvo::TCPIPLinkSettings lSaved = kvo::getTCPIPLinkSettings();
  kvo::getTCPIPLinkSettings().mIdentifyConnectTimeOut = 2000;
  kvo::getTCPIPLinkSettings().mReadTimeOut = 2000;
  const Bytes lValid = fuzz::identificationReply();
  // The server's handler uses the mutex and the reply by reference while the test sets them, so
  // both are declared before the server and outlive it.
  std::mutex lMutex;
  std::string lReply;
  // Each connection: "DI" in, the case's bytes out, then closed.
  nettest::TcpServer lServer(
      [&](int pConnection, const std::atomic<bool>&) {
        if (nettest::readSome(pConnection, 2, 2000) != "DI") return;
        std::lock_guard<std::mutex> lLock(lMutex);
        nettest::writeAll(pConnection, lReply);
      },
      1 << 30);
  const boost::asio::ip::tcp::endpoint lEndpoint(boost::asio::ip::make_address_v4("127.0.0.1"), lServer.port());
  for (int lCase = 0; lCase < 300; ++lCase) {
    Bytes lBytes = lRandom.chance(10) ? lRandom.garbage(400) : lRandom.mutate(lValid);
    // This cuts the reply at a random length, from nothing up to the full size, so the connection
    // can close in the middle of a record.
    if (lRandom.chance(20)) lBytes.resize(lRandom.below(lValid.size() + 1));
    {
      std::lock_guard<std::mutex> lLock(lMutex);
      lReply.assign(lBytes.begin(), lBytes.end());
    }
    SCOPED_TRACE("case " + std::to_string(lCase));
    QuillmeterHeaderWrapper lWrapper;
    // The wrapper starts out with a header. After a failed identification getHeader must return
    // false, which shows that the call also removes what was there before.
    lWrapper.setHeader(QuillmeterHeader());
    const bool lResult = QuillmeterCommunicationHelper::retrieveHeaderWrapperTCPIP(lEndpoint, lWrapper);
    const bool lSound = fuzz::isSoundIdentificationReply(lBytes);
    ASSERT_EQ(lResult, lSound);
    QuillmeterHeader lHeader;
    DeviceInfo lInfo;
    RawCalibrationMatrix lBlock;
    ASSERT_EQ(lWrapper.getHeader(lHeader), lSound);
    ASSERT_EQ(lWrapper.getDeviceInfo(lInfo), lSound);
    ASSERT_EQ(lWrapper.getCalibrationMatrix(lBlock), lSound);
    if (!lSound) continue;
    // Two bytes precede the records: the header runs from 2 to 24, the info from 24 to 280 and the
    // block from 280 to 296.
    ASSERT_EQ(std::memcmp(lHeader.data(), &lBytes[2], 22), 0);
    ASSERT_EQ(std::memcmp(lInfo.data(), &lBytes[24], 256), 0);
    ASSERT_EQ(std::memcmp(lBlock.data(), &lBytes[280], 16), 0);
  }
  kvo::getTCPIPLinkSettings() = lSaved;
}

// ---- Wi-Fi discovery replies -------------------------------------------------------

// Sets an environment variable for the scope and restores it after.
class ScopedEnvironment {
 public:
  ScopedEnvironment(const char* pName, const std::string& pValue) : mName(pName) {
    // The old value is copied because the pointer from getenv need not stay valid after setenv.
    if (const char* lOld = std::getenv(pName)) mOld.reset(new std::string(lOld));
    ::setenv(pName, pValue.c_str(), 1);
  }
  ~ScopedEnvironment() {
    if (mOld)
      ::setenv(mName, mOld->c_str(), 1);
    else
      ::unsetenv(mName);
  }

 private:
  // The pointer is kept without a copy, so the name must outlive the object; the callers here pass
  // string literals.
  const char* mName;
  // Null means that the variable was not set, so the destructor removes it instead of leaving an
  // empty value.
  std::unique_ptr<std::string> mOld;
};

TEST_F(Robustness, DiscoveryRecordsOnlyCompleteModuleRepliesOnce) {
  fuzz::Mutator lRandom(0x5EED0009u);
  nettest::FakeModuleResponder lResponder;
  ScopedEnvironment lTarget("QM_DISCOVERY_TARGET", lResponder.target());
  ScopedEnvironment lTimeout("QM_DISCOVERY_TIMEOUT_MS", "400");
  const std::string lMacs[3] = {"\x00\x20\x4A\x01\x02\x03", "\xFF\xFF\xFF\xFF\xFF\xFF", std::string(6, '\0')};
  for (int lScan = 0; lScan < 6; ++lScan) {
    std::vector<nettest::Reply> lReplies;
    std::set<std::string> lExpected;
    // Few enough datagrams for the socket's receive buffer.
    for (int i = 0; i < 60; ++i) {
      const std::string lMac = lRandom.chance(30) ? lMacs[lRandom.below(3)] : [&] {
        // Garbage shorter than 6 bytes is filled up with 'M', so 2 bytes get 4 more and the
        // address has its full length.
        const Bytes b = lRandom.garbage(6);
        return std::string(b.begin(), b.end()) + std::string(6 - b.size(), 'M');
      }();
      const std::string lValid = nettest::moduleReply(lMac, lRandom.below(40));
      const Bytes lBytes = lRandom.chance(40) ? lRandom.mutate(Bytes(lValid.begin(), lValid.end()))
                                              : Bytes(lValid.begin(), lValid.end());
      if (lBytes.empty()) continue;  // nothing to send
      const std::string lDatagram(lBytes.begin(), lBytes.end());
      lReplies.push_back({"127.0.0.1", lDatagram});
      std::string lExpectedMac;
      // The set drops repeated addresses and keeps the rest sorted. The loop below walks it in
      // step with the index, so modules must be listed once and in the same order.
      if (nettest::moduleReplyMac(lDatagram, lExpectedMac)) lExpected.insert(lExpectedMac);
    }
    lResponder.setReplies(lReplies);
    SCOPED_TRACE("scan " + std::to_string(lScan));
    // At most 60 replies are sent, so 99 cannot match the expected count if the scan leaves the
    // variable untouched.
    std::uint32_t lCount = 99;
    ASSERT_EQ(scanWiBoxModules(lCount, 400), eWiBoxOk);
    ASSERT_EQ(lCount, lExpected.size());
    std::uint32_t i = 0;
    for (const std::string& rMac : lExpected) {
      std::string lMac, lIp, lPort;
      ASSERT_EQ(getWiBoxModule(i++, lMac, lIp, lPort), eWiBoxOk);
      ASSERT_EQ(lMac, rMac);
      ASSERT_EQ(lIp, "127.0.0.1");
    }
    // lCount is one past the last index. The call must refuse it and leave the caller's text as it
    // was.
    std::string lMac = "kept", lIp, lPort;
    ASSERT_EQ(getWiBoxModule(lCount, lMac, lIp, lPort), eWiBoxInvalidParameter);
    ASSERT_EQ(lMac, "kept");
  }
}

// ---- the settings file -------------------------------------------------------------

// Text mutations of an XML archive: the byte mutations, and numbers replaced
// by extreme ones (counts, indices, versions, object ids).
std::string mutateXml(const std::string& pText, fuzz::Mutator& rRandom) {
  if (rRandom.chance(50)) {
    const Bytes lBytes = rRandom.mutate(Bytes(pText.begin(), pText.end()));
    return std::string(lBytes.begin(), lBytes.end());
  }
  // Among these are limits of the integer types, such as 4294967295 = 2^32 - 1 and 2147483648 =
  // 2^31, which can overflow when a reader converts or multiplies them.
  static const char* const sNumbers[] = {"4294967295",
                                         "18446744073709551615",
                                         "-1",
                                         "2147483648",
                                         "99999999999999",
                                         "1073741824",
                                         "13",
                                         "1e999",
                                         "nan",
                                         ""};
  std::string lText = pText;
  for (std::size_t n = 1 + rRandom.below(3); n > 0; --n) {
    // The starts are collected anew in each round because a replacement shifts the text after it.
    // A number with a fraction has two: in 12.5 the digits 12 and the digit 5 can be replaced
    // separately.
    std::vector<std::size_t> lStarts;
    for (std::size_t i = 0; i < lText.size(); ++i)
      if (std::isdigit(static_cast<unsigned char>(lText[i])) &&
          (i == 0 || !std::isdigit(static_cast<unsigned char>(lText[i - 1]))))
        lStarts.push_back(i);
    if (lStarts.empty()) break;
    const std::size_t lAt = lStarts[rRandom.below(lStarts.size())];
    std::size_t lEnd = lAt;
    while (lEnd < lText.size() && std::isdigit(static_cast<unsigned char>(lText[lEnd]))) ++lEnd;
    lText.replace(lAt, lEnd - lAt, sNumbers[rRandom.below(sizeof(sNumbers) / sizeof(sNumbers[0]))]);
  }
  return lText;
}

TEST_F(Robustness, SettingsFilesLoadOrGiveTheDefaults) {
  fuzz::Mutator lRandom(0x5EED000Au);
  // The file name is shared by the settings objects, so it is saved here and restored after the
  // loop.
  const std::wstring lSavedName = GlobalSetting::getFileName();
  const std::string lPath = mDir + "/global.xml";
  // The defaults, a text and a spectrum with its engine in the bag.
  const std::string lValid = fuzz::savedSettings(lPath);
  ASSERT_NE(lValid.find("<which>10</which>"), std::string::npos);
  // This object does not load a file, so it shows the values that a refused load must return to.
  const GlobalSetting lDefaults;
  // Found by this test: a spectrum's entry count of 2^30 made the load
  // allocate and clear 8 GiB. Counts above the longest spectrum's bins fail.
  const std::size_t lCount = lValid.find("<count>3</count>");
  ASSERT_NE(lCount, std::string::npos);
  // 16 is the length of "<count>3</count>". The position was checked before, since replace throws
  // when given npos.
  const std::string lHugeCount = std::string(lValid).replace(lCount, 16, "<count>1073741824</count>");
  const std::string lTooMany = std::string(lValid).replace(lCount, 16, "<count>524290</count>");
  // Also found: the engine the archive created for the spectrum's pointer
  // leaked when its own load failed.
  const std::size_t lRate = lValid.find("<SampleRate>");
  ASSERT_NE(lRate, std::string::npos);
  // 12 is the length of "<SampleRate>", so the x lands directly before the number and makes it
  // unreadable.
  const std::string lBadEngine = std::string(lValid).insert(lRate + 12, "x");
  const std::string lFixed[] = {lHugeCount, lTooMany, lBadEngine};
  // Cases -3 to -1 take the fixed texts at index 0 to 2, which must be refused. The random cases
  // after them may load or not.
  for (int lCase = -3; lCase < 600; ++lCase) {
    const std::string lText = lCase < 0 ? lFixed[lCase + 3] : lRandom.chance(5) ? [&] {
      const Bytes b = lRandom.garbage(300);
      return std::string(b.begin(), b.end());
    }()
                                                 : mutateXml(lValid, lRandom);
    {
      // The inner block closes the file before load opens it.
      std::ofstream lFile(lPath, std::ios::binary | std::ios::trunc);
      lFile << lText;
    }
    SCOPED_TRACE("case " + std::to_string(lCase) + ":\n" + lText);
    GlobalSetting lSettings;
    // A value set beforehand shows whether a refused load really puts the default back or just
    // leaves the object alone.
    lSettings.setOscilloscopeXScale(-1.0);
    const bool lLoaded = lSettings.load();
    if (lCase < 0) {
      ASSERT_FALSE(lLoaded);
    }
    // This limit holds for loaded and refused files alike, so an extreme number in a file that
    // loads must not come through.
    ASSERT_LE(lSettings.getSpectrumMaxHz(), 2500.0);
    if (lLoaded) {
      ASSERT_TRUE(fs::exists(lPath));
      continue;
    }
    // Refused: the file is kept aside and the defaults are used.
    ASSERT_FALSE(fs::exists(lPath));
    ASSERT_TRUE(fs::exists(lPath + ".bak"));
    ASSERT_EQ(lSettings.getOscilloscopeXScale(), lDefaults.getOscilloscopeXScale());
    ASSERT_EQ(lSettings.getBag().get<float>(GlobalSetting::sDecibelReferenceLevel), 0.001f);
    ASSERT_EQ(lSettings.getBag().get<unsigned int>(GlobalSetting::sTimeViewBufferLength), 60u);
  }
  GlobalSetting::setFileName(lSavedName);
}

}  // namespace
