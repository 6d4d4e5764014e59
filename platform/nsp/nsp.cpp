/*
 * Error reporting, FFTW-allocated buffers, window multiplication and elementwise arithmetic on
 * float and complex arrays. The array operations pass pointer and count through checkCount first;
 * a refusal goes through nspError to the handler held in one process-wide atomic, and the data is
 * left alone. Both window functions share applyWindow, which multiplies by a table from a
 * mutex-guarded cache. No set-up call is needed, since a default handler is in place from the
 * start.
 */
#include "platform/nsp/nsp.h"

#include <fftw3.h>

#include <atomic>
#include <cmath>
#include <cstdio>
#include <deque>
#include <memory>
#include <mutex>
#include <vector>

namespace {

// Null strings are replaced first, because passing null to %s is undefined behaviour.
int defaultErrorHandler(NSPStatus pStatus, const char* pFuncName, const char* pContext, const char* pFile,
                        int pLine) {
  std::fprintf(stderr, "signal processing error: %s in %s (%s) at %s:%d\n", nspErrorStr(pStatus),
               pFuncName ? pFuncName : "<unknown>", pContext ? pContext : "", pFile ? pFile : "", pLine);
  return 0;
}

// Atomic, so one thread may redirect errors while another reports one. It never holds null, which
// is why nspError calls through it without a check.
std::atomic<NSPErrorFunc> sErrorHandler{&defaultErrorHandler};

// A macro, so that __func__ and __LINE__ are those of the place of use.
#define NSP_FAIL(status, context) nspError(status, __func__, context, __FILE__, __LINE__)

// The caller hands in its own __func__, so a report names the public function and not this helper.
// A null pointer with count 0 passes, as the caller's loop then touches nothing.
bool checkCount(const void* pData, int pCount, const char* pFuncName) {
  if (pCount < 0) {
    nspError(NSP_StsBadArg, pFuncName, "negative count", __FILE__, __LINE__);
    return false;
  }
  if (pCount > 0 && pData == nullptr) {
    nspError(NSP_StsNullPtr, pFuncName, "null pointer", __FILE__, __LINE__);
    return false;
  }
  return true;
}

// Window tables, computed once per kind and length; a few lengths are kept.
enum class WindowKind { Hamming, Hann };

struct WindowTable {
  WindowKind mKind;
  int mLength;
  std::vector<float> mWeights;
};

// Returns shared ownership, so a table pushed out of the cache lives on while a caller still
// multiplies by it. The lock is released while the weights are computed; two threads that miss
// together each build and store a table, and later lookups take the first match.
std::shared_ptr<const WindowTable> windowTable(WindowKind pKind, int pLength) {
  static std::mutex sMutex;
  static std::deque<std::shared_ptr<const WindowTable>> sTables;
  const std::size_t kKept = 16;
  {
    std::lock_guard<std::mutex> lLock(sMutex);
    for (const auto& lTable : sTables)
      if (lTable->mKind == pKind && lTable->mLength == pLength) return lTable;
  }
  auto lTable = std::make_shared<WindowTable>();
  lTable->mKind = pKind;
  lTable->mLength = pLength;
  lTable->mWeights.resize(static_cast<std::size_t>(pLength));
  const double a = pKind == WindowKind::Hamming ? 0.54 : 0.5;
  const double b = 1.0 - a;
  if (pLength == 1) {
    lTable->mWeights[0] = 1.0f;
  } else {
    // Length 1 is handled above because the divisor here would be 0. A Hann window of length 5 has
    // step pi/2 and weights 0, 0.5, 1, 0.5, 0.
    const double lStep = 2.0 * 3.14159265358979323846 / static_cast<double>(pLength - 1);
    for (int i = 0; i < pLength; ++i)
      lTable->mWeights[static_cast<std::size_t>(i)] = static_cast<float>(a - b * std::cos(lStep * i));
  }
  std::lock_guard<std::mutex> lLock(sMutex);
  sTables.push_back(lTable);
  // The table stored first goes first; a hit does not renew its place.
  if (sTables.size() > kKept) sTables.pop_front();
  return lTable;
}

void applyWindow(WindowKind pKind, float* pVec, int pCount, const char* pFuncName) {
  if (!checkCount(pVec, pCount, pFuncName) || pCount == 0) return;
  // This local pointer must outlive w, which points into the table.
  const std::shared_ptr<const WindowTable> lTable = windowTable(pKind, pCount);
  const float* w = lTable->mWeights.data();
  for (int i = 0; i < pCount; ++i) pVec[i] *= w[i];
}

}  // namespace

// The swap is one atomic step, and the returned handler lets the caller restore it later.
NSPErrorFunc nspRedirectError(NSPErrorFunc pHandler) {
  return sErrorHandler.exchange(pHandler ? pHandler : &defaultErrorHandler);
}

const char* nspErrorStr(NSPStatus pStatus) {
  switch (pStatus) {
    case NSP_StsOk:
      return "No error";
    case NSP_StsBadArg:
      return "Bad argument";
    case NSP_StsNoMem:
      return "Out of memory";
    case NSP_StsBadOrder:
      return "Bad transform order";
    case NSP_StsNullPtr:
      return "Null pointer";
    default:
      return "Unknown status";
  }
}

void nspError(NSPStatus pStatus, const char* pFuncName, const char* pContext, const char* pFile, int pLine) {
  sErrorHandler.load()(pStatus, pFuncName, pContext, pFile, pLine);
}

float* nspsMalloc(int pCount) {
  if (pCount <= 0) return nullptr;
  void* lBlock = fftwf_malloc(sizeof(float) * static_cast<std::size_t>(pCount));
  if (lBlock == nullptr) NSP_FAIL(NSP_StsNoMem, "allocation failed");
  return static_cast<float*>(lBlock);
}

void nspFree(void* pBlock) {
  if (pBlock) fftwf_free(pBlock);
}

float nspsMean(const float* pSrc, int pCount) {
  // The early return for an empty vector also avoids a division by 0 at the end.
  if (!checkCount(pSrc, pCount, __func__) || pCount == 0) return 0.0f;
  // Four partial sums keep the loop fast without giving up double accuracy.
  double s0 = 0.0, s1 = 0.0, s2 = 0.0, s3 = 0.0;
  int i = 0;
  // With 10 values this loop runs twice, and the last two values are added to s0 below.
  for (; i + 4 <= pCount; i += 4) {
    s0 += pSrc[i];
    s1 += pSrc[i + 1];
    s2 += pSrc[i + 2];
    s3 += pSrc[i + 3];
  }
  for (; i < pCount; ++i) s0 += pSrc[i];
  return static_cast<float>((s0 + s1 + s2 + s3) / static_cast<double>(pCount));
}

void nspsbSub1(float pValue, float* pDst, int pCount) {
  if (!checkCount(pDst, pCount, __func__)) return;
  for (int i = 0; i < pCount; ++i) pDst[i] -= pValue;
}

void nspsbMpy1(float pValue, float* pDst, int pCount) {
  if (!checkCount(pDst, pCount, __func__)) return;
  for (int i = 0; i < pCount; ++i) pDst[i] *= pValue;
}

void nspsWinHamming(float* pVec, int pCount) { applyWindow(WindowKind::Hamming, pVec, pCount, __func__); }

void nspsWinHann(float* pVec, int pCount) { applyWindow(WindowKind::Hann, pVec, pCount, __func__); }

void nspcbZero(SCplx* pDst, int pCount) {
  if (!checkCount(pDst, pCount, __func__)) return;
  for (int i = 0; i < pCount; ++i) pDst[i] = SCplx{0.0f, 0.0f};
}

void nspcbMag(const SCplx* pSrc, float* pMag, int pCount) {
  if (!checkCount(pSrc, pCount, __func__) || !checkCount(pMag, pCount, __func__)) return;
  for (int i = 0; i < pCount; ++i) pMag[i] = std::sqrt(pSrc[i].re * pSrc[i].re + pSrc[i].im * pSrc[i].im);
}
