#include "rizazureva/foundation/misc.h"

#include "rizazureva/foundation/misc_random.h"

#include <mutex>

namespace kvo {

namespace {

// The generator of the Microsoft C library (values 0..32767), which the
// range arithmetic of random() is written for; one per process, locked.
struct RandomState {
  std::mutex mMutex;
  std::uint32_t mSeed = 1;
};

RandomState& randomState() {
  static RandomState sState;
  return sState;
}

}  // namespace

void seedRandom(unsigned int pSeed) {
  RandomState& lState = randomState();
  std::lock_guard<std::mutex> lLock(lState.mMutex);
  lState.mSeed = pSeed;
}

int nextRandom() {
  RandomState& lState = randomState();
  std::lock_guard<std::mutex> lLock(lState.mMutex);
  lState.mSeed = lState.mSeed * 214013u + 2531011u;
  return static_cast<int>((lState.mSeed >> 16) & 0x7FFFu);
}

unsigned int Math<unsigned int>::random(unsigned int lo, unsigned int hi, unsigned int seed) {
  if (seed != 0) seedRandom(seed);
  const int r = nextRandom();
  const double lValue = static_cast<double>(lo) + (static_cast<double>(hi) - static_cast<double>(lo)) * r / 32768.0;
  return static_cast<unsigned int>(detail::low32(detail::truncToInt64(lValue)));
}

}  // namespace kvo
