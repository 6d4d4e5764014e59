// The one way the programs write a user file: whole or not at all. The new
// content goes into a temporary file beside the target (same folder, so the
// rename stays on one file system); it is flushed, synchronised to the disk
// (fsync) and renamed over the target. On any failure the target keeps every
// byte it had, the temporary file is removed, and the failure (the file and
// the system's reason) is answered once, for the caller to tell the user.
//
//   kvo::FileWriteFailure lFailure;
//   if (!kvo::writeWholeFile(lPath, lBytes, &lFailure)) tell(lFailure);
//
//   kvo::WholeFileWriter lWriter;                 // content written piece by piece
//   if (!lWriter.open(lPath)) tell(lWriter.failure());
//   lWriter.write(lLine); ...
//   if (!lWriter.commit()) tell(lWriter.failure());
//   // destroyed or abandoned before commit: the target stays as it was
//
// A link to the target is followed (the link stays a link); the new file
// takes the access rights of the one it replaces; a target that may not be
// written, or that is not a regular file, is refused. Appending (appendToFile)
// writes the old content and the new text into the temporary file, so a
// failed append never cuts what was there.
//
// One writer belongs to one thread; the fault hook (setFileWriteFault) is
// process-wide and meant for tests.
#pragma once

#include <cstddef>
#include <string>

namespace kvo {

// The steps of a write, in their order; a failure names the one that failed.
enum class FileWriteStep {
  sRead,    // reading the content to copy (appendToFile, copyWholeFile)
  sCreate,  // making the temporary file (or refusing an unwritable target)
  sWrite,   // writing the content
  sSync,    // fsync of the temporary file
  sClose,   // closing it
  sRename,  // renaming it over the target
};

struct FileWriteFailure {
  std::wstring mPath;    // the file, absolute, as the caller named it
  std::wstring mReason;  // the system's text of the error
  FileWriteStep mStep = FileWriteStep::sCreate;
  bool mKept = false;    // a file of that name existed and is unchanged
};

class WholeFileWriter {
 public:
  WholeFileWriter() = default;
  // Abandons an uncommitted write.
  ~WholeFileWriter();
  WholeFileWriter(const WholeFileWriter&) = delete;
  WholeFileWriter& operator=(const WholeFileWriter&) = delete;

  // Starts a write of the file pPath (UTF-8): an empty temporary file beside
  // it. False, with the failure, when it cannot be made.
  bool open(const std::string& pPath);
  bool open(const std::wstring& pPath);
  // As open, the temporary file starting with the bytes of pSource (a missing
  // source when pMissingIsEmpty gives an empty start); a new file takes the
  // source's access rights.
  bool openCopy(const std::string& pPath, const std::string& pSource, bool pMissingIsEmpty = false);

  bool isOpen() const { return mFile >= 0; }
  // No step has failed so far.
  bool good() const { return !mFailed; }
  // The temporary file, for a program that fills it itself (a database
  // engine); empty when not open.
  const std::string& temporaryPath() const { return mTemporary; }

  // Appends bytes (buffered); false once any step has failed.
  bool write(const void* pData, std::size_t pSize);
  bool write(const std::string& pBytes) { return write(pBytes.data(), pBytes.size()); }

  // Writes what is pending, synchronises, closes and renames over the
  // target; false, the target unchanged and the temporary removed, when any
  // step failed (now or before).
  bool commit();
  // Removes the temporary file; the target stays as it was.
  void abandon();

  // The first failure (empty path when none).
  const FileWriteFailure& failure() const { return mFailure; }

 private:
  // Records the first failure (pReason, else the system's text of pError),
  // removes the temporary file; false.
  bool fail(FileWriteStep pStep, int pError, const wchar_t* pReason = nullptr);
  bool flushBuffer();

  int mFile = -1;
  std::string mTarget;     // the file finally replaced (links followed)
  std::string mTemporary;
  std::string mBuffer;
  bool mFailed = false;
  bool mExisted = false;
  unsigned mMode = 0;      // access rights of the replaced file
  FileWriteFailure mFailure;
};

// The whole content at once; pFailure (when given) receives the failure.
bool writeWholeFile(const std::string& pPath, const std::string& pBytes, FileWriteFailure* pFailure = nullptr);
bool writeWholeFile(const std::wstring& pPath, const std::string& pBytes, FileWriteFailure* pFailure = nullptr);
// The file's content with pBytes after it (a missing file is made).
bool appendToFile(const std::string& pPath, const std::string& pBytes, FileWriteFailure* pFailure = nullptr);
// A copy of pSource as pTarget.
bool copyWholeFile(const std::string& pSource, const std::string& pTarget, FileWriteFailure* pFailure = nullptr);

// One line for the log: "<path>: <reason>".
std::wstring describe(const FileWriteFailure& pFailure);

// The fault hook of the tests: every write through this mechanism fails at
// pStep with the system error pError (an errno value) until the fault is
// cleared. Process-wide.
void setFileWriteFault(FileWriteStep pStep, int pError);
void clearFileWriteFault();

}  // namespace kvo
