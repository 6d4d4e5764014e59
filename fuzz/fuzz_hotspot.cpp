// Hot-spot texts of the models database (TESTS.IMAGE_COORDINATES) of any
// bytes: reading never ends the process, and the box read is written and
// read back unchanged.
#include "fuzz/fuzz_target.h"
#include "rizazureva/foundation/log.h"
#include "wxcomponents/modelsdb/qmeditorhotspot.h"

#include <string>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  kvo::sDebugLevel = 0;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pData, std::size_t pSize) {
  const std::string lText(reinterpret_cast<const char*>(pData), pSize);
  const kvo::Box2<unsigned int> lBox = hotSpotFromString(lText);
  const kvo::Box2<unsigned int> lBack = hotSpotFromString(hotSpotToString(lBox));
  KVO_FUZZ_CHECK(lBack.mMin.x == lBox.mMin.x && lBack.mMin.y == lBox.mMin.y);
  KVO_FUZZ_CHECK(lBack.mMax.x == lBox.mMax.x && lBack.mMax.y == lBox.mMax.y);
  return 0;
}
