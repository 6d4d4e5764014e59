// Numeric helpers: type limits (used as unset and no-index marks), constants,
// rounding half away from zero, tolerant comparison, logarithms and
// power-of-two helpers. Float arithmetic is done in double and rounded to
// float where stated.
#pragma once

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

namespace kvo {

// The largest value of T. sMAX<std::size_t>() is the "no index" answer of
// index look-ups and an unlimited count.
template <typename T>
constexpr T sMAX() {
  return std::numeric_limits<T>::max();
}

namespace detail {

// Conversions toward zero with the x86 results for values out of range and
// NaN (the "integer indefinite" value), which C++ leaves undefined.
inline std::int64_t truncToInt64(double pValue) {
  if (!(pValue >= -9223372036854775808.0 && pValue < 9223372036854775808.0)) return INT64_MIN;
  return static_cast<std::int64_t>(pValue);
}

inline std::int32_t truncToInt32(double pValue) {
  if (!(pValue > -2147483649.0 && pValue < 2147483648.0)) return INT32_MIN;
  return static_cast<std::int32_t>(pValue);
}

inline std::int32_t low32(std::int64_t pValue) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(pValue) & 0xFFFFFFFFu));
}

inline double halfAwayCorrection(double pValue) { return pValue > 0.0 ? 0.5 : -0.5; }

}  // namespace detail

template <typename T>
struct Math;

template <>
struct Math<float> {
  static float lowest() { return -FLT_MAX; }
  static float highest() { return FLT_MAX; }
  static float epsilon() { return FLT_EPSILON; }
  static float zeroTolerance() { return 1e-6f; }
  static float standardGravity() { return 9.80665f; }
  static float pi() {
    static const float sPi = static_cast<float>(4.0 * static_cast<double>(static_cast<float>(std::atan(1.0))));
    return sPi;
  }
  static float twoPi() {
    static const float sTwoPi = pi() + pi();
    return sTwoPi;
  }
  static float degreeToRadianFactor() {
    static const float sFactor = static_cast<float>(static_cast<double>(pi()) / 180.0);
    return sFactor;
  }

  static float abs(float x) { return static_cast<float>(std::fabs(static_cast<double>(x))); }
  static float ceil(float x) { return static_cast<float>(std::ceil(static_cast<double>(x))); }
  static float floor(float x) { return static_cast<float>(std::floor(static_cast<double>(x))); }
  static float pow(float x, float y) { return static_cast<float>(std::pow(static_cast<double>(x), static_cast<double>(y))); }
  static float sin(float x) { return static_cast<float>(std::sin(static_cast<double>(x))); }
  static float sqrt(float x) { return static_cast<float>(std::sqrt(static_cast<double>(x))); }

  static int roundToInt(float x) {
    return detail::truncToInt32(static_cast<double>(x) + detail::halfAwayCorrection(x));
  }
  static unsigned int roundToUnsigned(float x) {
    const double lValue = static_cast<double>(x) + detail::halfAwayCorrection(x);
    return static_cast<unsigned int>(detail::low32(detail::truncToInt64(lValue)));
  }
  static float roundToMultiple(float pValue, float pStep) {
    const float lQuotient = static_cast<float>(static_cast<double>(pValue) / static_cast<double>(pStep));
    const int lMultiple =
        detail::truncToInt32(static_cast<double>(lQuotient) + detail::halfAwayCorrection(lQuotient));
    return static_cast<float>(static_cast<double>(pStep) * lMultiple);
  }
  static float roundToDecimals(float x, unsigned int n) {
    const float lPower = static_cast<float>(std::pow(10.0, static_cast<double>(n) + 1.0));
    float y = x * lPower;
    y = (x >= 0.0f || std::isnan(x)) ? y + 5.0f : y - 5.0f;
    y = y / 10.0f;
    y = std::trunc(y);
    return y / static_cast<float>(std::pow(10.0, static_cast<double>(n)));
  }
  static float degreeToRadian(int pDegrees) { return degreeToRadianFactor() * static_cast<float>(pDegrees); }

  static bool isEqual(float a, float b) {
    const float lDifference = std::fabs(a - b);
    const float lTolerance = 1e-5f;
    if (lDifference < lTolerance) return true;
    const float lMax = std::fabs(a) > std::fabs(b) ? std::fabs(a) : std::fabs(b);
    return lDifference <= lMax * lTolerance;
  }

  static float log2(float x) {
    static const double sLn2 = std::log(2.0);
    return static_cast<float>(std::log(static_cast<double>(x)) / sLn2);
  }
  static float log10(float x) {
    static const double sLn10 = std::log(10.0);
    return static_cast<float>(std::log(static_cast<double>(x)) / sLn10);
  }
};

template <>
struct Math<double> {
  static double lowest() { return -DBL_MAX; }
  static double highest() { return DBL_MAX; }
  static double epsilon() { return DBL_EPSILON; }
  static double pi() {
    static const double sPi = 4.0 * std::atan(1.0);
    return sPi;
  }
  static double twoPi() {
    static const double sTwoPi = 2.0 * pi();
    return sTwoPi;
  }

  static double ceil(double x) { return std::ceil(x); }
  static double sin(double x) { return std::sin(x); }

  static bool isInfinite(double x) {
    std::uint64_t lBits;
    std::memcpy(&lBits, &x, sizeof lBits);
    return (lBits & 0x7FF0000000000000ull) == 0x7FF0000000000000ull && (lBits & 0x000FFFFFFFFFFFFFull) == 0;
  }
  static bool isNaN(double x) {
    std::uint64_t lBits;
    std::memcpy(&lBits, &x, sizeof lBits);
    return (lBits & 0x7FF0000000000000ull) == 0x7FF0000000000000ull && (lBits & 0x000FFFFFFFFFFFFFull) != 0;
  }

  static int roundToInt(double x) { return detail::low32(detail::truncToInt64(x + detail::halfAwayCorrection(x))); }
  // The nearest integer as an unsigned 32-bit value (so -1.2 gives 4294967295).
  static double roundToUnsigned(double x) {
    return static_cast<double>(
        static_cast<unsigned int>(detail::low32(detail::truncToInt64(x + detail::halfAwayCorrection(x)))));
  }
  static double roundToMultiple(double pValue, double pStep) {
    const double lQuotient = pValue / pStep;
    const int lMultiple = detail::truncToInt32(lQuotient + detail::halfAwayCorrection(lQuotient));
    return pStep * lMultiple;
  }

  static bool isEqual(double a, double b, double pTolerance) {
    const double lDifference = std::fabs(a - b);
    if (lDifference < pTolerance) return true;
    const double lMax = std::fabs(a) > std::fabs(b) ? std::fabs(a) : std::fabs(b);
    return lDifference <= pTolerance * lMax;
  }

  static double log10(double x) {
    static const double sLn10 = std::log(10.0);
    return std::log(x) / sLn10;
  }
};

template <>
struct Math<int> {
  static int lowest() { return INT_MIN; }
  static int highest() { return INT_MAX; }

  static int abs(int x) { return detail::truncToInt32(std::fabs(static_cast<double>(x))); }
  static int pow(int x, int y) {
    return detail::truncToInt32(std::pow(static_cast<double>(x), static_cast<double>(y)));
  }
  static int sqrt(int x) { return detail::truncToInt32(std::sqrt(static_cast<double>(x))); }
};

template <>
struct Math<unsigned int> {
  static unsigned int lowest() { return 0u; }
  // Also the "no index" mark and an unlimited count.
  static unsigned int highest() { return UINT_MAX; }

  // The integral part of the decimal logarithm, exact for every n; 0 for 0.
  static unsigned int log10(unsigned int n) {
    unsigned int lResult = 0;
    while (n >= 10u) {
      n /= 10u;
      ++lResult;
    }
    return lResult;
  }
  // The smallest k with 2^k >= n (32 for n above 2^31).
  static unsigned int ceilLog2(unsigned int n) {
    unsigned int k = 0;
    std::uint64_t p = 1;
    while (p < n) {
      p <<= 1;
      ++k;
    }
    return k;
  }
  static bool isPowerOfTwo(unsigned int n) { return n >= 2u && (n & (n - 1u)) == 0u; }

  // lo + (hi - lo) * r / 32768 with r from the process-wide generator
  // (0..32767); a non-zero seed reseeds it first.
  static unsigned int random(unsigned int lo, unsigned int hi, unsigned int seed);
};

}  // namespace kvo
