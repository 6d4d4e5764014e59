/*
 * Pins the numeric results of the Math templates for float, double, int and unsigned int, and
 * checks the shared random source behind them. Most tests feed literal inputs or a small table of
 * cases through one function and compare with exact results, so a change in rounding, tie-breaking
 * or overflow behaviour shows up as a changed value. The tests keep no state between them and can
 * run in any order. The random tests check ranges and repeatability rather than particular values,
 * and the last one draws from the generator in four threads at once.
 */
#include "rizazureva/foundation/misc.h"
#include "rizazureva/foundation/misc_random.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <thread>
#include <vector>

namespace {

using kvo::Math;

TEST(MathConstants, ExactValues) {
  EXPECT_EQ(Math<float>::lowest(), -FLT_MAX);
  EXPECT_EQ(Math<double>::highest(), DBL_MAX);
  EXPECT_EQ(Math<int>::lowest(), INT_MIN);
  EXPECT_EQ(Math<unsigned int>::highest(), 4294967295u);
  // Widening a float to double is exact, so these long literals spell out the one float that is
  // expected; even its nearest neighbour would fail.
  EXPECT_EQ(static_cast<double>(Math<float>::pi()), 3.1415927410125732);
  EXPECT_EQ(static_cast<double>(Math<float>::twoPi()), 6.2831854820251465);
  EXPECT_EQ(Math<double>::pi(), 3.141592653589793);
  EXPECT_EQ(Math<double>::twoPi(), 6.283185307179586);
  EXPECT_EQ(static_cast<double>(Math<float>::degreeToRadianFactor()), 0.01745329238474369);
  EXPECT_EQ(static_cast<double>(Math<float>::standardGravity()), 9.806650161743164);
  EXPECT_EQ(static_cast<double>(Math<float>::zeroTolerance()), 9.999999974752427e-07);
  EXPECT_EQ(static_cast<double>(Math<float>::epsilon()), 1.1920928955078125e-07);
  EXPECT_EQ(kvo::sMAX<std::size_t>(), std::numeric_limits<std::size_t>::max());
}

TEST(MathRounding, RoundToIntHalvesAwayFromZero) {
  const struct {
    double mIn;
    int mOut;
  } lCases[] = {{2.5, 3}, {-2.5, -3}, {0.4, 0}, {-0.4, 0}, {0.0, 0}, {1.4999999, 1}, {-1.5, -2}};
  for (const auto& c : lCases) {
    EXPECT_EQ(Math<double>::roundToInt(c.mIn), c.mOut) << c.mIn;
    // Narrowing keeps each case on its side of the half: 1.4999999 becomes about 1.49999988f and
    // must still round to 1.
    EXPECT_EQ(Math<float>::roundToInt(static_cast<float>(c.mIn)), c.mOut) << c.mIn;
  }
  // The largest float below one half stays 0 (the correction is added in double).
  EXPECT_EQ(Math<float>::roundToInt(0.49999997f), 0);
}

TEST(MathRounding, OutOfRangeConversionsArePinned) {
  // Float to int: INT_MIN; double to int: low 32 bits of the 64-bit conversion.
  EXPECT_EQ(Math<float>::roundToInt(3.0e9f), INT_MIN);
  EXPECT_EQ(Math<float>::roundToInt(-3.0e9f), INT_MIN);
  EXPECT_EQ(Math<float>::roundToInt(std::nanf("")), INT_MIN);
  // 4294967301 is 2^32 + 5, so its low 32 bits are 5.
  EXPECT_EQ(Math<double>::roundToInt(4294967296.0 + 5.0), 5);
  EXPECT_EQ(Math<double>::roundToInt(1.0e300), 0);
  EXPECT_EQ(Math<double>::roundToInt(std::nan("")), 0);
  // Rounding comes before the conversion to unsigned: -0.4 rounds to 0, while -1.2 rounds to -1
  // and wraps to 2^32 - 1. The double version gives its result as a whole-numbered double.
  EXPECT_EQ(Math<double>::roundToUnsigned(-0.4), 0.0);
  EXPECT_EQ(Math<double>::roundToUnsigned(-1.2), 4294967295.0);
  EXPECT_EQ(Math<double>::roundToUnsigned(2.5), 3.0);
  EXPECT_EQ(Math<float>::roundToUnsigned(2.5f), 3u);
  EXPECT_EQ(Math<float>::roundToUnsigned(-1.2f), 4294967295u);
  // The positive counterpart of INT_MIN does not fit an int, so callers can get a negative result
  // from abs.
  EXPECT_EQ(Math<int>::abs(INT_MIN), INT_MIN);
  EXPECT_EQ(Math<int>::abs(-7), 7);
  // The root is cut, not rounded up (4.12 gives 4); a root without a real value and a power too
  // large for int both come out as INT_MIN.
  EXPECT_EQ(Math<int>::sqrt(17), 4);
  EXPECT_EQ(Math<int>::sqrt(-1), INT_MIN);
  EXPECT_EQ(Math<int>::pow(2, 10), 1024);
  EXPECT_EQ(Math<int>::pow(10, 12), INT_MIN);
}

// The quotient is rounded with halves away from zero, then scaled back: 7.4 / 2 = 3.7 gives 4 and
// so 8, -7 / 2 = -3.5 gives -4 and so -8, 6.9 / 2 = 3.45 gives 3 and so 6.
TEST(MathRounding, RoundToMultiple) {
  EXPECT_EQ(Math<double>::roundToMultiple(7.4, 2.0), 8.0);
  EXPECT_EQ(Math<double>::roundToMultiple(-7.0, 2.0), -8.0);
  EXPECT_EQ(Math<double>::roundToMultiple(0.0, 2.0), 0.0);
  EXPECT_EQ(Math<double>::roundToMultiple(6.9, 2.0), 6.0);
  EXPECT_EQ(Math<float>::roundToMultiple(7.4f, 2.0f), 8.0f);
  EXPECT_EQ(Math<float>::roundToMultiple(0.26f, 0.1f), 0.3f);
}

// The float nearest 1.005 lies just below it, yet 1.01 is expected: its product with 100 rounds to
// 100.5 in single precision and then to 101, whereas the exact product would stay under the half.
TEST(MathRounding, RoundToDecimals) {
  const struct {
    float mIn;
    unsigned mDecimals;
    float mOut;
  } lCases[] = {{2.345f, 2, 2.35f}, {-2.345f, 2, -2.35f}, {1.005f, 2, 1.01f}, {0.125f, 2, 0.13f},
                {1.0049f, 2, 1.0f}, {2.5f, 0, 3.0f},      {-2.5f, 0, -3.0f}};
  for (const auto& c : lCases) EXPECT_EQ(Math<float>::roundToDecimals(c.mIn, c.mDecimals), c.mOut) << c.mIn;
}

// Near zero the absolute difference decides, so 0 and 0.00002 differ. For large values the
// relative one does: 0.9 in 100000 is accepted, 3 in 100000 is not. NaN equals nothing, itself
// included.
TEST(MathComparison, FloatIsEqualAbsoluteThenRelative) {
  EXPECT_TRUE(Math<float>::isEqual(1.0f, 1.000001f));
  EXPECT_FALSE(Math<float>::isEqual(0.0f, 0.00002f));
  EXPECT_TRUE(Math<float>::isEqual(100000.0f, 100000.9f));
  EXPECT_FALSE(Math<float>::isEqual(100000.0f, 100003.0f));
  EXPECT_FALSE(Math<float>::isEqual(std::nanf(""), std::nanf("")));
  EXPECT_FALSE(Math<float>::isEqual(1.0f, std::nanf("")));
}

// The one tolerance serves both tests: 0.5 in 1000 is a relative 0.0005 and passes, 2 in 1000 is
// about 0.002 and fails.
TEST(MathComparison, DoubleIsEqualWithGivenTolerance) {
  EXPECT_TRUE(Math<double>::isEqual(1000.0, 1000.5, 0.001));
  EXPECT_FALSE(Math<double>::isEqual(0.0, 0.002, 0.001));
  EXPECT_TRUE(Math<double>::isEqual(0.0, 0.0009, 0.001));
  EXPECT_FALSE(Math<double>::isEqual(1000.0, 1002.0, 0.001));
}

TEST(MathClassification, InfinityAndNaN) {
  EXPECT_TRUE(Math<double>::isInfinite(std::numeric_limits<double>::infinity()));
  EXPECT_TRUE(Math<double>::isInfinite(-std::numeric_limits<double>::infinity()));
  EXPECT_FALSE(Math<double>::isInfinite(std::nan("")));
  EXPECT_FALSE(Math<double>::isInfinite(DBL_MAX));
  EXPECT_TRUE(Math<double>::isNaN(std::nan("")));
  EXPECT_TRUE(Math<double>::isNaN(-std::nan("")));
  EXPECT_FALSE(Math<double>::isNaN(std::numeric_limits<double>::infinity()));
}

TEST(MathLogarithms, FloatingPoint) {
  EXPECT_FLOAT_EQ(Math<float>::log2(1024.0f), 10.0f);
  EXPECT_FLOAT_EQ(Math<float>::log10(1000.0f), 3.0f);
  EXPECT_DOUBLE_EQ(Math<double>::log10(1.0e-3), -3.0);
}

// The cases sit on both sides of the powers of ten, where a floating-point logarithm can slip:
// 999999999 becomes 1000000000 as a float, but must give 8. Zero is pinned to 0.
TEST(MathLogarithms, UnsignedLog10IsTheExactIntegerLogarithm) {
  const struct {
    unsigned mIn;
    unsigned mOut;
  } lCases[] = {{0, 0},        {1, 0},          {9, 0},          {10, 1},         {999, 2},
                {1000, 3},     {10000, 4},      {99999, 4},      {1000000, 6},    {999999999, 8},
                {1000000000, 9}, {4294967295u, 9}};
  for (const auto& c : lCases) EXPECT_EQ(Math<unsigned int>::log10(c.mIn), c.mOut) << c.mIn;
}

// The result is the smallest exponent whose power reaches the input: 5 needs 8 = 2^3. Above 2^31
// it is 32, which is no valid shift count for a 32-bit value.
TEST(MathPowersOfTwo, CeilLog2AndIsPowerOfTwo) {
  const struct {
    unsigned mIn;
    unsigned mOut;
  } lCases[] = {{0, 0},     {1, 0},     {2, 1},          {3, 2},           {5, 3},         {8, 3},
                {1024, 10}, {1025, 11}, {0x80000000u, 31}, {0x80000001u, 32}, {0xFFFFFFFFu, 32}};
  for (const auto& c : lCases) EXPECT_EQ(Math<unsigned int>::ceilLog2(c.mIn), c.mOut) << c.mIn;

  EXPECT_FALSE(Math<unsigned int>::isPowerOfTwo(0));
  // 1 is not accepted here, although it is 2^0.
  EXPECT_FALSE(Math<unsigned int>::isPowerOfTwo(1));
  EXPECT_TRUE(Math<unsigned int>::isPowerOfTwo(2));
  EXPECT_FALSE(Math<unsigned int>::isPowerOfTwo(6));
  EXPECT_TRUE(Math<unsigned int>::isPowerOfTwo(0x80000000u));
}

TEST(MathRandom, RangeSeedAndDeterminism) {
  // An empty range answers its lower bound; otherwise the upper bound is excluded, so the range 3
  // to 9 below yields 3 to 8.
  EXPECT_EQ(Math<unsigned int>::random(5, 5, 123), 5u);
  const unsigned lFirst = Math<unsigned int>::random(0, 10, 77);
  EXPECT_EQ(Math<unsigned int>::random(0, 10, 77), lFirst);
  for (int i = 0; i < 2000; ++i) {
    const unsigned lValue = Math<unsigned int>::random(3, 9, 0);
    EXPECT_GE(lValue, 3u);
    EXPECT_LT(lValue, 9u);
  }
  for (int i = 0; i < 2000; ++i) {
    const int lRaw = kvo::nextRandom();
    EXPECT_GE(lRaw, 0);
    EXPECT_LE(lRaw, kvo::sRandomMax);
  }
}

TEST(MathRandom, SafeFromSeveralThreads) {
  std::vector<std::thread> lThreads;
  for (int t = 0; t < 4; ++t)
    lThreads.emplace_back([]() {
      // A failing ASSERT leaves just this lambda, ending the draws of its own thread.
      for (int i = 0; i < 10000; ++i) ASSERT_LE(kvo::nextRandom(), kvo::sRandomMax);
    });
  // Destroying a thread that is still joinable would terminate the program.
  for (auto& lThread : lThreads) lThread.join();
}

}  // namespace
