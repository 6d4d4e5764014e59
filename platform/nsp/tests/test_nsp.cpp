/*
 * Tests of the signal-processing layer through its public functions: transforms, windows, vector
 * and complex arithmetic, and error reports. The fixture swaps in a handler that records each
 * report in sErrors, so a test can check both that a bad call is reported and that good calls
 * report nothing. Transforms are compared with a directly summed DFT and with their own round
 * trip, the other operations with small values worked out by hand. The last test runs transforms
 * from several threads at once.
 */
#include "platform/nsp/nsp.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstdint>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

const double kPi = 3.14159265358979323846;

// Records what reaches the error handler.
struct ErrorRecord {
  int mCount = 0;
  NSPStatus mStatus = NSP_StsOk;
  std::string mFunction;
};
// Global because the handler is a plain function pointer and gets no user data to find a record
// by.
ErrorRecord sErrors;

int recordError(NSPStatus pStatus, const char* pFuncName, const char*, const char*, int) {
  ++sErrors.mCount;
  sErrors.mStatus = pStatus;
  sErrors.mFunction = pFuncName ? pFuncName : "";
  return 0;
}

// Each test starts with an empty record and the recording handler installed. TearDown puts back
// the handler that SetUp replaced, so nothing leaks into the next test.
class NspTest : public ::testing::Test {
 protected:
  void SetUp() override {
    sErrors = ErrorRecord();
    mPrevious = nspRedirectError(&recordError);
  }
  void TearDown() override { nspRedirectError(mPrevious); }
  NSPErrorFunc mPrevious = nullptr;
};

// A fixed seed gives the same samples on every run, so a failure can be repeated.
std::vector<float> randomSignal(int n, unsigned pSeed) {
  std::mt19937 lGen(pSeed);
  std::uniform_real_distribution<float> lDist(-1.0f, 1.0f);
  std::vector<float> lOut(static_cast<std::size_t>(n));
  for (float& v : lOut) v = lDist(lGen);
  return lOut;
}

// Forward transform of every order up to 12 against a direct DFT in double,
// on aligned and misaligned buffers, then back through the inverse.
TEST_F(NspTest, RealFftMatchesDirectDftAndRoundTrips) {
  for (int lOrder = 1; lOrder <= 12; ++lOrder) {
    const int n = 1 << lOrder;
    const std::vector<float> x = randomSignal(n, static_cast<unsigned>(lOrder));
    for (int lShift = 0; lShift <= 1; ++lShift) {
      // Room for n + 2 floats of spectrum, plus one more so that the shifted start still fits.
      float* lBlock = nspsMalloc(n + 2 + 1);
      ASSERT_NE(lBlock, nullptr);
      float* lData = lBlock + lShift;  // lShift 1: not aligned for vector instructions
      std::copy(x.begin(), x.end(), lData);
      nspsRealFft(lData, lOrder, NSP_Forw);
      double lMaxError = 0.0;
      for (int k = 0; k <= n / 2; ++k) {
        std::complex<double> lSum = 0.0;
        // The DFT summed by its definition, with the unscaled forward sign. The cost grows with
        // the square of n: order 12 already takes 2049 bins of 4096 terms, about 8.4 million.
        for (int i = 0; i < n; ++i) lSum += static_cast<double>(x[i]) * std::polar(1.0, -2.0 * kPi * i * k / n);
        lMaxError = std::max(lMaxError, std::abs(lSum - std::complex<double>(lData[2 * k], lData[2 * k + 1])));
      }
      // The bound scales with n because a bin is a sum of n samples; at order 12 it is about
      // 0.041.
      EXPECT_LT(lMaxError, 1e-5 * n) << "order " << lOrder << " shift " << lShift;
      // Bins 0 and n/2 of a real signal have no imaginary part. They lie at floats 1 and 2 * (n /
      // 2) + 1 = n + 1, and are expected to be exactly 0.
      EXPECT_EQ(lData[1], 0.0f);
      EXPECT_EQ(lData[n + 1], 0.0f);

      // Kept for two later checks: that the inverse leaves its source alone, and that the
      // out-of-place transform gives the same bins.
      const std::vector<float> lSpectrum(lData, lData + n + 2);
      std::vector<float> lBack(static_cast<std::size_t>(n) + 1);
      nspsCcsFftNip(reinterpret_cast<const SCplx*>(lData), lBack.data() + lShift, lOrder, NSP_Inv);
      for (int i = 0; i < n; ++i) EXPECT_NEAR(lBack[static_cast<std::size_t>(i + lShift)], x[i], 1e-5f) << i;
      EXPECT_EQ(std::vector<float>(lData, lData + n + 2), lSpectrum);  // source unchanged

      // Out of place, from the samples to a second block (aligned or not).
      std::copy(x.begin(), x.end(), lData);
      // The in-place transform has overwritten the samples, so they were copied in again before
      // this second run.
      float* lOutBlock = nspsMalloc(n + 2 + 1);
      ASSERT_NE(lOutBlock, nullptr);
      SCplx* lBins = reinterpret_cast<SCplx*>(lOutBlock + lShift);
      nspsRealFftNip(lData, lBins, lOrder, NSP_Forw);
      for (int k = 0; k <= n / 2; ++k) {
        // Compared within a tolerance, because the two forms run different plans and may round
        // differently.
        EXPECT_NEAR(lBins[k].re, lSpectrum[2 * k], 1e-5 * n) << k;
        EXPECT_NEAR(lBins[k].im, lSpectrum[2 * k + 1], 1e-5 * n) << k;
      }
      EXPECT_EQ(std::vector<float>(lData, lData + n), x);  // source unchanged
      nspFree(lOutBlock);
      nspFree(lBlock);
    }
  }
  EXPECT_EQ(sErrors.mCount, 0);
}

// One faulty call and the report it must cause. mCall is a plain function pointer, so the lambdas
// cannot capture anything and work on the namespace-level sBuffer instead.
struct BadCall {
  const char* mName;
  void (*mCall)();
  NSPStatus mStatus;
  const char* mFunction;
};

float sBuffer[64];

TEST_F(NspTest, BadArgumentsReachTheHandler) {
  // Order 28 is one above the largest order, and is refused even when only planning is asked for.
  // The rows with null transform pointers use the valid order 3, since the order is checked before
  // the pointers. The null mean and window rows need a count above 0, as null with count 0 is
  // accepted.
  const BadCall kCalls[] = {
      {"order0", [] { nspsRealFft(sBuffer, 0, NSP_Forw); }, NSP_StsBadOrder, "nspsRealFft"},
      {"order28", [] { nspsRealFft(sBuffer, 28, NSP_Init); }, NSP_StsBadOrder, "nspsRealFft"},
      {"nullData", [] { nspsRealFft(nullptr, 3, NSP_Forw); }, NSP_StsNullPtr, "nspsRealFft"},
      {"nipOrder0", [] { nspsRealFftNip(sBuffer, reinterpret_cast<SCplx*>(sBuffer + 16), 0, NSP_Forw); },
       NSP_StsBadOrder, "nspsRealFftNip"},
      {"nipNullSource", [] { nspsRealFftNip(nullptr, reinterpret_cast<SCplx*>(sBuffer), 3, NSP_Forw); },
       NSP_StsNullPtr, "nspsRealFftNip"},
      {"nipNullDestination", [] { nspsRealFftNip(sBuffer, nullptr, 3, NSP_Forw); }, NSP_StsNullPtr,
       "nspsRealFftNip"},
      {"nipBadFlags", [] { nspsRealFftNip(sBuffer, reinterpret_cast<SCplx*>(sBuffer + 16), 3, NSP_Inv); },
       NSP_StsBadArg, "nspsRealFftNip"},
      {"inverseInPlace", [] { nspsRealFft(sBuffer, 3, NSP_Inv); }, NSP_StsBadArg, "nspsRealFft"},
      {"forwardNip", [] { nspsCcsFftNip(reinterpret_cast<SCplx*>(sBuffer), sBuffer, 3, NSP_Forw); }, NSP_StsBadArg,
       "nspsCcsFftNip"},
      {"nipNull", [] { nspsCcsFftNip(nullptr, sBuffer, 3, NSP_Inv); }, NSP_StsNullPtr, "nspsCcsFftNip"},
      {"negativeCount", [] { nspsbMpy1(2.0f, sBuffer, -1); }, NSP_StsBadArg, "nspsbMpy1"},
      {"nullMean", [] { nspsMean(nullptr, 4); }, NSP_StsNullPtr, "nspsMean"},
      {"nullWindow", [] { nspsWinHann(nullptr, 4); }, NSP_StsNullPtr, "nspsWinHann"},
  };
  for (const BadCall& c : kCalls) {
    // Cleared for each row, so a count of 1 means exactly one report from this call.
    sErrors = ErrorRecord();
    c.mCall();
    EXPECT_EQ(sErrors.mCount, 1) << c.mName;
    EXPECT_EQ(sErrors.mStatus, c.mStatus) << c.mName;
    EXPECT_EQ(sErrors.mFunction, c.mFunction) << c.mName;
  }
  EXPECT_STREQ(nspErrorStr(NSP_StsBadOrder), "Bad transform order");
  EXPECT_STREQ(nspErrorStr(12345), "Unknown status");
  EXPECT_EQ(nspsMalloc(0), nullptr);
  // The 1 is left over from the last row of the table; the calls since then have added nothing.
  EXPECT_EQ(sErrors.mCount, 1);  // a zero-size allocation is no error
}

TEST_F(NspTest, RedirectReturnsPreviousHandler) {
  // Null brings back the default handler, so the next call must return something other than the
  // recorder while installing the recorder again.
  EXPECT_EQ(nspRedirectError(nullptr), &recordError);
  EXPECT_NE(nspRedirectError(&recordError), &recordError);  // the default handler
}

// Symmetric windows: w[0] = w[n-1] = end weight, w[(n-1)/2] = 1 for odd n,
// mirror symmetry, and the mean over n points.
TEST_F(NspTest, WindowsAreSymmetricWithExpectedEnds) {
  struct Case {
    void (*mWindow)(float*, int);
    float mEnd;
    double mMeanOfLarge;  // coherent gain for n -> infinity
  };
  const Case kCases[] = {{&nspsWinHann, 0.0f, 0.5}, {&nspsWinHamming, 0.08f, 0.54}};
  for (const Case& c : kCases) {
    for (int n : {1, 2, 5, 1024, 1025}) {
      std::vector<float> w(static_cast<std::size_t>(n), 1.0f);
      c.mWindow(w.data(), n);
      // A single point has weight 1 and not the end weight, so the checks below do not apply to
      // it.
      if (n == 1) {
        EXPECT_EQ(w[0], 1.0f);
        continue;
      }
      EXPECT_NEAR(w.front(), c.mEnd, 1e-6f) << n;
      EXPECT_NEAR(w.back(), c.mEnd, 1e-6f) << n;
      for (int i = 0; i < n; ++i) EXPECT_NEAR(w[i], w[n - 1 - i], 1e-6f) << n << " " << i;
      if (n % 2 == 1) {
        // For n = 5 this is index 2, where the cosine is -1 and both windows reach a + b = 1.
        EXPECT_NEAR(w[(n - 1) / 2], 1.0f, 1e-6f) << n;
      }
      if (n >= 1024) {
        // Over both end points the cosines sum to 1, so the mean is a - b / n. Hann at 1024 gives
        // 0.5 - 0.5 / 1024 = 0.49951, which is within 1e-3 of the limit.
        EXPECT_NEAR(nspsMean(w.data(), n), c.mMeanOfLarge, 1e-3) << n;
      }
    }
  }
  // The window multiplies what is there.
  std::vector<float> v(8, 3.0f), w(8, 1.0f);
  nspsWinHamming(v.data(), 8);
  nspsWinHamming(w.data(), 8);
  for (int i = 0; i < 8; ++i) EXPECT_FLOAT_EQ(v[i], 3.0f * w[i]);
}

TEST_F(NspTest, VectorAndComplexOperations) {
  std::vector<float> v{1, 2, 3, 4, 5};
  EXPECT_FLOAT_EQ(nspsMean(v.data(), 5), 3.0f);
  EXPECT_EQ(nspsMean(v.data(), 0), 0.0f);
  nspsbSub1(3.0f, v.data(), 5);
  EXPECT_EQ(v, (std::vector<float>{-2, -1, 0, 1, 2}));
  // Count 4 of 5: the last value must stay 2.
  nspsbMpy1(-2.0f, v.data(), 4);
  EXPECT_EQ(v, (std::vector<float>{4, 2, 0, -2, 2}));

  const SCplx a{3, 4}, b{1, -2};
  // (3 + 4i)(1 - 2i) = 3 - 6i + 4i + 8 = 11 - 2i. Dividing by b again must return a: |b|^2 is 5,
  // so 15 / 5 = 3 and 20 / 5 = 4.
  const SCplx p = nspcMpy(a, b);
  EXPECT_FLOAT_EQ(p.re, 11.0f);
  EXPECT_FLOAT_EQ(p.im, -2.0f);
  const SCplx q = nspcDiv(p, b);
  EXPECT_FLOAT_EQ(q.re, 3.0f);
  EXPECT_FLOAT_EQ(q.im, 4.0f);
  const SCplx lSmall{0.0f, 1e-4f};
  // The divisor is (1e-4 i)^2 = -1e-8, so the quotient is -1e-22. The check below uses the ratio
  // to that value, because an absolute tolerance would accept 0 as well.
  const SCplx lTiny = nspcDiv(SCplx{1e-30f, 0.0f}, nspcMpy(lSmall, lSmall));  // |d|^2 = 1e-16
  EXPECT_NEAR(lTiny.re / -1e-22f, 1.0f, 1e-5f);

  std::vector<SCplx> c{{3, 4}, {0, -2}, {-5, 12}};
  std::vector<float> m(3);
  nspcbMag(c.data(), m.data(), 3);
  EXPECT_EQ(m, (std::vector<float>{5, 2, 13}));
  // Only two of the three values are cleared; the third must keep its -5.
  nspcbZero(c.data(), 2);
  EXPECT_EQ(c[0].re, 0.0f);
  EXPECT_EQ(c[1].im, 0.0f);
  EXPECT_EQ(c[2].re, -5.0f);
  EXPECT_EQ(sErrors.mCount, 0);
}

// Many threads plan and run the same new orders at once.
TEST_F(NspTest, ConcurrentFirstUseOfAnOrder) {
  std::vector<std::thread> lThreads;
  // One int per thread, written by that thread alone. A vector of bool would pack the flags into
  // shared words and make the writes race.
  std::vector<int> lGood(8, 0);
  for (int t = 0; t < 8; ++t) {
    lThreads.emplace_back([t, &lGood] {
      // Orders 13 to 15 are above those the other tests transform, so the threads meet here while
      // the plans are first being made.
      for (int lOrder = 13; lOrder <= 15; ++lOrder) {
        const int n = 1 << lOrder;
        std::vector<float> x = randomSignal(n, static_cast<unsigned>(t));
        std::vector<float> lData(x);
        lData.resize(static_cast<std::size_t>(n) + 2);
        nspsRealFft(lData.data(), lOrder, NSP_Forw);
        std::vector<float> lBack(static_cast<std::size_t>(n));
        nspsCcsFftNip(reinterpret_cast<const SCplx*>(lData.data()), lBack.data(), lOrder, NSP_Inv);
        bool lOk = true;
        // The result is gathered in a flag, and the expectations run on the main thread after the
        // joins.
        for (int i = 0; i < n; ++i) lOk = lOk && std::fabs(lBack[i] - x[i]) < 1e-5f;
        lGood[static_cast<std::size_t>(t)] += lOk ? 1 : 0;
      }
    });
  }
  // lGood and sErrors are read only after every thread has ended.
  for (std::thread& lThread : lThreads) lThread.join();
  // Each thread counts one success per order, so 3 means that all its round trips matched.
  for (int t = 0; t < 8; ++t) EXPECT_EQ(lGood[static_cast<std::size_t>(t)], 3) << t;
  EXPECT_EQ(sErrors.mCount, 0);
}

}  // namespace
