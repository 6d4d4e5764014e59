// Three-component vector value type and the 3 x 3 matrix (row-major) that
// the sample decoding applies as calibration.
#pragma once

#include "rizazureva/foundation/vector2.h"

#include <cmath>
#include <cstddef>
#include <type_traits>

namespace kvo {

template <typename T>
struct Vector3 {
  T x;
  T y;
  T z;

  // Every component 0.
  Vector3() : x(T(0)), y(T(0)), z(T(0)) {}
  Vector3(T pX, T pY, T pZ) : x(pX), y(pY), z(pZ) {}

  static const Vector3& zero() {
    static const Vector3 sZero(T(0), T(0), T(0));
    return sZero;
  }
  static const Vector3& lowest() {
    static const Vector3 sLowest(Math<T>::lowest(), Math<T>::lowest(), Math<T>::lowest());
    return sLowest;
  }
  static const Vector3& highest() {
    static const Vector3 sHighest(Math<T>::highest(), Math<T>::highest(), Math<T>::highest());
    return sHighest;
  }
  // The unset-point mark: the value of lowest.
  static const Vector3& invalid() {
    static const Vector3 sInvalid(lowest());
    return sInvalid;
  }

  // An index above 2 is reported and yields z.
  T& operator[](unsigned int i) {
    KVO_ASSERT(i <= 2, "");
    return i == 0 ? x : (i == 1 ? y : z);
  }
  T operator[](unsigned int i) const {
    KVO_ASSERT(i <= 2, "");
    return i == 0 ? x : (i == 1 ? y : z);
  }

  Vector3 operator+(const Vector3& v) const { return Vector3(x + v.x, y + v.y, z + v.z); }
  Vector3 operator-(const Vector3& v) const { return Vector3(x - v.x, y - v.y, z - v.z); }
  Vector3 operator-(T s) const { return Vector3(x - s, y - s, z - s); }
  Vector3 operator*(T s) const { return Vector3(x * s, y * s, z * s); }

  // A divisor equal to 0 (either sign) gives the highest value of T in every
  // component; otherwise the components are multiplied by 1 / s in T.
  Vector3 operator/(T s) const {
    Vector3 lResult(*this);
    lResult /= s;
    return lResult;
  }

  void operator+=(const Vector3& v) {
    x += v.x;
    y += v.y;
    z += v.z;
  }
  void operator*=(T s) {
    x *= s;
    y *= s;
    z *= s;
  }
  void operator/=(T s) {
    static_assert(std::is_floating_point_v<T>, "guarded division is for floating-point vectors");
    if (s == T(0)) {
      x = y = z = Math<T>::highest();
      return;
    }
    const T r = T(1) / s;
    x *= r;
    y *= r;
    z *= r;
  }

  bool operator==(const Vector3& v) const {
    return detail::sameBytes(x, v.x) && detail::sameBytes(y, v.y) && detail::sameBytes(z, v.z);
  }
  bool operator!=(const Vector3& v) const { return !(*this == v); }
};

// Nine elements in row-major order; element (row, column) is m[row * 3 +
// column]. Row and column indices above 2 are taken as 2.
template <typename T>
struct Matrix3 {
  T m[9];

  // pZero set: all elements 0; clear: the identity.
  explicit Matrix3(bool pZero) { setIdentity(pZero); }

  static Matrix3 zero() {
    static const Matrix3 sZero(true);
    return sZero;
  }
  static Matrix3 identity() {
    static const Matrix3 sIdentity(false);
    return sIdentity;
  }

  // pZero set: all elements 0; clear: the identity.
  void setIdentity(bool pZero) {
    for (std::size_t i = 0; i < 9; ++i) m[i] = T(0);
    if (!pZero) m[0] = m[4] = m[8] = T(1);
  }

  T* operator[](unsigned int pRow) { return m + 3 * limit(pRow); }
  const T* operator[](unsigned int pRow) const { return m + 3 * limit(pRow); }
  T& at(unsigned int pRow, unsigned int pColumn) { return m[3 * limit(pRow) + limit(pColumn)]; }
  T get(unsigned int pRow, unsigned int pColumn) const { return m[3 * limit(pRow) + limit(pColumn)]; }

  // Matrix times column vector.
  Vector3<T> operator*(const Vector3<T>& v) const {
    Vector3<T> lResult;
    for (unsigned int i = 0; i < 3; ++i) {
      lResult[i] = static_cast<T>(static_cast<double>(get(i, 0)) * v[0] + static_cast<double>(get(i, 1)) * v[1] +
                                  static_cast<double>(get(i, 2)) * v[2]);
    }
    return lResult;
  }

  // The adjugate divided by the determinant. The matrix counts as singular
  // when |det| is not above 1e-6 times the cube of its scale (for the scale
  // of the identity: |det| <= 1e-6), so small but healthy elements still
  // invert; a singular matrix gives the zero matrix and a warning in the log.
  Matrix3 getInverse() const {
    const T c00 = cof(1, 1, 2, 2, 1, 2, 2, 1);
    const T c01 = cof(0, 2, 2, 1, 0, 1, 2, 2);
    const T c02 = cof(0, 1, 1, 2, 0, 2, 1, 1);
    const T c10 = cof(1, 2, 2, 0, 1, 0, 2, 2);
    const T c11 = cof(0, 0, 2, 2, 0, 2, 2, 0);
    const T c12 = cof(0, 2, 1, 0, 0, 0, 1, 2);
    const T c20 = cof(1, 0, 2, 1, 1, 1, 2, 0);
    const T c21 = cof(0, 1, 2, 0, 0, 0, 2, 1);
    const T c22 = cof(0, 0, 1, 1, 0, 1, 1, 0);
    const T d = static_cast<T>(static_cast<double>(get(0, 0)) * c00 + static_cast<double>(get(0, 1)) * c10 +
                               static_cast<double>(get(0, 2)) * c20);
    // The scale of the matrix: the root mean square row length (1 for
    // the identity), so the test does not depend on the unit of the elements.
    double lSquaredSum = 0.0;
    for (std::size_t i = 0; i < 9; ++i) lSquaredSum += static_cast<double>(m[i]) * m[i];
    const double lScale = std::sqrt(lSquaredSum / 3.0);
    if (std::fabs(static_cast<double>(d)) <= 1e-6 * lScale * lScale * lScale) {
      KVO_LOG(10, L"Warning: the matrix is singular, its inverse is set to zero");
      return zero();
    }
    const T r = static_cast<T>(1.0 / static_cast<double>(d));
    Matrix3 lResult(true);
    const T lAdjugate[9] = {c00, c01, c02, c10, c11, c12, c20, c21, c22};
    for (std::size_t i = 0; i < 9; ++i) lResult.m[i] = lAdjugate[i] * r;
    return lResult;
  }

 private:
  static unsigned int limit(unsigned int pIndex) { return pIndex > 2 ? 2 : pIndex; }

  // m(a, b) * m(c, d) - m(e, f) * m(g, h), rounded to T once.
  T cof(unsigned int a, unsigned int b, unsigned int c, unsigned int d, unsigned int e, unsigned int f,
        unsigned int g, unsigned int h) const {
    return static_cast<T>(static_cast<double>(get(a, b)) * get(c, d) - static_cast<double>(get(e, f)) * get(g, h));
  }
};

}  // namespace kvo
