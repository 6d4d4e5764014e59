// The 5-byte sample packets of the Quillmeter stream and their decoding.
//
// Packet b0..b4: b0 = tag nibble | X[11..8], b1 = X[7..0], b2 = Y[11..4],
// b3 = Y[3..0] | Z[11..8], b4 = Z[7..0]; 12-bit unsigned axes, 2048 = zero.
// The tag nibble alternates 8 / 0 before firmware 2.1 and is a 4-bit
// checksum from firmware 3.0 on:
//   chk = ((X >> 8) + (X & 0xFF) + (Y >> 8) + (Y & 0xFF) + (Z >> 8) + (Z & 0xFF)) mod 16.
//
// QuillmeterExtractorBase holds one device's calibration and its extractor
// log; the extractors (packetextractor.h) take it for every call.
#pragma once

#include "rizazureva/foundation/vector3.h"
#include "rizazureva/processing/circularbuffer.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

namespace kvo {

// Fast byte access for the decoders: relative index 0 is the oldest byte of
// a ring buffer or the first element of a vector. No range check: callers
// only pass indices of bytes the input holds.
inline unsigned char byteAt(const CircularBuffer<unsigned char>& pInput, std::size_t pIndex) {
  std::size_t lSlot = pInput.getStart() + pIndex;
  if (lSlot >= pInput.getSize()) lSlot -= pInput.getSize();
  return pInput.getStorage()[lSlot];
}
inline unsigned char byteAt(const std::vector<unsigned char>& pInput, std::size_t pIndex) { return pInput[pIndex]; }

// The three raw 12-bit axis values of the packet at pIndex.
template <typename Input>
inline void readRawAxes(const Input& pInput, std::size_t pIndex, unsigned& rX, unsigned& rY, unsigned& rZ) {
  const unsigned b0 = byteAt(pInput, pIndex), b1 = byteAt(pInput, pIndex + 1), b2 = byteAt(pInput, pIndex + 2),
                 b3 = byteAt(pInput, pIndex + 3), b4 = byteAt(pInput, pIndex + 4);
  rX = ((b0 & 0x0Fu) << 8) | b1;
  rY = (b2 << 4) | (b3 >> 4);
  rZ = ((b3 & 0x0Fu) << 8) | b4;
}

// The checksum of the packet at pIndex, 0..15.
template <typename Input>
inline std::uint8_t packetChecksum(const Input& pInput, std::size_t pIndex) {
  const unsigned b0 = byteAt(pInput, pIndex), b1 = byteAt(pInput, pIndex + 1), b2 = byteAt(pInput, pIndex + 2),
                 b3 = byteAt(pInput, pIndex + 3), b4 = byteAt(pInput, pIndex + 4);
  return static_cast<std::uint8_t>(((b0 & 0x0Fu) + b1 + b4 + (((b2 << 4) | (b3 >> 4)) & 0xFFu) + (b2 >> 4) + b3) &
                                   0x0Fu);
}

// True when the tag nibble of the packet at pIndex equals its checksum.
template <typename Input>
inline bool packetChecksumOk(const Input& pInput, std::size_t pIndex) {
  return packetChecksum(pInput, pIndex) == (byteAt(pInput, pIndex) >> 4);
}

}  // namespace kvo

// The checksum of the packet at pIndex (0..15), and whether it matches the
// packet's tag nibble.
inline std::uint8_t computeChecksum(const CircularBuffer<unsigned char>& pInputBuffer, std::size_t pIndex) {
  return kvo::packetChecksum(pInputBuffer, pIndex);
}
inline bool checkChecksum(const CircularBuffer<unsigned char>& pInputBuffer, std::size_t lCurrIndex) {
  return kvo::packetChecksumOk(pInputBuffer, lCurrIndex);
}
inline bool checkChecksum(const std::vector<unsigned char>& pInputBuffer, std::size_t lCurrIndex) {
  return kvo::packetChecksumOk(pInputBuffer, lCurrIndex);
}

struct QuillmeterExtractorBase {
  typedef std::array<CircularBuffer<float>*, 3> RingOutputs;
  typedef std::array<std::vector<float>*, 3> VectorOutputs;

  static const char* logFileName() { return "qm_sampleextractor.log"; }

  QuillmeterExtractorBase();
  ~QuillmeterExtractorBase();

  QuillmeterExtractorBase(const QuillmeterExtractorBase&) = delete;
  QuillmeterExtractorBase& operator=(const QuillmeterExtractorBase&) = delete;

  void setCalibrationMatrix(const kvo::Matrix3<float>& pMatrix) { mCalibrationMatrix = pMatrix; }
  void setOffset(const kvo::Vector3<float>& pOffset) { mOffset = pOffset; }
  std::uint32_t getCorrectPacketCheckCount() const { return mCorrectPacketCheckCount; }

  // Extractor log switch; opens or closes "qm_sampleextractor.log" to match.
  void setLogging(bool pEnabled);
  bool isLogging() const { return mLoggingEnabled; }
  void manageLoggingFile();
  bool isLogFileOpen() const { return mLogFile.is_open(); }
  // Writes mLogLine + CR LF to the log file (lost when none is open).
  void flushLogLine();
  // Appends "<time> <tag> <xxx> <yyy> <zzz> {x=.. y=.. z=..}\n" to mLogLine.
  void logSample(const CircularBuffer<unsigned char>& pInputBuffer, std::size_t pIndex,
                 const kvo::Vector3<float>& pSample);
  void logSample(const std::vector<unsigned char>& pInputBuffer, std::size_t pIndex, const kvo::Vector3<float>& pSample);

  // One extraction of the generation's packets (packetextractor.h): the
  // number of samples appended to each output; rProcessedBytes tells how many
  // bytes to drop from the front of the input. Null discard counters are
  // allowed. pEndOfStream: no byte follows the input (the end of a
  // recording), so the packets after the last whole block are decoded too.
  std::size_t extractPRE21(const CircularBuffer<unsigned char>& pInputBuffer, const RingOutputs& pOutputBuffers,
                           std::size_t& rProcessedBytes, std::size_t* pDiscardedInitialBytes,
                           std::size_t* pDiscardedBytes, bool pEndOfStream = false);
  std::size_t extractPRE21(const std::vector<unsigned char>& pInputBuffer, const VectorOutputs& pOutputBuffers,
                           std::size_t& rProcessedBytes, std::size_t* pDiscardedInitialBytes,
                           std::size_t* pDiscardedBytes, bool pEndOfStream = false);
  std::size_t extractPOST30(const CircularBuffer<unsigned char>& pInputBuffer, const RingOutputs& pOutputBuffers,
                            std::size_t& rProcessedBytes, std::size_t* pDiscardedInitialBytes,
                            std::size_t* pDiscardedBytes, bool pEndOfStream = false);
  std::size_t extractPOST30(const std::vector<unsigned char>& pInputBuffer, const VectorOutputs& pOutputBuffers,
                            std::size_t& rProcessedBytes, std::size_t* pDiscardedInitialBytes,
                            std::size_t* pDiscardedBytes, bool pEndOfStream = false);
  std::size_t extractPOST40(const CircularBuffer<unsigned char>& pInputBuffer, const RingOutputs& pOutputBuffers,
                            std::size_t& rProcessedBytes, std::size_t* pDiscardedInitialBytes,
                            std::size_t* pDiscardedBytes, bool pEndOfStream = false);
  std::size_t extractPOST40(const std::vector<unsigned char>& pInputBuffer, const VectorOutputs& pOutputBuffers,
                            std::size_t& rProcessedBytes, std::size_t* pDiscardedInitialBytes,
                            std::size_t* pDiscardedBytes, bool pEndOfStream = false);
  // POST30 packets as raw counts (0..4095), uncalibrated.
  std::size_t extractPackets(const CircularBuffer<unsigned char>& pInputBuffer, const RingOutputs& pOutputBuffers,
                             std::size_t& rProcessedBytes, std::size_t* pDiscardedInitialBytes,
                             std::size_t* pDiscardedBytes);

  float mInverseSensitivity;
  float mSensitivity;
  kvo::Matrix3<float> mCalibrationMatrix;
  std::uint32_t mCorrectPacketCheckCount;
  kvo::Vector3<float> mOffset;
  std::ofstream mLogFile;
  bool mLoggingEnabled;
  std::wstring mLogLine;
};

// Calibrated sample in m/s²: mInverseSensitivity * M * (raw - 2048 + offset).
// Input: a ring buffer or a vector of bytes (kvo::byteAt).
struct AccelerationDecoder {
  template <typename Input>
  static bool decode(const Input& pInput, std::size_t pIndex, kvo::Vector3<float>& rSample,
                     const QuillmeterExtractorBase& pExtractor) {
    unsigned x, y, z;
    kvo::readRawAxes(pInput, pIndex, x, y, z);
    const kvo::Vector3<float>& o = pExtractor.mOffset;
    const double c0 = static_cast<float>((static_cast<double>(o.x) + x) - 2048.0);
    const double c1 = static_cast<float>((static_cast<double>(o.y) + y) - 2048.0);
    const double c2 = static_cast<float>((static_cast<double>(o.z) + z) - 2048.0);
    const float* m = pExtractor.mCalibrationMatrix.m;
    const double f = pExtractor.mInverseSensitivity;
    rSample.x = static_cast<float>(static_cast<float>(m[0] * c0 + m[1] * c1 + m[2] * c2) * f);
    rSample.y = static_cast<float>(static_cast<float>(m[3] * c0 + m[4] * c1 + m[5] * c2) * f);
    rSample.z = static_cast<float>(static_cast<float>(m[6] * c0 + m[7] * c1 + m[8] * c2) * f);
    return true;
  }
};

// Raw counts as floats, no centring, no calibration.
struct PacketDecoder {
  static bool decode(const CircularBuffer<unsigned char>& pInputBuffer, std::size_t pIndex,
                     kvo::Vector3<float>& rSample) {
    unsigned x, y, z;
    kvo::readRawAxes(pInputBuffer, pIndex, x, y, z);
    rSample = kvo::Vector3<float>(static_cast<float>(x), static_cast<float>(y), static_cast<float>(z));
    return true;
  }
  static bool decode(const CircularBuffer<unsigned char>& pInputBuffer, std::size_t pIndex,
                     kvo::Vector3<float>& rSample, const QuillmeterExtractorBase&) {
    return decode(pInputBuffer, pIndex, rSample);
  }
};
