// Measurement setups of any bytes loaded from a file, as the start-up loads
// "lastusedperspective": the load never ends the process, never leaks, and
// answers alike under the "C" and a UTF-8 character type and on a second
// load of the same file (no frame: no page is made).
#include "fuzz/fuzz_target.h"
#include "rizazureva/foundation/log.h"
#include "rizazureva/foundation/unicode.h"
#include "wxcomponents/project/applicationproject.h"
#include "wxcomponents/project/measurementsetup.h"

#include <boost/filesystem.hpp>
#include <boost/make_shared.hpp>

#include <clocale>
#include <fstream>
#include <string>

namespace {

std::wstring sPath;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  kvo::sDebugLevel = 0;
  sPath = kvo::toUTF16((boost::filesystem::current_path() / "setup.xml").string());
  const boost::shared_ptr<ApplicationProject> lProject = ApplicationProject::getInstance();
  lProject->mFrame = nullptr;
  lProject->setSensorDevices(boost::make_shared<ApplicationProject::SensorDevices>());
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pData, std::size_t pSize) {
  {
    std::ofstream lFile(kvo::toANSI(sPath), std::ios::binary | std::ios::trunc);
    lFile.write(reinterpret_cast<const char*>(pData), static_cast<std::streamsize>(pSize));
  }
  const boost::shared_ptr<ApplicationProject> lProject = ApplicationProject::getInstance();
  std::setlocale(LC_CTYPE, "C");
  const bool lPlain = lProject->load(sPath);
  std::setlocale(LC_CTYPE, "C.UTF-8");
  const bool lUtf8 = lProject->load(sPath);
  const bool lAgain = lProject->load(sPath);
  KVO_FUZZ_CHECK(lPlain == lUtf8);
  KVO_FUZZ_CHECK(lUtf8 == lAgain);
  KVO_FUZZ_CHECK(lProject->getSensorDevices()->empty());
  return 0;
}
