#include "wxcomponents/shell/logdebugoutput.h"

#include "rizazureva/foundation/log.h"

#include <cstring>

wxLogDEBUG_OUTPUT::wxLogDEBUG_OUTPUT() { wxLog::SetTimestamp("%X"); }

wxString wxLogDEBUG_OUTPUT::formatLine(const wxString& pMessage, const wxLogRecordInfo& pInfo) {
  wxString lLine = "wxWidgets";
  wxLog::TimeStamp(&lLine);
  lLine << ", in file " << (pInfo.filename ? pInfo.filename : "") << ":" << pInfo.line;
  lLine << " in function '" << (pInfo.func ? pInfo.func : "unavailable") << "'";
  lLine << ", thread id:" << static_cast<unsigned long>(pInfo.threadId);
  lLine << " :  " << pMessage << "\r\n";
  return lLine;
}

namespace {

// The framework's notices about a text without translation come from its
// lookup, named one way or the other by the framework's version and compiler.
bool isMissingTranslationNotice(const wxLogRecordInfo& pInfo) {
  if (!pInfo.func) return false;
  return std::strcmp(pInfo.func, "wxTranslations::GetString") == 0 ||
         std::strcmp(pInfo.func, "GetTranslatedString") == 0 ||
         std::strcmp(pInfo.func, "wxTranslations::GetTranslatedString") == 0;
}

}  // namespace

void wxLogDEBUG_OUTPUT::DoLogRecord(wxLogLevel, const wxString& pMessage, const wxLogRecordInfo& pInfo) {
  if (isMissingTranslationNotice(pInfo)) return;
  if (kvo::sDebugLevel < 10) return;
  std::wstring lLine = formatLine(pMessage, pInfo).ToStdWstring();
  // The log stream writes every "\n" as CR LF: hand it the line without its CR.
  lLine.erase(lLine.size() - 2, 1);
  boost::recursive_mutex::scoped_lock lLock(kvo::getLogMutex());
  kvo::getLogStream() << lLine;
}
