// Test helper: identification records built from hand-written byte images,
// and checksummed sample packets.
#pragma once

#include "rizazureva/devices/quillmeterheader.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace fixtures {

// The 22-byte header image: "Quillmeter", 8 part-number bytes, 4 version
// bytes (shorter texts are NUL padded).
inline QuillmeterHeader header(const std::string& pPartNumber, const std::string& pVersion) {
  std::uint8_t lBytes[22] = {'Q', 'u', 'i', 'l', 'l', 'm', 'e', 't', 'e', 'r'};
  std::memcpy(lBytes + 10, pPartNumber.data(), pPartNumber.size() < 8 ? pPartNumber.size() : 8);
  std::memcpy(lBytes + 18, pVersion.data(), pVersion.size() < 4 ? pVersion.size() : 4);
  QuillmeterHeader lHeader;
  lHeader.fromBytes(lBytes);
  return lHeader;
}

// The 256-byte device information image: serial number at 56 (16 bytes),
// hardware part number at 96 (8 bytes), the other fields filled with text.
inline DeviceInfo deviceInfo(const std::string& pSerialNumber, const std::string& pHWPartNumber = "HW000001") {
  std::vector<std::uint8_t> lBytes(256, 0);
  std::memcpy(&lBytes[0], "INFO0001", 8);
  std::memcpy(&lBytes[16], "Quillmeter", 10);
  std::memcpy(&lBytes[56], pSerialNumber.data(), pSerialNumber.size() < 16 ? pSerialNumber.size() : 16);
  std::memcpy(&lBytes[96], pHWPartNumber.data(), pHWPartNumber.size() < 8 ? pHWPartNumber.size() : 8);
  DeviceInfo lInfo;
  lInfo.fromBytes(lBytes.data());
  return lInfo;
}

inline RawCalibrationMatrix calibration(const std::vector<std::uint8_t>& pBytes) {
  std::uint8_t lBytes[16] = {};
  for (std::size_t i = 0; i < 16 && i < pBytes.size(); ++i) lBytes[i] = pBytes[i];
  RawCalibrationMatrix lMatrix;
  lMatrix.fromBytes(lBytes);
  return lMatrix;
}

// All three records.
inline QuillmeterHeaderWrapper wrapper(const std::string& pPartNumber, const std::string& pVersion = "V3.2",
                                       const std::string& pSerialNumber = "QM0000042",
                                       const std::vector<std::uint8_t>& pCalibration = {}) {
  QuillmeterHeaderWrapper lWrapper;
  lWrapper.setHeader(header(pPartNumber, pVersion));
  lWrapper.setDeviceInfo(deviceInfo(pSerialNumber));
  lWrapper.setCalibrationMatrix(calibration(pCalibration));
  return lWrapper;
}

// The checksummed sample packet (firmware 3.0 on) of three 12-bit values.
inline std::vector<unsigned char> packet(unsigned x, unsigned y, unsigned z) {
  std::vector<unsigned char> b = {
      static_cast<unsigned char>(x >> 8), static_cast<unsigned char>(x & 0xFF), static_cast<unsigned char>(y >> 4),
      static_cast<unsigned char>(((y & 0x0F) << 4) | (z >> 8)), static_cast<unsigned char>(z & 0xFF)};
  const unsigned lChk = ((x >> 8) + (x & 0xFF) + (y >> 8) + (y & 0xFF) + (z >> 8) + (z & 0xFF)) & 0x0F;
  b[0] = static_cast<unsigned char>(b[0] | (lChk << 4));
  return b;
}

}  // namespace fixtures
