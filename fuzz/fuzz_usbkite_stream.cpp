// USBKite sample streams of any bytes: the input is a series of reads (each
// a two-byte little-endian length and its bytes) that go through the
// device's reader pass one after the other. After each the samples held
// stay within the capacity, those taken are bounded and finite, the status
// codes are known ones and the count of sync losses never falls.
#include "fuzz/fuzz_target.h"
#include "rizazureva/foundation/log.h"
#include "rizazureva/testsupport/usbkite_support.h"

#include <cmath>
#include <vector>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  kvo::sDebugLevel = 0;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pData, std::size_t pSize) {
  fuzz::PipelineDevice lDevice;
  int lLosses = 0;
  std::vector<float> lSamples;
  unsigned lPass = 0;
  for (const fuzz::Bytes& rRead : fuzz::splitFrames(pData, pSize, 2, 64)) {
    lDevice.pass(rRead);
    unsigned lCount = 0;
    lDevice.getSampleCount(lCount);
    KVO_FUZZ_CHECK(lCount <= USBKiteDevice::sDecodedCapacity);
    // All of them, half, or one more than held.
    unsigned lTaken = lPass % 3 == 0 ? lCount : lPass % 3 == 1 ? lCount / 2 : lCount + 1;
    lSamples.assign(3 * static_cast<std::size_t>(lTaken) + 3, 0.0f);
    lDevice.getSamples(lSamples.data(), lTaken);
    KVO_FUZZ_CHECK(lTaken <= lCount);
    for (std::size_t i = 0; i < 3 * static_cast<std::size_t>(lTaken); ++i)
      KVO_FUZZ_CHECK(std::isfinite(lSamples[i]) && std::fabs(lSamples[i]) < 4096.0f);
    int lStatus = -1;
    lDevice.getStatus(lStatus);
    KVO_FUZZ_CHECK(lStatus == QMPA_STATUS_NONE || lStatus == QMPA_STATUS_SYNC_LOST);
    int lValue = -1;
    lDevice.getStatusValue(1, lValue);
    KVO_FUZZ_CHECK(lValue >= lLosses);
    lLosses = lValue;
    ++lPass;
  }
  return 0;
}
