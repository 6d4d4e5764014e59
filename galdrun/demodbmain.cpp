// tormida_demodb <empty models database> <target>: a models database with
// the demo machine model for the inspection program.
#include "galdrun/demodatabase.h"

#include "rizazureva/foundation/unicode.h"

#include <wx/init.h>

#include <cstdio>

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s <empty models database> <target>\n", argv[0]);
    return 2;
  }
  wxInitializer lInitializer;
  wxInitAllImageHandlers();
  std::wstring lError;
  if (!kvo::makeDemoDatabase(kvo::toUnicode(argv[1]), kvo::toUnicode(argv[2]), lError)) {
    std::fprintf(stderr, "%s: %s\n", argv[0], kvo::toANSI(lError).c_str());
    return 1;
  }
  return 0;
}
