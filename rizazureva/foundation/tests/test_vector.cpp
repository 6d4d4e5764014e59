/*
 * Checks vector and 3x3 matrix arithmetic, comparison, indexing, shared constants and archive
 * storage against values worked out by hand. Several tests walk a table of inputs and expected
 * results, with SCOPED_TRACE naming the row that fails. The fixture raises the global
 * kvo::sDebugLevel to 10 before each test, since the index reports that LogTail collects no longer
 * appear at 9. Matrix results go through expectMatrix, which compares all nine elements, while
 * roundTrip carries a vector through narrow and wide archives and back.
 */
#include "rizazureva/foundation/vector3.h"

#include "rizazureva/testsupport/values_support.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <limits>

using kvo::Matrix3;
using kvo::Vector2;
using kvo::Vector3;
using values_test::LogTail;

namespace {

class VectorTest : public ::testing::Test {
 protected:
  // The level is global, so it is set before each test and put back to 0 after it; the index test
  // lowers it to 9 halfway and must not affect others.
  void SetUp() override { kvo::sDebugLevel = 10; }
  void TearDown() override { kvo::sDebugLevel = 0; }
};

TEST_F(VectorTest, FloatLengthAndNormalize) {
  struct Case {
    float x, y;
    float squared, length;   // before normalize
    // normalize() divides by the length and returns it: (3, 4) has length sqrt(25) = 5 and becomes
    // (0.6, 0.8). A length of 1e-7 is treated as zero, so the vector becomes (0, 0) and the result
    // is 0, although getLength() still answers 1e-7.
    float nx, ny, result;    // after normalize
  } const lCases[] = {
      {3.0f, 4.0f, 25.0f, 5.0f, 0.6f, 0.8f, 5.0f},
      {0.0f, -2.0f, 4.0f, 2.0f, 0.0f, -1.0f, 2.0f},
      {1e-7f, 0.0f, 1e-14f, 1e-7f, 0.0f, 0.0f, 0.0f},
      {0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f},
  };
  for (const Case& c : lCases) {
    SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
    Vector2<float> v(c.x, c.y);
    EXPECT_FLOAT_EQ(v.getSquaredLength(), c.squared);
    EXPECT_FLOAT_EQ(v.getLength(), c.length);
    const Vector2<float> lNormalized = v.getNormalized();
    EXPECT_FLOAT_EQ(v.x, c.x) << "getNormalized must not change the vector";
    EXPECT_FLOAT_EQ(v.normalize(), c.result);
    EXPECT_FLOAT_EQ(v.x, c.nx);
    EXPECT_FLOAT_EQ(v.y, c.ny);
    EXPECT_EQ(lNormalized, v);
  }
  // Ordered comparisons with NaN are false, so a bare "length below the limit" test would let NaN
  // through; the result must be the zero vector all the same.
  Vector2<float> lNaN(std::nanf(""), 1.0f);
  EXPECT_EQ(lNaN.normalize(), 0.0f);
  EXPECT_EQ(lNaN, Vector2<float>(0.0f, 0.0f));
}

// A zero divisor gives the largest finite value in each component and drops the sign: -2 / 0 is
// +FLT_MAX, not -FLT_MAX. The row with -0.0 expects the same, as -0.0 == 0.0.
TEST_F(VectorTest, GuardedDivisionByScalar) {
  struct Case {
    float x, y, divisor, rx, ry;
  } const lCases[] = {
      {1.0f, -2.0f, 0.0f, FLT_MAX, FLT_MAX},
      {1.0f, -2.0f, -0.0f, FLT_MAX, FLT_MAX},
      {2.0f, 4.0f, 2.0f, 1.0f, 2.0f},
      {-3.0f, 6.0f, -3.0f, 1.0f, -2.0f},
  };
  for (const Case& c : lCases) {
    SCOPED_TRACE(c.divisor);
    const Vector2<float> r = Vector2<float>(c.x, c.y) / c.divisor;
    EXPECT_FLOAT_EQ(r.x, c.rx);
    EXPECT_FLOAT_EQ(r.y, c.ry);
  }
  const Vector2<float> lNaN = Vector2<float>(1.0f, 2.0f) / std::nanf("");
  EXPECT_TRUE(std::isnan(lNaN.x) && std::isnan(lNaN.y));

  const Vector3<double> d = Vector3<double>(1.0, 2.0, -3.0) / 0.0;
  EXPECT_EQ(d.x, DBL_MAX);
  EXPECT_EQ(d.y, DBL_MAX);
  EXPECT_EQ(d.z, DBL_MAX);
  Vector3<float> f(1.0f, -2.0f, 3.0f);
  f /= 0.0f;
  EXPECT_EQ(f.x, FLT_MAX);
  EXPECT_EQ(f.y, FLT_MAX);
  EXPECT_EQ(f.z, FLT_MAX);
  f = Vector3<float>(2.0f, 4.0f, 8.0f);
  f /= 4.0f;
  EXPECT_EQ(f.x, 0.5f);
  EXPECT_EQ(f.z, 2.0f);

  // The vector division is not guarded.
  const Vector2<double> q = Vector2<double>(1.0, 4.0) / Vector2<double>(0.0, 2.0);
  EXPECT_TRUE(std::isinf(q.x));
  EXPECT_EQ(q.y, 2.0);
}

TEST_F(VectorTest, IntLengthAndWrapping) {
  struct Case {
    // 65536 squared is 2^32, so getLength() has to sum the squares in more than 32 bits. For
    // INT_MIN twice the sum is 2^62 + 2^62 = 2^63, one above the largest signed 64-bit value, and
    // the root, about 3.04e9, is cut to INT_MAX.
    int x, y, length;
  } const lCases[] = {
      {3, 4, 5},
      {2, 3, 3},  // sqrt(13), truncated
      {-6, -8, 10},
      {0, 0, 0},
      {65536, 0, 65536},            // squared length beyond 32 bits
      {INT_MIN, INT_MIN, INT_MAX},  // limited
  };
  for (const Case& c : lCases) {
    SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
    EXPECT_EQ(Vector2<int>(c.x, c.y).getLength(), c.length);
  }
  EXPECT_EQ(Vector2<int>(3, 4).getSquaredLength(), 25);
  // 2^32 has only zeros in its low 32 bits, so a squared length of 0 does not prove that an int
  // vector is zero.
  EXPECT_EQ(Vector2<int>(65536, 0).getSquaredLength(), 0) << "squared length wraps in 32 bits";

  // Plain int overflow is undefined in C++, yet sums and differences of int vectors are expected
  // to wrap: INT_MAX + 1 gives INT_MIN, and INT_MIN - 1 gives INT_MAX.
  EXPECT_EQ(Vector2<int>(INT_MAX, 0) + Vector2<int>(1, 0), Vector2<int>(INT_MIN, 0));
  EXPECT_EQ(Vector2<int>(INT_MIN, 5) - Vector2<int>(1, 2), Vector2<int>(INT_MAX, 3));
  EXPECT_EQ(Vector2<int>(10, 20) - 5, Vector2<int>(5, 15));
  Vector2<int> v(1, 2);
  v += Vector2<int>(3, 4);
  EXPECT_EQ(v, Vector2<int>(4, 6));
}

TEST_F(VectorTest, FloatArithmetic) {
  const Vector2<float> a(1.0f, 2.0f), b(3.0f, -4.0f);
  EXPECT_EQ(a + b, Vector2<float>(4.0f, -2.0f));
  EXPECT_EQ(a - b, Vector2<float>(-2.0f, 6.0f));
  EXPECT_EQ(a * b, Vector2<float>(3.0f, -8.0f));
  EXPECT_EQ(a * 2.0f, Vector2<float>(2.0f, 4.0f));
  Vector2<float> c = a;
  c += b;
  c -= a;
  EXPECT_EQ(c, b);

  Vector3<float> v(1.0f, 2.0f, 3.0f);
  v += Vector3<float>(1.0f, 1.0f, 1.0f);
  v *= 2.0f;
  EXPECT_EQ(v.x, 4.0f);
  EXPECT_EQ(v.z, 8.0f);
  const Vector3<float> w = (v - 1.0f) * 0.5f - Vector3<float>(1.0f, 1.0f, 1.0f);
  EXPECT_EQ(w.x, 0.5f);
  EXPECT_EQ(w.y, 1.5f);
  EXPECT_EQ(w.z, 2.5f);
}

TEST_F(VectorTest, EqualityComparesStoredBytes) {
  // 0.0 and -0.0 are equal as numbers but differ in the sign bit, so the vectors differ. Code that
  // wants numeric equality cannot use these operators.
  EXPECT_TRUE(Vector2<float>(0.0f, 0.0f) != Vector2<float>(-0.0f, 0.0f));
  EXPECT_FALSE(Vector2<float>(0.0f, 0.0f) == Vector2<float>(-0.0f, 0.0f));
  const float lNaN = std::numeric_limits<float>::quiet_NaN();
  EXPECT_TRUE(Vector2<float>(lNaN, 1.0f) == Vector2<float>(lNaN, 1.0f));
  EXPECT_TRUE(Vector2<int>(1, 2) == Vector2<int>(1, 2));
  EXPECT_TRUE(Vector2<int>(1, 2) != Vector2<int>(2, 1));
  EXPECT_TRUE(Vector3<double>(0.0, 0.0, 0.0) != Vector3<double>(0.0, 0.0, -0.0));
  EXPECT_FALSE(Vector3<double>(1.0, 2.0, 3.0) != Vector3<double>(1.0, 2.0, 3.0));
}

TEST_F(VectorTest, IndexOperatorsReportIndexAboveLimit) {
  Vector2<float> v(1.0f, 2.0f);
  {
    LogTail lLog;
    EXPECT_EQ(v[0], 1.0f);
    EXPECT_EQ(v[1], 2.0f);
    EXPECT_EQ(lLog.text(), "");
  }
  {
    LogTail lLog;
    EXPECT_EQ(v[2], 2.0f) << "an index above the limit stays inside the vector";
    EXPECT_EQ(lLog.asserts("i <= 1"), 1);
  }
  Vector2<unsigned int> u(7u, 9u);
  u[1] = 4u;
  EXPECT_EQ(u.y, 4u);

  Vector3<float> w(1.0f, 2.0f, 3.0f);
  const Vector3<float>& cw = w;
  {
    LogTail lLog;
    w[2] = 5.0f;
    EXPECT_EQ(cw[2], 5.0f);
    EXPECT_EQ(lLog.text(), "");
  }
  {
    LogTail lLog;
    // Both accesses are brought back to index 2: the read of 3 through the const operator and the
    // write to 7 through the other one. Each is reported once, which makes two.
    EXPECT_EQ(cw[3], 5.0f);
    w[7] = 6.0f;
    EXPECT_EQ(w.z, 6.0f);
    EXPECT_EQ(lLog.asserts("i <= 2"), 2);
  }
  // Below level 10 the index is still limited, so w[3] reads z, but nothing is logged.
  kvo::sDebugLevel = 9;
  LogTail lQuiet;
  EXPECT_EQ(w[3], 6.0f);
  EXPECT_EQ(lQuiet.text(), "");
}

TEST_F(VectorTest, MaximumAndSharedConstants) {
  EXPECT_EQ(Vector2<unsigned int>(1u, 7u).getMaximum(Vector2<unsigned int>(5u, 2u)), Vector2<unsigned int>(5u, 7u));
  // As a signed number 0x80000000 would be negative and lose to 1, so the comparison has to be
  // unsigned.
  EXPECT_EQ(Vector2<unsigned int>(0x80000000u, 0u).getMaximum(Vector2<unsigned int>(1u, 0u)).x, 0x80000000u);

  EXPECT_EQ(Vector2<unsigned int>::lowest(), Vector2<unsigned int>::zero());
  EXPECT_EQ(Vector2<int>::lowest(), Vector2<int>(INT_MIN, INT_MIN));
  EXPECT_EQ(Vector2<float>::lowest(), Vector2<float>(-FLT_MAX, -FLT_MAX));
  EXPECT_EQ(Vector2<double>::zero(), Vector2<double>(0.0, 0.0));
  EXPECT_EQ(&Vector2<float>::zero(), &Vector2<float>::zero());

  EXPECT_FALSE(Vector3<double>::invalid() != Vector3<double>(-DBL_MAX, -DBL_MAX, -DBL_MAX));
  EXPECT_FALSE(Vector3<double>::invalid() != Vector3<double>::lowest());
  // invalid() and lowest() hold equal values in separate objects, so a comparison by value cannot
  // tell an invalid vector from the lowest one.
  EXPECT_NE(&Vector3<double>::invalid(), &Vector3<double>::lowest());
  EXPECT_TRUE(Vector3<double>::invalid() != Vector3<double>::zero());
  EXPECT_EQ(Vector3<float>::highest().y, FLT_MAX);
  EXPECT_EQ(Vector3<float>::lowest().z, -FLT_MAX);
  EXPECT_EQ(Vector3<double>::highest().x, DBL_MAX);
  EXPECT_EQ(Vector3<float>::zero().x, 0.0f);
}

void expectMatrix(const Matrix3<float>& a, const float (&e)[9], float pTolerance) {
  for (unsigned int i = 0; i < 9; ++i) EXPECT_NEAR(a.get(i / 3, i % 3), e[i], pTolerance) << "element " << i;
}

TEST_F(VectorTest, MatrixConstructionAndAccess) {
  const float lZero[9] = {0, 0, 0, 0, 0, 0, 0, 0, 0};
  const float lIdentity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  // The flag asks for zeros: true gives the zero matrix and false the identity. setIdentity()
  // below takes it in the same sense.
  expectMatrix(Matrix3<float>(true), lZero, 0.0f);
  expectMatrix(Matrix3<float>(false), lIdentity, 0.0f);
  expectMatrix(Matrix3<float>::identity(), lIdentity, 0.0f);
  expectMatrix(Matrix3<float>::zero(), lZero, 0.0f);

  Matrix3<float> m(true);
  m.at(1, 2) = 5.0f;
  EXPECT_EQ(m[1][2], 5.0f);
  EXPECT_EQ(m.m[5], 5.0f) << "row-major";
  m[2][0] = 7.0f;
  EXPECT_EQ(m.get(2, 0), 7.0f);
  EXPECT_EQ(m.get(9, 9), m.get(2, 2)) << "indices above 2 stay inside the matrix";
  m.setIdentity(false);
  expectMatrix(m, lIdentity, 0.0f);
  m.setIdentity(true);
  expectMatrix(m, lZero, 0.0f);
}

TEST_F(VectorTest, MatrixTimesVector) {
  Matrix3<float> m(true);
  const float lValues[9] = {1, 2, 3, 4, 5, 6, 7, 8, 10};
  for (unsigned int i = 0; i < 9; ++i) m.m[i] = lValues[i];
  // Rows times the vector: 1 - 2 + 6 = 5, 4 - 5 + 12 = 11, 7 - 8 + 20 = 19. Using columns instead
  // would give x = 1 - 4 + 14 = 11.
  const Vector3<float> r = m * Vector3<float>(1.0f, -1.0f, 2.0f);
  EXPECT_EQ(r.x, 5.0f);
  EXPECT_EQ(r.y, 11.0f);
  EXPECT_EQ(r.z, 19.0f);
  const Vector3<float> lSame = Matrix3<float>::identity() * Vector3<float>(0.25f, -3.0f, 1e6f);
  EXPECT_FALSE(lSame != Vector3<float>(0.25f, -3.0f, 1e6f));
}

TEST_F(VectorTest, MatrixInverse) {
  const float lIdentity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  const float lZero[9] = {0, 0, 0, 0, 0, 0, 0, 0, 0};
  expectMatrix(Matrix3<float>::identity().getInverse(), lIdentity, 0.0f);

  // A general matrix: A * inverse(A) is the identity.
  Matrix3<float> a(true);
  const float lValues[9] = {2, -1, 0, -1, 2, -1, 0, -1, 2};
  for (unsigned int i = 0; i < 9; ++i) a.m[i] = lValues[i];
  const Matrix3<float> lInverse = a.getInverse();
  EXPECT_NEAR(lInverse.get(0, 1), 0.5f, 1e-6f);
  EXPECT_NEAR(lInverse.get(0, 0), 0.75f, 1e-6f);
  for (unsigned int c = 0; c < 3; ++c) {
    const Vector3<float> lColumn = a * Vector3<float>(lInverse.get(0, c), lInverse.get(1, c), lInverse.get(2, c));
    for (unsigned int r = 0; r < 3; ++r) EXPECT_NEAR(lColumn[r], r == c ? 1.0f : 0.0f, 1e-6f);
  }

  struct Case {
    const char* name;
    float diagonal[3];
    // The determinant's size alone does not decide: 1e-7 beside entries of 1 counts as singular,
    // while 1e-9 from three entries of 1e-3 does not, as it is simply their product.
    bool singular;
  } const lCases[] = {
      {"determinant 1e-7 with unit rows", {1.0f, 1.0f, 1e-7f}, true},
      {"zero matrix", {0.0f, 0.0f, 0.0f}, true},
      {"small but healthy entries, determinant 1e-9", {1e-3f, 1e-3f, 1e-3f}, false},
      {"small entries, determinant 1e-6", {0.01f, 0.01f, 0.01f}, false},
      {"large and unit rows", {1000.0f, 1.0f, 1.0f}, false},
  };
  for (const Case& c : lCases) {
    SCOPED_TRACE(c.name);
    Matrix3<float> m(true);
    for (unsigned int i = 0; i < 3; ++i) m.at(i, i) = c.diagonal[i];
    LogTail lLog;
    const Matrix3<float> lResult = m.getInverse();
    if (c.singular) {
      // A singular matrix yields the zero matrix and one log entry, not an exception, so a caller
      // has to look at the result.
      expectMatrix(lResult, lZero, 0.0f);
      EXPECT_EQ(lLog.count("singular"), 1);
    } else {
      for (unsigned int i = 0; i < 3; ++i) EXPECT_NEAR(lResult.get(i, i), 1.0f / c.diagonal[i], 1e-5f / c.diagonal[i]);
      EXPECT_EQ(lLog.text(), "");
    }
  }

  // Two equal rows scaled far from 1 are still singular.
  Matrix3<float> lRank2(true);
  const float lRows[9] = {1e-3f, 2e-3f, 3e-3f, 2e-3f, 4e-3f, 6e-3f, 1e-3f, 0.0f, 1e-3f};
  for (unsigned int i = 0; i < 9; ++i) lRank2.m[i] = lRows[i];
  expectMatrix(lRank2.getInverse(), lZero, 0.0f);
}

template <typename T>
void roundTrip(const Vector2<T>& pValue) {
  const std::string lNarrow = values_test::saveNarrow(pValue, "v");
  EXPECT_EQ(values_test::elementNames(lNarrow), (std::vector<std::string>{"v", "x", "y"})) << lNarrow;
  Vector2<T> lBack(T(0), T(0));
  values_test::loadNarrow(lNarrow, "v", lBack);
  // Byte equality makes this strict: 0.1f must come back to the last bit, and -0.0 must keep its
  // sign.
  EXPECT_EQ(lBack, pValue);

  const std::wstring lWide = values_test::saveWide(pValue, "v");
  EXPECT_EQ(values_test::elementNames(values_test::narrowed(lWide)), (std::vector<std::string>{"v", "x", "y"}));
  Vector2<T> lWideBack(T(0), T(0));
  values_test::loadWide(lWide, "v", lWideBack);
  EXPECT_EQ(lWideBack, pValue);
}

TEST_F(VectorTest, ArchiveRoundTrip) {
  roundTrip(Vector2<int>(INT_MIN, 42));
  roundTrip(Vector2<unsigned int>(UINT_MAX, 7u));
  roundTrip(Vector2<float>(-FLT_MAX, 0.1f));
  roundTrip(Vector2<float>(-0.0f, 1e-30f));
  roundTrip(Vector2<double>(0.1, -DBL_MAX));
}

TEST_F(VectorTest, ArchiveFixtureElementOrder) {
  // A literal text pins the stored form independently of the writer that roundTrip also uses: x
  // comes before y, and a whole number without a decimal point loads as a float.
  const std::string lXml = values_test::fixture(
      "<v class_id=\"0\" tracking_level=\"0\" version=\"0\">\n"
      "\t<x>-3</x>\n"
      "\t<y>2.5</y>\n"
      "</v>");
  Vector2<float> v(0.0f, 0.0f);
  values_test::loadNarrow(lXml, "v", v);
  EXPECT_EQ(v, Vector2<float>(-3.0f, 2.5f));

  Vector2<float> w(0.0f, 0.0f);
  values_test::loadWide(std::wstring(lXml.begin(), lXml.end()), "v", w);
  EXPECT_EQ(w, v);
}

}  // namespace
