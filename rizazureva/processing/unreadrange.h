// The unread samples that several inputs of one unit hold in common, by
// absolute sample number, for units that combine their inputs sample for
// sample (RMS, module).
#pragma once

#include "rizazureva/processing/channels.h"
#include "rizazureva/processing/processingunit.h"

#include <cstddef>
#include <cstdint>

namespace kvo {

// Unread range of a connected input: [mFirst, mEnd) in the absolute numbers
// of its output (modular).
struct UnreadRange {
  std::uint32_t mFirst = 0;
  std::uint32_t mEnd = 0;
  std::uint32_t size() const { return mEnd - mFirst; }
};

// Whether absolute number a lies after b (modular: less than 2^31 ahead).
inline bool isAfter(std::uint32_t a, std::uint32_t b) { return static_cast<std::int32_t>(a - b) > 0; }

// The number of samples that the connected inputs among pInputs all hold
// unread, from the same absolute number on. Inputs out of step are brought
// into step first: an input whose unread samples begin before the latest
// first unread sample of the others drops those leading samples (logged for
// pUnit), since no other input has their partners. Null entries and
// unconnected inputs are left out; 0 when none is connected.
std::uint32_t alignUnreadInputs(InputChannel* const* pInputs, std::size_t pCount, const ProcessingUnit& pUnit);

}  // namespace kvo
