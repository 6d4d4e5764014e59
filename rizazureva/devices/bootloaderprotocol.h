// The sensors' boot-loader link, shared by the firmware uploader and the
// simulated sensors: the guard command that makes a restarted sensor's boot
// loader take over, its line rate, the framing of its packets and the size
// of the information block it sends after the guard.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace kvo {

// Sent unchanged at every attempt, within the boot loader's start-up window
// after the CBUS restart; answered by the acknowledge byte 0xAC.
inline constexpr std::array<std::uint8_t, 4> sBootLoaderGuardCommand = {0xB0, 0x07, 0x10, 0xAD};

inline constexpr unsigned long sBootLoaderBaudRate = 115200;

// First byte of every packet: 0xAA, byte count n, address high, address low,
// record type, n data bytes, the record's checksum.
inline constexpr std::uint8_t sBootLoaderPacketStart = 0xAA;

// Information block: 4 acknowledgement bytes, then the first 104 bytes of
// the device information (eight text fields).
inline constexpr std::size_t sBootLoaderInfoAckSize = 4;
inline constexpr std::size_t sBootLoaderInfoSize = 108;

}  // namespace kvo
