// The strip view's preview over a recording whose sample stream is of any
// bytes (the first input byte chooses version 3 or 4 of the header): every
// pass ends, the preview's extremes are finite.
#include "fuzz/fuzz_target.h"
#include "rizazureva/acquisition/filequillmeterreader.h"
#include "rizazureva/devices/sensordevice.h"
#include "rizazureva/foundation/exceptions.h"
#include "rizazureva/foundation/log.h"
#include "rizazureva/foundation/unicode.h"
#include "rizazureva/testsupport/parser_inputs.h"
#include "wxcomponents/strip/trackpreview.h"

#include <cmath>
#include <fstream>

namespace {

const char* const sPath = "preview.qmr";

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  kvo::sDebugLevel = 0;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pData, std::size_t pSize) {
  if (pSize == 0) return 0;
  const fuzz::Bytes lFile = fuzz::recording((pData[0] & 1) ? 4 : 3, fuzz::Bytes(pData + 1, pData + pSize));
  {
    std::ofstream lOut(sPath, std::ios::binary | std::ios::trunc);
    lOut.write(reinterpret_cast<const char*>(lFile.data()), static_cast<std::streamsize>(lFile.size()));
  }
  FilePennix lDevice;
  lDevice.setPath(kvo::toUTF16(sPath));
  try {
    lDevice.initFromRetrievedPennixHeaderWrapper();
  } catch (const SensorDeviceError&) {
    return 0;  // a refused header
  }
  FilePennixReader lReader;
  if (!lReader.setSensorDevice(&lDevice) || !lReader.open()) return 0;
  {
    kvo::TrackPreview lPreview;
    lPreview.setSource(&lReader, dynamic_cast<IDeviceStreamController*>(&lReader));
    lPreview.init();
    // A pass reads further into every block; a stream of 4096 blocks or
    // fewer is read whole within a few hundred passes.
    unsigned lPasses = 0;
    while (lPreview.step()) KVO_FUZZ_CHECK(++lPasses < 100000);
    const float lMax = lPreview.getMaxValue();
    KVO_FUZZ_CHECK(std::isfinite(lMax));
  }
  lReader.close();
  return 0;
}
