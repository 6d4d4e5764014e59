// Debug-log entries of the models-database layer: the debug log's message
// and assertion entries (rizazureva/foundation/log.h) with the subsystem's
// source name "wxcomponents/qmeditor" and an explicit function name, the same
// for every instance of a template ("QueryEngine::retrieveById").
//
//   QMEDITOR_LOG(10, "QueryEngine::insert", e.what());
//   QMEDITOR_ASSERT(lOk, "mTrStStack.size ()", "QueryEngine::popCommitTransaction", L"Bug: ...");
#pragma once

#include "rizazureva/foundation/log.h"

#include <string>

#define QMEDITOR_LOG_SOURCE "wxcomponents/qmeditor"

#define QMEDITOR_LOG(level, function, text)                                                         \
  do {                                                                                              \
    if (::kvo::sDebugLevel >= static_cast<std::uint32_t>(level)) {                                  \
      ::kvo::detail::EntryStream lQmeEntry_;                                                        \
      ::kvo::detail::writeEntryHead(lQmeEntry_, QMEDITOR_LOG_SOURCE, __LINE__, std::string(function)); \
      lQmeEntry_ << L"' message: ";                                                                 \
      ::kvo::detail::LogWriter(lQmeEntry_) << text;                                                 \
      lQmeEntry_ << L"'\n";                                                                         \
      ::kvo::detail::writeEntry(static_cast<std::uint32_t>(level), lQmeEntry_.str());               \
    }                                                                                               \
  } while (0)

// An assertion entry (level 10) when pCondition is false; execution goes on.
#define QMEDITOR_ASSERT(condition, conditionText, function, text)                                   \
  do {                                                                                              \
    if (!(condition) && ::kvo::sDebugLevel >= 10u) {                                                \
      ::kvo::detail::EntryStream lQmeText_;                                                         \
      ::kvo::detail::LogWriter(lQmeText_) << text;                                                  \
      ::kvo::detail::EntryStream lQmeEntry_;                                                        \
      ::kvo::detail::writeEntryHead(lQmeEntry_, QMEDITOR_LOG_SOURCE, __LINE__, std::string(function)); \
      lQmeEntry_ << L"' assert: '";                                                                 \
      ::kvo::detail::appendBytes(lQmeEntry_, conditionText);                                        \
      lQmeEntry_ << L"' : '" << lQmeText_.str() << L"'\n";                                          \
      ::kvo::detail::writeEntry(10u, lQmeEntry_.str());                                             \
    }                                                                                               \
  } while (0)
