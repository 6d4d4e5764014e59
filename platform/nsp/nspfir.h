// Window-method FIR design (double precision) and single-precision FIR
// filtering with a delay line.
//
// Design: taps = ideal response, centred, times the window, optionally
// normalised to unit gain in the pass band (low-pass: at 0; high-pass: at
// the Nyquist frequency; band-pass: at the band's centre). Frequencies are
// relative to the sample rate, strictly between 0 and 0.5.
//
// An even-length symmetric FIR has a forced zero at the Nyquist frequency and
// cannot be a high-pass. An even tap count is therefore designed as the odd,
// symmetric filter of one tap less (centred on tap (n - 2) / 2) followed by a
// zero tap. Every design kind does so, so low-, high- and band-pass filters
// of one length share the same integer group delay ((n - 2) / 2 samples for
// even n, (n - 1) / 2 for odd n).
//
//   double lTaps[1024];
//   if (nspdFirLowpass(0.1, lTaps, 1024, NSP_WinRect, 1) != NSP_StsOk) ...
//   NSPFirState lState;
//   nspsFirInit(lSingleTaps, 1024, lHistory, &lState);  // lHistory: 1024 values, oldest first
//   nspsbFir(&lState, lIn, lOut, lCount);
//   nspFirFree(&lState);
#pragma once

#include "platform/nsp/nspstatus.h"

#include <vector>

// Window types of the FIR design.
enum NSPWindowType { NSP_WinRect = 0 };

// Designs a low-pass with corner pRelFreq into pTaps[0 .. pTapsLen - 1].
// NSP_StsBadArg (also passed to the layer's error handler) for a null
// pointer, pTapsLen < 1, a corner outside (0, 0.5) or an unknown window; the
// taps are then left untouched.
NSPStatus nspdFirLowpass(double pRelFreq, double* pTaps, int pTapsLen, int pWinType, int pDoNormal);

// High-pass with corner pRelFreq.
NSPStatus nspdFirHighpass(double pRelFreq, double* pTaps, int pTapsLen, int pWinType, int pDoNormal);

// Band-pass from pRelLowFreq to pRelHighFreq; NSP_StsBadArg unless
// 0 < pRelLowFreq < pRelHighFreq < 0.5.
NSPStatus nspdFirBandpass(double pRelLowFreq, double pRelHighFreq, double* pTaps, int pTapsLen, int pWinType,
                          int pDoNormal);

// The running filter: reversed taps and a line of the last inputs.
struct NSPFirState {
  int mTapsLen = 0;
  std::vector<float> mReversedTaps;  // taps, last one first, padded with zeros
  std::vector<float> mLine;          // the mTapsLen - 1 previous inputs (oldest first), then the current chunk
};

// Sets up pState with pTapsLen taps; pDelayValues (pTapsLen values, oldest
// first, may be null for zeros) are the inputs that preceded the first sample
// to be filtered. NSP_StsBadArg for null pointers or pTapsLen < 1.
NSPStatus nspsFirInit(const float* pTaps, int pTapsLen, const float* pDelayValues, NSPFirState* pState);

// Filters pCount samples of pIn into pOut (they may be the same array) and
// keeps the last inputs as the new delay line. Does nothing on a state that
// was never initialised.
void nspsbFir(NSPFirState* pState, const float* pIn, float* pOut, int pCount);

// Releases the state's storage; it must be initialised again before use.
void nspFirFree(NSPFirState* pState);
