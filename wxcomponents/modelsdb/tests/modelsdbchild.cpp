// A program that the modelsdb tests start as a child of theirs:
//
//   kvo_modelsdbchild <database> <family name> commit|open
//   kvo_modelsdbchild <database> <marker file> hold
//
// connects to the database, inserts a family row of that name in a
// transaction of its own and commits it ("commit") or ends with the
// transaction still on the engine's stack ("open"). Exits 0 when the row
// went in, 1 with a message otherwise. "hold" keeps the database attached
// from writing the marker file until the test removes it (a minute at most).
#include "wxcomponents/modelsdb/qmeditorqueryengine.h"

#include "rizazureva/foundation/unicode.h"

#include <chrono>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

int main(int pCount, char** pArguments) {
  const std::string lMode = pCount == 4 ? pArguments[3] : "";
  if (lMode != "commit" && lMode != "open" && lMode != "hold") {
    std::fprintf(stderr, "usage: %s <database> <family name> commit|open|hold\n", pArguments[0]);
    return 1;
  }
  try {
    QueryEngine& rEngine = QueryEngine::getInstance();
    rEngine.connect(kvo::toUnicode(pArguments[1]), L"SYSDBA", L"");
    if (lMode == "hold") {
      std::ofstream(pArguments[2]) << "attached";
      for (int i = 0; i < 1200 && std::filesystem::exists(pArguments[2]); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
      return 0;
    }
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
