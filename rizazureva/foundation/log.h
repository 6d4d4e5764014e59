// The process-wide debug log "debug.txt": message entries, assertion entries,
// report-and-throw assertions and plain lines, filtered by kvo::sDebugLevel.
//
//   KVO_LOG(10, L"Error: cannot open " << lName << L" (" << lCode << L")");
//   KVO_ASSERT(pStr != 0, "Invalid string pointer!");
//   KVO_ASSERT_THROW(mMin <= mMax, L"Bug: inverted range");
//   KVO_LOG_LINE(2, L"Device: " << lName);
//
// A site whose level does not pass costs one comparison; its text is neither
// evaluated nor formatted. Entries are composed outside the log lock and
// written whole under it.
#pragma once

#include <boost/date_time/posix_time/ptime.hpp>
#include <boost/thread/recursive_mutex.hpp>

#include <cstdint>
#include <ostream>
#include <sstream>
#include <string>
#include <string_view>

namespace kvo {

// Debug level of the process; a site of level L writes when sDebugLevel >= L.
// Set by the application's start-up before other threads run.
extern std::uint32_t sDebugLevel;

// The log lock (recursive) and the wide log stream on "debug.txt" in the
// current folder (or in the fallback folder when the current one takes no
// file), both created on first use. Wide characters reach the file as one
// byte each (U+0000..U+00FF as themselves, anything else as '?'); every "\n"
// becomes CR LF, and every line end writes the file through.
boost::recursive_mutex& getLogMutex();
std::wostream& getLogStream();

// Flushes and closes the log stream under the lock (at the analyzer's exit);
// entries written afterwards vanish without error.
void closeLogStream();

// The folder (created when missing) that takes "debug.txt" when it cannot be
// created in the current folder, or when the current folder's one cannot be
// locked (a program that is still running writes it, or the file system
// offers no lock) or is a symbolic link (that file is left untouched); set
// before the log's first use.
void setLogFallbackFolder(const std::string& pFolder);
// The absolute path of the open log file; empty when none could be opened
// (or before the first use).
std::string getLogFilePath();

namespace detail {

// Qualified function name from GCC's __PRETTY_FUNCTION__: no return type, no
// parameters, template arguments substituted ("kvo::Range<double>::getMax").
std::string normalizeFunctionName(const char* pPrettyFunction);

// The entry's time stamp: Boost.Date_Time's simple form, with the
// microseconds only when they are not zero ("2026-Dec-21 14:45:33.000123").
std::string formatTimeStamp(const boost::posix_time::ptime& pTime);

// Appends one character per byte (byte value = character value).
void appendBytes(std::wostream& rStream, std::string_view pBytes);

// Wraps the entry's wide stream so that narrow texts insert byte for byte
// and everything else goes through the stream's own insertion operators.
class LogWriter {
 public:
  explicit LogWriter(std::wostream& rStream) : mStream(rStream) {}

  LogWriter& operator<<(const char* pText) {
    if (pText) appendBytes(mStream, pText);
    return *this;
  }
  LogWriter& operator<<(char* pText) { return *this << static_cast<const char*>(pText); }
  LogWriter& operator<<(const std::string& pText) {
    appendBytes(mStream, pText);
    return *this;
  }
  LogWriter& operator<<(std::string_view pText) {
    appendBytes(mStream, pText);
    return *this;
  }
  LogWriter& operator<<(char pChar) {
    mStream << static_cast<wchar_t>(static_cast<unsigned char>(pChar));
    return *this;
  }
  LogWriter& operator<<(std::wostream& (*pManip)(std::wostream&)) {
    pManip(mStream);
    return *this;
  }
  template <typename T>
  LogWriter& operator<<(const T& pValue) {
    mStream << pValue;
    return *this;
  }

 private:
  std::wostream& mStream;
};

// A wide string stream in the classic "C" locale for composing one entry.
class EntryStream : public std::wostringstream {
 public:
  EntryStream();
};

// Writes the fields up to and including the function name.
void writeEntryHead(std::wostream& rStream, const char* pFile, int pLine, const std::string& pFunction);

// Writes a composed entry to the log stream under the lock, if the level
// still passes.
void writeEntry(std::uint32_t pLevel, const std::wstring& pEntry);

// Throws wruntime_error(pMessage).
[[noreturn]] void throwRuntimeError(const std::wstring& pMessage);

}  // namespace detail
}  // namespace kvo

// The site's function name, computed once and never destroyed, so that
// destructors of static objects may still log at exit.
#define KVO_DETAIL_FUNCTION_NAME()                                                                \
  ([](const char* pKvoPretty) -> const std::string& {                                             \
    static const std::string& lKvoName = *new std::string(::kvo::detail::normalizeFunctionName(pKvoPretty)); \
    return lKvoName;                                                                              \
  }(__PRETTY_FUNCTION__))

#define KVO_LOG(level, text)                                                                     \
  do {                                                                                           \
    if (::kvo::sDebugLevel >= static_cast<std::uint32_t>(level)) {                               \
      ::kvo::detail::EntryStream lKvoEntry_;                                                     \
      ::kvo::detail::writeEntryHead(lKvoEntry_, __FILE__, __LINE__, KVO_DETAIL_FUNCTION_NAME()); \
      lKvoEntry_ << L"' message: ";                                                              \
      ::kvo::detail::LogWriter(lKvoEntry_) << text;                                              \
      lKvoEntry_ << L"'\n";                                                                      \
      ::kvo::detail::writeEntry(static_cast<std::uint32_t>(level), lKvoEntry_.str());            \
    }                                                                                            \
  } while (0)

#define KVO_DETAIL_ASSERT_ENTRY(conditionText, marker, textString)                               \
  do {                                                                                           \
    ::kvo::detail::EntryStream lKvoEntry_;                                                       \
    ::kvo::detail::writeEntryHead(lKvoEntry_, __FILE__, __LINE__, KVO_DETAIL_FUNCTION_NAME());   \
    lKvoEntry_ << marker;                                                                        \
    ::kvo::detail::appendBytes(lKvoEntry_, conditionText);                                       \
    lKvoEntry_ << L"' : '" << textString << L"'\n";                                              \
    ::kvo::detail::writeEntry(10u, lKvoEntry_.str());                                            \
  } while (0)

#define KVO_ASSERT(condition, text)                                                              \
  do {                                                                                           \
    if (!(condition) && ::kvo::sDebugLevel >= 10u) {                                             \
      ::kvo::detail::EntryStream lKvoText_;                                                      \
      ::kvo::detail::LogWriter(lKvoText_) << text;                                               \
      KVO_DETAIL_ASSERT_ENTRY(#condition, L"' assert: '", lKvoText_.str());                       \
    }                                                                                            \
  } while (0)

#define KVO_ASSERT_THROW(condition, text)                                                        \
  do {                                                                                           \
    if (!(condition) && ::kvo::sDebugLevel >= 10u) {                                             \
      ::kvo::detail::EntryStream lKvoText_;                                                      \
      ::kvo::detail::LogWriter(lKvoText_) << text;                                               \
      KVO_DETAIL_ASSERT_ENTRY(#condition, L"' assert:  '", lKvoText_.str());                      \
      ::kvo::detail::throwRuntimeError(lKvoText_.str());                                         \
    }                                                                                            \
  } while (0)

#define KVO_LOG_LINE(level, text)                                                                \
  do {                                                                                           \
    if (::kvo::sDebugLevel >= static_cast<std::uint32_t>(level)) {                               \
      boost::recursive_mutex::scoped_lock lKvoLock_(::kvo::getLogMutex());                       \
      ::kvo::detail::LogWriter(::kvo::getLogStream()) << text << L"\n";                          \
    }                                                                                            \
  } while (0)
