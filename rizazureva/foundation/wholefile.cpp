/*
 * Replaces a file in one step: bytes gather in a memory buffer, go to a temporary file beside the
 * target, and commit syncs, closes and renames that file over the target. The one-call functions
 * at the end drive a local writer through open or openCopy, write and commit, and copy out its
 * failure when that chain stops. The first failure is recorded, logged and followed by abandon;
 * write and commit then return false until the next open. The fault pair at the top is
 * process-wide and is asked at the steps it can break.
 */
#include "rizazureva/foundation/wholefile.h"

#include "rizazureva/foundation/log.h"
#include "rizazureva/foundation/unicode.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kvo {

namespace {

const std::size_t sBufferBytes = 64 * 1024;

// The step that is to fail, as an int. -1 equals no FileWriteStep value, so it stands for "no
// fault".
std::atomic<int> sFaultStep{-1};
std::atomic<int> sFaultError{0};

// The error the fault hook sets for pStep, 0 when none.
int injectedError(FileWriteStep pStep) {
  return sFaultStep.load() == static_cast<int>(pStep) ? sFaultError.load() : 0;
}

// Only prefixes the working folder, for the path shown in a failure; links and ".." stay. If
// getcwd fails, the path is returned as given.
std::string absolutePath(const std::string& pPath) {
  if (pPath.empty() || pPath[0] == '/') return pPath;
  char lFolder[PATH_MAX];
  if (!::getcwd(lFolder, sizeof(lFolder))) return pPath;
  return std::string(lFolder) + "/" + pPath;
}

// "a/b" gives "a", "b" gives "." and "/b" gives "/"; without the last case substr(0, 0) would name
// no folder.
std::string folderOf(const std::string& pPath) {
  const std::string::size_type lSlash = pPath.rfind('/');
  if (lSlash == std::string::npos) return ".";
  return lSlash == 0 ? "/" : pPath.substr(0, lSlash);
}

// The file a path finally names: the write replaces the file a link points
// to and keeps the link.
std::string resolveLinks(const std::string& pPath) {
  std::string lPath = pPath;
  // The limit of 40 hops ends a circle of links; the path reached by then is used.
  for (int lHop = 0; lHop < 40; ++lHop) {
    struct stat lStat;
    // A name that does not exist also ends the walk, so a dangling link resolves to its missing
    // target, which the write then creates.
    if (::lstat(lPath.c_str(), &lStat) != 0 || !S_ISLNK(lStat.st_mode)) break;
    char lTarget[PATH_MAX];
    const ssize_t lLength = ::readlink(lPath.c_str(), lTarget, sizeof(lTarget) - 1);
    if (lLength <= 0) break;
    const std::string lNext(lTarget, static_cast<std::size_t>(lLength));
    // A relative link counts from its own folder: /a/l pointing to ../c becomes /a/../c.
    lPath = lNext[0] == '/' ? lNext : folderOf(lPath) + "/" + lNext;
  }
  return lPath;
}

// A name beside the target that no other file has: "<target>.<6 letters>.tmp".
int createTemporary(const std::string& pTarget, std::string& rName) {
  static std::atomic<unsigned> sCounter{0};
  static const char sLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  for (int lTry = 0; lTry < 100; ++lTry) {
    unsigned long lSeed = static_cast<unsigned long>(::getpid()) * 7919u + sCounter++ * 104729u +
                          static_cast<unsigned long>(std::chrono::steady_clock::now().time_since_epoch().count());
    std::string lPart;
    for (int i = 0; i < 6; ++i, lSeed /= 36) lPart += sLetters[lSeed % 36];
    rName = pTarget + "." + lPart + ".tmp";
    // O_EXCL makes an existing name fail with EEXIST instead of opening that file. That error
    // alone leads to another try; others go back to the caller in errno.
    const int lFile = ::open(rName.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (lFile >= 0 || errno != EEXIST) return lFile;
  }
  errno = EEXIST;
  return -1;
}

// Makes the rename itself durable. It runs when the target is already replaced, so its errors are
// not reported.
void syncFolder(const std::string& pFolder) {
  const int lFolder = ::open(pFolder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (lFolder < 0) return;
  ::fsync(lFolder);
  ::close(lFolder);
}

}  // namespace

WholeFileWriter::~WholeFileWriter() { abandon(); }

bool WholeFileWriter::open(const std::wstring& pPath) { return open(toANSI(pPath)); }

bool WholeFileWriter::open(const std::string& pPath) {
  // A writer can be used again: an uncommitted write is dropped first, then the state of the last
  // one is reset.
  abandon();
  mBuffer.clear();
  mFailed = false;
  mExisted = false;
  mMode = 0;
  mFailure = FileWriteFailure();
  mFailure.mPath = toUnicode(absolutePath(pPath));
  mTarget = resolveLinks(pPath);
  struct stat lStat;
  if (::stat(mTarget.c_str(), &lStat) == 0) {
    mExisted = true;
    mMode = static_cast<unsigned>(lStat.st_mode & 07777);
    // A folder refuses the rename; anything else that is no plain file
    // (a device, a pipe) is not replaced by one.
    if (!S_ISREG(lStat.st_mode) && !S_ISDIR(lStat.st_mode))
      return fail(FileWriteStep::sCreate, 0, L"not a regular file");
    // A file its user marked read-only stays as it is.
    if (S_ISREG(lStat.st_mode) &&
        (::access(mTarget.c_str(), W_OK) != 0 || (lStat.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0))
      return fail(FileWriteStep::sCreate, EACCES);
  }
  if (const int lError = injectedError(FileWriteStep::sCreate)) return fail(FileWriteStep::sCreate, lError);
  mFile = createTemporary(mTarget, mTemporary);
  if (mFile < 0) {
    const int lError = errno;
    // createTemporary leaves the last name it tried here. It may be another's file, so it must be
    // gone before fail reaches the unlink in abandon.
    mTemporary.clear();
    return fail(FileWriteStep::sCreate, lError);
  }
  // fchmod ignores the umask, so the old rights carry over exactly. lStat is filled only if
  // mExisted, hence the order of the test.
  if (mExisted && S_ISREG(lStat.st_mode)) ::fchmod(mFile, static_cast<mode_t>(mMode));
  return true;
}

// The source may be the target itself, as in appendToFile: its bytes are read while the target is
// still untouched.
bool WholeFileWriter::openCopy(const std::string& pPath, const std::string& pSource, bool pMissingIsEmpty) {
  if (!open(pPath)) return false;
  const int lSource = ::open(pSource.c_str(), O_RDONLY | O_CLOEXEC);
  // Names the source instead of the target, and does so before fail, which logs mFailure.
  const auto lReadFailure = [&](int pError) {
    mFailure.mPath = toUnicode(absolutePath(pSource));
    return fail(FileWriteStep::sRead, pError);
  };
  if (lSource < 0) {
    if (errno == ENOENT && pMissingIsEmpty) return true;
    return lReadFailure(errno);
  }
  // A new copy is as private as its source.
  struct stat lStat;
  if (!mExisted && ::fstat(lSource, &lStat) == 0) ::fchmod(mFile, lStat.st_mode & 0777);
  std::string lChunk(sBufferBytes, '\0');
  for (;;) {
    int lError = injectedError(FileWriteStep::sRead);
    const ssize_t lRead = lError ? -1 : ::read(lSource, &lChunk[0], lChunk.size());
    if (lRead < 0 && !lError) lError = errno;
    if (lRead < 0 && lError == EINTR) continue;
    if (lRead < 0) {
      ::close(lSource);
      return lReadFailure(lError);
    }
    if (lRead == 0) break;
    // write has recorded its failure already; the shared close follows and good() reports it.
    if (!write(lChunk.data(), static_cast<std::size_t>(lRead))) break;
  }
  ::close(lSource);
  return good();
}

// True means accepted, not stored: bytes may stay in the buffer until it holds 64 KiB or commit
// flushes it, so only commit's answer counts.
bool WholeFileWriter::write(const void* pData, std::size_t pSize) {
  if (mFailed || mFile < 0) return false;
  mBuffer.append(static_cast<const char*>(pData), pSize);
  return mBuffer.size() < sBufferBytes || flushBuffer();
}

bool WholeFileWriter::flushBuffer() {
  if (mFailed || mFile < 0) return false;
  if (mBuffer.empty()) return true;
  if (const int lError = injectedError(FileWriteStep::sWrite)) return fail(FileWriteStep::sWrite, lError);
  const char* lData = mBuffer.data();
  std::size_t lLeft = mBuffer.size();
  while (lLeft > 0) {
    const ssize_t lDone = ::write(mFile, lData, lLeft);
    if (lDone < 0 && errno == EINTR) continue;
    // A write may take fewer bytes than asked, so the loop goes on with the rest. A result of 0
    // sets no errno and is reported as EIO.
    if (lDone <= 0) return fail(FileWriteStep::sWrite, lDone < 0 ? errno : EIO);
    lData += lDone;
    lLeft -= static_cast<std::size_t>(lDone);
  }
  mBuffer.clear();
  return true;
}

// The order matters: renaming before the fsync could leave the target's name on incomplete content
// after a crash.
bool WholeFileWriter::commit() {
  if (mFile < 0 || mFailed || !flushBuffer()) {
    abandon();
    return false;
  }
  int lError = injectedError(FileWriteStep::sSync);
  if (lError || ::fsync(mFile) != 0) {
    fail(FileWriteStep::sSync, lError ? lError : errno);
    abandon();
    return false;
  }
  lError = injectedError(FileWriteStep::sClose);
  const int lClosed = ::close(mFile);
  // Set whatever close answered, so abandon does not close a number that may by then belong to
  // another file.
  mFile = -1;
  if (lError || lClosed != 0) {
    fail(FileWriteStep::sClose, lError ? lError : errno);
    abandon();
    return false;
  }
  lError = injectedError(FileWriteStep::sRename);
  if (lError || ::rename(mTemporary.c_str(), mTarget.c_str()) != 0) {
    fail(FileWriteStep::sRename, lError ? lError : errno);
    abandon();
    return false;
  }
  // After the rename the temporary name is no longer this writer's, and the destructor must not
  // unlink it.
  mTemporary.clear();
  syncFolder(folderOf(mTarget));
  return true;
}

// Can be called repeatedly. It leaves mFailed and mFailure alone, so the failure stays readable
// afterwards.
void WholeFileWriter::abandon() {
  if (mFile >= 0) ::close(mFile);
  mFile = -1;
  if (!mTemporary.empty()) ::unlink(mTemporary.c_str());
  mTemporary.clear();
  mBuffer.clear();
}

// Returns false in every case so that callers can return it directly; later failures do not
// overwrite the first.
bool WholeFileWriter::fail(FileWriteStep pStep, int pError, const wchar_t* pReason) {
  if (mFailed) return false;
  mFailed = true;
  mFailure.mStep = pStep;
  mFailure.mReason = pReason ? std::wstring(pReason) : toUnicode(std::strerror(pError));
  mFailure.mKept = mExisted;
  KVO_LOG(10, L"Error: cannot write " << describe(mFailure));
  abandon();
  return false;
}

bool writeWholeFile(const std::string& pPath, const std::string& pBytes, FileWriteFailure* pFailure) {
  WholeFileWriter lWriter;
  const bool lWritten = lWriter.open(pPath) && lWriter.write(pBytes) && lWriter.commit();
  if (!lWritten && pFailure) *pFailure = lWriter.failure();
  return lWritten;
}

bool writeWholeFile(const std::wstring& pPath, const std::string& pBytes, FileWriteFailure* pFailure) {
  return writeWholeFile(toANSI(pPath), pBytes, pFailure);
}

// Rewrites the whole file for each call, so the cost grows with the content already there.
bool appendToFile(const std::string& pPath, const std::string& pBytes, FileWriteFailure* pFailure) {
  WholeFileWriter lWriter;
  // The content of the file a link names.
  const bool lWritten = lWriter.openCopy(pPath, resolveLinks(pPath), true) && lWriter.write(pBytes) && lWriter.commit();
  if (!lWritten && pFailure) *pFailure = lWriter.failure();
  return lWritten;
}

bool copyWholeFile(const std::string& pSource, const std::string& pTarget, FileWriteFailure* pFailure) {
  WholeFileWriter lWriter;
  // pMissingIsEmpty stays false here, so a missing source is a failure and not an empty copy.
  const bool lWritten = lWriter.openCopy(pTarget, pSource) && lWriter.commit();
  if (!lWritten && pFailure) *pFailure = lWriter.failure();
  return lWritten;
}

std::wstring describe(const FileWriteFailure& pFailure) { return pFailure.mPath + L": " + pFailure.mReason; }

void setFileWriteFault(FileWriteStep pStep, int pError) {
  // The error is stored before the step, so a thread that sees the new step also finds its error.
  sFaultError = pError;
  sFaultStep = static_cast<int>(pStep);
}

void clearFileWriteFault() { sFaultStep = -1; }

}  // namespace kvo
