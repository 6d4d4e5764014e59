// Opening a program's models database file. A damaged file (one the engine
// refuses for what it holds: cut short, emptied, overwritten) is kept beside
// it as "<file>.bak" and a fresh file takes its place, so the program works
// again and the next start does not meet the damage again. A file that is
// missing gets the fresh file too; any other failure (a file in use, one the
// permissions refuse) leaves the file as it is.
//
//   const kvo::DatabaseOpening lOpening =
//       kvo::openModelsDatabase(rEngine, lPath, lUser, lPassword, &QMEditor::installDatabase);
//   if (!lOpening.mKept.empty()) ... tell the user where the damaged file is
//
// GUI thread only (the process-wide engine).
#pragma once

#include <functional>
#include <string>

class QueryEngine;

namespace kvo {

struct DatabaseOpening {
  bool mOpen = false;
  std::wstring mKept;   // where the damaged file is kept; empty when none was set aside
  std::wstring mError;  // the engine's text of the last failure; empty when open
};

// Puts a fresh database at the path, never replacing a file; true when it did.
typedef std::function<bool(const std::wstring& pPath)> DatabaseInstaller;

// Connects rEngine to pPath with the account. pInstall (may be empty) puts
// the fresh file where there is none or where a damaged one was set aside;
// without it a damaged file is still set aside and the result is not open.
// Failures are logged (never the password); nothing is thrown.
DatabaseOpening openModelsDatabase(QueryEngine& rEngine, const std::wstring& pPath, const std::wstring& pUser,
                                   const std::wstring& pPassword, const DatabaseInstaller& pInstall);

// Renames pPath to the first free name of "<pPath>.bak", "<pPath>.2.bak",
// ... (an existing file is never replaced); the new name, empty when the
// file could not be moved.
std::wstring keepAside(const std::wstring& pPath);

}  // namespace kvo
