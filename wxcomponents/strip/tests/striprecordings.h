// Test helper of the strip view: generated recordings (the recording-file
// header image, then checksummed packets of known pseudo-random values),
// their decoded values computed without the reader, and a bound file device.
#pragma once

#include "rizazureva/acquisition/filequillmeterreader.h"
#include "rizazureva/acquisition/recordingfile.h"
#include "rizazureva/devices/sensordevice.h"
#include "rizazureva/foundation/unicode.h"
#include "rizazureva/testsupport/devicefixtures.h"

#include <boost/date_time/posix_time/posix_time.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace striptest {

typedef std::vector<unsigned char> Bytes;

// The start time written into version 4 headers.
inline boost::posix_time::ptime recordingStart() {
  return boost::posix_time::ptime(boost::gregorian::date(2014, 1, 15), boost::posix_time::time_duration(10, 22, 33));
}

// The raw 12-bit values of packet i: three slow sines of different
// amplitudes (periods of 13, 7 and 3 seconds at 8192 samples/s) with
// pseudo-random noise of +-63 counts.
inline void rawValues(std::uint64_t i, unsigned& x, unsigned& y, unsigned& z) {
  std::uint64_t h = i * 6364136223846793005ull + 1442695040888963407ull;
  h ^= h >> 29;
  h *= 0xbf58476d1ce4e5b9ull;
  h ^= h >> 32;
  const double t = static_cast<double>(i) / 8192.0;
  const double lTwoPi = 6.283185307179586;
  auto lCount = [](double v, std::uint64_t pNoise) {
    return static_cast<unsigned>(static_cast<int>(v) + static_cast<int>(pNoise & 0x7F) - 63);
  };
  x = lCount(2048.0 + 1500.0 * std::sin(lTwoPi * t / 13.0), h);
  y = lCount(2048.0 + 700.0 * std::sin(lTwoPi * t / 7.0), h >> 8);
  z = lCount(2048.0 + 250.0 * std::sin(lTwoPi * t / 3.0), h >> 16);
}

// The header image of a recording of pVersion (3 or 4).
inline Bytes headerImage(std::uint16_t pVersion, const std::string& pSerial = "QM0000042") {
  PennixFileAcquisitionHeader lHeader;
  lHeader.setVersion(pVersion);
  lHeader.setHeaderWrapper(fixtures::wrapper("73864209", "V3.2", pSerial));
  lHeader.setStartRecordingTime(recordingStart());
  std::uint32_t lSize = 0;
  const std::uint8_t* lImage = lHeader.createHeader(lSize);
  return Bytes(lImage, lImage + lSize);
}

// The raw stream of pPackets packets.
inline Bytes stream(std::uint64_t pPackets) {
  Bytes lBytes;
  lBytes.reserve(pPackets * 5);
  for (std::uint64_t i = 0; i < pPackets; ++i) {
    unsigned x, y, z;
    rawValues(i, x, y, z);
    const Bytes lPacket = fixtures::packet(x, y, z);
    lBytes.insert(lBytes.end(), lPacket.begin(), lPacket.end());
  }
  return lBytes;
}

// Writes a recording of pPackets packets to pPath.
inline bool writeRecording(const std::string& pPath, std::uint16_t pVersion, std::uint64_t pPackets,
                           const std::string& pSerial = "QM0000042") {
  std::FILE* lFile = std::fopen(pPath.c_str(), "wb");
  if (!lFile) return false;
  const Bytes lHeader = headerImage(pVersion, pSerial);
  bool lOk = std::fwrite(lHeader.data(), 1, lHeader.size(), lFile) == lHeader.size();
  const std::uint64_t lChunk = 1 << 16;
  for (std::uint64_t lFirst = 0; lOk && lFirst < pPackets; lFirst += lChunk) {
    const std::uint64_t lCount = std::min(lChunk, pPackets - lFirst);
    Bytes lBytes;
    lBytes.reserve(lCount * 5);
    for (std::uint64_t i = lFirst; i < lFirst + lCount; ++i) {
      unsigned x, y, z;
      rawValues(i, x, y, z);
      const Bytes lPacket = fixtures::packet(x, y, z);
      lBytes.insert(lBytes.end(), lPacket.begin(), lPacket.end());
    }
    lOk = std::fwrite(lBytes.data(), 1, lBytes.size(), lFile) == lBytes.size();
  }
  return std::fclose(lFile) == 0 && lOk;
}

// The decoded values of packet i (identity calibration, zero offset), as
// the recording tests compute them.
inline void decoded(const SensorDevice& pDevice, std::uint64_t i, float& x, float& y, float& z) {
  unsigned rx, ry, rz;
  rawValues(i, rx, ry, rz);
  const double f = pDevice.getInverseSensitivity();
  x = static_cast<float>(static_cast<float>(rx - 2048.0) * f);
  y = static_cast<float>(static_cast<float>(ry - 2048.0) * f);
  z = static_cast<float>(static_cast<float>(rz - 2048.0) * f);
}

// A file device on pPath; its reader is the device's own.
inline bool bindDevice(FilePennix& rDevice, const std::string& pPath) {
  rDevice.setPath(kvo::toUTF16(pPath));
  rDevice.initFromRetrievedPennixHeaderWrapper();
  return rDevice.isValid();
}

}  // namespace striptest
