// Which packets of a stretch of a recorded stream, read from any position,
// are the stream's own 5-byte packets. A stray byte in the stream (a fault
// on the line while recording) moves every later packet off the packet grid
// of the stream's start, and a slowly varying signal read across two packets
// passes the 4-bit packet check now and then, for a few packets in a row.
// So a stretch finds its packets where it reads, and trusts a packet only
// inside a row of good packets: with sStretchLeadPackets of the row before
// it and sStretchRunPackets from it on (the stream's start and end bound a
// row as well). The packets next to stray bytes are not trusted: one that
// holds stray bytes, or a few read across them, may pass the check.
//
//   const kvo::StretchBytes lBytes{lBuffer, kvo::PacketCheck::Checksum, lPhase, lAtStart, lAtEnd};
//   std::size_t lBegin, lEnd;
//   for (std::size_t lAt = lFrom; kvo::findTrustedPackets(lBytes, lAt, lBegin, lEnd); lAt = lEnd)
//     ...decode the packets of lBuffer[lBegin, lEnd)...
#pragma once

#include <cstddef>
#include <vector>

namespace kvo {

// The packet check of the generation: the checksum nibble (firmware 3.0 on)
// or the marker nibble alternating 8 / 0 (before 2.1).
enum class PacketCheck { Checksum, Marker };

constexpr std::size_t sStretchLeadPackets = 20;
constexpr std::size_t sStretchRunPackets = 20;

// The bytes read for a stretch.
struct StretchBytes {
  const std::vector<unsigned char>& mBytes;
  PacketCheck mCheck;
  // The phase (offset modulo 5 in mBytes) that the stream is known to have:
  // it wins where two phases pass alike (a signal that hardly changes).
  std::size_t mPreferred;
  // mBytes begins at the stream's first byte, ends at its last one.
  bool mStreamStarts;
  bool mStreamEnds;
};

// How many whole packets in a row from pOffset pass the check, counted up to
// pLimit.
std::size_t packetRun(const std::vector<unsigned char>& pBytes, std::size_t pOffset, PacketCheck pCheck,
                      std::size_t pLimit);

// The first trusted packets at or after pFrom, whole packets from rBegin to
// rEnd: the first trusted offset (of those of the four phases after it that
// are trusted too, the one whose row reaches furthest, on a tie the
// preferred phase) and the trusted rest of its row. False when there is none.
bool findTrustedPackets(const StretchBytes& pBytes, std::size_t pFrom, std::size_t& rBegin, std::size_t& rEnd);

}  // namespace kvo
