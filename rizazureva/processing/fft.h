// The spectrum engine: from one block of n acceleration samples (m/s^2) the
// single-sided amplitude spectrum of acceleration, velocity (mm/s) or
// displacement (um), integrated in the frequency domain, and by the inverse
// transform the integrated time signal of the block.
//
//   FFT<float> lFFT;
//   lFFT.setSampleRate(1000.0f);
//   lFFT.setSampleNumber(1024);                 // a power of two, 2..sMaxSampleNumber
//   lFFT.setWindowingFunction(kvo::WindowingFunction::sHanning);
//   std::copy_n(lBlock, 1024, lFFT.getInputSamples());
//   lFFT.computeMagnitude();
//   const FFT<float>::Result& lResult = lFFT.getResult(lPeakMode);
//
// Only FFT<float> computes; FFT<double> is constructed, copied and archived.
// An engine is used by one thread at a time.
#pragma once

#include "rizazureva/foundation/constant.h"
#include "rizazureva/foundation/xmlarchiveload.h"

#include <boost/serialization/nvp.hpp>
#include <boost/serialization/shared_ptr.hpp>
#include <boost/serialization/split_member.hpp>
#include <boost/serialization/vector.hpp>
#include <boost/serialization/version.hpp>
#include <boost/shared_ptr.hpp>

#include <cstddef>
#include <memory>
#include <type_traits>
#include <vector>

template <typename T>
class FFT {
 public:
  // Largest sample number accepted (2^20): larger ones are refused.
  static constexpr unsigned int sMaxSampleNumber = 1u << 20;

  struct FrequencyEntry {
    T Frequency = 0;  // Hz
    T Magnitude = 0;  // after peak-mode scaling and window correction

    template <class Archive>
    void serialize(Archive& rArchive, const unsigned int /*pVersion*/) {
      rArchive& boost::serialization::make_nvp("Frequency", Frequency);
      rArchive& boost::serialization::make_nvp("Magnitude", Magnitude);
    }
  };

  // The allocator of loaded spectra: at most the bins of the longest one.
  template <typename U>
  struct LoadAllocator {
    typedef U value_type;
    LoadAllocator() = default;
    template <typename V>
    LoadAllocator(const LoadAllocator<V>&) {}
    U* allocate(std::size_t pCount) { return std::allocator<U>().allocate(pCount); }
    void deallocate(U* pItems, std::size_t pCount) { std::allocator<U>().deallocate(pItems, pCount); }
    std::size_t max_size() const { return sMaxSampleNumber / 2 + 1; }
    bool operator==(const LoadAllocator&) const { return true; }
    bool operator!=(const LoadAllocator&) const { return false; }
  };

  // One spectrum: n/2+1 entries in bin order and the engine that made it.
  // Copies share the engine.
  struct Result {
    std::vector<FrequencyEntry> Frequencies;
    boost::shared_ptr<FFT<T>> FFTComputer;

    Result() = default;

    // Makes FFTComputer on first use, then gives it pEngine's length, order,
    // rate and integration number: a result needs no buffers, so it holds
    // none.
    FFT<T>& setFFTComputer(const FFT<T>& pEngine);

    // Same length and every entry equal within the float tolerance;
    // FFTComputer is not compared.
    bool operator==(const Result& pOther) const;
    bool operator!=(const Result& pOther) const { return !(*this == pOther); }

    template <class Archive>
    void save(Archive& rArchive, const unsigned int /*pVersion*/) const {
      rArchive << boost::serialization::make_nvp("Frequencies", Frequencies);
      rArchive << boost::serialization::make_nvp("FFTComputer", FFTComputer);
    }

    // The same archive form; an entry count above the bins of the longest
    // spectrum fails the load (std::length_error) before anything is
    // allocated for it.
    template <class Archive>
    void load(Archive& rArchive, const unsigned int /*pVersion*/) {
      std::vector<FrequencyEntry, LoadAllocator<FrequencyEntry>> lFrequencies;
      rArchive >> boost::serialization::make_nvp("Frequencies", lFrequencies);
      Frequencies.assign(lFrequencies.begin(), lFrequencies.end());
      // The archive does not free an engine it created for the pointer when
      // the engine's own load fails: that engine is freed here (the XML input
      // archives leave it to their shared-pointer helper, see
      // xmlarchiveload.h).
      failedLoad() = nullptr;
      try {
        rArchive >> boost::serialization::make_nvp("FFTComputer", FFTComputer);
      } catch (...) {
        if constexpr (!std::is_same<Archive, boost::archive::xml_iarchive>::value &&
                      !std::is_same<Archive, boost::archive::xml_wiarchive>::value)
          delete failedLoad();
        failedLoad() = nullptr;
        throw;
      }
    }

    BOOST_SERIALIZATION_SPLIT_MEMBER()
  };

  FFT();
  FFT(const FFT& pOther);
  // Copies buffers, length, order, rate and integration number; not the
  // window, the correction, the zeroed-bin count or the result.
  FFT& operator=(const FFT& pOther);
  virtual ~FFT();

  // Sets the length and reallocates the buffers. 0 frees them (and keeps the
  // previous length); a value that is not a power of two of at least 2, or
  // above sMaxSampleNumber, is refused with a log entry and changes nothing.
  void setSampleNumber(unsigned int pSampleNumber);
  // Frees the buffers; for n != 0 allocates input n+2, spectrum n+2,
  // magnitude n and time signal n values (zeroed).
  void reallocate(unsigned int pSampleNumber);
  unsigned int getSampleNumber() const { return mSampleNumber; }

  void setSampleRate(T pSampleRate) { mSampleRate = pSampleRate; }
  T getSampleRate() const { return mSampleRate; }
  // 0 acceleration, 1 velocity, 2 displacement; other values are reported
  // and stored (computed as one integration).
  void setIntegrationNumber(unsigned int pIN);
  unsigned int getIntegrationNumber() const { return mIntegrationNumber; }
  void setLowFrequencyRowsZeroed(unsigned int pRows) { mLowFrequencyRowsZeroed = pRows; }
  unsigned int getLowFrequencyRowsZeroed() const { return mLowFrequencyRowsZeroed; }
  void setWindowingFunction(kvo::WindowingFunction pWindow) { mWindowingFunction = pWindow; }
  const kvo::WindowingFunction& getWindowingFunction() const { return mWindowingFunction; }
  void setWinMagCorrectionType(kvo::WinMagCorrectionType pCorrection) { mWinMagCorrectionType = pCorrection; }
  const kvo::WinMagCorrectionType& getWinMagCorrectionType() const { return mWinMagCorrectionType; }
  unsigned int getOrder() const { return mOrder; }
  bool hasBuffers() const { return mInputSamples != nullptr; }

  // The caller writes n samples here before each computation (null while
  // there are no buffers). The engine only reads it.
  T* getInputSamples() { return mInputSamples; }

  // Mean removal, window, forward transform into mSpectrum (packed: n/2+1
  // (re, im) pairs) and the integrations. Without buffers: logged, nothing.
  void compute();
  // compute, then the single-sided amplitudes of bins 0..n/2.
  void computeMagnitude();
  // compute, then the inverse transform (scaled by 1/n) into the time signal.
  void computeTimeSignal();

  T* getMagnitude() { return mMagnitude; }
  T* getTimeSignal() { return mTimeSignal; }
  const T* getSpectrum() const { return mSpectrum; }

  // Builds the result from the magnitudes of the last computeMagnitude, with
  // the peak mode and the window correction applied. Without buffers the
  // result is emptied (logged). Valid until the next call.
  const Result& getResult(kvo::PeakModeType& rMode);

  // Window correction factor of the current window and correction type (1.0
  // for values outside the table, reported).
  float getWindowCorrectionFactor() const;

  unsigned int getSpectrumSize() const { return mSampleNumber / 2 + 1; }
  float getFrequencyResolution() const;
  float getDuration() const;
  // Frequency of bin k: 0 for k >= n; bins above n/2 are the negative
  // frequencies (bin n/2+1 is the first of them).
  float getFrequency(unsigned int pBin) const;
  // Nearest bin of a (positive) frequency.
  int getBinIndex(float pFrequency) const;

 private:
  friend class boost::serialization::access;

  void freeBuffers();
  // Whether the buffers exist and fit the length and order that a
  // computation would use (a loaded record may say otherwise); logged when
  // not.
  bool buffersFit(const char* pWhat) const;

  template <class Archive>
  void save(Archive& rArchive, const unsigned int /*pVersion*/) const {
    rArchive << boost::serialization::make_nvp("Order", mOrder);
    rArchive << boost::serialization::make_nvp("SampleNumber", mSampleNumber);
    rArchive << boost::serialization::make_nvp("SampleRate", mSampleRate);
    rArchive << boost::serialization::make_nvp("IntegrationNumber", mIntegrationNumber);
    const kvo::PeakModeType lPeakMode;  // kept for the record layout; not used
    rArchive << boost::serialization::make_nvp("PeakMode", lPeakMode);
    rArchive << boost::serialization::make_nvp("WindowingFunction", mWindowingFunction);
  }

  // Sets the archived members only: no buffers are made, so an owner calls
  // setSampleNumber with the loaded length before computing. Buffers of
  // another length than the loaded one are freed.
  template <class Archive>
  void load(Archive& rArchive, const unsigned int pVersion) {
    try {
      loadMembers(rArchive, pVersion);
    } catch (...) {
      failedLoad() = this;
      throw;
    }
  }

  template <class Archive>
  void loadMembers(Archive& rArchive, const unsigned int pVersion) {
    unsigned int lOrder = mOrder;
    unsigned int lSampleNumber = mSampleNumber;
    rArchive >> boost::serialization::make_nvp("Order", lOrder);
    rArchive >> boost::serialization::make_nvp("SampleNumber", lSampleNumber);
    takeLoadedLength(lOrder, lSampleNumber);
    rArchive >> boost::serialization::make_nvp("SampleRate", mSampleRate);
    rArchive >> boost::serialization::make_nvp("IntegrationNumber", mIntegrationNumber);
    if (pVersion >= 2) {
      kvo::PeakModeType lPeakMode;
      rArchive >> boost::serialization::make_nvp("PeakMode", lPeakMode);
    }
    if (pVersion >= 3) rArchive >> boost::serialization::make_nvp("WindowingFunction", mWindowingFunction);
  }

  BOOST_SERIALIZATION_SPLIT_MEMBER()

  // Takes a loaded order and length; a length that setSampleNumber would
  // refuse is logged and the previous order and length stay.
  void takeLoadedLength(unsigned int pOrder, unsigned int pSampleNumber);

  // The engine of this thread whose load failed last (see Result::load).
  static FFT*& failedLoad() {
    static thread_local FFT* sEngine = nullptr;
    return sEngine;
  }

  unsigned int mOrder = 0;
  T* mMagnitude = nullptr;
  T* mTimeSignal = nullptr;
  T* mInputSamples = nullptr;
  T* mSpectrum = nullptr;
  unsigned int mSampleNumber = 0;
  kvo::WindowingFunction mWindowingFunction;
  kvo::WinMagCorrectionType mWinMagCorrectionType;
  T mSampleRate = 0;
  unsigned int mIntegrationNumber = 0;
  Result mResult;
  unsigned int mLowFrequencyRowsZeroed = 25;
  // Length the buffers were allocated for (0 without buffers).
  unsigned int mBufferLength = 0;
  // Length and rate whose bin frequencies mResult holds (0: none yet).
  unsigned int mResultLength = 0;
  T mResultRate = 0;
};

BOOST_CLASS_VERSION(FFT<float>, 3)
BOOST_CLASS_VERSION(FFT<double>, 3)

// The computations exist for float only.
template <>
void FFT<float>::compute();
template <>
void FFT<float>::computeMagnitude();
template <>
void FFT<float>::computeTimeSignal();

extern template class FFT<float>;
extern template class FFT<double>;
