// The process-wide pseudo-random generator with the range 0..32767
// (RAND_MAX of the platform the system's arithmetic was written for).
#pragma once

namespace kvo {

constexpr int sRandomMax = 32767;

void seedRandom(unsigned int pSeed);
// The next value, 0..sRandomMax; safe to call from any thread.
int nextRandom();

}  // namespace kvo
