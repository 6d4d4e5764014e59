// Shared steps of the editor's creation programs: each program is one start
// of the editor in its own working folder (the shipped database is put
// there) with its own user data folder (config/ below the working folder).
#pragma once

#include "rizazureva/foundation/iapplication.h"
#include "rizazureva/foundation/unicode.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace creation {

inline std::string readBytes(const std::filesystem::path& pPath) {
  std::ifstream lFile(pPath, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(lFile), std::istreambuf_iterator<char>());
}

inline std::filesystem::path userDatabase() {
  return std::filesystem::path(kvo::toANSI(IApplication::get()->getUserDataDirectory())) / "qmeditordb.fdb";
}

inline std::filesystem::path shippedDatabase() {
  return std::filesystem::path(kvo::toANSI(IApplication::get()->getWorkingDirectory())) / "qmeditordb.fdb";
}

// The build's database as the shipped file of the working folder.
inline void installShippedFile() {
  std::filesystem::copy_file(KVO_QMEDITORDB_FILE, shippedDatabase(),
                             std::filesystem::copy_options::overwrite_existing);
}

// Files of the user data folder whose names start with pPrefix.
inline int filesStartingWith(const std::string& pPrefix) {
  int lCount = 0;
  for (const auto& rEntry : std::filesystem::directory_iterator(userDatabase().parent_path()))
    if (rEntry.path().filename().string().rfind(pPrefix, 0) == 0) ++lCount;
  return lCount;
}

}  // namespace creation
