/*
 * Checks the FFT engine against closed formulas: amplitudes per window and peak mode, integration
 * in the frequency domain, the inverse transform, length changes, copying, and XML archives. A
 * typical test sets rate and sample number first, because the latter allocates the buffers, then
 * fills the input samples, computes, and reads spectrum, magnitudes, time signal or a Result.
 * Errors are observed through the log, so logDuring cuts out the text written while one action
 * runs. The fixture sets the global debug level before each test.
 */
#include "rizazureva/processing/fft.h"

#include "platform/nsp/nsp.h"
#include "rizazureva/foundation/log.h"
#include "rizazureva/foundation/misc.h"
#include "rizazureva/processing/circularbuffer.h"

#include "rizazureva/testsupport/support_logcapture.h"

#include <gtest/gtest.h>

#include <boost/archive/xml_iarchive.hpp>
#include <boost/archive/xml_oarchive.hpp>
#include <boost/archive/xml_wiarchive.hpp>
#include <boost/archive/xml_woarchive.hpp>

#include <cmath>
#include <fstream>
#include <limits>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

const double kPi = 3.14159265358979323846;

using logcapture::countOf;

std::string logText() { return logcapture::readLog(); }

// Log entries written while pAction runs.
template <typename F>
std::string logDuring(F pAction) {
  // Only the old length is kept, because new entries are appended; text written before pAction is
  // thereby left out of the counts.
  const std::size_t lBefore = logText().size();
  pAction();
  return logText().substr(lBefore);
}

// The log of compute, computeMagnitude, computeTimeSignal and getResult on
// an engine that cannot compute (the result is empty).
std::string computeAll(FFT<float>& rFFT) {
  // Each of the four calls is expected to write its own report, which is why callers count 4
  // entries.
  return logDuring([&] {
    rFFT.compute();
    rFFT.computeMagnitude();
    rFFT.computeTimeSignal();
    kvo::PeakModeType lMode = kvo::PeakModeType::sPeak;
    EXPECT_TRUE(rFFT.getResult(lMode).Frequencies.empty());
  });
}

class FFTTest : public ::testing::Test {
 protected:
  // The level is a global that outlives a test, so it is set again before each one and does not
  // depend on the order in which tests run.
  void SetUp() override { kvo::sDebugLevel = 10; }

  // An engine of n samples at rate fs, filled with
  // offset + A sin(2 pi k i / n + phase): a sine centred on bin k.
  static void fillSine(FFT<float>& rFFT, double pAmplitude, unsigned pBin, double pPhase, double pOffset) {
    // Length and buffer both come from the engine, so setSampleNumber must have run before. A
    // whole number of periods fits the block, which keeps the sine in one bin under a rectangular
    // window.
    const unsigned n = rFFT.getSampleNumber();
    float* x = rFFT.getInputSamples();
    for (unsigned i = 0; i < n; ++i)
      x[i] = static_cast<float>(pOffset + pAmplitude * std::sin(2.0 * kPi * pBin * i / n + pPhase));
  }

  static void fillRandom(FFT<float>& rFFT, unsigned pSeed) {
    // A fixed seed gives the same samples on repeated runs with the same library, so a failure can
    // be reproduced.
    std::mt19937 lGen(pSeed);
    std::uniform_real_distribution<float> lDist(-2.0f, 2.0f);
    for (unsigned i = 0; i < rFFT.getSampleNumber(); ++i) rFFT.getInputSamples()[i] = lDist(lGen);
  }
};

// A sine centred on a bin, over a constant offset: the amplitude comes back
// in each peak mode and window (with amplitude correction); every other bin
// stays near 0 (only the window's own neighbours leak).
struct SineCase {
  const char* mName;
  kvo::WindowingFunction mWindow;
  kvo::WinMagCorrectionType mCorrection;
  kvo::PeakModeType mMode;
  // Expected magnitude divided by the amplitude A; for RMS it is sqrt(2)/2, so A = 3 should give
  // about 2.121.
  double mExpectedPerAmplitude;
  double mRelTolerance;
  unsigned mLeakBins;  // bins next to the peak that a window spreads into
};

TEST_F(FFTTest, SineAmplitudePerPeakModeAndWindow) {
  const double s = std::sqrt(2.0) / 2.0;
  // A Hanning window has a mean of about 0.5, so an uncorrected amplitude of 3 reads about 1.5 and
  // the factor 2 restores it. For Hamming, 0.54 times the table's 1.855 is about 1.0017, which is
  // why that row needs a wider tolerance than 1e-4.
  const SineCase kCases[] = {
      {"rectPeak", kvo::WindowingFunction::sRectangular, kvo::WinMagCorrectionType::sNone, kvo::PeakModeType::sPeak,
       1.0, 1e-4, 0},
      {"rectPkPk", kvo::WindowingFunction::sRectangular, kvo::WinMagCorrectionType::sNone, kvo::PeakModeType::sPkPk,
       2.0, 1e-4, 0},
      {"rectRms", kvo::WindowingFunction::sRectangular, kvo::WinMagCorrectionType::sNone, kvo::PeakModeType::sRms, s,
       1e-4, 0},
      {"rectAmplitudeCorrection", kvo::WindowingFunction::sRectangular, kvo::WinMagCorrectionType::sAmplitude,
       kvo::PeakModeType::sPeak, 1.0, 1e-4, 0},
      {"hannAmplitude", kvo::WindowingFunction::sHanning, kvo::WinMagCorrectionType::sAmplitude,
       kvo::PeakModeType::sPeak, 1.0, 3e-3, 1},
      {"hannAmplitudeRms", kvo::WindowingFunction::sHanning, kvo::WinMagCorrectionType::sAmplitude,
       kvo::PeakModeType::sRms, s, 3e-3, 1},
      {"hammingAmplitude", kvo::WindowingFunction::sHamming, kvo::WinMagCorrectionType::sAmplitude,
       kvo::PeakModeType::sPeak, 1.0, 5e-3, 1},
      {"hannUncorrected", kvo::WindowingFunction::sHanning, kvo::WinMagCorrectionType::sNone,
       kvo::PeakModeType::sPeak, 0.5, 3e-3, 1},
  };
  const unsigned n = 1024;
  // Bin 100 lies at 100 * 2048 / 1024 = 200 Hz, the frequency expected below.
  const unsigned k = 100;
  const double A = 3.0;
  for (const SineCase& c : kCases) {
    // A new engine per case keeps the window and correction of one case from reaching the next.
    FFT<float> lFFT;
    lFFT.setSampleRate(2048.0f);
    lFFT.setSampleNumber(n);
    lFFT.setWindowingFunction(c.mWindow);
    lFFT.setWinMagCorrectionType(c.mCorrection);
    // The offset 5 is larger than the amplitude 3, so it would dominate bin 0 if it were not
    // removed before the transform.
    fillSine(lFFT, A, k, 0.7, 5.0);
    lFFT.computeMagnitude();
    kvo::PeakModeType lMode = c.mMode;
    const FFT<float>::Result& r = lFFT.getResult(lMode);
    ASSERT_EQ(r.Frequencies.size(), n / 2 + 1) << c.mName;
    EXPECT_NEAR(r.Frequencies[k].Frequency, 200.0f, 1e-3f) << c.mName;
    EXPECT_NEAR(r.Frequencies[k].Magnitude / (A * c.mExpectedPerAmplitude), 1.0, c.mRelTolerance) << c.mName;
    float lOther = 0.0f;
    // Adding the leak to b avoids an unsigned subtraction that could wrap. With k = 100 and one
    // leak bin, bins 0 to 98 and 102 to 512 are checked.
    for (unsigned b = 0; b <= n / 2; ++b)
      if (b + c.mLeakBins < k || b > k + c.mLeakBins) lOther = std::max(lOther, std::fabs(r.Frequencies[b].Magnitude));
    EXPECT_LT(lOther, 1e-3f * A) << c.mName;  // bin 0 included: the offset is removed
  }
}

TEST_F(FFTTest, ConstantBlockHasNoSpectrum) {
  FFT<float> lFFT;
  lFFT.setSampleRate(1000.0f);
  lFFT.setSampleNumber(256);
  // 7.25 and the sum of 256 such values are exact in float, so rounding of the mean hides nothing
  // in the result.
  for (unsigned i = 0; i < 256; ++i) lFFT.getInputSamples()[i] = 7.25f;
  lFFT.computeMagnitude();
  // A block of 256 samples has 256 / 2 + 1 = 129 bins, numbered 0 to 128.
  for (unsigned b = 0; b <= 128; ++b) EXPECT_NEAR(lFFT.getMagnitude()[b], 0.0f, 1e-6f) << b;
}

// The correction multiplies every magnitude, bin 0 included, by the table's
// factor.
TEST_F(FFTTest, WindowCorrectionFactors) {
  struct Case {
    kvo::WindowingFunction mWindow;
    kvo::WinMagCorrectionType mCorrection;
    float mFactor;
  };
  const Case kCases[] = {
      {kvo::WindowingFunction::sRectangular, kvo::WinMagCorrectionType::sNone, 1.0f},
      {kvo::WindowingFunction::sRectangular, kvo::WinMagCorrectionType::sAmplitude, 1.0f},
      {kvo::WindowingFunction::sRectangular, kvo::WinMagCorrectionType::sEnergy, 1.0f},
      {kvo::WindowingFunction::sHamming, kvo::WinMagCorrectionType::sNone, 1.0f},
      {kvo::WindowingFunction::sHamming, kvo::WinMagCorrectionType::sAmplitude, 1.855f},
      {kvo::WindowingFunction::sHamming, kvo::WinMagCorrectionType::sEnergy, 1.586f},
      {kvo::WindowingFunction::sHanning, kvo::WinMagCorrectionType::sNone, 1.0f},
      {kvo::WindowingFunction::sHanning, kvo::WinMagCorrectionType::sAmplitude, 2.0f},
      {kvo::WindowingFunction::sHanning, kvo::WinMagCorrectionType::sEnergy, 1.633f},
  };
  for (const Case& c : kCases) {
    FFT<float> lFFT;
    lFFT.setSampleRate(500.0f);
    lFFT.setSampleNumber(128);
    lFFT.setWindowingFunction(c.mWindow);
    fillRandom(lFFT, 3);
    lFFT.getInputSamples()[0] += 1.0f;  // keep the mean away from 0
    lFFT.computeMagnitude();
    kvo::PeakModeType lMode = kvo::PeakModeType::sPkPk;
    // Taken by value, since getResult returns a reference and the second call below could
    // otherwise change the baseline.
    const FFT<float>::Result lPlain = lFFT.getResult(lMode);
    // Changed after computeMagnitude and without computing again: the correction is applied when
    // the result is built, not stored in the magnitudes.
    lFFT.setWinMagCorrectionType(c.mCorrection);
    EXPECT_EQ(lFFT.getWindowCorrectionFactor(), c.mFactor);
    const FFT<float>::Result& lCorrected = lFFT.getResult(lMode);
    for (unsigned b = 0; b <= 64; ++b)
      EXPECT_FLOAT_EQ(lCorrected.Frequencies[b].Magnitude, lPlain.Frequencies[b].Magnitude * c.mFactor)
          << c.mWindow.mName.size() << " " << c.mCorrection.mValue << " bin " << b;
  }
}

TEST_F(FFTTest, ValuesOutsideTheCorrectionTableGiveFactorOne) {
  FFT<float> lFFT;
  lFFT.setSampleRate(100.0f);
  lFFT.setSampleNumber(16);
  // The name is a known one but the value is not, so this shows that the table is looked up by
  // value.
  lFFT.setWindowingFunction(kvo::WindowingFunction(L"Hamming", 7));  // as read back from a file
  lFFT.setWinMagCorrectionType(kvo::WinMagCorrectionType::sAmplitude);
  fillRandom(lFFT, 1);
  lFFT.computeMagnitude();
  kvo::PeakModeType lMode = kvo::PeakModeType::sPeak;
  const std::string lLog = logDuring([&] {
    const FFT<float>::Result& r = lFFT.getResult(lMode);
    // With factor one and peak mode the entry must equal the stored magnitude exactly, hence no
    // tolerance.
    EXPECT_EQ(r.Frequencies[3].Magnitude, lFFT.getMagnitude()[3]);
  });
  // The missing entry is reported once per result, not once per bin.
  EXPECT_EQ(countOf(lLog, "no window correction for window 7"), 1u);
}

TEST_F(FFTTest, InvalidPeakModeReportsPerBinAndLeavesMagnitudes) {
  FFT<float> lFFT;
  lFFT.setSampleRate(64.0f);
  lFFT.setSampleNumber(16);
  fillRandom(lFFT, 5);
  lFFT.computeMagnitude();
  kvo::PeakModeType lMode;  // none of peak, pk-pk, rms
  std::vector<float> lMagnitudes;
  const std::string lLog = logDuring([&] {
    const FFT<float>::Result& r = lFFT.getResult(lMode);
    for (const auto& e : r.Frequencies) lMagnitudes.push_back(e.Magnitude);
  });
  // 16 samples give 9 bins, but bin 0 goes through no peak mode conversion, so 8 reports remain.
  EXPECT_EQ(countOf(lLog, "' assert: 'false' : 'Bug: invalid peak mode!'"), 8u);  // bins 1..8
  EXPECT_EQ(countOf(lLog, "'FFT<float>::getResult'"), 8u);
  // Exact comparison: with no valid mode, the magnitudes must pass through without any scaling.
  for (unsigned b = 0; b <= 8; ++b) EXPECT_EQ(lMagnitudes[b], lFFT.getMagnitude()[b]) << b;
}

// Integration in the frequency domain against its closed forms: bin (a, b)
// becomes (b/w, -a/w) once and (-a/w^2, -b/w^2) twice, w = 2 pi k fs/n/1000;
// bins below Z are 0 and bin 0 is never divided.
struct IntegrationCase {
  const char* mName;
  unsigned mIntegration;
  // Number of bins from bin 0 upwards that are set to 0 when integrating; 3 clears bins 0, 1 and
  // 2.
  unsigned mZeroed;
};

TEST_F(FFTTest, IntegrationClosedForms) {
  const unsigned n = 256;
  const float fs = 1000.0f;
  FFT<float> lFFT;
  lFFT.setSampleRate(fs);
  lFFT.setSampleNumber(n);
  fillRandom(lFFT, 11);
  lFFT.setIntegrationNumber(0);
  lFFT.compute();
  // n + 2 floats hold n / 2 + 1 complex bins as pairs of real and imaginary part, here 258 floats
  // for 129 bins. The copy is needed because later calls of compute write to the engine's own
  // buffer.
  const std::vector<float> s0(lFFT.getSpectrum(), lFFT.getSpectrum() + n + 2);

  // A row count of n / 2 + 1 clears the whole spectrum, and 1000 does so without running past the
  // 129 bins. Without integration the row count has no effect. The value 3 is logged and still
  // takes effect: its expected bins are those of a single integration.
  const IntegrationCase kCases[] = {
      {"velocity", 1, 3},         {"displacement", 2, 3},   {"velocityZ0", 1, 0}, {"displacementZ0", 2, 0},
      {"zeroAll", 1, n / 2 + 1}, {"zeroBeyond", 2, 1000}, {"noneZ1000", 0, 1000}, {"three", 3, 5},
  };
  for (const IntegrationCase& c : kCases) {
    std::string lLog = logDuring([&] { lFFT.setIntegrationNumber(c.mIntegration); });
    EXPECT_EQ(countOf(lLog, "' assert: '(pIN >= 0) && (pIN <= 2)' : 'Integration number must be 0, 1 or 2'"),
              c.mIntegration > 2 ? 1u : 0u)
        << c.mName;
    EXPECT_EQ(countOf(lLog, "'FFT<float>::setIntegrationNumber'"), c.mIntegration > 2 ? 1u : 0u) << c.mName;
    lFFT.setLowFrequencyRowsZeroed(c.mZeroed);
    // One engine serves all the cases, so compute must start again from the input samples;
    // integrating the previous spectrum once more would fail from the second case on.
    lFFT.compute();
    const float* s = lFFT.getSpectrum();
    for (unsigned k = 0; k <= n / 2; ++k) {
      const double a = s0[2 * k], b = s0[2 * k + 1];
      double re = a, im = b;
      if (c.mIntegration != 0) {
        // Dividing by 1000 scales each integration by 1000, from m/s^2 to mm/s and then to um. Bin
        // 1 gives w = 2 pi * 1000 / 256 / 1000, about 0.0245. Bin 0 gives w = 0, so the branches
        // below divide only for k > 0.
        const double w = 2.0 * kPi * k * fs / n / 1000.0;
        if (k < c.mZeroed) {
          re = im = 0.0;
        } else if (k > 0 && c.mIntegration == 2) {
          re = -a / (w * w);
          im = -b / (w * w);
        } else if (k > 0) {
          re = b / w;
          im = -a / w;
        }
      }
      // The tolerance is absolute for values below 1 and relative above, because division by a
      // small w makes the low bins large.
      const double lScale = std::max(1.0, std::hypot(re, im));
      EXPECT_NEAR(s[2 * k], re, 1e-5 * lScale) << c.mName << " bin " << k;
      EXPECT_NEAR(s[2 * k + 1], im, 1e-5 * lScale) << c.mName << " bin " << k;
    }
  }
}

// Each integrated bin is the plain bin divided by j w (velocity) or by
// (j w)^2 = -w^2 (displacement), w = 2 pi k fs / n / 1000 in single
// precision: the exact quotient of each part rounded once to float, bit for
// bit, also where w^2 leaves the float range. Where the divisor is 0 (no
// rate) or beyond the float range the quotient has no value: NaN.
TEST_F(FFTTest, IntegrationIsTheRoundedQuotientByJOmega) {
  struct Case {
    const char* mName;
    unsigned mIntegration;
    float mRate;
  };
  // At rate 3e37, w for bin 1 is about 3.7e32: finite, but its square exceeds the float range, so
  // the displacement expects NaN. At rate 8e-16, w for bin 1 is about 9.8e-21 and its square about
  // 9.6e-41, below the smallest normal float but not 0.
  const Case kCases[] = {
      {"velocity", 1, 8192.0f},          {"displacement", 2, 8192.0f},
      {"velocity, huge w", 1, 3e37f},    {"displacement, w^2 overflows", 2, 3e37f},
      {"displacement, subnormal w^2", 2, 8e-16f}, {"rate 0", 1, 0.0f},
  };
  const unsigned n = 512;
  const float lTwoPi = static_cast<float>(2.0 * kPi);
  // NaN compares unequal to itself, so two NaN values have to be accepted separately.
  auto lSame = [](float a, float b) { return (std::isnan(a) && std::isnan(b)) || a == b; };
  for (const Case& c : kCases) {
    FFT<float> lFFT;
    lFFT.setSampleRate(c.mRate);
    lFFT.setSampleNumber(n);
    // Turns the zeroing of low rows off, so that division is checked from bin 1 on.
    lFFT.setLowFrequencyRowsZeroed(0);
    fillRandom(lFFT, 5);
    lFFT.setIntegrationNumber(0);
    lFFT.compute();
    const std::vector<float> lPlain(lFFT.getSpectrum(), lFFT.getSpectrum() + n + 2);
    lFFT.setIntegrationNumber(c.mIntegration);
    lFFT.compute();
    const float* lBins = lFFT.getSpectrum();
    // Bin 0 has no frequency to divide by and must come through integration unchanged.
    EXPECT_TRUE(lSame(lBins[0], lPlain[0]) && lSame(lBins[1], lPlain[1])) << c.mName << ": the mean bin stays";
    const float lStep = static_cast<float>(static_cast<double>(c.mRate) / n / 1000.0);
    for (unsigned k = 1; k <= n / 2; ++k) {
      const double re = lPlain[2 * k], im = lPlain[2 * k + 1];
      // The step is rounded to float once and the products follow in this order. Another order
      // could round differently in the last bit, and the comparison below allows no tolerance.
      const float w = lTwoPi * static_cast<float>(k) * lStep;
      const float lDivisor = c.mIntegration == 2 ? w * w : w;
      float lRe = std::numeric_limits<float>::quiet_NaN(), lIm = lRe;
      // A divisor of 0 or infinity leaves the NaN set above. The quotients are formed in double
      // and rounded to float at the end.
      if (lDivisor > 0.0f && std::isfinite(lDivisor)) {
        // (re + j im) / (j w) = im / w - j re / w; (re + j im) / -w^2 = -re / w^2 - j im / w^2.
        lRe = static_cast<float>(c.mIntegration == 2 ? -re / lDivisor : im / lDivisor);
        lIm = static_cast<float>(c.mIntegration == 2 ? -im / lDivisor : -re / lDivisor);
      }
      EXPECT_TRUE(lSame(lBins[2 * k], lRe)) << c.mName << " bin " << k << ": " << lBins[2 * k] << " vs " << lRe;
      EXPECT_TRUE(lSame(lBins[2 * k + 1], lIm)) << c.mName << " bin " << k << ": " << lBins[2 * k + 1] << " vs "
                                                << lIm;
    }
  }
}

// Physical units: a sine of A m/s^2 at f Hz has the velocity amplitude
// 1000 A / (2 pi f) mm/s and the displacement amplitude 1e6 A / (2 pi f)^2 um,
// in the spectrum and in the time signal.
TEST_F(FFTTest, IntegratedSineInSpectrumAndTimeSignal) {
  const unsigned n = 4096;
  const float fs = 4096.0f;
  // With fs equal to n the bins are 1 Hz apart, so the bin number is also the frequency in Hz.
  const unsigned k = 80;  // 80 Hz
  const double A = 2.0;
  const double w = 2.0 * kPi * 80.0;
  struct Case {
    unsigned mIntegration;
    double mAmplitude;
  };
  // With w about 502.65, an acceleration of 2 m/s^2 gives about 3.98 mm/s and 7.92 um.
  const Case kCases[] = {{0, A}, {1, 1e3 * A / w}, {2, 1e6 * A / (w * w)}};
  for (const Case& c : kCases) {
    FFT<float> lFFT;
    lFFT.setSampleRate(fs);
    lFFT.setSampleNumber(n);
    // Clears the mean bin alone, so the sine at bin 80 is kept.
    lFFT.setLowFrequencyRowsZeroed(1);
    lFFT.setIntegrationNumber(c.mIntegration);
    fillSine(lFFT, A, k, 0.0, 0.0);
    lFFT.computeMagnitude();
    EXPECT_NEAR(lFFT.getMagnitude()[k] / c.mAmplitude, 1.0, 1e-4) << c.mIntegration;
    lFFT.computeTimeSignal();
    // sin integrates to -cos / w, and twice to -sin / w^2.
    double lMaxError = 0.0;
    // Comparing sample by sample checks the phase and sign of the integrated signal, which the
    // magnitudes above cannot show.
    for (unsigned i = 0; i < n; ++i) {
      const double lPhase = 2.0 * kPi * k * i / n;
      const double lExpected = c.mIntegration == 1   ? -c.mAmplitude * std::cos(lPhase)
                               : c.mIntegration == 2 ? -c.mAmplitude * std::sin(lPhase)
                                                     : c.mAmplitude * std::sin(lPhase);
      lMaxError = std::max(lMaxError, std::fabs(lFFT.getTimeSignal()[i] - lExpected));
    }
    EXPECT_LT(lMaxError, 1e-4 * c.mAmplitude) << c.mIntegration;
  }
}

TEST_F(FFTTest, InverseRoundTripGivesInputLessMean) {
  // 2 is the shortest length the engine accepts, so the smallest transform is covered together
  // with long ones.
  for (unsigned n : {2u, 64u, 1024u, 65536u}) {
    FFT<float> lFFT;
    lFFT.setSampleRate(1000.0f);
    lFFT.setSampleNumber(n);
    fillRandom(lFFT, n);
    const float* x = lFFT.getInputSamples();
    // Summed in double, so that rounding over 65536 values stays far below the tolerance.
    double lMean = 0.0;
    for (unsigned i = 0; i < n; ++i) lMean += x[i];
    lMean /= n;
    // No call of compute comes first: computeTimeSignal has to run the forward transform itself.
    lFFT.computeTimeSignal();
    double lMaxError = 0.0;
    for (unsigned i = 0; i < n; ++i) lMaxError = std::max(lMaxError, std::fabs(lFFT.getTimeSignal()[i] - (x[i] - lMean)));
    EXPECT_LT(lMaxError, 2e-5) << n;
    // The input survives the computation.
    EXPECT_NEAR(x[0] - lMean, lFFT.getTimeSignal()[0], 2e-5) << n;
  }
}

TEST_F(FFTTest, FrequencyAndBinConversion) {
  FFT<float> lFFT;
  lFFT.setSampleRate(2000.0f);
  lFFT.setSampleNumber(1024);
  const float r = 2000.0f / 1024.0f;
  struct Case {
    unsigned mBin;
    float mFrequency;
  };
  // Bins up to 512 count upwards from 0 to 1000 Hz. Above that, bin b stands for (b - 1024) * r,
  // so 1023 gives -r, and from 1024 on the result is 0.
  const Case kCases[] = {
      {0, 0.0f},          {1, r},          {100, 100 * r},      {511, 511 * r}, {512, 1000.0f},
      {513, -511 * r},  // the first negative frequency
      {1023, -r},         {1024, 0.0f},    {5000, 0.0f},
  };
  for (const Case& c : kCases) EXPECT_FLOAT_EQ(lFFT.getFrequency(c.mBin), c.mFrequency) << c.mBin;
  // Converting a bin to its frequency and back must return the same bin, including both ends of
  // the spectrum.
  for (unsigned k = 0; k <= 512; ++k) EXPECT_EQ(lFFT.getBinIndex(lFFT.getFrequency(k)), static_cast<int>(k)) << k;
  EXPECT_EQ(lFFT.getBinIndex(r * 10.4f), 10);
  // Just below a half: the nearest bin is the lower one (a float sum with
  // 0.5 would round 0.49999997 up to 1).
  FFT<float> lTwo;
  // The bins are 0.5 Hz apart here, so 0.25 Hz lies exactly halfway between bins 0 and 1 and goes
  // to the upper one, while the next smaller float stays at 0.
  lTwo.setSampleRate(1.0f);
  lTwo.setSampleNumber(2);
  EXPECT_EQ(lTwo.getBinIndex(std::nextafter(0.25f, 0.0f)), 0);
  EXPECT_EQ(lTwo.getBinIndex(0.25f), 1);
  EXPECT_EQ(lTwo.getBinIndex(std::nextafter(0.75f, 0.0f)), 1);
  EXPECT_EQ(lFFT.getBinIndex(r * 10.6f), 11);
  EXPECT_EQ(lFFT.getSpectrumSize(), 513u);
  EXPECT_FLOAT_EQ(lFFT.getFrequencyResolution(), r);
  // 1024 samples at 2000 Hz last 0.512 s.
  EXPECT_FLOAT_EQ(lFFT.getDuration(), 0.512f);

  FFT<float> lNoRate;
  lNoRate.setSampleNumber(8);
  EXPECT_EQ(lNoRate.getBinIndex(10.0f), INT32_MIN);  // no rate: defined, not a crash
  EXPECT_EQ(lNoRate.getFrequency(3), 0.0f);
}

// Sample numbers that cannot be transformed are refused; the engine keeps
// its length and buffers.
TEST_F(FFTTest, SampleNumberRefusal) {
  struct Case {
    unsigned mSampleNumber;
    bool mAccepted;
  };
  // Powers of two from 2 to sMaxSampleNumber are taken. 1 and 1 << 21 are powers of two as well,
  // but lie outside that range.
  const Case kCases[] = {
      {1000, false}, {1, false},          {3, false},          {1u << 21, false},      {0x80000000u, false},
      {0xFFFFFFFFu, false}, {2, true},   {4096, true},        {FFT<float>::sMaxSampleNumber, true},
  };
  for (const Case& c : kCases) {
    FFT<float> lFFT;
    lFFT.setSampleNumber(1024);
    // An equal address afterwards shows that a refused length did not reallocate the buffers.
    float* lBefore = lFFT.getInputSamples();
    const std::string lLog = logDuring([&] { lFFT.setSampleNumber(c.mSampleNumber); });
    if (c.mAccepted) {
      EXPECT_EQ(lFFT.getSampleNumber(), c.mSampleNumber);
      // The order is the base-2 logarithm of the length; 4096 gives 12.
      EXPECT_EQ(lFFT.getOrder(), kvo::Math<unsigned int>::ceilLog2(c.mSampleNumber));
      EXPECT_TRUE(lLog.empty()) << lLog;
    } else {
      EXPECT_EQ(lFFT.getSampleNumber(), 1024u) << c.mSampleNumber;
      EXPECT_EQ(lFFT.getOrder(), 10u);
      EXPECT_EQ(lFFT.getInputSamples(), lBefore);
      EXPECT_EQ(countOf(lLog, "Error: invalid FFT sample number " + std::to_string(c.mSampleNumber)), 1u) << lLog;
      EXPECT_EQ(countOf(lLog, "keeping 1024"), 1u);
    }
  }
}

TEST_F(FFTTest, ZeroSampleNumberFreesBuffersAndComputesNothing) {
  FFT<float> lFFT;
  lFFT.setSampleRate(100.0f);
  lFFT.setSampleNumber(1024);
  // Zero is not refused like other invalid lengths: it frees the buffers and sets the order to 0
  // but leaves the sample number. Whether an engine can compute is therefore told by hasBuffers,
  // not by getSampleNumber.
  lFFT.setSampleNumber(0);
  EXPECT_EQ(lFFT.getSampleNumber(), 1024u);
  EXPECT_EQ(lFFT.getOrder(), 0u);
  EXPECT_FALSE(lFFT.hasBuffers());
  EXPECT_EQ(lFFT.getInputSamples(), nullptr);
  const std::string lLog = computeAll(lFFT);
  EXPECT_EQ(countOf(lLog, "Error: no FFT buffers"), 4u);
  // The copy takes over the length even without buffers, so both engines end in the same state.
  FFT<float> lCopy(lFFT);  // nothing to copy, no crash
  EXPECT_FALSE(lCopy.hasBuffers());
  EXPECT_EQ(lCopy.getSampleNumber(), 1024u);
}

TEST_F(FFTTest, CopyTakesBuffersLengthRateAndIntegrationOnly) {
  FFT<float> a;
  a.setSampleRate(800.0f);
  a.setSampleNumber(64);
  a.setIntegrationNumber(2);
  a.setLowFrequencyRowsZeroed(3);
  a.setWindowingFunction(kvo::WindowingFunction::sHanning);
  a.setWinMagCorrectionType(kvo::WinMagCorrectionType::sEnergy);
  fillRandom(a, 9);
  a.computeMagnitude();
  a.computeTimeSignal();

  FFT<float> b(a);
  EXPECT_EQ(b.getSampleNumber(), 64u);
  EXPECT_EQ(b.getOrder(), 6u);
  EXPECT_EQ(b.getSampleRate(), 800.0f);
  EXPECT_EQ(b.getIntegrationNumber(), 2u);
  EXPECT_EQ(b.getWindowingFunction(), kvo::WindowingFunction::sRectangular);
  EXPECT_EQ(b.getWinMagCorrectionType(), kvo::WinMagCorrectionType::sNone);
  // The copy has the default 25 and not the 3 set above. Code that copies an engine must set
  // window, correction and zeroed rows again.
  EXPECT_EQ(b.getLowFrequencyRowsZeroed(), 25u);
  EXPECT_NE(b.getInputSamples(), a.getInputSamples());
  // The input buffer is compared over 66 values, 2 more than the 64 samples. The spectrum needs
  // the same room: 33 complex bins of two floats.
  EXPECT_EQ(std::vector<float>(b.getInputSamples(), b.getInputSamples() + 66),
            std::vector<float>(a.getInputSamples(), a.getInputSamples() + 66));
  EXPECT_EQ(std::vector<float>(b.getSpectrum(), b.getSpectrum() + 66),
            std::vector<float>(a.getSpectrum(), a.getSpectrum() + 66));
  EXPECT_EQ(std::vector<float>(b.getMagnitude(), b.getMagnitude() + 64),
            std::vector<float>(a.getMagnitude(), a.getMagnitude() + 64));
  EXPECT_EQ(std::vector<float>(b.getTimeSignal(), b.getTimeSignal() + 64),
            std::vector<float>(a.getTimeSignal(), a.getTimeSignal() + 64));

  float* lInput = a.getInputSamples();
  const FFT<float>& rSelf = a;
  // Freeing the old buffers before copying would lose the data here, because source and target are
  // the same. The window also stays, although a copy to another engine does not take it.
  a = rSelf;  // self-assignment changes nothing
  EXPECT_EQ(a.getInputSamples(), lInput);
  EXPECT_EQ(a.getWindowingFunction(), kvo::WindowingFunction::sHanning);
}

TEST_F(FFTTest, ResultsShareTheirEngineAndCompareByEntries) {
  FFT<float> lFFT;
  lFFT.setSampleRate(100.0f);
  lFFT.setSampleNumber(32);
  fillRandom(lFFT, 2);
  lFFT.computeMagnitude();
  kvo::PeakModeType lMode = kvo::PeakModeType::sPeak;
  // A copy of the result still points to the shared engine, so a later getResult changes what
  // lFirst.FFTComputer reports while the entries of lFirst stay.
  const FFT<float>::Result lFirst = lFFT.getResult(lMode);
  ASSERT_TRUE(lFirst.FFTComputer);
  EXPECT_EQ(lFirst.FFTComputer->getSampleNumber(), 32u);
  EXPECT_EQ(lFirst.FFTComputer->getLowFrequencyRowsZeroed(), 25u);
  lFFT.setSampleRate(200.0f);
  const FFT<float>::Result lSecond = lFFT.getResult(lMode);
  EXPECT_EQ(lSecond.FFTComputer, lFirst.FFTComputer);          // one engine copy for all results
  EXPECT_EQ(lFirst.FFTComputer->getSampleRate(), 200.0f);      // refreshed by the later call

  FFT<float>::Result a, b;
  a.Frequencies.resize(3);
  b.Frequencies.resize(3);
  for (unsigned i = 0; i < 3; ++i) {
    a.Frequencies[i] = {static_cast<float>(i), 1000.0f + i};
    // A difference of 0.001 at 1000 is within the tolerance of the comparison; the 1.0 added to
    // the last entry below is not.
    b.Frequencies[i] = {static_cast<float>(i), 1000.0f + i + 0.001f};  // relative 1e-6
  }
  // Only b gets an engine, and the two must still compare equal, so the engine takes no part in
  // the comparison.
  b.FFTComputer = lFirst.FFTComputer;
  EXPECT_TRUE(a == b);
  b.Frequencies[2].Magnitude += 1.0f;
  EXPECT_TRUE(a != b);
  // Shrinking both to 2 entries drops the differing one, so they are equal again; after that,
  // different lengths alone make them unequal.
  b.Frequencies.resize(2);
  a.Frequencies.resize(2);
  EXPECT_TRUE(a == b);
  a.Frequencies.resize(1);
  EXPECT_FALSE(a == b);
}

// Writes a value to an XML archive and reads it back into a default-constructed one. The stream
// types choose narrow or wide characters and must match the archive types; pText, if given,
// receives the written text.
template <typename OArchive, typename IArchive, typename Stream, typename IStream, typename V>
V roundTrip(const V& pValue, const char* pName, std::string* pText = nullptr) {
  Stream lOut;
  {
    // The archive writes its closing tags when it is destroyed, so it has to leave this scope
    // before the stream's text is read.
    OArchive lArchive(lOut);
    lArchive << boost::serialization::make_nvp(pName, pValue);
  }
  if (pText) {
    // Narrows character by character, which keeps plain ASCII such as the element names unchanged.
    for (auto ch : lOut.str()) pText->push_back(static_cast<char>(ch));
  }
  IStream lIn(lOut.str());
  V lValue;
  {
    IArchive lArchive(lIn);
    lArchive >> boost::serialization::make_nvp(pName, lValue);
  }
  return lValue;
}

TEST_F(FFTTest, EngineArchiveRoundTrip) {
  FFT<float> a;
  a.setSampleRate(1234.5f);
  a.setSampleNumber(512);
  a.setIntegrationNumber(1);
  a.setWindowingFunction(kvo::WindowingFunction::sHamming);
  std::string lText;
  const FFT<float> b = roundTrip<boost::archive::xml_oarchive, boost::archive::xml_iarchive, std::ostringstream,
                                 std::istringstream>(a, "FFT", &lText);
  EXPECT_EQ(b.getOrder(), 9u);
  EXPECT_EQ(b.getSampleNumber(), 512u);
  EXPECT_EQ(b.getSampleRate(), 1234.5f);
  EXPECT_EQ(b.getIntegrationNumber(), 1u);
  EXPECT_EQ(b.getWindowingFunction(), kvo::WindowingFunction::sHamming);
  // After loading, the length is known but there is no memory behind it, so setSampleNumber has to
  // run before the engine can compute.
  EXPECT_FALSE(b.hasBuffers());  // loading allocates nothing
  for (const char* lElement : {"<FFT class_id=\"0\" tracking_level=\"1\" version=\"3\"", "<Order>9</Order>",
                               "<SampleNumber>512</SampleNumber>", "<IntegrationNumber>1</IntegrationNumber>",
                               "<PeakMode", "<name></name>", "<WindowingFunction", "<name>Hamming</name>"})
    EXPECT_NE(lText.find(lElement), std::string::npos) << lElement << "\n" << lText;
  // The order of elements is part of the format: an XML archive is read in sequence, so the load
  // code must ask for them as they were written.
  EXPECT_LT(lText.find("<Order>"), lText.find("<SampleNumber>"));
  EXPECT_LT(lText.find("<IntegrationNumber>"), lText.find("<PeakMode"));
  EXPECT_LT(lText.find("<PeakMode"), lText.find("<WindowingFunction"));

  FFT<double> d;
  // A float would round this rate to 48000.125, so the check fails if the value passes through
  // single precision anywhere.
  d.setSampleRate(48000.123456789);
  const FFT<double> e = roundTrip<boost::archive::xml_woarchive, boost::archive::xml_wiarchive, std::wostringstream,
                                  std::wistringstream>(d, "FFT");
  EXPECT_EQ(e.getSampleRate(), 48000.123456789);
}

// A record of class version 1 has neither "PeakMode" nor "WindowingFunction":
// the engine that reads it keeps its window.
TEST_F(FFTTest, VersionOneRecordKeepsWindow) {
  const std::string lRecord =
      "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\" ?>\n"
      "<!DOCTYPE boost_serialization>\n"
      "<boost_serialization signature=\"serialization::archive\" version=\"18\">\n"
      "<FFT class_id=\"0\" tracking_level=\"0\" version=\"1\">\n"
      "\t<Order>8</Order>\n\t<SampleNumber>256</SampleNumber>\n\t<SampleRate>100</SampleRate>\n"
      "\t<IntegrationNumber>2</IntegrationNumber>\n</FFT>\n</boost_serialization>\n";
  std::istringstream lIn(lRecord);
  FFT<float> lFFT;
  // Set before loading and different from the default, so that a window reset by the load would be
  // noticed.
  lFFT.setWindowingFunction(kvo::WindowingFunction::sHanning);
  {
    boost::archive::xml_iarchive lArchive(lIn);
    lArchive >> boost::serialization::make_nvp("FFT", lFFT);
  }
  EXPECT_EQ(lFFT.getSampleNumber(), 256u);
  EXPECT_EQ(lFFT.getOrder(), 8u);
  EXPECT_EQ(lFFT.getSampleRate(), 100.0f);
  EXPECT_EQ(lFFT.getIntegrationNumber(), 2u);
  EXPECT_EQ(lFFT.getWindowingFunction(), kvo::WindowingFunction::sHanning);
}

// A record read into an engine that already has buffers: buffers of
// another length are freed (a computation would run past them), a length
// the engine would refuse is not taken, and buffers that do not fit the
// length and order are never computed on.
TEST_F(FFTTest, LoadedLengthNeverMeetsBuffersOfAnotherLength) {
  auto record = [](unsigned pOrder, unsigned pSampleNumber) {
    // Order and sample number are written independently, so a record can hold a pair that
    // setSampleNumber would never produce.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\" ?>\n"
           "<!DOCTYPE boost_serialization>\n"
           "<boost_serialization signature=\"serialization::archive\" version=\"18\">\n"
           "<FFT class_id=\"0\" tracking_level=\"0\" version=\"1\">\n\t<Order>" +
           std::to_string(pOrder) + "</Order>\n\t<SampleNumber>" + std::to_string(pSampleNumber) +
           "</SampleNumber>\n\t<SampleRate>100</SampleRate>\n"
           "\t<IntegrationNumber>0</IntegrationNumber>\n</FFT>\n</boost_serialization>\n";
  };
  auto load = [](FFT<float>& rFFT, const std::string& pRecord) {
    std::istringstream lIn(pRecord);
    boost::archive::xml_iarchive lArchive(lIn);
    lArchive >> boost::serialization::make_nvp("FFT", rFFT);
  };
  struct Case {
    const char* mName;
    unsigned mOrder;
    unsigned mSampleNumber;
    unsigned mExpectedSampleNumber;
    bool mBuffersKept;
    const char* mLogged;
  };
  // The engine starts with 256 samples. A valid other length is taken and the buffers go; an equal
  // length keeps them; a refused length leaves both the 256 and the buffers.
  const Case kCases[] = {
      {"longer", 12, 4096, 4096, false, nullptr},
      {"shorter", 6, 64, 64, false, nullptr},
      {"same", 8, 256, 256, true, nullptr},
      {"not a power of two", 10, 1000, 256, true, "Error: invalid FFT sample number 1000 in the record"},
      {"absurd", 31, 0x80000000u, 256, true, "Error: invalid FFT sample number 2147483648 in the record"},
  };
  for (const Case& c : kCases) {
    FFT<float> lFFT;
    lFFT.setSampleRate(100.0f);
    lFFT.setSampleNumber(256);
    const std::string lLog = logDuring([&] { load(lFFT, record(c.mOrder, c.mSampleNumber)); });
    EXPECT_EQ(lFFT.getSampleNumber(), c.mExpectedSampleNumber) << c.mName;
    EXPECT_EQ(lFFT.hasBuffers(), c.mBuffersKept) << c.mName;
    if (c.mLogged) {
      EXPECT_EQ(countOf(lLog, c.mLogged), 1u) << c.mName << "\n" << lLog;
    }
    // Runs on whatever state the load left, so a length that did not match its buffers would read
    // or write out of bounds here.
    lFFT.computeMagnitude();  // computes, or logs and does nothing
    FFT<float> lCopy(lFFT);
    EXPECT_EQ(lCopy.hasBuffers(), c.mBuffersKept) << c.mName;
    // Setting the present length again allocates buffers that fit, which makes an engine usable
    // after a load has freed them.
    lFFT.setSampleNumber(lFFT.getSampleNumber());
    EXPECT_TRUE(lFFT.hasBuffers()) << c.mName;
  }

  // Buffers made for another length than the engine's (reallocate is
  // public) are reported, not computed on.
  FFT<float> lFFT;
  lFFT.setSampleRate(100.0f);
  lFFT.setSampleNumber(1024);
  // Changes the buffers but not the length, so the engine now has room for 64 samples while its
  // sample number says 1024.
  lFFT.reallocate(64);
  const std::string lLog = computeAll(lFFT);
  EXPECT_EQ(countOf(lLog, "Error: FFT buffers of 64 samples do not fit sample number 1024"), 4u) << lLog;
  FFT<float> lCopy(lFFT);  // copies the 64 values it has, no more
  EXPECT_TRUE(lCopy.hasBuffers());

  // An order that does not match the length is not transformed either.
  FFT<float> lOdd;
  lOdd.setSampleNumber(256);
  const std::string lOrderLog = logDuring([&] {
    // Order 12 belongs to 4096 samples. The length equals that of the buffers, so they are kept,
    // and the mismatch has to be caught when computing.
    load(lOdd, record(12, 256));
    lOdd.computeMagnitude();
  });
  EXPECT_TRUE(lOdd.hasBuffers());
  EXPECT_EQ(countOf(lOrderLog, "do not fit sample number 256 and order 12"), 1u) << lOrderLog;
}

TEST_F(FFTTest, ResultArchiveRoundTripAndRingBufferOfSpectra) {
  FFT<float> lFFT;
  lFFT.setSampleRate(512.0f);
  lFFT.setSampleNumber(64);
  lFFT.setWindowingFunction(kvo::WindowingFunction::sHanning);
  fillSine(lFFT, 1.5, 5, 0.2, 0.0);
  lFFT.computeMagnitude();
  kvo::PeakModeType lMode = kvo::PeakModeType::sRms;
  const FFT<float>::Result r = lFFT.getResult(lMode);

  std::string lText;
  const FFT<float>::Result lNarrow = roundTrip<boost::archive::xml_oarchive, boost::archive::xml_iarchive,
                                               std::ostringstream, std::istringstream>(r, "Spectrum", &lText);
  // This comparison covers the entries alone, so the engine behind the result is checked
  // separately below.
  EXPECT_TRUE(lNarrow == r);
  ASSERT_TRUE(lNarrow.FFTComputer);
  EXPECT_EQ(lNarrow.FFTComputer->getSampleNumber(), 64u);
  EXPECT_EQ(lNarrow.FFTComputer->getSampleRate(), 512.0f);
  // 64 samples give 33 entries and order 6. The engine is written inside the result, after its
  // frequencies.
  for (const char* lElement : {"<Frequencies", "<count>33</count>", "<item_version>", "<item>", "<Frequency>",
                               "<Magnitude>", "<FFTComputer", "<Order>6</Order>"})
    EXPECT_NE(lText.find(lElement), std::string::npos) << lElement;
  EXPECT_LT(lText.find("<Frequency>"), lText.find("<Magnitude>"));

  const FFT<float>::Result lWide = roundTrip<boost::archive::xml_woarchive, boost::archive::xml_wiarchive,
                                             std::wostringstream, std::wistringstream>(r, "Spectrum");
  EXPECT_TRUE(lWide == r);

  // Spectra pass through ring buffers as deep copies of their entries.
  CircularBufferInfinite<FFT<float>::Result> lSink;
  lSink.setSize(2);
  // Three pushes into a size of 2 drop the oldest entry, while the counter goes on counting all
  // that were collected.
  for (int i = 0; i < 3; ++i) lSink.push_back(r);
  EXPECT_EQ(lSink.size(), 2u);
  EXPECT_EQ(lSink.getCollectedItemCounter(), 3u);
  EXPECT_TRUE(lSink[1] == r);
  CircularBuffer<FFT<float>::Result> lOutput(1);
  EXPECT_TRUE(lOutput.write(&r, 1));
  // The buffer has room for one entry and nothing has been read yet, so the second write is
  // refused.
  EXPECT_FALSE(lOutput.write(&r, 1));
  FFT<float>::Result lCopy;
  std::size_t lCopied = 0;
  EXPECT_TRUE(lOutput.read(0, &lCopy, 1, lCopied));
  EXPECT_TRUE(lCopy == r);
  // Equal contents at different addresses: changing the copy cannot alter the spectrum it came
  // from.
  EXPECT_NE(&lCopy.Frequencies[0], &r.Frequencies[0]);
}

}  // namespace
