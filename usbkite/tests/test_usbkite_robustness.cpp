// Robustness of the USB device layer against what a device sends: random and
// mutated information replies (fixed seeds) are accepted exactly when their
// identification and part number are, and random and mutated sample streams
// in passes of any size give bounded, finite samples and known status codes.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "rizazureva/testsupport/devicefixtures.h"
#include "rizazureva/testsupport/fuzz_support.h"
#include "rizazureva/testsupport/usbkite_support.h"
#include "usbkite/usbkite_device.h"
#include "usbkite/usbkite_partnumbers.h"

namespace {

using fuzz::Bytes;
using fuzz::PipelineDevice;

TEST(USBKiteRobustness, RepliesAreAcceptedExactlyForTheirIdentificationAndPartNumber) {
  fuzz::Mutator lRandom(0x5EED0101u);
  for (int lCase = 0; lCase < 5000; ++lCase) {
    Bytes lReply(DeviceEntry::sReplySize);
    for (std::uint8_t& rByte : lReply) rByte = lRandom.byte();
    if (!lRandom.chance(10)) {
      fuzz::setReplyIdentity(lReply, usbkite::sFirmwarePartNumbers[lRandom.below(6)].mText);
      lReply = lRandom.mutate(lReply);
    }
    // Exactly the reply's bytes: a read past them is a sanitizer report.
    lReply.resize(DeviceEntry::sReplySize, lRandom.byte());
    lReply.shrink_to_fit();
    SCOPED_TRACE("case " + std::to_string(lCase));
    ASSERT_EQ(USBKiteDevice::isAcceptedReply(lReply.data()), fuzz::isAcceptableReply(lReply.data()));
    const QMPA_DeviceInfo lInfo = USBKiteDevice::makeDeviceInfo(lReply.data());
    ASSERT_EQ(std::memcmp(lInfo.firmwarePartNumber, lReply.data() + 15, 8), 0);
    ASSERT_EQ(std::memcmp(lInfo.identification, lReply.data(), 7), 0);
    ASSERT_EQ(std::memcmp(lInfo.deviceId, lReply.data() + 23, 16), 0);
    ASSERT_EQ(lInfo.reserved, 0);
  }
}

TEST(USBKiteRobustness, AnyStreamGivesBoundedSamplesAndKnownStatusCodes) {
  fuzz::Mutator lRandom(0x5EED0102u);
  PipelineDevice lDevice;
  int lLosses = 0;
  std::vector<float> lSamples;
  for (int lPass = 0; lPass < 1500; ++lPass) {
    Bytes lBytes;
    for (std::size_t i = lRandom.below(600); i > 0; --i) {
      const Bytes lPacket =
          fixtures::packet(static_cast<unsigned>(lRandom.below(4096)), static_cast<unsigned>(lRandom.below(4096)),
                           static_cast<unsigned>(lRandom.below(4096)));
      lBytes.insert(lBytes.end(), lPacket.begin(), lPacket.end());
    }
    if (lRandom.chance(40)) lBytes = lRandom.mutate(lBytes);
    if (lRandom.chance(5)) lBytes = lRandom.garbage(5000);
    SCOPED_TRACE("pass " + std::to_string(lPass));
    lDevice.pass(lBytes);

    unsigned lCount = 0;
    lDevice.getSampleCount(lCount);
    ASSERT_LE(lCount, USBKiteDevice::sDecodedCapacity);
    unsigned lTaken = static_cast<unsigned>(lRandom.below(lCount + 2));
    lSamples.assign(3 * static_cast<std::size_t>(lTaken) + 3, 0.0f);
    lDevice.getSamples(lSamples.data(), lTaken);
    ASSERT_LE(lTaken, lCount);
    for (std::size_t i = 0; i < 3 * static_cast<std::size_t>(lTaken); ++i)
      ASSERT_TRUE(std::isfinite(lSamples[i]) && std::fabs(lSamples[i]) < 4096.0f) << lSamples[i];

    int lStatus = -1;
    lDevice.getStatus(lStatus);
    ASSERT_TRUE(lStatus == QMPA_STATUS_NONE || lStatus == QMPA_STATUS_SYNC_LOST) << lStatus;
    int lValue = -1;
    lDevice.getStatusValue(1, lValue);
    ASSERT_GE(lValue, lLosses);
    lLosses = lValue;
  }
}

}  // namespace
