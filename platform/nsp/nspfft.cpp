// Real transforms on FFTW, one pair of plans per order for the whole process.
#include "platform/nsp/nsp.h"

#include <fftw3.h>

#include <algorithm>
#include <initializer_list>
#include <atomic>
#include <cstddef>
#include <cstring>
#include <mutex>

namespace {

struct FftPlans {
  int mLength = 0;
  fftwf_plan mForward = nullptr;  // in place, n reals -> n/2+1 complex in n+2 floats
  fftwf_plan mForwardNip = nullptr;  // out of place, n reals -> n/2+1 complex
  fftwf_plan mInverse = nullptr;  // out of place, n/2+1 complex -> n reals (destroys its input)
};

std::atomic<FftPlans*> sPlans[NSP_MaxFftOrder + 1];
std::mutex sPlannerMutex;  // FFTW's planner is not thread-safe

// The plans of an order, made on first use. Null (after the error report)
// when the order is out of range or planning found no memory.
const FftPlans* plansFor(int pOrder, const char* pFuncName) {
  if (pOrder < NSP_MinFftOrder || pOrder > NSP_MaxFftOrder) {
    nspError(NSP_StsBadOrder, pFuncName, "order out of range", __FILE__, __LINE__);
    return nullptr;
  }
  FftPlans* lPlans = sPlans[pOrder].load(std::memory_order_acquire);
  if (lPlans) return lPlans;

  std::lock_guard<std::mutex> lLock(sPlannerMutex);
  lPlans = sPlans[pOrder].load(std::memory_order_acquire);
  if (lPlans) return lPlans;
  const int n = 1 << pOrder;
  float* lInOut = static_cast<float*>(fftwf_malloc(sizeof(float) * static_cast<std::size_t>(n + 2)));
  float* lReal = static_cast<float*>(fftwf_malloc(sizeof(float) * static_cast<std::size_t>(n)));
  fftwf_plan lForward = nullptr;
  fftwf_plan lForwardNip = nullptr;
  fftwf_plan lInverse = nullptr;
  if (lInOut && lReal) {
    // FFTW_ESTIMATE plans in milliseconds; FFTW_MEASURE would take up to
    // seconds per size (on the GUI thread) for little gain at these sizes.
    lForward = fftwf_plan_dft_r2c_1d(n, lInOut, reinterpret_cast<fftwf_complex*>(lInOut), FFTW_ESTIMATE);
    lForwardNip = fftwf_plan_dft_r2c_1d(n, lReal, reinterpret_cast<fftwf_complex*>(lInOut), FFTW_ESTIMATE);
    lInverse = fftwf_plan_dft_c2r_1d(n, reinterpret_cast<fftwf_complex*>(lInOut), lReal, FFTW_ESTIMATE);
  }
  fftwf_free(lInOut);
  fftwf_free(lReal);
  if (!lForward || !lForwardNip || !lInverse) {
    for (fftwf_plan lPlan : {lForward, lForwardNip, lInverse})
      if (lPlan) fftwf_destroy_plan(lPlan);
    nspError(NSP_StsNoMem, pFuncName, "cannot plan the transform", __FILE__, __LINE__);
    return nullptr;
  }
  // Kept for the life of the process; later calls use them without locking.
  lPlans = new FftPlans{n, lForward, lForwardNip, lInverse};
  sPlans[pOrder].store(lPlans, std::memory_order_release);
  return lPlans;
}

// A per-thread block with FFTW's alignment, grown on demand.
class Scratch {
 public:
  ~Scratch() { fftwf_free(mData); }
  float* get(std::size_t pCount) {
    if (pCount > mCount) {
      float* lData = static_cast<float*>(fftwf_malloc(sizeof(float) * pCount));
      if (!lData) return nullptr;
      fftwf_free(mData);
      mData = lData;
      mCount = pCount;
    }
    return mData;
  }

 private:
  float* mData = nullptr;
  std::size_t mCount = 0;
};

thread_local Scratch tScratch;

// Plans are made on fftwf_malloc'ed arrays; other arrays can be executed
// with them only when they share that alignment.
bool planAligned(const float* p) { return fftwf_alignment_of(const_cast<float*>(p)) == 0; }

// Offset (in floats) of a second scratch region that keeps the alignment.
std::size_t alignedOffset(std::size_t pCount) { return (pCount + 15) & ~static_cast<std::size_t>(15); }

}  // namespace

void nspsRealFft(float* pSamps, int pOrder, int pFlags) {
  if ((pFlags & ~(NSP_Init | NSP_Forw)) != 0 || pFlags == 0) {
    nspError(NSP_StsBadArg, __func__, "flags must be NSP_Init or NSP_Forw", __FILE__, __LINE__);
    return;
  }
  const FftPlans* lPlans = plansFor(pOrder, __func__);
  if (!lPlans || !(pFlags & NSP_Forw)) return;
  if (!pSamps) {
    nspError(NSP_StsNullPtr, __func__, "null pointer", __FILE__, __LINE__);
    return;
  }
  const int n = lPlans->mLength;
  if (planAligned(pSamps)) {
    fftwf_execute_dft_r2c(lPlans->mForward, pSamps, reinterpret_cast<fftwf_complex*>(pSamps));
    return;
  }
  float* lWork = tScratch.get(static_cast<std::size_t>(n + 2));
  if (!lWork) {
    nspError(NSP_StsNoMem, __func__, "no scratch memory", __FILE__, __LINE__);
    return;
  }
  std::memcpy(lWork, pSamps, sizeof(float) * static_cast<std::size_t>(n));
  fftwf_execute_dft_r2c(lPlans->mForward, lWork, reinterpret_cast<fftwf_complex*>(lWork));
  std::memcpy(pSamps, lWork, sizeof(float) * static_cast<std::size_t>(n + 2));
}

void nspsRealFftNip(const float* pSrc, SCplx* pDst, int pOrder, int pFlags) {
  if ((pFlags & ~(NSP_Init | NSP_Forw)) != 0 || pFlags == 0) {
    nspError(NSP_StsBadArg, __func__, "flags must be NSP_Init or NSP_Forw", __FILE__, __LINE__);
    return;
  }
  const FftPlans* lPlans = plansFor(pOrder, __func__);
  if (!lPlans || !(pFlags & NSP_Forw)) return;
  if (!pSrc || !pDst) {
    nspError(NSP_StsNullPtr, __func__, "null pointer", __FILE__, __LINE__);
    return;
  }
  const std::size_t n = static_cast<std::size_t>(lPlans->mLength);
  float* lOut = reinterpret_cast<float*>(pDst);
  const bool lOverlap = lOut < pSrc + n && pSrc < lOut + n + 2;
  if (!lOverlap && planAligned(pSrc) && planAligned(lOut)) {
    fftwf_execute_dft_r2c(lPlans->mForwardNip, const_cast<float*>(pSrc), reinterpret_cast<fftwf_complex*>(pDst));
    return;
  }
  const std::size_t lOffset = alignedOffset(n);
  float* lWork = tScratch.get(lOffset + n + 2);
  if (!lWork) {
    nspError(NSP_StsNoMem, __func__, "no scratch memory", __FILE__, __LINE__);
    return;
  }
  std::memcpy(lWork, pSrc, sizeof(float) * n);
  fftwf_execute_dft_r2c(lPlans->mForwardNip, lWork, reinterpret_cast<fftwf_complex*>(lWork + lOffset));
  std::memcpy(lOut, lWork + lOffset, sizeof(float) * (n + 2));
}

void nspsCcsFftNip(const SCplx* pSrc, float* pDst, int pOrder, int pFlags) {
  if ((pFlags & ~(NSP_Init | NSP_Inv)) != 0 || pFlags == 0) {
    nspError(NSP_StsBadArg, __func__, "flags must be NSP_Init or NSP_Inv", __FILE__, __LINE__);
    return;
  }
  const FftPlans* lPlans = plansFor(pOrder, __func__);
  if (!lPlans || !(pFlags & NSP_Inv)) return;
  if (!pSrc || !pDst) {
    nspError(NSP_StsNullPtr, __func__, "null pointer", __FILE__, __LINE__);
    return;
  }
  const std::size_t n = static_cast<std::size_t>(lPlans->mLength);
  // The complex-to-real transform destroys its input: work on a copy.
  const std::size_t lOffset = alignedOffset(n + 2);
  const bool lDirect = planAligned(pDst);
  float* lWork = tScratch.get(lDirect ? n + 2 : lOffset + n);
  if (!lWork) {
    nspError(NSP_StsNoMem, __func__, "no scratch memory", __FILE__, __LINE__);
    return;
  }
  std::memcpy(lWork, pSrc, sizeof(float) * (n + 2));
  float* lOut = lDirect ? pDst : lWork + lOffset;
  fftwf_execute_dft_c2r(lPlans->mInverse, reinterpret_cast<fftwf_complex*>(lWork), lOut);
  const float lScale = 1.0f / static_cast<float>(n);
  for (std::size_t i = 0; i < n; ++i) pDst[i] = lOut[i] * lScale;
}
