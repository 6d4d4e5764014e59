// Four floats in one SIMD register (the GCC and clang vector extension),
// loaded from and stored to any float address.
#pragma once

#include <cstring>

namespace nspvec {

typedef float Vec4 __attribute__((vector_size(16)));

inline Vec4 load4(const float* p) {
  Vec4 v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

inline void store4(float* p, Vec4 v) { std::memcpy(p, &v, sizeof v); }

}  // namespace nspvec
