// A firmware image of any bytes: every line parses within its length into
// the documented result, and the whole image uploaded to a simulated boot
// loader succeeds or stops with a message the image accounts for.
#include "fuzz/fuzz_target.h"
#include "rizazureva/devices/ftdihelper.h"
#include "rizazureva/devices/pennixprogrammer.h"
#include "rizazureva/foundation/exceptions.h"
#include "rizazureva/foundation/log.h"
#include "rizazureva/foundation/unicode.h"
#include "rizazureva/testsupport/ftdisim_support.h"
#include "rizazureva/testsupport/parser_inputs.h"

#include <dlfcn.h>

#include <memory>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  kvo::sDebugLevel = 0;
  static ftdisim::SimDevices sDevices({fuzz::UploadDevice::sSimSection});
  KVO_FUZZ_CHECK(D2XX_DLL::getInstance().isLoaded());
  // The driver stays loaded after the layer lets it go at exit, so that the
  // leak check there still reaches the simulated devices' state.
  KVO_FUZZ_CHECK(::dlopen("libftd2xx.so", RTLD_NOW | RTLD_NOLOAD) != nullptr);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pData, std::size_t pSize) {
  const fuzz::Bytes lImage(pData, pData + pSize);
  for (const std::string& rLine : fuzz::imageLines(lImage)) {
    // An exact heap copy: a read past the length is a sanitizer report.
    std::unique_ptr<unsigned char[]> lCopy(new unsigned char[rLine.size()]);
    std::copy(rLine.begin(), rLine.end(), lCopy.get());
    kvo::HexRecord lRecord;
    const kvo::HexLineResult lResult = kvo::parseHexLine(lCopy.get(), rLine.size(), lRecord);
    KVO_FUZZ_CHECK(lResult == fuzz::expectedHexResult(rLine));
    if (lResult == kvo::HexLineResult::Ok) KVO_FUZZ_CHECK(lRecord.mData.size() == lRecord.mByteCount + 1u);
  }

  ftdisim::FakeTime lTime;
  fuzz::UploadDevice lDevice;
  PennixProgrammer lProgrammer;
  const std::wstring lMessage = fuzz::uploadImage(lProgrammer, lDevice, lImage);
  const std::string lFault = fuzz::uploadMessageFault(lMessage, lImage);
  if (!lFault.empty()) std::fprintf(stderr, "upload: \"%s\": %s\n", kvo::toANSI(lMessage).c_str(), lFault.c_str());
  KVO_FUZZ_CHECK(lFault.empty());
  if (lMessage.empty()) KVO_FUZZ_CHECK(lProgrammer.mProgressStatus.get()->mProgress == 1.0f);
  return 0;
}
