/*
 * Measures how long and how often a piece of code runs, from pairs of start and stop calls. Each
 * pair updates the last duration and the count, while a rate window spanning many pairs yields a
 * figure about once a second. The static overloads look a counter up by name in one shared
 * registry and hold its lock throughout; the member versions take no lock themselves.
 */
#include "rizazureva/foundation/counter.h"

#include "rizazureva/foundation/log.h"

#include <boost/thread/recursive_mutex.hpp>

#include <atomic>
#include <chrono>
#include <limits>
#include <map>

namespace kvo {

namespace {

// The registry: every counter created so far, by name, and the lock that
// covers it and its counters during the static operations. Never destroyed,
// so threads still timing at exit find it intact.
struct Registry {
  std::map<std::wstring, Counter> mCounterMap;
  boost::recursive_mutex mCounterMutex;
};

Registry& registry() {
  static Registry* const sRegistry = new Registry;
  return *sRegistry;
}

// The steady clock never runs backwards, so setting the system time does not disturb a
// measurement.
std::int64_t steadyTicks() { return std::chrono::steady_clock::now().time_since_epoch().count(); }

// Initialised at compile time, so counters built during static initialisation can already read
// ticks.
std::atomic<Counter::TickSource> sTickSource{&steadyTicks};

double toMicroseconds(std::int64_t pTicks) {
  return static_cast<double>(pTicks) * 1e6 / static_cast<double>(Counter::getTickFrequency());
}

}  // namespace

// mStart copies mPreviousStart, which must therefore be declared before it in the class. The first
// start reports the time since construction as its start-to-start period.
Counter::Counter() : mPreviousStart(getTicks()), mStart(mPreviousStart) {}

Counter::Counter(const std::wstring& pName) : Identification(pName), mPreviousStart(getTicks()), mStart(mPreviousStart) {}

std::int64_t Counter::getTicks() { return sTickSource.load()(); }

std::int64_t Counter::getTickFrequency() {
  using Period = std::chrono::steady_clock::period;
  static_assert(Period::num == 1, "whole ticks per second");
  // Taken from the steady clock whatever source is set, so a replacement source must count in the
  // same unit.
  return static_cast<std::int64_t>(Period::den);
}

void Counter::setTickSource(TickSource pSource) { sTickSource.store(pSource ? pSource : &steadyTicks); }

void Counter::start() {
  const std::int64_t lNow = getTicks();
  mStart = lNow;
  mLastStartStartPeriod = toMicroseconds(lNow - mPreviousStart);
  mPreviousStart = lNow;
  // Opens a window only when none is running; later starts leave it alone until stop closes it.
  if (!mRateWindowOpen) {
    mRateStart = lNow;
    mRateStartCount = mCount;
    mRateWindowOpen = true;
  }
}

void Counter::stop() {
  ++mCount;
  mStop = getTicks();
  mLastStartStopPeriod = toMicroseconds(mStop - mStart);
  // A run of 50 microseconds gives 20000 per second; one too short for the clock gives infinity
  // rather than a division by zero.
  mExecRate = mLastStartStopPeriod == 0.0 ? std::numeric_limits<double>::infinity() : 1e6 / mLastStartStopPeriod;
  const std::int64_t lWindow = mStop - mRateStart;
  // The window closes at the first stop at least one second after it opened. mRate is the plain
  // number of stops in it, not divided by its length: 250 stops in 1.25 s give mRate 250 and
  // mRateTime 1250000.
  if (static_cast<double>(lWindow) / static_cast<double>(getTickFrequency()) >= 1.0) {
    mRateWindowOpen = false;
    mRate = static_cast<double>(static_cast<std::uint32_t>(mCount - mRateStartCount));
    mRateTime = toMicroseconds(lWindow);
  }
}

void Counter::printStatistics(unsigned int pEvery) {
  // Returns before the remainder below, which is undefined for a zero divisor.
  if (pEvery == 0) {
    KVO_ASSERT(pEvery > 0, "Error: the statistics interval must be at least 1.");
    return;
  }
  // With pEvery = 100 a line appears at counts 100, 200 and so on, and also while the count is
  // still 0.
  if (mCount % pEvery != 0) return;
  KVO_LOG_LINE(10, mId << L" " << L"Count=" << mCount << L"  " << L"Rate=" << mRate << L"/RateTime=" << mRateTime
                       << L"\u00B5s  " << L"ExecRate=" << mExecRate << L"/sec  " << L"LastStartStopPeriod="
                       << mLastStartStopPeriod << L"\u00B5s  " << L"LastStartStartPeriod=" << mLastStartStartPeriod
                       << L"\u00B5s  ");
}

void Counter::start(const std::wstring& pName) {
  Registry& rRegistry = registry();
  boost::recursive_mutex::scoped_lock lLock(rRegistry.mCounterMutex);
  // Searched first, so that a Counter is built only for a new name.
  auto lIt = rRegistry.mCounterMap.find(pName);
  if (lIt == rRegistry.mCounterMap.end()) lIt = rRegistry.mCounterMap.emplace(pName, Counter(pName)).first;
  lIt->second.start();
}

void Counter::stop(const std::wstring& pName) {
  Registry& rRegistry = registry();
  boost::recursive_mutex::scoped_lock lLock(rRegistry.mCounterMutex);
  std::map<std::wstring, Counter>& sCounterMap = rRegistry.mCounterMap;
  // The name must have been started before. A counter holds a single start time, so overlapping
  // runs under one name are measured from the latest start.
  KVO_ASSERT(sCounterMap.end () != sCounterMap.find (pName), "BUG");
  sCounterMap[pName].stop();
}

void Counter::dump(const std::wstring& pName, unsigned int pEvery) {
  Registry& rRegistry = registry();
  boost::recursive_mutex::scoped_lock lLock(rRegistry.mCounterMutex);
  std::map<std::wstring, Counter>& sCounterMap = rRegistry.mCounterMap;
  KVO_ASSERT(sCounterMap.end () != sCounterMap.find (pName), "BUG");
  // Printed under the lock, so the logged figures belong to the same moment.
  sCounterMap[pName].printStatistics(pEvery);
}

}  // namespace kvo
