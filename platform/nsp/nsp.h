// Signal-processing layer: real FFT in the packed conjugate-symmetric (CCS)
// form, windows, scalar and complex vector operations, aligned buffers and
// the error hook. FIR design and filtering are in "platform/nsp/nspfir.h".
//
// Real FFT of order k (n = 2^k points, 1 <= k <= 27):
//   float* x = nspsMalloc(n + 2);            // n samples, room for n/2+1 bins
//   nspsRealFft(nullptr, k, NSP_Init);        // prepares the tables (optional)
//   nspsRealFft(x, k, NSP_Forw);              // in place: x becomes CCS
//   nspsCcsFftNip((SCplx*)x, y, k, NSP_Inv);  // back to n samples in y
//   nspFree(x);
// CCS form: bins 0..n/2 as (re, im) pairs, n + 2 floats; the imaginary parts
// of bin 0 and bin n/2 are 0. The forward transform is unscaled
// (X[k] = sum x[i] e^(-j 2 pi i k / n)); the inverse scales by 1/n, so a
// round trip gives the input back. The inverse never changes its source.
//
// Transforms run on FFTW (single precision, FFTW_ESTIMATE plans, made in
// milliseconds). Each order is planned once per process, under a lock, and
// the plan is reused by every later call on any thread; buffers need no
// particular alignment (misaligned ones go through a per-thread scratch
// block).
//
// Windows are the symmetric definitions (both end points carry the end
// weight, denominator n - 1):
//   Hann:    w[i] = 0.5  - 0.5  cos(2 pi i / (n - 1))
//   Hamming: w[i] = 0.54 - 0.46 cos(2 pi i / (n - 1))
// and w[0] = 1 for n = 1.
//
// Errors (null pointers, bad orders, counts or flags, allocation failures)
// are passed to the error handler with the function's name; the call then
// does nothing (a function with a result returns 0 or null).
#pragma once

#include "platform/nsp/nspstatus.h"

// Further status codes of the layer (NSP_StsOk and NSP_StsBadArg are in
// nspstatus.h).
const NSPStatus NSP_StsNoMem = -4;
const NSPStatus NSP_StsBadOrder = -6;
const NSPStatus NSP_StsNullPtr = -8;

// Transform flags.
enum NSPFftFlag : int {
  NSP_Forw = 1,
  NSP_Inv = 2,
  NSP_Init = 4,
};

// Orders the transforms accept.
const int NSP_MinFftOrder = 1;
const int NSP_MaxFftOrder = 27;

// One single-precision complex value; arrays of SCplx have the layout of
// interleaved (re, im) floats.
struct SCplx {
  float re;
  float im;
};

// ---- errors

// Error handler: (status, function name, context text, source file, line);
// its result is ignored.
typedef int (*NSPErrorFunc)(NSPStatus pStatus, const char* pFuncName, const char* pContext, const char* pFile,
                            int pLine);

// Installs pHandler (null: the default one, which writes one line to the
// standard error stream) and returns the previous handler. Thread-safe.
NSPErrorFunc nspRedirectError(NSPErrorFunc pHandler);

// Text of a status code ("Unknown status" for codes the layer does not use).
const char* nspErrorStr(NSPStatus pStatus);

// Passes an error to the installed handler (for the layer's own functions).
void nspError(NSPStatus pStatus, const char* pFuncName, const char* pContext, const char* pFile, int pLine);

// ---- memory

// n floats aligned for vector instructions; null (and no error) for n <= 0;
// null and NSP_StsNoMem when the memory is not there. Free with nspFree.
float* nspsMalloc(int pCount);

// Frees a block of nspsMalloc; null is ignored.
void nspFree(void* pBlock);

// ---- real vectors

// Mean of n values (summed in double); 0 for n = 0.
float nspsMean(const float* pSrc, int pCount);

// pDst[i] -= pValue for n values.
void nspsbSub1(float pValue, float* pDst, int pCount);

// pDst[i] *= pValue for n values.
void nspsbMpy1(float pValue, float* pDst, int pCount);

// Multiplies n values in place by the Hamming / Hann window of length n.
void nspsWinHamming(float* pVec, int pCount);
void nspsWinHann(float* pVec, int pCount);

// ---- complex values

// Sets n complex values to 0.
void nspcbZero(SCplx* pDst, int pCount);

// a * b and a / b (IEEE results, so a division by 0 gives infinities/NaN).
// Inline: the spectrum integration calls them once per bin.
inline SCplx nspcMpy(SCplx a, SCplx b) { return SCplx{a.re * b.re - a.im * b.im, a.re * b.im + a.im * b.re}; }

inline SCplx nspcDiv(SCplx a, SCplx b) {
  // In double: |b|^2 of a small divisor stays far from the float limits.
  const double lDen = static_cast<double>(b.re) * b.re + static_cast<double>(b.im) * b.im;
  return SCplx{static_cast<float>((static_cast<double>(a.re) * b.re + static_cast<double>(a.im) * b.im) / lDen),
               static_cast<float>((static_cast<double>(a.im) * b.re - static_cast<double>(a.re) * b.im) / lDen)};
}

// pMag[i] = |pSrc[i]| for n values.
void nspcbMag(const SCplx* pSrc, float* pMag, int pCount);

// ---- transforms

// In-place real transform of 2^pOrder points. pFlags NSP_Init (pSamps may be
// null): plans the order. NSP_Forw: pSamps (2^pOrder + 2 floats) holds the
// samples in its first 2^pOrder floats and receives the CCS spectrum.
void nspsRealFft(float* pSamps, int pOrder, int pFlags);

// Out-of-place real transform of 2^pOrder points: pSrc (2^pOrder floats,
// left unchanged) to its CCS spectrum in pDst (2^pOrder / 2 + 1 values).
// pFlags as for nspsRealFft. Faster than the in-place form; arrays from
// nspsMalloc run without a copy.
void nspsRealFftNip(const float* pSrc, SCplx* pDst, int pOrder, int pFlags);

// Inverse of a CCS spectrum (2^pOrder / 2 + 1 values) into 2^pOrder samples,
// scaled by 1/n; pSrc is left unchanged. pFlags NSP_Inv, or NSP_Init alone to
// plan the order.
void nspsCcsFftNip(const SCplx* pSrc, float* pDst, int pOrder, int pFlags);
