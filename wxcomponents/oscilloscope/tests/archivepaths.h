// Test helpers for XML archives: write objects into a narrow archive text,
// read them back, and list the paths of the elements in document order.
#pragma once

#include "rizazureva/testsupport/archive_support.h"

#include <boost/regex.hpp>
#include <sstream>
#include <string>
#include <vector>

namespace osctest {

// Every element's path below the archive root ("Tracks/Tracks/item/second/px/YScale" ...), in order.
inline std::vector<std::string> elementPaths(const std::string& pXml) {
  std::vector<std::string> lPaths;
  std::vector<std::string> lStack;
  const boost::regex lTag("<(/?)([A-Za-z_][A-Za-z0-9_.]*)[^>]*?(/?)>");
  for (boost::sregex_iterator lIt(pXml.begin(), pXml.end(), lTag), lEnd; lIt != lEnd; ++lIt) {
    const std::string lName = (*lIt)[2];
    if (lName == "boost_serialization") continue;
    if ((*lIt)[1] == "/") {
      if (!lStack.empty()) lStack.pop_back();
      continue;
    }
    lStack.push_back(lName);
    std::string lPath;
    for (const std::string& rPart : lStack) lPath += (lPath.empty() ? "" : "/") + rPart;
    lPaths.push_back(lPath);
    if ((*lIt)[3] == "/") lStack.pop_back();
  }
  return lPaths;
}

// The paths that start with pPrefix, without it.
inline std::vector<std::string> pathsUnder(const std::vector<std::string>& pPaths, const std::string& pPrefix) {
  std::vector<std::string> lResult;
  for (const std::string& rPath : pPaths)
    if (rPath.compare(0, pPrefix.size() + 1, pPrefix + "/") == 0) lResult.push_back(rPath.substr(pPrefix.size() + 1));
  return lResult;
}

template <typename T>
std::string writeArchive(const char* pName, const T& pObject) {
  return values_test::saveNarrow(pObject, pName);
}

template <typename T>
void readArchive(const std::string& pXml, const char* pName, T& rObject) {
  values_test::loadNarrow(pXml, pName, rObject);
}

}  // namespace osctest
