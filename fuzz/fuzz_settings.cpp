// The settings file global.xml of any bytes: the load never ends the
// process; it reads the file, or answers false with the defaults in place
// and the file kept aside as global.xml.bak.
#include "fuzz/fuzz_target.h"
#include "rizazureva/foundation/globalsetting.h"
#include "rizazureva/foundation/log.h"
#include "rizazureva/foundation/unicode.h"

#include <boost/filesystem.hpp>

#include <fstream>
#include <string>

namespace {

std::string sPath;
const GlobalSetting* sDefaults = nullptr;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  kvo::sDebugLevel = 0;
  sPath = (boost::filesystem::current_path() / "global.xml").string();
  GlobalSetting::setFileName(kvo::toUTF16(sPath));
  sDefaults = new GlobalSetting();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pData, std::size_t pSize) {
  {
    std::ofstream lFile(sPath, std::ios::binary | std::ios::trunc);
    lFile.write(reinterpret_cast<const char*>(pData), static_cast<std::streamsize>(pSize));
  }
  boost::system::error_code lError;
  boost::filesystem::remove(sPath + ".bak", lError);
  GlobalSetting lSettings;
  lSettings.setOscilloscopeXScale(-1.0);
  const bool lLoaded = lSettings.load();
  KVO_FUZZ_CHECK(lSettings.getSpectrumMaxHz() <= 2500.0);
  if (lLoaded) {
    KVO_FUZZ_CHECK(boost::filesystem::exists(sPath));
    return 0;
  }
  // Refused: the file is kept aside and the defaults are used.
  KVO_FUZZ_CHECK(!boost::filesystem::exists(sPath));
  KVO_FUZZ_CHECK(boost::filesystem::exists(sPath + ".bak"));
  KVO_FUZZ_CHECK(lSettings.getOscilloscopeXScale() == sDefaults->getOscilloscopeXScale());
  KVO_FUZZ_CHECK(lSettings.getBag().get<float>(GlobalSetting::sDecibelReferenceLevel) == 0.001f);
  KVO_FUZZ_CHECK(lSettings.getBag().get<unsigned int>(GlobalSetting::sTimeViewBufferLength) == 60u);
  return 0;
}
