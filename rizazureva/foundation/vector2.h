// Two-component vector value type. Arithmetic is component by component in
// T; int arithmetic wraps in 32 bits. Equality compares the stored bytes, so
// +0 and -0 differ for floating-point vectors.
#pragma once

#include "rizazureva/foundation/log.h"
#include "rizazureva/foundation/misc.h"

#include <boost/serialization/nvp.hpp>

#include <cmath>
#include <cstring>
#include <type_traits>

namespace kvo {

namespace detail {

// Wrapping arithmetic for signed integers (done in the unsigned type), plain
// arithmetic for everything else.
template <typename T>
inline T wrapAdd(T a, T b) {
  if constexpr (std::is_integral_v<T> && std::is_signed_v<T>) {
    using U = std::make_unsigned_t<T>;
    return static_cast<T>(static_cast<U>(a) + static_cast<U>(b));
  } else {
    return static_cast<T>(a + b);
  }
}

template <typename T>
inline T wrapSub(T a, T b) {
  if constexpr (std::is_integral_v<T> && std::is_signed_v<T>) {
    using U = std::make_unsigned_t<T>;
    return static_cast<T>(static_cast<U>(a) - static_cast<U>(b));
  } else {
    return static_cast<T>(a - b);
  }
}

template <typename T>
inline T wrapMul(T a, T b) {
  if constexpr (std::is_integral_v<T> && std::is_signed_v<T>) {
    using U = std::make_unsigned_t<T>;
    return static_cast<T>(static_cast<U>(a) * static_cast<U>(b));
  } else {
    return static_cast<T>(a * b);
  }
}

template <typename T>
inline bool sameBytes(const T& a, const T& b) {
  return std::memcmp(&a, &b, sizeof(T)) == 0;
}

template <typename T>
inline bool isNaNValue(T pValue) {
  if constexpr (std::is_floating_point_v<T>) {
    return std::isnan(pValue);
  } else {
    (void)pValue;
    return false;
  }
}

}  // namespace detail

template <typename T>
struct Vector2 {
  T x;
  T y;

  // Both components 0.
  Vector2() : x(T(0)), y(T(0)) {}
  Vector2(T pX, T pY) : x(pX), y(pY) {}

  static const Vector2& zero() {
    static const Vector2 sZero(T(0), T(0));
    return sZero;
  }
  static const Vector2& lowest() {
    static const Vector2 sLowest(Math<T>::lowest(), Math<T>::lowest());
    return sLowest;
  }

  // An index above 1 is reported and yields y.
  T& operator[](unsigned int i) {
    KVO_ASSERT(i <= 1, "");
    return i == 0 ? x : y;
  }
  const T& operator[](unsigned int i) const {
    KVO_ASSERT(i <= 1, "");
    return i == 0 ? x : y;
  }

  Vector2 operator+(const Vector2& v) const { return Vector2(detail::wrapAdd(x, v.x), detail::wrapAdd(y, v.y)); }
  Vector2 operator-(const Vector2& v) const { return Vector2(detail::wrapSub(x, v.x), detail::wrapSub(y, v.y)); }
  Vector2 operator-(T s) const { return Vector2(detail::wrapSub(x, s), detail::wrapSub(y, s)); }
  Vector2 operator*(const Vector2& v) const { return Vector2(detail::wrapMul(x, v.x), detail::wrapMul(y, v.y)); }
  Vector2 operator*(T s) const { return Vector2(detail::wrapMul(x, s), detail::wrapMul(y, s)); }

  // A divisor equal to 0 (either sign) gives the highest value of T in both
  // components; otherwise the components are multiplied by 1 / s in T.
  Vector2 operator/(T s) const {
    static_assert(std::is_floating_point_v<T>, "guarded division is for floating-point vectors");
    if (s == T(0)) return Vector2(Math<T>::highest(), Math<T>::highest());
    const T r = T(1) / s;
    return Vector2(x * r, y * r);
  }
  // Unguarded component-wise division.
  Vector2 operator/(const Vector2& v) const {
    static_assert(std::is_floating_point_v<T>, "component division is for floating-point vectors");
    return Vector2(x / v.x, y / v.y);
  }

  void operator+=(const Vector2& v) {
    x = detail::wrapAdd(x, v.x);
    y = detail::wrapAdd(y, v.y);
  }
  void operator-=(const Vector2& v) {
    x = detail::wrapSub(x, v.x);
    y = detail::wrapSub(y, v.y);
  }

  bool operator==(const Vector2& v) const { return detail::sameBytes(x, v.x) && detail::sameBytes(y, v.y); }
  bool operator!=(const Vector2& v) const { return !(*this == v); }

  T getSquaredLength() const { return detail::wrapAdd(detail::wrapMul(x, x), detail::wrapMul(y, y)); }

  // int: the square root of the squared length, truncated; a squared length
  // beyond 32 bits is taken exactly and the result limited to INT_MAX.
  // float: the single-precision square root.
  T getLength() const {
    if constexpr (std::is_same_v<T, int>) {
      const std::uint64_t lSquared = static_cast<std::uint64_t>(static_cast<std::int64_t>(x) * x) +
                                     static_cast<std::uint64_t>(static_cast<std::int64_t>(y) * y);
      if (lSquared <= static_cast<std::uint64_t>(INT_MAX)) return Math<int>::sqrt(static_cast<int>(lSquared));
      const double lRoot = std::sqrt(static_cast<double>(lSquared));
      return lRoot >= static_cast<double>(INT_MAX) ? INT_MAX : static_cast<int>(lRoot);
    } else {
      static_assert(std::is_floating_point_v<T>, "length is for int and floating-point vectors");
      return static_cast<T>(std::sqrt(static_cast<double>(getSquaredLength())));
    }
  }

  // Scales to length 1 and returns the former length; a length not above
  // 1e-6 (or NaN) gives (0, 0) and 0.
  T normalize() {
    static_assert(std::is_floating_point_v<T>, "normalize is for floating-point vectors");
    const T l = getLength();
    if (!(l > T(1e-6))) {
      x = T(0);
      y = T(0);
      return T(0);
    }
    const T r = T(1) / l;
    x *= r;
    y *= r;
    return l;
  }
  Vector2 getNormalized() const {
    Vector2 lCopy(*this);
    lCopy.normalize();
    return lCopy;
  }

  Vector2 getMaximum(const Vector2& v) const { return Vector2(x < v.x ? v.x : x, y < v.y ? v.y : y); }

  template <class Archive>
  void serialize(Archive& ar, const unsigned int /*pVersion*/) {
    ar& boost::serialization::make_nvp("x", x);
    ar& boost::serialization::make_nvp("y", y);
  }
};

}  // namespace kvo
