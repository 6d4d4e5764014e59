// Test helpers for the value types: reading what the debug log received and
// XML archive round trips (narrow and wide).
#pragma once

#include "rizazureva/foundation/log.h"

#include "rizazureva/testsupport/archive_support.h"
#include "rizazureva/testsupport/support_logcapture.h"

#include <fstream>
#include <iterator>
#include <cctype>
#include <sstream>
#include <string>
#include <vector>

namespace values_test {

// The log entries written after construction.
class LogTail {
 public:
  LogTail() : mStart(size()) {}

  std::string text() const {
    const std::string lAll = readAll();
    return lAll.size() > mStart ? lAll.substr(mStart) : std::string();
  }
  int count(const std::string& pNeedle) const { return static_cast<int>(logcapture::countOf(text(), pNeedle)); }
  // Number of assertion entries with this condition text.
  int asserts(const std::string& pCondition) const { return count("' assert: '" + pCondition + "' : '"); }

 private:
  static std::string readAll() { return logcapture::readLog(); }
  static std::size_t size() { return readAll().size(); }

  std::size_t mStart;
};

// Names of the start tags inside the archive's root element, in order.
inline std::vector<std::string> elementNames(const std::string& pXml) {
  std::vector<std::string> lNames;
  const std::size_t lRoot = pXml.find("<boost_serialization");
  std::size_t lPos = lRoot == std::string::npos ? 0 : lRoot + 1;
  while ((lPos = pXml.find('<', lPos)) != std::string::npos) {
    std::size_t lEnd = ++lPos;
    while (lEnd < pXml.size() && (std::isalnum(static_cast<unsigned char>(pXml[lEnd])) || pXml[lEnd] == '_')) ++lEnd;
    if (lEnd > lPos) lNames.push_back(pXml.substr(lPos, lEnd - lPos));
    lPos = lEnd;
  }
  return lNames;
}

inline std::string narrowed(const std::wstring& pText) { return std::string(pText.begin(), pText.end()); }

// Header and footer of a hand-written archive.
inline std::string fixture(const std::string& pBody) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\" ?>\n"
         "<!DOCTYPE boost_serialization>\n"
         "<boost_serialization signature=\"serialization::archive\" version=\"17\">\n" +
         pBody + "\n</boost_serialization>\n";
}

}  // namespace values_test
