/*
 * Connects the query engine to the models database and recovers from a damaged file. An opening
 * installs a file where none exists, tries to connect, and only on damage moves the file aside,
 * installs a fresh one and tries once more. The renaming never overwrites, so earlier damaged
 * copies survive. Failures come back in the result and through errno between the helpers.
 */
#include "wxcomponents/modelsdb/modelsdatabasefile.h"

#include "wxcomponents/modelsdb/qmeditorlog.h"
#include "wxcomponents/modelsdb/qmeditorqueryengine.h"

#include "rizazureva/foundation/unicode.h"

#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <system_error>

namespace kvo {

namespace {

namespace fs = std::filesystem;

fs::path narrowPath(const std::wstring& pPath) { return fs::path(toANSI(pPath)); }

// Renames pFrom to pTo unless pTo exists (errno EEXIST then).
bool renameWithoutReplacing(const fs::path& pFrom, const fs::path& pTo) {
  // The flag makes the check and the renaming one step, so a file appearing at pTo in between is
  // not overwritten.
  if (::renameat2(AT_FDCWD, pFrom.c_str(), AT_FDCWD, pTo.c_str(), RENAME_NOREPLACE) == 0) return true;
  // Only these two codes mean that the flag or the call is unsupported; others, EEXIST among them,
  // go to the caller as they are.
  if (errno != EINVAL && errno != ENOSYS) return false;
  // A file system without that flag: a second name, then the first goes.
  if (::link(pFrom.c_str(), pTo.c_str()) != 0) return false;
  if (::unlink(pFrom.c_str()) == 0) return true;
  // Removing the second name may change errno, and the caller decides by the error of the first
  // unlink.
  const int lError = errno;
  ::unlink(pTo.c_str());
  errno = lError;
  return false;
}

// One connection attempt; rDamaged tells whether the engine refused the
// file for what it holds.
bool tryConnect(QueryEngine& rEngine, const std::wstring& pPath, const std::wstring& pUser,
                const std::wstring& pPassword, std::wstring& rError, bool& rDamaged) {
  rDamaged = false;
  try {
    rEngine.connect(pPath, pUser, pPassword);
    rError.clear();
    return true;
  } catch (const IBPP::SQLException& e) {
    rDamaged = e.IsDamagedFile();
    rError = toUnicode(e.ErrorMessage());
    QMEDITOR_LOG(1, "openModelsDatabase",
                 L"cannot open the models database '" << pPath << L"' as '" << pUser << L"': " << e.what());
  } catch (const std::exception& e) {
    // Not an engine error, so rDamaged stays false and the file is not moved.
    rError = toUnicode(e.what());
    QMEDITOR_LOG(1, "openModelsDatabase",
                 L"cannot open the models database '" << pPath << L"' as '" << pUser << L"': " << e.what());
  }
  return false;
}

}  // namespace

std::wstring keepAside(const std::wstring& pPath) {
  const fs::path lPath = narrowPath(pPath);
  for (int i = 1; i < 1000; ++i) {
    fs::path lKept = lPath;
    // For "m.fdb" the names are "m.fdb.bak", "m.fdb.2.bak" and so on up to "m.fdb.999.bak".
    lKept += i == 1 ? std::string(".bak") : "." + std::to_string(i) + ".bak";
    if (renameWithoutReplacing(lPath, lKept)) return lKept.wstring();
    // A taken name leads to the next number; another error would hit the other names as well, so
    // the search ends.
    if (errno != EEXIST) {
      QMEDITOR_LOG(1, "keepAside",
                   L"Error: cannot keep '" << pPath << L"' as '" << lKept.wstring() << L"': "
                                           << toUnicode(std::generic_category().message(errno)));
      return std::wstring();
    }
  }
  return std::wstring();
}

DatabaseOpening openModelsDatabase(QueryEngine& rEngine, const std::wstring& pPath, const std::wstring& pUser,
                                   const std::wstring& pPassword, const DatabaseInstaller& pInstall) {
  DatabaseOpening lResult;
  std::error_code lError;
  // symlink_status does not follow links, so a link whose target is gone still counts as present
  // and is not installed over.
  if (pInstall && !fs::exists(fs::symlink_status(narrowPath(pPath), lError))) pInstall(pPath);
  bool lDamaged = false;
  lResult.mOpen = tryConnect(rEngine, pPath, pUser, pPassword, lResult.mError, lDamaged);
  if (lResult.mOpen || !lDamaged) return lResult;
  lResult.mKept = keepAside(pPath);
  // With the damaged file still in place there is no room for a fresh one; mError keeps the text
  // of the failed connection.
  if (lResult.mKept.empty()) return lResult;
  QMEDITOR_LOG(1, "openModelsDatabase",
               L"Warning: the damaged models database '" << pPath << L"' is kept as '" << lResult.mKept << L"'");
  if (pInstall && pInstall(pPath))
    lResult.mOpen = tryConnect(rEngine, pPath, pUser, pPassword, lResult.mError, lDamaged);
  return lResult;
}

}  // namespace kvo
