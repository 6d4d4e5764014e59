// The firmware part numbers of the USBKite sensors, in three scale groups of
// two, with each group's sensitivity in millivolts per g. Shared by the
// device-access library (identification and scaling) and the simulated
// sensors, which default to the first entry.
#pragma once

#include <cstddef>
#include <cstring>

namespace usbkite {

struct FirmwarePartNumber {
  const char* mText;      // eight ASCII digits
  unsigned mSensitivity;  // mV per g of the scale group
};

// Group 1: 5 g sensors, 321 mV/g; group 2: 18 g, 100 mV/g; group 3: 2 g,
// 750 mV/g.
inline constexpr FirmwarePartNumber sFirmwarePartNumbers[6] = {
    {"73864126", 321}, {"73864185", 321},  //
    {"73864143", 100}, {"73864192", 100},  //
    {"73864168", 750}, {"73864209", 750},
};
inline constexpr std::size_t sFirmwarePartNumberLength = 8;

// The entry whose eight characters equal pText exactly, or null.
inline const FirmwarePartNumber* findFirmwarePartNumber(const char* pText) {
  for (const FirmwarePartNumber& rEntry : sFirmwarePartNumbers)
    if (std::memcmp(rEntry.mText, pText, sFirmwarePartNumberLength) == 0) return &rEntry;
  return nullptr;
}

// Counts per m/s² of a group: s × 0.8192 counts per mV / 9.81 (m/s² per g),
// rounded to float.
inline float countsPerMetrePerSecondSquared(unsigned pSensitivity) {
  return static_cast<float>(pSensitivity * 0.8192 / 9.81);
}

}  // namespace usbkite
