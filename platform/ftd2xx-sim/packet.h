// Sample packets of the Quillmeter family and the conversion of a physical
// acceleration into the raw counts a device sends.
#pragma once

#include <array>
#include <cstdint>

namespace qmsim {

// PRE21: alternating 8/0 marker in the tag nibble (firmware before 2.1);
// Checksum: 4-bit checksum of the data (later firmware).
enum class PacketGeneration { PRE21, Checksum };

// The generation a firmware version text ("V3.2") sends; texts without the
// letter-major-separator-minor form count as current firmware.
PacketGeneration generationForVersion(const char* pVersion, std::size_t pLength);

typedef std::array<std::uint8_t, 5> Packet;

// ((X >> 8) + (X & 0xFF) + (Y >> 8) + (Y & 0xFF) + (Z >> 8) + (Z & 0xFF)) mod 16.
std::uint8_t packetChecksum(std::uint16_t pX, std::uint16_t pY, std::uint16_t pZ);

// Packs three 12-bit values; pMarker chooses the PRE21 tag (8 or 0).
Packet encodePacket(std::uint16_t pX, std::uint16_t pY, std::uint16_t pZ, PacketGeneration pGeneration,
                    bool pMarker);

// The sensor's transfer: a = invS * M * (c + o - 2048) with the matrix M and
// the offset o of a raw calibration block; this inverts it.
class CountEncoder {
 public:
  // A block with a wrong check byte means identity and zero offset, as the
  // host decodes it.
  CountEncoder(float pSensitivity, const std::array<std::uint8_t, 16>& pCalibration);

  // Counts (0..4095, clamped) whose decoding gives the acceleration in m/s².
  std::array<std::uint16_t, 3> encode(const std::array<double, 3>& pAcceleration) const;

 private:
  double mSensitivity;
  double mInverse[3][3];
  double mOffset[3];
};

// Sensitivity (counts per m/s²) of a firmware part number; 5 g sensors' for
// unknown codes.
float sensitivityForPartNumber(const char* pPartNumber, std::size_t pLength);

}  // namespace qmsim
