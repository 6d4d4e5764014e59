#include "rizazureva/foundation/log.h"

#include "rizazureva/foundation/exceptions.h"
#include "rizazureva/foundation/unicode.h"

#include <boost/date_time/posix_time/posix_time.hpp>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstddef>
#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <utility>
#include <vector>

namespace kvo {

std::uint32_t sDebugLevel = 0;

namespace {

// Wide stream buffer that narrows every character to one byte (U+0000..U+00FF
// as themselves, anything else as '?'), turns "\n" into CR LF and hands the
// bytes to an unbuffered file. Every line end writes the bytes through to the
// file, so an entry is whole on disk as soon as it is written, even when the
// process is killed right after it. Bytes the file does not take (a full
// disk, a size limit) wait for the next line or flush; a failed write never
// stops the log.
//
// The open file holds an exclusive advisory lock for the process's life: a
// second program started in the same folder finds the file taken and leaves
// it as it is (truncating it would cut the first program's log under its
// write offset); the lock goes with the process. A lock that cannot be had
// for any reason (held, or not offered by the file system) counts as taken,
// and a symbolic link is never followed: neither file is cut.
class NarrowingFileBuf : public std::wstreambuf {
 public:
  NarrowingFileBuf() { mBytes.reserve(sCapacity + 2); }
  ~NarrowingFileBuf() override { close(); }

  // False when the file cannot be opened (a symbolic link included) or
  // cannot be locked.
  bool open(const char* pName) {
    const int lFile = ::open(pName, O_WRONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0666);
    if (lFile < 0) return false;
    int lLocked;
    do {
      lLocked = ::flock(lFile, LOCK_EX | LOCK_NB);
    } while (lLocked != 0 && errno == EINTR);
    if (lLocked != 0) {
      ::close(lFile);
      return false;
    }
    // Each run starts an empty file (a device such as /dev/null has no size to cut).
    const bool lEmptied = ::ftruncate(lFile, 0) == 0;
    static_cast<void>(lEmptied);
    mFile = lFile;
    return true;
  }

  bool isOpen() const { return mFile >= 0; }

  void close() {
    if (isOpen()) {
      drain();
      ::close(mFile);
      mFile = -1;
    }
    mBytes.clear();
  }

 protected:
  int_type overflow(int_type pChar) override {
    if (traits_type::eq_int_type(pChar, traits_type::eof())) return traits_type::not_eof(pChar);
    if (!isOpen()) return traits_type::eof();
    put(traits_type::to_char_type(pChar));
    if (mLineEnded) drain();
    return pChar;
  }

  std::streamsize xsputn(const wchar_t* pText, std::streamsize pCount) override {
    if (!isOpen()) return 0;
    for (std::streamsize i = 0; i < pCount; ++i) put(pText[i]);
    if (mLineEnded) drain();
    return pCount;
  }

  int sync() override {
    if (!isOpen()) return -1;
    drain();
    return 0;
  }

 private:
  static constexpr std::size_t sCapacity = 64 * 1024;

  void put(wchar_t pChar) {
    if (pChar == L'\n') {
      mBytes.push_back('\r');
      mBytes.push_back('\n');
      mLineEnded = true;
    } else {
      const auto lCode = static_cast<std::uint32_t>(pChar);
      mBytes.push_back(lCode <= 0xFFu ? static_cast<char>(lCode) : '?');
    }
    if (mBytes.size() >= 2 * sCapacity) drain();
  }

  // Writes what waits; what the file does not take stays for the next try,
  // at most sCapacity bytes of it (the oldest go first).
  void drain() {
    mLineEnded = false;
    if (mBytes.empty()) return;
    std::size_t lWritten = 0;
    while (lWritten < mBytes.size()) {
      const ssize_t lCount = ::write(mFile, mBytes.data() + lWritten, mBytes.size() - lWritten);
      if (lCount < 0 && errno == EINTR) continue;
      if (lCount <= 0) break;
      lWritten += static_cast<std::size_t>(lCount);
    }
    if (lWritten > 0) mBytes.erase(mBytes.begin(), mBytes.begin() + static_cast<std::ptrdiff_t>(lWritten));
    if (mBytes.size() > sCapacity)
      mBytes.erase(mBytes.begin(), mBytes.begin() + static_cast<std::ptrdiff_t>(mBytes.size() - sCapacity));
  }

  int mFile = -1;
  std::vector<char> mBytes;
  bool mLineEnded = false;
};

std::string& fallbackFolder() {
  static std::string* const sFolder = new std::string;
  return *sFolder;
}

std::string& openPath() {
  static std::string* const sPath = new std::string;
  return *sPath;
}

class LogFile {
 public:
  LogFile() : mStream(&mBuffer) {
    if (mBuffer.open("debug.txt")) {
      std::error_code lError;
      const std::filesystem::path lFolder = std::filesystem::current_path(lError);
      openPath() = lError ? std::string("debug.txt") : (lFolder / "debug.txt").string();
      return;
    }
    // An installed program's working folder is often read-only; another
    // program started in the same folder may still write its log there.
    if (!fallbackFolder().empty()) {
      std::error_code lError;
      std::filesystem::create_directories(fallbackFolder(), lError);
      const std::string lPath = (std::filesystem::path(fallbackFolder()) / "debug.txt").string();
      if (mBuffer.open(lPath.c_str())) {
        openPath() = lPath;
        return;
      }
    }
    mStream.setstate(std::ios::badbit);
  }
  ~LogFile() { mStream.flush(); }

  std::wostream& stream() { return mStream; }
  void close() {
    mStream.flush();
    mBuffer.close();
    mStream.setstate(std::ios::badbit);
  }

 private:
  NarrowingFileBuf mBuffer;
  std::wostream mStream;
};

void closeLogAtExit();

// The lock and the stream are never destroyed, so objects destroyed at exit
// may still log without touching dead objects. The file is closed at the
// point of the exit sequence where a static stream would have been destroyed;
// entries written after that vanish.
LogFile& logFile() {
  static LogFile* const sLogFile = []() {
    getLogMutex();
    LogFile* lFile = new LogFile;
    std::atexit(closeLogAtExit);
    return lFile;
  }();
  return *sLogFile;
}

void closeLogAtExit() {
  boost::recursive_mutex::scoped_lock lLock(getLogMutex());
  logFile().close();
}

bool isIdentifierChar(char pChar) {
  return std::isalnum(static_cast<unsigned char>(pChar)) || pChar == '_';
}

// Length of the operator symbol that follows "operator" at pPos.
std::size_t operatorSymbolLength(const std::string& pText, std::size_t pPos) {
  if (pText.compare(pPos, 2, "()") == 0 || pText.compare(pPos, 2, "[]") == 0) return 2;
  static const std::string sSymbols = "<>=!+-*/%^&|~,";
  std::size_t lEnd = pPos;
  while (lEnd < pText.size() && sSymbols.find(pText[lEnd]) != std::string::npos) ++lEnd;
  return lEnd - pPos;
}

// Replaces whole-identifier occurrences of pName in rText by pValue.
void substituteIdentifier(std::string& rText, const std::string& pName, const std::string& pValue) {
  if (pName.empty()) return;
  std::size_t lPos = 0;
  while ((lPos = rText.find(pName, lPos)) != std::string::npos) {
    const std::size_t lEnd = lPos + pName.size();
    const bool lStartOk = lPos == 0 || !isIdentifierChar(rText[lPos - 1]);
    const bool lEndOk = lEnd >= rText.size() || !isIdentifierChar(rText[lEnd]);
    if (lStartOk && lEndOk) {
      rText.replace(lPos, pName.size(), pValue);
      lPos += pValue.size();
    } else {
      lPos = lEnd;
    }
  }
}

std::string trimBlanks(const std::string& pText) {
  const auto lBegin = pText.find_first_not_of(' ');
  if (lBegin == std::string::npos) return std::string();
  const auto lEnd = pText.find_last_not_of(' ');
  return pText.substr(lBegin, lEnd - lBegin + 1);
}

}  // namespace

boost::recursive_mutex& getLogMutex() {
  static boost::recursive_mutex* const sMutex = new boost::recursive_mutex;
  return *sMutex;
}

std::wostream& getLogStream() { return logFile().stream(); }

void closeLogStream() {
  boost::recursive_mutex::scoped_lock lLock(getLogMutex());
  logFile().close();
}

void setLogFallbackFolder(const std::string& pFolder) {
  boost::recursive_mutex::scoped_lock lLock(getLogMutex());
  fallbackFolder() = pFolder;
}

std::string getLogFilePath() {
  boost::recursive_mutex::scoped_lock lLock(getLogMutex());
  return openPath();
}

namespace detail {

std::string normalizeFunctionName(const char* pPrettyFunction) {
  if (!pPrettyFunction) return std::string();
  std::string lText(pPrettyFunction);
  // Clang's anonymous namespace, written as GCC writes it.
  for (std::size_t lAt = lText.find("(anonymous namespace)"); lAt != std::string::npos;
       lAt = lText.find("(anonymous namespace)", lAt))
    lText.replace(lAt, 21, "{anonymous}");

  // Template argument bindings: "... [with T = double; U = int]" (GCC) or
  // "... [T = double, U = int]" (Clang).
  std::vector<std::pair<std::string, std::string>> lBindings;
  const std::size_t lWith = lText.rfind(" [with ");
  const std::size_t lOpen = lText.rfind(" [");
  const bool lGcc = lWith != std::string::npos && lWith == lOpen;
  if (lOpen != std::string::npos && lText.back() == ']' && (lGcc || lText.find(" = ", lOpen) != std::string::npos)) {
    const std::size_t lListStart = lOpen + (lGcc ? 7 : 2);
    const std::string lList = lText.substr(lListStart, lText.size() - lListStart - 1);
    const char lSeparator = lGcc ? ';' : ',';
    lText.erase(lOpen);
    int lDepth = 0;
    std::size_t lStart = 0;
    for (std::size_t i = 0; i <= lList.size(); ++i) {
      const char lChar = i < lList.size() ? lList[i] : lSeparator;
      if (lChar == '<' || lChar == '(' || lChar == '[' || lChar == '{') ++lDepth;
      if (lChar == '>' || lChar == ')' || lChar == ']' || lChar == '}') --lDepth;
      if (lChar == lSeparator && lDepth <= 0) {
        const std::string lItem = lList.substr(lStart, i - lStart);
        const std::size_t lEq = lItem.find(" = ");
        if (lEq != std::string::npos) {
          // A non-type parameter comes with its type ("long unsigned int N").
          std::string lParameter = trimBlanks(lItem.substr(0, lEq));
          const std::size_t lBlank = lParameter.rfind(' ');
          if (lBlank != std::string::npos) lParameter.erase(0, lBlank + 1);
          lBindings.emplace_back(lParameter, trimBlanks(lItem.substr(lEq + 3)));
        }
        lStart = i + 1;
      }
    }
  }

  // The parameter list opens at the first '(' outside template brackets,
  // skipping the symbol of an operator name.
  int lAngle = 0;
  std::size_t lParams = std::string::npos;
  std::size_t lOperator = std::string::npos;
  for (std::size_t i = 0; i < lText.size() && lParams == std::string::npos; ++i) {
    const char lChar = lText[i];
    if (lChar == 'o' && lText.compare(i, 8, "operator") == 0 && (i == 0 || !isIdentifierChar(lText[i - 1])) &&
        (i + 8 >= lText.size() || !isIdentifierChar(lText[i + 8]))) {
      lOperator = i;
      i += 8 + operatorSymbolLength(lText, i + 8) - 1;
      continue;
    }
    if (lChar == '<') ++lAngle;
    else if (lChar == '>') --lAngle;
    else if (lChar == '(' && lAngle <= 0) lParams = i;
  }
  std::string lHead = lText.substr(0, lParams);

  // The qualified name is the last blank-separated word outside template
  // brackets; anything before it is the return type and specifiers. The
  // symbol of an operator name ("operator>") holds no brackets, so the
  // search starts at its keyword.
  std::size_t lNameStart = 0;
  lAngle = 0;
  const std::size_t lSearchEnd = lOperator != std::string::npos && lOperator < lHead.size() ? lOperator : lHead.size();
  for (std::size_t i = lSearchEnd; i-- > 0;) {
    const char lChar = lHead[i];
    if (lChar == '>') ++lAngle;
    else if (lChar == '<') --lAngle;
    else if (lChar == ' ' && lAngle <= 0) {
      // "operator" followed by a blank belongs to the name (conversion
      // operators, "operator new").
      const std::string lBefore = lHead.substr(0, i);
      if (lBefore.size() >= 8 && lBefore.compare(lBefore.size() - 8, 8, "operator") == 0) continue;
      lNameStart = i + 1;
      break;
    }
  }
  // Clang binds '&' and '*' of the return type to the name.
  while (lNameStart < lHead.size() && (lHead[lNameStart] == '&' || lHead[lNameStart] == '*')) ++lNameStart;
  std::string lName = lHead.substr(lNameStart);
  for (const auto& lBinding : lBindings) substituteIdentifier(lName, lBinding.first, lBinding.second);
  // Symbolic operators are written with a blank ("operator ==", "operator ()").
  const std::size_t lOperatorPos = lName.rfind("operator");
  if (lOperatorPos != std::string::npos && (lOperatorPos == 0 || !isIdentifierChar(lName[lOperatorPos - 1]))) {
    const std::size_t lAfter = lOperatorPos + 8;
    if (lAfter < lName.size() && !isIdentifierChar(lName[lAfter]) && lName[lAfter] != ' ') lName.insert(lAfter, " ");
  }
  return lName;
}

void appendBytes(std::wostream& rStream, std::string_view pBytes) {
  std::wstring lWide(pBytes.size(), L'\0');
  for (std::size_t i = 0; i < pBytes.size(); ++i) lWide[i] = static_cast<wchar_t>(static_cast<unsigned char>(pBytes[i]));
  rStream << lWide;
}

EntryStream::EntryStream() { imbue(std::locale::classic()); }

std::string formatTimeStamp(const boost::posix_time::ptime& pTime) { return boost::posix_time::to_simple_string(pTime); }

void writeEntryHead(std::wostream& rStream, const char* pFile, int pLine, const std::string& pFunction) {
  const std::string lTime = formatTimeStamp(boost::posix_time::microsec_clock::local_time());
  rStream << toUnicode(lTime) << L' ' << toUnicode(pFile) << L" [" << pLine << L"] '";
  appendBytes(rStream, pFunction);
}

void writeEntry(std::uint32_t pLevel, const std::wstring& pEntry) {
  if (sDebugLevel < pLevel) return;
  boost::recursive_mutex::scoped_lock lLock(getLogMutex());
  getLogStream() << pEntry;
}

void throwRuntimeError(const std::wstring& pMessage) { throw wruntime_error(pMessage); }

}  // namespace detail
}  // namespace kvo
