// Packet extractors: synchronisation on each packet generation, the bytes
// consumed and discarded, decoded values, resynchronisation of a stream with
// garbage, and the extractor log.
#include "rizazureva/acquisition/packetextractor.h"

#include "rizazureva/testsupport/devicefixtures.h"
#include "rizazureva/testsupport/support_logcapture.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace {

typedef std::vector<unsigned char> Bytes;

enum class Gen { PRE21, POST30, POST40 };

using fixtures::packet;

// n packets of (0x123, 0x456, 0x789): no misaligned window of them passes.
Bytes packets(std::size_t n) {
  Bytes lBytes;
  for (std::size_t i = 0; i < n; ++i) {
    // Gives the five bytes e1 23 45 67 89: the tag nibble e followed by three values of 12 bits.
    const Bytes p = packet(0x123, 0x456, 0x789);
    lBytes.insert(lBytes.end(), p.begin(), p.end());
  }
  return lBytes;
}

// Takes the left side by value and extends that copy, so the operands stay unchanged and the test
// inputs can be composed in one expression.
Bytes operator+(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// What one extraction reported. mInitial counts bytes discarded before the first decoded sample
// and mLater those discarded after it. mProcessed is what the caller has to remove from the input;
// it may exceed decoded plus discarded bytes, because POST30 can also step over a block without
// decoding it.
struct Result {
  std::size_t mSamples = 0;
  std::size_t mProcessed = 0;
  std::size_t mInitial = 0;
  std::size_t mLater = 0;
  std::vector<float> mX, mY, mZ;
};

// Runs one extraction on a ring buffer (whose data wrap its storage) and on
// a vector, and checks that both agree.
Result extract(Gen pGen, const Bytes& pInput, QuillmeterExtractorBase& rBase) {
  CircularBuffer<unsigned char> lRing(pInput.size() + 7);
  // Seven bytes go in and out again before the real input, so that the data do not begin at the
  // start of the ring's storage.
  const Bytes lLead(7, 0x00);
  lRing.write(lLead.data(), lLead.size());
  lRing.popFront(lLead.size());
  lRing.write(pInput.data(), pInput.size());
  CircularBuffer<float> x(10000), y(10000), z(10000);
  Result r;
  const QuillmeterExtractorBase::RingOutputs lRingOut = {&x, &y, &z};
  switch (pGen) {
    case Gen::PRE21: r.mSamples = rBase.extractPRE21(lRing, lRingOut, r.mProcessed, &r.mInitial, &r.mLater); break;
    case Gen::POST30: r.mSamples = rBase.extractPOST30(lRing, lRingOut, r.mProcessed, &r.mInitial, &r.mLater); break;
    case Gen::POST40: r.mSamples = rBase.extractPOST40(lRing, lRingOut, r.mProcessed, &r.mInitial, &r.mLater); break;
  }
  for (std::size_t i = 0; i < x.size(); ++i) {
    r.mX.push_back(x[i]);
    r.mY.push_back(y[i]);
    r.mZ.push_back(z[i]);
  }
  // The vector run uses the same extractor on the same input. Anything that the ring run left
  // behind in the extractor and that changed the outcome would show up as a difference.
  Result v;
  std::vector<float> vx, vy, vz;
  const QuillmeterExtractorBase::VectorOutputs lVecOut = {&vx, &vy, &vz};
  switch (pGen) {
    case Gen::PRE21: v.mSamples = rBase.extractPRE21(pInput, lVecOut, v.mProcessed, &v.mInitial, &v.mLater); break;
    case Gen::POST30: v.mSamples = rBase.extractPOST30(pInput, lVecOut, v.mProcessed, &v.mInitial, &v.mLater); break;
    case Gen::POST40: v.mSamples = rBase.extractPOST40(pInput, lVecOut, v.mProcessed, &v.mInitial, &v.mLater); break;
  }
  EXPECT_EQ(v.mSamples, r.mSamples);
  EXPECT_EQ(v.mProcessed, r.mProcessed);
  EXPECT_EQ(v.mInitial, r.mInitial);
  EXPECT_EQ(v.mLater, r.mLater);
  EXPECT_EQ(vx, r.mX);
  EXPECT_EQ(vz, r.mZ);
  return r;
}

// Cuts a stream at an arbitrary byte, also inside a packet. pCount must not exceed the size of
// pBytes.
Bytes head(const Bytes& pBytes, std::size_t pCount) { return Bytes(pBytes.begin(), pBytes.begin() + pCount); }

// The axes of packet c of a test stream: c mod 4096 is spread over the
// nibbles that are not a packet's first nibble at any alignment; those are
// 1, so no misaligned window looks like a PRE21 marker either.
struct Triple {
  unsigned x, y, z;
};
// For c = 0xABC this gives x = 0xB1C, y = 0x1A1 and z = 0xB1A. The number can be read back from
// the nibbles and repeats after 4096 packets, which the stream test has to allow for.
Triple streamValues(unsigned c) {
  return {(((c >> 4) & 0xF) << 8) | 0x10 | (c & 0xF), 0x101 | (((c >> 8) & 0xF) << 4),
          (((c >> 4) & 0xF) << 8) | 0x10 | ((c >> 8) & 0xF)};
}

Bytes withBadFourthPacket() {
  Bytes lBytes = packets(20);
  // Byte 15 is the first byte of the packet with index 3. The flip turns e1 into f1, so the three
  // packets before it remain intact.
  lBytes[15] ^= 0x10;  // tag nibble of packet 3
  return lBytes;
}

// PRE21 packets with the given tag nibbles.
Bytes markerPackets(const std::vector<unsigned>& pTags) {
  Bytes lBytes;
  for (unsigned lTag : pTags) {
    Bytes p = packet(0x123, 0x456, 0x789);
    // Replaces the upper nibble and keeps the lower one, which belongs to the first value: tag 8
    // turns e1 into 81.
    p[0] = static_cast<unsigned char>((p[0] & 0x0F) | (lTag << 4));
    lBytes = lBytes + p;
  }
  return lBytes;
}

struct Case {
  const char* mName;
  Gen mGen;
  Bytes mInput;
  std::size_t mSamples, mProcessed, mInitial, mLater;
};

std::vector<Case> cases() {
  const Bytes lGarbage = {0x5A, 0xA5, 0x3C};
  // Two equal tags at the start break the alternation, so the first packet (5 bytes) is dropped.
  // Of the 21 that follow, 20 are decoded and the last waits for a successor, which gives 105
  // processed bytes out of 110.
  std::vector<unsigned> lTags = {8, 8};
  for (int i = 0; i < 20; ++i) lTags.push_back(i % 2 == 0 ? 0 : 8);
  // Two packets tagged 8 and 0. The second one confirms the first but has no successor itself, so
  // one sample comes out; the extra byte 0x81 in the next case confirms the second as well.
  Bytes lPre21 = {0x81, 0x23, 0x45, 0x67, 0x89, 0x01, 0x23, 0x45, 0x67, 0x89};
  // POST30 takes blocks of ten: 99 bytes give one block, 100 give two, while 49 bytes alone still
  // give nine packets. With a bad fourth packet, the four packets up to it (20 bytes) are
  // discarded. POST40 then decodes the next ten, whereas POST30 steps over those 50 bytes, so both
  // report 70 processed but 10 and 0 samples.
  return {
      {"POST30 ten packets", Gen::POST30, packets(10), 10, 50, 0, 0},
      {"POST30 99 bytes", Gen::POST30, head(packets(20), 99), 10, 50, 0, 0},
      {"POST30 100 bytes", Gen::POST30, packets(20), 20, 100, 0, 0},
      {"POST30 49 bytes", Gen::POST30, head(packets(10), 49), 9, 45, 0, 0},
      {"POST40 49 bytes", Gen::POST40, head(packets(10), 49), 9, 45, 0, 0},
      {"POST30 one packet", Gen::POST30, packets(1), 0, 0, 0, 0},
      {"POST40 one packet", Gen::POST40, packets(1), 0, 0, 0, 0},
      {"PRE21 one packet and its successor", Gen::PRE21, lPre21, 1, 5, 0, 0},
      {"PRE21 and one more byte", Gen::PRE21, lPre21 + Bytes{0x81}, 2, 10, 0, 0},
      {"PRE21 five bytes", Gen::PRE21, head(lPre21, 5), 0, 0, 0, 0},
      {"POST30 leading garbage", Gen::POST30, lGarbage + packets(20), 0, 63, 13, 0},
      {"POST40 leading garbage", Gen::POST40, lGarbage + packets(20), 20, 103, 3, 0},
      {"POST30 bad fourth packet", Gen::POST30, withBadFourthPacket(), 0, 70, 20, 0},
      {"POST40 bad fourth packet", Gen::POST40, withBadFourthPacket(), 10, 70, 20, 0},
      {"POST30 failure after a decoded block", Gen::POST30, packets(10) + withBadFourthPacket(), 10, 120, 0, 20},
      {"PRE21 broken alternation", Gen::PRE21, markerPackets(lTags), 20, 105, 5, 0},
  };
}

}  // namespace

TEST(PacketExtractor, ConsumesDecodesAndDiscardsAsEachGenerationSynchronises) {
  for (const Case& c : cases()) {
    SCOPED_TRACE(c.mName);
    QuillmeterExtractorBase lBase;
    const Result r = extract(c.mGen, c.mInput, lBase);
    EXPECT_EQ(r.mSamples, c.mSamples);
    EXPECT_EQ(r.mProcessed, c.mProcessed);
    EXPECT_EQ(r.mInitial, c.mInitial);
    EXPECT_EQ(r.mLater, c.mLater);
    // Fatal, because the values below are compared for as many samples as came out, and a wrong
    // number would make that loop meaningless.
    ASSERT_EQ(r.mX.size(), c.mSamples);
    for (std::size_t i = 0; i < r.mX.size(); ++i) {
      // The extractor takes 2048 off the raw value: 0x123 is 291 and gives -1757, 0x456 is 1110
      // and gives -938, 0x789 is 1929 and gives -119.
      EXPECT_EQ(r.mX[i], -1757.0f);
      EXPECT_EQ(r.mY[i], -938.0f);
      EXPECT_EQ(r.mZ[i], -119.0f);
    }
  }
}

TEST(PacketExtractor, NullDiscardCountersAreAccepted) {
  QuillmeterExtractorBase lBase;
  const Bytes lInput = Bytes{0x5A, 0xA5, 0x3C} + packets(20);
  std::vector<float> x, y, z;
  // A start value that is not zero shows that the extractor sets the counter instead of adding to
  // it.
  std::size_t lProcessed = 99;
  EXPECT_EQ(lBase.extractPOST40(lInput, {&x, &y, &z}, lProcessed, nullptr, nullptr), 20u);
  EXPECT_EQ(lProcessed, 103u);
  // The vectors still hold the 20 samples of the first call, so the 0 shows that the return value
  // counts this call and not the size of the outputs.
  EXPECT_EQ(lBase.extractPOST30(lInput, {&x, &y, &z}, lProcessed, nullptr, nullptr), 0u);
  EXPECT_EQ(lProcessed, 63u);
}

TEST(PacketExtractor, PacketsGiveRawCountsAndCalibrationApplies) {
  QuillmeterExtractorBase lBase;
  // Values that would change the result if extractPackets() applied them; the raw 291, 1110 and
  // 1929 must come out all the same.
  lBase.mInverseSensitivity = 0.5f;
  lBase.setOffset(kvo::Vector3<float>(2, 0, 0));
  CircularBuffer<unsigned char> lRing(100);
  const Bytes lInput = packets(10);
  lRing.write(lInput.data(), lInput.size());
  CircularBuffer<float> x(20), y(20), z(20);
  std::size_t lProcessed = 0;
  EXPECT_EQ(lBase.extractPackets(lRing, {&x, &y, &z}, lProcessed, nullptr, nullptr), 10u);
  EXPECT_EQ(x[0], 291.0f);
  EXPECT_EQ(y[9], 1110.0f);
  EXPECT_EQ(z[5], 1929.0f);
  CircularBuffer<float> cx(20), cy(20), cz(20);
  // The extractor does not remove what it has read, so this call gets the same ten packets from
  // the ring. Here the offset is added before the scaling: (-1757 + 2) * 0.5 = -877.5.
  EXPECT_EQ(lBase.extractPOST30(lRing, {&cx, &cy, &cz}, lProcessed, nullptr, nullptr), 10u);
  EXPECT_EQ(cx[0], (-1757.0f + 2.0f) * 0.5f);
  EXPECT_EQ(cy[0], -469.0f);
}

// A stream of ramp packets with bursts of garbage, fed in uneven chunks
// through a raw ring buffer the way a reader does: every decoded sample is a
// packet of the stream, in order, none twice; each burst costs at most the
// bytes around it; discards are counted.
TEST(PacketExtractor, StreamWithGarbageResynchronisesOnEveryGeneration) {
  for (Gen lGen : {Gen::PRE21, Gen::POST30, Gen::POST40}) {
    SCOPED_TRACE(lGen == Gen::PRE21 ? "PRE21" : lGen == Gen::POST30 ? "POST30" : "POST40");
    Bytes lStream;
    const std::size_t kPackets = 20000;
    std::size_t lBursts = 0;
    for (std::size_t i = 0; i < kPackets; ++i) {
      // Puts a burst before packets 500, 1497, 2494 and so on, 20 bursts in all for 20000 packets.
      if (i % 997 == 500) {
        lStream = lStream + Bytes{0x5A, 0xA5, 0x3C};
        ++lBursts;
      }
      const Triple t = streamValues(static_cast<unsigned>(i));
      Bytes p = packet(t.x, t.y, t.z);
      // The PRE21 tags follow the packet number, not the byte position, so a burst does not
      // disturb the alternation of the packets themselves.
      if (lGen == Gen::PRE21) p[0] = static_cast<unsigned char>((p[0] & 0x0F) | (i % 2 == 0 ? 0x80 : 0x00));
      lStream = lStream + p;
    }
    QuillmeterExtractorBase lBase;
    CircularBuffer<unsigned char> lRaw(4096);
    CircularBuffer<float> x(kPackets), y(kPackets), z(kPackets);
    std::size_t lFed = 0, lDiscarded = 0, lChunk = 1;
    while (lFed < lStream.size() || lRaw.size() > 5) {
      // Limited by the free space of the ring and by the rest of the stream, so nothing is written
      // that does not fit and the read stays inside the stream.
      const std::size_t lCount = std::min({lChunk, lRaw.reserve(), lStream.size() - lFed});
      lRaw.write(lStream.data() + lFed, lCount);
      lFed += lCount;
      // A fixed sequence of uneven sizes from 1 to 1500: 1, 8, 57, 400, 1301, 108 and so on. It
      // splits packets at varying places, and it is the same in each run.
      lChunk = lChunk * 7 % 1500 + 1;
      std::size_t lProcessed = 0, lInitial = 0, lLater = 0;
      const QuillmeterExtractorBase::RingOutputs lOut = {&x, &y, &z};
      if (lGen == Gen::PRE21)
        lBase.extractPRE21(lRaw, lOut, lProcessed, &lInitial, &lLater);
      else if (lGen == Gen::POST30)
        lBase.extractPOST30(lRaw, lOut, lProcessed, &lInitial, &lLater);
      else
        lBase.extractPOST40(lRaw, lOut, lProcessed, &lInitial, &lLater);
      lDiscarded += lInitial + lLater;
      // Extraction reports the bytes but leaves them in the ring. Without this step the same
      // packets would be decoded again with the next chunk.
      ASSERT_TRUE(lRaw.popFront(lProcessed));
      // Once the stream is fed, a call that takes nothing will not take more later, as no bytes
      // follow; without this exit the loop would not end when more than five bytes stay behind.
      if (lFed == lStream.size() && lProcessed == 0) break;
    }
    EXPECT_GT(lDiscarded, 0u);
    // Samples keep their order; each is a whole packet of the stream.
    std::size_t lExpected = 0, lSkipped = 0;
    for (std::size_t k = 0; k < x.size(); ++k) {
      const unsigned lX = static_cast<unsigned>(x[k] + 2048.0f), lY = static_cast<unsigned>(y[k] + 2048.0f);
      // Reverses streamValues(): the low and the high nibble of x and the middle nibble of y give
      // back the packet number modulo 4096. The comparisons that follow then check the remaining
      // nibbles, so a sample put together from two packets is found out.
      const unsigned v = (lX & 0xF) | ((lX >> 8) << 4) | (((lY >> 4) & 0xF) << 8);
      const Triple t = streamValues(v);
      ASSERT_EQ(lX, t.x) << k;
      ASSERT_EQ(lY, t.y) << k;
      ASSERT_EQ(static_cast<unsigned>(z[k] + 2048.0f), t.z) << k;
      // Steps forward to the next packet with this number. A repeated sample could be matched only
      // 4096 packets further on, which adds 4095 skips and breaks the limit of 600 below; the
      // fatal check ends a search that runs past the stream.
      while (lExpected % 4096 != v) {
        ++lExpected;
        ++lSkipped;
        ASSERT_LT(lExpected, kPackets);
      }
      ++lExpected;
    }
    // POST30 steps over the first good block after a failure.
    EXPECT_LE(lSkipped, lBursts * 30);
    // With 20 bursts this is 20000 - 600 - 20 = 19380 samples. The last 20 allow for packets still
    // waiting at the end, since this loop does not announce the end of the stream.
    EXPECT_GE(x.size(), kPackets - lBursts * 30 - 20);
  }
}

// A recording of N whole packets replayed to its end: read in chunks of
// 2730 bytes (1/15 s at 8192 samples per second) through the raw ring, each
// chunk extracted as it comes, then the end-of-stream call for what is left:
// every packet is decoded once, in order, whatever N leaves after the last
// block of ten. A packet cut short at the very end is left over.
TEST(PacketExtractor, TheEndOfAStreamDecodesItsLastPackets) {
  for (Gen lGen : {Gen::PRE21, Gen::POST30, Gen::POST40}) {
    // Covers less than one block of ten, exactly one, and one packet more than whole blocks. 546
    // packets are 2730 bytes and fill one chunk exactly; the two largest counts need many chunks.
    for (const std::size_t n : {1u, 2u, 9u, 10u, 11u, 21u, 101u, 546u, 8191u, 9001u}) {
      for (const std::size_t lTail : {0u, 3u}) {
        SCOPED_TRACE(testing::Message() << (lGen == Gen::PRE21 ? "PRE21" : lGen == Gen::POST30 ? "POST30" : "POST40")
                                        << " N=" << n << " tail=" << lTail);
        Bytes lStream;
        for (std::size_t i = 0; i < n; ++i) {
          const Triple t = streamValues(static_cast<unsigned>(i));
          Bytes p = packet(t.x, t.y, t.z);
          if (lGen == Gen::PRE21) p[0] = static_cast<unsigned char>((p[0] & 0x0F) | (i % 2 == 0 ? 0x80 : 0x00));
          lStream = lStream + p;
        }
        // Carries on the PRE21 alternation, so that its first three bytes look like a true next
        // packet and not like a broken marker.
        Bytes lPartial = packet(0x123, 0x456, 0x789);
        if (lGen == Gen::PRE21)
          lPartial[0] = static_cast<unsigned char>((lPartial[0] & 0x0F) | (n % 2 == 0 ? 0x80 : 0x00));
        lStream = lStream + head(lPartial, lTail);
        QuillmeterExtractorBase lBase;
        CircularBuffer<unsigned char> lRaw(3 * 2730);
        CircularBuffer<float> x(n), y(n), z(n);
        const QuillmeterExtractorBase::RingOutputs lOut = {&x, &y, &z};
        // Returns the samples of one call and removes the bytes it used. pEnd tells the extractor
        // that nothing follows, so it no longer holds packets back for a successor or a full
        // block.
        const auto lExtract = [&](bool pEnd) {
          std::size_t lProcessed = 0, lInitial = 0, lLater = 0;
          std::size_t lSamples = 0;
          if (lGen == Gen::PRE21)
            lSamples = lBase.extractPRE21(lRaw, lOut, lProcessed, &lInitial, &lLater, pEnd);
          else if (lGen == Gen::POST30)
            lSamples = lBase.extractPOST30(lRaw, lOut, lProcessed, &lInitial, &lLater, pEnd);
          else
            lSamples = lBase.extractPOST40(lRaw, lOut, lProcessed, &lInitial, &lLater, pEnd);
          // The stream has no garbage, so a discarded byte would mean that a chunk border was
          // mistaken for a failure.
          EXPECT_EQ(lInitial + lLater, 0u);
          EXPECT_TRUE(lRaw.popFront(lProcessed));
          return lSamples;
        };
        std::size_t lDecoded = 0;
        for (std::size_t lFed = 0; lFed < lStream.size();) {
          const std::size_t lCount = std::min<std::size_t>(2730, lStream.size() - lFed);
          ASSERT_TRUE(lRaw.write(lStream.data() + lFed, lCount));
          lFed += lCount;
          lDecoded += lExtract(false);
        }
        // For n = 1 the calls before this one yield nothing, as one packet alone is held back, and
        // the sample comes out here. Where the loop has decoded everything, this call must add
        // nothing.
        lDecoded += lExtract(true);
        EXPECT_EQ(lDecoded, n);
        // The three bytes of the cut packet must stay in the ring, neither decoded nor counted as
        // discarded.
        EXPECT_EQ(lRaw.size(), lTail);
        ASSERT_EQ(x.size(), n);
        for (std::size_t i = 0; i < n; ++i) {
          const Triple t = streamValues(static_cast<unsigned>(i));
          // x holds the lower eight bits of the packet number and z the upper four, so the two
          // together pin down the packet within a cycle of 4096.
          ASSERT_EQ(static_cast<unsigned>(x[i] + 2048.0f), t.x) << i;
          ASSERT_EQ(static_cast<unsigned>(z[i] + 2048.0f), t.z) << i;
        }
      }
    }
  }
}

class ExtractorLog : public LogCaptureTest {
 protected:
  std::string logFile() {
    // Opened in binary mode so that the carriage returns in the log reach the comparisons
    // unchanged on Windows.
    std::ifstream lFile(QuillmeterExtractorBase::logFileName(), std::ios::binary);
    std::stringstream lContent;
    lContent << lFile.rdbuf();
    return lContent.str();
  }
};

TEST_F(ExtractorLog, ShortInputShowsTheTrailingBytes) {
  {
    // The extractor lives in a block of its own, so it is destroyed before the file is read.
    QuillmeterExtractorBase lBase;
    lBase.setLogging(true);
    // Shorter than one packet, so there is nothing to check or decode and the three bytes appear
    // as the trailing ones.
    const Bytes lInput = {0xAB, 0x01, 0xFF};
    std::vector<float> x, y, z;
    std::size_t lProcessed = 0;
    EXPECT_EQ(lBase.extractPOST30(lInput, {&x, &y, &z}, lProcessed, nullptr, nullptr), 0u);
  }
  EXPECT_EQ(logFile(), "\r\nTrailing undecoded bytes [count=3]:ab, 01, ff,  .\n Returning. Samplecounter=0\r\n");
  {
    QuillmeterExtractorBase lBase;
    lBase.setLogging(true);
    const Bytes lInput = {0xAB, 0x01, 0xFF};
    std::vector<float> x, y, z;
    std::size_t lProcessed = 0;
    lBase.extractPOST40(lInput, {&x, &y, &z}, lProcessed, nullptr, nullptr);
  }
  // Compares the whole file. The text of the first extractor must be gone, so a new extractor
  // starts the log over instead of appending to it.
  EXPECT_EQ(logFile(),
            "\r\nStarting to decoding 3 bytes (indices based on this input).\nab    01    ff    \n"
            "Trailing undecoded bytes [count=3]:ab, 01, ff,  .\n Returning. Samplecounter=0\r\n");
}

TEST_F(ExtractorLog, FailuresAndSampleLinesOfABlock) {
  {
    QuillmeterExtractorBase lBase;
    lBase.setLogging(true);
    // One stray byte shifts the first window to 5a e1 23 45 67, which is the packet reported as
    // failing below. After dropping that byte the ten packets line up.
    const Bytes lInput = Bytes{0x5A} + packets(10);
    std::vector<float> x, y, z;
    std::size_t lProcessed = 0, lInitial = 0;
    EXPECT_EQ(lBase.extractPOST40(lInput, {&x, &y, &z}, lProcessed, &lInitial, nullptr), 10u);
  }
  const std::string lText = logFile();
  EXPECT_NE(lText.find("lHeaderCheckCount=10\n"), std::string::npos) << lText;
  EXPECT_NE(lText.find("Packet failing the checksum: 5a ,e1 ,23 ,45 ,67 ,(idx=0) [expected chksum= "), std::string::npos)
      << lText;
  EXPECT_NE(lText.find("Showing the block up to the chk failure:\n5a ,, \n"), std::string::npos) << lText;
  // Ten packets: the first four and the last three get a sample line.
  std::size_t lLines = 0;
  // Starts with the full sample line, which also checks the printed values, and goes on with the
  // raw part alone. Searching from p + 1 keeps the same line from being found again.
  for (std::size_t p = lText.find(" e 123 456 789 {x=-1757 y=-938 z=-119}\n"); p != std::string::npos;
       p = lText.find(" e 123 456 789 ", p + 1))
    ++lLines;
  EXPECT_EQ(lLines, 7u) << lText;
  EXPECT_NE(lText.find(" Returning. Samplecounter=10 DiscardedInitialBytes=1\r\n"), std::string::npos) << lText;
}
