/*
 * Turns physical accelerations into the 5-byte sample packets a device sends. The firmware version
 * text selects the packet generation and the part number selects the sensitivity. A CountEncoder,
 * built from that sensitivity and a calibration block, converts m/s² into 12-bit counts, which
 * encodePacket then packs with a tag nibble. The encoder holds the inverse computed at
 * construction, so a changed calibration needs a new encoder.
 */
#include "packet.h"

#include <cmath>
#include <cstring>
#include <string>

namespace qmsim {

PacketGeneration generationForVersion(const char* pVersion, std::size_t pLength) {
  // Letter, major number, one separator, minor number.
  std::size_t lPos = 1;
  // The first character and the separator are skipped unchecked. "V3.2" gives 0x0302 and sends
  // checksums; "V2.0" gives 0x0200, below 0x0201, and sends the marker.
  unsigned lMajor = 0, lMinor = 0;
  bool lHasMajor = false, lHasMinor = false;
  while (lPos < pLength && pVersion[lPos] >= '0' && pVersion[lPos] <= '9') {
    lMajor = lMajor * 10 + static_cast<unsigned>(pVersion[lPos++] - '0');
    lHasMajor = true;
  }
  ++lPos;
  while (lPos < pLength && pVersion[lPos] >= '0' && pVersion[lPos] <= '9') {
    lMinor = lMinor * 10 + static_cast<unsigned>(pVersion[lPos++] - '0');
    lHasMinor = true;
  }
  if (!lHasMajor || !lHasMinor) return PacketGeneration::Checksum;
  return ((lMajor << 8) | lMinor) < 0x0201 ? PacketGeneration::PRE21 : PacketGeneration::Checksum;
}

std::uint8_t packetChecksum(std::uint16_t pX, std::uint16_t pY, std::uint16_t pZ) {
  const unsigned lSum = (pX >> 8) + (pX & 0xFFu) + (pY >> 8) + (pY & 0xFFu) + (pZ >> 8) + (pZ & 0xFFu);
  return static_cast<std::uint8_t>(lSum & 0x0Fu);
}

Packet encodePacket(std::uint16_t pX, std::uint16_t pY, std::uint16_t pZ, PacketGeneration pGeneration,
                    bool pMarker) {
  // Higher bits would spill into the tag nibble or a neighbouring value. Three counts of 2048
  // (0x800) sum to 24, so the tag is 8 and the packet is 88 00 80 08 00.
  pX &= 0x0FFF;
  pY &= 0x0FFF;
  pZ &= 0x0FFF;
  const std::uint8_t lTag =
      pGeneration == PacketGeneration::Checksum ? packetChecksum(pX, pY, pZ) : (pMarker ? 0x8 : 0x0);
  Packet lPacket;
  lPacket[0] = static_cast<std::uint8_t>((lTag << 4) | (pX >> 8));
  lPacket[1] = static_cast<std::uint8_t>(pX & 0xFF);
  lPacket[2] = static_cast<std::uint8_t>(pY >> 4);
  lPacket[3] = static_cast<std::uint8_t>(((pY & 0x0F) << 4) | (pZ >> 8));
  lPacket[4] = static_cast<std::uint8_t>(pZ & 0xFF);
  return lPacket;
}

CountEncoder::CountEncoder(float pSensitivity, const std::array<std::uint8_t, 16>& pCalibration)
    : mSensitivity(pSensitivity) {
  double lMatrix[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  for (double& lOffset : mOffset) lOffset = 0.0;
  const unsigned lCheck = (pCalibration[12] + pCalibration[13] + pCalibration[14]) & 0xFFu;
  if (pCalibration[15] == lCheck) {
    // Each row holds three signed matrix bytes in steps of 1/1024 and the low byte of its offset;
    // the high byte sits at 12 + i. High 0x01 and low 0x80 make 384, an offset of 3 counts. An
    // entry differs from the identity by at most 0.125, so the diagonal outweighs the rest of its
    // row.
    for (int i = 0; i < 3; ++i) {
      for (int j = 0; j < 3; ++j)
        lMatrix[i][j] = static_cast<std::int8_t>(pCalibration[4 * i + j]) / 1024.0 + (i == j ? 1.0 : 0.0);
      const std::int16_t lRaw =
          static_cast<std::int16_t>(static_cast<std::uint16_t>((pCalibration[12 + i] << 8) | pCalibration[4 * i + 3]));
      mOffset[i] = lRaw / 128.0;
    }
  }
  // Inverse by cofactors; the matrix is close to the identity, never singular.
  const double (&m)[3][3] = lMatrix;
  const double lDet = m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) -
                      m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
                      m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
  mInverse[0][0] = (m[1][1] * m[2][2] - m[1][2] * m[2][1]) / lDet;
  mInverse[0][1] = (m[0][2] * m[2][1] - m[0][1] * m[2][2]) / lDet;
  mInverse[0][2] = (m[0][1] * m[1][2] - m[0][2] * m[1][1]) / lDet;
  mInverse[1][0] = (m[1][2] * m[2][0] - m[1][0] * m[2][2]) / lDet;
  mInverse[1][1] = (m[0][0] * m[2][2] - m[0][2] * m[2][0]) / lDet;
  mInverse[1][2] = (m[0][2] * m[1][0] - m[0][0] * m[1][2]) / lDet;
  mInverse[2][0] = (m[1][0] * m[2][1] - m[1][1] * m[2][0]) / lDet;
  mInverse[2][1] = (m[0][1] * m[2][0] - m[0][0] * m[2][1]) / lDet;
  mInverse[2][2] = (m[0][0] * m[1][1] - m[0][1] * m[1][0]) / lDet;
}

std::array<std::uint16_t, 3> CountEncoder::encode(const std::array<double, 3>& pAcceleration) const {
  std::array<std::uint16_t, 3> lCounts;
  for (int i = 0; i < 3; ++i) {
    double lCentred = 0.0;
    for (int j = 0; j < 3; ++j) lCentred += mInverse[i][j] * pAcceleration[j] * mSensitivity;
    // With identity and zero offset, 9.80665 m/s² at 26.805626 counts per m/s² gives 262.87 +
    // 2048, rounded to 2311.
    double lCount = std::round(lCentred - mOffset[i] + 2048.0);
    if (lCount < 0.0) lCount = 0.0;
    if (lCount > 4095.0) lCount = 4095.0;
    lCounts[i] = static_cast<std::uint16_t>(lCount);
  }
  return lCounts;
}

float sensitivityForPartNumber(const char* pPartNumber, std::size_t pLength) {
  const std::string lCode(pPartNumber, pLength);
  static const char* const s18g[] = {"73864115", "73864143", "62795194", "73864192"};
  static const char* const s2g[] = {"73866911", "73864168", "73864209"};
  for (const char* lEntry : s18g)
    if (lCode == lEntry) return 8.350662f;
  for (const char* lEntry : s2g)
    if (lCode == lEntry) return 62.629963f;
  return 26.805626f;
}

}  // namespace qmsim
