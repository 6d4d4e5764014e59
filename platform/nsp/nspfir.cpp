#include "platform/nsp/nspfir.h"

#include "platform/nsp/nsp.h"
#include "platform/nsp/vec4.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

const double kPi = 3.14159265358979323846;

enum class Kind { Lowpass, Highpass, Bandpass };

// sin(pi x) / (pi x)
double sinc(double x) {
  if (x == 0.0) return 1.0;
  const double lArg = kPi * x;
  return std::sin(lArg) / lArg;
}

// Ideal low-pass of corner f at offset m from the centre.
double idealLowpass(double f, double m) { return 2.0 * f * sinc(2.0 * f * m); }

bool validFrequency(double f) { return f > 0.0 && f < 0.5; }

NSPStatus refuse(const char* pFuncName, const char* pContext) {
  nspError(NSP_StsBadArg, pFuncName, pContext, __FILE__, __LINE__);
  return NSP_StsBadArg;
}

NSPStatus design(const char* pFuncName, Kind pKind, double f1, double f2, double* pTaps, int pTapsLen, int pWinType,
                 int pDoNormal) {
  if (pTaps == nullptr || pTapsLen < 1) return refuse(pFuncName, "no taps");
  if (pWinType != NSP_WinRect) return refuse(pFuncName, "unknown window type");
  if (!validFrequency(f1)) return refuse(pFuncName, "frequency outside (0, 0.5)");
  if (pKind == Kind::Bandpass && (!validFrequency(f2) || !(f1 < f2)))
    return refuse(pFuncName, "band edges not ordered inside (0, 0.5)");

  // Odd length L, so the centre M falls on a tap (type I linear phase).
  const int lLength = (pTapsLen % 2 == 0) ? pTapsLen - 1 : pTapsLen;
  std::fill(pTaps, pTaps + pTapsLen, 0.0);
  if (lLength < 1) return NSP_StsOk;  // a single tap of an even count 0: nothing to design
  const int lCentre = (lLength - 1) / 2;

  for (int n = 0; n < lLength; ++n) {
    const double m = static_cast<double>(n - lCentre);
    double h = 0.0;
    switch (pKind) {
      case Kind::Lowpass:
        h = idealLowpass(f1, m);
        break;
      case Kind::Highpass:
        h = (n == lCentre ? 1.0 : 0.0) - idealLowpass(f1, m);
        break;
      case Kind::Bandpass:
        h = idealLowpass(f2, m) - idealLowpass(f1, m);
        break;
    }
    pTaps[n] = h;  // rectangular window: weight 1
  }

  if (pDoNormal) {
    // Amplitude response of a centred symmetric filter at the reference
    // frequency: sum of h(m) cos(2 pi f m).
    double lReference = 0.0;
    switch (pKind) {
      case Kind::Lowpass:
        lReference = 0.0;
        break;
      case Kind::Highpass:
        lReference = 0.5;
        break;
      case Kind::Bandpass:
        lReference = 0.5 * (f1 + f2);
        break;
    }
    double lGain = 0.0;
    for (int n = 0; n < lLength; ++n)
      lGain += pTaps[n] * std::cos(2.0 * kPi * lReference * static_cast<double>(n - lCentre));
    if (std::fabs(lGain) > 1e-300)
      for (int n = 0; n < lLength; ++n) pTaps[n] /= lGain;
  }
  return NSP_StsOk;
}

// Outputs per chunk: the line holds the previous inputs and one chunk.
const int kChunk = 1024;

using nspvec::Vec4;
using nspvec::load4;
using nspvec::store4;

// pOut[j] = sum over k of pTaps[k] * pLine[j + k], j < pCount; pTaps holds
// pTapsLen values and pLine at least pCount + pTapsLen - 1, plus padding so
// that groups of 16 outputs may read up to 15 values further.
void convolve(const float* pTaps, int pTapsLen, const float* pLine, float* pOut, int pCount) {
  int j = 0;
  for (; j + 16 <= pCount; j += 16) {
    Vec4 a0 = {0, 0, 0, 0}, a1 = a0, a2 = a0, a3 = a0;
    const float* x = pLine + j;
    for (int k = 0; k < pTapsLen; ++k) {
      const float h = pTaps[k];
      const Vec4 hv = {h, h, h, h};
      a0 += hv * load4(x + k);
      a1 += hv * load4(x + k + 4);
      a2 += hv * load4(x + k + 8);
      a3 += hv * load4(x + k + 12);
    }
    store4(pOut + j, a0);
    store4(pOut + j + 4, a1);
    store4(pOut + j + 8, a2);
    store4(pOut + j + 12, a3);
  }
  for (; j < pCount; ++j) {
    float lSum = 0.0f;
    for (int k = 0; k < pTapsLen; ++k) lSum += pTaps[k] * pLine[j + k];
    pOut[j] = lSum;
  }
}

}  // namespace

NSPStatus nspdFirLowpass(double pRelFreq, double* pTaps, int pTapsLen, int pWinType, int pDoNormal) {
  return design("nspdFirLowpass", Kind::Lowpass, pRelFreq, 0.0, pTaps, pTapsLen, pWinType, pDoNormal);
}

NSPStatus nspdFirHighpass(double pRelFreq, double* pTaps, int pTapsLen, int pWinType, int pDoNormal) {
  return design("nspdFirHighpass", Kind::Highpass, pRelFreq, 0.0, pTaps, pTapsLen, pWinType, pDoNormal);
}

NSPStatus nspdFirBandpass(double pRelLowFreq, double pRelHighFreq, double* pTaps, int pTapsLen, int pWinType,
                          int pDoNormal) {
  return design("nspdFirBandpass", Kind::Bandpass, pRelLowFreq, pRelHighFreq, pTaps, pTapsLen, pWinType, pDoNormal);
}

NSPStatus nspsFirInit(const float* pTaps, int pTapsLen, const float* pDelayValues, NSPFirState* pState) {
  if (pState == nullptr || pTaps == nullptr || pTapsLen < 1) return refuse("nspsFirInit", "no state or no taps");
  pState->mTapsLen = pTapsLen;
  pState->mReversedTaps.assign(pTaps, pTaps + pTapsLen);
  std::reverse(pState->mReversedTaps.begin(), pState->mReversedTaps.end());
  // History of pTapsLen - 1 inputs, one chunk, and read-ahead padding.
  const std::size_t lHistory = static_cast<std::size_t>(pTapsLen - 1);
  pState->mLine.assign(lHistory + kChunk + 16, 0.0f);
  // The oldest of the pTapsLen values is never needed by a pTapsLen-tap filter.
  if (pDelayValues != nullptr) std::copy(pDelayValues + 1, pDelayValues + pTapsLen, pState->mLine.begin());
  return NSP_StsOk;
}

void nspsbFir(NSPFirState* pState, const float* pIn, float* pOut, int pCount) {
  if (pState == nullptr || pState->mTapsLen < 1 || pState->mLine.empty() || pCount <= 0) return;
  const int lHistory = pState->mTapsLen - 1;
  float* lLine = pState->mLine.data();
  for (int lDone = 0; lDone < pCount;) {
    const int lCount = std::min(kChunk, pCount - lDone);
    std::memcpy(lLine + lHistory, pIn + lDone, sizeof(float) * static_cast<std::size_t>(lCount));
    convolve(pState->mReversedTaps.data(), pState->mTapsLen, lLine, pOut + lDone, lCount);
    std::memmove(lLine, lLine + lCount, sizeof(float) * static_cast<std::size_t>(lHistory));
    lDone += lCount;
  }
}

void nspFirFree(NSPFirState* pState) {
  if (pState == nullptr) return;
  pState->mTapsLen = 0;
  std::vector<float>().swap(pState->mReversedTaps);
  std::vector<float>().swap(pState->mLine);
}
