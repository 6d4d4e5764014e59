// A program that the modelsdb tests start as a child of theirs:
//
//   kvo_modelsdbchild <database> <family name> commit|open
//
// connects to the database, inserts a family row of that name in a
// transaction of its own and commits it ("commit") or ends with the
// transaction still on the engine's stack ("open"). Exits 0 when the row
// went in, 1 with a message otherwise.
#include "wxcomponents/modelsdb/qmeditorqueryengine.h"

#include "rizazureva/foundation/unicode.h"

#include <cstdio>
#include <exception>
#include <string>

int main(int pCount, char** pArguments) {
  if (pCount != 4 || (std::string(pArguments[3]) != "commit" && std::string(pArguments[3]) != "open")) {
    std::fprintf(stderr, "usage: %s <database> <family name> commit|open\n", pArguments[0]);
    return 1;
  }
  try {
    QueryEngine& rEngine = QueryEngine::getInstance();
    rEngine.connect(kvo::toUnicode(pArguments[1]), L"SYSDBA", L"");
    rEngine.pushTransaction();
    FamilyTuple lFamily;
    lFamily.NAME = pArguments[2];
    if (!rEngine.insert(lFamily)) {
      std::fprintf(stderr, "the family row \"%s\" was not inserted\n", pArguments[2]);
      return 1;
    }
    if (std::string(pArguments[3]) == "commit") rEngine.popCommitTransaction();
  } catch (const std::exception& rError) {
    std::fprintf(stderr, "%s\n", rError.what());
    return 1;
  }
  return 0;
}
