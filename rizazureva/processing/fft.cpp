#include "rizazureva/processing/fft.h"

#include "platform/nsp/nsp.h"
#include "rizazureva/foundation/log.h"
#include "rizazureva/foundation/misc.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

namespace {

// Window correction factors, [window value][correction value].
const float kWindowCorrection[3][3] = {
    {1.0f, 1.0f, 1.0f},      // Rectangular: None, Amplitude, Energy
    {1.0f, 1.855f, 1.586f},  // Hamming
    {1.0f, 2.0f, 1.633f},    // Hanning
};

// An aligned block of pCount values of T from the signal library, zeroed.
template <typename T>
T* allocateBuffer(unsigned int pCount) {
  const std::size_t lFloats = (static_cast<std::size_t>(pCount) * sizeof(T) + sizeof(float) - 1) / sizeof(float);
  float* lBlock = nspsMalloc(static_cast<int>(lFloats));
  if (!lBlock) throw std::bad_alloc();
  T* lValues = reinterpret_cast<T*>(lBlock);
  std::fill_n(lValues, pCount, T());
  return lValues;
}

template <typename T>
void freeBuffer(T*& rBuffer) {
  nspFree(rBuffer);
  rBuffer = nullptr;
}

bool entryValueEqual(float a, float b) { return kvo::Math<float>::isEqual(a, b); }
bool entryValueEqual(double a, double b) { return kvo::Math<double>::isEqual(a, b, 1e-5); }

}  // namespace

// ---- Result

template <typename T>
FFT<T>& FFT<T>::Result::setFFTComputer(const FFT<T>& pEngine) {
  if (!FFTComputer) FFTComputer.reset(new FFT<T>());
  FFT<T>& rCopy = *FFTComputer;
  if (&rCopy == &pEngine) return rCopy;
  // What operator= copies from an engine without buffers: at N = 2^19 the
  // buffers would be 8 MiB copied per result.
  rCopy.freeBuffers();
  rCopy.mOrder = pEngine.mOrder;
  rCopy.mSampleNumber = pEngine.mSampleNumber;
  rCopy.mSampleRate = pEngine.mSampleRate;
  rCopy.mIntegrationNumber = pEngine.mIntegrationNumber;
  rCopy.mLowFrequencyRowsZeroed = pEngine.mLowFrequencyRowsZeroed;
  return rCopy;
}

template <typename T>
bool FFT<T>::Result::operator==(const Result& pOther) const {
  if (Frequencies.size() != pOther.Frequencies.size()) return false;
  for (std::size_t i = 0; i < Frequencies.size(); ++i) {
    if (!entryValueEqual(Frequencies[i].Frequency, pOther.Frequencies[i].Frequency)) return false;
    if (!entryValueEqual(Frequencies[i].Magnitude, pOther.Frequencies[i].Magnitude)) return false;
  }
  return true;
}

// ---- engine

template <typename T>
FFT<T>::FFT()
    : mWindowingFunction(kvo::WindowingFunction::sRectangular),
      mWinMagCorrectionType(kvo::WinMagCorrectionType::sNone) {}

template <typename T>
FFT<T>::FFT(const FFT& pOther) : FFT() {
  *this = pOther;
}

template <typename T>
FFT<T>& FFT<T>::operator=(const FFT& pOther) {
  if (&pOther == this) return *this;
  // An engine whose length was set and whose buffers were freed since has
  // nothing to copy: the copy has no buffers either. Buffers of the right
  // length are kept (every value is overwritten below).
  const unsigned int lLength = pOther.hasBuffers() ? pOther.mBufferLength : 0;
  if (lLength == 0 || !hasBuffers() || mBufferLength != lLength) reallocate(lLength);
  if (lLength != 0) {
    const std::size_t n = lLength;
    std::copy_n(pOther.mInputSamples, n + 2, mInputSamples);
    std::copy_n(pOther.mSpectrum, n + 2, mSpectrum);
    std::copy_n(pOther.mMagnitude, n, mMagnitude);
    std::copy_n(pOther.mTimeSignal, n, mTimeSignal);
  }
  mOrder = pOther.mOrder;
  mSampleNumber = pOther.mSampleNumber;
  mSampleRate = pOther.mSampleRate;
  mIntegrationNumber = pOther.mIntegrationNumber;
  return *this;
}

template <typename T>
FFT<T>::~FFT() {
  freeBuffers();
}

template <typename T>
void FFT<T>::freeBuffers() {
  freeBuffer(mInputSamples);
  freeBuffer(mSpectrum);
  freeBuffer(mMagnitude);
  freeBuffer(mTimeSignal);
  mBufferLength = 0;
}

template <typename T>
bool FFT<T>::buffersFit(const char* pWhat) const {
  if (!hasBuffers()) {
    KVO_LOG(10, "Error: no FFT buffers (sample number " << mSampleNumber << "); " << pWhat);
    return false;
  }
  if (mBufferLength != mSampleNumber || mSampleNumber < 2 || mOrder >= 32 || (1u << mOrder) != mSampleNumber) {
    KVO_LOG(10, "Error: FFT buffers of " << mBufferLength << " samples do not fit sample number " << mSampleNumber
                                         << " and order " << mOrder << "; " << pWhat);
    return false;
  }
  return true;
}

template <typename T>
void FFT<T>::takeLoadedLength(unsigned int pOrder, unsigned int pSampleNumber) {
  if (pSampleNumber != 0 &&
      (!kvo::Math<unsigned int>::isPowerOfTwo(pSampleNumber) || pSampleNumber > sMaxSampleNumber)) {
    KVO_LOG(10, "Error: invalid FFT sample number " << pSampleNumber << " in the record (a power of two from 2 to "
                                                    << sMaxSampleNumber << " is needed); keeping " << mSampleNumber);
    return;
  }
  mOrder = pOrder;
  mSampleNumber = pSampleNumber;
  if (hasBuffers() && mBufferLength != mSampleNumber) freeBuffers();
}

template <typename T>
void FFT<T>::setSampleNumber(unsigned int pSampleNumber) {
  if (pSampleNumber != 0 &&
      (!kvo::Math<unsigned int>::isPowerOfTwo(pSampleNumber) || pSampleNumber > sMaxSampleNumber)) {
    KVO_LOG(10, "Error: invalid FFT sample number " << pSampleNumber
                                                    << " (a power of two from 2 to " << sMaxSampleNumber
                                                    << " is needed); keeping " << mSampleNumber);
    return;
  }
  if (pSampleNumber != 0) mSampleNumber = pSampleNumber;
  reallocate(pSampleNumber);
  mOrder = kvo::Math<unsigned int>::ceilLog2(pSampleNumber);
}

template <typename T>
void FFT<T>::reallocate(unsigned int pSampleNumber) {
  freeBuffers();
  if (pSampleNumber == 0) return;
  try {
    mInputSamples = allocateBuffer<T>(pSampleNumber + 2);
    mSpectrum = allocateBuffer<T>(pSampleNumber + 2);
    mMagnitude = allocateBuffer<T>(pSampleNumber);
    mTimeSignal = allocateBuffer<T>(pSampleNumber);
    mBufferLength = pSampleNumber;
  } catch (...) {
    freeBuffers();
    throw;
  }
}

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wtype-limits"
template <typename T>
void FFT<T>::setIntegrationNumber(unsigned int pIN) {
  KVO_ASSERT((pIN >= 0) && (pIN <= 2), "Integration number must be 0, 1 or 2");
  mIntegrationNumber = pIN;
}
#pragma GCC diagnostic pop

template <typename T>
float FFT<T>::getWindowCorrectionFactor() const {
  const unsigned int lWindow = mWindowingFunction.mValue;
  const unsigned int lCorrection = mWinMagCorrectionType.mValue;
  if (lWindow >= 3 || lCorrection >= 3) {
    KVO_ASSERT(false, "Bug: no window correction for window " << lWindow << " and correction " << lCorrection);
    return 1.0f;
  }
  return kWindowCorrection[lWindow][lCorrection];
}

template <typename T>
const typename FFT<T>::Result& FFT<T>::getResult(kvo::PeakModeType& rMode) {
  if (!buffersFit("empty result")) {
    mResult.Frequencies.clear();
    mResultLength = 0;
    return mResult;
  }
  const unsigned int lBins = getSpectrumSize();
  // The bin frequencies change with the length and the rate only.
  if (mResult.Frequencies.size() != lBins || mResultLength != mSampleNumber || !(mResultRate == mSampleRate)) {
    mResult.Frequencies.resize(lBins);
    for (unsigned int k = 0; k < lBins; ++k) mResult.Frequencies[k].Frequency = getFrequency(k);
    mResultLength = mSampleNumber;
    mResultRate = mSampleRate;
  }
  mResult.setFFTComputer(*this);

  float lModeFactor = 1.0f;
  bool lValidMode = true;
  if (rMode == kvo::PeakModeType::sPeak)
    lModeFactor = 1.0f;
  else if (rMode == kvo::PeakModeType::sPkPk)
    lModeFactor = 2.0f;
  else if (rMode == kvo::PeakModeType::sRms)
    lModeFactor = kvo::Math<float>::sqrt(2.0f) * 0.5f;
  else
    lValidMode = false;
  const float lCorrection = getWindowCorrectionFactor();

  for (unsigned int k = 0; k < lBins; ++k) {
    float m = static_cast<float>(mMagnitude[k]);
    if (k > 0) {
      if (lValidMode)
        m *= lModeFactor;
      else
        KVO_ASSERT(false, "Bug: invalid peak mode!");
    }
    mResult.Frequencies[k].Magnitude = static_cast<float>(m * lCorrection);
  }
  return mResult;
}

template <typename T>
float FFT<T>::getFrequencyResolution() const {
  return static_cast<float>(mSampleRate / static_cast<T>(mSampleNumber));
}

template <typename T>
float FFT<T>::getDuration() const {
  return static_cast<float>(static_cast<T>(mSampleNumber) / mSampleRate);
}

template <typename T>
float FFT<T>::getFrequency(unsigned int pBin) const {
  const unsigned int n = mSampleNumber;
  if (pBin >= n) return 0.0f;
  const long double lRate = static_cast<long double>(mSampleRate);
  // Bins up to n/2 are the positive frequencies, the rest the negative ones.
  if (pBin <= n / 2) return static_cast<float>(static_cast<long double>(pBin) / n * lRate);
  return static_cast<float>(-(static_cast<long double>(n - pBin) / n) * lRate);
}

template <typename T>
int FFT<T>::getBinIndex(float pFrequency) const {
  const float q = static_cast<float>(pFrequency / static_cast<float>(mSampleRate));
  // The half is added in double: a float sum would round values just below
  // k + 0.5 up to k + 1. Out-of-range values (a rate of 0) give the integer
  // indefinite value.
  return kvo::detail::truncToInt32(static_cast<double>(q * static_cast<float>(mSampleNumber)) + 0.5);
}

// ---- computations (float only)

template <>
void FFT<float>::compute() {
  if (!buffersFit("nothing computed")) return;
  const int n = static_cast<int>(mSampleNumber);
  const int lOrder = static_cast<int>(mOrder);
  nspsRealFft(nullptr, lOrder, NSP_Init);
  std::memcpy(mSpectrum, mInputSamples, sizeof(float) * static_cast<std::size_t>(n));
  const float lMean = nspsMean(mSpectrum, n);
  if (lMean != 0.0f) nspsbSub1(lMean, mSpectrum, n);

  if (mWindowingFunction == kvo::WindowingFunction::sHamming)
    nspsWinHamming(mSpectrum, n);
  else if (mWindowingFunction == kvo::WindowingFunction::sHanning)
    nspsWinHann(mSpectrum, n);

  nspsRealFft(mSpectrum, lOrder, NSP_Forw);
  if (mIntegrationNumber == 0) return;

  SCplx* lBins = reinterpret_cast<SCplx*>(mSpectrum);
  const unsigned int lBinCount = mSampleNumber / 2 + 1;
  const unsigned int lZeroed = mLowFrequencyRowsZeroed;
  if (lZeroed != 0) nspcbZero(lBins, static_cast<int>(std::min(lZeroed, lBinCount)));
  const float c = static_cast<float>(mSampleRate / static_cast<float>(n) / 1000.0);
  if (lZeroed > lBinCount) return;

  const float lTwoPi = kvo::Math<float>::twoPi();
  const bool lTwice = mIntegrationNumber == 2;
  for (unsigned int k = std::max(lZeroed, 1u); k <= mSampleNumber / 2; ++k) {
    const float lOmega = lTwoPi * static_cast<float>(k) * c;
    SCplx d{0.0f, lOmega};
    if (lTwice) d = nspcMpy(d, d);
    // d is j w or -w^2: nspcDiv's double quotient of exact products, rounded
    // to float, is the float quotient of one part by w (or w^2), which is
    // what the division below computes (bit for bit, a zero's sign aside).
    SCplx& rBin = lBins[k];
    const float lDivisor = lTwice ? -d.re : d.im;
    if (!(lDivisor > 0.0f) || !std::isfinite(lDivisor) || !std::isfinite(rBin.re) || !std::isfinite(rBin.im)) {
      rBin = nspcDiv(rBin, d);
    } else if (lTwice) {
      rBin = SCplx{-(rBin.re / lDivisor), -(rBin.im / lDivisor)};
    } else {
      rBin = SCplx{rBin.im / lDivisor, -(rBin.re / lDivisor)};
    }
  }
}

template <>
void FFT<float>::computeMagnitude() {
  if (!buffersFit("nothing computed")) return;
  compute();
  const unsigned int n = mSampleNumber;
  const float lN = static_cast<float>(n);
  nspcbMag(reinterpret_cast<const SCplx*>(mSpectrum), mMagnitude, static_cast<int>(n / 2 + 1));
  mMagnitude[0] /= lN;
  nspsbMpy1(2.0f / lN, mMagnitude + 1, static_cast<int>(n / 2 - 1));
  mMagnitude[n / 2] /= lN;
}

template <>
void FFT<float>::computeTimeSignal() {
  if (!buffersFit("nothing computed")) return;
  compute();
  nspsCcsFftNip(reinterpret_cast<const SCplx*>(mSpectrum), mTimeSignal, static_cast<int>(mOrder), NSP_Inv);
}

template class FFT<float>;
template class FFT<double>;
