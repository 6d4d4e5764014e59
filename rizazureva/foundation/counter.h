// Named stopwatches for repeated operations. A counter counts its stops,
// measures start-to-stop and start-to-start periods, derives an execution
// rate and counts the stops in rate windows of at least one second.
// Counters live in a process-wide registry reached through the static
// start, stop and dump, which may be called from any thread:
//
//   kvo::Counter::start(L"notify");
//   ...
//   kvo::Counter::stop(L"notify");
//   kvo::Counter::dump(L"notify", 50);   // one log line every 50 stops
//
// Times are ticks of std::chrono::steady_clock (signed 64-bit); periods are
// in microseconds.
#pragma once

#include "rizazureva/foundation/identification.h"

#include <cstdint>
#include <string>

namespace kvo {

struct Counter : public Identification {
  // Source of the tick readings; replaceable for tests.
  using TickSource = std::int64_t (*)();

  Counter();
  explicit Counter(const std::wstring& pName);

  void start();
  void stop();
  // Writes the statistics line to the log when mCount is a multiple of
  // pEvery (pEvery 0 is refused with a report).
  void printStatistics(unsigned int pEvery);

  static void start(const std::wstring& pName);
  static void stop(const std::wstring& pName);
  static void dump(const std::wstring& pName, unsigned int pEvery);

  // The current tick reading and the number of ticks per second.
  static std::int64_t getTicks();
  static std::int64_t getTickFrequency();
  // Replaces the tick source (ticks keep getTickFrequency per second);
  // nullptr restores the steady clock.
  static void setTickSource(TickSource pSource);

  std::uint32_t mCount = 0;
  double mRate = 0.0;                   // stops in the last closed rate window
  double mRateTime = 0.0;               // length of that window, µs
  double mLastStartStopPeriod = 0.0;    // µs
  double mLastStartStartPeriod = 0.0;   // µs
  std::int64_t mPreviousStart;          // ticks
  std::int64_t mStart;                  // ticks
  std::int64_t mStop = 0;               // ticks
  std::int64_t mRateStart = 0;          // ticks
  double mExecRate = 0.0;               // executions per second
  bool mRateWindowOpen = false;
  std::uint32_t mRateStartCount = 0;    // mCount when the rate window opened
};

}  // namespace kvo
