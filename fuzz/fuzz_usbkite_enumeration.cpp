// The whole enumeration of USBKites with replies of any bytes: three
// simulated converters are listed, opened and reset by the simulated driver,
// and every read of the conversation (the family's "DI" identification with
// its records, then "AD" with its echo and the information reply) answers the
// input's next frame for that converter. The enumeration never ends the
// process and keeps only accepted replies under their own key, and each
// device it keeps can be constructed on its record.
#include "fuzz/fuzz_target.h"
#include "rizazureva/devices/ftdihelper.h"
#include "rizazureva/foundation/log.h"
#include "rizazureva/testsupport/ftdisim_support.h"
#include "rizazureva/testsupport/usbkite_support.h"

#include <dlfcn.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  kvo::sDebugLevel = 0;
  // No network device answers (the target's own loopback port), and the
  // query does not wait.
  ::setenv("QM_DISCOVERY_TIMEOUT_MS", "0", 1);
  std::vector<std::string> lSections;
  for (const char* lSerial : fuzz::sEnumerationSerials)
    lSections.push_back(std::string("model = usbkite\nftdi_serial = ") + lSerial);
  static ftdisim::SimDevices sDevices(lSections);
  // Sleeps and the layer's waits pass at once.
  static ftdisim::FakeTime sTime;
  KVO_FUZZ_CHECK(D2XX_DLL::getInstance().isLoaded());
  // The driver stays loaded after the layer lets it go at exit, so that the
  // leak check there still reaches the simulated devices' state.
  KVO_FUZZ_CHECK(::dlopen("libftd2xx.so", RTLD_NOW | RTLD_NOLOAD) != nullptr);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pData, std::size_t pSize) {
  const std::vector<fuzz::Bytes> lFrames = fuzz::splitFrames(pData, pSize, 1, fuzz::sEnumerationMaxFrames);
  std::vector<std::vector<fuzz::Bytes>> lScripts(fuzz::sEnumerationConverters);
  for (std::size_t k = 0; k < lFrames.size(); ++k) lScripts[k % fuzz::sEnumerationConverters].push_back(lFrames[k]);
  fuzz::ConverterReplies lReplies;
  for (std::size_t i = 0; i < fuzz::sEnumerationConverters; ++i)
    lReplies.setScript(fuzz::sEnumerationSerials[i], lScripts[i]);

  unsigned int lCount = 99;
  try {
    USBKiteDevice::enumerateAllDeviceInfo(lCount);
  } catch (const USBKiteException&) {
    KVO_FUZZ_CHECK(lCount == 0);
    KVO_FUZZ_CHECK(USBKiteDevice::getDeviceInfoTable().empty());
    return 0;
  }
  const DeviceInfoTable& rTable = USBKiteDevice::getDeviceInfoTable();
  KVO_FUZZ_CHECK(lCount == rTable.size());
  KVO_FUZZ_CHECK(lCount <= fuzz::sEnumerationConverters);
  std::vector<QMPA_DeviceInfo> lInfos(lCount + 1);
  USBKiteDevice::getAllDeviceInfo(lInfos.data(), lCount);
  for (unsigned int i = 0; i < lCount; ++i) {
    const DeviceEntry& rEntry = USBKiteDevice::findDeviceEntry(lInfos[i]);
    // An exact heap copy of the kept reply: a read past it is a sanitizer report.
    std::unique_ptr<std::uint8_t[]> lReply(new std::uint8_t[DeviceEntry::sReplySize]);
    std::copy(rEntry.reply.begin(), rEntry.reply.end(), lReply.get());
    KVO_FUZZ_CHECK(fuzz::isAcceptableReply(lReply.get()));
    const QMPA_DeviceInfo lKey = USBKiteDevice::makeDeviceInfo(lReply.get());
    KVO_FUZZ_CHECK(std::memcmp(&lKey, &lInfos[i], sizeof(lKey)) == 0);
    bool lKnown = false;
    for (const char* lSerial : fuzz::sEnumerationSerials) lKnown = lKnown || rEntry.ftdiSerial == kvo::toUnicode(lSerial);
    KVO_FUZZ_CHECK(lKnown);
    // Construction reads the calibration and the scale from the record.
    USBKiteDevice lDevice(lInfos[i]);
    KVO_FUZZ_CHECK(std::isfinite(lDevice.getScale()) && lDevice.getScale() > 0.0f);
  }
  return 0;
}
