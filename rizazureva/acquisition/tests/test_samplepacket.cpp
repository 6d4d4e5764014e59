// Sample packets: layout, checksum, calibrated and raw decoding, and the
// extractor log file.
#include "rizazureva/acquisition/samplepacket.h"

#include "rizazureva/testsupport/devicefixtures.h"
#include "rizazureva/testsupport/support_logcapture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <vector>

namespace {

typedef std::vector<unsigned char> Bytes;

CircularBuffer<unsigned char> ring(const Bytes& pBytes, std::size_t pLead = 0) {
  // pLead bytes written and dropped first, so the packet wraps the storage.
  CircularBuffer<unsigned char> lRing(pBytes.size() + 2);
  const Bytes lLead(pLead, 0xEE);
  lRing.write(lLead.data(), lLead.size());
  // The dropped lead moves the start of the ring. With room for 7 bytes and a lead of 4, a 5-byte
  // packet takes places 4, 5, 6, 0 and 1. The lead must fit the capacity, here the packet size
  // plus 2.
  lRing.popFront(pLead);
  lRing.write(pBytes.data(), pBytes.size());
  return lRing;
}

// Three 12-bit counts and the five bytes that encode them.
struct PacketCase {
  unsigned x, y, z;
  Bytes bytes;
};

// In the second packet the low nibble 1 of E1 and the byte 23 form x. The tag E is the low nibble
// of the sum 1 + 3 + 4 + 6 + 7 + 9 = 30 = 0x1E. Six nibbles of F sum to 90 = 0x5A, hence the tag A
// in the last packet.
const PacketCase kPackets[] = {
    {0x800, 0x800, 0x800, {0x88, 0x00, 0x80, 0x08, 0x00}},
    {0x123, 0x456, 0x789, {0xE1, 0x23, 0x45, 0x67, 0x89}},
    {0x000, 0x000, 0x000, {0x00, 0x00, 0x00, 0x00, 0x00}},
    {0xFFF, 0xFFF, 0xFFF, {0xAF, 0xFF, 0xFF, 0xFF, 0xFF}},
};

}  // namespace

TEST(SamplePacket, KnownPacketsHaveTheirLayoutAndPassTheChecksum) {
  for (const PacketCase& c : kPackets) {
    EXPECT_EQ(fixtures::packet(c.x, c.y, c.z), c.bytes);
    // A lead of 0 keeps the packet in one piece and a lead of 3 splits it, so both ways of reading
    // the ring are tried.
    for (std::size_t lLead : {0u, 3u}) {
      const CircularBuffer<unsigned char> lRing = ring(c.bytes, lLead);
      EXPECT_EQ(computeChecksum(lRing, 0), c.bytes[0] >> 4);
      EXPECT_TRUE(checkChecksum(lRing, 0));
      EXPECT_TRUE(checkChecksum(c.bytes, 0));
      kvo::Vector3<float> lRaw;
      ASSERT_TRUE(PacketDecoder::decode(lRing, 0, lRaw));
      EXPECT_EQ(lRaw, kvo::Vector3<float>(float(c.x), float(c.y), float(c.z)));
    }
  }
}

TEST(SamplePacket, ChecksumIgnoresOnlyTheMiddleNibbles) {
  const Bytes lBase = {0xE1, 0x23, 0x45, 0x67, 0x89};
  for (std::size_t lByte = 0; lByte < 5; ++lByte) {
    for (unsigned lBit = 0; lBit < 8; ++lBit) {
      if (lByte == 0 && lBit >= 4) continue;  // the tag nibble itself
      Bytes lChanged = lBase;
      lChanged[lByte] = static_cast<unsigned char>(lChanged[lByte] ^ (1u << lBit));
      // Bits 7..4 of each axis: high nibble of b1, low nibble of b2, high nibble of b4.
      const bool lIgnored = (lByte == 1 && lBit >= 4) || (lByte == 2 && lBit < 4) || (lByte == 4 && lBit >= 4);
      // Flipping one bit of a summed nibble changes the sum by 1, 2, 4 or 8, which is not a
      // multiple of 16, so the tag no longer matches.
      EXPECT_EQ(checkChecksum(lChanged, 0), lIgnored) << "byte " << lByte << " bit " << lBit;
    }
  }
}

TEST(SamplePacket, AccelerationDecoderCalibrates) {
  struct Case {
    Bytes bytes;
    kvo::Matrix3<float> matrix;
    kvo::Vector3<float> offset;
    float factor;
    kvo::Vector3<float> expected;
  };
  kvo::Matrix3<float> lMixed = kvo::Matrix3<float>::identity();
  lMixed[1][0] = 2.0f;  // first column (1, 2, 0)
  kvo::Matrix3<float> lAny = kvo::Matrix3<float>::identity();
  lAny[0][1] = 0.3f;
  lAny[2][2] = 7.0f;
  const Bytes e1 = {0xE1, 0x23, 0x45, 0x67, 0x89};
  // The expected values start from the count minus 2048: 0x123 is 291, giving -1757. With the
  // offset x is -1747, and the mixed matrix makes y -938 - 2 * 1747 = -4432, so the offset has to
  // be added before the matrix is applied.
  const Case kCases[] = {
      {{0x88, 0x00, 0x80, 0x08, 0x00}, lAny, {0, 0, 0}, 0.25f, {0, 0, 0}},
      {e1, kvo::Matrix3<float>::identity(), {0, 0, 0}, 1.0f, {-1757, -938, -119}},
      {e1, kvo::Matrix3<float>::identity(), {10, 0, 0}, 1.0f, {-1747, -938, -119}},
      {e1, lMixed, {10, 0, 0}, 1.0f, {-1747, -938 - 2 * 1747, -119}},
      {e1, kvo::Matrix3<float>::identity(), {0, 0, 0}, 0.5f, {-878.5f, -469, -59.5f}},
      // The tag nibble does not enter the value.
      {{0x81, 0x23, 0x45, 0x67, 0x89}, kvo::Matrix3<float>::identity(), {0, 0, 0}, 1.0f, {-1757, -938, -119}},
      {{0x01, 0x23, 0x45, 0x67, 0x89}, kvo::Matrix3<float>::identity(), {0, 0, 0}, 1.0f, {-1757, -938, -119}},
  };
  for (const Case& c : kCases) {
    QuillmeterExtractorBase lBase;
    lBase.setCalibrationMatrix(c.matrix);
    lBase.setOffset(c.offset);
    lBase.mInverseSensitivity = c.factor;
    kvo::Vector3<float> lRing, lVector;
    ASSERT_TRUE(AccelerationDecoder::decode(ring(c.bytes, 4), 0, lRing, lBase));
    ASSERT_TRUE(AccelerationDecoder::decode(c.bytes, 0, lVector, lBase));
    EXPECT_EQ(lRing, c.expected);
    EXPECT_EQ(lVector, c.expected);
    // Raw counts whatever the calibration.
    kvo::Vector3<float> lRaw;
    PacketDecoder::decode(ring(c.bytes), 0, lRaw, lBase);
    // x is built from the low nibble of the first byte and the second byte, so 81 23 and 01 23
    // both give 0x123. Decoding does not depend on a correct tag.
    EXPECT_EQ(lRaw[0], float(((c.bytes[0] & 0x0F) << 8) | c.bytes[1]));
  }
}

TEST(SamplePacket, DefaultsAreIdentityNoOffsetAndTenChecks) {
  QuillmeterExtractorBase lBase;
  EXPECT_EQ(lBase.mInverseSensitivity, 1.0f);
  EXPECT_EQ(lBase.mSensitivity, 1.0f);
  for (unsigned r = 0; r < 3; ++r)
    for (unsigned c = 0; c < 3; ++c) EXPECT_EQ(lBase.mCalibrationMatrix.get(r, c), r == c ? 1.0f : 0.0f);
  EXPECT_EQ(lBase.mOffset, kvo::Vector3<float>(0, 0, 0));
  EXPECT_EQ(lBase.getCorrectPacketCheckCount(), 10u);
  EXPECT_FALSE(lBase.isLogFileOpen());
}

class ExtractorLogFile : public LogCaptureTest {};

TEST_F(ExtractorLogFile, OpensOnceTruncatesAndClosesWithMessages) {
  kvo::sDebugLevel = 10;
  {
    // The old file is closed before the extractor opens the same name, and its text must be gone
    // afterwards.
    std::ofstream lOld(QuillmeterExtractorBase::logFileName());
    lOld << "old content";
  }
  QuillmeterExtractorBase lBase;
  lBase.setLogging(false);  // no file open: nothing to say
  lBase.setLogging(true);
  lBase.setLogging(true);
  EXPECT_TRUE(lBase.isLogFileOpen());
  const Bytes e1 = {0xE1, 0x23, 0x45, 0x67, 0x89};
  lBase.logSample(e1, 0, kvo::Vector3<float>(-1757, -938, -119));
  // A log line is gathered in mLogLine and handed on by the flush, which leaves it empty for the
  // next one.
  lBase.flushLogLine();
  EXPECT_TRUE(lBase.mLogLine.empty());
  lBase.setLogging(false);
  EXPECT_FALSE(lBase.isLogFileOpen());

  const std::string lLog = logBytes();
  std::size_t lOpens = 0;
  // Later searches leave out the file name, so a second opening is counted whatever file it names.
  // Logging was switched on twice, but one opening is expected.
  for (std::size_t p = lLog.find("Information: open log file qm_sampleextractor.log"); p != std::string::npos;
       p = lLog.find("Information: open log file", p + 1))
    ++lOpens;
  EXPECT_EQ(lOpens, 1u) << lLog;
  EXPECT_NE(lLog.find("Information: closed log file."), std::string::npos);
  EXPECT_NE(lLog.find("QuillmeterExtractorBase::manageLoggingFile"), std::string::npos);

  // Binary mode keeps the "\n\r\n" line end as written.
  std::ifstream lFile(QuillmeterExtractorBase::logFileName(), std::ios::binary);
  std::stringstream lContent;
  lContent << lFile.rdbuf();
  const std::string lText = lContent.str();
  EXPECT_EQ(lText.find("old content"), std::string::npos);
  // "<time> e 123 456 789 {x=-1757 y=-938 z=-119}\n\r\n"
  EXPECT_NE(lText.find(" e 123 456 789 {x=-1757 y=-938 z=-119}\n\r\n"), std::string::npos) << lText;
  // The sample must be the last thing in the file. The length is measured from " e 123" because
  // the time before it varies.
  EXPECT_EQ(lText.size() - lText.find(" e 123"), std::string(" e 123 456 789 {x=-1757 y=-938 z=-119}\n\r\n").size());
}
