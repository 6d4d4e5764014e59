// The framework's log target of the system: every log record of the
// framework becomes one line of the debug log "debug.txt" (level 10 and up),
// "<time>: , in file <file>:<line> in function '<function>', thread id:<id> :  <message>".
// The framework's notices about missing translations are dropped.
//
//   delete wxLog::SetActiveTarget(new wxLogDEBUG_OUTPUT);
//
// Any thread; lines of several threads never interleave.
#pragma once

#include <wx/log.h>

class wxLogDEBUG_OUTPUT : public wxLog {
 public:
  // Sets the framework's time-stamp format to "%X" (wx 3.2 adds
  // milliseconds by default).
  wxLogDEBUG_OUTPUT();

  // The line for one record, without writing it.
  static wxString formatLine(const wxString& pMessage, const wxLogRecordInfo& pInfo);

 protected:
  void DoLogRecord(wxLogLevel pLevel, const wxString& pMessage, const wxLogRecordInfo& pInfo) override;
};
